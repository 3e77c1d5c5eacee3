// The collation's key (sql::collationKey) holds two texts equal exactly where the engine's =
// does: a table of the texts a clerk's or another system's rows hold, every pair of them, and
// random texts of those characters.

#include "platform/sql/sql.h"
#include "platform/sql/sqlite/functions.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Checks the key in both directions against compareSlovak: a key that merges texts the collation
// tells apart fails, and so does one that splits texts it holds equal.
TEST(CollationKey, TwoTextsHaveOneKeyExactlyWhereTheCollationHoldsThemEqual)
{
    // Pieces for the random texts. Drawn side by side they also make what no single piece holds,
    // such as c before h, or a blank between two letters.
    const QStringList znaky{QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("r"), QStringLiteral("R"), QStringLiteral("-"),
                            QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\u00A0"),
                            QStringLiteral("\u3000"), QStringLiteral("９"), QStringLiteral("Ｒ"), QStringLiteral("ß"), QStringLiteral("ı"),
                            QStringLiteral("ſ"), QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("č"), QStringLiteral("Č"), QStringLiteral("c"),
                            QStringLiteral("h"), QStringLiteral("á"), QStringLiteral("a\u0301"), QStringLiteral("a"), QStringLiteral("\u0001"),
                            QStringLiteral("\u200B"), QStringLiteral("ﬁ"), QStringLiteral("①")};
    // These 22 stay at the front of the list, since the pair loop below favours low indexes.
    QStringList texty{QString(), QStringLiteral(" "), QStringLiteral("9301"), QStringLiteral("9301 "), QStringLiteral(" 9301"), QStringLiteral("9301\t"),
                      QStringLiteral("９３０１"), QStringLiteral("9301\u00A0"), QStringLiteral("r-7"), QStringLiteral("R-7"), QStringLiteral("Ｒ-７"),
                      QStringLiteral("SS"), QStringLiteral("ß"), QStringLiteral("I"), QStringLiteral("ı"), QStringLiteral("S"), QStringLiteral("ſ"),
                      QStringLiteral("Č-8"), QStringLiteral("č-8"), QStringLiteral("C-8"), QStringLiteral("chata"), QStringLiteral("CHATA")};
    // The fixed seed repeats the same texts and the same sampled pairs on each run. Both draw from
    // this one generator, so a change to the pieces shifts the later draws too.
    QRandomGenerator rng(7);
    for (int i = 0; i < 3000; ++i) {
        QString t;
        // n is drawn once per text, 0 to 3 pieces, so empty texts and repeats occur.
        for (int j = 0, n = int(rng.bounded(4)); j < n; ++j)
            t += znaky.at(int(rng.bounded(int(znaky.size()))));
        texty << t;
    }
    // The address difference is a text's index. A pair with either text among the first 60 is
    // always compared; of the rest about one in 40, which keeps some nine million pairs
    // affordable.
    for (const QString &a : std::as_const(texty))
        for (const QString &b : std::as_const(texty))
            if (&a - &texty[0] < 60 || &b - &texty[0] < 60 || rng.bounded(40) == 0) {
                ASSERT_EQ(sql::collationKey(a) == sql::collationKey(b), sql::sqlite::compareSlovak(a, b) == 0)
                    << "[" << a.toStdString() << "] [" << b.toStdString() << "]";
            }
    // Plain numbers and codes keep their capitals as their key.
    EXPECT_EQ(sql::collationKey(QStringLiteral("r-7  ")), QStringLiteral("R-7"));
    // Agreement with = alone would allow keys of another form, so the exact key is pinned:
    // full-width digits become plain ones.
    EXPECT_EQ(sql::collationKey(QStringLiteral("９３０１")), QStringLiteral("9301"));
}

} // namespace
