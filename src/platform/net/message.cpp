#include "platform/net/message.h"

#include "platform/rt/codepage.h"
#include "platform/rt/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace net {

QByteArray encodeDisplayName(const QString &name);

namespace {

const char hexDigits[] = "0123456789ABCDEF";

// How far a header's reading goes between two asks whether to go on.
constexpr qsizetype bytesBetweenAsks = 1024 * 1024;

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x7F || (c.unicode() < 0x20 && c != u'\t'))
            return false;
    }
    return !text.contains(QLatin1String("=?"));
}

QByteArray randomToken()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36)
           + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// A header line of the given name, long values folded at blanks.
QByteArray headerLine(const QByteArray &name, const QByteArray &value)
{
    QByteArray line = name + ": ";
    int column = int(line.size());
    const QList<QByteArray> words = value.split(' ');
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0) {
            if (column + 1 + words[i].size() > 76) {
                line += "\r\n ";
                column = 1;
            } else {
                line += ' ';
                ++column;
            }
        }
        line += words[i];
        column += int(words[i].size());
    }
    return line + "\r\n";
}

QByteArray encodeMailbox(const QString &mailbox)
{
    const QString address = [&] {
        const qsizetype open = mailbox.lastIndexOf(u'<');
        const qsizetype close = mailbox.lastIndexOf(u'>');
        return open >= 0 && close > open ? mailbox.mid(open + 1, close - open - 1).trimmed() : QString();
    }();
    if (address.isEmpty())
        return mailbox.trimmed().toUtf8();
    QString name = mailbox.left(mailbox.lastIndexOf(u'<')).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return '<' + address.toUtf8() + '>';
    return encodeDisplayName(name) + " <" + address.toUtf8() + '>';
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + "\r\n";
    return out;
}

QByteArray toCrLf(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 40);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray textPart(const QString &text, const QByteArray &subtype)
{
    return "Content-Type: text/" + subtype
           + "; charset=UTF-8\r\n"
             "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
           + encodeQuotedPrintable(text.toUtf8()) + "\r\n";
}

// A parameter for a structured header; a value that is not plain ASCII in the
// RFC 2231 form, split into numbered pieces so that no header line grows too
// long.
QByteArray parameter(const QByteArray &name, const QString &value)
{
    if (isPlainAscii(value) && !value.contains(u'"') && !value.contains(u'\\') && value.size() <= 60)
        return name + "=\"" + value.toLatin1() + '"';
    const QByteArray encoded = value.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    if (encoded.size() <= 50)
        return name + "*=UTF-8''" + encoded;
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < encoded.size();) {
        qsizetype length = qMin<qsizetype>(50, encoded.size() - at);
        // Never split a %XX escape.
        if (at + length < encoded.size()) {
            if (encoded.at(at + length - 1) == '%')
                length -= 1;
            else if (length >= 2 && encoded.at(at + length - 2) == '%')
                length -= 2;
        }
        pieces.append(encoded.mid(at, length));
        at += length;
    }
    QByteArray out;
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += ";\r\n ";
        out += name + '*' + QByteArray::number(i) + '*' + '=' + (i == 0 ? "UTF-8''" : "") + pieces[i];
    }
    return out;
}

// ----- parsing -----

// The fields of a header block that the mail's reading uses, each the first of its name with
// its folded lines joined by a blank; every other field is passed over. One pass over the
// block; a field on one line is a slice of the block (which outlives the fields), a folded one
// is joined once, so a header costs its size whatever its number of fields.
struct Headers {
    static constexpr const char *names[] = {"from",    "to",       "cc",       "bcc",        "reply-to",
                                            "subject", "date",     "message-id", "x-mailer", "x-priority",
                                            "content-type", "content-disposition", "content-transfer-encoding"};
    static constexpr int count = int(std::size(names));
    QByteArray values[count];
    bool seen[count] = {};
    bool joined[count] = {}; // a folded value, joined in a buffer of its own
    qint64 made = 0;         // bytes of the joined values

    QByteArray value(const QByteArray &name) const
    {
        for (int i = 0; i < count; ++i)
            if (name == names[i])
                return values[i];
        return {};
    }

    // Lets go of every value but those named.
    void keepOnly(std::initializer_list<const char *> kept)
    {
        for (int i = 0; i < count; ++i) {
            if (std::any_of(kept.begin(), kept.end(), [&](const char *name) { return qstrcmp(name, names[i]) == 0; }))
                continue;
            if (joined[i])
                made -= values[i].capacity();
            values[i] = QByteArray();
            joined[i] = false;
        }
    }
};

bool isFieldBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The slice of `text` from `from` to `to` without the blanks at either end.
QByteArray trimmedSlice(const QByteArray &text, qsizetype from, qsizetype to)
{
    while (from < to && isFieldBlank(text.at(from)))
        ++from;
    while (to > from && isFieldBlank(text.at(to - 1)))
        --to;
    return to > from ? QByteArray::fromRawData(text.constData() + from, to - from) : QByteArray();
}

