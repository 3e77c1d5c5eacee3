// The installations' own work-table layouts and print routines: the collated table, the one
// office's layout with its VAT rate, signature check and request form, the fifteen-line
// layout and the retired routine.

#include "print_fixture.h"

namespace {

class VariantsTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString objed = filePath(QStringLiteral("drive_c/vzory/Objed/"));
        const QString objedsql = filePath(QStringLiteral("drive_c/vzory/Objedsql/"));
        QDir().mkpath(objedsql);
        for (const QString &name : QDir(objed).entryList(QDir::Files))
            QFile::copy(objed + name, objedsql + name);
        QFile::copy(objed + QStringLiteral("Objednavka.docx"), objedsql + QStringLiteral("ziadanka.docx"));
        QFile::copy(objed + QStringLiteral("Objednavka.docx"), objed + QStringLiteral("Objednavka15.docx"));
    }
    QStringList shownNames() const
    {
        QStringList out;
        for (const QString &f : shown_.files)
            out << QFileInfo(f).fileName();
        return out;
    }
};

QStringList names(const QStringList &definitions)
{
    QStringList out;
    for (const QString &d : definitions)
        out << d.section(u' ', 0, 0);
    return out;
}

} // namespace

TEST_F(VariantsTest, TheLayoutsDifferWhereTheInstallationsDo)
{
    G_OFFICE_NAME = QStringLiteral("Marovka"); // the signature column belongs to the standard layout only
    struct Case {
        TLACVARIANT variant;
        int columns;
        const char *fifth, *last;
        bool meno, zdroj, podpis;
    } cases[] = {
        {TLACVARIANT::STANDARD, 99, "predmet1", "podpis", true, true, true},
        {TLACVARIANT::COLLATE, 98, "predmet1", "zdroj", true, true, false},
        {TLACVARIANT::NVAROS, 105, "datum", "podpis", false, true, true},
        {TLACVARIANT::PATNAST, 132, "predmet1", "rok", true, false, false},
        {TLACVARIANT::STARA, 97, "predmet1", "rok", true, false, false},
    };
    for (const Case &c : cases) {
        const TLACOBJEDNAVKA o = NAPLNTLACTABULKU(c.variant, tmst(1));
        ASSERT_EQ(o.vysledok, TLACOBJEDNAVKA::OK) << int(c.variant) << boxes().join(u'\n').toStdString();
        const QStringList n = names(o.stlpce);
        EXPECT_EQ(n.size(), c.columns) << int(c.variant);
        EXPECT_EQ(pracovneStlpce().size(), c.columns) << int(c.variant);
        EXPECT_EQ(n.value(4), QString::fromLatin1(c.fifth)) << int(c.variant);
        EXPECT_EQ(n.last(), QString::fromLatin1(c.last)) << int(c.variant);
        EXPECT_EQ(n.contains(QStringLiteral("meno")), c.meno) << int(c.variant);
        EXPECT_EQ(n.contains(QStringLiteral("zdroj")), c.zdroj) << int(c.variant);
        EXPECT_EQ(n.contains(QStringLiteral("podpis")), c.podpis) << int(c.variant);
        EXPECT_EQ(o.hodnoty.size(), c.columns);
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(VariantsTest, TheCollatedTableHasTheStandardRow)
{
    G_OFFICE_NAME = QStringLiteral("Zimrava");
    const TLACOBJEDNAVKA s = NAPLNTLACTABULKU(TLACVARIANT::STANDARD, tmst(1));
    const QVariantMap standard = pracovnyRiadok();
    const TLACOBJEDNAVKA c = NAPLNTLACTABULKU(TLACVARIANT::COLLATE, tmst(1));
    ASSERT_EQ(c.vysledok, TLACOBJEDNAVKA::OK);
    EXPECT_EQ(pracovnyRiadok(), standard);
    EXPECT_EQ(c.hodnoty, s.hodnoty);
    int collated = 0;
    for (const QString &d : c.stlpce)
        collated += d.endsWith(QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS")) ? 1 : 0;
    EXPECT_EQ(collated, 27);
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("telefon varchar(40)")));
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("mj1 char(5)")));
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("email varchar(40) COLLATE SQL_Slovak_CP1250_CI_AS")));
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("Ucet char(6) COLLATE SQL_Slovak_CP1250_CI_AS")));
    EXPECT_EQ(c.stlpce.first(), QStringLiteral("priezv varchar(100) COLLATE SQL_Slovak_CP1250_CI_AS"));
}

