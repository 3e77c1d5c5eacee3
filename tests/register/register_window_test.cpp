// The register window opened through the shell's agenda commands on the demo office: the
// list, the caption with its status tail, the controls each kind of user sees, the sums,
// the deleted view, sort order, navigation, cell colours, the frozen key list, and a
// picture of the orders register.

#include "register_window_fixture.h"

#include "core/Agendy.h"
#include "register/FarbyBuniek.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>

#include <cmath>
#include <ostream>
#include "support/test_paths.h"

namespace {

using gui::testing::click;
using gui::testing::tick;

// One register to open, with the number of documents each kind of user must find in it. The agenda
// is the name that open() maps to a shell command and, with suffix(), the table the expected sums
// are read from. The counts rest on the rows the fixture inserts, so a document added there has to
// be added here too.
struct AgendaCase {
    const char *agenda;
    const char *title;
    int rowsAll;        // documents of the agenda
    int rowsRestricted; // those of the centres 0300 and 0400
};

// A user the program can be started as. The two flags say what the test expects of that user; they
// don't set any rights, which come from the user's row in the database. The password isn't kept
// here because start() writes the code in lower case as the password.
struct UserCase {
    const char *code;
    bool readOnly;
    bool restricted;
};

// The cases by name in test listings and failures.
void PrintTo(const AgendaCase &a, std::ostream *os) { *os << a.agenda; }
void PrintTo(const UserCase &u, std::ostream *os) { *os << u.code; }

// The counts follow from the centre (hs) of the fixture's rows: contract Z-1 is of 0300 and Z-2 of
// 0100, giving 2 in all and 1 for the restricted user; vouchers P2 and P10 are of 0400 and 0300,
// so the restricted user sees both.
const AgendaCase agendas[] = {
    {"objednavky", "[Evidencia objednávok]", 6, 3},
    {"dod_zmluvy", "[Evidencia dodávateľských zmlúv]", 2, 1},
    {"rozne", "[Rôzne]", 1, 1},
    {"platobne", "[Platobné poukazy]", 2, 2},
};
// The privileged user, the read-only one and the one restricted to centres 0300 and 0400. CITATEL
// is the user the fixture inserts. No row sets both flags, so the two kinds of limit are checked
// apart from each other.
const UserCase users[] = {{"SPRAVCA", false, false}, {"CITATEL", true, false}, {"REFERENT", false, true}};

// Runs once for each pair of agenda and user, 4 x 3 = 12 times, each on a demo office set up anew
// by the fixture.
class RegisterOpenTest : public RegisterWindowFixture,
                         public ::testing::WithParamInterface<std::tuple<AgendaCase, UserCase>> {};

// Works out what the window must show from the two parameters and from sums read straight from the
// table, then compares the list, caption, totals, controls, budget box and columns with that. The
// expectations that depend on accounting control hold because sKontrolou() isn't called here.
TEST_P(RegisterOpenTest, OpensFilledWithCaptionControlsAndSums)
{
    const AgendaCase a = std::get<0>(GetParam());
    const UserCase u = std::get<1>(GetParam());
    const QString agenda = QString::fromLatin1(a.agenda);
    ASSERT_TRUE(start(QString::fromLatin1(u.code))) << boxes();
    // Boxes shown while starting are dropped, so that the check after open() sees just those the
    // opening itself raised.
    presenter_->clear();
    W_ZAKL *w = open(agenda);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    // The list and the caption, on the last row.
    const int rows = u.restricted ? a.rowsRestricted : a.rowsAll;
    // The select behind the list exists only while something is listed: a refresh that finds
    // nothing leaves it null, as the test with another centre's line shows. Hence the assertion
    // before the rows are counted.
    ASSERT_NE(w->ZOZNAMSEL(), nullptr);
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), rows);
    // The single argument fills both places of %1/%1, which also says that the register opens on
    // its last row: 6/6 for the orders of an unrestricted user, 3/3 for the restricted one.
    EXPECT_EQ(w->caption(), QString::fromUtf8(a.title) + QStringLiteral("  Veta: %1/%1").arg(rows));
    EXPECT_TRUE(w->ZOZNAM->browser()->isVisible());

    // The sums are those of the listed rows.
    const QString where = u.restricted ? QStringLiteral(" where hs in ('0300','0400')") : QString();
    // The condition is written out here instead of being taken from the window's SQL, so a wrong
    // restriction in the window can't confirm itself. For the contracts the three sums are 3400,
    // 200 and 3200 without a restriction, and 1000, 200 and 800 for the restricted user.
    const double expected = value(QStringLiteral("select sum(p_dan) from ") + agenda + suffix() + where).toDouble();
    const double paid = value(QStringLiteral("select sum(uhrfakt) from ") + agenda + suffix() + where).toDouble();
    const double rest = value(QStringLiteral("select sum(zvysp_dan) from ") + agenda + suffix() + where).toDouble();
    EXPECT_NEAR((*w)["SUMA"].value().toDouble(), expected, 0.001);
    EXPECT_NEAR((*w)["SUMAUHRAD"].value().toDouble(), paid, 0.001);
    EXPECT_NEAR((*w)["ZOSTATOK"].value().toDouble(), rest, 0.001);
    double shown = 0;
    for (const QString &t : column(*w, QStringLiteral("P_DAN")))
        shown += QString(t).remove(u',').toDouble();
    EXPECT_NEAR(shown, expected, 0.001);

    // The controls by agenda, settings and rights (accounting control is off in the demo).
    const bool orders = agenda == QLatin1String("objednavky");
    const gui::Window &f = *w;
    EXPECT_EQ(f["BTNNOVY"].isVisible(), !u.readOnly);
    EXPECT_EQ(f["BTNVYMAZ"].isVisible(), !u.readOnly);
    // Unlike the buttons for new and delete, this one stays for the read-only user too, who has to
    // be able to open a document to look at it.
    EXPECT_TRUE(f["BTNZMENA"].isVisible());
    EXPECT_EQ(f["BTNKOPIA"].isVisible(), orders && !u.readOnly);
    // Follows the program's global setting rather than a fixed answer, so the check holds whether
    // publication is blocked or not. The right to write is needed in either case.
    EXPECT_EQ(f["BTNZVEREJNIT"].isVisible(), !G_BLOCK_PUBLICATION && !u.readOnly);
    EXPECT_EQ(f["RBZVEREJNENE"].isVisible(), orders);
    EXPECT_EQ(f["RBNEZVEREJNENE"].isVisible(), orders);
    EXPECT_FALSE(f["RBFAKTUROVANE"].isVisible());
    for (const char *n : {"BTNPARUJ", "BTNKOREKCIA", "BTNNESPARUHRADY", "BTNVSETKYUHRADY", "BTNPOLOZKYZAKL"})
        EXPECT_FALSE(f[QString::fromLatin1(n)].isVisible()) << n;
    EXPECT_EQ(f["BTNTLAC"].isVisible(), agenda == QLatin1String("objednavky") || agenda == QLatin1String("platobne"));
    if (agenda == QLatin1String("platobne")) {
        EXPECT_EQ(f["BTNTLAC"].caption(), QStringLiteral("Tla&č plat.pouk."));
    }
    EXPECT_FALSE(f["ESUMA"].isVisible());
    EXPECT_TRUE(f["STRED"].isVisible());

    // The stored sort choice of the demo's users is empty: the number.
    EXPECT_TRUE(f["RBCISLO"].isChecked());
    EXPECT_TRUE(f["RBVSETKY"].isChecked());
    EXPECT_EQ(f["MESIAC"].value().toString(), QStringLiteral("xx"));
    EXPECT_EQ(f["DEN"].value().toString(), QStringLiteral("xx"));
    // The 31 days of a month and the "xx" that stands for no choice.
    EXPECT_EQ(f["DEN"].itemCount(), 32);

    // The budget lines of the user; the non-budget item only for orders and only without a
    // restriction that leaves out 9999.
    const gui::Control &cmb = f["CMBROZP"];
    // At least one budget line besides the closing "all" item. Without this the loop below could
    // run over nothing and the checks on the lines would pass unseen.
    ASSERT_GT(cmb.itemCount(), 1);
    EXPECT_EQ(cmb.itemText(cmb.itemCount() - 1), QStringLiteral("xxx všetky"));
    EXPECT_EQ(cmb.value().toString(), QStringLiteral("xxx všetky"));
    bool nonBudget = false;
    // The bound i + 1 < count leaves out the last item, "xxx všetky", which has neither the length
    // nor the fields of a budget line.
    for (int i = 0; i + 1 < cmb.itemCount(); ++i) {
        const QString item = cmb.itemText(i);
        // The non-budget item has a layout of its own: 61 characters, ending where the centre
        // field of a budget line ends (57 + 4). The continue keeps it away from the checks on
        // length and centre that follow.
        if (item.startsWith(QLatin1String("999999 "))) {
            nonBudget = true;
            EXPECT_EQ(item.size(), 61);
            continue;
        }
        // Budget lines are fixed-width texts whose fields are found by position: the code, a name
        // padded to 40 characters, then the short fields, with the centre at 57 to 60. A name
        // padded differently would shift the centre and break the reading of the line.
        EXPECT_EQ(item.size(), 81) << item.toStdString();
        if (u.restricted) {
            EXPECT_TRUE(item.mid(57, 4) == QLatin1String("0300") || item.mid(57, 4) == QLatin1String("0400"))
                << item.toStdString();
        }
    }
    EXPECT_EQ(nonBudget, orders && !u.restricted);

    // The columns by agenda: the publication state only for orders, the key never.
    const QStringList columns = w->ZOZNAM->browser()->columnNames();
    EXPECT_EQ(columns.contains(QStringLiteral("CHKZVEREJNIT")), orders);
    EXPECT_FALSE(columns.contains(QStringLiteral("TMST")));
    // This column and KS below belong to accounting control; with the control on they are listed,
    // as AccountingControlShowsThePairingAndCorrectionByRights checks.
    EXPECT_FALSE(columns.contains(QStringLiteral("SUMAFAKT")));
    EXPECT_EQ(columns.contains(QStringLiteral("KS")), false);
    EXPECT_EQ(columns.contains(QStringLiteral("PRAV")), orders || agenda == QLatin1String("dod_zmluvy"));
    EXPECT_EQ(w->ZOZNAM->browser()->column(QStringLiteral("CISLO"))->caption,
              orders                                      ? QStringLiteral("Číslo obj.")
              : agenda == QLatin1String("dod_zmluvy") ? QStringLiteral("Číslo zml.")
              : agenda == QLatin1String("rozne")      ? QStringLiteral("Číslo rôzne")
                                                      : QStringLiteral("Číslo plat."));
    // The current row's fields.
    EXPECT_EQ(w->ZOZNAM->TMST().toString().size(), 24);
}