// `goOn`, when given, is asked every few thousand lines or every MB: false ends the reading there.
Headers parseHeaders(const QByteArray &block, const std::function<bool()> &goOn = {})
{
    Headers headers;
    int field = -1;        // the field being read, when it is one of those used
    QByteArray joined;     // its value so far, once a folded line was added
    qsizetype valueStart = 0, valueEnd = 0; // its first line's value
    bool folded = false;
    auto flush = [&] {
        if (field >= 0) {
            if (folded) {
                joined.squeeze();
                headers.values[field] = std::move(joined).trimmed();
                headers.made += headers.values[field].capacity();
                headers.joined[field] = true;
            } else {
                headers.values[field] = trimmedSlice(block, valueStart, valueEnd);
            }
            headers.seen[field] = true;
        }
        field = -1;
        folded = false;
        joined = QByteArray();
    };
    bool inField = false; // a line of a field (used or not) came before
    const char *data = block.constData();
    qsizetype lines = 0;
    qsizetype askedAt = 0;
    for (qsizetype at = 0; at < block.size();) {
        if (goOn && (++lines % 4096 == 0 || at - askedAt >= bytesBetweenAsks)) {
            lines = 0;
            askedAt = at;
            if (!goOn())
                break;
        }
        const char *newline = static_cast<const char *>(memchr(data + at, '\n', size_t(block.size() - at)));
        const qsizetype next = newline ? newline - data + 1 : block.size();
        qsizetype end = newline ? next - 1 : block.size();
        if (end > at && data[end - 1] == '\r')
            --end;
        const qsizetype start = at;
        at = next;
        if (end == start)
            continue;
        if ((data[start] == ' ' || data[start] == '\t') && inField) {
            if (field >= 0) {
                if (!folded) {
                    // Room for the rest of the block, so that a long value is never copied as
                    // it grows; what is not written is never touched, and goes at the end.
                    joined.reserve(block.size() - valueStart);
                    joined += trimmedSlice(block, valueStart, valueEnd);
                    folded = true;
                }
                joined += ' ';
                joined += trimmedSlice(block, start, end);
            }
            continue;
        }
        flush();
        inField = true;
        const char *colon = static_cast<const char *>(memchr(data + start, ':', size_t(end - start)));
        if (!colon || colon == data + start)
            continue;
        const QByteArray name = trimmedSlice(block, start, colon - data);
        for (int i = 0; i < Headers::count; ++i) {
            if (!headers.seen[i] && qsizetype(qstrlen(Headers::names[i])) == name.size()
                && qstrnicmp(name.constData(), name.size(), Headers::names[i], name.size()) == 0) {
                field = i;
                valueStart = colon - data + 1;
                valueEnd = end;
                break;
            }
        }
    }
    flush();
    return headers;
}

QString unescapedQuotes(QString text)
{
    return text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

QByteArray unescapedQuotes(QByteArray text)
{
    return text.replace("\\\"", "\"");
}

// The mailboxes of an address header: split at commas and semicolons outside quotes and angle
// brackets, blanks trimmed, each "\"Name\" <a@b>" as "Name <a@b>". After `most` mailboxes the
// split ends: where the rest begins is `*rest` (-1 when there is none).
template <typename Text> QList<Text> splitMailboxes(const Text &value, qsizetype most, qsizetype *rest)
{
    QList<Text> result;
    *rest = -1;
    auto add = [&](qsizetype from, qsizetype to) {
        Text entry = value.mid(from, to - from).trimmed();
        if (entry.isEmpty())
            return;
        // "\"Name\" <a@b>" → "Name <a@b>"
        const qsizetype open = entry.lastIndexOf('<');
        if (open > 0) {
            Text name = entry.left(open).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = unescapedQuotes(name.mid(1, name.size() - 2));
            entry = name.isEmpty() ? entry.mid(open) : name + ' ' + entry.mid(open);
        }
        result << std::move(entry);
    };
    bool quoted = false;
    int angle = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto c = value.at(i);
        if (c == '\\' && quoted && i + 1 < value.size()) {
            ++i;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (c == '<' && !quoted)
            ++angle;
        else if (c == '>' && !quoted && angle > 0)
            --angle;
        if ((c == ',' || c == ';') && !quoted && angle == 0) {
            add(start, i);
            start = i + 1;
            if (result.size() >= most) {
                *rest = start;
                return result;
            }
        }
    }
    add(start, value.size());
    return result;
}

struct ContentType {
    QByteArray type = "text/plain"; // lower case
    QHash<QByteArray, QString> parameters;
};

// Texts in named charsets. A name is looked up once: a header of countless encoded words pays
// a lookup for each charset it names, not for each word, and past a few dozen names one that
// is not among the usual ones is read as an unknown charset is, without a lookup.
class Charsets
{
public:
    QString decode(QByteArrayView bytes, QByteArrayView charset)
    {
        const QByteArrayView name = charset.trimmed();
        const auto is = [&](const char *known) { return name.compare(known, Qt::CaseInsensitive) == 0; };
        if (name.isEmpty() || is("us-ascii") || is("ascii"))
            return guessed(bytes);
        const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
        if (is("utf-8") || is("utf8"))
            return QString::fromUtf8(bytes);
        if (is("windows-1250") || is("cp1250") || is("x-cp1250"))
            return rt::fromCp1250(raw);
        if (is("ibm852") || is("cp852"))
            return rt::fromCp852(raw);
        auto known = std::find_if(known_.begin(), known_.end(), [&](const Known &k) {
            return name.compare(k.name, Qt::CaseInsensitive) == 0;
        });
        if (known == known_.end() && known_.size() < maxLookups) {
            Known looked{name.toByteArray().toLower(), {}};
            auto decoder = std::make_unique<QStringDecoder>(looked.name.constData());
            if (decoder->isValid())
                looked.decoder = std::move(decoder);
            known_.push_back(std::move(looked));
            known = std::prev(known_.end());
        }
        if (known == known_.end() || !known->decoder)
            return guessed(bytes);
        known->decoder->resetState();
        return known->decoder->decode(bytes);
    }

    // Bytes of no named charset: UTF-8 when they read so, else windows-1250.
    static QString guessed(QByteArrayView bytes)
    {
        const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
        return rt::isValidUtf8(raw) ? QString::fromUtf8(bytes) : rt::fromCp1250(raw);
    }

private:
    static constexpr size_t maxLookups = 32;
    struct Known {
        QByteArray name; // lower case
        std::unique_ptr<QStringDecoder> decoder; // none: the run time does not know it
    };
    std::vector<Known> known_;
};

// Where the piece of `text` that begins at `at` ends: a MB on, before a byte below 0x80 (so
// never inside a character), or the text's end.
qsizetype pieceEnd(QByteArrayView text, qsizetype at)
{
    if (text.size() - at <= bytesBetweenAsks)
        return text.size();
    qsizetype end = at + bytesBetweenAsks;
    while (end < text.size() && quint8(text[end]) >= 0x80)
        ++end;
    return end;
}

// Whether all of the text reads as UTF-8, looked at a MB at a time with `goOn` asked between;
// false in *going when it said no.
bool readsAsUtf8(QByteArrayView text, const std::function<bool()> &goOn, bool *going)
{
    *going = true;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = pieceEnd(text, at);
        if (!rt::isValidUtf8(QByteArray::fromRawData(text.data() + at, end - at)))
            return false;
        at = end;
        if (goOn && at < text.size() && !goOn()) {
            *going = false;
            return false;
        }
    }
    return true;
}

