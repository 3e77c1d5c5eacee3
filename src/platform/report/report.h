#pragma once

// The report layer: report definitions in the text format of README.md, run over an SQL
// statement or a dBase table, laid out in pages and shown in a print preview, printed or
// written as a PDF.
//
//   report::Report r;
//   if (!r.open(path)) { show r.errorText(); return; }   // a Windows path is mapped
//   r.setConnection(&connection);                        // SQL data sources
//   r.setFilter("hs='0101'");                            // replaces the definition's filter
//   r.setVariable("nadpis", "Zostava rozpočtu");
//   r.preview(owner);                                    // modal; returns when it closes
//
// No function throws; a failure returns false and leaves its reason in errorText().

#include "platform/report/definition.h"
#include "platform/report/layout.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

class QPrinter;
class QPagedPaintDevice;
class QWidget;

namespace sql {
class Connection;
}

namespace report {

// A section of a definition as callers see it: its data source's driver name ("SQL" for
// a statement, "DBF" or the name the definition gives for a dBase table).
struct SectionInfo
{
    QString name;
    QString driver;
    bool isDbf() const { return driver.toUpper().contains(QStringLiteral("DBF")); }
};

struct PreviewOptions
{
    QString caption = QStringLiteral("Zostava");
    // The shell's call for a wide screen; the preview opens at page width all the same.
    bool facingPages = false;
};

class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Reads a definition file; the path may be a Windows path (mapped with os::mapPath).
    bool open(const QString &path);
    // Reads a definition from text; `name` stands for the file in messages.
    bool load(const QString &text, const QString &name);
    bool isValid() const { return definition_.has_value(); }
    // Forgets the definition, the settings and the pages.
    void close();

    QString errorText() const { return error_; }
    const Definition &definition() const;
    // The definition's sections; empty when no valid definition is open.
    QList<SectionInfo> sections() const;

    // Data source settings; each takes effect at the next run.
    void setConnection(sql::Connection *connection) { connection_ = connection; pagesValid_ = false; }
    void setTablePath(const QString &path) { input_.tablePath = path; pagesValid_ = false; }
    // The filter and the order replace the definition's own (an SQL condition and sort list
    // for an SQL source, an expression and field list for a dBase table).
    void setFilter(const QString &where) { input_.filter = where; pagesValid_ = false; }
    void setOrder(const QString &orderBy) { input_.order = orderBy; pagesValid_ = false; }
    QString filter() const;
    QString order() const;
    // Sets a variable of the definition by name (case-insensitive); false, and nothing set,
    // when the definition declares no such variable.
    bool setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const; // the value set, invalid when none
    void setToday(const QDate &date) { input_.today = date; pagesValid_ = false; }

    // Runs the report: fetches the rows and lays out the pages.
    bool run();
    const QList<Page> &pages() const { return layout_.pages(); }
    int pageCount() const { return int(layout_.pages().size()); }
    const Layout &layout() const { return layout_; }

    // Output; each runs the report first when a setting changed since the last run.
    // The preview is a modal dialog through the GUI presenter; it returns when it ends.
    bool preview(QWidget *owner, const PreviewOptions &options = {});
    bool print(QPrinter &printer);
    bool printWithDialog(QWidget *owner); // the system's print dialog first
    bool exportPdf(const QString &path);  // a Windows path is mapped
    // One page as an image of that resolution (white paper).
    QImage renderPage(int index, int dpi = 96);
    // Paints every page on a paged device whose page layout is set already.
    bool paint(QPagedPaintDevice &device);

private:
    bool ensureRun();
    bool fail(const QString &message);

    std::optional<Definition> definition_;
    sql::Connection *connection_ = nullptr;
    RunInput input_;
    Layout layout_;
    bool pagesValid_ = false;
    QString error_;
};

} // namespace report
