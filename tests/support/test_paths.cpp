#include "support/test_paths.h"

#include "officedata.h"

#include <cstdio>
#include <cstdlib>

namespace testpaths {

namespace {

const officedata::BuildFolders &folders()
{
    const officedata::BuildFolders &found = officedata::buildFolders();
    // Without the folders no fixture can be found: every test would fail on a missing file.
    if (found.source.isEmpty()) {
        std::fprintf(stderr, "No build folder (CMakeCache.txt) above the running program\n");
        std::abort();
    }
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
