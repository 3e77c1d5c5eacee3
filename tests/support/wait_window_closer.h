#pragma once

// Closes the wait window ("CAKANIENAZAPIS") as the window manager's close (Alt+F4) does (or
// by its button "Zastaviť", or by the letters its buttons underline, pressed with Alt), as soon as it shows while this lives, and keeps what it saw: its
// caption and line, the window it stood over, whether closing it hid it at once and how many
// times it showed. The close is a call
// posted when the window shows: a wait runs no timer of the program, only what is posted to
// it and the clerk's input.

#include "platform/gui/testing.h"
#include "platform/gui/window.h"
#include "support/tsql_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>
#include <QWidget>

#include <functional>

struct WaitWindowCloser : QObject
{
    enum Ako { Zatvorit, Tlacidlom, Pismenom, Nechat };
    QString nadpis;
    QString riadok;
    QWidget *nad = nullptr;
    bool skryteHned = false;
    int ukazane = 0;
    bool zatvarat = true;
    bool tlacidlom = false;
    bool pismenom = false;
    // The letters pressed (Pismenom), as the keys are named ("Alt+Z").
    QStringList pismena;

    explicit WaitWindowCloser(Ako ako = Zatvorit)
        : zatvarat(ako != Nechat), tlacidlom(ako == Tlacidlom), pismenom(ako == Pismenom)
    {
        qApp->installEventFilter(this);
    }
    ~WaitWindowCloser() override { qApp->removeEventFilter(this); }
    WaitWindowCloser(const WaitWindowCloser &) = delete;
    WaitWindowCloser &operator=(const WaitWindowCloser &) = delete;

    // No more closing (what it saw stays).
    void stop() { zatvarat = false; }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto *okno = dynamic_cast<gui::Window *>(o);
        if (!okno || okno->name() != u"CAKANIENAZAPIS" || !okno->isWindow())
            return false;
        ++ukazane;
        nadpis = okno->caption();
        riadok = (*okno)[QStringLiteral("RIADOK1")].caption();
        nad = okno->parentWidget() ? okno->parentWidget()->window() : nullptr;
        if (!zatvarat)
            return false;
        QPointer<gui::Window> p = okno;
        QMetaObject::invokeMethod(
            this,
            [this, p] {
                if (!p || !p->isVisible() || !zatvarat)
                    return;
                riadok = (*p)[QStringLiteral("RIADOK1")].caption();
                if (tlacidlom) {
                    gui::testing::click((*p)[QStringLiteral("ZASTAVIT")]);
                } else if (pismenom) {
                    // Each underlined letter of the window's buttons, as the clerk presses it in
                    // the window (which has the keys); nothing of the program's timers runs
                    // meanwhile.
                    gui::testing::activate(p);
                    for (gui::Control *c : p->allControls()) {
                        auto *b = qobject_cast<QAbstractButton *>(c->widget());
                        const QKeySequence k = b ? QKeySequence::mnemonic(b->text()) : QKeySequence();
                        if (k.isEmpty() || !p->isVisible())
                            continue;
                        pismena << k.toString();
                        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : p.data();
                        gui::testing::pressKey(target, k[0].key(), k[0].keyboardModifiers());
                    }
                } else {
                    p->close();
                }
                skryteHned = !p || !p->isVisible();
            },
            Qt::QueuedConnection);
        return false;
    }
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
    closer.stop();
    holder.closeWriteChannel();
    return holder.waitForFinished(30000);
}
