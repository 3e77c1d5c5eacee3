#pragma once

// The SQL helper layer: the check of an executed select, single-value queries, row counts,
// the existence test of a table, the SQL trace, the error display, the debug trace and the
// start/end log.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace sql {
class Connection;
class Select;
struct ErrorInfo;
} // namespace sql

// The check of an executed select (SQLSELECT:SHOWSELERROR). With the trace on it first
// copies the statement to the clipboard and shows it. An error gives the box "SQLSelect"
// with the error's description and false. Otherwise it moves to the first row; an empty
// result shows "SQLSelect:Prázdny výber" with the statement when showEmpty, and gives
// false when failEmpty. True in every other case.
bool SHOWSELERROR(sql::Select &select, bool showEmpty = true, bool failEmpty = true);
// What a failed statement means, in words a clerk reads: what is missing and what to do, for
// the errors that say it (a table of an accounting year not yet opened names the tables and
// says that the year must be opened first); empty for the rest.
QString slovaChyby(const sql::ErrorInfo &error);
// The database's own text for the administrator, as the last line of a box:
// "Text databázy: [SQLSTATE] message" on one line.
QString textDatabazy(const sql::ErrorInfo &error);
// A box's text for a failed statement: `coSaStalo` (what did not happen, in words), what the
// error means where known (slovaChyby), and the database's text as its last line.
QString textChyby(const QString &coSaStalo, const sql::ErrorInfo &error);
// A statement run on the write connection given: false when there is none or it failed, with
// the boxes "Chyba pri zápise" (and the error's) where showErrors; the error, or none, in
// `chyba` where given, and the rows it changed in `riadky` where given.
bool vykonajNaSpojeni(sql::Connection *spojenie, const QString &statement, bool showErrors, sql::ErrorInfo *chyba = nullptr,
                      qint64 *riadky = nullptr);
// The commit or the rollback (`koniec`) of the connection: false when there is none or it failed
// (its error shown by SHOWERROR).
bool ukonciNaSpojeni(sql::Connection *spojenie, bool (sql::Connection::*koniec)());
// A select run on the connection and checked by SHOWSELERROR without the empty result's box:
// null when there is no connection or the select failed (its box shown).
std::unique_ptr<sql::Select> vyberNaSpojeni(sql::Connection *spojenie, const QString &statement);

// The first row's column as text ("" after a failure, without rows or for NULL). A column
// written as "expression as alias" is read by its alias.
QString SELECTVALUESTRING(const QString &table, const QString &column, const QString &condition = QString(),
                          const QString &order = QString());
// The first row's column as read, 0 without rows or for NULL; nothing after a failure (its one
// box shown; a table missing from sysobjects is one): a value that could not be read is no
// value, neither 0 nor any other.
std::optional<QVariant> SELECTVALUENUMERIC(const QString &table, const QString &column, const QString &condition = QString());
// Several columns of the first row alike, read in one statement: one value for each column,
// 0 without rows or for NULL; nothing after a failure (shown).
std::optional<QVariantList> selectValuesNumeric(const QString &table, const QStringList &columns,
                                                const QString &condition = QString());
// The number of rows of "select * from table where condition" on the read connection; nothing
// after a failure (shown): a count that failed is no count, neither none nor some.
std::optional<int> SELECTPOCET(const QString &table, const QString &condition);
// The same on a connection of the caller's: a write's step counts inside its transaction
// (PrikazyKroku::spojenie()), so that it counts what it is about to write over.
std::optional<int> SELECTPOCET(sql::Connection &spojenie, const QString &table, const QString &condition);
// An executed select standing on its first row, or nothing after a failure (shown).
std::unique_ptr<sql::Select> SQLSEL(const QString &statement);
// True when sysobjects (of the database, when given) has a table of that name.
bool DBEXISTUJE(const QString &name, const QString &database = QString());
// The same asked on a connection of the caller's: one that changes the schema asks on itself
// and sees its own changes, and no other connection reads the changed schema meanwhile.
bool DBEXISTUJE(sql::Connection &connection, const QString &name, const QString &database = QString());


// The SQL trace: with G_SQL_MONITOR on, shows the value under the caption as a Yes/No
// question; No switches the trace off. Does nothing while the trace is off.
void MONITOR(const QString &caption, const QVariant &value);
// The trace of a statement before it runs: to the clipboard, then MONITOR.
void monitorStmt(const QString &caption, const QString &statement);
// Shows an SQL error: caption its SQLSTATE, text its message. Nothing for no error. A
// statement that waited in vain for another workstation's lock (the wait of the embedded
// engine, the statement time limit of the server) is told in plain words.
void SHOWERROR(const sql::ErrorInfo &error);
// A statement's error that ended a wait of the work that lives (CakanieNaDatabazu: stopped by
// the clerk, or at the time limit) is told once, in the work's words: true when it was told
// now or before (the caller shows no box of its own), false for any other error.
bool povedaneZastavenie(const sql::ErrorInfo &error);
// True for the error of a row refused by a unique index or key (a key or a number that
// another workstation stored first).
bool jeDuplicita(const sql::ErrorInfo &error);
// True for the error of a statement that waited in vain for another workstation's lock.
bool jeCakanie(const sql::ErrorInfo &error);
// True for the error of a statement that makes a table, a column or an index whose name is
// taken: another workstation made it first.
bool jeUzVytvorene(const sql::ErrorInfo &error);
// Shows any other error object with the labels the system uses.
void SHOWERROR(const QString &subsystem, const QString &methodSelf, const QString &funcSym,
               const QString &callFuncSym, const QString &description);

// One debug row into dbo.debugwrite when the kind is named by the debug setting; counter 1
// re-creates the table first. False when a statement failed.
bool DEBUGWRITE(int counter, const QString &kind, const QString &text1 = QString(),
                const QString &text2 = QString(), const QString &text3 = QString());
// The name of the year's protocol table of the accounting database.
QString protokolTabulka();
// One record (user, date, time, kind) in the protocol table of the year, committed.
bool NAPLNPROTOKOL(const QString &kind);
