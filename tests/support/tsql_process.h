#pragma once

// Statements run by another process on the databases of a folder (the tsql tool, whose target
// the test binary depends on), as the accounting system or another workstation writes them
// with plain SQL; each ends a line with ';'. Its output, a failed statement as an
// "ERROR: ..." line.

#include <QString>

QString tsqlProcess(const QString &folder, const QString &script);
