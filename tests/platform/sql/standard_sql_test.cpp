// Standard SQL through the rewriter: generated queries over integer tables, in the forms
// SQL Server takes (aliases with and without AS, alias = expr, CASE, BETWEEN, IN, EXISTS,
// correlated subqueries, aggregates, GROUP BY, DISTINCT), run by the embedded engine and by
// plain SQLite on the same data. On integers the two dialects agree, so every difference is
// the rewriting's fault: a statement refused or its meaning changed.

#include "tsql_fixture.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <random>

namespace {

// Writes random queries in pairs, the T-SQL text and its SQLite counterpart, from one random
// engine. expr and cond call each other with a falling depth to build the text, item gives a
// select item its two spellings, and the query methods put the clauses round them. Everything
// after the select list is the same string in both texts, so a pair differs only in how its items
// are named.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    struct Query {
        QString tsql;      // as SQL Server takes it
        QString reference; // the same in plain SQLite
    };

    Query next()
    {
        switch (pick(6)) {
        case 0:
            return noFrom();
        case 1:
        case 2:
            return plainSelect();
        case 3:
            return aggregate();
        case 4:
            return grouped();
        default:
            return nested();
        }
    }

private:
    // Gives 0 to n - 1, so n must be at least 1. The standard fixes the engine's numbers but not
    // the distribution's mapping, so another standard library may make other queries from the same
    // seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    QString column(const char *qualifier = nullptr)
    {
        const QString c = QString(QChar(u'a' + pick(5)));
        return qualifier ? QLatin1String(qualifier) + u'.' + c : c;
    }

    QString literal() { return QString::number(pick(300) - 50); }

    // Below depth 1 it draws a leaf, a column or a literal, and nested calls pass a smaller depth,
    // which ends the recursion. The test is <= 0 because a condition at depth 0 asks for operands
    // at depth -1. With columns false the text names no table or column, as a query without FROM
    // needs.
    QString expr(int depth, bool columns = true)
    {
        const int kind = depth <= 0 ? pick(2) : pick(9);
        switch (kind) {
        case 0:
            return columns ? column() : literal();
        case 1:
            return chance(10) ? QStringLiteral("NULL") : literal();
        case 2:
        case 3: {
            // Plus stands twice and so comes half the time. There is no / or %: a zero divisor is
            // an error in SQL Server and NULL in SQLite.
            static const char *const ops[] = {"+", "-", "*", "+"};
            const QString e = expr(depth - 1, columns) + u' ' + QLatin1String(ops[pick(4)]) + u' ' + expr(depth - 1, columns);
            return chance(50) ? u'(' + e + u')' : e;
        }
        case 4:
            // The space matters: before a literal such as -5 a bare minus would make --5, which
            // starts a comment.
            return QStringLiteral("- ") + expr(depth - 1, columns);
        case 5:
            return QStringLiteral("CASE WHEN ") + cond(depth - 1, columns) + QStringLiteral(" THEN ") + expr(depth - 1, columns)
                + QStringLiteral(" ELSE ") + expr(depth - 1, columns) + QStringLiteral(" END");
        case 6:
            // There is no ELSE, so CASE a WHEN 5 THEN b WHEN 7 THEN c END is NULL where a is 6.
            return QStringLiteral("CASE ") + expr(depth - 1, columns) + QStringLiteral(" WHEN ") + literal()
                + QStringLiteral(" THEN ") + expr(depth - 1, columns) + QStringLiteral(" WHEN ") + literal()
                + QStringLiteral(" THEN ") + expr(depth - 1, columns) + QStringLiteral(" END");
        case 7:
            return (chance(50) ? QStringLiteral("ABS(") : QStringLiteral("COALESCE(NULL, ")) + expr(depth - 1, columns) + u')';
        default:
            if (!columns)
                return u'(' + expr(depth - 1, false) + u')';
            // Counts t2's rows for the current t1 row. A NULL column makes the comparison unknown
            // for each of them, and the count is 0, not NULL.
            return QStringLiteral("(SELECT COUNT(*) FROM t2 WHERE x < ") + column("t1") + u')';
        }
    }

    // SQL Server takes no subquery inside an aggregate or a GROUP BY key.
    QString plainExpr(int depth)
    {
        QString e;
        // At depth 1, which the callers pass, one draw in nine is the counting subquery; it is
        // thrown away and drawn again.
        do
            e = expr(depth);
        while (e.contains(QStringLiteral("SELECT")));
        return e;
    }

    QString cond(int depth, bool columns = true)
    {
        switch (depth <= 0 ? pick(3) : pick(8)) {
        case 0:
        case 1: {
            static const char *const ops[] = {"=", "<>", "<", ">", "<=", ">=", "!="};
            return expr(depth - 1, columns) + u' ' + QLatin1String(ops[pick(7)]) + u' ' + expr(depth - 1, columns);
        }
        case 2:
            return expr(depth - 1, columns) + (chance(50) ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
        case 3:
            return expr(depth - 1, columns) + (chance(30) ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" BETWEEN ")
                + expr(0, columns) + QStringLiteral(" AND ") + expr(0, columns);
        case 4:
            // The last member can be NULL, and then NOT IN is never true: a NOT IN (1, 2, NULL) is
            // false for 1 and unknown for 3.
            return expr(depth - 1, columns) + (chance(30) ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + literal()
                + QStringLiteral(", ") + literal() + QStringLiteral(", ") + expr(0, columns) + u')';
        case 5:
            return QStringLiteral("NOT (") + cond(depth - 1, columns) + u')';
        case 6:
            // The brackets keep an OR together when the condition becomes part of a larger AND.
            return u'(' + cond(depth - 1, columns) + (chance(50) ? QStringLiteral(" AND ") : QStringLiteral(" OR "))
                + cond(depth - 1, columns) + u')';
        default:
            if (!columns)
                return cond(depth - 1, false);
            return QStringLiteral("EXISTS (SELECT 1 FROM t2 WHERE y > ") + column("t1") + u')';
        }
    }

    // One select item, named in one of SQL Server's ways; the reference always uses AS.
    void item(int n, const QString &e, QStringList &tsql, QStringList &reference)
    {
        const QString name = QStringLiteral("col") + QString::number(n);
        switch (pick(5)) {
        case 0:
            tsql << e;
            reference << e;
            return;
        case 1:
            tsql << e + QStringLiteral(" AS ") + name;
            break;
        case 2:
            tsql << e + u' ' + name;
            break;
        case 3:
            // SQLite would read this as a comparison with a column of that name, so the reference
            // can't share the form.
            tsql << name + QStringLiteral(" = ") + e;
            break;
        default:
            tsql << e + QStringLiteral(" AS [") + name + u']';
        }
        reference << e + QStringLiteral(" AS ") + name;
    }

    Query noFrom()
    {
        QStringList t, r;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            item(i, expr(2, false), t, r);
        return {QStringLiteral("SELECT ") + t.join(QStringLiteral(", ")), QStringLiteral("SELECT ") + r.join(QStringLiteral(", "))};
    }

    Query plainSelect()
    {
        QStringList t, r;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            item(i, expr(2), t, r);
        const QString distinct = chance(20) ? QStringLiteral("DISTINCT ") : QString();
        QString tail = QStringLiteral(" FROM t1");
        if (chance(75))
            tail += QStringLiteral(" WHERE ") + cond(2);
        return {QStringLiteral("SELECT ") + distinct + t.join(QStringLiteral(", ")) + tail,
                QStringLiteral("SELECT ") + distinct + r.join(QStringLiteral(", ")) + tail};
    }

    Query aggregate()
    {
        // Over ints AVG would not agree: a whole number in SQL Server, a fraction in SQLite.
        // Without GROUP BY one row comes back even when WHERE keeps none, with COUNT 0 and the
        // others NULL.
        static const char *const fns[] = {"COUNT", "SUM", "MIN", "MAX"};
        QStringList t, r;
        item(0, QLatin1String(fns[pick(4)]) + u'(' + plainExpr(1) + u')', t, r);
        if (chance(50))
            item(1, QStringLiteral("COUNT(*)"), t, r);
        QString tail = QStringLiteral(" FROM t1");
        if (chance(60))
            tail += QStringLiteral(" WHERE ") + cond(1);
        return {QStringLiteral("SELECT ") + t.join(QStringLiteral(", ")) + tail,
                QStringLiteral("SELECT ") + r.join(QStringLiteral(", ")) + tail};
    }

    Query grouped()
    {
        // The key must hold a column as a word of its own: a + 5 passes, ABS(7) is drawn again.
        // The capitals of keywords don't match the lower-case pattern.
        QString key;
        do // a constant key is a position in SQLite
            key = plainExpr(1);
        while (!key.contains(QRegularExpression(QStringLiteral("\\b[a-e]\\b"))));
        QStringList t, r;
        item(0, key, t, r);
        item(1, QStringLiteral("COUNT(*)"), t, r);
        item(2, QStringLiteral("SUM(") + column() + u')', t, r);
        QString tail = QStringLiteral(" FROM t1");
        if (chance(50))
            tail += QStringLiteral(" WHERE ") + cond(1);
        tail += QStringLiteral(" GROUP BY ") + key;
        if (chance(40))
            tail += QStringLiteral(" HAVING COUNT(*) > ") + QString::number(pick(3));
        return {QStringLiteral("SELECT ") + t.join(QStringLiteral(", ")) + tail,
                QStringLiteral("SELECT ") + r.join(QStringLiteral(", ")) + tail};
    }

    Query nested()
    {
        QStringList t, r;
        item(0, expr(1), t, r);
        // In the test's data y lies from 100 to 249, so y < 60 selects nothing; IN is then false
        // and NOT IN true, even for a NULL column.
        const QString inner = QStringLiteral("(SELECT x FROM t2 WHERE y ") + (chance(50) ? QStringLiteral("> ") : QStringLiteral("< "))
            + literal() + u')';
        const QString tail = QStringLiteral(" FROM t1 WHERE ") + column() + (chance(30) ? QStringLiteral(" NOT IN ") : QStringLiteral(" IN "))
            + inner + (chance(50) ? QStringLiteral(" OR ") + cond(1) : QString());
        return {QStringLiteral("SELECT ") + t.join(QStringLiteral(", ")) + tail,
                QStringLiteral("SELECT ") + r.join(QStringLiteral(", ")) + tail};
    }

    // Shared by all the draws, so one pick more or fewer shifts the queries that come after it.
    std::mt19937 rng_;
};

// Brings both engines' values to one text, whatever numeric type they come in: an int 5 and a
// double 5.0 both give 5. Text that is not a number stays as it is.
QString normal(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'f', 0) : v.toString();
}

