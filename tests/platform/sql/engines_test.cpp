// The SQL layer on both engines: the same statements through the embedded engine and
// through a real ODBC driver manager (with the SQLite ODBC driver) give the same rows,
// errors, transactions and visibility between the read and the write connection.

#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <sqlite3.h>
#include "support/test_paths.h"

namespace {

struct EngineCase {
    const char *name;
};

// ctest lists each case with its parameter; print the engine's name there.
void PrintTo(const EngineCase &engine, std::ostream *out)
{
    *out << engine.name;
}

class BothEngines : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("system.db"));
        // The file is made (and put in WAL mode) by the embedded engine, as a new office is.
        sql::Connection init(settingsFor(QStringLiteral("sqlite")));
        ASSERT_TRUE(init.connect()) << init.lastError().text().toStdString();
    }

    sql::ConnectionSettings settingsFor(const QString &engine) const
    {
        sql::ConnectionSettings s;
        if (engine.startsWith(u"odbc")) {
            s.dataSource = QStringLiteral("DRIVER=SQLite3;Database=") + file + QStringLiteral(";Timeout=15000");
            // "odbc-tsql": the driver loads the program's extension and the T-SQL rewriting
            // stands in front of it.
            if (engine == u"odbc-tsql")
                s.dataSource += QStringLiteral(";LoadExt=") + testpaths::binaryDir()
                    + QStringLiteral("/tools/sqlite_odbc_ext/objednavky_sqlite_ext.so");
            s.engine = QStringLiteral("odbc");
        } else {
            s.dataSource = file;
            s.engine = engine;
        }
        return s;
    }

    sql::ConnectionSettings settings() const { return settingsFor(QString::fromLatin1(GetParam().name)); }

    void run(sql::Connection &c, const QString &statement)
    {
        sql::Statement st(c, statement);
        ASSERT_TRUE(st.execute()) << statement.toStdString() << ": " << st.errorInfo().text().toStdString();
    }

    QTemporaryDir dir;
    QString file;
};

QString norm(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toDouble(), 'f', 4);
    return v.toString();
}

TEST_P(BothEngines, SameRowsNullsNumbersAndSlovakText)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    EXPECT_EQ(c.engineName(), QString::fromLatin1(GetParam().name).section(u'-', 0, 0));
    run(c, QStringLiteral("CREATE TABLE partner (cislo int, nazov varchar(60), suma numeric(14,2), poznamka varchar(20))"));
    const QString slovak = QStringLiteral("Ťažký kôň, ľad a čučoriedky: ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");
    run(c, QStringLiteral("INSERT INTO partner VALUES (1, ") + sql::quote(slovak) + u',' + sql::number(1234.565, 2)
               + QStringLiteral(", NULL)"));
    run(c, QStringLiteral("INSERT INTO partner VALUES (2, ") + sql::quote(QStringLiteral("O'Brien \"x\"")) + u','
               + sql::number(-0.5, 2) + u',' + sql::quote(QStringLiteral("pozn")) + u')');
    run(c, QStringLiteral("INSERT INTO partner VALUES (3, NULL, NULL, '')"));

    sql::Select s(c, QStringLiteral("SELECT cislo, nazov, suma, poznamka FROM partner ORDER BY cislo"));
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    ASSERT_EQ(s.recCount(), 3);
    ASSERT_EQ(s.fieldCount(), 4);
    EXPECT_EQ(s.fieldName(2), QStringLiteral("nazov"));
    EXPECT_EQ(s.fieldPos(QStringLiteral("NAZOV")), 2);

    const QStringList expected[] = {
        {"1.0000", slovak, "1234.5700", "NULL"},
        {"2.0000", "O'Brien \"x\"", "-0.5000", "pozn"},
        {"3.0000", "NULL", "NULL", ""},
    };
    for (const QStringList &row : expected) {
        ASSERT_FALSE(s.eof());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(norm(s.value(i + 1)), row[i]) << "row " << s.recNo() << " field " << i + 1;
        s.next();
    }
    EXPECT_TRUE(s.eof());
    // A text is also handed out as its UTF-8, the same text; a number or NULL is not.
    const bool texty[3][4] = {{false, true, false, false}, {false, true, false, true}, {false, false, false, true}};
    s.first();
    for (const auto &riadok : texty) {
        for (int i = 0; i < 4; ++i) {
            std::string_view v;
            ASSERT_EQ(s.utf8(i + 1, &v), riadok[i]) << "row " << s.recNo() << " field " << i + 1;
            if (riadok[i]) {
                EXPECT_EQ(QString::fromUtf8(v.data(), qsizetype(v.size())), s.value(i + 1).toString());
            }
        }
        s.next();
    }
    s.first();
    EXPECT_EQ(s.value(QStringLiteral("Nazov")).toString(), slovak) << "by name, any case";
    EXPECT_TRUE(s.isNull(QStringLiteral("poznamka")));
    EXPECT_FALSE(s.isNull(QStringLiteral("suma")));
    EXPECT_EQ(s.fieldType(QStringLiteral("suma")), QChar(u'N'));
    EXPECT_EQ(s.fieldType(QStringLiteral("cislo")), QChar(u'N'));
    EXPECT_EQ(s.fieldType(QStringLiteral("nazov")), QChar(u'C'));
    EXPECT_EQ(s.fieldLength(QStringLiteral("nazov")), 60);
}

// An office's folder may well carry Slovak letters: the connection reaches that database
// file and no other, through the driver as through the embedded engine.
TEST_P(BothEngines, DatabaseInAFolderWithSlovakLetters)
{
    const QString folder = dir.filePath(QStringLiteral("Účtáreň obce Ľubeľa"));
    ASSERT_TRUE(QDir().mkpath(folder));
    file = QDir(folder).filePath(QStringLiteral("objednávky.db"));
    {
        sql::Connection init(settingsFor(QStringLiteral("sqlite")));
        ASSERT_TRUE(init.connect()) << init.lastError().text().toStdString();
        run(init, QStringLiteral("CREATE TABLE obec (nazov varchar(30))"));
        run(init, QStringLiteral("INSERT INTO obec VALUES ('Ľubeľa')"));
    }
    sql::ConnectionSettings s = settings();
    s.user = QStringLiteral("účtovník");
    s.password = QStringLiteral("heslo-šťava}");
    sql::Connection c(s);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    sql::Select sel(c, QStringLiteral("SELECT nazov FROM obec"));
    ASSERT_TRUE(sel.execute()) << sel.errorInfo().text().toStdString();
    ASSERT_FALSE(sel.eof());
    EXPECT_EQ(sel.value(1).toString(), QStringLiteral("Ľubeľa"));
}

