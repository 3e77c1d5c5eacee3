/*
 * Gives names to font and colour values fixed at compile time; being inline constants, they can be
 * included from several source files without clashing at link time.
 */
#pragma once

// Fonts and colour numbers the two order forms' control tables share.

#include "platform/gui/color.h"
#include "platform/gui/font.h"

namespace VZHLADOBJEDNAVKY {
inline constexpr gui::FontSpec SYSTEM10B{"System", 10, true};
inline constexpr gui::FontSpec SYSTEM8B{"System", 8, true};
inline constexpr gui::FontSpec MSSANS8B{"MS Sans Serif", 8, true};
inline constexpr gui::FontSpec MSSANS10B{"MS Sans Serif", 10, true};
inline constexpr gui::FontSpec MSSANS12B{"MS Sans Serif", 12, true};
inline constexpr gui::FontSpec MICROSANS10B{"Microsoft Sans Serif", 10, true};
inline constexpr gui::FontSpec MICROSANS8B{"Microsoft Sans Serif", 8, true};
// Courier New is fixed-pitch, so text padded with blanks lines up in columns.
inline constexpr gui::FontSpec COURIER8{"Courier New", 8, false};

// Each name carries the number passed on, so C4 is number 4; 2, 3 and 5 have no constant here.
inline constexpr gui::Color C0 = gui::Color::number(0);
inline constexpr gui::Color C1 = gui::Color::number(1);
inline constexpr gui::Color C4 = gui::Color::number(4);
inline constexpr gui::Color C6 = gui::Color::number(6);
inline constexpr gui::Color C7 = gui::Color::number(7);
} // namespace VZHLADOBJEDNAVKY
