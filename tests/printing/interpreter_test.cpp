// The print-template command interpreter over a small fee-register database: the parameter
// preparation, the commands that store, sum, count, read rows and ask the user, and the
// messages of its errors.

#include "core/UTILITY.h"
#include "legacy/ProgramyPoplatkov.h"
#include "platform/rt/dates.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "printing/TlacInterpreter.h"
#include "support/workstation_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include "support/test_paths.h"

namespace {

// Runs single template commands through VYKONAJPRO against a small database and compares the
// returned value, the message boxes and the template variables left behind. SetUp builds the
// schema, adds a two-row table tlacvzor and opens it as row_, the current row that the field and
// seek commands work on. Variables and dialog answers are global, so one command can prepare the
// next; prepareGlobals and TearDown clear the variables so that they do not pass between tests.
// The fee program and street list fixtures further down extend this one with their own tables.
class InterpreterTest : public WorkstationFixture {
protected:
    bool withDemoData() const override { return false; }
    void prepareGlobals() override
    {
        zrusPremenneTlac();
        G_YEAR = QStringLiteral("2021");
        G_LOGGED_USER = QStringLiteral("NOVAK");
    }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (HasFatalFailure())
            return;
        registrujProgramyPoplatkov();
        QFile schema((testpaths::sourceDir() + QStringLiteral("/data/schema/legacy.sql")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        ASSERT_TRUE(runScript(QString::fromUtf8(schema.readAll())));
        exec(QStringLiteral("create table tlacvzor (rodcis int, meno char(20), psc numeric(5,0), datum date)"));
        exec(QStringLiteral("insert into tlacvzor values (7, 'Ján', 12345, '2021-12-24')"));
        exec(QStringLiteral("insert into tlacvzor values (8, 'Eva', 2345, '2021-01-02')"));
        exec(QStringLiteral("insert into evidpopl (rodcis,priezvisko,prav,ulica,meno,titul,rc) values "
                            "(7,'Kováč','.F.','Hlavná 1','Ján','Ing.','800101/1234')"));
        // The amounts are chosen so that each filter gives its own sum: 135.5 for all four rows,
        // 130.5 for rodcis 7, 110.5 for okruh DA, and 30.5 for rodcis 7 with rodcis1 1.
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,1,'10001','DA',10.50)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,1,'10001','PO',20)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,2,'20002','DA',100)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (8,1,'10001','XX',5)"));
        // The order by fixes the row positions the tests rely on: 7 is the first row and 8 the
        // next.
        row_ = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from tlacvzor order by rodcis"));
        ASSERT_TRUE(row_->execute());
        row_->first();
    }
    void TearDown() override
    {
        // The open query is released before the base TearDown, because it refers to the read
        // connection.
        row_.reset();
        zrusPremenneTlac();
        if (G_NOTICE_WINDOW)
            delete G_NOTICE_WINDOW.data();
        WorkstationFixture::TearDown();
    }

    // Runs one command on row_. A parameter left out reaches the command as its own name, so tests
    // see "x1" or "x2" where they gave nothing. ret asks for the value back: StoreChar returns the
    // text with true and the receiver with false, though some commands, such as Program SLOVNE,
    // return their value either way.
    VysledokPro run(const QString &code, const QVariant &x1 = {}, const QVariant &x2 = {}, const QVariant &x3 = {},
                    bool ret = true, const QVariant &table = {})
    {
        return VYKONAJPRO(row_.get(), QStringLiteral("tlacvzor"), ret, code, x1, x2, x3, nullptr, table, 100);
    }
    static QString shown(const VysledokPro &v)
    {
        // The receiver and nil are told apart before the value is turned into text, so that
        // neither can be mistaken for an empty result.
        if (v.prijemca)
            return QStringLiteral("<receiver>");
        if (v.isNil())
            return QStringLiteral("<nil>");
        return rt::valueToText(v.hodnota);
    }

    std::unique_ptr<sql::Select> row_;
};

// One command with its expected outcome. Parameters written as {} are invalid QVariants, which
// means not given; an empty boxes list means that no message may appear.
struct Line
{
    const char *code;
    QVariant x1, x2, x3;
    bool ret;
    QString result;
    QStringList boxes; // "caption: text"
};

