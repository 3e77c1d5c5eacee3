#pragma once

// What the parts of the T-SQL dialect's translation share: a statement's tree of tokens, the
// rewrites each part makes on it, the connection's catalog they read, and the translator
// (Dialect::Impl) that runs them in their order.

#include "platform/sql/sqlite/dialect.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstring>
#include <optional>

struct sqlite3_stmt;

namespace sql::sqlite::dialect {

// --- tokens and the tree (dialect_tokens.cpp, dialect_tree.cpp) ---------------------------

enum class K { Word, Quoted, String, Number, Op, Group, Raw, Name };

struct Node {
    K kind = K::Raw;
    QString text;          // Word/Number/Op/Raw: as written; Quoted: the identifier; String: the literal
    QList<Node> kids;      // Group
    QStringList parts;     // Name: identifier parts ("" for db..t)
    QString written;       // Name/Word: the name as the statement wrote it
    bool bigint = false;   // Op (arithmetic): the statement types an operand bigint
    bool maxText = false;  // Op (+): the statement types an operand varchar(max)
    bool money = false;    // Op (-, *, /): the statement types the operation money
    bool decimal = false;  // Op (+, -, *, /, %): the statement types the operation decimal
    // Op (/ of decimals): the precision and scale of the dividend and the divisor where the
    // statement tells them, a byte each (p1 s1 p2 s2, from the highest); 0 where it does not.
    quint32 quotientTypes = 0;

