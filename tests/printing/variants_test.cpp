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
    }
    // The approval workflow's tables as far as the signature check reads them: a document's
    // row (identifier and the order's key) and its steps (under the same identifier).
    void workflow()
    {
        exec(QStringLiteral("create table DOKLADY_OBEH (ID char(24), ID_EXT_APP char(24), EVC varchar(20))"));
        exec(QStringLiteral("create table DOKLADY_FLOW (ID char(24), EVC varchar(20), AKCIA varchar(10), NARADE varchar(10))"));
    }
    // An order submitted into the workflow under the identifier (the time stamp of the
    // submission) with one step of the action in the state.
    void submitted(const QString &id, const QString &orderKey, int number, const char *action, const char *state = "DONE")
    {
        const QString evc = QStringLiteral("OBJ ") + QString::number(number).rightJustified(10, u' ');
        exec(QStringLiteral("insert into DOKLADY_OBEH values (") + sql::quote(id) + u',' + sql::quote(orderKey) + u','
             + sql::quote(evc) + u')');
        exec(QStringLiteral("insert into DOKLADY_FLOW values (") + sql::quote(id) + u',' + sql::quote(evc) + u','
             + sql::quote(QString::fromLatin1(action)) + u',' + sql::quote(QString::fromLatin1(state)) + u')');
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
        TlacVariant variant;
        int columns;
        const char *fifth, *last;
        bool meno, zdroj, podpis;
    } cases[] = {
        {TlacVariant::standard, 99, "predmet1", "podpis", true, true, true},
        {TlacVariant::COLLATE, 98, "predmet1", "zdroj", true, true, false},
        {TlacVariant::nvaros, 105, "datum", "podpis", false, true, true},
        {TlacVariant::patnastRiadkov, 132, "predmet1", "rok", true, false, false},
        {TlacVariant::stara, 97, "predmet1", "rok", true, false, false},
    };
    for (const Case &c : cases) {
        const TlacObjednavka o = naplnTlacTabulku(c.variant, tmst(1));
        ASSERT_EQ(o.vysledok, TlacObjednavka::OK) << int(c.variant) << boxes().join(u'\n').toStdString();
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
    const TlacObjednavka s = naplnTlacTabulku(TlacVariant::standard, tmst(1));
    const QVariantMap standard = pracovnyRiadok();
    const TlacObjednavka c = naplnTlacTabulku(TlacVariant::COLLATE, tmst(1));
    ASSERT_EQ(c.vysledok, TlacObjednavka::OK);
    EXPECT_EQ(pracovnyRiadok(), standard);
    EXPECT_EQ(c.hodnoty, s.hodnoty);
    int collated = 0;
    for (const QString &d : c.stlpce)
        collated += d.endsWith(QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS")) ? 1 : 0;
    EXPECT_EQ(collated, 27);
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("telefon varchar(40)")));
    EXPECT_TRUE(c.stlpce.contains(QStringLiteral("mj1 char(10)")));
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
        ASSERT_EQ(naplnTlacTabulku(TlacVariant::nvaros, tmst(1)).vysledok, TlacObjednavka::OK);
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

TEST_F(VariantsTest, AVatRateThatCouldNotBeReadPrintsNothing)
{
    // The order's rate cannot be read (its table is missing): said once, and nothing is
    // printed at the standard rate in its place.
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    const QString o = QStringLiteral("objednavky") + suffix();
    ASSERT_TRUE(exec(QStringLiteral("drop table ") + o + QStringLiteral("_1")));
    EXPECT_EQ(naplnTlacTabulku(TlacVariant::nvaros, tmst(1)).vysledok, TlacObjednavka::chybaVyberu);
    EXPECT_TRUE(pracovnyRiadok().isEmpty());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Chyba pri čítaní: Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené.")});
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("objednavka"));
    EXPECT_TRUE(shown_.files.isEmpty());
}

TEST_F(VariantsTest, TheOneOfficeChecksTheSignatureAndPrintsTheRequestForm)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 1000;
    workflow();

    // Not signed: a user without privilege prints nothing.
    G_PRIVILEGED_USER = false;
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Objednávka nebola podpísaná")});
    EXPECT_TRUE(shown_.files.isEmpty());
    // A privileged user goes on.
    G_PRIVILEGED_USER = true;
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavkas.docx")});
    // Signed: printed without a word.
    G_PRIVILEGED_USER = false;
    submitted(QStringLiteral("02 Feb ") + year() + QStringLiteral(" 09:00:00:000"), tmst(1), 1, "FKV_PRE");
    presenter_->clear();
    shown_.files.clear();
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavkas.docx")});

    // The request form, after the automatic head-of-office copy (no archive: it is saved
    // in the scratch folder and not shown).
    shown_.files.clear();
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("ZIADANKA"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("ziadanka.docx")});
}

