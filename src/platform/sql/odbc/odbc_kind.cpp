#include "platform/sql/engine.h"

namespace sql::detail {

namespace {

// An ODBC data source: reached by its name (or a connection string), which its database
// answers to.
class OdbcKind final : public EngineKind {
public:
    QString name() const override { return QStringLiteral("odbc"); }
    std::unique_ptr<EngineConnection> makeConnection() const override { return makeOdbcEngine(); }
    bool namesDatabaseFile() const override { return false; }
    QString databaseName(const ConnectionSettings &settings) const override { return settings.dataSource; }
};

} // namespace

const EngineKind &odbcKind()
{
    static const OdbcKind kind;
    return kind;
}

} // namespace sql::detail
