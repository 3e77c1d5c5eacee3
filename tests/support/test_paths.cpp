#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace testpaths {

namespace {

struct Folders {
    QString source;
    QString binary;
};

// The source folder that the build folder's CMakeCache.txt names; empty when the folder
// holds no cache.
QString configuredSource(const QDir &build)
{
    QFile cache(build.filePath(QStringLiteral("CMakeCache.txt")));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    static const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QDir::cleanPath(QString::fromUtf8(line.mid(key.size())));
    }
    return QString();
}

Folders find()
{
    // The program's own file, whatever the working folder and however it was started.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QDir dir = QFileInfo(program).absoluteDir();
    do {
        const QString source = configuredSource(dir);
        if (!source.isEmpty())
            return {source, dir.absolutePath()};
    } while (dir.cdUp());
    // Without the folders no fixture can be found: every test would fail on a missing file.
    std::fprintf(stderr, "No build folder (CMakeCache.txt) above %s\n", qPrintable(program));
    std::abort();
}

const Folders &folders()
{
    static const Folders found = find();
    return found;
}

} // namespace

QString sourceDir()
{
    return folders().source;
}

QString binaryDir()
{
    return folders().binary;
}

} // namespace testpaths
