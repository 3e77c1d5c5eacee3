// The T-SQL dialect: what depends on the declared types of the values a statement compares and
// adds up (RTRIM of a column compared, a number compared with a text, ISNULL of a column, whole
// numbers as bigint, SUM and AVG of an int column).

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/functions.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace sql::sqlite::dialect {

// A value a comparison or an operation compares or computes: its nodes and what the typing
// tells of it.
struct Comparand {
    enum What { Other, Number, TextLiteral, TextColumn, TextExpression };
    qsizetype from = 0, to = 0; // its nodes
    What what = Other;
    QString kind; // of a Number
    // Of an Other whose server's type the typing cannot tell where it should (untypedValue).
    QString untyped;
};

namespace {

void isnullOfColumns(Seq &seq, const Scope &scope);
QString numberType(const Seq &value, const Scope &scope);
void bigintArithmetic(Seq &seq, const Scope &scope);
void maxTexts(Seq &seq, const Scope &scope);
void trimmedComparisons(Seq &seq, const Scope &scope);
void wholeNumberAggregates(Seq &seq, const Scope &scope);
void textsAmongNumbers(Seq &seq, const Scope &scope);
void moneyConversions(Seq &seq, const Scope &scope);
bool valueForColumn(Seq &seq, qsizetype from, qsizetype to, const QString &declared, const Scope &scope,
                    QString *clash);

qsizetype convertText(Seq &seq, const Comparand &c, const QString &kind);

// seq[from, to) as tsql_convert('type', value), converted as the server converts it implicitly;
// how many nodes seq grew by.
qsizetype convertedTo(Seq &seq, qsizetype from, qsizetype to, const QString &type)
{
    const Node value = to - from == 1 ? seq.at(from) : Node{K::Group, {}, seq.mid(from, to - from), {}, {}};
    const Node call{K::Group, {}, Seq{Node::string(type), Node::op(QStringLiteral(",")), value}, {}, {}};
    seq.remove(from, to - from);
    seq.insert(from, Node::word(QStringLiteral("tsql_convert")));
    seq.insert(from + 1, call);
    return 2 - (to - from);
}

// The rows of the VALUES at seq[k]: where each one's parenthesis stands.
QList<qsizetype> valuesRows(const Seq &seq, qsizetype k)
{
    QList<qsizetype> rows;
    for (qsizetype j = k + 1; j < seq.size() && seq.at(j).kind == K::Group; j += 2) {
        rows << j;
        if (j + 1 >= seq.size() || !isOp(seq.at(j + 1), ","))
            break;
    }
    return rows;
}

} // namespace

// What depends on the declared types of the columns a statement compares and adds up:
// RTRIM(column) in a comparison, a number compared with a text, SUM and AVG of an int
// column, AVG of money. Runs after the select lists are rewritten, so that alias = expr is no
// comparison any more.
void StatementTypes::typedExpressions(Seq &seq, const Scope *parent) const
{
    const bool ownTables = std::any_of(seq.cbegin(), seq.cend(), [](const Node &n) {
        return is(n, "from") || is(n, "update");
    });
    typedLevel(seq, ownTables ? scopeOf(seq, parent) : parent ? *parent : noTables());
}

namespace {

// Where the query of selects joined by UNION, EXCEPT or INTERSECT that an INSERT puts into its
// table, or a statement gives after its common table expressions, begins; 0 where it has none.
qsizetype combinedQuery(const Seq &seq)
{
    if (seq.isEmpty() || !(is(seq.at(0), "insert") || is(seq.at(0), "with")))
        return 0;
    for (qsizetype i = 1; i < seq.size(); ++i) {
        if (is(seq.at(i), "select"))
            return combinesSelects(seq.mid(i)) ? i : 0;
        if (is(seq.at(i), "values") || is(seq.at(i), "exec") || is(seq.at(i), "execute") || is(seq.at(i), "update")
            || is(seq.at(i), "delete"))
            return 0;
    }
    return 0;
}

} // namespace

void StatementTypes::typedStatement(Seq &seq, QHash<QString, QString> *dates, QStringList *numbers) const
{
    newStatement(seq);
    // The statement's own level is scoped once for its date columns and its types.
    std::optional<Scope> own;
    const auto scope = [&]() -> const Scope & {
        if (!own)
            own = scopeOf(seq, nullptr);
        return *own;
    };
    if (dates) {
        dates->clear();
        if (!seq.isEmpty() && is(seq.at(0), "select") && !combinesSelects(seq))
            *dates = dateColumnsOf(seq, scope());
    }
    if (numbers) {
        numbers->clear();
        if (!seq.isEmpty() && is(seq.at(0), "select") && !combinesSelects(seq))
            *numbers = numberColumnsOf(seq, scope());
    }
    // The UNION, EXCEPT or INTERSECT an INSERT puts into its table, or a statement after its
    // common table expressions gives, is typed as the same query alone is: its columns by the
    // server's precedence over its selects.
    if (const qsizetype query = combinedQuery(seq); query > 0) {
        Seq head = seq.mid(0, query);
        Seq tail = seq.mid(query);
        for (Node &n : head)
            if (n.kind == K::Group)
                typedExpressions(n.kids, nullptr);
        typedLevel(tail, scopeOf(tail, nullptr));
        seq = head + tail;
        return;
    }
    const bool ownTables = std::any_of(seq.cbegin(), seq.cend(), [](const Node &n) {
        return is(n, "from") || is(n, "update");
    });
    if (ownTables)
        typedLevel(seq, scope());
    else
        typedLevel(seq, noTables());
}

// The scope of a level that reads no table: no column of its own, its subqueries typed.
Scope StatementTypes::noTables() const
{
    Scope none;
    none.types = this;
    return none;
}

namespace {

// A decimal or money value given to a function of texts converts to a text as the server
// converts it implicitly: a decimal with its type's scale (9302.00 of a numeric(10,2), 9302 of a
// numeric(10,0)), money with two decimals. Each such argument becomes CONVERT(varchar(64), x),
// which the typing of its own level marks with its type (moneyConversions).
void numbersAsTextArguments(Seq &seq, const Scope &scope)
{
    // The functions and which of their arguments are texts (-1: every one).
    static const std::pair<const char *, int> textArguments[] = {
        {"ltrim", 0},   {"rtrim", 0},   {"trim", -1},    {"left", 0},     {"right", 0},      {"substring", 0},
        {"len", 0},     {"upper", 0},   {"lower", 0},    {"reverse", 0},  {"replace", -1},   {"charindex", -1},
        {"stuff", 0},   {"replicate", 0}, {"concat", -1}, {"quotename", 0}, {"patindex", 1}};
    for (qsizetype k = 0; k + 1 < seq.size(); ++k) {
        if (seq.at(k).kind != K::Word || seq.at(k + 1).kind != K::Group)
            continue;
        const auto *f = std::find_if(std::begin(textArguments), std::end(textArguments),
                                     [&](const auto &t) { return is(seq.at(k), t.first); });
        if (f == std::end(textArguments))
            continue;
        QList<Seq> args = splitTop(seq.at(k + 1).kids, ",");
        bool changed = false;
        for (qsizetype a = 0; a < args.size(); ++a) {
            if ((f->second >= 0 && a != f->second) || args.at(a).isEmpty())
                continue;
            const QString kind = expressionKind(args.at(a), 0, args.at(a).size(), scope);
            if (kind != u"numeric" && kind != u"money" && kind != u"smallmoney")
                continue;
            const Node length{K::Group, {}, Seq{Node{K::Number, QStringLiteral("64"), {}, {}, {}}}, {}, {}};
            Seq converted{Node::word(QStringLiteral("varchar")), length, Node::op(QStringLiteral(","))};
            converted << args.at(a);
            args[a] = Seq{Node::word(QStringLiteral("convert")), Node{K::Group, {}, converted, {}, {}}};
            changed = true;
        }
        if (changed)
            seq[k + 1].kids = joinWith(args, ",");
    }
}

} // namespace

void StatementTypes::typedLevel(Seq &seq, const Scope &scope) const
{
    expandStars(seq);
    numbersAsTextArguments(seq, scope);
    for (Node &n : seq)
        if (n.kind == K::Group)
            typedExpressions(n.kids, &scope);
    bigintArithmetic(seq, scope);
    maxTexts(seq, scope);
    trimmedComparisons(seq, scope);
    textsAmongNumbers(seq, scope);
    numbersCastToDates(seq, scope);
    datesAmongValues(seq, scope);
    datesAndBitsInUnions(seq, scope);
    moneyConversions(seq, scope);
    numbersComparedWithTexts(seq, scope);
    datesComparedWithTexts(seq, scope);
    wholeNumberAggregates(seq, scope);
    isnullOfColumns(seq, scope);
}

namespace {

bool textColumn(const Node &n, const Scope &scope)
{
    const QString type = columnType(n, scope);
    return !type.isEmpty() && isTextType(type);
}

bool isTrimmedTextColumn(const Seq &seq, qsizetype at, const Scope &scope)
{
    if (at < 0 || at + 1 >= seq.size() || !is(seq.at(at), "rtrim") || seq.at(at + 1).kind != K::Group)
        return false;
    const Seq &args = seq.at(at + 1).kids;
    return args.size() == 1 && textColumn(args.at(0), scope);
}

// A bare column of a table of this level of the statement: a named table's, or one of a
// derived table (whose alias no level knows). An outer level's column is a value here.
bool joinedColumn(const Seq &seq, qsizetype at, const Scope &scope)
{
    if (at < 0 || at >= seq.size())
        return false;
    if (at + 1 < seq.size() && seq.at(at + 1).kind == K::Group)
        return false; // a function call
    const Node &n = seq.at(at);
    if (n.kind == K::Word || n.kind == K::Quoted)
        return !isStopWord(n) && scope.unqualified.contains(lowered(n.text));
    if (n.kind != K::Name || n.parts.size() != 2)
        return false;
    const QString qualifier = lowered(n.parts.at(0));
    if (scope.byQualifier.contains(qualifier))
        return true;
    for (const Scope *s = scope.parent; s; s = s->parent)
        if (s->byQualifier.contains(qualifier))
            return false;
    return true;
}

bool boundaryBefore(const Seq &seq, qsizetype at)
{
    return at < 0 || (isStopWord(seq.at(at)) && !is(seq.at(at), "collate")) || isOp(seq.at(at), ",");
}

bool boundaryAfter(const Seq &seq, qsizetype at)
{
    return at >= seq.size() || (isStopWord(seq.at(at)) && !is(seq.at(at), "collate")) || isOp(seq.at(at), ",")
        || isOp(seq.at(at), ";");
}

// ISNULL gives the type of its first argument: the replacement of a column of a known
// type is converted to that type (a text cut to the column's length, a number to its
// scale, 0.5 to the int 0), as the server converts it; so is the replacement of an expression
// of money or of a decimal the statement types (money's four decimals, a decimal's scale).
void isnullOfColumns(Seq &seq, const Scope &scope)
{
    for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
        if (!is(seq.at(i), "isnull") || seq.at(i + 1).kind != K::Group)
            continue;
        QList<Seq> parts = splitTop(seq.at(i + 1).kids, ",");
        if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
            continue;
        QString type = parts.at(0).size() == 1 ? serverType(columnType(parts.at(0).at(0), scope)) : QString();
        if (type.isEmpty())
            type = numberType(parts.at(0), scope);
        if (type.isEmpty())
            continue;
        Tokens written = tokenize(type);
        Seq typeNodes;
        qsizetype at = 0;
        if (!nest(written.flat, at, typeNodes, false))
            continue;
        Node args{K::Group, {}, {}, {}, {}};
        args.kids << typeNodes << Node::op(QStringLiteral(",")) << parts.at(1);
        parts[1] = Seq{Node::word(QStringLiteral("convert")), args};
        seq[i + 1].kids = joinWith(parts, ",");
    }
}

namespace {

// The precision and scale of a decimal the server gives a numeric type (a whole number's
// type as the decimal it converts to); false for any other type.
bool decimalOfType(const QString &declared, int *p, int *s)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*(decimal|numeric|money|smallmoney|bigint|int|smallint|tinyint|bit)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(declared);
    if (!m.hasMatch())
        return false;
    const QString type = m.captured(1).toLower();
    static const QHash<QString, std::pair<int, int>> fixed = {{QStringLiteral("money"), {19, 4}}, {QStringLiteral("smallmoney"), {10, 4}},
                                                              {QStringLiteral("bigint"), {19, 0}}, {QStringLiteral("int"), {10, 0}},
                                                              {QStringLiteral("smallint"), {5, 0}}, {QStringLiteral("tinyint"), {3, 0}},
                                                              {QStringLiteral("bit"), {1, 0}}};
    if (const auto f = fixed.constFind(type); f != fixed.constEnd()) {
        *p = f->first;
        *s = f->second;
        return true;
    }
    *p = m.captured(2).isEmpty() ? 18 : m.captured(2).toInt();
    *s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    return *p >= 1 && *p <= 38 && *s >= 0 && *s <= *p;
}

// The decimal type of a number kind that tells its precision: money's, a whole number's.
bool decimalOfKind(const QString &kind, int *p, int *s)
{
    return kindRank(kind) >= 0 && kind != u"numeric" && kind != u"float" && decimalOfType(kind, p, s);
}

// The server's type of a op b for decimals: + and - keep the larger scale and whole part, one
// digit more; * adds the precisions and the scales; / gives max(6, s1 + p2 + 1) decimals; a
// precision beyond 38 is cut to 38 by the server's rules (the whole part kept, the scale made
// smaller, for * and / not below 6).
void decimalOperation(char op, int p1, int s1, int p2, int s2, int *p, int *s)
{
    const int w1 = p1 - s1, w2 = p2 - s2;
    if (op == '+' || op == '-') {
        const int whole = std::max(w1, w2);
        *s = std::max(s1, s2);
        *p = whole + *s + 1;
        if (*p > 38) {
            *s = std::max(0, std::min(*s, 38 - whole));
            *p = 38;
        }
        return;
    }
    if (op == '%') {
        *s = std::max(s1, s2);
        *p = std::min(38, std::min(w1, w2) + *s);
        return;
    }
    if (op == '*') {
        *p = p1 + p2 + 1;
        *s = s1 + s2;
    } else {
        *s = std::max(6, s1 + p2 + 1);
        *p = w1 + s2 + *s;
    }
    if (*p > 38) {
        const int whole = *p - *s;
        *s = whole < 32 ? std::min(*s, 38 - whole) : std::min(*s, 6);
        *p = 38;
    }
}

bool decimalTypeOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, int *p, int *s);

