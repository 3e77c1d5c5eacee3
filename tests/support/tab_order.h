#pragma once

// How the Tab key walks a window of the system, as the tests look at it: the stops its
// table declares (by id, a placed window's stops where the control it stands in is, the
// buttons of a group as one stop, then what the window's own code added) against the
// stops Tab reaches from the first one.

#include "support/window_drawing.h"

#include "platform/gui/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>

#include <algorithm>

namespace tabbing {

using drawing::placedChildren;
using drawing::takesInput;

// A control the Tab key stops at, as the table declares it: a control that takes input,
// shown, enabled, not read-only and not left out of the tab order.
inline bool declaredStop(gui::Window *w, gui::Control *c)
{
    if (!takesInput(c->kind()))
        return false;
    if ((c->kind() == gui::Edit || c->kind() == gui::MultiLineEdit) && c->isReadOnly())
        return false;
    if (c->options() & gui::NoTabStop || !c->widget()->isVisibleTo(w) || !c->widget()->isEnabled())
        return false;
    // The buttons of a group are one stop: the chosen one, else the first of them; the arrow
    // keys move among them.
    if (c->kind() != gui::RadioButton)
        return true;
    auto *radio = static_cast<QAbstractButton *>(c->widget());
    QButtonGroup *group = radio->group();
    if (!group || !group->exclusive() || radio->isChecked())
        return true;
    if (group->checkedButton())
        return false;
    QList<gui::Control *> buttons;
    for (gui::Control *k : w->allControls())
        if (k->kind() == gui::RadioButton && static_cast<QAbstractButton *>(k->widget())->group() == group)
            buttons << k;
    return std::min_element(buttons.begin(), buttons.end(), [](gui::Control *a, gui::Control *b) {
               return a->id() < b->id();
           })[0] == c;
}

// A place the Tab key stops at: the control's widget, or a placed window's list.
struct Stop
{
    QString name;
    QWidget *widget;
};

// What the window's own code adds to its form beside the table's controls and the Tab key
// stops at (the text of a mail shown), by its class, in the order it was added.
inline QList<Stop> addedStops(gui::Window *w)
{
    QList<QObject *> known;
    for (gui::Control *c : w->allControls())
        known << c->widget();
    QList<Stop> added;
    for (QObject *o : w->form()->children()) {
        auto *widget = qobject_cast<QWidget *>(o);
        if (widget && !known.contains(o) && !qobject_cast<gui::Window *>(o) && widget->isVisibleTo(w)
            && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            added << Stop{QString::fromLatin1(widget->metaObject()->className()), widget};
    }
    return added;
}

// The stops of the window in the declared order: by id, a placed window's stops where the
// control it stands in is (a placed window showing its list is one stop); then what the
// window's code added.
inline QList<Stop> declaredOrder(gui::Window *w)
{
    QList<gui::Control *> controls = w->allControls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](gui::Control *a, gui::Control *b) { return a->id() < b->id(); });
    const QList<gui::Window *> children = placedChildren(w);
    QList<Stop> order;
    for (gui::Control *c : controls) {
        if (c->kind() == gui::Placeholder) {
            for (gui::Window *child : children) {
                const QPoint middle = child->geometry().center();
                if (!child->isVisibleTo(w)
                    || !(c->designGeometry().contains(middle) || c->widget()->geometry().contains(middle)))
                    continue;
                auto *data = qobject_cast<gui::DataWindow *>(child);
                if (data && data->isBrowseView())
                    order << Stop{child->name(), data->browser()};
                else
                    order << declaredOrder(child);
            }
            continue;
        }
        if (declaredStop(w, c))
            order << Stop{c->name(), c->widget()};
    }
    return order << addedStops(w);
}

// The stop that has the keyboard.
inline QString stopWithFocus(gui::Window *w)
{
    QWidget *focus = QApplication::focusWidget();
    QList<Stop> stops;
    for (gui::Control *c : w->allControls())
        stops << Stop{c->name(), c->widget()};
    stops << addedStops(w);
    for (gui::Window *child : placedChildren(w)) {
        if (auto *data = qobject_cast<gui::DataWindow *>(child); data && data->isBrowseView())
            stops << Stop{child->name(), data->browser()};
        for (gui::Control *c : child->allControls())
            stops << Stop{c->name(), c->widget()};
    }
    for (const Stop &s : stops)
        if (focus && s.widget && (s.widget == focus || s.widget->isAncestorOf(focus)))
            return s.name;
    return QStringLiteral("?") + (focus ? focus->metaObject()->className() : "none");
}

struct Walk
{
    QStringList declared; // the stops in the declared order
    QStringList walked;   // the stops Tab reached from the first, as many
    QString afterLast;    // where Tab went from the last
};

// Gives the first declared stop the keyboard and presses Tab once a stop.
inline Walk walk(gui::Window *w)
{
    Walk result;
    const QList<Stop> declared = declaredOrder(w);
    for (const Stop &s : declared)
        result.declared << s.name;
    if (declared.isEmpty())
        return result;
    declared.first().widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    for (int i = 0; i < declared.size(); ++i) {
        result.walked << stopWithFocus(w);
        gui::testing::tab();
    }
    result.afterLast = stopWithFocus(w);
    return result;
}

} // namespace tabbing
