// The database file of an instance's global temporary tables (##name), shared by its
// connections.

#include "platform/sql/sqlite/sqlite_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QUuid>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace sql::sqlite {

namespace {

// The global temporary tables (##name) of one instance live in a database file of their
// own, attached by every connection of the instance and deleted when the last one closes.
struct SharedTemp {
    QString path;
    int users = 0;
};

// Never destroyed: connections held in process-wide variables close during static
// destruction, after any ordinary static would be gone.
QMutex &tempMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QHash<QString, SharedTemp> &tempStores()
{
    static auto *stores = new QHash<QString, SharedTemp>;
    return *stores;
}

const QString tempPrefix = QStringLiteral("objednavky-gtemp-");

// Files of instances that ended without closing (killed, crashed) are removed by the next.
void removeStaleTempStores()
{
#ifdef Q_OS_UNIX
    QDir dir(QDir::tempPath());
    const QStringList files = dir.entryList({tempPrefix + u'*'}, QDir::Files);
    for (const QString &f : files) {
        const qsizetype dash = f.indexOf(u'-', tempPrefix.size());
        bool ok = false;
        const qint64 pid = f.mid(tempPrefix.size(), dash - tempPrefix.size()).toLongLong(&ok);
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            dir.remove(f);
    }
#endif
}

} // namespace

QString acquireTempStore(const QString &key)
{
    QMutexLocker lock(&tempMutex());
    SharedTemp &t = tempStores()[key];
    if (t.users == 0 && tempStores().size() == 1)
        removeStaleTempStores();
    if (t.users == 0) {
        t.path = QDir(QDir::tempPath())
                     .filePath(tempPrefix
                               + QString::number(QCoreApplication::applicationPid()) + u'-'
                               + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db"));
        // The work tables hold the user's documents and budget.
        createPrivately(t.path);
    }
    ++t.users;
    return t.path;
}

void releaseTempStore(const QString &key)
{
    QMutexLocker lock(&tempMutex());
    auto it = tempStores().find(key);
    if (it == tempStores().end())
        return;
    if (--it->users > 0)
        return;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(it->path + QLatin1String(suffix));
    tempStores().erase(it);
}

} // namespace sql::sqlite