    static Node raw(const QString &t) { return Node{K::Raw, t, {}, {}, {}}; }
    static Node word(const QString &t) { return Node{K::Word, t, {}, {}, t}; }
    static Node op(const QString &t) { return Node{K::Op, t, {}, {}, {}}; }
    static Node quoted(const QString &t) { return Node{K::Quoted, t, {}, {}, t}; }
    static Node string(const QString &t) { return Node{K::String, quote(t), {}, {}, {}}; }
    static Node name(const QStringList &p, const QString &w) { return Node{K::Name, {}, {}, p, w}; }
};

using Seq = QList<Node>;

// Whether a word is the keyword, letters in either case. Letter case folds one UTF-16 unit to
// one: a word of another length is never the keyword. The tokens' words are nearly all ASCII and
// told apart here unit by unit; a word with any other character is compared as Qt folds case.
bool isKeywordFolded(const QString &word, const char *keyword);

// A capital ASCII letter as its small one; any other unit as it is.
inline char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

inline bool is(const Node &n, const char *keyword)
{
    if (n.kind != K::Word)
        return false;
    const QChar *text = n.text.constData();
    const qsizetype size = n.text.size();
    qsizetype i = 0;
    for (; keyword[i]; ++i) {
        if (i == size)
            return false;
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return isKeywordFolded(n.text, keyword);
        if (asciiLower(c) != asciiLower(char16_t(uchar(keyword[i]))))
            return false;
    }
    return i == size;
}

inline bool isOp(const Node &n, const char *op)
{
    if (n.kind != K::Op)
        return false;
    const QChar *text = n.text.constData();
    const qsizetype size = n.text.size();
    qsizetype i = 0;
    for (; op[i]; ++i)
        if (i == size || text[i].unicode() != char16_t(uchar(op[i])))
            return false;
    return i == size;
}

// The text in lower case: the text itself (no copy) where it holds no capital and nothing but ASCII.
QString lowered(const QString &text);
// Whether the text in lower case is the (lower-case ASCII) word: lowered(text) == word, with no copy
// where the text is ASCII.
bool lowersTo(const QString &text, const char *word);

struct Tokens {
    Seq flat;
    bool ok = true;
    bool openComment = false; // a /* without its */
    qsizetype errorAt = 0;     // where the comment or quotation that is not closed begins
    QString tooLong;           // the first name longer than the server takes
    bool longInList = false;   // an IN list of more than maxInListItems (the text read no further)
};

// The most values an IN list may hold. The server names no number: a list of many thousands
// of values runs its query processor out of resources (error 8623) at a length that depends
// on the server and the query. 65,535 (the largest 16-bit count) lies far beyond any list the
// program writes (a user's budget lines, a selection's numbers), and below the length at which
// rewriting the list would take the engine seconds and hundreds of megabytes; it is counted
// while the text is read, so a longer list is refused before its values are taken apart.
inline constexpr qint64 maxInListItems = 65535;

// The longest name the server takes (sysname).
inline constexpr qsizetype maxIdentifierLength = 128;

// How deep a statement may nest. The server refuses subqueries nested deeper than 32 and
// CASE nested deeper than 10; these are generous multiples of those, and they keep the
// rewriter's recursion and work bounded for any text it is given.
inline constexpr int maxParenthesesDepth = 256;
inline constexpr int maxCaseDepth = 100;

// Cuts a text into tokens as the read-only check does (the one T-SQL reader); comments are
// dropped, a line holding only GO ends a statement.
Tokens tokenize(const QString &s);

// The deepest nesting of CASE ... END in the tokens, counted in one pass.
int caseDepth(const Seq &flat);

// Nests the tokens by parentheses; false when they do not balance or nest deeper than
// maxParenthesesDepth (then *tooDeep is set).
bool nest(const Seq &flat, qsizetype &i, Seq &out, bool inner, bool *tooDeep = nullptr, int depth = 0);

// The token the server names for parentheses that do not pair up: the first ")" without
// its "(", else the last token (a "(" left open).
QString unbalancedNear(const Seq &flat);

// Joins identifier chains (a.b.c, db..t, t.*) into Name nodes.
void mergeNames(Seq &seq);

QString quoteIdent(const QString &id);
QString emitNode(const Node &n);
QString emit(const Seq &seq);
QList<Seq> splitTop(const Seq &seq, const char *op);
Seq joinWith(const QList<Seq> &parts, const char *op);
// Applies `rewrite` to each operand of the sequence's UNION, EXCEPT and INTERSECT apart (the
// last one with the ORDER BY of them all), so that a rewrite that inserts into its sequence
// takes a time by the operand's length, not the whole chain's; false, nothing done, where the
// sequence has none of them.
bool eachSetOperand(Seq &seq, void (*rewrite)(Seq &));
bool isStopWord(const Node &n);

// The schema part of a name ("" when it has none) and its last part.
QString schemaOfName(const Node &n);
QString lastPart(const Node &n);

// --- statements with a form of their own ------------------------------------------------

// UPDATE and DELETE with the target joined in their FROM clause (dialect_joined_targets.cpp).
bool updateWithJoinedTarget(Seq &seq);
bool deleteWithJoinedTarget(Seq &seq);

// Recursive common table expressions bounded as the server bounds them (dialect_recursion.cpp).
inline constexpr int defaultMaxRecursion = 100;
bool takeMaxRecursion(Seq &seq, int *bound, ErrorInfo *error);
void boundRecursion(Seq &seq, int bound);
// Whether a member of the compound select `body` reads the expression `name` in its FROM clause.
bool readsItself(const Seq &body, const QString &name);

// A query whose derived tables nest deeply, each of them made a common table expression of the
// statement, so that the engine's reader reads it as the server does (dialect_nesting.cpp).
void shallowDerivedTables(Seq &seq);

// --- expressions ---------------------------------------------------------------------------

// Calls (dialect_calls.cpp): the library's calls with a syntax of their own, before names are
// resolved (a false return sets *error to the refusal); the server's functions, variables and
// operators as the engine has them; an aggregate's ALL.
bool libraryCalls(Seq &seq, ErrorInfo *error);
void serverFunctions(Seq &seq);
void aggregateQuantifiers(Seq &seq);
// x op ANY, SOME or ALL (subquery) as the server's three-valued logic has it; where the engine
// cannot, the refusal's words in *refused (the first one).
void quantifiedComparisons(Seq &seq, QString *refused);

// Select lists (dialect_select_lists.cpp): TOP n, alias = expr, expressions named by their
// text; ORDER/GROUP BY expressions under the collation.
void selects(Seq &seq);
bool endsSelectList(const Node &n);
// Where a select's list begins: after SELECT [DISTINCT | ALL] [TOP n [PERCENT] [WITH TIES]].
qsizetype selectListStart(const Seq &query);
// An item of a select list ends in an alias, with or without AS.
bool hasAlias(const Seq &item);

// Arithmetic (dialect_arithmetic.cpp): + - * / % as the server computes them.
qsizetype operandEnd(const Seq &seq, qsizetype p);
bool isMultiplicative(const Node &n);
bool isBinary(const Node &n);
// The END of the CASE at `at` (before `to`), or -1.
qsizetype caseEnd(const Seq &seq, qsizetype at, qsizetype to);
void plus(Seq &seq);

// Collations (dialect_collations.cpp): what compares and orders by the Slovak collation.
void collateTerms(Seq &seq, qsizetype from);
void collateCalls(Seq &seq);
void collations(Seq &seq);
// Each COLLATE's name as the engine compares by it: database_default the database's own; a name
// it does not compare by as the server does, or a char or varchar column's of another code page,
// the refusal in words.
std::optional<Translated> collationNames(Seq &seq);
bool isComparison(const Node &n);
// Where the comparand before the operator at k starts, and where the one from k ends.
qsizetype comparandStart(const Seq &seq, qsizetype k);
qsizetype comparandEnd(const Seq &seq, qsizetype k);

// Errors the server raises while it compiles the statement (dialect_checks.cpp): true, the
// error's step in *error, when it has one.
bool serverCompileError(const Seq &seq, Translated *error);

// Windows' OVER clauses (dialect_windows.cpp): each frame checked as the server checks it and
// kept as one token (isWindowFrame); false, the refusal in *refused, where the server refuses one.
bool windowClauses(Seq &seq, Translated *refused);
bool isWindowFrame(const Node &n);

// --- the catalog (dialect_catalog.cpp) ------------------------------------------------------

struct Column {
    QString name;
    QString type;
    bool pk = false;

