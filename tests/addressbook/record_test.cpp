// The partner record: writes through both table forms (streets in ADRESAR, or in KIRT in
// the personal-data mode), key allocation, normalisation, and values with apostrophes.

#include "adresar_fixture.h"

namespace {

class RecordTest : public AdresarFixture {
protected:
    // A legal person whose texts carry apostrophes.
    static void vypln(C_R_ADRESAR &r)
    {
        r.DRUH(QStringLiteral("P"));
        r.NAZFIR1(QStringLiteral("Ján's s.r.o."));
        r.ULICA(QStringLiteral("O'Neillova 5"));
        r.ULICA_BC(QStringLiteral("O'Neillova"));
        r.CISLO_OR(QStringLiteral("5"));
        r.PSC(QStringLiteral("811 01"));
        r.MESTO(QStringLiteral("Bratislava"));
        r.PSCMES(QStringLiteral("811 01  Bratislava"));
        r.ICO_ORG(QStringLiteral("51234567"));
        r.DICO(QStringLiteral("SK2121234567"));
        r.POZN(QStringLiteral("dodávateľ 'A'"));
    }

    // Inserts two partners in a row and changes the first; checks both table forms.
    void roundTrip(bool gdpr)
    {
        G_GDPR = gdpr ? QStringLiteral("ANO") : QStringLiteral("NIE");
        C_R_ADRESAR r;
        vypln(r);
        ASSERT_TRUE(r.INSERT()) << boxes();
        EXPECT_EQ(r.ID_ADR(), 13); // the demo's highest key is 12
        C_R_ADRESAR druhy;
        vypln(druhy);
        druhy.NAZFIR1(QStringLiteral("Druhý partner"));
        ASSERT_TRUE(druhy.INSERT()) << boxes();
        EXPECT_EQ(druhy.ID_ADR(), 14);
        EXPECT_EQ(count(t("ADRESAR"), QStringLiteral("ID_ADR=13")), 1);

        EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("Ján's s.r.o."));
        EXPECT_EQ(adr(13, "POZN").toString(), QStringLiteral("dodávateľ 'A'"));
        EXPECT_EQ(adr(13, "TYP").toString(), QStringLiteral("O"));
        EXPECT_EQ(adr(13, "ZPROGRAMU").toString(), QStringLiteral("OBJEDNAVKY"));
        EXPECT_EQ(adr(13, "DOPLNIL").toString(), QStringLiteral("doplnil"));
        if (gdpr) {
            EXPECT_EQ(adr(13, "ULICA").toString(), QString());
            EXPECT_EQ(adr(13, "ULICA_BC").toString(), QString());
            EXPECT_EQ(value(QStringLiteral("select Ua from ") + t("KIRT") + QStringLiteral(" where KIRI=39")).toString(),
                      QStringLiteral("O'Neillova 5"));
            EXPECT_EQ(value(QStringLiteral("select Ubc from ") + t("KIRT") + QStringLiteral(" where KIRI=42")).toString(),
                      QStringLiteral("O'Neillova"));
        } else {
            EXPECT_EQ(adr(13, "ULICA").toString(), QStringLiteral("O'Neillova 5"));
            EXPECT_EQ(count(t("KIRT")), 0);
        }

        // Read back through the form the readers use, change, write again.
        C_R_ADRESAR zmena;
        {
            const QString spojene = QStringLiteral("SELECT * FROM ") + t("ADRESAR") + QStringLiteral(" A,") + t("KIRT")
                                    + QStringLiteral(" K WHERE ID_ADR=13 and k.kiri=a.id_adr*3");
            const QString samotny = QStringLiteral("SELECT * FROM ") + t("ADRESAR") + QStringLiteral(" WHERE ID_ADR=13");
            sql::Select s(db(), gdpr ? spojene : samotny);
            ASSERT_TRUE(s.execute());
            ASSERT_EQ(s.recCount(), 1);
            zmena.nacitaj(s);
        }
        EXPECT_EQ(zmena.ID_ADR(), 13);
        EXPECT_EQ(zmena.NAZFIR1(), QStringLiteral("Ján's s.r.o."));
        EXPECT_EQ(zmena.ULICA(), QStringLiteral("O'Neillova 5"));
        EXPECT_EQ(zmena.ULICA_BC(), QStringLiteral("O'Neillova"));
        zmena.ULICA(QStringLiteral("D'Arcyho 7"));
        zmena.TEL(QStringLiteral("02/111 22 33"));
        ASSERT_TRUE(zmena.UPDATE()) << boxes();
        EXPECT_EQ(adr(13, "TEL").toString(), QStringLiteral("02/111 22 33"));
        EXPECT_EQ(adr(13, "ICO_ORG").toString(), QStringLiteral("51234567"));
        if (gdpr) {
            EXPECT_EQ(adr(13, "ULICA").toString(), QString()); // stays as it was in ADRESAR
            EXPECT_EQ(value(QStringLiteral("select Ua from ") + t("KIRT") + QStringLiteral(" where KIRI=39")).toString(),
                      QStringLiteral("D'Arcyho 7"));
        } else {
            EXPECT_EQ(adr(13, "ULICA").toString(), QStringLiteral("D'Arcyho 7"));
        }
        EXPECT_EQ(adr(14, "NAZFIR1").toString(), QStringLiteral("Druhý partner"));
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    }
};

