#pragma once

// The mail store: EMAIL.DBF, one record per mail with its box, and the attachment store
// MYSTORAGE, whose folder keeps the attachment files of the stored mails.

#include "platform/dbf/table.h"
#include "platform/net/message.h"
#include "platform/net/storage.h"

#include <QString>
#include <QWidget>

// The mail object of the mail classes.
using CEmail = net::Message;

// The mail store's folder: the setting EMAIL_PRIECINOK of the workstation's INI (objednavky.ini,
// or PARAMEUR.INI when started with uziv.ini; never the office database), a relative one in
// the working folder; "posta" in the working folder when the INI has none. EMAIL.DBF lies in
// it and the attachments of the stored mails in its folder "Data".
QString priecinokPosty();
QString priecinokPrilohPosty();
// Why the mail store's folder may not be used: it is, or holds, a folder the program reads its
// settings, templates, keys or database from (the working folder, the program's folder, the
// root of drive c:, the template folder, the database's folder). Empty when it may.
QString chybaPriecinkaPosty();
// Makes the store's folders (their owner's alone) when they are missing; false, with the
// reason, when the folder may not be used or cannot be made.
bool pripravPriecinokPosty(QString *chyba);
// Why a stored mail's attachment file may not be sent: it lies outside the store's
// attachment folder, or is one of the program's own files. Empty when it may.
QString dovodNeodoslaniaZPosty(const QString &storedPath);

// The attachment store; one per process (G_MAIL_ATTACHMENT_STORE), made at start-up. It
// keeps its files in priecinokPrilohPosty(), settled on each use.
class MYSTORAGE : public net::Storage
{
public:
    MYSTORAGE();
    // A new empty mail whose attachments this store keeps.
    CEmail CREATENEWEMAIL() const { return CEmail(); }
};

// EMAIL.DBF's fields as a new table gets them.
QList<dbf::Field> emailStoreFields();

class EMAILSTORE
{
public:
    // Opens EMAIL.DBF in the mail store's folder (priecinokPosty), shared and writable, with
    // deleted records hidden; creates it, and the folder, when missing. A table that
    // cannot be opened is reported in a box and leaves the store closed (isOpen()).
    EMAILSTORE();
    ~EMAILSTORE();
    EMAILSTORE(const EMAILSTORE &) = delete;
    EMAILSTORE &operator=(const EMAILSTORE &) = delete;

    bool isOpen() const { return table_.isOpen(); }
    // The table server under the store (positioning, field access, commit).
    dbf::Table &server() { return table_; }
    QString name() const { return QStringLiteral("EmailStore"); }
    QString caption() const { return QStringLiteral("EmailStore"); }

    // True when every header value and attachment name of the mail is free of line breaks;
    // otherwise says so in a box and gives false, and the mail is neither stored nor sent.
    static bool headerAccepted(const CEmail &mail);
    // Appends one record from the mail, its attachments stored first; does not commit. A mail
    // whose attachments cannot all be stored gets no record and leaves no file (said in a box).
    bool ADDEMAIL(CEmail &mail, const QString &box, const QString &user, bool unread);
    // Builds the mail's header, stores it in "BOX02" as read, commits; true when it reached
    // the file. A header that cannot be built (headerAccepted) stores nothing.
    bool ADDEMAILFORTRANSMISSION(CEmail &mail);
    // Stores a received mail in "BOX01" as unread, commits: whole, with its attachments, or
    // not at all (lastStored(); the box says which).
    EMAILSTORE *ADDRECEIVEDEMAIL(CEmail &mail);
    // The mail of the current record.
    CEmail GETEMAIL();
    // Deletes the attachment files of the current record, then the record.
    bool DELETE();
    // Asks for a file name and saves the mail (or the current record) as .txt, .htm or .eml.
    EMAILSTORE *FILESAVEAS(QWidget *owner, const CEmail *mail = nullptr);
    // Writes the mail's complete transmission text into the file (nothing when the header
    // is refused).
    EMAILSTORE *SENDMAILASFILE(const QString &fileName, const CEmail &mail);
    double MAILSIZE() const;
    QString APPLYINBOXRULES() const { return QStringLiteral("BOX01"); }
    QString APPLYSENTBOXRULES() const { return QStringLiteral("BOX04"); }
    // Writes the mail anew into its Outbox record (a second save of the same mail, not a
    // second mail); false when the record is no longer an unsent Outbox mail.
    bool replaceEmail(int record, CEmail &mail);
    // The identity of the current record's mail: its stored day, time and header. Packing
    // EMAIL.DBF renumbers the records; this key stays with the mail, so that a window that
    // took a record number finds its own mail again (findMail). Receiving, moving to another
    // box and marking as read keep it; a send and a new save of an Outbox mail give the
    // mail a new one (read it again after them).
    QString mailKey() const;
    // The record that holds the mail of the key, read anew from the file: the given record
    // when it still does, else the one that does now; 0 when no record holds it any more
    // (deleted and packed away). The store stands on that record afterwards.
    int findMail(int record, const QString &key);
    // Whether the mail of the Message-ID has gone: a record marked as sent whose header
    // carries it. The Message-ID is the mail's identity that a send keeps (the send gives
    // the mail a new key). The store stands on the end position afterwards.
    bool sentMail(const QString &messageId);
    // Whether the last ADDEMAILFORTRANSMISSION or ADDRECEIVEDEMAIL reached the file.
    bool lastStored() const { return lastStored_; }
    // Commits the table; a failure is shown and gives false.
    bool commitShown();

private:
    // Stores the attachments the mail holds in memory in the store's folder; false, after a
    // box, when not all could be (nothing of them stays).
    bool ulozPrilohy(CEmail &mail);
    // Puts the mail into the current record; why a field could not take it (a damaged memo
    // file), empty when every one did.
    QString putMail(CEmail &mail, const QString &box, const QString &user, bool unread);
    // ADDEMAIL and the commit; a failed commit takes the record and the new files back.
    bool ulozCely(CEmail &mail, const QString &box, bool unread);
    dbf::Table table_;
    bool lastStored_ = false;
};
