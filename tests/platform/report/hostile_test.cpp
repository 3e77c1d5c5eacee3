#include "platform/report/definition.h"
#include "platform/report/expression.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>

TEST(HostileReport, DeepExpressionsAreRefusedNotOverflowed)
{
    const struct {
        const char *what;
        QString text;
        bool ok;
    } cases[] = {
        {"200 parentheses", QStringLiteral("(").repeated(190) + u'1' + QStringLiteral(")").repeated(190), true},
        {"5000 parentheses", QStringLiteral("(").repeated(5000) + u'1' + QStringLiteral(")").repeated(5000), false},
        {"unclosed parentheses", QStringLiteral("(").repeated(100000), false},
        {"5000 negations", QStringLiteral("not ").repeated(5000) + QStringLiteral(".T."), false},
        {"5000 signs", QStringLiteral("-").repeated(5000) + u'1', false},
        {"5000 additions", QStringLiteral("1+").repeated(5000) + u'1', false},
        {"nested calls", QStringLiteral("abs(").repeated(5000) + u'1' + QStringLiteral(")").repeated(5000), false},
        {"150 additions", QStringLiteral("1+").repeated(150) + u'1', true},
    };
    for (const auto &c : cases) {
        report::Expression expression;
        QString error;
        EXPECT_EQ(expression.parse(c.text, &error), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.what;
        }
    }
}

