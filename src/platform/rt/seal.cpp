/*
 * Derives a key from a text, proves it against a stored check record, and encrypts and opens texts
 * with it through libsodium. newSealCheck makes the record; sealKeyFor repeats the derivation with
 * the record's salt and costs, and hands out a SealKey only when the check values agree; seal and
 * unseal then work with that key. The older form needs only the key text and shares the decryption
 * step in open. Derived keys stay in a cache common to all threads, guarded by a mutex. The public
 * functions that use libsodium first ask ready().
 */
#include "platform/rt/seal.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <sodium.h>

namespace rt {

namespace {

// Stored values and records are recognised by these beginnings alone, so changing one makes what
// is already stored unreadable.
const QLatin1String prefix("$zap2$");
const QLatin1String olderPrefix("$zap1$");
const QLatin1String checkPrefix("$kontrola1$");

constexpr qsizetype saltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype keyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype checkBytes = 32;
constexpr qsizetype nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// What a new office's record asks of the derivation, and the most a record is taken with: a
// record in the office database could otherwise make every workstation's start take minutes
// or all of its memory.
constexpr unsigned long long defaultOperations = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// The defaults must stay within the two maximums below, or sealKeyFor would refuse the records
// newSealCheck writes.
constexpr size_t defaultMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
constexpr unsigned long long maxOperations = 8;
// 256 shifted left by 20 bits is 268435456 bytes, or 256 MiB.
constexpr size_t maxMemory = size_t(256) << 20;

bool ready()
{
    // The static runs sodium_init once, even when threads arrive together. It returns 1 when the
    // library was already initialised, hence >= 0; a failure stays for the life of the process.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// The two halves of one derivation output. Only the check half goes into the record's hash, so the
// record is not made from the cipher's key.
struct Derived {
    QByteArray cipher;
    QByteArray check;
};

// The cipher's key and the check value's key from the key text, both from one derivation.
// A derivation takes its time and memory on purpose; the process keeps what it derived.
std::optional<Derived> derive(const QString &keyText, const QByteArray &salt, unsigned long long operations,
                              size_t memory)
{
    static QMutex mutex;
    static QHash<QByteArray, Derived> known;
    const QByteArray text = keyText.toUtf8();
    // The cache id covers everything the result depends on. The salt has a fixed length and each
    // number ends in '$', so different inputs cannot run together into one id; the key text enters
    // as a hash, not in the clear.
    QByteArray id = salt + QByteArray::number(operations) + '$' + QByteArray::number(qulonglong(memory)) + '$';
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       nullptr, 0);
    id.append(reinterpret_cast<const char *>(hash), sizeof hash);
    // The lock is held through the derivation too: a second thread wanting the same key waits and
    // finds it in the cache instead of spending the time and memory again.
    QMutexLocker lock(&mutex);
    if (const auto it = known.constFind(id); it != known.constEnd())
        return *it;
    QByteArray out(keyBytes + checkBytes, '\0');
    // The salt is passed without its length, so the caller must supply exactly saltBytes. A
    // failure, such as too little memory, is not cached, and a later call tries again.
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()), text.constData(),
                      size_t(text.size()), reinterpret_cast<const unsigned char *>(salt.constData()), operations, memory,
                      crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    // left and mid copy their bytes, so they must run before the buffer is wiped.
    const Derived derived{out.left(keyBytes), out.mid(keyBytes)};
    sodium_memzero(out.data(), size_t(out.size()));
    known.insert(id, derived);
    return derived;
}

// A hash of a fixed text keyed with the check half: the same derivation gives the same value.
// Changing the text would invalidate every stored record.
QByteArray checkValue(const Derived &derived)
{
    static const QByteArray text("objednavky: kontrola kluca ulozenych hesiel");
    QByteArray out(checkBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char *>(derived.check.constData()), size_t(derived.check.size()));
    return out;
}

// The explicit length 11 keeps the zero byte after the ten letters, which a plain literal would
// lose. seal and unseal must build identical bytes here: " users.password " and "USERS.PASSWORD"
// name one place.
QByteArray associated(const SealKey &key, const QString &place)
{
    // A place is named as a column is, without regard to case.
    return QByteArray("objednavky\0", 11) + key.office + '\0' + place.trimmed().toUpper().toUtf8();
}

// Decodes strictly: a stray character refuses the whole text instead of being skipped. An empty
// text decodes to no bytes, so callers check the size.
std::optional<QByteArray> base64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The older seal's key: one hash of the key text.
QByteArray olderKey(const QString &keyText)
{
    // The context serves as the hash's key and the key text as its message; both roles must stay
    // for older seals to open.
    static const QByteArray context("objednavky: ulozene hesla");
    const QByteArray text = keyText.toUtf8();
    QByteArray derived(keyBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(derived.data()), size_t(derived.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char *>(context.constData()), size_t(context.size()));
    return derived;
}

std::optional<QString> open(const QString &sealed, QLatin1String formPrefix, const QByteArray &key,
                            const QByteArray &ad)
{
    const QString form = sealed.trimmed();
    if (!form.startsWith(formPrefix) || key.size() != keyBytes)
        return std::nullopt;
    const auto decoded = base64(form.mid(formPrefix.size()));
    // The shortest form is an empty text: 24 bytes of nonce and 16 of tag, 40 in all. Anything
    // shorter would make the size of plain below negative.
    if (!decoded || decoded->size() < nonceBytes + tagBytes)
        return std::nullopt;
    const QByteArray &bytes = *decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    QByteArray plain(bytes.size() - nonceBytes - tagBytes, '\0');
    unsigned long long length = 0;
    // The tag is verified over the ciphertext and ad together, so a wrong key, another place and
    // altered bytes all end in the same refusal.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &length, nullptr, nonce + nonceBytes,
            size_t(bytes.size() - nonceBytes), reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()),
            nonce, reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return std::nullopt;
    plain.truncate(qsizetype(length));
    return QString::fromUtf8(plain);
}

} // namespace

