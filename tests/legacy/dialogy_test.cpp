// The fee register's overall report, codebook load, cadastre look-up and dialogs, driven
// as a user would on real widgets.

#include "legacy_fixture.h"

#include "legacy/PoplDialogy.h"
#include "platform/gui/control.h"

namespace {

// Runs the legacy report, codebook loader, look-up and dialogs against seeded tables and checks
// what reaches the database, the message boxes and the widgets. A test inserts its rows first,
// then calls the legacy function or fills a dialog, and reads the result back. Answers to
// questions and the handlers that work a modal dialog are handed to the presenter before the call
// that needs them. The legacy code also takes input from globals and from a replaceable check
// function, which the fixture sets before each test body and a test may change.
class DialogTest : public LegacyFixture {
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        // The check agrees by default, so the report can run; the report test later swaps in one
        // that refuses.
        OEVIDOKNO_RÔZNE_KONTROLA() = [](bool) { return true; };
        G_VYMERC = QStringLiteral("vymer");
    }
    void TearDown() override
    {
        // The check function is reached through a global reference and outlives the test, so
        // whatever the test put there is taken out.
        OEVIDOKNO_RÔZNE_KONTROLA() = nullptr;
        LegacyFixture::TearDown();
    }
    // Adds a payment of taxpayer 7 under record `rodcis1`. `datum` is the day of payment, the
    // fixed 05.03.2026 the second date column. The amount is written with two decimals, 600 as
    // 600.00. The ASSERT leaves only this helper: after a failed insert the calling test runs on,
    // already marked as failed.
    void platba(int rodcis1, const char *druh, double suma, const char *datum = "01.03.2026")
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into uhrady values (7,%1,'10001','DA','%2',%3,'%4','05.03.2026','popis')")
                             .arg(rodcis1)
                             .arg(QLatin1String(druh))
                             .arg(suma, 0, 'f', 2)
                             .arg(QLatin1String(datum))));
    }
    // Returns the first row whose cell equals the text exactly, or -1. Tests ask for a result of
    // at least 0, so they do not depend on the order of rows in the list.
    static int najdi(gui::Control &list, const QString &column, const QString &text)
    {
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.cellText(r, column) == text)
                return r;
        return -1;
    }
};

TEST_F(DialogTest, OverallReportPutsEachTaxpayersEntriesSideBySide)
{
    exec(QStringLiteral("insert into vymer values (7,'Kováč',100,1000,0,0,0,0,0)"));
    exec(QStringLiteral("insert into vymer values (8,'Stavby s.r.o.',-5,10,0,0,0,0,0)"));
    exec(QStringLiteral("insert into vymer values (9,'Nula',0,0,0,0,0,0,0)")); // nothing to report
    exec(QStringLiteral("insert into nedopl (rodcis,rodcis1,ks,nedopl) values (7,1,'10001',-50.5)"));
    exec(QStringLiteral("insert into splatky (tmst,rodcis,ks,suma,spl1,spl2,spl3,spl4) values ('t',7,'10001',1000,250,250,250,250)"));
    // Taxpayer 7 has two payments but one arrears row and one instalment row, so the payments
    // decide how many lines the report needs: two for 7, one for 8, none for 9, three in all.
    platba(1, "6", 600);
    platba(1, "8", 400, "02.03.2026");

    // The report asks before it rebuilds its table, so the answer has to be waiting when the call
    // starts.
    presenter_.answer(gui::Answer::Yes);
    EXPECT_EQ(CELKOVAZOSTAVA(), QVariant(true)) << boxes();
    ASSERT_EQ(count(QStringLiteral("celkzost")), 3);
    EXPECT_EQ(count(QStringLiteral("celkzost"), QStringLiteral("rodcis='7' and nedopl=-50.5 and suma=1000 and spl4=250 and uhrada=600 "
                                                               "and datuhr='01.03.2026' and druh='6' and saldo=100")),
              1);
    // The second payment goes on a continuation line with a blank taxpayer number and zeros in the
    // amounts already shown. A sum over the balance column thus counts each taxpayer once: 100 + 0
    // - 5 = 95.
    EXPECT_EQ(count(QStringLiteral("celkzost"), QStringLiteral("rodcis='' and nedopl=0 and suma=0 and uhrada=400 and druh='8' and saldo=0")), 1);
    // The full name is expected here although vymer holds only "Kováč" for this taxpayer.
    EXPECT_EQ(value(QStringLiteral("select rtrim(meno) from celkzost where rodcis='7'")).toString(), QStringLiteral("Kováč Ján"));
    EXPECT_EQ(count(QStringLiteral("celkzost"), QStringLiteral("rodcis='8' and meno='Stavby s.r.o.' and uhrada=0 and saldo=-5")), 1);

    // Declined: the table stays as it is.
    presenter_.answer(gui::Answer::No);
    // With vymer emptied a rebuild would have no assessments to work from, so three remaining
    // lines show that the old table was kept. Declining still returns true, unlike the refusal
    // below.
    exec(QStringLiteral("delete from vymer"));
    EXPECT_EQ(CELKOVAZOSTAVA(), QVariant(true));
    EXPECT_EQ(count(QStringLiteral("celkzost")), 3);
    // The register window's check refuses.
    OEVIDOKNO_RÔZNE_KONTROLA() = [](bool) { return false; };
    presenter_.answer(gui::Answer::Yes);
    EXPECT_EQ(CELKOVAZOSTAVA(), QVariant(false));
    EXPECT_EQ(count(QStringLiteral("celkzost")), 3);
}

