#pragma once

// The row-log mapping of the orders' recomputation: which rows the engine logs for it, and
// which orders the rows written since its last run reach, so that a run is made for those
// orders alone (core/PrepocetPriZmene.h).

#include <QList>
#include <QString>

#include <optional>

struct CitaniaZapisu;

namespace sql {
struct ChangedRow;
struct RowLog;
} // namespace sql

// The logged tables of the orders' run and their columns.
QList<sql::RowLog> logyObjednavok();
// The most orders (and rows written) a run of some orders is made for; 0 when the count fails.
qsizetype najviacObjednavok();
// The condition on the orders the rows written reach (" and (...)"; empty: none), or nothing
// where they are too many to be worth it or a lookup failed. `citania`: the reads of the run
// they are looked up for, which shares them.
std::optional<QString> dokladyZmien(const QList<sql::ChangedRow> &riadky, CitaniaZapisu *citania);
