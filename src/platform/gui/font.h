#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace gui {

// A font as the system names it: a Windows face name, a size in points and weight.
struct FontSpec
{
    const char *face = nullptr; // nullptr: the window's dialog font
    int points = 8;
    bool bold = false;

    bool isSet() const { return face != nullptr; }
};

// The face that stands in on this machine for a Windows face name: metric-compatible
// Liberation faces for the common sans, serif and monospaced faces.
QString substituteFace(const QString &windowsFace);

// A QFont for a font spec (face substituted, size in points, bold).
QFont makeFont(const FontSpec &spec);
QFont makeFont(const QString &face, int points, bool bold = false);

// Dialog units of a dialog font, converted as Windows converts them: one horizontal unit
// is a quarter of the font's average character width, one vertical unit an eighth of its
// character height.
class DialogUnits
{
public:
    DialogUnits() = default;
    explicit DialogUnits(const QFont &dialogFont);

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    int x(int du) const;
    int y(int du) const;
    QRect rect(int x, int y, int w, int h) const;
    QSize size(int w, int h) const;
    // Width in pixels of n average characters of a font (browse and list-view columns).
    static int charWidth(const QFont &font);

private:
    int baseX_ = 6;
    int baseY_ = 13;
};

} // namespace gui
