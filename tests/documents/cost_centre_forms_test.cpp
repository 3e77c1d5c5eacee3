// An office with a cost centre ("Stredisko" 3): contracts, miscellaneous documents and
// vouchers written, changed, deleted, restored and printed through the register window and
// the real forms, each step seen in the register's list and in the centre's own table.
// Only orders are restored and copied; the other registers offer neither.

#include "document_forms.h"
#include "platform/report/preview.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOknoZaznam.h"
#include "register/ZaklOknoZostava.h"
#include "register/register_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include "support/test_paths.h"

namespace {

using gui::Answer;
using gui::testing::click;
using gui::testing::isShown;

// Sets up a centre's office with the forms, checks and print commands that the register window
// calls on. The document forms are registered in SetUp(), while the print and correction commands
// are members and so last as long as the fixture object.
class CostCentreFormsTest : public CostCentreFixture<> {
protected:
    void SetUp() override
    {
        CostCentreFixture::SetUp();
        // A fatal assertion in the base SetUp() returns only from that function, so the failure
        // has to be asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        paymentKinds({QStringLiteral("Hotovosť")});
        kontroly_.emplace();
        registrujKontroly();
        registrujDodZmluvy();
        registrujRoznePlatobne();
        registrujTlac();
    }
    void TearDown() override
    {
        // The shell may be missing when a test stopped early. Windows still open are deleted
        // first, while the forms' registrations, the checks and the base fixture they may use
        // still exist; the rest is then taken down in the reverse order of SetUp().
        if (G_SHELL)
            for (QMdiSubWindow *w : G_SHELL->findChildren<QMdiSubWindow *>())
                delete w;
        zrusFormulare();
        kontroly_.reset();
        CostCentreFixture::TearDown();
    }

