#pragma once

// What the budget operations' files share: the user's budget work table (its name, a column
// of its row being updated, the insert naming its columns), the nine codes of the budget key,
// the month of the provisional budget, and the shell's executor and commit, through which
// every budget operation runs its statements on the write connection.

#include <QString>
#include <QStringList>

#include "budget/SpojeUctovnictva.h"

// The work table: G_BUDGET_HELPER_TABLE.
QString T();
// "T.pol" and so on: a column of the work table's row being updated.
QString TS(const char *column);
// "insert into <table> (<the work table's columns>) ": the values or the select follow.
QString vlozDoPomRozpoctu(const QString &table);

// The nine codes of the budget key in their order (kodyRiadku) as a list.
QStringList vsetkyKody();

// The month of the provisional budget as the month conditions write it: a whole number
// without leading zero.
QString MESIAC();

// The shell's executor, commit and rollback; the notice window hidden.
bool STMT(const QString &statement, bool showErrors = true);
bool COMMIT();
void ROLLBACK();
void skryInfo();
