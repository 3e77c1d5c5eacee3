#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The small expression language of report definitions: the values of a column, of group
// keys, headers, footers and page lines are written in it. See README.md for the grammar
// and the functions.
namespace report {

namespace detail {
struct Node;
}

// What an expression needs while it is evaluated.
struct EvalContext
{
    // The value of a name (a variable or a field of the current row); nullopt when the name
    // is unknown, which fails the evaluation.
    std::function<std::optional<QVariant>(const QString &name)> lookup;
    // count() and sum(<column>) of a group footer or of the report totals; nullopt outside
    // them or for a column that is not summed.
    std::function<std::optional<QVariant>(const QString &function, const QString &argument)> aggregate;
    // item(): the item number of a row of a definition with items (0 otherwise).
    std::function<int()> item;
    int page = 0;  // page(): the number of the page being laid out
    int pages = 0; // pages(): how many pages the report has
    QDate today = QDate::currentDate();
    // Values keep their kind: an operator or a function given a value of a kind it does not
    // take fails (a text times a number, a text joined to a number, upper() of a number)
    // instead of converting it.
    bool strictTypes = false;
};

// Why an evaluation failed.
enum class EvalFailure {
    None,
    UnknownName, // a name that is neither a variable nor a field
    Type,        // a value of a kind the operator or function does not take (strict types)
    Value,       // anything else: a division by zero, a length out of range, a missing total
    TooLong,     // a text longer than its kind holds (maxVarcharText, maxMemoText), or more
                 // text made by one evaluation than maxTextMade
};

// The longest text an expression makes: the server's varchar (8,000 characters); a value
// made from a longer text (a memo field) may be as long as a memo column is printed
// (262,144 characters). One evaluation makes at most maxTextMade characters in all, so no
// definition, however long, takes more than a moment and a few megabytes for a row.
constexpr qsizetype maxVarcharText = 8000;
constexpr qsizetype maxMemoText = 262144;
constexpr qsizetype maxTextMade = qsizetype(64) * 1024 * 1024;

// One parsed expression. Parsing checks the syntax and the function names; names are
// resolved when the expression is evaluated.
class Expression
{
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);

    // Parses the text; false and a message when it is not a valid expression. An empty text
    // is the empty expression, which gives an empty text.
    bool parse(const QString &text, QString *error);
    const QString &text() const { return text_; }
    bool isEmpty() const { return !root_; }
    // The name when the whole expression is one name (a field or a variable), else empty.
    QString plainName() const;

    // The value, or an invalid QVariant and a message in *error (and why in *failure).
    QVariant evaluate(const EvalContext &context, QString *error, EvalFailure *failure = nullptr) const;

private:
    QString text_;
    std::shared_ptr<const detail::Node> root_;
};

// Numbers are kept as double, texts as QString, dates as QDate, logicals as bool.
// Helpers shared by the evaluator and the layout.
bool isNumber(const QVariant &value);
bool isTrue(const QVariant &value);                             // a condition's outcome
int compareValues(const QVariant &left, const QVariant &right); // -1, 0, 1
QString displayText(const QVariant &value); // as a cell without a format shows it

} // namespace report
