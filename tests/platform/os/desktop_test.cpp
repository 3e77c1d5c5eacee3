/*
 * Runs the desktop calls against a real clipboard, real processes and real files. Success is
 * judged by what shows outside the call, such as the text a started shell writes, and failure by a
 * false return. Paths are sorted into StoredPath kinds by checkStoredPath, and openStoredDocument
 * must refuse one that is not a document.
 */
#include "platform/os/desktop.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(OsDesktop, ClipboardKeepsSlovakText)
{
    // Ž and ť lie outside Latin-1, so a clipboard path that narrows the text to that encoding
    // would lose them.
    const QString text = QStringLiteral("insert into objednavky2024 values ('Žilina, ôsmy ťah')");
    ASSERT_TRUE(os::setClipboardText(text));
    EXPECT_EQ(os::clipboardText(), text);
}

TEST(OsDesktop, StartsAProgramWithArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // After -c and its script, sh takes the next argument as $0 and the one after it as $1, hence
    // the second "sh". The blank in the last argument shows that arguments are not split again,
    // and the relative out.txt lands in dir only if the working folder is passed on.
    ASSERT_TRUE(os::startProgram(QStringLiteral("sh"),
                                 {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > out.txt"),
                                  QStringLiteral("sh"), QStringLiteral("argument s medzerou")},
                                 dir.path()));
    // The program runs detached; wait for what it writes (a generous limit, not a measurement).
    const QByteArray expected("argument s medzerou");
    QByteArray written;
    QDeadlineTimer deadline(20000);
    // The shell creates out.txt before printf fills it, so the loop waits for the full content and
    // not for the file to exist. A failed open only means another round.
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

TEST(OsDesktop, OnlyALocalDocumentFileCountsAsADocument)
{
    QTemporaryDir dir;
    // Each file gets the same script text whatever its name, so scan.pdf counting as a document
    // shows that the content does not decide.
    const auto file = [&dir](const QString &name, QFileDevice::Permissions extra = {}) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (extra)
            f.setPermissions(f.permissions() | extra);
        return path;
    };
    const QString script = file(QStringLiteral("run.sh"), QFileDevice::ExeOwner);
    const QString link = dir.filePath(QStringLiteral("faktura.pdf"));
    // The link is named like a document but leads to run.sh, so judging by the link's own name
    // would give the wrong kind.
    ASSERT_TRUE(QFile::link(script, link));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zlozka.pdf")));
    using os::StoredPath;
    const std::pair<QString, StoredPath> cases[] = {
        {file(QStringLiteral("scan.pdf")), StoredPath::Document},
        {file(QStringLiteral("Sken.JPEG")), StoredPath::Document},
        {file(QStringLiteral("zmluva.docx")), StoredPath::Document},
        {QStringLiteral("  ") + file(QStringLiteral("tabulka.xls")) + QStringLiteral(" "), StoredPath::Document},
        {QString(), StoredPath::Empty},
        {QStringLiteral("   "), StoredPath::Empty},
        {QStringLiteral("https://example.org/scan.pdf"), StoredPath::Address},
        {QStringLiteral("file:///etc/passwd"), StoredPath::Address},
        {QStringLiteral("smb://server/share/scan.pdf"), StoredPath::Address},
        {dir.filePath(QStringLiteral("chyba.pdf")), StoredPath::Missing},
        {dir.filePath(QStringLiteral("zlozka.pdf")), StoredPath::NotAFile},
        {script, StoredPath::NotADocument},
        {file(QStringLiteral("setup.exe")), StoredPath::NotADocument},
        {file(QStringLiteral("spustac.desktop")), StoredPath::NotADocument},
        {file(QStringLiteral("stranka.html")), StoredPath::NotADocument},
        {file(QStringLiteral("bez_pripony")), StoredPath::NotADocument},
        {link, StoredPath::NotADocument},
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(os::checkStoredPath(path), expected);
    }
    EXPECT_FALSE(os::openStoredDocument(script));
}
