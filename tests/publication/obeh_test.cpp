// Submission of a demo order into the approval workflow: the archive check, the document
// row and its steps in both variants, and the refusal of a second submission.

#include "publication/ObehDokladov.h"
#include "support/workstation_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Runs obehDokladov against workflow tables that the fixture creates in the test database, then
// reads back the rows and the message boxes the presenter recorded. SetUp fills the users and step
// definitions and keeps the key of order 1. A test then creates the document table in one of its
// two shapes, adds archive copies under that key and submits. The outcome shows in the return
// value, in DOKLADY_OBEH and DOKLADY_FLOW, and in the boxes, which pile up until a test clears
// them.
class ObehTest : public WorkstationFixture {
protected:
    void prepareGlobals() override
    {
        // This login matches a row of A_USER, from which the step's UZIV_MENO is expected to be
        // filled.
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the statements below would run on a workstation that was not set up.
        if (HasFatalFailure())
            return;
        // The same key goes into the archive rows and is expected in ID_EXT_APP of the submitted
        // document.
        key_ = tmst(1);
        // The accounting system's workflow tables as an office has them.
        ASSERT_TRUE(exec(QStringLiteral("create table A_USER (uzivatel varchar(20), uzivatel_meno varchar(30), uzivatel_priezv varchar(30))")));
        // The doubled apostrophe is SQL escaping and stores O'Novák, so the submission has to
        // carry a quote in a name through its own statements.
        exec(QStringLiteral("insert into A_USER values ('NOVAK', 'Ján', 'O''Novák')"));
        exec(QStringLiteral("insert into A_USER values ('PREDN', 'Eva', 'Prvá')"));
        ASSERT_TRUE(exec(QStringLiteral("create table DOKLADY_AKCIE_ROLA (DRUH varchar(5), POPIS varchar(60), AKCIA varchar(10), "
                                        "ROLA varchar(20), dni int, poradie int, krok varchar(10), pov_kuhr char(1))")));
        // Three steps are defined with dni 0, 3 and 5. The simplified submission is expected to
        // write only the first, the full one two or three depending on the order's sum.
        exec(QStringLiteral("insert into DOKLADY_AKCIE_ROLA values ('OBJ', 'Zápis objednávky', 'OZAP_OBJ', 'Zapisovateľ', 0, 1, '1', 'A')"));
        exec(QStringLiteral("insert into DOKLADY_AKCIE_ROLA values ('OBJ', 'Podpis prednosta', 'FKV_PRE', 'Prednosta', 3, 2, '2', 'N')"));
        exec(QStringLiteral("insert into DOKLADY_AKCIE_ROLA values ('OBJ', 'Podpis Starosta', 'FKV_STA', 'Starosta', 5, 3, '3', 'N')"));
        const QString flow = QStringLiteral(
            "create table DOKLADY_FLOW (ID char(24), DRUH_DOK varchar(30), evc varchar(20), POPIS varchar(60), AKCIA varchar(10), "
            "ROLA varchar(20), STAV char(1), UZIV_KOD varchar(20), UZIV_MENO varchar(60), DAT_VYK varchar(10), DAT_DO varchar(10), "
            "cas_vyk varchar(8), DNI int, PORADIE int, KROK varchar(10), POZN varchar(10), NARADE varchar(10), POV_KUHR char(1))");
        ASSERT_TRUE(exec(flow));
    }
    // The document table: 16 columns for the simplified submission, 17 for the full one.
    void documentTable(bool full)
    {
        // The closing parenthesis belongs to the conditional tail, so both branches must end the
        // statement. A failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(exec(QStringLiteral(
                             "create table DOKLADY_OBEH (ID char(24), ID_EXT_APP char(24), DRUH_DOK varchar(30), EVC varchar(20), "
                             "PREDMET varchar(200), stav char(1), UZIV_KOD varchar(20), DAT_DOK varchar(10), POZN varchar(10), "
                             "PARTNER varchar(50), PARTNER_ID varchar(11), ICO varchar(15), HS char(4), SUMA numeric(14,2), "
                             "REZERVA varchar(10), ZMLUVA varchar(20)")
                         + (full ? QStringLiteral(", DAT_VLOZ varchar(30))") : QStringLiteral(")"))));
    }
    void archived(int copies)
    {
        // Rows are added to those already there, so repeated calls in one test sum up.
        for (int i = 0; i < copies; ++i)
            exec(QStringLiteral("insert into ") + accountingDatabase()
                 + QStringLiteral(".dbo.DMS_METADATA (ID_EXT_APP, EVC, ROK) values ('") + key_ + QStringLiteral("', '1', ")
                 + year() + u')');
    }

    QString key_;
};

} // namespace