// The lines run in order on the same row and variables, so their order matters: FieldPut writes
// "Eva" into meno and the FieldGet after it must read that back.
TEST_F(InterpreterTest, TemplateLinesAsATable)
{
    nastavPremennuTlac(QStringLiteral("G_SUMA"), 56.0);
    nastavPremennuTlac(QStringLiteral("G_RODCIS"), 7.0);
    // Together with G_RODCIS this narrows SumaPreRodcis to the payments with rodcis 7 and rodcis1
    // 1, 10.50 + 20 = 30.5. SelectSuma, which filters by rodcis alone, also counts the 100 and
    // gives 130.5.
    nastavPremennuTlac(QStringLiteral("G_RODCIS1"), 1.0);
    // The commands with E in their name keep to this fee kind and to the rodcis values of
    // EVIDSTMT. SumaECelkom therefore gives 30.5, where SumaCelkom gives 135.5.
    nastavPremennuTlac(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("10001")});
    nastavPremennuTlac(QStringLiteral("EVIDSTMT"), QStringLiteral("select rodcis from evidpopl"));
    // The apostrophe tests the replacement of CLIP_DIALOG1 inside a quoted SQL text. The count
    // must come back as 0 without a message, so the statement has to stay well formed.
    G_DIALOG_RESULT1 = QStringLiteral("O'Brien");
    // Ends in an open comparison on purpose: SelectSuma appends x2, so "7" completes the
    // condition. For 99 no row matches, and the NULL sum is returned as 0.
    const QString sum = QStringLiteral("select PoplSuma = SUM(suma) from uhrady where rodcis=");
    // In the preparation lines the same placeholder gives different texts: {psc} is "123 45" with
    // an empty code but VAL('12345') for StoreChar, which can be evaluated later. Calculations are
    // evaluated when every part has a value, as in VAL('3') * 2 + G_SUMA = 6 + 56 = 62; with the
    // unknown name nic the text is returned unchanged. Command names must match exactly, so
    // "selectsuma" and "SelectSuma " with a trailing blank are both unknown.
    const Line lines[] = {
        // preparation of the parameters
        {"", u"rok G_ROK"_qs, {}, {}, true, u"rok 2021"_qs, {}},
        {"StoreVar", u"G_YEAR"_qs, {}, {}, true, u"2021"_qs, {}},
        {"StoreChar", u"G_ROK"_qs, {}, {}, true, u"G_ROK"_qs, {}},
        {"StoreChar", u"a|b|c"_qs, {}, {}, true, u"a,b,c"_qs, {}},
        {"StoreChar", u"   "_qs, {}, {}, true, u"x1"_qs, {}},
        {"StoreChar", u" a "_qs, {}, {}, true, u" a "_qs, {}},
        {"", u"{psc}"_qs, {}, {}, true, u"123 45"_qs, {}},
        {"StoreChar", u"{psc}"_qs, {}, {}, true, u"VAL('12345')"_qs, {}},
        {"StoreChar", u"{datum}"_qs, {}, {}, true, u"CTOD('24.12.2021')"_qs, {}},
        {"StoreChar", u"{meno}/{rodcis}"_qs, {}, {}, true, u"Ján/VAL('7')"_qs, {}},
        // the store commands
        {"StoreNum", u"12.50"_qs, u"N1"_qs, {}, true, u"12.5"_qs, {}},
        {"StoreNum", u"abc"_qs, {}, {}, true, u"0"_qs, {}},
        {"StoreVar", u"VAL('3') * 2 + G_SUMA"_qs, {}, {}, true, u"62"_qs, {}},
        {"StoreVar", u"nic + 1"_qs, {}, {}, true, u"nic + 1"_qs, {}},
        // values keep their kind: a number is not joined to a text, so the parameter stays text
        {"StoreVar", u"'Suma ' + G_SUMA"_qs, {}, {}, true, u"'Suma ' + G_SUMA"_qs, {}},
        {"StoreVar", u"ALLTRIM(' Suma ') + STR(G_SUMA, 5, 1)"_qs, {}, {}, true, u"Suma 56.0"_qs, {}},
        // a condition is the template's text (an SQL condition as often as not) unless "&" asks
        // for its value
        {"StoreVar", u"1=1"_qs, {}, {}, true, u"1=1"_qs, {}},
        {"StoreVar", u"G_SUMA>1000"_qs, {}, {}, true, u"G_SUMA>1000"_qs, {}},
        {"StoreVar", u"G_SUMA > 50 and G_RODCIS = 7"_qs, {}, {}, true, u"G_SUMA > 50 and G_RODCIS = 7"_qs, {}},
        {"StoreVar", u"&G_SUMA > 50 and G_RODCIS = 7"_qs, {}, {}, true, u".T."_qs, {}},
        {"StoreVar", u"&G_SUMA>1000"_qs, {}, {}, true, u".F."_qs, {}},
        // a function's own condition: the function is a value and is evaluated; a condition
        // beside it is still the template's text
        {"StoreVar", u"IIF(G_SUMA > 50, G_SUMA, 0)"_qs, {}, {}, true, u"56"_qs, {}},
        {"StoreVar", u"IIF({rodcis} > 100, {rodcis}, 0)"_qs, {}, {}, true, u"0"_qs, {}},
        {"StoreVar", u"IIF(G_SUMA > 50 and (G_RODCIS = 7), 1, 2) + 1"_qs, {}, {}, true, u"2"_qs, {}},
        {"StoreVar", u"IIF(G_SUMA > 50, 1, 0) = 1"_qs, {}, {}, true, u"IIF(G_SUMA > 50, 1, 0) = 1"_qs, {}},
        {"StoreVar", u"(G_SUMA > 50)"_qs, {}, {}, true, u"(G_SUMA > 50)"_qs, {}},
        {"StoreChar", u"text"_qs, u"T1"_qs, {}, false, u"<receiver>"_qs, {}},
        // the frame's errors
        {"selectsuma", {}, {}, {}, true, u"<receiver>"_qs, {u"selectsuma: Neznámy kód činnosti"_qs}},
        {"SelectSuma ", {}, {}, {}, true, u"<receiver>"_qs, {u"SelectSuma : Neznámy kód činnosti"_qs}},
        {"Program", u"NIC"_qs, {}, {}, true, u"Neznámy program"_qs, {u"NIC: Neznámy program"_qs}},
        {"Program", {}, {}, {}, true, u"Neznámy program"_qs, {u"x1: Neznámy program"_qs}},
        {"", u"abc"_qs, u"1zle"_qs, {}, true, u"abc"_qs,
         {u"Prázdny kód činnosti/         4: ,abc,1zle"_qs}},
        // the amount in words
        {"Program", u"SLOVNE"_qs, u"2500"_qs, u"[ Eur]"_qs, true, u"DVETISÍCPÄŤSTO Eur"_qs, {}},
        {"Program", u"SLOVNE"_qs, u"G_SUMA"_qs, u"[ cent]"_qs, false, u"PÄŤDESIATŠESŤ cent"_qs, {}},
        {"Program", u"SLOVNE"_qs, u"IIF(G_SUMA > 50, G_SUMA, 0)"_qs, u"[ Eur]"_qs, true, u"PÄŤDESIATŠESŤ Eur"_qs, {}},
        {"Program", u"SLOVNE"_qs, u"-7"_qs, u"[ Eur]"_qs, true, u"MÍNUS SEDEM Eur"_qs, {}},
        {"Program", u"SLOVNE"_qs, u"nic"_qs, u"[ Eur]"_qs, true, u" "_qs,
         {u"Program: Globálna premenná nic neexistuje"_qs}},
        // sums and counts on the read connection
        {"SelectSuma", sum, u"7"_qs, u"S1"_qs, true, u"130.5"_qs, {}},
        {"SelectSuma", sum, u"99"_qs, u"S2"_qs, true, u"0"_qs, {}},
        {"SelectSuma", sum, u"99"_qs, {}, false, u"<receiver>"_qs, {}},
        {"SelectSuma", u"select PoplSuma = count(*) from evidpopl where priezvisko='CLIP_DIALOG1'"_qs, {}, {}, true,
         u"0"_qs, {}},
        {"SumaSPodmienkou", u"suma"_qs, u"okruh='DA'"_qs, {}, true, u"110.5"_qs, {}},
        {"SumaESPodmienkou", u"suma"_qs, u"rodcis>0"_qs, {}, true, u"30.5"_qs, {}},
        {"SumaPreRodcis", u"suma"_qs, {}, u"S3"_qs, true, u"30.5"_qs, {}},
        {"SumaCelkom", u"suma"_qs, {}, {}, true, u"135.5"_qs, {}},
        {"SumaECelkom", u"suma"_qs, {}, {}, true, u"30.5"_qs, {}},
        {"PocetViet", {}, {}, {}, true, u"4"_qs, {}},
        {"PocetViet", {}, u"okruh='DA'"_qs, {}, true, u"2"_qs, {}},
        {"SelectPreRodcis", u"okruh"_qs, {}, u"O1"_qs, true, u"DA"_qs, {}},
        {"SelectPreRodcis1", u"suma"_qs, {}, {}, true, u"10.5"_qs, {}},
        {"SelectPreRodcis", u"popis"_qs, {}, u"O2"_qs, true, u" "_qs, {}},
        // the row commands
        {"FieldGet", u"rodcis"_qs, u"R1"_qs, {}, true, u"7"_qs, {}},
        {"FieldGet", u"nic"_qs, u"R2"_qs, {}, true, u"<receiver>"_qs, {u"FieldGet: Chyba pri FieldGet:nic"_qs}},
        {"FieldPut", u"'Eva'"_qs, u"meno"_qs, {}, true, u"<receiver>"_qs, {}},
        {"FieldGet", u"meno"_qs, {}, {}, true, u"Eva"_qs, {}},
        {"FieldPut", u"G_SUMA"_qs, u"psc"_qs, {}, true, u"<receiver>"_qs, {}},
        {"FieldGet", u"psc"_qs, {}, {}, true, u"56"_qs, {}},
        // a value the column cannot hold, a column the row lacks
        {"FieldPut", u"abc"_qs, u"psc"_qs, {}, true, u"<receiver>"_qs, {u"psc: Chyba pri FieldPut"_qs}},
        {"FieldPut", u"'Ján Ján Ján Ján Ján Ján'"_qs, u"meno"_qs, {}, true, u"<receiver>"_qs,
         {u"meno: Chyba pri FieldPut"_qs}},
        {"FieldPut", u"1"_qs, u"nic"_qs, {}, true, u"<receiver>"_qs, {u"nic: Chyba pri FieldPut"_qs}},
        {"CloseAktual", {}, {}, {}, false, u""_qs, {}},
    };
    for (const Line &l : lines) {
        presenter_->clear();
        // The table argument is uhrady, so the sum and count commands read the payments while {…},
        // FieldGet and FieldPut work on the tlacvzor row.
        const VysledokPro v = run(QString::fromUtf8(l.code), l.x1, l.x2, l.x3, l.ret, u"uhrady"_qs);
        const QString name = QString::fromUtf8(l.code) + u" " + l.x1.toString();
        EXPECT_EQ(shown(v), l.result) << name.toStdString();
        QStringList boxes;
        for (const QString &b : presenter_->captionsAndTexts())
            boxes << b;
        // Compared for lines without messages too, so an unexpected box fails the line that raised
        // it.
        EXPECT_EQ(boxes, l.boxes) << name.toStdString();
    }
    // Stored as "N1" and read as "n1": variable names do not depend on case.
    EXPECT_EQ(premennaTlac(u"n1"_qs).toDouble(), 12.5);
    EXPECT_EQ(premennaTlac(u"T1"_qs).toString(), u"text"_qs);
    EXPECT_EQ(premennaTlac(u"S1"_qs).toDouble(), 130.5);
    EXPECT_EQ(premennaTlac(u"S2"_qs).toDouble(), 0.0);
    EXPECT_EQ(premennaTlac(u"S3"_qs).toDouble(), 30.5);
    EXPECT_EQ(premennaTlac(u"O1"_qs).toString().trimmed(), u"DA"_qs);
    EXPECT_EQ(premennaTlac(u"O2"_qs).toString(), u" "_qs);
    EXPECT_EQ(premennaTlac(u"R1"_qs).toDouble(), 7.0);
    // Starts as true so that false can only come from the call. The failed FieldGet above must not
    // have created R2.
    bool exists = true;
    premennaTlac(u"R2"_qs, &exists);
    EXPECT_FALSE(exists);
}

