// The shell with a register and an order form open: closing the program
// (Alt+F4) asks the changed form first and closes nothing when the clerk
// answers "Nie"; and the shell's own commands stay reachable by their Alt
// letters while a register is in front.

#include "register_window_fixture.h"

#include "budget/FinKontrola.h"
#include "core/UTILITY.h"
#include "orders/W_Objednavky.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

namespace gt = gui::testing;

class ShellCloseAndKeys : public RegisterWindowFixture {
protected:
  void TearDown() override {
    zrusFormulare();
    RegisterWindowFixture::TearDown();
  }
};

TEST_F(ShellCloseAndKeys, NieClosesNothing) {
  ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
  registrujObjednavky();
  QPointer<W_ZAKL> w = open();
  ASSERT_FALSE(w.isNull());
  w->dispatch(QStringLiteral("BTNNOVY"));
  QCoreApplication::processEvents();
  QMdiSubWindow *sub = G_SHELL->mdiArea()->activeSubWindow();
  QPointer<W_OBJEDNAVKY> form =
      sub ? qobject_cast<W_OBJEDNAVKY *>(sub->widget()) : nullptr;
  ASSERT_FALSE(form.isNull());
  gt::type((*form)[QStringLiteral("PREDMET1")], QStringLiteral("Papier A4"));
  gt::tab();
  const int okien = int(G_SHELL->mdiArea()->subWindowList().size());

  // Alt+F4 on the shell, the question answered "Nie": the register behind the
  // form stays too, the form keeps what was typed, and the shell stays.
  presenter_->clear();
  presenter_->answer(gui::Answer::No);
  EXPECT_FALSE(G_SHELL->close());
  QCoreApplication::processEvents();
  EXPECT_EQ(presenter_->boxes().size(), 1u) << boxes();
  ASSERT_FALSE(w.isNull()) << "the register behind the form was closed";
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->jeZatvoreny());
  EXPECT_EQ((*form)[QStringLiteral("PREDMET1")].text(),
            QStringLiteral("Papier A4"));
  EXPECT_EQ(int(G_SHELL->mdiArea()->subWindowList().size()), okien);
  for (QMdiSubWindow *s : G_SHELL->mdiArea()->subWindowList())
    EXPECT_TRUE(s->isVisible());

  // Asked again, it asks again: the "Nie" left nothing half closed.
  presenter_->clear();
  presenter_->answer(gui::Answer::No);
  EXPECT_FALSE(G_SHELL->close());
  EXPECT_EQ(presenter_->boxes().size(), 1u) << boxes();
  EXPECT_FALSE(w.isNull());
}

TEST_F(ShellCloseAndKeys, TheBudgetPageByKeyboardFromARegister) {
  sKontrolou();
  ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
  W_ZAKL *w = open();
  ASSERT_TRUE(w);
  QCoreApplication::processEvents();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
  ASSERT_TRUE(G_FINCONTROL_WINDOW.isNull());

  // The bar shows the register's menu and after it the shell's commands; a
  // letter of the register's own (its menu, its buttons) stays the register's.
  QStringList bar;
  for (QAction *a : G_SHELL->menuBar()->actions())
    bar << a->text();
  EXPECT_TRUE(bar.contains(QStringLiteral("&Tlač")))
      << bar.join(u'|').toStdString();
  EXPECT_TRUE(bar.contains(QStringLiteral("&Finančná kontrola")))
      << bar.join(u'|').toStdString();
  // Alt+O stays the shell's orders, on the bar as in the shell: a clerk's
  // habit lands in no command of the register.
  EXPECT_TRUE(bar.contains(QStringLiteral("&Objednávky")))
      << bar.join(u'|').toStdString();

  // Alt+F from the register's list opens the budget page, as from the shell.
  presenter_->clear();
  gt::pressKeyInFocus(Qt::Key_F, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(G_FINCONTROL_WINDOW.isNull())
      << "Alt+F did not open the budget page: " << boxes();
}

} // namespace
