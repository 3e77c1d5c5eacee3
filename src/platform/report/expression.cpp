/*
 * Turns the text of a report expression into a tree of nodes, once, and computes a value from that
 * tree as often as it is asked, each time against a context the caller supplies. Text passes
 * through a tokenizer and a recursive-descent parser, which bounds nesting and checks function
 * names and argument counts, so that evaluation can index operands without checking them again.
 * Evaluation walks the tree recursively, taking fields, aggregates and page numbers from the
 * context. Both halves keep the first error they meet and unwind with an empty result. The
 * conversion and comparison helpers between them are also offered to callers, so values outside an
 * expression follow the same rules.
 */
#include "platform/report/expression.h"

#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/text.h"
#include "platform/rt/values.h"

#include <QHash>
#include <QList>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace report {

namespace detail {

enum class NodeKind { Literal, Name, Call, Unary, Binary };

// One node of the parsed tree. Nodes are built bottom-up and not changed once parsing ends, which
// is what lets copies of an Expression share a tree.
struct Node
{
    NodeKind kind = NodeKind::Literal;
    QVariant value;                  // Literal
    // A Name keeps the spelling of the source text, so matching it without regard to case is left
    // to the lookup; a function name is lowered because functions() and call() compare lower case.
    QString name;                    // Name, Call (lower case), Unary/Binary operator
    QList<std::shared_ptr<Node>> args; // Call arguments, operands
    // A leaf keeps the 1 given here; finish() sets the depth of operators and calls from their
    // operands.
    int depth = 1;                   // levels of the tree below and including this node
};

} // namespace detail

using detail::Node;
using detail::NodeKind;
using NodePtr = std::shared_ptr<Node>;

namespace {

// Functions by name with their least and most arguments.
struct FunctionSpec
{
    int minArgs;
    int maxArgs;
};

// The functions an expression may call. A new function needs an entry here, or parsing refuses its
// name, and a branch in Evaluator::call(), or its evaluation fails; if its first argument has a
// fixed kind, it also belongs in strictArguments().
const QHash<QString, FunctionSpec> &functions()
{
    static const QHash<QString, FunctionSpec> table = {
        {QStringLiteral("trim"), {1, 1}},    {QStringLiteral("alltrim"), {1, 1}},
        {QStringLiteral("ltrim"), {1, 1}},   {QStringLiteral("rtrim"), {1, 1}},
        {QStringLiteral("upper"), {1, 1}},   {QStringLiteral("lower"), {1, 1}},
        {QStringLiteral("left"), {2, 2}},    {QStringLiteral("right"), {2, 2}},
        {QStringLiteral("substr"), {2, 3}},  {QStringLiteral("len"), {1, 1}},
        {QStringLiteral("str"), {1, 3}},     {QStringLiteral("val"), {1, 1}},
        {QStringLiteral("dtoc"), {1, 1}},    {QStringLiteral("ctod"), {1, 1}},
        {QStringLiteral("today"), {0, 0}},   {QStringLiteral("time"), {0, 0}},
        {QStringLiteral("iif"), {3, 3}},     {QStringLiteral("empty"), {1, 1}},
        {QStringLiteral("round"), {2, 2}},   {QStringLiteral("abs"), {1, 1}},
        {QStringLiteral("page"), {0, 0}},    {QStringLiteral("pages"), {0, 0}},
        {QStringLiteral("count"), {0, 0}},   {QStringLiteral("sum"), {1, 1}},
        {QStringLiteral("padl"), {2, 2}},    {QStringLiteral("padr"), {2, 2}},
        {QStringLiteral("item"), {0, 0}},    {QStringLiteral("field"), {1, 1}},
    };
    return table;
}

// Deeper expressions than this are refused: evaluation walks the tree recursively, and no
// real report nests anywhere near it.
constexpr int maxDepth = 200;

// The widest a padding or number function may make a text: a varchar's length, far wider
// than any page, and small enough that a mistyped width cannot take the machine's memory.
constexpr double maxTextLength = double(maxVarcharText);

// The most days a date is moved by: far beyond any calendar a document uses, and small
// enough that neither the rounding nor the sign of the count can overflow.
constexpr double maxDays = 4e6;

// A count or position argument (left, right, substr) as a whole number of characters: an
// infinity or a number beyond any text is taken as the farthest a text can reach, and NaN
// as nothing.
qsizetype characters(double n)
{
    // NaN must be caught first: clamp() would pass it on, and converting it to an integer is
    // undefined.
    if (std::isnan(n))
        return 0;
    // One past the longest memo, so a clamped count still reaches beyond the end of a text.
    // Clamping comes before the conversion because a double outside the integer's range has no
    // defined result.
    constexpr double reach = double(maxMemoText) + 1;
    return qsizetype(std::clamp(n, -reach, reach));
}

// The words and, or, not are Op tokens like the signs; Logical is the literal .T. or .F. in either
// case.
enum class Tok { End, Number, String, Name, Op, LParen, RParen, Comma, Logical };

struct Token
{
    // A fresh token is an End token, which tokenize() relies on when it closes the list.
    Tok kind = Tok::End;
    QString text;
    double number = 0;
    // Counted from 0; messages add 1 to give a column.
    int pos = 0;
};

// Recursive descent with one method per precedence level, from loosest to tightest: or, and, not,
// comparison, + and -, * and /, sign, primary. Each level reads its operands through the next
// tighter one, and parentheses start again at parseOr(). A null node means that fail() has
// recorded a message. A parser serves one text, as its tokens and error are not reset.
class Parser
{
public:
    explicit Parser(const QString &text) : text_(text) {}

