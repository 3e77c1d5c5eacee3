#pragma once

#include "platform/report/expression.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

// A report definition as read from its text file (the format is described in README.md).
namespace report {

enum class Align { Left, Center, Right };

// Where the rows come from: an SQL statement run on the connection the caller gives, or a
// dBase table.
struct Source
{
    enum class Kind { Sql, Dbf };
    Kind kind = Kind::Sql;
    QString sql;    // Sql: the statement without its WHERE filter and ORDER BY
    QString table;  // Dbf: the table's path as written (a Windows path is mapped when opened)
    QString driver; // the driver name the definition gives ("SQL" or "DBF" when none)
    QString filter; // Sql: an SQL condition; Dbf: an expression of the report language
    QString order;  // Sql: an SQL sort list; Dbf: names of fields, each optionally "desc"
    // Items: every row stands for `items` rows, numbered by item() (a document whose item
    // lines are fields predmet1, predmet2, ...); `skip` leaves out the items it is true for.
    int items = 0;
    Expression skip;
    int line = 0;
};

// A line of text of the report header or footer: left-aligned, with an optional
// right-aligned part. A left text too long for the line goes on in further lines.
struct TextLine
{
    Expression left;
    Expression right;
    QString rightFormat; // the picture of the right text, as a column's format (optional)
    int line = 0;
};

struct Column
{
    QString caption;
    Expression value;
    int width = 10; // in characters of the report font
    Align align = Align::Left;
    QString format; // a picture ("999,999.99", "@D", "XXX XX") or empty
    int line = 0;
};

struct Group
{
    Expression key;    // a new group begins where its value changes
    Expression header; // text of the group's heading line; empty: no heading
    Expression footer; // label of the group's total line
    QStringList sums;  // summed columns, by field name or caption
    bool newPage = false;
    bool hasFooter = false; // a footer line is printed (footer or sums given)
    int line = 0;
};

struct Totals
{
    bool present = false;
    Expression label;
    QStringList sums;
    int line = 0;
};

struct PageHeader
{
    Expression title;    // large and bold, centred
    Expression subtitle; // under the title, left-aligned in the report font
    Expression left;     // a small line above the column headings
    Expression right;
};

struct PageFooter
{
    Expression left;
    Expression center;
    Expression right;
};

struct Variable
{
    QString name;
    Expression initial;
    int line = 0;
};

struct Definition
{
    QString name;  // what the report is called (file name when not given)
    QString path;  // the file it was read from
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString fontFamily = QStringLiteral("Arial");
    int fontSize = 9;                  // points
    bool details = true;               // false: only group lines and totals are printed
    double margins[4] = {15, 12, 15, 12}; // left, top, right, bottom in millimetres
    Source source;
    QList<Variable> variables;
    QList<Column> columns;
    QList<Group> groups;
    Totals totals;
    PageHeader header;
    PageFooter footer;
    QList<TextLine> reportHeader; // once, before the first row
    QList<TextLine> reportFooter; // once, after the totals

    // The column whose value is the field or variable of that name, else the column of that
    // caption (both case-insensitive); -1 when there is none.
    int columnOfName(const QString &name) const;
    const Variable *variable(const QString &name) const;
};

// Reads a definition from its text. `fileName` names the definition in messages. On a
// malformed definition: nullopt, and *error says what is wrong and on which line
// ("Objednavky_rpt.rpt, line 12: ...").
std::optional<Definition> parseDefinition(const QString &text, const QString &fileName, QString *error);

} // namespace report
