/*
 * Defines the mail client's shared globals, with pointers null and strings empty at first, and the
 * function that lets go of the three jointly owned objects.
 */
#include "mail/Posta.h"

#include "mail/Container.h"
#include "mail/EmailStore.h"
#include "platform/net/dialer.h"

std::shared_ptr<CONTAINER> G_MAIL_WINDOWS;
std::shared_ptr<MYSTORAGE> G_MAIL_ATTACHMENT_STORE;
std::shared_ptr<net::Dialer> G_MAIL_DIALER;

EMAILSTORE *G_MAIL_STORE = nullptr;
QVariantList G_MAIL_SETTINGS;
sql::Connection *G_MAIL_WRITE_CONNECTION = nullptr;
sql::Connection *G_MAIL_READ_CONNECTION = nullptr;
QString G_MAIL_DATA_PATH;
QString G_MAIL_CONTACTS_PATH;
bool G_MAIL_COMPOSE_FULL = false;
QString G_NEW_MAIL_SUBJECT;
QString G_NEW_MAIL_RECIPIENTS;

void zrusEmailObjekty()
{
    // An object that other code still holds through a shared_ptr outlives this.
    G_MAIL_WINDOWS.reset();
    G_MAIL_ATTACHMENT_STORE.reset();
    G_MAIL_DIALER.reset();
}
