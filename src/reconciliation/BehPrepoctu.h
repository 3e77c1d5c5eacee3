#pragma once

// What the recomputation's files share of a run: its statements go through the shell's
// executor on the write connection, and its reads run on the write connection, which holds
// the run's own uncommitted changes.

#include "budget/KontextPenazi.h"

#include <QString>

#include <utility>

namespace sql {
class Select;
}

// One run of the recomputation, or one of its steps called alone, handed down to each of its
// steps: the inputs it works with and where its statements write. Its entry makes it, from the
// context the money path hands over or from the session's settings; nothing of it outlives
// the run.
struct Beh {
    explicit Beh(KontextPenazi k) : vstupy(std::move(k)) {}
    // The office's switches, the user's restriction, the agenda, and the reads of the write or
    // run under way.
    KontextPenazi vstupy;
    // The work table the statements write instead of the agenda's table; empty: the agenda's.
    QString ciel;
    // The work table holds some of the documents only (those of a condition).
    bool niektore = false;
};

// A statement of the run through the shell's executor; false (shown by it) when it failed.
bool vykonaj(const QString &statement);
// A query of the run; false, after its boxes and "Chyba pri čítaní", when it failed.
bool citaj(sql::Select &q);
