/*
 * Tells typed text from command keys, checks a field's length limit, and shows the reason for a
 * refusal in a small label below the field.
 */
#include "text_entry.h"

#include <QKeyEvent>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace gui {

bool typesText(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = event.text();
    // Return and Backspace carry control characters, which are not printable, so they do not count
    // as text.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

QString tooLongNote(int limit) { return QStringLiteral("Pole berie najviac %1 znakov.").arg(limit); }

// A limit of zero or less means none. With limit 10, 8 held and 3 replaced, entering 5 gives 10
// and passes; entering 6 gives 11 and is refused.
QString lengthRefusal(qsizetype held, qsizetype replaced, qsizetype entered, int limit)
{
    if (limit <= 0 || held - replaced + entered <= limit)
        return {};
    return tooLongNote(limit);
}

void RefusalNote::show(const QString &why)
{
    QApplication::beep();
    if (!label_) {
        // The label and its timer are the field's children: they go with it.
        label_ = new QLabel(field_, Qt::ToolTip | Qt::FramelessWindowHint);
        label_->setObjectName(QStringLiteral("refusedKey"));
        label_->setForegroundRole(QPalette::ToolTipText);
        label_->setBackgroundRole(QPalette::ToolTipBase);
        label_->setAutoFillBackground(true);
        label_->setMargin(3);
        timer_ = new QTimer(field_);
        timer_->setSingleShot(true);
        timer_->setInterval(4000);
        QObject::connect(timer_, &QTimer::timeout, label_, &QLabel::hide);
    }
    label_->setText(why);
    label_->adjustSize();
    // The label is a window of its own, so it needs screen coordinates.
    label_->move(field_->mapToGlobal(QPoint(0, field_->height())));
    label_->show();
    // Starting again restarts the four seconds for each new refusal.
    timer_->start();
}

void RefusalNote::hide()
{
    if (label_)
        label_->hide();
}

} // namespace gui
