#pragma once

// How the Tab key walks a window of the system, as the tests look at it: the stops the
// window declares (in its tab sequence, else by id; a placed window's stops where the
// control it stands in is, a tab control's open page right after it, the buttons of a group
// as one stop, then what the window's own code added) against the stops Tab reaches from
// the first one, and where each stands on the screen.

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

// The stops of the window in the declared order: its tab sequence, else by id (see
// gui::Window::controlsInTabOrder), a placed window's stops where the control it stands in
// is (a placed window showing its list is one stop); then what the window's code added.
inline QList<Stop> declaredOrder(gui::Window *w)
{
    const QList<gui::Control *> controls = w->controlsInTabOrder();
    const QList<gui::Window *> children = placedChildren(w);
    QList<Stop> order;
    for (gui::Control *c : controls) {
        if (c->kind() == gui::Placeholder) {
            for (gui::Window *child : children) {
                // Where the window it was made for stands; one made without an id where it
                // lies over the control.
                const QPoint middle = child->geometry().center();
                const int id = child->property("placeholderId").toInt();
                const bool here = id ? id == c->id()
                                     : c->designGeometry().contains(middle) || c->widget()->geometry().contains(middle);
                if (!child->isVisibleTo(w) || !here)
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
        // The open page of a tab control right after it.
        if (auto *tabs = qobject_cast<QTabWidget *>(c->widget()); tabs && declaredStop(w, c))
            if (auto *page = qobject_cast<gui::Window *>(tabs->currentWidget()))
                order << declaredOrder(page);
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
    QList<gui::Window *> inside = placedChildren(w) + drawing::shownPages(w);
    for (qsizetype i = 0; i < inside.size(); ++i) {
        gui::Window *child = inside[i];
        if (auto *data = qobject_cast<gui::DataWindow *>(child); data && data->isBrowseView())
            stops << Stop{child->name(), data->browser()};
        for (gui::Control *c : child->allControls())
            stops << Stop{c->name(), c->widget()};
        inside << placedChildren(child);
    }
    // The innermost: a tab control holds the fields of its pages.
    for (auto it = stops.crbegin(); it != stops.crend(); ++it)
        if (focus && it->widget && (it->widget == focus || it->widget->isAncestorOf(focus)))
            return it->name;
    return QStringLiteral("?") + (focus ? focus->metaObject()->className() : "none");
}

struct Walk
{
    QStringList declared; // the stops in the declared order
    QStringList walked;   // the stops Tab reached from the first, as many
    QString afterLast;    // where Tab went from the last
    QList<QRect> places;  // where each stop walked stands in the window
    QList<QRect> frames;  // the frame each stands in (the outermost group box), else empty
};

// The frames of the window (its group boxes and groups of radio buttons, in the windows
// placed in it and on the open pages of its tab controls too), where they stand in the
// window it is part of.
inline void framesOf(gui::Window *w, gui::Window *top, QList<QRect> &frames)
{
    for (gui::Control *c : w->allControls())
        if ((c->kind() == gui::GroupBox || c->kind() == gui::RadioGroup) && c->widget()->isVisibleTo(top))
            frames << QRect(c->widget()->mapTo(top, QPoint(0, 0)), c->widget()->size());
    for (gui::Window *child : placedChildren(w))
        if (child->isVisibleTo(top))
            framesOf(child, top, frames);
    for (gui::Window *page : drawing::shownPages(w))
        framesOf(page, top, frames);
}

// Where a stop stands: the widget with the keyboard (a tab control by its row of tabs), a
// button of a group of radio buttons where the group's shown buttons stand.
inline QRect placeOf(gui::Window *w, QWidget *focus)
{
    if (!focus)
        return {};
    QRect place(focus->mapTo(w, QPoint(0, 0)), focus->size());
    if (auto *radio = qobject_cast<QAbstractButton *>(focus); radio && radio->group() && radio->group()->exclusive())
        for (QAbstractButton *b : radio->group()->buttons())
            if (b->isVisibleTo(w))
                place |= QRect(b->mapTo(w, QPoint(0, 0)), b->size());
    return place;
}

// The stops walked as the clerk reads the window: rows from the top, each row from the
// left. A row is the topmost item left and every item whose middle lies within its height
// or that has its middle within the item's own (a tall list beside a column of fields is
// in the row of its top field). A frame (the outermost group box a stop stands in) is read
// as one item where it stands, its stops inside it in reading order; so is each group the
// window states (the lines of an item grid), inside its frame.
inline QStringList readingOrder(const Walk &w, const QList<QStringList> &groups = {})
{
    struct Item
    {
        QRect place;
        QStringList names;
    };
    const auto inRows = [](QList<Item> items) {
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return std::pair(a.place.top(), a.place.left()) < std::pair(b.place.top(), b.place.left());
        });
        QStringList out;
        while (!items.isEmpty()) {
            const QRect first = items.first().place;
            QList<Item> row, rest;
            for (const Item &i : std::as_const(items)) {
                const QRect p = i.place;
                const bool oneRow = (p.center().y() >= first.top() && p.center().y() <= first.bottom())
                                    || (first.center().y() >= p.top() && first.center().y() <= p.bottom());
                (oneRow ? row : rest) << i;
            }
            std::stable_sort(row.begin(), row.end(), [](const Item &a, const Item &b) {
                return std::pair(a.place.left(), a.place.top()) < std::pair(b.place.left(), b.place.top());
            });
            for (const Item &i : std::as_const(row))
                out << i.names;
            items = rest;
        }
        return out;
    };
    const qsizetype n = std::min(w.walked.size(), w.places.size());
    // The stated groups, each in its frame (the frame of its first stop walked).
    QList<QList<Item>> groupItems(groups.size());
    QList<QRect> groupFrame(groups.size());
    QList<Item> loose;
    QList<QRect> frameList;
    QList<QList<Item>> inFrame;
    const auto put = [&](const QRect &frame, const Item &item) {
        if (frame.isNull()) {
            loose << item;
            return;
        }
        qsizetype f = frameList.indexOf(frame);
        if (f < 0) {
            f = frameList.size();
            frameList << frame;
            inFrame << QList<Item>();
        }
        inFrame[f] << item;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const Item item{w.places[i], {w.walked[i]}};
        const auto g = std::find_if(groups.begin(), groups.end(),
                                    [&](const QStringList &l) { return l.contains(w.walked[i]); });
        if (g == groups.end()) {
            put(w.frames.value(i), item);
            continue;
        }
        const qsizetype k = g - groups.begin();
        if (groupItems[k].isEmpty())
            groupFrame[k] = w.frames.value(i);
        groupItems[k] << item;
    }
    for (qsizetype k = 0; k < groups.size(); ++k) {
        Item block;
        for (const Item &i : std::as_const(groupItems[k]))
            block.place |= i.place;
        block.names = inRows(groupItems[k]);
        if (!block.names.isEmpty())
            put(groupFrame[k], block);
    }
    for (qsizetype f = 0; f < frameList.size(); ++f) {
        Item block{frameList[f], inRows(inFrame[f])};
        loose << block;
    }
    return inRows(loose);
}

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
    QList<QRect> frames;
    framesOf(w, w, frames);
    for (int i = 0; i < declared.size(); ++i) {
        result.walked << stopWithFocus(w);
        const QRect place = placeOf(w, QApplication::focusWidget());
        result.places << place;
        QRect outermost;
        for (const QRect &f : std::as_const(frames))
            if (f.contains(place.center())
                && qint64(f.width()) * f.height() > qint64(outermost.width()) * outermost.height())
                outermost = f;
        result.frames << outermost;
        gui::testing::tab();
    }
    result.afterLast = stopWithFocus(w);
    return result;
}

} // namespace tabbing

