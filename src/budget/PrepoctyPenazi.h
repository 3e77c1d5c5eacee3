#pragma once

// The recomputations the money path hands its work to: the reconciliation's
// (reconciliation/PrikazyKontrol.h), put in place for the program in app/Registracia.cpp
// (core/NaMieste.h). Each money write's context takes the ones in place when it is built
// (kontextPenazi). A context without one refuses every write that needs it, with a message
// naming what is missing: stored sums are never trusted in its place.

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

struct KontextPenazi;
struct RiadokRozpoctu;

// The statement of what a line's orders commit (PrepocetDokladov::zavazkyObjednavokRiadku), and
// the work table it reads, made for it in the caller's transaction and dropped when the last
// copy of `praca` goes: read the statement while holding the value.
struct ZavazkyObjednavok {
    QString dotaz;
    std::shared_ptr<const void> praca;
};

class PrepocetDokladov
{
public:
    // The paid and remaining sums of an agenda's documents ("objednavky", ...) that the
    // condition selects (terms beginning " and "), worked out from the accounting rows inside
    // the caller's transaction on the context's connection and left uncommitted. False after a
    // reported failure.
    virtual bool prepocitajDoklady(const KontextPenazi &kontext, const QString &agenda, const QString &podmienka) const = 0;
    // What the orders of a budget line outside centre 1105 commit there, as the accounting rows
    // have them now, in one statement: one row for each order of the line, with its key
    // (tmst_s), number (cislo_s), month (mesiac_s), what it commits (zavazok_s) and whether that
    // is its stored figure (zlozite_s 1: an order that may share a payment with another
    // document, which the caller works out through prepocitajDoklady before it reads the
    // statement). Empty where every order of the line counts as stored, worked out through
    // prepocitajDoklady; nothing after a reported failure. What the statement reads besides the
    // tables (a work table made for it) goes when the last copy of the value goes.
    virtual std::optional<ZavazkyObjednavok> zavazkyObjednavokRiadku(const KontextPenazi &, const RiadokRozpoctu &) const
    {
        return ZavazkyObjednavok();
    }
    // The year's invoices naming lists, contracts or numbers after blanks, which the ledger's
    // steps of the context's write share (CitaniaZapisu::zoznamyFaktur), read now where none
    // are read yet. False after a reported failure.
    virtual bool precitajZoznamyFaktur(const KontextPenazi &) const { return true; }

protected:
    ~PrepocetDokladov() = default;
};

class PrepocetSpolocnychPlatieb
{
public:
    // The paid and invoiced sums of the documents, of every agenda, that share a payment with
    // the documents of the number `cislo` of the agenda but the write's own of the key `kluc`
    // (worked out with its line), worked out again inside the caller's transaction once a write
    // changed or deleted such a document: their shares follow it in that write, on other lines
    // too. False after a reported failure.
    // The documents it worked out go into the last (their agenda and a condition selecting them,
    // terms beginning " and "), so that the write weighs their lines too.
    virtual bool prepocitajSpolocne(const KontextPenazi &kontext, const QString &agenda, const QString &cislo,
                                    const QString &kluc, QList<std::pair<QString, QString>> *doklady) const = 0;

protected:
    ~PrepocetSpolocnychPlatieb() = default;
};

// The two a context carries; null where none was in place when it was built.
struct PrepoctyPenazi {
    const PrepocetDokladov *dokladov = nullptr;
    const PrepocetSpolocnychPlatieb *spolocnych = nullptr;
};