TEST_F(RecordTest, RoundTripWithStreetsInAdresar) { roundTrip(false); }
TEST_F(RecordTest, RoundTripWithStreetsInKirt) { roundTrip(true); }

TEST_F(RecordTest, EmptyAddressBookGivesTheFirstPartnerKeyOne)
{
    // A new office: no partner yet. The first gets key 1, the next 2; nothing is refused.
    exec(QStringLiteral("delete from ") + t("ADRESAR"));
    exec(QStringLiteral("delete from ") + t("KIRT"));
    int expected = 1;
    for (const char *mode : {"NIE", "ANO"}) {
        G_GDPR = QString::fromLatin1(mode);
        C_R_ADRESAR r;
        r.NAZFIR1(QStringLiteral("Nový"));
        r.ULICA(QStringLiteral("Hlavná 1"));
        EXPECT_TRUE(r.INSERT()) << mode << boxes();
        EXPECT_EQ(r.ID_ADR(), expected) << mode;
        ++expected;
    }
    EXPECT_EQ(count(t("ADRESAR")), 2);
    EXPECT_EQ(count(t("KIRT")), 1); // the street of the partner written in the GDPR mode
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(RecordTest, KeyFollowsRowsWrittenByAnotherWorkstation)
{
    // Another workstation has just written partner 41; the next one here is 42.
    exec(QStringLiteral("insert into ") + t("ADRESAR") + QStringLiteral(" (ID_ADR, NAZFIR1) values (41, 'Iná stanica')"));
    G_GDPR = QStringLiteral("ANO");
    C_R_ADRESAR r;
    r.ULICA(QStringLiteral("Hlavná 1"));
    ASSERT_TRUE(r.INSERT()) << boxes();
    EXPECT_EQ(r.ID_ADR(), 42);
    EXPECT_EQ(count(t("KIRT"), QStringLiteral("KIRI=126")), 1);
}

TEST_F(RecordTest, StreetRowLeftByADeletedPartnerDoesNotMeetTheNextOne)
{
    G_GDPR = QStringLiteral("ANO");
    exec(QStringLiteral("insert into ") + t("KIRT") + QStringLiteral(" values (39, 'Stará 1', 'Stará')"));
    C_R_ADRESAR r;
    r.ULICA(QStringLiteral("Nová 2"));
    r.ULICA_BC(QStringLiteral("Nová"));
    ASSERT_TRUE(r.INSERT()) << boxes();
    ASSERT_EQ(r.ID_ADR(), 13);
    EXPECT_EQ(count(t("KIRT"), QStringLiteral("KIRI=39")), 1);
    EXPECT_EQ(value(QStringLiteral("select Ua from ") + t("KIRT") + QStringLiteral(" where KIRI=39")).toString(),
              QStringLiteral("Nová 2"));
    // A partner written while the mode was off gets its street row on the first change.
    C_R_ADRESAR zmena;
    zmena.ID_ADR(5);
    zmena.ULICA(QStringLiteral("Javorová 22"));
    ASSERT_TRUE(zmena.UPDATE()) << boxes();
    EXPECT_EQ(value(QStringLiteral("select Ua from ") + t("KIRT") + QStringLiteral(" where KIRI=15")).toString(),
              QStringLiteral("Javorová 22"));
    // Deleting takes the street row along.
    ASSERT_TRUE(zmena.DELETE()) << boxes();
    EXPECT_EQ(count(t("ADRESAR"), QStringLiteral("ID_ADR=5")), 0);
    EXPECT_EQ(count(t("KIRT"), QStringLiteral("KIRI=15")), 0);
}

TEST_F(RecordTest, UpdateWithoutKeyOrOfAVanishedPartnerWritesNothing)
{
    C_R_ADRESAR r;
    r.NAZFIR1(QStringLiteral("Nikto"));
    EXPECT_FALSE(r.UPDATE());
    EXPECT_TRUE(presenter_->boxes().empty());
    r.ID_ADR(99);
    EXPECT_FALSE(r.UPDATE());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Adresár"));
    EXPECT_EQ(count(t("ADRESAR"), QStringLiteral("NAZFIR1='Nikto'")), 0);
}

TEST_F(RecordTest, AFailedInsertIsRolledBackAndReported)
{
    C_R_ADRESAR r;
    r.MENO(QString(40, u'M')); // the column takes 30
    EXPECT_FALSE(r.INSERT());
    EXPECT_EQ(r.ID_ADR(), 0);
    EXPECT_EQ(count(t("ADRESAR")), 12);
    ASSERT_FALSE(presenter_->boxes().empty());
    // Nothing is left pending on the write connection.
    EXPECT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set TEL='x' where ID_ADR=1")));
    G_SHELL->COMMIT();
    EXPECT_EQ(adr(1, "TEL").toString(), QStringLiteral("x"));
}

TEST_F(RecordTest, KontrolaNormalisesTheFields)
{
    struct Pripad {
        const char *column;
        QString input;
        QString expected;
    };
    const QString s60 = QString(60, u'a');
    const Pripad pripady[] = {
        {"NAZFIR1", s60, s60.left(50)},
        {"NAZFIR1", QStringLiteral("   ") + QString(55, u'b'), QStringLiteral("   ") + QString(47, u'b')},
        {"NAZFIR1", QString(10, u' ') + QString(45, u'c'), QString(10, u' ') + QString(45, u'c')},
        {"NAZFIR1", QStringLiteral(" \t\n "), QString()},
        {"ULICA", QString(31, u'u'), QString(30, u'u')},
        {"PSCMES", QString(31, u'p'), QString(30, u'p')},
        {"RODCIS", QStringLiteral("      /    "), QString()},
        {"RODCIS", QStringLiteral("1234"), QString()},
        {"RODCIS", QStringLiteral("12345"), QStringLiteral("12345")},
        {"DRUH", QStringLiteral("  "), QStringLiteral("F")},
        {"TYP", QString(), QStringLiteral("O")},
        {"T_Z", QString(), QStringLiteral("SK")},
        {"ZPROGRAMU", QStringLiteral(" "), QStringLiteral("OBJEDNAVKY")},
        {"DOPLNIL", QString(), QStringLiteral("doplnil")},
        {"EMAIL", QStringLiteral("   "), QString()},
        {"ROZNE", QStringLiteral("\t"), QString()},
    };
    for (const Pripad &p : pripady) {
        C_R_ADRESAR r;
        r.hodnotaPola(QLatin1String(p.column), p.input);
        EXPECT_TRUE(r.KONTROLA());
        EXPECT_EQ(r.TEXT(QLatin1String(p.column)), p.expected) << p.column << " '" << txt(p.input) << "'";
    }
    C_R_ADRESAR bezKluca;
    EXPECT_FALSE(bezKluca.KONTROLA(QStringLiteral("update")));
    bezKluca.ID_ADR(3);
    EXPECT_TRUE(bezKluca.KONTROLA(QStringLiteral("update")));
}

TEST_F(RecordTest, ExecutorReportsAndAnswers)
{
    SQL_MICRO micro(G_WRITE_CONNECTION);
    EXPECT_FALSE(micro.STMTEXEC(QStringLiteral("updat ADRESAR set")));
    EXPECT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_TRUE(micro.STMTEXEC(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set TEL='1' where ID_ADR=2")));
    EXPECT_TRUE(micro.ROLLBACK());
    EXPECT_EQ(adr(2, "TEL").toString(), QStringLiteral("032/744 20 31"));
    EXPECT_TRUE(micro.STMTEXEC(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set TEL='2' where ID_ADR=2")));
    EXPECT_TRUE(micro.COMMIT());
    EXPECT_EQ(adr(2, "TEL").toString(), QStringLiteral("2"));
    SQL_MICRO bezSpojenia(nullptr);
    EXPECT_FALSE(bezSpojenia.STMTEXEC(QStringLiteral("select 1")));
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Program nie je spojený s databázou."));
}

TEST_F(RecordTest, RunTimeErrorOfTheExecutorIsFourLines)
{
    EXPECT_EQ(sqlMicroBehovaChyba(QStringLiteral("SQL"), QStringLiteral("SQL_MICRO"), QStringLiteral("STMTEXEC"),
                                    QStringLiteral("INSERT")),
              QStringLiteral("Subsys: SQL\r\nMethodSelf: SQL_MICRO\r\nFuncSym: STMTEXEC\r\nCallFuncSym: INSERT\r\n"));
}

} // namespace
