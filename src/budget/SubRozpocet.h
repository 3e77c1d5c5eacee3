#pragma once

// The logged-in user's budget work table (G_BUDGET_HELPER_TABLE, a global temporary table
// with one row per budget line) and the budget report table PomTlacRozpocet: their
// creation, and the description of a budget line. These and the shell window's other budget
// operations (the line's budget rules, the refill, the drawing and the committed sums, each in
// a file of its own and included here) run their statements through the shell's executor on
// the write connection and commit or roll back themselves.
//
// The budget key, the nine codes pol od sk tr pt hs ucet zdroj kodeu against the postings'
// six key columns, is stated in budget/SpojeUctovnictva.h.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The shell's other budget operations, each in a file of its own.
#include "budget/CerpanieRozpoctu.h"
#include "budget/DoplnenieRozpoctu.h"
#include "budget/RozpocetRiadku.h"
#include "budget/ZavazkyRozpoctu.h"

namespace sql {
class Connection;
class Select;
}
struct RiadokRozpoctu;

// The 18 column definitions of the work table and of the report table, in their order,
// each text column with the server collation.
QString stlpcePomrozpocet();

// The work table's column names in its order, separated by commas: every insert into the
// work table and the report table names them.
QString menaStlpcovPomRozpoctu();

// SHELLOKNO:SERVIS_VYTVOR_POMROZPOCET. Creates the work table with its ten indexes. With
// notice (the service menu's call without an argument) a successful creation ends with
// the box "Oznam" / "Tabuľka <name> vytvorená"; start-up passes false. A failed statement
// has been shown by the executor, is rolled back and ends the operation. True on success.
bool SERVIS_VYTVOR_POMROZPOCET(bool notice = true);

// True when the user's budget work table can be read; asks quietly.
bool pomrozpocetExistuje();

// SHELLOKNO:SERVIS_VYTVOR_POMTLACROZPOCET. Creates dbo.PomTlacRozpocet (asking first
// whether to drop and create an existing one) and grants it to PUBLIC. True when created.
// With notice (the service menu's command) the creation ends with the box "Oznam".
bool SERVIS_VYTVOR_POMTLACROZPOCET(bool notice = true);
// Creates dbo.PomTlacRozpocet and grants it to PUBLIC, asking nothing; true when created.
// The first start, which makes it where it is missing, passes `mozeUzByt`: a table another
// workstation starting at the same time made meanwhile is then taken as it is.
bool vytvorPomTlacRozpocet(bool mozeUzByt = false);

// SHELLOKNO:NAPLNPOPIS (od, sk, tr, pt, pol, hs, ucet, zdroj, kodeu): the description of a
// budget line, from the work table with accounting control on, else from the accounting
// budget. An empty text (after a box) when the line does not exist, and without a query
// for the non-budget item when accounting control is off. A logical false when the query
// failed.
QVariant NAPLNPOPIS(const QString &od, const QString &sk, const QString &tr, const QString &pt, const QString &pol,
                    const QString &hs, const QString &ucet, const QString &zdroj, const QString &kodeu);

// A select on the read connection, run; null when there is no connection or the select
// failed (shown), the notice window hidden.
std::unique_ptr<sql::Select> citajRozpocet(const QString &statement);

// Hands the budget operations to the shell and to start-up: the creation of the work table,
// the refill and the drawing at start-up, the report table for the schema upgrade, the
// service menu's two commands and the budget commands by name (ROZPOCETCERPANIE,
// ROZPOCETCERPANIE1105, AKTUALIZUJPOMROZPOCET). The program calls it before start-up.
void registrujRozpocet();
