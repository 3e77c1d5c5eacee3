#include "fieldformats/SPEC.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

class FieldFormats : public ::testing::Test
{
protected:
    void SetUp() override { registerFieldFormats(); }

    static gui::FieldSpec named(const char *name)
    {
        const std::optional<gui::FieldSpec> spec = gui::FieldSpec::named(QString::fromUtf8(name));
        EXPECT_TRUE(spec.has_value()) << name;
        return spec.value_or(gui::FieldSpec());
    }
};

} // namespace

TEST_F(FieldFormats, EveryFormatIsRegisteredWithTheValuesOfItsRow)
{
    for (const fieldformats::Format &f : fieldformats::all()) {
        SCOPED_TRACE(qPrintable(f.name));
        const std::optional<gui::FieldSpec> spec = gui::FieldSpec::named(f.name.toLower());
        ASSERT_TRUE(spec.has_value());
        EXPECT_EQ(spec->name(), f.name);
        EXPECT_EQ(spec->type(), f.type);
        EXPECT_EQ(spec->length(), f.length);
        EXPECT_EQ(spec->decimals(), f.decimals);
        EXPECT_EQ(spec->picture(), f.picture);
        EXPECT_EQ(spec->hyperLabel().name, f.label);
        EXPECT_EQ(spec->hyperLabel().caption, f.caption);
        EXPECT_EQ(spec->hyperLabel().description, f.description);
        EXPECT_EQ(spec->hyperLabel().helpContext, f.helpContext);
    }
    EXPECT_FALSE(gui::FieldSpec::isRegistered(QStringLiteral("SK16")));
}

TEST_F(FieldFormats, EachCreationIsAnInstanceOfItsOwn)
{
    // A window that gives one control a picture of its own leaves every other control, and
    // every later creation of the format, as the catalogue has it.
    gui::FieldSpec first = named("SK10");
    const gui::FieldSpec second = named("SK10");
    first.setPicture(QStringLiteral("9999.9999"));
    EXPECT_EQ(second.picture(), QStringLiteral("999,999.99"));
    EXPECT_EQ(named("SK10").picture(), QStringLiteral("999,999.99"));
    EXPECT_EQ(fieldformats::fieldSpec(QStringLiteral("SK10"))->picture(), QStringLiteral("999,999.99"));

    registerFieldFormats(); // at start-up and again in a test: nothing changes
    EXPECT_EQ(named("SK10").picture(), QStringLiteral("999,999.99"));
}

struct ShowCase {
    const char *format;
    QVariant value;
    const char *shown; // what an edit or a browse cell shows
};

TEST_F(FieldFormats, ValuesAreShownByTheirFormat)
{
    // clang-format off
    const ShowCase cases[] = {
        {"SK14",            1234567.5,              "1,234,567.50"},
        {"SK14",            999999999.99,           "999,999,999.99"},
        {"SK14",            0.0,                    "0.00"},
        {"SK14",            -1234.5,                "-1,234.50"},
        {"SK14",            2.675,                  "2.68"},
        // Nine digits before the point fit the picture, not the eleven the length allows.
        {"SK14",            1000000000.0,           "***********.**"},
        {"EURO",            1234567.5,              "1,234,567.50"},
        {"SK15",            1234567890.12,          "1234,567,890.12"},
        {"SK15",            12345.0,                "12,345.00"},
        {"SK10",            123456.78,              "123,456.78"},
        {"NUM8",            12345678.0,             "12345678"},
        {"NUM8",            42.0,                   "42"},
        {"NUM8",            123456789.0,            "********"},
        {"NUM12_4",         1234.5,                 "1,234.5000"},
        {"NUM12_4",         123456.12345,           "123,456.1235"},
        {"NUM12_3",         12.3456,                "12.346"},
        {"NUM14_2",         12345678901.25,         "12345678901.25"},
        {"NUM8_4",          1.23456,                "1.235"},
        {"DATUM",           QDate(2026, 3, 5),      "05.03.2026"},
        {"DATUM",           QDate(),                ""},
        {"PRIEZVISKO",      QStringLiteral("Nováková"), "Nováková"},
        {"PICTURE_NUM10",   1234567890.0,           "1 234 567 890"},
        {"PICTURE_NUM10_4", 12345.6789,             "12 345.6789"},
        {"PICTURE_NUM14_3", 1234.5,                 "1 234.500"},
        {"PICTURE_NUM17_2", 12345678901.25,         "12 345 678 901.25"},
        {"PICTURE_DATUM",   QDate(2024, 12, 31),    "31.12.2024"},
    };
    // clang-format on
    for (const ShowCase &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.value.toString().toStdString());
        EXPECT_EQ(named(c.format).formatTrimmed(c.value), QString::fromUtf8(c.shown));
    }
}