// The decimal type of a call: CAST and CONVERT to a numeric type; SUM of a decimal(p,s) is a
// decimal(38,s), AVG's has max(s, 6) decimals (tsql_avg_decimal_N's N); MIN, MAX and ABS are
// of their argument's type, ISNULL of its first's. Those of money and whole numbers are of
// their kind.
bool callDecimalType(const QString &function, const Seq &args, const Scope &scope, int *p, int *s)
{
    const QString f = lowered(function);
    if (f == u"cast" || f == u"try_cast") {
        for (qsizetype k = args.size() - 1; k > 0; --k)
            if (is(args.at(k), "as"))
                return decimalOfType(emit(args.mid(k + 1)), p, s);
        return false;
    }
    const QList<Seq> parts = splitTop(args, ",");
    if (f == u"convert" || f == u"try_convert")
        return !parts.isEmpty() && decimalOfType(emit(parts.at(0)), p, s);
    if (parts.isEmpty() || parts.at(0).isEmpty())
        return false;
    const Seq &first = parts.at(0);
    const qsizetype at = is(first.at(0), "distinct") || is(first.at(0), "all") ? 1 : 0;
    static const QString averages = QStringLiteral("tsql_avg_decimal_");
    if (f.startsWith(averages)) {
        *p = 38;
        *s = f.mid(averages.size()).toInt();
        return *s >= 6 && *s <= 38;
    }
    const bool sum = f == u"sum" || f.startsWith(QStringLiteral("tsql_sum_"));
    const bool average = f == u"avg" || f.startsWith(QStringLiteral("tsql_avg_"));
    const bool same = f == u"min" || f == u"max" || f == u"abs" || (f == u"isnull" && parts.size() == 2)
                      || (f == u"round" && (parts.size() == 2 || parts.size() == 3));
    if ((!sum && !average && !same) || (!sum && !average && at > 0) || (!same && parts.size() != 1))
        return false;
    const QString kind = expressionKind(first, at, first.size(), scope);
    if (kind == u"smallmoney" && !same)
        return decimalOfKind(QStringLiteral("money"), p, s);
    if ((kind == u"tinyint" || kind == u"smallint") && !same)
        return decimalOfKind(QStringLiteral("int"), p, s);
    if (kind != u"numeric")
        return decimalOfKind(kind, p, s);
    if (!decimalTypeOf(first, at, first.size(), scope, p, s))
        return false;
    if (!same) {
        *p = 38;
        *s = average ? std::max(*s, 6) : *s;
    }
    return true;
}

// The decimal type of one term [from, to) with its signs: a numeric literal's (3.0 is
// decimal(2,1), a whole number an int's or a decimal of its digits), a column's of a numeric
// type, a parenthesis's or a call's; false for any other term.
bool termDecimalType(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, int *p, int *s)
{
    while (from < to && (isOp(seq.at(from), "-") || isOp(seq.at(from), "+")))
        ++from;
    if (to - from == 2 && (seq.at(from).kind == K::Word || seq.at(from).kind == K::Name)
        && seq.at(from + 1).kind == K::Group)
        return seq.at(from).kind == K::Word && callDecimalType(seq.at(from).text, seq.at(from + 1).kids, scope, p, s);
    if (to - from != 1)
        return false;
    const Node &n = seq.at(from);
    if (n.kind == K::Group) {
        if (n.kids.isEmpty())
            return false;
        if (!is(n.kids.at(0), "select"))
            return decimalTypeOf(n.kids, 0, n.kids.size(), scope, p, s);
        // A subquery as a value: its one column's type, typed in its own level.
        Seq item;
        Scope own;
        return scope.types && scope.types->subqueryItem(n.kids, &scope, &item, &own)
            && decimalTypeOf(item, 0, item.size(), own, p, s);
    }
    if (n.kind == K::Number) {
        const QString &t = n.text;
        if (t.contains(u'e') || t.contains(u'E') || t.contains(u'x') || t.contains(u'X'))
            return false;
        const qsizetype dot = t.indexOf(u'.');
        QString whole = dot < 0 ? t : t.left(dot);
        const int scale = dot < 0 ? 0 : int(t.size() - dot - 1);
        while (whole.startsWith(u'0'))
            whole.remove(0, 1);
        if (dot < 0 && whole.size() <= 10 && whole.toLongLong() <= 2147483647LL) {
            *p = 10;
            *s = 0;
            return true;
        }
        *p = std::max<int>(int(whole.size()) + scale, 1);
        *s = scale;
        return *p <= 38;
    }
    if (n.kind != K::Name && n.kind != K::Word && n.kind != K::Quoted)
        return false;
    const QString type = serverType(columnType(n, scope));
    return !type.isEmpty() && decimalOfType(type, p, s);
}

// The decimal type of the expression [from, to) as the server types it, by the server's
// precedence (*, / and % before + and -, each from the left): its terms' types put together by
// decimalOperation, a part the statement types money or a whole number of that type; false
// where a term's type is not known (a CASE, a subquery, a function of no numeric type).
bool decimalTypeOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, int *p, int *s)
{
    const QString kind = expressionKind(seq, from, to, scope);
    if (kind != u"numeric")
        return decimalOfKind(kind, p, s);
    // The terms and the operators between them.
    QList<std::pair<qsizetype, qsizetype>> terms;
    QList<qsizetype> ops;
    for (qsizetype i = from; i < to;) {
        const qsizetype start = i;
        while (i < to && (isOp(seq.at(i), "-") || isOp(seq.at(i), "+")))
            ++i;
        if (i >= to || is(seq.at(i), "case"))
            return false;
        i += (seq.at(i).kind == K::Word || seq.at(i).kind == K::Name) && i + 1 < to && seq.at(i + 1).kind == K::Group ? 2 : 1;
        terms << std::pair{start, i};
        if (i >= to)
            break;
        if (!isBinary(seq.at(i)) || seq.at(i).text.size() != 1 || !QStringLiteral("+-*/%").contains(seq.at(i).text))
            return false;
        ops << i++;
    }
    if (terms.isEmpty() || ops.size() != terms.size() - 1)
        return false;
    // The type of [a, b) where the statement types it money or a whole number, else of the
    // decimals put together.
    const auto combined = [&](qsizetype a, qsizetype b, qsizetype op, int p1, int s1, int p2, int s2, int *rp, int *rs) {
        const QString k = expressionKind(seq, a, b, scope);
        if (k != u"numeric")
            return decimalOfKind(k, rp, rs);
        decimalOperation(seq.at(op).text.at(0).toLatin1(), p1, s1, p2, s2, rp, rs);
        return true;
    };
    // Products first, then the sum of them from the left.
    int sp = 0, ss = 0;
    qsizetype k = 0;
    for (qsizetype productFrom = 0; productFrom < terms.size();) {
        int pp = 0, ps = 0;
        if (!termDecimalType(seq, terms.at(productFrom).first, terms.at(productFrom).second, scope, &pp, &ps))
            return false;
        k = productFrom;
        while (k < ops.size() && QStringLiteral("*/%").contains(seq.at(ops.at(k)).text)) {
            int tp = 0, ts = 0;
            if (!termDecimalType(seq, terms.at(k + 1).first, terms.at(k + 1).second, scope, &tp, &ts)
                || !combined(terms.at(productFrom).first, terms.at(k + 1).second, ops.at(k), pp, ps, tp, ts, &pp, &ps))
                return false;
            ++k;
        }
        if (productFrom == 0) {
            sp = pp;
            ss = ps;
        } else if (!combined(terms.at(0).first, terms.at(k).second, ops.at(productFrom - 1), sp, ss, pp, ps, &sp, &ss)) {
            return false;
        }
        productFrom = k + 1;
    }
    *p = sp;
    *s = ss;
    return sp >= 1 && sp <= 38 && ss >= 0 && ss <= sp;
}

} // namespace

