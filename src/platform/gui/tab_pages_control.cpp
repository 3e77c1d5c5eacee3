/*
 * Keeps the pages of a tab widget by name: each page carries its name in a dynamic property, and
 * selecting a page or reading the current one goes by that property. A change of the current tab
 * reaches the window as TABSELECT.
 */
#include "tab_pages_control.h"

#include "window.h"

#include <QTabWidget>

namespace gui {

QWidget *TabPagesControl::createWidget(const ControlSpec &, QWidget *parent)
{
    tabs_ = new QTabWidget(parent);
    return tabs_;
}

void TabPagesControl::connectEvents()
{
    connect(tabs_.data(), &QTabWidget::currentChanged, this,
            [this] { window_->controlEvent(this, QStringLiteral("TABSELECT")); });
}

int TabPagesControl::currentIndex() const { return tabs_ ? tabs_->currentIndex() : -1; }

void TabPagesControl::setCurrentIndex(int index)
{
    if (tabs_)
        tabs_->setCurrentIndex(index);
}

void TabPagesControl::addPage(const QString &name, const QString &caption, QWidget *page)
{
    if (!tabs_)
        return;
    if (!page)
        page = new QWidget;
    page->setProperty("gui_page_name", name);
    // The first page added becomes current and would emit currentChanged; blocking it keeps
    // TABSELECT from running while pages are added.
    const QSignalBlocker block(tabs_);
    tabs_->addTab(page, caption);
}

int TabPagesControl::pageCount() const { return tabs_ ? tabs_->count() : 0; }

void TabPagesControl::selectPage(const QString &name)
{
    if (!tabs_)
        return;
    // Case is ignored, and an unknown name leaves the current page as it is.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->widget(i)->property("gui_page_name").toString().compare(name, Qt::CaseInsensitive) == 0)
            tabs_->setCurrentIndex(i);
}

QString TabPagesControl::currentPage() const
{
    return tabs_ && tabs_->currentWidget() ? tabs_->currentWidget()->property("gui_page_name").toString()
                                           : QString();
}

} // namespace gui
