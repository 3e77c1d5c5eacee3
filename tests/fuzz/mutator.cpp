#include "mutator.h"

#include <QList>
#include <QtEndian>

namespace fuzz {

int inputCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FUZZ_INPUTS", &ok);
    return ok && n > 0 ? n : 250;
}

quint32 seed()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FUZZ_SEED", &ok);
    return ok ? quint32(n) : 19u;
}

QByteArray mutate(const QByteArray &input, QRandomGenerator &random)
{
    static const char interesting[] = {'\0', '\xFF', '\x7F', '\x80', '(', ')', '<', '>', '"', '\'', '\r', '\n',
                                       ';', '=', '[', ']', '\x1A', '\x0D', '-', '/', '*', '9', ' '};
    QByteArray out = input.isEmpty() ? QByteArray("x") : input;
    const int steps = 1 + int(random.bounded(6));
    for (int step = 0; step < steps; ++step) {
        const qsizetype size = out.size();
        const qsizetype at = size ? qsizetype(random.bounded(quint32(size))) : 0;
        switch (random.bounded(7)) {
        case 0:
            if (size)
                out[at] = char(out[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            if (size)
                out[at] = interesting[random.bounded(quint32(sizeof interesting))];
            break;
        case 2: { // a slice repeated many times: nesting, long lines
            const qsizetype length = 1 + qsizetype(random.bounded(quint32(qMin<qsizetype>(16, size - at))));
            const int times = 1 + int(random.bounded(3000));
            out.insert(at, out.mid(at, length).repeated(times));
            break;
        }
        case 3: {
            const qsizetype length = qsizetype(random.bounded(quint32(qMin<qsizetype>(64, size - at) + 1)));
            out.remove(at, length);
            break;
        }
        case 4: { // an extreme 16- or 32-bit number
            static const quint32 extremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
            const quint32 value = extremes[random.bounded(quint32(std::size(extremes)))];
            if (at + 4 <= size)
                qToLittleEndian(value, out.data() + at);
            break;
        }
        case 5:
            out.insert(at, interesting[random.bounded(quint32(sizeof interesting))]);
            break;
        default:
            out.truncate(at);
            break;
        }
    }
    return out.left(4 * 1024 * 1024);
}

void run(const QList<QByteArray> &seeds, const std::function<void(const QByteArray &)> &reader, int count)
{
    QRandomGenerator random(seed());
    QList<QByteArray> pool = seeds;
    for (const QByteArray &s : seeds)
        reader(s);
    for (int i = 0; i < (count > 0 ? count : inputCount()); ++i) {
        const QByteArray input = mutate(pool.at(qsizetype(random.bounded(quint32(pool.size())))), random);
        reader(input);
        if (pool.size() < 64 && input.size() < 64 * 1024)
            pool.append(input);
    }
}

} // namespace fuzz
