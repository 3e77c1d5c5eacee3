// Lists of texts: STRING_AGG joins a group's values, STRING_SPLIT cuts a text into rows.
//
// The rewriter calls STRING_AGG(x, sep) [WITHIN GROUP (ORDER BY k [ASC|DESC], ...)] as
// tsql_string_agg(x, sep, limit, 'AD...', k, ...): the server's limit of its result (0 for a
// MAX type), one letter of direction per key, the keys. STRING_SPLIT(text, sep) is the
// table tsql_string_split (its column `value`), STRING_SPLIT(text, sep, 1) the table
// tsql_string_split_ordinal (`value` and `ordinal`).

#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sql::sqlite {

using namespace library;

namespace {

// --- STRING_AGG ----------------------------------------------------------------------------

// A key of the WITHIN GROUP order as the server compares it: NULL first, numbers by value,
// texts by the collation.
struct Key {
    // The SQLite storage class of the key; it decides whether number or text below is filled, and
    // a NULL fills neither.
    int type = SQLITE_NULL;
    double number = 0;
    QString text;
};

// Returns a negative, zero or positive result for ascending order; the caller turns it round for a
// descending key.
int compareKeys(const Key &a, const Key &b)
{
    // Two NULLs give 0 - 0 = 0, equal; a NULL against a value gives 0 - 1 = -1, so it comes first.
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL)
        return (a.type == SQLITE_NULL ? 0 : 1) - (b.type == SQLITE_NULL ? 0 : 1);
    const bool an = a.type == SQLITE_INTEGER || a.type == SQLITE_FLOAT;
    const bool bn = b.type == SQLITE_INTEGER || b.type == SQLITE_FLOAT;
    if (an && bn)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // A number sorts before anything that is not one, which keeps the order consistent when a key
    // mixes types, as std::stable_sort requires.
    if (an != bn)
        return an ? -1 : 1;
    return compareSlovak(a.text, b.text);
}

struct Item {
    QString value;
    std::vector<Key> keys;
};

// What one group gathers between its steps and its final call. Separator, directions and limit
// come from the first row whose value is not NULL.
struct Group {
    std::vector<Item> items;
    QString separator;
    QString directions;
    qlonglong limit = 0;
};

