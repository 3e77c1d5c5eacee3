#include "platform/report/definition.h"
#include "platform/report/expression.h"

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
        if (!c.ok)
            EXPECT_FALSE(error.isEmpty()) << c.what;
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
        {"len(padl(\"ab\", 10000))", "10000"},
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
