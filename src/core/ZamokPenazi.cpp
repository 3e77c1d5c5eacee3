#include "core/ZamokPenazi.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "platform/sql/table_marks.h"

bool zamkniPeniaze()
{
    return zamkniPeniaze(G_SHELL ? G_WRITE_CONNECTION : nullptr);
}

bool zamkniPeniaze(sql::Connection *spojenie, qint64 *stav)
{
    if (!spojenie) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return false;
    }
    // The row's value moves on at every taking: a change of the row, which the server locks
    // as such (a change that leaves the value as it was is not one to rely on).
    const QString zamok = QStringLiteral("update ") + QLatin1String(tabulkaZamkuPenazi)
                          + QStringLiteral(" set stav=case when stav>=2147483646 or stav<0 then 0 else stav+1 end");
    const sql::WithoutWatching mimoPrepoctu(*spojenie);
    monitorStmt(QStringLiteral("StmtExec"), zamok);
    qint64 riadky = -1;
    if (!vykonajNaSpojeni(spojenie, zamok, true, nullptr, &riadky))
        return false;
    if (riadky > 0) {
        // The transaction holds every other workstation's write of money from now on: no box
        // waits for the clerk while it does (ukonciZapisPredOknom).
        sql::markTransaction(*spojenie);
        if (!stav)
            return true;
        const std::optional<qint64> teraz = stavPenazi(spojenie);
        *stav = teraz.value_or(-1);
        return teraz.has_value();
    }
    OZT(QStringLiteral("Chyba pri zápise"),
        QStringLiteral("V tabuľke ") + QLatin1String(tabulkaZamkuPenazi)
            + QStringLiteral(" chýba jej riadok, bez neho sa zápisy peňazí z viacerých staníc nevystriedajú - nič nebolo zapísané.\n"
                             "Riadok doplní najbližšie spustenie programu."));
    return false;
}

bool drziZamokPenazi(sql::Connection &spojenie)
{
    return sql::transactionMarked(spojenie);
}

std::optional<qint64> stavPenazi(sql::Connection *spojenie)
{
    if (!spojenie)
        return std::nullopt;
    const sql::WithoutWatching mimoPrepoctu(*spojenie);
    sql::Select q(*spojenie, QStringLiteral("select stav from ") + QLatin1String(tabulkaZamkuPenazi));
    if (!q.execute()) {
        SHOWERROR(q.errorInfo());
        return std::nullopt;
    }
    if (q.eof()) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("V tabuľke ") + QLatin1String(tabulkaZamkuPenazi) + QStringLiteral(" chýba jej riadok."));
        return std::nullopt;
    }
    return q.value(1).toLongLong();
}

qint64 dalsiStavPenazi(qint64 stav)
{
    return stav >= 2147483646 || stav < 0 ? 0 : stav + 1;
}

namespace {

// The rule itself: what the engine tells of the reads (nothing: it cannot tell) and, where the
// lock vouches for them, whether no other writer of money took it in between.
bool pravidlo(std::optional<bool> podlaStroja, std::optional<bool> zamokLenSvoj)
{
    if (zamokLenSvoj == false)
        return false;
    if (podlaStroja)
        return *podlaStroja;
    return zamokLenSvoj.has_value();
}

} // namespace

std::optional<CitaniePredZamkom> CitaniePredZamkom::tabuliek(sql::Connection &spojenie, const QStringList &tabulky)
{
    CitaniePredZamkom c;
    for (const QString &t : tabulky) {
        // Every write of the table through the engine, this connection's own included, and the
        // database holding it (any other connection's commit, one that fires no trigger included).
        const QString tabulka = spojenie.tableState(t), subor = spojenie.fileState(t);
        if (tabulka.isEmpty() || subor.isEmpty())
            return std::nullopt;
        c.tabulky_ << t;
        c.stavy_ << tabulka + u'\n' + subor;
    }
    return c;
}

std::optional<CitaniePredZamkom> CitaniePredZamkom::behu(sql::Connection &spojenie)
{
    sql::markTables(spojenie);
    const std::optional<qint64> stav = stavPenazi(&spojenie);
    if (!stav)
        return std::nullopt;
    CitaniePredZamkom c;
    c.zamok_ = *stav;
    return c;
}

bool CitaniePredZamkom::stoji(sql::Connection &spojenie, std::optional<qint64> stavZamku) const
{
    std::optional<bool> podlaStroja;
    if (zamok_) {
        podlaStroja = sql::readsUnchangedSinceMark(spojenie);
    } else {
        bool rovnake = true;
        for (qsizetype i = 0; i < tabulky_.size() && rovnake; ++i) {
            const QString tabulka = spojenie.tableState(tabulky_.at(i)), subor = spojenie.fileState(tabulky_.at(i));
            if (tabulka.isEmpty() || subor.isEmpty())
                return pravidlo(std::nullopt, std::nullopt);
            rovnake = tabulka + u'\n' + subor == stavy_.at(i);
        }
        podlaStroja = rovnake;
    }
    std::optional<bool> zamokLenSvoj;
    if (zamok_)
        zamokLenSvoj = stavZamku && *stavZamku == dalsiStavPenazi(*zamok_);
    return pravidlo(podlaStroja, zamokLenSvoj);
}

bool nezmeneneOdBehu(sql::Connection &spojenie, const QString &kluc)
{
    // An engine that cannot tell says changed.
    return pravidlo(spojenie.readsUnchanged(kluc), std::nullopt);
}

PoZamknuti zamkniPoCitani(sql::Connection &spojenie, const CitaniePredZamkom &citanie, const QStringList &pracovneTabulky)
{
    // Nothing but the run's own work tables is written yet: their transaction ends, so that the
    // lock's reads what the others committed since. Under the lock, what the run read stands by
    // CitaniePredZamkom's rule. What the state kept for the next run takes from a pass over a
    // table the run read is worked out before the lock as well.
    if (!spojenie.commit()) {
        const sql::ErrorInfo chyba = spojenie.lastError();
        spojenie.rollback();
        SHOWERROR(chyba);
        return PoZamknuti::Zlyhalo;
    }
    sql::digestReadsBeforeLock(spojenie);
    qint64 stavPo = -1;
    if (!zamkniPeniaze(&spojenie, &stavPo)) {
        // The work tables outlived their transaction: they go with nothing else written, so that
        // the next run makes them anew (the lock's failed transaction, which a box of the failure
        // may have ended already, rolled back first).
        spojenie.rollback();
        for (const QString &t : pracovneTabulky)
            sql::Statement(spojenie, QStringLiteral("drop table ") + t).execute();
        spojenie.commit();
        return PoZamknuti::Zlyhalo;
    }
    return citanie.stoji(spojenie, stavPo) ? PoZamknuti::Plati : PoZamknuti::Znova;
}
