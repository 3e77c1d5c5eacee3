/*
 * Shows how far a long operation has come and records the wish to stop it. COUNT sets the total
 * and starts a new measurement, and STEPIT adds to the position and derives the percentage and
 * remaining time from it. The Cancel button and Escape merely set a flag; the caller has to ask
 * for it through CANCEL or the results of STEPIT and UPDATETEXT, and stop by itself. ENDDIALOG
 * closes the window once.
 */
#include "mail/ProgressWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTime>

const gui::ControlSpec PROGRESSWINDOW_ZE::controls[] = {
    {100, "TXTMESSAGE", gui::FixedText, "", {4, 4, 222, 13}},
    {101, "TXTFEEDBACK", gui::FixedText, "", {5, 54, 105, 11}},
    {102, "TXTPERCENT", gui::FixedText, "", {204, 54, 22, 11}, gui::RightAligned},
    {103, "BARFEEDBACK", gui::ProgressBar, "", {5, 66, 221, 10}, gui::NoOption, {.tooltip = "Laufbalken 1-100%"}},
    {104, "PSHCANCEL", gui::PushButton, "&Cancel", {95, 80, 42, 11}},
    {105, "ANIMATION", gui::FixedText, "", {26, 17, 180, 37}, gui::Centered},
};

PROGRESSWINDOW_ZE::PROGRESSWINDOW_ZE(QWidget *owner)
    : DialogWindow(owner, QStringLiteral("PROGRESSWINDOW_ZE"), {232, 93}, {"MS Shell Dlg", 8})
{
    createControls(controls);
    setCaption(QString());
}

PROGRESSWINDOW::PROGRESSWINDOW(QWidget *owner, const QVariant &caption, const QVariant &message,
                               const QVariant &count)
    : PROGRESSWINDOW_ZE(owner)
{
    on("PSHCANCEL", &PROGRESSWINDOW::PSHCANCEL);
    PERCENT(true);
    (*this)["BARFEEDBACK"].setRange(1, 100);
    TIME(true);
    // An omitted caption, message or count arrives as an invalid QVariant, which the type checks
    // here and in MESSAGE and COUNT pass over.
    if (caption.typeId() == QMetaType::QString)
        setCaption(caption.toString());
    MESSAGE(message);
    COUNT(count);
}

void PROGRESSWINDOW::AVIRESOURCE(const QString &name)
{
    // The program carries no animation clips; the name is kept and the place stays empty.
    animation_ = name;
}

// The window takes the keyboard while it shows and gives it back to the window below when
// it goes.
void PROGRESSWINDOW::SHOW()
{
    showActive();
    EXECMODAL();
}

void PROGRESSWINDOW::EXECMODAL()
{
    // Does not block, whatever the name suggests: the waiting events are handled once, which lets
    // the window be painted, and control returns.
    QCoreApplication::processEvents();
}

void PROGRESSWINDOW::letEventsRun() const
{
    // Off until APPEXEC(true). While it is off, a click on Cancel is noticed only when something
    // else handles the events.
    if (processEvents_)
        QCoreApplication::processEvents();
}

PROGRESSWINDOW *PROGRESSWINDOW::MESSAGE(const QVariant &text)
{
    if (text.typeId() == QMetaType::QString) {
        (*this)["TXTMESSAGE"].setCaption(text.toString());
        letEventsRun();
    }
    return this;
}

quint32 PROGRESSWINDOW::secondsNow()
{
    // Runs from 0 to 86399 and starts again at midnight, which STEPIT allows for.
    return quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000);
}

void PROGRESSWINDOW::COUNT(const QVariant &count)
{
    bool number = false;
    const double value = count.toDouble(&number);
    // Text is refused even when it reads as a number, so "500" changes nothing. A negative number
    // is taken as 0, and with a total of 0 STEPIT never moves the bar.
    if (!count.isValid() || count.typeId() == QMetaType::QString || !number)
        return;
    position_ = 0;
    lastPercent_ = 0;
    (*this)["BARFEEDBACK"].setPosition(0);
    startSecond_ = secondsNow();
    count_ = quint32(qMax(0.0, value));
}

