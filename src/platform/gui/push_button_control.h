#pragma once

#include "button_control.h"

namespace gui {

// A push button: a caption, on two lines where the table allows it, or an image.
class PushButtonControl : public ButtonControl
{
    Q_OBJECT
public:
    PushButtonControl(Window *window, const ControlSpec &spec) : ButtonControl(window, spec) {}

    void setImage(const QString &imageName) override;

protected:
    QAbstractButton *createButton(QWidget *parent) override;
    void showCaption(const QString &caption) override;
    bool hasButtonFace() const override { return true; }
    void lookApplied() override;
};

} // namespace gui
