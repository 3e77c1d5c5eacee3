/*
 * Checks how a field specification turns values into text and text back into values. Two tables do
 * most of the work: one row holds a type, length, decimals and picture with an input and the
 * result expected of format() or parse(). A third test chains both methods and expects the number
 * it started with, and the last one covers specifications looked up by name and the input masks
 * derived from pictures.
 */
#include "platform/gui/field_spec.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by the argument's type, so it has to stand in the global namespace, where
// QString lives. Failed comparisons then show the text in quotes, which also makes padding blanks
// visible.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

#include <QDate>

using gui::FieldSpec;

namespace {

// The type letter goes with the kind of value: N for numbers, C for text, D for dates and L for
// logical values. Dates and logical values may also be given as text.
struct PictureCase {
    QChar type;
    int length;
    int decimals;
    const char *picture;
    QVariant value;
    const char *shown; // format(), in the picture's width
};

} // namespace

// Numbers are set to the right and filled to the picture's width: 1234.5 in 999,999.99 gives two
// blanks and 1,234.50. Halves round away from zero, 2.5 to 3 and -0.005 to -0.01. One million
// needs a seventh digit the picture lacks, so stars replace all but the point. @Z turns zero into
// blanks, and an empty text still shows the picture's fixed slash.
TEST(GuiFieldSpec, ValuesAreShownThroughTheirPicture)
{
    // clang-format off
    const PictureCase cases[] = {
        {u'N', 10, 2, "999,999.99",      1234.5,        "  1,234.50"},
        {u'N', 10, 2, "999,999.99",      999999.99,     "999,999.99"},
        {u'N', 10, 2, "999,999.99",      -12.345,       "    -12.35"},
        {u'N', 10, 2, "999,999.99",      0.0,           "      0.00"},
        {u'N', 10, 2, "999,999.99",      1000000.0,     "*******.**"},
        {u'N', 15, 2, "9999,999,999.99", 1234567890.5,  "1234,567,890.50"},
        {u'N', 15, 2, "9999,999,999.99", 5.0,           "           5.00"},
        {u'N', 8,  2, "@R 99999.99",     123.456,       "  123.46"},
        {u'N', 12, 4, "@R 999,999.9999", 12345.6,       " 12,345.6000"},
        {u'N', 8,  0, "@R 99999999",     42.0,          "      42"},
        {u'N', 8,  0, "",                2.5,           "       3"},
        {u'N', 14, 2, "",                -0.005,        "         -0.01"},
        {u'N', 10, 2, "@Z 999,999.99",   0.0,           "          "},
        {u'C', 11, 0, "999999/9999",     "800101/1234", "800101/1234"},
        {u'C', 11, 0, "999999/9999",     "",            "      /    "},
        {u'C', 6,  0, "XXX XX",          "811 01",      "811 01"},
        {u'C', 5,  0, "@R XXX XX",       "81101",       "811 01"},
        {u'C', 10, 0, "@!",              "bratislava",  "BRATISLAVA"},
        {u'C', 5,  0, "!XXXX",           "abcde",       "Abcde"},
        {u'C', 5,  0, "XXXXX",           "ab",          "ab   "},
        {u'D', 8,  0, "@D",              QDate(2026, 3, 5), "05.03.2026"},
        {u'D', 8,  0, "",                QStringLiteral("2026-12-31"), "31.12.2026"},
        {u'D', 8,  0, "",                QStringLiteral("31.12.2026"), "31.12.2026"},
        {u'C', 8,  0, "@D",              QDate(2026, 1, 2), "02.01.2026"},
        {u'L', 1,  0, "",                true,          "T"},
        {u'L', 1,  0, "",                QStringLiteral(".F."), ".F."},
    };
    // clang-format on
    for (const PictureCase &c : cases) {
        // The picture may be wider than the length: with @R the five characters 81101 are shown as
        // six, the blank being added for display only.
        const FieldSpec spec(QStringLiteral("T"), c.type, c.length, c.decimals, QString::fromUtf8(c.picture));
        EXPECT_EQ(spec.format(c.value), QString::fromUtf8(c.shown))
            << c.picture << " " << qPrintable(c.value.toString());
    }
}

