#pragma once

// Where the statements of a write run and how its transaction ends: the shell's executor on
// the write connection (SHELLOKNO) for the windows, or the executor of a connection its holder
// names (VykonavacNaSpojeni). The money path takes the one its context names
// (budget/KontextPenazi.h), so that a write runs wholly on the connection it is given.

#include <QString>

#include <memory>

namespace sql {
class Connection;
struct ErrorInfo;
} // namespace sql

class VykonavacPrikazov
{
public:
    // A statement on the executor's connection; the caller commits or rolls back. False after a
    // failure (shown where showErrors).
    virtual bool STMTEXEC(const QString &statement, bool showErrors = true) = 0;
    // True only when the connection's work is stored. A commit that fails is shown ("Chyba pri
    // zápise" and the server's error) and its work rolled back, so nothing of it stays pending
    // or is taken for saved.
    virtual bool COMMIT() = 0;
    virtual bool ROLLBACK() = 0;

protected:
    ~VykonavacPrikazov() = default;
};

// The executor of a connection its holder keeps open while the executor is used.
class VykonavacNaSpojeni final : public VykonavacPrikazov
{
public:
    explicit VykonavacNaSpojeni(sql::Connection *spojenie);
    ~VykonavacNaSpojeni();
    VykonavacNaSpojeni(const VykonavacNaSpojeni &) = delete;
    VykonavacNaSpojeni &operator=(const VykonavacNaSpojeni &) = delete;

    bool STMTEXEC(const QString &statement, bool showErrors = true) override;
    bool COMMIT() override;
    bool ROLLBACK() override;
    // The error of the last statement STMTEXEC ran (empty after a success).
    const sql::ErrorInfo &poslednaChyba() const;

private:
    sql::Connection *spojenie_;
    std::unique_ptr<sql::ErrorInfo> chyba_;
};

// What both executors do with a statement on the connection: an empty statement refused with
// its box, the statement traced, then run (vykonajNaSpojeni); its error, or none, in `chyba`.
bool vykonajPrikaz(sql::Connection *spojenie, const QString &statement, bool showErrors, sql::ErrorInfo *chyba);
// The commit of the connection as both executors make it (VykonavacPrikazov::COMMIT).
bool potvrdNaSpojeni(sql::Connection *spojenie);