    // Returns the tree, or null with *error set; `error` must not be null. Tokenizer errors are
    // written to it directly, grammar errors by way of error_.
    NodePtr parse(QString *error)
    {
        if (!tokenize(error))
            return nullptr;
        NodePtr n = parseOr();
        // The grammar stops at the first token it cannot use, so leftovers must be refused here:
        // "a b" parses as the name a, and b is then reported.
        if (n && peek().kind != Tok::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
        if (!error_.isEmpty()) {
            *error = error_;
            return nullptr;
        }
        return n;
    }

private:
    // Splits the whole text before any parsing. The order of the branches matters, since a dot may
    // begin a number (.5) or a logical (.T.).
    bool tokenize(QString *error)
    {
        int i = 0;
        const int n = int(text_.size());
        while (i < n) {
            const QChar c = text_[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // A dot begins a number only when a digit follows, which leaves .T. and .F. to the
            // branch below. Signs and exponents are not part of a number: "1e5" gives the number 1
            // and the name e5, which the parser then refuses.
            if (c.isDigit() || (c == u'.' && i + 1 < n && text_[i + 1].isDigit())) {
                int j = i;
                // Takes every digit and dot in a row, so "1.2.3" is reported as one invalid number
                // and not split into two.
                while (j < n && (text_[j].isDigit() || text_[j] == u'.'))
                    ++j;
                t.kind = Tok::Number;
                t.text = text_.mid(i, j - i);
                bool ok = false;
                t.number = t.text.toDouble(&ok);
                if (!ok) {
                    *error = QStringLiteral("invalid number \"%1\"").arg(t.text);
                    return false;
                }
                i = j;
            } else if (c == u'"' || c == u'\'') {
                int j = i + 1;
                // The text runs to the next quote of the same kind; there is no escape character.
                // A text holding one kind of quote is written within the other: "it's".
                while (j < n && text_[j] != c)
                    ++j;
                if (j >= n) {
                    *error = QStringLiteral("text begun at column %1 is not closed").arg(i + 1);
                    return false;
                }
                t.kind = Tok::String;
                t.text = text_.mid(i + 1, j - i - 1);
                i = j + 1;
            } else if (c == u'.' && i + 2 < n && text_[i + 2] == u'.'
                       && QStringLiteral("TtFf").contains(text_[i + 1])) {
                t.kind = Tok::Logical;
                // Upper case, so that parsePrimary() has just ".T." to compare with.
                t.text = text_.mid(i, 3).toUpper();
                i += 3;
            } else if (c.isLetter() || c == u'_') {
                int j = i;
                while (j < n && (text_[j].isLetterOrNumber() || text_[j] == u'_'))
                    ++j;
                t.text = text_.mid(i, j - i);
                const QString lower = t.text.toLower();
                // These words are operators in any case and cannot stand as a field's name; a
                // field called "and" can still be read with field("and").
                t.kind = (lower == u"and" || lower == u"or" || lower == u"not") ? Tok::Op : Tok::Name;
                if (t.kind == Tok::Op)
                    t.text = lower;
                i = j;
            } else if (c == u'(') {
                t.kind = Tok::LParen;
                t.text = c;
                ++i;
            } else if (c == u')') {
                t.kind = Tok::RParen;
                t.text = c;
                ++i;
            } else if (c == u',') {
                t.kind = Tok::Comma;
                t.text = c;
                ++i;
            } else {
                static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                                    QStringLiteral("!="), QStringLiteral("==")};
                // Two characters are tried before one, otherwise "<=" would fall apart into "<"
                // and "=". At the end of the text mid() returns a single character, which matches
                // none of the pairs.
                const QString two = text_.mid(i, 2);
                t.kind = Tok::Op;
                if (twoChar.contains(two)) {
                    t.text = two;
                    i += 2;
                } else if (QStringLiteral("+-*/=<>").contains(c)) {
                    t.text = c;
                    ++i;
                } else {
                    *error = QStringLiteral("unexpected character \"%1\" at column %2").arg(c).arg(i + 1);
                    return false;
                }
            }
            tokens_.append(t);
        }
        // The closing End token lets the parser look ahead without testing for the end of the
        // list.
        Token end;
        end.pos = n;
        tokens_.append(end);
        return true;
    }

    const Token &peek() const { return tokens_[pos_]; }
    // Returns the current token and steps on, but stays on the End token, so pos_ remains a valid
    // index however often this is called.
    Token take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool isOp(const char *op) const { return peek().kind == Tok::Op && peek().text == QLatin1String(op); }

    // Keeps the first message, which lies nearest the cause; later ones come from callers
    // unwinding. Returns null so that a rule can report and leave in one statement.
    NodePtr fail(const QString &message)
    {
        if (error_.isEmpty())
            error_ = message;
        return nullptr;
    }

    // Counts one level of nesting while a rule that can nest is parsed.
    struct Level
    {
        // Guards the parser's own recursion, which finish() cannot do: parentheses add no node,
        // and nodes are made only after the recursion returns. The outermost parseOr() is level 1,
        // so 199 nested parentheses pass and 200 are refused. The destructor takes the level back
        // on every way out of the rule.
        explicit Level(Parser *parser) : parser_(parser) { ++parser_->level_; }
        ~Level() { --parser_->level_; }
        bool tooDeep() const { return parser_->level_ > maxDepth; }
        Parser *parser_;
    };

    NodePtr tooDeep() { return fail(QStringLiteral("the expression is nested too deeply (more than %1 levels)").arg(maxDepth)); }

    // The node with its depth set from its operands; null when that exceeds the limit.
    NodePtr finish(NodePtr n)
    {
        // Guards the tree's depth, which can grow without any nesting in the text: "1+1+1" makes a
        // tree leaning left, one level deeper per operator. A sum of 200 numbers has depth 200 and
        // passes; one more is refused. Operands are complete by now, so one look at each suffices.
        int depth = 0;
        for (const NodePtr &arg : n->args)
            depth = std::max(depth, arg->depth);
        n->depth = depth + 1;
        return n->depth > maxDepth ? tooDeep() : n;
    }

    // An operator's node over its operands.
    NodePtr operation(NodeKind kind, const QString &op, QList<NodePtr> operands)
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->name = op;
        n->args = std::move(operands);
        return finish(n);
    }