// A template statement has to be one plain select. Refused are a delete, a second statement after
// a semicolon or without one, and a select that writes into a table. The last text depends on
// comment nesting: if block comments do not nest, the delete stands outside the comment.
TEST_F(InterpreterTest, TemplateSqlRunsOnlyAsASelectAndAFailedOneReturnsNil)
{
    for (const QString &statement :
         {u"delete from uhrady"_qs, u"select 1 as PoplSuma; delete from uhrady"_qs,
          u"select 1 as PoplSuma delete from uhrady"_qs, u"select count(*) as PoplSuma into kopia from uhrady"_qs,
          u"select 1 as PoplSuma /* /* */ ; delete from uhrady -- */ */"_qs}) {
        presenter_->clear();
        EXPECT_TRUE(run(u"SelectSuma"_qs, statement, {}, u"S"_qs).isNil());
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, u"Vzor tlače - chyba"_qs);
        // The message must not repeat the refused statement to the user.
        EXPECT_FALSE(presenter_->boxes()[0].text.contains(u"delete"_qs, Qt::CaseInsensitive));
    }
    // The four payments from SetUp are still there, so none of the deletes ran.
    EXPECT_EQ(count(u"uhrady"_qs), 4);
    presenter_->clear();
    // a rejected statement: the check's box, nil, no variable assigned
    EXPECT_TRUE(run(u"SumaSPodmienkou"_qs, u"suma"_qs, {}, u"S"_qs, true, u"uhrady"_qs).isNil());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, u"Chyba pri čítaní z databázy"_qs);
    bool exists = true;
    premennaTlac(u"S"_qs, &exists);
    EXPECT_FALSE(exists);
}

