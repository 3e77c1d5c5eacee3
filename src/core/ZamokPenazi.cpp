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
