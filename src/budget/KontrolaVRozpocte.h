#pragma once

// The budget check of a write that commits money: how much of the document's budget line
// stays available once the document counts, and whether the write is refused. It is a plain
// function of the line, the document, the connection and the money path's context (the
// office's switches, budget/KontextPenazi.h); it shows nothing but the boxes of
// its own failures, and its verdict is what the dialog "Kontrola v rozpočte" (W_CERPROZP)
// shows.
//
// It counts the line as the rows say at that moment, read on the given connection: a save
// passes its write connection and calls it inside its own transaction, after its write, so
// the document counts as written, and another workstation's write of the same line waits
// for the end of this one and counts it in turn. The line's budget comes from the accounting
// system's budget rows as they are then, chosen as the refill chooses the work table's lines
// (rozpocetRiadku; the work table only serves the lists), and a line the accounting system no
// longer holds for the user refuses the write with a message; its drawing from the year's postings of the line's key, by the drawing's own
// statement narrowed to that key (never the work table's kept drawing); and what the four
// kinds of document still commit on it, once the line's documents' paid and remaining sums
// have been worked out again from the accounting rows (the context's recomputation), so that a
// payment booked or a sum stored by another workstation since counts, and no remainder a
// form or a skipped run left is trusted. A document commits what remains of it, never less
// than nothing (zavazokDokladu): an overpaid document frees none of the line's budget.
//
// Where the check runs: every money write's routine (budget/ZapisPenazi.h: a document form's
// insert and change, a restored order, every correction), only with accounting control on;
// the dialog's own POSTINIT for a form that builds W_CERPROZP itself.

#include "budget/KontextPenazi.h"
#include "core/Agendy.h"
#include "core/Suma.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// A budget line: its nine codes as the document stores them.
struct RiadokRozpoctu {
    QString pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu;

    // The line of the document being saved: G_SELECTED_POL ... G_SELECTED_KODEU, which the
    // form's save command sets from its fields.
    static RiadokRozpoctu vybrany();
    // The documents on the line, each code compared with its own column (so the columns'
    // indexes find them): " pol='...' and od='...' ...".
    QString podmienka() const;
    // Centre 1105 (its hs as the statements' hs='1105' compares it) only warns about an
    // overdraft, and counts as its drawing what its documents on the account have paid.
    bool centrum1105() const;
    // The nine codes as the line is named to a clerk, each without the blanks (spaces) after
    // it, which the statements' = does not count; a blank before a code stays, so that two
    // lines the database tells apart are named apart. Never compared: lines are one where
    // tenIstyRiadok says so.
    QString text() const;
};

// The document the check counts.
struct KontrolovanyDoklad {
    // The stem of its year's table ("objednavky", "dod_zmluvy", "rozne", "platobne"): the
    // kind whose sum the amount joins.
    QString agenda;
    // The key of a document whose own stored commitment is left out (a change); empty for
    // one that counts as its row stands (just written).
    QString tmst;
    // What it commits in place of its row (0 when it counts as its row stands); below 0 it
    // commits nothing.
    Suma suma;
    // The write raises what the document commits on this line (a new document that commits
    // anything, a change to more, a document moved onto the line). Only such a write is
    // refused: one that lowers or keeps what the line commits passes, an overdraft of the
    // line then shown as a warning, so that the office can bring an over line back through
    // its forms.
    bool zvysuje = true;
};

// The verdict. A figure the check did not reach (it failed before) is empty.
struct VerdiktRozpoctu {
    std::optional<Suma> rozpocet;   // the line's budget
    std::optional<Suma> cerpanie;   // its drawing
    // What each kind commits on the line; the document's own kind with its amount.
    std::optional<Suma> objednavky, zmluvy, platobne, rozne;
    // The figure of an agenda among the four (the build fails on an agenda left without one).
    std::optional<Suma> &zavazok(MiestoAgendy agenda)
    {
        switch (agenda) {
        case MiestoAgendy::Objednavky:
            return objednavky;
        case MiestoAgendy::Zmluvy:
            return zmluvy;
        case MiestoAgendy::Rozne:
            return rozne;
        case MiestoAgendy::Platobne:
            return platobne;
        }
        return objednavky;
    }
    const std::optional<Suma> &zavazok(MiestoAgendy agenda) const { return const_cast<VerdiktRozpoctu *>(this)->zavazok(agenda); }
    std::optional<Suma> kDispozicii; // what stays available, to the cent: 0 itself passes
    bool prekrocene = false;           // the line is overdrawn (available below 0)
    bool zakaz = false;                // the write is refused (also after a failure)
    bool zlyhala = false;              // a query failed: its boxes have been shown
    // What the dialog says of a write that passes although the line is overdrawn or no longer
    // in the budget (empty: nothing to warn of).
    QString varovanie;

