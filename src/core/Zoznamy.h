#pragma once

// What the list windows share: the columns of a browse or a list view described by a
// table, and the commands that later subsystems hand to a window by its buttons' names.

#include "platform/gui/control_spec.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <span>

namespace gui {
class Browse;
class Control;
class Window;
} // namespace gui

// A column as a window's table describes it: the field, the caption, the width in
// characters, the named field format (none for nullptr), the text and background colour.
struct StlpecOkna {
    const char *name;
    const char *caption;
    int width;
    const char *format = nullptr;
    gui::Color text{};
    gui::Color background{};
};

// A field of the window by its name: NAME() reads it, NAME(value) writes it without a
// handler.
#define POLEOKNA(NAME)                                                                                              \
    QVariant NAME() const { return fieldGet(QStringLiteral(#NAME)); }                                             \
    QVariant NAME(const QVariant &v) { return fieldPut(QStringLiteral(#NAME), v); }

// Adds the table's columns to the browse, in their order.
void pridajStlpce(gui::Browse &browse, std::span<const StlpecOkna> columns);
// Adds the table's columns to the list view, in their order; a column of width 0 holds
// the row's key and is hidden.
void pridajStlpce(gui::Control &list, std::span<const StlpecOkna> columns);

// Runs the command handed in for the window's button; without one, the box that the
// function is not available, named by the button's caption (else by the name).
void spustiPrikaz(const std::function<void()> &command, const gui::Window &window, const QString &name);
