#pragma once

#include "control.h"

namespace gui {

// What the single-line and the multi-line edit share: a field specification, a picture and
// a text limit of their own, and a value read from the typed text.
class FieldControl : public Control
{
    Q_OBJECT
public:
    QVariant value() const override;
    QString validationError() const override;
    void setFieldSpec(const FieldSpec &spec) override;
    void setPicture(const QString &picture) override;
    void setTextLimit(int limit) override;

protected:
    FieldControl(Window *window, const ControlSpec &spec);

    // The field specification the edit formats with: its own, with the edit's own picture.
    FieldSpec editSpec() const;
    void applyFocusPolicy() override;
    bool drawsOnBase() const override { return true; }

    QString ownPicture_;
    int textLimit_ = 0;
    // Length of a longer text the program put into a limited edit: the edit holds it whole,
    // and the user may shorten it but not type past the limit.
    int codeLength_ = 0;
};

} // namespace gui