// Plain header text (no encoded words) added to `out`: UTF-8 when all of it reads so, else
// windows-1250, a MB at a time, `goOn` asked between; false when it said no.
bool addPlainText(QString &out, QByteArrayView text, const std::function<bool()> &goOn)
{
    bool going = true;
    const bool utf8 = readsAsUtf8(text, goOn, &going);
    for (qsizetype at = 0; at < text.size() && going;) {
        const qsizetype end = pieceEnd(text, at);
        const QByteArrayView piece = text.sliced(at, end - at);
        out += utf8 ? QString::fromUtf8(piece) : rt::fromCp1250(QByteArray::fromRawData(piece.data(), piece.size()));
        at = end;
        if (goOn && at < text.size() && !goOn())
            return false;
    }
    return going;
}

// A header value with its encoded words ("=?charset?B|Q?payload?=", no blanks or '?' in
// charset and payload) decoded, found in one pass over the bytes; the text around them is
// read as it stands. `goOn`, when given, is asked every MB: false ends the decoding there
// (what is made then is of no use).
QString decodeHeaderWords(QByteArrayView value, Charsets &charsets, const std::function<bool()> &goOn)
{
    QString out;
    const qsizetype size = value.size();
    const char *data = value.data();
    bool going = true;
    auto plain = [&](qsizetype from, qsizetype to) {
        if (going && to > from)
            going = addPlainText(out, value.sliced(from, to - from), goOn);
    };
    auto wordChar = [](char c) { return c != '?' && !isFieldBlank(c); };
    qsizetype at = 0;
    qsizetype askedAt = 0;
    bool lastWasWord = false;
    for (qsizetype i = value.indexOf("=?"); i >= 0 && going; i = value.indexOf("=?", i + 1)) {
        if (goOn && i - askedAt >= bytesBetweenAsks) {
            askedAt = i;
            if (!goOn())
                return out;
        }
        qsizetype p = i + 2;
        const qsizetype charsetStart = p;
        while (p < size && wordChar(data[p]))
            ++p;
        const qsizetype charsetEnd = p;
        if (charsetEnd == charsetStart || p + 2 >= size || data[p] != '?')
            continue;
        const char kind = data[p + 1];
        if ((kind != 'b' && kind != 'B' && kind != 'q' && kind != 'Q') || data[p + 2] != '?')
            continue;
        p += 3;
        const qsizetype payloadStart = p;
        while (p < size && wordChar(data[p]))
            ++p;
        if (p + 1 >= size || data[p] != '?' || data[p + 1] != '=')
            continue;
        // Blanks between two encoded words are not part of the text.
        bool onlyBlanks = true;
        for (qsizetype k = at; k < i && onlyBlanks; ++k)
            onlyBlanks = isFieldBlank(data[k]);
        if (!(lastWasWord && onlyBlanks))
            plain(at, i);
        QByteArrayView charset = value.sliced(charsetStart, charsetEnd - charsetStart);
        if (const qsizetype language = charset.indexOf('*'); language >= 0)
            charset.truncate(language);
        const QByteArray payload = QByteArray::fromRawData(data + payloadStart, p - payloadStart);
        const QByteArray bytes =
            kind == 'b' || kind == 'B' ? QByteArray::fromBase64(payload) : decodeQuotedPrintable(payload, true);
        out += charsets.decode(bytes, charset);
        at = p + 2;
        i = at - 1;
        lastWasWord = true;
    }
    plain(at, size);
    return out;
}