TEST_P(BothEngines, DateColumnsAndLongWideTexts)
{
    // The plain SQLite ODBC driver reads only its own date forms; the program writes the
    // server's ('yyyymmdd hh:mm:ss.mmm').
    if (QLatin1String(GetParam().name) == u"odbc")
        GTEST_SKIP() << "the plain SQLite ODBC driver speaks no T-SQL dates";
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("CREATE TABLE doklad (k int, zapis datetime NULL, text1 text NULL, kod char(5) NULL)"));
    // A text far beyond one fetch buffer, with letters outside Latin-1. (The SQLite ODBC
    // driver garbles characters beyond the 16-bit range in a statement's text; the server's
    // text columns in the office's code page hold none of them.)
    QString dlhy;
    for (int i = 0; dlhy.size() < 20000; ++i)
        dlhy += QStringLiteral("Čučoriedky ľúbia ťažký kôň „") + QString::number(i) + QStringLiteral("“ – € ");
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5, 7));
    run(c, QStringLiteral("INSERT INTO doklad VALUES (1, ") + sql::dateTime(when) + u',' + sql::quote(dlhy)
               + QStringLiteral(", 'ab')"));
    run(c, QStringLiteral("INSERT INTO doklad VALUES (2, ") + sql::date(QDate(2026, 12, 31)) + QStringLiteral(", '', NULL)"));
    run(c, QStringLiteral("INSERT INTO doklad VALUES (3, NULL, NULL, '')"));

    sql::Select s(c, QStringLiteral("SELECT k, zapis, text1, kod FROM doklad ORDER BY zapis DESC"));
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    ASSERT_EQ(s.recCount(), 3);
    EXPECT_EQ(s.fieldType(QStringLiteral("zapis")), QChar(u'D'));
    EXPECT_EQ(s.fieldType(QStringLiteral("text1")), QChar(u'M'));
    EXPECT_EQ(s.fieldType(QStringLiteral("kod")), QChar(u'C'));
    EXPECT_EQ(s.fieldLength(QStringLiteral("kod")), 5);
    EXPECT_EQ(s.value(1).toInt(), 2) << "the latest date first";
    EXPECT_EQ(s.value(2).toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(s.dateTime(QStringLiteral("zapis")), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    EXPECT_EQ(s.value(3).toString(), QString());
    EXPECT_FALSE(s.isNull(3));
    EXPECT_TRUE(s.isNull(4));
    s.next();
    EXPECT_EQ(s.value(1).toInt(), 1);
    EXPECT_EQ(s.value(2).toDate(), when.date());
    EXPECT_EQ(s.dateTime(QStringLiteral("zapis")), when);
    EXPECT_EQ(s.value(3).toString().size(), dlhy.size());
    EXPECT_TRUE(s.value(3).toString() == dlhy) << "the long text comes back whole";
    EXPECT_EQ(s.value(4).toString(), QStringLiteral("ab   ")) << "char(5) padded";
    s.next();
    EXPECT_EQ(s.value(1).toInt(), 3);
    EXPECT_TRUE(s.isNull(2));
    EXPECT_TRUE(s.isNull(3));

    // A date compared and converted in the statement, as the registers do.
    sql::Select d(c, QStringLiteral("SELECT count(*) FROM doklad WHERE zapis >= '20260102' AND zapis < ")
                         + sql::date(QDate(2026, 1, 3)));
    ASSERT_TRUE(d.execute()) << d.errorInfo().text().toStdString();
    EXPECT_EQ(d.value(1).toInt(), 1);
}

// Rows of every kind of column, many more than one fetch brings, in a table another program
// made and wrote (a text longer than its column's declared length too, which the database
// does not refuse): the driver gives every value as the embedded engine does, each bit of a
// number, each character of a text, each NULL.
// The embedded engine is the reference here, so the test runs on the driver's two setups only.
class DriverEngines : public BothEngines {};

TEST_P(DriverEngines, EveryKindOfColumnOverManyRowsReadsAsOnTheEmbeddedEngine)
{
    QString dlhy;
    while (dlhy.size() < 9000)
        dlhy += QStringLiteral("Ťažký kôň € ");
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE druhy (k int, n numeric(14,2) NULL, f float NULL, d datetime NULL, b bit NULL, "
                           "c varchar(8) NULL, t text NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO druhy VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    const int count = 1300; // two whole fetches of 512 rows and a part of one
    for (int k = 1; k <= count; ++k) {
        sqlite3_reset(insert);
        sqlite3_bind_int(insert, 1, k);
        const bool null = k % 7 == 0;
        const QByteArray date = QStringLiteral("2026-%1-%2 %3:%4:05.%5")
                                    .arg(k % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .arg(k % 28 + 1, 2, 10, QLatin1Char('0'))
                                    .arg(k % 24, 2, 10, QLatin1Char('0'))
                                    .arg(k % 60, 2, 10, QLatin1Char('0'))
                                    .arg(k % 1000, 3, 10, QLatin1Char('0'))
                                    .toUtf8();
        QString text = k % 3 == 0 ? QStringLiteral("Ľ%1").arg(k) : QStringLiteral("a%1").arg(k);
        if (k % 5 == 0)
            text += QStringLiteral(" a ďalej za dĺžkou stĺpca č. %1").arg(k); // past varchar(8)
        const QByteArray utf8 = text.toUtf8();
        const QByteArray long8 = (k == 600 ? dlhy : QStringLiteral("krátky %1").arg(k)).toUtf8();
        if (null) {
            for (int i = 2; i <= 7; ++i)
                sqlite3_bind_null(insert, i);
        } else {
            sqlite3_bind_double(insert, 2, (k * 137 % 100000 - 50000) / 100.0);
            sqlite3_bind_double(insert, 3, k / 8.0 - 100);
            sqlite3_bind_text(insert, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, k % 2);
            sqlite3_bind_text(insert, 6, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, long8.constData(), int(long8.size()), SQLITE_TRANSIENT);
        }
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close(raw);

    // A number the same to the bit; a whole amount the embedded engine holds as an integer
    // is the same number as the driver's double. (The SQLite ODBC driver passes a double
    // through a text of 15 digits: the figures here keep their value through it.)
    const auto same = [](const QVariant &got, const QVariant &expected) {
        if (!expected.isValid() || expected.isNull())
            return !got.isValid() || got.isNull();
        const auto number = [](const QVariant &v) {
            return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
        };
        if (number(expected)) {
            const double g = got.toDouble(), e = expected.toDouble();
            return number(got) && std::memcmp(&g, &e, sizeof(double)) == 0;
        }
        return got.typeId() == expected.typeId() && got == expected;
    };
    sql::Connection embedded(settingsFor(QStringLiteral("sqlite")));
    sql::Connection driver(settings());
    ASSERT_TRUE(embedded.connect()) << embedded.lastError().text().toStdString();
    ASSERT_TRUE(driver.connect()) << driver.lastError().text().toStdString();
    // Numbers, dates and logical values alone; then texts among them, short, past their
    // column's length, long.
    for (const char *columns : {"k, n, f, d, b", "k, c, n, t, d, b"}) {
        const QString select = QStringLiteral("SELECT %1 FROM druhy ORDER BY k").arg(QLatin1String(columns));
        sql::Select expected(embedded, select), got(driver, select);
        ASSERT_TRUE(expected.execute()) << expected.errorInfo().text().toStdString();
        ASSERT_TRUE(got.execute()) << got.errorInfo().text().toStdString();
        ASSERT_EQ(got.recCount(), count);
        ASSERT_EQ(got.fieldCount(), expected.fieldCount());
        int differ = 0;
        for (int r = 1; r <= count && differ < 10; ++r) {
            const QVariantList e = expected.row(r), g = got.row(r);
            for (int i = 0; i < e.size(); ++i) {
                if (!same(g.value(i), e.value(i))) {
                    ++differ;
                    ADD_FAILURE() << columns << ": row " << r << " column " << i + 1 << ": "
                                  << g.value(i).toString().left(60).toStdString() << " ("
                                  << g.value(i).typeName() << "), the embedded engine "
                                  << e.value(i).toString().left(60).toStdString() << " (" << e.value(i).typeName() << ')';
                }
            }
        }
    }
}

TEST_P(BothEngines, NavigationAndRowAfterClose)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect());
    run(c, QStringLiteral("CREATE TABLE n (i int)"));
    run(c, QStringLiteral("INSERT INTO n VALUES (1)"));
    run(c, QStringLiteral("INSERT INTO n VALUES (2)"));
    run(c, QStringLiteral("INSERT INTO n VALUES (3)"));

    sql::Select s(c, QStringLiteral("SELECT i FROM n ORDER BY i"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.recNo(), 1);
    EXPECT_FALSE(s.bof());
    EXPECT_FALSE(s.previous());
    EXPECT_TRUE(s.bof());
    EXPECT_EQ(s.value(1).toInt(), 1);
    EXPECT_TRUE(s.last());
    EXPECT_EQ(s.recNo(), 3);
    EXPECT_FALSE(s.next());
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.recNo(), 3);
    EXPECT_EQ(s.row(3), QVariantList{QVariant(qlonglong(3))}) << "any row, without moving";
    EXPECT_EQ(s.recNo(), 3);
    EXPECT_TRUE(s.row(4).isEmpty());
    EXPECT_TRUE(s.goTo(2));
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.value(1).toInt(), 2);
    EXPECT_FALSE(s.goTo(4));
    EXPECT_EQ(s.recNo(), 2);
    EXPECT_TRUE(s.previous());
    EXPECT_EQ(s.value(1).toInt(), 1);
    s.next();
    s.close();
    EXPECT_TRUE(s.isClosed());
    EXPECT_EQ(s.value(1).toInt(), 2) << "the current row stays readable after close";

    sql::Select empty(c, QStringLiteral("SELECT i FROM n WHERE i > 5"));
    ASSERT_TRUE(empty.execute());
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recCount(), 0);
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.isNull(1));
}

