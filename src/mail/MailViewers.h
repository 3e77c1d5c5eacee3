/*
 * Declares dialogs that are filled on construction and then shown by their caller. The plain
 * viewers and the about box keep no data beyond their controls, while the properties dialog holds
 * a store and a mail.
 */
#pragma once

// The text viewers, the about box and the properties dialog of a stored mail.

#include "mail/EmailStore.h"
#include "platform/gui/window.h"

#include <memory>

class VIEWERDLG : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit VIEWERDLG(QWidget *owner);
    void BTNOK() { endDialog(1); }
    void TEXTVALUE(const QString &text);
    void TEXTLIMIT(const QVariant &limit);
    static const gui::ControlSpec controls[];
};

class MESSAGESOURCEDIALOG : public VIEWERDLG
{
    Q_OBJECT
public:
    MESSAGESOURCEDIALOG(QWidget *owner, const QString &text);
};

class MAILIDSDIALOG : public VIEWERDLG
{
    Q_OBJECT
public:
    MAILIDSDIALOG(QWidget *owner, const QString &text);
};

class HELPABOUT : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit HELPABOUT(QWidget *owner);
    void PUSHBUTTON1() { endDialog(1); }
    static const gui::ControlSpec controls[];
};

class EMAILPROPERTIESDIALOG : public gui::DialogWindow
{
    Q_OBJECT
public:
    // record: the mail's record number in EMAIL.DBF.
    EMAILPROPERTIESDIALOG(QWidget *owner, int record);
    // Ends with 0, where the OK buttons of the other dialogs end with 1.
    void CLOSEBUTTON() { endDialog(0); }
    void SOURCEBUTTON();
    static const gui::ControlSpec controls[];

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Created in the constructor and null once closeEvent has run.
    std::unique_ptr<EMAILSTORE> store_;
    // The dialog's own copy, taken when it opens.
    CEmail mail_;
};