QByteArrayView trimmedView(QByteArrayView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isFieldBlank(text[from]))
        ++from;
    while (to > from && isFieldBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

// "type/subtype; a=b; c*=utf-8''x; d*0=...; d*1=..." → type and the decoded parameters the
// mail's reading uses (boundary, charset, name, filename). One pass over the value, asking
// `goOn` every MB; nothing is made for a parameter that is not used, and of one that is only
// where each of its numbered pieces lies (the later of two of one number counts), so a value
// of countless parameters, used or not, costs its size. A piece numbered past maxPieces is
// left out: no name or boundary the mail's reading uses runs so long, and the header's text
// keeps it as written.
ContentType parseStructured(const QByteArray &value, bool hasType, Charsets &charsets,
                            const std::function<bool()> &goOn = {})
{
    static constexpr const char *used[] = {"boundary", "charset", "name", "filename"};
    static constexpr int maxPieces = 1000;
    struct Piece {
        qsizetype from = -1; // where it lies in the value; -1 = no piece of this number
        qsizetype to = -1;
        bool encoded = false;
    };
    std::vector<Piece> pieces[std::size(used)];
    ContentType result;
    bool first = true;
    const QByteArrayView all(value);
    auto item = [&](qsizetype from, qsizetype to) {
        const QByteArrayView text = trimmedView(all.sliced(from, to - from));
        if (std::exchange(first, false)) {
            const QByteArray type = text.toByteArray().toLower();
            if (!hasType || !type.isEmpty())
                result.type = type; // with no type, the disposition
            return;
        }
        const qsizetype eq = text.indexOf('=');
        if (eq <= 0)
            return;
        QByteArrayView name = trimmedView(text.first(eq));
        bool encoded = false;
        if (name.endsWith('*')) {
            encoded = true;
            name.chop(1);
        }
        int index = 0;
        const qsizetype star = name.indexOf('*');
        if (star > 0) {
            bool ok = false;
            index = name.sliced(star + 1).toInt(&ok);
            if (!ok || index < 0 || index >= maxPieces)
                return;
            name.truncate(star);
        }
        for (size_t k = 0; k < std::size(used); ++k) {
            if (name.compare(used[k], Qt::CaseInsensitive) == 0) {
                const QByteArrayView piece = trimmedView(text.sliced(eq + 1));
                const qsizetype at = piece.data() - value.constData();
                std::vector<Piece> &list = pieces[k];
                if (list.size() <= size_t(index))
                    list.resize(size_t(index) + 1);
                list[size_t(index)] = {at, at + piece.size(), encoded};
                return;
            }
        }
    };
    bool quoted = false;
    qsizetype start = 0;
    qsizetype askedAt = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (goOn && i - askedAt >= bytesBetweenAsks) {
            askedAt = i;
            if (!goOn())
                return result;
        }
        const char c = value.at(i);
        if (c == '"')
            quoted = !quoted;
        if (c == '\\' && quoted && i + 1 < value.size()) {
            ++i;
            continue;
        }
        if (c == ';' && !quoted) {
            item(start, i);
            start = i + 1;
        }
    }
    item(start, value.size());
    for (size_t k = 0; k < std::size(used); ++k) {
        QByteArray charset;
        QByteArray bytes;
        bool anyEncoded = false;
        bool firstPiece = true;
        for (const Piece &at : pieces[k]) {
            if (at.from < 0)
                continue;
            QByteArray piece = QByteArray::fromRawData(value.constData() + at.from, at.to - at.from);
            if (piece.size() >= 2 && piece.startsWith('"') && piece.endsWith('"')) {
                QByteArray unescaped;
                unescaped.reserve(piece.size() - 2);
                for (qsizetype i = 1; i + 1 < piece.size(); ++i) {
                    if (piece.at(i) == '\\' && i + 2 < piece.size())
                        ++i;
                    unescaped += piece.at(i);
                }
                piece = unescaped;
            }
            if (at.encoded) {
                anyEncoded = true;
                if (firstPiece) {
                    // charset'language'text
                    const qsizetype quote = piece.indexOf('\'');
                    const qsizetype second = quote < 0 ? -1 : piece.indexOf('\'', quote + 1);
                    if (second >= 0) {
                        charset = piece.left(quote);
                        piece = piece.mid(second + 1);
                    }
                }
                piece = QByteArray::fromPercentEncoding(piece);
            }
            bytes += piece;
            firstPiece = false;
        }
        if (firstPiece)
            continue;
        result.parameters.insert(used[k], anyEncoded ? charsets.decode(bytes, charset)
                                                     : decodeHeaderWords(bytes, charsets, goOn));
    }
    return result;
}

QByteArray decodeTransfer(const QByteArray &body, const QByteArray &encoding)
{
    const QByteArray kind = encoding.trimmed().toLower();
    if (kind == "base64")
        return QByteArray::fromBase64(body);
    if (kind == "quoted-printable")
        return decodeQuotedPrintable(body);
    return body;
}

QString extensionFor(const QByteArray &type)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(QString::fromLatin1(type));
    return mime.isValid() && !mime.preferredSuffix().isEmpty() ? u'.' + mime.preferredSuffix() : QStringLiteral(".bin");
}

// What the parser holds and copies of a mail, counted where it makes a buffer, so that the
// cost of a mail can be told by its shape: the working copies (header blocks, boundaries, a
// part being decoded) and what the message keeps.
class Tally
{
public:
    explicit Tally(Message::ParseRun *run) : run_(run) {}
    void made(qint64 bytes)
    {
        held_ += bytes;
        if (run_) {
            run_->bytesCopied += bytes;
            run_->peakBytesHeld = std::max(run_->peakBytesHeld, held_);
        }
    }
    void dropped(qint64 bytes) { held_ -= bytes; }

private:
    Message::ParseRun *run_;
    qint64 held_ = 0;
};

// The bytes of raw from `from` to `to`, not copied: raw outlives every use of them.
QByteArray slice(const QByteArray &raw, qsizetype from, qsizetype to)
{
    return to > from ? QByteArray::fromRawData(raw.constData() + from, to - from) : QByteArray();
}

// Whether the line from `start` to `next` ends the header of the entity that begins at
// `first`: an empty line ("\n", or "\r\n" after a line that ended so or at the entity's
// start).
bool endsHeader(const QByteArray &raw, qsizetype first, qsizetype start, qsizetype next)
{
    if (next - start == 1)
        return raw.at(start) == '\n';
    return next - start == 2 && raw.at(start) == '\r' && raw.at(start + 1) == '\n'
           && (start == first || (start - first >= 2 && raw.at(start - 2) == '\r' && raw.at(start - 1) == '\n'));
}

// One entity of the mail whose header has been read: its fields and what it counts for.
struct Entity {
    Headers headers;
    ContentType type;
    qint64 held = 0; // bytes of its header kept meanwhile
};

Entity readEntityHeader(const QByteArray &block, Tally &tally, Charsets &charsets, const std::function<bool()> &goOn)
{
    Entity entity;
    // The fields are slices of the block but for folded ones, which are joined.
    entity.headers = parseHeaders(block, goOn);
    entity.held = entity.headers.made;
    tally.made(entity.held);
    entity.type = parseStructured(entity.headers.value("content-type"), true, charsets, goOn);
    return entity;
}

