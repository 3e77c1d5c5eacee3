#include "office_cache.h"

#include "support/test_paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace officecache {

namespace {

const char *const databaseFiles[] = {officedata::systemDatabaseFile, officedata::accountingDatabaseFile};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Every file the scripts are read from, by name and content, in a fixed order; a script as it
// runs for the year, its column lists written out as the program describes its tables now (a
// test may describe a column more).
void addFolder(QCryptographicHash &hash, const QString &folder, const officedata::YearNames &names)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &path : files) {
        QFile f(path);
        hash.addData(path.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = f.readAll();
        if (path.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive))
            hash.addData(officedata::substitute(QString::fromUtf8(content), names).toUtf8());
        else
            hash.addData(content);
        hash.addData(QByteArrayView("\0", 1));
    }
}

QString cacheKey(const officedata::BuildOptions &options)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString stamp = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(program.absoluteFilePath())
                              .arg(program.size())
                              .arg(program.lastModified().toMSecsSinceEpoch())
                              .arg(options.names.year, options.names.suffix)
                              .arg(options.demoData ? 1 : 0);
    hash.addData(stamp.toUtf8());
    hash.addData(QDate::currentDate().toString(Qt::ISODate).toUtf8());
    addFolder(hash, officedata::schemaDir(), options.names);
    addFolder(hash, officedata::demoDir(), options.names);
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// The file's bytes into a new file of the folder, its owner's alone from its creation on.
bool copyPrivate(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        setError(error, QStringLiteral("Cannot copy %1 to %2").arg(from, to));
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        setError(error, QStringLiteral("Cannot write ") + to);
        return false;
    }
    return true;
}

// Entries of the same program made from other builds or days: gone once they are old enough
// that no test of theirs can still be copying them.
void pruneOlder(const QDir &programFolder, const QString &keep)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-600);
    for (const QFileInfo &entry : programFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != keep && entry.lastModified() < before)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// The cached entry for the options, built when missing; empty (and the error said) on failure.
QString cachedEntry(const officedata::BuildOptions &options, QString *error)
{
    const QString key = cacheKey(options);
    const QDir programFolder(QDir(testpaths::binaryDir())
                                 .filePath(QStringLiteral("tests/office-cache/")
                                           + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    const QString entry = programFolder.filePath(key);
    if (QFileInfo::exists(QDir(entry).filePath(QString::fromLatin1(officedata::systemDatabaseFile))))
        return entry;
    if (!QDir().mkpath(programFolder.absolutePath())) {
        setError(error, QStringLiteral("Cannot create ") + programFolder.absolutePath());
        return QString();
    }
    // Built aside and renamed into place whole, so that a test of another process sees either
    // no entry or a complete one; of two processes building at once, the second's rename fails
    // and it takes the first's.
    QTemporaryDir building(programFolder.filePath(QStringLiteral("building-XXXXXX")));
    if (!building.isValid()) {
        setError(error, QStringLiteral("Cannot create a folder in ") + programFolder.absolutePath());
        return QString();
    }
    if (!officedata::buildDatabases(building.path(), options, error))
        return QString();
    // Only the databases: the engine's other files of a folder are made by whoever opens it.
    for (const QFileInfo &file : QDir(building.path()).entryInfoList(QDir::Files)) {
        bool database = false;
        for (const char *name : databaseFiles)
            database = database || file.fileName() == QString::fromLatin1(name);
        if (database)
            continue;
        // A write-ahead log still holding pages would be part of the database.
        if (file.fileName().endsWith(QStringLiteral("-wal")) && file.size() > 0) {
            setError(error, QStringLiteral("The office's log was left unmerged: ") + file.absoluteFilePath());
            return QString();
        }
        QFile::remove(file.absoluteFilePath());
    }
    if (QDir().rename(building.path(), entry))
        building.setAutoRemove(false);
    if (!QFileInfo::exists(QDir(entry).filePath(QString::fromLatin1(officedata::systemDatabaseFile)))) {
        setError(error, QStringLiteral("Cannot keep the office in ") + entry);
        return QString();
    }
    pruneOlder(programFolder, key);
    return entry;
}

} // namespace

bool buildDatabases(const QString &folder, const officedata::BuildOptions &options, QString *error)
{
    const QDir target(folder);
    if (!target.exists()) {
        setError(error, QStringLiteral("No such folder: ") + folder);
        return false;
    }
    for (const char *file : databaseFiles) {
        if (QFileInfo::exists(target.filePath(QString::fromLatin1(file)))) {
            setError(error, QStringLiteral("Database exists already: ") + target.filePath(QString::fromLatin1(file)));
            return false;
        }
    }
    const QString entry = cachedEntry(options, error);
    if (entry.isEmpty())
        return false;
    for (const char *file : databaseFiles) {
        const QString name = QString::fromLatin1(file);
        if (!copyPrivate(QDir(entry).filePath(name), target.filePath(name), error))
            return false;
    }
    return true;
}

} // namespace officecache
