#pragma once

// The logged-in user's budget work table (G_BUDGET_HELPER_TABLE, a global temporary table
// with one row per budget line) and the budget report table PomTlacRozpocet: their
// creation, the refill from the accounting budget rozp2004, the drawing from the year's
// budget postings, the sums committed by the four kinds of document, and the description
// of a budget line. These are the shell window's budget operations; they run their
// statements through the shell's executor on the write connection and commit or roll back
// themselves.
//
// The budget key is the nine codes pol od sk tr pt hs ucet zdroj kodeu (6, 2, 1, 1, 1, 4,
// 6, 4 and 7 characters); "pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu" is its 32-character text,
// compared with the postings' "EKro+FKro+HSro+ANAro+ZDROJro+PROGro".

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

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
// With notice (the service menu's command) the creation ends with the box "Oznam"; the
// first start prepares the table silently.
bool SERVIS_VYTVOR_POMTLACROZPOCET(bool notice = true);

// VRATSTMTROZP2004: the text beginning with " from " that chooses the year's budget lines
// of the accounting budget (the provisional rows of the current month while
// G_PROVISIONAL_BUDGET is on), with the user's restriction when there is one.
QString VRATSTMTROZP2004();

// What a document still commits on its budget line, as an expression of its row: its remaining
// sum, never below 0. A document paid beyond its amount, or with a correction above it, frees
// nothing of the line's budget (what it paid is the line's drawing already); the stored
// zvysp_dan stays as the recomputation works it out, for the other programs that read it.
// Every committed sum counts it: the check, the work table's sums, the budget page and report.
QString zavazokDokladu();

// The budget of one line as the accounting system holds it at this moment, by the same rules
// the refill writes the work table's lines by (one set of selects, here narrowed to the line):
// the year's lines of VRATSTMTROZP2004 (the provisional rows of the month while the office
// works with them, the user's whole restriction), the non-budget line, and the fixed
// social-benefit lines of the centres 1102 to 1105 with their budgets from the year's
// accounting documents. Read on the given connection, so that a save reads it inside its own
// transaction; never the work table.
struct RozpocetRiadku {
    enum Stav { Drzany, Nedrzany, Chyba };
    Stav stav = Chyba;
    double rozpocet = 0;   // held: the line's budget (a line held twice: the lower budget)
    QString statement;     // failed: the statement that failed (its box has been shown)
};
RozpocetRiadku rozpocetRiadku(const RiadokRozpoctu &riadok, sql::Connection &spojenie);

// The columns the row log keeps of an order written (the embedded engine keeps one set for a
// table, whatever run asks for it): its key, which the orders' recomputation reads, and its
// budget line's nine codes, which the committed sums read (an order written reaches the lines
// of its codes as they were and as they are).
QStringList logovaneStlpceObjednavky();

// SHELLOKNO:AKTUALIZUJPOMROZPOCET. Replaces the rows of the work table with the year's
// budget lines the restriction allows, the non-budget line and the fixed social-benefit
// lines of the centres 1102 to 1105. Clears G_PROVISIONAL_BUDGET. True when every step
// succeeded.
bool AKTUALIZUJPOMROZPOCET();
// SHELLOKNO:SPECAKTUALIZUJPOMROZPOCET: writes into the emptied work table every line the
// budget rules give (the accounting budget's, the non-budget line, the fixed lines of the
// centres 1102 to 1105 with, under accounting control, their budgets from the accounting
// documents), each kind by one statement and committed. The last step of the refill.
bool SPECAKTUALIZUJPOMROZPOCET();

// SHELLOKNO:ROZPOCETCERPANIE. The drawing of every line: the year's postings in the states
// 'N', 'V' and 'U' on its budget key, worked out from the postings as they are; made again
// only when the postings or the work table changed since (core/PrepocetPriZmene.h). Does
// nothing with accounting control off (true). False when a statement failed (rolled back).
bool ROZPOCETCERPANIE();
// The drawing's sums: the year's postings the drawing counts (in Vislanka without those
// with an FKUro), summed by their budget key (ek_ro, fk_ro, hs_ro, ana_ro, zdroj_ro,
// prog_ro, suma_ro). With a line, narrowed to that line's key (its codes each padded to its
// width): the drawing of one line, as the drawing of every line makes it.
QString suctyCerpania(bool vislanka, const RiadokRozpoctu *riadok = nullptr);

// SHELLOKNO:ROZPOCETCERPANIE1105. Adds to the drawing of the lines of centre 1105 what the
// documents of that centre have paid on their sub-code. True when nothing was to do.
bool ROZPOCETCERPANIE1105();
// SHELLOKNO:AKTUALIZUJOZPR. The committed sums of the agenda ("objednavky", "dod_zmluvy",
// "rozne", "platobne", or "finkontrola" for all four): the sum of zvysp_dan of the
// documents on each line's budget key, worked out from the documents as they are, each kind
// made again only when its documents or the work table changed since. False when a statement
// failed, and when a kind's remaining-sum command (NASTAVZVYSOKZMLUVY, ...ROZNE, ...PLATOBNE)
// is not registered: its committed sums are then made from the remaining sums as stored.
bool AKTUALIZUJOZPR(const QString &agenda);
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