    NodePtr unary(const QString &op, NodePtr operand) { return operation(NodeKind::Unary, op, {std::move(operand)}); }

    NodePtr binary(const QString &op, NodePtr a, NodePtr b) { return operation(NodeKind::Binary, op, {std::move(a), std::move(b)}); }

    // The operands `next` reads joined left to right by any of the operators.
    NodePtr leftAssociative(NodePtr (Parser::*next)(), std::initializer_list<const char *> ops)
    {
        // Joining in a loop, not by recursion, makes equal operators group from the left: 10 - 4 -
        // 3 is (10 - 4) - 3 = 3, where grouping from the right would give 9.
        const auto operatorNext = [&] { return std::any_of(ops.begin(), ops.end(), [&](const char *op) { return isOp(op); }); };
        NodePtr left = (this->*next)();
        while (left && operatorNext()) {
            const QString op = take().text;
            NodePtr right = (this->*next)();
            if (!right)
                return nullptr;
            // May come back null when the tree gets too deep; the loop condition then ends the
            // loop and null is returned.
            left = binary(op, left, right);
        }
        return left;
    }

    NodePtr parseOr()
    {
        // Parentheses and function arguments both come back through this rule, so counting here
        // bounds them both.
        const Level level(this);
        if (level.tooDeep())
            return tooDeep();
        return leftAssociative(&Parser::parseAnd, {"or"});
    }

    NodePtr parseAnd()
    {
        return leftAssociative(&Parser::parseNot, {"and"});
    }

    // Binds looser than a comparison: "not a = b" means not (a = b). It calls itself for "not not
    // a", hence the level count.
    NodePtr parseNot()
    {
        if (isOp("not")) {
            take();
            const Level level(this);
            if (level.tooDeep())
                return tooDeep();
            NodePtr operand = parseNot();
            if (!operand)
                return nullptr;
            return unary(QStringLiteral("not"), operand);
        }
        return parseComparison();
    }

