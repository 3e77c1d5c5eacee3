#include "tsql_process.h"

#include <QProcess>
#include "support/test_paths.h"

QString tsqlProcess(const QString &folder, const QString &script)
{
    QProcess p;
    p.start((testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql")), {QStringLiteral("--dir"), folder});
    if (!p.waitForStarted())
        return QStringLiteral("ERROR: the tsql tool did not start");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return QStringLiteral("ERROR: the tsql tool did not finish");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}
