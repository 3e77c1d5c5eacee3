#pragma once

// What the recomputation's files share of a run: its statements go through the shell's
// executor on the write connection, and its reads run on the write connection, which holds
// the run's own uncommitted changes.

#include <QString>

namespace sql {
class Select;
}

// A statement of the run through the shell's executor; false (shown by it) when it failed.
bool vykonaj(const QString &statement);
// A query of the run; false, after its boxes and "Chyba pri čítaní", when it failed.
bool citaj(sql::Select &q);