// A paged list: the keys in the list's order at execute, each row's values read by key a
// page at a time when it is moved to or read, a few pages kept.
TEST_P(BothEngines, APagedListReadsTheRowsItIsMovedTo)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("CREATE TABLE doklady (tmst char(24), cislo int, meno varchar(20), suma numeric(14,2))"));
    QStringList values;
    for (int i = 1; i <= 250; ++i)
        values << u'(' + sql::quote(QStringLiteral("k%1").arg(i, 4, 10, QChar(u'0'))) + u',' + sql::number(qlonglong(i))
                    + u',' + sql::quote(QStringLiteral("m%1").arg(i % 7)) + u',' + sql::number(i * 1.25, 2) + u')';
    run(c, QStringLiteral("INSERT INTO doklady VALUES ") + values.join(u','));

    sql::Select s(c, QString());
    ASSERT_TRUE(s.executePaged(QStringLiteral("SELECT tmst FROM doklady WHERE cislo % 2 = 1 ORDER BY cislo DESC"),
                               QStringLiteral("SELECT * FROM doklady"), QStringLiteral("tmst"), 20))
        << s.errorInfo().text().toStdString();
    EXPECT_TRUE(s.isPaged());
    ASSERT_EQ(s.recCount(), 125);
    EXPECT_EQ(s.pagesRead(), 1) << "the first row's page only";
    EXPECT_EQ(s.fieldCount(), 4);
    EXPECT_EQ(s.fieldType(QStringLiteral("suma")), QChar(u'N'));
    EXPECT_EQ(s.value(QStringLiteral("cislo")).toInt(), 249);
    EXPECT_DOUBLE_EQ(s.value(QStringLiteral("suma")).toDouble(), 311.25);
    ASSERT_TRUE(s.goTo(2));
    EXPECT_EQ(s.value(QStringLiteral("cislo")).toInt(), 247);
    ASSERT_TRUE(s.last());
    EXPECT_EQ(s.value(QStringLiteral("cislo")).toInt(), 1);
    EXPECT_EQ(s.value(QStringLiteral("tmst")).toString().trimmed(), QStringLiteral("k0001"));
    EXPECT_EQ(s.pagesRead(), 2);
    // Stepping through every row reads each page once more at most.
    int rows = 0;
    double total = 0;
    for (bool more = s.first(); more; more = s.next()) {
        ++rows;
        total += s.value(QStringLiteral("suma")).toDouble();
    }
    EXPECT_EQ(rows, 125);
    EXPECT_DOUBLE_EQ(total, 1.25 * 125 * 125);
    EXPECT_LE(s.pagesRead(), 2 + 7);
    EXPECT_EQ(s.row(3).value(1).toInt(), 245) << "any row by its number";

    EXPECT_EQ(s.findKey(QStringLiteral("k0101")), 75);
    EXPECT_EQ(s.findKey(QStringLiteral(" k0249 ")), 1);
    EXPECT_EQ(s.findKey(QStringLiteral("k0100")), 0) << "not listed";

    // A row gone since its key was read reads as NULLs when its page is read.
    sql::Select again(c, QString());
    ASSERT_TRUE(again.executePaged(QStringLiteral("SELECT tmst FROM doklady WHERE cislo % 2 = 1 ORDER BY cislo DESC"),
                                   QStringLiteral("SELECT * FROM doklady"), QStringLiteral("tmst"), 20));
    run(c, QStringLiteral("DELETE FROM doklady WHERE cislo = 123"));
    ASSERT_TRUE(again.goTo(64));
    EXPECT_FALSE(again.value(QStringLiteral("cislo")).isValid());
    ASSERT_TRUE(again.goTo(65));
    EXPECT_EQ(again.value(QStringLiteral("cislo")).toInt(), 121);

    // No row: the columns are still described; a failing statement says why.
    sql::Select none(c, QString());
    ASSERT_TRUE(none.executePaged(QStringLiteral("SELECT tmst FROM doklady WHERE cislo < 0 ORDER BY cislo"),
                                  QStringLiteral("SELECT * FROM doklady"), QStringLiteral("tmst")));
    EXPECT_EQ(none.recCount(), 0);
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.fieldCount(), 4);
    sql::Select bad(c, QString());
    EXPECT_FALSE(bad.executePaged(QStringLiteral("SELECT tmst FROM nie_je ORDER BY 1"), QStringLiteral("SELECT * FROM nie_je"),
                                  QStringLiteral("tmst")));
    EXPECT_TRUE(bad.hasError());
}

