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

#include <memory>

#ifdef Q_OS_WIN
#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt {

namespace {

// One opening of a file for reading and what that opening says of the file: everything is
// judged on it, never again on the name. The platforms differ only in how the file is opened
// and asked.
struct OpenedFile {
    std::unique_ptr<QFile> file; // null when it could not be opened
    bool link = false;           // a link (on Windows any reparse point) stands in the name's place
    bool regular = false;        // a regular file on a disk
    quint64 names = 0;           // how many names it has (a hard link is a second one)
    qint64 size = 0;
    QString path; // the opened file's own path; empty when the system does not say
};

#ifdef Q_OS_WIN
OpenedFile openOnce(const QString &path)
{
    OpenedFile opened;
    // The reparse point itself is opened, never what it leads to (a symbolic link or a
    // junction is seen, not followed); others may read it meanwhile, nobody may change it.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return opened;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
        opened.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        opened.regular = GetFileType(handle) == FILE_TYPE_DISK
                         && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        opened.names = info.nNumberOfLinks;
        opened.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    }
    std::wstring own(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, own.data(), DWORD(own.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < own.size()) {
        QString p = QString::fromWCharArray(own.data(), int(length));
        if (p.startsWith(QLatin1String("\\\\?\\UNC\\")))
            p = QStringLiteral("\\\\") + p.mid(8);
        else if (p.startsWith(QLatin1String("\\\\?\\")))
            p = p.mid(4);
        opened.path = QDir::fromNativeSeparators(p);
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return opened;
    }
    opened.file = std::make_unique<QFile>();
    if (!opened.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        opened.file.reset();
    }
    return opened;
}
#else
OpenedFile openOnce(const QString &path)
{
    OpenedFile opened;
    // Without following a link in its last part and without waiting on a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        opened.link = errno == ELOOP;
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        opened.regular = S_ISREG(st.st_mode);
        opened.names = quint64(st.st_nlink);
        opened.size = qint64(st.st_size);
    }
    opened.path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    opened.file = std::make_unique<QFile>();
    if (!opened.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        opened.file.reset();
    }
    return opened;
}
#endif

} // namespace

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
    const OpenedFile opened = openOnce(path);
    if (opened.link)
        return fail(QStringLiteral("je odkaz na iný súbor"));
    if (!opened.file)
        return fail(QStringLiteral("sa nedá otvoriť"));
    if (!opened.regular)
        return fail(QStringLiteral("nie je obyčajný súbor"));
    if (opened.names != 1)
        return fail(QStringLiteral("má viac mien (pevný odkaz)"));
    if (opened.size > maxBytes)
        return fail(prilisVelky);
    if (realPath)
        *realPath = opened.path.isEmpty() ? QFileInfo(path).canonicalFilePath() : opened.path;
    // The file may grow after the check: never more than the bound is read.
    QByteArray data = opened.file->read(maxBytes + 1);
    if (data.size() > maxBytes)
        return fail(prilisVelky);
    if (opened.file->error() != QFileDevice::NoError)
        return fail(QStringLiteral("sa nedá prečítať"));
    return data;
}

} // namespace rt