void PROGRESSWINDOW::POSITION(const QVariant &position)
{
    bool number = false;
    const double value = position.toDouble(&number);
    if (!number || position.typeId() == QMetaType::QString || value < 0 || value > count_)
        return;
    position_ = quint32(value);
    // A step of 0 redraws without advancing. The cast picks the quint32 overload; a plain 0 would
    // be ambiguous with the qint64 one.
    STEPIT(quint32(0));
}

void PROGRESSWINDOW::PERCENT(bool on)
{
    (*this)["TXTPERCENT"].setCaption(on ? QString::number(lastPercent_) + QStringLiteral(" %") : QString());
    showPercent_ = on;
}

void PROGRESSWINDOW::TIME(bool on)
{
    // The clock restarts whether the display is switched on or off.
    startSecond_ = secondsNow();
    (*this)["TXTFEEDBACK"].setCaption(QStringLiteral("Time: 00:00:00"));
    showTime_ = on;
}

void PROGRESSWINDOW::CANCEL(bool allowed)
{
    cancelAllowed_ = allowed;
    if (!allowed) {
        (*this)["PSHCANCEL"].disable();
        (*this)["PSHCANCEL"].hide();
    }
}

bool PROGRESSWINDOW::STEPIT(quint32 amount)
{
    // Waiting events go first, so that a Cancel already clicked shows in this call's result.
    letEventsRun();
    if (position_ < count_) {
        position_ += amount;
        // Whole percent in 64 bits, so that byte counts of any size give the right figure.
        quint64 percent = count_ ? quint64(position_) * 100u / count_ : 100u;
        // The last step may overshoot: at 990 of 1000 a step of 64 gives 1054, hence 105, shown as
        // 100. Further steps are then ignored.
        if (percent > 100)
            percent = 100;
        // Redrawn only when the whole percent changes, not at each small block; position 1 counts
        // as well, to show a first estimate.
        if (percent != lastPercent_ || position_ == 1) {
            lastPercent_ = quint32(percent);
            (*this)["BARFEEDBACK"].setPosition(int(percent));
            letEventsRun();
            if (showPercent_)
                (*this)["TXTPERCENT"].setCaption(QString::number(percent) + QStringLiteral(" %"));
            if (showTime_) {
                const quint32 now = secondsNow();
                // Past midnight the elapsed time counts on from the day before.
                const quint32 elapsed = now >= startSecond_ ? now - startSecond_ : now + 86400 - startSecond_;
                // Assumes an even pace: 30 seconds at 25 % make 120 in all, so 90 remain, shown as
                // 00:01:30. At 0 % there is nothing to divide by, and a hundred times the elapsed
                // time stands in.
                const quint32 remaining = percent > 0 ? quint32(quint64(elapsed) * 100u / percent) - elapsed
                                                      : elapsed * 100u;
                if (remaining != lastShownSeconds_) {
                    (*this)["TXTFEEDBACK"].setCaption(QStringLiteral("Time: %1:%2:%3")
                                                          .arg(remaining / 3600, 2, 10, QLatin1Char('0'))
                                                          .arg((remaining % 3600) / 60, 2, 10, QLatin1Char('0'))
                                                          .arg(remaining % 60, 2, 10, QLatin1Char('0')));
                    lastShownSeconds_ = remaining;
                }
            }
        }
    }
    return !cancelPressed_;
}

// Writes to the same control as the remaining time, so the next new estimate replaces the text
// unless TIME(false) was called.
bool PROGRESSWINDOW::UPDATETEXT(const QString &text)
{
    letEventsRun();
    (*this)["TXTFEEDBACK"].setCaption(text);
    return !cancelPressed_;
}

void PROGRESSWINDOW::PSHCANCEL()
{
    cancelPressed_ = true;
}

void PROGRESSWINDOW::keyPressEvent(QKeyEvent *event)
{
    // Escape is used up here even when cancelling is not allowed, so the base class does not get
    // to act on it.
    if (event->key() == Qt::Key_Escape) {
        if (cancelAllowed_)
            cancelPressed_ = true;
        event->accept();
        return;
    }
    PROGRESSWINDOW_ZE::keyPressEvent(event);
}

void PROGRESSWINDOW::ENDDIALOG()
{
    if (ended_)
        return;
    ended_ = true;
    if (isRunning())
        endDialog(99);
    else
        hide();
}
