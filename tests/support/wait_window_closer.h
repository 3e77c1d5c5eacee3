#pragma once

// Closes the wait window ("CAKANIENAZAPIS") as the window manager's close (Alt+F4) does, as
// soon as it shows while this lives, and keeps what it saw: its line, the window it stood
// over and whether closing it hid it at once.

#include "platform/gui/window.h"
#include "support/tsql_process.h"

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <functional>

struct WaitWindowCloser
{
    QString riadok;
    QWidget *nad = nullptr;
    bool skryteHned = false;
    QTimer zavri;

    WaitWindowCloser()
    {
        zavri.setInterval(50);
        QObject::connect(&zavri, &QTimer::timeout, [this] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *okno = dynamic_cast<gui::Window *>(top); okno && okno->name() == u"CAKANIENAZAPIS" && okno->isVisible()) {
                    zavri.stop();
                    riadok = (*okno)[QStringLiteral("RIADOK1")].caption();
                    nad = okno->parentWidget() ? okno->parentWidget()->window() : nullptr;
                    okno->close();
                    skryteHned = !okno->isVisible();
                }
        });
        zavri.start();
    }
    WaitWindowCloser(const WaitWindowCloser &) = delete;
    WaitWindowCloser &operator=(const WaitWindowCloser &) = delete;
};

// Does the work while another workstation (a process of the tsql tool) holds the write lock of
// the folder's databases, the wait window closed as soon as it shows; the lock is let go once
// the work has returned. False when the other process did not take the lock or did not end.
inline bool workWhileAnotherHoldsTheLock(const QString &folder, WaitWindowCloser &closer, const std::function<void()> &work)
{
    QProcess holder;
    QTemporaryFile script;
    if (!tsqlHoldsTheWriteLock(folder, holder, script))
        return false;
    work();
    closer.zavri.stop();
    holder.closeWriteChannel();
    return holder.waitForFinished(30000);
}
