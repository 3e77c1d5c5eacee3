#pragma once

#include "event.h"

#include <QHash>
#include <QString>
#include <functional>
#include <type_traits>

namespace gui {

// Handlers registered by the name the system dispatches on (a button's name, a menu
// method, BUTTONCLICK, LISTBOXSELECT, EDITFOCUSCHANGE, PREVALIDATE). Names are compared
// without regard to letter case, so "_Koniec" finds "_KONIEC".
//
//   on("BTNNOVY", &W_ZAKL::BTNNOVY);            // void BTNNOVY()
//   on("BUTTONCLICK", &W_ZAKL::BUTTONCLICK);    // void BUTTONCLICK(const gui::Event &)
class Dispatcher
{
public:
    using Handler = std::function<void(const Event &)>;

    virtual ~Dispatcher();

    template<class W, class R>
    void on(const QString &name, R (W::*method)())
    {
        W *self = static_cast<W *>(this);
        setHandler(name, [self, method](const Event &) { (self->*method)(); });
    }
    template<class W, class R, class E>
    void on(const QString &name, R (W::*method)(E))
        requires std::is_convertible_v<const Event &, E>
    {
        W *self = static_cast<W *>(this);
        setHandler(name, [self, method](const Event &e) { (self->*method)(e); });
    }
    void on(const QString &name, std::function<void()> fn)
    {
        setHandler(name, [fn = std::move(fn)](const Event &) { fn(); });
    }
    void onEvent(const QString &name, Handler fn) { setHandler(name, std::move(fn)); }

    bool hasHandler(const QString &name) const;
    // Calls the handler of that name; false when there is none. No exception leaves it.
    bool dispatch(const QString &name, const Event &event = {});

    // Where a command the window has no handler for goes next (the owner, at last the shell).
    virtual Dispatcher *commandOwner() const { return nullptr; }
    // Runs a command method on this dispatcher or the first owner that has it.
    virtual bool dispatchCommand(const QString &method, const Event &event = {});

protected:
    void setHandler(const QString &name, Handler fn);

private:
    QHash<QString, Handler> handlers_;
};

} // namespace gui