    bool operator==(const Column &) const = default;
};

// The connection's databases and what their catalogs say.
//
// What a database's catalog said (whether a table is there, its columns, which of its columns
// its triggers keep in their stored form, its views) is kept while that database's schema is
// as it was when it was read, so that the statements of a write do not read the same catalog
// rows again for every name they hold. It keeps no row of any table, only what the schema
// says, and it is told apart from a later schema by three things read again at each use: the
// database's schema version (SQLite's cookie, which every change of its schema moves), its
// data version (which moves when another connection commits to it: a schema another
// connection made after this one rolled its own change back could carry the same version
// number) and the connection's count of statements that may change that database's schema
// (moved by the connection before such a statement is prepared, so that a change rolled back
// and another one made since never meet the same version number; a statement that names no
// database moves the count of every one). Where a version cannot be read (a database no
// longer there), nothing is kept and the catalog is read as it stands.
struct Catalog {
    Catalog(sqlite3 *db, const DialectContext &context) : db(db), context(context) {}
    ~Catalog();
    Catalog(const Catalog &) = delete;
    Catalog &operator=(const Catalog &) = delete;

    sqlite3 *db = nullptr;
    DialectContext context;
    QStringList databases; // attached, besides main
    // The attached database USE made the connection's current one (empty: main): unqualified
    // names that it holds are its tables.
    QString current;
    // Names resolve as the server's: an unqualified name only in the current database (main
    // when `current` is empty), never found in another one.
    bool strict = false;

    QString databaseFor(const QString &db) const;
    static QString sysobjectsView(const QString &database) { return QStringLiteral("sysobjects_") + database.toLower(); }
    QList<Column> columns(const QString &schema, const QString &table) const;
    // The declared types of a table's columns by their names in lower case.
    QHash<QString, QString> columnTypes(const QString &schema, const QString &table) const;
    // The schema that holds a table: the one named, else main, then the attached ones.
    QString schemaOf(const Node &name, QString *table) const;
    bool exists(const QString &schema, const QString &table) const;
    static QString identityColumn(const QList<Column> &cols);

    // One answer a translation took from the catalog (exists, columns, columnTypes), kept with
    // the translation so that, before it is used again, the catalog is asked again as it stands
    // then and the translation used only where every answer is the same.
    struct Answer {
        enum Kind { Exists, Columns, ColumnTypes };
        Kind kind = Exists;
        QString schema;
        QString table;
        bool exists = false;
        QList<Column> columns;
        QHash<QString, QString> columnTypes;

        bool operator==(const Answer &) const = default;
    };
    // While set, each answer the catalog gives is added to it (a question asked again once).
    void recordAnswers(QList<Answer> *into) const;
    // Whether the catalog, asked each question again now, gives the same answers.
    bool answersStill(const QList<Answer> &answers) const;

    bool execQuiet(const QString &sql, ErrorInfo *error = nullptr) const;
    // The CREATE statement of a table or a view, empty where there is none.
    QString createSql(const QString &schema, const QString &table) const;