// Whole numbers: the engine types them by value, where the server computes an operation
// as a bigint when an operand is one (a bigint column, CAST/CONVERT to bigint, COUNT_BIG,
// DATEDIFF_BIG, arithmetic of those), so that CAST(i AS bigint) * 2 is no int's overflow.
// Each such operator, with the operands it has in the operators' order (*, / and % first,
// then + and - from the left), is marked for plus(), the operations inside a CASE's
// conditions and results as well. An operation of int operands stays typed by value.
// Money with a text: the server converts the text to money (a currency sign and commas
// allowed, four decimals; 235 where it is no money) and computes money, so the text operand
// becomes its conversion (convertText) and the operation is marked as money's.
void bigintArithmetic(Seq &seq, const Scope &scope)
{
    // The end of the term at p (its signs, a CASE ... END too), or -1.
    const auto termEnd = [&seq](qsizetype p) {
        qsizetype q = p;
        while (q < seq.size() && (isOp(seq.at(q), "-") || isOp(seq.at(q), "+") || isOp(seq.at(q), "~")))
            ++q;
        if (q < seq.size() && is(seq.at(q), "case")) {
            const qsizetype end = caseEnd(seq, q, seq.size());
            return end < 0 ? qsizetype(-1) : end + 1;
        }
        return operandEnd(seq, p);
    };
    // The text operands of money's operations: their nodes and the money type they take.
    QList<std::pair<Comparand, QString>> texts;
    const auto isMoney = [](const QString &k) { return k == u"money" || k == u"smallmoney"; };
    // The kind of `a op b` (a the nodes [aFrom, op), b [op + 1, bTo)), marked where it is a
    // bigint or money.
    const auto operation = [&](qsizetype op, QString a, QString b, qsizetype aFrom, qsizetype bTo) {
        if (isMoney(a) && b == u"text" && !isOp(seq.at(op), "%")) {
            texts << std::pair{Comparand{op + 1, bTo, Comparand::TextExpression, {}, {}}, a};
            b = a;
        } else if (isMoney(b) && a == u"text" && !isOp(seq.at(op), "%")) {
            texts << std::pair{Comparand{aFrom, op, Comparand::TextExpression, {}, {}}, b};
            a = b;
        }
        const QString kind = widerKind(a, b);
        if (kind == u"bigint" && !isOp(seq.at(op), "&") && !isOp(seq.at(op), "|") && !isOp(seq.at(op), "^"))
            seq[op].bigint = true;
        // Money with money or a whole number is money (a decimal or a float operand wins).
        if (isMoney(kind) && (isMoney(a) || kindRank(a) <= 3) && (isMoney(b) || kindRank(b) <= 3) && kindRank(a) >= 0
            && kindRank(b) >= 0)
            seq[op].money = true;
        else if (kind == u"numeric" && !isOp(seq.at(op), "&") && !isOp(seq.at(op), "|") && !isOp(seq.at(op), "^")) {
            seq[op].decimal = true;
            // A quotient takes the scale the server gives it by its operands' types.
            int p1 = 0, s1 = 0, p2 = 0, s2 = 0;
            if (isOp(seq.at(op), "/") && decimalTypeOf(seq, aFrom, op, scope, &p1, &s1)
                && decimalTypeOf(seq, op + 1, bTo, scope, &p2, &s2))
                seq[op].quotientTypes = quint32(p1) << 24 | quint32(s1) << 16 | quint32(p2) << 8 | quint32(s2);
        }
        return kind;
    };
    // The operations of the terms from `from` to `to`; then those inside each CASE among them.
    std::function<void(qsizetype, qsizetype)> scan = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const qsizetype start = i;
            qsizetype end = termEnd(i);
            if (end < 0)
                continue;
            const auto inside = [&]() {
                for (qsizetype k = start; k < end && k < seq.size(); ++k)
                    if (is(seq.at(k), "case")) {
                        const qsizetype e = caseEnd(seq, k, seq.size());
                        if (e < 0)
                            return;
                        scan(k + 1, e);
                        k = e;
                    }
            };
            // A term no operator follows is typed by no operation.
            if (end >= seq.size() || !isBinary(seq.at(end))) {
                inside();
                i = end - 1;
                continue;
            }
            QString sum, product = expressionKind(seq, i, end, scope);
            qsizetype pendingAdd = -1; // the + or - whose right side is the product being made
            qsizetype productFrom = i; // where the product being made begins
            while (end < seq.size() && isBinary(seq.at(end))) {
                const qsizetype op = end, next = termEnd(op + 1);
                if (next < 0)
                    break;
                const QString term = expressionKind(seq, op + 1, next, scope);
                if (isMultiplicative(seq.at(op))) {
                    product = operation(op, product, term, productFrom, next);
                } else {
                    sum = pendingAdd < 0 ? product : operation(pendingAdd, sum, product, start, op);
                    pendingAdd = op;
                    product = term;
                    productFrom = op + 1;
                }
                end = next;
            }
            if (pendingAdd >= 0)
                operation(pendingAdd, sum, product, start, end);
            inside();
            i = end - 1;
        }
    };
    scan(0, seq.size());
    // From the last one back, so that the nodes before stay where they are; one that holds
    // another one already converted is left to the engine's operators.
    std::sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) { return a.first.from > b.first.from; });
    qsizetype before = seq.size();
    for (auto [c, kind] : texts) {
        if (c.to > before || c.to <= c.from)
            continue;
        if (c.to - c.from == 1 && seq.at(c.from).kind == K::String)
            c.what = Comparand::TextLiteral;
        convertText(seq, c, kind);
        before = c.from;
    }
}

