#pragma once

// A station: a program a test starts as a process of its own (tests/stations), doing one
// workstation's or one writer's part while the test looks on. Its part runs with GoogleTest's
// assertions, as a test's body would: a failed one is written to the output and the program
// ends with 1, which the starting test checks.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace stanica {

// Runs the part in an offscreen application, as a test binary runs its tests (a read of what
// another connection of the instance has not committed fails, as it would wait on SQL
// Server); 0 when no assertion failed.
inline int spusti(int argc, char **argv, const std::function<void()> &cast)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OBJEDNAVKY_SQL_BLOCKING", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    cast();
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}

// A workstation of its own on the office in the folder `office`: its working folder `station`
// holds its INI files (the office's uziv.ini, or one of `user` whose password is the code in
// lower case) and names the office's database as its data source; the folder becomes the
// current one.
inline void pracovnyPriecinok(const QTemporaryDir &station, const QString &office, const QString &user = QString())
{
    ASSERT_TRUE(station.isValid());
    if (!user.isEmpty()) {
        QFile uziv(station.filePath(QStringLiteral("uziv.ini")));
        ASSERT_TRUE(uziv.open(QIODevice::WriteOnly));
        uziv.write((user.leftJustified(20, u' ') + user.toLower()).toUtf8() + "\r\n");
    } else {
        ASSERT_TRUE(QFile::copy(QDir(office).filePath(QStringLiteral("uziv.ini")), station.filePath(QStringLiteral("uziv.ini"))));
    }
    QFile ini(station.filePath(QStringLiteral("PARAMEUR.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[GENERAL]\r\nDSN=" + QDir(office).filePath(QStringLiteral("objednavky.db")).toUtf8() + "\r\nUCTZDROJ=uctovnictvo\r\n");
    ini.close();
    QDir::setCurrent(station.path());
}

// The part of a station that works in a test fixture's office: the fixture is set up (a
// fresh working folder, the office's INI files and databases), the part runs, and the
// fixture is torn down.
template <class Fixture>
class VProstredi : public Fixture
{
public:
    void vykonaj()
    {
        this->SetUp();
        if (!::testing::Test::HasFatalFailure())
            cast();
        this->TearDown();
    }

protected:
    // The station's part, in the fixture's office.
    virtual void cast() = 0;

private:
    void TestBody() override { cast(); }
};

} // namespace stanica
