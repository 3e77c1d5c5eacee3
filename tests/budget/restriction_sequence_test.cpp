// What a user's budget looks like after another window has narrowed its own view: the
// financial-control page's centre, line or programme choice, the page closed or still open,
// then a refill as the working-period dialog runs it. The work table, the document forms'
// budget-line list, the register's restriction, the description lookup and the budget
// check must come out as at a fresh start, for a restricted and a privileged user. Also
// the page at an office without accounting control.

#include "budget_fixture.h"

#include "budget/FinKontrola.h"
#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace gt = gui::testing;

namespace {

// The budget check sees a form that answers ZAKAZZAPISU.
class Formular : public gui::Window
{
public:
    Formular() : gui::Window(nullptr, QStringLiteral("FORMULAR"), {100, 50})
    {
        onEvent(QStringLiteral("ZAKAZZAPISU"), [this](const gui::Event &e) { zakaz = e.value.toBool(); });
    }
    bool zakaz = true;
};

// Everything the user's budget shows, measured the same way before and after.
struct Stav {
    int riadky = 0;
    double rozpocet = 0, cerpanie = 0;
    int zoznam = 0;           // entries of the document forms' budget-line list
    QString obmedzenie;       // the register's and the forms' restriction condition
    QString popis;            // the description lookup of the probe line
    double kDispozicii = 0;   // what the budget check leaves for a 10.00 order on it
    bool zakaz = true;        // its verdict

    bool operator==(const Stav &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Stav &s)
{
    return os << s.riadky << " lines, " << s.rozpocet << " / " << s.cerpanie << ", list " << s.zoznam << ", '"
              << s.obmedzenie.toStdString() << "', '" << s.popis.trimmed().toStdString() << "', "
              << s.kDispozicii << (s.zakaz ? " refused" : " allowed");
}

struct Postup {
    const char *name;
    const char *user;
    const char *probeCentre; // a centre the page's choice leaves out
    std::function<void(SUBROZPOCET &)> choice;
    bool closeFirst;         // the page is closed before the refill
};

void PrintTo(const Postup &c, std::ostream *os) { *os << c.name; }

class RestrictionSequenceTest : public BudgetWindowFixture, public ::testing::WithParamInterface<Postup>
{
protected:

