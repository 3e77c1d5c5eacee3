#pragma once

// A password in the older sealed form "$zap1$" as earlier versions of the program wrote it
// (its key one BLAKE2b hash of the key text, bound to no place), for tests of an office that
// still keeps such forms.

#include <QByteArray>
#include <QString>

#include <sodium.h>

inline QString olderSeal(const QString &text, const QString &keyText)
{
    if (sodium_init() < 0)
        return {};
    static const QByteArray context("objednavky: ulozene hesla");
    const QByteArray keyBytes = keyText.toUtf8();
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char *>(keyBytes.constData()),
                       size_t(keyBytes.size()), reinterpret_cast<const unsigned char *>(context.constData()),
                       size_t(context.size()));
    const QByteArray plain = text.toUtf8();
    QByteArray out(qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES) + plain.size()
                       + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES),
                   '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
                                               reinterpret_cast<const unsigned char *>(plain.constData()),
                                               size_t(plain.size()), nullptr, 0, nullptr, nonce, key);
    return QStringLiteral("$zap1$") + QString::fromLatin1(out.toBase64());
}