namespace {

struct ParseCase {
    QChar type;
    // For type C a length of 0 means no limit: the 14 characters of the last text row are taken,
    // while a length of 4 refuses abcde.
    int length;
    int decimals;
    const char *picture;
    const char *typed;
    QVariant value; // invalid: refused
};

} // namespace

// Nothing is rounded or cut to fit: 1.005 and even 1.500 are refused with two decimals. The sign
// needs room too, so -999999 fails where 999999.99 passes. A comma is read by its place: 12,5 is
// 12.5, 12,505.00 is 12505, and 12,505 alone is refused. Two-digit years split between centuries:
// 26 is 2026, 51 is 1951.
TEST(GuiFieldSpec, TypedTextIsReadOrRefusedAsThePictureSays)
{
    // A default QVariant is invalid and marks a refusal. The row with an empty date is different:
    // a QVariant holding QDate() is itself valid, so that text must be accepted and give a null
    // date.
    const QVariant refused;
    // clang-format off
    const ParseCase cases[] = {
        {u'N', 10, 2, "999,999.99",      "1,234.50",     1234.5},
        {u'N', 10, 2, "999,999.99",      "  1234.5 ",    1234.5},
        {u'N', 10, 2, "999,999.99",      "",             0.0},
        {u'N', 10, 2, "999,999.99",      "-5",           -5.0},
        {u'N', 10, 2, "999,999.99",      "999999.99",    999999.99},
        {u'N', 10, 2, "999,999.99",      "1000000",      refused},
        {u'N', 10, 2, "999,999.99",      "-999999",      refused},
        {u'N', 10, 2, "999,999.99",      "1.005",        refused},
        {u'N', 10, 2, "999,999.99",      "1.500",        refused},
        {u'N', 10, 2, "999,999.99",      "12,5",         12.5},
        {u'N', 10, 2, "999,999.99",      "12,505",       refused},
        {u'N', 10, 2, "999,999.99",      "12,505.00",    12505.0},
        {u'N', 10, 2, "999,999.99",      "1a",           refused},
        {u'N', 10, 2, "999,999.99",      "1.2.3",        refused},
        {u'N', 15, 2, "9999,999,999.99", "9999999999.99", 9999999999.99},
        {u'N', 8,  2, "@R 99999.99",     "12345.67",     12345.67},
        {u'N', 8,  2, "@R 99999.99",     "123456",       refused},
        {u'N', 12, 4, "@R 999,999.9999", "123,456.1234", 123456.1234},
        {u'N', 12, 4, "@R 999,999.9999", "1.12345",      refused},
        {u'N', 8,  0, "",                "12345678",     12345678.0},
        {u'N', 8,  0, "",                "1,5",          refused},
        {u'C', 11, 0, "999999/9999",     "800101/1234",  QStringLiteral("800101/1234")},
        {u'C', 11, 0, "999999/9999",     "      /    ",  QStringLiteral("      /    ")},
        {u'C', 11, 0, "999999/9999",     "80010A/1234",  refused},
        {u'C', 11, 0, "999999/9999",     "8001011234",   refused},
        {u'C', 6,  0, "XXX XX",          "811 01",       QStringLiteral("811 01")},
        {u'C', 6,  0, "XXX XX",          "811 012",      refused},
        {u'C', 5,  0, "@R XXX XX",       "811 01",       QStringLiteral("81101")},
        {u'C', 5,  0, "@R 999 99",       "81A 01",       refused},
        {u'C', 10, 0, "@!",              "Žilina",       QStringLiteral("ŽILINA")},
        {u'C', 3,  0, "!!9",             "ab1",          QStringLiteral("AB1")},
        {u'C', 3,  0, "AAA",             "a1b",          refused},
        {u'C', 4,  0, "",                "abcde",        refused},
        {u'C', 0,  0, "",                "bez obmedzenia", QStringLiteral("bez obmedzenia")},
        {u'D', 8,  0, "@D",              "05.03.2026",   QDate(2026, 3, 5)},
        {u'D', 8,  0, "",                "5.3.2026",     QDate(2026, 3, 5)},
        {u'D', 8,  0, "",                "05032026",     QDate(2026, 3, 5)},
        {u'D', 8,  0, "",                "05.03.26",     QDate(2026, 3, 5)},
        {u'D', 8,  0, "",                "05.03.51",     QDate(1951, 3, 5)},
        {u'D', 8,  0, "",                "  .  .    ",   QDate()},
        {u'D', 8,  0, "",                "29.02.2025",   refused},
        {u'D', 8,  0, "",                "32.01.2026",   refused},
        {u'L', 1,  0, "",                ".T.",          true},
        {u'L', 1,  0, "",                "n",            false},
        {u'L', 1,  0, "",                "x",            refused},
    };
    // clang-format on
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " \"" + c.typed + "\"");
        const FieldSpec spec(QStringLiteral("T"), c.type, c.length, c.decimals, QString::fromUtf8(c.picture));
        const gui::ParseResult r = spec.parse(QString::fromUtf8(c.typed));
        if (!c.value.isValid()) {
            EXPECT_FALSE(r.ok);
            // A refusal has to come with a reason the user can be shown, not just a false flag.
            EXPECT_FALSE(r.error.isEmpty());
            continue;
        }
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        // Doubles are compared with a small tolerance, as the last binary digits may differ; the
        // other types must match exactly.
        if (c.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(r.value.toDouble(), c.value.toDouble());
        else
            EXPECT_EQ(r.value, c.value);
    }
}