TEST_F(FieldFormats, AmountsStayInTheWidthOfTheirPicture)
{
    EXPECT_EQ(named("SK14").format(1234.5), QStringLiteral("      1,234.50"));
    EXPECT_EQ(named("SK15").format(1234.5), QStringLiteral("       1,234.50"));
    EXPECT_EQ(named("PICTURE_NUM10_4").format(1.5), QStringLiteral("     1.5000"));
}

struct ReadCase {
    const char *format;
    const char *typed;
    QVariant value; // invalid: the text is refused
};

TEST_F(FieldFormats, TypedTextIsReadBackByTheFormat)
{
    const QVariant refused;
    // clang-format off
    const ReadCase cases[] = {
        {"SK14",       "1,234,567.50",    1234567.5},
        {"SK14",       " 1234567.5 ",     1234567.5},
        {"SK14",       "-12.1",           -12.1},
        {"SK14",       "",                0.0},
        {"SK14",       "999,999,999.99",  999999999.99},
        {"SK14",       "1000000000",      refused},
        {"SK14",       "1.234",           refused},
        {"SK14",       "12a",             refused},
        {"EURO",       "250.00",          250.0},
        {"SK15",       "1234,567,890.12", 1234567890.12},
        {"SK15",       "12345678901",     refused},
        {"NUM8",       "12345678",        12345678.0},
        {"NUM8",       "123456789",       refused},
        {"NUM8",       "12.5",            refused},
        {"NUM12_4",    "123,456.1234",    123456.1234},
        {"NUM12_4",    "1.23456",         refused},
        {"NUM14_2",    "12345678901.25",  12345678901.25},
        {"DATUM",      "05.03.2026",      QDate(2026, 3, 5)},
        {"DATUM",      "5.3.2026",        QDate(2026, 3, 5)},
        {"DATUM",      "",                QDate()},
        {"DATUM",      "31.02.2026",      refused},
        {"DATUM",      "zajtra",          refused},
        {"PRIEZVISKO", "Nováková",        QStringLiteral("Nováková")},
        {"LOGIK",      "T",               true},
        {"LOGIK",      "F",               false},
        {"PICTURE_NUM10_4", "12 345.6789", 12345.6789},
        {"PICTURE_NUM10_4", "123456",      refused},
    };
    // clang-format on
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.typed + "\"");
        const gui::ParseResult r = named(c.format).parse(QString::fromUtf8(c.typed));
        if (!c.value.isValid()) {
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.error.isEmpty());
            continue;
        }
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        if (c.value.typeId() == QMetaType::Double) {
            ASSERT_EQ(r.value.typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(r.value.toDouble(), c.value.toDouble());
        } else {
            EXPECT_EQ(r.value, c.value);
        }
    }
}

TEST_F(FieldFormats, TheNameTakesFortyFiveCharacters)
{
    const gui::FieldSpec priezvisko = named("PRIEZVISKO");
    EXPECT_TRUE(priezvisko.parse(QString(45, u'ž')).ok);
    EXPECT_FALSE(priezvisko.parse(QString(46, u'ž')).ok);
    EXPECT_EQ(named("PICTURE_CHAR6").maxInputLength(), 6);
}
