#pragma once

// The progress window of one recomputation run: the wait window hidden, a small window of the
// run's steps at the given height, closed when the run ends, however it ends.

#include <QPointer>
#include <QString>

class HODINYTEST;

class Priebeh
{
public:
    explicit Priebeh(int y);
    ~Priebeh();
    Priebeh(const Priebeh &) = delete;
    Priebeh &operator=(const Priebeh &) = delete;
    // The step being worked on, as the window's second line.
    void info(const QString &line2);

private:
    QPointer<HODINYTEST> okno_;
};
