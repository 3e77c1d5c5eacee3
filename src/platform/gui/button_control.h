#pragma once

#include "control.h"

class QAbstractButton;

namespace gui {

// What push buttons, check boxes and radio buttons share: a click that reaches the window's
// handler, its underlined letter (Alt) that clicks it at once, and a checked state the program
// may set.
class ButtonControl : public Control
{
    Q_OBJECT
public:
    bool isChecked() const override;
    void setChecked(bool checked) override;

protected:
    ButtonControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    virtual QAbstractButton *createButton(QWidget *parent) = 0;
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) final;
    void connectEvents() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QAbstractButton> button_;
};

} // namespace gui
