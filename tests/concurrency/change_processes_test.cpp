// Workstations changing documents of one budget line at the same moment, each a process of
// its own running the real forms (tests/workstation): each change fits the line alone, both
// together do not. Exactly one is stored, the other is vetoed by the budget check, and what
// the line's documents commit as stored is their true sum. Two changes of one document:
// one is stored, the other is refused because the document changed meanwhile; the clerk
// whose change was refused takes the stored document into his open form and saves his
// change over the other's.

#include "support/workstation_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A budget line of its own: 1,200.00, nothing drawn, nothing committed yet.
constexpr double ROZPOCET = 1200.00;

using Stanica = WorkstationProcess;

class ManyProcessesChange : public BudgetLineProcessOffice {
protected:
    QString tabulka(const QString &druh) const { return druh + (druh == u"objednavky" ? suffix() : year()); }

    Stanica spusti(int stanica, const QString &rezim, const QString &druh, const QString &kluc, const QString &suma)
    {
        return startSave(stanica, rezim, druh, kluc, suma);
    }

    static std::string opis(Stanica &s) { return s.describe(); }

    // The saves of the stations, all told to go at one moment once every form is filled.
    void naraz(std::vector<Stanica> &stanice)
    {
        for (Stanica &s : stanice)
            ASSERT_TRUE(s.waitFor("READY")) << opis(s);
        for (Stanica &s : stanice)
            s.process->write("\n");
        for (Stanica &s : stanice) {
            ASSERT_TRUE(s.process->waitForFinished(120000)) << opis(s);
            s.output += s.process->readAllStandardOutput();
            EXPECT_EQ(s.process->exitCode(), 0) << opis(s);
        }
    }

    // A new document of the amount on the line, saved by a workstation of its own; its key.
    QString novy(const QString &druh, const QString &suma, int stanica = 9)
    {
        std::vector<Stanica> s;
        s.push_back(spusti(stanica, QStringLiteral("novy"), druh, QStringLiteral("-"), suma));
        naraz(s);
        return kluc(s[0]);
    }

    // The key the station reported saved; empty when it saved nothing.
    static QString kluc(const Stanica &s)
    {
        for (const QByteArray &r : s.output.split('\n'))
            if (r.startsWith("SAVED "))
                return QString::fromUtf8(r).split(u' ').value(2).replace(u'_', u' ');
        return QString();
    }
    static bool ulozil(const Stanica &s) { return s.output.contains("SAVED "); }
    static bool zamietnuty(const Stanica &s) { return s.output.contains("FAILED") && s.output.contains(" VETO "); }

    // What the line's documents of the kind commit as stored, and what they truly commit.
    double zavazky(const QString &druh)
    {
        return value(QStringLiteral("select isnull(sum(zvysp_dan),0) from ") + tabulka(druh) +
                     QStringLiteral(" where pol='637999'"))
            .toDouble();
    }
    double skutocne(const QString &druh)
    {
        return value(QStringLiteral("select isnull(sum(p_dan-isnull(uhrfakt,0)),0) from ") + tabulka(druh) +
                     QStringLiteral(" where pol='637999'"))
            .toDouble();
    }
    double suma(const QString &druh, const QString &key)
    {
        return value(QStringLiteral("select p_dan from ") + tabulka(druh) + QStringLiteral(" where tmst=") +
                     sql::quote(key))
            .toDouble();
    }
};

const char *const druhyDokladov[] = {"objednavky", "dod_zmluvy", "platobne"};

TEST_F(ManyProcessesChange, TwoChangesOnOneLineThatFitOnlyAloneStoreOneAndVetoTheOther)
{
    for (const char *d : druhyDokladov) {
        const QString druh = QLatin1String(d);
        SCOPED_TRACE(d);
        const QString prvy = novy(druh, QStringLiteral("1.00"), 8);
        const QString druhy = novy(druh, QStringLiteral("1.00"), 9);
        ASSERT_FALSE(prvy.isEmpty());
        ASSERT_FALSE(druhy.isEmpty());
        ASSERT_NEAR(zavazky(druh), 2.00, 0.001);
        // 1,198.00 available: each change raises its document by 700.00.
        std::vector<Stanica> s;
        s.push_back(spusti(1, QStringLiteral("zmena"), druh, prvy, QStringLiteral("701.00")));
        s.push_back(spusti(2, QStringLiteral("zmena"), druh, druhy, QStringLiteral("701.00")));
        naraz(s);
        ASSERT_NE(ulozil(s[0]), ulozil(s[1])) << opis(s[0]) << opis(s[1]);
        const int ok = ulozil(s[0]) ? 0 : 1;
        EXPECT_TRUE(zamietnuty(s[1 - ok])) << opis(s[1 - ok]);
        EXPECT_DOUBLE_EQ(suma(druh, ok == 0 ? prvy : druhy), 701.00);
        EXPECT_DOUBLE_EQ(suma(druh, ok == 0 ? druhy : prvy), 1.00);
        EXPECT_NEAR(zavazky(druh), 702.00, 0.001);
        EXPECT_NEAR(zavazky(druh), skutocne(druh), 0.001);
        EXPECT_LE(zavazky(druh), ROZPOCET);
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(druh) + QStringLiteral(" where pol='637999'")));
    }
}

