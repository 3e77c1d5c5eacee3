/*
 * Reads the text of a report definition into a Definition, or yields nothing and one message
 * naming the file and, where one fits, the line. After a check of the whole text, a Reader works
 * in two passes: split() cuts it into sections of entries with their line numbers, and interpret()
 * hands each section to the method for its name, which fills def_. Checks that need several
 * sections, such as sums that name columns, come last, so sections may stand in any order. A
 * method that finds a mistake records it through fail() and returns false, which ends the reading.
 */
#include "platform/report/definition.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <initializer_list>
#include <optional>
#include <utility>

namespace report {

namespace {

// The value a word names among the choices (compared in any case); nothing for another word.
template <typename T>
std::optional<T> oneOf(const QString &word, std::initializer_list<std::pair<const char *, T>> choices)
{
    // Only the word is lowered, so the names in `choices` have to be written in lower case or they
    // can never match.
    const QString w = word.toLower();
    for (const auto &[name, value] : choices)
        if (w == QLatin1String(name))
            return value;
    return std::nullopt;
}

struct Entry
{
    QString key;   // lower case
    QString value; // continuation lines joined with a blank
    // The line of the key. A mistake in a continuation line is reported with this number too.
    int line = 0;
};

struct Section
{
    QString name; // lower case, single blanks
    int line = 0;
    QList<Entry> entries;
};

// Splits a column line at "|" outside quotes.
QStringList splitCells(const QString &text)
{
    QStringList cells;
    QString cell;
    // Null outside quotes, otherwise the mark that opened them. Only the same mark closes, so an
    // apostrophe inside double quotes changes nothing, and an unclosed quote takes in the rest of
    // the text.
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'|') {
            cells << cell.trimmed();
            cell.clear();
            continue;
        }
        // Quote marks stay in the cell: "a|b" | x | 10 gives the three cells "a|b" (still quoted),
        // x and 10.
        cell += c;
    }
    // The last cell has no bar after it. Because it is added even when empty, the result has at
    // least one cell and callers may read cells[0] untested.
    cells << cell.trimmed();
    return cells;
}

