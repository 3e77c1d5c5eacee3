#pragma once

// The payment checks: the year's payment postings of the supplier invoices that carry no
// document number (unpaired), of all invoices (all), and the invoices whose number names
// no document or whose payments lie on none of the document's budget lines (wrongly
// paired). Each writes its lines into the export file c:\genrpt.dbf and shows them with the
// report definition RP2zost2.rpt of the template folder. They only read the database.

#include <QString>

class W_ZAKL;

// Unpaired (all false) or all payments; table: a document table whose budget lines further
// restrict the postings (none: the user's budget lines only). False when the export file
// could not be written; no preview then. agenda: the agenda whose pairing column counts
// (none: G_AGENDA_TABLE).
bool UHRADY(bool all, const QString &table = QString(), const QString &agenda = QString());
// The wrongly paired payments.
bool badUhrady();

// The register's "Nespár. úhrady" and "Všetky úhrady" for its agenda's table, and the budget
// page's three buttons, each with the wait window.
void nesparUhradyZRegistra(W_ZAKL &okno);
void vsetkyUhradyZRegistra(W_ZAKL &okno);
void nespUhradyZRozpoctu();
void vsetkyUhradyZRozpoctu();
void badUhradyZRozpoctu();
