#include "core/ZamokPenazi.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

bool zamkniPeniaze()
{
    return zamkniPeniaze(G_SHELL ? G_WRITE_CONNECTION : nullptr);
}

bool zamkniPeniaze(sql::Connection *spojenie)
{
    if (!spojenie) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return false;
    }
    // The row's value turns over at every taking: a change of the row, which the server locks
    // as such (a change that leaves the value as it was is not one to rely on).
    const QString zamok = QStringLiteral("update ") + QLatin1String(tabulkaZamkuPenazi) + QStringLiteral(" set stav=1-stav");
    const sql::WithoutWatching mimoPrepoctu(*spojenie);
    monitorStmt(QStringLiteral("StmtExec"), zamok);
    qint64 riadky = -1;
    if (!vykonajNaSpojeni(spojenie, zamok, true, nullptr, &riadky))
        return false;
    if (riadky > 0)
        return true;
    OZT(QStringLiteral("Chyba pri zápise"),
        QStringLiteral("V tabuľke ") + QLatin1String(tabulkaZamkuPenazi)
            + QStringLiteral(" chýba jej riadok, bez neho sa zápisy peňazí z viacerých staníc nevystriedajú - nič nebolo zapísané.\n"
                             "Riadok doplní najbližšie spustenie programu."));
    return false;
}
