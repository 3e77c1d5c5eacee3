/*
 * Starts the build folder's tsql tool as a separate process, either feeding it a script and
 * collecting its output, or leaving it running with a transaction open for the caller to end.
 */
#include "tsql_process.h"

#include <QProcess>
#include <QTemporaryFile>
#include "support/test_paths.h"

QString tsqlProcess(const QString &folder, const QString &script, int *exitCode)
{
    if (exitCode)
        *exitCode = -1;
    QProcess p;
    p.start((testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql")), {QStringLiteral("--dir"), folder});
    if (!p.waitForStarted())
        return QStringLiteral("ERROR: the tsql tool did not start");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return QStringLiteral("ERROR: the tsql tool did not finish");
    // A crash keeps the -1 set at the start, as the early returns do.
    if (exitCode && p.exitStatus() == QProcess::NormalExit)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

bool tsqlHoldsTheWriteLock(const QString &folder, QProcess &process, QTemporaryFile &script)
{
    if (!script.open())
        return false;
    // The condition matches no row, so the write changes no data; nothing here commits it.
    script.write("BEGIN TRAN;\nupdate paramsam set hodnota=hodnota where 1=0;\n");
    // The tool opens the script by name, so the buffered text must reach the file first.
    script.flush();
    process.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"),
                  {QStringLiteral("--dir"), folder, QStringLiteral("--hold"), script.fileName()});
    if (!process.waitForStarted())
        return false;
    QByteArray out;
    // The word may arrive in pieces, so output accumulates; the 30 seconds bound each wait, not
    // the whole loop.
    while (!out.contains("HELD") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    return out.contains("HELD");
}
