#pragma once

namespace os {

// Gives the system back the heap memory the process has freed: a run over a year's
// documents builds work tables and sorts of many megabytes in memory and frees them when it
// ends, and the C library would otherwise keep those pages as the process's own. Does
// nothing where the C library has no such call.
void returnFreedMemory();

} // namespace os
