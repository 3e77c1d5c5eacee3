/*
 * Pins the catalogue of field formats to known values, so that a changed entry shows up as a
 * failing test. A table of expected rows is looked up by name and compared field by field, and
 * further tests walk the catalogues themselves for sizes, unique names and the fit between
 * picture, length and decimals. The table is only a sample, so a format outside it is covered just
 * by the walks. The tests share no changing state and can run in any order.
 */
#include "fieldformats/SPEC.h"

#include <gtest/gtest.h>

#include <QSet>

using fieldformats::Format;

namespace {

// One expected format, filled by position: the first five fields are all strings, so swapping two
// of them still compiles and only shows as failing rows. The texts are UTF-8, as "Rodné číslo"
// needs.
struct CatalogueCase {
    // The key given to the lookup. It can differ from the label: PICTURE_NUM8 and NUM8 both carry
    // the label NUM8, so a label alone does not pick out one format.
    const char *name;
    const char *label;
    const char *caption;
    const char *description;
    const char *helpContext;
    char type;
    int length;
    // Can't be derived from the name: the row NUM8_4 expects 3 decimals, while PICTURE_NUM7_4
    // expects 4.
    int decimals;
    // Empty when the format has no picture, which says nothing about its decimals: NUM14_2 has two
    // decimals and no picture.
    const char *picture;
};

// A representative of every family, the exceptions and the numbered families' boundaries.
// clang-format off
const CatalogueCase cases[] = {
    // name               label         caption        description     help            type len dec picture
    {"SK8",              "SK8",        "SK8",         "SK8",          "",              'N',  8, 2, "99999.99"},
    {"SK10",             "SK10",       "SK10",        "SK10",         "",              'N', 10, 2, "999,999.99"},
    {"SK14",             "SK14",       "SK14",        "SK14",         "",              'N', 14, 2, "999,999,999.99"},
    {"SK15",             "SK15",       "SK15",        "SK15",         "SK15",          'N', 15, 2, "9999,999,999.99"},
    {"EURO",             "EURO",       "Euro",        "Euro",         "Euro",          'N', 14, 2, "999,999,999.99"},
    {"NUM14_2",          "NUM14_2",    "NUM14_2",     "NUM14_2",      "",              'N', 14, 2, ""},
    {"NUM2",             "NUM2",       "NUM2",        "NUM2",         "",              'N',  2, 0, ""},
    {"NUM5",             "NUM5",       "NUM5",        "NUM5",         "",              'N',  5, 0, ""},
    {"NUM8",             "NUM8",       "NUM8",        "NUM8",         "",              'N',  8, 0, ""},
    {"NUM11",            "NUM11",      "NUM11",       "NUM11",        "",              'N', 11, 0, ""},
    {"RODCIS",           "RODCIS",     "RODCIS",      "Rodné číslo",  "",              'N',  5, 0, ""},
    {"NUM8_1",           "NUM8_1",     "NUM8_1",      "NUM8_1",       "",              'N',  8, 1, ""},
    {"NUM8_3",           "NUM8_3",     "NUM8_3",      "",             "",              'N',  8, 3, ""},
    {"NUM8_4",           "NUM8_4",     "NUM8_4",      "",             "",              'N',  8, 3, ""},
    {"NUM12_3",          "NUM12_3",    "NUM12_3",     "NUM12_3",      "",              'N', 12, 3, ""},
    {"NUM12_4",          "NUM12_4",    "NUM12_4",     "",             "",              'N', 12, 4, "999,999.9999"},
    {"DATUM",            "DATUM",      "DATUM",       "DATUM",        "",              'D',  8, 0, ""},
    {"LOGIK",            "LOGIK",      "",            "",             "",              'L',  1, 0, ""},
    {"PRIEZVISKO",       "PRIEZVISKO", "Priezvisko",  "Priezvisko",   "",              'C', 45, 0, ""},
    {"PICTURE_DATUM",    "DATUM",      "Datum",       "",             "Picture_DATUM", 'D',  8, 0, ""},
    {"PICTURE_CHAR1",    "CHAR1",      "CHAR1",       "",             "",              'C',  1, 0, ""},
    {"PICTURE_CHAR12",   "CHAR12",     "CHAR12",      "",             "",              'C', 12, 0, ""},
    {"PICTURE_CHAR40",   "CHAR40",     "CHAR40",      "",             "",              'C', 40, 0, ""},
    {"PICTURE_CHAR50",   "CHAR50",     "",            "",             "",              'C', 50, 0, ""},
    {"PICTURE_CHAR100",  "CHAR100",    "CHAR100",     "",             "",              'C',100, 0, ""},
    {"PICTURE_CHAR150",  "CHAR150",    "CHAR150",     "",             "",              'C',150, 0, ""},
    {"PICTURE_CHAR250",  "CHAR250",    "",            "",             "",              'C',250, 0, ""},
    {"PICTURE_CHAR500",  "CHAR500",    "",            "",             "",              'C',500, 0, ""},
    {"PICTURE_NUM1",     "NUM1",       "NUM1",        "",             "",              'N',  1, 0, ""},
    {"PICTURE_NUM4_2",   "NUM4_2",     "NUM4_2",      "",             "",              'N',  4, 2, ""},
    {"PICTURE_NUM7_4",   "NUM7_4",     "NUM7_4",      "",             "",              'N',  7, 4, ""},
    {"PICTURE_NUM8",     "NUM8",       "NUM8",        "",             "",              'N',  8, 0, ""},
    {"PICTURE_NUM9_4",   "NUM9_4",     "NUM9_4",      "",             "",              'N',  9, 4, ""},
    {"PICTURE_NUM10",    "NUM10",      "NUM10",       "",             "",              'N', 10, 0, "9 999 999 999"},
    {"PICTURE_NUM10_2",  "NUM10_2",    "NUM10_2",     "",             "",              'N', 10, 2, "9 999 999.99"},
    {"PICTURE_NUM10_3",  "NUM10_3",    "NUM10_3",     "",             "",              'N', 10, 3, "999 999.999"},
    {"PICTURE_NUM10_4",  "NUM10_4",    "NUM10_4",     "",             "",              'N', 10, 4, "99 999.9999"},
    {"PICTURE_NUM12",    "NUM12",      "NUM12",       "",             "",              'N', 12, 0, ""},
    {"PICTURE_NUM12_2",  "NUM12_2",    "NUM12_2",     "",             "",              'N', 12, 2, "999 999 999.99"},
    {"PICTURE_NUM14_2",  "NUM14_2",    "NUM14_2",     "",             "",              'N', 14, 2, "99 999 999 999.99"},
    {"PICTURE_NUM14_3",  "NUM14_3",    "NUM14_3",     "",             "",              'N', 14, 3, "9 999 999 999.999"},
    {"PICTURE_NUM14_4",  "NUM14_4",    "NUM14_4",     "",             "",              'N', 14, 4, "999 999 999.9999"},
    {"PICTURE_NUM17_2",  "NUM17_2",    "NUM17_2",     "",             "",              'N', 17, 2, "99 999 999 999.99"},
};
// clang-format on

} // namespace

