#include "push_button_control.h"

#include "images.h"
#include "window.h"

#include <QFontMetrics>
#include <QPushButton>

namespace gui {

namespace {

// Breaks a caption into two lines so each fits the width, as a multi-line button shows it.
QString wrapCaption(const QString &caption, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    QString plain = caption;
    plain.remove(u'&');
    if (fm.horizontalAdvance(plain) <= width - 6 || !caption.contains(u' '))
        return caption;
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    QString first, best = caption;
    int bestWidth = INT_MAX;
    for (int i = 1; i < words.size(); ++i) {
        const QString a = words.mid(0, i).join(u' '), b = words.mid(i).join(u' ');
        QString pa = a, pb = b;
        pa.remove(u'&');
        pb.remove(u'&');
        const int w = qMax(fm.horizontalAdvance(pa), fm.horizontalAdvance(pb));
        if (w < bestWidth) {
            bestWidth = w;
            best = a + u'\n' + b;
        }
    }
    return best;
}

} // namespace

QAbstractButton *PushButtonControl::createButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setAutoDefault(false);
    b->setDefault(options() & DefaultButton); // drawn as the one Enter presses
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void PushButtonControl::showCaption(const QString &caption)
{
    QString c = caption;
    if (options() & MultiLineCaption) {
        const QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
        c = wrapCaption(caption, widget_->font(), r.width());
    }
    button_->setText(c);
}

// A caption on two lines is broken anew for the font now in force.
void PushButtonControl::lookApplied()
{
    if (options() & MultiLineCaption)
        setCaption(caption_);
}

void PushButtonControl::setImage(const QString &imageName)
{
    const QPixmap pm = gui::image(imageName);
    button_->setIcon(QIcon(pm));
    if (!pm.isNull()) {
        const QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
        button_->setIconSize(pm.size().boundedTo(r.size() - QSize(6, 6)));
    }
}

} // namespace gui
