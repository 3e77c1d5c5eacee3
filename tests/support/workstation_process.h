#pragma once

// A workstation started as a process of its own (the program tests/workstation runs the real
// forms of one workstation and reports on its output what it did), and what it has written
// to its output so far; and the demo office such workstations work in.

#include "support/office_fixture.h"
#include "support/test_budget_line.h"
#include "support/test_paths.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

struct WorkstationProcess {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;

    // Starts the program with the arguments; false when it did not start.
    bool start(const QString &program, const QStringList &arguments)
    {
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start();
        return process->waitForStarted(30000);
    }

    // Reads the output until it holds the text or the process has ended (two minutes at the
    // most); true when it holds the text.
    bool waitFor(const QByteArray &text)
    {
        QElapsedTimer time;
        time.start();
        while (!output.contains(text) && time.elapsed() < 120000) {
            if (process->state() != QProcess::Running) {
                output += process->readAllStandardOutput();
                break;
            }
            process->waitForReadyRead(200);
            output += process->readAllStandardOutput();
        }
        return output.contains(text);
    }

    // The output and what the process wrote to its error channel, for a failure's message.
    std::string describe()
    {
        QByteArray text = output;
        text += '\n';
        text += process->readAllStandardError();
        return text.toStdString();
    }
};

// The demo office, with the cash desk's payment kind that the voucher form offers, for
// workstations of their own processes (the build folder's tests/workstation/workstation).
class WorkstationProcessOffice : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        paymentKinds({QStringLiteral("Hotovosť")});
    }

    // A workstation of this office (its folder, year and table suffix) started with the
    // further arguments; the test fails when it does not start.
    WorkstationProcess startWorkstation(const QStringList &arguments)
    {
        WorkstationProcess w;
        EXPECT_TRUE(w.start(testpaths::binaryDir() + QStringLiteral("/tests/workstation/workstation"), QStringList{folder(), year(), suffix()} + arguments));
        return w;
    }
};

// The office of workstation processes with the test's budget line of its own (1,200.00,
// nothing drawn: test_budget_line.h), on which the workstations save.
class BudgetLineProcessOffice : public WorkstationProcessOffice {
protected:
    void SetUp() override
    {
        WorkstationProcessOffice::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())));
    }

    // One workstation that makes one save of a document of the kind: "novy" (the key "-"),
    // on the test's line, or "zmena" of the key.
    WorkstationProcess startSave(int stanica, const QString &rezim, const QString &druh, const QString &kluc,
                                 const QString &suma)
    {
        return startWorkstation({QString::number(stanica), QStringLiteral("jeden"), rezim, druh, kluc, suma,
                                 rezim == u"novy" ? QStringLiteral("637999") : QStringLiteral("-")});
    }
};
