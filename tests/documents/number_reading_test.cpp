// A document's number is read one way on the whole money path, the way the database reads it:
// the blanks (spaces) around it aside, a tab, a line break, a non-breaking or an ideographic
// space counting, compared as the office's collation compares (case aside, "ſ" not "s"). The
// money write, the runs, the delete, the forms and the sharing of a hand pair all read it so; and
// no file of that path trims or compares such a value by Qt's own rules.

#include "budget/W_CerpRozp.h"
#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "support/posting_rows.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000");
const QString RIADOK_0100 = QStringLiteral("637999 01 1 1 6 0100 501000 41 1.1");

// The numbers that read as "N-1" by Qt's trimming or folding and as numbers of their own (or,
// in lower case, as the same number) by the database's.
const QStringList cisla{QStringLiteral("N-1"),       QStringLiteral("N-1\t"),      QStringLiteral("N-1\u00A0"), QStringLiteral("N-1\r\n"),
                        QStringLiteral("N-1\u3000"), QStringLiteral("\tN-1"), QStringLiteral("n-1")};

// The number with its invisible characters spelled out, for a failure's trace.
std::string popis(const QString &cislo)
{
    QString out;
    for (const QChar z : cislo)
        out += z.unicode() >= 0x20 && z.unicode() < 0x7F ? QString(z) : QStringLiteral("\\u%1").arg(z.unicode(), 4, 16, QLatin1Char('0'));
    return out.toStdString();
}

class NumberReading : public PostingRowsFixture {
protected:
    // The statements through the routine of money writes, as the write of the document `kluc`.
    VerdiktZapisu zapis(const QString &druh, const QString &kluc, const QStringList &prikazy)
    {
        ZapisPenazi z;
        z.agenda = druh;
        z.kluc = kluc;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            for (const QString &p : prikazy)
                if (!krok.STMTEXEC(p))
                    return QString();
            return kluc;
        };
        presenter_->clear();
        return zapisPenazi(z, kontextPenazi(druh));
    }
    QString update(const QString &druh, const QString &kluc, const QString &priradenie)
    {
        return QStringLiteral("update ") + t(druh) + QStringLiteral(" set ") + priradenie + QStringLiteral(" where tmst=") + sql::quote(kluc);
    }
    QVariant stlpec(const QString &druh, const QString &kluc, const QString &nazov)
    {
        return value(QStringLiteral("select ") + nazov + QStringLiteral(" from ") + t(druh) + QStringLiteral(" where tmst=") + sql::quote(kluc));
    }
    double zaplatene(const QString &kluc) { return stlpec(QStringLiteral("rozne"), kluc, QStringLiteral("UhrFakt")).toDouble(); }
    void pripravRiadky()
    {
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitaj(QStringLiteral("rozne"))) << boxy();
    }
};

// A miscellaneous document X of centre 1105 and "Q-2" on line 0100 (budget 1,000) share one
// posting of 1,000 on 0100 paired by hand with X's number as stored and with "Q-2". Both are
// miscellaneous documents; the database orders X's number (N-1 in any of its spellings) before
// "Q-2", so X takes 500 and Q-2 the other 500: 0100 carries 1,000 drawn, Q-2 commits nothing,
// nothing is left. Raising X to 1,000 takes the whole posting to X: Q-2 then commits 500 and
// 0100 would carry 1,500 of 1,000, so the raise is refused and 0100 named, whatever the
// spelling.
TEST_F(NumberReading, ANumberIsReadOneWayOnTheWholeMoneyPath_ARaiseThatMovesAnotherLine)
{
    const QString rozne = QStringLiteral("rozne");
    for (const QString &cislo : cisla) {
        SCOPED_TRACE(popis(cislo));
        ulozDokladNa(rozne, K1, cislo, 500, QStringLiteral("1105"));
        ulozDokladNa(rozne, K2, QStringLiteral("Q-2"), 500, QStringLiteral("0100"));
        rozpocty(1000, 1000);
        inyProcesMusi(riadok(QStringLiteral("DP1"), QString(), 1000) + par(QStringLiteral("DP1"), cislo) + par(QStringLiteral("DP1"), QStringLiteral("Q-2")));
        pripravRiadky();
        ASSERT_DOUBLE_EQ(zaplatene(K2), 500);

        const VerdiktZapisu v = zapis(rozne, K1, {update(rozne, K1, QStringLiteral("p_dan=1000"))});
        EXPECT_EQ(v.stav, VerdiktZapisu::Zamietnuty) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value());
        EXPECT_TRUE(inePolozky(*v.rozpocet).contains(RIADOK_0100)) << inePolozky(*v.rozpocet).toStdString();
        EXPECT_DOUBLE_EQ(stlpec(rozne, K1, QStringLiteral("p_dan")).toDouble(), 500);
        EXPECT_DOUBLE_EQ(zaplatene(K2), 500);
        EXPECT_EQ(stlpec(rozne, K1, QStringLiteral("cislo")).toString(), cislo);
        vycistiRiadky();
    }
}

