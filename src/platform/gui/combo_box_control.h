/*
 * Declares the combo box kind of control, which answers the item operations that its base class
 * leaves empty.
 */
#pragma once

#include "control.h"

class QComboBox;

namespace gui {

// A combo box: a list of items to choose from, with or without an edit field of its own.
class ComboBoxControl : public Control
{
    Q_OBJECT
public:
    ComboBoxControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    // The value is the text shown, even when the items carry values of their own; those are read
    // through itemValue.
    QVariant value() const override { return text(); }
    void addItem(const QString &text, const QVariant &value = {}) override;
    void clearItems() override;
    int itemCount() const override;
    QString itemText(int index) const override;
    QVariant itemValue(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    int findItem(const QString &text) const override;

protected:
    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) override;
    void connectEvents() override;
    QString shownText() const override;
    void showValue(const QVariant &value) override;
    void applyReadOnly(bool readOnly) override;
    void fitPlace(QRect &r) const override;
    // With both of these true, applyLook gives a background colour to the list's base and to the
    // button face alike.
    bool drawsOnBase() const override { return true; }
    bool hasButtonFace() const override { return true; }

private:
    // Becomes null by itself when Qt deletes the widget.
    QPointer<QComboBox> combo_;
};

} // namespace gui
