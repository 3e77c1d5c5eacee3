#pragma once

#include <QSize>

#include <functional>

class QMdiSubWindow;
class QScreen;
class QWidget;

namespace gui {

class Window;

// Where a window stands on the screen, apart from what it shows: a window about to open is
// brought wholly into the room the clerk sees, over the window the clerk works in.
class ScreenPlacement
{
public:
    // A child window's frame moved wholly into the shell's area; it keeps the size its form is
    // drawn for, and one wider than the area stands at its left edge. A maximised one stays.
    static void intoArea(QMdiSubWindow *frame);
    // A window of its own (`w`, opened by `owner`) onto the screen of the clerk's window,
    // placed over the middle of that window when the program has not placed it (or `centre`
    // asks for it). `fitInto` makes the window no larger than the room it is given. A window
    // already shown stays where it stands.
    static void ontoScreen(QWidget *w, QWidget *owner, bool centre, const std::function<void(QSize room)> &fitInto);
};

// A window on its own whose controls all keep their places keeps its size while it is shown
// (see screen_placement.cpp).
void keepSizeWhileShown(Window *window);

// The window the clerk works in when a window of `owner` opens: `owner`'s window, or the one
// that owns that, the first of them shown; without any, the active window (never `except`).
QWidget *clerksWindow(QWidget *owner, const QWidget *except = nullptr);
// The screen that window stands on (the one under its middle), else the primary screen.
QScreen *clerksScreen(QWidget *owner);

// The first shown window of `w`'s window and the windows that own it, in turn; none: nullptr.
QWidget *firstShownWindow(QWidget *w);

} // namespace gui
