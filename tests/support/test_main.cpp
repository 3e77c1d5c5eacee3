#include <QApplication>
#include <gtest/gtest.h>

// One offscreen application per test binary; widgets and the event loop are real.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A read of what another connection of the instance has not committed fails, as it
    // would wait on SQL Server.
    qputenv("OBJEDNAVKY_SQL_BLOCKING", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
