// The picture family of field formats: PICTURE_ followed by a suffix that spells the type
// and size (DATUM, CHARn, NUMn, NUMn_d). Type, length, decimals, hyperlabel and caption all
// follow from the suffix; the table holds the suffixes, the nine pictures and the few
// captions that break the rule.

#include "fieldformats/SPEC.h"

#include <QRegularExpression>

namespace fieldformats {

namespace {

struct Row {
    const char *suffix;
    // Digit positions as 9, the point as ".", a blank between groups of three counted from
    // the point (or the right end). The digits and the point fill the length and the blanks
    // come on top, so "99 999.9999" of NUM10_4 is 11 wide for a length of 10.
    const char *picture = "";
    const char *caption = nullptr; // nullptr: the caption is the suffix
    const char *helpContext = "";
};

// clang-format off
constexpr Row rows[] = {
    {"DATUM", "", "Datum", "Picture_DATUM"},
    {"CHAR1"}, {"CHAR2"}, {"CHAR3"}, {"CHAR4"}, {"CHAR5"}, {"CHAR6"}, {"CHAR7"}, {"CHAR8"},
    {"CHAR9"}, {"CHAR10"}, {"CHAR11"}, {"CHAR12"}, {"CHAR15"}, {"CHAR17"}, {"CHAR19"},
    {"CHAR20"}, {"CHAR25"}, {"CHAR30"}, {"CHAR35"}, {"CHAR40"},
    {"CHAR50", "", ""},
    {"CHAR100"}, {"CHAR150"},
    {"CHAR250", "", ""},
    {"CHAR500", "", ""},
    {"NUM1"}, {"NUM2"}, {"NUM3"}, {"NUM4"}, {"NUM4_2"}, {"NUM5"}, {"NUM5_1"}, {"NUM5_2"},
    {"NUM6"}, {"NUM6_2"}, {"NUM7"}, {"NUM7_2"}, {"NUM7_4"}, {"NUM8"}, {"NUM9_2"}, {"NUM9_4"},
    {"NUM10",   "9 999 999 999"},
    {"NUM10_2", "9 999 999.99"},
    {"NUM10_3", "999 999.999"},
    {"NUM10_4", "99 999.9999"},
    {"NUM12"},
    {"NUM12_2", "999 999 999.99"},
    {"NUM14_2", "99 999 999 999.99"},
    {"NUM14_3", "9 999 999 999.999"},
    {"NUM14_4", "999 999 999.9999"},
    // The picture of NUM14_2: eleven digits before the point, though length 17 with two
    // decimals would leave room for fourteen.
    {"NUM17_2", "99 999 999 999.99"},
};
// clang-format on

// Type letter, length and decimals as the suffix spells them.
Format fromSuffix(const QString &suffix)
{
    Format f;
    if (suffix == u"DATUM") {
        f.type = u'D';
        f.length = 8;
        return f;
    }
    static const QRegularExpression sized(QStringLiteral("^(CHAR|NUM)(\\d+)(?:_(\\d+))?$"));
    const QRegularExpressionMatch m = sized.match(suffix);
    Q_ASSERT(m.hasMatch());
    f.type = m.captured(1) == u"CHAR" ? u'C' : u'N';
    f.length = m.captured(2).toInt();
    f.decimals = m.captured(3).toInt(); // an absent group gives 0
    return f;
}

} // namespace

const QList<Format> &pictureCatalogue()
{
    static const QList<Format> catalogue = [] {
        QList<Format> list;
        for (const Row &r : rows) {
            const QString suffix = QString::fromUtf8(r.suffix);
            Format f = fromSuffix(suffix);
            f.name = u"PICTURE_" % suffix;
            f.label = suffix;
            f.caption = r.caption ? QString::fromUtf8(r.caption) : suffix;
            f.helpContext = QString::fromUtf8(r.helpContext);
            f.picture = QString::fromUtf8(r.picture);
            list.append(f);
        }
        return list;
    }();
    return catalogue;
}

} // namespace fieldformats
