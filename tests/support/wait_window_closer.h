#pragma once

// Closes the wait window ("CAKANIENAZAPIS") as the window manager's close (Alt+F4) does, as
// soon as it shows while this lives, and keeps what it saw: its line, the window it stood
// over and whether closing it hid it at once.

#include "platform/gui/window.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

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
