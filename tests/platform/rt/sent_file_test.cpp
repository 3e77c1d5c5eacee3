// A file about to leave the computer is read from one opening and judged on it: a link put in
// its place, a second name of another file, a pipe or a folder, and a file beyond the bound
// are refused; the path given back is the opened file's own, links resolved.

#include "platform/rt/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

TEST(SentFile, ReadFromOneOpeningOfARegularFileOfOneNameWithinTheBound)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "links and pipes of a Unix file system";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const auto zapis = [&d](const char *name, const QByteArray &content) {
        QFile f(d.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    ASSERT_TRUE(zapis("objednavka.pdf", "%PDF-1.4"));
    ASSERT_TRUE(zapis("objednavky.ini", "[GENERAL]\r\nKLUC_HESIEL=tajny\r\n"));
    ASSERT_TRUE(d.mkpath(QStringLiteral("prilohy")));
    const QByteArray ini = QFile::encodeName(d.filePath(QStringLiteral("objednavky.ini")));
    // The INI swapped in for a checked file as a link, or published through a second name.
    ASSERT_EQ(::symlink(ini.constData(), QFile::encodeName(d.filePath(QStringLiteral("prilohy/vymeneny.pdf"))).constData()), 0);
    ASSERT_EQ(::link(ini.constData(), QFile::encodeName(d.filePath(QStringLiteral("prilohy/druhe_meno.pdf"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("prilohy/rura.pdf"))).constData(), 0600), 0);
    // A file one byte beyond the bound (sparse: nothing is written).
    {
        QFile big(d.filePath(QStringLiteral("prilohy/velky.pdf")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(rt::maxSentFileBytes + 1));
    }
    // A folder of the attachments that is a link to another one: the file opened lies there.
    ASSERT_TRUE(d.mkpath(QStringLiteral("inde")));
    ASSERT_TRUE(zapis("inde/sken.pdf", "%PDF-sken"));
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath(QStringLiteral("inde"))).constData(),
                        QFile::encodeName(d.filePath(QStringLiteral("prilohy/odkaz"))).constData()),
              0);

    struct Case {
        const char *name;
        const char *refusal; // empty: read
        QByteArray content;
        const char *realPath;
    };
    const Case cases[] = {
        {"objednavka.pdf", "", "%PDF-1.4", "objednavka.pdf"},
        {"prilohy/odkaz/sken.pdf", "", "%PDF-sken", "inde/sken.pdf"},
        {"prilohy/vymeneny.pdf", "je odkaz na iný súbor", {}, ""},
        {"prilohy/druhe_meno.pdf", "má viac mien (pevný odkaz)", {}, ""},
        {"prilohy/rura.pdf", "nie je obyčajný súbor", {}, ""},
        {"prilohy", "nie je obyčajný súbor", {}, ""},
        {"prilohy/velky.pdf", "je väčší ako 64 MB", {}, ""},
        {"prilohy/niet.pdf", "sa nedá otvoriť", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString realPath, error;
        const std::optional<QByteArray> data =
            rt::readFileToSend(d.filePath(QString::fromLatin1(c.name)), rt::maxSentFileBytes, &realPath, &error);
        EXPECT_EQ(error, QString::fromUtf8(c.refusal));
        EXPECT_EQ(data.has_value(), *c.refusal == 0);
        if (data) {
            EXPECT_EQ(*data, c.content);
            EXPECT_EQ(realPath, QFileInfo(d.filePath(QString::fromLatin1(c.realPath))).canonicalFilePath());
        }
    }
    // The bound holds for what is read too, not only for the size the check saw.
    QString error;
    EXPECT_FALSE(rt::readFileToSend(d.filePath(QStringLiteral("objednavka.pdf")), 4, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("je väčší ako 4 B"));
#endif
}
