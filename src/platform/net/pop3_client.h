#pragma once

// A POP3 client (RFC 1939, STLS of RFC 2595, implicit TLS on port 995): log-on
// with USER/PASS, STAT, LIST, UIDL, TOP, RETR, DELE, QUIT. Every call blocks
// until the server has answered or the time-out has passed; while it waits it
// reports status::Pop3Waiting to the status handler (which may process window
// events and cancel by answering false), and while a mail comes in it reports
// status::Pop3Received with the bytes received.

#include "platform/net/channel.h"
#include "platform/net/net.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace net {

struct Pop3Stat {
    int count = 0;
    qint64 bytes = 0;
};

struct Pop3ListEntry {
    int number = 0;
    qint64 size = 0;
};

struct Pop3UidEntry {
    int number = 0;
    QString uid;
};

// The unique ids of a UIDL answer as the server wrote them: one block of ids with each
// entry's number beside where its id ends, so that a long answer costs its size. An entry is
// made as a Pop3UidEntry when it is read.
class Pop3UidList
{
public:
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    int number(qsizetype i) const { return entries_.at(i).number; }
    QByteArrayView id(qsizetype i) const
    {
        const quint32 from = i == 0 ? 0 : entries_.at(i - 1).end;
        return QByteArrayView(ids_).sliced(from, entries_.at(i).end - from);
    }
    QString uid(qsizetype i) const { return QString::fromLatin1(id(i)); }
    Pop3UidEntry at(qsizetype i) const { return {number(i), uid(i)}; }
    void append(int number, QByteArrayView id)
    {
        ids_.append(id);
        entries_.append({number, quint32(ids_.size())});
    }

    class const_iterator
    {
    public:
        const_iterator(const Pop3UidList *list, qsizetype at) : list_(list), at_(at) {}
        Pop3UidEntry operator*() const { return list_->at(at_); }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return at_ != other.at_; }

    private:
        const Pop3UidList *list_;
        qsizetype at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Entry {
        int number;
        quint32 end; // where its id ends in ids_ (an answer is at most maxMailBytes)
    };
    QList<Entry> entries_;
    QByteArray ids_;
};

class Pop3Client
{
public:
    // The largest answer taken (a mail, a listing): what the mail store keeps of one mail. The
    // transfer of a larger one ends the connection (TooLarge) and the mail stays on the server.
    static constexpr qint64 maxMailBytes = 64 * 1024 * 1024;

    explicit Pop3Client(Endpoint endpoint = {});
    ~Pop3Client();
    Pop3Client(const Pop3Client &) = delete;
    Pop3Client &operator=(const Pop3Client &) = delete;

    void setEndpoint(const Endpoint &endpoint) { endpoint_ = endpoint; }
    const Endpoint &endpoint() const { return endpoint_; }
    void setStatusHandler(StatusHandler handler);

    // Connects, reads the greeting and, with Security::StartTls, upgrades with
    // STLS. With Security::None it asks for the server's capabilities (CAPA) and upgrades
    // when STLS is among them; without it the connection is refused unless the endpoint
    // allows clear text.
    Error connectToServer();
    // Connects when needed, then USER and PASS.
    Error logOn(const QString &account, const QString &password);
    bool isConnected() const;

    Result<Pop3Stat> stat();
    Result<QList<Pop3ListEntry>> list();
    Result<Pop3UidList> uidl();
    // The header and the first `lines` lines of the body, dot-unstuffed, CR LF
    // line ends.
    Result<QByteArray> top(int number, int lines = 0);
    // The complete mail, dot-unstuffed, CR LF line ends.
    Result<QByteArray> retrieve(int number);
    // Marks the mail for deletion; the server removes it at QUIT.
    Error remove(int number);
    // QUIT (the server then deletes what was marked) and closes the connection.
    Error quit();
    // Closes without QUIT (marked mails stay on the server).
    void abort();

private:
    Result<QByteArray> command(const QByteArray &line, const QString &shownCommand = QString());
    Result<QByteArray> readStatus(const QString &shownCommand);
    // Reads the lines of a multi-line answer, each dot-unstuffed line handed to `take` as it
    // comes (a line costs its bytes, whatever the answer's length); reports
    // status::Pop3Received with the bytes read unless reportBytes is false.
    Error readLines(const std::function<void(QByteArrayView)> &take, bool reportBytes = true);
    // The lines of a multi-line answer, CR LF after each.
    Result<QByteArray> readMultiLine(bool reportBytes = true);
    // Sends a command whose answer runs over several lines; the lines.
    Result<QByteArray> multiLineCommand(const QByteArray &line);
    // A listing (LIST, UIDL): each line's message number and the word after it handed to
    // `take` as the line comes; a line without both, or whose number does not read, is passed
    // over.
    Error listing(const QByteArray &verb, const std::function<void(int, QByteArrayView)> &take);
    Result<bool> offersStls();

    Endpoint endpoint_;
    detail::Channel channel_;
    StatusHandler status_;
};

} // namespace net
