#pragma once

// The register's list reports: "Tlač" (_TLAČ) copies the rows the register lists into the
// agenda's report table and opens its report definition in the shell's report preview;
// "PDF" (TLACPDF) asks for a period and hands the query of the year's orders issued in it
// to the orders PDF service. The register window runs both under the menu methods' names.

#include <QDate>
#include <QString>

#include <functional>

class W_ZAKL;

// The schema of the report tables: "dbo" at the installation Lindavka, "qj" elsewhere.
QString schemaZostavy();

// What the list report of an agenda writes and opens; empty names for an agenda that has
// no list report.
struct ZostavaAgendy {
    QString ZDROJ;     // the source table's base name ("objednavky", "dod_zmluvy", ...)
    QString Tabulka;   // the report table without its schema ("objednavky_rpt", ...)
    QString suborDefinicie; // the definition's file name in the template folder
    QString NADPIS;    // the title handed to the preview
    QString nadpisZostavy; // G_REPORT_TITLE
};
ZostavaAgendy zostavaPreAgendu(const QString &agenda);

// The conditions and the sort list of a register's list query (the list query after its
// first "where ", the ORDER BY clause after " ORDER BY ").
QString podmienkyZoznamu(const QString &zoznam);
QString zoradenieZostavy(const QString &zoradenie);

// "Tlač": prints the list the window's own last refresh built. False when the list query
// failed or found nothing, the copy failed or the definition is missing (each said in a
// box); true when the preview was opened.
bool tlacZoznamu(W_ZAKL &okno);
// The same for the given list query (without its ORDER BY) and ORDER BY clause, under the
// window's agenda.
bool tlacZoznamu(W_ZAKL &okno, const QString &zoznam, const QString &zoradenie);

// The query of the PDF list: the working year's orders issued from .. to, both included,
// with the office's address (setting PDF_ADRESA) in the column nf1.
QString dotazPdfObjednavok(const QDate &od, const QDate &do_);
// "PDF": the period dialog, then the orders PDF service; another agenda is told that the
// list is not available.
void tlacPdfZoznamu(W_ZAKL &okno);
// The orders PDF service (DARARE2008SLUZBAOBJEDNAVKY): the PDF of the orders selected by
// `dotaz` issued between the two dates (dd.mm.yyyy), shown with the desktop's application.
// One of the helper services, whose adapters the publication carries and hands over at
// start-up (registrujZverejnenie). Empty: "PDF" says that the function is not available.
using SluzbaPdfObjednavok =
    std::function<void(const QString &dotaz, const QString &od, const QString &do_, bool priznak)>;
SluzbaPdfObjednavok &sluzbaPdfObjednavok();
