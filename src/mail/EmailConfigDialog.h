#pragma once

// EMAILCONFIG: the dialog in which the user edits the mail settings row.

#include "platform/gui/window.h"

// What the settings dialog needs of its owner: the receive timer.
class MailTimerOwner
{
public:
    virtual ~MailTimerOwner() = default;
    virtual void KILLTHETIMER() = 0;
    virtual void SETMYTIMER() = 0;
};

// The longest check interval in minutes: its milliseconds must fit an unsigned 32-bit
// timer interval.
constexpr quint32 mailMaxDelay = 71582;

class EMAILCONFIG : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit EMAILCONFIG(QWidget *owner);

    void POSTINIT();
    void PBOK();
    void PBCANCEL();
    void BUTTONCLICK(const gui::Event &event);
    void SETSMTPAUTHENTICATION(bool enable = true);

    static const gui::ControlSpec controls[];
};
