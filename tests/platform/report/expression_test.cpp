/*
 * Evaluates report expressions from text to displayed result and checks values, error messages and
 * kinds of failure. The tests go through one helper that parses, evaluates against a fixed set of
 * fields and turns the outcome into a string, so a table of text pairs is enough for each. The
 * last table runs twice, with strict types and without, to separate failures caused by a value's
 * kind from those that fail either way.
 */
#include "platform/report/expression.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Evaluates with the fields hs = "0101  ", suma = 1234.5, datum = 15.03.2026, prazdne = "";
// with strict types when asked, telling why an evaluation failed.
QString evaluate(const QString &text, QString *error = nullptr, bool strict = false,
                 report::EvalFailure *failure = nullptr)
{
    // The outcome is always a string: "<syntax>" if parsing fails, "<error>" if evaluation fails,
    // otherwise the displayed value. The message goes to error only on failure, so a caller's
    // earlier text stays after a success.
    report::Expression e;
    QString message;
    if (!e.parse(text, &message)) {
        if (error)
            *error = message;
        return QStringLiteral("<syntax>");
    }
    report::EvalContext c;
    c.strictTypes = strict;
    // A fixed date keeps today() repeatable: from 15.03.2026 to 12.12.2026 is 272 days, which one
    // case relies on.
    c.today = QDate(2026, 12, 12);
    c.page = 2;
    c.pages = 5;
    // Names are compared in lower case. An unknown name gives nullopt, which is not the same as
    // prazdne: that field is known and merely holds an empty text.
    c.lookup = [](const QString &name) -> std::optional<QVariant> {
        const QString n = name.toLower();
        if (n == u"hs")
            return QStringLiteral("0101  ");
        if (n == u"suma")
            return 1234.5;
        if (n == u"datum")
            return QDate(2026, 3, 15);
        if (n == u"prazdne")
            return QString();
        return std::nullopt;
    };
    const QVariant v = e.evaluate(c, &message, failure);
    // Failure is recognised by the message and not by the value, because an empty result is
    // legitimate, as the case with an empty expression shows.
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return QStringLiteral("<error>");
    }
    return report::displayText(v);
}

} // namespace

TEST(ReportExpression, EvaluatesOperatorsAndFunctions)
{
    // Positions in substr count from 1: with hs = "0101  ", left gives "01", right of the trimmed
    // text "1" and substr(hs, 2, 2) "10", together "01110". The value 2.675 is held in binary
    // slightly below its decimal form, so plain rounding could give 2.67 where 2.68 is wanted.
    const QList<std::pair<const char *, const char *>> cases = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-suma / 2", "-617.25"},
        {"\"Stredisko \" + hs", "Stredisko 0101"}, // trailing blanks of a text field go when shown
        {"'Spolu: ' + str(suma, 10, 2)", "Spolu:    1234.50"},
        {"str(page(), 0) + \"/\" + str(pages(), 0)", "2/5"},
        {"trim(hs) + '|'", "0101|"},
        {"left(hs, 2) + right(trim(hs), 1) + substr(hs, 2, 2)", "01110"},
        {"upper('čšž') + lower('ĽŤ')", "ČŠŽľť"},
        {"len(trim(hs))", "4"},
        {"dtoc(datum)", "15.03.2026"},
        {"dtoc(datum + 17)", "01.04.2026"},
        {"today() - datum", "272"},
        {"dtoc(ctod('01.02.2026'))", "01.02.2026"},
        {"iif(suma > 1000, 'veľa', 'málo')", "veľa"},
        {"iif(empty(prazdne), 'prázdne', prazdne)", "prázdne"},
        {"hs = '0101'", ".T."},                    // trailing blanks do not count
        {"hs <> '0101' or not suma >= 1234.5", ".F."},
        {"round(2.675, 2)", "2.68"},
        {"abs(-3) + val('12 ks')", "15"},
        {"padl('7', 3) + padr('a', 2) + '|'", "  7a |"},
        {".T. and .F.", ".F."},
        {"", ""},
    };
    for (const auto &[text, expected] : cases) {
        QString error;
        EXPECT_EQ(evaluate(QString::fromUtf8(text), &error).toStdString(), expected) << text << " " << error.toStdString();
    }
}

TEST(ReportExpression, RefusesWhatItCannotEvaluate)
{
    // Messages are compared whole, and columns count from 1: "(1 + 2" has six characters, so the
    // missing bracket is expected at column 7. Some cases fail in parsing and others only in
    // evaluation, such as suma / 0, but both reach the same error text.
    const QList<std::pair<const char *, const char *>> cases = {
        {"1 +", "the expression ends too early"},
        {"(1 + 2", "\")\" expected at column 7"},
        {"'open", "text begun at column 1 is not closed"},
        {"trim()", "trim takes 1 argument"},
        {"left('a')", "left takes 2 arguments"},
        {"nosuch(1)", "unknown function \"nosuch\""},
        {"sum(1 + 2)", "sum takes the name of a summed column"},
        {"1 $ 2", "unexpected character \"$\" at column 3"},
        {"suma / 0", "division by zero"},
        {"nezname + 1", "unknown field or variable \"nezname\""},
        {"count()", "count() stands only in a group footer or the totals"},
    };
    for (const auto &[text, expected] : cases) {
        QString error;
        evaluate(QString::fromUtf8(text), &error);
        EXPECT_EQ(error.toStdString(), expected) << text;
    }
}

// The print templates' parameters keep their values' kinds: what the report definitions
// convert (a number joined to a text, a text taken as a number) fails there, and says why.
TEST(ReportExpression, WithStrictTypesAValueOfAnotherKindFailsInsteadOfBeingConverted)
{
    using F = report::EvalFailure;
    // The first five rows are well typed and must give a value even under strict types, for
    // example 1234.5 * 2 + 3 = 2472. The rows with F::Type mix kinds, and the last two fail for
    // reasons unrelated to types.
    const struct {
        const char *text;
        const char *strict; // the value, or "<error>"
        F failure;
    } cases[] = {
        {"suma * 2 + val('3')", "2472", F::None},
        {"'a' + trim(hs) + upper('b')", "a0101B", F::None},
        {"dtoc(datum - 1)", "14.03.2026", F::None},
        {"datum - ctod('14.03.2026')", "1", F::None},
        {"hs = '0101' and suma > 1", ".T.", F::None},
        {"'Spolu ' + suma", "<error>", F::Type},
        {"hs * 2", "<error>", F::Type},
        {"-hs", "<error>", F::Type},
        {"datum + hs", "<error>", F::Type},
        {"upper(suma)", "<error>", F::Type},
        {"val(suma)", "<error>", F::Type},
        {"str(hs)", "<error>", F::Type},
        {"dtoc(hs)", "<error>", F::Type},
        {"nezname + 1", "<error>", F::UnknownName},
        {"suma / 0", "<error>", F::Value},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        // Starting from a value other than None means that a successful evaluation has to set None
        // itself.
        F failure = F::Value;
        EXPECT_EQ(evaluate(QString::fromUtf8(c.text), &error, true, &failure).toStdString(), c.strict) << error.toStdString();
        EXPECT_EQ(failure, c.failure);
        // Without strict types the conversions stand: only an unknown name and a division by
        // zero fail.
        failure = F::Value;
        const QString lenient = evaluate(QString::fromUtf8(c.text), &error, false, &failure);
        // The comparison works in both directions: rows marked F::Type must now give a value, and
        // rows marked UnknownName or Value must still fail.
        EXPECT_EQ(lenient == u"<error>", c.failure == F::UnknownName || c.failure == F::Value) << lenient.toStdString();
    }
}
