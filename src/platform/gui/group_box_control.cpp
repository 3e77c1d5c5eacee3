#include "group_box_control.h"

#include "caption_text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>

namespace gui {

QWidget *GroupBoxControl::createWidget(const ControlSpec &, QWidget *parent)
{
    box_ = new QGroupBox(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    return box_;
}

void GroupBoxControl::showCaption(const QString &caption) { box_->setTitle(stripMnemonic(caption)); }

QWidget *RadioGroupControl::createWidget(const ControlSpec &spec, QWidget *parent)
{
    QWidget *box = GroupBoxControl::createWidget(spec, parent);
    buttonGroup_ = new QButtonGroup(this);
    buttonGroup_->setExclusive(true);
    connect(buttonGroup_, &QButtonGroup::buttonToggled, this, [this] { keepTabStopOnChosen(); });
    return box;
}

QVariant RadioGroupControl::value() const
{
    for (Control *b : groupButtons_)
        if (b->isChecked())
            return b->radioValue();
    return QString();
}

void RadioGroupControl::showValue(const QVariant &value)
{
    for (Control *b : groupButtons_)
        b->setChecked(b->radioValue().compare(value.toString(), Qt::CaseInsensitive) == 0);
}

void RadioGroupControl::addGroupButton(Control *button)
{
    auto *b = button ? qobject_cast<QAbstractButton *>(button->widget()) : nullptr;
    if (!b)
        return;
    groupButtons_.append(button);
    buttonGroup_->addButton(b);
    keepTabStopOnChosen();
}

// The buttons of a group are one stop of the Tab key: the chosen one (the first while none
// is), also when the program chose it, as on the desktop the system was made for; the
// arrow keys move among them.
void RadioGroupControl::keepTabStopOnChosen()
{
    if (groupButtons_.isEmpty())
        return;
    const QWidget *chosen = buttonGroup_->checkedButton();
    if (!chosen)
        chosen = groupButtons_.first()->widget();
    for (Control *c : groupButtons_) {
        QWidget *b = c->widget();
        if (c->options() & NoTabStop)
            continue;
        const int policy = b == chosen ? b->focusPolicy() | Qt::TabFocus : b->focusPolicy() & ~Qt::TabFocus;
        b->setFocusPolicy(Qt::FocusPolicy(policy));
    }
}

} // namespace gui
