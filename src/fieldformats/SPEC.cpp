// The general catalogue of field formats: money amounts, whole numbers, numbers with fixed
// decimals, a date, a logical flag and the 45-character name.

#include "fieldformats/SPEC.h"

namespace fieldformats {

namespace {

// One row per format. The hyperlabel's name is always the class name. Pictures here are
// exactly as wide as the length, separators included, so "999,999,999.99" (length 14)
// takes nine digits before the point, not the eleven the bare length would allow.
struct Row {
    const char *name;
    const char *caption;
    const char *description;
    const char *helpContext;
    char type;
    int length;
    int decimals;
    const char *picture;
};

// clang-format off
constexpr Row rows[] = {
    //  name          caption       description    help    type len dec picture
    {"SK8",        "SK8",        "SK8",         "",     'N',  8, 2, "99999.99"},
    {"SK10",       "SK10",       "SK10",        "",     'N', 10, 2, "999,999.99"},
    {"SK14",       "SK14",       "SK14",        "",     'N', 14, 2, "999,999,999.99"},
    // Ten digits before the point, grouped 4, 3 and 3: the picture fills the length of 15.
    {"SK15",       "SK15",       "SK15",        "SK15", 'N', 15, 2, "9999,999,999.99"},
    // The same value as SK14; only the hyperlabel differs.
    {"EURO",       "Euro",       "Euro",        "Euro", 'N', 14, 2, "999,999,999.99"},
    {"NUM2",       "NUM2",       "NUM2",        "",     'N',  2, 0, ""},
    {"NUM5",       "NUM5",       "NUM5",        "",     'N',  5, 0, ""},
    {"NUM8",       "NUM8",       "NUM8",        "",     'N',  8, 0, ""},
    {"NUM11",      "NUM11",      "NUM11",       "",     'N', 11, 0, ""},
    {"RODCIS",     "RODCIS",     "Rodné číslo", "",     'N',  5, 0, ""},
    {"NUM8_1",     "NUM8_1",     "NUM8_1",      "",     'N',  8, 1, ""},
    {"NUM8_3",     "NUM8_3",     "",            "",     'N',  8, 3, ""},
    // Three decimals, as NUM8_3, whatever the name says.
    {"NUM8_4",     "NUM8_4",     "",            "",     'N',  8, 3, ""},
    {"NUM12_3",    "NUM12_3",    "NUM12_3",     "",     'N', 12, 3, ""},
    {"NUM12_4",    "NUM12_4",    "",            "",     'N', 12, 4, "999,999.9999"},
    {"DATUM",      "DATUM",      "DATUM",       "",     'D',  8, 0, ""},
    {"LOGIK",      "",           "",            "",     'L',  1, 0, ""},
    {"PRIEZVISKO", "Priezvisko", "Priezvisko",  "",     'C', 45, 0, ""},
};
// clang-format on

} // namespace

const QList<Format> &generalCatalogue()
{
    static const QList<Format> catalogue = [] {
        QList<Format> list;
        for (const Row &r : rows)
            list.append({QString::fromUtf8(r.name), QString::fromUtf8(r.name), QString::fromUtf8(r.caption),
                         QString::fromUtf8(r.description), QString::fromUtf8(r.helpContext), QChar(r.type),
                         r.length, r.decimals, QString::fromUtf8(r.picture)});
        return list;
    }();
    return catalogue;
}

const QList<Format> &all()
{
    static const QList<Format> everything = generalCatalogue() + correctionCatalogue() + pictureCatalogue();
    return everything;
}

const Format *find(const QString &name)
{
    for (const Format &f : all())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

gui::FieldSpec fieldSpec(const Format &f)
{
    gui::FieldSpec spec(f.name, f.type, f.length, f.decimals, QString(),
                        gui::HyperLabel{f.label, f.caption, f.description, f.helpContext});
    if (!f.picture.isEmpty())
        spec.setPicture(f.picture);
    return spec;
}

std::optional<gui::FieldSpec> fieldSpec(const QString &name)
{
    const Format *f = find(name);
    if (!f)
        return std::nullopt;
    return fieldSpec(*f);
}

} // namespace fieldformats

void registerFieldFormats()
{
    for (const fieldformats::Format &f : fieldformats::all())
        gui::FieldSpec::registerNamed(fieldformats::fieldSpec(f));
}
