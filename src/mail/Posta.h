#pragma once

// The mail client's process-wide values and objects. They are the mail client's alone: the
// program's start-up knows them only through the two hooks the mail client registers
// (rozsirenia().EMAILINITIALISEAPPLICATION makes the objects, rozsirenia().zrusEmailObjekty
// drops them with the application object), and its reset of the other values leaves them.

#include <QString>
#include <QVariant>

#include <memory>

namespace sql {
class Connection;
}
namespace net {
class Dialer;
}
class EMAILSTORE;
class CONTAINER;
class MYSTORAGE;

// The register of open mail windows, the attachment store and the dial-up object: made by
// the mail client's start-up (emailStartup), null before it and after zrusEmailObjekty.
extern std::shared_ptr<CONTAINER> G_MAIL_WINDOWS;
extern std::shared_ptr<MYSTORAGE> G_MAIL_ATTACHMENT_STORE;
extern std::shared_ptr<net::Dialer> G_MAIL_DIALER;
// Drops the three objects (before a new start and at the application object's end, while
// the application still runs).
void zrusEmailObjekty();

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
