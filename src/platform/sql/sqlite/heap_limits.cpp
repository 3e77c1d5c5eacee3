// What the embedded engine may take of the process's memory, and what one statement may take
// of its texts and values.

#include "platform/sql/sqlite/sqlite_connection.h"

#include <atomic>

namespace sql::sqlite {

namespace {

// What one statement may take: a value of maxValueBytes, a statement text of 64 MB, and the
// memory of the process's engine as a whole (past the limit a statement fails for want of
// memory). The time limit is the progress handler's; these keep a statement that builds ever
// longer values or rows from taking the memory before that limit is reached.
inline constexpr int maxStatementBytes = 64 * 1024 * 1024;
inline constexpr sqlite3_int64 heapHardLimit = sqlite3_int64(2) << 30; // 2 GB

// The engine's heap is counted here, with one atomic counter, and not by the engine's own
// statistics: those take a process-wide lock around every allocation and release, and a run
// over a year's documents makes millions of them. The page caches are bounded by each
// connection's cache size and the in-memory work tables cannot give way, so the engine's soft
// limit, which needs its statistics, would change nothing.
struct CountedHeap {
    static inline sqlite3_mem_methods system{};
    static inline std::atomic<sqlite3_int64> used{0};

    static void *allocate(int bytes)
    {
        if (used.load(std::memory_order_relaxed) + bytes > heapHardLimit)
            return nullptr;
        void *p = system.xMalloc(bytes);
        if (p)
            used.fetch_add(system.xSize(p), std::memory_order_relaxed);
        return p;
    }
    static void release(void *p)
    {
        if (!p)
            return;
        used.fetch_sub(system.xSize(p), std::memory_order_relaxed);
        system.xFree(p);
    }
    static void *reallocate(void *p, int bytes)
    {
        const int before = system.xSize(p);
        if (bytes > before && used.load(std::memory_order_relaxed) + (bytes - before) > heapHardLimit)
            return nullptr;
        void *q = system.xRealloc(p, bytes);
        if (q)
            used.fetch_add(sqlite3_int64(system.xSize(q)) - before, std::memory_order_relaxed);
        return q;
    }
};

} // namespace

// Before the engine's first use in the process (a configuration made later is refused by the
// engine, and then its own statistics keep the same limit, its page caches giving way past
// half of it).
void limitHeap()
{
    static const bool configured = [] {
        sqlite3_mem_methods counted{};
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &CountedHeap::system) == SQLITE_OK) {
            counted = CountedHeap::system;
            counted.xMalloc = &CountedHeap::allocate;
            counted.xFree = &CountedHeap::release;
            counted.xRealloc = &CountedHeap::reallocate;
            if (sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK
                && sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK)
                return true;
        }
        sqlite3_soft_heap_limit64(heapHardLimit / 2);
        sqlite3_hard_heap_limit64(heapHardLimit);
        return false;
    }();
    Q_UNUSED(configured);
}

void limitResources(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, maxStatementBytes);
}

} // namespace sql::sqlite