TEST_F(ObehTest, TheArchiveMustHoldExactlyTwoCopies)
{
    documentTable(false);
    struct Case {
        int copies;
        const char *text;
    };
    // The copies accumulate over the cases: 0, then 0+1=1, then 1+2=3. The last case therefore
    // tests three copies, one too many, and not the accepted two.
    int total = 0;
    for (const Case &c : {Case{0, "Objednávka nebola vložená do archívu dokumentov"},
                          Case{1, "Objednávka alebo objednávka starosta/prednosta nebola vložená do archívu dokumentov"},
                          Case{2, "Nesprávny počet objednávok vložených do archívu dokumentov"}}) {
        archived(c.copies);
        total += c.copies;
        // Clearing before each call lets the size check below count only this case's boxes.
        presenter_->clear();
        EXPECT_FALSE(obehDokladov(key_));
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Počet objednávok v archíve dokumentov: ") + QString::number(total));
        EXPECT_TRUE(presenter_->boxes().front().text.startsWith(QString::fromUtf8(c.text)));
    }
    EXPECT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 0);
    EXPECT_EQ(count(QStringLiteral("DOKLADY_FLOW")), 0);
    // Three copies are still archived here, yet the first box must speak of the switched-off
    // circulation and not of the archive count.
    G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
    presenter_->clear();
    EXPECT_FALSE(obehDokladov(key_));
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Obeh dokladov nie je zapnutý"));
}

TEST_F(ObehTest, TheSimplifiedSubmissionWritesTheDocumentAndItsFirstStepOnce)
{
    documentTable(false);
    archived(2);
    // The application title and office name that the full test sets are left alone here, which
    // gives the simplified variant.
    EXPECT_TRUE(obehDokladov(key_));
    // The number is padded with spaces after the document kind. The value is compared exactly, so
    // the spaces count.
    const QString evc = QStringLiteral("OBJ          1");
    EXPECT_EQ(presenter_->boxes().back().text, QStringLiteral("Objednávka ") + evc + QStringLiteral(" bola vložená do obehu dokladov"));
    ASSERT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 1);
    EXPECT_EQ(value(QStringLiteral("select ID_EXT_APP from DOKLADY_OBEH")).toString(), key_);
    EXPECT_EQ(value(QStringLiteral("select EVC from DOKLADY_OBEH")).toString(), evc);
    EXPECT_EQ(value(QStringLiteral("select PREDMET from DOKLADY_OBEH")).toString(), QStringLiteral("Kancelársky papier A4, 80 g"));
    EXPECT_EQ(value(QStringLiteral("select DAT_DOK from DOKLADY_OBEH")).toString(), QStringLiteral("08/01/") + year());
    EXPECT_EQ(value(QStringLiteral("select stav from DOKLADY_OBEH")).toString(), QStringLiteral("N"));
    ASSERT_EQ(count(QStringLiteral("DOKLADY_FLOW")), 1);
    EXPECT_EQ(value(QStringLiteral("select AKCIA from DOKLADY_FLOW")).toString(), QStringLiteral("OZAP_OBJ"));
    EXPECT_EQ(value(QStringLiteral("select NARADE from DOKLADY_FLOW")).toString(), QStringLiteral("READY"));
    EXPECT_EQ(value(QStringLiteral("select UZIV_MENO from DOKLADY_FLOW")).toString(), QStringLiteral("O'Novák Ján"));
    // The step is tied to its document by a shared ID.
    EXPECT_EQ(value(QStringLiteral("select ID from DOKLADY_FLOW")).toString(),
              value(QStringLiteral("select ID from DOKLADY_OBEH")).toString());

    // Without this, front() below would still return a box of the first submission.
    presenter_->clear();
    EXPECT_FALSE(obehDokladov(key_));
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Objednávka ") + evc + QStringLiteral(" už existuje v obehu dokladov"));
    EXPECT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 1);
}

