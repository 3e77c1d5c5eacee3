/*
 * Runs write statements on a given connection and ends its transaction. Both classes pass their
 * statements to vykonajPrikaz, which keeps the outcome in the error object each instance owns.
 * VykonavacNaSpojeni can also commit and roll back, while PrikazyKroku holds a KeptTransaction for
 * its whole life and can only report that an end was tried.
 */
#include "core/VykonavacPrikazov.h"

#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"

VykonavacNaSpojeni::VykonavacNaSpojeni(sql::Connection *spojenie)
    : spojenie_(spojenie), chyba_(std::make_unique<sql::ErrorInfo>())
{
}

// Defaulted here because unique_ptr needs the complete ErrorInfo to delete it, and the header only
// declares it.
VykonavacNaSpojeni::~VykonavacNaSpojeni() = default;

bool VykonavacNaSpojeni::STMTEXEC(const QString &statement, bool showErrors)
{
    return vykonajPrikaz(spojenie_, statement, showErrors, chyba_.get());
}

bool VykonavacNaSpojeni::COMMIT()
{
    return potvrdNaSpojeni(spojenie_);
}

bool VykonavacNaSpojeni::ROLLBACK()
{
    return ukonciNaSpojeni(spojenie_, &sql::Connection::rollback);
}

const sql::ErrorInfo &VykonavacNaSpojeni::poslednaChyba() const
{
    // The reference stays valid as long as the executor, but its content changes with the next
    // statement run, so copy it to keep it.
    return *chyba_;
}

PrikazyKroku::PrikazyKroku(sql::Connection &spojenie)
    : spojenie_(spojenie), drzana_(std::make_unique<sql::KeptTransaction>(spojenie)), chyba_(std::make_unique<sql::ErrorInfo>())
{
}

PrikazyKroku::~PrikazyKroku() = default;

bool PrikazyKroku::STMTEXEC(const QString &statement, bool showErrors)
{
    return vykonajPrikaz(&spojenie_, statement, showErrors, chyba_.get());
}

const sql::ErrorInfo &PrikazyKroku::poslednaChyba() const
{
    return *chyba_;
}

bool PrikazyKroku::koniecOdmietnuty() const
{
    return drzana_->endAttempted();
}

bool vykonajPrikaz(sql::Connection *spojenie, const QString &statement, bool showErrors, sql::ErrorInfo *chyba)
{
    if (statement.trimmed().isEmpty()) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Do databázy nie je čo zapísať; nič nebolo zapísané."));
        // Returns before `chyba` is touched: after a blank statement poslednaChyba() still tells
        // of the one before.
        return false;
    }
    monitorStmt(QStringLiteral("StmtExec"), statement);
    return vykonajNaSpojeni(spojenie, statement, showErrors, chyba);
}

bool potvrdNaSpojeni(sql::Connection *spojenie)
{
    MONITOR(QStringLiteral("Commit"), QStringLiteral("Commit"));
    if (!spojenie || !spojenie->isConnected()) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmeny sa do databázy neuložili."));
        return false;
    }
    if (spojenie->commit())
        return true;
    // Copied before the rollback, so that the boxes below show the commit's error whatever the
    // rollback leaves on the connection.
    const sql::ErrorInfo error = spojenie->lastError();
    // What the commit did not store is rolled back: left pending, it would hold the other
    // workstations' writes and be stored, or lost, with somebody's next commit.
    spojenie->rollback();
    // A write ended before a box it showed says so in its own words.
    if (sql::wasAbandoned(error)) {
        OZT(QStringLiteral("Chyba pri zápise"), error.message);
        return false;
    }
    OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmeny sa do databázy neuložili."));
    SHOWERROR(error);
    return false;
}