// A paged list's totals: the keys statement's further columns summed over the listed rows as
// the keys are read, NULLs as nothing, a year of cents adding up as the cents do; the rows'
// values still read by key.
TEST_P(BothEngines, APagedListSumsTheListedRowsWithItsKeys)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("CREATE TABLE doklady (tmst char(24), cislo int, suma numeric(14,2), uhrada numeric(14,2))"));
    QStringList values;
    for (int i = 1; i <= 3000; ++i)
        values << u'(' + sql::quote(QStringLiteral("k%1").arg(i, 5, 10, QChar(u'0'))) + u',' + sql::number(qlonglong(i))
                    + QStringLiteral(",0.10,") + (i % 3 == 0 ? QStringLiteral("NULL") : QStringLiteral("1.01")) + u')';
    for (qsizetype at = 0; at < values.size(); at += 500)
        run(c, QStringLiteral("INSERT INTO doklady VALUES ") + values.mid(at, 500).join(u','));

    sql::Select s(c, QString());
    ASSERT_TRUE(s.executePaged(QStringLiteral("SELECT tmst, suma, uhrada, cislo FROM doklady WHERE cislo > 1000 ORDER BY cislo"),
                               QStringLiteral("SELECT * FROM doklady"), QStringLiteral("tmst"), 50))
        << s.errorInfo().text().toStdString();
    ASSERT_EQ(s.recCount(), 2000);
    EXPECT_EQ(s.total(2), 200.0) << "2,000 times 0.10, exactly";
    EXPECT_DOUBLE_EQ(s.total(3), 1346.33) << "1,333 times 1.01, the NULLs adding nothing";
    EXPECT_EQ(s.total(4), 4001000.0) << "a whole number summed as well";
    EXPECT_EQ(s.total(1), 0.0) << "the key is no sum";
    EXPECT_EQ(s.total(5), 0.0);
    EXPECT_EQ(s.value(QStringLiteral("cislo")).toInt(), 1001) << "the rows are read by key as before";
    EXPECT_DOUBLE_EQ(s.value(QStringLiteral("suma")).toDouble(), 0.10);
    EXPECT_EQ(s.findKey(QStringLiteral("k02000")), 1000);
}

TEST_P(BothEngines, ErrorsCarrySqlStateTextAndStatement)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect());
    const QString bad = QStringLiteral("SELECT x FROM no_such_table");
    sql::Select s(c, bad);
    EXPECT_FALSE(s.execute());
    EXPECT_TRUE(s.hasError());
    EXPECT_EQ(s.errorInfo().sqlState.size(), 5);
    EXPECT_TRUE(s.errorInfo().message.contains(QStringLiteral("no_such_table"))) << s.errorInfo().message.toStdString();
    EXPECT_EQ(s.errorInfo().statement, bad);
    EXPECT_TRUE(s.eof());

    sql::Statement st(c, QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    EXPECT_FALSE(st.execute());
    EXPECT_EQ(st.errorInfo().sqlState.size(), 5);

    run(c, QStringLiteral("CREATE TABLE u (k int PRIMARY KEY)"));
    run(c, QStringLiteral("INSERT INTO u VALUES (1)"));
    sql::Statement dup(c, QStringLiteral("INSERT INTO u VALUES (1)"));
    EXPECT_FALSE(dup.execute());
    EXPECT_EQ(dup.errorInfo().sqlState.size(), 5);
    EXPECT_TRUE(dup.errorInfo().message.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        << dup.errorInfo().message.toStdString();
    if (c.engineName() == u"sqlite") { // the embedded engine answers as SQL Server does
        EXPECT_EQ(dup.errorInfo().sqlState, QStringLiteral("23000"));
    }
}

TEST_P(BothEngines, AStatementTellsHowManyRowsItChanged)
{
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect());
    run(c, QStringLiteral("CREATE TABLE r (i int)"));
    for (int i = 0; i < 5; ++i)
        run(c, QStringLiteral("INSERT INTO r VALUES (") + sql::number(qlonglong(i)) + u')');
    sql::Statement up(c, QStringLiteral("UPDATE r SET i = i + 10 WHERE i >= 2"));
    ASSERT_TRUE(up.execute());
    EXPECT_EQ(up.rowsAffected(), 3);
    sql::Statement del(c, QStringLiteral("DELETE FROM r WHERE i = 99"));
    ASSERT_TRUE(del.execute());
    EXPECT_EQ(del.rowsAffected(), 0);
}

int countRows(sql::Connection &c, const QString &table)
{
    sql::Select s(c, QStringLiteral("SELECT count(*) FROM ") + table);
    if (!s.execute())
        return -1;
    return s.value(1).toInt();
}

