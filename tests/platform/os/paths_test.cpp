/*
 * Checks how Windows paths become paths of this machine: a drive letter turns into a folder,
 * backslashes into slashes, and names are matched against the disk without regard to case. The
 * fixture lays out a small drive C, and the expected results carry the spelling found on disk.
 * Drive roots and the working folder belong to the whole process, so TearDown resets both after
 * each test.
 */
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parent folders are made first, since QFile does not create them. A failed ASSERT_TRUE returns
// from touch only, and the caller goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A drive C under a temporary folder with a few files of mixed case.
class OsPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("c"));
        touch(root + QStringLiteral("/Tlac/HRMTLAC/hrmtlac.dbf"));
        touch(root + QStringLiteral("/objednavky.ini"));
        touch(root + QStringLiteral("/Šablóny/Objednávka.docx"));
        os::setDriveRoot(u'C', root);
        saved = QDir::currentPath();
    }
    void TearDown() override
    {
        os::clearDriveRoots();
        // The working folder must leave the temporary folder before the dir member removes it.
        QDir::setCurrent(saved);
    }
    QTemporaryDir dir;
    QString root;
    QString saved;
};

} // namespace

TEST_F(OsPaths, MapsDriveRootsSlashesAndCase)
{
    const std::pair<const char *, QString> cases[] = {
        {"c:\\tlac\\hrmtlac\\HRMTLAC.dbf", root + "/Tlac/HRMTLAC/hrmtlac.dbf"},
        {"C:\\OBJEDNAVKY.INI", root + "/objednavky.ini"},
        {"C:/Tlac/HrmTlac", root + "/Tlac/HRMTLAC"},
        {"c:\\šablóny\\OBJEDNÁVKA.DOCX", root + "/Šablóny/Objednávka.docx"},
        {"c:\\", root},
        {"c:", root},
        // missing components stay as written, after the matched ones
        {"c:\\TLAC\\novy\\Subor.txt", root + "/Tlac/novy/Subor.txt"},
        {"c:\\tlac\\hrmtlac\\", root + "/Tlac/HRMTLAC/"},
    };
    for (const auto &[windows, expected] : cases)
        EXPECT_EQ(os::mapPath(QString::fromUtf8(windows)), expected) << windows;
}

TEST_F(OsPaths, RelativeAndLocalPaths)
{
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(os::mapPath(QStringLiteral("tlac\\hrmtlac\\Hrmtlac.DBF")),
              QStringLiteral("Tlac/HRMTLAC/hrmtlac.dbf"));
    EXPECT_EQ(os::mapPath(QStringLiteral(".\\OBJEDNAVKY.ini")), QStringLiteral("./objednavky.ini"));
    // A path of this machine maps to itself, apart from the case of its names.
    EXPECT_EQ(os::mapPath(root + QStringLiteral("/tlac")), root + QStringLiteral("/Tlac"));
    EXPECT_EQ(os::mapPath(root + QStringLiteral("/Tlac/HRMTLAC/hrmtlac.dbf")),
              root + QStringLiteral("/Tlac/HRMTLAC/hrmtlac.dbf"));
    EXPECT_EQ(os::mapPath(QStringLiteral("\\\\server\\share\\Dir\\a.txt")),
              QStringLiteral("//server/share/Dir/a.txt"));
    EXPECT_EQ(os::mapPath(QString()), QString());
}

TEST_F(OsPaths, ExactNameWinsOverACaseVariant)
{
    // With Tlac and tlac side by side, the exact spelling has to pick the folder: x.txt exists
    // only in tlac and HRMTLAC only in Tlac.
    touch(root + QStringLiteral("/tlac/x.txt")); // a second folder differing only in case
    EXPECT_EQ(os::mapPath(QStringLiteral("c:\\tlac\\X.TXT")), root + QStringLiteral("/tlac/x.txt"));
    EXPECT_EQ(os::mapPath(QStringLiteral("c:\\Tlac\\hrmtlac")), root + QStringLiteral("/Tlac/HRMTLAC"));
}

TEST_F(OsPaths, DefaultDriveRootIsUnderTheWorkingFolder)
{
    os::clearDriveRoots();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    touch(dir.filePath(QStringLiteral("drive_d/Data.txt")));
    // The expectation is built from QDir::current() and not from dir.path(), as the system may
    // report the working folder with symbolic links resolved.
    EXPECT_EQ(os::driveRoot(u'D'), QDir::current().filePath(QStringLiteral("drive_d")));
    EXPECT_EQ(os::mapPath(QStringLiteral("D:\\DATA.TXT")),
              QDir::current().filePath(QStringLiteral("drive_d/Data.txt")));
}
