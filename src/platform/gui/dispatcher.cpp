/*
 * Keeps handlers under upper-case names and runs them on request, passing a command along the
 * chain of owners until one has a handler for it.
 */
#include "dispatcher.h"

#include <QDebug>
#include <exception>

namespace gui {

Dispatcher::~Dispatcher() = default;

void Dispatcher::setHandler(const QString &name, Handler fn) { handlers_.insert(name.toUpper(), std::move(fn)); }

bool Dispatcher::hasHandler(const QString &name) const { return handlers_.contains(name.toUpper()); }

bool Dispatcher::dispatch(const QString &name, const Event &event)
{
    const auto it = handlers_.constFind(name.toUpper());
    if (it == handlers_.constEnd())
        return false;
    const Handler fn = *it; // the handler may replace itself
    try {
        fn(event);
    } catch (const std::exception &e) {
        qWarning("gui: handler %s failed: %s", qPrintable(name), e.what());
    } catch (...) {
        qWarning("gui: handler %s failed", qPrintable(name));
    }
    // True means that a handler was found, even if it threw. A failed command therefore stops here
    // and is not offered to the next owner by dispatchCommand.
    return true;
}

bool Dispatcher::dispatchCommand(const QString &method, const Event &event)
{
    for (Dispatcher *d = this; d; d = d->commandOwner())
        if (d->dispatch(method, event))
            return true;
    return false;
}

} // namespace gui
