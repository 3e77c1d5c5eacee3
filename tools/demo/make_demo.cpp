// make-demo [--if-missing] [--year YYYY] FOLDER
// Creates the demo office in FOLDER: its INI files and its two databases with the demo
// data of the year (today's year by default). With --if-missing an existing office is
// left as it is.

#include "officedata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    bool ifMissing = false;
    int year = officedata::YearNames::currentYear();
    QString folder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--if-missing") {
            ifMissing = true;
        } else if (a == u"--year" && i + 1 < args.size()) {
            bool ok = false;
            year = args[++i].toInt(&ok);
            if (!ok || year < 2009 || year > 9999) {
                err << "make-demo: bad year " << args[i] << Qt::endl;
                return 2;
            }
        } else if (!a.startsWith(u"--") && folder.isEmpty()) {
            folder = a;
        } else {
            err << "usage: make-demo [--if-missing] [--year YYYY] FOLDER" << Qt::endl;
            return 2;
        }
    }
    if (folder.isEmpty()) {
        err << "usage: make-demo [--if-missing] [--year YYYY] FOLDER" << Qt::endl;
        return 2;
    }
    folder = QDir(folder).absolutePath();
    const QString systemDb = QDir(folder).filePath(QString::fromLatin1(officedata::systemDatabaseFile));
    if (QFileInfo::exists(systemDb)) {
        if (ifMissing)
            return 0;
        err << "make-demo: " << folder << " holds an office already" << Qt::endl;
        return 1;
    }
    QString error;
    if (!officedata::createDemoOffice(folder, officedata::YearNames::forYear(year), &error)) {
        err << "make-demo: " << error << Qt::endl;
        // Leave no half-built office behind: the next start would take it for a finished one.
        for (const char *file : {officedata::systemDatabaseFile, officedata::accountingDatabaseFile})
            for (const char *ending : {"", "-wal", "-shm", "-journal"})
                QFile::remove(QDir(folder).filePath(QString::fromLatin1(file) + QString::fromLatin1(ending)));
        return 1;
    }
    QTextStream(stdout) << "Demo office created in " << folder << Qt::endl;
    return 0;
}