// A part that holds no further parts: the first plain and HTML texts are the bodies, the rest
// attachments (up to Message::maxParts; those past it are counted, never decoded).
void addLeaf(const Entity &entity, const QByteArray &body, Message &message, Tally &tally, Charsets &charsets,
             const std::function<bool()> &goOn)
{
    const ContentType &type = entity.type;
    const ContentType disposition = parseStructured(entity.headers.value("content-disposition"), false, charsets, goOn);
    QString name = disposition.parameters.value("filename");
    if (name.isEmpty())
        name = type.parameters.value("name");
    const bool isAttachment = disposition.type == "attachment" || !name.isEmpty();
    const bool plain = !isAttachment && type.type == "text/plain" && message.body.isEmpty();
    const bool html = !isAttachment && type.type == "text/html" && message.bodyHtml.isEmpty();
    // Each part becomes a file of the mail store: a crafted message of a hundred thousand
    // tiny parts must not become as many files.
    if (!plain && !html && message.attachments.size() >= Message::maxParts) {
        ++message.partsLeftOut;
        return;
    }
    QByteArray data = decodeTransfer(body, entity.headers.value("content-transfer-encoding"));
    // An undecoded part still lies in the raw mail: the message keeps a copy of its own.
    if (data.constData() >= body.constData() && data.constData() < body.constData() + body.size())
        data = QByteArray(data.constData(), data.size());
    tally.made(data.size());
    if (plain || html) {
        QString text = charsets.decode(data, type.parameters.value("charset").toLatin1());
        tally.made(2 * text.size());
        (plain ? message.body : message.bodyHtml) = std::move(text);
        tally.dropped(data.size());
        return;
    }
    Attachment attachment;
    attachment.fileName = name.isEmpty()
                              ? QStringLiteral("part%1").arg(message.attachments.size() + 1)
                                    + (type.type == "message/rfc822" ? QStringLiteral(".eml") : extensionFor(type.type))
                              : name;
    attachment.contentType = QString::fromLatin1(type.type);
    attachment.size = data.size();
    attachment.data = std::move(data);
    message.attachments.append(std::move(attachment));
}

// The header fields of the message from its header's fields; the bytes of text they keep.
// Each text is decoded with `goOn` asked every MB.
qint64 readHeaderFields(Message &m, const Headers &headers, const std::function<bool()> &goOn = {})
{
    // Split before decoding: a decoded name may hold a comma. Past Message::maxAddresses the
    // rest of the list is one entry, so that a list of countless addresses costs its size.
    Charsets charsets;
    const auto decoded = [&](const QByteArray &text) { return decodeHeaderWords(text, charsets, goOn); };
    auto mailboxes = [&](const QByteArray &name) {
        const QByteArray value = headers.value(name);
        qsizetype rest = -1;
        const QList<QByteArray> entries = splitMailboxes(value, Message::maxAddresses, &rest);
        QStringList list;
        list.reserve(entries.size() + 1);
        for (const QByteArray &entry : entries)
            list << decoded(entry);
        if (rest >= 0) {
            QString others = decoded(trimmedSlice(value, rest, value.size()));
            if (!others.isEmpty())
                list << std::move(others);
        }
        return list;
    };
    const QStringList from = mailboxes("from");
    m.fromAddress.clear();
    m.fromName.clear();
    if (!from.isEmpty()) {
        const QString mailbox = from.first();
        const qsizetype open = mailbox.lastIndexOf(u'<');
        if (open >= 0) {
            m.fromName = mailbox.left(open).trimmed();
            m.fromAddress = mailbox.mid(open + 1).section(u'>', 0, 0).trimmed();
        } else {
            m.fromAddress = mailbox.trimmed();
        }
    }
    m.to = mailboxes("to");
    m.cc = mailboxes("cc");
    m.bcc = mailboxes("bcc");
    const QStringList reply = mailboxes("reply-to");
    m.replyTo = reply.isEmpty() ? QString() : reply.first();
    m.subject = decoded(headers.value("subject"));
    QString dateText = QString::fromLatin1(headers.value("date")).simplified();
    const qsizetype comment = dateText.indexOf(u'(');
    if (comment > 0)
        dateText = dateText.left(comment).trimmed();
    m.date = QDateTime::fromString(dateText, Qt::RFC2822Date);
    m.messageId = QString::fromLatin1(headers.value("message-id"));
    m.mailer = decoded(headers.value("x-mailer"));
    const QByteArray priorityText = headers.value("x-priority").trimmed();
    bool ok = false;
    const int number = priorityText.left(1).toInt(&ok);
    m.priority = ok && number >= 1 && number <= 5 ? number : 3;
    qint64 kept = 0;
    for (const QStringList *list : {&m.to, &m.cc, &m.bcc})
        for (const QString &entry : *list)
            kept += 2 * entry.size();
    return kept + 2 * (m.fromAddress.size() + m.fromName.size() + m.replyTo.size() + m.subject.size()
                       + m.messageId.size() + m.mailer.size());
}

// The mail read in one pass over its lines, whatever its nesting: a part is never copied,
// only its header block and, once, its decoded content. A multipart entity opens a level
// whose boundary's lines end its parts; a boundary line of an enclosing level ends every
// level within it as well (their last parts cut short there), and after its closing line a
// level's epilogue is skipped. The boundaries in use are looked up by the line, so a line
// costs the same at any depth.
class Parser
{
public:
    Parser(const QByteArray &raw, Message &message, Message::ParseRun *run)
        : raw_(raw), message_(message), run_(run), tally_(run)
    {
    }

    void parse()
    {
        // The mail itself is the first open part: its header from the first byte.
        open_ = OpenPart{0, 0, State::Header, {}};
        qsizetype at = 0;
        qsizetype lines = 0;
        qsizetype askedAt = 0;
        while (at < raw_.size() && !stopped_) {
            qsizetype end = raw_.indexOf('\n', at);
            const qsizetype next = end < 0 ? raw_.size() : end + 1;
            if (end < 0)
                end = raw_.size();
            line(at, end, next);
            at = next;
            // Asked within a long part or header as well, not only between parts: every few
            // thousand lines, or every MB of long ones.
            if (++lines % linesBetweenAsks == 0 || at - askedAt >= bytesBetweenAsks) {
                lines = 0;
                askedAt = at;
                ask();
            }
        }
        if (stopped_)
            return;
        // A mail cut short keeps its last part.
        closeLevelsFrom(0, raw_.size(), false);
        if (open_.state != State::None)
            finishPart(raw_.size(), false);
    }

    bool stopped() const { return stopped_; }
    // Whether a multipart's boundary lines could be read as an enclosing one's (its boundary
    // that one's with "--" after it, or the reverse): its parts cannot be told apart, and the
    // parse ended there.
    bool unclear() const { return unclear_; }

private:
    static constexpr qsizetype linesBetweenAsks = 4096;
    enum class State { None, Header, Body, Nested, Nothing };
    struct OpenPart {
        qsizetype start = 0;     // its first byte
        qsizetype bodyStart = 0; // the first byte of its body, once its header was read
        State state = State::None;
        Entity entity;
    };
    struct Level {
        QByteArray boundary;
        OpenPart parent; // the part whose body the level is, open again when the level ends
        bool active = true; // until its closing line: the epilogue that follows is skipped
    };