// A type whose texts have no bound of 8000 characters (text and ntext take no +).
bool isMaxType(const QString &declared)
{
    // Read in place where the type is ASCII (letters in either case, blanks left out).
    if (std::all_of(declared.cbegin(), declared.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const auto equals = [&declared](const char *type) {
            qsizetype at = 0;
            for (const QChar c : declared) {
                if (c == u' ')
                    continue;
                if (!type[at] || asciiLower(c.unicode()) != char16_t(type[at]))
                    return false;
                ++at;
            }
            return !type[at];
        };
        return equals("varchar(max)") || equals("nvarchar(max)");
    }
    const QString t = declared.toLower().remove(u' ');
    return t == u"varchar(max)" || t == u"nvarchar(max)";
}

// Whether the term from..to (no signs) gives a varchar(max) as the server types it: a column
// declared so, a CAST or CONVERT to it, a REPLICATE of one, a parenthesis of such a term or
// of texts joined by + with such a term (marked by maxTexts at its level before). (The engine
// makes no varchar(max) column; a table of another program's may declare one.)
bool isMaxTerm(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
{
    if (to - from == 1) {
        const Node &n = seq.at(from);
        if (n.kind == K::Group) {
            if (std::any_of(n.kids.cbegin(), n.kids.cend(), [](const Node &k) { return isOp(k, "+") && k.maxText; }))
                return true;
            return !n.kids.isEmpty() && isMaxTerm(n.kids, 0, n.kids.size(), scope);
        }
        return (n.kind == K::Word || n.kind == K::Name || n.kind == K::Quoted) && isMaxType(columnType(n, scope));
    }
    if (to - from != 2 || seq.at(from).kind != K::Word || seq.at(from + 1).kind != K::Group)
        return false;
    const QString f = lowered(seq.at(from).text);
    const Seq &args = seq.at(from + 1).kids;
    const QList<Seq> parts = splitTop(args, ",");
    if (f == u"cast") {
        for (qsizetype k = args.size() - 1; k > 0; --k)
            if (is(args.at(k), "as"))
                return isMaxType(emit(args.mid(k + 1)));
        return false;
    }
    if (f == u"convert")
        return !parts.isEmpty() && isMaxType(emit(parts.at(0)));
    if (f == u"replicate" || f == u"tsql_replicate_max")
        return !parts.isEmpty() && isMaxTerm(parts.at(0), 0, parts.at(0).size(), scope);
    return false;
}

// + of texts and REPLICATE keep a varchar(max) whole where the server types an operand so;
// the others end at a varchar's 8000 characters. Each + whose left side (all that comes
// before it) or right term is such a text is marked for plus(), each such REPLICATE named
// for it.
void maxTexts(Seq &seq, const Scope &scope)
{
    for (qsizetype i = 0; i + 1 < seq.size(); ++i)
        if (is(seq.at(i), "replicate") && seq.at(i + 1).kind == K::Group) {
            const QList<Seq> parts = splitTop(seq.at(i + 1).kids, ",");
            if (parts.size() == 2 && isMaxTerm(parts.at(0), 0, parts.at(0).size(), scope))
                seq[i].text = QStringLiteral("tsql_replicate_max");
        }
    for (qsizetype i = 0; i < seq.size(); ++i) {
        qsizetype end = operandEnd(seq, i);
        if (end < 0)
            continue;
        if (end >= seq.size() || !isBinary(seq.at(end))) {
            i = end - 1;
            continue;
        }
        bool max = isMaxTerm(seq, i, end, scope);
        while (end < seq.size() && isBinary(seq.at(end))) {
            const qsizetype op = end, next = operandEnd(seq, op + 1);
            if (next < 0)
                break;
            max = isOp(seq.at(op), "+") && (max || isMaxTerm(seq, op + 1, next, scope));
            seq[op].maxText = max;
            end = next;
        }
        i = end - 1;
    }
}

// column = value after SET (or after the comma of the next one) assigns, it compares nothing.
bool isAssignment(const Seq &seq, qsizetype k, qsizetype leftFrom)
{
    return isOp(seq.at(k), "=") && leftFrom > 0 && (is(seq.at(leftFrom - 1), "set") || isOp(seq.at(leftFrom - 1), ","));
}

// RTRIM(column) compared with something compares as the text column itself: SQL Server
// ignores trailing blanks in comparisons anyway, and the column's collation then decides
// (case-insensitive, as on the server) and its index can serve the comparison, which
// turns the correlated "RTrim(objed)=RTrim(T.cislo)" lookups from scans into searches.
// Only text columns of the tables the statement names qualify.
void trimmedComparisons(Seq &seq, const Scope &scope)
{
    for (qsizetype k = 0; k < seq.size(); ++k) {
        const bool in = is(seq.at(k), "in") || (is(seq.at(k), "not") && k + 1 < seq.size() && is(seq.at(k + 1), "in"));
        if (!isComparison(seq.at(k)) && !in)
            continue;
        if (!in && isAssignment(seq, k, k - 1))
            continue;
        // Against a column of a table joined at the same level the trim stays: the
        // comparison then joins two tables, and with both columns bare the planner may
        // drive the join through an index of the wrong side (a supplier's number, shared
        // by thousands of documents) where the trimmed side makes it search the other.
        const bool joinLeft = !in && k >= 1 && joinedColumn(seq, k - 1, scope) && boundaryBefore(seq, k - 2);
        const bool joinRight = !in && joinedColumn(seq, k + 1, scope) && boundaryAfter(seq, k + 2);
        if (!in && !joinLeft && isTrimmedTextColumn(seq, k + 1, scope) && boundaryAfter(seq, k + 3)) {
            seq[k + 1] = Node(seq.at(k + 2).kids.at(0));
            seq.remove(k + 2);
        }
        if (!joinRight && isTrimmedTextColumn(seq, k - 2, scope) && boundaryBefore(seq, k - 3)) {
            seq[k - 2] = Node(seq.at(k - 1).kids.at(0));
            seq.remove(k - 1);
            --k;
        }
    }
}

// What seq[from, to) is, where the server types it and the typing cannot: a column of a
// UNION, EXCEPT or INTERSECT whose selects give it a type the typing knows and one it does not
// (or a * it cannot count out), such a subquery, or a call of a function the typing does not
// know; empty for anything else (a date, a column of an outer query ...).
QString untypedValue(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
{
    if (to - from == 1) {
        const Node &n = seq.at(from);
        if (n.kind == K::Group && !n.kids.isEmpty() && is(n.kids.at(0), "select") && combinesSelects(n.kids) && scope.types) {
            const QString type = scope.types->unionColumnType(n.kids, &scope);
            if (type == QLatin1String(untypedUnionColumn))
                return QStringLiteral("a UNION whose selects give its column types it cannot put together");
            if (isDateOrBit(type))
                return QStringLiteral("a UNION of a %1 as a value").arg(type);
        }
        if (n.kind != K::Group && columnType(n, scope) == QLatin1String(untypedExpressionColumn))
            return QStringLiteral("%1, a column of an expression whose type it cannot tell").arg(emitNode(n));
        if (n.kind != K::Group && columnType(n, scope) == QLatin1String(untypedUnionColumn))
            return QStringLiteral("%1, a column of a UNION whose selects give it types it cannot put together")
                .arg(emitNode(n));
        // A name no source of this level the typing knows has, where the level reads one whose
        // columns it cannot count out (a table function): the server takes it for that source's
        // column where it has one, else for an outer query's, whose type the typing knows.
        if ((n.kind == K::Word || n.kind == K::Quoted) && !scope.closed && scope.parent
            && columnType(n, scope).isEmpty() && !scope.names.contains(lowered(n.text))
            && !columnType(n, *scope.parent).isEmpty())
            return QStringLiteral("%1, a column of an outer query or of a source of its own query whose columns it "
                                  "cannot tell")
                .arg(n.text);
    }
    if (to - from == 2 && seq.at(from).kind == K::Word && !isStopWord(seq.at(from)) && seq.at(from + 1).kind == K::Group
        && !typedFunction(seq.at(from).text))
        return QStringLiteral("the result of %1").arg(seq.at(from).text.toUpper());
    return QString();
}

// seq[from, to) when it is a literal or a column of a known type.
Comparand comparand(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
{
    Comparand c{from, to, Comparand::Other, {}, {}};
    if (to - from == 2 && (isOp(seq.at(from), "-") || isOp(seq.at(from), "+")) && seq.at(from + 1).kind == K::Number) {
        c.what = Comparand::Number;
        c.kind = literalKind(seq.at(from + 1).text);
    } else if (to - from == 1 && seq.at(from).kind == K::Number) {
        c.what = Comparand::Number;
        c.kind = literalKind(seq.at(from).text);
    } else if (to - from == 1 && seq.at(from).kind == K::String) {
        c.what = Comparand::TextLiteral;
    } else if (to - from == 1) {
        const QString type = columnType(seq.at(from), scope);
        if (isTextType(type)) {
            c.what = Comparand::TextColumn;
        } else if (!(c.kind = numberKind(type)).isEmpty()) {
            c.what = Comparand::Number;
        }
    }
    if (c.what == Comparand::Other && to > from) {
        // An expression whose type the statement tells.
        const QString kind = expressionKind(seq, from, to, scope);
        if (kind == u"text")
            c.what = Comparand::TextExpression;
        else if (kindRank(kind) >= 0)
            c = Comparand{from, to, Comparand::Number, kind, {}};
    }
    if (c.what == Comparand::Other)
        c.untyped = untypedValue(seq, from, to, scope);
    return c;
}

QString literalText(const Node &string)
{
    return string.text.mid(1, string.text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The nodes a text comparand becomes; how many nodes it grew by.
qsizetype convertText(Seq &seq, const Comparand &c, const QString &kind)
{
    if (c.what == Comparand::TextLiteral) {
        const QByteArray value = literalText(seq.at(c.from)).toUtf8();
        const ComparedNumber n = comparedNumber(QByteArrayView(kind.toLatin1()), value);
        if (n.ok) {
            // The number as written (SQLite reads it alike), a whole one and money (written
            // with a currency's sign or commas) as its value.
            const bool money = kind == u"money" || kind == u"smallmoney";
            QString number = n.whole ? QString::number(n.integer)
                : money              ? QString::number(n.real, 'g', 17)
                                     : QString::fromUtf8(value).trimmed();
            if (number.startsWith(u'+'))
                number.remove(0, 1);
            if (number.isEmpty()) // a float's empty text
                number = QStringLiteral("0");
            seq[c.from] = Node{K::Number, number, {}, {}, {}};
            return 0;
        }
    }
    // A literal that is no number fails when the statement runs, as on the server; a
    // column or an expression converts row by row.
    const Seq value = seq.mid(c.from, c.to - c.from);
    const Node argument = value.size() == 1 ? value.at(0) : Node{K::Group, {}, value, {}, {}};
    const Node call{K::Group, {}, Seq{Node::string(kind), Node::op(QStringLiteral(",")), argument}, {}, {}};
    seq.remove(c.from, c.to - c.from);
    seq.insert(c.from, Node::word(QStringLiteral("tsql_number")));
    seq.insert(c.from + 1, call);
    return 2 - (c.to - c.from);
}

// SUM and AVG of an int expression (a column of an int type, or arithmetic, CASE or a
// function of a known int result) add up as an int on SQL Server (a bigint one as a
// bigint): a total beyond int's range is its overflow error. Those of money are money (a
// total beyond its range the overflow), SUM of a float a float, AVG of a decimal(p,s) a
// decimal of max(s, 6) decimals.
void wholeNumberAggregates(Seq &seq, const Scope &scope)
{
    for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
        Node &f = seq[i];
        if (!(is(f, "sum") || is(f, "avg")) || seq.at(i + 1).kind != K::Group)
            continue;
        const Seq &args = seq.at(i + 1).kids;
        const qsizetype at = !args.isEmpty() && (is(args.at(0), "all") || is(args.at(0), "distinct")) ? 1 : 0;
        if (args.size() <= at)
            continue;
        const QString kind = expressionKind(args, at, args.size(), scope);
        int p = 0, s = 0;
        if (kind == u"int" || kind == u"smallint" || kind == u"tinyint")
            f.text = is(f, "sum") ? QStringLiteral("tsql_sum_int") : QStringLiteral("tsql_avg_int");
        else if (kind == u"money" || kind == u"smallmoney")
            f.text = is(f, "sum") ? QStringLiteral("tsql_sum_money") : QStringLiteral("tsql_avg_money"); // money, four decimals
        else if (kind == u"float" && is(f, "sum"))
            f.text = QStringLiteral("tsql_sum_float");
        else if (kind == u"numeric" && is(f, "avg"))
            f.text = decimalTypeOf(args, at, args.size(), scope, &p, &s)
                ? QStringLiteral("tsql_avg_decimal_%1").arg(std::max(s, 6))
                : QStringLiteral("tsql_avg_decimal");
    }
}

} // namespace

// A number compared with a text: SQL Server converts the text to the number's type and
// fails when it is no such number (errors 245, 248, 8114); SQLite compares a text column
// with a number as texts and holds any number smaller than a text that is no number, with
// no error. Where the emulation knows the types (declared column types, literals), in
// comparisons and IN lists of single values, a literal text becomes the number it converts
// to, or tsql_number(kind, 'text'), which fails as the server does; a text column becomes
// tsql_number(kind, column), converted row by row. The kind is the widest of the numbers
// compared (float, numeric, bigint, int, smallint, tinyint), as the server's type order.
void StatementTypes::numbersComparedWithTexts(Seq &seq, const Scope &scope) const
{
    for (qsizetype k = 0; k < seq.size(); ++k) {
        const Node &op = seq.at(k);
        const bool compares = isComparison(op) || isOp(op, "!<") || isOp(op, "!>");
        const bool in = is(op, "in") && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group
            && !seq.at(k + 1).kids.isEmpty() && !is(seq.at(k + 1).kids.at(0), "select");
        const bool between = is(op, "between");
        const bool caseWhen = is(op, "case") && k + 1 < seq.size() && !is(seq.at(k + 1), "when");
        if (is(op, "in") && !in && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group) {
            k += comparedWithSubquery(seq, k, scope);
            continue;
        }
        if (!compares && !in && !between && !caseWhen)
            continue;
        Comparand left;
        QList<Comparand> right; // in `seq`, or in the IN list
        Seq &list = in ? seq[k + 1].kids : seq;
        if (caseWhen) {
            // CASE x WHEN a THEN ... WHEN b ...: x compared with each value.
            left = comparand(seq, k + 1, comparandEnd(seq, k + 1), scope);
            int depth = 0;
            for (qsizetype w = k + 1; w < seq.size(); ++w) {
                if (is(seq.at(w), "case"))
                    ++depth;
                else if (is(seq.at(w), "end") && depth-- == 0)
                    break;
                else if (depth == 0 && is(seq.at(w), "when"))
                    right << comparand(seq, w + 1, comparandEnd(seq, w + 1), scope);
            }
        } else {
            const qsizetype leftEnd = (in || between) && k > 0 && is(seq.at(k - 1), "not") ? k - 1 : k;
            left = comparand(seq, comparandStart(seq, leftEnd), leftEnd, scope);
            if (compares && isAssignment(seq, k, left.from)) {
                // A text set into a number column converts to the column's type.
                const Comparand value = comparand(seq, k + 1, comparandEnd(seq, k + 1), scope);
                if (left.what == Comparand::Number && left.to - left.from == 1
                    && (value.what == Comparand::TextLiteral || value.what == Comparand::TextColumn))
                    convertText(seq, value, left.kind);
                else if (left.to - left.from == 1) {
                    QString clash;
                    valueForColumn(seq, value.from, value.to, columnType(seq.at(left.from), scope), scope, &clash);
                    if (!clash.isEmpty())
                        clashed(clash, conversionErrorNumber(clash));
                }
                continue;
            }
            if (compares) {
                right << comparand(seq, k + 1, comparandEnd(seq, k + 1), scope);
            } else if (between) {
                const qsizetype low = comparandEnd(seq, k + 1);
                if (low >= seq.size() || !is(seq.at(low), "and"))
                    continue;
                right << comparand(seq, k + 1, low, scope) << comparand(seq, low + 1, comparandEnd(seq, low + 1), scope);
            } else {
                qsizetype from = 0;
                for (qsizetype i = 0; i <= list.size(); ++i) {
                    if (i < list.size() && !isOp(list.at(i), ","))
                        continue;
                    right << comparand(list, from, i, scope);
                    from = i + 1;
                }
            }
        }
        // A number or a text compared with a value the server types and the typing cannot:
        // the server would convert one of them, as the typing cannot tell.
        {
            const auto told = [](const Comparand &c) { return c.what != Comparand::Other && c.to > c.from; };
            bool anyTold = told(left);
            for (const Comparand &c : right)
                anyTold = anyTold || told(c);
            const QString *untyped = !left.untyped.isEmpty() ? &left.untyped : nullptr;
            for (const Comparand &c : right)
                if (!untyped && !c.untyped.isEmpty())
                    untyped = &c.untyped;
            if (untyped && anyTold) {
                untypedValueCompared(*untyped);
                continue;
            }
        }
        if (left.what == Comparand::Other || left.to <= left.from)
            continue;
        // The number's type: for BETWEEN and CASE the left one's (each value is compared
        // with it), else the widest of the numbers compared.
        QString kind = left.what == Comparand::Number ? left.kind : QString();
        bool texts = left.what != Comparand::Number;
        bool known = true;
        for (const Comparand &c : right) {
            known = known && c.what != Comparand::Other && c.to > c.from;
            texts = texts || c.what != Comparand::Number;
            const bool pairwise = (between || caseWhen) && left.what == Comparand::Number;
            if (c.what == Comparand::Number && !pairwise && kindRank(c.kind) > kindRank(kind))
                kind = c.kind;
        }
        if (!known || !texts || kind.isEmpty())
            continue;
        // From the last value back, so that the positions before stay valid.
        for (qsizetype r = right.size() - 1; r >= 0; --r)
            if (right.at(r).what != Comparand::Number)
                convertText(list, right.at(r), kind);
        if (left.what != Comparand::Number) {
            const qsizetype grown = convertText(seq, left, kind);
            if (!caseWhen)
                k += grown;
        }
    }
}

// The items of the select list after the SELECT at `select`, each as the nodes of its value
// (an alias left out), and in *end where the list ends; none where the list begins with TOP.
QList<std::pair<qsizetype, qsizetype>> selectItemValues(const Seq &seq, qsizetype select, qsizetype *end)
{
    QList<std::pair<qsizetype, qsizetype>> list;
    qsizetype from = select + 1;
    if (from < seq.size() && (is(seq.at(from), "distinct") || is(seq.at(from), "all")))
        ++from;
    if (from + 1 < seq.size() && is(seq.at(from), "top"))
        return list;
    qsizetype start = from, i = from;
    for (; i <= seq.size(); ++i) {
        if (i == seq.size() || endsSelectList(seq.at(i)) || isOp(seq.at(i), ",")) {
            qsizetype to = i;
            const Seq item = seq.mid(start, to - start);
            if (item.size() >= 3 && is(item.at(item.size() - 2), "as"))
                to -= 2;
            else if (hasAlias(item))
                to -= 1;
            list << std::pair{start, to};
            start = i + 1;
            if (i == seq.size() || !isOp(seq.at(i), ","))
                break;
        }
    }
    if (end)
        *end = i;
    return list;
}

namespace {

// The results of a CASE and the arguments of COALESCE that mix numbers with texts take the
// number's type (the server's data type precedence: every number type over every text type):
// each text converts to the widest number among them, row by row where it is reached, and
// fails as the server's conversion does. Where a result's type is not known the texts stay.
void textsAmongNumbers(Seq &seq, const Scope &scope)
{
    // The texts among the parts and the number type they take; none where a part's type is
    // not known or no number is among them.
    using Conversions = QList<std::pair<Comparand, QString>>;
    const auto conversions = [&scope](const Seq &in, const QList<std::pair<qsizetype, qsizetype>> &parts) {
        QList<Comparand> known;
        QString kind;
        for (const auto &[from, to] : parts) {
            if (to - from == 1 && is(in.at(from), "null"))
                continue;
            const Comparand c = comparand(in, from, to, scope);
            if (c.what == Comparand::Other || to <= from)
                return Conversions();
            if (c.what == Comparand::Number && kindRank(c.kind) > kindRank(kind))
                kind = c.kind;
            known << c;
        }
        Conversions out;
        for (const Comparand &c : known)
            if (c.what != Comparand::Number && !kind.isEmpty())
                out << std::pair{c, kind};
        return out;
    };
    // The nodes of each of the values a list separates by commas.
    const auto commaParts = [](const Seq &in) {
        QList<std::pair<qsizetype, qsizetype>> parts;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= in.size(); ++i)
            if (i == in.size() || isOp(in.at(i), ",")) {
                parts << std::pair{from, i};
                from = i + 1;
            }
        return parts;
    };
    // From the last one back, so that the nodes before stay where they are.
    const auto convert = [&](Seq &in, Conversions list) {
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first.from > b.first.from; });
        for (const auto &[c, kind] : list)
            convertText(in, c, kind);
    };
    for (qsizetype k = 0; k < seq.size(); ++k) {
        if (is(seq.at(k), "case")) {
            const qsizetype end = caseEnd(seq, k, seq.size());
            if (end < 0)
                continue;
            QList<std::pair<qsizetype, qsizetype>> results;
            caseResults(seq, k, end, [&](qsizetype from, qsizetype to) { results << std::pair{from, to}; });
            convert(seq, conversions(seq, results));
        } else if (is(seq.at(k), "coalesce") && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group) {
            Seq &args = seq[k + 1].kids;
            convert(args, conversions(args, commaParts(args)));
        }
    }
    // The rows of a VALUES of several rows are one set, as the selects of a UNION ALL: each
    // column's texts take the widest number of its rows.
    for (qsizetype k = 0; k + 1 < seq.size(); ++k) {
        if (!is(seq.at(k), "values"))
            continue;
        const QList<qsizetype> rows = valuesRows(seq, k);
        if (rows.size() < 2)
            continue;
        QList<QList<std::pair<qsizetype, qsizetype>>> parts; // per row, its values' nodes
        for (const qsizetype row : rows)
            parts << commaParts(seq.at(row).kids);
        if (std::any_of(parts.cbegin(), parts.cend(), [&](const auto &list) { return list.size() != parts.first().size(); }))
            continue;
        QList<Conversions> perRow(rows.size());
        for (qsizetype column = 0; column < parts.first().size(); ++column) {
            QString kind;
            QList<std::optional<Comparand>> known;
            bool typed = true;
            for (qsizetype r = 0; r < rows.size() && typed; ++r) {
                const Seq &values = seq.at(rows.at(r)).kids;
                const auto [from, to] = parts.at(r).at(column);
                if (to - from == 1 && is(values.at(from), "null")) {
                    known << std::nullopt;
                    continue;
                }
                const Comparand c = comparand(values, from, to, scope);
                typed = c.what != Comparand::Other && to > from;
                if (c.what == Comparand::Number && kindRank(c.kind) > kindRank(kind))
                    kind = c.kind;
                known << c;
            }
            if (!typed || kind.isEmpty())
                continue;
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (known.at(r) && known.at(r)->what != Comparand::Number)
                    perRow[r] << std::pair{*known.at(r), kind};
        }
        for (qsizetype r = 0; r < rows.size(); ++r)
            convert(seq[rows.at(r)].kids, perRow.at(r));
    }
    // The columns of a UNION, EXCEPT or INTERSECT: each column's texts take the widest number
    // of its selects.
    if (!combinesSelects(seq) || seq.isEmpty() || !is(seq.at(0), "select"))
        return;
    QList<QList<std::pair<qsizetype, qsizetype>>> items; // per select, its items' nodes
    for (qsizetype k = 0; k < seq.size(); ++k) {
        if (!is(seq.at(k), "select"))
            continue;
        qsizetype end = k + 1;
        const auto list = selectItemValues(seq, k, &end);
        if (list.isEmpty())
            return; // TOP n (PERCENT) ...: left as it is
        items << list;
        k = end;
    }
    if (items.size() < 2)
        return;
    Conversions all;
    for (qsizetype column = 0; column < items.first().size(); ++column) {
        QList<std::pair<qsizetype, qsizetype>> parts;
        for (const auto &list : items) {
            if (list.size() != items.first().size())
                return;
            parts << list.at(column);
        }
        all << conversions(seq, parts);
    }
    convert(seq, all);
}

} // namespace

namespace {

// The server's type of an expression of money or of a decimal where the statement tells it
// ("money", "decimal(10,2)"); empty for any other.
QString numberType(const Seq &value, const Scope &scope)
{
    const QString kind = expressionKind(value, 0, value.size(), scope);
    int p = 0, s = 0;
    if (kind == u"numeric")
        return decimalTypeOf(value, 0, value.size(), scope, &p, &s) ? QStringLiteral("decimal(%1,%2)").arg(p).arg(s)
                                                                    : QString();
    return kind == u"money" || kind == u"smallmoney" ? kind : QString();
}

} // namespace

QString decimalExpressionType(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
{
    int p = 0, s = 0;
    return expressionKind(seq, from, to, scope) == u"numeric" && decimalTypeOf(seq, from, to, scope, &p, &s)
        ? QStringLiteral("numeric(%1,%2)").arg(p).arg(s)
        : QString();
}

QStringList StatementTypes::decimalColumns(const Seq &query) const
{
    QStringList out;
    if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
        return out;
    static const QString decimal = QStringLiteral("decimal(");
    for (const QString &type : numberColumnsOf(query, scopeOf(query, nullptr)))
        out << (type.startsWith(decimal) ? QStringLiteral("numeric") + type.mid(decimal.size() - 1) : QString());
    return out;
}

QStringList StatementTypes::numberColumnsOf(const Seq &query, const Scope &scope) const
{
    QStringList out;
    for (Seq item : selectListItems(query)) {
        if (!item.isEmpty()
            && (isOp(item.last(), "*") || (item.last().kind == K::Name && item.last().parts.last() == u"*")))
            break;
        itemName(item);
        out << (item.isEmpty() ? QString() : numberType(item, scope));
    }
    return out;
}

namespace {

// ROUND gives a number of its argument's type (a decimal's precision and scale, a smaller
// whole number's as an int): a result the type cannot hold (ROUND(999.9, 0) of a
// decimal(4,1)) is the server's overflow. The type is passed to the function as a fourth
// argument, the third (round or cut) made explicit.
void roundInItsType(Seq &args, const Scope &scope)
{
    QList<Seq> parts = splitTop(args, ",");
    if ((parts.size() != 2 && parts.size() != 3) || parts.at(0).isEmpty())
        return;
    const QString kind = expressionKind(parts.at(0), 0, parts.at(0).size(), scope);
    QString type;
    int p = 0, s = 0;
    if (kind == u"int" || kind == u"smallint" || kind == u"tinyint" || kind == u"bigint")
        type = kind == u"bigint" ? kind : QStringLiteral("int");
    else if (kind == u"numeric" && decimalTypeOf(parts.at(0), 0, parts.at(0).size(), scope, &p, &s))
        type = QStringLiteral("decimal(%1,%2)").arg(p).arg(s);
    if (type.isEmpty())
        return;
    if (parts.size() == 2)
        parts << Seq{Node{K::Number, QStringLiteral("0"), {}, {}, {}}};
    parts << Seq{Node::string(type)};
    args = joinWith(parts, ",");
}

// CONVERT and CAST of money to a whole number round it (4.50 is 5; a decimal or a float is
// cut), and to a text give it with two decimals (style 0), with thousands' commas (1) or with
// four (2): the conversion's type is marked "from_money" for tsql_convert. A decimal to a text
// is written with its type's scale ("from_decimal_2"; "from_decimal" where the statement does
// not tell it), and a float too long for the text is the server's error 232 ("from_float").
void moneyConversions(Seq &seq, const Scope &scope)
{
    for (qsizetype k = 0; k + 1 < seq.size(); ++k) {
        if (is(seq.at(k), "round") && seq.at(k + 1).kind == K::Group) {
            roundInItsType(seq[k + 1].kids, scope);
            continue;
        }
        const bool cast = is(seq.at(k), "cast"), convert = is(seq.at(k), "convert");
        if ((!cast && !convert) || seq.at(k + 1).kind != K::Group)
            continue;
        Seq &args = seq[k + 1].kids;
        qsizetype type = -1, from = 0, to = 0; // the type's first node, the value's nodes
        if (cast) {
            for (qsizetype a = args.size() - 1; a > 0; --a)
                if (is(args.at(a), "as")) {
                    type = a + 1;
                    to = a;
                    break;
                }
        } else {
            qsizetype comma = 0;
            while (comma < args.size() && !isOp(args.at(comma), ","))
                ++comma;
            type = 0;
            from = comma + 1;
            to = from;
            while (to < args.size() && !isOp(args.at(to), ","))
                ++to;
        }
        if (type < 0 || type >= args.size() || to <= from || args.at(type).kind != K::Word)
            continue;
        const QString kind = expressionKind(args, from, to, scope);
        const QString target = lowered(args.at(type).text);
        const bool toText = target == u"char" || target == u"varchar" || target == u"nchar" || target == u"nvarchar";
        if (toText && (kind == u"numeric" || kind == u"float")) {
            int p = 0, s = 0;
            const QString mark = kind == u"float"                                 ? QStringLiteral("from_float")
                                 : decimalTypeOf(args, from, to, scope, &p, &s) ? QStringLiteral("from_decimal_%1").arg(s)
                                                                                  : QStringLiteral("from_decimal");
            args.insert(type + 1, Node::word(mark));
            continue;
        }
        if (kind != u"money" && kind != u"smallmoney")
            continue;
        for (const char *t : {"int", "integer", "smallint", "tinyint", "bigint", "char", "varchar", "nchar", "nvarchar"})
            if (target == QLatin1String(t)) {
                args.insert(type + 1, Node::word(QStringLiteral("from_money")));
                break;
            }
    }
}

} // namespace

namespace {

bool isWholeKind(const QString &kind)
{
    return kind == u"int" || kind == u"smallint" || kind == u"tinyint" || kind == u"bigint";
}

// A value put into a column of the declared type converts as the server converts it
// implicitly, where the engine's own storing would do otherwise: money into a whole number
// rounds half away from zero (4.50 is 5; the engine would cut it), a number into a date is
// that many days after 1900-01-01 into a datetime (the engine would read it as a text) and the
// server's 206 into a date (put in *clash, the value left as it is), and so is a bit; a text
// into a bit is TRUE, FALSE or a whole number, else error 245 (the engine would take '1.5' as a
// number). A date into a number or a bit is the server's 206, a datetime there its 257 (it
// converts only by CAST or CONVERT).
// seq[from, to) is the value; true where it became its conversion.
bool valueForColumn(Seq &seq, qsizetype from, qsizetype to, const QString &declared, const Scope &scope,
                    QString *clash)
{
    if (to <= from || (to - from == 1 && is(seq.at(from), "null")))
        return false;
    const QString column = serverType(declared);
    QString value = expressionKind(seq, from, to, scope);
    if (kindRank(value) < 0 && value != u"text" && scope.types) {
        // A date into a number or a bit: none of the server's implicit conversions (a datetime
        // converts only by CAST or CONVERT); a bit into a date neither.
        const QString date = scope.types->dateOfExpression(seq, from, to, scope);
        const bool number = !numberKind(declared).isEmpty() || column == u"bit";
        const QString numberType = column == u"bit" ? column : lowered(declared.trimmed().section(u'(', 0, 0).trimmed());
        if (number && date == u"date") {
            if (clash->isEmpty())
                *clash = QStringLiteral("Operand type clash: date is incompatible with %1").arg(numberType);
            return false;
        }
        if (number && (date == u"datetime" || date == u"smalldatetime")) {
            if (clash->isEmpty())
                *clash = QStringLiteral("Implicit conversion from data type %1 to %2 is not allowed. Use the CONVERT "
                                        "function to run this query.")
                             .arg(date, numberType);
            return false;
        }
        if (date != u"date" && date != u"datetime" && date != u"smalldatetime"
            && scope.types->passedType(seq, from, to, scope) == u"bit")
            value = QStringLiteral("bit");
    }
    QString type;
    if (column == u"date" && value == u"bit") {
        if (clash->isEmpty())
            *clash = QStringLiteral("Operand type clash: bit is incompatible with date");
        return false;
    }
    if ((column == u"datetime" || column == u"smalldatetime") && value == u"bit")
        type = column;
    else if (isWholeKind(numberKind(declared)) && (value == u"money" || value == u"smallmoney"))
        type = numberKind(declared) + QStringLiteral(" from_money");
    else if (column == u"date" && kindRank(value) >= 0) {
        if (clash->isEmpty())
            *clash = QStringLiteral("Operand type clash: %1 is incompatible with date").arg(value);
        return false;
    } else if ((column == u"datetime" || column == u"smalldatetime") && kindRank(value) >= 0)
        type = column;
    else if (column == u"bit" && value == u"text")
        type = column;
    if (type.isEmpty())
        return false;
    Node args{K::Group, {}, {}, {}, {}};
    args.kids << Node::string(type) << Node::op(QStringLiteral(","))
              << (to - from == 1 ? seq.at(from) : Node{K::Group, {}, seq.mid(from, to - from), {}, {}});
    seq.remove(from, to - from);
    seq.insert(from, Node::word(QStringLiteral("tsql_convert")));
    seq.insert(from + 1, args);
    return true;
}

} // namespace

QString StatementTypes::valuesForColumns(Seq &seq, qsizetype select, const QStringList &types) const
{
    QString clash;
    // Each select of a UNION, EXCEPT or INTERSECT with the scope of its own tables; from the
    // last one back, and in each from the last item back, so that the nodes before stay where
    // they are.
    const QList<qsizetype> selects = selectStarts(seq, select);
    for (qsizetype n = selects.size() - 1; n >= 0; --n) {
        const qsizetype at = selects.at(n);
        if (at >= seq.size() || !is(seq.at(at), "select"))
            return clash;
        const qsizetype end = n + 1 < selects.size() ? selects.at(n + 1) : seq.size();
        const Scope scope = scopeOf(seq.mid(at, end - at), nullptr);
        const auto items = selectItemValues(seq, at, nullptr);
        for (qsizetype c = qMin(items.size(), types.size()) - 1; c >= 0; --c)
            valueForColumn(seq, items.at(c).first, items.at(c).second, types.at(c), scope, &clash);
    }
    return clash;
}

// The columns of a UNION, EXCEPT or INTERSECT of a date or a bit (passedType): each select's
// text at such a column's place converts to the date or the bit, and a number to a datetime, as
// the server converts every select's value to the column's type, failing where it is none (241,
// 242, 245). From the last select back, in each from the last item back.
void StatementTypes::datesAndBitsInUnions(Seq &seq, const Scope &scope) const
{
    if (seq.isEmpty() || !is(seq.at(0), "select") || !combinesSelects(seq))
        return;
    const QList<qsizetype> selects = selectStarts(seq, 0);
    QList<QList<std::pair<qsizetype, qsizetype>>> items;
    QList<QStringList> types;
    QStringList combined;
    for (qsizetype n = 0; n < selects.size(); ++n) {
        const qsizetype at = selects.at(n);
        if (at >= seq.size() || !is(seq.at(at), "select"))
            return; // a select in parentheses: left as it is
        const qsizetype end = n + 1 < selects.size() ? selects.at(n + 1) : seq.size();
        const Scope own = scopeOf(seq.mid(at, end - at), scope.parent);
        const auto list = selectItemValues(seq, at, nullptr);
        if (list.isEmpty() || (!items.isEmpty() && list.size() != items.first().size()))
            return;
        QStringList typed;
        for (const auto &[from, to] : list)
            typed << (to > from ? passedType(seq, from, to, own) : QString());
        for (qsizetype c = 0; c < typed.size(); ++c) {
            if (n == 0)
                combined << typed.at(c);
            else
                combined[c] = combinedType(combined.at(c), typed.at(c));
        }
        items << list;
        types << typed;
    }
    // A date and a number or a bit in one column: the server converts the number to the date,
    // which none of its conversions makes (206).
    for (qsizetype c = 0; c < combined.size(); ++c) {
        bool date = false;
        QString number;
        for (const QStringList &typed : types) {
            date = date || typed.at(c) == u"date";
            if (number.isEmpty() && (kindRank(typed.at(c)) >= 0 || typed.at(c) == u"bit"))
                number = typed.at(c);
        }
        if (date && !number.isEmpty())
            clashed(QStringLiteral("Operand type clash: %1 is incompatible with date").arg(number));
    }
    for (qsizetype n = items.size() - 1; n >= 0; --n)
        for (qsizetype c = items.at(n).size() - 1; c >= 0; --c) {
            const QString &column = combined.at(c);
            const QString &own = types.at(n).at(c);
            if (!isDateOrBit(column) || own == column)
                continue;
            const bool text = own == u"derived text";
            const bool number = (kindRank(own) >= 0 || own == u"bit") && column != u"bit";
            if (!text && !number)
                continue;
            const auto [from, to] = items.at(n).at(c);
            // A column of the first select keeps its name, which is the UNION's.
            const bool named = to < seq.size() && !isOp(seq.at(to), ",") && !endsSelectList(seq.at(to));
            const QString name = n == 0 && !named && to - from == 1
                    && (seq.at(from).kind == K::Word || seq.at(from).kind == K::Quoted || seq.at(from).kind == K::Name)
                ? (seq.at(from).kind == K::Name ? seq.at(from).parts.last() : seq.at(from).text)
                : QString();
            convertedTo(seq, from, to, column);
            if (!name.isEmpty()) {
                seq.insert(from + 2, Node::word(QStringLiteral("AS")));
                seq.insert(from + 3, Node::quoted(name));
            }
        }
}

namespace {

// A type as the statement's nodes write it ("varchar(10)").
Seq tokenizedType(const QString &type)
{
    Tokens written = tokenize(type);
    Seq nodes;
    qsizetype at = 0;
    if (!nest(written.flat, at, nodes, false))
        return Seq{Node::word(type)};
    return nodes;
}

// The text type of seq[from, to) where its length is known: a text column's, CAST or CONVERT
// to a text type's; empty for any other.
QString textTypeOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
{
    const auto isText = [](const QString &type) {
        const QString base = type.trimmed().section(u'(', 0, 0).trimmed().toLower();
        return base == u"char" || base == u"varchar" || base == u"nchar" || base == u"nvarchar";
    };
    if (to - from == 1) {
        const QString type = serverType(columnType(seq.at(from), scope));
        return isText(type) ? type : QString();
    }
    if (to - from != 2 || seq.at(from + 1).kind != K::Group)
        return QString();
    const Seq &args = seq.at(from + 1).kids;
    QString type;
    if (is(seq.at(from), "cast")) {
        for (qsizetype a = args.size() - 1; a > 0; --a)
            if (is(args.at(a), "as")) {
                type = emit(args.mid(a + 1));
                break;
            }
    } else if (is(seq.at(from), "convert")) {
        const QList<Seq> parts = splitTop(args, ",");
        if (parts.size() >= 2)
            type = emit(parts.first());
    }
    return isText(type) ? type : QString();
}

int dateRank(const QString &type)
{
    return type == u"date" ? 0 : type == u"smalldatetime" ? 1 : type == u"datetime" ? 2 : -1;
}

// The parts of a call's arguments `args` from the one at `first` (to the last one, or `count`
// of them), as ranges of `args`.
QList<std::pair<qsizetype, qsizetype>> argumentRanges(const Seq &args, qsizetype first, qsizetype count = -1)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    qsizetype from = 0, index = 0;
    for (qsizetype i = 0; i <= args.size(); ++i) {
        if (i < args.size() && !isOp(args.at(i), ","))
            continue;
        if (index >= first && (count < 0 || index < first + count))
            out << std::pair{from, i};
        ++index;
        from = i + 1;
    }
    return out;
}

} // namespace

// The values of which the server makes one value of one type by its precedence (the results of
// a CASE, IIF and CHOOSE, the arguments of COALESCE), or of the first one's type (ISNULL's
// replacement, NULLIF's second value): where a date is among them, a number converts to it
// (its days after 1900-01-01 into a datetime or smalldatetime; with a date the server's type
// clash, 206, before the batch runs) and so does a text (failing where it is reached and is no
// date, 241 or 242); a bit converts as a number does. The engine would give the number or the
// text as it is. A value of a type the typing does not know stays as it is. ISNULL of a number or
// a bit and a date is the server's 206 (a date) or 257 (a datetime, which converts to a number
// only by CAST or CONVERT), before the batch runs.
QString StatementTypes::kindOrBit(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope) const
{
    const QString kind = expressionKind(seq, from, to, scope);
    return kindRank(kind) < 0 && passedType(seq, from, to, scope) == u"bit" ? QStringLiteral("bit") : kind;
}

void StatementTypes::datesAmongValues(Seq &seq, const Scope &scope) const
{
    const auto dateOfPart = [&](const Seq &in, qsizetype from, qsizetype to) {
        const QString t = to > from ? dateOfExpression(in, from, to, scope) : QString();
        if (dateRank(t) >= 0)
            return t;
        const QString passed = to > from ? passedType(in, from, to, scope) : QString();
        return dateRank(passed) >= 0 ? passed : QString();
    };
    // The parts of `in` (from the last one back) converted to `date`; `parts` the ones to convert.
    const auto convertParts = [&](Seq &in, QList<std::pair<qsizetype, qsizetype>> parts, const QString &date) {
        std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[from, to] : parts) {
            if (to <= from || (to - from == 1 && is(in.at(from), "null")) || dateRank(dateOfPart(in, from, to)) >= 0)
                continue;
            const QString kind = kindOrBit(in, from, to, scope);
            if (kindRank(kind) >= 0 || kind == u"bit") {
                if (date == u"date") {
                    clashed(QStringLiteral("Operand type clash: %1 is incompatible with date").arg(kind));
                    continue;
                }
            } else if (kind != u"text") {
                continue;
            }
            convertedTo(in, from, to, date);
        }
    };
    // Values of one type by precedence: the widest date among them, where there is one.
    const auto widest = [&](const Seq &in, const QList<std::pair<qsizetype, qsizetype>> &parts) {
        QString date;
        for (const auto &[from, to] : parts) {
            const QString t = dateOfPart(in, from, to);
            if (dateRank(t) > dateRank(date))
                date = t;
        }
        return date;
    };
    // The rows of a VALUES of several rows are one set, as the selects of a UNION ALL: where a
    // column has a date in any row, that column's values of every row convert to the widest one.
    for (qsizetype k = 0; k + 1 < seq.size(); ++k) {
        if (!is(seq.at(k), "values"))
            continue;
        const QList<qsizetype> rows = valuesRows(seq, k);
        QList<QList<std::pair<qsizetype, qsizetype>>> parts; // per row, its values' nodes
        for (const qsizetype row : rows)
            parts << argumentRanges(seq.at(row).kids, 0);
        if (rows.size() < 2
            || std::any_of(parts.cbegin(), parts.cend(), [&](const auto &list) { return list.size() != parts.first().size(); }))
            continue;
        // From the last column back, so that the nodes before stay where they are.
        for (qsizetype column = parts.first().size() - 1; column >= 0; --column) {
            QString date;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const auto [from, to] = parts.at(r).at(column);
                if (const QString t = dateOfPart(seq.at(rows.at(r)).kids, from, to); dateRank(t) > dateRank(date))
                    date = t;
            }
            if (date.isEmpty())
                continue;
            for (qsizetype r = 0; r < rows.size(); ++r)
                convertParts(seq[rows.at(r)].kids, {parts.at(r).at(column)}, date);
        }
    }
    // From the last CASE or call back, so that an inner one is converted before the one around
    // it is typed, and the nodes before stay where they are.
    for (qsizetype k = seq.size() - 1; k >= 0; --k) {
        const Node &n = seq.at(k);
        if (is(n, "case")) {
            const qsizetype end = caseEnd(seq, k, seq.size());
            if (end < 0)
                continue;
            QList<std::pair<qsizetype, qsizetype>> results;
            caseResults(seq, k, end, [&](qsizetype from, qsizetype to) { results << std::pair{from, to}; });
            if (const QString date = widest(seq, results); !date.isEmpty())
                convertParts(seq, results, date);
            continue;
        }
        if (n.kind != K::Word || k + 1 >= seq.size() || seq.at(k + 1).kind != K::Group)
            continue;
        Seq &args = seq[k + 1].kids;
        const QString f = lowered(n.text);
        if (f == u"coalesce" || f == u"iif" || f == u"choose") {
            const auto parts = argumentRanges(args, f == u"coalesce" ? 0 : 1);
            if (f == u"iif" && parts.size() != 2)
                continue;
            if (const QString date = widest(args, parts); !date.isEmpty())
                convertParts(args, parts, date);
        } else if (f == u"isnull" || f == u"nullif") {
            const auto first = argumentRanges(args, 0, 1), second = argumentRanges(args, 1);
            if (first.size() != 1 || second.size() != 1)
                continue;
            const auto [checkFrom, checkTo] = first.first();
            if (const QString date = dateOfPart(args, checkFrom, checkTo); !date.isEmpty()) {
                // NULLIF compares its values (date = value): a number or a bit against a date
                // clashes in that order.
                if (f == u"nullif" && date == u"date") {
                    const auto [from, to] = second.first();
                    const QString kind = to > from ? kindOrBit(args, from, to, scope) : QString();
                    if (kindRank(kind) >= 0 || kind == u"bit") {
                        clashed(QStringLiteral("Operand type clash: date is incompatible with %1").arg(kind));
                        continue;
                    }
                }
                convertParts(args, second, date);
                continue;
            }
            // NULLIF of a number, a bit or a text and a date: the values compare as the date's
            // type (a number and a date clash; a number becomes its days after 1900-01-01 in a
            // datetime, a text a date or an error where it is none), the result is the first
            // value as it is: CASE WHEN date's type(first) = second THEN NULL ELSE first END.
            if (f == u"nullif") {
                const auto [from, to] = second.first();
                const QString date = dateOfPart(args, from, to);
                const QString kind = date.isEmpty() || is(args.at(checkFrom), "null")
                    ? QString()
                    : kindOrBit(args, checkFrom, checkTo, scope);
                if (kind.isEmpty() || (kindRank(kind) < 0 && kind != u"bit" && kind != u"text"))
                    continue;
                if (date == u"date" && kind != u"text") {
                    clashed(QStringLiteral("Operand type clash: %1 is incompatible with date").arg(kind));
                    continue;
                }
                const Seq value = args.mid(checkFrom, checkTo - checkFrom);
                Seq compared = value;
                convertedTo(compared, 0, compared.size(), date);
                Node choice{K::Group, {}, {}, {}, {}};
                choice.kids << Node::word(QStringLiteral("CASE")) << Node::word(QStringLiteral("WHEN")) << compared
                            << Node::op(QStringLiteral("=")) << args.mid(from, to - from)
                            << Node::word(QStringLiteral("THEN")) << Node::word(QStringLiteral("NULL"))
                            << Node::word(QStringLiteral("ELSE")) << value << Node::word(QStringLiteral("END"));
                seq[k] = choice;
                seq.removeAt(k + 1);
                continue;
            }
            // ISNULL of a text and a date: the date converts to the text's type, a datetime in
            // style 0 ("Mon dd yyyy hh:miAM"), a date as yyyy-mm-dd, cut to the text's length.
            // A text literal is never NULL; a text of a length the typing does not know is
            // refused in words.
            if (f == u"isnull") {
                const auto [from, to] = second.first();
                const QString date = dateOfPart(args, from, to);
                if (!date.isEmpty() && kindOrBit(args, checkFrom, checkTo, scope) == u"text"
                    && !(checkTo - checkFrom == 1 && args.at(checkFrom).kind == K::String)) {
                    const QString type = textTypeOf(args, checkFrom, checkTo, scope);
                    if (type.isEmpty()) {
                        refuse(QStringLiteral("The embedded engine cannot tell the length of the text ISNULL gives, to "
                                              "which the server cuts the %1 put in its place: nothing of the batch was "
                                              "run.")
                                   .arg(date));
                        continue;
                    }
                    Node converted{K::Group, {}, {}, {}, {}};
                    converted.kids << tokenizedType(type) << Node::op(QStringLiteral(",")) << args.mid(from, to - from)
                                   << Node::op(QStringLiteral(","))
                                   << Node{K::Number, date == u"date" ? QStringLiteral("23") : QStringLiteral("0"), {}, {}, {}};
                    args.remove(from, to - from);
                    args.insert(from, converted);
                    args.insert(from, Node::word(QStringLiteral("convert")));
                    continue;
                }
            }
            // ISNULL of a number or a bit and a date: the date converts to the first one's type,
            // which the server's conversions do not make implicitly (a date to none of them, a
            // datetime only by CAST or CONVERT).
            const QString date = dateOfPart(args, second.first().first, second.first().second);
            if (f != u"isnull" || date.isEmpty())
                continue;
            const QString kind = kindOrBit(args, checkFrom, checkTo, scope);
            if (kind.isEmpty() || (kindRank(kind) < 0 && kind != u"bit"))
                continue;
            if (date == u"date")
                clashed(QStringLiteral("Operand type clash: date is incompatible with %1").arg(kind));
            else
                clashed(QStringLiteral("Implicit conversion from data type %1 to %2 is not allowed. Use the CONVERT "
                                       "function to run this query.")
                            .arg(date, kind),
                        257);
        }
    }
}