TEST(FieldFormatCatalogue, EachFormatHasTheValuesOfItsRow)
{
    // The trace names the row in each failure, since the comparisons below look the same for every
    // row.
    for (const CatalogueCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Format *f = fieldformats::find(QString::fromUtf8(c.name));
        // Ends the whole test at the first name not found, because the lines below dereference the
        // pointer; the rows after it are then not compared.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, QString::fromUtf8(c.name));
        EXPECT_EQ(f->label, QString::fromUtf8(c.label));
        EXPECT_EQ(f->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(f->description, QString::fromUtf8(c.description));
        EXPECT_EQ(f->helpContext, QString::fromUtf8(c.helpContext));
        EXPECT_EQ(f->type, QChar(c.type));
        EXPECT_EQ(f->length, c.length);
        EXPECT_EQ(f->decimals, c.decimals);
        EXPECT_EQ(f->picture, QString::fromUtf8(c.picture));
    }
}

TEST(FieldFormatCatalogue, HoldsEveryFormatOnceUnderItsOwnName)
{
    // The sizes are written out, so adding or removing a format means changing them here, in the
    // counts by type below and in the total at the end.
    EXPECT_EQ(fieldformats::generalCatalogue().size() + fieldformats::correctionCatalogue().size(), 19);
    EXPECT_EQ(fieldformats::pictureCatalogue().size(), 52);

    QSet<QString> names;
    int dates = 0, chars = 0, numbers = 0, pictures = 0;
    for (const Format &f : fieldformats::pictureCatalogue()) {
        EXPECT_TRUE(f.name.startsWith(u"PICTURE_")) << qPrintable(f.name);
        EXPECT_EQ(f.name, u"PICTURE_" % f.label);
        EXPECT_TRUE(f.description.isEmpty()) << qPrintable(f.name);
        // A comparison adds 1 when true and 0 when false, so each counter ends as the number of
        // formats that match.
        dates += f.type == u'D';
        chars += f.type == u'C';
        numbers += f.type == u'N';
        pictures += !f.picture.isEmpty();
    }
    // The three types add up to the whole family, 1 + 25 + 26 = 52, which leaves no room for a
    // picture format of another type, such as the 'L' of LOGIK.
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(chars, 25);
    EXPECT_EQ(numbers, 26);
    EXPECT_EQ(pictures, 9);

    for (const Format &f : fieldformats::all()) {
        EXPECT_FALSE(names.contains(f.name)) << qPrintable(f.name);
        names.insert(f.name);
        // Compares addresses, not contents: the lookup must return the very element that the full
        // list holds. As the lookup ignores letter case, two names differing only in case would
        // pass the set above but fail here, since one of them would find the other's entry.
        EXPECT_EQ(fieldformats::find(f.name), &f);
        if (f.type != u'N') {
            EXPECT_EQ(f.decimals, 0) << qPrintable(f.name);
        }
    }
    // With no name repeated, the size of the set is the number of formats in the full list, 71.
    EXPECT_EQ(names.size(), 19 + 52);
}

TEST(FieldFormatCatalogue, PicturesFitTheirLength)
{
    // The general catalogue's pictures are exactly as wide as the length, separators
    // included; the picture family's digits and point fill the length with the blanks on
    // top, except NUM17_2, which borrows the picture of NUM14_2.
    for (const Format &f : fieldformats::all()) {
        // Formats without a picture must be left out, or NUM14_2 would be measured as having 0
        // decimals against its 2.
        if (f.picture.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(f.name));
        const int point = f.picture.indexOf(u'.');
        // The characters after the point are the decimals: "999,999.9999" has 12 characters with
        // the point at index 7, so 12 - 7 - 1 = 4. Without a point indexOf gives -1, and the
        // subtraction would yield the full width, hence the separate 0.
        EXPECT_EQ(point < 0 ? 0 : f.picture.size() - point - 1, f.decimals);
        if (!f.name.startsWith(u"PICTURE_"))
            EXPECT_EQ(f.picture.size(), f.length);
        else if (f.name == u"PICTURE_NUM17_2")
            EXPECT_EQ(f.picture, fieldformats::find(QStringLiteral("PICTURE_NUM14_2"))->picture);
        else
            EXPECT_EQ(QString(f.picture).remove(u' ').size(), f.length);
    }
}

TEST(FieldFormatCatalogue, LookupIgnoresLetterCaseAndRefusesUnknownNames)
{
    // Equal pointers show that both spellings reach the same entry, not merely two equal ones.
    EXPECT_EQ(fieldformats::find(QStringLiteral("sk14")), fieldformats::find(QStringLiteral("SK14")));
    EXPECT_EQ(fieldformats::find(QStringLiteral("picture_num10_4"))->length, 10);
    // Names close to existing ones, SK15 here and PICTURE_CHAR12 below, must not fall back to a
    // neighbour; an unknown name gives a null pointer, which callers have to check before use.
    EXPECT_EQ(fieldformats::find(QStringLiteral("SK16")), nullptr);
    EXPECT_EQ(fieldformats::find(QStringLiteral("PICTURE_CHAR13")), nullptr);
    EXPECT_EQ(fieldformats::find(QString()), nullptr);
}
