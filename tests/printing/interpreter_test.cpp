// The print-template command interpreter over a small fee-register database: the parameter
// preparation, the commands that store, sum, count, read rows and ask the user, and the
// messages of its errors.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/testing.h"
#include "platform/rt/dates.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "printing/TlacInterpreter.h"
#include "support/office_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

class InterpreterTest : public OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        QFile schema(QStringLiteral(OBJEDNAVKY_SOURCE_DIR "/data/schema/legacy.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        ASSERT_TRUE(runScript(QString::fromUtf8(schema.readAll())));
        NAPLNGLOBAL();
        ZRUSPREMENNETLAC();
        G_DATA_SOURCE = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = QStringLiteral("2021");
        G_TABLE_SUFFIX = suffix();
        G_LOGGED_USER = QStringLiteral("NOVAK");
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        exec(QStringLiteral("create table tlacvzor (rodcis int, meno char(20), psc numeric(5,0), datum date)"));
        exec(QStringLiteral("insert into tlacvzor values (7, 'Ján', 12345, '2021-12-24')"));
        exec(QStringLiteral("insert into tlacvzor values (8, 'Eva', 2345, '2021-01-02')"));
        exec(QStringLiteral("insert into evidpopl (rodcis,priezvisko,prav,ulica,meno,titul,rc) values "
                            "(7,'Kováč','.F.','Hlavná 1','Ján','Ing.','800101/1234')"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,1,'10001','DA',10.50)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,1,'10001','PO',20)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (7,2,'20002','DA',100)"));
        exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,suma) values (8,1,'10001','XX',5)"));
        row_ = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from tlacvzor order by rodcis"));
        ASSERT_TRUE(row_->execute());
        row_->first();
    }
    void TearDown() override
    {
        row_.reset();
        ZRUSPREMENNETLAC();
        if (G_NOTICE_WINDOW)
            delete G_NOTICE_WINDOW.data();
        shell_.reset();
        NAPLNGLOBAL();
        OfficeFixture::TearDown();
    }

    VYSLEDOKPRO run(const QString &code, const QVariant &x1 = {}, const QVariant &x2 = {}, const QVariant &x3 = {},
                    bool ret = true, const QVariant &table = {})
    {
        return VYKONAJPRO(row_.get(), QStringLiteral("tlacvzor"), ret, code, x1, x2, x3, nullptr, table, 100);
    }
    static QString shown(const VYSLEDOKPRO &v)
    {
        if (v.prijemca)
            return QStringLiteral("<receiver>");
        if (v.isNil())
            return QStringLiteral("<nil>");
        return rt::valueToText(v.hodnota);
    }

    gui::testing::TestPresenter presenter_;
    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<sql::Select> row_;
};

struct Line
{
    const char *code;
    QVariant x1, x2, x3;
    bool ret;
    QString result;
    QStringList boxes; // "caption: text"
};

TEST_F(InterpreterTest, TemplateLinesAsATable)
{
    NASTAVPREMENNUTLAC(QStringLiteral("G_SUMA"), 56.0);
    NASTAVPREMENNUTLAC(QStringLiteral("G_RODCIS"), 7.0);
    NASTAVPREMENNUTLAC(QStringLiteral("G_RODCIS1"), 1.0);
    NASTAVPREMENNUTLAC(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("10001")});
    NASTAVPREMENNUTLAC(QStringLiteral("EVIDSTMT"), QStringLiteral("select rodcis from evidpopl"));
    G_DIALOG_RESULT1 = QStringLiteral("O'Brien");
    const QString sum = QStringLiteral("select PoplSuma = SUM(suma) from uhrady where rodcis=");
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
        {"FieldPut", u"1"_qs, u"meno"_qs, {}, true, u"<receiver>"_qs, {u"meno: Chyba pri FieldPut"_qs}},
        {"CloseAktual", {}, {}, {}, false, u""_qs, {}},
    };
    for (const Line &l : lines) {
        presenter_.clear();
        const VYSLEDOKPRO v = run(QString::fromUtf8(l.code), l.x1, l.x2, l.x3, l.ret, u"uhrady"_qs);
        const QString name = QString::fromUtf8(l.code) + u" " + l.x1.toString();
        EXPECT_EQ(shown(v), l.result) << name.toStdString();
        QStringList boxes;
        for (const QString &b : presenter_.captionsAndTexts())
            boxes << b;
        EXPECT_EQ(boxes, l.boxes) << name.toStdString();
    }
    EXPECT_EQ(PREMENNATLAC(u"n1"_qs).toDouble(), 12.5);
    EXPECT_EQ(PREMENNATLAC(u"T1"_qs).toString(), u"text"_qs);
    EXPECT_EQ(PREMENNATLAC(u"S1"_qs).toDouble(), 130.5);
    EXPECT_EQ(PREMENNATLAC(u"S2"_qs).toDouble(), 0.0);
    EXPECT_EQ(PREMENNATLAC(u"S3"_qs).toDouble(), 30.5);
    EXPECT_EQ(PREMENNATLAC(u"O1"_qs).toString().trimmed(), u"DA"_qs);
    EXPECT_EQ(PREMENNATLAC(u"O2"_qs).toString(), u" "_qs);
    EXPECT_EQ(PREMENNATLAC(u"R1"_qs).toDouble(), 7.0);
    bool exists = true;
    PREMENNATLAC(u"R2"_qs, &exists);
    EXPECT_FALSE(exists);
}