// The aggregate's context holds a pointer to its group, made at the first row.
Group *groupOf(sqlite3_context *ctx, bool make)
{
    // SQLite zeroes this memory when it first allocates it, so a null slot means no group yet.
    // With size 0 it allocates nothing and gives null if no step ran.
    auto **slot = static_cast<Group **>(sqlite3_aggregate_context(ctx, make ? int(sizeof(Group *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && make)
        *slot = new Group;
    return *slot;
}

} // namespace

// Copies the row's value and keys into the group, as SQLite's argument values last only for this
// call; sorting and joining wait for stringAggFinal.
void stringAggStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    Group *g = groupOf(ctx, true);
    if (!g)
        return sqlite3_result_error_nomem(ctx);
    if (null(argv[0]))
        return; // a NULL adds neither its value nor a separator
    Item item;
    item.value = textOf(argv[0]);
    // The keys start at argument 4, after value, separator, limit and directions; without WITHIN
    // GROUP there are none.
    for (int k = 4; k < argc; ++k) {
        Key key;
        key.type = sqlite3_value_type(argv[k]);
        if (key.type == SQLITE_INTEGER || key.type == SQLITE_FLOAT)
            key.number = sqlite3_value_double(argv[k]);
        else if (key.type != SQLITE_NULL)
            key.text = textOf(argv[k]);
        item.keys.push_back(key);
    }
    if (g->items.empty()) {
        g->limit = sqlite3_value_int64(argv[2]);
        g->directions = textOf(argv[3]);
        g->separator = null(argv[1]) ? QString() : textOf(argv[1]);
    }
    g->items.push_back(std::move(item));
}

void stringAggFinal(sqlite3_context *ctx)
{
    Group *g = groupOf(ctx, false);
    if (!g)
        return sqlite3_result_null(ctx);
    // SQLite frees only the slot holding the pointer, so the group is deleted here, whichever
    // return is taken.
    const std::unique_ptr<Group> owned(g);
    // A group whose values were all NULL was made by the steps but holds no items: its result is
    // NULL, not an empty text.
    if (g->items.empty())
        return sqlite3_result_null(ctx);
    const QString &directions = g->directions;
    // Stable, so rows with equal keys, or with no keys, stay in the order they were stepped.
    std::stable_sort(g->items.begin(), g->items.end(), [&](const Item &x, const Item &y) {
        for (size_t k = 0; k < x.keys.size(); ++k) {
            const int c = compareKeys(x.keys[k], y.keys[k]);
            // The first key that differs decides. With directions "AD", a tie on key 0 leaves key
            // 1, where c > 0 puts the larger first, and so NULLs last.
            if (c != 0)
                return qsizetype(k) < directions.size() && directions.at(k) == u'D' ? c > 0 : c < 0;
        }
        return false;
    });
    QString out;
    for (size_t k = 0; k < g->items.size(); ++k) {
        if (k > 0)
            out += g->separator;
        out += g->items[k].value;
    }
    // The size counts UTF-16 units, separators included; a result of exactly the limit passes, and
    // a limit of 0 turns the check off.
    if (g->limit > 0 && out.size() > g->limit)
        return giveError(ctx, "42000", 9829,
                         QStringLiteral("STRING_AGG aggregation result exceeded the limit of 8000 bytes. Use LOB types to "
                                        "avoid result truncation."));
    giveText(ctx, out);
}

namespace {

// --- STRING_SPLIT --------------------------------------------------------------------------

struct SplitTable {
    // Must stay the first member: SQLite hands back a pointer to it, which the callbacks cast to
    // the whole SplitTable. The same holds for the base of SplitCursor.
    sqlite3_vtab base{};
    bool ordinal = false;
};

struct SplitCursor {
    sqlite3_vtab_cursor base{};
    QStringList parts;
    qsizetype at = 0;
    QString input, separator;
};

// The columns: value [, ordinal], then the arguments.
int columnInput(const SplitTable *t)
{
    // Without ordinal, input is column 1 and separator 2; with it they are 2 and 3. This must
    // match the schema declared in splitConnect.
    return t->ordinal ? 2 : 1;
}

int splitConnect(sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **out, char **)
{
    // The pointer registered with the module serves only as a flag: not null means the table with
    // ordinal.
    const bool ordinal = aux != nullptr;
    const QByteArray schema = QByteArrayLiteral("CREATE TABLE x(value TEXT COLLATE \"") + slovakCollation
        + (ordinal ? "\", ordinal INTEGER" : "\"") + ", input HIDDEN, separator HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto *t = new SplitTable;
    t->ordinal = ordinal;
    *out = &t->base;
    return SQLITE_OK;
}

int splitDisconnect(sqlite3_vtab *vtab)
{
    delete reinterpret_cast<SplitTable *>(vtab);
    return SQLITE_OK;
}

// Both arguments must be given: they are equality constraints on the hidden columns.
int splitBestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info)
{
    const int input = columnInput(reinterpret_cast<SplitTable *>(vtab));
    int found[2] = {-1, -1};
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        // Conditions on value, ordinal or the rowid are passed over and left for SQLite to check
        // on the rows.
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < input)
            continue;
        // An argument that depends on a table not yet read in this join order; SQLITE_CONSTRAINT
        // rejects this plan, so the planner tries another.
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        found[c.iColumn - input] = i;
    }
    if (found[0] < 0 || found[1] < 0) {
        vtab->zErrMsg = sqlite3_mprintf("STRING_SPLIT needs its text and its separator");
        return SQLITE_ERROR;
    }
    for (int k = 0; k < 2; ++k) {
        // argvIndex counts from 1: the text arrives as argv[0] of splitFilter and the separator as
        // argv[1], whichever order the constraints came in.
        info->aConstraintUsage[found[k]].argvIndex = k + 1;
        info->aConstraintUsage[found[k]].omit = 1;
    }
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
}

