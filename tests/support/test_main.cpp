#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One offscreen application per test binary; widgets and the event loop are real.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A read of what another connection of the instance has not committed fails, as it
    // would wait on SQL Server.
    qputenv("OBJEDNAVKY_SQL_BLOCKING", "1");
    // The user's cache folder (where a workstation keeps what its runs left) is the test
    // binary's own, gone when it ends; a process a test starts keeps the one it is given.
    QTemporaryDir cache;
    if (!qEnvironmentVariableIsSet("OBJEDNAVKY_TEST_CACHE") && cache.isValid()) {
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        qputenv("OBJEDNAVKY_TEST_CACHE", "1");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
