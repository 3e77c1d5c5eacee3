// A workstation whose clerk is away from the desk holds no other workstation: while its box or
// dialog waits for an answer in the middle of a save (a stored change, a change the budget
// check refuses, a change that meets a failing statement), another workstation's write of the
// office's lock of money, a process of its own with a time limit of its own, commits. The
// workstation answers only once that write has ended, so a save that kept its lock at the box
// would make the other write end at its time limit instead.

#include "support/workstation_process.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// The other workstation's time limit (s): a write held by the waiting workstation would end
// there with an error.
constexpr int LIMIT = 20;

class LockHolderProcesses : public BudgetLineProcessOffice {
protected:
    QString objednavky() const { return QStringLiteral("objednavky") + suffix(); }

    // A workstation whose boxes and dialogs wait for the test once its save begins.
    WorkstationProcess spusti(const QString &rezim, const QString &kluc, const QString &suma)
    {
        WorkstationProcess w;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBJEDNAVKY_STANICA_CAKA"), QStringLiteral("1"));
        w.process->setProcessEnvironment(env);
        EXPECT_TRUE(w.start(testpaths::binaryDir() + QStringLiteral("/tests/workstation/workstation"),
                            {folder(), year(), suffix(), QStringLiteral("1"), QStringLiteral("jeden"), rezim,
                             QStringLiteral("objednavky"), kluc, suma,
                             rezim == u"novy" ? QStringLiteral("637999") : QStringLiteral("-")}));
        return w;
    }

    // Another workstation takes the office's lock of money and commits, as its save of money
    // begins; what it said ("ERROR: ..." for a failure).
    QString ineZapisuje()
    {
        QProcess p;
        p.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"),
                {QStringLiteral("--dir"), folder(), QStringLiteral("--timeout"), QString::number(LIMIT)});
        if (!p.waitForStarted(60000))
            return QStringLiteral("ERROR: the tsql tool did not start");
        p.write("update ZamokPenazi set stav=stav+1;\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(4 * LIMIT * 1000))
            return QStringLiteral("ERROR: the tsql tool did not end");
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode() == 0 ? said : QStringLiteral("ERROR: ") + said;
    }

    double suma(const QString &kluc)
    {
        return value(QStringLiteral("select p_dan from ") + objednavky() + QStringLiteral(" where tmst=") + sql::quote(kluc))
            .toDouble();
    }
};

TEST_F(LockHolderProcesses, AnotherWorkstationWritesWhileAClerkLeavesABoxOfASaveUnanswered)
{
    // The order the changes are made on, 1.00 on the test's line of 1,200.00.
    WorkstationProcess novy = startSave(9, QStringLiteral("novy"), QStringLiteral("objednavky"), QStringLiteral("-"),
                                        QStringLiteral("1.00"));
    ASSERT_TRUE(novy.waitFor("READY")) << novy.describe();
    novy.process->write("\n");
    ASSERT_TRUE(novy.waitFor("SAVED")) << novy.describe();
    ASSERT_TRUE(novy.process->waitForFinished(120000));
    const QString kluc = QString::fromUtf8(novy.output.mid(novy.output.indexOf("SAVED ")).split('\n').first())
                             .split(u' ')
                             .value(2)
                             .replace(u'_', u' ');
    ASSERT_FALSE(kluc.isEmpty()) << novy.describe();

    const struct {
        const char *what;
        const char *rezim;
        const char *suma;
        bool bezHistorie; // the history of the order's total is gone: the change's write fails
        const char *koniec;
        double potom;     // the order's amount afterwards
    } cases[] = {
        {"a change stored", "zmena", "2.00", false, "SAVED", 2.00},
        {"a change the budget check refuses", "zmena", "5000.00", false, "FAILED objednavky VETO", 2.00},
        {"a new order the budget check refuses", "novy", "5000.00", false, "FAILED objednavky VETO", 2.00},
        {"a change whose write meets a failing statement", "zmena", "3.00", true, "FAILED objednavky -", 2.00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bezHistorie) {
            ASSERT_TRUE(exec(QStringLiteral("drop table ObjUpravySumy") + suffix()));
        }
        WorkstationProcess w = spusti(QLatin1String(c.rezim), c.rezim == std::string_view("novy") ? QStringLiteral("-") : kluc,
                                      QLatin1String(c.suma));
        ASSERT_TRUE(w.waitFor("READY")) << w.describe();
        w.process->write("\n");
        ASSERT_TRUE(w.waitFor("WAITS")) << w.describe();
        // Its clerk has not answered; the other workstation writes meanwhile.
        const QString ine = ineZapisuje();
        EXPECT_FALSE(ine.contains(QLatin1String("ERROR"))) << ine.toStdString() << "\n" << w.describe();
        // Every box and dialog answered from now on.
        w.process->closeWriteChannel();
        ASSERT_TRUE(w.process->waitForFinished(120000)) << w.describe();
        w.output += w.process->readAllStandardOutput();
        EXPECT_EQ(w.process->exitCode(), 0) << w.describe();
        EXPECT_TRUE(w.output.contains(c.koniec)) << w.describe();
        EXPECT_DOUBLE_EQ(suma(kluc), c.potom);
    }
}

} // namespace
