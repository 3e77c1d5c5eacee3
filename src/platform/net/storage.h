#pragma once

// The attachment store: a folder where the attachments of stored mails live as
// files. A mail's attachment information is a text that names its stored files,
// one line each
// ("stored path" TAB "name in the mail" TAB "content type" TAB "size"); the
// mail store keeps that text with the mail and gives it back to a new mail
// object to find the files.

#include "platform/net/message.h"

#include <QString>

namespace net {

class Storage
{
public:
    explicit Storage(QString folder = QString());

    void setFolder(const QString &folder) { folder_ = folder; }
    const QString &folder() const { return folder_; }

    // Writes every attachment the mail holds in memory as a new file in the
    // folder and makes it refer to that file (its data is dropped). The file name
    // is the store's own ("priloha-" and a random number, with the extension of
    // the attachment's name when that is plain letters and digits); the mail keeps
    // the attachment's name for display. False when a
    // file could not be written or an attachment is larger than maxFileBytes
    // (error() says which, failed() is true): then nothing of the call stays, no file
    // and no change of the mail. An attachment whose name hides its type is refused: left
    // out of the mail, with error() saying so (false, failed() false), while the others
    // are stored.
    bool saveAttachments(Message &mail);
    const QString &error() const { return error_; }
    bool failed() const { return failed_; }
    // The largest attachment the store keeps: the most a file sent from it may hold.
    static qint64 maxFileBytes();

private:
    QString folder_;
    QString error_;
    bool failed_ = false;
};

// The mail's attachment information (see above); empty without attachments.
QString attachmentInfo(const Message &mail);
// Replaces the mail's attachments by those the information names (stored
// files).
void setAttachmentInfo(Message &mail, const QString &info);
// Removes attachment n (counted from 1) from the mail and deletes its stored
// file. False when there is no such attachment or the file could not be
// deleted.
bool deleteAttachment(Message &mail, int number);

// A name from outside reduced to a plain file name without folders,
// characters that file systems refuse or a device's name ("CON", "NUL.pdf", "COM1.txt",
// "CON .pdf" get a "_" before them); never empty. A long name is cut in its stem and keeps
// its extension.
QString safeFileName(const QString &name);
// The name hides the type of its file from whoever reads it (a run of blanks before the
// last extension after another one, or a character that reorders the text shown).
bool hidesExtension(const QString &name);

} // namespace net