// The lambda names an instance by agenda and user, for example objednavky_SPRAVCA, instead of a
// running number. GoogleTest accepts only letters, digits and underscores there and wants the
// names unique, so a new agenda or user code has to keep to that.
INSTANTIATE_TEST_SUITE_P(AgendasAndUsers, RegisterOpenTest,
                         ::testing::Combine(::testing::ValuesIn(agendas), ::testing::ValuesIn(users)),
                         [](const ::testing::TestParamInfo<std::tuple<AgendaCase, UserCase>> &i) {
                             return std::string(std::get<0>(i.param).agenda) + "_" + std::get<1>(i.param).code;
                         });

class RegisterWindowTest : public RegisterWindowFixture {};

// Two starts on the same database. The parameter stored by sKontrolou() stays in its table, so
// accounting control is on for the second user as well, and what differs between the two windows
// comes from rights alone.
TEST_F(RegisterWindowTest, AccountingControlShowsThePairingAndCorrectionByRights)
{
    // Has to come before start(): the parameter takes effect with the next start of the program.
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const gui::Window &f = *w;
    for (const char *n : {"BTNPARUJ", "BTNKOREKCIA", "BTNNESPARUHRADY", "BTNVSETKYUHRADY", "BTNPOLOZKYZAKL",
                          "RBFAKTUROVANE", "RBNEFAKTUROVANE"})
        EXPECT_TRUE(f[QString::fromLatin1(n)].isVisible()) << n;
    const QStringList columns = w->ZOZNAM->browser()->columnNames();
    for (const char *n : {"SUMAFAKT", "UHRFAKT", "ZVYSP_DAN", "KS"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(n))) << n;
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), 6);
    w->close();
    // The first program is taken down before the next is made. start() builds the new APP before
    // the pointer lets go of the old one, so without this reset two would exist at the same time.
    app_.reset();

    // The restricted user is not privileged: no correction.
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes();
    W_ZAKL *r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE((*r)["BTNKOREKCIA"].isVisible());
    EXPECT_TRUE((*r)["BTNPARUJ"].isVisible());
    EXPECT_EQ(r->ZOZNAM->browser()->recCount(), 3);
}

// Entering and leaving the deleted view changes which buttons show and what they are called. The
// risk is on the way back: simply showing the buttons again would give a read-only user those that
// the rights had hidden. The same round trip is made for two agendas.
TEST_F(RegisterWindowTest, DeletedViewKeepsTheButtonsTheRightsHide)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("CITATEL"))) << boxes();
    for (const char *agenda : {"objednavky", "dod_zmluvy"}) {
        W_ZAKL *w = open(QString::fromLatin1(agenda));
        ASSERT_NE(w, nullptr);
        gui::Window &f = *w;
        tick(f["RBVYMAZANE"], true);
        EXPECT_EQ(f["BTNZMENA"].caption(), QStringLiteral("&Zobraz"));
        EXPECT_FALSE(f["BTNNOVY"].isVisible());
        EXPECT_FALSE(f["BTNVYMAZ"].isVisible());
        // section() cuts the caption before its first ']', so the expected text is the window's
        // own title with an empty status tail. One check thus serves both agendas. The count is
        // 0/0 because nothing was deleted in this office.
        EXPECT_EQ(w->caption(), w->caption().section(u']', 0, 0) + QStringLiteral("]  Veta: 0/0"));
        EXPECT_TRUE(w->ZISTICIJERBVYMAZANE());
        tick(f["RBVYMAZANE"], false);
        EXPECT_EQ(f["BTNZMENA"].caption(), QStringLiteral("Zm&ena"));
        EXPECT_FALSE(f["BTNNOVY"].isVisible()) << agenda;
        EXPECT_FALSE(f["BTNVYMAZ"].isVisible()) << agenda;
        EXPECT_FALSE(f["BTNPARUJ"].isVisible()) << agenda;
        EXPECT_FALSE(f["BTNKOREKCIA"].isVisible()) << agenda;
        EXPECT_TRUE(f["BTNVSETKYUHRADY"].isVisible()) << agenda;
        // Leaving the deleted view must list the agenda's own documents again, not stay on the
        // empty list of deleted ones.
        EXPECT_GT(w->ZOZNAM->browser()->recCount(), 0);
    }
}

TEST_F(RegisterWindowTest, DeletedViewOfAPrivilegedUser)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    // Puts order 2 into the table of deleted orders, taking it from the table of orders. The
    // statement leaves the original row where it was: the deleted view lists order 2 alone, while
    // the normal view below still has all 6.
    exec(presun(QStringLiteral("objednavky"), o + QStringLiteral("_delete"), o, QStringLiteral("cislo=2")));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    gui::Window &f = *w;
    tick(f["RBVYMAZANE"], true);
    EXPECT_EQ(f["BTNVYMAZ"].caption(), QStringLiteral("Obno&v"));
    EXPECT_TRUE(f["BTNVYMAZ"].isVisible());
    // For this user all these buttons are there in the normal view, so their absence here is the
    // work of the deleted view and not of the rights. The second loop checks that each of them
    // comes back.
    for (const char *n : {"BTNNOVY", "BTNKOREKCIA", "BTNPARUJ", "BTNTLAC", "BTNNESPARUHRADY", "BTNVSETKYUHRADY",
                          "BTNPOLOZKYZAKL"})
        EXPECT_FALSE(f[QString::fromLatin1(n)].isVisible()) << n;
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"2"}));
    tick(f["RBVYMAZANE"], false);
    EXPECT_EQ(f["BTNVYMAZ"].caption(), QStringLiteral("&Výmaz"));
    for (const char *n : {"BTNNOVY", "BTNKOREKCIA", "BTNPARUJ", "BTNTLAC", "BTNNESPARUHRADY", "BTNVSETKYUHRADY",
                          "BTNPOLOZKYZAKL", "BTNZMENA"})
        EXPECT_TRUE(f[QString::fromLatin1(n)].isVisible()) << n;
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), 6);
}

