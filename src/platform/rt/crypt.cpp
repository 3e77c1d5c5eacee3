/*
 * Scrambles text by mirroring each windows-1250 byte inside its own range of values, so a second
 * pass with the same key restores it.
 */
#include "platform/rt/crypt.h"

#include "platform/rt/codepage.h"

namespace rt {

namespace {
// x -> (shift - x) mod size is its own inverse within a range of `size` byte values.
unsigned char reflect(unsigned char byte, unsigned char first, int size, int shift)
{
    const int x = byte - first;
    int y = (shift - x) % size;
    // C++ gives a negative remainder here when x exceeds shift: -28 becomes 66 in the 94-value
    // range.
    if (y < 0)
        y += size;
    return static_cast<unsigned char>(first + y);
}
} // namespace

QString crypt(const QString &text, const QString &key)
{
    const QByteArray keyBytes = toCp1250(key);
    if (keyBytes.isEmpty())
        return text;
    QByteArray bytes = toCp1250(text);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Adding the position makes equal neighbours differ. With key byte 65 at position 0, 'a'
        // (x 64) becomes '"' (y 1), and 1 gives 64 again.
        const int shift = static_cast<unsigned char>(keyBytes[i % keyBytes.size()]) + int(i % 256);
        if (byte >= 0x21 && byte <= 0x7E)
            bytes[i] = char(reflect(byte, 0x21, 94, shift));
        else if (byte >= 0x80)
            bytes[i] = char(reflect(byte, 0x80, 128, shift));
    }
    return fromCp1250(bytes);
}

} // namespace rt
