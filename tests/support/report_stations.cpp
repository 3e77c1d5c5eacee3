/*
 * Sets up workstation folders inside one office folder and runs a station program in several
 * processes at once, collecting what each prints. priprav has to run first for each station,
 * because spusti only passes the station's folder to the program as an argument. The processes are
 * held at a common starting point: each writes a first line, then a file named "start" appears in
 * the office folder. Results come back in the order of the stations passed in.
 */
#include "support/report_stations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include "support/test_paths.h"

namespace reportstations {

bool priprav(const QString &officeFolder, const QString &station, const QString &user)
{
    const QDir office(officeFolder);
    const QString folder = office.filePath(station);
    if (!QDir().mkpath(folder + QStringLiteral("/vzory")))
        return false;
    // The office's settings with the data source as an absolute path.
    QFile source(office.filePath(QStringLiteral("PARAMEUR.INI")));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QString ini = QString::fromUtf8(source.readAll());
    // The multiline option lets ^ match at any line, and the match stops at a slash or white
    // space, so "DSN=old.db/x" keeps its "/x" after the new path.
    ini.replace(QRegularExpression(QStringLiteral("^DSN=[^\\s/]*"), QRegularExpression::MultilineOption),
                QStringLiteral("DSN=") + office.absoluteFilePath(QStringLiteral("objednavky.db")));
    QFile param(folder + QStringLiteral("/PARAMEUR.INI"));
    QFile uziv(folder + QStringLiteral("/uziv.ini"));
    if (!param.open(QIODevice::WriteOnly) || !uziv.open(QIODevice::WriteOnly))
        return false;
    param.write(ini.toUtf8());
    // The name is padded to 20 columns and its lower-case form follows: "Eva" gives "Eva", 17
    // spaces, "eva".
    uziv.write((user.leftJustified(20, u' ') + user.toLower()).toUtf8() + "\r\n");
    const QDir definitions((testpaths::sourceDir() + QStringLiteral("/data/templates/reports")));
    for (const QString &name : definitions.entryList(QDir::Files))
        QFile::copy(definitions.filePath(name), folder + QStringLiteral("/vzory/") + name);
    return true;
}

std::vector<QStringList> spusti(const QString &program, const QString &officeFolder,
                                const std::vector<std::pair<QString, QString>> &stations, const QString &report,
                                int count)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto &[station, user] : stations) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(program);
        p->setArguments({QDir(officeFolder).filePath(station), report, QString::number(count)});
        p->start();
        processes.push_back(std::move(p));
    }
    // Each station opens its window first; then all print at once.
    std::vector<QByteArray> output(processes.size());
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &p = *processes[i];
        // A process that ends without writing a line also leaves the loop, so it cannot hold up
        // the others.
        while (!output[i].contains('\n') && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(1000);
            output[i] += p.readAllStandardOutput();
        }
    }
    QFile start(QDir(officeFolder).filePath(QStringLiteral("start")));
    start.open(QIODevice::WriteOnly);
    start.close();
    std::vector<QStringList> out;
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &p = *processes[i];
        p.waitForFinished(240000);
        // Appended, since the wait above may already have read part of the results.
        output[i] += p.readAllStandardOutput();
        QStringList lines = QString::fromUtf8(output[i]).split(u'\n', Qt::SkipEmptyParts);
        // A crash or non-zero exit code adds a last line, such as "EXIT 3" and the error output.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            lines << QStringLiteral("EXIT %1 %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
        out.push_back(lines);
    }
    return out;
}

} // namespace reportstations