TEST_F(InterpreterTest, TemplateSqlRunsOnlyAsASelectAndAFailedOneReturnsNil)
{
    for (const QString &statement : {u"delete from uhrady"_qs, u"select 1 as PoplSuma; delete from uhrady"_qs}) {
        presenter_.clear();
        EXPECT_TRUE(run(u"SelectSuma"_qs, statement, {}, u"S"_qs).isNil());
        ASSERT_EQ(presenter_.boxes().size(), 1u);
        EXPECT_EQ(presenter_.boxes()[0].caption, u"SQLSelect"_qs);
    }
    EXPECT_EQ(count(u"uhrady"_qs), 4);
    presenter_.clear();
    // a rejected statement: the check's box, nil, no variable assigned
    EXPECT_TRUE(run(u"SumaSPodmienkou"_qs, u"suma"_qs, {}, u"S"_qs, true, u"uhrady"_qs).isNil());
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, u"SQLSelect"_qs);
    bool exists = true;
    PREMENNATLAC(u"S"_qs, &exists);
    EXPECT_FALSE(exists);
}

TEST_F(InterpreterTest, CurrentQueryOpenedWithTheRegisterFilterAndClosed)
{
    NASTAVPREMENNUTLAC(u"G_INDKS"_qs, QVariantList{u"10001"_qs, u"20002"_qs});
    NASTAVPREMENNUTLAC(u"EVIDSTMT"_qs, u"select rodcis from evidpopl"_qs);
    EXPECT_TRUE(run(u"SelectEAktual"_qs, u"select * from uhrady"_qs).prijemca);
    ASSERT_NE(DBTLAC(), nullptr);
    EXPECT_EQ(DBTLAC()->statement(),
              u"select * from uhrady where ( substring(ltrim(kspopl),1,5)='10001' or  substring(ltrim(kspopl),1,5)='20002')"
              " and (okruh='DA' or okruh='PO') and rodcis IN (select rodcis from evidpopl)"_qs);
    EXPECT_EQ(DBTLAC()->recCount(), 3);
    EXPECT_EQ(shown(run(u"CloseAktual"_qs, {}, {}, {}, false)), u""_qs);
    EXPECT_EQ(DBTLAC(), nullptr);
    EXPECT_TRUE(presenter_.boxes().empty());
}