// SelectEAktual adds the register's filter to a plain select: one comparison for each entry of
// G_INDKS, the two areas DA and PO, and the EVIDSTMT subquery.
TEST_F(InterpreterTest, CurrentQueryOpenedWithTheRegisterFilterAndClosed)
{
    nastavPremennuTlac(u"G_INDKS"_qs, QVariantList{u"10001"_qs, u"20002"_qs});
    nastavPremennuTlac(u"EVIDSTMT"_qs, u"select rodcis from evidpopl"_qs);
    EXPECT_TRUE(run(u"SelectEAktual"_qs, u"select * from uhrady"_qs).prijemca);
    ASSERT_NE(DBTLAC(), nullptr);
    EXPECT_EQ(DBTLAC()->statement(),
              u"select * from uhrady where ( substring(ltrim(kspopl),1,5)='10001' or  substring(ltrim(kspopl),1,5)='20002')"
              " and (okruh='DA' or okruh='PO') and rodcis IN (select rodcis from evidpopl)"_qs);
    // Three of the four payments pass. The one of rodcis 8 has area XX, and 8 is not in evidpopl
    // either.
    EXPECT_EQ(DBTLAC()->recCount(), 3);
    EXPECT_EQ(shown(run(u"CloseAktual"_qs, {}, {}, {}, false)), u""_qs);
    // CloseAktual must clear the shared query as well as close it, so that DBTLAC() does not point
    // to a finished one.
    EXPECT_EQ(DBTLAC(), nullptr);
    EXPECT_TRUE(presenter_->boxes().empty());
}

// An SQL condition in a parameter reaches its statement as the template wrote it.
TEST_F(InterpreterTest, AConditionInAParameterReachesTheStatementAsWritten)
{
    // A variable of the column's name would make the condition a logical value.
    nastavPremennuTlac(u"RODCIS"_qs, 2000.0);
    // Both conditions would be true as values, 1=1 by itself and rodcis>1000 through the variable
    // 2000, and the statement would then end in a logical value. The trailing blank of the first
    // parameter must survive too, or "where" would run into the condition.
    for (const QString &condition : {u"1=1"_qs, u"rodcis>1000"_qs}) {
        EXPECT_TRUE(run(u"SelectAktual"_qs, u"select * from evidpopl where "_qs, condition).prijemca);
        ASSERT_NE(DBTLAC(), nullptr) << condition.toStdString();
        EXPECT_EQ(DBTLAC()->statement(), u"select * from evidpopl where "_qs + condition);
    }
}

