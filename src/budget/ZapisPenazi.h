#pragma once

// The one routine every write that commits money goes through: a new document, a change, a
// copy, a delete, a restored order, a correction, and the contract, miscellaneous, voucher and order
// forms' saves. Given the write, it
//
//   opens the transaction on the context's connection (the program's: the write connection)
//     and takes the office's lock of money (core/ZamokPenazi.h) before it reads anything;
//   works out what the document committed before the write, on which line, from the
//     accounting rows (a document that exists before it), and, where the lines are weighed,
//     what it and the documents sharing a payment with it by its number added to their lines;
//   makes the write through its executor, which names the row it wrote; the write can neither
//     commit nor roll back, and a write that tried, or after which the routine's transaction no
//     longer stands, is refused in words;
//   finds that row (a write that reached no row is not saved);
//   finds every line the write can change: the document's line, the line it left, and the
//     lines of the documents that share a payment with it by its number as it was and as it
//     is (their shares follow the write);
//   works out what each of those lines carries (drawing and commitments) after the write, from
//     the rows (never from globals or the budget work table), and before it: the same less
//     what the documents the write can move add to it now, plus what they added before the
//     write (a document sharing a payment by the new number only: as the rows stand without
//     the written document, in a savepoint undone after);
//   runs the budget check of each line as it is, knowing whether the write raised what that
//     line carries: a write that leaves any line it raised below 0 is refused (centre 1105 and
//     the office's setting only warn, line by line); a write that raises no line passes. The
//     document's own line gives the dialog's figures; the others are named in it, a line
//     outside the user's restriction read without it and named without figures;
//   commits, or rolls everything back after a refusal or any failed or timed-out step;
//
// and answers with one verdict that is exactly what is stored. Windows show the verdict and
// decide nothing: what they report as saved is saved, what they report as not saved is not.
//
// While a step waits for another workstation's lock, the wait window says what is waited for
// and lets the clerk stop: the write is then rolled back and said not saved.

#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"

#include <QString>

#include <functional>
#include <optional>

class PrikazyKroku;
class QWidget;

using InaKontrola =
    std::function<bool(const RiadokRozpoctu &, const KontrolovanyDoklad &, std::optional<VerdiktRozpoctu> *verdikt)>;

struct ZapisPenazi {
    // The stem of the document's year table: "objednavky", "dod_zmluvy", "rozne", "platobne".
    QString agenda;
    // The key of a document that exists before the write (a change, a correction, a
    // restore); empty for a new document.
    QString kluc;
    // The write inside the routine's transaction, through the routine's executor on the
    // context's connection (core/VykonavacPrikazov.h), which can neither commit nor roll back:
    // the key of the document it wrote, empty after a failure it has shown. It writes the
    // document's own rows and none of the accounting system's: the write's steps, before it and
    // after it, share one read of the invoices (KontextPenazi::citania). A write that tried to
    // end the transaction, or after which it no longer stands, is refused in words.
    std::function<QString(PrikazyKroku &krok)> zapis;
    // The write deletes the document of `kluc` (a move into the deleted ones): nothing of it is
    // left after, and the lines weighed are those the documents that shared a payment with it
    // stand on, its own among them, where their shares raised them.
    bool vymaz = false;
    // The budget check applies to the write (the context's accounting control decides
    // further; the routine leaves the orders' non-budget line unchecked).
    bool kontrola = true;
    // A check put in place of the system's on the document's own line (the forms' seam for a
    // test's own): it gets the line and the document as the system's check would, answers true
    // when it refuses the write, and puts the verdict its dialog is to show, if any, into the
    // third. Every other line the write changes is weighed and checked as without it.
    InaKontrola inaKontrola;
    // What the wait window names while a step waits for another workstation's lock.
    QString coSaCaka;
};

struct VerdiktZapisu {
    enum Stav {
        Ulozeny,    // committed: the document is stored as written
        Zamietnuty, // the budget check refused the write: nothing of it is stored
        Neulozeny,  // a step failed, timed out, was stopped or reached no row: nothing is stored
    };
    Stav stav = Neulozeny;
    // The key of the document stored (Ulozeny), else as far as the write got.
    QString kluc;
    // The budget check's verdict where it ran and the write ended by it (stored or refused).
    std::optional<VerdiktRozpoctu> rozpocet;
    // What the document commits on its line once written (where it was worked out).
    Suma zavazok;

    bool ulozeny() const { return stav == Ulozeny; }
};

// Makes the write as above with the inputs of `kontext` (the office's switches, the user's
// restriction, the recomputations: kontextPenazi of the write's agenda), which the check and the
// recomputation are handed in turn. Every failure has shown its box by the time it returns; the
// budget dialog has not (ukazVerdikt shows it, once the transaction has ended).
VerdiktZapisu zapisPenazi(const ZapisPenazi &zapis, const KontextPenazi &kontext);

// The budget check's dialog of a verdict, owned by `owner`: nothing when the check did not
// run or the write was not stored for another reason than the check.
void ukazVerdikt(QWidget *owner, const VerdiktZapisu &verdikt);
