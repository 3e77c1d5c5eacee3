#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace rt {

// Stored passwords sealed under a key setting: authenticated encryption (libsodium's
// XChaCha20-Poly1305) with a fresh random nonce for each seal, under a key derived from the
// setting's text with a memory-hard function (Argon2id) and the office's own random salt. The
// sealed form is text, "$zap2$" followed by the base64 of the nonce and the ciphertext, so a
// text column holds it. A seal carries its place (the table and parameter or column it is
// stored in) and the office as associated data: moved to another place or another office it
// does not open. One password and its sealed form reveal neither the key nor any other
// password; a changed form does not open.
//
// The office keeps a check record of its key: the derivation's parameters, its salt and a
// keyed hash made with the derived key (never the key itself),
// "$kontrola1$<operations>$<memory>$<salt>$<check>". A workstation whose key text gives
// another check value holds another key than the office's.
struct SealKey {
    QByteArray cipher; // the cipher's key
    QByteArray office; // the office's salt, which names it in every seal's associated data
};

// A new check record for the key text, with a fresh salt; empty without a key text.
QString newSealCheck(const QString &keyText);
// The key when the key text gives the record's check value; nothing when it does not, when
// the record is malformed or asks for a derivation beyond the bounds the program accepts.
std::optional<SealKey> sealKeyFor(const QString &keyText, const QString &check);

QString seal(const QString &text, const SealKey &key, const QString &place);
// The text of a sealed form; nothing when the form is not sealed, was sealed under another
// key, in another place or another office, or was changed.
std::optional<QString> unseal(const QString &sealed, const SealKey &key, const QString &place);
// Whether a stored value has the sealed form (and is neither an older seal nor the older
// scrambled form).
bool isSealed(const QString &stored);

// The older seal, "$zap1$": bound to no place, its key a single hash of the key text. Read
// only, so that a workstation whose key matches the office's writes it again sealed.
std::optional<QString> unsealOlder(const QString &sealed, const QString &keyText);
bool isOlderSeal(const QString &stored);

} // namespace rt
