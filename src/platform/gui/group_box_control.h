#pragma once

#include "control.h"

class QButtonGroup;
class QGroupBox;

namespace gui {

// A frame with a title around the controls it groups.
class GroupBoxControl : public Control
{
    Q_OBJECT
public:
    GroupBoxControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void showCaption(const QString &caption) override;

private:
    QPointer<QGroupBox> box_;
};

// A frame whose radio buttons name it: one of them is pressed at a time, and the group's
// value is the pressed one's.
class RadioGroupControl : public GroupBoxControl
{
    Q_OBJECT
public:
    RadioGroupControl(Window *window, const ControlSpec &spec) : GroupBoxControl(window, spec) {}

    QVariant value() const override;
    QList<Control *> groupButtons() const override { return groupButtons_; }
    void addGroupButton(Control *button) override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void showValue(const QVariant &value) override;

private:
    void keepTabStopOnChosen();

    QButtonGroup *buttonGroup_ = nullptr;
    QList<Control *> groupButtons_;
};

} // namespace gui