TEST_F(VariantsTest, TheOneOfficesLayoutTakesTheOrdersOwnVatRate)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set spolu1=110, p_dan=220, cmbVybavuje='") + QString(35, u'M')
         + QStringLiteral("' where cislo=1"));
    exec(QStringLiteral("insert into uctovnictvo.dbo.pr_program (rok, kod, popis) values ('2016', '1.1', 'Plánovanie a manažment')"));
    struct Case {
        const char *percDph;
        const char *dph1, *bezdph1, *dph;
    } cases[] = {
        {nullptr, "18.33", "91.67", "36.67"},
        {"10", "10.00", "100.00", "20.00"},
        {"0", "18.33", "91.67", "36.67"},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("delete from ") + o + QStringLiteral("_1"));
        if (c.percDph)
            exec(QStringLiteral("insert into ") + o + QStringLiteral("_1 (cislo, PercDPH) values (1, ") + QString::fromLatin1(c.percDph) + u')');
        ASSERT_EQ(NAPLNTLACTABULKU(TLACVARIANT::NVAROS, tmst(1)).vysledok, TLACOBJEDNAVKA::OK);
        const QVariantMap r = pracovnyRiadok();
        EXPECT_EQ(r.value(QStringLiteral("dph1")).toString().trimmed(), QString::fromLatin1(c.dph1));
        EXPECT_EQ(r.value(QStringLiteral("bezdph1")).toString().trimmed(), QString::fromLatin1(c.bezdph1));
        EXPECT_EQ(r.value(QStringLiteral("DPH")).toString().trimmed(), QString::fromLatin1(c.dph));
    }
    const QVariantMap r = pracovnyRiadok();
    EXPECT_EQ(r.value(QStringLiteral("datum")).toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(r.value(QStringLiteral("fin")).toString(), QStringLiteral("01116 ")); // char(6)
    EXPECT_EQ(r.value(QStringLiteral("ekon")).toString(), QStringLiteral("633006"));
    EXPECT_EQ(r.value(QStringLiteral("program")).toString(), QStringLiteral("Plánovanie a manažment"));
    EXPECT_EQ(r.value(QStringLiteral("vybavuje")).toString(), QString(30, u'M'));
    EXPECT_EQ(r.value(QStringLiteral("Vystavovatel")).toString(), QStringLiteral("Mária Kováčová").leftJustified(30, u' '));
    EXPECT_EQ(r.value(QStringLiteral("cmbrozp")).toString().trimmed(), QStringLiteral("Všeobecný materiál"));
    EXPECT_EQ(r.value(QStringLiteral("podpis")).toString(), QStringLiteral("c:\\tlac"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(VariantsTest, TheOneOfficeChecksTheSignatureAndPrintsTheRequestForm)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 1000;
    exec(QStringLiteral("create table doklady_flow (evc varchar(30), id varchar(60), akcia varchar(10), narade varchar(10))"));

    // Not signed: a user without privilege prints nothing.
    G_PRIVILEGED_USER = false;
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Objednávka nebola podpísaná")});
    EXPECT_TRUE(shown_.files.isEmpty());
    // A privileged user goes on.
    G_PRIVILEGED_USER = true;
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavkas.docx")});
    // The signed steps of orders 11 and 21 are not those of order 1; its own are.
    G_PRIVILEGED_USER = false;
    for (const char *evc : {"OBJ         11", "OBJ         21", "OBJ          1"}) {
        exec(QStringLiteral("insert into doklady_flow values ('") + QString::fromLatin1(evc) + QStringLiteral("', 'x") + suffix()
             + QStringLiteral("', 'FKV_PRE', 'DONE')"));
        presenter_->clear();
        shown_.files.clear();
        BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
        if (QString::fromLatin1(evc).endsWith(QStringLiteral(" 1"))) {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
            EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavkas.docx")});
        } else {
            EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Objednávka nebola podpísaná")}) << evc;
            EXPECT_TRUE(shown_.files.isEmpty()) << evc;
        }
    }

    // The request form, after the automatic head-of-office copy (no archive: it is saved
    // in the scratch folder and not shown).
    shown_.files.clear();
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("ZIADANKA"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("ziadanka.docx")});
}

TEST_F(VariantsTest, AFailedSignatureCountIsNoSignatureAndACostCentreFindsItsYearsSteps)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 1000;
    G_PRIVILEGED_USER = false;

    // The workflow's step table cannot be read: the failure is said, and the copy is not
    // printed as if it were signed.
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    const QStringList b = boxes();
    ASSERT_EQ(b.size(), 2) << b.join(u'\n').toStdString();
    EXPECT_TRUE(b.at(0).startsWith(QStringLiteral("Chyba SQLSelect: "))) << b.at(0).toStdString();
    EXPECT_EQ(b.at(1), QStringLiteral("Upozornenie: Objednávka nebola podpísaná"));
    EXPECT_TRUE(shown_.files.isEmpty());

    // The workflow names its documents by the time stamp of their submission; at an office
    // with a cost centre the table suffix is the year and the centre.
    exec(QStringLiteral("create table doklady_flow (evc varchar(30), id varchar(60), akcia varchar(10), narade varchar(10))"));
    exec(QStringLiteral("insert into doklady_flow values ('OBJ          1', '14 Jan ") + year()
         + QStringLiteral(" 10:21:07:113', 'FKV_PRE', 'DONE')"));
    exec(QStringLiteral("insert into doklady_flow values ('OBJ          2', '14 Jan ") + QString::number(year().toInt() - 1)
         + QStringLiteral(" 10:21:07:113', 'FKV_PRE', 'DONE')"));
    const struct {
        QString suffix;
        qlonglong number;
        int steps;
    } cases[] = {{year(), 1, 1}, {year() + QStringLiteral("_1105"), 1, 1}, {year() + QStringLiteral("_1105"), 2, 0}};
    for (const auto &c : cases) {
        G_TABLE_SUFFIX = c.suffix;
        EXPECT_EQ(PODPISOVEKROKY(c.number, QStringLiteral("prednosta")), c.steps) << c.suffix.toStdString() << ' ' << c.number;
    }
}

TEST_F(VariantsTest, FifteenLinesAndTheRetiredRoutinePrintTheirOwnTemplates)
{
    G_OFFICE_NAME = QStringLiteral("Harvino");
    ASSERT_TRUE(BTNTLAC15CEZSQL(tmst(2)));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavka15.docx")});
    QVariantMap r = pracovnyRiadok();
    EXPECT_EQ(r.value(QStringLiteral("Text1")).toString(), QString(254, u' '));
    EXPECT_EQ(r.value(QStringLiteral("Text2")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("predmet15")).toString(), QString());

    shown_.files.clear();
    G_OFFICE_NAME = QStringLiteral("Obec");
    ASSERT_TRUE(XXX20140522_BTNTLACCEZSQL(tmst(2)));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavka.docx")});
    r = pracovnyRiadok();
    EXPECT_EQ(r.size(), 97);
    EXPECT_EQ(r.value(QStringLiteral("priezv")).toString(), QStringLiteral("IT Servis Dunaj s.r.o.").leftJustified(100, u' '));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}
