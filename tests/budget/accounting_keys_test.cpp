// The budget key as the accounting system's keys and joins state it, held to the tables the
// schema scripts make: the statements compare a line's nine codes joined with a posting's six
// key columns joined, and column by column, and the two agree only while each posting column
// is exactly as wide as the line's codes it stands for.

#include "budget/SpojeUctovnictva.h"
#include "support/test_paths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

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
