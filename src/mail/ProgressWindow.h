#pragma once

// The progress window of the lengthy mail operations: a message line, the bar with its
// percentage, the estimated remaining time and Cancel. Showing it does not block; the
// caller feeds it and asks it whether Cancel was pressed.

#include "mail/MyPop.h"
#include "platform/gui/window.h"

#include <QVariant>

class PROGRESSWINDOW_ZE : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit PROGRESSWINDOW_ZE(QWidget *owner);
    static const gui::ControlSpec controls[];
};

class PROGRESSWINDOW : public PROGRESSWINDOW_ZE, public ProgressTarget
{
    Q_OBJECT
public:
    PROGRESSWINDOW(QWidget *owner, const QVariant &caption = {}, const QVariant &message = {},
                   const QVariant &count = {});

    void AVIRESOURCE(const QString &name);
    void SHOW();
    void EXECMODAL();
    PROGRESSWINDOW *MESSAGE(const QVariant &text);
    void COUNT(const QVariant &count);
    quint32 POSITION() const { return position_; }
    void POSITION(const QVariant &position);
    void PERCENT(bool on);
    void TIME(bool on);
    void APPEXEC(bool on) { processEvents_ = on; }
    bool CANCEL() const override { return cancelPressed_; }
    void CANCEL(bool allowed);
    bool STEPIT(quint32 amount);
    void STEPIT(qint64 bytes) override { STEPIT(quint32(qMax<qint64>(0, bytes))); }
    bool UPDATETEXT(const QString &text);
    void PSHCANCEL();
    void ENDDIALOG();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static quint32 secondsNow();
    void letEventsRun() const;

    quint32 count_ = 0;
    quint32 position_ = 0;
    quint32 startSecond_ = 0;
    quint32 lastPercent_ = 0;
    quint32 lastShownSeconds_ = 0;
    bool cancelPressed_ = false;
    bool showPercent_ = true;
    bool cancelAllowed_ = true;
    bool showTime_ = true;
    bool processEvents_ = false;
    bool ended_ = false;
    QString animation_;
};