TEST_F(InterpreterTest, RowCommandsSeekSkipAndTaxpayer)
{
    EXPECT_TRUE(run(u"Seek"_qs, u"8"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 8);
    // A failed search shows the number right-aligned to ten characters and leaves the cursor on
    // the first row, not on row 8 where the Seek before it stood.
    EXPECT_TRUE(run(u"SeekRodcis"_qs, u"55"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 7);
    // The presenter is not cleared before this, so a single box also shows that the successful
    // Seek raised none.
    EXPECT_EQ(presenter_->captionsAndTexts(), (std::vector<QString>{u"        55: Rodné číslo sa nenašlo"_qs}));

    // without the repeated-print switch the row stays and the call gives nil
    EXPECT_TRUE(run(u"EvidPoplSkip"_qs).isNil());
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 7);
    // With the switch on, EvidPoplSkip moves to the next row of row_, here from 7 to 8, and
    // returns the receiver instead of nil.
    nastavPremennuTlac(u"G_OPAK_TLAC"_qs, true);
    EXPECT_TRUE(run(u"EvidPoplSkip"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 8);

    // GetRodcis needs a row with the taxpayer's columns, which tlacvzor lacks, so it gets its own
    // query and a direct VYKONAJPRO call. Besides returning rodcis it fills the name globals: the
    // print name joins priezvisko, meno and titul with blanks, and rc goes into the variable G_RC.
    auto taxpayer = std::make_unique<sql::Select>(*G_READ_CONNECTION, u"select * from evidpopl"_qs);
    ASSERT_TRUE(taxpayer->execute());
    taxpayer->first();
    const VysledokPro v = VYKONAJPRO(taxpayer.get(), u"evidpopl"_qs, true, u"GetRodcis"_qs, u"ident"_qs);
    EXPECT_EQ(v.hodnota.toInt(), 7);
    EXPECT_EQ(G_TAXPAYER_NAME, u"Kováč"_qs);
    EXPECT_EQ(G_USER_NAME, u"Ján"_qs);
    EXPECT_EQ(G_TAXPAYER_PRINT_NAME, u"Kováč Ján Ing."_qs);
    EXPECT_EQ(premennaTlac(u"G_RC"_qs).toString(), u"800101/1234"_qs);

    // a column the row lacks keeps the error's code
    run(u"FieldGet"_qs, u"nic"_qs);
    EXPECT_EQ(G_EVAL_ERROR_CODE, chybaMeno);
    EXPECT_FALSE(G_EVAL_ERROR_TEXT.isEmpty());
}

TEST_F(InterpreterTest, ScreenCasAndTheNoticeWindow)
{
    nastavPremennuTlac(u"CISLO"_qs, 125.0);
    // The value of CISLO ends the caption, after a type mark that is [N] for a number. The box
    // text is the second parameter, left out here and so "x2".
    run(u"Screen"_qs, u"CISLO"_qs);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_TRUE(presenter_->boxes()[0].caption.startsWith(u"[N]"_qs));
    EXPECT_TRUE(presenter_->boxes()[0].caption.endsWith(u"125"_qs));
    EXPECT_EQ(presenter_->boxes()[0].text, u"x2"_qs);

    // Cas returns the time as HH:MM:SS and also stores it in the variable named by its first
    // parameter.
    const QString cas = run(u"Cas"_qs, u"CAS"_qs).hodnota.toString();
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_qs).match(cas).hasMatch()) << cas.toStdString();
    EXPECT_EQ(premennaTlac(u"cas"_qs).toString(), cas);

    run(u"Info"_qs);
    ASSERT_TRUE(G_NOTICE_WINDOW);
    EXPECT_TRUE(G_NOTICE_WINDOW->isVisible());
    EXPECT_EQ(G_NOTICE_WINDOW->lowerText(), u"x1"_qs);
    EXPECT_EQ(G_NOTICE_WINDOW->upperText(), u"x2"_qs);
    run(u"ZrušInfo"_qs);
    // ZrušInfo hides the notice window but does not destroy it, which is why the pointer can still
    // be used here and TearDown has to delete it.
    EXPECT_FALSE(G_NOTICE_WINDOW->isVisible());
}

TEST_F(InterpreterTest, DialogsLeaveTheirAnswersForLaterLines)
{
    using gui::testing::click;
    using gui::testing::find;
    using gui::testing::type;
    // The handler must be set before run, as the dialog opens and closes inside that call. The
    // blanks around the typed text must be gone from the stored answer, which a later parameter
    // picks up through CLIP_DIALOG1.
    presenter_->onDialog([](gui::DialogWindow &d) {
        type(*find(d, u"EDIT"_qs), u"  Hlavná  "_qs);
        click(*find(d, u"OK"_qs));
    });
    run(u"Dialog1"_qs, u"Ulica"_qs);
    EXPECT_EQ(G_DIALOG_RESULT1, u"Hlavná"_qs);
    EXPECT_EQ(shown(run(u"StoreChar"_qs, u"ulica CLIP_DIALOG1"_qs)), u"ulica Hlavná"_qs);

    presenter_->onDialog([](gui::DialogWindow &d) { click(*find(d, u"NÁVRAT"_qs)); });
    run(u"Dialog1"_qs);
    // Leaving the dialog replaces the earlier answer with the marker "_NAVRAT", so later lines do
    // not go on with "Hlavná".
    EXPECT_EQ(G_DIALOG_RESULT1, u"_NAVRAT"_qs);

    // The handler reads the fields before it clicks OK, which shows what Dialog2 offers at the
    // start: its own parameters. Confirming them unchanged makes the first one the answer.
    QString start1, start2;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        start1 = find(d, u"EDIT1"_qs)->text();
        start2 = find(d, u"EDIT2"_qs)->text();
        click(*find(d, u"OK"_qs));
    });
    run(u"Dialog2"_qs);
    EXPECT_EQ(start1, u"x1"_qs);
    EXPECT_EQ(start2, u"x2"_qs);
    EXPECT_EQ(G_DIALOG_RESULT1, u"x1"_qs);

    // A valid date is set first so that the test can see it being cleared: leaving DialogOdDo
    // makes the date invalid, and G_DATUMOD is then replaced by the text of an empty date.
    G_PERIOD_FROM = QDate(2021, 1, 1);
    presenter_->onDialog([](gui::DialogWindow &d) { click(*find(d, u"NÁVRAT"_qs)); });
    run(u"DialogOdDo"_qs);
    EXPECT_FALSE(G_PERIOD_FROM.isValid());
    EXPECT_EQ(shown(run(u"StoreChar"_qs, u"od G_DATUMOD"_qs)), u"od "_qs + rt::emptyDateText());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The fee register's programs: instalments, payments, overpayment, the fee kind's name,
