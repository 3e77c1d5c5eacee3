#pragma once

// The refill of the user's budget work table from the line's budget rules
// (budget/RozpocetRiadku.h).

// SHELLOKNO:AKTUALIZUJPOMROZPOCET. Replaces the rows of the work table with the year's
// budget lines the restriction allows, the non-budget line and the fixed social-benefit
// lines of the centres 1102 to 1105. Clears G_PROVISIONAL_BUDGET. True when every step
// succeeded.
bool AKTUALIZUJPOMROZPOCET();
// SHELLOKNO:SPECAKTUALIZUJPOMROZPOCET: writes into the emptied work table every line the
// budget rules give (the accounting budget's, the non-budget line, the fixed lines of the
// centres 1102 to 1105 with, under accounting control, their budgets from the accounting
// documents), each kind by one statement and committed. The last step of the refill.
bool SPECAKTUALIZUJPOMROZPOCET();
