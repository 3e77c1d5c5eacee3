#include "fieldformats/SPEC.h"
#include "platform/rt/numbers.h"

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
        // Nine digits before the point fit the picture, not the eleven the length allows; a
        // wider amount is shown whole (never as stars the field would read back as 0).
        {"SK14",            1000000000.0,           "1000000000.00"},
        {"EURO",            1234567.5,              "1,234,567.50"},
        {"SK15",            1234567890.12,          "1234,567,890.12"},
        {"SK15",            12345.0,                "12,345.00"},
        {"SK10",            123456.78,              "123,456.78"},
        {"NUM8",            12345678.0,             "12345678"},
        {"NUM8",            42.0,                   "42"},
        {"NUM8",            123456789.0,            "123456789"},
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

// Every numeric field of the system, with the picture a window gives it of its own where
// it does, reads what a clerk types by one rule. Each row gives the field's digits before
// the point and its decimals, and what each typed text reads as ("-": refused).
struct TypedAmountRow {
    const char *format;
    const char *ownPicture; // a window's own picture over the format, or none
    int intDigits;
    int decimals;
    const char *comma;        // "12,50"
    const char *point;        // "12.50"
    const char *grouped;      // "1,250.00"
    const char *blanks;       // "1 250,50"
    const char *quantity;     // "2,5"
    const char *commaGroup;   // "1,250": two readings where the field has fewer than three decimals
};