// and the street list.

class FeeProgramsTest : public InterpreterTest {
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        if (HasFatalFailure())
            return;
        nastavPremennuTlac(u"G_INDKS"_qs, QVariantList{u"10001"_qs});
        nastavPremennuTlac(u"G_RODCIS"_qs, 9.0);
        // Two instalment rows of taxpayer 9 for the fee kind, one of another kind (each its own key).
        exec(u"insert into splatky (tmst,rodcis,ks,spl1,spl2,spl3,spl4) values ('s1',9,'10001',100,50,25,NULL)"_qs);
        // The leading blank in ' 10001' must not keep the row out of the sum, and its NULL
        // instalments must count as nothing.
        exec(u"insert into splatky (tmst,rodcis,ks,spl1,spl2,spl3,spl4) values ('s2',9,' 10001',10,5,NULL,NULL)"_qs);
        exec(u"insert into splatky (tmst,rodcis,ks,spl1,spl2,spl3,spl4) values ('s3',9,'20002',1000,1000,1000,1000)"_qs);
        // Payments of taxpayer 9: six that count, and ones of another area, kind or fee.
        const char *uhrady[][4] = {
            {"DA", "6", "15.03.2021", "60"}, {"PO", " ", "02.01.2021", "10"}, {"DA", "6", "20.02.2021", "50"},
            {"DA", "5", "01.01.2021", "5"},  {"DA", "6", "30.12.2021", "90"}, {"PO", "6", "10.01.2021", "20"},
            {"DA", "6", "11.11.2021", "80"}, {"XX", "6", "01.01.2021", "999"}, {"DA", "7", "01.01.2021", "999"},
        };
        for (const auto &u : uhrady)
            exec(u"insert into uhrady (rodcis,kspopl,okruh,druh,datuhr,suma) values (9,'10001','"_qs + QString::fromUtf8(u[0])
                 + u"','"_qs + QString::fromUtf8(u[1]) + u"','"_qs + QString::fromUtf8(u[2]) + u"',"_qs
                 + QString::fromUtf8(u[3]) + u")"_qs);
        // Right in every respect except the fee kind, so it shows when the filter by G_INDKS is
        // lost.
        exec(u"insert into uhrady (rodcis,kspopl,okruh,druh,datuhr,suma) values (9,'20002','DA','6','01.01.2021',999)"_qs);
        exec(u"create table cispristup (ksymbol char(10), pristup char(3), popis varchar(60))"_qs);
        exec(u"insert into cispristup values ('10001','BYT','Byty a nebytové priestory')"_qs);
        exec(u"insert into cispristup values ('20002','PSY','  Poplatok za psa  ')"_qs);
    }
    // Runs a program by name without asking for its value, so the result is nil, the receiver or a
    // text the program returns by itself.
    VysledokPro program(const QString &name) { return run(u"Program"_qs, name, {}, {}, false); }
    // Builds the expected list as doubles, matching the form that list() gives the numbers.
    static QVariantList cisla(std::initializer_list<double> values)
    {
        QVariantList out;
        for (double v : values)
            out << v;
        return out;
    }
    static QVariantList list(const char *name)
    {
        QVariantList out;
        // Numbers are turned into doubles whatever numeric type the program stored, while texts
        // such as dates stay texts. Both can then be compared with a plain list.
        for (const QVariant &v : premennaTlac(QString::fromLatin1(name)).toList())
            out << (v.typeId() == QMetaType::QString ? v : QVariant(v.toDouble()));
        return out;
    }
};

