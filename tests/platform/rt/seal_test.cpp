#include "platform/rt/seal.h"
#include "support/older_seal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString place = QStringLiteral("PARAMSAM.ZVER_HESLO");

} // namespace

TEST(RtSeal, ASealedPasswordOpensOnlyUnderItsKeyInItsPlaceAndOfficeAndUnchanged)
{
    const QString keyText = QStringLiteral("Kľúč stanice 7f3a");
    const QString check = rt::newSealCheck(keyText);
    ASSERT_FALSE(check.isEmpty());
    // The check record holds neither the key text nor the key.
    EXPECT_FALSE(check.contains(keyText));
    const auto key = rt::sealKeyFor(keyText, check);
    ASSERT_TRUE(key);
    EXPECT_FALSE(check.contains(QString::fromLatin1(key->cipher.toBase64())));
    // Another office with the same key text: another salt, another key.
    const auto otherOffice = rt::sealKeyFor(keyText, rt::newSealCheck(keyText));
    ASSERT_TRUE(otherOffice);
    EXPECT_NE(otherOffice->cipher, key->cipher);

    for (const QString &password : {QString(), QStringLiteral("a"), QStringLiteral("Heslo-Čučoriedka ľ'\""),
                                    QString(120, u'x'), QStringLiteral("  s medzerami  ")}) {
        SCOPED_TRACE(password.toStdString());
        const QString sealed = rt::seal(password, *key, place);
        ASSERT_TRUE(rt::isSealed(sealed));
        EXPECT_FALSE(rt::isOlderSeal(sealed));
        EXPECT_EQ(rt::unseal(sealed, *key, place), password);
        // The place is compared as a column name is, without regard to case.
        EXPECT_EQ(rt::unseal(sealed, *key, place.toLower()), password);
        // Each seal is new: the same password twice gives two forms, so equal passwords
        // cannot be told from the stored forms.
        EXPECT_NE(rt::seal(password, *key, place), sealed);
        // Moved to another place or another office, it does not open.
        EXPECT_EQ(rt::unseal(sealed, *key, QStringLiteral("PARAMSAM.DMS_HESLO")), std::nullopt);
        EXPECT_EQ(rt::unseal(sealed, *otherOffice, place), std::nullopt);
        EXPECT_EQ(rt::unseal(sealed, rt::SealKey{}, place), std::nullopt);
        // Any change of the form (its nonce, its ciphertext, its tag) or a cut one does not open.
        const QByteArray bytes = QByteArray::fromBase64(sealed.mid(6).toLatin1());
        for (qsizetype at : {qsizetype(0), bytes.size() / 2, bytes.size() - 1}) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x01);
            EXPECT_EQ(rt::unseal(QStringLiteral("$zap2$") + QString::fromLatin1(changed.toBase64()), *key, place),
                      std::nullopt)
                << at;
        }
        EXPECT_EQ(rt::unseal(QStringLiteral("$zap2$") + QString::fromLatin1(bytes.left(bytes.size() - 1).toBase64()),
                             *key, place),
                  std::nullopt);
    }
    // No key, no seal; a text that is not sealed does not open.
    EXPECT_EQ(rt::seal(QStringLiteral("heslo"), rt::SealKey{}, place), QString());
    EXPECT_FALSE(rt::isSealed(QStringLiteral("Bt#k9!")));
    EXPECT_EQ(rt::unseal(QStringLiteral("Bt#k9!"), *key, place), std::nullopt);
    EXPECT_EQ(rt::unseal(QStringLiteral("$zap2$nie je base64"), *key, place), std::nullopt);
}

TEST(RtSeal, AnotherKeyTextOrARecordBeyondItsBoundsGivesNoKey)
{
    const QString check = rt::newSealCheck(QStringLiteral("kluc uradu"));
    EXPECT_TRUE(rt::sealKeyFor(QStringLiteral("kluc uradu"), check));
    EXPECT_FALSE(rt::sealKeyFor(QStringLiteral("kluc uradu "), check));
    EXPECT_FALSE(rt::sealKeyFor(QStringLiteral("iny kluc"), check));
    EXPECT_FALSE(rt::sealKeyFor(QString(), check));
    EXPECT_EQ(rt::newSealCheck(QString()), QString());
    // The record's parts: operations, memory, salt, check value.
    const QStringList parts = check.mid(QStringLiteral("$kontrola1$").size()).split(u'$');
    ASSERT_EQ(parts.size(), 4);
    const auto record = [&](const QString &operations, const QString &memory, const QString &salt,
                             const QString &value) -> QString {
        return QStringLiteral("$kontrola1$") + operations + u'$' + memory + u'$' + salt + u'$' + value;
    };
    EXPECT_TRUE(rt::sealKeyFor(QStringLiteral("kluc uradu"), record(parts[0], parts[1], parts[2], parts[3])));
    // A record that asks for days of work or all of the memory, or is malformed, is refused
    // without deriving anything.
    for (const QString &bad : {record(QStringLiteral("1000000"), parts[1], parts[2], parts[3]),
                               record(parts[0], QStringLiteral("1099511627776"), parts[2], parts[3]),
                               record(parts[0], QStringLiteral("10"), parts[2], parts[3]),
                               record(QStringLiteral("0"), parts[1], parts[2], parts[3]),
                               record(QStringLiteral("-1"), parts[1], parts[2], parts[3]),
                               record(parts[0], parts[1], parts[2].left(8), parts[3]),
                               record(parts[0], parts[1], parts[2], parts[3].left(12)),
                               record(parts[0], parts[1], QStringLiteral("*"), parts[3]), QStringLiteral("$kontrola1$"),
                               QString(check + QStringLiteral("$x"))})
        EXPECT_FALSE(rt::sealKeyFor(QStringLiteral("kluc uradu"), bad)) << bad.toStdString();
}

TEST(RtSeal, AnOlderSealOpensUnderItsKeyTextOnly)
{
    const QString older = olderSeal(QStringLiteral("Stare-Heslo-1"), QStringLiteral("kluc"));
    EXPECT_TRUE(rt::isOlderSeal(older));
    EXPECT_FALSE(rt::isSealed(older));
    EXPECT_EQ(rt::unsealOlder(older, QStringLiteral("kluc")), QStringLiteral("Stare-Heslo-1"));
    EXPECT_EQ(rt::unsealOlder(older, QStringLiteral("iny")), std::nullopt);
    const auto key = rt::sealKeyFor(QStringLiteral("kluc"), rt::newSealCheck(QStringLiteral("kluc")));
    ASSERT_TRUE(key);
    EXPECT_EQ(rt::unseal(older, *key, place), std::nullopt);
}
