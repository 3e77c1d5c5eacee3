#pragma once

// What the recomputation's files share of a run: the run itself (its inputs, the table its
// statements write), the agendas' places, and the clause of the user's budget lines that
// bounds it. Its statements go through the executor of its context, and its reads run on the
// context's connection, which holds the run's own uncommitted changes.

#include "budget/KontextPenazi.h"
#include "core/Agendy.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace sql {
class Select;
}

// One run of the recomputation, or one of its steps called alone, handed down to each of its
// steps: the inputs it works with and where its statements write. Its entry makes it, from the
// context the money path hands over or from the session's settings; nothing of it outlives
// the run.
struct Beh {
    explicit Beh(KontextPenazi k) : vstupy(std::move(k)) {}
    // The office's switches, the user's restriction, the agenda, and the reads of the write or
    // run under way.
    KontextPenazi vstupy;
    // The run's work table, once made: its later steps write it instead of the agenda's table.
    QString ciel;
};

// A statement of the run through the executor of its context, on the context's connection;
// false (shown by it) when it failed.
bool vykonaj(const KontextPenazi &k, const QString &statement);
// A query of the run; false, after its boxes and "Chyba pri čítaní", when it failed.
bool citaj(sql::Select &q);

namespace prepocty {

// An agenda's place among them (the orders' where it is none of them).
MiestoAgendy poradieAgendy(const QString &agenda);
// The other agendas whose documents the agenda's invoices' numbers reach too (an invoice names
// orders, miscellaneous documents and vouchers by its `objed`, contracts by its `zmluva`), or
// with `pary` a hand pair's number (every agenda).
QStringList ineAgendy(const QString &agenda, bool pary);

// The session's inputs, for an entry the money path does not call: the process-wide settings
// and the agenda in G_AGENDA_TABLE as the caller set it.
KontextPenazi vstupySedenia();

// The lines a run is bounded by: the user's budget work table; for the budget check's own
// recomputation of a line (the context's vsetkyDoklady), the agenda's own documents.
QString riadkyBehu(const Beh &b);
// The restriction clause: the documents of the user's budget lines (" where ..." when
// `opening`, " and ..." when continuing); `poRadoch` names the restricting column as a value
// of each row rather than as the column.
QString obmedzenie(const Beh &b, bool opening, bool poRadoch);
// The restriction clause that bounds every statement of a run.
QString rozsah(const Beh &b);

// The wait window hidden.
void skryCakanie();
// An amount read as whole cents.
qint64 naCenty(const QVariant &v);
// A column of a query's current row as text.
QString text(const sql::Select &q, const QString &column);

} // namespace prepocty
