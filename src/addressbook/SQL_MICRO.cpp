#include "addressbook/SQL_MICRO.h"

#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <exception>

SQL_MICRO::SQL_MICRO(sql::Connection *connection) : oConn_(connection) {}

void SQL_MICRO_SHOWERROR(const sql::ErrorInfo &error)
{
    if (!error.isError())
        return;
    UKAZBOX(nullptr, error.sqlState, error.message, TYPBOXU::Informacia);
}

bool SQL_MICRO::STMTEXEC(const QString &statement, bool showErrors)
{
    if (!oConn_ || !oConn_->isConnected()) {
        if (showErrors)
            UKAZBOX(nullptr, QStringLiteral("Chyba"), QStringLiteral("Connected  NIE"), TYPBOXU::Chyba);
        return false;
    }
    MONITORSTMT(QStringLiteral("StmtExec"), statement);
    try {
        sql::Statement stmt(*oConn_, statement);
        const bool ok = stmt.execute();
        duplicita_ = !ok && JEDUPLICITA(stmt.errorInfo());
        chyba_ = ok ? QString() : stmt.errorInfo().text();
        if (!ok) {
            if (showErrors)
                UKAZBOX(nullptr, QStringLiteral("SQLStatement"),
                        stmt.errorInfo().text() + QStringLiteral("\n\n") + statement, TYPBOXU::Chyba);
            return false;
        }
        // The statement ran, and the driver left diagnostics: they are shown, and the
        // statement counts as executed.
        if (stmt.hasError() && showErrors) {
            UKAZBOX(nullptr, QStringLiteral("ShowError( oStmt:ErrInfo ) "), QString(), TYPBOXU::Informacia);
            SQL_MICRO_SHOWERROR(stmt.errorInfo());
        }
        return true;
    } catch (const std::exception &e) {
        // A run-time error while the statement was prepared or run: the four lines, and
        // the statement counts as not executed.
        duplicita_ = false;
        chyba_ = QString::fromLocal8Bit(e.what());
        if (showErrors)
            UKAZBOX(nullptr, QString::fromLocal8Bit(e.what()),
                    SQL_MICRO_BEHOVACHYBA(QStringLiteral("SQL"), QStringLiteral("SQL_MICRO"),
                                          QStringLiteral("STMTEXEC"), QString()),
                    TYPBOXU::Informacia);
        return false;
    }
}

QString SQL_MICRO_BEHOVACHYBA(const QString &subsys, const QString &methodSelf, const QString &funcSym,
                              const QString &callFuncSym)
{
    return QStringLiteral("Subsys: ") + subsys + QStringLiteral("\r\n") + QStringLiteral("MethodSelf: ") + methodSelf
           + QStringLiteral("\r\n") + QStringLiteral("FuncSym: ") + funcSym + QStringLiteral("\r\n")
           + QStringLiteral("CallFuncSym: ") + callFuncSym + QStringLiteral("\r\n");
}

bool SQL_MICRO::COMMIT()
{
    if (!oConn_ || !oConn_->isConnected())
        return false;
    if (!oConn_->commit()) {
        SQL_MICRO_SHOWERROR(oConn_->lastError());
        return false;
    }
    return true;
}

bool SQL_MICRO::ROLLBACK()
{
    if (!oConn_ || !oConn_->isConnected())
        return false;
    if (!oConn_->rollback()) {
        SQL_MICRO_SHOWERROR(oConn_->lastError());
        return false;
    }
    return true;
}