TEST_F(VariantsTest, AFailedSignatureCountIsNoSignature)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 1000;
    G_PRIVILEGED_USER = false;

    // The workflow's tables cannot be read: the failure is said (and nothing is claimed of
    // the signature that was not counted), and the copy is not printed as if it were signed.
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    const QStringList b = boxes();
    ASSERT_EQ(b.size(), 1) << b.join(u'\n').toStdString();
    EXPECT_TRUE(b.at(0).startsWith(QStringLiteral("Chyba pri čítaní z databázy: "))) << b.at(0).toStdString();
    EXPECT_TRUE(shown_.files.isEmpty());
}

TEST_F(VariantsTest, TheSignatureIsTheOrdersOwnAcrossTheYearBoundaryAndAtACostCentre)
{
    workflow();
    const int y = year().toInt();
    const auto at = [](int year, const char *dayAndTime) {
        return QString::fromLatin1(dayAndTime).arg(year);
    };
    // Last year's order 1 (another row, another key), signed on 5 January of this year.
    const QString lastYearsOrder1 = QStringLiteral("12 Dec %1 10:00:00:000").arg(y - 1);
    submitted(at(y, "05 Jan %1 08:30:00:000"), lastYearsOrder1, 1, "FKV_PRE");
    // This year's order 2, submitted and signed in January of next year.
    submitted(at(y + 1, "10 Jan %1 09:15:00:000"), tmst(2), 2, "FKV_PRE");
    // This year's order 3: only the mayor's step is done, the head of office's is waiting.
    submitted(at(y, "03 Mar %1 11:00:00:000"), tmst(3), 3, "FKV_STA");
    exec(QStringLiteral("insert into DOKLADY_FLOW select ID, EVC, 'FKV_PRE', 'READY' from DOKLADY_OBEH where ID_EXT_APP=")
         + sql::quote(tmst(3)));
    // Order 11 of this year, signed: not order 1's signature.
    submitted(at(y, "04 Apr %1 12:00:00:000"), QStringLiteral("04 Apr %1 11:59:00:000").arg(y), 11, "FKV_PRE");

    const struct {
        int order;
        const char *kind;
        QString suffix;
        int steps;
    } cases[] = {
        {1, "prednosta", year(), 0},                          // last year's signature is not this year's
        {2, "prednosta", year(), 1},                          // signed in the next year
        {3, "prednosta", year(), 0},                          // its head-of-office step is not done
        {3, "starosta", year(), 1},                           // its mayor's step is
        {2, "prednosta", year() + QStringLiteral("_1105"), 1}, // at an office with a cost centre
        {1, "prednosta", year() + QStringLiteral("_1105"), 0},
    };
    for (const auto &c : cases) {
        G_TABLE_SUFFIX = c.suffix;
        EXPECT_EQ(podpisoveKroky(tmst(c.order), QString::fromLatin1(c.kind)), std::optional<int>(c.steps))
            << c.order << ' ' << c.kind << ' ' << c.suffix.toStdString();
    }
    G_TABLE_SUFFIX = suffix();

    // The print itself: this year's order 1 is not printed for last year's signature.
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 100000;
    G_PRIVILEGED_USER = false;
    BTNTLACCEZSQL_NVAROS(tmst(1), QStringLiteral("prednosta"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Objednávka nebola podpísaná")});
    EXPECT_TRUE(shown_.files.isEmpty());
    presenter_->clear();
    BTNTLACCEZSQL_NVAROS(tmst(2), QStringLiteral("prednosta"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavkas.docx")});
}

TEST_F(VariantsTest, FifteenLinesAndTheRetiredRoutinePrintTheirOwnTemplates)
{
    G_OFFICE_NAME = QStringLiteral("Harvino");
    ASSERT_TRUE(BTNTLAC15CEZSQL(tmst(2)));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Objednavka15.docx")});
    // The shipped fifteen-line template: every field it names is in the work table.
    const QString text = docxText(shown_.files.value(0));
    EXPECT_TRUE(text.contains(QStringLiteral("1.\tServis a aktualizácia serverov\t"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nMnožstvo spolu: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'«')) << text.toStdString();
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