// The combo box can be typed into, so a restricted user can enter a line that the list doesn't
// offer. The restriction must still stand in the SQL beside the typed line. The two conditions
// then exclude each other, and the result is an empty list with zero totals.
TEST_F(RegisterWindowTest, ARestrictedUserTypingAnotherCentresLineSeesNothingAndNoSums)
{
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    gui::Window &f = *w;
    // Shows that the totals are above zero first, so that the zeros further down prove they were
    // cleared and not just left unset.
    EXPECT_GT(f["SUMA"].value().toDouble(), 0);
    // The line of order 1, centre 0100, typed into the box.
    const QString line = QStringLiteral("633006 ") + QStringLiteral("Všeobecný materiál").leftJustified(40, u' ')
                         + QStringLiteral(" 01 1 1 6 0100 501000 41   1.1    ");
    // The text keeps the fixed widths of a budget line: 7 characters of code, 40 of name, then the
    // short fields, which puts 0100 at position 57 and makes 81 characters in all.
    gui::testing::type(f["CMBROZP"], line);
    click(f["BTNOBNOVIT"]);
    EXPECT_EQ(w->ZOZNAMSEL(), nullptr);
    // An empty grid under the list's column captions.
    EXPECT_TRUE(w->ZOZNAM->browser()->isVisible());
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), 0);
    EXPECT_GT(w->ZOZNAM->browser()->columnCount(), 5);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 0/0"));
    for (const char *n : {"SUMA", "SUMAUHRAD", "ZOSTATOK"})
        EXPECT_EQ(f[QString::fromLatin1(n)].value().toDouble(), 0.0) << n;
    EXPECT_TRUE(G_LIST_SQL.contains(QLatin1String(" and hs IN ('0300','0400')"))) << G_LIST_SQL.toStdString();

    // Back to all lines: the user's own documents again.
    w->NASTAVVSETKYCMB();
    click(f["BTNOBNOVIT"]);
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"3", "5", "6"}));
}

// A register whose year holds no document opens as an empty grid under the list's column
// captions, the same captions the list shows over its rows, drawn where the clerk sees them.
TEST_F(RegisterWindowTest, AnEmptyRegisterShowsItsGridAndHeaderCaptions)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // Reads the captions from the header as drawn and skips hidden sections, so that a column the
    // list carries but hides doesn't count.
    const auto captions = [](W_ZAKL &w) {
        QStringList out;
        const QHeaderView *h = w.ZOZNAM->browser()->horizontalHeader();
        for (int i = 0; i < h->count(); ++i)
            if (!h->isSectionHidden(i))
                out << h->model()->headerData(i, Qt::Horizontal).toString();
        return out;
    };
    // Held in a QPointer because the window is closed further down, and the pointer turns null
    // should the close delete it. The captions over real rows become the expected value for the
    // empty register, so the test needs no list of its own.
    QPointer<W_ZAKL> plny = open();
    ASSERT_FALSE(plny.isNull());
    ASSERT_GT(plny->ZOZNAM->browser()->recCount(), 0);
    const QStringList nadRiadkami = captions(*plny);
    ASSERT_GT(nadRiadkami.size(), 5);
    plny->close();
    // Lets the events of the close run before the table is emptied and the register asked for
    // again. A register of orders that was still open would be brought forward by the command
    // instead of being opened anew.
    QCoreApplication::processEvents();

    exec(QStringLiteral("delete from objednavky") + suffix());
    presenter_->clear();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    gui::Browse *b = w->ZOZNAM->browser();
    EXPECT_EQ(b->recCount(), 0);
    EXPECT_TRUE(b->isVisible()) << "the empty register shows no grid";
    EXPECT_TRUE(b->horizontalHeader()->isVisible()) << "the empty register shows no column captions";
    EXPECT_GT(b->horizontalHeader()->height(), 0);
    EXPECT_EQ(captions(*w), nadRiadkami);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 0/0"));
}

// The agenda's table name is a global shared by all registers. Each window has to put its own name
// back before it refreshes; otherwise it would list the documents of whichever window used the
// global last.
TEST_F(RegisterWindowTest, TheWindowKeepsItsAgenda)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *orders = open();
    ASSERT_NE(orders, nullptr);
    W_ZAKL *vouchers = open(QStringLiteral("platobne"));
    ASSERT_NE(vouchers, nullptr);
    // A table that belongs to neither window, so a refresh that trusted the global would fail for
    // both of them.
    G_AGENDA_TABLE = QStringLiteral("finkontrola");
    click((*orders)["BTNOBNOVIT"]);
    EXPECT_EQ(orders->ZOZNAM->browser()->recCount(), 6);
    EXPECT_EQ(orders->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 6/6"));
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("objednavky"));
    click((*vouchers)["BTNOBNOVIT"]);
    // P2 stands before P10, which a plain comparison of texts would put the other way round.
    EXPECT_EQ(column(*vouchers, QStringLiteral("CISLO")), QStringList({"P2", "P10"}));
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("platobne"));
}

// "Objednávky" over an open register of orders brings that register forward: the program has
// one register of orders, whatever other registers stand over it.
TEST_F(RegisterWindowTest, TheOrdersCommandBringsTheOpenRegisterForward)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *orders = open();
    ASSERT_NE(orders, nullptr);
    W_ZAKL *contracts = open(QStringLiteral("dod_zmluvy"));
    ASSERT_NE(contracts, nullptr);
    EXPECT_EQ(G_SHELL->activeWindow(), contracts);
    // The command has to return the very window that is already open, not an equal new one. open()
    // then notes the same window twice in windows_, which does no harm as the entries are only
    // guarded pointers.
    EXPECT_EQ(open(), orders);
    EXPECT_EQ(G_SHELL->activeWindow(), orders);
    int ordersRegisters = 0;
    // Counts among all child windows, since a second register of orders could hide behind the
    // active one. The cast passes over windows that aren't registers, and the agenda's name leaves
    // out the register of contracts.
    for (gui::Window *w : G_SHELL->childWindows())
        if (auto *z = dynamic_cast<W_ZAKL *>(w); z && z->menoAgendy() == u"objednavky")
            ++ordersRegisters;
    EXPECT_EQ(ordersRegisters, 1);
    EXPECT_EQ(orders->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 6/6"));
}

