#pragma once

#include <cstddef>

namespace os {

// Gives the system back the heap memory the process has freed: a run over a year's
// documents builds work tables and sorts of many megabytes in memory and frees them when it
// ends, and the C library would otherwise keep those pages as the process's own. Does
// nothing where the C library has no such call.
void returnFreedMemory();

// The process's own resident memory in bytes now: its heap and other anonymous memory, not
// the pages of mapped files (the office's databases read through their map), which the
// system shares and takes back by itself; 0 where the system does not tell it.
std::size_t ownResidentBytes();

// Gives the freed heap back after pieces of work that left the process larger. Giving back
// walks every free block of the heap and costs tens of milliseconds where much was freed in
// small blocks, also after a piece of work that took and freed only blocks that were already
// the process's own and left it no larger. begin() notes the own resident memory as a piece
// of work begins; end() gives back (returnFreedMemory) only when it has grown by more than
// the allowance over the lowest begin() saw since memory was last given back, so what
// pieces of work leave behind adds up to at most the allowance between two givings back.
// Where it is not known, end() always gives back.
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