    // Takes one comparison at most. In "a < b < c" the second "<" is left over and refused;
    // comparing the result of a comparison needs parentheses.
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        if (!left)
            return nullptr;
        static const QStringList ops = {QStringLiteral("="),  QStringLiteral("=="), QStringLiteral("<>"),
                                        QStringLiteral("!="), QStringLiteral("<"),  QStringLiteral(">"),
                                        QStringLiteral("<="), QStringLiteral(">=")};
        if (peek().kind == Tok::Op && ops.contains(peek().text)) {
            QString op = take().text;
            // The two alternative spellings are folded here, so the evaluator has six comparison
            // operators to know. "==" is therefore no stricter than "=".
            if (op == u"==")
                op = QStringLiteral("=");
            if (op == u"!=")
                op = QStringLiteral("<>");
            NodePtr right = parseAdditive();
            if (!right)
                return nullptr;
            return binary(op, left, right);
        }
        return left;
    }

    // Its operands are whole products, so 2 + 3 * 4 is 2 + 12 = 14.
    NodePtr parseAdditive()
    {
        return leftAssociative(&Parser::parseMultiplicative, {"+", "-"});
    }

    NodePtr parseMultiplicative()
    {
        return leftAssociative(&Parser::parseUnary, {"*", "/"});
    }

    // A sign binds tighter than * and /, so -a * b is (-a) * b, and it may follow another
    // operator, as in a - -b.
    NodePtr parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const QString op = take().text;
            const Level level(this);
            if (level.tooDeep())
                return tooDeep();
            NodePtr operand = parseUnary();
            if (!operand)
                return nullptr;
            // A plus sign leaves no node, so unlike minus it neither converts its operand nor
            // checks its type.
            if (op == u"+")
                return operand;
            return unary(QStringLiteral("-"), operand);
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        const Token t = take();
        // Starts as a Literal of depth 1, so the literal cases below have only the value to fill
        // in.
        auto n = std::make_shared<Node>();
        switch (t.kind) {
        case Tok::Number:
            n->value = t.number;
            return n;
        case Tok::String:
            n->value = t.text;
            return n;
        case Tok::Logical:
            n->value = t.text == u".T.";
            return n;
        case Tok::LParen: {
            // The inner tree is returned as it is: parentheses shape the tree but leave no trace
            // in it.
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (peek().kind != Tok::RParen)
                return fail(QStringLiteral("\")\" expected at column %1").arg(peek().pos + 1));
            take();
            return inner;
        }
        case Tok::Name:
            // A name is a function only when a parenthesis follows, so a field may share a
            // function's name: left is a field, left(x, 2) a call.
            if (peek().kind == Tok::LParen) {
                take();
                n->kind = NodeKind::Call;
                n->name = t.text.toLower();
                // The name is checked before the arguments are read, so a mistyped function is
                // reported ahead of errors inside its parentheses.
                const auto f = functions().constFind(n->name);
                if (f == functions().constEnd())
                    return fail(QStringLiteral("unknown function \"%1\"").arg(t.text));
                if (peek().kind != Tok::RParen) {
                    for (;;) {
                        // Reached again after each comma, so a trailing one, as in "left(a,)",
                        // fails on the closing parenthesis.
                        NodePtr arg = parseOr();
                        if (!arg)
                            return nullptr;
                        n->args.append(arg);
                        if (peek().kind == Tok::Comma) {
                            take();
                            continue;
                        }
                        break;
                    }
                }
                if (peek().kind != Tok::RParen)
                    return fail(QStringLiteral("\")\" expected after the arguments of %1").arg(t.text));
                take();
                // Evaluator::call() indexes its arguments on the strength of this check.
                if (n->args.size() < f->minArgs || n->args.size() > f->maxArgs)
                    return fail(QStringLiteral("%1 takes %2 argument%3")
                                    .arg(t.text,
                                         f->minArgs == f->maxArgs
                                             ? QString::number(f->minArgs)
                                             : QStringLiteral("%1 to %2").arg(f->minArgs).arg(f->maxArgs),
                                         f->maxArgs == 1 ? QString() : QStringLiteral("s")));
                // sum() hands the name itself to the aggregate and never evaluates its argument,
                // so an expression such as sum(a * b) has to be refused here.
                if (n->name == u"sum" && n->args.first()->kind != NodeKind::Name)
                    return fail(QStringLiteral("sum takes the name of a summed column"));
                return finish(n);
            }
            n->kind = NodeKind::Name;
            n->name = t.text;
            return n;
        case Tok::End:
            return fail(QStringLiteral("the expression ends too early"));
        default:
            return fail(QStringLiteral("unexpected \"%1\" at column %2").arg(t.text).arg(t.pos + 1));
        }
    }

    QString text_;
    QList<Token> tokens_;
    int pos_ = 0;
    int level_ = 0;
    QString error_;
};

// The lenient conversion behind arithmetic: text is read as a number, a logical counts as 1 or 0,
// and an empty value as 0. Strict types are enforced before this is called, not here.
double toNumber(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return rt::textToNumber(v.toString());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

// Text comes back unchanged, with its trailing blanks, unlike from displayText(). Joining fields
// and len() therefore see the blanks a fixed-width field carries.
QString toText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return displayText(v);
}