TEST_F(ObehTest, TheFullSubmissionAddsTheMayorsStepsFromTheLimitAndTheDueDates)
{
    documentTable(true);
    archived(2);
    // The title and the office name together select the full variant in this test, which also
    // needs the 17-column table.
    G_APP_TITLE = QStringLiteral("Lindavka Objednávky [1.2.3.456]");
    G_OFFICE_NAME = QStringLiteral("Lindavka");
    // The parameter names the user who gets the FKV_PRE step; his row in A_USER gives the expected
    // name Eva Prvá, first name first, while the submitter's name is written surname first.
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('OBEH_PREDN_UZIV', 'PREDN')"));
    // The limit is inclusive: a sum of 157.00 against 157 already brings in the FKV_STA step.
    G_MAYOR_LIMIT = 157; // order 1 is 157.00
    EXPECT_TRUE(obehDokladov(key_));
    EXPECT_EQ(count(QStringLiteral("DOKLADY_FLOW")), 3);
    EXPECT_EQ(value(QStringLiteral("select NARADE from DOKLADY_FLOW where AKCIA='OZAP_OBJ'")).toString(), QStringLiteral("READY"));
    EXPECT_EQ(value(QStringLiteral("select NARADE from DOKLADY_FLOW where AKCIA='FKV_PRE'")).toString(), QStringLiteral("WAIT"));
    EXPECT_EQ(value(QStringLiteral("select UZIV_MENO from DOKLADY_FLOW where AKCIA='FKV_PRE'")).toString(), QStringLiteral("Eva Prvá"));
    // The due dates lie before the order's 08/01 by the step's dni: 8-3=5 for FKV_PRE and 8-5=3
    // for FKV_STA.
    EXPECT_EQ(value(QStringLiteral("select DAT_DO from DOKLADY_FLOW where AKCIA='FKV_PRE'")).toString(), QStringLiteral("05/01/") + year());
    EXPECT_EQ(value(QStringLiteral("select DAT_DO from DOKLADY_FLOW where AKCIA='FKV_STA'")).toString(), QStringLiteral("03/01/") + year());
    EXPECT_EQ(value(QStringLiteral("select DAT_VLOZ from DOKLADY_OBEH")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000"));

    // One cent below the limit leaves the mayor's steps out.
    exec(QStringLiteral("delete from DOKLADY_OBEH"));
    // The old steps must go as well, or the count below would be 3+2=5. A document row left behind
    // would have the submission refused as already existing.
    exec(QStringLiteral("delete from DOKLADY_FLOW"));
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set p_dan=156.99 where cislo=1"));
    EXPECT_TRUE(obehDokladov(key_));
    EXPECT_EQ(count(QStringLiteral("DOKLADY_FLOW")), 2);
    EXPECT_EQ(count(QStringLiteral("DOKLADY_FLOW"), QStringLiteral("AKCIA='FKV_STA'")), 0);
}

TEST_F(ObehTest, AFailedStepLeavesNothingOfTheSubmission)
{
    documentTable(false);
    archived(2);
    // With only the step table gone, the document row can still be written, so the zero count
    // below shows that it does not outlive the failed step.
    exec(QStringLiteral("drop table DOKLADY_FLOW"));
    EXPECT_FALSE(obehDokladov(key_));
    EXPECT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 0);
    EXPECT_FALSE(presenter_->boxes().empty()); // the statement executor's report
    // All boxes are checked, so a notice that follows the error report fails the test too.
    for (const auto &b : presenter_->boxes())
        EXPECT_NE(b.caption, QStringLiteral("Oznam"));
}

TEST_F(ObehTest, AnOrderThatCouldNotBeReadIsNotSubmitted)
{
    // The order's table is missing (renamed): said once, and no document goes into the flow
    // with a number or a sum of 0, in either variant.
    documentTable(true);
    archived(2);
    // Asserted because with the table still in place the order would be readable and the test
    // would prove nothing.
    ASSERT_TRUE(exec(QStringLiteral("alter table objednavky") + suffix() + QStringLiteral(" rename to objednavky_stare")));
    for (const char *office : {"", "Lindavka"}) {
        G_OFFICE_NAME = QString::fromLatin1(office);
        // An empty office name starts with the terminating zero, so the first pass gets an empty
        // title and the simplified variant, the second the full one.
        G_APP_TITLE = *office ? QStringLiteral("Lindavka Objednávky [1.2.3.456]") : QString();
        presenter_->clear();
        EXPECT_FALSE(obehDokladov(key_)) << office;
        ASSERT_EQ(presenter_->boxes().size(), 1u) << office;
        EXPECT_EQ(presenter_->captionsAndTexts()[0],
                  QStringLiteral("Chyba pri čítaní: Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené."));
        EXPECT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 0);
        EXPECT_EQ(count(QStringLiteral("DOKLADY_FLOW")), 0);
    }
}

TEST_F(ObehTest, AReadOnlyUserSubmitsNothing)
{
    documentTable(false);
    archived(2);
    // The circulation is on and two copies are archived, so this flag is the only thing that
    // stands in the way.
    G_READ_ONLY_USER = true;
    EXPECT_FALSE(obehDokladov(key_));
    EXPECT_EQ(count(QStringLiteral("DOKLADY_OBEH")), 0);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Nemáte oprávnenie na zmenu údajov"));
}
