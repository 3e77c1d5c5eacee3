#pragma once

// What the order form's files share among themselves (the form, the order's row, its
// companion row and the history of its totals): how an item text, an amount and the grid's
// decimals are written, a field of a numbered line, and the installation test. Not for use
// outside the order form.

#include "core/Funkcie.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QLatin1String>
#include <QString>

#include <algorithm>

namespace objednavky {

// Item texts and the text part keep no apostrophe: it becomes a double quote.
inline QString tq(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u'\'', u'"');
    return sql::quote(t);
}

inline QString cislo14(double value) { return rt::numberToText(rt::round(value, 2), 14, 2); }

// The field of line n: g("SPOLU", 3) is SPOLU3.
inline QString g(const char *base, int n) { return QLatin1String(base) + QString::number(n); }

} // namespace objednavky
