/*
 * Turns a Windows path into one of this machine in two steps: the start of the path chooses a base
 * that is taken as it is, and the remaining components are then looked up on disk one after
 * another. Drive folders come from a table shared by the whole process and guarded by a mutex, so
 * settings have to be made before the paths that depend on them are mapped.
 */
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace os {

namespace {
QMutex rootsMutex;
QHash<QChar, QString> &roots()
{
    static QHash<QChar, QString> table;
    return table;
}

// The entry of `folder` named `name` regardless of case; `name` when there is none.
QString matchEntry(const QString &folder, const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    const QString exact = folder.isEmpty() ? name : folder + u'/' + name;
    // The exact name wins, so where "Data" and "data" both exist each is still reached by its own
    // spelling, and the folder is listed only when needed.
    if (QFileInfo::exists(exact))
        return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}
} // namespace

void setDriveRoot(QChar drive, const QString &folder)
{
    QMutexLocker lock(&rootsMutex);
    roots().insert(drive.toLower(), QDir::fromNativeSeparators(folder));
}

QString driveRoot(QChar drive)
{
    {
        QMutexLocker lock(&rootsMutex);
        const auto it = roots().constFind(drive.toLower());
        if (it != roots().constEnd())
            return *it;
    }
    // The default is worked out anew on each call and not stored, so it follows a change of the
    // working folder.
    return QDir::current().filePath(QStringLiteral("drive_") + drive.toLower());
}

void clearDriveRoots()
{
    QMutexLocker lock(&rootsMutex);
    roots().clear();
}

QString mapPath(const QString &windowsPath)
{
    QString path = windowsPath.trimmed();
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return path;

    QString base;   // the part that is taken as it is
    QString rest;   // the components to match
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() && path.at(0).unicode() < 0x80) {
        base = driveRoot(path.at(0));
        // A root set as "/srv/c/" would double the slash; a lone "/" has to stay.
        while (base.size() > 1 && base.endsWith(u'/'))
            base.chop(1);
        rest = path.mid(2);
    } else if (path.startsWith(QLatin1String("//"))) {
        // \\server\share\...: the server and share are not on this disk to match.
        const qsizetype shareEnd = path.indexOf(u'/', path.indexOf(u'/', 2) + 1);
        if (shareEnd < 0)
            return path;
        base = path.left(shareEnd);
        rest = path.mid(shareEnd);
    } else if (path.startsWith(u'/')) {
        base = QStringLiteral("/");
        rest = path;
    } else {
        rest = path;
    }

    // Splitting drops a closing slash, so it is remembered here; the single slash of "c:/" does
    // not count.
    const bool trailingSlash = rest.endsWith(u'/') && rest.size() > 1;
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    QString result = base;
    for (const QString &part : parts) {
        // Each lookup happens in the folder found so far: with root /srv/c and "tlac" on disk,
        // "c:\TLAC\a.doc" first becomes /srv/c/tlac, and a.doc is then sought there.
        const QString name = matchEntry(result, part);
        if (result.isEmpty())
            result = name;
        else if (result.endsWith(u'/'))
            result += name;
        else
            result += u'/' + name;
    }
    if (result.isEmpty())
        return base.isEmpty() ? QStringLiteral(".") : base;
    if (trailingSlash && !result.endsWith(u'/'))
        result += u'/';
    return result;
}

Qt::CaseSensitivity fileNameCase()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

} // namespace os
