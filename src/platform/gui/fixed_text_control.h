#pragma once

#include "control.h"

namespace gui {

class TextLabel;

// A fixed text: a caption on one line or on lines, grown to show its letters whole; empty,
// a line or a coloured area.
class FixedTextControl : public Control
{
    Q_OBJECT
public:
    FixedTextControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void showCaption(const QString &caption) override;
    void fitPlace(QRect &r) const override;
    bool placedByCaption() const override { return true; }

private:
    void fitCaption(QRect &r) const;
    void wrapCaptionWithin(QRect &r, const QString &text) const;
    void fitTextHeight(QRect &r) const;
    void keepInsideWindow(QRect &r) const;

    QPointer<TextLabel> label_;
};

} // namespace gui
