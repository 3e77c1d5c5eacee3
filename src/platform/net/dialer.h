#pragma once

#include <QString>

#include <functional>

namespace net {

// The dial-up connection object of the mail classes. This computer reaches the network
// through a permanent connection, so there is nothing to dial: verifyConnection() finds
// the connection present and hangUp() has nothing to end. The owner's notification
// (code, this object) is kept for code that asks it, and is never called from here.
class Dialer
{
public:
    using Notify = std::function<bool(int code, Dialer &dialer)>;

    explicit Dialer(Notify owner = {}) : owner_(std::move(owner)) {}

    bool verifyConnection() { return true; }
    void hangUp() {}
    QString errorDescription() const { return error_; }
    const Notify &owner() const { return owner_; }

private:
    Notify owner_;
    QString error_;
};

} // namespace net
