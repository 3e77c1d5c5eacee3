#pragma once

// The row-log mapping of the orders' recomputation: which rows the engine logs for it, and
// which orders the rows written since its last run reach, so that a run is made for those
// orders alone (core/PrepocetPriZmene.h).

#include <QList>
#include <QString>

#include <optional>

struct KontextPenazi;

namespace sql {
struct ChangedRow;
struct RowLog;
} // namespace sql

// The logged tables of the orders' run and their columns.
QList<sql::RowLog> logyObjednavok(const KontextPenazi &kontext);
// The most orders (and rows written) a run of some orders is made for; 0 when the count fails.
// Where the context's reads keep the run's count made before its lock, that one.
qsizetype najviacObjednavok(const KontextPenazi &kontext);
// The condition on the orders the rows written reach (" and (...)"; empty: none), or nothing
// where they are too many to be worth it or a lookup failed. Each of the year and the tables of
// the context, whose reads (KontextPenazi::citania) the run they are looked up for shares: many
// orders the condition names from the work table of those reads (budget/PracovneTabulky.h),
// which the caller drops (koniecKlucov) before its transaction commits.
std::optional<QString> dokladyZmien(const QList<sql::ChangedRow> &riadky, const KontextPenazi &kontext);
