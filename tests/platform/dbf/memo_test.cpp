/*
 * Checks how dbf::Table keeps long texts in a memo file beside the table file. The tests start
 * from fill(), which creates a table in a temporary directory, writes its records and closes it,
 * so the records have been through the disk before a test looks at them. Later steps reopen the
 * table through fresh objects or read the raw bytes of both files. Covered are rewriting, the byte
 * layout, a lost memo file, packing, and two objects appending to one file.
 */
#include "platform/dbf/table.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The memo fields are declared with length 0, but the table stores them 10 wide, so one record
// takes 1 + 5 + 10 + 10 = 26 bytes.
const QList<dbf::Field> mailFields = {
    {QStringLiteral("BOXID"), 'C', 5, 0},
    {QStringLiteral("E_HEADER"), 'M', 0, 0},
    {QStringLiteral("E_BODY"), 'M', 0, 0},
};

class DbfMemo : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("EMAIL.DBF")); }
    QString memoPath() const { return dir.filePath(QStringLiteral("EMAIL.DBT")); }

    // Records "1" ... "n" with a header memo of the record's text and, for even
    // records, a body longer than one block.
    void fill(int n)
    {
        dbf::Table table;
        // A failing ASSERT returns from fill() only; the failure is recorded, but the calling test
        // carries on.
        ASSERT_TRUE(table.create(path(), mailFields)) << table.errorString().toStdString();
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(table.append());
            table.put("BOXID", QString::number(i));
            table.put("E_HEADER", QStringLiteral("Subject: %1").arg(i));
            if (i % 2 == 0)
                table.put("E_BODY", longBody(i));
        }
        ASSERT_TRUE(table.close());
    }
    // With a one-digit number a line has 31 characters, so forty of them make 1240, which needs
    // more than two blocks of 512.
    static QString longBody(int i) { return QStringLiteral("Dobrý deň, ťažká žltá číslo %1\r\n").arg(i).repeated(40); }
};

} // namespace

TEST_F(DbfMemo, TextsOfAnyLengthSurviveReopenAndRewrite)
{
    fill(4);
    dbf::Table table;
    ASSERT_TRUE(table.open(path())) << table.errorString().toStdString();
    // Declared as 0 in mailFields; the width of the stored block number takes its place.
    EXPECT_EQ(table.fields().at(1).length, 10);
    ASSERT_TRUE(table.goTo(2));
    EXPECT_EQ(table.get("E_HEADER").toString(), QStringLiteral("Subject: 2"));
    EXPECT_EQ(table.get("E_BODY").toString(), longBody(2));
    EXPECT_GT(longBody(2).size(), 1024);
    ASSERT_TRUE(table.goTo(3));
    EXPECT_EQ(table.get("E_BODY").toString(), QString()); // never written
    // A rewritten memo gets new blocks; the old text stays readable nowhere else.
    ASSERT_TRUE(table.goTo(2));
    // The accented letter makes the new text pass through the code page as well.
    EXPECT_TRUE(table.put("E_HEADER", QStringLiteral("Subject: nový")));
    // An empty text clears the memo; after the reopen it reads like one that was never written.
    EXPECT_TRUE(table.put("E_BODY", QString()));
    // There is no commit() before this, so close() itself has to save the changed record.
    ASSERT_TRUE(table.close());

    ASSERT_TRUE(table.open(path()));
    ASSERT_TRUE(table.goTo(2));
    EXPECT_EQ(table.get("E_HEADER").toString(), QStringLiteral("Subject: nový"));
    EXPECT_EQ(table.get("E_BODY").toString(), QString());
    // Record 4 was not touched, so its body shows that rewriting record 2 left other memos alone.
    ASSERT_TRUE(table.goTo(4));
    EXPECT_EQ(table.get("E_BODY").toString(), longBody(4));
}

TEST_F(DbfMemo, FileLayoutIsDbaseThreeWithMemo)
{
    fill(1);
    QFile dbfFile(path());
    ASSERT_TRUE(dbfFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = dbfFile.readAll();
    // The first byte tells a table with a memo file (0x83) from one without (0x03).
    EXPECT_EQ(quint8(bytes.at(0)), 0x83);
    // Skips the 32-byte file header and the descriptor of BOXID; within a descriptor the type is
    // at offset 11 and the length at 16.
    EXPECT_EQ(bytes.at(32 + 32 + 11), 'M');
    EXPECT_EQ(quint8(bytes.at(32 + 32 + 16)), 10);
    QFile memo(memoPath());
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly)) << "the memo file is EMAIL.DBT beside EMAIL.DBF";
    const QByteArray memoBytes = memo.readAll();
    // Block 0 is the memo file's own header and block 1 holds the only text, padded to the full
    // 512 bytes.
    EXPECT_EQ(memoBytes.size(), 1024);
    EXPECT_EQ(quint8(memoBytes.at(0)), 2); // the next free block
    EXPECT_EQ(memoBytes.mid(512, 12), QByteArray("Subject: 1\x1A\x1A"));
    // The record holds the block number, right-aligned.
    const int header = 32 + 32 * 3 + 1;
    // The 1 skips the delete flag and the 5 skips BOXID, so this is the E_HEADER column.
    EXPECT_EQ(bytes.mid(header + 1 + 5, 10), QByteArray("         1"));
}