// One long walk in which each step starts from the state the last one left: sort choice,
// direction, current row and filter all carry over. Moving or removing a step changes the captions
// expected after it.
TEST_F(RegisterWindowTest, SortOrderStatusLineAndNavigation)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    gui::Window &f = *w;
    // Ascending by amount runs from order 6 with 119 to order 5 with 1804. The click also stores
    // the name of the radio button in the user's row, where the next start finds it.
    click(f["RBSUMA"]);
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"6", "1", "2", "4", "3", "5"}));
    EXPECT_EQ(value(QStringLiteral("select triedenie from fin_kody where KOD='SPRAVCA'")).toString().trimmed(),
              QStringLiteral("RBSUMA"));
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 6/6"));

    click(f["BTNDESC"]);
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"5", "3", "4", "2", "1", "6"}));
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 6/6  [z-a]"));
    // After a refresh without a key the list stands on its last row, and in descending order that
    // is the smallest amount, order 6.
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 6);

    // With the rows standing as 5, 3, 4, 2, 1, 6 the commands lead to order 5 (1/6), forward to
    // order 3 (2/6), then to the end and one back to order 1 (5/6).
    ASSERT_TRUE(w->runCommand(6782)); // Začiatok
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 1/6  [z-a]"));
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 5);
    ASSERT_TRUE(w->runCommand(6780)); // Dopredu
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 2/6  [z-a]"));
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 3);
    ASSERT_TRUE(w->runCommand(6783)); // Koniec
    ASSERT_TRUE(w->runCommand(6781)); // Späť
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 5/6  [z-a]"));
    EXPECT_EQ(w->ZOZNAM->TMST().toString(), value(QStringLiteral("select tmst from objednavky") + suffix()
                                                  + QStringLiteral(" where cislo=1")).toString());

    // The arrow keys and a click move the highlighted row, and the caption tells that row.
    gui::Browse *browse = w->ZOZNAM->browser();
    // Without the focus the key wouldn't reach the grid. Down then leads from row 5 to row 6.
    browse->setFocus();
    gui::testing::pressKey(browse, Qt::Key_Down);
    ASSERT_EQ(browse->recNo(), 6);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 6/6  [z-a]"));
    // The view counts rows from 0 and the browse from 1, so the middle of view row 1 is record 2,
    // which is order 3.
    gui::testing::clickAt(browse->viewport(), QPoint(browse->viewport()->width() / 2, browse->rowViewportPosition(1) + browse->rowHeight(1) / 2));
    ASSERT_EQ(browse->recNo(), 2);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 2/6  [z-a]"));
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 3);

    // A user condition stands after the sort marker; a refresh on a key stands on it.
    G_REGISTER_FILTER = QStringLiteral("p_dan>200");
    const QString key = value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=4")).toString();
    // The filter leaves 5, 3, 4, 2 in descending order, so order 4 stands third of four. The key
    // passed to METREFRES decides the current row.
    ASSERT_NE(w->METREFRES(key), nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 3/4  [z-a]  [Filter: p_dan>200]"));
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 4);
    // With "Z" in place of a key the list ends up on its first row, 1/4, where a refresh without a
    // key would have gone to the last.
    ASSERT_NE(w->METREFRES(QStringLiteral("Z")), nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 1/4  [z-a]  [Filter: p_dan>200]"));

    click(f["BTNASC"]);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 4/4  [Filter: p_dan>200]"));

    // The month box: no order in February.
    gui::testing::choose(f["MESIAC"], QStringLiteral("02"));
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 0/0  [Filter: p_dan>200]"));
    // Moving forward in an empty list still counts as a handled command and has to leave the
    // status at 0/0 rather than step to a row that doesn't exist.
    ASSERT_TRUE(w->runCommand(6780));
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 0/0  [Filter: p_dan>200]"));

    // "Koniec" closes the register only.
    ASSERT_TRUE(w->runCommand(6786));
    // Lets whatever the close set in motion run its course, so that the shell is checked after it
    // and not before.
    QCoreApplication::processEvents();
    EXPECT_TRUE(G_SHELL);
}

TEST_F(RegisterWindowTest, TheStoredSortChoiceIsReadInUpperCase)
{
    // Stored in lower case on purpose, while the control is called RBHS: the choice is found only
    // if the program turns it to upper case. The write comes before start() so that the started
    // program reads it.
    exec(QStringLiteral("update fin_kody set triedenie='rbhs' where KOD='SPRAVCA'"));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE((*w)["RBHS"].isChecked());
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"1", "2", "4", "3", "5", "6"}));
}

TEST_F(RegisterWindowTest, CellColoursOfPublicationAndWorkflow)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    // Queued for automatic publication after the opening reset the marks.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chkzverejnit='>30' where cislo=2"));
    // The grid shows rows it has already read, so a refresh is needed for the mark just written to
    // reach the cells.
    ASSERT_NE(w->METREFRES(QStringLiteral("Z")), nullptr);
    gui::Browse *b = w->ZOZNAM->browser();
    // Sorted by number, row r is order r. The colour checks below address rows by that rule and
    // would look at the wrong orders under another sort.
    ASSERT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"1", "2", "3", "4", "5", "6"}));
    const gui::CellLook published = b->cellLook(1, QStringLiteral("CHKZVEREJNIT"));
    EXPECT_EQ(published.background, gui::Color(128, 128, 255));
    EXPECT_EQ(published.textColor, gui::Color(255, 255, 255));
    const gui::CellLook queued = b->cellLook(2, QStringLiteral("CHKZVEREJNIT"));
    EXPECT_EQ(queued.background, gui::Color(255, 0, 0));
    EXPECT_FALSE(queued.textColor.isValid());
    for (int r = 3; r <= 6; ++r) {
        EXPECT_FALSE(b->cellLook(r, QStringLiteral("CHKZVEREJNIT")).background.isValid()) << r;
        EXPECT_FALSE(b->cellLook(r, QStringLiteral("CHKZVEREJNIT")).textColor.isValid()) << r;
    }
    // The workflow state of order 4 comes from the fixture. The colour also needs a working year
    // of 2019 or later, as CellRules checks below.
    EXPECT_EQ(b->cellLook(4, QStringLiteral("STAVOBEHU")).background, gui::Color::number(2));
    EXPECT_FALSE(b->cellLook(3, QStringLiteral("STAVOBEHU")).background.isValid());
    // The amount column's own colour, the partner's number on light blue.
    EXPECT_EQ(b->cellLook(3, QStringLiteral("P_DAN")).textColor, gui::Color::number(1));
    EXPECT_EQ(b->cellLook(3, QStringLiteral("ICO_RC")).background, gui::Color(215, 242, 255));
}

// Tries the colour rules by themselves, without a database or a window. No program is started that
// would fill the globals, so NAPLNGLOBAL() is called here, and once more at the end because the
// test overwrites the working year.
TEST(CellRules, PublicationAndWorkflowStates)
{
    NAPLNGLOBAL();
    G_YEAR = QStringLiteral("2018");
    const COLORCOLUMN c;
    const gui::CellRule zver = c.pravidlo(QStringLiteral("VALIDCHKZVEREJNIT"));
    const gui::CellRule obeh = c.pravidlo(QStringLiteral("VALIDSTAVOBEHU"));
    struct Case {
        QVariant value;
        gui::Color background, text;
    } cases[] = {{QStringLiteral(".T."), gui::Color(128, 128, 255), gui::Color::White},
                 {QStringLiteral(">5"), gui::Color::Red, {}},
                 {QStringLiteral(".F."), {}, {}},
                 {QString(), {}, {}},
                 {QVariant(), {}, {}}};
    // Each value gets a fresh CellLook. A rule that leaves a cell alone doesn't touch the look, so
    // with a shared one the colours of an earlier case would stay and spoil the next.
    for (const Case &k : cases) {
        gui::CellLook look;
        zver(look, k.value, 1);
        EXPECT_EQ(look.background, k.background) << k.value.toString().toStdString();
        EXPECT_EQ(look.textColor, k.text) << k.value.toString().toStdString();
    }
    gui::CellLook look;
    obeh(look, QStringLiteral("V schvaľovaní"), 1);
    EXPECT_FALSE(look.background.isValid()); // before 2019 the rule colours nothing
    G_YEAR = QStringLiteral("2019");
    // The rule was fetched while the year was 2018 and is used again unchanged. It reads the year
    // each time it runs, so a change of the working year takes effect without fetching the rule
    // anew.
    obeh(look, QStringLiteral("V schvaľovaní"), 1);
    EXPECT_EQ(look.background, gui::Color::Green);
    gui::CellLook other;
    obeh(other, QStringLiteral("Schválené"), 1);
    EXPECT_FALSE(other.background.isValid());
    // An unknown name gives an empty function, so a caller has to test the rule before calling it.
    EXPECT_FALSE(c.pravidlo(QStringLiteral("NEZNAMA")));
    NAPLNGLOBAL();
}

