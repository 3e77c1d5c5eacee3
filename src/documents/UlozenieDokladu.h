#pragma once

// What the supplier-contract, miscellaneous-document and voucher forms share beyond their
// layouts: the budget lines their combos list, the budget check of a save, the budget-line
// description of a stored document; the test that the row a change names still lives is the
// document-form base's (DOKLADCHYBA).

#include <QString>
#include <QVariant>

#include <functional>

namespace gui {
class Window;
}

// The logged-in user's budget work table, which the forms' budget-line lists read. With
// accounting control on, start-up has made and filled it; without, start-up makes none,
// so the first list makes it and fills it from the year's budget. True when the table can
// be read; false after one box that says so (the list then stays empty).
bool PRIPRAVPOMROZPOCET();

// The budget check of a save (W_CERPROZP). It gives the form its verdict (the form's
// ZAKAZZAPISU) while it is built, on the write connection, so an insert runs it inside its
// own transaction: the new row counts, and no other workstation sees it before the
// verdict. Its dialog is shown by UKAZKONTROLUDOKLADU once the transaction has ended, so
// no lock is held while the clerk reads it.
void KONTROLUJDOKLAD(gui::Window *form, const QVariant &tmst, double amount);
void UKAZKONTROLUDOKLADU();


// The insert of a new document: the row goes in under a key no other workstation holds
// (VLOZNOVYRIADOK builds the statement with `insert` for each key it tries) and, with
// accounting control on, the budget check (`zakaz`, true on a veto) reads in the same
// transaction on the write connection, so it counts the new document; a veto rolls the
// whole save back, and other workstations never see or count a refused document. The key
// on success, "BAD" after a veto, an empty text after a failure (rolled back); the check's
// dialog has been shown either way.
QString VLOZDOKLAD(const std::function<QString(const QString &kluc)> &insert, const std::function<bool()> &zakaz);
