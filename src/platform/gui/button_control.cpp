#include "button_control.h"

#include "window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QShortcutEvent>

namespace gui {

QWidget *ButtonControl::createWidget(const ControlSpec &, QWidget *parent)
{
    button_ = createButton(parent);
    return button_;
}

void ButtonControl::connectEvents()
{
    button_->installEventFilter(this);
    connect(button_.data(), &QAbstractButton::clicked, this, [this] {
        if (!settingFromCode_)
            window_->controlClicked(this);
    });
}

// The underlined letter clicks the button at once, as a click of the mouse does. Left to
// itself the button would click a moment later, on a timer, and a wait for another
// workstation runs no timer: its "Zastaviť" would never come while the wait lasts. A letter
// that two buttons share only moves the focus, as before.
bool ButtonControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button_ && event->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(event);
        if (!se->isAmbiguous() && button_->isEnabled()) {
            button_->click();
            return true;
        }
    }
    return Control::eventFilter(watched, event);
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