// Blank parts vanish: "cena, , kusy" gives two names. Order and repeated names are kept.
QStringList splitList(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Good for one read(): the error, the sections and the definition build up in the members and are
// not reset, so another text needs a new Reader.
class Reader
{
public:
    Reader(const QString &fileName) : file_(fileName) {}

    std::optional<Definition> read(const QString &text, QString *error)
    {
        if (!split(text) || !interpret()) {
            if (error)
                *error = error_;
            return std::nullopt;
        }
        return def_;
    }

private:
    bool fail(int line, const QString &message)
    {
        if (error_.isEmpty())
            error_ = line > 0 ? QStringLiteral("%1, line %2: %3").arg(file_).arg(line).arg(message)
                              : QStringLiteral("%1: %2").arg(file_, message);
        return false;
    }

    bool split(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        // `current` and `last` point into lists that may move their elements when they grow. Each
        // append below is therefore followed by setting the pointer again, and a new section
        // clears `last`, so an indented line cannot continue a value of the section before.
        Section *current = nullptr;
        Entry *last = nullptr;
        for (int i = 0; i < lines.size(); ++i) {
            const int number = i + 1;
            QString line = lines[i];
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QString trimmed = line.trimmed();
            // Tested before the indentation, so blank lines and comments may stand in the middle
            // of a long value. An indented line that begins with ";" or "#" is thus a comment and
            // not part of the value.
            if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
                continue;
            if (line.at(0).isSpace()) {
                // A continuation of the value above (a long SQL statement, a long expression).
                if (!last)
                    return fail(number, QStringLiteral("an indented line continues no value"));
                // "sql = SELECT *" followed by an indented "FROM t" becomes "SELECT * FROM t". A
                // key with nothing after its "=" takes the first continuation without a leading
                // blank.
                last->value += (last->value.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed;
                continue;
            }
            if (trimmed.startsWith(u'[')) {
                if (!trimmed.endsWith(u']'))
                    return fail(number, QStringLiteral("a section name ends with \"]\""));
                // Case and extra blanks do not matter: "[ Page   Header ]" becomes "page header",
                // the form that the set below and interpret() compare with.
                const QString name =
                    trimmed.mid(1, trimmed.size() - 2).simplified().toLower();
                static const QSet<QString> known = {
                    QStringLiteral("report header"), QStringLiteral("report footer"),
                    QStringLiteral("report"),  QStringLiteral("data"),        QStringLiteral("variables"),
                    QStringLiteral("columns"), QStringLiteral("group"),       QStringLiteral("totals"),
                    QStringLiteral("page header"), QStringLiteral("page footer")};
                if (!known.contains(name))
                    return fail(number, QStringLiteral("unknown section [%1]").arg(name));
                // Only [group] may be repeated; each one adds its own group, in the order of the
                // file.
                if (name != u"group") {
                    for (const Section &s : std::as_const(sections_))
                        if (s.name == name)
                            return fail(number, QStringLiteral("section [%1] is given twice (first on line %2)")
                                                    .arg(name)
                                                    .arg(s.line));
                }
                sections_.append(Section{name, number, {}});
                current = &sections_.last();
                last = nullptr;
                continue;
            }
            // The first "=" divides the line, so the value may hold more of them: "filter = kod =
            // 5" has the key "filter" and the value "kod = 5".
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                return fail(number, QStringLiteral("\"key = value\" expected, found \"%1\"").arg(trimmed));
            if (!current)
                return fail(number, QStringLiteral("\"%1\" stands before the first section").arg(trimmed));
            Entry e{line.left(eq).simplified(), line.mid(eq + 1).trimmed(), number};
            if (e.key.isEmpty())
                return fail(number, QStringLiteral("a key is missing before \"=\""));
            // Keys are lowered because the section methods compare them with lower-case words.
            // Variable names are the user's own and keep their spelling.
            if (current->name != u"variables")
                e.key = e.key.toLower();
            current->entries.append(e);
            last = &current->entries.last();
        }
        return true;
    }

    // Parses the whole value, continuation lines included, and puts the key and its line in front
    // of the parser's message.
    bool expression(const Entry &e, Expression &target)
    {
        QString message;
        if (!target.parse(e.value, &message))
            return fail(e.line, QStringLiteral("%1: %2").arg(e.key, message));
        return true;
    }

    // Checks that every key of the section is one of `allowed` and given once (except the
    // repeatable ones).
    bool checkKeys(const Section &s, const QStringList &allowed, const QStringList &repeatable = {})
    {
        // Holds only the keys that may come once. The section methods call this check first and
        // build on it: the last branch of a choice between keys may take the remaining key for
        // granted.
        QSet<QString> seen;
        for (const Entry &e : s.entries) {
            if (!allowed.contains(e.key) && !repeatable.contains(e.key))
                return fail(e.line, QStringLiteral("unknown key \"%1\" in [%2]; known: %3")
                                        .arg(e.key, s.name, (allowed + repeatable).join(QStringLiteral(", "))));
            if (!repeatable.contains(e.key)) {
                if (seen.contains(e.key))
                    return fail(e.line, QStringLiteral("\"%1\" is given twice in [%2]").arg(e.key, s.name));
                seen.insert(e.key);
            }
        }
        return true;
    }

    bool interpret()
    {
        // The default name is the file's, without folder and last suffix: "prehled.2024.def" gives
        // "prehled.2024". A "name" in [report] replaces it.
        def_.name = QFileInfo(file_).completeBaseName();
        bool haveData = false;
        // Runs in file order, which fixes the order of the groups. split() has let through only
        // known section names, and each of them has a branch here.
        for (const Section &s : std::as_const(sections_)) {
            bool ok = true;
            if (s.name == u"report")
                ok = reportSection(s);
            else if (s.name == u"data") {
                ok = dataSection(s);
                haveData = true;
            } else if (s.name == u"variables")
                ok = variablesSection(s);
            else if (s.name == u"columns")
                ok = columnsSection(s);
            else if (s.name == u"group")
                ok = groupSection(s);
            else if (s.name == u"totals")
                ok = totalsSection(s);
            else if (s.name == u"page header")
                ok = headerSection(s);
            else if (s.name == u"page footer")
                ok = footerSection(s);
            else if (s.name == u"report header")
                ok = textLines(s, def_.reportHeader);
            else if (s.name == u"report footer")
                ok = textLines(s, def_.reportFooter);
            if (!ok)
                return false;
        }
        if (!haveData)
            return fail(0, QStringLiteral("the section [data] is missing"));
        // Covers both a missing [columns] and one without entries.
        if (def_.columns.isEmpty())
            return fail(0, QStringLiteral("the section [columns] with at least one column is missing"));
        // Sums name columns.
        auto checkSums = [this](const QStringList &sums, int line) {
            for (const QString &name : sums)
                if (def_.columnOfName(name) < 0)
                    return fail(line, QStringLiteral("sum \"%1\" names no column").arg(name));
            return true;
        };
        // Has to wait until all sections are read, because [group] and [totals] may stand above
        // [columns]. The lists carry no line of their own, so a wrong name is reported at the line
        // of its section.
        for (const Group &g : std::as_const(def_.groups))
            if (!checkSums(g.sums, g.line))
                return false;
        return checkSums(def_.totals.sums, def_.totals.line);
    }

    bool reportSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("name"), QStringLiteral("paper"), QStringLiteral("orientation"),
                           QStringLiteral("font"), QStringLiteral("margins"), QStringLiteral("details")}))
            return false;
        for (const Entry &e : s.entries) {
            if (e.key == u"name") {
                def_.name = e.value;
            } else if (e.key == u"paper") {
                const auto paper = oneOf<QPageSize::PageSizeId>(
                    e.value, {{"a4", QPageSize::A4}, {"a3", QPageSize::A3}, {"a5", QPageSize::A5}, {"letter", QPageSize::Letter}});
                if (!paper)
                    return fail(e.line, QStringLiteral("paper is A4, A3, A5 or Letter, not \"%1\"").arg(e.value));
                def_.paper = *paper;
            } else if (e.key == u"orientation") {
                const auto orientation =
                    oneOf<QPageLayout::Orientation>(e.value, {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}});
                if (!orientation)
                    return fail(e.line, QStringLiteral("orientation is portrait or landscape, not \"%1\"").arg(e.value));
                def_.orientation = *orientation;
            } else if (e.key == u"details") {
                const QString v = e.value.toLower();
                if (v != u"yes" && v != u"no")
                    return fail(e.line, QStringLiteral("details is yes or no"));
                def_.details = v == u"yes";
            } else if (e.key == u"font") {
                // "Arial, 9"
                const QStringList parts = e.value.split(u',');
                // parts[1] is read only when there are exactly two parts; toInt() then sets `ok`
                // anew. "Arial, 9" passes, while "Arial" and "Arial, 9, bold" are refused, and so
                // is a size of 4 or 31.
                bool ok = parts.size() == 2;
                const int size = ok ? parts[1].trimmed().toInt(&ok) : 0;
                if (!ok || parts[0].trimmed().isEmpty() || size < 5 || size > 30)
                    return fail(e.line, QStringLiteral("font is \"family, size\" with a size of 5 to 30 points"));
                def_.fontFamily = parts[0].trimmed();
                def_.fontSize = size;
            } else if (e.key == u"margins") {
                // Runs of blanks shrink to one first, so splitting makes no empty parts between
                // numbers. An empty value gives one empty part, which fails as a number below.
                const QStringList parts = e.value.simplified().split(u' ');
                if (parts.size() != 1 && parts.size() != 4)
                    return fail(e.line, QStringLiteral("margins are one number or four (left top right bottom) in mm"));
                for (int i = 0; i < 4; ++i) {
                    bool ok = false;
                    // A single number serves all four sides: "10" sets 10 four times, while "10 15
                    // 10 20" sets left 10, top 15, right 10 and bottom 20.
                    const double mm = parts[parts.size() == 1 ? 0 : i].toDouble(&ok);
                    if (!ok || mm < 0 || mm > 60)
                        return fail(e.line, QStringLiteral("a margin is 0 to 60 mm, not \"%1\"").arg(parts[i % parts.size()]));
                    def_.margins[i] = mm;
                }
            }
        }
        return true;
    }

    bool dataSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("sql"), QStringLiteral("table"), QStringLiteral("driver"),
                           QStringLiteral("filter"), QStringLiteral("order"), QStringLiteral("items"),
                           QStringLiteral("skip")}))
            return false;
        Source &src = def_.source;
        src.line = s.line;
        bool haveSql = false, haveTable = false;
        for (const Entry &e : s.entries) {
            if (e.key == u"sql") {
                src.sql = e.value;
                // A key without a value counts as not given, so an empty "sql" beside a filled
                // "table" still makes a table source.
                haveSql = !e.value.isEmpty();
            } else if (e.key == u"table") {
                src.table = e.value;
                haveTable = !e.value.isEmpty();
            } else if (e.key == u"driver") {
                src.driver = e.value;
            } else if (e.key == u"filter") {
                src.filter = e.value;
            } else if (e.key == u"order") {
                src.order = e.value;
            } else if (e.key == u"items") {
                bool ok = false;
                src.items = e.value.toInt(&ok);
                if (!ok || src.items < 1 || src.items > 99)
                    return fail(e.line, QStringLiteral("items is a whole number, 1 to 99"));
            } else if (e.key == u"skip") {
                if (!expression(e, src.skip))
                    return false;
            }
        }
        // Tested after the loop, so "skip" may stand before "items". A given "items" is at least
        // 1, so 0 can only mean that the key is absent.
        if (!src.skip.isEmpty() && src.items == 0)
            return fail(s.line, QStringLiteral("\"skip\" leaves out items; give \"items\" too"));
        // Equal flags mean that both were given or neither, and one test refuses the two cases.
        if (haveSql == haveTable)
            return fail(s.line, QStringLiteral("[data] gives either \"sql\" (a statement) or \"table\" (a dBase table)"));
        src.kind = haveSql ? Source::Kind::Sql : Source::Kind::Dbf;
        // A "driver" left out or empty gets a default that follows the kind of source, so this has
        // to come after the kind is known.
        if (src.driver.isEmpty())
            src.driver = haveSql ? QStringLiteral("SQL") : QStringLiteral("DBF");
        // Parsed only to find a mistake while the definition is read: the parsed form is dropped
        // and src.filter keeps the text. The filter beside an "sql" statement is not parsed here.
        if (src.kind == Source::Kind::Dbf && !src.filter.isEmpty()) {
            Expression check;
            QString message;
            if (!check.parse(src.filter, &message))
                return fail(s.line, QStringLiteral("filter: %1").arg(message));
        }
        return true;
    }

    bool variablesSection(const Section &s)
    {
        for (const Entry &e : s.entries) {
            // The Unicode option lets accented letters count as word characters, so "množství" is
            // a valid name. Blanks, dots and hyphens are refused.
            static const QRegularExpression nameRx(QStringLiteral("^[\\w]+$"), QRegularExpression::UseUnicodePropertiesOption);
            if (!nameRx.match(e.key).hasMatch())
                return fail(e.line, QStringLiteral("\"%1\" is not a variable name").arg(e.key));
            // variable() compares without regard to case, so "Suma" after "suma" is a second
            // declaration.
            if (def_.variable(e.key))
                return fail(e.line, QStringLiteral("variable \"%1\" is declared twice").arg(e.key));
            Variable v{e.key, {}, e.line};
            if (!expression(e, v.initial))
                return false;
            def_.variables.append(v);
        }
        return true;
    }

    bool columnsSection(const Section &s)
    {
        if (!checkKeys(s, {}, {QStringLiteral("column")}))
            return false;
        for (const Entry &e : s.entries) {
            // A line such as "Cena" | cena | 12 | | 999.99 gives five cells, the fourth of them
            // empty.
            const QStringList cells = splitCells(e.value);
            if (cells.size() < 3 || cells.size() > 5)
                return fail(e.line, QStringLiteral("a column is \"caption | value | width [| align [| format]]\""));
            Column c;
            c.line = e.line;
            c.caption = cells[0];
            // The marks are needed only to keep a "|" inside the caption, so one enclosing pair of
            // double quotes is taken off. The length test keeps a lone quote mark from counting as
            // a pair.
            if (c.caption.size() >= 2 && (c.caption.startsWith(u'"') && c.caption.endsWith(u'"')))
                c.caption = c.caption.mid(1, c.caption.size() - 2);
            QString message;
            if (cells[1].isEmpty())
                return fail(e.line, QStringLiteral("the column \"%1\" has no value").arg(c.caption));
            if (!c.value.parse(cells[1], &message))
                return fail(e.line, QStringLiteral("column \"%1\": %2").arg(c.caption, message));
            bool ok = false;
            c.width = cells[2].toInt(&ok);
            if (!ok || c.width < 1 || c.width > 250)
                return fail(e.line, QStringLiteral("column \"%1\": the width is a whole number of characters, 1 to 250, not \"%2\"")
                                        .arg(c.caption, cells[2]));
            if (cells.size() > 4)
                c.format = cells[4];
            // A format that begins with 9 aligns the column right and anything else left: "999.99"
            // goes right, and so does "9" alone. This is only the default, and an align cell
            // overrides it.
            const bool numericFormat = !c.format.isEmpty() && c.format.at(0) == u'9';
            c.align = numericFormat ? Align::Right : Align::Left;
            // An empty align cell keeps the default, so a format can be given without choosing an
            // alignment.
            if (cells.size() > 3 && !cells[3].isEmpty()) {
                const auto align = oneOf<Align>(cells[3], {{"left", Align::Left}, {"right", Align::Right}, {"center", Align::Center}});
                if (!align)
                    return fail(e.line, QStringLiteral("column \"%1\": align is left, right or center, not \"%2\"")
                                            .arg(c.caption, cells[3]));
                c.align = *align;
            }
            def_.columns.append(c);
        }
        return true;
    }

    bool groupSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("by"), QStringLiteral("header"), QStringLiteral("footer"),
                           QStringLiteral("sum"), QStringLiteral("newpage")}))
            return false;
        Group g;
        g.line = s.line;
        bool haveKey = false;
        for (const Entry &e : s.entries) {
            if (e.key == u"by") {
                if (!expression(e, g.key))
                    return false;
                // Taken from the parsed expression and not from the key being there, so an empty
                // "by" is reported as missing below.
                haveKey = !g.key.isEmpty();
            } else if (e.key == u"header") {
                if (!expression(e, g.header))
                    return false;
            } else if (e.key == u"footer") {
                if (!expression(e, g.footer))
                    return false;
                g.hasFooter = true;
            } else if (e.key == u"sum") {
                g.sums = splitList(e.value);
                // Sums ask for a footer by themselves, even where the section has no "footer" key.
                g.hasFooter = true;
            } else if (e.key == u"newpage") {
                const QString v = e.value.toLower();
                if (v != u"yes" && v != u"no")
                    return fail(e.line, QStringLiteral("newpage is yes or no"));
                g.newPage = v == u"yes";
            }
        }
        if (!haveKey)
            return fail(s.line, QStringLiteral("[group] needs \"by\", the value that makes a group"));
        // Appended only once the whole section has been read without a mistake.
        def_.groups.append(g);
        return true;
    }

    bool totalsSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("label"), QStringLiteral("sum")}))
            return false;
        Totals &t = def_.totals;
        // The heading alone switches the totals on; "label" and "sum" are both optional.
        t.present = true;
        t.line = s.line;
        for (const Entry &e : s.entries) {
            if (e.key == u"label") {
                if (!expression(e, t.label))
                    return false;
            } else if (e.key == u"sum") {
                t.sums = splitList(e.value);
            }
        }
        return true;
    }

    bool headerSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("title"), QStringLiteral("subtitle"), QStringLiteral("left"),
                           QStringLiteral("right")}))
            return false;
        for (const Entry &e : s.entries) {
            // The last branch needs no test: checkKeys() has let through only these four keys, so
            // what remains is "right". A key added to the list above needs a branch here, or its
            // value would land in the right-hand text.
            Expression &target = e.key == u"title"      ? def_.header.title
                                 : e.key == u"subtitle" ? def_.header.subtitle
                                 : e.key == u"left"     ? def_.header.left
                                                        : def_.header.right;
            if (!expression(e, target))
                return false;
        }
        return true;
    }

    // Serves [report header] and [report footer] alike; the caller passes the list to fill. "line"
    // may be repeated, and the lines keep their order in the file.
    bool textLines(const Section &s, QList<TextLine> &target)
    {
        if (!checkKeys(s, {}, {QStringLiteral("line")}))
            return false;
        for (const Entry &e : s.entries) {
            const QStringList cells = splitCells(e.value);
            if (cells.size() > 3)
                return fail(e.line, QStringLiteral("a line is \"left text [| right text [| format]]\""));
            TextLine t;
            t.line = e.line;
            if (cells.size() > 2)
                t.rightFormat = cells[2].trimmed();
            QString message;
            // The right text is parsed only when there is a second cell, and only after the left
            // one succeeded, so `message` belongs to the part that failed.
            if (!t.left.parse(cells[0], &message) || (cells.size() > 1 && !t.right.parse(cells[1], &message)))
                return fail(e.line, QStringLiteral("line: %1").arg(message));
            target.append(t);
        }
        return true;
    }

    bool footerSection(const Section &s)
    {
        if (!checkKeys(s, {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}))
            return false;
        for (const Entry &e : s.entries) {
            // As in the page header, the last branch relies on checkKeys() and stands for "right".
            Expression &target = e.key == u"left"     ? def_.footer.left
                                 : e.key == u"center" ? def_.footer.center
                                                      : def_.footer.right;
            if (!expression(e, target))
                return false;
        }
        return true;
    }

    QString file_;
    QString error_;
    QList<Section> sections_;
    Definition def_;
};

} // namespace

