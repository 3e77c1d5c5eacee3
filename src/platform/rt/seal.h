#pragma once

#include <QString>

#include <optional>

namespace rt {

// Stored passwords sealed under a key setting: authenticated encryption (libsodium's
// XChaCha20-Poly1305) under a key derived from the setting's text with BLAKE2b, with a fresh
// random nonce for each seal. The sealed form is text, "$zap1$" followed by the base64 of the
// nonce and the ciphertext, so a text column holds it. One password and its sealed form
// reveal neither the key nor any other password; a changed form does not open.
QString seal(const QString &text, const QString &key);
// The text of a sealed form; nothing when the form is not sealed, was sealed under another
// key, or was changed.
std::optional<QString> unseal(const QString &sealed, const QString &key);
// Whether a stored value has the sealed form (and is not the older scrambled one).
bool isSealed(const QString &stored);

} // namespace rt
