#include "platform/dbf/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void putUInt32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

class DbfDamaged : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("t.dbf")); }

    // Two records: "one", "two" in a single 5-character field.
    QByteArray twoRecords()
    {
        dbf::Table table;
        EXPECT_TRUE(table.create(path(), {{QStringLiteral("NAME"), 'C', 5, 0}}));
        for (const char *name : {"one", "two"}) {
            EXPECT_TRUE(table.append());
            EXPECT_TRUE(table.put("NAME", QString::fromLatin1(name)));
        }
        EXPECT_TRUE(table.close());
        return readAll(path());
    }
};

} // namespace

// Every damaged header is refused for writing before anything is written, and the file
// stays byte for byte as it was.
TEST_F(DbfDamaged, HeadersThatDoNotFitTheFileAreRefusedBeforeAnyWrite)
{
    const QByteArray good = twoRecords();
    ASSERT_EQ(good.size(), 32 + 32 + 1 + 2 * 6 + 1);
    const std::pair<const char *, std::function<void(QByteArray &)>> cases[] = {
        {"record count 2^31", [](QByteArray &b) { putUInt32(b, 4, 0x80000000u); }},
        {"record count 2^32-1", [](QByteArray &b) { putUInt32(b, 4, 0xFFFFFFFFu); }},
        {"more records than the file holds", [](QByteArray &b) { putUInt32(b, 4, 3); }},
        {"header longer than the file", [](QByteArray &b) { b[8] = char(0xFF); b[9] = char(0x7F); }},
        {"record length beyond the fields", [](QByteArray &b) { b[10] = 20; }},
        {"record length 0", [](QByteArray &b) { b[10] = 0; b[11] = 0; }},
        {"field of length 0", [](QByteArray &b) { b[32 + 16] = 0; }},
        {"unknown field type", [](QByteArray &b) { b[32 + 11] = 'X'; }},
        {"date field of length 5", [](QByteArray &b) { b[32 + 11] = 'D'; }},
        {"descriptors not terminated", [](QByteArray &b) { b[64] = 'A'; }},
    };
    for (const auto &[what, damage] : cases) {
        QByteArray bytes = good;
        damage(bytes);
        writeAll(path(), bytes);
        dbf::Table table;
        EXPECT_FALSE(table.open(path(), dbf::Table::OpenMode::ReadWrite)) << what;
        EXPECT_FALSE(table.errorString().isEmpty()) << what;
        EXPECT_FALSE(table.append()) << what;
        table.close();
        EXPECT_EQ(readAll(path()), bytes) << what;
    }
}

TEST_F(DbfDamaged, ACopyCutShortIsReadAsFarAsItGoes)
{
    QByteArray bytes = twoRecords();
    putUInt32(bytes, 4, 5);
    writeAll(path(), bytes);
    dbf::Table table;
    ASSERT_TRUE(table.open(path(), dbf::Table::OpenMode::ReadOnly)) << table.errorString().toStdString();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.get("NAME").toString(), QStringLiteral("one"));
    table.close();

    putUInt32(bytes, 4, 0x80000000u);
    writeAll(path(), bytes);
    EXPECT_FALSE(table.open(path(), dbf::Table::OpenMode::ReadOnly));
}

// Another workstation's header damaged after this one opened: the append refuses instead of
// writing a record into the header.
TEST_F(DbfDamaged, AnAppendRereadsTheCountAndRefusesADamagedOne)
{
    const QByteArray good = twoRecords();
    dbf::Table table;
    ASSERT_TRUE(table.open(path()));
    QByteArray bytes = good;
    putUInt32(bytes, 4, 0x80000000u);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4);
        file.write(bytes.mid(4, 4));
    }
    EXPECT_FALSE(table.append());
    EXPECT_FALSE(table.errorString().isEmpty());
    table.close();
    EXPECT_EQ(readAll(path()), bytes);
}

namespace {

// A dBase IV table with one memo field and its memo file: texts in blocks that begin with
// FF FF 08 00 and their length.
void writeDbaseFour(const QString &dbf, const QString &dbt, const QByteArray &pointer, const QByteArray &text)
{
    QByteArray header(32, '\0');
    header[0] = char(0x8B);
    putUInt32(header, 4, 1);
    header[8] = char(32 + 32 + 1);
    header[10] = 11;
    QByteArray descriptor(32, '\0');
    descriptor.replace(0, 4, "NOTE");
    descriptor[11] = 'M';
    descriptor[16] = 10;
    QByteArray record = " " + QByteArray(10 - pointer.size(), ' ') + pointer;
    writeAll(dbf, header + descriptor + "\r" + record + "\x1A");

    QByteArray memo(512, '\0');
    putUInt32(memo, 0, 2);
    memo[20] = 0;
    memo[21] = 2; // 512-byte blocks
    QByteArray block = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0') + text;
    putUInt32(block, 4, quint32(text.size() + 8));
    block += QByteArray(512 - block.size(), '\0');
    writeAll(dbt, memo + block);
}

} // namespace

