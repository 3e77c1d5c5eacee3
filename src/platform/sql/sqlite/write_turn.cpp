#include "platform/sql/sqlite/write_turn.h"

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#endif

namespace sql::sqlite {

#if defined(Q_OS_LINUX) && defined(F_OFD_SETLK)

namespace {

// The file: the next place's number in its first eight bytes; the places' bytes from
// `places` on, a place's byte chosen by its number within a ring of `ring` bytes; from
// `moments` on, eight bytes a place: when its writer last asked whether it is first. A writer
// looks back `ahead` places for one that still waits: far more writers than ever wait at once.
constexpr off_t counter = 0;
constexpr off_t places = 4096;
constexpr std::uint64_t ring = 1 << 16;
constexpr std::uint64_t ahead = 1 << 15;
constexpr off_t moments = places + off_t(ring);

off_t placeOf(std::uint64_t ticket)
{
    return places + off_t(ticket % ring);
}

off_t momentOf(std::uint64_t place)
{
    return moments + off_t(place % ring) * off_t(sizeof(std::int64_t));
}

std::int64_t nowMs()
{
    struct timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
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

// The first byte of the range on which another open file description holds a lock; -1 when
// none does.
off_t heldByOthers(int fd, off_t start, off_t length)
{
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type == F_UNLCK)
        return -1;
    return qMax(l.l_start, start);
}

} // namespace

WriteTurn::WriteTurn(const QString &databaseFile, int keepMs) : keepMs_(keepMs)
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

void WriteTurn::noteAsked(std::int64_t now)
{
    asked_ = now;
    // Unwritten, the place looks not asked for: the others pass it over, as a stopped one.
    const bool written = pwrite(fd_, &now, sizeof now, momentOf(ticket_)) == ssize_t(sizeof now);
    Q_UNUSED(written);
}

// Whether the writer of a place held by another asked within the bound. A moment ahead of
// this one's clock by more than the bound was never written by this machine's clock: the
// place is not trusted to be asked for.
bool WriteTurn::askedLately(std::uint64_t place, std::int64_t now) const
{
    std::int64_t asked = 0;
    if (pread(fd_, &asked, sizeof asked, momentOf(place)) != ssize_t(sizeof asked))
        return false;
    return asked <= now + keepMs_ && now - asked <= keepMs_;
}

// Whether a place of the ring from `from` up to `to` (one past the last, within the ring) is
// held by a writer that still asks. Each held place found is looked at once: the lock that
// the system reports first may lie anywhere in the range, so the range is split around it.
bool WriteTurn::waiterIn(std::uint64_t from, std::uint64_t to, std::int64_t now) const
{
    std::uint64_t pending[2][64];
    int count = 0;
    pending[0][count] = from;
    pending[1][count] = to;
    ++count;
    int looked = 0;
    while (count > 0) {
        --count;
        const std::uint64_t a = pending[0][count], b = pending[1][count];
        if (a >= b)
            continue;
        const off_t held = heldByOthers(fd_, places + off_t(a), off_t(b - a));
        if (held < 0)
            continue;
        const std::uint64_t place = std::uint64_t(held - places);
        if (askedLately(place, now))
            return true;
        // More places passed over than there is room to follow: counted as waiting, so
        // that this writer rather waits than goes before a writer that still asks.
        if (++looked > 4096 || count + 2 > 64)
            return true;
        pending[0][count] = a;
        pending[1][count] = place;
        ++count;
        pending[0][count] = place + 1;
        pending[1][count] = b;
        ++count;
    }
    return false;
}

bool WriteTurn::othersWait() const
{
    return fd_ >= 0 && waiterIn(0, ring, nowMs());
}

bool WriteTurn::takePlace()
{
    if (fd_ < 0)
        return false;
    // The number is taken under a lock of a moment; a writer whose process stopped while it
    // took one would hold every other: past the bound there is no line for this writer, and
    // it tries the lock as it would without one.
    const std::int64_t since = nowMs();
    while (!setLock(fd_, F_WRLCK, counter, 8, false)) {
        if (nowMs() - since > keepMs_)
            return false;
        usleep(1000);
    }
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
    if (inLine_)
        noteAsked(nowMs());
    setLock(fd_, F_UNLCK, counter, 8, false);
    return inLine_;
}

bool WriteTurn::join()
{
    return inLine_ || takePlace();
}

bool WriteTurn::first()
{
    if (!inLine_)
        return true;
    const std::int64_t now = nowMs();
    if (now - asked_ > keepMs_) {
        // This writer did not ask for longer than the bound: the others have passed its
        // place over, and it goes to the end of the line.
        leave();
        if (!takePlace())
            return true;
    } else {
        noteAsked(now);
    }
    // The places of the numbers just below this one's, in one or two runs of the ring.
    const std::uint64_t from = (ticket_ + ring - ahead) % ring;
    const std::uint64_t to = ticket_ % ring; // one past the last
    if (from < to)
        return !waiterIn(from, to, now);
    return !waiterIn(from, ring, now) && (to == 0 || !waiterIn(0, to, now));
}

void WriteTurn::leave()
{
    if (!inLine_)
        return;
    setLock(fd_, F_UNLCK, placeOf(ticket_), 1, false);
    inLine_ = false;
}

#else

WriteTurn::WriteTurn(const QString &, int) {}
WriteTurn::~WriteTurn() = default;
bool WriteTurn::othersWait() const { return false; }
bool WriteTurn::join() { return false; }
bool WriteTurn::first() { return true; }
void WriteTurn::leave() {}

#endif

} // namespace sql::sqlite
