#pragma once

#include "platform/gui/window.h"
#include "platform/report/report.h"

#include <QPrinter>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace report {

// The print preview: the report's pages on screen, with printing, saving as PDF, zoom and
// page turning. A modal dialog window of the GUI layer, so it runs through the presenter
// and tests drive it like any other dialog (its actions have object names: "print",
// "pdf", "zoomIn", "zoomOut", "fitPage", "fitWidth", "first", "previous", "next", "last",
// "close").
class PreviewWindow : public gui::DialogWindow
{
    Q_OBJECT
public:
    PreviewWindow(QWidget *owner, Report &report, const PreviewOptions &options = {});
    ~PreviewWindow() override;

    QPrintPreviewWidget *previewWidget() const { return preview_; }
    const Report &report() const { return report_; } // the report whose pages are shown
    QAction *action(const QString &name) const; // nullptr when there is none
    int currentPage() const;
    int pageCount() const;
    QString pageText() const; // "Strana 1 z 3"

    // The toolbar's commands.
    void printReport();
    void savePdf();

private:
    void updatePageText();

    Report &report_;
    QPrinter printer_;
    QToolBar *toolBar_ = nullptr;
    QPrintPreviewWidget *preview_ = nullptr;
    QLabel *pageLabel_ = nullptr;
};

} // namespace report