// Looks through the values of all columns before any caption, so a value's name beats the caption
// of an earlier column: if column 0 has the caption "cena" and column 1 the plain name "cena", the
// result is 1. Among equals the first column wins; -1 means none.
int Definition::columnOfName(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].value.plainName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].caption.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Points into `variables`, so the result holds only until that list changes; null when no variable
// has the name.
const Variable *Definition::variable(const QString &name) const
{
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

std::optional<Definition> parseDefinition(const QString &text, const QString &fileName, QString *error)
{
    // A definition is a few kilobytes of text; anything far larger, or holding a NUL character
    // (which would end a statement early in the database engine), is not one.
    constexpr qsizetype maxLength = 1024 * 1024;
    // These refusals concern the text as a whole, so the message has no line number. `error` may
    // be null for a caller that needs no message.
    const auto refuse = [&](const QString &why) -> std::optional<Definition> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, why);
        return std::nullopt;
    };
    // Both tests come before any splitting, so an oversized text costs no further work. The size
    // counts QString's 16-bit units, not the bytes of the file.
    if (text.size() > maxLength)
        return refuse(QStringLiteral("the definition is larger than 1 MB"));
    if (text.contains(QChar(u'\0')))
        return refuse(QStringLiteral("the definition holds a NUL character"));
    Reader reader(fileName);
    return reader.read(text, error);
}

} // namespace report
