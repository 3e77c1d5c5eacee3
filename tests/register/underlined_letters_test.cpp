// Every underlined letter runs what it underlines: each button and menu-bar item with an Alt
// letter that the shell, a register, an order form and the wait window show, pressed as a
// clerk presses it (Alt and the letter, through the program's shortcuts), runs its command
// at once, with no timer of the program run (a wait for another workstation runs none), and
// no letter stands twice in one window. With a register in front, Alt+O is the shell's
// "Objednávky", as the clerk is used to, never a command that writes.

#include "register_window_fixture.h"

#include "alt_letters.h"
#include "orders/W_Objednavky.h"
#include "register/ZaklOknoZaznam.h"

#include "support/wait_window_closer.h"
#include "support/window_drawing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

namespace gt = gui::testing;

// Something with an underlined letter: a button of a window, or an item of the menu bar.
struct Underlined
{
    QString where;
    QString caption;
    gui::Window *window = nullptr; // the button's window
    QString control;
    QAction *item = nullptr;       // the menu bar's item
};

void buttonsOf(gui::Window *w, QList<Underlined> &out)
{
    for (gui::Control *c : w->allControls()) {
        auto *b = qobject_cast<QAbstractButton *>(c->widget());
        if (b && b->isVisibleTo(w) && !QKeySequence::mnemonic(b->text()).isEmpty())
            out << Underlined{w->name() + u'.' + c->name(), b->text(), w, c->name(), nullptr};
    }
    for (gui::Window *child : drawing::placedChildren(w))
        if (child->isVisibleTo(w))
            buttonsOf(child, out);
    for (gui::Window *page : drawing::shownPages(w))
        buttonsOf(page, out);
}

// What the Alt key reaches with the window in front (none: the shell alone): its buttons and,
// for a window in the shell, the shell's menu bar.
QList<Underlined> underlined(gui::Window *w)
{
    QList<Underlined> out;
    if (!w || w->mdiFrame())
        for (QAction *a : G_SHELL->menuBar()->actions())
            if (a->isVisible() && !a->isSeparator() && !QKeySequence::mnemonic(a->text()).isEmpty())
                out << Underlined{QStringLiteral("menu"), a->text(), nullptr, {}, a};
    if (w)
        buttonsOf(w, out);
    return out;
}

// The method a menu item of the window's or the shell's menu runs; empty for a popup.
QString methodOf(gui::Window *w, QAction *a)
{
    for (gui::Menu *m : {w ? w->menu() : nullptr, G_SHELL->menu()})
        if (m)
            for (int id : m->itemIds())
                if (m->action(id) == a)
                    return m->method(id);
    return {};
}

class UnderlinedLetters : public RegisterWindowFixture
{
protected:
    void TearDown() override
    {
        zrusFormulare();
        RegisterWindowFixture::TearDown();
    }
    static gui::Window *inFront()
    {
        QMdiSubWindow *s = G_SHELL->mdiArea()->currentSubWindow();
        return s ? qobject_cast<gui::Window *>(s->widget()) : nullptr;
    }

    // Presses each letter in the window (its command recorded in place of running it) and
    // returns what went wrong: a letter twice, a letter that ran nothing or something else.
    QStringList pressEach(gui::Window *w)
    {
        const QList<Underlined> items = underlined(w);
        QList<std::pair<QString, QString>> captions;
        for (const Underlined &u : items)
            captions << std::pair{u.where, u.caption};
        QStringList faults = altLetterFaults(captions);
        QStringList ran;
        for (const Underlined &u : items) {
            QString expected = u.where + u' ' + u.caption;
            if (u.window) {
                u.window->on(u.control, [&ran, expected] { ran << expected; });
            } else if (!u.item->menu()) {
                const QString method = methodOf(w, u.item);
                if (method.isEmpty()) {
                    faults << expected + QStringLiteral(" runs no command");
                    continue;
                }
                for (gui::Dispatcher *d : {static_cast<gui::Dispatcher *>(w), static_cast<gui::Dispatcher *>(G_SHELL.data())})
                    if (d)
                        d->on(method, [&ran, expected] { ran << expected; });
            }
            ran.clear();
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : G_SHELL.data();
            const QKeyCombination k = QKeySequence::mnemonic(u.caption)[0];
            // At once: no timer of the program runs before the look.
            gt::pressKey(target, k.key(), k.keyboardModifiers());
            if (u.item && u.item->menu()) {
                if (!u.item->menu()->isVisible())
                    faults << expected + QStringLiteral(": the letter did not open the menu");
                // Escape closes the menu, and a second one leaves the menu bar.
                gt::pressKey(u.item->menu(), Qt::Key_Escape);
                if (auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget()))
                    gt::pressKey(bar, Qt::Key_Escape);
            } else if (ran != QStringList{expected}) {
                faults << expected + QStringLiteral(": the letter ran [") + ran.join(QStringLiteral(", ")) + u']';
            }
        }
        return faults;
    }
};

} // namespace

TEST_F(UnderlinedLetters, EveryUnderlinedLetterWorks)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    const QString o = QStringLiteral("objednavky") + suffix();

    // The shell alone.
    gt::activate(G_SHELL.data());
    EXPECT_EQ(pressEach(nullptr).join(u'\n').toStdString(), "");

    // A register in front: Alt+O stays the shell's orders and is underlined on the menu bar.
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr) << boxes();
    gt::activate(w);
    bool objednavky = false;
    for (const Underlined &u : underlined(w))
        if (QKeySequence::mnemonic(u.caption) == QKeySequence(Qt::ALT | Qt::Key_O))
            objednavky = u.item && u.caption == u"&Objednávky";
    EXPECT_TRUE(objednavky) << "Alt+O in the register is not the shell's orders";
    EXPECT_EQ(pressEach(w).join(u'\n').toStdString(), "");
    G_SHELL->closeAllChildren();
    QCoreApplication::processEvents();

    // An order form in front of a register.
    w = open();
    ASSERT_NE(w, nullptr) << boxes();
    w->dispatch(QStringLiteral("BTNNOVY"));
    QCoreApplication::processEvents();
    gui::Window *form = inFront();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->name(), QStringLiteral("W_OBJEDNAVKY"));
    gt::activate(form);
    EXPECT_EQ(pressEach(form).join(u'\n').toStdString(), "");
    G_SHELL->closeAllChildren();
    QCoreApplication::processEvents();

    // The wait window of a delete that waits for another workstation's lock: its letter
    // ("Zastaviť") stops the wait while it lasts, and nothing is deleted.
    w = open();
    ASSERT_NE(w, nullptr) << boxes();
    ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
    const int live = count(o), deleted = count(o + QStringLiteral("_delete"));
    presenter_->clear();
    WaitWindowCloser pismenom(WaitWindowCloser::Pismenom);
    ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), pismenom, [&] {
        presenter_->answer(gui::Answer::Yes);
        gt::click((*w)[QStringLiteral("BTNVYMAZ")]);
    }));
    EXPECT_EQ(pismenom.pismena.join(u' ').toStdString(), "Alt+Z");
    EXPECT_TRUE(pismenom.skryteHned) << "the letter did not stop the wait";
    ASSERT_EQ(presenter_->boxes().size(), 2u) << boxes();
    EXPECT_EQ(presenter_->boxes()[1].caption.toStdString(), "Zápis zastavený") << boxes();
    EXPECT_EQ(count(o), live);
    EXPECT_EQ(count(o + QStringLiteral("_delete")), deleted);
}
