#include "platform/report/layout.h"

#include "platform/dbf/table.h"
#include "platform/gui/field_spec.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/rt/text.h"
#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace report {

// Report units are tenths of a typographic point (1/720 inch): fine enough to place text
// exactly on any printer, and whole font sizes in points become whole pixel sizes.
namespace {

constexpr double unitsPerMm = 720.0 / 25.4;
// What a printed text may take beyond its measured place (a printer's metrics differ from
// these by a hair): a twentieth of a point.
constexpr double wholeTolerance = 0.5;

QString fitText(const QString &text, int width, Align align)
{
    QString t = text.left(width);
    switch (align) {
    case Align::Left:
        return rt::padRight(t, width);
    case Align::Right:
        return rt::padLeft(t, width);
    case Align::Center:
        return rt::padCenter(t, width);
    }
    return t;
}

double numberOf(const QVariant &v)
{
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return rt::textToNumber(v.toString());
    return 0;
}

// The text of a value through a picture (a column's format), or as it shows without one.
QString formatValue(const QString &f, const QVariant &v)
{
    if (f.isEmpty() || !v.isValid() || v.isNull())
        return displayText(v);
    const QString upper = f.toUpper();
    if (upper.startsWith(u"@D"))
        return gui::FieldSpec(QString(), u'D', 10, 0, f).formatTrimmed(v);
    QString tmpl = f;
    if (tmpl.startsWith(u'@')) {
        const qsizetype blank = tmpl.indexOf(u' ');
        tmpl = blank < 0 ? QString() : tmpl.mid(blank + 1);
    }
    const bool numericPicture = !tmpl.isEmpty() && std::all_of(tmpl.cbegin(), tmpl.cend(), [](QChar ch) {
        return ch == u'9' || ch == u',' || ch == u'.' || ch == u' ';
    });
    if (numericPicture && (isNumber(v) || v.typeId() == QMetaType::QString)) {
        const qsizetype point = tmpl.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(tmpl.size() - point - 1);
        return gui::FieldSpec(QString(), u'N', int(tmpl.size()), decimals, f).formatTrimmed(numberOf(v));
    }
    return gui::FieldSpec(QString(), u'C', int(tmpl.size()), 0, f).format(displayText(v));
}

// A text a report's expression gives that reads as a number, a date or a code (an IČO, a birth
// number, a quantity kept as text, an account): no blank within, signs and separators between
// digits, and at least as many digits as letters (a word such as "Papier-A4" is text). It
// stands whole as a number does, never broken over two lines.
bool jeCislomAleboKodom(const QString &text)
{
    int digits = 0, letters = 0;
    for (QChar c : text.trimmed()) {
        if (c.isDigit())
            ++digits;
        else if (c.isLetter())
            ++letters;
        else if (!QStringLiteral(".,/-+:").contains(c))
            return false;
    }
    return digits > 0 && digits >= letters;
}

QString formatCell(const Column &c, const QVariant &v)
{
    return formatValue(c.format, v);
}

// The text in lines of at most `chars` characters that each take at most `width` units in
// the font: broken between words, a word longer than a line broken where the line is full,
// and its own line breaks kept. Nothing of the text is left out. Each word is looked at once
// and only a line's worth of text is ever measured, so the work grows with the text's length.
QStringList wrapText(const QString &text, int chars, double width, const QFontMetricsF &fm)
{
    chars = qMax(1, chars);
    const auto fits = [&](const QString &t) { return t.size() <= chars && fm.horizontalAdvance(t) <= width; };
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(u'\t', u' ');
    QStringList out;
    for (const QString &paragraph : plain.split(u'\n')) {
        if (fits(paragraph)) {
            out << paragraph;
            continue;
        }
        const qsizetype n = paragraph.size();
        QString line;
        qsizetype i = 0;
        while (i < n) {
            while (i < n && paragraph.at(i) == u' ')
                ++i;
            if (i >= n)
                break;
            qsizetype j = paragraph.indexOf(u' ', i);
            if (j < 0)
                j = n;
            const qsizetype length = j - i;
            if (!line.isEmpty() && line.size() + 1 + length <= chars) {
                const QString joined = line + u' ' + QStringView(paragraph).mid(i, length);
                if (fits(joined)) {
                    line = joined;
                    i = j;
                    continue;
                }
            }
            if (!line.isEmpty()) {
                out << line;
                line.clear();
            }
            if (length <= chars) {
                const QString word = paragraph.mid(i, length);
                if (fits(word)) {
                    line = word;
                    i = j;
                    continue;
                }
            }
            // A word longer than a line: as much of it on each line as the line holds.
            for (qsizetype k = i; k < j;) {
                qsizetype m = qMin<qsizetype>(chars, j - k);
                if (!fits(paragraph.mid(k, m))) {
                    qsizetype lo = 1, hi = m - 1;
                    while (lo < hi) {
                        const qsizetype mid = (lo + hi + 1) / 2;
                        if (fits(paragraph.mid(k, mid)))
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    m = lo;
                }
                if (k + m < j)
                    out << paragraph.mid(k, m);
                else
                    line = paragraph.mid(k, m);
                k += m;
            }
            i = j;
        }
        out << line;
    }
    return out;
}

// Each cell's lines, split once.
QList<QStringList> cellLines(const QList<Cell> &cells, int *count)
{
    QList<QStringList> out;
    *count = 1;
    for (const Cell &c : cells) {
        out << c.text.split(u'\n');
        *count = qMax(*count, int(out.last().size()));
    }
    return out;
}

struct Accumulator
{
    int count = 0;
    QList<double> sums;
    void reset(int columns)
    {
        count = 0;
        sums = QList<double>(columns, 0.0);
    }
};

} // namespace

int RowSet::indexOf(const QString &name) const { return index.value(name.toLower(), -1); }

void RowSet::buildIndex()
{
    index.clear();
    for (int i = 0; i < names.size(); ++i)
        if (!index.contains(names[i].toLower()))
            index.insert(names[i].toLower(), i);
}

QStringList Page::lines() const
{
    QStringList out;
    for (const Band &b : bands)
        out << b.text.split(u'\n');
    return out;
}

QPageLayout Layout::pageLayout() const
{
    return QPageLayout(QPageSize(paperId_), orientation_, QMarginsF(0, 0, 0, 0));
}

bool Layout::fetch(const Definition &d, const RunInput &in, QString *error)
{
    rows_ = RowSet();
    const Source &src = d.source;
    const QString filter = in.filter ? *in.filter : src.filter;
    const QString order = in.order ? *in.order : src.order;
    if (src.kind == Source::Kind::Sql) {
        if (!in.connection) {
            *error = QStringLiteral("%1: no database connection for the SQL data source").arg(d.name);
            return false;
        }
        // The filter and the order apply to the statement's result, so they name its
        // columns whatever joins the statement makes.
        QString statement = src.sql;
        if (!filter.trimmed().isEmpty() || !order.trimmed().isEmpty()) {
            statement = QStringLiteral("select * from (") + src.sql + QStringLiteral(") as zostava");
            if (!filter.trimmed().isEmpty())
                statement += QStringLiteral(" where ") + filter;
            if (!order.trimmed().isEmpty())
                statement += QStringLiteral(" order by ") + order;
        }
        // A definition is a file anyone with the template folder can edit: it may read, never
        // change, so it runs only as one select, as print templates do.
        QString reason;
        if (!sql::isSingleSelect(statement, &reason)) {
            *error = QStringLiteral("%1: the data source must be one select that only reads: %2\n%3")
                         .arg(d.name, reason, statement);
            return false;
        }
        sql::Select select(*in.connection, statement);
        // The report keeps its rows as values beside the select's while it takes them over,
        // a text at twice its stored size: its select gets half a select's bound.
        select.setMaxBytes(sql::defaultMaxResultBytes / 2);
        if (!select.execute()) {
            *error = QStringLiteral("%1: the data source failed: %2\n%3")
                         .arg(d.name, select.errorInfo().text(), statement);
            return false;
        }
        for (int i = 1; i <= select.fieldCount(); ++i)
            rows_.names << select.fieldName(i);
        for (int r = 1; r <= select.recCount(); ++r)
            rows_.rows << select.row(r);
        select.close();
        rows_.buildIndex();
        return true;
    }

    const QString path = os::mapPath(in.tablePath.isEmpty() ? src.table : in.tablePath);
    dbf::Table table;
    if (!table.open(path, dbf::Table::OpenMode::ReadOnly)) {
        *error = QStringLiteral("%1: the table %2 cannot be opened: %3").arg(d.name, path, table.errorString());
        return false;
    }
    for (const dbf::Field &f : table.fields())
        rows_.names << f.name;
    rows_.buildIndex();
    Expression condition;
    QString message;
    if (!condition.parse(filter, &message)) {
        *error = QStringLiteral("%1: filter: %2").arg(d.name, message);
        return false;
    }
    for (table.goTop(); !table.eof(); table.skip()) {
        if (table.isDeleted())
            continue;
        QVariantList row;
        for (int i = 0; i < table.fieldCount(); ++i)
            row << table.get(i);
        if (!condition.isEmpty()) {
            EvalContext c;
            c.lookup = [&](const QString &name) -> std::optional<QVariant> {
                const int i = rows_.indexOf(name);
                if (i < 0)
                    return std::nullopt;
                return row[i];
            };
            const QVariant keep = condition.evaluate(c, &message);
            if (!message.isEmpty()) {
                *error = QStringLiteral("%1: filter: %2").arg(d.name, message);
                return false;
            }
            if (!isTrue(keep))
                continue;
        }
        rows_.rows << row;
    }
    table.close();

    // The order: field names, each optionally followed by "desc".
    QList<QPair<int, bool>> keys;
    for (const QString &part : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        const int i = rows_.indexOf(words.value(0));
        if (i < 0 || words.size() > 2 || (words.size() == 2 && words[1].toLower() != u"desc"
                                          && words[1].toLower() != u"asc")) {
            *error = QStringLiteral("%1: order: \"%2\" is not a field of the table (optionally with asc or desc)")
                         .arg(d.name, part.trimmed());
            return false;
        }
        keys.append({i, words.size() == 2 && words[1].toLower() == u"desc"});
    }
    if (!keys.isEmpty())
        std::stable_sort(rows_.rows.begin(), rows_.rows.end(), [&](const QVariantList &a, const QVariantList &b) {
            for (const auto &[i, desc] : keys) {
                const int c = compareValues(a[i], b[i]);
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    return true;
}

void Layout::measure(const Definition &d)
{
    paperId_ = d.paper;
    orientation_ = d.orientation;
    const QSizeF pt = QPageSize(d.paper).size(QPageSize::Point);
    paper_ = d.orientation == QPageLayout::Landscape ? QSizeF(pt.height() * 10, pt.width() * 10)
                                                      : QSizeF(pt.width() * 10, pt.height() * 10);
    body_ = QRectF(QPointF(d.margins[0] * unitsPerMm, d.margins[1] * unitsPerMm),
                   QPointF(paper_.width() - d.margins[2] * unitsPerMm, paper_.height() - d.margins[3] * unitsPerMm));

    auto makeFont = [&](int tenths, bool bold) {
        QFont f(d.fontFamily);
        f.setPixelSize(tenths);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    font_ = makeFont(d.fontSize * 10, false);
    boldFont_ = makeFont(d.fontSize * 10, true);
    titleFont_ = makeFont(d.fontSize * 16, true);
    smallFont_ = makeFont(qMax(6, d.fontSize - 1) * 10, false);
    const QFontMetricsF fm(font_);
    lineHeight_ = fm.height() * 1.25;
    titleHeight_ = QFontMetricsF(titleFont_).height() * 1.4;
    smallHeight_ = QFontMetricsF(smallFont_).height() * 1.3;

    // Column widths in characters of the report font (its digits' width), one character
    // apart, each at least as wide as its caption, which is never cut; a report wider than
    // the paper is narrowed to fit.
    const double charWidth = QFontMetricsF(boldFont_).horizontalAdvance(QString(10, u'0')) / 10.0;
    widths_.clear();
    int chars = 0;
    for (const Column &c : d.columns) {
        int width = c.width;
        for (const QString &line : c.caption.split(u'\n'))
            width = qMax(width, int(line.size()));
        widths_ << width;
        chars += width;
    }
    chars += int(d.columns.size()) - 1;
    double scale = 1.0;
    if (chars * charWidth > body_.width())
        scale = body_.width() / (chars * charWidth);
    // A report narrower than the paper spans it: the text columns take the room left over,
    // so the title, the rules and the amounts reach the right margin.
    int textChars = 0;
    for (int i = 0; i < widths_.size(); ++i)
        if (d.columns[i].align == Align::Left)
            textChars += widths_[i];
    const double spare = qMax(0.0, body_.width() - chars * charWidth * scale);
    columnX_.clear();
    columnW_.clear();
    double x = body_.left();
    for (int i = 0; i < widths_.size(); ++i) {
        double w = widths_[i] * charWidth * scale;
        if (textChars > 0 && d.columns[i].align == Align::Left)
            w += spare * widths_[i] / textChars;
        columnX_ << x;
        columnW_ << w;
        x += w + charWidth * scale;
    }
    summed_ = QList<bool>(d.columns.size(), false);
    auto mark = [&](const QStringList &sums) {
        for (const QString &s : sums)
            if (int i = d.columnOfName(s); i >= 0)
                summed_[i] = true;
    };
    for (const Group &g : d.groups)
        mark(g.sums);
    mark(d.totals.sums);
}

int Layout::lineWidthChars() const
{
    int chars = 0;
    for (int w : widths_)
        chars += w;
    return chars + int(widths_.size()) - 1;
}

double Layout::lineWidthUnits() const
{
    return columnX_.isEmpty() ? body_.width() : columnX_.last() + columnW_.last() - body_.left();
}

QString Layout::columnLine(const QList<Cell> &cells) const
{
    QStringList out;
    int count = 1;
    const QList<QStringList> lines = cellLines(cells, &count);
    for (int k = 0; k < count; ++k) {
        QString line(lineWidthChars(), u' ');
        for (qsizetype ci = 0; ci < cells.size(); ++ci) {
            const Cell &c = cells[ci];
            int start = 0;
            for (int i = 0; i < c.column; ++i)
                start += widths_[i] + 1;
            int width = -1;
            for (int i = c.column; i < c.column + c.span; ++i)
                width += widths_[i] + 1;
            line.replace(start, width, fitText(lines[ci].value(k), width, c.align));
        }
        out << rt::rightTrim(line);
    }
    return out.join(u'\n');
}

QString Layout::fullLine(const QList<Cell> &cells) const
{
    const int width = lineWidthChars();
    QStringList out;
    int count = 1;
    const QList<QStringList> lines = cellLines(cells, &count);
    for (int k = 0; k < count; ++k) {
        QString line(width, u' ');
        for (qsizetype ci = 0; ci < cells.size(); ++ci) {
            const Cell &c = cells[ci];
            const int from = qBound(0, c.offset, width);
            const int room = c.chars > 0 ? qMin(c.chars, width - from) : width - from;
            const QString t = lines[ci].value(k).left(room);
            const int start = from
                              + (c.align == Align::Left    ? 0
                                 : c.align == Align::Right ? room - int(t.size())
                                                           : (room - int(t.size())) / 2);
            line.replace(start, t.size(), t);
        }
        out << rt::rightTrim(line);
    }
    return out.join(u'\n');
}

void Layout::wrapBand(Band &band, bool wholeLine, const QFont &font, double lineHeight) const
{
    const QFontMetricsF fm(font);
    const int width = lineWidthChars();
    int lines = 1;
    for (Cell &c : band.cells) {
        int chars = 0;
        double units = 0;
        if (wholeLine) {
            chars = c.chars > 0 ? c.chars : width - c.offset;
            units = lineWidthUnits() * chars / qMax(1, width);
        } else {
            const int last = qMin(int(widths_.size()) - 1, c.column + c.span - 1);
            chars = -1;
            for (int i = c.column; i <= last; ++i)
                chars += widths_[i] + 1;
            units = columnX_.value(last) + columnW_.value(last) - columnX_.value(c.column);
        }
        if (c.whole) {
            // A number or a date stands whole where it fits to its last character; one wider
            // than its place is the picture's overflow, never a part of it.
            chars = qMax(1, chars);
            if (c.text.size() > chars || fm.horizontalAdvance(c.text) > units + wholeTolerance)
                c.text = QString(chars, u'*');
            continue;
        }
        const QStringList parts = wrapText(c.text, chars, units, fm);
        c.text = parts.join(u'\n');
        lines = qMax(lines, int(parts.size()));
    }
    band.height += (lines - band.lines) * lineHeight;
    band.lines = lines;
    band.text = wholeLine ? fullLine(band.cells) : columnLine(band.cells);
}

Band Layout::textBand(BandKind kind, const QString &left, const QString &right, const QFont &font,
                      double lineHeight) const
{
    Band b;
    b.kind = kind;
    b.height = lineHeight;
    const int width = lineWidthChars();
    const int ncols = int(widths_.size());
    if (right.isEmpty()) {
        b.cells << Cell{0, ncols, left, Align::Left, 0, width};
    } else {
        // The right text takes what it needs, at most the room the left text leaves it and
        // never less than half the line; the left text the rest, one blank apart.
        const int rightChars = qMin(int(right.size()), qMax(width / 2, width - 1 - int(left.size())));
        const int leftChars = qMax(1, width - 1 - rightChars);
        b.cells << Cell{0, ncols, left, Align::Left, 0, leftChars}
                << Cell{0, ncols, right, Align::Right, width - rightChars, rightChars};
    }
    wrapBand(b, true, font, lineHeight);
    return b;
}

int Layout::linesWithin(const Band &band, double room) const
{
    // A band's first line takes what the band takes besides its further lines.
    const double first = band.height - (band.lines - 1) * lineHeight_;
    if (room < first)
        return 0;
    return qMin(band.lines, 1 + int((room - first) / lineHeight_ + 1e-9));
}

std::pair<Band, Band> Layout::splitBand(const Band &band, int lines) const
{
    Band head = band, rest = band;
    const double first = band.height - (band.lines - 1) * lineHeight_;
    head.cells.clear();
    rest.cells.clear();
    for (const Cell &c : band.cells) {
        const QStringList parts = c.text.split(u'\n');
        Cell h = c, r = c;
        h.text = parts.mid(0, lines).join(u'\n');
        r.text = parts.mid(lines).join(u'\n');
        head.cells << h;
        rest.cells << r;
    }
    const QStringList text = band.text.split(u'\n');
    head.text = text.mid(0, lines).join(u'\n');
    rest.text = text.mid(lines).join(u'\n');
    head.lines = lines;
    rest.lines = band.lines - lines;
    head.height = first + (head.lines - 1) * lineHeight_;
    rest.height = first + (rest.lines - 1) * lineHeight_;
    rest.continued = true;
    return {head, rest};
}

bool Layout::run(const Definition &d, const RunInput &in, QString *error)
{
    pages_.clear();
    QString message;
    if (!fetch(d, in, &message)) {
        *error = message;
        return false;
    }
    measure(d);
    const int ncols = int(d.columns.size());

    auto failAt = [&](int line, const QString &what) {
        *error = QStringLiteral("%1, line %2: %3").arg(d.name).arg(line).arg(what);
        return false;
    };

    // Variables: the caller's value, else the definition's initial value.
    QHash<QString, QVariant> vars;
    for (const Variable &v : d.variables) {
        const QString key = v.name.toLower();
        if (in.variables.contains(key)) {
            vars.insert(key, in.variables.value(key));
            continue;
        }
        EvalContext c;
        c.today = in.today;
        c.lookup = [&](const QString &name) -> std::optional<QVariant> {
            if (vars.contains(name.toLower()))
                return vars.value(name.toLower());
            return std::nullopt;
        };
        const QVariant value = v.initial.evaluate(c, &message);
        if (!message.isEmpty())
            return failAt(v.line, QStringLiteral("variable %1: %2").arg(v.name, message));
        vars.insert(key, value);
    }

    int currentRow = -1;
    // The document's own fields stay readable in the header and footer lines when every
    // item of it is skipped.
    const QVariantList fallbackRow = rows_.rows.isEmpty() ? QVariantList() : rows_.rows.first();
    int page = 0, pageCount = 0;
    const Accumulator *aggregate = nullptr;
    EvalContext ctx;
    ctx.today = in.today;
    ctx.lookup = [&](const QString &name) -> std::optional<QVariant> {
        const QString key = name.toLower();
        if (vars.contains(key))
            return vars.value(key);
        const int i = rows_.indexOf(key);
        if (i < 0)
            return std::nullopt;
        if (currentRow < 0)
            return fallbackRow.isEmpty() ? QVariant() : fallbackRow[i];
        return rows_.rows[currentRow][i];
    };
    ctx.item = [&] { return currentRow >= 0 && currentRow < itemOf_.size() ? itemOf_[currentRow] : 0; };
    ctx.aggregate = [&](const QString &function, const QString &argument) -> std::optional<QVariant> {
        if (!aggregate)
            return std::nullopt;
        if (function == u"count")
            return double(aggregate->count);
        const int i = d.columnOfName(argument);
        if (i < 0)
            return std::nullopt;
        return aggregate->sums[i];
    };
    // A text of the report, through a picture when it has one (the right text of a header or
    // footer line).
    auto evalFormatted = [&](const Expression &e, const QString &format, int line, QString *text) {
        ctx.page = page;
        ctx.pages = pageCount;
        const QVariant v = e.evaluate(ctx, &message);
        if (!message.isEmpty())
            return failAt(line, message);
        *text = formatValue(format, v);
        return true;
    };
    auto eval = [&](const Expression &e, int line, QString *text) { return evalFormatted(e, QString(), line, text); };

    // Items: each row stands for its item lines; the skipped ones go.
    itemOf_.clear();
    if (d.source.items > 0) {
        QList<QVariantList> expanded;
        QList<int> items;
        for (const QVariantList &row : std::as_const(rows_.rows))
            for (int i = 1; i <= d.source.items; ++i) {
                expanded << row;
                items << i;
            }
        rows_.rows = expanded;
        itemOf_ = items;
        if (!d.source.skip.isEmpty()) {
            QList<QVariantList> kept;
            QList<int> keptItems;
            for (int r = 0; r < rows_.rows.size(); ++r) {
                currentRow = r;
                const QVariant skip = d.source.skip.evaluate(ctx, &message);
                if (!message.isEmpty())
                    return failAt(d.source.line, QStringLiteral("skip: %1").arg(message));
                if (!isTrue(skip)) {
                    kept << rows_.rows[r];
                    keptItems << itemOf_[r];
                }
            }
            rows_.rows = kept;
            itemOf_ = keptItems;
        }
        currentRow = -1;
    }

    // Which header lines a page has is decided once, from the first page: a line whose
    // texts are empty there (a variable the caller left empty) is left out.
    currentRow = rows_.rows.isEmpty() ? -1 : 0;
    page = 1;
    QString probe;
    if (!eval(d.header.title, 0, &probe))
        return false;
    const bool hasTitle = !probe.isEmpty();
    if (!eval(d.header.subtitle, 0, &probe))
        return false;
    const bool hasSubtitle = !probe.isEmpty();
    // The small line above the captions takes as many lines as its texts need on the first
    // and on the last row, so that none is printed over the captions.
    bool hasInfo = false;
    int infoLines = 1;
    for (const int row : {currentRow, int(rows_.rows.size()) - 1}) {
        currentRow = row;
        QString left, right;
        if (!eval(d.header.left, 0, &left) || !eval(d.header.right, 0, &right))
            return false;
        if (left.isEmpty() && right.isEmpty())
            continue;
        hasInfo = true;
        infoLines = qMax(infoLines, textBand(BandKind::PageInfo, left, right, smallFont_, smallHeight_).lines);
    }
    currentRow = rows_.rows.isEmpty() ? -1 : 0;
    const bool hasFooter = !d.footer.left.isEmpty() || !d.footer.center.isEmpty() || !d.footer.right.isEmpty();
    // Without captions (a report whose header is a variable's text) the heading band is only
    // its rule.
    bool hasCaptions = false;
    for (const Column &c : d.columns)
        hasCaptions = hasCaptions || !c.caption.isEmpty();
    const double captionHeight = hasCaptions ? lineHeight_ * 1.2 : lineHeight_ * 0.3;
    const bool captionsInBody = !d.reportHeader.isEmpty();
    QList<Cell> captions;
    for (int i = 0; i < ncols; ++i)
        captions << Cell{i, 1, d.columns[i].caption, d.columns[i].align};
    const double headerHeight = (hasTitle ? titleHeight_ : 0) + (hasSubtitle ? lineHeight_ : 0)
        + (hasInfo ? smallHeight_ * infoLines : 0) + captionHeight + lineHeight_ * 0.2;
    const double footerHeight = hasFooter ? smallHeight_ * 1.6 : 0;
    const double bottom = body_.bottom() - footerHeight;

    // Body bands, placed page by page.
    QList<int> firstRow, lastRow;
    double y = 0;
    bool pageHasBody = false;
    auto newPage = [&] {
        Page p;
        p.number = int(pages_.size()) + 1;
        pages_.append(p);
        firstRow << -1;
        lastRow << -1;
        y = body_.top() + headerHeight;
        // A report header stands between the page header and the column captions.
        if (captionsInBody && pages_.size() == 1)
            y -= captionHeight + lineHeight_ * 0.2;
        pageHasBody = false;
    };
    auto append = [&](Band b) {
        b.y = y;
        y += b.height;
        pages_.last().bands.append(b);
        pageHasBody = true;
        if (b.kind == BandKind::Detail) {
            if (firstRow.last() < 0)
                firstRow.last() = currentRow;
            lastRow.last() = currentRow;
        }
    };
    // A band goes where the page has room for it. One of several lines taller than the room
    // left goes on on the next page, its lines split there, and again on as many pages as it
    // needs: nothing is ever laid out past the room above the page footer.
    auto place = [&](Band b, double keepWith) {
        if (pages_.isEmpty())
            newPage();
        if (pageHasBody && y + b.height + keepWith > bottom && (b.lines <= 1 || keepWith > 0))
            newPage();
        while (b.lines > 1 && y + b.height > bottom) {
            const int room = linesWithin(b, bottom - y);
            if (room >= b.lines)
                break;
            if (room < 1) {
                if (!pageHasBody)
                    break; // not even one line fits an empty page: it stands there as it is
                newPage();
                continue;
            }
            auto [head, rest] = splitBand(b, room);
            append(head);
            newPage();
            b = rest;
        }
        append(b);
    };
    auto sumsBand = [&](BandKind kind, int level, const Expression &label, const QStringList &sums,
                        const Accumulator &acc, int line) {
        Band b;
        b.kind = kind;
        b.level = level;
        b.height = lineHeight_ * 1.2;
        int firstSum = ncols;
        for (const QString &s : sums)
            firstSum = qMin(firstSum, d.columnOfName(s));
        aggregate = &acc;
        QString text;
        const bool ok = eval(label, line, &text);
        aggregate = nullptr;
        if (!ok)
            return false;
        if (!text.isEmpty())
            b.cells << Cell{0, qMax(1, firstSum), text, Align::Left};
        for (const QString &s : sums) {
            const int i = d.columnOfName(s);
            b.cells << Cell{i, 1, formatCell(d.columns[i], acc.sums[i]), d.columns[i].align, 0, 0, true};
        }
        wrapBand(b, false, boldFont_, lineHeight_);
        place(b, 0);
        return true;
    };

    // Lines of the report header or footer: a left and a right text, each going on in
    // further lines of its own part of the line when it is too long.
    auto textLines = [&](BandKind kind, const QList<TextLine> &lines) {
        for (const TextLine &t : lines) {
            QString left, right;
            if (!eval(t.left, t.line, &left) || !evalFormatted(t.right, t.rightFormat, t.line, &right))
                return false;
            place(textBand(kind, left, right, font_, lineHeight_), 0);
        }
        return true;
    };
    currentRow = rows_.rows.isEmpty() ? -1 : 0;
    page = 1;
    if (!textLines(BandKind::ReportHeader, d.reportHeader))
        return false;
    if (captionsInBody) {
        Band b;
        b.kind = BandKind::ColumnHeader;
        b.height = captionHeight + lineHeight_ * 0.2;
        b.cells = captions;
        b.text = columnLine(captions);
        place(b, lineHeight_);
    }

    const int levels = int(d.groups.size());
    QList<Accumulator> groupAcc(levels);
    Accumulator total;
    total.reset(ncols);
    QList<QVariant> keys(levels);
    int previousRow = -1;

    auto closeGroups = [&](int downTo) {
        const int keep = currentRow;
        currentRow = previousRow;
        for (int l = levels - 1; l >= downTo; --l) {
            const Group &g = d.groups[l];
            if (g.hasFooter && !sumsBand(BandKind::GroupFooter, l, g.footer, g.sums, groupAcc[l], g.line))
                return false;
        }
        currentRow = keep;
        return true;
    };

    for (int r = 0; r < rows_.rows.size(); ++r) {
        currentRow = r;
        QList<QVariant> now(levels);
        for (int l = 0; l < levels; ++l) {
            ctx.page = int(pages_.size());
            now[l] = d.groups[l].key.evaluate(ctx, &message);
            if (!message.isEmpty())
                return failAt(d.groups[l].line, QStringLiteral("by: %1").arg(message));
        }
        int changed = r == 0 ? 0 : levels;
        for (int l = 0; r > 0 && l < levels; ++l)
            if (compareValues(now[l], keys[l]) != 0) {
                changed = l;
                break;
            }
        if (r > 0 && changed < levels && !closeGroups(changed))
            return false;
        for (int l = changed; l < levels; ++l) {
            const Group &g = d.groups[l];
            groupAcc[l].reset(ncols);
            if (g.newPage && pageHasBody)
                newPage();
            if (!g.header.isEmpty()) {
                Band b;
                b.kind = BandKind::GroupHeader;
                b.level = l;
                b.height = lineHeight_ * 1.3;
                QString text;
                if (!eval(g.header, g.line, &text))
                    return false;
                b.cells << Cell{0, ncols, text, Align::Left};
                wrapBand(b, false, boldFont_, lineHeight_);
                place(b, lineHeight_); // never alone at the foot of a page
            }
        }
        keys = now;

        Band b;
        b.kind = BandKind::Detail;
        b.height = lineHeight_;
        page = int(pages_.size());
        for (int i = 0; i < ncols; ++i) {
            const Column &c = d.columns[i];
            const QVariant v = c.value.evaluate(ctx, &message);
            if (!message.isEmpty())
                return failAt(c.line, QStringLiteral("column \"%1\": %2").arg(c.caption, message));
            const bool whole = isNumber(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                               || jeCislomAleboKodom(displayText(v));
            b.cells << Cell{i, 1, formatCell(c, v), c.align, 0, 0, whole};
            const double n = numberOf(v);
            total.sums[i] += n;
            for (Accumulator &a : groupAcc)
                a.sums[i] += n;
        }
        ++total.count;
        for (Accumulator &a : groupAcc)
            ++a.count;
        wrapBand(b, false, font_, lineHeight_);
        if (d.details)
            place(b, 0);
        previousRow = r;
    }
    if (!rows_.rows.isEmpty() && !closeGroups(0))
        return false;
    if (d.totals.present) {
        currentRow = previousRow;
        if (!sumsBand(BandKind::Total, 0, d.totals.label, d.totals.sums, total, d.totals.line))
            return false;
    }
    currentRow = previousRow;
    page = int(pages_.size());
    if (!textLines(BandKind::ReportFooter, d.reportFooter))
        return false;
    if (pages_.isEmpty())
        newPage();

    // Page headers and footers, now that the number of pages is known.
    pageCount = int(pages_.size());
    for (int p = 0; p < pageCount; ++p) {
        page = p + 1;
        currentRow = firstRow[p] >= 0 ? firstRow[p] : (rows_.rows.isEmpty() ? -1 : previousRow);
        QList<Band> head;
        double hy = body_.top();
        auto add = [&](BandKind kind, double height, QList<Cell> cells, bool columns) {
            Band b;
            b.kind = kind;
            b.y = hy;
            b.height = height;
            b.cells = std::move(cells);
            b.text = columns ? columnLine(b.cells) : fullLine(b.cells);
            hy += height;
            return b;
        };
        QString a, b, c;
        if (hasTitle) {
            if (!eval(d.header.title, 0, &a))
                return false;
            head << add(BandKind::Title, titleHeight_, {Cell{0, ncols, a, Align::Center}}, false);
        }
        if (hasSubtitle) {
            if (!eval(d.header.subtitle, 0, &a))
                return false;
            head << add(BandKind::Subtitle, lineHeight_, {Cell{0, ncols, a, Align::Left}}, false);
        }
        if (hasInfo) {
            if (!eval(d.header.left, 0, &a) || !eval(d.header.right, 0, &b))
                return false;
            Band info = textBand(BandKind::PageInfo, a, b, smallFont_, smallHeight_);
            // The room kept for it, whatever this page's texts need.
            info.height = qMax(info.height, smallHeight_ * infoLines);
            info.y = hy;
            hy += info.height;
            head << info;
        }
        if (!(captionsInBody && p == 0))
            head << add(BandKind::ColumnHeader, captionHeight, captions, true);
        pages_[p].bands = head + pages_[p].bands;

        if (hasFooter) {
            currentRow = lastRow[p] >= 0 ? lastRow[p] : currentRow;
            if (!eval(d.footer.left, 0, &a) || !eval(d.footer.center, 0, &b) || !eval(d.footer.right, 0, &c))
                return false;
            hy = body_.bottom() - smallHeight_;
            pages_[p].bands << add(BandKind::PageFooter, smallHeight_,
                                   {Cell{0, ncols, a, Align::Left}, Cell{0, ncols, b, Align::Center},
                                    Cell{0, ncols, c, Align::Right}},
                                   false);
        }
    }
    return true;
}

QRectF Layout::cellRect(const Cell &cell, const Band &band) const
{
    const int last = qMin(int(columnX_.size()) - 1, cell.column + cell.span - 1);
    const double x = columnX_.value(cell.column, body_.left());
    const double right = columnX_.value(last) + columnW_.value(last);
    return QRectF(x, band.y, right - x, band.height);
}

void Layout::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pages_.size())
        return;
    const double left = body_.left();
    const double right = columnX_.isEmpty() ? body_.right() : columnX_.last() + columnW_.last();
    QPen thin(Qt::black, 4);
    QPen rule(Qt::black, 8);
    for (const Band &band : pages_[index].bands) {
        const QFont *font = &font_;
        switch (band.kind) {
        case BandKind::Title:
            font = &titleFont_;
            break;
        case BandKind::PageInfo:
        case BandKind::PageFooter:
            font = &smallFont_;
            break;
        case BandKind::ColumnHeader:
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
        case BandKind::Total:
            font = &boldFont_;
            break;
        default:
            break;
        }
        painter.setFont(*font);
        const bool wholeLine = band.kind == BandKind::Title || band.kind == BandKind::Subtitle
                               || band.kind == BandKind::PageInfo || band.kind == BandKind::PageFooter
                               || band.kind == BandKind::ReportHeader || band.kind == BandKind::ReportFooter;
        // Every line of a cell in its own place: the band's further lines one line apart.
        const double step = (band.kind == BandKind::PageInfo || band.kind == BandKind::PageFooter) ? smallHeight_
                                                                                                    : lineHeight_;
        const double firstHeight = band.height - (band.lines - 1) * step;
        const int width = lineWidthChars();
        for (const Cell &cell : band.cells) {
            QRectF r = cellRect(cell, band);
            if (wholeLine) {
                const int from = qBound(0, cell.offset, width);
                const int chars = cell.chars > 0 ? qMin(cell.chars, width - from) : width - from;
                r = QRectF(left + (right - left) * from / qMax(1, width), band.y, (right - left) * chars / qMax(1, width),
                           band.height);
            }
            const Qt::Alignment h = cell.align == Align::Right    ? Qt::AlignRight
                                    : cell.align == Align::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
            const QStringList lines = cell.text.split(u'\n');
            for (int k = 0; k < lines.size(); ++k) {
                const QRectF lineRect(r.left(), band.y + k * step, r.width(), firstHeight);
                painter.save();
                // A text that fits its place to the last character is never cut by a hair.
                painter.setClipRect(lineRect.adjusted(-wholeTolerance * 4, 0, wholeTolerance * 4, 0));
                painter.drawText(lineRect, int(h | Qt::AlignVCenter) | Qt::TextSingleLine, lines[k]);
                painter.restore();
            }
        }
        switch (band.continued ? BandKind::Detail : band.kind) {
        case BandKind::ColumnHeader:
            painter.setPen(rule);
            painter.drawLine(QPointF(left, band.y + band.height), QPointF(right, band.y + band.height));
            break;
        case BandKind::GroupFooter:
            painter.setPen(thin);
            for (const Cell &cell : band.cells)
                if (cell.column < summed_.size() && summed_[cell.column] && cell.span == 1) {
                    const QRectF r = cellRect(cell, band);
                    painter.drawLine(QPointF(r.left(), r.top() + 6), QPointF(r.right(), r.top() + 6));
                }
            break;
        case BandKind::Total:
            painter.setPen(rule);
            painter.drawLine(QPointF(left, band.y + 6), QPointF(right, band.y + 6));
            painter.drawLine(QPointF(left, band.y + 22), QPointF(right, band.y + 22));
            break;
        case BandKind::PageFooter:
            painter.setPen(thin);
            painter.drawLine(QPointF(left, band.y - smallHeight_ * 0.3), QPointF(right, band.y - smallHeight_ * 0.3));
            break;
        default:
            break;
        }
        painter.setPen(Qt::black);
    }
}

} // namespace report
