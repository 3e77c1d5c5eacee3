/*
 * Checks that a lock file admits one holder at a time, both between InstanceLock objects of one
 * process and against lock files written by hand. A lock ends through unlock(), through the
 * destructor, or because the process named in the file is gone. The files written by hand hold a
 * process id, a program name and the host name, one per line.
 */
#include "platform/os/instance_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OsInstanceLock, RefusesASecondHolderUntilReleased)
{
    QTemporaryDir dir;
    // The locks folder does not exist yet, so tryLock() can succeed only if the folder is created
    // on the way.
    const QString path = dir.filePath(QStringLiteral("locks/objednavky.lock"));
    os::InstanceLock first(path);
    ASSERT_TRUE(first.tryLock()) << first.errorString().toStdString();
    EXPECT_TRUE(first.isLocked());
    EXPECT_TRUE(first.tryLock()); // taking it again is harmless

    {
        os::InstanceLock second(path);
        EXPECT_FALSE(second.tryLock());
        EXPECT_FALSE(second.isLocked());
        EXPECT_FALSE(second.errorString().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(path)); // the refused holder did not remove it

    first.unlock();
    os::InstanceLock third(path);
    EXPECT_TRUE(third.tryLock());
}

TEST(OsInstanceLock, ReleasedWhenTheHolderGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objednavky.lock"));
    {
        os::InstanceLock first(path);
        ASSERT_TRUE(first.tryLock());
    }
    os::InstanceLock second(path);
    EXPECT_TRUE(second.tryLock());
}

TEST(OsInstanceLock, TakesOverTheLockOfADeadProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objednavky.lock"));
    // A process that has ended: its lock file is left behind as after a crash.
    QProcess process;
    process.start(QStringLiteral("true"));
    ASSERT_TRUE(process.waitForStarted());
    // The id has to be read before the end is noticed, because QProcess reports 0 for a process
    // that is not running.
    const qint64 deadPid = process.processId();
    // Waiting also reaps the child, so its id does not linger as a zombie that would still look
    // alive.
    ASSERT_TRUE(process.waitForFinished());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(deadPid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8()
                   + "\n");
    }
    os::InstanceLock lock(path);
    EXPECT_TRUE(lock.tryLock()) << lock.errorString().toStdString();
}

TEST(OsInstanceLock, RespectsTheLockOfALiveProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objednavky.lock"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The test's own id and application name describe a holder that is certainly running.
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n"
                   + QCoreApplication::applicationName().toUtf8() + "\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    os::InstanceLock lock(path);
    EXPECT_FALSE(lock.tryLock());
}