TEST_F(FeeProgramsTest, InstalmentsSumTheFirstFourOfTheFeeKind)
{
    EXPECT_TRUE(program(u"SPLÁTKY"_qs).isNil());
    // Two rows add up by position: 100 + 10, 50 + 5, 25 + NULL and NULL + NULL. The list has
    // twelve places, of which the program fills four.
    EXPECT_EQ(list("G_SUMASPL"), cisla({110, 55, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A taxpayer without instalments: twelve zeros, not the sums of the run before.
    nastavPremennuTlac(u"G_RODCIS"_qs, 7.0);
    EXPECT_TRUE(program(u"SPLÁTKY"_qs).isNil());
    EXPECT_EQ(list("G_SUMASPL"), cisla({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(presenter_->boxes().empty());
}

TEST_F(FeeProgramsTest, PaymentsAreTheFourEarliestOfTheAreaAndKinds)
{
    EXPECT_TRUE(program(u"ÚHRADY"_qs).isNil());
    // The order is by calendar date although the dates are written day first. Sorted as text,
    // 11.11.2021 would come before 20.02.2021 and push out 15.03.2021.
    EXPECT_EQ(list("G_DATUMUHR"), (QVariantList{u"02.01.2021"_qs, u"10.01.2021"_qs, u"20.02.2021"_qs, u"15.03.2021"_qs}));
    EXPECT_EQ(list("G_SUMAUHR"), cisla({10, 20, 50, 60}));
    // Advance payments count when the template says so; a longer name selects the program.
    nastavPremennuTlac(u"G_ZALOHA_DO_DANE"_qs, true);
    EXPECT_TRUE(program(u"ÚHRADY zálohy"_qs).isNil());
    // The payment of kind 5 dated 01.01.2021 is now the earliest, so it takes the first place and
    // the 60 of March drops out of the four.
    EXPECT_EQ(list("G_SUMAUHR"), cisla({5, 10, 20, 50}));
    // Another taxpayer with two payments: the rest stays blank and zero.
    nastavPremennuTlac(u"G_RODCIS"_qs, 7.0);
    // Gives the payments of taxpayer 7 a kind that counts and two different dates. The 100 under
    // fee kind 20002 is changed as well but stays out because of G_INDKS.
    exec(u"update uhrady set druh='6', datuhr=case when okruh='DA' then '05.05.2021' else '06.05.2021' end where rodcis=7"_qs);
    EXPECT_TRUE(program(u"ÚHRADY"_qs).isNil());
    EXPECT_EQ(list("G_SUMAUHR"), cisla({10.5, 20, 0, 0}));
    // An unused date is ten blanks, as wide as a written date, so the printed column keeps its
    // width.
    EXPECT_EQ(list("G_DATUMUHR").mid(2), (QVariantList{QString(10, u' '), QString(10, u' ')}));
    EXPECT_TRUE(presenter_->boxes().empty());
}

// A negative PUB5 is an overpayment, and PUB1 to PUB4 are the instalments it covers in turn, with
// the shares going to PUB11 to PUB14. With -150 the first takes 100 and the second 50, and the
// result is nil. With -500 the four take 400 and 100 remains, which gives the receiver, as does a
// PUB5 of 0 or above.
TEST_F(FeeProgramsTest, OverpaymentIsSetAgainstTheInstalmentsInTurn)
{
    const struct {
        double pub5, pub1;
        const char *result;
        std::initializer_list<double> shares;
    } cases[] = {
        {-150, 100, "<nil>", {100, 50, 0, 0}},
        {-100, 100, "<nil>", {100, 0, 0, 0}},
        {-500, 100, "<receiver>", {100, 100, 100, 100}},
        {0, 100, "<receiver>", {0, 0, 0, 0}},
        {25, 100, "<receiver>", {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        nastavPremennuTlac(u"PUB5"_qs, c.pub5);
        nastavPremennuTlac(u"PUB1"_qs, c.pub1);
        for (const char *n : {"PUB2", "PUB3", "PUB4"})
            nastavPremennuTlac(QString::fromLatin1(n), 100.0);
        nastavPremennuTlac(u"PUB12"_qs, 777.0); // an earlier run's share is reset
        EXPECT_EQ(shown(program(u"PREPLATOK"_qs)), QString::fromLatin1(c.result)) << c.pub5;
        QVariantList shares;
        for (const char *n : {"PUB11", "PUB12", "PUB13", "PUB14"})
            shares << premennaTlac(QString::fromLatin1(n)).toDouble();
        EXPECT_EQ(shares, cisla(c.shares)) << c.pub5;
    }
}

TEST_F(FeeProgramsTest, FeeKindNameAndItsFailures)
{
    // The name of 10001 does not come from cispristup, where SetUp stored another text for it.
    // 20002 does come from there, with its surrounding blanks removed.
    EXPECT_EQ(shown(program(u"NAZOV_KS"_qs)), u"Daň z nehnuteľností"_qs);
    nastavPremennuTlac(u"G_INDKS"_qs, QVariantList{u"20002"_qs});
    EXPECT_EQ(shown(program(u"NAZOV_KS"_qs)), u"Poplatok za psa"_qs);
    // The apostrophe must reach the query as part of the text: no such kind exists, so the result
    // is nil without an error box.
    nastavPremennuTlac(u"G_INDKS"_qs, QVariantList{u"O'Neil"_qs});
    EXPECT_TRUE(program(u"NAZOV_KS"_qs).isNil());
    EXPECT_TRUE(presenter_->boxes().empty());
    // A query the server rejects: its box, nil, and the outputs stay reset.
    exec(u"drop table cispristup"_qs);
    EXPECT_TRUE(program(u"NAZOV_KS"_qs).isNil());
    exec(u"drop table splatky"_qs);
    EXPECT_TRUE(program(u"SPLÁTKY"_qs).isNil());
    // Twelve zeros after a failed query mean that the program resets its output before it reads.
    EXPECT_EQ(list("G_SUMASPL"), cisla({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // One box from each of the two failed programs, as the presenter is not cleared between them.
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    for (const auto &b : presenter_->boxes())
        EXPECT_EQ(b.caption, u"Chyba pri čítaní z databázy"_qs);
}

// Runs the ULICE program, which gathers the streets of six property tables into one work list.
// SetUp creates those tables, property() adds a row to one of them and zoznam() reads the list
// back.
class StreetListTest : public InterpreterTest {
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        if (HasFatalFailure())
            return;
        // The fee register's property tables, as far as the list reads them.
        exec(u"drop table byt"_qs);
        // The tables share one column order and differ only in the name of the area column.
        // property() depends on this, as it inserts by position.
        const struct {
            const char *table, *area;
        } tables[] = {{"garaze", "r15"}, {"chaty", "r15"}, {"obytne", "r17"}, {"ostatne", "r17"}, {"podnik", "r17"}, {"byt", "r19"}};
        for (const auto &t : tables)
            exec(u"create table "_qs + QString::fromLatin1(t.table)
                 + u" (ulica char(32) NULL, ks char(10), supis char(9), popis char(60), rodcis int, priezvisko char(40), "_qs
                 + QString::fromLatin1(t.area) + u" numeric(10,0), p_dan numeric(14,2))"_qs);
    }
    void property(const char *table, const QVariant &street, int rodcis)
    {
        // An invalid QVariant becomes NULL and an empty string stays an empty text. The list
        // treats them differently: the empty street is listed, the NULL one is not.
        exec(u"insert into "_qs + QString::fromLatin1(table) + u" values ("_qs
             + (street.isValid() ? sql::quote(street.toString()) : u"NULL"_qs) + u",'10001','12/3','Garáž',"_qs
             + QString::number(rodcis) + u",'Kováč',20,15.5)"_qs);
    }
    // The list's rows as street -> house number.
    QMap<QString, QString> zoznam()
    {
        QMap<QString, QString> out;
        sql::Select s(*G_WRITE_CONNECTION, u"select ulica, popisne from "_qs + uliceTabulka());
        if (!s.execute()) {
            // A failed read is returned as a row of its own, so it cannot pass for an empty list.
            out.insert(u"<error>"_qs, s.errorInfo().text());
            return out;
        }
        for (int i = 1; i <= s.recCount(); ++i)
            out.insert(s.row(i).value(0).toString().trimmed(), s.row(i).value(1).toString());
        return out;
    }
};

TEST_F(StreetListTest, HouseNumbersAreCutOffAndRightAligned)
{
    // The number is what follows the last blank, comma or hyphen, up to three characters,
    // right-aligned to five: "Hlavná-7b" gives "   7b". Four characters, as in 1234 or 12/3, are
    // no longer recognised and give 0, as does a street without a number. The texts of one or two
    // letters and the empty one are returned as they are, padded.
    const struct {
        const char *street;
        const char *number;
    } cases[] = {
        {"Hlavná 5", "    5"},   {"Hlavná 12", "   12"},  {"Hlavná,7", "    7"},    {"Hlavná-7b", "   7b"},
        {"Hlavná 123", "  123"}, {"Hlavná 1234", "    0"}, {"Hlavná 12/3", "    0"}, {"Hlavná", "    0"},
        {"A", "    A"},          {"AB", "   AB"},        {"", "     "},
    };
    const char *tables[] = {"garaze", "chaty", "obytne", "ostatne", "podnik", "byt"};
    int n = 0;
    for (const auto &c : cases) {
        // Eleven cases spread over six tables give each table at least one row, so a table left
        // out of the list shows as a missing street.
        property(tables[n % 6], QString::fromUtf8(c.street), 100 + n);
        ++n;
    }
    property("garaze", QVariant(), 99); // no street: not listed
    G_DIALOG_RESULT1.clear();
    EXPECT_TRUE(run(u"Program"_qs, u"ULICE"_qs).isNil());
    // front() would be invalid on an empty list, but the streamed message is evaluated only when
    // the expectation fails, and then there is a box.
    EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->captionsAndTexts().front().toStdString();
    const QMap<QString, QString> list = zoznam();
    EXPECT_EQ(list.size(), int(std::size(cases)));
    for (const auto &c : cases)
        EXPECT_EQ(list.value(QString::fromUtf8(c.street)), QString::fromUtf8(c.number)) << c.street;

    // A second run with a prefix holds only its own rows; an apostrophe in the prefix is text.
    G_DIALOG_RESULT1 = u"Hlavná 1"_qs;
    run(u"Program"_qs, u"ULICE"_qs);
    // QMap returns its keys sorted, and "/" comes before the digits, so 12/3 stands between 12 and
    // 123.
    EXPECT_EQ(zoznam().keys(), (QStringList{u"Hlavná 12"_qs, u"Hlavná 12/3"_qs, u"Hlavná 123"_qs, u"Hlavná 1234"_qs}));
    G_DIALOG_RESULT1 = u"O'Brien"_qs;
    run(u"Program"_qs, u"ULICE"_qs);
    EXPECT_TRUE(zoznam().isEmpty());
    EXPECT_TRUE(presenter_->boxes().empty());
    // The list belongs to this instance and login.
    EXPECT_EQ(uliceTabulka(), u"##ulice_NOVAK_"_qs + QString::number(QCoreApplication::applicationPid()));
}

TEST_F(StreetListTest, AFailedInsertLeavesTheListEmpty)
{
    property("garaze", u"Hlavná 5"_qs, 1);
    G_DIALOG_RESULT1.clear();
    run(u"Program"_qs, u"ULICE"_qs);
    // The first run has to succeed, so that the empty list at the end shows that the failed run
    // removed the earlier row as well.
    ASSERT_EQ(zoznam().size(), 1);
    exec(u"drop table podnik"_qs);
    // garaze still holds a matching street, yet nothing of it may remain: one missing table
    // empties the whole list.
    EXPECT_TRUE(run(u"Program"_qs, u"ULICE"_qs).isNil());
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes().back().caption, u"Chyba pri zápise"_qs);
    EXPECT_TRUE(zoznam().isEmpty());
    // STMT keeps the statement that failed, and its text names the dropped table.
    EXPECT_TRUE(premennaTlac(u"STMT"_qs).toString().contains(u" from podnik where ulica like "_qs));
}
