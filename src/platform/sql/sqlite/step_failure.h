#pragma once

// A failure put in the way of the engine's own steps, so that a test shows what a statement the
// engine runs in several steps leaves where any one of them fails (a full disk, a lost lock):
// from the call on, the n-th step that runs (1: the next) fails; 0 fails none. The steps are
// the statements the engine runs for a statement of the batch and the work it does after them
// (triggers, indexes, identity counters).

namespace sql::sqlite {

void failStep(int n);

} // namespace sql::sqlite
