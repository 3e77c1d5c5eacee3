/*
 * Carries one report from definition text to output. Opening a file decodes its text and passes it
 * to load, which parses it; run then has the layout fetch the rows and build the pages. Printing,
 * PDF, page images and the preview all call ensureRun first, so pages are built on first need and
 * reused while pagesValid_ is set. Failing steps go through fail, which leaves the message in
 * error_ and returns false.
 */
#include "platform/report/report.h"

#include "platform/os/paths.h"
#include "platform/report/preview.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

Report::Report() = default;
Report::~Report() = default;

bool Report::fail(const QString &message)
{
    error_ = message;
    return false;
}

bool Report::open(const QString &path)
{
    // Closed before anything can fail, so a failed open leaves no earlier report behind.
    close();
    const QString mapped = os::mapPath(path);
    QFile file(mapped);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The report definition %1 cannot be read: %2").arg(path, file.errorString()));
    // Exactly 1048576 bytes still passes; one byte more is refused before anything is read.
    if (file.size() > 1024 * 1024)
        return fail(QStringLiteral("The report definition %1 is larger than 1 MB").arg(path));
    const QByteArray bytes = file.readAll();
    // Definitions are UTF-8; one saved by an editor in the Windows code page still reads.
    QString text = rt::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : rt::fromCp1250(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!load(text, QFileInfo(mapped).fileName()))
        return false;
    // Set after load, which replaces definition_ and would lose a path set earlier.
    definition_->path = mapped;
    return true;
}

bool Report::load(const QString &text, const QString &name)
{
    close();
    QString message;
    definition_ = parseDefinition(text, name, &message);
    if (!definition_)
        return fail(message);
    return true;
}

// Drops the definition, overrides, variables and pages, but keeps connection_, which run copies
// into the fresh input_. References got from definition() end here.
void Report::close()
{
    definition_.reset();
    input_ = RunInput();
    layout_ = Layout();
    pagesValid_ = false;
    error_.clear();
}

const Definition &Report::definition() const
{
    static const Definition none;
    return definition_ ? *definition_ : none;
}

QList<SectionInfo> Report::sections() const
{
    if (!definition_)
        return {};
    return {SectionInfo{QStringLiteral("detail"), definition_->source.driver}};
}

// An override wins by being set, not by having text: an empty string still replaces the
// definition's filter. The order works the same way.
QString Report::filter() const
{
    return input_.filter ? *input_.filter : definition().source.filter;
}

QString Report::order() const
{
    return input_.order ? *input_.order : definition().source.order;
}

// Takes only variables the definition declares; a refusal leaves error_ as it was. A new value
// makes the pages stale, so the next output runs the report again.
bool Report::setVariable(const QString &name, const QVariant &value)
{
    if (!definition_ || !definition_->variable(name))
        return false;
    input_.variables.insert(name.toLower(), value);
    pagesValid_ = false;
    return true;
}

QVariant Report::variable(const QString &name) const { return input_.variables.value(name.toLower()); }

bool Report::run()
{
    pagesValid_ = false;
    // After a failed open or load, error_ still holds the cause, which says more than the general
    // message.
    if (!definition_)
        return fail(error_.isEmpty() ? QStringLiteral("No report definition is open.") : error_);
    input_.connection = connection_;
    QString message;
    if (!layout_.run(*definition_, input_, &message)) {
        layout_ = Layout();
        return fail(message);
    }
    error_.clear();
    pagesValid_ = true;
    return true;
}

bool Report::ensureRun() { return pagesValid_ || run(); }

bool Report::paint(QPagedPaintDevice &device)
{
    if (!ensureRun())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("%1: the output cannot be started").arg(definition_->name));
    // Report units are tenths of a point, 720 to the inch: at 300 dpi the scale is 300 / 720, so
    // 720 units cover 300 dots.
    const double scale = Layout::scaleFor(device.logicalDpiX());
    for (int i = 0; i < pageCount(); ++i) {
        // The painter begins on the first page, so a new one is asked for only from the second on.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return fail(QStringLiteral("%1: the output failed at page %2").arg(definition_->name).arg(i + 1));
        }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        layout_.paintPage(painter, i);
        painter.restore();
    }
    painter.end();
    return true;
}

bool Report::print(QPrinter &printer)
{
    if (!ensureRun())
        return false;
    // Puts the origin at the paper's corner, where paintPage measures from; the margins are
    // already in the layout.
    printer.setFullPage(true);
    printer.setPageLayout(layout_.pageLayout());
    printer.setDocName(definition_->name);
    return paint(printer);
}

bool Report::printWithDialog(QWidget *owner)
{
    if (!ensureRun())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(layout_.pageLayout());
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return true; // the user changed their mind; nothing failed
    return print(printer);
}

bool Report::exportPdf(const QString &path)
{
    if (!ensureRun())
        return false;
    const QString mapped = os::mapPath(path);
    {
        // Creates the file with the ownerOnly permissions and yields the system's error text on
        // failure. An existing file is emptied here; the block closes the probe before the writer
        // opens the path.
        QFile probe(mapped);
        if (!probe.open(QIODevice::WriteOnly, rt::ownerOnly))
            return fail(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(mapped);
    writer.setResolution(300);
    writer.setPageLayout(layout_.pageLayout());
    writer.setTitle(definition_->name);
    writer.setCreator(QStringLiteral("Objednávky"));
    return paint(writer);
}

QImage Report::renderPage(int index, int dpi)
{
    // The index counts from 0; one out of range gives a null image and sets no error.
    if (!ensureRun() || index < 0 || index >= pageCount())
        return {};
    const double scale = Layout::scaleFor(dpi);
    const QSizeF paper = layout_.paperSize() * scale;
    QImage image(paper.toSize(), QImage::Format_RGB32);
    // Dots per metre from dots per inch: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    layout_.paintPage(painter, index);
    painter.end();
    return image;
}

bool Report::preview(QWidget *owner, const PreviewOptions &options)
{
    if (!ensureRun())
        return false;
    PreviewWindow window(owner, *this, options);
    // The window refers to this report and lives only for this call. True means the preview was
    // shown, not that anything was printed.
    window.showModal();
    return true;
}

} // namespace report
