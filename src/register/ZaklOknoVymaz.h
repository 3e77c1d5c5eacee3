#pragma once

// Delete and restore of the register window: the button "&Výmaz" moves the current
// document of the live view into its delete table (the live table's name + "_delete"),
// and in the deleted-records view the same button ("Obnov") moves an order back. Each
// move is one transaction on the write connection: the row is in exactly one of the two
// tables, with every column kept, key included.
//
// Deleting an order also removes its archive records of the working year and their
// files, when an archive is configured (G_DMS).

#include "budget/KontrolaVRozpocte.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
struct ZaklRegister;

// Whether an order is being published, which its delete asks inside its transaction: 1 when
// the order has a publication its row does not show yet (a mark in the office database: a
// publication under way, cut off, or the register's answer not written into the row; or an
// answer this workstation keeps), 0 when none, -1 when the read failed (shown). Read on the
// write connection. The publication answers it, as it keeps the marks and the answers, and
// hands it over at start-up (registrujZverejnenie). Empty: nothing is being published.
using StavZverejnenia = std::function<int(const QString &tmst)>;
StavZverejnenia &stavZverejnenia();

// BTNVYMAZ: delete in the live view, restore in the deleted-records view.
void vymazObnov(const ZaklRegister &reg);
// The two halves.
void vymazZaznam(const ZaklRegister &reg);
void obnovZaznam(const ZaklRegister &reg);

// The archive clean-up of a deleted order's number: deletes the order's metadata rows of
// the working year (committed) and erases the file of each row, when it lies under the
// archive root. With the order's key, rows filed under another document's key (another
// cost centre's order of the same number) stay. Nothing without an archive root. Returns
// the files erased.
QStringList vymazDokumentyDms(const QString &cislo, const QString &tmst = QString());
