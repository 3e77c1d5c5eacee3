#pragma once

// Statements run by another process on the databases of a folder (the tsql tool, whose target
// the test binary depends on), as the accounting system or another workstation writes them
// with plain SQL; each ends a line with ';'. Its output, a failed statement as an
// "ERROR: ..." line; `exitCode`, where given, gets the tool's exit status (-1: it did not end).

#include <QString>

class QProcess;
class QTemporaryFile;

QString tsqlProcess(const QString &folder, const QString &script, int *exitCode = nullptr);

// Another workstation's process that begins a write on the folder's databases and holds its
// lock until its input ends (close its write channel, then wait for it): the script is kept
// in `script`. True once it holds the lock.
bool tsqlHoldsTheWriteLock(const QString &folder, QProcess &process, QTemporaryFile &script);
