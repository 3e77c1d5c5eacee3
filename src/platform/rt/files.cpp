#include "platform/rt/files.h"

#include <QFile>
#include <QFileInfo>

namespace rt {

OwnerOnlySaveFile::~OwnerOnlySaveFile()
{
    removeMadeFile();
}

bool OwnerOnlySaveFile::open(OpenMode mode)
{
    if (!QFileInfo::exists(fileName())) {
        QFile made(fileName());
        made_ = made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    if (QSaveFile::open(mode))
        return true;
    removeMadeFile();
    return false;
}

bool OwnerOnlySaveFile::commit()
{
    const bool saved = QSaveFile::commit();
    if (saved)
        made_ = false;
    else
        removeMadeFile();
    return saved;
}

void OwnerOnlySaveFile::removeMadeFile()
{
    if (made_)
        QFile::remove(fileName());
    made_ = false;
}

} // namespace rt

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt {

std::optional<QByteArray> readFileToSend(const QString &path, qint64 maxBytes, QString *realPath, QString *error)
{
    const auto fail = [error](const QString &text) -> std::optional<QByteArray> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const QString prilisVelky = QStringLiteral("je väčší ako ")
                                + (maxBytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(maxBytes / (1024 * 1024))
                                                           : QStringLiteral("%1 B").arg(maxBytes));
#ifdef Q_OS_UNIX
    // Opened once, without following a link in its last part and without waiting on a pipe;
    // everything is then judged on the file opened, never again on the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ELOOP ? QStringLiteral("je odkaz na iný súbor") : QStringLiteral("sa nedá otvoriť"));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(QStringLiteral("sa nedá otvoriť"));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("nie je obyčajný súbor"));
    if (st.st_nlink != 1)
        return fail(QStringLiteral("má viac mien (pevný odkaz)"));
    if (st.st_size > maxBytes)
        return fail(prilisVelky);
    if (realPath) {
        // The opened file's own path, whatever was done to the name meanwhile.
        *realPath = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
        if (realPath->isEmpty())
            *realPath = QFileInfo(path).canonicalFilePath();
    }
#else
    QFile file(path);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return fail(QStringLiteral("nie je obyčajný súbor"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("sa nedá otvoriť"));
    if (file.size() > maxBytes)
        return fail(prilisVelky);
    if (realPath)
        *realPath = info.canonicalFilePath();
#endif
    // The file may grow after the check: never more than the bound is read.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return fail(prilisVelky);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("sa nedá prečítať"));
    return data;
}

} // namespace rt