TEST_P(BothEngines, ReadAndWriteConnectionsCommitAndRollback)
{
    sql::Connection write(settings());
    sql::Connection read(settings());
    ASSERT_TRUE(write.connect());
    ASSERT_TRUE(read.connect());
    run(write, QStringLiteral("CREATE TABLE v (i int)"));
    ASSERT_TRUE(write.setAutoCommit(false));
    EXPECT_FALSE(write.autoCommit());
    EXPECT_TRUE(read.autoCommit());

    run(write, QStringLiteral("INSERT INTO v VALUES (1)"));
    EXPECT_EQ(countRows(write, QStringLiteral("v")), 1) << "the writer sees its own work";
    // Uncommitted work is invisible to the reader; the embedded engine, checking for reads
    // that would wait on SQL Server, refuses the read instead.
    EXPECT_EQ(countRows(read, QStringLiteral("v")), QLatin1String(GetParam().name) == u"sqlite" ? -1 : 0);
    ASSERT_TRUE(write.commit()) << write.lastError().text().toStdString();
    EXPECT_EQ(countRows(read, QStringLiteral("v")), 1);

    run(write, QStringLiteral("INSERT INTO v VALUES (2)"));
    run(write, QStringLiteral("DELETE FROM v WHERE i = 1"));
    ASSERT_TRUE(write.rollback());
    EXPECT_EQ(countRows(read, QStringLiteral("v")), 1);
    EXPECT_EQ(countRows(write, QStringLiteral("v")), 1);
    sql::Select s(read, QStringLiteral("SELECT i FROM v"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(1).toInt(), 1);

    // With autocommit on each statement is committed at once.
    ASSERT_TRUE(write.setAutoCommit(true));
    run(write, QStringLiteral("INSERT INTO v VALUES (3)"));
    EXPECT_EQ(countRows(read, QStringLiteral("v")), 2);
}

// A transaction holds another writer once it has changed something, not for its reads. One
// ended before its thread waits on something else (abandonTransaction) lets the other writer
// on at once; the work it belonged to is not stored: the next commit fails, saying why, and
// takes what came after with it, and only a rollback or that failed commit ends it.
TEST_P(BothEngines, AnAbandonedTransactionHoldsNoWriterAndItsCommitStoresNothing)
{
    sql::Connection write(settings());
    sql::ConnectionSettings elsewhere = settings();
    elsewhere.instance = QStringLiteral("another workstation");
    elsewhere.busyTimeoutMs = 3000;
    sql::Connection other(elsewhere);
    ASSERT_TRUE(write.connect());
    ASSERT_TRUE(other.connect());
    run(write, QStringLiteral("CREATE TABLE v (i int)"));
    ASSERT_TRUE(write.setAutoCommit(false));
    EXPECT_FALSE(write.holdsWriteLock());
    EXPECT_EQ(countRows(write, QStringLiteral("v")), 0);
    EXPECT_FALSE(write.holdsWriteLock()) << "a read holds no writer";

    const QString why = QStringLiteral("ended before the box");
    for (const bool endedByCommit : {true, false}) {
        SCOPED_TRACE(endedByCommit ? "commit" : "rollback");
        run(write, QStringLiteral("INSERT INTO v VALUES (1)"));
        EXPECT_TRUE(write.holdsWriteLock());
        ASSERT_TRUE(write.abandonTransaction(why)) << write.lastError().text().toStdString();
        EXPECT_FALSE(write.holdsWriteLock());
        EXPECT_TRUE(write.transactionAbandoned());
        run(other, QStringLiteral("INSERT INTO v VALUES (2)"));
        // What the work does after it is not stored by itself either.
        run(write, QStringLiteral("INSERT INTO v VALUES (3)"));
        if (endedByCommit) {
            EXPECT_FALSE(write.commit());
            EXPECT_TRUE(sql::wasAbandoned(write.lastError())) << write.lastError().text().toStdString();
            EXPECT_EQ(write.lastError().message, why);
        } else {
            EXPECT_TRUE(write.rollback()) << write.lastError().text().toStdString();
        }
        EXPECT_FALSE(write.transactionAbandoned());
        EXPECT_FALSE(write.holdsWriteLock());
        sql::Select s(other, QStringLiteral("SELECT count(*), sum(i) FROM v"));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.value(1).toInt(), 1) << "the other writer's row alone";
        EXPECT_EQ(s.value(2).toInt(), 2);
        run(other, QStringLiteral("DELETE FROM v"));
    }
    // The next work stands on its own.
    run(write, QStringLiteral("INSERT INTO v VALUES (4)"));
    EXPECT_TRUE(write.commit()) << write.lastError().text().toStdString();
    EXPECT_EQ(countRows(other, QStringLiteral("v")), 1);
}

// A savepoint of the server's transaction (SAVE TRAN name) and a ROLLBACK TRAN naming it undo
// what came after it and keep the transaction: what came before it is committed with the rest.
TEST_P(BothEngines, RollbackToASavepointKeepsTheTransaction)
{
    if (QLatin1String(GetParam().name) == u"odbc")
        GTEST_SKIP() << "the SQLite ODBC driver without the program's rewriting speaks no T-SQL";
    sql::Connection write(settings());
    ASSERT_TRUE(write.connect());
    run(write, QStringLiteral("CREATE TABLE sv (i int)"));
    ASSERT_TRUE(write.setAutoCommit(false));
    for (int round = 0; round < 2; ++round) {
        run(write, QStringLiteral("INSERT INTO sv VALUES (1)"));
        run(write, QStringLiteral("save transaction pred_zapisom"));
        run(write, QStringLiteral("INSERT INTO sv VALUES (2)"));
        run(write, QStringLiteral("DELETE FROM sv WHERE i = 1"));
        EXPECT_EQ(countRows(write, QStringLiteral("sv")), 1);
        run(write, QStringLiteral("rollback transaction pred_zapisom"));
        EXPECT_EQ(countRows(write, QStringLiteral("sv")), round + 1);
        ASSERT_TRUE(write.commit()) << write.lastError().text().toStdString();
    }
    sql::Connection read(settings());
    ASSERT_TRUE(read.connect());
    sql::Select s(read, QStringLiteral("SELECT count(*), min(i), max(i) FROM sv"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(1).toInt(), 2);
    EXPECT_EQ(s.value(2).toInt(), 1);
    EXPECT_EQ(s.value(3).toInt(), 1);
}

// A computed column of decimals or money is described with the precision and scale the server
// derives from its expression's types, through the embedded engine and through the driver with
// the program's T-SQL rewriting in front of it alike (the bare driver speaks no T-SQL), read
// from the table, a view of it, a copy SELECT INTO made of it and a table SELECT INTO made of
// the same expressions: an int times a numeric(10,2) is
// a numeric(21,2), a numeric(10,2) times money a numeric(30,6), money times an int money (which
// the SQLite ODBC driver describes as a text, a money column of a table too).
TEST_P(BothEngines, AComputedColumnKeepsItsPrecisionAndScale)
{
    if (QLatin1String(GetParam().name) == u"odbc")
        GTEST_SKIP() << "the SQLite ODBC driver without the program's rewriting speaks no T-SQL";
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("create table pol (id int primary key, q int, cena numeric(10,2), m money, "
                          "s as q * cena, t as cena * m, w as m * 3)"));
    run(c, QStringLiteral("insert into pol (id, q, cena, m) values (1, 3, 10.25, 1.5)"));
    run(c, QStringLiteral("create view pol_v as select id, s, t, w from pol"));
    run(c, QStringLiteral("select id, s, t, w into pol_kopia from pol"));
    run(c, QStringLiteral("select id, q * cena as s, cena * m as t, m * 3 as w into pol_vypocet from pol"));
    for (const char *source : {"pol", "pol_v", "pol_kopia", "pol_vypocet"}) {
        SCOPED_TRACE(source);
        sql::Select s(c, QStringLiteral("select s, t, w from %1").arg(QLatin1String(source)));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        const struct {
            int length, decimals;
            double value;
        } expected[] = {{21, 2, 30.75}, {30, 6, 15.375}, {19, 4, 4.5}};
        const int described = QLatin1String(GetParam().name) == u"sqlite" ? 3 : 2;
        for (int i = 0; i < described; ++i) {
            EXPECT_EQ(s.fieldType(i + 1), QChar(u'N')) << i + 1;
            EXPECT_EQ(s.fieldLength(i + 1), expected[i].length) << i + 1;
            EXPECT_EQ(s.fieldDecimals(i + 1), expected[i].decimals) << i + 1;
            EXPECT_DOUBLE_EQ(s.value(i + 1).toDouble(), expected[i].value) << i + 1;
        }
    }
}

