#pragma once

// CHOOSEDOWNLOADDIALOG: the headers of the mails waiting on the POP3 server, from which
// the user ticks mails to download into the Inbox or to delete on the server.

#include "platform/gui/window.h"

#include <QList>

class CHOOSEDOWNLOADDIALOG : public gui::DialogWindow
{
    Q_OBJECT
public:
    // The header fetch runs when the dialog is shown (POSTSHOWDIALOG).
    explicit CHOOSEDOWNLOADDIALOG(QWidget *owner);

    void POSTSHOWDIALOG();
    void REPROCESSHEADERS();
    void SELECTALLBUTTON();
    void UNSELECTALLBUTTON();
    void INVERTSELECTIONBUTTON();
    void toggleRow(int row);
    void BUTTONCLICK(const gui::Event &event);
    void OKBUTTON();
    void TESTMAILIDBUTTON();
    void CLOSEBUTTON() { endDialog(0); }
    bool isTicked(int row) const;

    static const gui::ControlSpec controls[];

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTick(int row, bool ticked);
    bool fetched_ = false;
};