TEST_F(ManyProcessesChange, ANewDocumentAndAChangeOnOneLineThatFitOnlyAloneStoreOne)
{
    const QString druh = QStringLiteral("objednavky");
    const QString prvy = novy(druh, QStringLiteral("1.00"));
    ASSERT_FALSE(prvy.isEmpty());
    // 1,199.00 available: the change raises its order by 700.00, the new order asks 700.00.
    std::vector<Stanica> s;
    s.push_back(spusti(1, QStringLiteral("zmena"), druh, prvy, QStringLiteral("701.00")));
    s.push_back(spusti(2, QStringLiteral("novy"), druh, QStringLiteral("-"), QStringLiteral("700.00")));
    naraz(s);
    ASSERT_NE(ulozil(s[0]), ulozil(s[1])) << opis(s[0]) << opis(s[1]);
    EXPECT_TRUE(zamietnuty(ulozil(s[0]) ? s[1] : s[0])) << opis(s[0]) << opis(s[1]);
    EXPECT_EQ(count(tabulka(druh), QStringLiteral("pol='637999'")), ulozil(s[0]) ? 1 : 2);
    EXPECT_NEAR(zavazky(druh), 701.00, 0.001);
    EXPECT_NEAR(zavazky(druh), skutocne(druh), 0.001);
}

TEST_F(ManyProcessesChange, TwoChangesOfOneDocumentStoreOneAndRefuseTheOtherAsChangedMeanwhile)
{
    const QString druh = QStringLiteral("objednavky");
    const QString prvy = novy(druh, QStringLiteral("1.00"));
    ASSERT_FALSE(prvy.isEmpty());
    std::vector<Stanica> s;
    s.push_back(spusti(1, QStringLiteral("zmena"), druh, prvy, QStringLiteral("100.00")));
    s.push_back(spusti(2, QStringLiteral("zmena"), druh, prvy, QStringLiteral("200.00")));
    naraz(s);
    ASSERT_NE(ulozil(s[0]), ulozil(s[1])) << opis(s[0]) << opis(s[1]);
    const Stanica &odmietnuta = ulozil(s[0]) ? s[1] : s[0];
    EXPECT_TRUE(odmietnuta.output.contains("medzitým zmenil iný používateľ")) << odmietnuta.output.toStdString();
    EXPECT_DOUBLE_EQ(suma(druh, prvy), ulozil(s[0]) ? 100.00 : 200.00);
    EXPECT_NEAR(zavazky(druh), suma(druh, prvy), 0.001);
}

TEST_F(ManyProcessesChange, ARefusedChangeTakenIntoTheOpenFormIsSavedWithTheOthersChangeKept)
{
    const QString druh = QStringLiteral("objednavky");
    const QString kluc = novy(druh, QStringLiteral("1.00"));
    ASSERT_FALSE(kluc.isEmpty());
    // Both clerks open the order; the first raises its amount, the second writes a note and
    // saves first.
    std::vector<Stanica> s;
    s.push_back(startWorkstation({QStringLiteral("1"), QStringLiteral("jeden"), QStringLiteral("prevezmi"), druh, kluc,
                                  QStringLiteral("150.00"), QStringLiteral("-")}));
    s.push_back(startWorkstation({QStringLiteral("2"), QStringLiteral("jeden"), QStringLiteral("zmena"), druh, kluc,
                                  QStringLiteral("-"), QStringLiteral("pozn:Dodať do piatku")}));
    for (Stanica &st : s)
        ASSERT_TRUE(st.waitFor("READY")) << opis(st);
    s[1].process->write("\n");
    ASSERT_TRUE(s[1].process->waitForFinished(120000)) << opis(s[1]);
    s[1].output += s[1].process->readAllStandardOutput();
    ASSERT_TRUE(ulozil(s[1])) << opis(s[1]);
    s[0].process->write("\n");
    ASSERT_TRUE(s[0].process->waitForFinished(120000)) << opis(s[0]);
    s[0].output += s[0].process->readAllStandardOutput();
    EXPECT_EQ(s[0].process->exitCode(), 0) << opis(s[0]);

    // The first save was refused, with what the other changed; the second, on the stored
    // version taken into the form, is saved.
    EXPECT_TRUE(s[0].output.contains("REFUSED ")) << opis(s[0]);
    EXPECT_TRUE(s[0].output.contains("medzitým zmenil iný používateľ")) << opis(s[0]);
    EXPECT_TRUE(s[0].output.contains("Poznámka: (prázdne) -> \"Dodať do piatku\"")) << opis(s[0]);
    EXPECT_TRUE(ulozil(s[0])) << opis(s[0]);
    EXPECT_DOUBLE_EQ(suma(druh, kluc), 150.00);
    EXPECT_EQ(value(QStringLiteral("select pozn from ") + tabulka(druh) + QStringLiteral(" where tmst=") +
                    sql::quote(kluc))
                  .toString()
                  .trimmed(),
              QStringLiteral("Dodať do piatku"));
    EXPECT_NEAR(zavazky(druh), 150.00, 0.001);
}

} // namespace