TEST_F(DbfMemo, MissingMemoFileIsReported)
{
    fill(1);
    QFile::remove(memoPath());
    dbf::Table table;
    // The table file itself is intact; open() must still refuse it, because its memo fields would
    // point nowhere.
    EXPECT_FALSE(table.open(path()));
    EXPECT_TRUE(table.errorString().contains(QStringLiteral("memo"))) << table.errorString().toStdString();
}

TEST_F(DbfMemo, DeleteHidesAndPackRemovesRecordsAndTheirMemos)
{
    fill(6);
    const qint64 memoBefore = QFileInfo(memoPath()).size();
    dbf::Table table;
    ASSERT_TRUE(table.open(path()));
    for (int n : {1, 2, 5}) {
        ASSERT_TRUE(table.goTo(n));
        EXPECT_TRUE(table.deleteRecord());
    }
    // Record 3 is deleted and recalled at once, so it has to count as a live record from here on.
    ASSERT_TRUE(table.goTo(3));
    EXPECT_TRUE(table.deleteRecord());
    EXPECT_TRUE(table.recall());
    ASSERT_TRUE(table.commit());

    // Hidden while deleted: 3, 4, 6 remain in either direction.
    table.setSkipDeleted(true);
    QStringList seen;
    for (table.goTop(); !table.eof(); table.skip())
        seen << table.get("BOXID").toString();
    EXPECT_EQ(seen, (QStringList{"3", "4", "6"}));
    seen.clear();
    for (table.goBottom(); !table.bof(); table.skip(-1))
        seen << table.get("BOXID").toString();
    EXPECT_EQ(seen, (QStringList{"6", "4", "3"}));
    // Skipping deleted records changes navigation only; the count still includes them until
    // pack().
    EXPECT_EQ(table.recordCount(), 6);

    ASSERT_TRUE(table.pack()) << table.errorString().toStdString();
    EXPECT_EQ(table.recordCount(), 3);
    ASSERT_TRUE(table.close());
    EXPECT_LT(QFileInfo(memoPath()).size(), memoBefore);
    // 129 bytes of header, three records of 26 and the end mark give 208.
    EXPECT_EQ(QFileInfo(path()).size(), 32 + 32 * 3 + 1 + 3 * (1 + 5 + 10 + 10) + 1);

    ASSERT_TRUE(table.open(path()));
    QStringList rows;
    for (table.goTop(); !table.eof(); table.skip()) {
        EXPECT_FALSE(table.isDeleted());
        // The last part is 1 when the body matches. It is looked up by BOXID, since pack() has
        // changed the record numbers; box 3 is odd, has no body, and so gives 0.
        rows << table.get("BOXID").toString() + u'|' + table.get("E_HEADER").toString() + u'|'
                    + QString::number(table.get("E_BODY").toString() == longBody(table.get("BOXID").toInt()));
    }
    EXPECT_EQ(rows, (QStringList{"3|Subject: 3|0", "4|Subject: 4|1", "6|Subject: 6|1"}));
}

TEST_F(DbfMemo, TwoTableObjectsOnOneFileAppendWithoutOverwriting)
{
    fill(1);
    dbf::Table first, second;
    ASSERT_TRUE(first.open(path()));
    ASSERT_TRUE(second.open(path()));
    ASSERT_TRUE(first.append());
    first.put("BOXID", QStringLiteral("A"));
    first.put("E_BODY", QStringLiteral("prvý"));
    ASSERT_TRUE(first.commit());
    // The second object was opened when the table had one record. Its append must notice the one
    // added since and take number 3, and its memo must not land on the blocks of "prvý".
    ASSERT_TRUE(second.append());
    second.put("BOXID", QStringLiteral("B"));
    second.put("E_BODY", QStringLiteral("druhý"));
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(second.recordNumber(), 3);
    // Brings in the record that the other object appended.
    ASSERT_TRUE(first.refresh());
    EXPECT_EQ(first.recordCount(), 3);
    ASSERT_TRUE(first.goTo(2));
    EXPECT_EQ(first.get("E_BODY").toString(), QStringLiteral("prvý"));
    ASSERT_TRUE(first.goTo(3));
    EXPECT_EQ(first.get("BOXID").toString(), QStringLiteral("B"));
    EXPECT_EQ(first.get("E_BODY").toString(), QStringLiteral("druhý"));
}
