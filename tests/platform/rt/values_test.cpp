#include "platform/rt/values.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(RtValues, ValueToTextAsAMessageBoxShowsIt)
{
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), QStringLiteral("NIL")},
        {QVariant::fromValue(nullptr), QStringLiteral("NIL")},
        {QVariant(true), QStringLiteral(".T.")},
        {QVariant(false), QStringLiteral(".F.")},
        {QVariant(QDate(2021, 12, 24)), QStringLiteral("24.12.2021")},
        {QVariant(QDate()), QStringLiteral("  .  .    ")},
        {QVariant(1.5), QStringLiteral("1.5")},
        {QVariant(0.1 + 0.2), QStringLiteral("0.3")},
        {QVariant(150.0), QStringLiteral("150")},
        {QVariant(-42), QStringLiteral("-42")},
        {QVariant(qlonglong(1234567890123)), QStringLiteral("1234567890123")},
        {QVariant(QStringLiteral("Chyba pri zápise")), QStringLiteral("Chyba pri zápise")},
        {QVariant(QString()), QString()},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(rt::valueToText(value), expected) << value.typeName();
}

TEST(RtValues, EmptinessAndLogicalText)
{
    EXPECT_TRUE(rt::isEmptyValue(QVariant()));
    EXPECT_TRUE(rt::isEmptyValue(QVariant(QStringLiteral("   "))));
    EXPECT_TRUE(rt::isEmptyValue(QVariant(0.0)));
    EXPECT_TRUE(rt::isEmptyValue(QVariant(false)));
    EXPECT_TRUE(rt::isEmptyValue(QVariant(QDate())));
    EXPECT_FALSE(rt::isEmptyValue(QVariant(QStringLiteral(" a"))));
    EXPECT_FALSE(rt::isEmptyValue(QVariant(0.01)));
    EXPECT_FALSE(rt::isEmptyValue(QVariant(QDate(2020, 1, 1))));

    EXPECT_EQ(rt::logicalText(true), QStringLiteral(".T."));
    EXPECT_EQ(rt::logicalText(false), QStringLiteral(".F."));
    EXPECT_TRUE(rt::textToLogical(QStringLiteral(".T.")));
    EXPECT_TRUE(rt::textToLogical(QStringLiteral(" .t. ")));
    EXPECT_FALSE(rt::textToLogical(QStringLiteral(".F.")));
    EXPECT_FALSE(rt::textToLogical(QString()));
}
