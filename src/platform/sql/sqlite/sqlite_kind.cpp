#include "platform/sql/engine.h"

#include <QFileInfo>

namespace sql::detail {

namespace {

// The embedded engine: the data source is a database file, which answers to its base name.
class SqliteKind final : public EngineKind {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    std::unique_ptr<EngineConnection> makeConnection() const override { return makeSqliteEngine(); }
    bool namesDatabaseFile() const override { return true; }
    QString databaseName(const ConnectionSettings &settings) const override
    {
        return QFileInfo(settings.dataSource).completeBaseName();
    }
};

} // namespace

const EngineKind &sqliteKind()
{
    static const SqliteKind kind;
    return kind;
}

} // namespace sql::detail