TEST_F(InterpreterTest, RowCommandsSeekSkipAndTaxpayer)
{
    EXPECT_TRUE(run(u"Seek"_qs, u"8"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 8);
    EXPECT_TRUE(run(u"SeekRodcis"_qs, u"55"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 7);
    EXPECT_EQ(presenter_.captionsAndTexts(), (std::vector<QString>{u"        55: Rodné číslo sa nenašlo"_qs}));

    // without the repeated-print switch the row stays and the call gives nil
    EXPECT_TRUE(run(u"EvidPoplSkip"_qs).isNil());
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 7);
    NASTAVPREMENNUTLAC(u"G_OPAK_TLAC"_qs, true);
    EXPECT_TRUE(run(u"EvidPoplSkip"_qs).prijemca);
    EXPECT_EQ(row_->value(u"rodcis"_qs).toInt(), 8);

    auto taxpayer = std::make_unique<sql::Select>(*G_READ_CONNECTION, u"select * from evidpopl"_qs);
    ASSERT_TRUE(taxpayer->execute());
    taxpayer->first();
    const VYSLEDOKPRO v = VYKONAJPRO(taxpayer.get(), u"evidpopl"_qs, true, u"GetRodcis"_qs, u"ident"_qs);
    EXPECT_EQ(v.hodnota.toInt(), 7);
    EXPECT_EQ(G_TAXPAYER_NAME, u"Kováč"_qs);
    EXPECT_EQ(G_USER_NAME, u"Ján"_qs);
    EXPECT_EQ(G_TAXPAYER_PRINT_NAME, u"Kováč Ján Ing."_qs);
    EXPECT_EQ(PREMENNATLAC(u"G_RC"_qs).toString(), u"800101/1234"_qs);

    // a column the row lacks keeps the error's code
    run(u"FieldGet"_qs, u"nic"_qs);
    EXPECT_EQ(G_EVAL_ERROR_CODE, CHYBA_MENO);
    EXPECT_FALSE(G_EVAL_ERROR_TEXT.isEmpty());
}

TEST_F(InterpreterTest, ScreenCasAndTheNoticeWindow)
{
    NASTAVPREMENNUTLAC(u"CISLO"_qs, 125.0);
    run(u"Screen"_qs, u"CISLO"_qs);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_TRUE(presenter_.boxes()[0].caption.startsWith(u"[N]"_qs));
    EXPECT_TRUE(presenter_.boxes()[0].caption.endsWith(u"125"_qs));
    EXPECT_EQ(presenter_.boxes()[0].text, u"x2"_qs);

    const QString cas = run(u"Cas"_qs, u"CAS"_qs).hodnota.toString();
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_qs).match(cas).hasMatch()) << cas.toStdString();
    EXPECT_EQ(PREMENNATLAC(u"cas"_qs).toString(), cas);

    run(u"Info"_qs);
    ASSERT_TRUE(G_NOTICE_WINDOW);
    EXPECT_TRUE(G_NOTICE_WINDOW->isVisible());
    EXPECT_EQ(G_NOTICE_WINDOW->lowerText(), u"x1"_qs);
    EXPECT_EQ(G_NOTICE_WINDOW->upperText(), u"x2"_qs);
    run(u"ZrušInfo"_qs);
    EXPECT_FALSE(G_NOTICE_WINDOW->isVisible());
}

TEST_F(InterpreterTest, DialogsLeaveTheirAnswersForLaterLines)
{
    using gui::testing::click;
    using gui::testing::find;
    using gui::testing::type;
    presenter_.onDialog([](gui::DialogWindow &d) {
        type(*find(d, u"EDIT"_qs), u"  Hlavná  "_qs);
        click(*find(d, u"OK"_qs));
    });
    run(u"Dialog1"_qs, u"Ulica"_qs);
    EXPECT_EQ(G_DIALOG_RESULT1, u"Hlavná"_qs);
    EXPECT_EQ(shown(run(u"StoreChar"_qs, u"ulica CLIP_DIALOG1"_qs)), u"ulica Hlavná"_qs);

    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, u"NÁVRAT"_qs)); });
    run(u"Dialog1"_qs);
    EXPECT_EQ(G_DIALOG_RESULT1, u"_NAVRAT"_qs);

    QString start1, start2;
    presenter_.onDialog([&](gui::DialogWindow &d) {
        start1 = find(d, u"EDIT1"_qs)->text();
        start2 = find(d, u"EDIT2"_qs)->text();
        click(*find(d, u"OK"_qs));
    });
    run(u"Dialog2"_qs);
    EXPECT_EQ(start1, u"x1"_qs);
    EXPECT_EQ(start2, u"x2"_qs);
    EXPECT_EQ(G_DIALOG_RESULT1, u"x1"_qs);

    G_PERIOD_FROM = QDate(2021, 1, 1);
    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, u"NÁVRAT"_qs)); });
    run(u"DialogOdDo"_qs);
    EXPECT_FALSE(G_PERIOD_FROM.isValid());
    EXPECT_EQ(shown(run(u"StoreChar"_qs, u"od G_DATUMOD"_qs)), u"od "_qs + rt::emptyDateText());
}

} // namespace
