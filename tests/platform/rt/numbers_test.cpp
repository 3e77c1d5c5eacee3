/*
 * Checks decimal rounding, the writing of numbers as text and the reading of them back. Rounding
 * is judged by the decimal digits a person sees, not by the binary value stored, and the
 * fixed-width text follows the same rule. The last test joins the parts: a number written with
 * four decimals must read back as that number rounded to four.
 */
#include "platform/rt/numbers.h"

#include <QString>
#include <gtest/gtest.h>

#include <utility>

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(RtRound, HalfAwayFromZeroOnDecimalDigits)
{
    // The double nearest to 1.005 lies slightly below it, yet the result must be 1.01. Halves go
    // away from zero on both sides, so -0.5 gives -1.
    const RoundCase cases[] = {
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {-2.675, 2, -2.68}, {0.125, 2, 0.13},
        {1234.5, 0, 1235}, {-0.5, 0, -1}, {10.0, 2, 10.0}, {0.0049, 2, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(rt::round(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
}


struct NumberTextCase {
    double value;
    // Counts the sign and the decimal point too; 0 means neither padding nor a limit.
    int width;
    int decimals;
    const char *expected;
};

TEST(RtNumberToText, RightAlignedRoundedAndStarsOnOverflow)
{
    const NumberTextCase cases[] = {
        {2.675, 10, 2, "      2.68"},
        {1.005, 6, 2, "  1.01"},
        {-2.675, 8, 2, "   -2.68"},
        {1234.5, 14, 2, "       1234.50"},
        {1234.5, 6, 0, "  1235"},
        {0.5, 3, 0, "  1"},
        {-0.004, 6, 2, "  0.00"},       // no negative zero
        {123456.789, 14, 2, "     123456.79"},
        {12345.0, 4, 0, "****"},         // does not fit
        {99.999, 5, 2, "*****"},         // rounding makes it 100.00
        {99.994, 5, 2, "99.99"},
        {7.0, 0, 2, "7.00"},             // no width: no padding
        {-15.5, 0, 0, "-16"},
        {0.125, 8, 4, "  0.1250"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::numberToText(c.value, c.width, c.decimals), QString::fromUtf8(c.expected))
            << c.value << " width " << c.width << " dec " << c.decimals;
}

TEST(RtNumberToText, ShortFormHasNoTrailingZeros)
{
    // 0.1 + 0.2 is stored as about 0.30000000000000004 and must still give "0.3"; 1e-5 must come
    // out without an exponent.
    const std::pair<double, const char *> cases[] = {
        {1.5, "1.5"}, {3.0, "3"}, {0.1 + 0.2, "0.3"}, {-2.25, "-2.25"},
        {0.0, "0"}, {1234567.891, "1234567.891"}, {-0.0, "0"}, {1e-5, "0.00001"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(rt::numberToText(value), QString::fromLatin1(expected)) << value;
}

struct TextNumberCase {
    const char *text;
    // Checked even where ok is false: "12 ks" still gives the leading 12.
    double expected;
    bool ok;
};

TEST(RtTextToNumber, AcceptsBothSeparatorsAndGroupingBlanks)
{
    // With both separators present the last one is the decimal point, so "1.234,56" and "1,234.56"
    // are equal; one that repeats, as in "1.234.567", only groups digits.
    const TextNumberCase cases[] = {
        {"12.5", 12.5, true},
        {"12,5", 12.5, true},
        {"  1 234,56 ", 1234.56, true},
        {"1 234 567.8", 1234567.8, true},
        {"1.234,56", 1234.56, true},
        {"1,234.56", 1234.56, true},
        {"-3,25", -3.25, true},
        {"+7", 7, true},
        {"- 4.5", -4.5, true},
        {"1.234.567", 1234567, true},
        {"12 ks", 12, false},
        {"abc", 0, false},
        {"", 0, false},
        {".5", 0.5, true},
        {"0004", 4, true},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected flag, so a call that never sets it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(rt::textToNumber(QString::fromUtf8(c.text), &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(RtNumberToText, ReadsBackWhatItWrites)
{
    // Each value fits into 20 characters with four decimals, 1e9 taking 15, so no stars appear and
    // the reader has to skip the leading blanks.
    for (double v : {0.01, 2.675, 1234.5, -98765.4321, 1e9}) {
        const QString text = rt::numberToText(v, 20, 4);
        EXPECT_DOUBLE_EQ(rt::textToNumber(text), rt::round(v, 4)) << text.toStdString();
    }
}
