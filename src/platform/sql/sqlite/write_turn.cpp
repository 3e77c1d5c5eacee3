#include "platform/sql/sqlite/write_turn.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sql::sqlite {

#if defined(Q_OS_LINUX) && defined(F_OFD_SETLK)

namespace {

// The file: the next place's number in its first eight bytes; the places' bytes from
// `places` on, a place's byte chosen by its number within a ring of `ring` bytes. A writer
// looks back `ahead` places for one that still waits: far more writers than ever wait at once.
constexpr off_t counter = 0;
constexpr off_t places = 4096;
constexpr std::uint64_t ring = 1 << 16;
constexpr std::uint64_t ahead = 1 << 15;

off_t placeOf(std::uint64_t ticket)
{
    return places + off_t(ticket % ring);
}

bool setLock(int fd, short type, off_t start, off_t length, bool wait)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether another open file description holds a lock on a byte of the range.
bool heldByOthers(int fd, off_t start, off_t length)
{
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &l) != 0)
        return false;
    return l.l_type != F_UNLCK;
}

} // namespace

WriteTurn::WriteTurn(const QString &databaseFile)
{
    if (databaseFile.isEmpty() || databaseFile == u":memory:")
        return;
    const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral("-turn"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

WriteTurn::~WriteTurn()
{
    if (fd_ >= 0)
        ::close(fd_); // gives up any place with it
}

bool WriteTurn::othersWait() const
{
    return fd_ >= 0 && heldByOthers(fd_, places, off_t(ring));
}

bool WriteTurn::join()
{
    if (inLine_)
        return true;
    if (fd_ < 0 || !setLock(fd_, F_WRLCK, counter, 8, true))
        return false;
    std::uint64_t next = 0;
    if (pread(fd_, &next, sizeof next, counter) != ssize_t(sizeof next))
        next = 0;
    // A place still held a whole ring behind is skipped.
    for (int tries = 0; tries < 64 && !inLine_; ++tries, ++next)
        if (setLock(fd_, F_WRLCK, placeOf(next), 1, false)) {
            ticket_ = next;
            inLine_ = true;
        }
    if (inLine_ && pwrite(fd_, &next, sizeof next, counter) != ssize_t(sizeof next)) {
        setLock(fd_, F_UNLCK, placeOf(ticket_), 1, false);
        inLine_ = false;
    }
    setLock(fd_, F_UNLCK, counter, 8, false);
    return inLine_;
}

bool WriteTurn::first() const
{
    if (!inLine_)
        return true;
    // The places of the numbers just below this one's, in one or two runs of the ring.
    const std::uint64_t from = (ticket_ + ring - ahead) % ring;
    const std::uint64_t to = ticket_ % ring; // one past the last
    if (from < to)
        return !heldByOthers(fd_, places + off_t(from), off_t(to - from));
    return !heldByOthers(fd_, places + off_t(from), off_t(ring - from)) && (to == 0 || !heldByOthers(fd_, places, off_t(to)));
}

void WriteTurn::leave()
{
    if (!inLine_)
        return;
    setLock(fd_, F_UNLCK, placeOf(ticket_), 1, false);
    inLine_ = false;
}

#else

WriteTurn::WriteTurn(const QString &) {}
WriteTurn::~WriteTurn() = default;
bool WriteTurn::othersWait() const { return false; }
bool WriteTurn::join() { return false; }
bool WriteTurn::first() const { return true; }
void WriteTurn::leave() {}

#endif

} // namespace sql::sqlite
