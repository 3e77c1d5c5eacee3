#include "fixed_text_control.h"

#include "caption_text.h"
#include "window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace gui {

// A fixed text whose lines are drawn without the clip at their box: accents above capitals
// reach above the font's ascent, and the control leaves room for them above the first line
// (see FixedTextControl::fitTextHeight) instead of cutting them off.
class TextLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Room above the first line, inside the frame.
    void setRoomAbove(int pixels)
    {
        roomAbove_ = pixels;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!pixmap().isNull() || Qt::mightBeRichText(text())) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        drawFrame(&p);
        style()->drawItemText(&p, contentsRect().adjusted(0, roomAbove_, 0, 0),
                              int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextDontClip
                                  | (wordWrap() ? Qt::TextWordWrap : 0),
                              palette(), isEnabled(), text(), foregroundRole());
    }

private:
    int roomAbove_ = 0;
};

QWidget *FixedTextControl::createWidget(const ControlSpec &, QWidget *parent)
{
    auto *l = new TextLabel(parent);
    l->setWordWrap(true);
    Qt::Alignment a = Qt::AlignTop;
    a |= (options() & Centered) ? Qt::AlignHCenter : (options() & RightAligned) ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(a);
    if (options() & SunkenEdge) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setLineWidth(1);
    }
    label_ = l;
    return l;
}

void FixedTextControl::showCaption(const QString &caption) { label_->setText(stripMnemonic(caption)); }

void FixedTextControl::fitPlace(QRect &r) const
{
    fitCaption(r);
    fitTextHeight(r);
    keepInsideWindow(r);
}

// A one-line caption that the stand-in font sets wider than the table's width would be
// cut off; the label grows away from the edge its text is aligned to, so the text stays
// whole and the aligned edge stays where the table puts it.
void FixedTextControl::fitCaption(QRect &r) const
{
    label_->setFont(lookFont()); // as the caption before may have left it
    const QFontMetrics fm(label_->font());
    QString text = caption_;
    text.remove(u'&');
    if (text.isEmpty())
        return;
    const int needed = fm.horizontalAdvance(text) + 2;
    const bool oneLine = r.height() < 2 * fm.height();
    label_->setWordWrap(!oneLine);
    if (!oneLine || (options() & SunkenEdge))
        return;
    if (needed <= r.width())
        return;
    const int grow = needed - r.width();
    QRect grown = r;
    if (options() & RightAligned)
        grown.setLeft(r.left() - grow);
    else if (options() & Centered)
        grown.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else
        grown.setWidth(needed);
    const int room = window_->designSize().width();
    if (room <= 0 || (grown.left() >= 0 && grown.right() < room)) {
        r = grown;
        return;
    }
    // No room on the line inside the window: the text takes the line as far as the window's
    // edge and wraps there.
    r = grown.intersected(QRect(0, r.top(), room, r.height()));
    wrapCaptionWithin(r, text);
}

// The caption in lines as wide as the box, broken between words; the box grows upwards by
// the lines added, so its last line stays beside the field it names (downwards where the
// window's top stops it). A word wider than the box, or more lines than the room above
// holds, take the font smaller, to a legible least, until the text fits.
void FixedTextControl::wrapCaptionWithin(QRect &r, const QString &text) const
{
    label_->setWordWrap(true);
    const int flags = int(label_->alignment()) | Qt::TextWordWrap;
    QFont f = lookFont();
    QRect lines;
    for (;;) {
        const QFontMetrics fm(f);
        lines = fm.boundingRect(QRect(0, 0, r.width() - 2, 10000), flags, text);
        // What the accents above the first line need comes on top (see fitTextHeight).
        const bool fits = lines.width() <= r.width() - 2 && lines.height() + fm.height() / 4 <= r.bottom() + 1;
        if (fits || f.pointSizeF() <= 6.5)
            break;
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    label_->setFont(f);
    const int added = lines.height() - QFontMetrics(f).height();
    if (added > 0)
        r.setTop(qMax(0, r.top() - added));
    if (r.height() < lines.height())
        r.setHeight(lines.height());
}

// Accents above capitals (Č, Ď, Ľ, Š, Ť, Ž) reach above the font's ascent, and a label
// sized to the dialog font's height cuts them, or a bold line's descenders, off. A one-line
// label grows upwards by what the accents need, with its text kept where it was, and
// downwards by what the descenders need; a label of lines likewise, as far as the window's
// top, and downwards by the lines its text takes; a sunken label keeps its edge where it is
// and its text below the room for the accents.
void FixedTextControl::fitTextHeight(QRect &r) const
{
    QString text = caption_;
    text.remove(u'&');
    if (text.isEmpty()) {
        // A line or a coloured area keeps the box the table gives it; a text set later
        // places the label anew.
        label_->setRoomAbove(0);
        return;
    }
    const QFontMetrics fm(label_->font());
    const TextReach reach = textReach(fm, text);
    const int rise = reach.above - fm.ascent();
    label_->setRoomAbove(rise);
    if (options() & SunkenEdge) {
        // Inside the edge, below the room for the accents.
        const int needed = 2 * label_->frameWidth() + rise + fm.ascent() + reach.below;
        if (r.height() < needed)
            r.setHeight(needed);
        return;
    }
    if (!label_->wordWrap()) {
        r.setTop(r.top() - rise);
        if (r.height() < rise + fm.ascent() + reach.below)
            r.setHeight(rise + fm.ascent() + reach.below);
        return;
    }
    // Lines in a box: the room goes above the first, inside the window.
    const int bottom = r.bottom();
    r.setTop(qMax(0, r.top() - rise));
    const int lines =
        fm.boundingRect(QRect(0, 0, r.width(), 10000), int(label_->alignment()) | Qt::TextWordWrap, text).height();
    r.setBottom(qMax(bottom, r.top() + rise + lines - 1));
}

// A fixed text that the table lets reach past the window's right edge (a banner a unit
// wider than its window) ends at the edge: past it nothing is seen, and a text aligned to
// its right end would be cut off there.
void FixedTextControl::keepInsideWindow(QRect &r) const
{
    const int room = window_->designSize().width();
    if (room > 0 && r.left() >= 0 && r.left() < room && r.right() >= room)
        r.setRight(room - 1);
}

} // namespace gui
