#include "platform/rt/seal.h"

#include <QByteArray>

#include <sodium.h>

namespace rt {

namespace {

const QLatin1String prefix("$zap1$");

// The cipher's key from the setting's text; the context keeps it apart from any other use of
// the same text.
QByteArray derivedKey(const QString &key)
{
    static const QByteArray context("objednavky: ulozene hesla");
    const QByteArray text = key.toUtf8();
    QByteArray derived(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(derived.data()), size_t(derived.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char *>(context.constData()), size_t(context.size()));
    return derived;
}

bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

} // namespace

QString seal(const QString &text, const QString &key)
{
    if (!ready() || key.isEmpty())
        return {};
    const QByteArray plain = text.toUtf8();
    const QByteArray k = derivedKey(key);
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
                                               reinterpret_cast<const unsigned char *>(plain.constData()),
                                               size_t(plain.size()), nullptr, 0, nullptr, nonce,
                                               reinterpret_cast<const unsigned char *>(k.constData()));
    return prefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> unseal(const QString &sealed, const QString &key)
{
    const QString form = sealed.trimmed();
    if (!ready() || key.isEmpty() || !form.startsWith(prefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(form.mid(prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    if (!decoded || (*decoded).size() < overhead)
        return std::nullopt;
    const QByteArray &bytes = *decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    const QByteArray k = derivedKey(key);
    QByteArray plain(bytes.size() - overhead, '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &length, nullptr,
                                                   nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                                                   size_t(bytes.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES),
                                                   nullptr, 0, nonce,
                                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        return std::nullopt;
    plain.truncate(qsizetype(length));
    return QString::fromUtf8(plain);
}

bool isSealed(const QString &stored)
{
    return stored.trimmed().startsWith(prefix);
}

} // namespace rt
