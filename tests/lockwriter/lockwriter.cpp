// A writer of an office's database, through the program's SQL layer on the embedded engine:
//
//   lockwriter <database file> <station> <rounds> <hold ms> [<pause ms> [<statements>]]
//
// writes `rounds` rows (station, round) into the table `zapisy` one after another, each in a
// transaction of its own that holds the write lock `hold` ms before its commit, with `pause`
// ms between a commit and the next write (0: back to back). `statements` (separated by ';',
// "{round}" standing for the round's number) run first in each transaction, as a save of
// another workstation writes (the office's lock of money, a document). After each commit it writes
//
//   ROUND <round> <ms waited for the lock> <ms the lock was held>
//
// ("HOLDING <round>" once it has the lock) and at the end "DONE <longest wait in ms>"; a failed write ends it with "FAILED <message>".

#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("lockwriter <database file> <station> <rounds> <hold ms> [<pause ms>]\n", stderr);
        return 2;
    }
    sql::ConnectionSettings settings;
    settings.engine = QStringLiteral("sqlite");
    settings.dataSource = args.at(1);
    settings.instance = args.at(2);
    settings.busyTimeoutMs = 120000;
    settings.statementTimeoutSeconds = 120;
    sql::Connection c(settings);
    if (!c.connect() || !c.setAutoCommit(false)) {
        std::printf("FAILED %s\n", qPrintable(c.lastError().text()));
        return 1;
    }
    const int rounds = args.at(3).toInt();
    const int hold = args.at(4).toInt();
    const int pause = args.size() > 5 ? args.at(5).toInt() : 0;
    qint64 longest = 0;
    for (int r = 1; r <= rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QStringList statements;
        if (args.size() > 6)
            for (const QString &text : args.at(6).split(u';', Qt::SkipEmptyParts))
                statements << QString(text).replace(QStringLiteral("{round}"), QString::number(r));
        statements << QStringLiteral("insert into zapisy (stanica, kolo) values (") + sql::quote(args.at(2)) + u',' + QString::number(r) + u')';
        for (const QString &text : std::as_const(statements)) {
            sql::Statement s(c, text);
            if (!s.execute()) {
                std::printf("FAILED %s\n", qPrintable(s.errorInfo().text()));
                return 1;
            }
        }
        const qint64 waited = t.elapsed();
        std::printf("HOLDING %d\n", r);
        std::fflush(stdout);
        if (hold > 0)
            QThread::msleep(hold);
        if (!c.commit()) {
            std::printf("FAILED %s\n", qPrintable(c.lastError().text()));
            return 1;
        }
        longest = qMax(longest, waited);
        std::printf("ROUND %d %lld %lld\n", r, waited, t.elapsed() - waited);
        std::fflush(stdout);
        if (pause > 0)
            QThread::msleep(pause);
    }
    std::printf("DONE %lld\n", longest);
    std::fflush(stdout);
    return 0;
}
