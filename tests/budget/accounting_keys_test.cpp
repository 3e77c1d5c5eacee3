// The budget key as the accounting system's keys and joins state it, held to the tables the
// schema scripts make: the statements compare a line's nine codes joined with a posting's six
// key columns joined, and column by column, and the two agree only while each posting column
// is exactly as wide as the line's codes it stands for.

#include "budget/CerpanieRozpoctu.h"
#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/RozpocetRiadku.h"
#include "budget/SpojeUctovnictva.h"
#include "core/Agendy.h"
#include "core/KodyRozpoctu.h"
#include "core/TabulkyRoka.h"
#include "support/test_paths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The char(n) columns of one table of a schema script, by name (lower case).
QHash<QString, int> sirkyStlpcov(const QString &skript, const QString &tabulka)
{
    QFile f(testpaths::sourceDir() + QStringLiteral("/data/schema/") + skript);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype zaciatok = text.indexOf(QStringLiteral("CREATE TABLE ") + tabulka + QStringLiteral(" ("));
    if (zaciatok < 0)
        return {};
    const qsizetype koniec = text.indexOf(QStringLiteral("\n)"), zaciatok);
    static const QRegularExpression stlpec(QStringLiteral(R"(^\s*\[?(\w+)\]?\s+char\((\d+)\))"),
                                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QHash<QString, int> sirky;
    auto it = stlpec.globalMatch(text.mid(zaciatok, koniec - zaciatok));
    while (it.hasNext()) {
        const auto m = it.next();
        sirky.insert(m.captured(1).toLower(), m.captured(2).toInt());
    }
    return sirky;
}

// The widths of the nine codes stand in one table (core/KodyRozpoctu.h); the budget, every
// document table the program describes, the postings' key and the budget check's padding
// take them from there, and the accounting scripts' tables hold them.
TEST(AccountingKeysTest, EveryTableAndTheBudgetCheckTakeTheCodesWidthsFromOneTable)
{
    const QHash<QString, int> riadky = sirkyStlpcov(QStringLiteral("accounting.sql"), QStringLiteral("rozp2004"));
    ASSERT_FALSE(riadky.isEmpty());
    QStringList poradie;
    for (const char *c : kodyRiadku)
        poradie << QString::fromLatin1(c);
    QStringList kody;
    RiadokRozpoctu jednoznakove;
    QStringList podmienka;
    for (const KodRozpoctu &k : kodyRozpoctu) {
        const QString meno = QString::fromLatin1(k.stlpec);
        kody << meno;
        EXPECT_EQ(riadky.value(meno, -1), k.sirka) << "the budget's code " << k.stlpec;
        for (const Agenda &a : agendy)
            for (const bool patnast : {false, true}) {
                const char *tabulka = a.tabulka;
                const auto stlpce = stlpceTabulky(QLatin1String(tabulka), {2026, true, true, false, patnast});
                const auto s = std::find_if(stlpce.begin(), stlpce.end(), [&](const Stlpec &s) { return s.meno == meno; });
                ASSERT_NE(s, stlpce.end()) << tabulka << " has no " << k.stlpec;
                EXPECT_EQ(s->typ, QStringLiteral("char(%1)").arg(k.sirka)) << tabulka << '.' << k.stlpec;
            }
        for (const StlpecKluca &r : klucRozpisu)
            for (const KodKluca &kod : r.kody)
                if (kod.stlpec && meno == QLatin1String(kod.stlpec)) {
                    EXPECT_EQ(kod.sirka, k.sirka) << "the posting's part " << kod.stlpec;
                    jednoznakove.*kod.pole = QStringLiteral("x");
                }
        podmienka << meno + QStringLiteral("='x") + QString(k.sirka - 1, u' ') + u'\'';
    }
    EXPECT_EQ(kody, poradie);
    // The check pads a line's codes to the widths the tables hold them in.
    EXPECT_EQ(jednoznakove.podmienka(), u' ' + podmienka.join(QStringLiteral(" and ")));
}

TEST(AccountingKeysTest, EachPostingKeyColumnIsAsWideAsTheLineCodesItStandsFor)
{
    const QHash<QString, int> rozpisy = sirkyStlpcov(QStringLiteral("accounting_year.sql"), QStringLiteral("trans_ro{YEAR}"));
    const QHash<QString, int> riadky = sirkyStlpcov(QStringLiteral("accounting.sql"), QStringLiteral("rozp2004"));
    ASSERT_FALSE(rozpisy.isEmpty());
    ASSERT_FALSE(riadky.isEmpty());
    QStringList kody;
    for (const StlpecKluca &k : klucRozpisu) {
        int spolu = 0;
        for (const KodKluca &kod : k.kody) {
            if (!kod.stlpec)
                continue;
            const QString meno = QString::fromLatin1(kod.stlpec);
            kody << meno;
            EXPECT_EQ(riadky.value(meno, -1), kod.sirka) << "the line's code " << kod.stlpec;
            spolu += kod.sirka;
        }
        EXPECT_EQ(rozpisy.value(QString::fromLatin1(k.rozpis).toLower(), -1), spolu) << "the posting's column " << k.rozpis;
    }
    // The six columns stand for the nine codes, each once and in the codes' order.
    QStringList poradie;
    for (const char *c : kodyRiadku)
        poradie << QString::fromLatin1(c);
    EXPECT_EQ(kody, poradie);
    EXPECT_EQ(kodyRiadkuSpolu(), poradie.join(u'+'));
}

} // namespace

