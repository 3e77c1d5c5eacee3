/*
 * Runs single SQL statements on a connection it is given, keeps the outcome for the caller and
 * shows failures to the clerk. STMTEXEC executes a statement but does not commit it; the caller
 * ends the transaction with COMMIT or ROLLBACK, which share one helper. The stored error and
 * duplicate flag let a caller that asked for silence decide for itself whether to try again.
 */
#include "addressbook/SQL_MICRO.h"

#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <exception>

// The connection is borrowed: nothing here closes or deletes it, so it must outlive this object.
// It may be null, which the methods test before they use it.
SQL_MICRO::SQL_MICRO(sql::Connection *connection) : oConn_(connection) {}

void sqlMicroShowError(const sql::ErrorInfo &error)
{
    if (!error.isError())
        return;
    ukazBox(nullptr, error.sqlState, error.message, TypBoxu::Informacia);
}

bool SQL_MICRO::STMTEXEC(const QString &statement, bool showErrors)
{
    if (!oConn_ || !oConn_->isConnected()) {
        if (showErrors)
            ukazBox(nullptr, QStringLiteral("Chyba"), QStringLiteral("Program nie je spojený s databázou."), TypBoxu::Chyba);
        return false;
    }
    monitorStmt(QStringLiteral("StmtExec"), statement);
    try {
        sql::Statement stmt(*oConn_, statement);
        const bool ok = stmt.execute();
        // The results are copied into members while the local statement still exists. They follow
        // the outcome of execute() alone, so a statement that ran with diagnostics leaves chyba()
        // empty, and those diagnostics appear only in the boxes below.
        duplicita_ = !ok && jeDuplicita(stmt.errorInfo());
        chyba_ = ok ? QString() : stmt.errorInfo().text();
        chybaPrikazu_ = ok ? sql::ErrorInfo() : stmt.errorInfo();
        if (!ok) {
            // A wait the clerk stopped, or one past the time limit, is told once in the words of the work.
            if (showErrors && !povedaneZastavenie(stmt.errorInfo()))
                ukazBox(nullptr, QStringLiteral("Chyba pri zápise"),
                        textChyby(QStringLiteral("Zmena sa do databázy nezapísala."), stmt.errorInfo()), TypBoxu::Chyba);
            return false;
        }
        // The statement ran, and the driver left diagnostics: they are shown, and the
        // statement counts as executed.
        if (stmt.hasError() && showErrors) {
            ukazBox(nullptr, QStringLiteral("Hlásenie databázy k vykonanej zmene"), QString(), TypBoxu::Informacia);
            sqlMicroShowError(stmt.errorInfo());
        }
        return true;
    } catch (const std::exception &e) {
        // A run-time error while the statement was prepared or run: the four lines, and
        // the statement counts as not executed.
        duplicita_ = false;
        chyba_ = QString::fromLocal8Bit(e.what());
        if (showErrors)
            ukazBox(nullptr, QString::fromLocal8Bit(e.what()),
                    sqlMicroBehovaChyba(QStringLiteral("SQL"), QStringLiteral("SQL_MICRO"),
                                          QStringLiteral("STMTEXEC"), QString()),
                    TypBoxu::Informacia);
        return false;
    }
}

QString sqlMicroBehovaChyba(const QString &subsys, const QString &methodSelf, const QString &funcSym,
                              const QString &callFuncSym)
{
    return QStringLiteral("Subsys: ") + subsys + QStringLiteral("\r\n") + QStringLiteral("MethodSelf: ") + methodSelf
           + QStringLiteral("\r\n") + QStringLiteral("FuncSym: ") + funcSym + QStringLiteral("\r\n")
           + QStringLiteral("CallFuncSym: ") + callFuncSym + QStringLiteral("\r\n");
}

bool SQL_MICRO::COMMIT()
{
    return ukonciTransakciu(&sql::Connection::commit);
}

bool SQL_MICRO::ROLLBACK()
{
    return ukonciTransakciu(&sql::Connection::rollback);
}

bool SQL_MICRO::ukonciTransakciu(bool (sql::Connection::*koniec)())
{
    // Commit and rollback differ only in the member function passed in. Without a live connection
    // the answer is false with no box, whereas a refused call shows the connection's last error.
    if (!oConn_ || !oConn_->isConnected())
        return false;
    if (!(oConn_->*koniec)()) {
        sqlMicroShowError(oConn_->lastError());
        return false;
    }
    return true;
}