TEST_F(FieldFormats, DecimalCommaThousandsAndOverflowAreReadAsTheClerkTypedThem)
{
    // clang-format off
    const TypedAmountRow rows[] = {
        // "1,250" is asked in every field: one and a quarter, or the thousands as the field shows them?
        // format            own picture          int dec "12,50" "12.50" "1,250.00" "1 250,50" "2,5" "1,250"
        {"SK8",              nullptr,              5, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"SK10",             nullptr,              6, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"SK14",             nullptr,              9, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"SK15",             nullptr,             10, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"EURO",             nullptr,              9, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM14_2",          nullptr,             11, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM2",             nullptr,              2, 0, "-",    "-",    "-",    "-",      "-",   "-"},
        {"NUM5",             nullptr,              5, 0, "-",    "-",    "1250", "-",      "-",   "-"},
        {"NUM8",             nullptr,              8, 0, "-",    "-",    "1250", "-",      "-",   "-"},
        {"NUM11",            nullptr,             11, 0, "-",    "-",    "1250", "-",      "-",   "-"},
        {"RODCIS",           nullptr,              5, 0, "-",    "-",    "1250", "-",      "-",   "-"},
        {"NUM8_1",           nullptr,              6, 1, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM8_3",           nullptr,              4, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM8_4",           nullptr,              4, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM12_3",          nullptr,              8, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM12_4",          nullptr,              6, 4, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        // The order forms' quantities with two decimals and their unit prices with four or three.
        {"NUM5",             "@R 99999.99",        5, 2, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM12_4",          "@R 999,999.9999",    6, 4, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"NUM12_3",          "@R 9999,999.999",    7, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        // The picture family the windows bind.
        {"PICTURE_NUM8",     nullptr,              8, 0, "-",    "-",    "1250", "-",      "-",   "-"},
        {"PICTURE_NUM10_3",  nullptr,              6, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"PICTURE_NUM10_4",  nullptr,              5, 4, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"PICTURE_NUM14_3",  nullptr,             10, 3, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
        {"PICTURE_NUM14_4",  nullptr,              9, 4, "12.5", "12.5", "1250", "1250.5", "2.5", "-"},
    };
    // clang-format on
    for (const TypedAmountRow &row : rows) {
        gui::FieldSpec spec = named(row.format);
        if (row.ownPicture)
            spec.setPicture(QString::fromUtf8(row.ownPicture));
        const auto expect = [&](const QString &typed, const char *read) {
            SCOPED_TRACE(std::string(row.format) + " " + (row.ownPicture ? row.ownPicture : "") + " \"" +
                         typed.toStdString() + "\"");
            const gui::ParseResult r = spec.parse(typed);
            if (QByteArray(read) == "-") {
                EXPECT_FALSE(r.ok) << r.value.toDouble();
                EXPECT_FALSE(r.error.isEmpty());
                return;
            }
            ASSERT_TRUE(r.ok) << qPrintable(r.error);
            EXPECT_DOUBLE_EQ(r.value.toDouble(), QByteArray(read).toDouble());
        };
        expect(QStringLiteral("12,50"), row.comma);
        expect(QStringLiteral("12.50"), row.point);
        expect(QStringLiteral("1,250.00"), row.grouped);
        expect(QStringLiteral("1 250,50"), row.blanks);
        expect(QStringLiteral("2,5"), row.quantity);
        expect(QStringLiteral("1,250"), row.commaGroup);

        // The largest number the field holds is read; one more decimal than it has, one digit
        // more than it holds, or a sign where every digit position is taken, are refused.
        const QString nines(row.intDigits, u'9');
        const QString decimals(row.decimals, u'9');
        // With three decimals the comma would be asked ("9999,999": thousands or decimals?).
        const QString largest = row.decimals > 0 ? nines + (row.decimals == 3 ? u'.' : u',') + decimals : nines;
        const double most = QString(nines + u'.' + (row.decimals > 0 ? decimals : QStringLiteral("0"))).toDouble();
        expect(largest, QByteArray::number(most, 'f', row.decimals).constData());
        expect(QStringLiteral("1.") + QString(row.decimals + 1, u'1'), "-");
        expect(QStringLiteral("-") + nines, "-");
        expect(QStringLiteral("-") + nines.mid(1), QByteArray::number(-nines.mid(1).toDouble(), 'f', 0).constData());
        // A number too wide is refused, and what the field gives back is still that number,
        // never 0.
        const QString wider = QStringLiteral("1") + nines;
        const gui::ParseResult tooWide = spec.parse(wider);
        EXPECT_FALSE(tooWide.ok) << row.format;
        EXPECT_TRUE(tooWide.overflow) << row.format;
        EXPECT_DOUBLE_EQ(tooWide.value.toDouble(), wider.toDouble()) << row.format;
    }
    // Texts that are no number by any reading are refused in every amount field.
    for (const char *typed : {"1.250,50", "12,5,0", "1,25,0.00", "12 5", "12a", "1..5", ",", "-", "1 250.5 0"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(named("SK14").parse(QString::fromUtf8(typed)).ok);
    }
    // What a field shows of an amount reads back as the same amount.
    EXPECT_DOUBLE_EQ(named("SK14").parse(named("SK14").formatTrimmed(1234567.5)).value.toDouble(), 1234567.5);
    EXPECT_DOUBLE_EQ(named("PICTURE_NUM14_4").parse(named("PICTURE_NUM14_4").formatTrimmed(1234.5678)).value.toDouble(),
                     1234.5678);
}

namespace {

// The decimals a field takes: its picture's, else its format's.
int decimalsTaken(const gui::FieldSpec &spec)
{
    const QString t = spec.templateText();
    if (!t.contains(u'9'))
        return spec.decimals();
    const qsizetype point = t.indexOf(u'.');
    return point < 0 ? 0 : int(t.mid(point + 1).count(u'9'));
}

// Every numeric field of the system: the formats of both catalogues, and the order forms'
// own pictures over theirs (quantities with two decimals, unit prices with four or three).
std::vector<gui::FieldSpec> everyNumericField()
{
    std::vector<gui::FieldSpec> fields;
    for (const fieldformats::Format &f : fieldformats::all())
        if (f.type == u'N')
            fields.push_back(fieldformats::fieldSpec(f));
    for (const auto &[format, picture] : {std::pair{"NUM5", "@R 99999.99"}, std::pair{"NUM12_4", "@R 999,999.9999"},
                                          std::pair{"NUM12_3", "@R 9999,999.999"}}) {
        gui::FieldSpec spec = *fieldformats::fieldSpec(QString::fromUtf8(format));
        spec.setPicture(QString::fromUtf8(picture));
        fields.push_back(spec);
    }
    return fields;
}

} // namespace

// A typed number is the one value a Slovak clerk means by it, or it is refused; never a
// number of another magnitude. A comma or a dot followed by three digits, where the field has
// fewer than three decimals, reads two ways ("2,500": two and a half, or two thousand five
// hundred) and is refused with both readings named. So does a comma and three digits after a
// possible group of thousands in a field of three or four decimals: a unit price shows 1250
// as "1,250.0000", and a clerk who types it as shown without its decimals means 1250 as
// surely as another means 1.25.
TEST_F(FieldFormats, MagnitudeNeverChangesInAnyNumericField)
{
    constexpr int nowhere = 99; // no field takes the text at one magnitude
    struct Meant {
        const char *typed;
        int fewestDecimals; // the value below is meant where the field takes at least these
        double value;
        bool twoReadings;   // read two ways where it is not meant
    };
    const Meant cases[] = {
        {"0,125", 3, 0.125, true},        {"2,500", nowhere, 2.5, true},    {"1,250", nowhere, 1.25, true},
        {"12,500", nowhere, 12.5, true},  {"-2,500", nowhere, -2.5, true},  {"1 250,500", nowhere, 1250.5, true},
        {"1,2500", 2, 1.25, false},       {"12,5000", 1, 12.5, false},      {"1.250", 3, 1.25, true},
        {"1,25", 2, 1.25, false},         {"1 250,5", 1, 1250.5, false},    {"1\u00A0250,5", 1, 1250.5, false},
        {"1,250.50", 1, 1250.5, false},   {"0,1", 1, 0.1, false},           {"12,", 0, 12.0, false},
        {",5", 1, 0.5, false},            {",125", 3, 0.125, true},         {"2.500", 3, 2.5, true},
        {"1 250", 0, 1250.0, false},      {"1,250,000", 0, 1250000.0, false},
    };
    const std::vector<gui::FieldSpec> fields = everyNumericField();
    ASSERT_EQ(fields.size(), 45u); // 15 of the general catalogue, NUM14_2, 26 of the picture family, 3 own
    for (const gui::FieldSpec &spec : fields) {
        const int decimals = decimalsTaken(spec);
        for (const Meant &c : cases) {
            SCOPED_TRACE(spec.name().toStdString() + " " + spec.picture().toStdString() + " \"" + c.typed + "\"");
            const gui::ParseResult r = spec.parse(QString::fromUtf8(c.typed));
            if (decimals >= c.fewestDecimals && spec.fits(c.value)) {
                ASSERT_TRUE(r.ok) << qPrintable(r.error);
                EXPECT_DOUBLE_EQ(r.value.toDouble(), c.value);
                continue;
            }
            EXPECT_FALSE(r.ok) << r.value.toDouble();
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(r.twoReadings, c.twoReadings && (decimals < 3 || c.fewestDecimals == nowhere))
                << qPrintable(r.error);
            if (r.overflow) { // too wide for the field, and still the number meant
                EXPECT_DOUBLE_EQ(r.value.toDouble(), c.value);
            }
        }
        // A leading group of 0 separates no thousands.
        for (const char *typed : {"0 125", "0,125,000", "00 125"})
            EXPECT_FALSE(spec.parse(QString::fromUtf8(typed)).ok) << typed;
        // What the field shows of an amount reads back as that amount.
        for (const double v : {1234.5, 7.0, 0.125, -12.75, 1250.0, 12500.0}) {
            if (rt::round(v, decimals) != v || !spec.fits(v))
                continue;
            const QString shown = spec.formatTrimmed(v);
            const gui::ParseResult back = spec.parse(shown);
            ASSERT_TRUE(back.ok) << qPrintable(shown) << " " << qPrintable(back.error);
            EXPECT_DOUBLE_EQ(back.value.toDouble(), v) << qPrintable(shown);
        }
    }
    // The message names both readings, as the field would hold the decimal one.
    const auto message = [this](const char *format, const char *typed) {
        return named(format).parse(QString::fromUtf8(typed)).error;
    };
    EXPECT_EQ(message("SK14", "0,125"), QStringLiteral("„0,125“: pole berie 2 desatinné miesta; myslíte 0,13 alebo 125?"));
    EXPECT_EQ(message("NUM5", "2,500"), QStringLiteral("„2,500“: pole berie len celé čísla; myslíte 2,5 alebo 2500?"));
    EXPECT_EQ(message("NUM8_1", "-1,250"),
              QStringLiteral("„-1,250“: pole berie 1 desatinné miesto; myslíte -1,3 alebo -1250?"));
    EXPECT_EQ(message("SK10", "1 250,505"),
              QStringLiteral("„1 250,505“: pole berie 2 desatinné miesta; myslíte 1250,51 alebo 1250505?"));
    EXPECT_EQ(message("NUM8_1", "1,25"), QStringLiteral("Pole berie najviac 1 desatinné miesto."));
    // The unit prices of four and three decimals, with the pictures the order forms give them.
    for (const auto &[format, picture, typed, question] :
         {std::tuple{"NUM12_4", "@R 999,999.9999", "1,250", "„1,250“: pole berie 4 desatinné miesta; myslíte 1,2500 alebo 1250?"},
          std::tuple{"NUM12_4", "@R 999,999.9999", "12,500",
                     "„12,500“: pole berie 4 desatinné miesta; myslíte 12,5000 alebo 12500?"},
          std::tuple{"NUM12_3", "@R 9999,999.999", "1,250", "„1,250“: pole berie 3 desatinné miesta; myslíte 1,250 alebo 1250?"},
          std::tuple{"NUM12_3", "@R 9999,999.999", "12,500",
                     "„12,500“: pole berie 3 desatinné miesta; myslíte 12,500 alebo 12500?"}}) {
        gui::FieldSpec spec = named(format);
        spec.setPicture(QString::fromUtf8(picture));
        SCOPED_TRACE(std::string(format) + " " + typed);
        const gui::ParseResult r = spec.parse(QString::fromUtf8(typed));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.twoReadings);
        EXPECT_EQ(r.error, QString::fromUtf8(question));
        // As the field shows the amount, and as it shows the price of one and a quarter.
        EXPECT_DOUBLE_EQ(spec.parse(spec.formatTrimmed(1250.0)).value.toDouble(), 1250.0);
        EXPECT_DOUBLE_EQ(spec.parse(spec.formatTrimmed(1.25)).value.toDouble(), 1.25);
    }
    // A picture of whole numbers grouped with commas reads back what it shows, and still asks
    // for a text it does not show.
    const gui::FieldSpec grouped(QStringLiteral("KUSY"), u'N', 7, 0, QStringLiteral("999,999"));
    EXPECT_EQ(grouped.formatTrimmed(1250.0), QStringLiteral("1,250"));
    EXPECT_DOUBLE_EQ(grouped.parse(QStringLiteral("1,250")).value.toDouble(), 1250.0);
    EXPECT_TRUE(grouped.parse(QStringLiteral("1250,000")).twoReadings);
}
