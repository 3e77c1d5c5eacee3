#include "platform/os/desktop.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(OsDesktop, ClipboardKeepsSlovakText)
{
    const QString text = QStringLiteral("insert into objednavky2024 values ('Žilina, ôsmy ťah')");
    ASSERT_TRUE(os::setClipboardText(text));
    EXPECT_EQ(os::clipboardText(), text);
}

TEST(OsDesktop, StartsAProgramWithArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(os::startProgram(QStringLiteral("sh"),
                                 {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > out.txt"),
                                  QStringLiteral("sh"), QStringLiteral("argument s medzerou")},
                                 dir.path()));
    // The program runs detached; wait for what it writes (a generous limit, not a measurement).
    const QByteArray expected("argument s medzerou");
    QByteArray written;
    QDeadlineTimer deadline(20000);
    while (written != expected && !deadline.hasExpired()) {
        QThread::msleep(20);
        QFile file(out);
        if (file.open(QIODevice::ReadOnly))
            written = file.readAll();
    }
    EXPECT_EQ(written, expected);

    EXPECT_FALSE(os::startProgram(QString()));
    EXPECT_FALSE(os::startProgram(dir.filePath(QStringLiteral("missing.exe"))));
}

TEST(OsDesktop, OpeningAMissingDocumentFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(os::openDocument(dir.filePath(QStringLiteral("nic.docx"))));
    EXPECT_FALSE(os::openDocument(QString()));
}