// A link of several columns is joined as its columns joined, each of the table it names in the
// join: the hand pairs' links (header, line number and posting) leave no column unqualified.
TEST(AccountingKeysTest, AJoinByALinkOfSeveralColumnsQualifiesEveryColumn)
{
    struct Pripad {
        const Spoj *spoj;
        const char *spojene;
        const char *nazyva;
    };
    const Pripad pripady[] = {
        {&riadokFaktury, "dc.IDPAR=fa.idvl", "IDPAR in (select idvl from t)"},
        {&rozpisRiadku, "ro.IDPOLro=dc.IDdc", "IDPOLro in (select IDdc from t)"},
        {&parRozpisov, "fk.id+str(fk.porro)=ro.IDHLro+str(ro.porro)", "id+str(porro) in (select IDHLro+str(porro) from t)"},
        {&parRozpisu, "fk.id+str(fk.porro)+fk.idpolro=ro.IDHLro+str(ro.porro)+ro.IDPOLro",
         "id+str(porro)+idpolro in (select IDHLro+str(porro)+IDPOLro from t)"},
    };
    const char *const aliasy[][2] = {{"dc", "fa"}, {"ro", "dc"}, {"fk", "ro"}, {"fk", "ro"}};
    for (std::size_t i = 0; i < std::size(pripady); ++i) {
        const Pripad &p = pripady[i];
        EXPECT_EQ(spojene(*p.spoj, QString::fromLatin1(aliasy[i][0]), QString::fromLatin1(aliasy[i][1])), QString::fromLatin1(p.spojene));
        EXPECT_EQ(nazyva(*p.spoj, QStringLiteral("t")), QString::fromLatin1(p.nazyva));
    }
    // A hand pair's kinds name their postings each by its own link.
    EXPECT_EQ(&spojParu(DruhParu::NaRozpis), &parRozpisu);
    EXPECT_EQ(&spojParu(DruhParu::NaRozpisy), &parRozpisov);
    EXPECT_EQ(nazyvaHodnotami(parRozpisu, {QStringLiteral("'H'"), QStringLiteral("2"), QStringLiteral("'D'")}),
              QStringLiteral("id='H' and porro=2 and idpolro='D'"));
}

// The budget check names its tables and reads its switches from the context it is handed, not
// from the process: a context of another year, accounting database, cost centre and
// installation gives the drawing, the line's budget and the accounting tables of those.
TEST(AccountingKeysTest, TheBudgetCheckTakesItsTablesAndSwitchesFromItsContext)
{
    KontextPenazi k;
    k.rok = QStringLiteral("2031");
    k.uctovnictvo = QStringLiteral("UCTO_INE");
    // The drawing: the context's year's postings, those with an FKUro left out in Vislanka.
    EXPECT_TRUE(suctyCerpania(k).contains(QStringLiteral(" from trans_ro2031 where "))) << suctyCerpania(k).toStdString();
    EXPECT_FALSE(suctyCerpania(k).contains(QStringLiteral("FKUro")));
    k.cerpanieVislanka = true;
    EXPECT_TRUE(suctyCerpania(k).contains(QStringLiteral(" and len(FKUro)=0"))) << suctyCerpania(k).toStdString();
    // The accounting tables, the hand pairs' among them.
    EXPECT_EQ(tabulkaUctovnictva(k, TabulkaUctovnictva::Faktury), QStringLiteral("UCTO_INE.dbo.predpisy"));
    EXPECT_EQ(tabulkaUctovnictva(k, TabulkaUctovnictva::Rozpisy), QStringLiteral("trans_ro2031"));
    EXPECT_EQ(tabulkaUctovnictva(k, TabulkaUctovnictva::RucnePary), QStringLiteral("trans_dc_fk"));
    // The line's budget: the centre whose lines are the non-budget line alone is the context's.
    k.strediskoLenNerozpoctove = QStringLiteral("6");
    for (const char *stredisko : {"6", "1", ""}) {
        SCOPED_TRACE(stredisko);
        k.stredisko = QLatin1String(stredisko);
        const bool lenNerozpoctovy = k.stredisko == u"6";
        EXPECT_EQ(lenNerozpoctova(k), lenNerozpoctovy);
        const QStringList vybery = vyberyRiadkov(k);
        ASSERT_FALSE(vybery.isEmpty());
        EXPECT_EQ(vybery.size() == 1 && vybery.front().contains(QStringLiteral("Nerozpočtová položka")), lenNerozpoctovy);
        if (!lenNerozpoctovy) {
            EXPECT_TRUE(vybery.front().contains(QStringLiteral(" from UCTO_INE.dbo.rozp2004 where rok='2031'"))) << vybery.front().toStdString();
        }
    }
}
