#include "addressbook/SQL_MICRO.h"

#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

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
    sql::Statement stmt(*oConn_, statement);
    if (!stmt.execute()) {
        if (showErrors)
            UKAZBOX(nullptr, QStringLiteral("SQLStatement"),
                    stmt.errorInfo().text() + QStringLiteral("\n\n") + statement, TYPBOXU::Chyba);
        return false;
    }
    return true;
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