TEST(GuiFieldSpec, WhatIsShownReadsBackAsTheSameValue)
{
    // The picture is 14 wide. 999999999.99 fills it with nine digits before the point; a negative
    // number has to give up one place to the sign, so the largest one tried is -99999999.99, shown
    // as -99,999,999.99.
    const FieldSpec sk14(QStringLiteral("SK14"), u'N', 14, 2, QStringLiteral("999,999,999.99"));
    for (double v : {0.0, 0.01, -0.5, 1234.5, 999999999.99, -99999999.99}) {
        // format() pads on the left, so parse() has to skip those blanks for small values such as
        // 0.01.
        const gui::ParseResult r = sk14.parse(sk14.format(v));
        ASSERT_TRUE(r.ok) << v;
        EXPECT_DOUBLE_EQ(r.value.toDouble(), v);
    }
}

TEST(GuiFieldSpec, NamedSpecificationsComeFromTheRegistry)
{
    const gui::HyperLabel label{QStringLiteral("NUM10_4"), QStringLiteral("NUM10_4"), {}, {}};
    FieldSpec::registerNamed(FieldSpec(QStringLiteral("GUITEST_NUM10_4"), u'N', 10, 4, QStringLiteral("99 999.9999"), label));
    // Registered in capitals and looked up in small letters: the case of the name does not matter.
    const auto spec = FieldSpec::named(QStringLiteral("guitest_num10_4"));
    // An assertion, because the optional is dereferenced below.
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->hyperLabel().name, QStringLiteral("NUM10_4"));
    // The picture groups with a blank instead of a comma, and the output keeps that character.
    EXPECT_EQ(spec->format(12345.6789), QStringLiteral("12 345.6789"));
    EXPECT_EQ(spec->format(1.5), QStringLiteral("     1.5000")); // as wide as the picture
    // An unknown name gives an empty optional and not some default specification, so callers have
    // to check.
    EXPECT_FALSE(FieldSpec::named(QStringLiteral("GUITEST_NONE")).has_value());
    // X becomes x and 9 becomes 0, which in a QLineEdit mask allow a character or a digit without
    // requiring it, so a half-filled field is still possible. Fixed characters are kept, and the
    // part after the semicolon makes a blank stand for empty places.
    EXPECT_EQ(FieldSpec(QStringLiteral("X"), u'C', 6, 0, QStringLiteral("XXX XX")).inputMask(), QStringLiteral("xxx xx; "));
    EXPECT_EQ(FieldSpec(QStringLiteral("X"), u'C', 11, 0, QStringLiteral("999999/9999")).inputMask(),
              QStringLiteral("000000/0000; "));
}
