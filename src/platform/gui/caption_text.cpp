/*
 * Prepares captions for drawing: one helper drops the mnemonic marks, the other measures the room
 * a line's ink needs.
 */
#include "caption_text.h"

#include <QFontMetrics>

namespace gui {

QString stripMnemonic(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

TextReach textReach(const QFontMetrics &fm, const QString &text)
{
    // Relative to the baseline.
    const QRect ink = fm.tightBoundingRect(text);
    // ink.top() is negative above the baseline: with ascent 12 and top -14, above becomes 16.
    return {qMax(fm.ascent(), -ink.top() + 2), qMax(fm.descent(), ink.bottom() + 2)};
}

} // namespace gui
