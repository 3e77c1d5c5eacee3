// Whether a file lies inside a folder, as the file system of this computer compares names.

#include "core/Funkcie.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Folders, AFileIsInsideAFolderOnlyAsTheFileSystemComparesTheirNames)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    for (const QString &name : {QStringLiteral("dms/2026"), QStringLiteral("DMS"), QStringLiteral("dm\u017f")})
        ASSERT_TRUE(dir.mkpath(name));
    for (const QString &name : {QStringLiteral("dms/2026/a.docx"), QStringLiteral("DMS/b.docx"), QStringLiteral("dm\u017f/c.docx")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString root = dir.filePath(QStringLiteral("dms"));
    EXPECT_TRUE(jeVPriecinku(dir.filePath(QStringLiteral("dms/2026/a.docx")), root));
    EXPECT_TRUE(jeVPriecinku(dir.filePath(QStringLiteral("dms/2026/novy.docx")), root)); // not there yet
    if (os::fileNameCase() == Qt::CaseSensitive) {
        // A sibling whose name differs only in case, or by a letter that folds to the same
        // one, is another folder here.
        EXPECT_FALSE(jeVPriecinku(dir.filePath(QStringLiteral("DMS/b.docx")), root));
        EXPECT_FALSE(jeVPriecinku(dir.filePath(QStringLiteral("dm\u017f/c.docx")), root));
    }
    EXPECT_FALSE(jeVPriecinku(dir.filePath(QStringLiteral("dms/../DMS/b.docx")), root));
    EXPECT_FALSE(jeVPriecinku(dir.filePath(QStringLiteral("dmsx/b.docx")), root));
}