    // One line: from `start` to its line end `end` (the '\n', or the mail's end), the next
    // line at `next`.
    void line(qsizetype start, qsizetype end, qsizetype next)
    {
        qsizetype contentEnd = end;
        while (contentEnd > start && (raw_.at(contentEnd - 1) == '\r' || raw_.at(contentEnd - 1) == '\n'))
            --contentEnd;
        if (!active_.isEmpty() && contentEnd - start >= 2 && raw_.at(start) == '-' && raw_.at(start + 1) == '-'
            && delimiter(start, contentEnd))
            return;
        if (open_.state == State::Header && endsHeader(raw_, open_.start, start, next))
            headerRead(start, next);
    }

    // Whether the line is a boundary line of a level in use; then what it ends and opens.
    bool delimiter(qsizetype start, qsizetype contentEnd)
    {
        // "--" boundary, then blanks, and "--" for the closing line.
        qsizetype end = contentEnd;
        while (end > start + 2 && isBlank(raw_.at(end - 1)))
            --end;
        const QByteArray text = slice(raw_, start + 2, end);
        int level = active_.value(text, -1);
        bool closing = false;
        if (text.endsWith("--")) {
            qsizetype shorter = end - 2;
            while (shorter > start + 2 && isBlank(raw_.at(shorter - 1)))
                --shorter;
            const int closed = active_.value(slice(raw_, start + 2, shorter), -1);
            if (closed >= 0 && (level < 0 || closed < level)) {
                level = closed;
                closing = true;
            }
        }
        if (level < 0)
            return false;
        // The line end before the boundary line belongs to it.
        qsizetype partEnd = start;
        if (partEnd > 0 && raw_.at(partEnd - 1) == '\n') {
            --partEnd;
            if (partEnd > 0 && raw_.at(partEnd - 1) == '\r')
                --partEnd;
        }
        closeLevelsFrom(level + 1, partEnd, false);
        if (open_.state != State::None)
            finishPart(partEnd, true);
        if (stopped_)
            return true;
        qsizetype next = raw_.indexOf('\n', contentEnd);
        next = next < 0 ? raw_.size() : next + 1;
        if (closing) {
            Level &closed = levels_[level];
            forget(closed.boundary);
            closed.active = false;
            open_ = OpenPart{};
        } else {
            open_ = OpenPart{next, next, State::Header, {}};
        }
        return true;
    }

    // The boundary with its closing "--" and the blanks before it taken off; empty when it
    // does not end so.
    static QByteArray withoutClosingMark(const QByteArray &boundary)
    {
        if (!boundary.endsWith("--"))
            return {};
        qsizetype end = boundary.size() - 2;
        while (end > 0 && isBlank(boundary.at(end - 1)))
            --end;
        return boundary.left(end);
    }