TEST_F(DbfDamaged, DbaseFourMemosAreReadAndNeverWritten)
{
    const QString dbf = dir.filePath(QStringLiteral("iv.dbf"));
    const QString dbt = dir.filePath(QStringLiteral("iv.dbt"));
    writeDbaseFour(dbf, dbt, "1", "A note\x1A that holds the stop byte");
    const QByteArray before = readAll(dbf) + readAll(dbt);
    dbf::Table table;
    ASSERT_TRUE(table.open(dbf, dbf::Table::OpenMode::ReadOnly)) << table.errorString().toStdString();
    EXPECT_EQ(table.get("NOTE").toString(), QStringLiteral("A note\x1A that holds the stop byte"));
    table.close();
    EXPECT_FALSE(table.open(dbf, dbf::Table::OpenMode::ReadWrite));
    EXPECT_TRUE(table.errorString().contains(QStringLiteral("dBase IV"))) << table.errorString().toStdString();
    EXPECT_EQ(readAll(dbf) + readAll(dbt), before);

    // Pointers outside the memo file, or to a block that is no memo text, read as damaged.
    for (const QByteArray &pointer : {QByteArray("9"), QByteArray("0"), QByteArray("x")}) {
        writeDbaseFour(dbf, dbt, pointer, "text");
        ASSERT_TRUE(table.open(dbf, dbf::Table::OpenMode::ReadOnly));
        EXPECT_FALSE(table.get("NOTE").isValid()) << pointer.constData();
        EXPECT_TRUE(table.errorString().contains(QStringLiteral("Damaged memo"))) << pointer.constData();
        table.close();
    }
}

TEST_F(DbfDamaged, AMemoPointerOutsideTheFileIsReportedAndPackKeepsTheFile)
{
    {
        dbf::Table table;
        ASSERT_TRUE(table.create(path(), {{QStringLiteral("NOTE"), 'M', 10, 0}}));
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.put("NOTE", QStringLiteral("text")));
        ASSERT_TRUE(table.close());
    }
    QByteArray bytes = readAll(path());
    bytes.replace(32 + 32 + 1 + 1, 10, "    999999");
    writeAll(path(), bytes);
    const QByteArray memoBefore = readAll(dir.filePath(QStringLiteral("t.dbt")));
    dbf::Table table;
    ASSERT_TRUE(table.open(path()));
    EXPECT_FALSE(table.get("NOTE").isValid());
    EXPECT_TRUE(table.errorString().contains(QStringLiteral("outside the file")));
    EXPECT_FALSE(table.pack());
    table.close();
    EXPECT_EQ(readAll(path()), bytes);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("t.dbt"))), memoBefore);
}

// A memo file's header whose next free block is damaged (0, the header's own block, a block
// inside the texts, past the file's end, the largest number) is refused in words before a text
// is written: no record's text is overwritten and the file does not grow. Blocks past the
// pointer that no record points to (a write that never finished) are passed over: the new
// text goes after them, the file growing by that text alone.
TEST_F(DbfDamaged, ADamagedMemoPointerOverwritesNothing)
{
    const QString memoPath = dir.filePath(QStringLiteral("t.dbt"));
    const QStringList texts = {QStringLiteral("prvy"), QStringLiteral("druhy"), QStringLiteral("treti")};
    const struct {
        quint32 pointer;
        int leftOver; // blocks after the texts that no record points to
        qint64 writtenAt; // the new text's block; 0 = refused
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, {0xffffffff, 0, 0}, {0x00ffffff, 0, 0},
                 {4, 0, 4},  {4, 2, 6}, {1, 2, 0}, {8, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointer << ", " << c.leftOver << " blocks left over");
        QFile::remove(path());
        QFile::remove(memoPath);
        {
            dbf::Table table;
            ASSERT_TRUE(table.create(path(), {{QStringLiteral("NOTE"), 'M', 10, 0}}));
            for (const QString &text : texts) {
                ASSERT_TRUE(table.append());
                ASSERT_TRUE(table.put("NOTE", text));
            }
            ASSERT_TRUE(table.close());
        }
        QByteArray memo = readAll(memoPath);
        ASSERT_EQ(memo.size(), 4 * 512); // the header's block and a block for each text
        memo += QByteArray(c.leftOver * 512, 'x');
        putUInt32(memo, 0, c.pointer);
        writeAll(memoPath, memo);

        dbf::Table table;
        ASSERT_TRUE(table.open(path()));
        ASSERT_TRUE(table.append());
        const bool written = table.put("NOTE", QStringLiteral("novy"));
        EXPECT_EQ(written, c.writtenAt > 0) << table.errorString().toStdString();
        if (!written) {
            EXPECT_TRUE(table.errorString().contains(QStringLiteral("Damaged memo file"))) << table.errorString().toStdString();
        }
        ASSERT_TRUE(table.close());

        const QByteArray after = readAll(memoPath);
        if (written) {
            EXPECT_EQ(after.size(), (c.writtenAt + 1) * 512);
            EXPECT_EQ(after.left(memo.size()).mid(4), memo.mid(4));
        } else {
            EXPECT_EQ(after, memo);
        }
        ASSERT_TRUE(table.open(path()));
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(table.goTo(n));
            EXPECT_EQ(table.get("NOTE").toString(), texts[n - 1]);
        }
        ASSERT_TRUE(table.goTo(4));
        EXPECT_EQ(table.get("NOTE").toString(), written ? QStringLiteral("novy") : QString());
        table.close();
    }
}
