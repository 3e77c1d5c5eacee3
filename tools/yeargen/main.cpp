// yeargen [--orders N] [--year Y] [--seed S] [--shared-payments K [--unshared]] [--framework-contracts N[,N...]] FOLDER
// Fills the office in FOLDER (created when missing) with a year of N orders (10,000 by
// default), their budget lines, suppliers, invoices and postings, for measuring the program
// at a real office's scale; with K of the paid invoices made to reach several documents
// (yeargen.h says how), and a framework contract of N orders for each N. The same arguments give
// the same data, and the same year with any K and any framework contracts.

#include "yeargen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QString usage = QStringLiteral("usage: yeargen [--orders N] [--year Y] [--seed S] [--shared-payments K [--unshared]] [--framework-contracts N[,N...]] FOLDER");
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
        else if (a == u"--shared-payments" && i + 1 < args.size())
            options.sharedPayments = args[++i].toInt(&ok);
        else if (a == u"--unshared")
            options.unshared = true;
        else if ((a == u"--framework-contracts" && i + 1 < args.size()) || a.startsWith(u"--framework-contracts="))
            options.frameworkContracts = yeargen::frameworkContracts(a.contains(u'=') ? a.section(u'=', 1) : args[++i], &ok);
        else if (!a.startsWith(u"--") && folder.isEmpty())
            folder = a;
        else
            ok = false;
        if (!ok || options.orders < 0 || options.sharedPayments < 0 || (options.year != 0 && (options.year < 2009 || options.year > 9999))) {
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
                        << summary.postings << " postings";
    if (options.sharedPayments > 0)
        QTextStream(stdout) << ", " << summary.sharedPayments() << " shared payments (" << summary.contractAndOrder
                            << " naming an order and its contract, " << summary.listsOfOrders << " naming a list of orders, "
                            << summary.sharedNumbers << " an order's number shared by a miscellaneous document)"
                            << (options.unshared ? " made unshared" : "");
    for (int i = 0; i < summary.frameworkContracts.size(); ++i)
        QTextStream(stdout) << ", a framework contract of " << summary.frameworkContracts[i] << " orders (asked "
                            << options.frameworkContracts.value(i) << ')';
    QTextStream(stdout) << " in " << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
