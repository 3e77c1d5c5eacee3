/*
 * Defines the mail client's shared values, starting as null pointers, empty texts and an empty
 * settings list.
 */
#include "core/Posta.h"

EMAILSTORE *G_MAIL_STORE = nullptr;
QVariantList G_MAIL_SETTINGS;
sql::Connection *G_MAIL_WRITE_CONNECTION = nullptr;
sql::Connection *G_MAIL_READ_CONNECTION = nullptr;
QString G_MAIL_DATA_PATH;
QString G_MAIL_CONTACTS_PATH;
bool G_MAIL_COMPOSE_FULL = false;
QString G_NEW_MAIL_SUBJECT;
QString G_NEW_MAIL_RECIPIENTS;
