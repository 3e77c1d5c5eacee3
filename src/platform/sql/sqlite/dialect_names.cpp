// The T-SQL dialect: names of tables and columns as the engine knows them.

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

namespace {

// A name in an expression: a column, table.column or ##t.column.
void expressionName(Node &n)
{
    if (n.parts.size() >= 3)
        n.parts = n.parts.mid(n.parts.size() - 2);
}

} // namespace

// A table name in a table position: [schema, table] or [table].
Node TableNames::tableName(const Node &n) const
{
    QStringList parts = n.kind == K::Name ? n.parts : QStringList{n.text};
    const QString written = n.kind == K::Name ? n.written : n.written.isEmpty() ? n.text : n.written;
    writtenNames.insert(lowered(parts.last()), written);
    if (parts.size() > 3)
        parts = parts.mid(parts.size() - 3);
    QString table = parts.last();
    QString database;
    if (parts.size() == 3)
        database = catalog.databaseFor(parts.at(0));
    if (table.startsWith(QStringLiteral("##")))
        return Node::name({QLatin1String(Dialect::tempSchema), table}, written);
    if (table.startsWith(u'#'))
        return Node::name({QStringLiteral("temp"), table}, written);
    if ((table.compare(u"indexes", Qt::CaseInsensitive) == 0 || table.compare(u"objects", Qt::CaseInsensitive) == 0)
        && parts.size() >= 2 && parts.at(parts.size() - 2).compare(u"sys", Qt::CaseInsensitive) == 0) {
        const QString d = database.isEmpty() ? QStringLiteral("main") : database;
        return Node::name({QStringLiteral("temp"), table.compare(u"indexes", Qt::CaseInsensitive) == 0 ? Catalog::indexesView(d)
                                                                                                     : Catalog::objectsView(d)},
                          written);
    }
    if (table.compare(u"sysobjects", Qt::CaseInsensitive) == 0)
        return Node::name({QStringLiteral("temp"), Catalog::sysobjectsView(database.isEmpty() ? QStringLiteral("main") : database)},
                          written);
    if (!database.isEmpty())
        return Node::name({database, table}, written);
    // After a USE that names resolve by as the server does: the current database's table
    // alone, one that is not there an invalid name (or made there by CREATE or SELECT INTO).
    if (catalog.strict)
        return Node::name({catalog.current.isEmpty() ? QStringLiteral("main") : catalog.current, table}, written);
    // After USE of an attached database, its table before one of the same name elsewhere.
    if (!catalog.current.isEmpty() && catalog.exists(catalog.current, table))
        return Node::name({catalog.current, table}, written);
    Node out = Node::name({table}, written);
    return out;
}

void TableNames::resolveNames(Seq &seq) const
{
    bool inFrom = false;
    const Node *prev = nullptr;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            resolveNames(n.kids);
            prev = &n;
            continue;
        }
        if (n.kind == K::Word) {
            const QString &w = n.text;
            if (lowersTo(w, "from"))
                inFrom = true;
            else if (lowersTo(w, "where") || lowersTo(w, "group") || lowersTo(w, "order") || lowersTo(w, "having")
                     || lowersTo(w, "union") || lowersTo(w, "set") || lowersTo(w, "on") || lowersTo(w, "select")
                     || lowersTo(w, "values") || lowersTo(w, "limit"))
                inFrom = false;
        }
        const bool nameLike = n.kind == K::Name || n.kind == K::Quoted || (n.kind == K::Word && !isStopWord(n));
        if (nameLike && !(n.kind == K::Word && n.text.startsWith(u'@'))) {
            bool tablePosition = false;
            if (prev) {
                tablePosition = is(*prev, "from") || is(*prev, "join") || is(*prev, "into") || is(*prev, "update")
                    || is(*prev, "table") || is(*prev, "delete") || is(*prev, "insert")
                    || (isOp(*prev, ",") && inFrom);
            }
            // A function call is no table (FROM fn(...) does not occur).
            const bool call = i + 1 < seq.size() && seq.at(i + 1).kind == K::Group && !tablePosition;
            if (tablePosition && !(i + 1 < seq.size() && seq.at(i + 1).kind == K::Group && is(*prev, "from"))) {
                n = tableName(n);
                // sysobjects becomes a view of another name; without an alias of the
                // statement's own, sysobjects.name keeps working through one.
                if (n.parts.size() == 2 && n.parts.at(1).startsWith(QStringLiteral("sysobjects_"))
                    && (i + 1 >= seq.size()
                        || !(is(seq.at(i + 1), "as") || seq.at(i + 1).kind == K::Quoted
                             || (seq.at(i + 1).kind == K::Word && !isStopWord(seq.at(i + 1)))))) {
                    seq.insert(i + 1, Node::word(QStringLiteral("AS")));
                    seq.insert(i + 2, Node::word(QStringLiteral("sysobjects")));
                    prev = &seq[i + 2];
                    i += 2;
                    continue;
                }
            } else if (!call && n.kind == K::Name) {
                expressionName(n);
            }
        }
        prev = &seq[i];
    }
}

} // namespace sql::sqlite::dialect
