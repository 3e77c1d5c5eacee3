#pragma once

#include <QByteArray>
#include <QString>

namespace rt {

// The two single-byte code pages the system's files use: the Windows code page of
// Central Europe (windows-1250, texts shown to the user, INI files, dBase tables made on
// Windows) and the OEM code page of the same languages (CP852, dBase tables and merge
// data written for DOS-era readers).
enum class CodePage { Windows1250, Cp852 };

// Text to bytes. A character the code page has no byte for becomes '?'.
QByteArray fromUnicode(const QString &text, CodePage codePage);

// Bytes to text. Every byte has a character: the few byte values windows-1250 leaves
// undefined map to the C1 control characters U+0081 ... so that bytes survive a round trip.
QString toUnicode(const QByteArray &bytes, CodePage codePage);

inline QByteArray toCp1250(const QString &text) { return fromUnicode(text, CodePage::Windows1250); }
inline QString fromCp1250(const QByteArray &bytes) { return toUnicode(bytes, CodePage::Windows1250); }
inline QByteArray toCp852(const QString &text) { return fromUnicode(text, CodePage::Cp852); }
inline QString fromCp852(const QByteArray &bytes) { return toUnicode(bytes, CodePage::Cp852); }

// The run time's ANSI-to-OEM and OEM-to-ANSI conversions as the system's code sees them:
// the text's windows-1250 bytes are recoded to CP852 (and back), and the result is read
// as windows-1250 again, so that a table written in the Windows code page carries the
// OEM bytes.
QString ansiToOem(const QString &text);
QString oemToAnsi(const QString &text);

// True when the bytes are well-formed UTF-8 (used to tell a UTF-8 file from one in the
// Windows code page; pure ASCII counts as UTF-8).
bool isValidUtf8(const QByteArray &bytes);

} // namespace rt
