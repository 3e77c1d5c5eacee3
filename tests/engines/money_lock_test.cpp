// The office's lock of money on both engines. The demo office is started on the embedded
// engine and through the ODBC driver manager (the SQLite ODBC driver with the program's T-SQL
// rewriting in front of it); a change of an order through its form, a delete from the
// register and a recomputation run are traced statement by statement on the write
// connection. Each of their transactions that reads a document or an accounting row takes
// the lock first: a change of the lock table's row, which a server holds until the
// transaction ends whatever its isolation. A lock without its row refuses a write in words
// and stores nothing of it.

#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "platform/sql/trace.h"
#include "reconciliation/Kontroly.h"
#include "register/ZaklOkno.h"
#include "engine_office.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The office with accounting control on (the writes weigh their lines from the accounting
// rows), started as the privileged user with the orders register open, in `w`.
void startUnderControl(Office &o, const gui::testing::TestPresenter &presenter, W_ZAKL **w)
{
    ASSERT_TRUE(o.ok());
    ASSERT_TRUE(o.exec(QStringLiteral("delete from PARAMSAM where KOD='KontrolaUcto'")));
    ASSERT_TRUE(o.exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')")));
    ASSERT_TRUE(o.db().autoCommit() || o.db().commit());
    ASSERT_TRUE(o.start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    *w = o.register_();
    ASSERT_NE(*w, nullptr) << boxes(presenter);
}

// The statements of the write connection from one end of a transaction to the next.
struct Usek {
    QStringList prikazy;
    bool ukoncena = false;
};

class MoneyLock : public ::testing::TestWithParam<QString> {
protected:
    // Records what the write connection sends while `operacia` runs, cut at each commit and
    // rollback.
    std::vector<Usek> sleduj(const std::function<void()> &operacia)
    {
        std::vector<Usek> t(1);
        sql::setStatementTrace([&t](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
            if (&c != G_WRITE_CONNECTION)
                return;
            if (kind == sql::TraceKind::Commit || kind == sql::TraceKind::Rollback) {
                t.back().ukoncena = true;
                t.emplace_back();
            } else {
                t.back().prikazy << text;
            }
        });
        operacia();
        sql::setStatementTrace({});
        return t;
    }

    // A statement that reads or writes a document (of any agenda, deleted ones too) or an
    // accounting row (invoices, journal lines, postings, hand pairs, the budget).
    static bool dokladyAleboUcto(const QString &prikaz)
    {
        static const QRegularExpression tabulky(
            QStringLiteral("\\b(objednavky|dod_zmluvy|rozne|platobne)\\d{4}|\\b(predpisy|trans_dc|trans_ro|trans_dc_fk)\\b|\\brozp2004\\b"),
            QRegularExpression::CaseInsensitiveOption);
        return tabulky.match(prikaz).hasMatch();
    }
    static bool zamok(const QString &prikaz)
    {
        return prikaz.simplified().startsWith(QStringLiteral("update ZamokPenazi set stav="), Qt::CaseInsensitive);
    }
    // A statement that writes a document or an accounting row (its target one of their tables).
    static bool zapisDokladov(const QString &prikaz)
    {
        static const QRegularExpression zapis(
            QStringLiteral("^(update|insert\\s+into|delete\\s+from)\\s+(\\S*\\.)?((objednavky|dod_zmluvy|rozne|platobne)\\d{4}|predpisy|trans_dc|trans_ro|trans_dc_fk|rozp2004)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        return zapis.match(prikaz.simplified()).hasMatch();
    }
    // Every transaction of the trace that writes documents or accounting rows takes the lock
    // before its first read of them; at least one does (the operation moved money). A
    // transaction that writes none of them (a recomputation run's read of the ledger, whose
    // result the run proves under the lock) is free to read. The first offending statement
    // is named.
    static ::testing::AssertionResult zamykaPrvy(const std::vector<Usek> &trace)
    {
        int zamknute = 0;
        for (const Usek &t : trace) {
            if (std::find_if(t.prikazy.cbegin(), t.prikazy.cend(), zapisDokladov) == t.prikazy.cend())
                continue;
            const auto prvy = std::find_if(t.prikazy.cbegin(), t.prikazy.cend(), dokladyAleboUcto);
            const auto z = std::find_if(t.prikazy.cbegin(), t.prikazy.cend(), zamok);
            if (z > prvy)
                return ::testing::AssertionFailure() << "read before the lock: " << prvy->toStdString() << "\nin the transaction, beginning:\n  "
                                                     << t.prikazy.mid(0, 8).join(QStringLiteral("\n  ")).toStdString();
            ++zamknute;
        }
        if (zamknute == 0)
            return ::testing::AssertionFailure() << "no transaction wrote a document";
        return ::testing::AssertionSuccess();
    }

    static QMdiSubWindow *otvorene()
    {
        return G_SHELL->mdiArea()->activeSubWindow();
    }
};

TEST_P(MoneyLock, EveryMoneyWriteTakesTheServersLockFirst)
{
    Office o(GetParam());
    gui::testing::TestPresenter presenter;
    W_ZAKL *w = nullptr;
    ASSERT_NO_FATAL_FAILURE(startUnderControl(o, presenter, &w));
    ASSERT_TRUE(G_ACCOUNTING_CONTROL);
    const auto naCislo = [w](const QString &cislo) {
        gui::Browse *b = w->ZOZNAM->browser();
        for (int r = 1; r <= b->recCount(); ++r)
            if (b->cellText(r, QStringLiteral("CISLO")).trimmed() == cislo)
                return b->goTo(r);
        return false;
    };
    const auto stav = [&o] {
        sql::Select s(o.db(), QStringLiteral("select count(*), sum(stav) from ZamokPenazi"));
        EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        return std::pair<int, int>(s.value(1).toInt(), s.value(2).toInt());
    };
    ASSERT_EQ(stav().first, 1);
    // The order of the number opened by "Zmena" with the first item's unit price typed anew:
    // the form, nothing when none opened.
    const auto zmena = [&](const QString &cislo, const QString &cena) -> W_OBJEDNAVKY * {
        if (!naCislo(cislo))
            return nullptr;
        w->dispatch(QStringLiteral("BTNZMENA"));
        QCoreApplication::processEvents();
        auto *f = otvorene() ? qobject_cast<W_OBJEDNAVKY *>(otvorene()->widget()) : nullptr;
        if (!f)
            return nullptr;
        gui::testing::activate(f);
        gui::testing::type((*f)[QStringLiteral("JCENA1")], cena);
        gui::testing::tab();
        return f;
    };

    // A change of order 1 through its form: its price raised, the check's dialog closed.
    presenter.clear();
    presenter.onDialog([](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); });
    W_OBJEDNAVKY *f = zmena(QStringLiteral("1"), QStringLiteral("13.50"));
    ASSERT_NE(f, nullptr) << boxes(presenter);
    const int pred = stav().second;
    const std::vector<Usek> zmenena = sleduj([f] { f->runCommand(26624); });
    EXPECT_TRUE(f->jeZatvoreny()) << boxes(presenter);
    EXPECT_TRUE(zamykaPrvy(zmenena)) << "the change";
    EXPECT_NE(stav().second, pred) << "the lock's row was changed and committed with the change";

    // A delete of order 2 from the register.
    presenter.clear();
    ASSERT_TRUE(naCislo(QStringLiteral("2")));
    presenter.answer(gui::Answer::Yes);
    const std::vector<Usek> vymaz = sleduj([w] { w->dispatch(QStringLiteral("BTNVYMAZ")); });
    sql::Select zostala(o.db(), QStringLiteral("select count(*) from ") + o.orders() + QStringLiteral(" where cislo=2"));
    ASSERT_TRUE(zostala.execute());
    EXPECT_EQ(zostala.value(1).toInt(), 0) << boxes(presenter);
    EXPECT_TRUE(zamykaPrvy(vymaz)) << "the delete";

    // A recomputation of every order, made whole.
    presenter.clear();
    const std::vector<Usek> beh = sleduj([] {
        const CelyPrepocet cely;
        EXPECT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString()));
    });
    EXPECT_TRUE(zamykaPrvy(beh)) << "the run";
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);

    // Without its row the lock would lock nothing: a change is refused in words and nothing of
    // it is stored.
    ASSERT_TRUE(o.exec(QStringLiteral("delete from ZamokPenazi")));
    ASSERT_TRUE(o.db().autoCommit() || o.db().commit());
    presenter.clear();
    W_OBJEDNAVKY *g = zmena(QStringLiteral("3"), QStringLiteral("1.00"));
    ASSERT_NE(g, nullptr) << boxes(presenter);
    sql::Select predtym(o.db(), QStringLiteral("select p_dan from ") + o.orders() + QStringLiteral(" where cislo=3"));
    ASSERT_TRUE(predtym.execute());
    const double suma = predtym.value(1).toDouble();
    g->runCommand(26624);
    EXPECT_FALSE(g->jeZatvoreny());
    bool povedane = false;
    for (const QString &b : presenter.captionsAndTexts())
        povedane = povedane || b.contains(QStringLiteral("V tabuľke ZamokPenazi chýba jej riadok"));
    EXPECT_TRUE(povedane) << boxes(presenter);
    ASSERT_TRUE(predtym.execute());
    EXPECT_DOUBLE_EQ(predtym.value(1).toDouble(), suma);
}

