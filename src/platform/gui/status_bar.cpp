/*
 * A status bar whose clock label and timer are made on the first request and then kept.
 */
#include "status_bar.h"

#include <QLabel>
#include <QTime>
#include <QTimer>

namespace gui {

StatusLine::StatusLine(QWidget *parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

void StatusLine::showTime(bool on)
{
    if (!time_) {
        time_ = new QLabel(this);
        addPermanentWidget(time_);
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this,
                [this] { time_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm"))); });
    }
    time_->setVisible(on);
    if (on) {
        time_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        // The text has only hours and minutes, so it trails a new minute by about ten seconds at
        // most.
        timer_->start(10000);
    } else {
        timer_->stop();
    }
}

// Also empty while the bar's window is hidden.
QString StatusLine::timeText() const { return time_ && time_->isVisible() ? time_->text() : QString(); }

} // namespace gui
