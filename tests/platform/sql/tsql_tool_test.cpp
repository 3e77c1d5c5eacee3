// The tsql tool: a script with GO and ';' separators, result sets printed tab-separated,
// errors reported on one line without stopping the run, exit status 1 after a failure.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status = -1;
    QString out;
};

ToolRun tsql(const QStringList &args, const QString &input)
{
    QProcess p;
    p.start(QStringLiteral(OBJEDNAVKY_BINARY_DIR "/tools/tsql/tsql"), args);
    if (!p.waitForStarted())
        return {};
    p.write(input.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(TsqlTool, RunsAScriptAndPrintsResults)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const QString script = QStringLiteral(
        "-- a comment line\n"
        "create table p (kod char(4), nazov varchar(30), suma numeric(10,2))\n"
        "GO\n"
        "insert into p values ('A1', 'Čerstvé pečivo', 12.5);\n"
        "insert into p values ('B2', NULL, 0.1 + 0.2);\n"
        "insert into uctovnictvo.dbo.nikde values (1)\n"
        "go\n"
        "select kod, nazov, suma\n"
        "from p order by kod;\n"
        "select count(*) as pocet from p;\n");
    const ToolRun r = tsql({QStringLiteral("--dir"), folder}, script);
    EXPECT_EQ(r.status, 1) << "a statement failed";
    const QString expected = QStringLiteral(
        "ERROR: Invalid object name 'uctovnictvo.dbo.nikde'.\n"
        "kod\tnazov\tsuma\n"
        "A1  \tČerstvé pečivo\t12.5\n"
        "B2  \tNULL\t0.3\n"
        "pocet\n"
        "2\n");
    EXPECT_EQ(r.out.toStdString(), expected.toStdString());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/objednavky.db")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/uctovnictvo.db")));

    // The databases stay: a second run from a file sees the rows, and succeeds.
    QFile file(dir.filePath(QStringLiteral("q.sql")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select rtrim(kod) + '/' + nazov from p where suma > 1\n");
    file.close();
    const ToolRun again = tsql({QStringLiteral("--dir"), folder, file.fileName()}, QString());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out.toStdString(), std::string("rtrim(kod) + '/' + nazov\nA1/Čerstvé pečivo\n"));
}

} // namespace