// A condition on a sum that the refresh itself recomputes could drop documents from the list while
// the user works on them. The first refresh therefore evaluates it once, stores the keys of the
// matching rows and replaces the filter with a condition on those keys.
TEST_F(RegisterWindowTest, AConditionOnRecomputedSumsFreezesTheList)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    G_REGISTER_FILTER = QStringLiteral("zvysp_dan>0");
    click((*w)["BTNOBNOVIT"]);
    // Order 3 is missing because it is fully paid: its remainder was set to 0 by the fixture.
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"1", "2", "4", "5", "6"}));
    EXPECT_EQ(G_REGISTER_FILTER, podmienkaTmst());
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: 5/5  [Filter: ") + podmienkaTmst() + u']');
    // The list stays when a remainder drops to 0.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set zvysp_dan=0, uhrfakt=1804 where cislo=5"));
    // Order 5 is now paid in full, 1804 of 1804, and would no longer meet the condition first
    // typed. It stays because the filter in force names the stored keys.
    click((*w)["BTNOBNOVIT"]);
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"1", "2", "4", "5", "6"}));
    // The keys are counted over the program's own reading connection, the one the register works
    // with. Columns are numbered from 1 here.
    sql::Select keys(*G_READ_CONNECTION, QStringLiteral("select count(*) from ") + tmstTabulka());
    ASSERT_TRUE(keys.execute()) << keys.errorInfo().text().toStdString();
    EXPECT_EQ(keys.value(1).toInt(), 5);
}

// A year of many orders: the register reads the keys of the listed rows, the rows it shows
// a page at a time and its sums in one aggregate; a refresh on a key stands on that order.
TEST_F(RegisterWindowTest, ALongListReadsTheRowsItShowsAndSumsEveryRow)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString y = year();
    // Adds 1500 orders in three inserts of 500 rows each, so that no single statement grows too
    // long.
    for (int batch = 0; batch < 3; ++batch) {
        QStringList rows;
        // Everything in a row is derived from i, so that it can be predicted: i = 777 gives order
        // 1777 of 22 March, 00:12:57, with 1165.50 to pay. The seconds make the keys unique. Every
        // fourth order is partly paid, for example i = 4 with 6.00, of which 2.00 is paid and 4.00
        // remains.
        for (int i = batch * 500 + 1; i <= batch * 500 + 500; ++i)
            rows << QStringLiteral("('%1 Mar %2 %3:%4:%5:000',%6,'Dodávateľ %7','0300','%8.03.%2',%9,%10,%11)")
                        .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                        .arg(y)
                        .arg(i / 3600, 2, 10, QChar(u'0'))
                        .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                        .arg(i % 60, 2, 10, QChar(u'0'))
                        .arg(1000 + i)
                        .arg(i % 13)
                        .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                        .arg(sql::number(i * 1.5, 2), sql::number(i % 4 == 0 ? i * 0.5 : 0, 2),
                             sql::number(i % 4 == 0 ? i * 1.0 : i * 1.5, 2));
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + o
                         + QStringLiteral(" (tmst, cislo, priezvisko, hs, datvystav, p_dan, uhrfakt, zvysp_dan) values ")
                         + rows.join(u',')));
    }
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const int all = count(o);
    ASSERT_GT(all, 1500);
    ASSERT_NE(w->ZOZNAMSEL(), nullptr);
    EXPECT_EQ(w->ZOZNAMSEL()->recCount(), all);
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: %1/%1").arg(all));
    // The first page (where a list stands after its execute) and the last (where the
    // refresh puts it), nothing between.
    EXPECT_LE(w->ZOZNAMSEL()->pagesRead(), 2);
    // Counts rows where the check above counts pages. Together they would catch a browse that
    // walks the whole list, for instance to measure its columns or to add up the totals.
    EXPECT_LT(w->ZOZNAM->browser()->fetchedRows(), 2 * W_ZAKL::stranaZoznamu);
    // At most two pages were read, yet the totals cover all the rows, so they can't come from the
    // rows the grid has fetched.
    EXPECT_NEAR((*w)["SUMA"].value().toDouble(), value(QStringLiteral("select sum(p_dan) from ") + o).toDouble(), 0.001);
    EXPECT_NEAR((*w)["SUMAUHRAD"].value().toDouble(), value(QStringLiteral("select sum(uhrfakt) from ") + o).toDouble(),
                0.001);
    EXPECT_NEAR((*w)["ZOSTATOK"].value().toDouble(), value(QStringLiteral("select sum(zvysp_dan) from ") + o).toDouble(),
                0.001);

    // A filter and a sort stay in SQL; the sums are those of the listed rows.
    G_REGISTER_FILTER = QStringLiteral("priezvisko='Dodávateľ 7'");
    click((*w)["RBSUMA"]);
    const int listed = count(o, QStringLiteral("priezvisko='Dodávateľ 7'"));
    EXPECT_EQ(w->ZOZNAMSEL()->recCount(), listed);
    EXPECT_NEAR((*w)["SUMA"].value().toDouble(),
                value(QStringLiteral("select sum(p_dan) from ") + o + QStringLiteral(" where priezvisko='Dodávateľ 7'")).toDouble(),
                0.001);
    // The amount is i * 1.5 and so grows with the order number. Sorted by amount, the last of this
    // supplier's orders is therefore also the one with the highest number.
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(),
              value(QStringLiteral("select max(cislo) from ") + o + QStringLiteral(" where priezvisko='Dodávateľ 7'")).toInt());

    // A refresh on a key in the middle of the list stands on that order and reads its page.
    G_REGISTER_FILTER.clear();
    const QString key = value(QStringLiteral("select tmst from ") + o + QStringLiteral(" where cislo=1777")).toString();
    ASSERT_NE(w->METREFRES(key), nullptr);
    EXPECT_EQ(w->ZOZNAM->CISLO().toInt(), 1777);
    EXPECT_EQ(w->ZOZNAM->TMST().toString(), key);
    // The sort by amount chosen above is still in force, so the position is read from the browse
    // and not worked out from the order number.
    const int at = w->ZOZNAM->browser()->recNo();
    EXPECT_EQ(w->caption(), QStringLiteral("[Evidencia objednávok]  Veta: %1/%2").arg(at).arg(all));
    EXPECT_EQ(w->ZOZNAMSEL()->recNo(), at);
    // The limit holds for a row in the middle as well: the list goes straight to the page with the
    // key instead of reading its way there.
    EXPECT_LE(w->ZOZNAMSEL()->pagesRead(), 2);
    // Moving on reads the rows there.
    ASSERT_TRUE(w->runCommand(6780)); // Dopredu
    EXPECT_EQ(w->ZOZNAM->browser()->recNo(), at + 1);
    EXPECT_FALSE(w->ZOZNAM->TMST().toString().isEmpty());
}

