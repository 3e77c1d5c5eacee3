#include "reconciliation/BehPrepoctu.h"

#include "budget/KontextPenazi.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"


bool vykonaj(const KontextPenazi &k, const QString &statement)
{
    return k.vykonavac && k.vykonavac->STMTEXEC(statement);
}

bool citaj(sql::Select &q)
{
    q.execute();
    if (!SHOWSELERROR(q, false, false)) {
        OZT(QStringLiteral("Chyba pri čítaní"), q.statement());
        return false;
    }
    return true;
}

namespace prepocty {

// The session's inputs, for an entry the money path does not call: the process-wide settings
// and the agenda in G_AGENDA_TABLE as the caller set it.
KontextPenazi vstupySedenia()
{
    KontextPenazi k = kontextPenazi(QString());
    k.agenda = G_AGENDA_TABLE;
    k.vsetkyDoklady = false;
    return k;
}

// The lines a run is bounded by: the user's budget work table; for the budget check's own
// recomputation of a line (the context's vsetkyDoklady), the agenda's own documents, that is
// every line a document stands on, so that neither a work table left empty or stale nor a line
// the refill has not seen leaves a document's stored remainder standing or a payment uncounted.
QString riadkyBehu(const Beh &b)
{
    return b.vstupy.vsetkyDoklady ? tabulkaAgendy(b.vstupy, b.vstupy.agenda) : b.vstupy.riadkyPouzivatela;
}

// The restriction clause: the documents of the user's budget lines, whether a restriction
// is in force or not (none for the budget check's own recomputation). `poRadoch` names the restricting column as a value of each row rather
// than as the column, so that the documents are read in the table's order instead of through
// the column's index, which would look each document up by its row again.
QString obmedzenie(const Beh &b, bool opening, bool poRadoch)
{
    if (b.vstupy.vsetkyDoklady)
        return opening ? QStringLiteral(" where 1=1") : QString();
    // Without accounting control the budget work table is not built: there is then no
    // budget line to restrict by, and every document of the tail is recomputed.
    if (!b.vstupy.kontrolaUcto) {
        sql::Select probe(*G_READ_CONNECTION, QStringLiteral("select 1 from ") + b.vstupy.riadkyPouzivatela + QStringLiteral(" where 1=0"));
        if (!probe.execute())
            return opening ? QStringLiteral(" where 1=1") : QString();
    }
    const QString column = stlpecDruhuObmedzenia(b.vstupy.druhObmedzenia);
    return QStringLiteral("%1%2%4 in (select %2 from %3)")
        .arg(opening ? QStringLiteral(" where ") : QStringLiteral(" and "), column, b.vstupy.riadkyPouzivatela,
             poRadoch ? QStringLiteral("+''") : QString());
}

// The restriction clause that bounds every statement of a run: the documents of the user's
// budget lines, whether a restriction is in force or not.
QString rozsah(const Beh &b)
{
    return obmedzenie(b, false, false);
}

QString text(const sql::Select &q, const QString &column)
{
    return q.value(column).toString();
}

void skryCakanie()
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
}

MiestoAgendy poradieAgendy(const QString &agenda)
{
    const Agenda *a = agendaTabulky(agenda);
    return a ? a->miesto : MiestoAgendy::Objednavky;
}

// The other agendas whose documents the agenda's invoices' numbers reach too (an invoice names
// orders, miscellaneous documents and vouchers by its `objed`, contracts by its `zmluva`), or
// with `pary` a hand pair's number (every agenda).
QStringList ineAgendy(const QString &agenda, bool pary)
{
    QStringList ine;
    if (const Agenda *vlastna = agendaTabulky(agenda); !pary && vlastna && vlastna->zmluvy)
        return ine;
    for (const Agenda &a : agendy)
        if (agenda != QLatin1String(a.tabulka) && (pary || !a.zmluvy))
            ine << QLatin1String(a.tabulka);
    return ine;
}

qint64 naCenty(const QVariant &v)
{
    return Suma::zHodnoty(v, Suma::Doklady).jednotky();
}

} // namespace prepocty
