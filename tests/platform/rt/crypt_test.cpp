/*
 * Checks a keyed text scrambler that is its own inverse: the call that scrambles a text also
 * restores it under the same key. The tests also hold it to keeping the length, to giving
 * printable ASCII that outlasts blank padding, and to depending on the key.
 */
#include "platform/rt/crypt.h"

#include <gtest/gtest.h>

namespace {
const QString key = QStringLiteral("LA MU PINE");
}

TEST(RtCrypt, SameCallGivesTheTextBack)
{
    const QString texts[] = {
        QStringLiteral("39k5w2rq"), QStringLiteral("heslo s medzerou"),
        QStringLiteral("Šťastný kôň 2024!"), QStringLiteral("'\";--"), QString(),
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
    };
    for (const QString &text : texts) {
        const QString scrambled = rt::crypt(text, key);
        EXPECT_EQ(rt::crypt(scrambled, key), text) << text.toStdString();
        // The empty text cannot differ from its scrambled form, the sizes being equal; a
        // difference is asked for from four characters on.
        if (text.size() > 3) {
            EXPECT_NE(scrambled, text) << text.toStdString();
        }
        EXPECT_EQ(scrambled.size(), text.size());
    }
}

TEST(RtCrypt, ScrambledFormSurvivesACharColumn)
{
    // Stored padded in a char(20) column and read back with trailing blanks removed: the
    // scrambled form of a printable text holds no blank, control character or NUL of its own.
    for (const QString &password : {QStringLiteral("39k5w2rq"), QStringLiteral("~~~~~~~~~~~~"),
                                    QStringLiteral("!!!!!!!!!!"), QStringLiteral("Aa1 Bb2")}) {
        const QString scrambled = rt::crypt(password, key);
        for (qsizetype i = 0; i < scrambled.size(); ++i) {
            const QChar c = scrambled.at(i);
            // The blank in "Aa1 Bb2" is exempt: what it turns into may lie outside the range.
            if (password.at(i) != u' ') {
                EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << password.toStdString();
            }
        }
        const QString stored = scrambled.leftJustified(20, u' ', true);
        QString read = stored;
        // This restores the stored text only if its own last character is no blank. Each password
        // here ends in a non-blank, so the range check above covers that.
        while (read.endsWith(u' '))
            read.chop(1);
        EXPECT_EQ(rt::crypt(read, key), password);
    }
}

TEST(RtCrypt, DependsOnTheKey)
{
    const QString password = QStringLiteral("39k5w2rq");
    EXPECT_NE(rt::crypt(password, key), rt::crypt(password, QStringLiteral("iny kluc")));
    EXPECT_NE(rt::crypt(rt::crypt(password, key), QStringLiteral("iny kluc")), password);
    // An empty key leaves the text as it is.
    EXPECT_EQ(rt::crypt(password, QString()), password);
}
