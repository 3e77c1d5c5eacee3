#pragma once

#include "field_control.h"

class QLineEdit;

namespace gui {

// A single-line edit: typing within the field specification's picture, or within its
// length and the keys it accepts.
class EditControl : public FieldControl
{
    Q_OBJECT
public:
    EditControl(Window *window, const ControlSpec &spec) : FieldControl(window, spec) {}

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void connectEvents() override;
    QString shownText() const override;
    void showValue(const QVariant &value) override;
    void applyFieldSpec() override;
    void applyReadOnly(bool readOnly) override;

private:
    int typingLimit(const FieldSpec &s) const;
    void fitMaxLength();
    void putText(const QString &text);

    QPointer<QLineEdit> edit_;
    // The picture the field types within; the edit shows a program's text that fits nowhere
    // in it without it.
    QString pictureMask_;
};

} // namespace gui
