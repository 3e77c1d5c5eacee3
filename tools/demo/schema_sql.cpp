// schema-sql [--year YYYY] [--centre CODE] [--fifteen]
// Writes the T-SQL that makes the system's tables in a new office database on its SQL
// Server to standard output: data/schema/system.sql and system_year.sql for the year (today's
// by default), with the table suffix of the cost centre when one is given, and for an office
// that keeps fifteen item lines per order orders15_year.sql after them. Every placeholder is
// replaced, the per-year tables' columns as the program describes them; the server runs the
// text as it stands.

#include "officedata.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto usage = [&err] {
        err << "usage: schema-sql [--year YYYY] [--centre CODE] [--fifteen]" << Qt::endl;
        return 2;
    };
    int year = officedata::YearNames::currentYear();
    QString centre;
    bool fifteen = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--year" && i + 1 < args.size()) {
            bool ok = false;
            year = args[++i].toInt(&ok);
            if (!ok || year < 2009 || year > 9999) {
                err << "schema-sql: bad year " << args[i] << Qt::endl;
                return 2;
            }
        } else if (a == u"--centre" && i + 1 < args.size()) {
            centre = args[++i];
        } else if (a == u"--fifteen") {
            fifteen = true;
        } else {
            return usage();
        }
    }
    const officedata::YearNames names = officedata::YearNames::forYear(year, centre);
    QStringList files{QStringLiteral("system.sql"), QStringLiteral("system_year.sql")};
    if (fifteen)
        files << QStringLiteral("orders15_year.sql");
    for (const QString &file : files) {
        QString script, error;
        if (!officedata::readScript(officedata::schemaDir() + u'/' + file, names, &script, &error)) {
            err << "schema-sql: " << error << Qt::endl;
            return 1;
        }
        out << "-- " << file << "\n" << script;
        if (!script.endsWith(u'\n'))
            out << '\n';
        // A batch of one file never runs into the next one's.
        out << "GO\n";
    }
    return 0;
}