    // What was read of one database's catalog while its schema stays as it was.
    struct Kept {
        quint64 generation = 0;       // of every database
        quint64 schemaGeneration = 0; // of this one
        bool read = false;
        qint64 schemaVersion = -1;
        // Read while this connection may have changed the database's schema in a transaction
        // still open: a rollback takes its schema version back to one another connection's
        // change may give again, so such a read holds only while no other connection commits
        // (its data version stays as it was). Any other read holds while the schema version
        // does: every committed change of a schema raises it.
        bool provisional = false;
        qint64 dataVersion = -1;
        QHash<QString, bool> exists;                          // by the table's name as asked
        QHash<QString, QList<Column>> columns;                // by the table's name as asked
        QHash<QString, QHash<QString, QString>> columnTypes;  // columnTypes(), by the table's name as asked
        QHash<QString, QHash<QString, QString>> keptStored;   // StoredForms::keptStored, by the table's name
        std::optional<QStringList> views;                     // the database's views' names
    };
    // The kept part of the database's catalog, emptied first where its schema may have
    // changed since; nullptr where the database's versions cannot be read, or while the
    // connection does not tell its changes of schemas (`keep`). The pointer holds until
    // kept() is asked of another database.
    Kept *kept(const QString &schema) const;
    bool keep = false;
    // Before a statement that may change the database's schema is prepared on the connection
    // (empty: it names no database, any may change).
    void schemaMayChange(const QString &schema);

private:
    qint64 version(const QString &schema, const char *pragma) const;
    bool readExists(const QString &schema, const QString &table) const;
    QList<Column> readColumns(const QString &schema, const QString &table) const;
    QHash<QString, QString> readColumnTypes(const QString &schema, const QString &table) const;
    void record(Answer answer) const;
    mutable QList<Answer> *recording = nullptr;
    mutable QSet<QString> recorded; // kind, schema and table of the answers recorded
    quint64 generation = 1;
    QHash<QString, quint64> schemaGenerations; // by the database's name in lower case
    mutable QHash<QString, Kept> keptSchemas;
    // The databases (lower case; empty: any) whose schema a statement of this connection may
    // have changed since it was last seen outside a transaction.
    mutable QSet<QString> changedInTransaction;
    mutable QHash<QString, sqlite3_stmt *> versionQueries; // "schema\tpragma" -> the kept query
    mutable QHash<QString, sqlite3_stmt *> existsQueries;  // schema -> exists()'s kept query
};

// The types the translation gives the columns of a view, of a table SELECT INTO makes and of
// a table's computed columns, where the engine declares none (an expression's column): kept in
// the CREATE statement's text as a comment (columnTypesComment), read back with the columns'
// declared types (Catalog::columnTypes). Each is a kind the typing passes on (a number kind,
// "derived text", a date's type, "bit"), or untypedExpressionColumn.
QString columnTypesComment(const QList<std::pair<QString, QString>> &types);
// The key of columnTypesComment's type for every column the engine declares none for and the
// comment names not (a view's whose query's columns the typing cannot name in their order).
inline constexpr char everyOtherColumn[] = "*";
// CREATE TABLE's computed columns written as name AS expression, with the expression in
// parentheses (as name AS (expression)).
void parenthesizedComputedColumns(Seq &seq);
QHash<QString, QString> commentedColumnTypes(const QString &createSql);
// A table's computed columns' expressions as the statements that made them wrote them (name,
// expression), kept in the table's text as a comment beside its columns' types, so that a
// computed column is typed again when a column it reads changes its type.
QString computedExpressionsComment(const QList<std::pair<QString, QString>> &expressions);
QHash<QString, QString> commentedComputedExpressions(const QString &createSql);
// The columns of a table's PRIMARY KEY with the constraint's name, where the engine keeps the
// key in another form (a table with an identity: the identity is the engine's own key, the
// server's key a UNIQUE), so that an ALTER COLUMN of a key column is refused as the server does.
// The server's 1505: CREATE UNIQUE INDEX found rows of one key.
void duplicateKeyFound(ErrorInfo &error, const QString &table, const QString &index);
// The rows of a pragma (or any query of the engine's own) on `db`, each a list of its texts
// (dialect_ddl.cpp).
QList<QStringList> pragmaRows(sqlite3 *db, const QString &sql);
// The end of the name of the index that holds a unique key's NULL once (nullKeysOnce).
inline constexpr char nullKeysSuffix[] = "__nulls";
QString primaryKeyComment(const QList<std::pair<QString, QString>> &columns);
QHash<QString, QString> commentedPrimaryKey(const QString &createSql);
// A view's query as the statement that made it wrote it, kept in the view's text as a comment
// beside its columns' types, so that the view is typed again when what it reads changes.
QString viewQueryComment(const QString &query);
QString commentedViewQuery(const QString &createSql);
// A column of an expression whose server's type the typing cannot tell: a comparison of it is
// refused in words.
inline constexpr char untypedExpressionColumn[] = "untyped expression column";

// --- names (dialect_names.cpp) ----------------------------------------------------------------

// Table names in table positions put to the engine's databases, names in expressions cut to
// table.column.
class TableNames {
public:
    explicit TableNames(const Catalog &catalog) : catalog(catalog) {}

    // A table name in a table position: [schema, table] or [table].
    Node tableName(const Node &n) const;
    void resolveNames(Seq &seq) const;

    // Table names as the statement wrote them, for SQL Server's messages.
    mutable QHash<QString, QString> writtenNames;

private:
    const Catalog &catalog;
};

// --- types (dialect_types.cpp, dialect_typed_expressions.cpp, dialect_dates.cpp) ---------------

// The tables a level of a statement names, with their columns' declared types.
class StatementTypes;
struct Comparand;
// A column a * gives: the name its table goes by in the select, its own, the type it passes on.
struct StarColumn {
    QString table;
    QString name;
    QString type;
};
struct Scope {
    QHash<QString, QHash<QString, QString>> byQualifier; // table or alias -> column -> type
    QHash<QString, QString> unqualified;                 // column -> type, when one table has it
    QHash<QString, QString> derived;                     // the same for the derived tables' columns
    // Every column name of this level's tables (typed or not, ambiguous too), and whether that
    // is all of them (every table of the level one whose columns the typing knows): a name
    // none of them has is then an outer level's.
    QSet<QString> names;
    // Every column name of a table of this level by its qualifier (table or alias), where the
    // typing knows them all (a * of it gives them).
    QHash<QString, QSet<QString>> namesOf;
    bool closed = false;
    const Scope *parent = nullptr;
    const StatementTypes *types = nullptr;               // what typed the scope (its subqueries too)
};

// The declared types of the statement's columns, and what depends on them.
class StatementTypes {
public:
    explicit StatementTypes(const Catalog &catalog) : catalog(catalog) {}