// Each call draws a new salt and so leads to a different key, even for the same key text: seals
// made under an earlier record do not open with the new one.
QString newSealCheck(const QString &keyText)
{
    if (!ready() || keyText.isEmpty())
        return {};
    QByteArray salt(saltBytes, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    const auto derived = derive(keyText, salt, defaultOperations, defaultMemory);
    if (!derived)
        return {};
    return checkPrefix + QString::number(defaultOperations) + u'$' + QString::number(qulonglong(defaultMemory)) + u'$'
           + QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(checkValue(*derived).toBase64());
}

std::optional<SealKey> sealKeyFor(const QString &keyText, const QString &check)
{
    const QString record = check.trimmed();
    if (!ready() || keyText.isEmpty() || !record.startsWith(checkPrefix))
        return std::nullopt;
    // Base64 has no '$', so a well-formed record splits into exactly four parts.
    const QStringList parts = record.mid(checkPrefix.size()).split(u'$');
    if (parts.size() != 4)
        return std::nullopt;
    bool opsOk = false;
    bool memOk = false;
    const qulonglong operations = parts[0].toULongLong(&opsOk);
    const qulonglong memory = parts[1].toULongLong(&memOk);
    const auto salt = base64(parts[2]);
    const auto expected = base64(parts[3]);
    // The bounds are checked before derive runs, so an excessive record costs nothing, and the
    // memory figure fits size_t.
    if (!opsOk || !memOk || operations < crypto_pwhash_OPSLIMIT_MIN || operations > maxOperations
        || memory < crypto_pwhash_MEMLIMIT_MIN || memory > maxMemory || !salt || salt->size() != saltBytes || !expected
        || expected->size() != checkBytes)
        return std::nullopt;
    const auto derived = derive(keyText, *salt, operations, size_t(memory));
    if (!derived)
        return std::nullopt;
    const QByteArray value = checkValue(*derived);
    // Compares in constant time; both sides are known to be checkBytes long by now.
    if (sodium_memcmp(value.constData(), expected->constData(), size_t(checkBytes)) != 0)
        return std::nullopt;
    return SealKey{derived->cipher, *salt};
}

// An empty result means failure, not an empty text: sealing "" still gives the prefix and 56
// base64 characters.
QString seal(const QString &text, const SealKey &key, const QString &place)
{
    if (!ready() || key.cipher.size() != keyBytes || key.office.isEmpty())
        return {};
    const QByteArray plain = text.toUtf8();
    const QByteArray ad = associated(key, place);
    // Laid out as nonce, ciphertext, tag, the order open expects: a text of 5 bytes takes 24 + 5 +
    // 16 = 45.
    QByteArray out(nonceBytes + plain.size() + tagBytes, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // With a fresh nonce the same text seals differently each time, so sealed forms cannot be
    // compared to see whether two texts are equal.
    randombytes_buf(nonce, nonceBytes);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + nonceBytes, &length,
                                               reinterpret_cast<const unsigned char *>(plain.constData()),
                                               size_t(plain.size()), reinterpret_cast<const unsigned char *>(ad.constData()),
                                               size_t(ad.size()), nullptr, nonce,
                                               reinterpret_cast<const unsigned char *>(key.cipher.constData()));
    return prefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> unseal(const QString &sealed, const SealKey &key, const QString &place)
{
    if (!ready() || key.office.isEmpty())
        return std::nullopt;
    return open(sealed, prefix, key.cipher, associated(key, place));
}

// Looks at the prefix only; a value that passes may still fail to open.
bool isSealed(const QString &stored)
{
    return stored.trimmed().startsWith(prefix);
}

// Takes the key text itself, since this form has no record or salt, and passes empty associated
// data.
std::optional<QString> unsealOlder(const QString &sealed, const QString &keyText)
{
    if (!ready() || keyText.isEmpty())
        return std::nullopt;
    return open(sealed, olderPrefix, olderKey(keyText), QByteArray());
}

bool isOlderSeal(const QString &stored)
{
    return stored.trimmed().startsWith(olderPrefix);
}

} // namespace rt
