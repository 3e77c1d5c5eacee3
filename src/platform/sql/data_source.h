#pragma once

// What the engine that serves a data source says of it before any connection is made
// (the engines' EngineKind, engine.h): whether it is a database file of this computer (a
// path the office's INI files may write the Windows way), and the name its database answers
// to in <db>.dbo.<table> (a file's base name, else the data source as it is named).

#include "platform/sql/sql.h"

namespace sql {

bool namesDatabaseFile(const ConnectionSettings &settings);
QString databaseName(const ConnectionSettings &settings);

} // namespace sql