    // Forgets what the catalog said before this statement; with the statement, takes its
    // common table expressions' columns.
    void newStatement() const;
    void newStatement(const Seq &seq) const
    {
        newStatement();
        commonTableExpressions(seq);
    }
    // A new statement's typedExpressions, with the columns of its result that give dates in
    // `dates` where given (dateColumns).
    // `numbers` where given: the server's type of each column of the result, by position, that
    // is an expression of a decimal or of money (numberColumnsOf).
    void typedStatement(Seq &seq, QHash<QString, QString> *dates, QStringList *numbers = nullptr) const;
    void typedExpressions(Seq &seq, const Scope *parent) const;
    // The items of INSERT ... SELECT (the SELECT at `select`) put into columns of the declared
    // `types` (by the items' order): converted as the server converts them (valueForColumn).
    // The server's error where one cannot be (206: a number into a date), else empty.
    QString valuesForColumns(Seq &seq, qsizetype select, const QStringList &types) const;
    // The columns of a select (one, no UNION) that give dates, by their names.
    QHash<QString, QString> dateColumns(const Seq &query, const Scope *parent) const;
    // The type a subquery used as a value gives (its one column's), as far as the statement
    // tells it; empty where it does not.
    QString subqueryKind(const Seq &query, const Scope *parent) const;
    // The one item of a subquery's select list (its alias taken off) and the scope its own level
    // types it in; false for a subquery of more items or of selects joined by UNION, EXCEPT or
    // INTERSECT.
    bool subqueryItem(const Seq &query, const Scope *parent, Seq *item, Scope *scope) const;
    // The columns of a query's result (a view's, SELECT INTO's) by their names in their order,
    // each with the type it passes on (queryColumns); the column list's names in place of the
    // query's where given. Empty where the typing cannot name them in their order.
    QList<std::pair<QString, QString>> resultColumns(const Seq &query, const QStringList &names = {}) const;
    // The server's type of each column of a query's result (one select, no UNION) that is an
    // expression of decimals whose precision and scale the statement tells ("numeric(21,2)"), by
    // position; empty for any other, none where the query is no such select.
    QStringList decimalColumns(const Seq &query) const;
    // The type a UNION, EXCEPT or INTERSECT of one column passes on (queryColumns): a number
    // kind, "derived text", "null", untypedUnionColumn, or empty.
    QString unionColumnType(const Seq &query, const Scope *parent) const;
    // What a comparison of the statement pitted against a value whose server's type the typing
    // cannot tell (a UNION's column of selects typed apart, a function it does not type): the
    // refusal's words, empty where there was none. Emptied by newStatement.
    const QString &untypedComparison() const { return untypedCompared; }
    // Records the first such comparison.
    void untypedValueCompared(const QString &what) const
    {
        if (untypedCompared.isEmpty())
            untypedCompared = what;
    }
    // The server's error a conversion of the statement gives while its batch is compiled (206:
    // a date compared with a number; 529: a number CAST to a date): its message, empty where
    // there was none, and its number. Emptied by newStatement.
    const QString &typeClash() const { return clash; }
    int typeClashNumber() const { return clashNumber; }
    // Records the first such error.
    void clashed(const QString &message, int number = 206) const
    {
        if (clash.isEmpty()) {
            clash = message;
            clashNumber = number;
        }
    }
    // What the engine refuses in words in the statement's expressions (ANY, SOME or ALL it cannot
    // run as the server does): empty where nothing. Emptied by newStatement.
    const QString &refusal() const { return refused; }
    void refuse(const QString &words) const
    {
        if (refused.isEmpty())
            refused = words;
    }
    // The server's 8120, 8121 or 8127 (dialect_grouping.cpp): a column of a grouped query's own
    // tables outside its aggregates and GROUP BY; true, with the error, where there is one.
    bool ungroupedColumn(const Seq &seq, ErrorInfo *error) const;
    // The server's 8155 and 8156: a derived table or a common table expression the statement
    // reads without a column list whose query gives a column of no name, or whose columns (its
    // column list's, else its query's, a * of tables counted out) name one column twice; true,
    // with the error, where there is one.
    bool columnNamedTwice(const Seq &seq, ErrorInfo *error) const;
    // The date type ("datetime", "smalldatetime", "date") seq[from, to) computes; empty for none.
    QString dateOfExpression(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope) const;
    // The type a select list's value passes on: a number kind, "derived text", "null", a date's
    // type or "bit"; empty where the typing does not tell it.
    QString passedType(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope) const;

private:
    struct DateColumns;