    // The other lines the write changes (the line a document left, the lines of the documents
    // sharing a payment with it), each checked as its own: named, with what stays available
    // there where the user may see that line's figures, whether the write raised what it
    // carries, and whether it refuses the write. A refusal of any of them refuses the write
    // (zakaz above, with inaPolozka).
    struct InaPolozka {
        QString riadok;                      // the nine codes as a clerk reads them
        std::optional<Suma> kDispozicii;   // none: outside the user's lines, or not reached
        bool zvysuje = false;
        bool prekrocena = false;
        bool zakaz = false;
    };
    std::vector<InaPolozka> ine;
    // The write is refused for another line than the document's own.
    bool inaPolozka = false;
    // The write deletes the document: it has no line of its own, every line it moves is among
    // the other lines.
    bool vymaz = false;

};

struct ObjednavkyRiadku;

// The check of the document on the line, read on the connection. A failed query never counts
// as enough budget: after its boxes (the select's own, then one naming the query with the
// statement) the verdict refuses the write. Amounts are counted and compared exactly at two
// decimals. The caller decides that the check runs (accounting control on). The write is
// refused when the line is then below 0 and the write raises what it commits on the line
// (KontrolovanyDoklad::zvysuje), unless overdrafts only warn (the office's switch in the
// context, centre 1105); a line the accounting system no longer holds refuses only a write that raises what
// it commits, and warns otherwise. `prepocitat`: false where the caller has worked out the
// line's documents (prepocitajRiadok) in the same transaction after its write, so that they
// are not worked out twice. `objednavky`: the line's orders as read for the write
// (objednavkyRiadkov), those taken as stored worked out by the caller before.
VerdiktRozpoctu overRozpocet(const RiadokRozpoctu &riadok, const KontrolovanyDoklad &doklad, sql::Connection &spojenie,
                             const KontextPenazi &kontext, bool prepocitat = true, const ObjednavkyRiadku *objednavky = nullptr);

// The paid and remaining sums of every kind's documents on the line worked out again through
// the context's recomputation of documents, on the connection inside the caller's transaction;
// false after a reported failure (a missing recomputation refuses with a message).
bool prepocitajRiadok(const RiadokRozpoctu &riadok, sql::Connection &spojenie, const KontextPenazi &kontext);

// The same for several lines and, where given, further documents of each kind (`dalsie`: by the
// kind's stem, conditions of terms beginning " and "), in one run of each kind that has a
// document among them, after one statement that counts them. `objednavkyZRiadkov`: the orders
// of the lines outside centre 1105 are left to the check's statement (overRozpocet with the
// same), but those `dalsie` names.
bool prepocitajRiadky(const QList<RiadokRozpoctu> &riadky, const QMap<QString, QStringList> &dalsie, sql::Connection &spojenie,
                      const KontextPenazi &kontext, bool objednavkyZRiadkov = false);

// The orders of a budget line outside centre 1105 as the check counts them (overRozpocet), read
// in one statement of the line's orders and postings (PrepocetDokladov::zavazkyObjednavokRiadku):
// what those counted from the accounting rows commit, and the keys (quoted) of those taken as
// stored, which may share a payment with another document (and the written document, which
// the write works out itself), to be worked out through the ledger before the check.
struct ObjednavkyRiadku {
    RiadokRozpoctu riadok;
    Suma zRiadkov;
    QStringList ulozene;
};

// The orders of each line outside centre 1105 so read (`vlastny`: the written document's key,
// taken as stored; in the provisional budget the working month's orders counted), into `out`,
// the numbers of those taken as stored into `cisla` (trimmed). True; false where the
// recomputation counts every order as stored (no statement: the lines are then worked out
// whole); nothing after a reported failure.
std::optional<bool> objednavkyRiadkov(const QList<RiadokRozpoctu> &riadky, const QString &vlastny, sql::Connection &spojenie,
                                      const KontextPenazi &kontext, std::vector<ObjednavkyRiadku> *out, QSet<QString> *cisla);

// A statement selecting the numbers of every kind's documents on the lines (one column c, each
// number trimmed of blanks), for the ledger of payments a write's runs share (CitaniaZapisu::
// zdrojSemien); empty for no line. `objednavkyZRiadkov`: without the orders of the lines
// outside centre 1105 (as prepocitajRiadky with the same).
QString cislaDokladovRiadkov(const KontextPenazi &kontext, const QList<RiadokRozpoctu> &riadky, bool objednavkyZRiadkov = false);

// The column of the agenda's documents that the provisional budget compares with the working
// month ("MesiacPlnenia", ...); empty for a kind the check counts in every month.
QString stlpecMesiaca(const QString &agenda);
