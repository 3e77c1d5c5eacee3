#pragma once

// The mail client's address book: CONTACTS.DBF, the look-up window that assembles a
// recipient text, and the entry dialog of one contact.

#include "mail/Posta.h" // G_MAIL_CONTACTS_PATH
#include "platform/dbf/table.h"
#include "platform/gui/window.h"

#include <QPointer>

#include <memory>


QList<dbf::Field> contactsFields();

class CONTACTS
{
public:
    // Opens CONTACTS.DBF in the mail folder (created with its order CONTACT when missing),
    // shared and writable, deleted records hidden. A failure is shown; isOpen() says.
    CONTACTS();
    bool isOpen() const { return table_.isOpen(); }
    dbf::Table &server() { return table_; }

private:
    dbf::Table table_;
};

class ADDRESSFROMBOOK : public gui::DialogWindow
{
    Q_OBJECT
public:
    // target: the edit that receives the assembled text on OK, or nullptr.
    ADDRESSFROMBOOK(QWidget *owner, std::unique_ptr<CONTACTS> server, gui::Control *target);

    void EDITCHANGE(const gui::Event &event);
    void PBMOVE();
    void PBOK();
    void PBEXIT() { endDialog(0); }
    void PBNEW();
    void PBEDIT();
    // Shows the contacts in name order with the current one selected.
    void refreshList();
    CONTACTS &contacts() { return *server_; }

    static const gui::ControlSpec controls[];

private:
    void lookupCellDoubleClick();
    std::unique_ptr<CONTACTS> server_;
    QPointer<QWidget> targetWidget_;
    gui::Control *target_ = nullptr;
    QList<int> rowRecords_;
};

class EMAILADDRESSBOOK : public gui::DialogWindow
{
    Q_OBJECT
public:
    EMAILADDRESSBOOK(QWidget *owner, CONTACTS *server, bool isNew);

    void FILLCONTROLS(bool isNew);
    void EDITCHANGE(const gui::Event &event);
    bool CONTROLVERIFY();
    void PBSAVE();
    void PBNEW();
    void PBEXIT() { endDialog(0); }

    bool LNEW = false;
    bool LREADY = false;
    static const gui::ControlSpec controls[];

private:
    CONTACTS *OCONTACTS;
    int newRecord_ = 0;
};