    void typedLevel(Seq &seq, const Scope &scope) const;
    Scope noTables() const;
    QHash<QString, QString> dateColumnsOf(const Seq &query, const Scope &scope) const;
    // The type of each item of a select's list (one select, no UNION), by position, where it is a
    // decimal or money the statement types ("decimal(38,2)", "money"); empty for any other. None
    // from a * on: where its columns end is not told here.
    QStringList numberColumnsOf(const Seq &query, const Scope &scope) const;

    const QHash<QString, QString> *tableColumns(const Node &n, QString *name) const;
    Scope scopeOf(const Seq &seq, const Scope *parent) const;
    QHash<QString, QString> derivedColumns(const Seq &query, const Scope *parent) const;
    // `names`, where given, receives every column name of the result (its first select's, in
    // lower case), typed or not; none where the typing cannot count them all (a * of a source
    // whose columns it does not know).
    QList<std::pair<QString, QString>> queryColumns(const Seq &query, const Scope *parent, bool *ordered,
                                                    std::optional<QSet<QString>> *names = nullptr) const;
    // The columns a * (or t.* of the qualifier in lower case) gives in a select that reads
    // tables of the catalog and derived tables alone, in their order; none where it reads
    // another source.
    QList<StarColumn> starColumns(const Seq &select, const QString &qualifier) const;
    void expandStars(Seq &seq) const;
    void numbersComparedWithTexts(Seq &seq, const Scope &scope) const;
    void datesComparedWithTexts(Seq &seq, const Scope &scope) const;
    qsizetype comparedWithSubquery(Seq &seq, qsizetype k, const Scope &scope) const;
    qsizetype comparedWithUnion(Seq &seq, qsizetype k, const Comparand &left, const Scope &scope) const;
    qsizetype comparedWithDateOrBit(Seq &seq, const Comparand &left, const QString &type) const;
    void datesAmongUnion(Seq &query, const QString &date, const Scope &scope) const;
    QString dateOfCall(const QString &function, const Seq &args, const Scope &scope, const DateColumns &dates) const;
    QString dateOfCase(const Seq &seq, qsizetype from, qsizetype end, const Scope &scope, const DateColumns &dates) const;
    QString dateOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, const DateColumns &dates) const;
    QString dateOfColumn(const Node &n, const Scope &scope, const DateColumns &dates) const;
    void datesAndBitsInUnions(Seq &seq, const Scope &scope) const;
    // The kind of seq[from, to) (expressionKind), "bit" where it gives a bit (a bit converts to a
    // date as a number does).
    QString kindOrBit(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope) const;
    void datesAmongValues(Seq &seq, const Scope &scope) const;
    void numbersCastToDates(Seq &seq, const Scope &scope) const;

    const Catalog &catalog;
    // The declared types of a named table's columns, read from the catalog once per statement
    // (the scopes of a statement's levels and subqueries name the same tables again and
    // again); nullptr for no table. *name is the table's name.
    mutable QHash<QString, std::optional<QHash<QString, QString>>> statementTables;
    mutable QHash<QString, QString> statementTableNames;
    // The statement's common table expressions (WITH name [(columns)] AS (query)): the columns
    // whose type their query tells, by the expression's name in lower case.
    mutable QHash<QString, QHash<QString, QString>> statementCtes;
    // Every column name of those of them whose names the typing counts out (resultNames).
    mutable QHash<QString, QSet<QString>> statementCteNames;
    mutable QString untypedCompared;
    mutable QString clash;
    mutable int clashNumber = 206;
    mutable QString refused;
    void commonTableExpressions(const Seq &seq) const;
};