// CAST and CONVERT of a number or a bit to a date, a datetime2, a time or a datetimeoffset, and
// of a date to a number or a bit: the server does not make them (529, before the batch runs);
// the engine would count the number as days. A number to a datetime or a smalldatetime is made
// (its days after 1900-01-01); a datetime to a number, the server's days rounded, the engine
// refuses in words. A date to a text without a style is given as yyyy-mm-dd (style 23).
void StatementTypes::numbersCastToDates(Seq &seq, const Scope &scope) const
{
    for (qsizetype k = 0; k + 1 < seq.size(); ++k) {
        const bool cast = is(seq.at(k), "cast") || is(seq.at(k), "try_cast");
        const bool convert = is(seq.at(k), "convert") || is(seq.at(k), "try_convert");
        if ((!cast && !convert) || seq.at(k + 1).kind != K::Group)
            continue;
        const Seq &args = seq.at(k + 1).kids;
        QString type;
        qsizetype from = 0, to = 0;
        if (cast) {
            for (qsizetype a = args.size() - 1; a > 0; --a)
                if (is(args.at(a), "as")) {
                    type = emit(args.mid(a + 1));
                    to = a;
                    break;
                }
        } else {
            const auto parts = argumentRanges(args, 0, 2);
            if (parts.size() != 2)
                continue;
            type = emit(args.mid(parts.at(0).first, parts.at(0).second - parts.at(0).first));
            from = parts.at(1).first;
            to = parts.at(1).second;
        }
        const QString base = lowered(type.trimmed().section(u'(', 0, 0).trimmed());
        if (to <= from)
            continue;
        if (base == u"date" || base == u"datetime2" || base == u"time" || base == u"datetimeoffset") {
            const QString kind = kindOrBit(args, from, to, scope);
            if (kindRank(kind) >= 0 || kind == u"bit")
                clashed(QStringLiteral("Explicit conversion from data type %1 to %2 is not allowed.").arg(kind, base), 529);
        } else if (base == u"char" || base == u"varchar" || base == u"nchar" || base == u"nvarchar") {
            // A date to a text without a style is yyyy-mm-dd (style 23), where a datetime's is
            // style 0's "Mon dd yyyy hh:miAM".
            if ((cast || argumentRanges(args, 0).size() == 2) && dateOfExpression(args, from, to, scope) == u"date") {
                const Seq value = args.mid(from, to - from);
                Seq &converted = seq[k + 1].kids;
                converted = Seq();
                for (const Node &n : tokenizedType(type))
                    converted << n;
                converted << Node::op(QStringLiteral(",")) << value << Node::op(QStringLiteral(","))
                          << Node{K::Number, QStringLiteral("23"), {}, {}, {}};
                seq[k] = Node::word(is(seq.at(k), "try_cast") || is(seq.at(k), "try_convert") ? QStringLiteral("try_convert")
                                                                                              : QStringLiteral("convert"));
            }
        } else if (!numberKind(base).isEmpty() || base == u"bit") {
            // A date to a number or a bit: none of the server's conversions; a datetime's days
            // (rounded to a whole number) the engine does not count as the server does.
            const QString date = dateOfExpression(args, from, to, scope);
            if (date == u"date")
                clashed(QStringLiteral("Explicit conversion from data type date to %1 is not allowed.").arg(base), 529);
            else if (date == u"datetime" || date == u"smalldatetime")
                refuse(QStringLiteral("The embedded engine does not convert a %1 to %2 as the server does: nothing of "
                                      "the batch was run.")
                           .arg(date, base));
        }
    }
}

