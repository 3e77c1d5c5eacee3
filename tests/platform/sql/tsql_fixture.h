/*
 * Gives each SQL test its own database files in a temporary directory and turns results into text
 * that can be compared. SetUp opens the connection c, which run, rows, one and error use; the
 * static forms of run, rows and error take another connection instead. A failed statement is a
 * test failure in run, but comes back as data from rows, one and error. EXPECT_VALUES sends a
 * table of ValueCase through one, so it belongs inside a test of this class.
 */
#pragma once

// A fresh system database with the accounting database attached, on the embedded engine.

#include "platform/sql/sql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TsqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(c.connect(settings())) << c.lastError().text().toStdString();
    }

    // Names the same files on each call within a test, so a second connection under another
    // instance name reaches the data that c uses.
    sql::ConnectionSettings settings(const QString &instance = QString()) const
    {
        sql::ConnectionSettings s;
        s.engine = QStringLiteral("sqlite");
        s.dataSource = dir.filePath(QStringLiteral("objednavky.db"));
        s.attach = {QStringLiteral("uctovnictvo")};
        s.instance = instance;
        return s;
    }

    static QString text(const QVariant &v)
    {
        if (!v.isValid())
            return QStringLiteral("NULL");
        // Fifteen digits drop the binary remainder: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return v.toString();
    }

    // A date as the server shows its type: a date alone, a datetime with its time.
    static QString dateText(const sql::Select &s, int position)
    {
        // Compares the whole first word of the declared type, so datetime is not taken for date;
        // an empty type gets the time too.
        const bool date = s.fieldInfo(position).declaredType.section(u' ', 0, 0).compare(u"date", Qt::CaseInsensitive) == 0;
        return s.dateTime(position).toString(date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }

    void run(const QString &statement) { run(c, statement); }
    static void run(sql::Connection &on, const QString &statement)
    {
        sql::Statement st(on, statement);
        // The ASSERT leaves this function alone, so the calling test goes on after a failure.
        ASSERT_TRUE(st.execute()) << statement.toStdString() << "\n  -> " << st.errorInfo().text().toStdString();
    }

    QList<QStringList> rows(const QString &statement) { return rows(c, statement); }
    static QList<QStringList> rows(sql::Connection &on, const QString &statement)
    {
        QList<QStringList> out;
        sql::Select s(on, statement);
        if (!s.execute()) {
            out << QStringList{QStringLiteral("ERROR: ") + s.errorInfo().message};
            return out;
        }
        for (int r = 1; r <= s.recCount(); ++r) {
            s.goTo(r);
            QStringList row;
            // A NULL date goes to text, which writes NULL.
            for (int i = 1; i <= s.fieldCount(); ++i)
                row << (s.fieldType(i) == u'D' && !s.isNull(i) ? dateText(s, i) : text(s.value(i)));
            out << row;
        }
        return out;
    }

    // The first value of the first row, "NULL", "<no row>" or "ERROR: <message>".
    QString one(const QString &statement)
    {
        const auto r = rows(statement);
        if (r.isEmpty())
            return QStringLiteral("<no row>");
        return r.first().first();
    }

    sql::ErrorInfo error(const QString &statement) { return error(c, statement); }
    static sql::ErrorInfo error(sql::Connection &on, const QString &statement)
    {
        sql::Statement st(on, statement);
        st.execute();
        return st.errorInfo();
    }

    // Declared before c and so destroyed after it: the connection goes before the directory with
    // its files is removed.
    QTemporaryDir dir;
    sql::Connection c;
};

struct ValueCase {
    const char *statement;
    const char *expected;
};

// Each statement's first value against what SQL Server gives.
#define EXPECT_VALUES(cases)                                                                          \
    for (const ValueCase &vc : cases)                                                                 \
        EXPECT_EQ(one(QString::fromUtf8(vc.statement)).toStdString(), std::string(vc.expected))       \
            << vc.statement;