// Another workstation (a process of its own) stores orders of 1.00, each committed at once,
// all the while the register refreshes: every refresh's totals are those of the very rows it
// lists, never of a list with an order more or less.
TEST_F(RegisterWindowTest, TheTotalsAreOfTheRowsListedWhileAnotherWorkstationSaves)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const QString o = QStringLiteral("objednavky") + suffix();
    // The starting point for all later checks. Each foreign order adds exactly 1 to the amounts
    // and nothing to the payments, so the expected total follows from the number of rows listed:
    // 30 orders more mean 30.00 more.
    const int before = count(o);
    const double suma = value(QStringLiteral("select sum(p_dan) from ") + o).toDouble();
    const double uhrady = value(QStringLiteral("select sum(uhrfakt) from ") + o).toDouble();
    // The other workstation stores its orders in ten runs, one after another: the window refreshes
    // while each run stores, and once after it, so that states between the first and the last
    // order are listed however fast either side is.
    constexpr int runs = 10;
    constexpr int perRun = 150;
    constexpr int stored = runs * perRun;
    int meanwhile = 0;
    // Refreshes once and compares the totals with that refresh's own row count. If list and totals
    // were read at different moments, an order committed in between would put them 1.00 apart.
    // EXPECT is used throughout because ASSERT can't stand in a function that returns a value; the
    // loops ask HasFailure() instead.
    const auto refresh = [&] {
        EXPECT_NE(w->METREFRES(), nullptr) << boxes();
        const int listed = w->ZOZNAMSEL()->recCount();
        EXPECT_NEAR((*w)["SUMA"].value().toDouble(), suma + (listed - before), 0.001)
            << listed - before << " of the other workstation's orders listed";
        EXPECT_NEAR((*w)["SUMAUHRAD"].value().toDouble(), uhrady, 0.001);
        // Counts the refreshes that saw only a part of the orders stored. Those with none or all
        // of them would agree even if list and totals were read apart.
        if (listed > before && listed < before + stored)
            ++meanwhile;
        return listed;
    };
    for (int run = 0; run < runs; ++run) {
        QString script;
        // The numbers run on from one run to the next, so keys and order numbers stay unique over
        // all ten. With 1500 orders the day stays 01 and the times go from 10:00:00 to 10:24:59.
        for (int i = run * perRun; i < (run + 1) * perRun; ++i)
            script += QStringLiteral("insert into %1 (tmst, cislo, priezvisko, p_dan, uhrfakt, "
                                     "zvysp_dan) values "
                                     "('%2 Apr %3 10:%4:%5:000', %6, 'Iná stanica', 1, 0, 1);\n")
                          .arg(o)
                          .arg(i / 3600 + 1, 2, 10, QChar(u'0'))
                          .arg(year())
                          .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                          .arg(i % 60, 2, 10, QChar(u'0'))
                          .arg(90000 + i);
        // A process of its own on the same data folder, so its commits reach the register through
        // the stored data and not through anything shared in memory.
        QProcess other;
        other.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"), {QStringLiteral("--dir"), folder()});
        ASSERT_TRUE(other.waitForStarted());
        other.write(script.toUtf8());
        // The end of input tells the tool that no more statements follow. With the channel left
        // open it would go on waiting and not finish.
        other.closeWriteChannel();
        // Two minutes for one run, so that a tool that hangs ends in a failed assertion instead of
        // holding up the whole test program.
        const QDeadlineTimer limit(120000);
        while (other.state() != QProcess::NotRunning && !limit.hasExpired() && !HasFailure()) {
            refresh();
            // QProcess passes on the script and notices the end of the tool while events are
            // handled. A loop of refreshes alone would hold up both.
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(1000));
        ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
        // Once the tool has ended all its orders must be listed: 150 more after the first run,
        // 1500 after the last.
        ASSERT_EQ(refresh(), before + (run + 1) * perRun);
        ASSERT_FALSE(HasFailure());
    }
    // The refreshes after runs one to nine see 150 to 1350 orders and are counted too, so the
    // limit is reached even if every run is over before the window can refresh during it.
    EXPECT_GT(meanwhile, 5) << "refreshes while the other workstation was storing";
}

TEST_F(RegisterWindowTest, TheRefreshHandsItsConditionToTheAgendasRecomputation)
{
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes();
    QStringList seen;
    // Notes the condition of each recomputation in the list. It is put in place before the
    // register opens, because the opening already refreshes and accounts for the first entry. The
    // list and the recorder are declared ahead of the holder and so outlast it.
    const SledovanePrepocty platobne("platobne", &seen);
    const NaMieste<PrepoctyZakl> naMieste(platobne);
    W_ZAKL *w = open(QStringLiteral("platobne"));
    ASSERT_NE(w, nullptr);
    (*w)["DEN"].setValue(QStringLiteral("05"));
    click((*w)["BTNOBNOVIT"]);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral(" and hs IN ('0300','0400')"));
    // The chosen day joins the user's restriction and doesn't replace it. Voucher P10 is dated the
    // 5th and P2 the 4th, so only P10 remains.
    EXPECT_EQ(seen[1], QStringLiteral(" and substring(datvystav,1,2)='05' and hs IN ('0300','0400')"));
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"P10"}));
}

// A program whose agenda has no recomputation lists the sums as stored and says they are
// not current; the deleted view, which recomputes nothing, says nothing.
TEST_F(RegisterWindowTest, WithoutItsRecomputationARegisterSaysItsSumsAreNotCurrent)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    for (const Agenda &a : agendy) {
        const char *agenda = a.tabulka;
        // Takes the recomputation away for this turn of the loop only; the holder goes out of
        // scope at its end and the next agenda starts afresh.
        const NaMieste<PrepoctyZakl> ziadne(nullptr);
        presenter_->clear();
        W_ZAKL *w = open(QLatin1String(agenda));
        ASSERT_NE(w, nullptr) << agenda;
        ASSERT_EQ(presenter_->boxes().size(), 1u) << agenda << "\n" << boxes();
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
        EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("Prepočet súm sa nepodaril"))) << boxes();
        EXPECT_FALSE(column(*w, QStringLiteral("CISLO")).isEmpty()) << agenda;
        presenter_->clear();
        // Ticking the view refreshes the list too, so the silence here shows that the notice
        // depends on a recomputation being due and not on the refresh as such.
        tick((*w)["RBVYMAZANE"], true);
        EXPECT_TRUE(presenter_->boxes().empty()) << agenda << "\n" << boxes();
    }
}

// What the later subsystems' buttons ran: the name of the work and the key of the row it
// was run on.
struct Spustene {
    // Points to a list owned by the test, which has to outlive the recorder. Copies share that
    // list, so the helpers below can each hold one and still write into the same record. It also
    // lets the const operator add entries.
    QStringList *zaznam;
    void operator()(const char *praca, W_ZAKL &okno) const
    {
        *zaznam << QLatin1String(praca) + u' ' + okno.ZOZNAM->TMST().toString();
    }
};
// Stands in for the payment controls. Each button's method writes down a word of its own, so a
// button wired to the wrong method shows up in the record.
struct KontrolyTestu : PrikazyKontrolZakl {
    Spustene s;
    explicit KontrolyTestu(Spustene sp) : s(sp) {}
    void BTNPARUJ(W_ZAKL &w) const override { s("paruj", w); }
    void BTNPOLOZKYZAKL(W_ZAKL &w) const override { s("polozky", w); }
    void BTNNESPARUHRADY(W_ZAKL &w) const override { s("nesparovane", w); }
    void BTNVSETKYUHRADY(W_ZAKL &w) const override { s("uhrady", w); }
};
struct TlacTestu : PrikazyTlaceZakl {
    Spustene s;
    explicit TlacTestu(Spustene sp) : s(sp) {}
    void BTNTLAC(W_ZAKL &w) const override { s("tlac", w); }
    void BTNTLAC1(W_ZAKL &w) const override { s("ziadanka", w); }
    // Asked before the ordinary overview of payments: true means that the head-of-office copy was
    // printed and nothing more is to run, false leaves the button to the payment controls. The
    // record therefore holds one entry in either case.
    bool tlacPrednostu(W_ZAKL &w) const override
    {
        if (!G_DOCUMENT_CIRCULATION.startsWith(QLatin1String("ANO")))
            return false;
        s("prednosta", w);
        return true;
    }
};
struct ZverejnenieTestu : PrikazyZverejneniaZakl {
    Spustene s;
    explicit ZverejnenieTestu(Spustene sp) : s(sp) {}
    void BTNZVEREJNIT(W_ZAKL &w) const override { s("zverejnit", w); }
    void BTNZRUSZVEREJNIT(W_ZAKL &w) const override { s("zrusit", w); }
    void BTNOBEHDOKLADOV(W_ZAKL &w) const override { s("obeh", w); }
};
struct KorekciaTestu : PrikazKorekcieZakl {
    Spustene s;
    explicit KorekciaTestu(Spustene sp) : s(sp) {}
    void BTNKOREKCIA(W_ZAKL &w) const override { s("korekcia", w); }
};

