#pragma once

// The order of texts under the office's collation (SQL_Slovak_CP1250_CI_AS, every text
// column's), as ORDER BY gives it on either engine; sql::collationKey tells the same texts equal.

#include <QString>

namespace sql {

// Below 0 where `a` comes first, 0 where the collation weighs them alike (blanks after them,
// letters' case and width aside; their keys are then the same), above 0 else.
int collationCompare(const QString &a, const QString &b);

} // namespace sql
