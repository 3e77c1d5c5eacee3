#pragma once

#include "button_control.h"

#include <QStyle>

namespace gui {

// A button drawn as an indicator beside its caption (check box, radio button): its value is
// its checked state, and its box is as wide and as high as its indicator and caption.
class IndicatorButtonControl : public ButtonControl
{
    Q_OBJECT
public:
    QVariant value() const override { return isChecked(); }

protected:
    IndicatorButtonControl(Window *window, const ControlSpec &spec) : ButtonControl(window, spec) {}

    // The style's measures of the indicator.
    struct Indicator
    {
        QStyle::PixelMetric width, height, spacing;
    };
    virtual Indicator indicator() const = 0;

    void showCaption(const QString &caption) override;
    void showValue(const QVariant &value) override { setChecked(value.toBool()); }
    void fitPlace(QRect &r) const override;
    bool placedByCaption() const override { return true; }
};

class CheckBoxControl : public IndicatorButtonControl
{
    Q_OBJECT
public:
    CheckBoxControl(Window *window, const ControlSpec &spec) : IndicatorButtonControl(window, spec) {}

protected:
    QAbstractButton *createButton(QWidget *parent) override;
    Indicator indicator() const override;
};

// A radio button; the radio-button group it names (or the window's loose group) makes it
// exclusive, and the group takes its value when it is pressed.
class RadioButtonControl : public IndicatorButtonControl
{
    Q_OBJECT
public:
    RadioButtonControl(Window *window, const ControlSpec &spec);

    QString groupName() const override { return groupName_; }
    QString radioValue() const override { return radioValue_; }

protected:
    QAbstractButton *createButton(QWidget *parent) override;
    Indicator indicator() const override;

private:
    QString radioValue_;
    QString groupName_;
};

} // namespace gui
