#pragma once

// The business register in the address book: the lookup of a company by its IČO through the
// helper services' gateway, its record as the order form shows it, and its entry into the
// central address book when the clerk takes it over.

#include "platform/services/clients.h"

#include <QString>
#include <QStringList>

#include <optional>

// The business-register entry of a company number: the last hit, with its full extract
// when it has a business name. Nothing when the register has none or the lookup failed.
std::optional<services::BusinessRegisterEntry> ORSR(const QString &ico);

// The entry of a company number as a list: IČO, name, legal form, street, land-registry
// and orientation numbers, postcode and town, date of registration, then the postcode and
// the town as the register gives them. Empty when the register has none or the lookup
// failed (said where it failed).
QStringList firmaZOrsr(const QString &ico);

// The business-register record (IČO, name, legal form, street, land-registry and
// orientation numbers, postcode and town, date of registration) as display text, one line
// each. The list's two further items, the postcode and the town as the register gives
// them, are not shown.
QString ZOBRAZFIRMAORSR(const QStringList &firma);
// A postcode written as the address book keeps it: three digits, a blank, the rest
// ("81101" and "811 01" give "811 01"); empty for none.
QString pscSMedzerou(const QString &psc);
// Enters a company found in the business register into the address book; its new
// partner key, or an empty text after a failure (shown).
QString INSERTADRESAR(const QString &ico, const QString &nazov, const QString &ulica, const QString &psc,
                      const QString &mesto, const QString &cisloSupisne);

// Offers the company `firma` (as firmaZOrsr gives it) to the clerk ("Nová firma z obchodného
// registra") and, when the clerk agrees, enters it into the address book. Nothing when the
// clerk declines; after the insert the partner as a picker hands it over (key, name, street,
// postcode and town, "P", IČO); an empty list when the insert failed (said).
std::optional<QStringList> zaradFirmuZOrsr(const QString &ico, const QStringList &firma);
