#pragma once

// Internet mail messages (RFC 5322) with MIME (RFC 2045-2047, 2231): building a
// message to send and parsing a received one.
//
// Building: the header with RFC 2047 encoded words (UTF-8, base64) for any text
// that is not plain ASCII; the text body in UTF-8, quoted-printable; an HTML
// body beside it as multipart/alternative; attachments in base64 as parts of
// multipart/mixed. Parsing: the header with encoded words in any charset the
// run time knows (UTF-8, windows-1250, iso-8859-2, ...), multipart bodies of
// any depth (in time and memory that grow with the mail's size, not its
// nesting), quoted-printable and base64, the first text/plain and text/html
// parts as the bodies and the rest (and every part named as an attachment) as
// attachments.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace net {

struct Attachment {
    QString fileName;    // the name the mail gives it
    QString contentType; // "application/pdf"; empty = guessed from the name
    QByteArray data;     // the content, when held in memory
    QString storedPath;  // the file that holds it in an attachment store, when stored
    qint64 size = -1;    // bytes, when known without the content

    // The content: the data held, or the stored file read (rt::readFileToSend: no link, a
    // regular file of one name, at most rt::maxSentFileBytes); empty when it may not be read.
    QByteArray content() const;
};

class Message
{
public:
    // Header fields.
    QString fromAddress; // "jan@urad.sk"
    QString fromName;    // "Ján Kováč"
    QStringList to;      // "Name <address>" or "address" each
    QStringList cc;
    QStringList bcc; // recipients only; never written into the message
    QString replyTo;
    QString subject;
    QDateTime date;   // invalid = the time of building
    int priority = 3; // 1 highest ... 5 lowest (X-Priority)
    QString messageId;
    QString mailer; // X-Mailer

    // Contents.
    QString body;     // plain text
    QString bodyHtml; // HTML text
    QList<Attachment> attachments;
    // Parts of a received message past maxParts, which are not kept.
    int partsLeftOut = 0;
    static constexpr int maxParts = 500;
    // A received message whose parts cannot be told apart (a multipart's boundary lines read
    // as an enclosing one's too): it is kept whole as its one attachment.
    bool keptWhole = false;
    // Mailboxes of a received address header past this many are kept together as its last
    // entry, as the header writes them.
    static constexpr int maxAddresses = 1000;

    // The complete header text as received, or as the last writeHeader() built
    // it.
    QString mailHeader;
    // Bytes of the message as received (0 for a message built here until
    // toBytes()).
    qint64 size = 0;

    // "Name <address>" of the sender, or the address alone.
    QString from() const;

    // Builds mailHeader from the header fields. The stored header keeps the blind copies
    // (Bcc), so that a mail kept for sending later still has them; the transmission text
    // never carries them. False, with mailHeader unchanged, when headerProblem() finds one.
    bool writeHeader(bool withBcc = true);
    // Why the header cannot be written (a header value or an attachment's name holding a
    // line break); empty when it can.
    QString headerProblem() const;
    // Fills the header fields from mailHeader.
    void readHeader();

    // The complete message ready for sending (CR LF line ends); empty when
    // headerProblem() finds one.
    QByteArray toBytes() const;
    // How a parse went. `goOn`, when set, is asked after each part and every few thousand
    // lines within one (a header too): false stops the parse, the message then incomplete
    // (`stopped`). The counts are the bytes the parser made (copied or decoded out of the
    // mail) and the most it held at once, its result included.
    struct ParseRun {
        std::function<bool()> goOn;
        bool stopped = false;
        qint64 bytesCopied = 0;
        qint64 peakBytesHeld = 0;
    };
    // A received message; whatever cannot be understood is kept as well as it can
    // be. One pass over the mail's lines, at any nesting: no part is copied but the fields of
    // its header that are read and, once, its decoded content; the mail's own header is read
    // once, into mailHeader and the fields.
    static Message parse(const QByteArray &raw, ParseRun *run = nullptr);

    // The HTML body, or the plain body as escaped HTML when there is none.
    QString htmlText() const;
};

// Encoding helpers, public for the mail windows and the tests.
QByteArray encodeQuotedPrintable(const QByteArray &bytes);
QByteArray decodeQuotedPrintable(const QByteArray &bytes, bool headerForm = false);
// A header text: ASCII as it stands, anything else as UTF-8 "B" encoded words.
QByteArray encodeHeaderText(const QString &text);
// A header value with its encoded words decoded.
QString decodeHeaderText(const QByteArray &value);
// Bytes in a named charset as text; an unknown charset is read as UTF-8 when
// the bytes are valid UTF-8, else as windows-1250.
QString decodeCharset(const QByteArray &bytes, const QString &charset);
// The mailboxes of an address header ("a@b, \"X, Y\" <c@d>") decoded, one
// string each.
QStringList splitAddressList(const QString &value);

} // namespace net