TEST_F(DialogTest, CodebookOfTheRegisterInStampOrder)
{
    NAPLNCISELNIK(QStringLiteral("druhpopl"));
    // An empty codebook leaves a list of one blank entry, not an empty list.
    EXPECT_EQ(prem(QStringLiteral("G_CISELNIK")).toList(), QVariantList{QStringLiteral(" ")});
    // The later stamp is inserted first, and as plain text "01.02.2026" would also sort before
    // "15.01.2026". Getting A before B therefore proves ordering by time. The row with an empty
    // second column is kept beside that of 10001, while the one of 20002 is left out.
    exec(QStringLiteral("insert into druhpopl values ('01.02.2026 10:00:00:000','','B')"));
    exec(QStringLiteral("insert into druhpopl values ('15.01.2026 09:00:00:000','10001','A')"));
    exec(QStringLiteral("insert into druhpopl values ('01.01.2026 09:00:00:000','20002','X')"));
    NAPLNCISELNIK(QStringLiteral("druhpopl"));
    EXPECT_EQ(prem(QStringLiteral("G_CISELNIK")).toList(), (QVariantList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(DialogTest, PaymentsDialogListsPairedAndOtherPayments)
{
    platba(1, "8", 20);
    platba(1, "6", 100);
    platba(1, "9", 30); // arrears of the record: in neither list
    platba(2, "9", 40);
    platba(2, "5", 50);
    DLGUHRADY dlg(G_SHELL);
    dlg.NAPLNVIEW(7, 1);
    gui::Control &s = dlg[QStringLiteral("SPAUHRVIEW")];
    gui::Control &n = dlg[QStringLiteral("NESPAUHRVIEW")];
    // The view was filled for record 1: its kinds 8 and 6 are here, and both payments of record 2
    // are in the other list.
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.columnNames(), (QStringList{"SRODCIS1", "SUHRADA", "SDRUH", "SDATUHR", "SDATPREV", "SPOPIS"}));
    EXPECT_EQ(s.columnCaption(QStringLiteral("SUHRADA")), QStringLiteral("Úhrada"));
    EXPECT_GE(najdi(s, QStringLiteral("SDRUH"), QStringLiteral("Pokuta")), 0);
    EXPECT_GE(najdi(s, QStringLiteral("SDRUH"), QStringLiteral("Daň")), 0);
    EXPECT_EQ(n.rowCount(), 2);
    EXPECT_GE(najdi(n, QStringLiteral("NDRUH"), QStringLiteral("Nedoplatok")), 0);
    EXPECT_GE(najdi(n, QStringLiteral("NDRUH"), QStringLiteral("Záloha")), 0);
    G_APP_TITLE = QStringLiteral("Vartelsko");
    G_OFFICE_NAME = QStringLiteral("Vartelsko");
    // Kind 5 was listed as "Záloha" above; the same code reads "Kolky" once these two globals are
    // set, so the label depends on the office as well as on the code.
    EXPECT_EQ(DLGUHRADY::druhText(QStringLiteral("5")), QStringLiteral("Kolky"));
    EXPECT_EQ(DLGUHRADY::druhText(QStringLiteral(" ")), QStringLiteral("Daň"));

    // showModal returns only after the dialog has closed, so the click that closes it must be
    // registered beforehand.
    presenter_.onDialog([](gui::DialogWindow &d) { gui::testing::click(d[QStringLiteral("BTNNAVRAT")]); });
    EXPECT_EQ(dlg.showModal(), 0);
}

TEST_F(DialogTest, ObjectTypeDialogOffersTheOtherTypes)
{
    G_FEE_TABLES = {QStringLiteral("byt"), QStringLiteral("chaty"), QStringLiteral("garaze"), QStringLiteral("podnik"),
                    QStringLiteral("pozemky"), QStringLiteral("obytne"), QStringLiteral("ostatne")};
    DLGUPDTYP dlg(G_SHELL);
    dlg.NAPLNBOX(QStringLiteral("GARAZE"));
    gui::Control &box = dlg[QStringLiteral("TYPOBJ")];
    // Seven tables less the object's present type leave six. The upper-case GARAZE still removes
    // "garaze", so the comparison ignores case.
    EXPECT_EQ(box.itemCount(), 6);
    EXPECT_EQ(box.findItem(QStringLiteral("garaze")), -1);
    EXPECT_EQ(box.text(), QStringLiteral("byt"));
    presenter_.onDialog([](gui::DialogWindow &d) {
        gui::testing::choose(d[QStringLiteral("TYPOBJ")], QStringLiteral("pozemky"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    EXPECT_EQ(dlg.showModal(), 1);
    // The result 1 only says that the choice was confirmed; the chosen type itself is passed on in
    // this variable.
    EXPECT_EQ(prem(QStringLiteral("G_PRE_PRENOS")).toString(), QStringLiteral("pozemky"));
}

TEST_F(DialogTest, CadastreLookUpByParcelByOwnerAndInTheDialog)
{
    // The number 8001011234 stands as user on parcel 123/4 and as owner on 55. The look-ups below
    // depend on that difference.
    exec(QStringLiteral("insert into kataster values ('123/4','800001',150.5,'P1',12,3,'31234567','Obec','8001011234','Kováč Ján')"));
    exec(QStringLiteral("insert into kataster values ('55','800001',20,'P2',13,4,'8001011234','Kováč Ján','','')"));
    exec(QStringLiteral("insert into kataster values ('56','800002',30,'P3',14,5,'8001019999','Iný','','')"));

    KATASTER(7, QStringLiteral("Centrum"), QStringLiteral("800001"), QStringLiteral("123/4"));
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes();
    // The area is shown with two decimals and the two identity numbers are padded to 11
    // characters: 31234567 gets three blanks, 8001011234 one.
    EXPECT_EQ(presenter_.captionsAndTexts()[0].toStdString(),
              std::string("Číslo parcely:123/4: Kataster:Centrum\nVýmera:        150.50\nPKK:P1\nČíslo LV:12      Číslo EL:3\n"
                             "IČO vlastníka:31234567   \nVlastník:Obec\nIČO užívateľa:8001011234 \nUžívateľ:Kováč Ján\n"));

    presenter_.clear();
    // Parcel 999 does not exist, so the look-up falls back to parcels owned under the taxpayer's
    // number and finds 55.
    KATASTER(7, QStringLiteral("Centrum"), QStringLiteral("800001"), QStringLiteral("999"));
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_.captionsAndTexts()[0].left(59).toStdString(),
              std::string("IČO/RČ:8001011234: Číslo parcely:55       Kataster:Centrum\n")); // char(9) as stored

    presenter_.clear();
    // With the last argument true a missing parcel is reported at once, without the fallback to
    // the owner.
    KATASTER(7, QStringLiteral("Centrum"), QStringLiteral("800001"), QStringLiteral("999"), true);
    EXPECT_EQ(presenter_.captionsAndTexts().at(0), QStringLiteral("999: Parcela neexistuje"));

    // Neither the parcel nor the owner's parcels: the search dialog, by owner prefix.
    presenter_.clear();
    // No owner in the table has this number, so the fallback finds nothing as well and the search
    // dialog opens.
    exec(QStringLiteral("update evidpopl set rc='700101/0000' where rodcis=7"));
    // Stays -1 if the handler never gets as far as the list, which tells that apart from an empty
    // list.
    int rows = -1;
    presenter_.onDialog([&rows](gui::DialogWindow &d) {
        gui::testing::click(d[QStringLiteral("BTNOK")]); // both empty: nothing
        gui::testing::type(d[QStringLiteral("ICO")], QStringLiteral("800101"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
        rows = d[QStringLiteral("KATVIEW")].rowCount();
        gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
    });
    KATASTER(7, QStringLiteral("Centrum"), QStringLiteral("800001"), QStringLiteral("999"));
    EXPECT_EQ(presenter_.dialogsRun(), 1);
    // The prefix 800101 fits the owners of 55 and 56. Parcel 123/4 has such a number only as its
    // user and does not count; 56 lies in another cadastral area and still does.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
    EXPECT_TRUE(prem(QStringLiteral("G_PARAM2")).toString().isEmpty());
}

TEST_F(DialogTest, CadastreSearchTakesTypedPrefixesLiterally)
{
    // The rows come in near-pairs, so a prefix taken as a pattern would find one too many: "12_"
    // would also take 1243, and "80%" also 8001.
    exec(QStringLiteral("insert into kataster values ('12_3','800001',1,'P1',1,1,'111','A','','')"));
    exec(QStringLiteral("insert into kataster values ('1243','800001',1,'P2',1,1,'112','B','','')"));
    exec(QStringLiteral("insert into kataster values ('[12','800001',1,'P3',1,1,'80%1','C','','')"));
    exec(QStringLiteral("insert into kataster values ('5','800001',1,'P4',1,1,'8001','D','','')"));
    struct Case {
        const char *parcela, *ico;
        QStringList found;
    };
    const Case cases[] = {
        {"12_", "", {"12_3"}},        // "_" is no single-character wildcard
        {"[1", "", {"[12"}},          // "[" opens no character class
        {"", "80%", {"[12"}},         // "%" is no wildcard
        {"12", "", {"1243", "12_3"}}, // a plain prefix still finds every parcel it begins
    };
    DLGKATASTER dlg(G_SHELL);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.parcela) + "|" + c.ico);
        // Both fields are typed in every case, the empty one too, or the "80%" of the third case
        // would still narrow the fourth.
        gui::testing::type(dlg[QStringLiteral("PARCELA")], QString::fromUtf8(c.parcela));
        gui::testing::type(dlg[QStringLiteral("ICO")], QString::fromUtf8(c.ico));
        gui::testing::click(dlg[QStringLiteral("BTNOK")]);
        gui::Control &list = dlg[QStringLiteral("KATVIEW")];
        QStringList found;
        for (int r = 0; r < list.rowCount(); ++r)
            found << list.cellText(r, QStringLiteral("PARCELA"));
        // The order of the list is not under test. Expected lists must be written in sorted order,
        // where 1243 precedes 12_3 because "4" sorts before "_".
        found.sort();
        EXPECT_EQ(found, c.found);
    }
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

} // namespace
