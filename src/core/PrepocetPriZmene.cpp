#include "core/PrepocetPriZmene.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/ZamokPenazi.h"
#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

bool g_bezi = false;
PoslednyBeh g_posledny = PoslednyBeh::Cely;
int g_zlyhane = 0;
QHash<QString, PoslednyBeh> g_podlaMena;
bool g_cely = false;
// The runs made whole in this process: until then the state another process (or an earlier
// run of the program) left is not trusted.
QSet<QString> g_urobeneCele;

QString kluc(const QString &nazov, const QStringList &terminy)
{
    QStringList k{nazov};
    k << terminy << G_YEAR << G_TABLE_SUFFIX << G_ACCOUNTING_DATABASE << G_OFFICE_NAME << G_RESTRICTION_KIND
      << G_ACTIVE_RESTRICTION << G_RESTRICTION_WHERE << QString::number(G_ACCOUNTING_CONTROL)
      << QString::number(G_HAS_INVOICE_COLUMN) << QString::number(G_PROVISIONAL_BUDGET) << G_MONTH;
    return k.join(QChar(0x1f));
}

} // namespace

CelyPrepocet::CelyPrepocet() : povodne_(g_cely)
{
    g_cely = true;
}

CelyPrepocet::~CelyPrepocet()
{
    g_cely = povodne_;
}

PoslednyBeh poslednyBeh()
{
    return g_posledny;
}

PoslednyBeh poslednyBeh(const QString &nazov)
{
    return g_podlaMena.value(nazov, PoslednyBeh::Vynechany);
}

int zlyhaneBehy()
{
    return g_zlyhane;
}

bool prepocitajPriZmene(const QString &nazov, const QStringList &terminy, const std::function<bool()> &beh)
{
    return prepocitajPriZmene(nazov, terminy, [&beh](bool) { return beh(); });
}

bool prepocitajPriZmene(const QString &nazov, const QStringList &terminy, const std::function<bool(bool predZamkom)> &beh,
                        const CiastocnyBeh *ciastocny, bool zamokPoCitani)
{
    if (g_bezi || !G_WRITE_CONNECTION) {
        // Inside the run around it, or inside the caller's transaction: the lock first.
        const bool ok = beh(false);
        g_zlyhane += ok ? 0 : 1;
        return ok;
    }
    const QString k = kluc(nazov, terminy);
    const bool cely = g_cely || !g_urobeneCele.contains(k);
    if (!cely && nezmeneneOdBehu(*G_WRITE_CONNECTION, k)) {
        g_posledny = PoslednyBeh::Vynechany;
        g_podlaMena.insert(nazov, g_posledny);
        return true;
    }
    // The caller's work pending on the connection (a write's transaction): the run takes the
    // lock first as any other, and the caller's work stays the caller's to commit or roll back.
    const bool mozePoCitani = zamokPoCitani && !G_WRITE_CONNECTION->transactionOpen();
    Transakcia transakcia;
    g_posledny = PoslednyBeh::Cely;
    bool ok = false;
    // The lock taken in this transaction; the run of some documents made (its result in `ok`).
    bool zamknute = false, niektore = false;
    if (ciastocny && !cely) {
        // The run of some documents, where the engine tells what was written since (it then
        // holds the write lock of the office's databases): the office's lock of money first, as
        // every run that reads under it.
        G_WRITE_CONNECTION->watchReads(ciastocny->logy);
        QList<sql::ChangedRow> riadky;
        const int najviac = ciastocny->najviacRiadkovTeraz ? std::min(ciastocny->najviacRiadkov, ciastocny->najviacRiadkovTeraz())
                                                           : ciastocny->najviacRiadkov;
        const sql::Connection::Changes zmeny =
            najviac > 0 ? G_WRITE_CONNECTION->changesSince(k, riadky, najviac) : sql::Connection::Changes::Unknown;
        const sql::ErrorInfo chyba = najviac > 0 ? G_WRITE_CONNECTION->lastError() : sql::ErrorInfo();
        if (zmeny == sql::Connection::Changes::Unknown
            && (sql::waitWasStopped(chyba) || sql::endedWaitingForLock(chyba) || sql::ranTooLong(chyba))) {
            // The wait for the write lock ended (stopped, or at the time limit): the whole run
            // would only wait for it once more. Said once; nothing was written.
            SHOWERROR(chyba);
            ++g_zlyhane;
            g_podlaMena.insert(nazov, g_posledny);
            return false;
        }
        if (zmeny != sql::Connection::Changes::Unknown) {
            if (!zamkniPeniaze()) {
                ++g_zlyhane;
                return false;
            }
            zamknute = true;
            g_bezi = true;
            const std::optional<bool> vysledok = ciastocny->beh(riadky);
            g_bezi = false;
            if ((niektore = vysledok.has_value())) {
                g_posledny = PoslednyBeh::Ciastocny;
                ok = *vysledok;
            }
        }
        // What was written cannot be told (an engine that keeps no log, a server; more rows
        // than the run of some pays for), or reaches more documents than it pays to follow: the
        // whole run. Where it may read before it locks, what this look left pending (the
        // engine's write lock, the lock of money, the lookup's work tables) goes first, so that
        // nobody waits while it reads.
        if (!niektore && mozePoCitani && G_WRITE_CONNECTION->transactionOpen()) {
            G_WRITE_CONNECTION->rollback();
            zamknute = false;
        }
    }
    if (!niektore) {
        // The office's lock of money before anything of the run is read: a write of money on
        // another workstation waits for the run, and the run for it. A whole run that proves
        // what it read takes it itself once it has read (a write of money on another
        // workstation goes on meanwhile): it commits what it read before it locks.
        const bool poCitani = mozePoCitani && !zamknute;
        if (!poCitani && !zamknute && !zamkniPeniaze()) {
            ++g_zlyhane;
            return false;
        }
        if (ciastocny)
            G_WRITE_CONNECTION->watchReads(ciastocny->logy);
        else
            G_WRITE_CONNECTION->watchReads();
        g_bezi = true;
        ok = beh(poCitani);
        g_bezi = false;
        // Held before what the run read is remembered and committed, where the run did not
        // take it in the transaction that ends here (a run that took it once it had read holds
        // it still): taken once.
        if (poCitani && ok && !drziZamokPenazi(*G_WRITE_CONNECTION) && !zamkniPeniaze())
            ok = false;
    }
    g_podlaMena.insert(nazov, g_posledny);
    if (!ok) {
        ++g_zlyhane;
        return false;
    }
    // A state that could not be stored makes the next run anyway.
    G_WRITE_CONNECTION->rememberReads(k);
    const bool ulozene = transakcia.COMMIT();
    g_zlyhane += ulozene ? 0 : 1;
    if (ulozene && g_posledny == PoslednyBeh::Cely)
        g_urobeneCele.insert(k);
    return ulozene;
}
