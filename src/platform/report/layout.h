#pragma once

#include "platform/report/definition.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QPainter;

namespace sql {
class Connection;
}

namespace report {

// The rows a report runs over.
struct RowSet
{
    QStringList names;
    QList<QVariantList> rows;
    int indexOf(const QString &name) const; // case-insensitive; -1 when missing
    QHash<QString, int> index;              // lower-case name → position
    void buildIndex();
};

enum class BandKind {
    Title,        // the report's title (page header)
    Subtitle,     // the line under the title (page header)
    PageInfo,     // the small left/right line of the page header
    ColumnHeader, // the column captions
    ReportHeader, // the lines before the first row
    GroupHeader,
    Detail,
    GroupFooter,
    Total,
    ReportFooter, // the lines after the totals
    PageFooter,
};

// One text of a band. Column bands place a cell over `span` columns from `column`; the page
// header and footer lines and the report's header and footer lines span all columns, a cell
// of theirs over the `chars` characters of the line from `offset` (0 chars: the whole line).
// A text too long for its place goes on in further lines of the cell, "\n" between them;
// a number or a date (`whole`) never does: it stands whole on one line, or as stars when it
// is wider than its place.
struct Cell
{
    int column = 0;
    int span = 1;
    QString text;
    Align align = Align::Left;
    int offset = 0;
    int chars = 0;
    bool whole = false;
};

struct Band
{
    BandKind kind = BandKind::Detail;
    int level = 0;  // the group level of group headers and footers (0 = outermost)
    double y = 0;   // top, in report units (tenths of a point) from the paper's top edge
    double height = 0;
    int lines = 1; // lines of text the band takes (a cell's text wrapped within its place)
    bool continued = false; // the further lines of a band split at the foot of the page before
    QList<Cell> cells;
    // The band as text: every cell padded to its columns' widths in characters, columns one
    // blank apart, trailing blanks removed; a band of several lines has them "\n" apart.
    QString text;
};

struct Page
{
    int number = 0;
    QList<Band> bands; // top to bottom
    QStringList lines() const; // every band's lines, top to bottom
};

// What a run needs besides the definition.
struct RunInput
{
    sql::Connection *connection = nullptr;   // for an SQL source
    QString tablePath;                       // replaces the definition's dBase table when set
    std::optional<QString> filter;           // replaces the definition's filter when set
    std::optional<QString> order;            // replaces the definition's order when set
    QHash<QString, QVariant> variables;      // lower-case name → value set by the caller
    QDate today = QDate::currentDate();
};

// A definition run over its rows and laid out in pages: the pages as data (for tests and
// for painting) and the painting itself.
class Layout
{
public:
    // Fetches the rows and lays them out. False and a message when the data cannot be read
    // or an expression fails on a row.
    bool run(const Definition &definition, const RunInput &input, QString *error);

    const QList<Page> &pages() const { return pages_; }
    const RowSet &rows() const { return rows_; }
    QSizeF paperSize() const { return paper_; } // in report units
    QPageLayout pageLayout() const;             // paper and orientation, no margins

    // Paints one page on a painter whose coordinates are report units from the paper's
    // top left corner (see scaleFor).
    void paintPage(QPainter &painter, int index) const;
    // The scale that maps report units on a device of that resolution.
    static double scaleFor(int dpi) { return dpi / 720.0; }

private:
    bool fetch(const Definition &d, const RunInput &in, QString *error);
    void measure(const Definition &d);
    QString columnLine(const QList<Cell> &cells) const;
    QString fullLine(const QList<Cell> &cells) const;
    int lineWidthChars() const;
    double lineWidthUnits() const;
    // Wraps every cell's text within its place (its columns, or its part of a whole line)
    // in characters and in the band's font, and sets the band's lines, height and text.
    void wrapBand(Band &band, bool wholeLine, const QFont &font, double lineHeight) const;
    // A line of a left and a right text: one line when both fit beside each other, else
    // each wrapped in its own part of the line, never one over the other.
    Band textBand(BandKind kind, const QString &left, const QString &right, const QFont &font,
                  double lineHeight) const;
    QRectF cellRect(const Cell &cell, const Band &band) const;
    // How many of a body band's lines fit in the room (0: not even its first).
    int linesWithin(const Band &band, double room) const;
    // The band's first lines, and the rest of it, which goes on on the next page.
    std::pair<Band, Band> splitBand(const Band &band, int lines) const;

    RowSet rows_;
    QList<int> itemOf_; // the item number of each row (definitions with items)
    QList<Page> pages_;
    QSizeF paper_;
    QRectF body_; // the paper less the margins
    QPageSize::PageSizeId paperId_ = QPageSize::A4;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QFont font_, boldFont_, titleFont_, smallFont_;
    double lineHeight_ = 0, titleHeight_ = 0, smallHeight_ = 0;
    QList<int> widths_;     // in characters
    QList<double> columnX_; // in units
    QList<double> columnW_;
    QList<bool> summed_;    // columns summed by some group or the totals (ruled above in footers)
};

} // namespace report
