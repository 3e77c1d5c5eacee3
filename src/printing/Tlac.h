#pragma once

// Printing through the SQL work table: the work table's name, the order text splitting,
// the mail-merge engines (RUNWORD, RUNWORD_DMSSQL), the office-suite merge
// (OPENOFFICEREPLACE), the report preview behind SHELLOKNO:PREZERANIEZOSTAVY, and the
// hand-over of all of it to the shell and to the register window (registrujTlac).
//
// The merge engines read the work table on the program's own read connection: the
// merge layer (platform/office) stands where the word processor read it through a
// connection string of its own, so no login or password leaves the program.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

// The print work table of this instance and login: "##wordsql_" + the login. The login is
// reduced to the characters an identifier may carry, and the instance's process number
// follows it, so two instances under one login never fill or merge each other's row.
QString tlacTabulka();

// The order text in the five pieces of at most 254 characters that the work table's Text to
// Text4 hold, none ending on a blank that the next piece goes on from. A rest beyond the five
// pieces that is not blank is named to the user ("Text objednávky presahuje 1270 znakov",
// the number the pieces hold)
// and dropped; with `tlacit` the user is asked whether to print so, and the answer is left
// there (true when nothing is dropped).
QStringList rozdelTextObjednavky(const QString &text, bool *tlacit = nullptr);
// The same pieces as one ready part of the insert's value list: ",'p1','p2','p3','p4','p5'",
// each piece quoted (an apostrophe inside the text reaches the table unchanged).
QString PRIPRAVINSERTTEXTUOBJEDNAVKY(const QString &text);

// The Word mail merge: the template (a full path) merged with the work table (or the
// direct path's hrmtlac.dbf), saved in the archive folder (and recorded) or in c:\tlac,
// and shown. No number with an archive root set: the file is only opened. False when it
// stopped early (reported).
bool RUNWORD(const QString &templatePath, const QString &macro = QStringLiteral("TlacHromadna"),
             const QVariant &number = QVariant(), bool onlyDms = false);
// The same merge stored through the archive client instead of the archive folder.
bool RUNWORD_DMSSQL(const QString &templatePath, const QString &macro = QStringLiteral("TlacHromadna"),
                    const QVariant &number = QVariant(), bool onlyDms = false);
// The office-suite merge of an "OFF_" template with the work table into the output path.
bool OPENOFFICEREPLACE(const QVariant &templatePath, const QVariant &outputPath, const QVariant &unused = QVariant());

namespace report {
class Report;
}

// The report preview (SHELLOKNO:PREZERANIEZOSTAVY): the definition with the filter, the
// sort order and the variables hlavicka, nadpis, sucet and GEuroKurz, modal.
void PREZERANIEZOSTAVY(const QString &path, const QVariant &where = QVariant(), const QVariant &order = QVariant(),
                       const QVariant &title = QVariant());
// SHELLOKNO:prezeranieZostavyZapisu: the same preview over rows the caller has written in
// the write connection's open transaction; they are read inside it, the transaction is
// committed, and then shown. False (after a box) when they could not be read or committed.
bool prezeranieZostavyZapisu(const QString &path, const QVariant &where = QVariant(), const QVariant &order = QVariant(),
                             const QVariant &title = QVariant());
// The preview's report: the definition read, pointed at the system's database, with the
// filter, the sort order and the four variables set. False when the definition could not
// be read (the reason in the report's errorText()).
bool pripravZostavu(report::Report &report, const QString &path, const QVariant &where = QVariant(),
                    const QVariant &order = QVariant(), const QVariant &title = QVariant());
// A screen of ratio 1.6 or wider shows the preview's pages side by side.
bool sirokaObrazovka(const QSize &screen);

// The name a merged document gets in the archive: the bare template name in lower case
// without its extension (for an order "_bezdph" dropped and "kat" made "ka"), "_" and the
// office's cost centre when it has one, "_", the number in five digits at least (a longer
// one whole) and the extension.
QString menoDmsSuboru(const QString &bareName, const QString &numberText, bool order, const QString &centre = QString());
// The template path's file name: every folder part cut off; empty for "." and "..".
QString holeMeno(const QString &path);

// Hands the engines and the preview to the shell (rozsirenia()). The program calls it once
// before start-up; the register's print buttons are PrikazyTlace (printing/ZaklOknoTlac.h).
void registrujTlac();
