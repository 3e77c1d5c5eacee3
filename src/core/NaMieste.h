#pragma once

// The implementation of an interface that a lower subsystem calls and a later one provides
// (the recomputations, the register's and the budget page's commands). The program puts its
// implementations in place once, in app/Registracia.cpp, where every one is named: an
// implementation that misses a method of its interface, or one left out, does not compile. A
// test puts its own in place for as long as an object lives, and what was there before comes
// back when it ends.
//
// Where nothing is in place the caller says so in words (a command is not available, a money
// write is refused): it never goes on as if the work were done.

#include <cstddef>

template <class Rozhranie>
class NaMieste
{
public:
    // What is in place now: what the object made last of those alive puts there; null when
    // nothing is.
    static const Rozhranie *aktualne() { return vrch_ ? vrch_->implementacia_ : nullptr; }

    // Puts `implementacia` in place while this object lives; a null pointer puts none there
    // (a test of what the program does without it).
    explicit NaMieste(const Rozhranie &implementacia) : NaMieste(&implementacia) {}
    explicit NaMieste(std::nullptr_t) : NaMieste(static_cast<const Rozhranie *>(nullptr)) {}
    // Whichever ends first, what was put in place after it stays in place.
    ~NaMieste()
    {
        if (vrch_ == this) {
            vrch_ = pod_;
            return;
        }
        for (NaMieste *n = vrch_; n; n = n->pod_)
            if (n->pod_ == this) {
                n->pod_ = pod_;
                return;
            }
    }
    NaMieste(const NaMieste &) = delete;
    NaMieste &operator=(const NaMieste &) = delete;

private:
    explicit NaMieste(const Rozhranie *implementacia) : implementacia_(implementacia), pod_(vrch_) { vrch_ = this; }

    const Rozhranie *implementacia_;
    NaMieste *pod_;
    static inline NaMieste *vrch_ = nullptr;
};
