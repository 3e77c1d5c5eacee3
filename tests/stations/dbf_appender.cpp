// One of several processes appending to one dBase table at once (DbfOrder's test starts
// them): the table in DBF_APPEND_TABLE, DBF_APPEND_COUNT records each with the subject
// "<DBF_APPEND_TAG> <number>" and its body, every record committed as it is written.

#include "platform/dbf/table.h"
#include "support/station.h"

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QByteArray path = qgetenv("DBF_APPEND_TABLE");
        ASSERT_FALSE(path.isEmpty()) << "DBF_APPEND_TABLE names no table";
        const QString tag = QString::fromLocal8Bit(qgetenv("DBF_APPEND_TAG"));
        const int count = qgetenv("DBF_APPEND_COUNT").toInt();
        dbf::Table table;
        ASSERT_TRUE(table.open(QString::fromLocal8Bit(path)));
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(table.append()) << table.errorString().toStdString();
            const QString subject = QStringLiteral("%1 %2").arg(tag).arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(table.put("E_SUBJECT", subject));
            ASSERT_TRUE(table.put("E_BODY", QString(QStringLiteral("body of ") + subject)));
            ASSERT_TRUE(table.commit());
        }
    });
}
