#pragma once

// Both databases of a fresh office, as officedata::buildDatabases builds them, for a test's
// working folder. Building them runs every schema script (most of a short test's time), so the
// first test process of a test binary that asks for an office of given options builds it once
// in the build folder (tests/office-cache) and every test gets a copy of the files of its own,
// readable and writable by their owner only. A copy is made from the same scripts by the same
// program: the cache is keyed by the scripts as they run (their column lists as the program
// describes its tables then, which a test may extend), the data folder's other files, the
// year's names, the demo data, the day, and the running test program's own file (its size and
// time), so a rebuilt engine or a changed script builds anew.

#include "officedata.h"

#include <QString>

namespace officecache {

bool buildDatabases(const QString &folder, const officedata::BuildOptions &options, QString *error = nullptr);

} // namespace officecache
