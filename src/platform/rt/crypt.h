#pragma once

#include <QString>

namespace rt {

// The run time's symmetric scrambling of stored passwords: the same call with the same
// key turns a text into its scrambled form and the scrambled form back into the text,
// crypt(crypt(x, k), k) == x.
//
// It works byte by byte on the windows-1250 bytes of the text. Each byte is reflected
// within its own range under a value taken from the key byte and the position, so a
// printable character stays printable: no NUL, no control character and no blank is
// produced from a non-blank, and a text without trailing blanks keeps none. That matters
// because the scrambled form is stored in char columns whose trailing blanks are trimmed
// on reading. Blanks, control characters and byte 0x7F pass unchanged.
//
// The key belongs to the caller's settings; an empty key leaves the text as it is.
QString crypt(const QString &text, const QString &key);

} // namespace rt
