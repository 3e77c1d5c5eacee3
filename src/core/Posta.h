#pragma once

// The mail client's process-wide values, beside its objects that start-up drops
// (G_MAIL_WINDOWS, G_MAIL_ATTACHMENT_STORE, G_MAIL_DIALER in Funkcie.h). Start-up leaves
// them as they are: the mail client sets up its own before the other values are reset.

#include <QString>
#include <QVariant>

namespace sql {
class Connection;
}
class EMAILSTORE;

// The mailbox window's store (made by the mailbox window's start).
extern EMAILSTORE *G_MAIL_STORE;
// The settings array: 14 items read by number (1 ... 14, mailSetting). Empty (invalid)
// items until the mail client has read its settings row (GETEMAILCONFIG).
extern QVariantList G_MAIL_SETTINGS;
// The connections of the mail SQL functions; never set, so the functions run on the
// application's connections: statements on G_WRITE_CONNECTION, selects on
// G_READ_CONNECTION.
extern sql::Connection *G_MAIL_WRITE_CONNECTION;
extern sql::Connection *G_MAIL_READ_CONNECTION;
// Folder of EMAIL.DBF and of the attachment store; never set (empty).
extern QString G_MAIL_DATA_PATH;
// Folder of CONTACTS.DBF; empty: the mail folder, where EMAIL.DBF lies.
extern QString G_MAIL_CONTACTS_PATH;
// Whether the compose window offers all it can (recipients, Bcc, Print); false: the
// restricted form. Nothing in the program sets it.
extern bool G_MAIL_COMPOSE_FULL;
// Subject and recipients with which a new mail starts; nothing in the program sets them.
extern QString G_NEW_MAIL_SUBJECT;
extern QString G_NEW_MAIL_RECIPIENTS;
