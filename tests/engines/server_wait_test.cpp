// A wait for another workstation's lock on the office's server, through the
// ODBC driver manager (the SQLite ODBC driver with the program's T-SQL
// rewriting in front of it): opening the orders register, saving a new order,
// deleting an order and opening the budget page, each while another connection
// holds the write lock of the office's database. The wait window shows, closing
// it stops the wait, one box says in words that the work was stopped, and
// nothing of it is written.

#include "budget/FinKontrola.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "engine_office.h"
#include "officedata.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"
#include "support/wait_window_closer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The record of the register's list whose number is `cislo`.
bool naCislo(W_ZAKL &w, const QString &cislo) {
  gui::Browse *b = w.ZOZNAM->browser();
  for (int r = 1; r <= b->recCount(); ++r)
    if (b->cellText(r, QStringLiteral("CISLO")).trimmed() == cislo)
      return b->goTo(r);
  return false;
}

// Another workstation's connection (the embedded engine, an instance of its
// own) with a change of an order pending: it holds the write lock of the
// office's database until it ends.
struct InaStanica {
  explicit InaStanica(const Office &o) {
    sql::ConnectionSettings s = officedata::systemSettings(o.folder());
    s.instance = QStringLiteral("another workstation");
    spojenie = std::make_unique<sql::Connection>(s);
  }
  bool drz(const QString &objednavky) {
    if (!spojenie->connect() || !spojenie->setAutoCommit(false))
      return false;
    sql::Statement hold(*spojenie,
                        QStringLiteral("update ") + objednavky +
                            QStringLiteral(" set pozn=pozn where cislo=1"));
    return hold.execute();
  }
  void pusti() { spojenie->rollback(); }
  std::unique_ptr<sql::Connection> spojenie;
};

} // namespace

TEST(ServerWait, EveryWaitOnTheServersPathCanBeStopped) {
  Office o(ODBC);
  ASSERT_TRUE(o.ok());
  gui::testing::TestPresenter presenter;
  ASSERT_TRUE(o.start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
  W_ZAKL *w = o.register_();
  ASSERT_NE(w, nullptr) << boxes(presenter);
  const auto pocet = [&o](const QString &table) {
    sql::Select s(o.db(), QStringLiteral("select count(*) from ") + table);
    EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    return s.value(1).toInt();
  };
  const int objednavok = pocet(o.orders());
  const int vymazanych = pocet(o.orders() + QStringLiteral("_delete"));
  QPointer<W_OBJEDNAVKY> formular;
  // An order marked as overdue for publication: the opening's reset of the
  // marks writes, and so waits (an opening with no mark to change writes
  // nothing and waits for no one).
  ASSERT_TRUE(o.exec(QStringLiteral("update ") + o.orders() +
                     QStringLiteral(" set chkzverejnit='>14' where cislo=2")));
  ASSERT_TRUE(o.db().autoCommit() || o.db().commit());

  const struct {
    const char *praca;
    std::function<void()> akcia;
    const char *nadpis;
    const char *otazka; // a question the action asks first, answered Yes
  } pripady[] = {
      {"Otvorenie registra objednávok", [&] { G_SHELL->_OBJEDNÁVKY(); },
       "Čakanie zastavené", nullptr},
      {"Výmaz dokladu",
       [&] {
         ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
         presenter.answer(gui::Answer::Yes);
         gui::testing::click((*w)[QStringLiteral("BTNVYMAZ")]);
       },
       "Zápis zastavený", "Výmaz OBJEDNÁVKY"},
      {"Zápis objednávky",
       [&] { formular = o.newOrder(*w, QStringLiteral("Tonery čakajú")); },
       "Zápis zastavený", nullptr},
      {"Načítanie stránky rozpočtu",
       [&] { G_SHELL->runCommand(SHELLOKNO::idmFinKontrola); },
       "Čakanie zastavené", nullptr},
  };
  for (const auto &p : pripady) {
    SCOPED_TRACE(p.praca);
    presenter.clear();
    InaStanica ina(o);
    ASSERT_TRUE(ina.drz(o.orders()))
        << ina.spojenie->lastError().text().toStdString();
    {
      WaitWindowCloser zatvarac;
      p.akcia();
      zatvarac.stop();
      EXPECT_GE(zatvarac.ukazane, 1) << "no wait window showed";
      EXPECT_TRUE(zatvarac.skryteHned)
          << "closing the wait window did not stop the wait";
      EXPECT_TRUE(zatvarac.riadok.endsWith(QStringLiteral(
          " čaká, kým iná pracovná stanica dokončí svoj zápis.")))
          << zatvarac.riadok.toStdString();
    }
    ina.pusti();
    // One box of the stop, in words, besides the question the action asked.
    int zastavenia = 0;
    for (const auto &b : presenter.boxes()) {
      if (p.otazka && b.caption == QString::fromUtf8(p.otazka))
        continue;
      EXPECT_EQ(b.caption, QString::fromUtf8(p.nadpis)) << boxes(presenter);
      EXPECT_TRUE(b.text.contains(QStringLiteral("ste zastavili")))
          << boxes(presenter);
      ++zastavenia;
    }
    EXPECT_EQ(zastavenia, 1) << boxes(presenter);
    // Nothing written.
    EXPECT_EQ(pocet(o.orders()), objednavok);
    EXPECT_EQ(pocet(o.orders() + QStringLiteral("_delete")), vymazanych);
    QCoreApplication::processEvents();
  }
  // The stopped save kept the form open with what was typed; with nobody
  // holding the lock it saves.
  ASSERT_FALSE(formular.isNull());
  EXPECT_EQ((*formular)[QStringLiteral("PREDMET1")].text(),
            QStringLiteral("Tonery čakajú"));
  presenter.clear();
  presenter.onDialog(
      [](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); });
  formular->runCommand(26624);
  EXPECT_TRUE(formular.isNull() || formular->jeZatvoreny()) << boxes(presenter);
  EXPECT_EQ(pocet(o.orders()), objednavok + 1);
}
