/*
 * Wraps Qt's clipboard and event loop in plain functions, and turns each timeout of a Qt timer
 * into a named event for a Dispatcher.
 */
#include "services.h"

#include "dispatcher.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

namespace gui {

void setClipboardText(const QString &text) { QGuiApplication::clipboard()->setText(text); }
QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// The 50 is a limit in milliseconds, so a steady flow of events cannot hold up the caller's long
// operation.
void processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

Timer::Timer(Dispatcher *target, const QString &handlerName, QObject *parent)
    : QObject(parent), target_(target), handler_(handlerName), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, &Timer::fire);
}

void Timer::start(int intervalMs) { timer_->start(intervalMs); }
void Timer::stop() { timer_->stop(); }
bool Timer::isActive() const { return timer_->isActive(); }
int Timer::interval() const { return timer_->interval(); }

// Works without a running timer too.
void Timer::fire()
{
    if (!target_)
        return;
    Event e;
    e.name = handler_;
    target_->dispatch(handler_, e);
}

} // namespace gui
