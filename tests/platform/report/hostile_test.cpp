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