// A text sent again after the table it names changed, here (in a transaction rolled back too)
// or on another connection: it runs on the table as it is then, never as the translation of
// an earlier sending of the same text found it. An INSERT of values by position names the
// columns where the table has an identity column, which takes none.
TEST_P(BothEngines, ATextSentAgainFollowsTheTableAsItIsNow)
{
    if (QLatin1String(GetParam().name) == u"odbc")
        GTEST_SKIP() << "the SQLite ODBC driver without the program's rewriting speaks no T-SQL";
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    sql::Connection other(settings());
    ASSERT_TRUE(other.connect()) << other.lastError().text().toStdString();
    const QString insert = QStringLiteral("insert into k values ('5')");
    const QString plain = QStringLiteral("create table k (c varchar(5))");
    const QString withIdentity = QStringLiteral("create table k (id int identity, c varchar(5))");
    const auto inserts = [&] {
        sql::Statement st(c, insert);
        EXPECT_TRUE(st.execute()) << st.errorInfo().text().toStdString();
    };
    const auto plainRolledBack = [&] {
        ASSERT_TRUE(c.setAutoCommit(false));
        run(c, QStringLiteral("drop table k"));
        run(c, plain);
        inserts();
        ASSERT_TRUE(c.rollback());
        ASSERT_TRUE(c.setAutoCommit(true));
    };
    const auto madeHere = [&] {
        run(c, QStringLiteral("drop table k"));
        run(c, withIdentity);
    };
    const auto madeByTheOther = [&] {
        run(other, QStringLiteral("drop table k"));
        run(other, withIdentity);
    };
    struct Case {
        const char *how;
        std::function<void()> change; // from the plain table to one with an identity column
    };
    const Case cases[] = {
        {"this connection makes the table again", madeHere},
        {"another connection makes it again", madeByTheOther},
        {"another connection makes it again after a change here was rolled back",
         [&] {
             plainRolledBack();
             madeByTheOther();
         }},
        {"this connection makes it again after a change was rolled back",
         [&] {
             plainRolledBack();
             madeHere();
         }},
        {"this connection makes it again, then a change back is rolled back",
         [&] {
             madeHere();
             plainRolledBack();
         }},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        run(c, QStringLiteral("drop table if exists k"));
        run(c, plain);
        inserts();
        t.change();
        inserts();
        inserts();
        sql::Select s(c, QStringLiteral("select count(*), count(id) from k where c = '5'"));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.value(1).toInt(), 2);
        EXPECT_EQ(s.value(2).toInt(), 2);
    }
}

TEST_P(BothEngines, StatementTimeLimitEndsWaitsAndLongRunsAndRollsBack)
{
    // The SQLite ODBC driver on its own waits for a lock as long as its Timeout= says,
    // whatever the query timeout; with the program's extension the layer bounds the wait.
    if (QLatin1String(GetParam().name) == u"odbc")
        GTEST_SKIP() << "the SQLite ODBC driver ignores the query timeout";
    // Another workstation holds a lock on the table; the wait for it may take as long as a
    // minute, the statement's time limit is one second.
    {
        sql::Connection creator(settings());
        ASSERT_TRUE(creator.connect());
        run(creator, QStringLiteral("CREATE TABLE z (i int)"));
        run(creator, QStringLiteral("CREATE TABLE own (i int)"));
    }
    sql::ConnectionSettings other = settingsFor(QStringLiteral("sqlite"));
    other.instance = QStringLiteral("another workstation");
    sql::Connection holder(other);
    ASSERT_TRUE(holder.connect());
    ASSERT_TRUE(holder.setAutoCommit(false));
    run(holder, QStringLiteral("INSERT INTO z VALUES (1)"));

    sql::ConnectionSettings limited = settings();
    limited.statementTimeoutSeconds = 1;
    limited.busyTimeoutMs = 60000;
    limited.dataSource.replace(QStringLiteral("Timeout=15000"), QStringLiteral("Timeout=60000"));
    sql::Connection c(limited);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(c.setAutoCommit(false));
    sql::Statement held(c, QStringLiteral("INSERT INTO z VALUES (2)"));
    EXPECT_FALSE(held.execute());
    EXPECT_EQ(held.errorInfo().sqlState, QStringLiteral("HYT00"));
    EXPECT_TRUE(held.errorInfo().message.contains(QStringLiteral("časový limit príkazu SQL (1 s)")))
        << held.errorInfo().message.toStdString();
    // The embedded engine tells a wait for another's lock from a statement that ran too long.
    const bool tellsWhy = QLatin1String(GetParam().name) == u"sqlite";
    if (tellsWhy) {
        EXPECT_TRUE(sql::endedWaitingForLock(held.errorInfo()));
        EXPECT_FALSE(held.errorInfo().message.contains(QStringLiteral("trval príliš dlho")));
    }
    ASSERT_TRUE(holder.rollback());

    // A statement that runs too long ends the same way, and the work before it in the same
    // transaction is rolled back.
    run(c, QStringLiteral("INSERT INTO own VALUES (1)"));
    sql::Select endless(c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                         "SELECT count(*) FROM n"));
    EXPECT_FALSE(endless.execute());
    EXPECT_EQ(endless.errorInfo().sqlState, QStringLiteral("HYT00")) << endless.errorInfo().text().toStdString();
    EXPECT_TRUE(endless.errorInfo().message.contains(QStringLiteral("Neuložené zmeny boli vrátené späť")));
    if (tellsWhy) {
        EXPECT_TRUE(sql::ranTooLong(endless.errorInfo()));
        EXPECT_TRUE(endless.errorInfo().message.contains(QStringLiteral("trval príliš dlho")));
        EXPECT_FALSE(endless.errorInfo().message.contains(QStringLiteral("iná pracovná stanica")));
    }
    // Its commit stores nothing, and says so.
    EXPECT_FALSE(c.commit());
    EXPECT_EQ(c.lastError().nativeError, 3930) << c.lastError().text().toStdString();
    EXPECT_EQ(countRows(holder, QStringLiteral("own")), 0);
}

// The engines that run T-SQL as the server does: the embedded one, and the ODBC driver with
// the T-SQL rewriting in front of it.
class TsqlEngines : public BothEngines {};