int conversionErrorNumber(const QString &clash)
{
    return clash.startsWith(u"Implicit conversion") ? 257 : 206;
}

QString valueForColumn(Seq &row, qsizetype from, qsizetype to, const QString &declared)
{
    QString clash;
    valueForColumn(row, from, to, declared, Scope(), &clash);
    return clash;
}

// A text literal an INSERT's VALUES puts into a column of a number type (kind): the number
// it converts to, or tsql_number(kind, 'text'), which fails as the server's conversion does.
void textValueToNumber(Seq &seq, qsizetype at, const QString &kind)
{
    if (at < seq.size() && seq.at(at).kind == K::String)
        convertText(seq, Comparand{at, at + 1, Comparand::TextLiteral, {}, {}}, kind);
}

namespace {

// A date literal as the server converts it to the type: a datetime's time rounded to 1/300 s,
// a smalldatetime's to the minute (29.998 s down, 29.999 s up), a date's cut to its day; in
// the form the type's columns keep. Empty where it falls outside the type's range (its
// conversion then gives the server's error as written).
QString storedLiteral(const QDateTime &parsed, const QString &type)
{
    if (!parsed.isValid())
        return QString();
    if (type == u"date")
        return dateOnly(parsed.date());
    QDateTime dt = datetimePrecision(parsed);
    if (type == u"smalldatetime") {
        const int within = dt.time().second() * 1000 + dt.time().msec();
        dt = dt.addMSecs(within >= 29999 ? 60000 - within : -within);
        if (dt < QDateTime(QDate(1900, 1, 1), QTime(0, 0)) || dt > QDateTime(QDate(2079, 6, 6), QTime(23, 59)))
            return QString();
    }
    if (dt.date().year() < 1753 || dt.date().year() > 9999)
        return QString();
    return canonicalDateTime(dt);
}

} // namespace

