#include "screen_placement.h"

#include "browse.h"
#include "window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace gui {

namespace {

// A window on its own whose controls all keep their places has nothing to show in more room:
// while it is shown it keeps its size, so the window manager draws no resize handle along
// its bottom edge (a strip that looks like a second frame under the window). Hidden, it
// takes its size as before (a longer title, a status line).
class KeepsItsSize : public QObject
{
public:
    explicit KeepsItsSize(Window *window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_ || !window_->isWindow())
            return false;
        if (event->type() == QEvent::Show && !fixed_ && !followsItsEdges()) {
            minimum_ = window_->minimumSize();
            maximum_ = window_->maximumSize();
            window_->setFixedSize(window_->size());
            fixed_ = true;
        } else if (event->type() == QEvent::Hide && fixed_) {
            fixed_ = false;
            window_->setMinimumSize(minimum_);
            window_->setMaximumSize(maximum_);
        }
        return false;
    }

private:
    // A control or placed window that follows the window's right or bottom edge, a list view
    // of the window's own, or a form with a least size of its own or laid out to fill the
    // window uses the room the clerk gives the window. A list in a placed window that keeps
    // its place does not: that window keeps its size.
    bool followsItsEdges() const
    {
        if (!window_->form()->minimumSize().isNull() || window_->form()->layout())
            return true;
        constexpr Options edges = AnchorBottom | AnchorRight | StretchWidth | StretchHeight;
        for (Control *c : window_->allControls())
            if (c->options() & edges)
                return true;
        for (Window *w : window_->form()->findChildren<Window *>(Qt::FindDirectChildrenOnly))
            if (w->placement() == Placement::Placeholder && (w->anchor() & edges))
                return true;
        for (Browse *b : window_->findChildren<Browse *>()) {
            QWidget *owner = b->parentWidget();
            while (owner && !qobject_cast<Window *>(owner))
                owner = owner->parentWidget();
            if (owner == window_)
                return true;
        }
        return false;
    }

    Window *window_;
    bool fixed_ = false;
    QSize minimum_, maximum_;
};

// The screen under the middle of a window, else the one the window system gives it.
QScreen *screenUnder(const QWidget *w)
{
    if (QScreen *s = QGuiApplication::screenAt(w->frameGeometry().center()))
        return s;
    return w->screen();
}

// What the window manager draws around a window: its title bar and borders.
QMargins frameMargins(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// `r` moved wholly into `room`; one larger than the room stands at its left and top edges,
// where the title bar and close box are.
QRect movedInto(QRect r, const QRect &room)
{
    r.moveLeft(qMax(room.left(), qMin(r.left(), room.right() - r.width() + 1)));
    r.moveTop(qMax(room.top(), qMin(r.top(), room.bottom() - r.height() + 1)));
    return r;
}

} // namespace

void keepSizeWhileShown(Window *window) { new KeepsItsSize(window); }

QWidget *firstShownWindow(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        QWidget *top = w->window();
        if (top->isVisible() && !top->isMinimized())
            return top;
        w = top;
    }
    return nullptr;
}

QWidget *clerksWindow(QWidget *owner, const QWidget *except)
{
    QWidget *home = firstShownWindow(owner);
    if (home && home != except)
        return home;
    QWidget *active = QApplication::activeWindow();
    return active && active != except && active->isVisible() ? active : nullptr;
}

QScreen *clerksScreen(QWidget *owner)
{
    if (QWidget *clerks = clerksWindow(owner))
        if (QScreen *s = screenUnder(clerks))
            return s;
    return QGuiApplication::primaryScreen();
}

void ScreenPlacement::intoArea(QMdiSubWindow *frame)
{
    QMdiArea *area = frame->mdiArea();
    const QRect room = area ? area->viewport()->rect() : QRect();
    if (room.isEmpty() || frame->isMaximized())
        return;
    // A child window keeps the size its form is drawn for; one wider than the area
    // stands at its left edge.
    const QRect r = movedInto(frame->geometry(), room);
    if (r != frame->geometry())
        frame->move(r.topLeft());
}

void ScreenPlacement::ontoScreen(QWidget *w, QWidget *owner, bool centre, const std::function<void(QSize room)> &fitInto)
{
    // A window already shown stands where the clerk or the program has put it.
    if (!w->isWindow() || w->isVisible() || w->isMaximized() || w->isFullScreen())
        return;
    QWidget *clerks = clerksWindow(owner, w);
    // The window manager frames this window as it frames the clerk's (it has framed neither
    // before it shows them).
    const QMargins frame = frameMargins(clerks ? clerks : w);
    const bool placed = w->testAttribute(Qt::WA_Moved) && !centre;
    QRect framed(w->pos(), w->size().grownBy(frame));
    // A window the program placed goes to the screen it was placed on (over the window the
    // clerk works in); any other to the screen of the clerk's window.
    QScreen *screen = placed ? QGuiApplication::screenAt(framed.center()) : nullptr;
    if (!screen)
        screen = clerks ? screenUnder(clerks) : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (clerks && screen != w->screen())
        w->setScreen(screen);
    const QRect room = screen->availableGeometry();
    fitInto(room.size().shrunkBy(frame));
    framed.setSize(w->size().grownBy(frame));
    if (!placed) {
        if (!clerks)
            return; // the window system places it on its screen
        framed.moveCenter(clerks->frameGeometry().center());
    }
    const QRect r = movedInto(framed, room);
    if (!placed || r.topLeft() != framed.topLeft())
        w->move(r.topLeft());
}

} // namespace gui
