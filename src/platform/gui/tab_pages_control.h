#pragma once

#include "control.h"

class QTabWidget;

namespace gui {

// A tab control: pages by name, each of which may carry a child window; its value is the
// current page's name.
class TabPagesControl : public Control
{
    Q_OBJECT
public:
    TabPagesControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    QVariant value() const override { return currentPage(); }
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    void addPage(const QString &name, const QString &caption, QWidget *page = nullptr) override;
    int pageCount() const override;
    void selectPage(const QString &name) override;
    QString currentPage() const override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void connectEvents() override;
    void showValue(const QVariant &value) override { selectPage(value.toString()); }

private:
    QPointer<QTabWidget> tabs_;
};

} // namespace gui
