#pragma once

// A front that may stand between the ODBC layer and a driver whose own database it reaches:
// the statements of a connection then pass through it, and it tells the layer what the
// driver cannot (when a statement waits for another connection's lock, a column's scale).
// The program registers none, and its statements reach the driver unchanged; the tests
// register one that puts the embedded engine's T-SQL rewriting in front of the SQLite ODBC
// driver, so that they run the system's statements through a real driver manager and driver.

#include "platform/sql/engine.h"

#include <memory>

namespace sql::odbc {

// What a front may ask of the connection it stands in front of, from execute().
class DriverLink {
public:
    // Runs one text on the driver as the layer runs a statement (its time limit, the wait hook,
    // its rows); `statement` is what an error names.
    virtual bool run(const QString &text, const QString &statement, detail::ResultSet &result, ErrorInfo &error) = 0;
    virtual bool autoCommit() const = 0;
    // Ends the driver's transaction (committed or rolled back), saying nothing of a failure.
    virtual void endTransaction(bool commit) = 0;

protected:
    ~DriverLink() = default;
};

// The front of one connection. Every call comes from the connection's owner (see
// statement_thread.h): lockWaitMs() and cancel() while a statement runs on the connection's
// thread, the others while none does.
class DriverFront {
public:
    virtual ~DriverFront() = default;
    // Runs a statement text, the driver's part of it through link.run().
    virtual bool execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error, DriverLink &link) = 0;
    // The connection's transaction has ended (committed, rolled back, its statement stopped).
    virtual void transactionEnded() {}
    // A statement begins on the driver, with its time limit in seconds (0: none), and ends.
    virtual void statementBegins(int timeoutSeconds) = 0;
    virtual void statementEnds() = 0;
    // How long the running statement has waited for another connection's lock (ms), -1 while
    // it does not wait for one.
    virtual int lockWaitMs() const = 0;
    // The wait hook stopped the running statement: the front ends it at its next step (the
    // driver's own cancel is not called).
    virtual void cancel() = 0;
    // The scales of the result's approximate number columns (0-based `columns`) as the
    // statement's text `textRun` declares them, where the driver drops them.
    virtual void declaredScales(const QString &textRun, QList<FieldInfo> &fields, const QList<int> &columns) const = 0;
};

// Makes the fronts; one is registered for the process, before its first connection.
class DriverFrontMaker {
public:
    virtual ~DriverFrontMaker() = default;
    // The connection string as the driver is to get it.
    virtual void prepare(const ConnectionSettings &settings, QString &connectString) const = 0;
    // Right after the driver connected, on the same thread: false, with the error, where a
    // front was due and could not be made; `front` stays null where the driver's database is
    // its own.
    virtual bool make(const ConnectionSettings &settings, const QString &connectString, const QString &serverName,
                      std::unique_ptr<DriverFront> &front, ErrorInfo &error) const = 0;
};

void setDriverFrontMaker(const DriverFrontMaker *maker);

} // namespace sql::odbc