    void forget(const QByteArray &boundary)
    {
        active_.remove(boundary);
        if (const QByteArray shorter = withoutClosingMark(boundary); !shorter.isEmpty())
            closingForms_.remove(shorter);
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    // The open part's header ends before `start`; its body starts at `bodyStart`.
    void headerRead(qsizetype start, qsizetype bodyStart)
    {
        const QByteArray block = slice(raw_, open_.start, start);
        open_.entity = readEntityHeader(block, tally_, charsets_, [this] { return ask(); });
        mailHeaderRead(block, open_.entity);
        if (stopped_)
            return;
        open_.bodyStart = bodyStart;
        enter();
    }

    // The first header read is the mail's own: its text and fields are the message's.
    void mailHeaderRead(const QByteArray &block, Entity &entity)
    {
        if (std::exchange(mailHeaderRead_, true))
            return;
        // A long header's steps are asked between, each of them one pass over it.
        const bool longHeader = block.size() >= linesBetweenAsks * 256;
        if (longHeader && !ask())
            return;
        tally_.made(readHeaderFields(message_, entity.headers, [this] { return ask(); }));
        if (longHeader && !ask())
            return;
        // Only the part's own fields are read further: the others' joined values go before the
        // header's text is made.
        const qint64 before = entity.headers.made;
        entity.headers.keepOnly({"content-type", "content-disposition", "content-transfer-encoding"});
        tally_.dropped(before - entity.headers.made);
        entity.held = entity.headers.made;
        message_.mailHeader = longHeader ? headerText(block) : decodeCharset(block, QString());
        tally_.made(2 * message_.mailHeader.size());
    }

    // A long header's text as decodeCharset() makes it (UTF-8 when it reads so, else
    // windows-1250), a MB at a time with the run asked between; what is made when it stops is
    // of no use.
    QString headerText(const QByteArray &block)
    {
        QString text;
        text.reserve(block.size()); // a character at most for each byte
        addPlainText(text, block, [this] { return ask(); });
        return text;
    }

    // Asks the run whether to go on; false, the parse stopped, when it says no.
    bool ask()
    {
        if (!stopped_ && run_ && run_->goOn && !run_->goOn())
            stopped_ = true;
        return !stopped_;
    }

    // The open part's header was read: a multipart one opens a level for its parts.
    void enter()
    {
        const ContentType &type = open_.entity.type;
        if (!type.type.startsWith("multipart/")) {
            open_.state = State::Body;
            return;
        }
        QByteArray boundary = type.parameters.value("boundary").toUtf8();
        while (!boundary.isEmpty() && isBlank(boundary.back()))
            boundary.chop(1);
        if (boundary.isEmpty()) {
            open_.state = State::Body;
            return;
        }
        // A boundary an enclosing level uses: that level takes all its lines, and this part
        // is left with no parts of its own.
        if (active_.contains(boundary)) {
            open_.state = State::Nothing;
            return;
        }
        if (closingForms_.contains(boundary) || active_.contains(withoutClosingMark(boundary))) {
            unclear_ = stopped_ = true;
            return;
        }
        open_.state = State::Nested;
        tally_.made(boundary.size());
        tally_.dropped(open_.entity.held);
        open_.entity = Entity{};
        active_.insert(boundary, int(levels_.size()));
        if (const QByteArray shorter = withoutClosingMark(boundary); !shorter.isEmpty())
            closingForms_.insert(shorter, int(levels_.size()));
        levels_.append(Level{boundary, open_, true});
        open_ = OpenPart{};
    }

    // Ends the levels from `first` on, innermost first, their open parts at `end`.
    void closeLevelsFrom(qsizetype first, qsizetype end, bool delimited)
    {
        while (levels_.size() > first) {
            if (open_.state != State::None)
                finishPart(end, delimited);
            Level level = levels_.takeLast();
            if (level.active)
                forget(level.boundary);
            tally_.dropped(level.boundary.size());
            open_ = level.parent;
            open_.state = State::None; // its parts were read
        }
    }

    // The open part ends at `end`. A part cut short by an enclosing level's boundary, or by
    // the mail's end, counts only when it holds something; one its own boundary ends always.
    void finishPart(qsizetype end, bool delimited)
    {
        OpenPart part = std::exchange(open_, OpenPart{});
        if (!delimited && end <= part.start)
            return;
        if (part.state == State::Header) {
            // No empty line: all of it is header.
            part.entity = readEntityHeader(slice(raw_, part.start, end), tally_, charsets_, [this] { return ask(); });
            mailHeaderRead(slice(raw_, part.start, end), part.entity);
            if (stopped_)
                return;
            part.bodyStart = end;
            const ContentType &type = part.entity.type;
            if (type.type.startsWith("multipart/") && !type.parameters.value("boundary").trimmed().isEmpty())
                part.state = State::Nothing; // a multipart with no body: no parts
            else
                part.state = State::Body;
        }
        if (part.state == State::Body)
            addLeaf(part.entity, slice(raw_, std::min(part.bodyStart, end), end), message_, tally_, charsets_,
                    [this] { return ask(); });
        tally_.dropped(part.entity.held);
        if (run_ && run_->goOn && !run_->goOn())
            stopped_ = true;
    }

    const QByteArray &raw_;
    Message &message_;
    Message::ParseRun *run_;
    Tally tally_;
    Charsets charsets_; // the charsets the mail names, each looked up once
    OpenPart open_;
    QList<Level> levels_;
    QHash<QByteArray, int> active_; // boundary → the outermost level in use with it
    // A boundary in use that ends in "--", without it → its level.
    QHash<QByteArray, int> closingForms_;
    bool stopped_ = false;
    bool unclear_ = false;
    bool mailHeaderRead_ = false;
};

QString formatDate(const QDateTime &moment)
{
    // RFC 5322 wants English day and month names whatever the locale.
    const QLocale c = QLocale::c();
    const int offset = moment.offsetFromUtc() / 60;
    const QString zone = QString(QLatin1Char(offset < 0 ? '-' : '+'))
                         + QStringLiteral("%1%2")
                               .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                               .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return c.toString(moment, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone;
}

} // namespace

QByteArray encodeDisplayName(const QString &name)
{
    if (!isPlainAscii(name))
        return encodeHeaderText(name);
    static const QRegularExpression specials(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
    if (name.contains(specials)) {
        QString escaped = name;
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return '"' + escaped.toLatin1() + '"';
    }
    return name.toLatin1();
}

QByteArray Attachment::content() const
{
    if (!data.isEmpty() || storedPath.isEmpty())
        return data;
    // One opening of a regular file of the store, never through a link, with a bound.
    return rt::readFileToSend(storedPath, rt::maxSentFileBytes).value_or(QByteArray());
}

QByteArray encodeQuotedPrintable(const QByteArray &bytes)
{
    QByteArray out;
    const QByteArray text = toCrLf(bytes);
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArray encoded;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = quint8(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + hexDigits[c >> 4] + hexDigits[c & 0x0F];
            if (column + piece.size() > 75) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += int(piece.size());
        }
        out += encoded;
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray decodeQuotedPrintable(const QByteArray &bytes, bool headerForm)
{
    QByteArray out;
    out.reserve(bytes.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '_' && headerForm) {
            out += ' ';
        } else if (c == '=') {
            if (i + 2 < bytes.size() + 0 && hex(bytes.at(i + 1)) >= 0 && hex(bytes.at(i + 2)) >= 0) {
                out += char(hex(bytes.at(i + 1)) * 16 + hex(bytes.at(i + 2)));
                i += 2;
            } else {
                // A soft line break: "=" and blanks up to the line end.
                qsizetype j = i + 1;
                while (j < bytes.size() && (bytes.at(j) == ' ' || bytes.at(j) == '\t'))
                    ++j;
                if (j < bytes.size() && bytes.at(j) == '\r' && j + 1 < bytes.size() && bytes.at(j + 1) == '\n')
                    i = j + 1;
                else if (j < bytes.size() && bytes.at(j) == '\n')
                    i = j;
                else if (j == bytes.size())
                    i = j;
                else
                    out += c; // not an escape: kept as it stands
            }
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray encodeHeaderText(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    // Encoded words of 64 characters at most (39 bytes of UTF-8), never splitting
    // a character.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 39) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
        i += length - 1;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join(' ');
}

QString decodeCharset(const QByteArray &bytes, const QString &charset)
{
    Charsets charsets;
    return charsets.decode(bytes, charset.toLatin1());
}

QString decodeHeaderText(const QByteArray &value)
{
    Charsets charsets;
    return decodeHeaderWords(value, charsets, {});
}

QStringList splitAddressList(const QString &value)
{
    qsizetype rest = -1;
    return splitMailboxes(value, std::numeric_limits<qsizetype>::max(), &rest);
}

QString Message::from() const
{
    if (fromName.trimmed().isEmpty())
        return fromAddress;
    if (fromAddress.isEmpty())
        return fromName;
    return fromName + QStringLiteral(" <") + fromAddress + u'>';
}

QString Message::headerProblem() const
{
    // A line break in a header value would end the header line and begin another that
    // whoever typed or sent the value chose.
    const auto breaks = [](const QString &value) { return value.contains(u'\r') || value.contains(u'\n'); };
    const std::pair<const char *, QStringList> fields[] = {
        {"From", {fromAddress, fromName}}, {"To", to},          {"Cc", cc},
        {"Bcc", bcc},                      {"Reply-To", {replyTo}}, {"Subject", {subject}},
        {"Message-ID", {messageId}},       {"X-Mailer", {mailer}},
    };
    for (const auto &[name, values] : fields)
        for (const QString &value : values)
            if (breaks(value))
                return QStringLiteral("The header %1 of the mail contains a line break.").arg(QLatin1String(name));
    for (const Attachment &attachment : attachments)
        if (breaks(attachment.fileName) || breaks(attachment.contentType))
            return QStringLiteral("The name or type of the attachment %1 contains a line break.")
                .arg(attachment.fileName.simplified());
    return {};
}

bool Message::writeHeader(bool withBcc)
{
    if (!headerProblem().isEmpty())
        return false;
    Message &m = *this;
    if (!m.date.isValid())
        m.date = QDateTime::currentDateTime();
    if (m.messageId.isEmpty()) {
        const QString domain = fromAddress.contains(u'@') ? fromAddress.section(u'@', 1) : QStringLiteral("localhost");
        m.messageId = u'<' + QString::fromLatin1(randomToken()) + u'@' + domain + u'>';
    }
    QByteArray header;
    header += headerLine("Date", formatDate(m.date).toLatin1());
    header += headerLine("From", fromName.trimmed().isEmpty()
                                     ? fromAddress.toUtf8()
                                     : encodeDisplayName(fromName) + " <" + fromAddress.toUtf8() + '>');
    auto list = [](const QStringList &mailboxes) {
        QList<QByteArray> encoded;
        for (const QString &mailbox : mailboxes)
            encoded << encodeMailbox(mailbox);
        return encoded.join(", ");
    };
    if (!to.isEmpty())
        header += headerLine("To", list(to));
    if (!cc.isEmpty())
        header += headerLine("Cc", list(cc));
    if (withBcc && !bcc.isEmpty())
        header += headerLine("Bcc", list(bcc));
    if (!replyTo.isEmpty())
        header += headerLine("Reply-To", encodeMailbox(replyTo));
    header += headerLine("Subject", encodeHeaderText(subject));
    header += headerLine("Message-ID", messageId.toLatin1());
    header += headerLine("X-Priority", QByteArray::number(qBound(1, priority, 5)));
    if (!mailer.isEmpty())
        header += headerLine("X-Mailer", encodeHeaderText(mailer));
    header += "MIME-Version: 1.0\r\n";
    mailHeader = QString::fromUtf8(header);
    return true;
}

void Message::readHeader()
{
    const QByteArray block = mailHeader.toUtf8();
    readHeaderFields(*this, parseHeaders(block));
}

QByteArray Message::toBytes() const
{
    Message copy = *this;
    if (!copy.writeHeader(false))
        return {};
    QByteArray out = copy.mailHeader.toUtf8();
    QByteArray content;
    QByteArray contentHeader;
    if (bodyHtml.isEmpty()) {
        const QByteArray part = textPart(body, "plain");
        const qsizetype split = part.indexOf("\r\n\r\n");
        contentHeader = part.left(split + 2);
        content = part.mid(split + 4);
    } else {
        const QByteArray boundary = "=_alt_" + randomToken();
        contentHeader = "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n";
        content = "--" + boundary + "\r\n" + textPart(body, "plain") + "--" + boundary + "\r\n"
                  + textPart(bodyHtml, "html") + "--" + boundary + "--\r\n";
    }
    if (!attachments.isEmpty()) {
        const QByteArray boundary = "=_mix_" + randomToken();
        QByteArray mixed = "This is a multi-part message in MIME format.\r\n\r\n--" + boundary + "\r\n" + contentHeader
                           + "\r\n" + content;
        if (!mixed.endsWith("\r\n"))
            mixed += "\r\n";
        for (const Attachment &attachment : attachments) {
            QString type = attachment.contentType;
            if (type.isEmpty())
                type = QMimeDatabase().mimeTypeForFile(attachment.fileName, QMimeDatabase::MatchExtension).name();
            const QString name = QFileInfo(attachment.fileName).fileName();
            mixed += "--" + boundary + "\r\n";
            mixed += headerLine("Content-Type", type.toLatin1() + "; name=\"" + encodeHeaderText(name) + '"');
            mixed += "Content-Transfer-Encoding: base64\r\n";
            mixed += "Content-Disposition: attachment;\r\n " + parameter("filename", name) + "\r\n\r\n";
            mixed += base64Lines(attachment.content());
        }
        mixed += "--" + boundary + "--\r\n";
        contentHeader = "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
        content = mixed;
    }
    out += contentHeader;
    out += "\r\n";
    out += content;
    return out;
}

Message Message::parse(const QByteArray &raw, ParseRun *run)
{
    Message message;
    message.size = raw.size();
    Parser parser(raw, message, run);
    parser.parse();
    if (parser.unclear()) {
        // Nothing read of its parts is trusted: the mail is kept whole, as one part.
        message.body.clear();
        message.bodyHtml.clear();
        message.attachments.clear();
        message.partsLeftOut = 0;
        Attachment whole;
        whole.fileName = QStringLiteral("part1.eml");
        whole.contentType = QStringLiteral("message/rfc822");
        whole.data = QByteArray(raw.constData(), raw.size());
        whole.size = raw.size();
        message.attachments.append(std::move(whole));
        message.keptWhole = true;
    }
    if (run)
        run->stopped = parser.stopped() && !parser.unclear();
    return message;
}

QString Message::htmlText() const
{
    if (!bodyHtml.isEmpty())
        return bodyHtml;
    return QStringLiteral("<html><body><pre>") + body.toHtmlEscaped() + QStringLiteral("</pre></body></html>");
}

} // namespace net
