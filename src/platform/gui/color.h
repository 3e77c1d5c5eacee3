#pragma once

#include <QColor>

namespace gui {

// A text or background colour: one of the library's predefined colours by number
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white) or any RGB value.
// A default-constructed colour means "the control's normal colour".
class Color
{
public:
    constexpr Color() = default;
    constexpr Color(int red, int green, int blue)
        : rgb_((quint32(red & 0xff) << 16) | (quint32(green & 0xff) << 8) | quint32(blue & 0xff)),
          valid_(true)
    {}

    // The predefined colour of that number; an unknown number gives black.
    static constexpr Color number(int n)
    {
        switch (n) {
        case 1: return Color(0, 0, 255);
        case 2: return Color(0, 255, 0);
        case 3: return Color(0, 255, 255);
        case 4: return Color(255, 0, 0);
        case 5: return Color(255, 0, 255);
        case 6: return Color(255, 255, 0);
        case 7: return Color(255, 255, 255);
        default: return Color(0, 0, 0);
        }
    }
    static constexpr Color rgb(int red, int green, int blue) { return Color(red, green, blue); }

    static const Color Black, Blue, Green, Cyan, Red, Magenta, Yellow, White;

    constexpr bool isValid() const { return valid_; }
    constexpr int red() const { return int((rgb_ >> 16) & 0xff); }
    constexpr int green() const { return int((rgb_ >> 8) & 0xff); }
    constexpr int blue() const { return int(rgb_ & 0xff); }
    QColor toQColor() const { return valid_ ? QColor(red(), green(), blue()) : QColor(); }
    static Color fromQColor(const QColor &c) { return c.isValid() ? Color(c.red(), c.green(), c.blue()) : Color(); }

    constexpr bool operator==(const Color &) const = default;

private:
    quint32 rgb_ = 0;
    bool valid_ = false;
};

inline constexpr Color Color::Black = Color::number(0);
inline constexpr Color Color::Blue = Color::number(1);
inline constexpr Color Color::Green = Color::number(2);
inline constexpr Color Color::Cyan = Color::number(3);
inline constexpr Color Color::Red = Color::number(4);
inline constexpr Color Color::Magenta = Color::number(5);
inline constexpr Color Color::Yellow = Color::number(6);
inline constexpr Color Color::White = Color::number(7);

} // namespace gui
