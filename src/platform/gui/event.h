#pragma once

#include <QString>
#include <QVariant>

namespace gui {

class Control;
class Window;

// What a handler is told about the event that called it.
struct Event
{
    QString name{};               // the control's (or command's) name
    int id = 0;                   // control id or menu command id
    Control *control = nullptr;   // the control, when a control raised the event
    Window *window = nullptr;     // the window the event arrived at
    bool gotFocus = false;        // EDITFOCUSCHANGE: gained (true) or lost (false) the focus
    bool changed = false;         // EDITFOCUSCHANGE on losing: the value was edited
    QVariant value{};             // the control's value after the event
    QString item{};               // tree views: the item's name; list views: the row as text
    bool expanded = false;        // TREEVIEWITEMEXPANDED: expanded (true) or collapsed
};

} // namespace gui