// A datetime, smalldatetime, date or bit column compared with a text: the server converts the
// text to the column's type (the type's precedence over every text), and fails where it is
// no date (241) or none in the type's range (242), in the session's date format (mdy), or no
// bit (245). A text literal that converts to a date stays as written (the column's collation
// compares it as time); any other text (a literal that is no date, a text column, a text
// expression, any text compared with a bit) becomes its conversion, which fails with the
// server's error where the statement reaches it, row by row.
void StatementTypes::datesComparedWithTexts(Seq &seq, const Scope &scope) const
{
    const auto typedColumn = [&](qsizetype at) -> QString {
        if (at < 0 || at >= seq.size() || (at + 1 < seq.size() && seq.at(at + 1).kind == K::Group))
            return QString();
        const QString t = serverType(columnType(seq.at(at), scope));
        return t == u"datetime" || t == u"smalldatetime" || t == u"date" || t == u"bit" ? t : QString();
    };
    // An expression that computes a date (DATEADD, EOMONTH, a datetime plus days, CONVERT to
    // datetime ...): its type. It has no column's collation that would read a text as a time,
    // so a text compared with it converts even where it is a date of the format (the two then
    // compare in the stored form).
    const auto typedExpression = [&](qsizetype from, qsizetype to) -> QString {
        if (to - from < 2 || from < 0 || to > seq.size())
            return QString();
        const QString t = dateOfExpression(seq, from, to, scope);
        return t == u"datetime" || t == u"smalldatetime" || t == u"date" ? t : QString();
    };
    // The text in[from, to) converted to the type; how many nodes `in` grew by. A number
    // converts to a datetime or smalldatetime too (its days after 1900-01-01, a fraction the
    // time of day); with a date it is the server's 206, the number's type named in the order
    // of the comparison (`numberFirst`).
    const auto convert = [&](Seq &in, qsizetype from, qsizetype to, const QString &type, bool always = false,
                             bool numberFirst = false) -> qsizetype {
        if (to <= from || from < 0 || to > in.size())
            return 0;
        const QString kind = expressionKind(in, from, to, scope);
        const bool number = type != u"bit" && kindRank(kind) >= 0;
        if (number && type == u"date") {
            clashed(QStringLiteral("Operand type clash: %1 is incompatible with %2")
                        .arg(numberFirst ? kind : type, numberFirst ? type : kind));
            return 0;
        }
        if (number) {
            // converted below
        } else if (to - from == 1 && in.at(from).kind == K::String) {
            if (type != u"bit" && !always) {
                bool ok = false;
                const QDateTime dt = parseDateTime(literalText(in.at(from)), 0, &ok);
                if (ok) {
                    // As the server converts it: rounded to the type's precision.
                    if (const QString stored = storedLiteral(dt, type); !stored.isEmpty())
                        in[from] = Node::string(stored);
                    return 0;
                }
            }
        } else if (kind != u"text") {
            return 0;
        }
        return convertedTo(in, from, to, type);
    };
    for (qsizetype k = 0; k < seq.size(); ++k) {
        const Node &op = seq.at(k);
        if (isComparison(op) || isOp(op, "!<") || isOp(op, "!>")) {
            if (isAssignment(seq, k, k - 1))
                continue;
            const qsizetype leftFrom = comparandStart(seq, k), rightTo = comparandEnd(seq, k + 1);
            if (const QString t = typedColumn(k - 1); !t.isEmpty() && leftFrom == k - 1)
                convert(seq, k + 1, rightTo, t);
            else if (const QString t = typedColumn(k + 1); !t.isEmpty() && rightTo == k + 2)
                k += convert(seq, leftFrom, k, t, false, true);
            else if (const QString t = typedExpression(leftFrom, k); !t.isEmpty())
                convert(seq, k + 1, rightTo, t, true);
            else if (const QString t = typedExpression(k + 1, rightTo); !t.isEmpty())
                k += convert(seq, leftFrom, k, t, true, true);
        } else if (is(op, "between")) {
            const qsizetype column = k > 0 && is(seq.at(k - 1), "not") ? k - 2 : k - 1;
            QString t = comparandStart(seq, column + 1) == column ? typedColumn(column) : QString();
            const bool expression = t.isEmpty();
            if (expression)
                t = typedExpression(comparandStart(seq, column + 1), column + 1);
            if (t.isEmpty())
                continue;
            qsizetype low = k + 1;
            while (low < seq.size() && !is(seq.at(low), "and") && !isStopWord(seq.at(low)))
                ++low;
            if (low >= seq.size() || !is(seq.at(low), "and"))
                continue;
            convert(seq, low + 1, comparandEnd(seq, low + 1), t, expression);
            convert(seq, k + 1, low, t, expression);
        } else if (is(op, "case") && k + 1 < seq.size() && !is(seq.at(k + 1), "when")) {
            // CASE x WHEN v ...: x compared with each value.
            const qsizetype valueEnd = comparandEnd(seq, k + 1);
            QString t = valueEnd == k + 2 ? typedColumn(k + 1) : QString();
            const bool expression = t.isEmpty();
            if (expression)
                t = typedExpression(k + 1, valueEnd);
            if (t.isEmpty() || (expression && t == u"bit"))
                continue;
            QList<qsizetype> whens;
            int depth = 0;
            for (qsizetype w = valueEnd; w < seq.size(); ++w) {
                if (is(seq.at(w), "case"))
                    ++depth;
                else if (is(seq.at(w), "end") && depth-- == 0)
                    break;
                else if (depth == 0 && is(seq.at(w), "when"))
                    whens << w;
            }
            for (qsizetype w = whens.size() - 1; w >= 0; --w)
                convert(seq, whens.at(w) + 1, comparandEnd(seq, whens.at(w) + 1), t, expression);
        } else if (is(op, "in") && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group) {
            const qsizetype column = k > 0 && is(seq.at(k - 1), "not") ? k - 2 : k - 1;
            const QString t = typedColumn(column);
            Seq &list = seq[k + 1].kids;
            if (t.isEmpty() || list.isEmpty() || is(list.at(0), "select"))
                continue;
            qsizetype to = list.size();
            for (qsizetype i = list.size() - 1; i >= -1; --i)
                if (i < 0 || isOp(list.at(i), ",")) {
                    convert(list, i + 1, to, t);
                    to = i;
                }
        }
    }
}

