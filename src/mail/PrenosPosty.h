#pragma once

// Receiving and sending of the mailbox's mails, apart from the mailbox window: every mail of
// the POP3 server downloaded into the mail store, and stored mails sent over SMTP. The window
// names the store, the window the transfer's progress and boxes stand over (its INTERNETSTATUS
// shows what the servers say), and what follows a change of a box's mails.

#include "mail/EmailStore.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

class PRENOSPOSTY
{
public:
    // `zmena` is called when mails of a box changed: the box's name, or nullptr for a mail
    // received into whichever box its rules give it.
    PRENOSPOSTY(QWidget *okno, EMAILSTORE *store, std::function<void(const char *box)> zmena);

    // Every mail of the server downloaded in full into the store, as the settings say (and
    // deleted on the server once stored, where they ask for it); a failure or a stop by the
    // progress window's Cancel is said in a box.
    void prijmiVsetko();
    // The mails of these record numbers sent, each after the clerk's yes; a mail that did not
    // go stays unsent in its box. The outcome is said in a box; true when every one went (an
    // empty list sends nothing and is true).
    bool odosli(const QList<int> &records, double totalSize);
    // The records of the unsent box (BOX02), with their total size.
    QList<int> neodoslane(double *total);

private:
    QWidget *okno_;
    EMAILSTORE *store_;
    std::function<void(const char *box)> zmena_;
};

// Why a mail may not go out as its attachments stand: an attachment the store names by its
// file lies outside the mail store's attachment folder, is one of the program's own files, or
// is not a regular file of one name within the size bound, as the file opened shows it;
// empty when it may.
QString prilohaNemozeOdist(const CEmail &mail);