// Rows in a stable order, as the logic tests compare them.
QStringList sorted(QStringList rows)
{
    // The queries have no ORDER BY, so either engine may choose its row order. Duplicates stay, so
    // a row returned once too often still shows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Writes error only on failure. The caller passes an empty string and looks at it afterwards,
// which tells a refused statement from one that found no rows.
QStringList throughRewriter(sql::Connection &c, const QString &statement, QString *error)
{
    QStringList out;
    sql::Select s(c, statement);
    if (!s.execute()) {
        *error = s.errorInfo().text();
        return out;
    }
    for (int r = 1; r <= s.recCount(); ++r) {
        s.goTo(r);
        QStringList row;
        for (int i = 1; i <= s.fieldCount(); ++i)
            row << normal(s.value(i));
        out << row.join(u'|');
    }
    return sorted(out);
}

QStringList throughSqlite(sqlite3 *db, const QString &statement, QString *error)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    // The length -1 reads to the terminating zero that utf16() supplies. On failure SQLite leaves
    // st null, so there is nothing to finalize.
    if (sqlite3_prepare16_v2(db, statement.utf16(), -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        // The type is asked before the value, since a conversion made by a column call leaves the
        // type undefined.
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << (sqlite3_column_type(st, i) == SQLITE_NULL
                        ? QStringLiteral("NULL")
                        : normal(QVariant(sqlite3_column_int64(st, i))));
        out << row.join(u'|');
    }
    // A statement left unfinalized would keep sqlite3_close from closing the database.
    sqlite3_finalize(st);
    return sorted(out);
}

TEST_F(TsqlTest, GeneratedStandardSqlGivesPlainSqlitesRows)
{
    sqlite3 *plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    std::mt19937 data(7);
    QStringList script{QStringLiteral("CREATE TABLE t1 (a int, b int, c int, d int, e int)"),
                       QStringLiteral("CREATE TABLE t2 (x int, y int)")};
    for (int i = 0; i < 30; ++i) {
        // A draw divisible by 10 makes a NULL; otherwise the next draw gives 100 to 249, such as
        // 1234 giving 134.
        QStringList v;
        for (int k = 0; k < 5; ++k)
            v << ((data() % 10 == 0) ? QStringLiteral("NULL") : QString::number(100 + int(data() % 150)));
        script << QStringLiteral("INSERT INTO t1 VALUES (") + v.join(QStringLiteral(", ")) + u')';
    }
    for (int i = 0; i < 10; ++i)
        script << QStringLiteral("INSERT INTO t2 VALUES (%1, %2)").arg(100 + int(data() % 150)).arg(100 + int(data() % 150));
    for (const QString &s : script) {
        run(s);
        ASSERT_EQ(sqlite3_exec(plain, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
    }

    Generator gen(18);
    const int total = 4000;
    int same = 0, refused = 0, different = 0;
    QStringList shown;
    for (int i = 0; i < total; ++i) {
        const Generator::Query q = gen.next();
        QString expectedError, error;
        const QStringList expected = throughSqlite(plain, q.reference, &expectedError);
        // A reference that SQLite refuses is counted in none of the three sums, so same also falls
        // short of total.
        if (!expectedError.isEmpty()) {
            ADD_FAILURE() << "the generator wrote invalid SQL: " << q.reference.toStdString() << ": "
                          << expectedError.toStdString();
            continue;
        }
        const QStringList got = throughRewriter(c, q.tsql, &error);
        if (!error.isEmpty())
            ++refused;
        else if (got != expected)
            ++different;
        else
            ++same;
        if ((!error.isEmpty() || got != expected) && shown.size() < 10)
            shown << q.tsql + QStringLiteral("\n    -> ")
                    + (error.isEmpty() ? got.join(QStringLiteral("; ")) + QStringLiteral("\n    expected ") + expected.join(QStringLiteral("; "))
                                       : error);
    }
    sqlite3_close(plain);
    EXPECT_EQ(same, total) << refused << " refused, " << different << " with other rows:\n"
                           << shown.join(u'\n').toStdString();
}

} // namespace
