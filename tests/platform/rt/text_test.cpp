#include "platform/rt/text.h"

#include <gtest/gtest.h>

TEST(RtText, LeftRightSubstrCountCharactersFromOne)
{
    const QString s = QStringLiteral("Žltý kôň");
    EXPECT_EQ(rt::left(s, 4), QStringLiteral("Žltý"));
    EXPECT_EQ(rt::left(s, 0), QString());
    EXPECT_EQ(rt::left(s, -2), QString());
    EXPECT_EQ(rt::left(s, 99), s);
    EXPECT_EQ(rt::right(s, 3), QStringLiteral("kôň"));
    EXPECT_EQ(rt::right(s, 99), s);
    EXPECT_EQ(rt::substr(s, 1, 4), QStringLiteral("Žltý"));
    EXPECT_EQ(rt::substr(s, 6), QStringLiteral("kôň"));
    EXPECT_EQ(rt::substr(s, 6, 2), QStringLiteral("kô"));
    EXPECT_EQ(rt::substr(s, -3, 2), QStringLiteral("kô"));
    EXPECT_EQ(rt::substr(s, 0, 1), QStringLiteral("Ž"));
    EXPECT_EQ(rt::substr(s, 9), QString());
    EXPECT_EQ(rt::substr(s, 8, 5), QStringLiteral("ň"));
    EXPECT_EQ(rt::at(QStringLiteral("kôň"), s), 6);
    EXPECT_EQ(rt::at(QStringLiteral("x"), s), 0);
}

TEST(RtText, PaddingCutsToTheWidth)
{
    EXPECT_EQ(rt::padRight(QStringLiteral("ľad"), 6), QStringLiteral("ľad   "));
    EXPECT_EQ(rt::padLeft(QStringLiteral("ľad"), 6), QStringLiteral("   ľad"));
    EXPECT_EQ(rt::padLeft(QStringLiteral("7"), 3, u'0'), QStringLiteral("007"));
    EXPECT_EQ(rt::padCenter(QStringLiteral("ab"), 5), QStringLiteral(" ab  "));
    EXPECT_EQ(rt::padRight(QStringLiteral("čučoriedka"), 4), QStringLiteral("čučo"));
    EXPECT_EQ(rt::padLeft(QStringLiteral("čučoriedka"), 4), QStringLiteral("čučo"));
    EXPECT_EQ(rt::padRight(QStringLiteral("x"), 0), QString());
    EXPECT_EQ(rt::space(3), QStringLiteral("   "));
    EXPECT_EQ(rt::replicate(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
}

TEST(RtText, TrimmingRemovesBlanksOnly)
{
    const QString s = QStringLiteral("  a b \t ");
    EXPECT_EQ(rt::allTrim(s), QStringLiteral("a b \t"));
    EXPECT_EQ(rt::leftTrim(s), QStringLiteral("a b \t "));
    EXPECT_EQ(rt::rightTrim(QStringLiteral("  ô  ")), QStringLiteral("  ô"));
    EXPECT_EQ(rt::allTrim(QStringLiteral("     ")), QString());
}

TEST(RtText, CaseOfSlovakLetters)
{
    const QString lowerCase = QStringLiteral("áäčďéíĺľňóôŕšťúýž");
    const QString upperCase = QStringLiteral("ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");
    EXPECT_EQ(rt::upper(lowerCase), upperCase);
    EXPECT_EQ(rt::lower(upperCase), lowerCase);
    EXPECT_TRUE(rt::equalsIgnoreCase(lowerCase, upperCase));
    EXPECT_EQ(rt::compareIgnoreCase(QStringLiteral("Ťava"), QStringLiteral("ťAVA")), 0);
    EXPECT_LT(rt::compareIgnoreCase(QStringLiteral("a"), QStringLiteral("B")), 0);
}

struct CompareCase {
    const char *left;
    const char *right;
    bool exact;
    bool nonExact;
};

TEST(RtText, ExactAndNonExactComparison)
{
    const CompareCase cases[] = {
        {"Lomnava", "Lomnava", true, true},
        {"Lomnava - obec", "Lomnava", false, true},
        {"Lomnava", "Lomnava - obec", false, false},
        {"abc", "", false, true},
        {"", "", true, true},
        {"", "x", false, false},
        {"lomnava", "Lomnava", false, false}, // case-sensitive
        {"abc  ", "abc", false, true},
        {"abc", "abc  ", false, false},
    };
    for (const auto &c : cases) {
        const QString l = QString::fromUtf8(c.left), r = QString::fromUtf8(c.right);
        EXPECT_EQ(rt::equalsExact(l, r), c.exact) << c.left << " == " << c.right;
        EXPECT_EQ(rt::equalsNonExact(l, r), c.nonExact) << c.left << " = " << c.right;
    }
}

TEST(RtText, YesAndNoSettingsIgnoreCase)
{
    for (const char *yes : {"ano", "ANO", "Ano", " ano ", "ANO // áno"})
        EXPECT_TRUE(rt::isYes(QString::fromUtf8(yes))) << yes;
    for (const char *notYes : {"", "nie", "a", "an", "OFF", "áno"})
        EXPECT_FALSE(rt::isYes(QString::fromUtf8(notYes))) << notYes;
    EXPECT_TRUE(rt::isNo(QStringLiteral("NIE")));
    EXPECT_FALSE(rt::isNo(QStringLiteral("ano")));
}
