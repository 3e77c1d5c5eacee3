#include "button_control.h"

#include "window.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace gui {

QWidget *ButtonControl::createWidget(const ControlSpec &, QWidget *parent)
{
    button_ = createButton(parent);
    return button_;
}

void ButtonControl::connectEvents()
{
    connect(button_.data(), &QAbstractButton::clicked, this, [this] {
        if (!settingFromCode_)
            window_->controlClicked(this);
    });
}

bool ButtonControl::isChecked() const { return button_ && button_->isChecked(); }

void ButtonControl::setChecked(bool checked)
{
    QAbstractButton *b = button_;
    if (!b)
        return;
    b->setCheckable(true);
    const bool was = settingFromCode_;
    settingFromCode_ = true;
    const QSignalBlocker block(b);
    if (!checked && b->group() && b->group()->exclusive() && b->isChecked()) {
        // An exclusive group cannot uncheck its pressed button directly.
        QButtonGroup *g = b->group();
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
    } else {
        b->setChecked(checked);
    }
    settingFromCode_ = was;
}

} // namespace gui
