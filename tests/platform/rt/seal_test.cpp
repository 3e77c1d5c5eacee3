#include "platform/rt/seal.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

TEST(RtSeal, ASealedPasswordOpensOnlyUnderItsKeyAndUnchanged)
{
    const QString key = QStringLiteral("Kľúč stanice 7f3a");
    for (const QString &password : {QString(), QStringLiteral("a"), QStringLiteral("Heslo-Čučoriedka ľ'\""),
                                    QString(120, u'x'), QStringLiteral("  s medzerami  ")}) {
        SCOPED_TRACE(password.toStdString());
        const QString sealed = rt::seal(password, key);
        ASSERT_TRUE(rt::isSealed(sealed));
        EXPECT_EQ(rt::unseal(sealed, key), password);
        // Each seal is new: the same password twice gives two forms, so equal passwords
        // cannot be told from the stored forms.
        EXPECT_NE(rt::seal(password, key), sealed);
        EXPECT_EQ(rt::unseal(sealed, QStringLiteral("Kľúč stanice 7f3b")), std::nullopt);
        EXPECT_EQ(rt::unseal(sealed, QString()), std::nullopt);
        // Any change of the form (its nonce, its ciphertext, its tag) or a cut one does not open.
        const QByteArray bytes = QByteArray::fromBase64(sealed.mid(6).toLatin1());
        for (qsizetype at : {qsizetype(0), bytes.size() / 2, bytes.size() - 1}) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x01);
            EXPECT_EQ(rt::unseal(QStringLiteral("$zap1$") + QString::fromLatin1(changed.toBase64()), key), std::nullopt) << at;
        }
        EXPECT_EQ(rt::unseal(QStringLiteral("$zap1$") + QString::fromLatin1(bytes.left(bytes.size() - 1).toBase64()), key),
                  std::nullopt);
    }
    // No key, no seal; a text that is not sealed does not open.
    EXPECT_EQ(rt::seal(QStringLiteral("heslo"), QString()), QString());
    EXPECT_FALSE(rt::isSealed(QStringLiteral("Bt#k9!")));
    EXPECT_EQ(rt::unseal(QStringLiteral("Bt#k9!"), key), std::nullopt);
    EXPECT_EQ(rt::unseal(QStringLiteral("$zap1$nie je base64"), key), std::nullopt);
}