// A refresh of the orders register on the server's path (no log tells it what was written since
// its last run, so its run of the orders is whole) reads the year's ledger and fills its work
// table before it takes the office's lock of money: another workstation, a process of its own
// saving a new order through its form over the ODBC driver while the refresh fills the work
// table, has its save stored before the refresh takes the lock. The refresh sees the save: its
// stored sums are those of a whole run made after both.
TEST(MoneyLockOnTheServersPath, ARefreshOnTheServersPathHoldsNoOneForTheLedger)
{
    Office o(ODBC);
    gui::testing::TestPresenter presenter;
    W_ZAKL *w = nullptr;
    ASSERT_NO_FATAL_FAILURE(startUnderControl(o, presenter, &w));
    const auto objednavok = [&o] {
        sql::Select s(o.db(), QStringLiteral("select count(*) from ") + o.orders());
        EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        return s.value(1).toInt();
    };
    const int pred = objednavok();

    // The other workstation's save, made at the refresh's fill of its work table; whether the
    // refresh's transaction held the lock then.
    bool zamknute = false, naplnene = false, zamknutePriNaplneni = false;
    QString vystup;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION)
            return;
        if (kind == sql::TraceKind::Commit || kind == sql::TraceKind::Rollback) {
            zamknute = false;
            return;
        }
        if (kind != sql::TraceKind::Statement)
            return;
        if (text.simplified().startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            zamknute = true;
        } else if (!naplnene && text.contains(QLatin1String("into #prepocet"), Qt::CaseInsensitive)) {
            naplnene = true;
            zamknutePriNaplneni = zamknute;
            QProcess stanica;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("OBJEDNAVKY_ODBC_STATION"), QStringList{o.folder(), o.year(), QStringLiteral("2"), QStringLiteral("1")}.join(u'|'));
            stanica.setProcessEnvironment(env);
            stanica.setProgram(testpaths::binaryDir() + QStringLiteral("/tests/stations/odbc-station"));
            stanica.start();
            if (!stanica.waitForFinished(120000))
                stanica.kill();
            stanica.waitForFinished();
            vystup = QString::fromUtf8(stanica.readAllStandardOutput() + stanica.readAllStandardError());
        }
    });
    presenter.clear();
    const bool obnovene = w->METREFRES(QStringLiteral("Z")) != nullptr;
    sql::setStatementTrace({});
    ASSERT_TRUE(obnovene) << boxes(presenter);
    ASSERT_TRUE(naplnene) << "the refresh made no run of the orders";
    EXPECT_FALSE(zamknutePriNaplneni) << "the refresh held the lock of money while it read the ledger";
    EXPECT_TRUE(vystup.contains(QLatin1String("SAVED "))) << vystup.toStdString();
    EXPECT_EQ(objednavok(), pred + 1);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);

    // Every order's stored sums and marks beside a whole run's made now on the same rows, in a
    // transaction rolled back after.
    const auto sumy = [&o](sql::Connection &c) {
        QHash<QString, QString> m;
        sql::Select s(c, QStringLiteral("select tmst, cislo, SumaFakt, UhrFakt, zvysp_dan, ks from ") + o.orders());
        EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        for (s.first(); !s.eof(); s.next()) {
            QStringList r;
            for (int i = 2; i <= 6; ++i)
                r << s.value(i).toString().trimmed();
            m.insert(s.value(1).toString(), r.join(u'|'));
        }
        return m;
    };
    const QHash<QString, QString> ulozene = sumy(o.db());
    ASSERT_TRUE(prepocitajAgendu(QStringLiteral("objednavky"), QString())) << boxes(presenter);
    const QHash<QString, QString> cely = sumy(*G_WRITE_CONNECTION);
    G_WRITE_CONNECTION->rollback();
    ASSERT_EQ(ulozene.size(), cely.size());
    for (auto it = cely.cbegin(); it != cely.cend(); ++it)
        EXPECT_EQ(ulozene.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyLock, ::testing::Values(EMBEDDED, ODBC),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