    // Gives the open document, or null when there is none; the test uses null as the sign that a
    // form has closed.
    static gui::DataWindow *formular() { return otvorenyDoklad(G_SHELL.data()); }

private:
    // Optional so that it can be created after the base SetUp() and destroyed before the base
    // TearDown(), instead of living as long as the fixture object.
    std::optional<KontrolyNaMieste> kontroly_;
    // The register's print buttons and its correction in place, as the program has them.
    const PrikazyTlace tlac_;
    // Built from tlac_, so it must stay declared after it: members are initialised in order of
    // declaration and destroyed in reverse. The same holds for the correction pair below.
    const NaMieste<PrikazyTlaceZakl> tlacNaMieste_{tlac_};
    const PrikazKorekcie korekcia_;
    const NaMieste<PrikazKorekcieZakl> korekciaNaMieste_{korekcia_};
};

// Takes one document of each agenda through its whole life, each step starting from what the
// previous one left. The amount goes from 120 to 150, a correction of 5 follows, and the deletion
// brings the table back to its first row count.
TEST_F(CostCentreFormsTest, EachDocumentWrittenChangedCorrectedDeletedAndPrintedInTheCentresTable)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_EQ(G_TABLE_SUFFIX, year() + QStringLiteral("_3"));
    // The report templates are copied to the test's own directory and G_TEMPLATE_DIR is pointed
    // there before the first print.
    const QString vzory = filePath(QStringLiteral("vzory"));
    QDir().mkpath(vzory);
    for (const char *name : {"dod_zmluvy_rpt.RPT", "rozne_rpt.RPT", "platobne_rpt.RPT"})
        QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/reports/")) + QString::fromLatin1(name),
                    vzory + QLatin1Char('/') + QString::fromLatin1(name));
    G_TEMPLATE_DIR = vzory;

    const struct {
        const char *agenda;
        const char *cislo; // typed; a voucher takes the next number
        const char *expected;
    } cases[] = {{"dod_zmluvy", "Z-3", "Z-3"}, {"rozne", "R-3", "R-3"}, {"platobne", nullptr, "P11"}};
    for (const auto &c : cases) {
        const QString agenda = QLatin1String(c.agenda);
        const QString table = agenda + suffix();
        const QString cislo = QLatin1String(c.expected);
        SCOPED_TRACE(c.agenda);
        // A baseline rather than a fixed number, so the checks hold whatever rows the table
        // already has.
        const int rows = count(table);
        W_ZAKL *w = open(agenda);
        ASSERT_NE(w, nullptr);
        presenter_->clear();

        // New.
        click((*w)[QStringLiteral("BTNNOVY")]);
        gui::DataWindow *f = formular();
        ASSERT_NE(f, nullptr) << boxes();
        prenesDodavatela(f, {QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."), QStringLiteral("Hlavná 45"),
                             QStringLiteral("040 01 Košice"), QStringLiteral("P"), QStringLiteral("46123457")});
        const QString line = riadokRozpoctu(f, QStringLiteral("633006 Všeobecný materiál "));
        // An empty result would mean that the budget line was not found, and choosing it below
        // would make no sense.
        ASSERT_FALSE(line.isEmpty()) << boxes();
        gui::testing::choose((*f)[QStringLiteral("CMBROZP")], line);
        if (c.cislo)
            napisDo(f, "CISLO", QLatin1String(c.cislo));
        napisDo(f, "DATVYSTAV", QStringLiteral("09.03.") + year());
        napisDo(f, "PREDMET", QStringLiteral("Kancelársky papier"));
        napisDo(f, "P_DAN", QStringLiteral("120"));
        f->runCommand(26624);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        EXPECT_EQ(formular(), nullptr);
        EXPECT_EQ(count(table), rows + 1);
        EXPECT_EQ(count(table, QStringLiteral("cislo=") + sql::quote(cislo) + QStringLiteral(" and p_dan=120")), 1);
        // The register must show the new document without being reopened, and the next check wants
        // it to be the current row as well.
        EXPECT_TRUE(column(*w, QStringLiteral("CISLO")).contains(cislo));
        EXPECT_EQ(w->ZOZNAM->browser()->fieldValue(QStringLiteral("CISLO")).toString().trimmed(), cislo);

        // Change.
        ASSERT_TRUE(naCislo(*w, cislo));
        click((*w)[QStringLiteral("BTNZMENA")]);
        f = formular();
        ASSERT_NE(f, nullptr) << boxes();
        EXPECT_EQ((*f)[QStringLiteral("CISLO")].text().trimmed(), cislo);
        napisDo(f, "P_DAN", QStringLiteral("150"));
        f->runCommand(26624);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        EXPECT_EQ(formular(), nullptr);
        // The count stays where the new document left it: a change rewrites the row and does not
        // add another.
        EXPECT_EQ(count(table), rows + 1);
        EXPECT_EQ(count(table, QStringLiteral("cislo=") + sql::quote(cislo) + QStringLiteral(" and p_dan=150")), 1);

        // Copy is an order's command alone.
        EXPECT_FALSE(isShown((*w)[QStringLiteral("BTNKOPIA")]));

        // A correction through the register's dialog; the refresh recomputes the document.
        ASSERT_TRUE(naCislo(*w, cislo));
        presenter_->onDialog([](gui::DialogWindow &d) {
            gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("5"));
            click(d[QStringLiteral("BTNOK")]);
        });
        click((*w)[QStringLiteral("BTNKOREKCIA")]);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        // With p_dan at 150, a correction of 5 gives uhrfakt 5 and leaves zvysp_dan at 150 - 5 =
        // 145. The dialog asks only for the correction, so the other two values show that the
        // recomputation ran.
        EXPECT_EQ(count(table, QStringLiteral("cislo=") + sql::quote(cislo) +
                                   QStringLiteral(" and korekcia=5 and uhrfakt=5 and zvysp_dan=145")),
                  1);
        presenter_->clear();

        // Delete; the deleted view shows the document and has no restore outside orders.
        ASSERT_TRUE(naCislo(*w, cislo));
        // Deleting asks first, so the answer has to be waiting before the click.
        presenter_->answer(Answer::Yes);
        click((*w)[QStringLiteral("BTNVYMAZ")]);
        EXPECT_EQ(count(table), rows) << boxes();
        // Deletion moves the document: it leaves the centre's table and turns up once in the table
        // of the same name with _delete added.
        EXPECT_EQ(count(table + QStringLiteral("_delete"), QStringLiteral("cislo=") + sql::quote(cislo)), 1);
        EXPECT_FALSE(column(*w, QStringLiteral("CISLO")).contains(cislo));
        gui::testing::tick((*w)[QStringLiteral("RBVYMAZANE")], true);
        EXPECT_FALSE(isShown((*w)[QStringLiteral("BTNVYMAZ")]));
        ASSERT_TRUE(naCislo(*w, cislo)) << boxes();
        click((*w)[QStringLiteral("BTNZMENA")]);
        f = formular();
        ASSERT_NE(f, nullptr) << boxes();
        EXPECT_EQ((*f)[QStringLiteral("CISLO")].text().trimmed(), cislo);
        // The command that stored the document twice above is disabled here, so a deleted document
        // can be opened but not written with it.
        EXPECT_FALSE(f->isCommandEnabled(26624));
        f->runCommand(26623);
        EXPECT_EQ(formular(), nullptr);
        // Back in the normal view the document must still be absent, and the row count shows that
        // opening it changed nothing.
        gui::testing::tick((*w)[QStringLiteral("RBVYMAZANE")], false);
        EXPECT_FALSE(column(*w, QStringLiteral("CISLO")).contains(cislo));
        EXPECT_EQ(count(table), rows);

        // The list report prints the centre's documents.
        presenter_->clear();
        // Starts at zero, so the check for at least one page also fails if the handler never ran
        // or the dialog was not a preview.
        int pages = 0;
        presenter_->onDialog([&pages](gui::DialogWindow &d) {
            auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
            // Inside the lambda a failed assertion leaves only the handler; the test itself goes
            // on to the checks below.
            ASSERT_NE(preview, nullptr);
            pages = preview->pageCount();
        });
        w->dispatchCommand(QStringLiteral("_TLAČ"));
        // Counted from the clear() just before the print, so the correction dialog run earlier in
        // this pass is not included.
        EXPECT_EQ(presenter_->dialogsRun(), 1);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        EXPECT_GE(pages, 1);
        presenter_->clear();
    }
    // Nothing went under the year alone.
    for (const char *agenda : {"dod_zmluvy", "rozne", "platobne"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from sysobjects where name=") +
                        sql::quote(QLatin1String(agenda) + year()))
                      .toInt(),
                  0)
            << agenda;
}

} // namespace
