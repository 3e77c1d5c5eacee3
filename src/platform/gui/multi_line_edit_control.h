#pragma once

#include "field_control.h"

class QPlainTextEdit;

namespace gui {

// A multi-line edit: a text of lines, as long as its limit or its field specification allows.
class MultiLineEditControl : public FieldControl
{
    Q_OBJECT
public:
    MultiLineEditControl(Window *window, const ControlSpec &spec) : FieldControl(window, spec) {}

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void connectEvents() override;
    QString shownText() const override;
    void showValue(const QVariant &value) override;
    void applyReadOnly(bool readOnly) override;

private:
    int typingLimit() const;

    QPointer<QPlainTextEdit> edit_;
};

} // namespace gui