// Work whose transaction an error or the time limit rolled back before its COMMIT is stored
// in no part: the server begins another transaction at the next statement, and that statement
// with the COMMIT after it would keep the second half of the work as if it were whole. The
// COMMIT is refused, saying nothing was stored; nothing of the work is (its work table's row
// neither), and the connection's next work stands on its own.
TEST_P(TsqlEngines, WorkRolledBackBeforeItsCommitIsStoredInNoPart)
{
    {
        sql::Connection creator(settings());
        ASSERT_TRUE(creator.connect());
        run(creator, QStringLiteral("CREATE TABLE w (i int)"));
    }
    sql::ConnectionSettings limited = settings();
    limited.statementTimeoutSeconds = 1;
    limited.busyTimeoutMs = 60000;
    limited.dataSource.replace(QStringLiteral("Timeout=15000"), QStringLiteral("Timeout=60000"));
    sql::Connection c(limited);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("CREATE TABLE ##prace (i int)"));
    sql::Connection other(settingsFor(QStringLiteral("sqlite")));
    ASSERT_TRUE(other.connect());

    enum class Ends { ConversionError, RanTooLong, WaitedForAnotherWorkstation };
    const struct {
        const char *what;
        Ends ends;
        const char *failing;
    } cases[] = {
        {"a conversion error", Ends::ConversionError, "INSERT INTO w VALUES ('abc')"},
        {"the time limit of a statement that ran too long", Ends::RanTooLong,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"},
        {"the time limit of a wait for another workstation's lock", Ends::WaitedForAnotherWorkstation,
         "INSERT INTO w VALUES (2)"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(c.setAutoCommit(false)) << c.lastError().text().toStdString();
        // The work's first step fills its work table, which holds no other workstation's writer.
        run(c, QStringLiteral("INSERT INTO ##prace VALUES (1)"));
        // Another workstation, a process of its own, holds the database's write lock meanwhile.
        QProcess holder;
        QTemporaryFile holding;
        if (k.ends == Ends::WaitedForAnotherWorkstation) {
            ASSERT_TRUE(holding.open());
            holding.write("BEGIN TRAN;\nupdate w set i = i where 1 = 0;\n");
            holding.flush();
            holder.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"),
                         {QStringLiteral("--dir"), dir.path(), QStringLiteral("--db"), QStringLiteral("system"),
                          QStringLiteral("--hold"), holding.fileName()});
            ASSERT_TRUE(holder.waitForStarted());
            QByteArray said;
            while (!said.contains("HELD") && holder.waitForReadyRead(30000))
                said += holder.readAllStandardOutput();
            ASSERT_TRUE(said.contains("HELD")) << said.toStdString();
        }
        sql::Select failing(c, QString::fromLatin1(k.failing));
        EXPECT_FALSE(failing.execute());
        if (k.ends == Ends::ConversionError)
            EXPECT_EQ(failing.errorInfo().nativeError, 245) << failing.errorInfo().text().toStdString();
        else
            EXPECT_EQ(failing.errorInfo().sqlState, QStringLiteral("HYT00")) << failing.errorInfo().text().toStdString();
        if (holder.state() != QProcess::NotRunning) {
            holder.closeWriteChannel();
            ASSERT_TRUE(holder.waitForFinished(30000));
        }
        // The work goes on as if its first step stood, and commits.
        run(c, QStringLiteral("INSERT INTO w VALUES (3)"));
        EXPECT_TRUE(c.transactionOpen());
        EXPECT_FALSE(c.commit()) << "half of the work was committed as if it were whole";
        EXPECT_EQ(c.lastError().nativeError, 3930) << c.lastError().text().toStdString();
        EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("nothing of it was stored")))
            << c.lastError().text().toStdString();
        EXPECT_FALSE(c.transactionOpen());
        EXPECT_EQ(countRows(other, QStringLiteral("w")), 0);
        EXPECT_EQ(countRows(c, QStringLiteral("##prace")), 0);
        // The next work is stored whole.
        run(c, QStringLiteral("INSERT INTO ##prace VALUES (4)"));
        run(c, QStringLiteral("INSERT INTO w VALUES (4)"));
        ASSERT_TRUE(c.commit()) << c.lastError().text().toStdString();
        EXPECT_EQ(countRows(other, QStringLiteral("w")), 1);
        EXPECT_EQ(countRows(c, QStringLiteral("##prace")), 1);
        ASSERT_TRUE(c.setAutoCommit(true)) << c.lastError().text().toStdString();
        run(c, QStringLiteral("DELETE FROM w"));
        run(c, QStringLiteral("DELETE FROM ##prace"));
    }
}

static std::string nazovPripadu(const ::testing::TestParamInfo<EngineCase> &info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Engines, BothEngines,
                         ::testing::Values(EngineCase{"sqlite"}, EngineCase{"odbc"}, EngineCase{"odbc-tsql"}),
                         nazovPripadu);
INSTANTIATE_TEST_SUITE_P(Engines, TsqlEngines, ::testing::Values(EngineCase{"sqlite"}, EngineCase{"odbc-tsql"}),
                         nazovPripadu);
INSTANTIATE_TEST_SUITE_P(Engines, DriverEngines, ::testing::Values(EngineCase{"odbc"}, EngineCase{"odbc-tsql"}),
                         nazovPripadu);

// A result's rows keep numbers and texts compactly: every value comes back as the engine
// holds it (each bit of a number, each character of a text), also after a value of its row
// was replaced in memory.
TEST(SqlRows, EveryValueComesBackAsTheEngineHoldsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.db"));
    sql::ConnectionSettings settings;
    settings.dataSource = file;
    settings.engine = QStringLiteral("sqlite");
    sql::Connection c(settings);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    QString longText;
    while (longText.size() < 3 * 1024 * 1024)
        longText += QStringLiteral("Ťažký kôň 𝄞 € ");
    const QString rows[] = {
        QStringLiteral("(1, 0.1e0 + 0.2e0, 4611686018427387904, '𝄞 ľ € a')"),
        QStringLiteral("(2, 1e300, -9223372036854775807, '')"),
        QStringLiteral("(3, 2.675e0, 9007199254740993, NULL)"),
        QStringLiteral("(4, -1234567.89e0, NULL, ") + sql::quote(longText) + u')',
        QStringLiteral("(5, 123456.78901234567e0, 0, 'x')"),
        QStringLiteral("(6, 0.0001234e0, -1, 'y')"),
        QStringLiteral("(7, 12345678901234.5e0, 1, 'z')"),
        QStringLiteral("(8, NULL, 2, 'w')"),
    };
    sql::Statement create(c, QStringLiteral("CREATE TABLE v (k int, n float NULL, i bigint NULL, t text NULL)"));
    ASSERT_TRUE(create.execute()) << create.errorInfo().text().toStdString();
    for (const QString &row : rows) {
        sql::Statement insert(c, QStringLiteral("INSERT INTO v VALUES ") + row);
        ASSERT_TRUE(insert.execute()) << insert.errorInfo().text().toStdString();
    }

    // What the engine holds, read through its own interface.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT k, n, i, t FROM v ORDER BY k", -1, &st, nullptr), SQLITE_OK);
    QList<QVariantList> held;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < 4; ++i)
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
            case SQLITE_TEXT: row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)))); break;
            default: row << QVariant();
            }
        held << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    ASSERT_EQ(held.size(), 8);

    sql::Select s(c, QStringLiteral("SELECT k, n, i, t FROM v ORDER BY k"));
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    const auto same = [](const QVariant &got, const QVariant &expected) {
        if (!expected.isValid())
            return !got.isValid();
        if (expected.typeId() == QMetaType::Double)
            return got.typeId() == QMetaType::Double && std::memcmp(&*static_cast<const double *>(got.constData()),
                                                                    expected.constData(), sizeof(double)) == 0;
        if (expected.typeId() == QMetaType::LongLong)
            return got.toLongLong() == expected.toLongLong() && got.typeId() == QMetaType::LongLong;
        return got.typeId() == QMetaType::QString && got.toString() == expected.toString();
    };
    const auto check = [&](const char *when) {
        for (int r = 0; r < 8; ++r)
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(same(s.row(r + 1).value(i), held[r][i]))
                    << when << ": row " << r + 1 << " column " << i + 1 << ": " << s.row(r + 1).value(i).toString().left(40).toStdString();
    };
    check("as read");
    EXPECT_FALSE(s.isNull(4)) << "an empty text is not NULL";

    // A value replaced in memory: the row's other values and the other rows stay.
    ASSERT_TRUE(s.goTo(4));
    EXPECT_EQ(s.fieldPut(QStringLiteral("t"), QStringLiteral("nový 𝄞")).toString(), QStringLiteral("nový 𝄞"));
    held[3][3] = QStringLiteral("nový 𝄞");
    EXPECT_DOUBLE_EQ(s.fieldPut(QStringLiteral("n"), 10.125).toDouble(), 10.13);
    held[3][1] = 10.13;
    check("after a value was replaced");
}

