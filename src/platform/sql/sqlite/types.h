#pragma once

// Column descriptions from the types a table declares.

#include "platform/sql/sql.h"

namespace sql::sqlite {

// The field description for a declared type as SQL Server writes it ("char(24)",
// "numeric(14,2)", "int", "datetime") or as the embedded engine stores it
// ("numeric real(14,2)", "datetime text"). An empty declared type gives type X.
FieldInfo fieldFromDeclaredType(const QString &name, const QString &declaredType);

} // namespace sql::sqlite
