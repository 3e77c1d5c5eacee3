/*
 * Gives each test a folder of its own with INI files, templates and databases, and short calls
 * that run SQL on them. SetUp fills the folder before making it current, and a failed step there
 * ends the setup. The statement helpers share the one connection that db() opens on first use;
 * their failures are reported to the test, which still runs on. TearDown closes the connection
 * before the folder goes.
 */
#include "office_fixture.h"
#include "office_cache.h"
#include "tsql_process.h"

#include "core/StrukturaTabuliek.h"
#include "core/TabulkyRoka.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void OfficeFixture::SetUp()
{
    names_ = officeNames();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid()) << "no temporary folder";
    QString error;
    ASSERT_TRUE(officedata::copyIniFiles(dir_->path(), &error)) << error.toStdString();
    ASSERT_TRUE(officedata::copyTemplates(dir_->path(), &error)) << error.toStdString();
    officedata::BuildOptions options;
    options.names = names_;
    options.demoData = withDemoData();
    ASSERT_TRUE(officecache::buildDatabases(dir_->path(), options, &error)) << error.toStdString();
    // Set only once everything is built: a failed ASSERT above returns early and leaves it empty,
    // which tells TearDown that the current directory was never changed.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_->path());
}

void OfficeFixture::TearDown()
{
    db_.reset();
    // Left before the folder is deleted, as Windows refuses to remove a process's current
    // directory.
    if (!previousDir_.isEmpty())
        QDir::setCurrent(previousDir_);
    dir_.reset();
}

officedata::YearNames OfficeFixture::officeNames() const
{
    return officedata::YearNames::forYear(officedata::YearNames::currentYear());
}

QString OfficeFixture::folder() const
{
    return dir_ ? dir_->path() : QString();
}

QString OfficeFixture::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

bool OfficeFixture::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = filePath(name);
    QFile f(path);
    // The folders must exist before the open, and the flush brings out a write error while it can
    // still be reported.
    const bool ok = QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly)
                    && f.write(content) == content.size() && f.flush();
    EXPECT_TRUE(ok) << "cannot write " << path.toStdString();
    return ok;
}

sql::ConnectionSettings OfficeFixture::connectionSettings() const
{
    return officedata::systemSettings(folder());
}

sql::Connection &OfficeFixture::db()
{
    // A failed connect is reported once; later calls return the same object without trying again.
    if (!db_) {
        db_ = std::make_unique<sql::Connection>(connectionSettings());
        EXPECT_TRUE(db_->connect()) << db_->lastError().text().toStdString();
    }
    return *db_;
}

bool OfficeFixture::exec(const QString &statement)
{
    sql::Statement s(db(), statement);
    const bool ok = s.execute();
    EXPECT_TRUE(ok) << s.errorInfo().text().toStdString() << "\nin: " << statement.toStdString();
    return ok;
}

QString OfficeFixture::inyProces(const QString &script) const
{
    return tsqlProcess(folder(), script);
}

bool OfficeFixture::runScript(const QString &script)
{
    QString error;
    const bool ok = officedata::runScript(db(), officedata::substitute(script, names_), &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

QVariant OfficeFixture::value(const QString &select)
{
    sql::Select s(db(), select);
    if (!s.execute()) {
        ADD_FAILURE() << s.errorInfo().text().toStdString() << "\nin: " << select.toStdString();
        return QVariant();
    }
    // An empty result is no failure, unlike a select that fails; columns count from 1.
    if (s.recCount() == 0)
        return QVariant();
    return s.value(1);
}

int OfficeFixture::count(const QString &table, const QString &where)
{
    QString statement = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" where ") + where;
    const QVariant v = value(statement);
    // An empty table still gives a row holding 0, so -1 means that the select failed.
    return v.isValid() ? v.toInt() : -1;
}

QStringList OfficeFixture::columns(const QString &table)
{
    QStringList names;
    // The condition holds for no row, so only the columns' description comes back.
    sql::Select s(db(), QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    if (!s.execute()) {
        ADD_FAILURE() << s.errorInfo().text().toStdString();
        return names;
    }
    for (int i = 1; i <= s.fieldCount(); ++i)
        names << s.fieldName(i);
    return names;
}

QString OfficeFixture::presun(const QString &popis, const QString &ciel, const QString &zdroj, const QString &podmienka)
{
    // The table's shape is taken from the live table: zdroj when rows move into a _delete table,
    // ciel when they come back.
    const QString ziva = ciel.endsWith(QStringLiteral("_delete"), Qt::CaseInsensitive) ? zdroj : ciel;
    bool ok = true;
    const std::optional<TvarTabulky> tvar = tvarTabulkyRoka(db(), popis, ziva, year(), &ok);
    EXPECT_TRUE(tvar.has_value()) << "no table " << ziva.toStdString();
    return tvar ? presunRiadkov(ciel, zdroj, popis, *tvar, podmienka) : QString();
}

void OfficeFixture::paymentKinds(const QStringList &kinds)
{
    exec(QStringLiteral("create table druhplatby (druhplatby varchar(30) NULL)"));
    for (const QString &kind : kinds)
        exec(QStringLiteral("insert into druhplatby values (") + sql::quote(kind) + u')');
}
