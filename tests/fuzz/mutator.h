#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace fuzz {

// How many inputs each reader gets and where the generator starts.
int inputCount();
quint32 seed();

// A mutation of the input: bits flipped, bytes set to the values readers stumble on, slices
// repeated (deep nesting, long runs), removed or overwritten with extreme numbers.
QByteArray mutate(const QByteArray &input, QRandomGenerator &random);

// Runs the reader on `count` mutations of the seeds (inputCount() when 0), each mutated from a
// seed or from an earlier mutation.
void run(const QList<QByteArray> &seeds, const std::function<void(const QByteArray &)> &reader, int count = 0);

} // namespace fuzz
