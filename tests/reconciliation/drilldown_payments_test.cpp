// The drill-down of a budget line and the payment checks on the demo office, opened by the
// register's and the budget page's buttons: the dialog's lists for order 3, the export
// file's lines of each check, and the report preview.

#include "budget/FinKontrola.h"
#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"
#include "platform/sql/trace.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PolozkyOkno.h"
#include "reconciliation/W_Faktury.h"
#include "reconciliation/Uhrady.h"
#include "reconciliation_fixture.h"
#include "support/join_guard.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "support/test_paths.h"

namespace {

std::vector<std::string> utf8(const QStringList &l)
{
    std::vector<std::string> out;
    for (const QString &s : l)
        out.push_back(s.toStdString());
    return out;
}

using gui::testing::click;
using gui::testing::find;

class DrillDownPaymentsTest : public ReconciliationFixture {
protected:
    void SetUp() override
    {
        ReconciliationFixture::SetUp();
        if (HasFatalFailure())
            return;
        registrujTlac();
        os::setDriveRoot(u'c', folder());
    }

    void templates()
    {
        const QString dir = filePath(QStringLiteral("vzory"));
        QDir().mkpath(dir);
        QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/reports/RP2zost2.rpt")), dir + QStringLiteral("/RP2zost2.rpt"));
        G_TEMPLATE_DIR = dir;
    }

    // The lines of the export file.
    QStringList exportLines()
    {
        QStringList out;
        dbf::Table t;
        if (!t.open(os::mapPath(QStringLiteral("c:\\genrpt.dbf")), dbf::Table::OpenMode::ReadOnly))
            return {QStringLiteral("<") + t.errorString() + QStringLiteral(">")};
        for (int r = 1; r <= t.recordCount(); ++r) {
            t.goTo(r);
            out << t.get(QStringLiteral("aaa")).toString().trimmed();
        }
        return out;
    }

    // The preview the next check shows: its title and pages; a picture when asked.
    void expectPreview(const QString &title, const QString &png = QString())
    {
        presenter_->onDialog([this, title, png](gui::DialogWindow &d) {
            auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
            ASSERT_NE(preview, nullptr);
            EXPECT_GE(preview->pageCount(), 1);
            EXPECT_EQ(G_REPORT_TITLE, title);
            if (!png.isEmpty())
                gui::testing::savePng(preview, QDir(testpaths::binaryDir()).filePath(png));
            ++previews_;
            d.endDialog(0);
        });
    }

    int previews_ = 0;

private:
    // The register's print buttons in place, as the program has them.
    const PrikazyTlace tlac_;
    const NaMieste<PrikazyTlaceZakl> tlacNaMieste_{tlac_};
};

} // namespace

TEST_F(DrillDownPaymentsTest, ItemsOfOrder3ShowItsInvoicePostingsAndTheInvoiceWithItsNumberElsewhere)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // An invoice of order 3's number from another partner, paid in two journal lines.
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
         + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed) values ('X9','E9','15.03.") + year()
         + QStringLiteral("','999','Iný',70,70,'U','3')"));
    for (const char *id : {"D9a", "D9b"}) {
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values ('")
             + QString::fromLatin1(id) + QStringLiteral("','H9','X9',35)"));
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year())
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values ('")
             + QString::fromLatin1(id) + QStringLiteral("','H9',1,'633006','0820 ','0400','501000','41','4.1',35,'U')"));
    }
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("3")));
    presenter_->clear();
    bool shown = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        auto *p = dynamic_cast<POLOZKYOKNO *>(&d);
        ASSERT_NE(p, nullptr);
        shown = true;
        EXPECT_THAT(p->caption().toStdString(), ::testing::HasSubstr("Číslo=3"));
        EXPECT_THAT(p->caption().toStdString(), ::testing::StartsWith("HS=0300   Položka=637004 05 1 0"));
        gui::Control &predpisy = d[QStringLiteral("PREDPISYVIEW")];
        QStringList info;
        for (int r = 0; r < predpisy.rowCount(); ++r)
            info << predpisy.cellText(r, QStringLiteral("INFO")) + u'/' + predpisy.cellText(r, QStringLiteral("IDVL")).trimmed() + u'/'
                        + predpisy.cellText(r, QStringLiteral("POLOZKA"));
        EXPECT_THAT(utf8(info), ::testing::Contains(QString(QStringLiteral("Správna položka a ičo/FA") + year() + QStringLiteral("00001/")).toStdString()));
        EXPECT_THAT(utf8(info), ::testing::Contains(std::string("Správne číslo,nespr. položka alebo ičo/X9/633006 0820  0400 501000 41   4.1")));
        gui::Control &polozky = d[QStringLiteral("POLOZKYVIEW")];
        ASSERT_GE(polozky.rowCount(), 1);
        bool viaInvoice = false;
        for (int r = 0; r < polozky.rowCount(); ++r)
            viaInvoice = viaInvoice || (polozky.cellText(r, QStringLiteral("INFO")).startsWith(QStringLiteral("FD EVC:"))
                                        && polozky.cellText(r, QStringLiteral("OBJED")) == QStringLiteral("3"));
        EXPECT_TRUE(viaInvoice);
        // The amounts as the pairing window's lists show them: two decimals.
        for (int r = 0; r < polozky.rowCount(); ++r)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(polozky.cellText(r, QStringLiteral("SUMA"))).hasMatch())
                << polozky.cellText(r, QStringLiteral("SUMA")).toStdString();
        EXPECT_EQ(d[QStringLiteral("TRANSDCVIEW")].columnCount(), 9);
        click(*find(d, QStringLiteral("BTNOK")));
    });
    click(*find(*w, QStringLiteral("BTNPOLOZKYZAKL")));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    EXPECT_EQ(G_SELECTED_POL.size(), 6);
    EXPECT_EQ(G_SELECTED_KODEU.size(), 7);
    EXPECT_EQ(G_SELECTED_NUMBER.toString(), QStringLiteral("3"));
}