// X of centre 1105 and Y on line 0100, of 500 each, bear one number, which a hand pair of a
// posting of 500 on 0100 names; X, entered first, takes all of it (centre 1105 on any line) and
// Y nothing (Y commits 500). Renamed to "N-9", or deleted in the register, X no longer shares it:
// Y takes the 500, whatever the number's spelling.
TEST_F(NumberReading, ANumberIsReadOneWayOnTheWholeMoneyPath_ARenameOrADeleteReSharesItsNumber)
{
    const QString rozne = QStringLiteral("rozne");
    for (const bool vymaz : {false, true})
        for (const QString &cislo : cisla) {
            SCOPED_TRACE(std::string(vymaz ? "delete of " : "rename of ") + popis(cislo));
            ulozDokladNa(rozne, K1, cislo, 500, QStringLiteral("1105"));
            ulozDokladNa(rozne, K2, cislo, 500, QStringLiteral("0100"));
            rozpocty(1000, 1000);
            inyProcesMusi(riadok(QStringLiteral("DP1"), QString(), 500) + par(QStringLiteral("DP1"), cislo));
            pripravRiadky();
            ASSERT_DOUBLE_EQ(zaplatene(K1), 500);
            ASSERT_DOUBLE_EQ(zaplatene(K2), 0);

            if (vymaz) {
                positionOn(rozne, t(rozne), K1);
                presenter_->clear();
                presenter_->answer(gui::Answer::Yes);
                vymazObnov(reg());
                EXPECT_EQ(value(QStringLiteral("select count(*) from ") + t(rozne) + QStringLiteral(" where tmst=") + sql::quote(K1)).toInt(), 0)
                    << boxy();
            } else {
                const VerdiktZapisu v = zapis(rozne, K1, {update(rozne, K1, QStringLiteral("cislo='N-9'"))});
                EXPECT_EQ(v.stav, VerdiktZapisu::Ulozeny) << boxy();
            }
            EXPECT_DOUBLE_EQ(zaplatene(K2), 500) << boxy();
            EXPECT_DOUBLE_EQ(stlpec(rozne, K2, QStringLiteral("zvysp_dan")).toDouble(), 0);
            vycistiRiadky();
        }
}

