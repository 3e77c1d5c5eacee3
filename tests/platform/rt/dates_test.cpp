/*
 * Checks the conversions between QDate and two text forms, day.month.year and the eight-digit
 * year-month-day form. An invalid QDate stands for the empty date in both directions, and text
 * that names no real day also gives one. Reading a two-digit year depends on the epoch, which the
 * cases set just before they convert.
 */
#include "platform/rt/dates.h"

#include <gtest/gtest.h>

namespace {
// The epoch is process-wide; each test leaves it as it found it.
class RtDates : public ::testing::Test
{
protected:
    void SetUp() override { saved = rt::epoch(); }
    // GoogleTest calls TearDown even when an ASSERT has ended the test body, so a failed test does
    // not hand its epoch to the next one.
    void TearDown() override { rt::setEpoch(saved); }
    int saved = 0;
};
} // namespace

TEST_F(RtDates, DateToTextAndEmptyDate)
{
    EXPECT_EQ(rt::dateToText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(rt::dateToText(QDate(1999, 12, 31)), QStringLiteral("31.12.1999"));
    // The empty date keeps its dots and the full ten characters, the width of a real date.
    EXPECT_EQ(rt::dateToText(QDate()), QStringLiteral("  .  .    "));
    EXPECT_EQ(rt::emptyDateText().size(), 10);
}

struct TextDateCase {
    const char *text;
    int epoch;
    QDate expected;
};

TEST_F(RtDates, TextToDateWithCenturyEpoch)
{
    // 29.02.2023 and 31.04.2024 must not roll over into the next month, and a three-digit year is
    // refused, not completed.
    const TextDateCase cases[] = {
        {"24.12.2021", 1900, QDate(2021, 12, 24)},
        {"1.2.2023", 1900, QDate(2023, 2, 1)},
        {" 05.03.2024 ", 1900, QDate(2024, 3, 5)},
        {"29.02.2024", 1900, QDate(2024, 2, 29)},
        {"29.02.2023", 1900, QDate()},
        {"31.04.2024", 1900, QDate()},
        {"  .  .    ", 1900, QDate()},
        {"", 1900, QDate()},
        {"ab.cd.efgh", 1900, QDate()},
        {"12.2024", 1900, QDate()},
        {"05.03.024", 1900, QDate()},
        {"05/03/2024", 1900, QDate(2024, 3, 5)},
        // two-digit years complete to the first year from the epoch on
        {"15.6.85", 1900, QDate(1985, 6, 15)},
        {"15.6.85", 2000, QDate(2085, 6, 15)},
        {"15.06.05", 2000, QDate(2005, 6, 15)},
        {"15.06.05", 1950, QDate(2005, 6, 15)},
        {"15.06.60", 1950, QDate(1960, 6, 15)},
        {"15.06.49", 1950, QDate(2049, 6, 15)},
    };
    for (const auto &c : cases) {
        // With epoch 1950 the two-digit years cover 1950 to 2049: 60 gives 1960, 05 gives 2005 and
        // 49 gives 2049.
        rt::setEpoch(c.epoch);
        EXPECT_EQ(rt::textToDate(QString::fromUtf8(c.text)), c.expected) << c.text << " @" << c.epoch;
    }
}

TEST_F(RtDates, DtosRoundTrip)
{
    EXPECT_EQ(rt::dateToDtos(QDate(2024, 3, 5)), QStringLiteral("20240305"));
    EXPECT_EQ(rt::dateToDtos(QDate()), QStringLiteral("        "));
    EXPECT_EQ(rt::dtosToDate(QStringLiteral("20240305")), QDate(2024, 3, 5));
    EXPECT_EQ(rt::dtosToDate(QStringLiteral("        ")), QDate());
    EXPECT_EQ(rt::dtosToDate(QStringLiteral("20240230")), QDate());
    EXPECT_EQ(rt::dtosToDate(QStringLiteral("2024035")), QDate());
    for (const QDate d : {QDate(1900, 1, 1), QDate(2000, 2, 29), QDate(2099, 12, 31)}) {
        EXPECT_EQ(rt::dtosToDate(rt::dateToDtos(d)), d);
        EXPECT_EQ(rt::textToDate(rt::dateToText(d)), d);
    }
}