    Stav zmeraj(const QString &centre)
    {
        Stav s;
        const QString t = G_BUDGET_HELPER_TABLE;
        s.riadky = count(t);
        s.rozpocet = value(QStringLiteral("select sum(rozpocet) from ") + t).toDouble();
        s.cerpanie = value(QStringLiteral("select sum(cerpanie) from ") + t).toDouble();
        sql::Select list(db(), stmtZoznamuRozpoctu(true, QString(), QStringLiteral("pol")));
        EXPECT_TRUE(list.execute()) << list.errorInfo().text().toStdString();
        s.zoznam = list.recCount();
        s.obmedzenie = obmedzenieUzivatela();

        // The probe: the first budgeted line of the centre.
        sql::Select line(db(), QStringLiteral("select top 1 pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu from ") + t
                                   + QStringLiteral(" where rozpocet>0 and hs=") + sql::quote(centre)
                                   + QStringLiteral(" order by pol,ucet"));
        EXPECT_TRUE(line.execute());
        if (line.recCount() == 0) {
            ADD_FAILURE() << "no line of centre " << centre.toStdString();
            return s;
        }
        line.first();
        auto v = [&](int i) { return line.value(i).toString(); };
        s.popis = NAPLNPOPIS(v(2), v(3), v(4), v(5), v(1), v(6), v(7), v(8), v(9)).toString();
        nastavVybranyRiadok({v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9)});
        const ZachovajHodnotu agenda(G_AGENDA_TABLE);
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        Formular form;
        W_CERPROZP check(&form, QStringLiteral("NOVA"), nullptr, 10.0);
        s.kDispozicii = check.KDISPOZ().toDouble();
        s.zakaz = form.zakaz;
        return s;
    }

};

TEST_P(RestrictionSequenceTest, TheRefillAndEveryListKeepToTheUsersOwnRestriction)
{
    const Postup &c = GetParam();
    ASSERT_TRUE(start(QString::fromLatin1(c.user))) << boxes(*presenter_);
    presenter_->clear();
    const QString centre = QString::fromLatin1(c.probeCentre);
    const Stav fresh = zmeraj(centre);
    EXPECT_GT(fresh.riadky, 1);
    EXPECT_FALSE(fresh.zakaz) << fresh; // 10.00 fits on a budgeted line

    // The page's choice narrows what the page lists, and nothing else.
    ASSERT_TRUE(app_->shell()->runCommand(SHELLOKNO::idmFinKontrola));
    QCoreApplication::processEvents();
    auto *w = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    c.choice(page);
    ASSERT_NE(page.ZOZNAMSEL(), nullptr);
    EXPECT_LT(page.ZOZNAMSEL()->recCount(), fresh.riadky - 1);
    if (c.closeFirst) {
        ASSERT_TRUE(w->runCommand(6786)); // Koniec
        QCoreApplication::processEvents();
    }

    // The working period's OK refills the work table, as start-up does it.
    VYBEROBDOBIA period(app_->shell());
    presenter_->onDialog([](gui::DialogWindow &d) { gt::click(*gt::find(d, QStringLiteral("BTNOK"))); });
    period.showModal();
    ASSERT_TRUE(ROZPOCETCERPANIE());

    EXPECT_EQ(zmeraj(centre), fresh);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestrictionSequenceTest,
    ::testing::Values(
        Postup{"RestrictedLineChoiceClosed", "REFERENT", "0300",
               [](SUBROZPOCET &p) {
                   gui::Control &lines = p[QStringLiteral("CMBROZPOCET")];
                   for (int i = 0; i < lines.itemCount(); ++i)
                       if (lines.itemText(i).mid(57, 4) == u"0400") {
                           gt::choose(lines, lines.itemText(i));
                           return;
                       }
                   ADD_FAILURE() << "no line of 0400";
               },
               true},
        Postup{"RestrictedCentreChoiceOpen", "REFERENT", "0300",
               [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0400")); }, false},
        Postup{"PrivilegedCentreChoiceClosed", "SPRAVCA", "0100",
               [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0400")); }, true},
        Postup{"PrivilegedProgrammeChoiceOpen", "SPRAVCA", "0100",
               [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBPROGRAM")], QStringLiteral("2.1")); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

class FinKontrolaBezKontrolyTest : public BudgetWindowFixture
{
};

TEST_F(FinKontrolaBezKontrolyTest, ThePageMakesAndFillsItsWorkTableWithoutAnyBox)
{
    bezKontroly();
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes(*presenter_);
    ASSERT_FALSE(G_ACCOUNTING_CONTROL);
    presenter_->clear();
    // Start-up made no work table; the menu command opens a filled page all the same.
    ASSERT_TRUE(app_->shell()->runCommand(SHELLOKNO::idmFinKontrola));
    QCoreApplication::processEvents();
    auto *w = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    SUBROZPOCET &page = *w->strana();
    ASSERT_NE(page.ZOZNAMSEL(), nullptr);
    // The user's two centres: their lines, and only theirs.
    EXPECT_EQ(page.ZOZNAMSEL()->recCount(), count(G_BUDGET_HELPER_TABLE, QStringLiteral("hs<>'9999'")));
    EXPECT_EQ(count(G_BUDGET_HELPER_TABLE, QStringLiteral("hs not in ('0300','0400','9999')")), 0);
    EXPECT_GT(count(G_BUDGET_HELPER_TABLE, QStringLiteral("hs in ('0300','0400')")), 0);
    EXPECT_GT(page[QStringLiteral("ROZPOCET")].value().toDouble(), 0.0);

    // A second window finds the table there and builds nothing twice.
    app_->shell()->_FINANČNÁ_KONTROLA();
    ASSERT_NE(G_FINCONTROL_WINDOW.data(), w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

} // namespace
