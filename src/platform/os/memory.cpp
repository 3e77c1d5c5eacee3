/*
 * Compares the process's own resident memory before and after pieces of work, and trims the heap
 * once the growth passes an allowance; begin() lowers the mark that end() tests.
 */
#include "platform/os/memory.h"

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <unistd.h>
#endif

namespace os {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::size_t ownResidentBytes()
{
#if defined(__linux__)
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    unsigned long shared = 0;
    // The counts are pages: resident 500 and shared 200 leave 300. The comparison keeps the
    // unsigned subtraction from wrapping.
    const bool read = std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared) == 3 && resident > shared;
    std::fclose(statm);
    return read ? std::size_t(resident - shared) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
#else
    return 0;
#endif
}

void FreedMemory::begin()
{
    const std::size_t now = ownResidentBytes();
    if (now > 0 && (low_ == 0 || now < low_))
        low_ = now;
}

bool FreedMemory::end()
{
    const std::size_t now = ownResidentBytes();
    // With low_ 100 and allowance_ 20, 120 still returns false and 121 gives back.
    if (now > 0 && low_ > 0 && now <= low_ + allowance_)
        return false;
    returnFreedMemory();
    low_ = 0;
    return true;
}

} // namespace os