int splitOpen(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    auto *c = new SplitCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int splitClose(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<SplitCursor *>(cursor);
    return SQLITE_OK;
}

int splitFilter(sqlite3_vtab_cursor *cursor, int, const char *, int argc, sqlite3_value **argv)
{
    auto *c = reinterpret_cast<SplitCursor *>(cursor);
    // One cursor can be filtered again, for example for each outer row of a join, so the former
    // rows go first; the early returns then leave an empty table.
    c->parts.clear();
    c->at = 0;
    if (argc < 2)
        return SQLITE_ERROR;
    const QString separator = null(argv[1]) ? QString() : textOf(argv[1]);
    if (separator.size() != 1) {
        // SQLite owns this message and frees it with sqlite3_free, so an earlier one is released
        // and the new one comes from sqlite3_mprintf.
        sqlite3_free(cursor->pVtab->zErrMsg);
        cursor->pVtab->zErrMsg =
            sqlite3_mprintf("[42000/214] Procedure expects parameter 'separator' of type 'nchar(1)/nvarchar(1)'.");
        return SQLITE_ERROR;
    }
    c->separator = separator;
    if (null(argv[0]))
        return SQLITE_OK; // a NULL text is an empty table
    c->input = textOf(argv[0]);
    // Empty parts are kept: "a,,b" gives three rows, the second empty, and an empty text gives one
    // empty row.
    c->parts = c->input.split(separator.at(0));
    return SQLITE_OK;
}

int splitNext(sqlite3_vtab_cursor *cursor)
{
    ++reinterpret_cast<SplitCursor *>(cursor)->at;
    return SQLITE_OK;
}

int splitEof(sqlite3_vtab_cursor *cursor)
{
    const auto *c = reinterpret_cast<SplitCursor *>(cursor);
    // True at once for an empty list, so SQLite does not ask splitColumn for a part that is not
    // there.
    return c->at >= c->parts.size();
}

int splitColumn(sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int column)
{
    const auto *c = reinterpret_cast<SplitCursor *>(cursor);
    const auto *t = reinterpret_cast<const SplitTable *>(cursor->pVtab);
    const int input = columnInput(t);
    if (column == 0)
        giveText(ctx, c->parts.at(c->at));
    else if (column < input)
        sqlite3_result_int64(ctx, c->at + 1);
    else
        giveText(ctx, column == input ? c->input : c->separator);
    return SQLITE_OK;
}

int splitRowid(sqlite3_vtab_cursor *cursor, sqlite_int64 *rowid)
{
    *rowid = reinterpret_cast<SplitCursor *>(cursor)->at + 1;
    return SQLITE_OK;
}

sqlite3_module splitModule()
{
    // The callbacks not set stay null: without xCreate the table is used by its name alone, with
    // no CREATE VIRTUAL TABLE, and without xUpdate it is read-only.
    sqlite3_module m{};
    m.xConnect = splitConnect;
    m.xBestIndex = splitBestIndex;
    m.xDisconnect = splitDisconnect;
    m.xOpen = splitOpen;
    m.xClose = splitClose;
    m.xFilter = splitFilter;
    m.xNext = splitNext;
    m.xEof = splitEof;
    m.xColumn = splitColumn;
    m.xRowid = splitRowid;
    return m;
}

} // namespace

const sqlite3_module &stringSplitModule()
{
    // SQLite keeps the pointer to a registered module rather than a copy, so it has to outlive the
    // connections using it; a static does.
    static const sqlite3_module module = splitModule();
    return module;
}

} // namespace sql::sqlite