// Every statement the drill-down of an order sends to the accounting system's rows (its
// postings and their pairs, its invoices, the cash-desk lines of its number) takes its links
// and rules from the join module: none spells a link column of its own.
TEST_F(DrillDownPaymentsTest, TheDrillDownsStatementsTakeEveryLinkFromTheJoinModule)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // A posting of order 3's line paired by hand, and a cash-desk line naming "P3".
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year())
         + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) select 'R1','H1',1,pol,")
         + QStringLiteral("od+sk+tr+pt,hs,ucet,zdroj,kodeu,5,'N' from objednavky") + suffix() + QStringLiteral(" where cislo=3"));
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" (id, objed, porro, idpolro) values ('H1','3',1,'')"));
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year())
         + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, varsymdc) values ('C1','H2','',12,'3')"));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("3")));
    presenter_->clear();

    QStringList statements;
    sql::setStatementTrace([&statements](const sql::Connection &, sql::TraceKind kind, const QString &text) {
        if (kind == sql::TraceKind::Select || kind == sql::TraceKind::Statement)
            statements << text;
    });
    presenter_->onDialog([](gui::DialogWindow &d) { d.endDialog(0); });
    polozkyZRegistra(*w);
    sql::setStatementTrace({});
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    int accounting = 0;
    for (const QString &s : statements) {
        if (!s.contains(QRegularExpression(QStringLiteral(R"(\b(trans_ro|trans_dc|trans_dc_fk|trans_hl|predpisy))"),
                                           QRegularExpression::CaseInsensitiveOption)))
            continue;
        ++accounting;
        const QStringList chyby = strazSpojov({s}).chyby;
        EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
    }
    // The postings with their pairs, the invoices and both cash-desk lists were asked.
    EXPECT_GE(accounting, 6);
    EXPECT_TRUE(std::any_of(statements.cbegin(), statements.cend(),
                            [](const QString &s) { return s.contains(cisloPokladne()) && s.contains(riadokPokladne()); }));
    EXPECT_TRUE(std::any_of(statements.cbegin(), statements.cend(),
                            [](const QString &s) { return s.contains(QStringLiteral("trans_dc_fk"), Qt::CaseInsensitive); }));
}

// The drill-down's guard reads a statement as the server does: a link column in a set
// operation's compared row, behind a negated "in", in brackets or in parentheses of its own is
// one the statement spelled itself; the module's fragment passes.
TEST_F(DrillDownPaymentsTest, NoSpellingOfAKeyPassesTheGuard)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    const QString ro = transRoku("trans_ro"), dc = transRoku("trans_dc");
    const QString rozpisy = QStringLiteral("select sumaro, STAVro from ") + ro + QStringLiteral(" ro where ");
    EXPECT_TRUE(strazSpojov({rozpisy + nazyva(rozpisRiadku, dc)}).chyby.isEmpty());
    const QStringList spellings{
        QStringLiteral("exists (select ro.IDPOLro intersect select d.IDdc from ") + dc + QStringLiteral(" d)"),
        QStringLiteral("exists (select ro.[IDPOLro] except select (d.[IDdc]) from ") + dc + QStringLiteral(" d)"),
        QStringLiteral("(select count(*) from (select ro.IDPOLro union select 'D1') u)=1"),
        QStringLiteral("ro.[IDPOLro] not in (select [IDdc] from ") + dc + QStringLiteral(")"),
        QStringLiteral("((ro.IDPOLro)) collate SQL_Slovak_CP1250_CI_AS in (select d.IDdc from ") + dc + QStringLiteral(" d)"),
    };
    for (const QString &spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_FALSE(strazSpojov({rozpisy + spelling}).chyby.isEmpty());
    }
}

