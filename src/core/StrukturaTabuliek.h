#pragma once

// The schema upgrade at start-up and the year roll-over, on the maintenance connection: the
// settings row's and the publication's tables, the next year's tables made from this year's,
// the columns a year's tables lack by the description of the per-year tables
// (core/TabulkyRoka), and the indexes of keys, numbers and reads. Each step commits what it
// made; a failure is shown where it happens. Whether a table exists is asked on the same
// connection: a connection reads the database's whole schema again at its next statement after
// another one committed a change of it (some 30 ms at an office's size, with the emulation's
// triggers of every table), and a new office's first start commits some twenty such steps.

#include <QString>
#include <QStringList>

#include "core/TabulkyRoka.h"

#include <optional>

namespace sql {
class Connection;
}

// The whole upgrade (SHELLOKNO::DOPLNSTRUKTURUTABULIEK runs it); false when a step failed.
bool doplnStrukturuTabuliek(sql::Connection &connection);

// Creates the per-year tables of one year from those of another, where missing: same
// columns in the same order, emptied, indexed and granted.
bool vytvorTabulkyRoka(sql::Connection &connection, const QString &fromYear, const QString &toYear);
// At an office with a cost centre: the working year's contract, miscellaneous and voucher
// tables under the table suffix, made from those named with the year alone.
bool doplnTabulkyStrediska(sql::Connection &connection);
// Adds to each per-year table of the year (and to its _delete table) every column the
// description gives a table of its year, its optional columns and the installation, and
// the table lacks; the rows it holds keep their values and get NULL in the new column.
// The optional columns an office adds by a service command are never added here. An office
// switched over to fifteen item lines gets its orders tables' fifteen-line columns, its
// orders' total quantity moved to the column the fifteen-line form keeps it in.
bool doplnStlpceRoka(sql::Connection &connection, const QString &year);
// True when a table of the year (or its _delete table) lacks a column doplnStlpceRoka would
// add, or could not be read.
bool chybajuStlpceRoka(sql::Connection &connection, const QString &year);
// A year opened in the period dialog, whichever it is: its tables get the described columns
// they lack, on a maintenance connection opened only when one lacks a column (its failure
// shown). False when a column could not be added.
bool doplnStlpceOtvorenehoRoka(const QString &year);
// The shape the description gives a table of the year as it stands (its optional columns
// and the installation); nullopt when the table does not exist, or after an error (shown,
// *ok false).
std::optional<TvarTabulky> tvarTabulkyRoka(sql::Connection &connection, const QString &popis, const QString &tabulka,
                                           const QString &year, bool *ok);

// The unique indexes of the keys and numbers in the tables of one year and in the tables of
// no year, where missing. A table whose rows already repeat a key is reported and left
// without its index; false then, or after an error (shown).
bool doplnJedinecneIndexy(sql::Connection &connection, const QString &year);
// The indexes that serve reads in the tables of one year (a deleted document's key, the
// orders register's totals), where missing; false after an error (shown).
bool doplnIndexy(sql::Connection &connection, const QString &year);

// True at the office that keeps fifteen item lines per order ("Harvino").
bool kladiePatnastRiadkov();
// The select list that makes a fifteen-line orders table from a ten-line one whose columns
// are given in their order.
QString stlpceObjednavok15(const QStringList &source);