// The time of day is dropped; what is neither a date nor a date with time is read as the text of a
// date.
QDate toDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return rt::textToDate(v.toString());
}

// Judges by type alone, so an empty date still counts as a date.
bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// How any value serves as a condition: a logical as itself, a text as the logical it spells,
// anything else as true unless it is empty.
bool truth(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isText(v))
        return rt::textToLogical(v.toString());
    return !rt::isEmptyValue(v);
}

// -1, 0, 1; texts compare with their trailing blanks ignored, as the database does.
int compare(const QVariant &a, const QVariant &b)
{
    // The order of these tests decides how mixed values compare. A number against a text matches
    // none of the special cases and is compared as text, character by character, not by size. NaN
    // is neither smaller nor larger, so it compares equal to any number.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One date is enough: the other side is converted, so a date field can be compared with a date
    // written as text.
    if (isDate(a) || isDate(b)) {
        const QDate x = toDate(a), y = toDate(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Case counts: "a" and "A" differ.
    const int c = QString::compare(rt::rightTrim(toText(a)), rt::rightTrim(toText(b)));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Computes one value from a tree. The first failure sets failed_, after which eval() returns empty
// values without doing more work, so callers may go on to the next safe point before they test it.
// The context is held by reference and must outlive the evaluator.
class Evaluator
{
public:
    Evaluator(const EvalContext &context, QString *error) : c_(context), error_(error) {}

    QVariant eval(const Node &n)
    {
        if (failed_)
            return {};
        switch (n.kind) {
        case NodeKind::Literal:
            return n.value;
        case NodeKind::Name: {
            // A context without a lookup knows no names. A name found with an empty value is no
            // failure.
            std::optional<QVariant> v = c_.lookup ? c_.lookup(n.name) : std::nullopt;
            if (!v)
                return fail(QStringLiteral("unknown field or variable \"%1\"").arg(n.name), EvalFailure::UnknownName);
            return *v;
        }
        case NodeKind::Unary: {
            const QVariant v = eval(*n.args[0]);
            if (n.name == u"not")
                return !truth(v);
            // The minus sign is the one unary operator left, since the parser drops plus.
            if (failed_ || !takes(QStringLiteral("-"), {v}, isNumber))
                return {};
            return -toNumber(v);
        }
        case NodeKind::Binary:
            return binary(n);
        case NodeKind::Call:
            return call(n);
        }
        return {};
    }

    EvalFailure failure() const { return failure_; }

private:
    // Keeps the first message and reason. The message must not be empty, because
    // Expression::evaluate() recognises a failure by it.
    QVariant fail(const QString &message, EvalFailure why = EvalFailure::Value)
    {
        if (!failed_) {
            if (error_)
                *error_ = message;
            failure_ = why;
        }
        failed_ = true;
        return {};
    }

    // With strict types: true when every value is of the kind (a number, a text, a date);
    // otherwise the evaluation fails, naming what refused the value.
    bool takes(const QString &what, std::initializer_list<QVariant> values, bool (*kind)(const QVariant &))
    {
        if (!c_.strictTypes)
            return true;
        for (const QVariant &v : values)
            if (!kind(v)) {
                fail(QStringLiteral("%1 does not take the value \"%2\"").arg(what, displayText(v)), EvalFailure::Type);
                return false;
            }
        return true;
    }

    QVariant binary(const Node &n)
    {
        const QString &op = n.name;
        // The right side is evaluated only when the left leaves the result open, so "b <> 0 and a
        // / b > 1" does not divide when b is 0.
        if (op == u"and")
            return truth(eval(*n.args[0])) && truth(eval(*n.args[1]));
        if (op == u"or")
            return truth(eval(*n.args[0])) || truth(eval(*n.args[1]));
        const QVariant a = eval(*n.args[0]);
        const QVariant b = eval(*n.args[1]);
        if (failed_)
            return {};
        // Must precede the operators below, which convert whatever they are given.
        if (c_.strictTypes && !strictArithmetic(op, a, b))
            return {};
        if (op == u"+") {
            // Tested before the joining of texts, which would otherwise claim any date. The order
            // of operands matters: without strict types, a number plus a date is joined as text.
            if (isDate(a) && isNumber(b))
                return moved(toDate(a), b.toDouble(), 1);
            // One text, date or empty value makes "+" join instead of add, while "-", "*" and "/"
            // convert text to numbers. An empty value joins as an empty text.
            if (isText(a) || isText(b) || isDate(a) || isDate(b) || !a.isValid() || !b.isValid()) {
                const QString x = toText(a);
                const QString y = toText(b);
                // Tested before the joining, so a text over the limit is never built.
                if (!fits(x.size() + y.size(), {x.size(), y.size()}))
                    return {};
                return QString(x + y);
            }
            return toNumber(a) + toNumber(b);
        }
        if (op == u"-") {
            if (isDate(a) && isDate(b)) {
                // Whole days between the two: 3 March less 28 February is 3 in a year without a
                // leap day. An empty or invalid date on either side gives 0.
                const QDate x = toDate(a), y = toDate(b);
                return x.isValid() && y.isValid() ? double(x.toJulianDay()) - double(y.toJulianDay()) : 0.0;
            }
            if (isDate(a) && isNumber(b))
                return moved(toDate(a), b.toDouble(), -1);
            return toNumber(a) - toNumber(b);
        }
        if (op == u"*")
            return toNumber(a) * toNumber(b);
        if (op == u"/") {
            // Tested after conversion, so a text or empty value that counts as 0 also fails here.
            const double d = toNumber(b);
            if (d == 0)
                return fail(QStringLiteral("division by zero"));
            return toNumber(a) / d;
        }
        // Only the six comparisons remain, and all rest on the one three-way result; the last
        // return is ">=".
        const int c = compare(a, b);
        if (op == u"=")
            return c == 0;
        if (op == u"<>")
            return c != 0;
        if (op == u"<")
            return c < 0;
        if (op == u">")
            return c > 0;
        if (op == u"<=")
            return c <= 0;
        return c >= 0;
    }

    // The date moved by a number of days (rounded half away from zero) forwards or back; a
    // count of days no calendar holds fails.
    QVariant moved(const QDate &date, double days, int direction)
    {
        // Written as a negated test so that NaN, for which every comparison is false, fails too.
        if (!(std::fabs(days) <= maxDays))
            return fail(QStringLiteral("a date cannot be moved by %1 days").arg(days));
        // 2.5 days become 3, and -2.5 become -3. An invalid date stays invalid when moved.
        const qint64 whole = qint64(std::round(days));
        return date.addDays(direction * whole);
    }

    // Whether a text of `size` characters made from texts of the given sizes may be made: up
    // to a varchar's length, or a memo's when one of them is longer than a varchar; and
    // whether the evaluation has made no more than it may in all. A failure says which.
    bool fits(qsizetype size, std::initializer_list<qsizetype> from = {})
    {
        // A source longer than a varchar must itself be a memo's text, so its result may be as
        // long as a memo.
        qsizetype limit = maxVarcharText;
        for (qsizetype n : from)
            if (n > maxVarcharText)
                limit = maxMemoText;
        if (size > limit) {
            fail(QStringLiteral("a text of %1 characters is longer than an expression may make (%2)").arg(size).arg(limit),
                 EvalFailure::TooLong);
            return false;
        }
        // Adds to the running total, so call this once per text made. Joining three texts of 10
        // characters counts 20 and then 30, 50 in all, because the intermediate text was made as
        // well.
        made_ += size;
        if (made_ > maxTextMade) {
            fail(QStringLiteral("the expression makes more than %1 characters of text").arg(maxTextMade),
                 EvalFailure::TooLong);
            return false;
        }
        return true;
    }

    // A text a function made from another, within the bounds of fits().
    QVariant made(const QString &text, const QString &from)
    {
        // The text already exists here, so functions that can lengthen their input must bound the
        // width beforehand, as padl and padr do with length().
        if (!fits(text.size(), {from.size()}))
            return {};
        return text;
    }

    // With strict types, what the arithmetic operators take: numbers, a text joined to a
    // text, days added to or taken from a date, a date taken from a date. Comparisons take
    // any values.
    bool strictArithmetic(const QString &op, const QVariant &a, const QVariant &b)
    {
        // Stays true for the comparison operators, which none of the branches below names.
        bool ok = true;
        if (op == u"+")
            ok = (isNumber(a) && isNumber(b)) || (isText(a) && isText(b)) || (isDate(a) && isNumber(b));
        else if (op == u"-")
            ok = (isNumber(a) && isNumber(b)) || (isDate(a) && (isNumber(b) || isDate(b)));
        else if (op == u"*" || op == u"/")
            ok = isNumber(a) && isNumber(b);
        if (!ok)
            fail(QStringLiteral("\"%1\" does not take \"%2\" and \"%3\"").arg(op, displayText(a), displayText(b)),
                 EvalFailure::Type);
        return ok;
    }

    // With strict types, the kind of the first argument each function takes.
    bool strictArguments(const QString &f, const QList<QVariant> &a)
    {
        static const QStringList texts = {QStringLiteral("trim"),  QStringLiteral("alltrim"), QStringLiteral("ltrim"),
                                          QStringLiteral("rtrim"), QStringLiteral("upper"),   QStringLiteral("lower"),
                                          QStringLiteral("left"),  QStringLiteral("right"),   QStringLiteral("substr"),
                                          QStringLiteral("len"),   QStringLiteral("val"),     QStringLiteral("ctod"),
                                          QStringLiteral("padl"),  QStringLiteral("padr")};
        static const QStringList numbers = {QStringLiteral("str"), QStringLiteral("round"), QStringLiteral("abs")};
        // Only the first argument is checked; widths, counts and positions are converted by
        // toNumber() even with strict types. Functions in none of the lists, such as empty() and
        // field(), take any value.
        if (a.isEmpty())
            return true;
        if (texts.contains(f))
            return takes(f + QStringLiteral("()"), {a[0]}, isText);
        if (numbers.contains(f))
            return takes(f + QStringLiteral("()"), {a[0]}, isNumber);
        if (f == u"dtoc")
            return takes(f + QStringLiteral("()"), {a[0]}, isDate);
        return true;
    }

    // iif, count and sum come first because they must not have all their arguments evaluated; the
    // other functions work on the evaluated list.
    QVariant call(const Node &n)
    {
        const QString &f = n.name;
        // Only the chosen branch is evaluated, so iif(b = 0, 0, a / b) does not fail when b is 0.
        if (f == u"iif") {
            const bool cond = truth(eval(*n.args[0]));
            return eval(*n.args[cond ? 1 : 2]);
        }
        if (f == u"count" || f == u"sum") {
            const QString arg = f == u"sum" ? n.args[0]->name : QString();
            // The context decides where totals exist: without an aggregate, or when it returns
            // nothing, the call fails.
            std::optional<QVariant> v = c_.aggregate ? c_.aggregate(f, arg) : std::nullopt;
            if (!v)
                return fail(f == u"count" ? QStringLiteral("count() stands only in a group footer or the totals")
                                          : QStringLiteral("sum(%1): no summed column of that name here").arg(arg));
            return *v;
        }
        QList<QVariant> a;
        for (const auto &arg : n.args)
            a.append(eval(*arg));
        // After a failure the list holds empty values, which must not reach the functions below.
        if (failed_ || !strictArguments(f, a))
            return {};
        // Every text a function makes is bounded (fits), the ones that only shorten their
        // argument too: a memo field's text passed on whole counts against what one
        // evaluation may make.
        if (f == u"trim" || f == u"alltrim" || f == u"ltrim" || f == u"rtrim" || f == u"upper" || f == u"lower") {
            const QString x = toText(a[0]);
            if (f == u"trim" || f == u"alltrim")
                return made(rt::allTrim(x), x);
            if (f == u"ltrim")
                return made(rt::leftTrim(x), x);
            if (f == u"rtrim")
                return made(rt::rightTrim(x), x);
            return made(f == u"upper" ? rt::upper(x) : rt::lower(x), x);
        }
        if (f == u"left" || f == u"right") {
            const QString x = toText(a[0]);
            // Converted through characters() and not length(), so an oversized or negative count
            // is clamped and does not fail the expression.
            const qsizetype count = characters(toNumber(a[1]));
            return made(f == u"left" ? rt::left(x, count) : rt::right(x, count), x);
        }
        if (f == u"substr") {
            const QString x = toText(a[0]);
            return made(a.size() > 2 ? rt::substr(x, characters(toNumber(a[1])), characters(toNumber(a[2])))
                                     : rt::substr(x, characters(toNumber(a[1]))),
                        x);
        }
        if (f == u"len")
            return double(toText(a[0]).size());
        if (f == u"str") {
            // str(x) is the same as str(x, 10, 0).
            const auto width = a.size() > 1 ? length(f, a[1]) : std::optional<int>(10);
            const auto decimals = a.size() > 2 ? length(f, a[2]) : std::optional<int>(0);
            if (!width || !decimals)
                return {};
            // More decimals than a double holds digits print nothing more.
            if (*decimals > 38)
                return fail(QStringLiteral("str(): the number of decimals must lie between 0 and 38, not %1").arg(*decimals));
            return made(rt::numberToText(toNumber(a[0]), *width, *decimals), QString());
        }
        if (f == u"val")
            return rt::textToNumber(toText(a[0]));
        if (f == u"dtoc")
            return made(rt::dateToText(toDate(a[0])), QString());
        if (f == u"ctod")
            return rt::textToDate(toText(a[0]));
        if (f == u"today")
            return c_.today;
        // Read from the clock at each evaluation, while today() comes from the context and stays
        // the same as long as the context does.
        if (f == u"time")
            return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        if (f == u"empty")
            return rt::isEmptyValue(a[0]);
        if (f == u"round") {
            const double places = toNumber(a[1]);
            // Tested before the conversion to int, and negated so that NaN is refused. A fraction
            // is then dropped: 1.9 places count as 1.
            if (!(places >= -38 && places <= 38))
                return fail(QStringLiteral("round(): the number of decimals must lie between -38 and 38, not %1")
                                .arg(places));
            return rt::round(toNumber(a[0]), int(places));
        }
        if (f == u"abs")
            return std::fabs(toNumber(a[0]));
        if (f == u"page")
            return double(c_.page);
        // Without an item counter in the context the number is 0.
        if (f == u"item")
            return double(c_.item ? c_.item() : 0);
        if (f == u"field") {
            // The name may be computed, which a plain name cannot: at item 2, field("predmet" +
            // alltrim(str(item()))) looks up predmet2. str() also keeps this valid with strict
            // types, where a text does not join a number.
            const QString name = rt::allTrim(toText(a[0]));
            std::optional<QVariant> v = c_.lookup ? c_.lookup(name) : std::nullopt;
            if (!v)
                return fail(QStringLiteral("unknown field \"%1\"").arg(name), EvalFailure::UnknownName);
            return *v;
        }
        if (f == u"pages")
            return double(c_.pages);
        if (f == u"padl" || f == u"padr") {
            // Bounds the width before any padding is done, since made() sees the text only
            // afterwards.
            const auto width = length(f, a[1]);
            if (!width)
                return {};
            const QString x = toText(a[0]);
            return made(f == u"padl" ? rt::padLeft(x, *width) : rt::padRight(x, *width), QString());
        }
        // Reached only by a function that is listed in functions() but has no branch above.
        return fail(QStringLiteral("unknown function \"%1\"").arg(f));
    }

    // A width or count argument of a function; a failure when it is not a whole number from
    // 0 to maxTextLength.
    std::optional<int> length(const QString &function, const QVariant &v)
    {
        const double n = toNumber(v);
        // Negated so that NaN fails as well.
        if (!(n >= 0 && n <= maxTextLength)) {
            fail(QStringLiteral("%1(): a length must lie between 0 and %2, not %3")
                     .arg(function)
                     .arg(maxTextLength)
                     .arg(n));
            return std::nullopt;
        }
        // Fits an int after the test above; a fraction is dropped, so 7.9 gives 7.
        return int(n);
    }

    const EvalContext &c_;
    QString *error_;
    qsizetype made_ = 0; // characters of text made so far
    bool failed_ = false;
    EvalFailure failure_ = EvalFailure::None;
};

} // namespace

// Judges by the stored type: a text of digits is no number here, nor is a logical, though
// toNumber() converts both.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isTrue(const QVariant &value) { return truth(value); }

int compareValues(const QVariant &left, const QVariant &right) { return compare(left, right); }

// The form for output and messages. A null value gives an empty text even when its type is
// numeric, a date loses its time of day, and trailing blanks are cut.
QString displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isNumber(v))
        return rt::numberToText(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return rt::dateToText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return rt::dateToText(v.toDateTime().date());
    if (v.typeId() == QMetaType::Bool)
        return rt::logicalText(v.toBool());
    return rt::rightTrim(v.toString());
}

// The defaulted copies share the parsed tree instead of duplicating it. Parsing one copy again
// gives that copy a new tree and leaves the others as they were.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;

// Replaces whatever was parsed before. A blank text is valid and leaves no tree. On failure the
// new text is kept but the tree stays empty, so the expression then evaluates like a blank one.
// `error` may be null and is left alone on success.
bool Expression::parse(const QString &text, QString *error)
{
    text_ = text.trimmed();
    root_.reset();
    if (text_.isEmpty())
        return true;
    QString message;
    Parser parser(text_);
    NodePtr root = parser.parse(&message);
    if (!root) {
        if (error)
            *error = message;
        return false;
    }
    root_ = root;
    return true;
}

// The name when the whole expression is one field or variable, in the spelling of the source,
// otherwise an empty text. "(price)" counts too, since parentheses leave no node.
QString Expression::plainName() const
{
    return root_ && root_->kind == NodeKind::Name ? root_->name : QString();
}

// Each call uses a fresh evaluator, so neither a failure nor the count of text made carries over.
// A blank expression gives an empty text, a failed one an invalid value; *error is written only on
// failure, while *failure is set in both cases.
QVariant Expression::evaluate(const EvalContext &context, QString *error, EvalFailure *failure) const
{
    if (failure)
        *failure = EvalFailure::None;
    if (!root_)
        return QString();
    QString message;
    Evaluator evaluator(context, &message);
    QVariant v = evaluator.eval(*root_);
    // The message is tested and not the value, because an invalid value can be a legitimate
    // result, such as an empty field returned by the lookup.
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        if (failure)
            *failure = evaluator.failure();
        return {};
    }
    return v;
}

} // namespace report
