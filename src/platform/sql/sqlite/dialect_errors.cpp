// The T-SQL dialect: SQLite's failures as SQL Server reports them.

#include "platform/sql/engine.h"
#include "platform/sql/sqlite/dialect.h"

#include "platform/sql/sqlite/dialect_internal.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace sql::sqlite {

namespace {

// The last word, bracketed name or sign of a statement text, its blanks and ';' left out.
QString lastToken(const QString &text)
{
    static const QRegularExpression last(QStringLiteral(R"re((\[[^\]]*\]|"[^"]*"|[\w@#$]+|\S)[\s;]*$)re"));
    const auto r = last.match(text);
    return r.hasMatch() ? r.captured(1) : QString();
}

// Whether the statement text names a table, alias or common table expression `qualifier`
// anywhere: as a word of its own, or as the last part of a qualified name (a table's, or a
// 2-part name's column). A qualifier of a column (x in x.col) counts only where it stands by
// itself elsewhere, so a qualifier named nowhere else names no table of the statement.
bool namesTable(const QString &statement, const QString &qualifier)
{
    const QString wanted = qualifier.toLower();
    dialect::Tokens tokens = dialect::tokenize(statement);
    dialect::mergeNames(tokens.flat);
    return std::any_of(tokens.flat.cbegin(), tokens.flat.cend(), [&](const dialect::Node &n) {
        if (n.kind == dialect::K::Word || n.kind == dialect::K::Quoted)
            return n.text.toLower() == wanted;
        if (n.kind != dialect::K::Name)
            return false;
        for (qsizetype p = n.parts.size() == 2 ? 1 : 0; p < n.parts.size(); ++p)
            if (n.parts.at(p).toLower() == wanted)
                return true;
        return false;
    });
}

} // namespace

void translateError(ErrorInfo &error, int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    QString &m = error.message;
    // Messages raised by the emulation carry SQL Server's state and number: "[22001/8152] ...".
    static const QRegularExpression own(QStringLiteral(R"(^\[(\w{5})/(\d+)\] (.*)$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const auto o = own.match(m);
    if (o.hasMatch()) {
        error.sqlState = o.captured(1);
        error.nativeError = o.captured(2).toInt();
        m = o.captured(3);
        return;
    }
    static const QRegularExpression noTable(QStringLiteral(R"(^no such table: (?:\w+\.)?(.*)$)"));
    // A qualified column (t.x) is named by its own name, as the server names it.
    static const QRegularExpression noColumn(QStringLiteral(R"(^no such column: (?:[^.]*\.)*(.*)$)"));
    static const QRegularExpression noListedColumn(QStringLiteral(R"(^table \S+ has no column named (.*)$)"));
    static const QRegularExpression exists(QStringLiteral(R"re(^table "?(.*?)"? already exists$)re"));
    static const QRegularExpression indexExists(QStringLiteral(R"re(^index "?(.*?)"? already exists$)re"));
    static const QRegularExpression notNull(QStringLiteral(R"(^NOT NULL constraint failed: (\S+)\.(\S+)$)"));
    static const QRegularExpression unique(QStringLiteral(R"(^UNIQUE constraint failed: (\S+?)\.)"));
    static const QRegularExpression uniqueIndex(QStringLiteral(R"(^UNIQUE constraint failed: index '([^']*)'$)"));
    static const QRegularExpression check(QStringLiteral(R"(^CHECK constraint failed: (.*)$)"));
    static const QRegularExpression ambiguous(QStringLiteral(R"(^ambiguous column name: (.*)$)"));
    static const QRegularExpression noFunction(QStringLiteral(R"(^no such function: (.*)$)"));
    static const QRegularExpression argumentCount(QStringLiteral(R"(^wrong number of arguments to function (\w+)\(\)$)"));
    static const QRegularExpression nearSyntax(QStringLiteral(R"re(^near "(.*)": syntax error$)re"));
    static const QRegularExpression tableValues(QStringLiteral(R"(^table \S+ has \d+ columns but \d+ values were supplied$)"));
    static const QRegularExpression listValues(QStringLiteral(R"(^(\d+) values for (\d+) columns$)"));
    static const QRegularExpression duplicateColumn(QStringLiteral(R"(^duplicate column name: (.*)$)"));
    static const QRegularExpression subqueryColumns(QStringLiteral(R"(^sub-select returns \d+ columns - expected 1$)"));
    // A column named with a qualifier: x.col, or db.x.col as the engine reads it.
    static const QRegularExpression qualifiedColumn(QStringLiteral(R"(^no such column: (?:[^.]*\.)*([^.]+)\.([^.]+)$)"));
    static const QRegularExpression orderNotSelected(QStringLiteral(R"(^\d+\w\w ORDER BY term does not match any column in the result set$)"));
    static const QRegularExpression setColumns(QStringLiteral(R"(^SELECTs to the left and right of \w+( ALL)? do not have the same number of result columns$)"));
    // The engine names the term out of range, not its number: the statement's check
    // (orderPositions) names it first where it can.
    static const QRegularExpression orderPosition(QStringLiteral(R"(^\d+\w\w ORDER BY term out of range)"));
    QRegularExpressionMatch r;
    if ((r = qualifiedColumn.match(m)).hasMatch() && !namesTable(error.statement, r.captured(1))) {
        // The qualifier is no table, alias or common table expression of the statement.
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 4104;
        m = QStringLiteral("The multi-part identifier \"%1.%2\" could not be bound.").arg(r.captured(1), r.captured(2));
    } else if ((r = noTable.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S02");
        error.nativeError = 208;
        m = QStringLiteral("Invalid object name '%1'.").arg(r.captured(1));
    } else if ((r = noColumn.match(m)).hasMatch() || (r = noListedColumn.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S22");
        error.nativeError = 207;
        m = QStringLiteral("Invalid column name '%1'.").arg(r.captured(1));
    } else if ((r = exists.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S01");
        error.nativeError = 2714;
        m = QStringLiteral("There is already an object named '%1' in the database.").arg(r.captured(1));
    } else if ((r = indexExists.match(m)).hasMatch()) {
        // The index's stored name is "table__index"; SQL Server names the index alone.
        const QString index = r.captured(1);
        const qsizetype cut = index.indexOf(QStringLiteral("__"));
        error.sqlState = QStringLiteral("42S11");
        error.nativeError = 1913;
        m = QStringLiteral("The operation failed because an index or statistics with name '%1' already exists.")
                .arg(cut >= 0 ? index.mid(cut + 2) : index);
    } else if ((r = notNull.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 515;
        m = QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls. INSERT fails.")
                .arg(r.captured(2), r.captured(1));
    } else if ((r = uniqueIndex.match(m)).hasMatch()) {
        // An index of expressions (a unique key's NULL held once): Dialect::nameUniqueIndex names it.
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 2627;
        m = QStringLiteral("Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object '%1'.")
                .arg(r.captured(1).section(QStringLiteral("__"), 0, 0));
    } else if ((r = unique.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 2627;
        m = QStringLiteral("Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object '%1'.")
                .arg(r.captured(1));
    } else if ((r = check.match(m)).hasMatch()) {
        // The statement that broke it as the server names it; SQLite names the constraint, or
        // its condition where it has no name.
        static const QRegularExpression verb(QStringLiteral(R"(\b(insert|update)\b)"), QRegularExpression::CaseInsensitiveOption);
        const QString statement = verb.match(error.statement).captured(1).toUpper();
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 547;
        m = QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\".")
                .arg(statement.isEmpty() ? QStringLiteral("INSERT") : statement, r.captured(1));
    } else if (primary == SQLITE_CONSTRAINT) {
        error.sqlState = QStringLiteral("23000");
    } else if (tableValues.match(m).hasMatch()) {
        error.sqlState = QStringLiteral("21S01");
        error.nativeError = 213;
        m = QStringLiteral("Column name or number of supplied values does not match table definition.");
    } else if ((r = listValues.match(m)).hasMatch()) {
        const bool fewer = r.captured(1).toInt() < r.captured(2).toInt();
        error.sqlState = QStringLiteral("21S01");
        error.nativeError = fewer ? 109 : 110;
        m = QStringLiteral("There are %1 columns in the INSERT statement than values specified in the VALUES clause. "
                           "The number of values in the VALUES clause must match the number of columns specified in "
                           "the INSERT statement.")
                .arg(fewer ? QStringLiteral("more") : QStringLiteral("fewer"));
    } else if ((r = duplicateColumn.match(m)).hasMatch()) {
        // The table is the one the statement creates or alters, named by its last part.
        static const QRegularExpression table(QStringLiteral(R"((?:create|alter)\s+table\s+((?:\[[^\]]*\]|[\w#@$]+)(?:\s*\.\s*(?:\[[^\]]*\]|[\w#@$]*))*))"),
                                              QRegularExpression::CaseInsensitiveOption);
        QString name = table.match(error.statement).captured(1).section(u'.', -1).trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        error.sqlState = QStringLiteral("42S21");
        error.nativeError = 2705;
        m = QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' is specified more "
                           "than once.")
                .arg(r.captured(1), name);
    } else if (subqueryColumns.match(m).hasMatch() || m == u"row value misused") {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 116;
        m = QStringLiteral("Only one expression can be specified in the select list when the subquery is not "
                           "introduced with EXISTS.");
    } else if ((r = ambiguous.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 209;
        m = QStringLiteral("Ambiguous column name '%1'.").arg(r.captured(1));
    } else if ((r = noFunction.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 195;
        m = QStringLiteral("'%1' is not a recognized built-in function name.").arg(r.captured(1));
    } else if ((r = argumentCount.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 174;
        m = QStringLiteral("The %1 function requires a different number of arguments.").arg(r.captured(1));
    } else if (orderNotSelected.match(m).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 104;
        m = QStringLiteral("ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT "
                           "or EXCEPT operator.");
    } else if (setColumns.match(m).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 205;
        m = QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number "
                           "of expressions in their target lists.");
    } else if ((r = orderPosition.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 108;
        m = QStringLiteral("An ORDER BY position number is out of range of the number of items in the select list.");
    } else if (m.startsWith(u"misuse of aggregate")) {
        // An aggregate in WHERE (147) is found before the statement is prepared: what is left
        // is an aggregate of an aggregate.
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 130;
        m = QStringLiteral("Cannot perform an aggregate function on an expression containing an aggregate or a subquery.");
    } else if (m.startsWith(u"misuse of window function")) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 4108;
        m = QStringLiteral("Windowed functions can only appear in the SELECT or ORDER BY clauses.");
    } else if (m == u"too many terms in compound SELECT") {
        error.sqlState = QStringLiteral("0A000");
        m = QStringLiteral("The embedded engine does not join so many selects by UNION, EXCEPT or INTERSECT in one "
                           "statement: nothing of it was run.");
    } else if (m == u"parser stack overflow") {
        // The engine's reader nests less deeply than the server's (subqueries up to 32 deep).
        error.sqlState = QStringLiteral("0A000");
        m = QStringLiteral("The embedded engine does not read a statement nested so deeply (derived tables, "
                           "subqueries, parentheses): nothing of it was run.");
    } else if ((r = nearSyntax.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 102;
        m = QStringLiteral("Incorrect syntax near '%1'.").arg(r.captured(1));
    } else if (m.contains(u"incomplete input")) {
        // A text that ends before its statement does: the server names the text's last word
        // or sign.
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 102;
        m = QStringLiteral("Incorrect syntax near '%1'.").arg(lastToken(error.statement));
    } else if (m.contains(u"syntax error")) {
        error.sqlState = QStringLiteral("42000");
    } else if (primary == SQLITE_NOMEM) {
        // The engine's memory bound (or the process's) reached.
        error.sqlState = QStringLiteral("HY001");
        error.nativeError = 701;
        m = QStringLiteral("There is insufficient system memory in resource pool 'default' to run this query.");
    } else if (primary == SQLITE_TOOBIG && !m.contains(u"statement too long")) {
        error.sqlState = QStringLiteral("HY000");
        error.nativeError = 7119;
        m = QStringLiteral("Attempting to grow LOB beyond maximum allowed size of %1 bytes.").arg(maxValueBytes);
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        error.sqlState = QStringLiteral("HYT00");
    } else {
        error.sqlState = QStringLiteral("HY000");
    }
}

void dialect::duplicateKeyFound(ErrorInfo &error, const QString &table, const QString &index)
{
    error.sqlState = QStringLiteral("23000");
    error.nativeError = 1505;
    error.message = QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for "
                                   "the object name '%1' and the index name '%2'.")
                        .arg(table, index);
}

void Dialect::nameUniqueIndex(ErrorInfo &error, const QString &engineMessage) const
{
    if (error.nativeError != 2627)
        return;
    // "UNIQUE constraint failed: t.a, t.b", or "... index 'name'" for an index of expressions.
    static const QRegularExpression failed(QStringLiteral(R"(^UNIQUE constraint failed: (?:index '([^']*)'|(.*))$)"));
    const auto m = failed.match(engineMessage);
    if (!m.hasMatch())
        return;
    sqlite3 *db = d->catalog.db;
    QString table, index;
    QStringList columns;
    if (!m.captured(2).isEmpty()) {
        for (const QString &column : m.captured(2).split(QStringLiteral(", "))) {
            table = column.section(u'.', 0, -2);
            columns << column.section(u'.', -1).toLower();
        }
    }
    // CREATE UNIQUE INDEX over rows of one key (NULL too): the server's 1505.
    static const QRegularExpression created(
        QStringLiteral(R"(^\s*create\s+unique\s+(?:(?:non)?clustered\s+)?index\s+(\S+)\s+on\s+([^\s(]+))"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto c = created.match(error.statement); c.hasMatch()) {
        dialect::duplicateKeyFound(error, c.captured(2).remove(u'[').remove(u']'), c.captured(1).remove(u'[').remove(u']'));
        return;
    }
    if (!m.captured(1).isEmpty()) {
        index = m.captured(1);
        // The index that holds a unique key's NULL once answers for its constraint or index.
        if (index.endsWith(QLatin1String(dialect::nullKeysSuffix))) {
            index.chop(qsizetype(std::strlen(dialect::nullKeysSuffix)));
            static const QRegularExpression constraint(QStringLiteral(R"(^(.*)__unique_\d+$)"));
            if (constraint.match(index).hasMatch())
                return; // a UNIQUE constraint's: 2627 as translateError gave it
        }
        const QList<QStringList> owner = dialect::pragmaRows(
            db, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ") + quote(index));
        if (owner.isEmpty())
            return;
        table = owner.first().value(0);
    } else {
        if (table.isEmpty())
            return;
        // The unique indexes CREATE UNIQUE INDEX made on the table (origin "c"), each with its key.
        for (const QStringList &i : dialect::pragmaRows(db, QStringLiteral("PRAGMA index_list(") + quote(table) + u')')) {
            // seq, name, unique, origin, partial
            if (i.value(2) != u"1" || i.value(3) != u"c")
                continue;
            QStringList key;
            for (const QStringList &c : dialect::pragmaRows(db, QStringLiteral("PRAGMA index_info(") + quote(i.value(1)) + u')'))
                key << c.value(2).toLower();
            if (key == columns) {
                index = i.value(1);
                break;
            }
        }
        if (index.isEmpty())
            return;
    }
    // The index's stored name is "table__index"; the server names the index alone.
    const QString own = index.startsWith(table + QStringLiteral("__"), Qt::CaseInsensitive) ? index.mid(table.size() + 2) : index;
    error.nativeError = 2601;
    error.message = QStringLiteral("Cannot insert duplicate key row in object '%1' with unique index '%2'.").arg(table, own);
}

bool compileError(const ErrorInfo &error)
{
    // The embedded engine's own refusals of what it does not run as the server does.
    if (error.sqlState == u"0A000")
        return true;
    switch (error.nativeError) {
    case 102: // incorrect syntax
    case 103: // an identifier too long
    case 105: // an unclosed quotation mark
    case 111: // CREATE VIEW ... not the first statement of its batch
    case 109: // more columns in an INSERT than values
    case 110: // fewer columns in an INSERT than values
    case 113: // an unclosed comment
    case 116: // a subquery of several columns as a value
    case 137: // a variable never declared
    case 145: // ORDER BY items not selected by a SELECT DISTINCT
    case 147: // an aggregate in WHERE
    case 125: // CASE nested too deeply
    case 156: // incorrect syntax near a keyword
    case 174: // a function given a wrong number of arguments
    case 213: // an INSERT's values not the table's columns
    case 264: // a column given two values by one INSERT or UPDATE
    case 2705: // a column name twice in one table
    case 4145: // a condition that is no true or false
    case 191: // nested too deeply
    case 195: // not a built-in function
    case 206: // a value compared with one of a type it does not convert to
    case 257: // a value converted implicitly where only CAST or CONVERT converts it
    case 529: // a CAST or CONVERT the server does not make (a number to a date)
    case 207: // an invalid column name
    case 209: // an ambiguous column name
    case 4104: // a multi-part identifier that cannot be bound
    case 4121: // a function of a schema that is not there
    case 1065: // NOLOCK or READUNCOMMITTED on the table a statement writes
    case 8155: // a column of no name in a derived table or a common table expression
    case 8156: // a column named twice by a derived table or a common table expression
    case 8158: // a table value constructor of more columns than its column list names
    case 8159: // ... of fewer
    case 10709: // rows of a table value constructor of different lengths
    case 8120: // a column outside GROUP BY and every aggregate, in the select list
    case 8121: // ... in HAVING
    case 8127: // ... in ORDER BY
    case 104: // ORDER BY an item a UNION, EXCEPT or INTERSECT does not select
    case 108: // ORDER BY a position beyond the select list
    case 130: // an aggregate of an aggregate
    case 205: // selects of a UNION, EXCEPT or INTERSECT of different numbers of columns
    case 319: // a common table expression after a statement not ended by ';'
    case 1033: // ORDER BY in a subquery without TOP, OFFSET or FOR XML
    case 4108: // a windowed function outside SELECT and ORDER BY
    case 8623: // no query plan
    case 4193: // a window frame that ends before it begins
    case 4194: // RANGE with a number of rows
    case 10756: // a window frame without ORDER BY
    case 10759: // DISTINCT in a windowed aggregate
        return true;
    default:
        // The engine's own reader's syntax error.
        return error.sqlState == u"42000"
               && (error.message.contains(u"syntax error") || error.message.contains(u"incomplete input"));
    }
}

bool abortsTransaction(const ErrorInfo &error)
{
    // What the engine refuses in words the server would have run: the rest of the batch and
    // its transaction cannot go on as the server's would.
    return error.sqlState == u"0A000" || detail::endsTransaction(error);
}

} // namespace sql::sqlite
