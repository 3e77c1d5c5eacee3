#pragma once

#include <cstddef>

namespace os {

// Gives the system back the heap memory the process has freed: a run over a year's
// documents builds work tables and sorts of many megabytes in memory and frees them when it
// ends, and the C library would otherwise keep those pages as the process's own. Does
// nothing where the C library has no such call.
void returnFreedMemory();

// The process's resident size in bytes now; 0 where the system does not tell it.
std::size_t residentBytes();

// Gives the freed heap back after pieces of work that left the process larger. Giving back
// walks every free block of the heap and costs tens of milliseconds where much was freed in
// small blocks, also after a piece of work that took and freed only blocks that were already
// the process's own and left it no larger. begin() notes the resident size as a piece of work
// begins; end() gives back (returnFreedMemory) only when the resident size has grown by more
// than the allowance over the lowest begin() saw since memory was last given back, so what
// pieces of work leave behind adds up to at most the allowance between two givings back.
// Where the resident size is not known, end() always gives back.
class FreedMemory
{
public:
    explicit FreedMemory(std::size_t allowance) : allowance_(allowance) {}
    void begin();
    bool end(); // true when memory was given back

private:
    std::size_t allowance_;
    std::size_t low_ = 0; // 0: none seen since memory was last given back
};

} // namespace os
