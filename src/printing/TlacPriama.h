#pragma once

// Direct printing of the register window's current record, for installations that do not
// print through SQL: the one-record merge table hrmtlac.dbf in the print output folder,
// filled from the current order (ten or fifteen item lines) or payment voucher, and the
// template handed to the shell's print dispatcher.

#include "platform/dbf/table.h"

#include <QList>
#include <QString>

class W_ZAKL;

// The three layouts of the merge table.
enum class HrmtlacRozlozenie { objednavka, objednavka15, poukaz };

// The merge table's path without extension: the print output folder and "\hrmtlac".
QString hrmtlacCesta();
// The field list of a layout, with the variants chosen by the current settings.
QList<dbf::Field> hrmtlacPolia(HrmtlacRozlozenie layout);
// Creates the table anew in the layout and opens it. False after the box "Chyba pri
// otvorení" with the path as caption.
bool otvorHrmtlac(dbf::Table &table, HrmtlacRozlozenie layout);

// Fixed form: the number rounded half away from zero to the decimals, right-aligned in
// the width, "." as the decimal point.
QString strPevne(double value, int width, int decimals);
// VAT contained in a gross amount at 20 %, rounded to cents.
double dphZoSumy(double gross);

// What the fill of an order left for the rest of the print.
struct PriamaObjednavka {
    bool zapisana = false;  // the record is written and the table closed without a fault
    qlonglong cislo = 0;
    double suma = 0;
    QString predmet1;
    QString textova;        // CHKTEXTOVA as text
    QString bezdph;         // CHKBEZDPH as text (with the column), else empty
    QString dicodod;
};

// Reads the order by its key and writes it as the one record of the open table (ten or
// fifteen item lines by the table's layout); closes the table. A failed read, a missing
// order or a failed write is reported and leaves zapisana false.
PriamaObjednavka naplnHrmtlacObjednavka(dbf::Table &table, const QString &tmst, bool patnast);
// The same for the payment voucher. The voucher number as stored, or a null text when
// nothing was written.
QString naplnHrmtlacPoukaz(dbf::Table &table, const QString &tmst);

// The template of the fifteen-line print: type ("doc"/"rpt") and path below the template
// folder.
QPair<QString, QString> vzorTlac15(const QString &textFlag, const QString &vatFree);

// The direct print of the current record: the record kind from the print button's
// caption ("objed" anywhere: an order). False when the merge table could not be opened
// or nothing was handed to the dispatcher.
bool tlacPriamaZaznamu(const QString &caption, const QString &tmst, QString kind = QString());
bool tlacPriama15Zaznamu(const QString &caption, const QString &tmst);

// The window's forms of the two prints.
bool btnTlacPriama(W_ZAKL &window, const QString &kind = QString());
bool btnTlac15Priama(W_ZAKL &window);

// Hands the direct prints to the register window's print command (tlacPriama() and
// tlacPriama15()). The program calls it once after registrujTlac().
void registrujTlacPriamu();
