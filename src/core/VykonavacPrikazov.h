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
class KeptTransaction;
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

// What a step of work inside a transaction that its caller began and ends writes through (the
// write step of the routine of money writes, budget/ZapisPenazi.h): statements, and reads
// (sql::Select on spojenie()), on the transaction's connection. It can neither commit nor roll
// back: it has no such call, and while it lives nothing on its connection commits or rolls
// back and no statement that begins, ends or goes back in a transaction runs
// (sql::KeptTransaction), each try refused with the statement's box. The caller asks
// koniecOdmietnuty() after the step and refuses its work where the step tried.
class PrikazyKroku final
{
public:
    explicit PrikazyKroku(sql::Connection &spojenie);
    ~PrikazyKroku();
    PrikazyKroku(const PrikazyKroku &) = delete;
    PrikazyKroku &operator=(const PrikazyKroku &) = delete;

    // A statement in the transaction; false after a failure (shown where showErrors).
    bool STMTEXEC(const QString &statement, bool showErrors = true);
    // The error of the last statement STMTEXEC ran (empty after a success).
    const sql::ErrorInfo &poslednaChyba() const;
    // The transaction's connection, for reads.
    sql::Connection &spojenie() const { return spojenie_; }
    // Whether the step tried to commit, roll back or send a statement that would (refused).
    bool koniecOdmietnuty() const;

private:
    sql::Connection &spojenie_;
    std::unique_ptr<sql::KeptTransaction> drzana_;
    std::unique_ptr<sql::ErrorInfo> chyba_;
};

// What both executors do with a statement on the connection: an empty statement refused with
// its box, the statement traced, then run (vykonajNaSpojeni); its error, or none, in `chyba`.
bool vykonajPrikaz(sql::Connection *spojenie, const QString &statement, bool showErrors, sql::ErrorInfo *chyba);
// The commit of the connection as both executors make it (VykonavacPrikazov::COMMIT).
bool potvrdNaSpojeni(sql::Connection *spojenie);