// Each button of a later subsystem runs, by its name, the work that subsystem put in place, on
// the row under the cursor; the payments button prints the head-of-office copy instead while
// document circulation is on, and with nothing in place a button says it is not available.
TEST_F(RegisterWindowTest, ButtonsOfLaterSubsystemsRunWhatTheyPutInPlace)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    // The key of the row the list stands on after opening. None of the commands below moves the
    // list, so it must come back in every entry. It has 24 characters, the length of "01 Feb 2024
    // 10:00:00:000".
    const QString tmst = w->ZOZNAM->TMST().toString();
    ASSERT_EQ(tmst.size(), 24);
    presenter_->clear();
    QStringList spustene;
    const Spustene s{&spustene};
    // Button, document circulation and the word expected in the record. The payments button is
    // listed twice, as its work depends on the circulation.
    const struct {
        const char *tlacidlo;
        const char *obeh;
        const char *praca;
    } pripady[] = {
        {"BTNPARUJ", "NIE", "paruj"},          {"BTNPOLOZKYZAKL", "NIE", "polozky"},
        {"BTNNESPARUHRADY", "NIE", "nesparovane"}, {"BTNVSETKYUHRADY", "NIE", "uhrady"},
        {"BTNVSETKYUHRADY", "ANO", "prednosta"}, {"BTNTLAC", "NIE", "tlac"},
        {"BTNTLAC1", "NIE", "ziadanka"},       {"BTNZVEREJNIT", "NIE", "zverejnit"},
        {"BTNZRUSZVEREJNIT", "NIE", "zrusit"},  {"BTNOBEHDOKLADOV", "NIE", "obeh"},
        {"BTNKOREKCIA", "NIE", "korekcia"},
    };
    {
        // The recorders come before the holders that put them in place. Objects are destroyed in
        // reverse order, so no holder refers to a recorder that is already gone, and at the end of
        // the block they are all out of place again.
        const KontrolyTestu kontroly(s);
        const TlacTestu tlac(s);
        const ZverejnenieTestu zverejnenie(s);
        const KorekciaTestu korekcia(s);
        const NaMieste<PrikazyKontrolZakl> k(kontroly);
        const NaMieste<PrikazyTlaceZakl> t(tlac);
        const NaMieste<PrikazyZverejneniaZakl> z(zverejnenie);
        const NaMieste<PrikazKorekcieZakl> r(korekcia);
        for (const auto &c : pripady) {
            SCOPED_TRACE(std::string(c.tlacidlo) + " " + c.obeh);
            G_DOCUMENT_CIRCULATION = QLatin1String(c.obeh);
            spustene.clear();
            // Dispatching by name reaches buttons that aren't visible as well. Accounting control
            // is off in this test, so the pairing button couldn't be clicked.
            EXPECT_TRUE(w->dispatchCommand(QLatin1String(c.tlacidlo)));
            // Compared with the whole list, so a second piece of work started by the same button
            // would fail here too.
            EXPECT_EQ(spustene, QStringList{QLatin1String(c.praca) + u' ' + tmst});
        }
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    }
    // With nothing in place: the box names the button's caption; the payments button's whether
    // the printing is in place or not. Nothing is, whatever an earlier test of this process left:
    // one that started the program left the program's own in place for good.
    const NaMieste<PrikazyKontrolZakl> ziadneKontroly(nullptr);
    const NaMieste<PrikazyTlaceZakl> ziadnaTlac(nullptr);
    G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
    spustene.clear();
    w->dispatchCommand(QStringLiteral("BTNPARUJ"));
    {
        // Printing is in place but circulation is off, so tlacPrednostu() declines and the button
        // falls back to the payment controls, which aren't there. The box has to appear just as it
        // does without any printing.
        const TlacTestu tlac(s);
        const NaMieste<PrikazyTlaceZakl> t(tlac);
        w->dispatchCommand(QStringLiteral("BTNVSETKYUHRADY"));
    }
    w->dispatchCommand(QStringLiteral("BTNVSETKYUHRADY"));
    EXPECT_TRUE(spustene.isEmpty());
    ASSERT_EQ(presenter_->boxes().size(), 3u) << boxes();
    const QString nie = QStringLiteral(" nie je v tejto verzii programu k dispozícii.");
    // The caption carries a '&' for its access key, which the message leaves out.
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Funkcia ") + (*w)["BTNPARUJ"].caption().remove(u'&') + nie);
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Funkcia Všetky úhrady") + nie);
    EXPECT_EQ(presenter_->boxes()[2].text, QStringLiteral("Funkcia Všetky úhrady") + nie);
}

// Draws the register with accounting control on, so that its columns and buttons are in the
// picture. The test demands only that the image is written; nothing compares it with an earlier
// one.
TEST_F(RegisterWindowTest, PictureOfTheOrdersRegister)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    G_SHELL->showNormal();
    G_SHELL->resize(1560, 860);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    // Written after the opening, which resets the marks, and brought into the grid by the refresh
    // that follows.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chkzverejnit='>30' where cislo=2"));
    ASSERT_NE(w->METREFRES(), nullptr);
    QCoreApplication::processEvents();
    const QString path = QDir(testpaths::binaryDir()).filePath(QStringLiteral("register_window.png"));
    EXPECT_TRUE(gui::testing::savePng(G_SHELL, path));
}

} // namespace

namespace {

class RegisterSettingsTest : public RegisterWindowFixture {};

// Every refresh asks for the orders' recomputation with its condition; what it leaves out
// the change detector decides from the rows (core/PrepocetPriZmene.h), never the order totals
// alone, which a payment booked meanwhile leaves as they were.
TEST_F(RegisterSettingsTest, SortAndStatusClicksAskForTheOrdersRecomputationWithTheirCondition)
{
    // Accounting control is switched on before the start, and the recorder below is in place
    // before the register opens, so that the very first refresh is counted as well.
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    QStringList seen;
    const SledovanePrepocty objednavky("objednavky", &seen);
    const NaMieste<PrepoctyZakl> naMieste(objednavky);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(seen.size(), 1); // the first refresh
    click((*w)["RBSUMA"]);
    click((*w)["RBNEVYFAKT"]);
    EXPECT_EQ(seen.size(), 3);
    // The sort by amount from the first click still holds under the second. Orders 3 and 5 are
    // missing because payments are booked on them.
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"6", "1", "2", "4"}));
    click((*w)["BTNOBNOVIT"]);
    EXPECT_EQ(seen.size(), 4);
    // A save's refresh recomputes that document only.
    const QString key = value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=4")).toString();
    w->METREFRES(key);
    ASSERT_EQ(seen.size(), 5);
    // The condition begins with the document's key, which limits the recomputation to that one
    // order however many the register lists.
    EXPECT_TRUE(seen[4].startsWith(QStringLiteral(" and tmst='") + key + u'\'')) << seen[4].toStdString();
    // The deleted view recomputes nothing.
    tick((*w)["RBVYMAZANE"], true);
    // The recorder's entry for a refresh that recomputes nothing. It is compared as the last
    // entry, since ticking the view adds to the list as well.
    EXPECT_EQ(seen.last(), QStringLiteral("bez aktualizácie"));
}

TEST_F(RegisterSettingsTest, DualDisplayConvertsTheSumsAtTheFixedRate)
{
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('Euro', 'ano', '')"));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_TRUE(G_EURO);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(G_LIST_SQL.startsWith(QLatin1String("select round(p_dan*30.126,0) as ep_dan ,round(zvysp_dan*30.126,0) as ezvysp_dan,*   from objednavky")))
        << G_LIST_SQL.toStdString();
    // The total is converted once and then rounded: 4400.40 * 30.126 = 132566.45, shown as 132566.
    // Adding up rows rounded one by one could give a different figure.
    EXPECT_DOUBLE_EQ((*w)["ESUMA"].value().toDouble(), std::round(4400.40 * 30.126));
    EXPECT_DOUBLE_EQ((*w)["EZOSTATOK"].value().toDouble(), std::round(2120.40 * 30.126));
    EXPECT_FALSE((*w)["ESUMA"].isVisible());
    // The current row is the last, order 6 with 119: 119 * 30.126 = 3584.99, which the select
    // rounds to 3585.
    EXPECT_NEAR(w->ZOZNAM->EP_DAN().toDouble(), std::round(119 * 30.126), 0.5);
}