// The pairing window takes the row's budget codes as they stand (an empty pt one blank),
// the drill-down each fitted to its width, so an empty item is six blanks there; on an
// empty list both refuse with the same box.
TEST_F(DrillDownPaymentsTest, PairingAndItemsTakeTheRegistersDocumentEachInItsOwnForm)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set pol=null, pt=null where cislo=3"));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("3")));
    presenter_->clear();
    parujZRegistra(*w);
    const auto pairing = G_SHELL->findChildren<W_FAKTURY *>();
    ASSERT_EQ(pairing.size(), 1) << boxes();
    EXPECT_EQ(G_SELECTED_POL, QString());
    EXPECT_EQ(G_SELECTED_PT, QStringLiteral(" "));
    EXPECT_EQ(G_SELECTED_NUMBER.toString(), QStringLiteral("3"));
    EXPECT_EQ(pairing.first()->dokladOkna().pol, QString());
    EXPECT_EQ(pairing.first()->dokladOkna().pt, QStringLiteral(" "));

    presenter_->onDialog([](gui::DialogWindow &d) { d.endDialog(0); });
    polozkyZRegistra(*w);
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("      "));
    EXPECT_EQ(G_SELECTED_PT, QStringLiteral(" "));
    EXPECT_EQ(G_SELECTED_KODEU.size(), 7);

    G_REGISTER_FILTER = QStringLiteral("1=0");
    w->METREFRES();
    presenter_->clear();
    G_SELECTED_NUMBER = QStringLiteral("nezmenené");
    presenter_->onDialog([](gui::DialogWindow &d) {
        ADD_FAILURE() << "a dialog opened: " << d.caption().toStdString();
        d.endDialog(0);
    });
    parujZRegistra(*w);
    polozkyZRegistra(*w);
    EXPECT_EQ(presenter_->captionsAndTexts(),
              (std::vector<QString>{QStringLiteral("Upozornenie: Neoznačená položka"), QStringLiteral("Upozornenie: Neoznačená položka")}));
    EXPECT_EQ(G_SELECTED_NUMBER.toString(), QStringLiteral("nezmenené"));
    EXPECT_EQ(G_SHELL->findChildren<W_FAKTURY *>(), pairing);
}

TEST_F(DrillDownPaymentsTest, TheRegistersPaymentChecksWriteTheirLinesAndShowThePreview)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    presenter_->clear();
    // All payments: the demo's paid invoice of order 3 on the orders' lines.
    expectPreview(QStringLiteral("Analýza úhrad - všetky položky úhrad existujúce v PREDPISY (OBJED='' aj zadané OBJED) "),
                  QStringLiteral("payment_report.png"));
    click(*find(*w, QStringLiteral("BTNVSETKYUHRADY")));
    EXPECT_EQ(previews_, 1) << boxes();
    const QStringList all = exportLines();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_THAT(utf8(all), ::testing::Contains(::testing::HasSubstr("| 3 ")));
    EXPECT_EQ(G_REPORT_HEADER.left(5), QStringLiteral("HS   "));
    // Unpaired: only payments of invoices without a number.
    expectPreview(QStringLiteral("Analýza úhrad - nespárované položky úhrad existujúce v PREDPISY s prázdnym OBJED"));
    click(*find(*w, QStringLiteral("BTNNESPARUHRADY")));
    EXPECT_EQ(previews_, 2) << boxes();
    const QStringList unpaired = exportLines();
    ASSERT_FALSE(unpaired.isEmpty());
    for (const QString &line : unpaired)
        EXPECT_EQ(line.section(QStringLiteral(" | "), 1).left(15).trimmed(), QString()) << line.toStdString();
    // Nothing unpaired left: the box, no preview.
    exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set objed='x' where len(objed)=0"));
    presenter_->clear();
    click(*find(*w, QStringLiteral("BTNNESPARUHRADY")));
    EXPECT_EQ(previews_, 2);
    EXPECT_THAT(boxes(), ::testing::HasSubstr("žiadne nespárované položky úhrad"));
}

