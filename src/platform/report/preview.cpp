#include "platform/report/preview.h"

#include "platform/gui/presenter.h"

#include <QAction>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(QWidget *owner, Report &report, const PreviewOptions &options)
    : gui::DialogWindow(owner, QStringLiteral("REPORTPREVIEW"), QSize(420, 300)), report_(report),
      printer_(QPrinter::HighResolution)
{
    setCaption(options.caption);
    printer_.setFullPage(true);
    printer_.setPageLayout(report.layout().pageLayout());
    printer_.setDocName(report.definition().name);

    auto *layout = new QVBoxLayout(form());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(form());
    toolBar_->setObjectName(QStringLiteral("previewToolBar"));
    layout->addWidget(toolBar_);
    preview_ = new QPrintPreviewWidget(&printer_, form());
    preview_->setObjectName(QStringLiteral("previewPages"));
    layout->addWidget(preview_, 1);
    // The page view keeps its vertical scroll bar. At page width a page about as high as the
    // view needs the bar at the view's full width and not at the width the bar leaves it, so
    // a bar shown and hidden as needed would narrow and widen the view for ever.
    if (auto *pages = preview_->findChild<QGraphicsView *>())
        pages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Each button shows its Alt letter (the button text keeps the "&" that marks it).
    auto add = [this](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = toolBar_->addAction(text);
        a->setIconText(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("print", QStringLiteral("&Tlačiť..."), QKeySequence::Print, [this] { printReport(); });
    add("pdf", QStringLiteral("Uložiť ako &PDF..."), QKeySequence(), [this] { savePdf(); });
    toolBar_->addSeparator();
    add("first", QStringLiteral("Pr&vá"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] {
        preview_->setCurrentPage(1);
        updatePageText();
    });
    add("previous", QStringLiteral("Pre&dchádzajúca"), QKeySequence(Qt::Key_PageUp), [this] {
        preview_->setCurrentPage(qMax(1, preview_->currentPage() - 1));
        updatePageText();
    });
    pageLabel_ = new QLabel(toolBar_);
    pageLabel_->setObjectName(QStringLiteral("pageText"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    toolBar_->addWidget(pageLabel_);
    add("next", QStringLiteral("Ď&alšia"), QKeySequence(Qt::Key_PageDown), [this] {
        preview_->setCurrentPage(qMin(preview_->pageCount(), preview_->currentPage() + 1));
        updatePageText();
    });
    add("last", QStringLiteral("Po&sledná"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        preview_->setCurrentPage(preview_->pageCount());
        updatePageText();
    });
    toolBar_->addSeparator();
    add("zoomIn", QStringLiteral("&Zväčšiť"), QKeySequence::ZoomIn, [this] { preview_->zoomIn(); });
    add("zoomOut", QStringLiteral("Z&menšiť"), QKeySequence::ZoomOut, [this] { preview_->zoomOut(); });
    // Each fit shows one page: the whole page in the view, or the page as wide as the view.
    add("fitPage", QStringLiteral("&Celá strana"), QKeySequence(), [this] {
        preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview_->fitInView();
    });
    add("fitWidth", QStringLiteral("Na šír&ku"), QKeySequence(), [this] {
        preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview_->fitToWidth();
    });
    toolBar_->addSeparator();
    add("close", QStringLiteral("Zatv&oriť"), QKeySequence(Qt::Key_Escape), [this] { endDialog(0); });

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        report_.print(*printer);
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageText(); });
    // A report is read a page at a time: it opens at page width, on a wide screen too (two
    // pages side by side would each take half the view).
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->fitToWidth();

    // Most of the screen the clerk works on: a report is read, not glanced at.
    if (QScreen *screen = gui::clerksScreen(owner)) {
        const QRect area = screen->availableGeometry();
        resize(qMax(width(), area.width() * 3 / 4), qMax(height(), area.height() * 9 / 10));
    }
    preview_->updatePreview();
    updatePageText();
}

PreviewWindow::~PreviewWindow() = default;

QAction *PreviewWindow::action(const QString &name) const
{
    const QList<QAction *> actions = toolBar_->actions();
    for (QAction *a : actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

int PreviewWindow::currentPage() const { return preview_->currentPage(); }
int PreviewWindow::pageCount() const { return preview_->pageCount(); }
QString PreviewWindow::pageText() const { return pageLabel_->text(); }

void PreviewWindow::updatePageText()
{
    pageLabel_->setText(QStringLiteral("Strana %1 z %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

void PreviewWindow::printReport()
{
    if (!report_.printWithDialog(this))
        gui::messageBox(report_.errorText(), QStringLiteral("Chyba"), gui::Icon::Error);
}

void PreviewWindow::savePdf()
{
    gui::FileDialog d;
    d.caption = QStringLiteral("Uložiť zostavu ako PDF");
    d.filter = QStringLiteral("PDF (*.pdf)");
    d.fileName = report_.definition().name + QStringLiteral(".pdf");
    d.owner = this;
    QString path = gui::presenter().saveFileName(d);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!report_.exportPdf(path))
        gui::messageBox(report_.errorText(), QStringLiteral("Chyba"), gui::Icon::Error);
}

} // namespace report
