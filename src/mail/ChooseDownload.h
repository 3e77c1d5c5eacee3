#pragma once

// CHOOSEDOWNLOADDIALOG: the headers of the mails waiting on the POP3 server, from which
// the user ticks mails to download into the Inbox or to delete on the server.

#include "platform/gui/window.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class MYPOP;
class PROGRESSWINDOW;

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
    // Logs on to the mail server under a progress window of the title and runs `prace` with
    // the window and the connection; after the connection is closed, the box of a failed
    // log-on, or of the caption and text `prace` gives (none where its caption is empty).
    // True when no box was shown.
    bool naServeri(const QString &title, const std::function<std::pair<QString, QString>(PROGRESSWINDOW &, MYPOP &)> &prace);
    bool fetched_ = false;
};