TEST_F(RegisterSettingsTest, AnOfficeWithoutBudget)
{
    exec(QStringLiteral("update nastavenia set BEZROZPOCTU='.T.'"));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_TRUE(G_NO_BUDGET);
    W_ZAKL *w = open(QStringLiteral("rozne"));
    ASSERT_NE(w, nullptr);
    const gui::Window &f = *w;
    // The controls that mean something only with a budget. The box of budget lines isn't just
    // hidden but left empty, without even its closing "all" item.
    for (const char *n : {"RBVYFAKT", "RBNEVYFAKT", "RBCIASTOCNE", "RBHS", "RBPROGRAM", "GROUPBOX3", "CMBROZP",
                          "FIXEDTEXT24", "FIXEDTEXT23", "SUMAUHRAD", "ZOSTATOK"})
        EXPECT_FALSE(f[QString::fromLatin1(n)].isVisible()) << n;
    EXPECT_EQ(f["GROUPBOX4"].caption(), QStringLiteral("Suma"));
    EXPECT_EQ(f["CMBROZP"].itemCount(), 0);
    const QStringList columns = w->ZOZNAM->browser()->columnNames();
    for (const char *n : {"HS", "POL", "OD", "KODEU", "PRAV", "KOREKCIA", "KS", "CHKZVEREJNIT", "TMST"})
        EXPECT_FALSE(columns.contains(QString::fromLatin1(n))) << n;
    EXPECT_EQ(w->ZOZNAM->browser()->column(QStringLiteral("DODLEHOTA"))->caption, QStringLiteral("Dod.lehota"));
    EXPECT_EQ(w->ZOZNAM->browser()->column(QStringLiteral("CISLO"))->caption, QStringLiteral("Číslo rôzne"));
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), 1);
}

TEST_F(RegisterSettingsTest, AnUnknownAgendaIsSaidAndTheCaptionWarns)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    presenter_->clear();
    // The agenda is set by hand and the register opened directly, because open() takes any name it
    // doesn't know for the vouchers. The window is then noted in windows_ as open() would have
    // done.
    G_AGENDA_TABLE = QStringLiteral("finkontrola");
    G_SHELL->OPENZAKL();
    auto *w = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
    ASSERT_NE(w, nullptr);
    windows_.push_back(w);
    const std::vector<QString> shown = presenter_->captionsAndTexts();
    ASSERT_FALSE(shown.empty());
    // Only the first and the last box are compared, so further messages between them don't matter:
    // the refusal of the agenda comes first, the caption's notice last.
    EXPECT_EQ(shown.front(), QStringLiteral("UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať."));
    EXPECT_EQ(shown.back(), QStringLiteral("Upozornenie: Stavový riadok sa nedá zobraziť: názov okna nemá tvar [...]."));
    EXPECT_TRUE(w->caption().isEmpty());
    // Without a title of the form [...] there is nothing to hang the status tail on. The method
    // returns null and leaves the caption empty.
    EXPECT_EQ(w->STAVRIADOK(), nullptr);
}

} // namespace

namespace {

TEST_F(RegisterSettingsTest, TheContextMenuReachesTheShellsMonitorSwitch)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    presenter_->clear();
    ASSERT_NE(w->contextMenu(), nullptr);
    ASSERT_TRUE(w->contextMenu()->trigger(27907));
    EXPECT_TRUE(G_SQL_MONITOR);
    ASSERT_FALSE(presenter_->captionsAndTexts().empty());
    EXPECT_EQ(presenter_->captionsAndTexts().front(), QStringLiteral("Oznam: Monitor zapnutý"));
    // The switch is a global that outlives the window and the test, so it is turned off again for
    // those that follow.
    G_SQL_MONITOR = false;
}

} // namespace

namespace {

TEST_F(RegisterSettingsTest, OrganisationAndFkuCodesOnlyBringANotice)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    presenter_->clear();
    gui::testing::type((*w)["FORG"], QStringLiteral("12"));
    gui::testing::type((*w)["FFKU"], QStringLiteral("3"));
    gui::testing::type((*w)["FEK"], QStringLiteral("633"));
    click((*w)["BTNOBNOVIT"]);
    // One click with all three boxes filled gives exactly these two notices, in this order. The
    // codes that can't be filtered by don't stop the refresh.
    EXPECT_EQ(presenter_->captionsAndTexts(),
              std::vector<QString>({QStringLiteral("Upozornenie: Filtrovanie podľa ORG nie je implementované."),
                                    QStringLiteral("Upozornenie: Filtrovanie podľa FKU nie je implementované.")}));
    // The third box does filter, and by the beginning of the code: 633 finds order 1, whose budget
    // item is 633006.
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), QStringList({"1", "4", "6"}));
}

} // namespace

namespace {

// One installation and the columns it must or must not show. Only what sets the case apart is
// listed; an empty list checks nothing.
struct InstallationCase {
    const char *office;
    const char *userCode;
    const char *year; // the working year the browse is set up for; "" the office's
    QStringList shown;
    QStringList gone;
    const char *dodLehota; // caption of DODLEHOTA, or nullptr when it is gone
};

// Prints the office alone, which several cases share. The index in the test's name tells those
// apart.
void PrintTo(const InstallationCase &c, std::ostream *os) { *os << c.office; }

// The office, the user and the year can each change the columns: the two cases of one office
// differ only in the user code, and the first and last case only in the year, where 2018 drops the
// workflow state.
const InstallationCase installations[] = {
    {"Obec Vzorová", "SPRAVCA", "", {"ICO_RC", "KODEU", "STAVOBEHU", "PRAV"}, {"RODCIS", "DICO", "CMBVYBAVUJE", "CFAKTURY"}, nullptr},
    {"Tarvesko", "SPRAVCA", "", {"CMBVYBAVUJE"}, {}, nullptr},
    {"Sedlava", "SPRAVCA", "", {}, {"KODEU", "CFAKTURY"}, nullptr},
    {"Sedlava", "VelMarova", "", {"CFAKTURY"}, {"KODEU"}, nullptr},
    {"Zimrava", "SPRAVCA", "", {}, {}, "Značka"},
    {"Pelonka", "SPRAVCA", "", {"ICO_RC", "DICO"}, {"RODCIS"}, nullptr},
    {"Obec Vzorová", "SPRAVCA", "2018", {"CHKZVEREJNIT"}, {"STAVOBEHU"}, nullptr},
};

class RegisterInstallationTest : public RegisterWindowFixture,
                                 public ::testing::WithParamInterface<InstallationCase> {};

TEST_P(RegisterInstallationTest, BrowseColumnsAndStatusRadios)
{
    const InstallationCase &c = GetParam();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // The globals are replaced after the start, so that the start doesn't overwrite them, and
    // before the opening, which sets up the columns. The user code therefore needs no login of its
    // own.
    G_OFFICE_NAME = QString::fromUtf8(c.office);
    G_USER_CODE = QString::fromLatin1(c.userCode);
    if (*c.year)
        G_YEAR = QString::fromLatin1(c.year);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const QStringList columns = w->ZOZNAM->browser()->columnNames();
    for (const QString &n : c.shown)
        EXPECT_TRUE(columns.contains(n)) << n.toStdString();
    for (const QString &n : c.gone)
        EXPECT_FALSE(columns.contains(n)) << n.toStdString();
    // Where the column is expected, its caption has to match as well; in all other installations
    // it must not be in the browse at all.
    if (c.dodLehota)
        EXPECT_EQ(w->ZOZNAM->browser()->column(QStringLiteral("DODLEHOTA"))->caption, QString::fromUtf8(c.dodLehota));
    else
        EXPECT_FALSE(columns.contains(QStringLiteral("DODLEHOTA")));
    const bool tarvesko = G_OFFICE_NAME == QLatin1String("Tarvesko");
    EXPECT_EQ((*w)["RBSCHVALENE"].isVisible(), tarvesko);
    EXPECT_EQ((*w)["RBNESCHVALENE"].isVisible(), tarvesko);
    // The installation changes the columns and radio buttons, not the documents: all six orders
    // are listed, with the year set to 2018 too.
    EXPECT_EQ(w->ZOZNAM->browser()->recCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(Installations, RegisterInstallationTest, ::testing::ValuesIn(installations));

} // namespace