TEST_F(DrillDownPaymentsTest, TheBudgetPagesButtonsOpenTheDrillDownAndTheThreeChecks)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    // An invoice naming a number no document has, and one naming order 1 paid on another line.
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
         + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, textfa, sk_tot, uhradene, stavuhr, objed) values ('X7','E7','15.03.") + year()
         + QStringLiteral("','1','Firma','Text',10,10,'U','777,1')"));
    G_SHELL->_FINANČNÁ_KONTROLA();
    auto *fk = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(fk, nullptr);
    SUBROZPOCET &page = *fk->strana();
    presenter_->clear();
    bool drill = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        drill = dynamic_cast<POLOZKYOKNO *>(&d) != nullptr;
        EXPECT_EQ(d[QStringLiteral("TRANSDCVIEW")].columnCount(), 0);
        d.endDialog(1);
    });
    click(page[QStringLiteral("BTNPOLOZKY")]);
    EXPECT_TRUE(drill) << boxes();

    expectPreview(QStringLiteral("Analýza úhrad - nesprávne spárované úhrady "));
    click(page[QStringLiteral("BTNBADUHRADY")]);
    EXPECT_EQ(previews_, 1) << boxes();
    const QStringList bad = exportLines();
    ASSERT_GE(bad.size(), 2);
    EXPECT_THAT(bad.front().toStdString(), ::testing::StartsWith("Číslo vo faktúre neexistujúce v objednávkach, zmluvách"));
    const int heading = int(bad.indexOf(QStringLiteral("========================Zle spárované faktúry==========================")));
    ASSERT_GT(heading, 0);
    // 777 is no document; 1 is order 1, and the invoice has no posting on its line.
    EXPECT_THAT(utf8(bad.mid(1, heading - 1)), ::testing::Contains(::testing::StartsWith("777 ")));
    EXPECT_THAT(utf8(bad.mid(heading + 1)), ::testing::Contains(::testing::StartsWith("1 ")));

    expectPreview(QStringLiteral("Analýza úhrad - všetky položky úhrad existujúce v PREDPISY (OBJED='' aj zadané OBJED) "));
    click(page[QStringLiteral("BTNVSETKYUHRADY")]);
    EXPECT_EQ(previews_, 2) << boxes();
    expectPreview(QStringLiteral("Analýza úhrad - nespárované položky úhrad existujúce v PREDPISY s prázdnym OBJED"));
    click(page[QStringLiteral("BTNNESPUHRADY")]);
    EXPECT_EQ(previews_, 3) << boxes();
    fk->closeWindow();
}

namespace {

// An office with a cost centre: the year's document tables carry the centre in their name.
class CostCentrePaymentsTest : public CostCentreFixture<DrillDownPaymentsTest> {};

} // namespace

TEST_F(CostCentrePaymentsTest, WronglyPairedPaymentsLookTheNumbersUpInTheCentresTables)
{
    ASSERT_EQ(suffix(), year() + QStringLiteral("_3"));
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
         + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, textfa, sk_tot, uhradene, stavuhr, objed) values ('X7','E7','15.03.") + year()
         + QStringLiteral("','1','Firma','Text',10,10,'U','777,1')"));
    G_SHELL->_FINANČNÁ_KONTROLA();
    auto *fk = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(fk, nullptr);
    presenter_->clear();

    expectPreview(QStringLiteral("Analýza úhrad - nesprávne spárované úhrady "));
    click((*fk->strana())[QStringLiteral("BTNBADUHRADY")]);
    EXPECT_EQ(previews_, 1) << boxes();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    const QStringList bad = exportLines();
    const int heading = int(bad.indexOf(QStringLiteral("========================Zle spárované faktúry==========================")));
    ASSERT_GT(heading, 0) << utf8(bad).size();
    // 1 is order 1 of the centre's orders table; 777 is no document.
    EXPECT_THAT(utf8(bad.mid(1, heading - 1)), ::testing::Contains(::testing::StartsWith("777 ")));
    EXPECT_THAT(utf8(bad.mid(heading + 1)),
                ::testing::Contains(::testing::AllOf(::testing::StartsWith("1 "),
                                                     ::testing::EndsWith(tabulkaAgendy(QStringLiteral("objednavky")).toStdString()))));
    fk->closeWindow();
}