// A document X of centre 1105 numbered "R-S" and Y "R-ſ" on line 0100 (budget 500) of 500
// each; a posting of 200 on 0100 paired by hand with "R-ſ" pays Y 200: 0100 carries 200 drawn
// and 300 committed, nothing left. Renamed to "R-ſ" (or "r-ſ", the same number to the database),
// X, entered first, takes the 200 and Y commits 500: 0100 would carry 700 of 500, refused and
// named. Renamed to "R-s" it stays the number it was ("s" is not "ſ"): nothing moves, saved.
TEST_F(NumberReading, ANumberIsReadOneWayOnTheWholeMoneyPath_ARenameOntoANumberTheCollationTellsApart)
{
    const QString rozne = QStringLiteral("rozne");
    const struct {
        QString nove;
        bool zamietnuty;
    } pripady[] = {{QStringLiteral("R-ſ"), true}, {QStringLiteral("r-ſ"), true}, {QStringLiteral("R-s"), false}};
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nove.toStdString());
        ulozDokladNa(rozne, K1, QStringLiteral("R-S"), 500, QStringLiteral("1105"));
        ulozDokladNa(rozne, K2, QStringLiteral("R-ſ"), 500, QStringLiteral("0100"));
        rozpocty(500, 1000);
        inyProcesMusi(riadok(QStringLiteral("DP1"), QString(), 200) + par(QStringLiteral("DP1"), QStringLiteral("R-ſ")));
        pripravRiadky();
        ASSERT_DOUBLE_EQ(zaplatene(K2), 200);

        const VerdiktZapisu v = zapis(rozne, K1, {update(rozne, K1, QStringLiteral("cislo=") + sql::quote(c.nove))});
        EXPECT_EQ(v.stav, c.zamietnuty ? VerdiktZapisu::Zamietnuty : VerdiktZapisu::Ulozeny) << boxy();
        if (c.zamietnuty) {
            ASSERT_TRUE(v.rozpocet.has_value());
            EXPECT_TRUE(inePolozky(*v.rozpocet).contains(RIADOK_0100)) << inePolozky(*v.rozpocet).toStdString();
        }
        EXPECT_EQ(stlpec(rozne, K1, QStringLiteral("cislo")).toString(), c.zamietnuty ? QStringLiteral("R-S") : c.nove);
        EXPECT_DOUBLE_EQ(zaplatene(K2), 200);
        vycistiRiadky();
    }
}

// The forms of miscellaneous documents and contracts load a number ending in a non-breaking
// space as it is and save it so: the clerk raising the amount keeps the number, and with it
// the invoice of 200 that names it.
TEST_F(NumberReading, ANumberIsReadOneWayOnTheWholeMoneyPath_AFormKeepsTheNumberItLoaded)
{
    const QString cislo = QStringLiteral("N-1\u00A0");
    for (const QString &druh : {QStringLiteral("rozne"), QStringLiteral("dod_zmluvy")}) {
        SCOPED_TRACE(druh.toStdString());
        const bool zmluva = druh == u"dod_zmluvy";
        ulozDokladNa(druh, klucZaznamu, cislo, 500, QStringLiteral("0100"));
        inyProcesMusi(faktura(QStringLiteral("XP1"), zmluva ? QString() : cislo, 200, zmluva ? cislo : QString())
                      + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 200));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitaj(druh)) << boxy();
        ASSERT_DOUBLE_EQ(stlpec(druh, klucZaznamu, QStringLiteral("UhrFakt")).toDouble(), 200);

        DokladoveOkno *f = zmena(druh);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("P_DAN"), QStringLiteral("600,00"));
        ok(f);
        EXPECT_TRUE(f->jeZatvoreny()) << boxy();
        zavriFormulare();
        EXPECT_EQ(stlpec(druh, klucZaznamu, QStringLiteral("cislo")).toString(), cislo);
        EXPECT_DOUBLE_EQ(stlpec(druh, klucZaznamu, QStringLiteral("p_dan")).toDouble(), 600);
        EXPECT_DOUBLE_EQ(stlpec(druh, klucZaznamu, QStringLiteral("UhrFakt")).toDouble(), 200);
        vycistiRiadky();
    }
}

// A posting of 600 paired by hand with "Q-2" (entered first) and "n-1", 500 each: the database
// orders "n-1" before "Q-2" (case aside), so n-1 takes 500 and Q-2 the 100 left.
TEST_F(NumberReading, ANumberIsReadOneWayOnTheWholeMoneyPath_AHandPairIsSharedInTheCollationsOrder)
{
    const QString rozne = QStringLiteral("rozne");
    ulozDokladNa(rozne, K1, QStringLiteral("Q-2"), 500, QStringLiteral("0100"));
    ulozDokladNa(rozne, K2, QStringLiteral("n-1"), 500, QStringLiteral("0100"));
    inyProcesMusi(riadok(QStringLiteral("DP1"), QString(), 600) + par(QStringLiteral("DP1"), QStringLiteral("Q-2")) + par(QStringLiteral("DP1"), QStringLiteral("n-1")));
    pripravRiadky();
    EXPECT_DOUBLE_EQ(zaplatene(K2), 500);
    EXPECT_DOUBLE_EQ(zaplatene(K1), 100);
}

