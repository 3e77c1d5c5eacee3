/*
 * Puts the combo box operations on a QComboBox. Once the widget is made and its signals are
 * connected, code fills the list and sets the current choice with the combo's signals blocked, so
 * that only a choice by the user reaches the window. Item operations first test the widget pointer
 * and answer empty, 0 or -1 when there is no widget.
 */
#include "combo_box_control.h"

#include "window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace gui {

QWidget *ComboBoxControl::createWidget(const ControlSpec &spec, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    // DropDown alone decides on the edit field; a row with neither DropDown nor DropDownList gets
    // a plain list.
    c->setEditable(options() & DropDown);
    c->setInsertPolicy(QComboBox::NoInsert);
    // One item is shown for every ten dialog units of the table's height, but at least five: 80
    // gives 8, and 30 gives 5.
    c->setMaxVisibleItems(qMax(5, spec.rect.height / 10));
    combo_ = c;
    return c;
}

void ComboBoxControl::connectEvents()
{
    connect(combo_.data(), &QComboBox::activated, this, [this] {
        if (!settingFromCode_)
            window_->comboSelected(this);
    });
    // A combo without an edit field has no line edit to connect. Qt sends textEdited for typing
    // but not for text set by code, so addItem and showValue don't mark the control as modified.
    if (combo_->lineEdit())
        connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

QString ComboBoxControl::shownText() const { return combo_->currentText(); }

void ComboBoxControl::showValue(const QVariant &value)
{
    const QSignalBlocker block(combo_);
    // The match ignores letter case, so "abc" selects an item "ABC" and the item's spelling is
    // shown. Text that matches nothing goes into the edit field as it is, while a plain list is
    // left with no choice.
    const int i = combo_->findText(value.toString(), Qt::MatchFixedString);
    if (i >= 0)
        combo_->setCurrentIndex(i);
    else if (combo_->isEditable())
        combo_->setEditText(value.toString());
    else
        combo_->setCurrentIndex(-1);
}

void ComboBoxControl::applyReadOnly(bool readOnly)
{
    if (combo_ && combo_->lineEdit())
        combo_->lineEdit()->setReadOnly(readOnly);
}

// The table's height of a combo box includes its dropped-down list; closed, it stands as
// high as the system's one-line fields, twelve dialog units, and higher only where its
// font needs more for its text.
void ComboBoxControl::fitPlace(QRect &r) const
{
    QComboBox *c = combo_;
    const int fontHeight = QFontMetrics(c->font()).height();
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    const int most = qMax(window_->dialogUnits().y(12), c->sizeHint().height());
    // The height grows a pixel at a time until the style's edit area holds the font. As most is
    // never below the starting height, the last pass always sets a height.
    for (int h = window_->dialogUnits().y(12); h <= most; ++h) {
        o.rect = QRect(0, 0, r.width(), h);
        if (h == most
            || c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).height() >= fontHeight) {
            r.setHeight(h);
            return;
        }
    }
}

void ComboBoxControl::addItem(const QString &text, const QVariant &value)
{
    if (!combo_)
        return;
    const QSignalBlocker block(combo_);
    int at = combo_->count();
    if (options() & Sorted) {
        at = 0;
        // Stops at the first item that sorts after the text: B put into A, C passes A and lands at
        // 1. An equal text goes behind those already there.
        while (at < combo_->count() && QString::localeAwareCompare(combo_->itemText(at), text) <= 0)
            ++at;
    }
    // Qt makes the first item put into an empty combo current. The state from before is noted here
    // and put back after the insertion, so filling a list neither chooses an item nor changes the
    // typed text.
    const QString keep = combo_->currentText();
    const bool hadCurrent = combo_->currentIndex() >= 0;
    combo_->insertItem(at, text, value);
    if (!hadCurrent && !combo_->isEditable())
        combo_->setCurrentIndex(-1);
    else if (combo_->isEditable())
        combo_->setEditText(keep);
}

void ComboBoxControl::clearItems()
{
    if (combo_) {
        const QSignalBlocker block(combo_);
        combo_->clear();
    }
}

int ComboBoxControl::itemCount() const { return combo_ ? combo_->count() : 0; }
QString ComboBoxControl::itemText(int index) const { return combo_ ? combo_->itemText(index) : QString(); }
QVariant ComboBoxControl::itemValue(int index) const { return combo_ ? combo_->itemData(index) : QVariant(); }
int ComboBoxControl::currentIndex() const { return combo_ ? combo_->currentIndex() : -1; }

void ComboBoxControl::setCurrentIndex(int index)
{
    if (combo_) {
        const QSignalBlocker block(combo_);
        combo_->setCurrentIndex(index);
    }
}

int ComboBoxControl::findItem(const QString &text) const
{
    return combo_ ? combo_->findText(text, Qt::MatchFixedString) : -1;
}

} // namespace gui
