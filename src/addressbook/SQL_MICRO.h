#pragma once

// The address book's own statement executor on one connection (the write connection for
// the partner record): runs a statement and shows its failure, commits, rolls back.

#include "platform/sql/sql.h"

#include <QString>

class SQL_MICRO
{
public:
    explicit SQL_MICRO(sql::Connection *connection);

    sql::Connection *OCONN() const { return oConn_; }
    void OCONN(sql::Connection *connection) { oConn_ = connection; }

    // Runs the statement; false when it did not run. The failure is shown unless the
    // caller asks for silence (a step it retries itself).
    bool STMTEXEC(const QString &statement, bool showErrors = true);
    // True when the last STMTEXEC failed on a key that another workstation stored first.
    bool najdenaDuplicita() const { return duplicita_; }
    // The last STMTEXEC's error as "[SQLSTATE] message" (empty after a success).
    const QString &chyba() const { return chyba_; }
    const sql::ErrorInfo &chybaPrikazu() const { return chybaPrikazu_; }
    // End the connection's transaction. A refused commit is shown and gives false, so a
    // write is never reported as saved when the database did not keep it.
    bool COMMIT();
    bool ROLLBACK();

private:
    // The commit or the rollback of the connection; false (its error shown) when it failed.
    bool ukonciTransakciu(bool (sql::Connection::*koniec)());
    sql::Connection *oConn_ = nullptr;
    bool duplicita_ = false;
    QString chyba_;
    sql::ErrorInfo chybaPrikazu_;
};

// The executor's error display: caption the SQL state, text the database's message.
// Nothing for an empty error.
void sqlMicroShowError(const sql::ErrorInfo &error);
// The text of a run-time error raised while a statement was prepared or run: four lines,
// each ended by CR LF: "Subsys: ", "MethodSelf: ", "FuncSym: " and "CallFuncSym: " with
// their values.
QString sqlMicroBehovaChyba(const QString &subsys, const QString &methodSelf, const QString &funcSym,
                              const QString &callFuncSym);