// x IN (SELECT ...) of a date or a bit (a UNION's selects' texts converted to it): a text x
// converts to it too, a number to a datetime; a number and a date clash; a number with a bit
// compares as it is. Returns the growth of seq.
qsizetype StatementTypes::comparedWithDateOrBit(Seq &seq, const Comparand &left, const QString &type) const
{
    if (left.what == Comparand::Number) {
        if (type == u"bit")
            return 0;
        if (type == u"date") {
            clashed(QStringLiteral("Operand type clash: %1 is incompatible with date").arg(left.kind));
            return 0;
        }
    }
    return convertedTo(seq, left.from, left.to, type);
}

// x IN (SELECT ... UNION SELECT ...): x compared with the UNION's column, of the type of its
// selects' columns (the server's precedence). A text x converts to the column's number; a number
// x makes the texts each select gives convert to it (from the last select back); a column the
// typing cannot type is refused (untypedValue). Returns the growth of seq.
qsizetype StatementTypes::comparedWithUnion(Seq &seq, qsizetype k, const Comparand &left, const Scope &scope) const
{
    Seq &query = seq[k + 1].kids;
    if (query.isEmpty() || !is(query.at(0), "select") || left.to <= left.from)
        return 0;
    if (left.what == Comparand::Other) {
        datesAmongUnion(query, dateOfExpression(seq, left.from, left.to, scope), scope);
        return 0;
    }
    const QString type = unionColumnType(query, &scope);
    if (type == QLatin1String(untypedUnionColumn)) {
        untypedValueCompared(QStringLiteral("the column of a UNION whose selects give it types it cannot put together"));
        return 0;
    }
    if (isDateOrBit(type))
        return comparedWithDateOrBit(seq, left, type);
    if (left.what != Comparand::Number)
        return kindRank(type) >= 0 ? convertText(seq, left, type) : 0;
    if (type != u"derived text")
        return 0;
    const QList<qsizetype> selects = selectStarts(query, 0);
    for (qsizetype n = selects.size() - 1; n >= 0; --n) {
        const qsizetype at = selects.at(n);
        if (at >= query.size() || !is(query.at(at), "select"))
            continue; // a select in parentheses: left to the engine's comparison
        const qsizetype end = n + 1 < selects.size() ? selects.at(n + 1) : query.size();
        const Scope inner = scopeOf(query.mid(at, end - at), &scope);
        const auto items = selectItemValues(query, at, nullptr);
        if (items.size() != 1)
            continue;
        const Comparand selected = comparand(query, items.first().first, items.first().second, inner);
        if (selected.what != Comparand::Number && selected.what != Comparand::Other)
            convertText(query, selected, left.kind);
    }
    return 0;
}

// A date (`date`, "datetime", "smalldatetime" or "date"; nothing for another type) looked for
// in the column of a UNION, EXCEPT or INTERSECT: the column's values convert to the date as the
// server converts the column's type to it. A column of numbers makes each select's number a
// datetime (its days after 1900-01-01; a text among them converts to the number first, 245 where
// it is none), with a date the server's type clash (206); a column of texts makes each text the
// date (241, 242 where it is none). A column the typing cannot type, or a select in parentheses
// it would have to convert, is refused (untypedValueCompared).
void StatementTypes::datesAmongUnion(Seq &query, const QString &date, const Scope &scope) const
{
    if (date != u"datetime" && date != u"smalldatetime" && date != u"date")
        return;
    const QString type = unionColumnType(query, &scope);
    const bool number = kindRank(type) >= 0 || type == u"bit";
    if (type == QLatin1String(untypedUnionColumn) || (type.isEmpty())) {
        untypedValueCompared(QStringLiteral("the column of a UNION whose selects give it types it cannot put together"));
        return;
    }
    if (!number && type != u"derived text")
        return; // a date, converted by its type's precedence as the engine compares it
    if (number && date == u"date") {
        clashed(QStringLiteral("Operand type clash: date is incompatible with %1").arg(type));
        return;
    }
    const QList<qsizetype> selects = selectStarts(query, 0);
    for (qsizetype n = selects.size() - 1; n >= 0; --n) {
        const qsizetype at = selects.at(n);
        if (at >= query.size() || !is(query.at(at), "select")) {
            untypedValueCompared(QStringLiteral("the column of a UNION of a select in parentheses"));
            return;
        }
        const qsizetype end = n + 1 < selects.size() ? selects.at(n + 1) : query.size();
        const Scope inner = scopeOf(query.mid(at, end - at), &scope);
        const auto items = selectItemValues(query, at, nullptr);
        if (items.size() != 1)
            return;
        auto [from, to] = items.first();
        if (to <= from || (to - from == 1 && is(query.at(from), "null")))
            continue;
        const Comparand selected = comparand(query, from, to, inner);
        if (number && selected.what != Comparand::Number && selected.what != Comparand::Other)
            to += convertText(query, selected, type == u"bit" ? QStringLiteral("int") : type);
        convertedTo(query, from, to, date);
    }
}

// x IN (SELECT y FROM ...): a number compared with the texts the subquery selects, or a
// text with its numbers, converts as a comparison does. Returns the growth of seq.
qsizetype StatementTypes::comparedWithSubquery(Seq &seq, qsizetype k, const Scope &scope) const
{
    const qsizetype leftEnd = k > 0 && is(seq.at(k - 1), "not") ? k - 1 : k;
    const Comparand left = comparand(seq, comparandStart(seq, leftEnd), leftEnd, scope);
    Seq &query = seq[k + 1].kids;
    if (combinesSelects(query))
        return comparedWithUnion(seq, k, left, scope);
    qsizetype from = 1;
    if (from < query.size() && (is(query.at(from), "distinct") || is(query.at(from), "all")))
        ++from;
    if (from + 1 < query.size() && is(query.at(from), "top"))
        from += 2;
    qsizetype to = from;
    while (to < query.size() && !endsSelectList(query.at(to))) {
        if (isOp(query.at(to), ","))
            return 0; // more than one column: the server's error, not a comparison
        ++to;
    }
    const Seq item = query.mid(from, to - from);
    if (item.size() >= 2 && is(item.at(item.size() - 2), "as"))
        to -= 2;
    else if (hasAlias(item))
        to -= 1;
    if (to <= from)
        return 0;
    // A date looked for among numbers or texts: each one converts to the date (a number to a
    // datetime; with a date the type clash).
    if (left.what == Comparand::Other && left.to > left.from) {
        const QString date = dateOfExpression(seq, left.from, left.to, scope);
        if (date != u"datetime" && date != u"smalldatetime" && date != u"date")
            return 0;
        const Scope inner = scopeOf(query, &scope);
        const QString kind = expressionKind(query, from, to, inner);
        if (kindRank(kind) >= 0 && date == u"date")
            clashed(QStringLiteral("Operand type clash: date is incompatible with %1").arg(kind));
        else if (kindRank(kind) >= 0 || kind == u"text")
            convertedTo(query, from, to, date);
        return 0;
    }
    if (left.what == Comparand::Other)
        return 0;
    const Scope inner = scopeOf(query, &scope);
    if (const QString type = passedType(query, from, to, inner); isDateOrBit(type))
        return comparedWithDateOrBit(seq, left, type);
    const Comparand selected = comparand(query, from, to, inner);
    if (selected.what == Comparand::Other || (left.what == Comparand::Number) == (selected.what == Comparand::Number))
        return 0;
    if (left.what == Comparand::Number) {
        convertText(query, selected, left.kind);
        return 0;
    }
    return convertText(seq, left, selected.kind);
}

} // namespace sql::sqlite::dialect
