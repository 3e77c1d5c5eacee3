// The parse of a received mail (the mail client's reading of what the POP3 server sent) at
// two shapes of the same size: its attachment 25 multiparts deep (each level a
// multipart/mixed of its own boundary, the deep mail the mail client's bound lets through)
// and flat, one multipart with the text and the attachment, padded by a preamble to the deep
// one's size. The two are parsed alternately in each iteration. Reported: each shape's
// processor and wall time (`deep_...`, `flat_...`), `ratio` of the processor medians, the
// bytes the parser made and the most it held at once (`deep_copied_MiB`, `deep_held_MiB`, the
// flat's beside them; the parser's own count), and the process's peak resident size over each
// shape's last parse above what was resident before it (`deep_peak_rss_MiB`, ...). The
// mail's size is OBJEDNAVKY_BENCH_MAIL_MB (8 MB unless set; the mail client takes at most 64).
// No office is made.

#include "bench_office.h"
#include "platform/net/message.h"

#include <benchmark/benchmark.h>

namespace {

qsizetype mailBytes()
{
    const int mb = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_MAIL_MB");
    return qsizetype(mb > 0 ? mb : 8) * 1024 * 1024;
}

// The mail with its attachment `levels` multiparts deep, padded to `size` bytes when given.
QByteArray nestedMail(int levels, const QByteArray &attachment, qsizetype size = 0)
{
    QByteArray body;
    QByteArray tail;
    QByteArray contentType = "Content-Type: multipart/mixed; boundary=\"b0\"\r\n";
    for (int level = 0; level < levels; ++level) {
        const QByteArray b = "b" + QByteArray::number(level);
        body += contentType + "\r\n";
        if (level == 0)
            body += "PREAMBLE\r\n";
        body += "--" + b + "\r\n";
        if (level == 0)
            body += "Content-Type: text/plain; charset=utf-8\r\n\r\nDobry den\r\n--" + b + "\r\n";
        tail = "\r\n--" + b + "--\r\n" + tail;
        contentType = "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(level + 1) + "\"\r\n";
    }
    QByteArray leaf = "Content-Type: application/pdf; name=\"zmluva.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = attachment.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        leaf += encoded.mid(at, 76) + "\r\n";
    QByteArray mail = "From: dodavatel@firma.sk\r\nSubject: Zmluva\r\nMIME-Version: 1.0\r\n" + body + leaf + tail;
    if (size > mail.size())
        mail.insert(mail.indexOf("PREAMBLE") + 8, QByteArray(size - mail.size(), 'x'));
    return mail;
}

struct Shape {
    const char *name;
    QByteArray mail;
    bench::Runs runs;
    net::Message::ParseRun last;
    long peakKiB = 0;
};

void BM_ParseOfADeepAndAFlatMailOfTheSameSize(benchmark::State &state)
{
    // The attachment's base64 is about the whole mail.
    QByteArray attachment(mailBytes() * 3 / 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < attachment.size(); ++i)
        attachment[i] = char((i * 7919) >> 3);
    Shape deep{"deep", nestedMail(25, attachment), {}, {}, 0};
    Shape flat{"flat", nestedMail(1, attachment, deep.mail.size()), {}, {}, 0};
    attachment.clear();
    bool fine = true;
    for (auto _ : state) {
        for (Shape *shape : {&deep, &flat}) {
            bench::resetPeakResident();
            const long before = bench::residentKiB();
            fine = shape->runs.timed([shape] {
                       shape->last = {};
                       const net::Message mail = net::Message::parse(shape->mail, &shape->last);
                       benchmark::DoNotOptimize(mail.attachments.size());
                       return mail.attachments.size() == 1 && mail.attachments[0].fileName == QLatin1String("zmluva.pdf");
                   })
                   && fine;
            shape->peakKiB = bench::peakResidentKiB() - before;
        }
    }
    if (!fine)
        state.SkipWithError("a mail was not read whole");
    state.counters["mail_MiB"] = double(deep.mail.size()) / (1024 * 1024);
    for (const Shape *shape : {&deep, &flat}) {
        const std::string name = shape->name;
        shape->runs.report(state, name);
        state.counters[name + "_copied_MiB"] = double(shape->last.bytesCopied) / (1024 * 1024);
        state.counters[name + "_held_MiB"] = double(shape->last.peakBytesHeld) / (1024 * 1024);
        state.counters[name + "_peak_rss_MiB"] = double(shape->peakKiB) / 1024;
    }
    state.counters["ratio"] = bench::ratio(deep.runs, flat.runs);
}
BENCHMARK(BM_ParseOfADeepAndAFlatMailOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] { return true; });
}
