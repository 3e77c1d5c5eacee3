#pragma once

#include <QString>

class QFontMetrics;

namespace gui {

// A caption as shown without its mnemonic marks ("&&" stays one "&").
QString stripMnemonic(const QString &text);

// How far a line of text reaches above and below its baseline, in pixels: accents above
// capitals reach above the font's ascent, and a pixel more each way is kept for the
// anti-aliased edge.
struct TextReach
{
    int above = 0;
    int below = 0;
};
TextReach textReach(const QFontMetrics &fm, const QString &text);

} // namespace gui
