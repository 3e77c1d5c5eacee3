// yeargen [--orders N] [--year Y] [--seed S] FOLDER
// Fills the office in FOLDER (created when missing) with a year of N orders (10,000 by
// default), their budget lines, suppliers, invoices and postings, for measuring the program
// at a real office's scale. The same arguments give the same data.

#include "yeargen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QString usage = QStringLiteral("usage: yeargen [--orders N] [--year Y] [--seed S] FOLDER");
    yeargen::Options options;
    QString folder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = true;
        if (a == u"--orders" && i + 1 < args.size())
            options.orders = args[++i].toInt(&ok);
        else if (a == u"--year" && i + 1 < args.size())
            options.year = args[++i].toInt(&ok);
        else if (a == u"--seed" && i + 1 < args.size())
            options.seed = args[++i].toUInt(&ok);
        else if (!a.startsWith(u"--") && folder.isEmpty())
            folder = a;
        else
            ok = false;
        if (!ok || options.orders < 0 || (options.year != 0 && (options.year < 2009 || options.year > 9999))) {
            err << usage << Qt::endl;
            return 2;
        }
    }
    if (folder.isEmpty()) {
        err << usage << Qt::endl;
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    yeargen::Summary summary;
    QString error;
    if (!yeargen::generate(folder, options, &summary, &error)) {
        err << "yeargen: " << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << summary.orders << " orders, " << summary.budgetLines << " budget lines, "
                        << summary.suppliers << " suppliers, " << summary.invoices << " invoices, "
                        << summary.postings << " postings in " << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