// No file of the money path, nor a form or window that writes a number, trims, folds or sorts a
// document's number, an invoice's id or a partner by Qt's own rules: a line naming such a value
// and calling one of those is flagged.
TEST(NumberReadingSources, ANumberIsReadOneWayOnTheWholeMoneyPath_NoFileOfThePathReadsItByQtsRules)
{
    const QStringList subory{
        QStringLiteral("budget/ZapisPenazi.cpp"),           QStringLiteral("budget/KontextPenazi.cpp"),
        QStringLiteral("reconciliation/Kontroly.cpp"),      QStringLiteral("reconciliation/KnihaPlatieb.cpp"),
        QStringLiteral("reconciliation/CitaniaKnihy.cpp"),  QStringLiteral("reconciliation/CitanieTextov.cpp"),
        QStringLiteral("reconciliation/UzaverKnihy.cpp"),   QStringLiteral("reconciliation/RozdeleniePlatieb.cpp"),
        QStringLiteral("reconciliation/CitaniaZapisu.cpp"), QStringLiteral("reconciliation/CitaniaUctovnictva.cpp"),
        QStringLiteral("reconciliation/Uctovnictvo.cpp"),   QStringLiteral("reconciliation/W_Faktury.cpp"),
        QStringLiteral("register/ZaklOknoVymaz.cpp"),       QStringLiteral("documents/W_Rozne.cpp"),
        QStringLiteral("documents/W_DodZmluvy.cpp"),        QStringLiteral("documents/W_Platobne.cpp"),
        QStringLiteral("orders/DokladoveOkno.cpp"),         QStringLiteral("orders/DokladoveOknoZapis.cpp"),
        QStringLiteral("orders/W_Objednavky.cpp"),          QStringLiteral("orders/W_Objednavky15.cpp"),
    };
    // A number, an invoice's id, a partner: the names the code gives them.
    static const QRegularExpression hodnota(
        QStringLiteral(R"((?i)\b(cisl[oa]\w*|\w*_number|objed|zmluva|drzane|idvl|rodcis|ico(_rc)?|\w*partner\w*|semen\w*|pary_?)\b)"));
    // Qt's own trimming, folding and code-unit sorting of a value (the chain of names and calls
    // before it captured), case-insensitive comparing, std::sort.
    static const QRegularExpression qt(QStringLiteral(
        R"(([\w:]+(?:\([^()]*\))?(?:(?:\.|->)\w+(?:\([^()]*\))?)*)\.(?:trimmed|simplified|toCaseFolded|toUpper|toLower|sort)\(\)|Qt::CaseInsensitive|std::sort\()"));
    static const QRegularExpression textovy(QStringLiteral(R"("(?:[^"\\]|\\.)*")"));
    const QDir src(testpaths::sourceDir() + QStringLiteral("/src"));
    QStringList najdene;
    for (const QString &s : subory) {
        QFile f(src.filePath(s));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << s.toStdString();
        int n = 0;
        for (const QString &riadok : QString::fromUtf8(f.readAll()).split(u'\n')) {
            ++n;
            // The code without its comment, and without its texts too.
            const QString kod = riadok.section(QStringLiteral("//"), 0, 0);
            const QString bezTextov = QString(kod).replace(textovy, QStringLiteral("\"\""));
            bool naCisle = false;
            for (auto it = qt.globalMatch(kod); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // What the call trims, folds or sorts (a column's name in a text counts); a
                // comparison or std::sort: the line's code.
                const QString coho = m.captured(1).isEmpty() ? bezTextov : m.captured(1);
                naCisle = naCisle || hodnota.match(coho).hasMatch();
            }
            if (naCisle)
                najdene << s + u':' + QString::number(n) + QStringLiteral(": ") + riadok.trimmed();
        }
    }
    EXPECT_TRUE(najdene.isEmpty()) << najdene.join(u'\n').toStdString();
}

} // namespace