TEST(SqlQuoting, EveryValueBecomesALiteralThatCannotEndItsQuotes)
{
    struct Case {
        QString got, expected;
    } cases[] = {
        {sql::quote(QStringLiteral("abc")), QStringLiteral("'abc'")},
        {sql::quote(QStringLiteral("O'Neil ''")), QStringLiteral("'O''Neil '''''")},
        {sql::quote(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("'ab'")},
        {sql::quote(QString()), QStringLiteral("''")},
        {sql::quoteOrNull(QString()), QStringLiteral("NULL")},
        {sql::number(2.675, 2), QStringLiteral("2.68")},
        {sql::number(-2.675, 2), QStringLiteral("-2.68")},
        {sql::number(1234567.5, 0), QStringLiteral("1234568")},
        {sql::number(-0.001, 2), QStringLiteral("0.00")},
        {sql::number(12.0, 3), QStringLiteral("12.000")},
        {sql::number(qlonglong(-42)), QStringLiteral("-42")},
        {sql::date(QDate(2026, 12, 3)), QStringLiteral("'20261203'")},
        {sql::date(QDate()), QStringLiteral("NULL")},
        {sql::dateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))), QStringLiteral("'20260102 03:04:05.006'")},
        {sql::logical(true), QStringLiteral("'.T.'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(SqlConnection, EngineFromDataSource)
{
    EXPECT_EQ(sql::ConnectionSettings::fromDataSource(QStringLiteral("/tmp/x.db")).resolvedEngine(), QStringLiteral("sqlite"));
    EXPECT_EQ(sql::ConnectionSettings::fromDataSource(QStringLiteral("sqlite:demo")).resolvedEngine(), QStringLiteral("sqlite"));
    EXPECT_EQ(sql::ConnectionSettings::fromDataSource(QStringLiteral("UCTO")).resolvedEngine(), QStringLiteral("odbc"));
    EXPECT_EQ(sql::ConnectionSettings::fromDataSource(QStringLiteral("DRIVER=SQL Server;SERVER=x")).resolvedEngine(),
              QStringLiteral("odbc"));
    sql::Connection c;
    EXPECT_FALSE(c.isConnected());
    sql::Statement st(c, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(st.execute());
    EXPECT_EQ(st.errorInfo().sqlState, QStringLiteral("08003"));
}

} // namespace

namespace {

// Whether the process maps the file itself (a line of /proc/self/maps ends with its path; the
// write-ahead log's index beside it is always mapped).
bool mapped(const QString &file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray path = ' ' + QFileInfo(file).canonicalFilePath().toUtf8();
    const QList<QByteArray> lines = maps.readAll().split('\n');
    return std::any_of(lines.cbegin(), lines.cend(), [&path](const QByteArray &line) { return line.endsWith(path); });
}

qint64 mapSize(sql::Connection &c, const QString &database)
{
    sql::Select s(c, QStringLiteral("PRAGMA \"") + database + QStringLiteral("\".mmap_size"));
    return s.execute() && s.recCount() > 0 ? s.value(1).toLongLong() : -1;
}

} // namespace

// A scope that reads without the memory map takes each file's map off, reads the same rows,
// and gives each file back the map it had, once the outermost of nested scopes ends.
TEST(SqliteConnection, AScopeWithoutTheMemoryMapTakesEachFilesMapOffAndGivesItBackAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sql::ConnectionSettings s;
    s.engine = QStringLiteral("sqlite");
    s.dataSource = dir.filePath(QStringLiteral("objednavky.db"));
    s.attach = {QStringLiteral("uctovnictvo")};
    sql::Connection c(s);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    const QString files[] = {dir.filePath(QStringLiteral("objednavky.db")), dir.filePath(QStringLiteral("uctovnictvo.db"))};
    for (const char *statement : {"create table t (a int)", "insert into t values (1)", "insert into t values (2)",
                                  "create table uctovnictvo..u (b int)", "insert into uctovnictvo..u values (3)",
                                  "PRAGMA \"uctovnictvo\".mmap_size=8388608",
                                  // The pages into the files, read from there (not from the log).
                                  "PRAGMA main.wal_checkpoint(TRUNCATE)", "PRAGMA \"uctovnictvo\".wal_checkpoint(TRUNCATE)"})
        ASSERT_TRUE(sql::Statement(c, QString::fromLatin1(statement)).execute()) << statement;
    const auto rows = [&c] {
        sql::Select q(c, QStringLiteral("select (select sum(a) from t), (select sum(b) from uctovnictvo..u)"));
        return q.execute() ? q.value(1).toString() + u'|' + q.value(2).toString() : q.errorInfo().text();
    };
    const qint64 mainMap = mapSize(c, QStringLiteral("main"));
    ASSERT_GT(mainMap, 0);
    ASSERT_EQ(mapSize(c, QStringLiteral("uctovnictvo")), 8388608);
    ASSERT_EQ(rows(), QStringLiteral("3|3"));
    for (const QString &f : files)
        EXPECT_TRUE(mapped(f)) << f.toStdString();
    {
        const sql::WithoutMemoryMap outer(c);
        {
            const sql::WithoutMemoryMap inner(c);
            EXPECT_EQ(rows(), QStringLiteral("3|3"));
        }
        EXPECT_EQ(mapSize(c, QStringLiteral("main")), 0);
        EXPECT_EQ(mapSize(c, QStringLiteral("uctovnictvo")), 0);
        EXPECT_EQ(rows(), QStringLiteral("3|3"));
        for (const QString &f : files)
            EXPECT_FALSE(mapped(f)) << f.toStdString();
    }
    EXPECT_EQ(mapSize(c, QStringLiteral("main")), mainMap);
    EXPECT_EQ(mapSize(c, QStringLiteral("uctovnictvo")), 8388608);
    EXPECT_EQ(rows(), QStringLiteral("3|3"));
    for (const QString &f : files)
        EXPECT_TRUE(mapped(f)) << f.toStdString();

    // A connection that is not open has no map to take off.
    sql::Connection closed;
    EXPECT_FALSE(closed.pauseMemoryMap());
}