TEST(HostileReport, ADefinitionWithANulOrOfAbsurdSizeIsRefused)
{
    const QString withNul = QStringLiteral("[data]\nsql = select 1") + QChar(u'\0') + QStringLiteral(" from x\n"
                                                                                                "[columns]\ncolumn = A | 1 | 5\n");
    QString error;
    EXPECT_FALSE(report::parseDefinition(withNul, QStringLiteral("nul.rpt"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("NUL"))) << error.toStdString();

    const QString deep = QStringLiteral("[data]\nsql = select 1\n[columns]\ncolumn = A | ") + QStringLiteral("(").repeated(5000)
                         + u'1' + QStringLiteral(")").repeated(5000) + QStringLiteral(" | 5\n");
    EXPECT_FALSE(report::parseDefinition(deep, QStringLiteral("deep.rpt"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("nested too deeply"))) << error.toStdString();

    const QString huge = QStringLiteral("; ") + QString(2 * 1024 * 1024, u'x');
    EXPECT_FALSE(report::parseDefinition(huge, QStringLiteral("huge.rpt"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("1 MB"))) << error.toStdString();
}

// Widths and places beyond any page are refused with a message, never allocated.
TEST(HostileReport, WidthsAndPlacesBeyondAnyPageAreRefused)
{
    const struct {
        const char *text;
        const char *result; // nullptr: refused
    } cases[] = {
        {"padl(\"ab\", 4)", "  ab"},
        {"padr(\"ab\", 4)", "ab  "},
        {"len(padl(\"ab\", 8000))", "8000"},
        {"padl(\"ab\", 8001)", nullptr},
        {"padl(\"ab\", 1000000000000000)", nullptr},
        {"padl(\"ab\", 3000000000)", nullptr},
        {"padr(\"ab\", -1)", nullptr},
        {"str(1, 1000000000)", nullptr},
        {"str(1, 10, 2147483648)", nullptr},
        {"round(1.25, 1)", "1.3"},
        {"round(1, -2147483648)", nullptr},
    };
    report::EvalContext context;
    for (const auto &c : cases) {
        report::Expression e;
        QString error;
        ASSERT_TRUE(e.parse(QString::fromUtf8(c.text), &error)) << c.text;
        const QVariant v = e.evaluate(context, &error);
        if (c.result) {
            EXPECT_TRUE(error.isEmpty()) << c.text << ": " << error.toStdString();
            EXPECT_EQ(v.toString().toStdString(), c.result) << c.text;
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.text;
        }
    }
}

namespace {

// An infinity and NaN as an expression makes them: the language has no literal for them.
const QString infinity = u'(' + QStringLiteral("10000000000*").repeated(31) + QStringLiteral("1)");
const QString notANumber = u'(' + infinity + u'-' + infinity + u')';

report::EvalContext fields()
{
    report::EvalContext context;
    context.lookup = [](const QString &name) -> std::optional<QVariant> {
        if (name == u"memo")
            return QVariant(QString(20000, u'm'));
        if (name == u"datum")
            return QVariant(QDate(2024, 2, 29));
        if (name == u"nazov")
            return QVariant(QStringLiteral("Papier"));
        return std::nullopt;
    };
    return context;
}

} // namespace

// A text an expression makes is bounded by the server's varchar, or by a memo's bound when it
// is made from a memo's text; past it, and past what one evaluation may make in all, the
// expression fails with its code and its message, whatever the definition's size.
TEST(HostileReport, EveryTextAnExpressionMakesIsBoundedAndFailsWithItsCode)
{
    // A balanced tree of 16,384 padded texts: every join short, the whole evaluation far
    // beyond what it may make (the amplification of a long definition).
    QString joined = QStringLiteral("left(padl(nazov, 8000), 1)");
    for (int i = 0; i < 14; ++i)
        joined = u'(' + joined + u'+' + joined + u')';
    const struct {
        const char *what;
        QString text;
        qsizetype length; // -1: fails as too long
    } cases[] = {
        {"a varchar's length", QStringLiteral("padl(nazov, 8000)"), 8000},
        {"two varchars joined", QStringLiteral("padl(nazov, 8000) + padr(nazov, 8000)"), -1},
        {"a varchar and one character", QStringLiteral("padl(nazov, 8000) + \"x\""), -1},
        {"nested paddings", QStringLiteral("padl(padl(padl(nazov, 8000), 8000), 8000)"), 8000},
        {"a memo's text joined", QStringLiteral("memo + memo + upper(memo)"), 60000},
        {"beyond a memo's bound", QStringLiteral("(memo + memo + memo + memo + memo + memo + memo) + (memo + memo + memo + memo + memo + memo + memo)"), -1},
        {"a memo's text shortened", QStringLiteral("left(memo, 9000)"), 9000},
        {"amplified by a long definition", joined, -1},
    };
    const report::EvalContext context = fields();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        report::Expression e;
        QString error;
        ASSERT_TRUE(e.parse(c.text, &error)) << error.toStdString();
        report::EvalFailure failure = report::EvalFailure::None;
        const QVariant v = e.evaluate(context, &error, &failure);
        if (c.length >= 0) {
            EXPECT_EQ(failure, report::EvalFailure::None) << error.toStdString();
            EXPECT_EQ(v.toString().size(), c.length);
        } else {
            EXPECT_EQ(failure, report::EvalFailure::TooLong);
            EXPECT_TRUE(error.contains(QStringLiteral("characters"))) << error.toStdString();
            EXPECT_FALSE(v.isValid());
        }
    }
}

// Every number, infinity and NaN included, gives a value or a failure: no count of
// characters or of days is taken from a number it cannot be (the sanitizers' build aborts
// on any such conversion or overflow).
TEST(HostileReport, InfinityAndNanGiveAValueOrAFailure)
{
    const struct {
        QString text;
        const char *result; // nullptr: fails
    } cases[] = {
        {QStringLiteral("dtoc(datum + 1)"), "01.03.2024"},
        {QStringLiteral("dtoc(datum - 366)"), "28.02.2023"},
        {QStringLiteral("datum + ") + infinity, nullptr},
        {QStringLiteral("datum - ") + infinity, nullptr},
        {QStringLiteral("datum - -") + infinity, nullptr},
        {QStringLiteral("datum + ") + notANumber, nullptr},
        {QStringLiteral("datum - 9223372036854775808"), nullptr},
        {QStringLiteral("str(datum - ctod(\"01.01.2024\"))"), "        59"},
        {QStringLiteral("str(ctod(\"01.01.2024\") - datum)"), "       -59"},
        {QStringLiteral("left(nazov, ") + infinity + u')', "Papier"},
        {QStringLiteral("left(nazov, -") + infinity + u')', ""},
        {QStringLiteral("right(nazov, ") + notANumber + u')', ""},
        {QStringLiteral("substr(nazov, ") + notANumber + QStringLiteral(", ") + infinity + u')', "Papier"},
        {QStringLiteral("substr(nazov, -") + infinity + QStringLiteral(", 2)"), "Pa"},
        {QStringLiteral("substr(nazov, 2, ") + notANumber + u')', ""},
        {QStringLiteral("padl(nazov, ") + notANumber + u')', nullptr},
        {QStringLiteral("str(") + infinity + QStringLiteral(", 4)"), "****"},
        {QStringLiteral("str(") + notANumber + u')', "**********"},
        {QStringLiteral("str(1, 10, 39)"), nullptr},
        {QStringLiteral("round(1.5, ") + notANumber + u')', nullptr},
        {QStringLiteral("str(round(") + infinity + QStringLiteral(", 2), 3)"), "***"},
    };
    const report::EvalContext context = fields();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        report::Expression e;
        QString error;
        ASSERT_TRUE(e.parse(c.text, &error)) << error.toStdString();
        const QVariant v = e.evaluate(context, &error);
        if (c.result) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(report::displayText(v).toStdString(), c.result);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}