// What the statement tells of its values' types, beside the scope's columns: a number kind
// ("tinyint" ... "float"), "text", "null", or empty when it is not known.
bool isTextType(const QString &type);
// The type of a column of a UNION, EXCEPT or INTERSECT out of two of its selects' (passedOn).
QString combinedType(const QString &a, const QString &b);
// Whether the server's type is a date's ("datetime", "smalldatetime", "date") or "bit".
inline bool isDateOrBit(const QString &type)
{
    return type == u"datetime" || type == u"smalldatetime" || type == u"date" || type == u"bit";
}
// The type a derived table, a common table expression or a subquery passes on for a column of
// a UNION, EXCEPT or INTERSECT whose server's type the typing cannot tell: one select gives it
// a type the typing knows and another one a type it does not, or a select gives it by a * it
// cannot count out.
inline constexpr char untypedUnionColumn[] = "untyped union column";
// Whether the typing knows the type of the function's result (a date function's too).
bool typedFunction(const QString &function);
QString serverType(const QString &declared);
QString columnType(const Node &n, const Scope &scope);
QString numberKind(const QString &declaredType);
QString literalKind(const QString &number);
int kindRank(const QString &kind);
QString widerKind(const QString &a, const QString &b);
QString expressionKind(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope);
// The server's type of seq[from, to) where it is an expression of decimals whose precision and
// scale the statement tells ("numeric(21,2)", as the server derives it from its operands' types);
// empty for any other.
QString decimalExpressionType(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope);
bool combinesSelects(const Seq &query);
// Where each select of a UNION, EXCEPT or INTERSECT begins (its SELECT, or the parenthesis
// around it), the first one at `first`.
QList<qsizetype> selectStarts(const Seq &seq, qsizetype first);
// A text literal put into a column of a number type (kind): converted as the server does.
void textValueToNumber(Seq &seq, qsizetype at, const QString &kind);
// The items of a select's list.
QList<Seq> selectListItems(const Seq &query);
// The items of the select list after the SELECT at `select`, each as the nodes of its value
// (an alias left out), and in *end where the list ends; none where the list begins with TOP.
QList<std::pair<qsizetype, qsizetype>> selectItemValues(const Seq &seq, qsizetype select, qsizetype *end);
// A value row[from, to) (no column in it) put into a column of the declared type: converted
// as the server converts it implicitly where the engine's storing would not (money into a
// whole number, a number into a datetime, a text into a bit). The server's error where it
// cannot be (206: a number into a date), else empty.
QString valueForColumn(Seq &row, qsizetype from, qsizetype to, const QString &declared);
// The server's error number of such a conversion's message: 257 (a conversion only CAST or
// CONVERT makes), else 206 (none of its conversions).
int conversionErrorNumber(const QString &clash);
// The name of a select list's item, its alias taken off the item; empty when it has none.
QString itemName(Seq &item);

// Calls `take(from, to)` with the nodes of each result of the CASE at `from` whose END is
// at `end`.
template <typename Take>
void caseResults(const Seq &seq, qsizetype from, qsizetype end, Take take)
{
    int depth = 0;
    qsizetype result = -1; // where the current result starts
    for (qsizetype k = from + 1; k <= end; ++k) {
        const Node &n = seq.at(k);
        const bool closing = k == end;
        if (is(n, "case"))
            ++depth;
        else if (is(n, "end") && !closing)
            --depth;
        if (depth > 0)
            continue;
        if (result >= 0 && (is(n, "when") || is(n, "else") || closing)) {
            take(result, k);
            result = -1;
        }
        if (is(n, "then") || is(n, "else"))
            result = k + 1;
    }
}

// --- stored forms (dialect_stored_forms.cpp) ----------------------------------------------------

// How a column's value is kept as SQL Server stores it.
struct StoredForm;

// The triggers that keep a table's values as SQL Server stores them.
class StoredForms {
public:
    explicit StoredForms(const Catalog &catalog) : catalog(catalog), db(catalog.db) {}

    // The statements that drop the emulation's triggers of a table, whatever their form.
    QString dropTriggersSql(const QString &schema, const QString &table) const;
    bool refreshTriggers(const QString &schema, const QString &table, ErrorInfo *error) const;
    bool triggersAfterFill(const QString &schema, const QString &table, const QString &insert, const QHash<QString, QString> &stored,
                           ErrorInfo &error) const;
    QHash<QString, QString> copiedStored(sqlite3_stmt *st, const QString &select) const;

private:
    QList<StoredForm> storedForms(const QString &schema, const QString &table) const;
    QHash<QString, QString> keptStored(const QString &schema, const QString &table) const;

    const Catalog &catalog;
    sqlite3 *const db;
};

// --- steps of a translation (dialect.cpp) -----------------------------------------------------

Translated sqlPiece(const QString &sql);
Translated donePiece();
Translated errorPiece(const char *state, int native, const QString &message);

} // namespace sql::sqlite::dialect

namespace sql::sqlite {

// The translator of one connection: the statement's parts in their order (dialect.cpp), its
// DDL (dialect_ddl.cpp).
struct Dialect::Impl {
    Impl(sqlite3 *db, const DialectContext &context) : catalog(db, context), tables(catalog), types(catalog), forms(catalog) {}

    dialect::Catalog catalog;
    dialect::TableNames tables;
    dialect::StatementTypes types;
    dialect::StoredForms forms;
    std::function<bool()> stop; // setStop's

    // Whether translation is to stop (setStop); `error` then says why.
    bool stopped(ErrorInfo *error = nullptr) const;
    bool translateStatement(dialect::Seq seq, QList<Translated> &out, ErrorInfo &error);
    // `dates`, when given, receives the columns of the statement's result that give dates.
    void expressions(dialect::Seq &seq, QHash<QString, QString> *dates = nullptr, QStringList *numbers = nullptr) const;
    // After expressions: where the statement compares a value the typing cannot type as the
    // server does, its refusal added to `out`; true then.
    bool untypedComparison(QList<Translated> &out) const;

    // `given`: the types of columns the engine declares none for (SELECT INTO's expressions).
    // `expressions`: the server's text of its computed columns' expressions (computedColumnTypes).
    bool createTable(dialect::Seq &seq, QList<Translated> &out, bool triggersLater = false,
                     QList<std::pair<QString, QString>> given = {}, const QList<std::pair<QString, QString>> &expressions = {});
    // `orAlter`: CREATE OR ALTER VIEW (the statement without OR ALTER).
    bool createView(dialect::Seq &seq, QList<Translated> &out, bool orAlter = false);
    // The views of `schema` that read `object` (a table or a view just changed), and the views
    // that read those, made again from their queries: their columns of expressions take the
    // types the queries give them now. A view that cannot be made again is left as it was.
    void retypeViewsReading(const QString &schema, const QString &object);
    // CREATE TABLE's computed columns, each with its expression's type as the table's columns
    // give it, their operations typed so; `expressions`, where given, receives each one's
    // expression as the statement writes it.
    QList<std::pair<QString, QString>> computedColumnTypes(dialect::Seq &seq,
                                                           QList<std::pair<QString, QString>> *expressions = nullptr) const;
    // A computed column's expression as the statement that made it wrote it, in the engine's
    // form, computing as it does in a query of the table whose columns `columns` types; empty
    // where it cannot be read.
    QString computedExpressionSql(const QString &expression, const dialect::Scope &columns) const;
    QString schemaOfCreated(const QString &schema, const QString &table) const;
    bool createIndex(dialect::Seq &seq, QList<Translated> &out);
    // A second NULL of a UNIQUE constraint's or unique index's key refused as the server
    // refuses it (dialect_ddl.cpp); `onlyIndex`, where given, names the one index to serve.
    bool nullKeysOnce(const QString &schema, const QString &table, const QString &onlyIndex, ErrorInfo *error) const;
    bool dropTable(dialect::Seq &seq, QList<Translated> &out);
    bool alterTable(dialect::Seq &seq, QList<Translated> &out, ErrorInfo &error,
                    const QList<std::pair<QString, QString>> &added = {},
                    const QList<std::pair<QString, QString>> &addedExpressions = {});
    // ALTER TABLE ... ADD's computed columns, their expressions put in parentheses: each with
    // its expression's type as the table's columns give it (before the statement's expressions
    // are rewritten), their operations typed so.
    QList<std::pair<QString, QString>> addedComputedColumnTypes(dialect::Seq &seq,
                                                                QList<std::pair<QString, QString>> *expressions) const;
    bool selectInto(dialect::Seq &seq, qsizetype intoAt, QList<Translated> &out, ErrorInfo &error);
    bool selectIntoTable(const dialect::Node &target, const QString &select, const QStringList &converted, QList<Translated> &out,
                         ErrorInfo &error);
    // Rewrites an INSERT; `identityUse` receives the identity table it writes and how it gives
    // the identity its value. False where the server refuses the statement (the error in
    // `identityUse`).
    bool insert(dialect::Seq &seq, Translated &identityUse) const;

    // A text's statements translated (dialect.cpp).
    bool translateAnew(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached);

    // Translations kept and used again (dialect_reuse.cpp).
    bool translate(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached);
    // A SELECT ... INTO's second half as a translation being kept made it: its steps out[from, to).
    struct SelectIntoMade {
        dialect::Node target;
        QString select;
        QStringList converted;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // While a translation is being made to be kept: its SELECT ... INTOs.
    QList<SelectIntoMade> *selectIntos = nullptr;
    // A text's translation with all it was made from besides the text: the connection's
    // settings, its current database and every answer the catalog gave.
    struct KeptTranslation {
        bool whenReached = false;
        QString current;
        bool strict = false;
        QStringList databases;
        QList<dialect::Catalog::Answer> answers;
        QList<Translated> steps;             // without the SELECT ... INTOs' second halves
        QList<SelectIntoMade> selectIntos;   // from, to: where in `steps` each one's steps stand
        QList<int> selectIntoStatements;     // the statement of the text each one is
        QHash<QString, QString> writtenNames;
    };
    QHash<QString, KeptTranslation> keptTranslations; // by the text
    qsizetype keptCharacters = 0;
};

} // namespace sql::sqlite
