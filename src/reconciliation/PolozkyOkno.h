#pragma once

// The dialog POLOZKYOKNO "Predpisy a účtovné položky": what the accounting system holds
// behind one budget line (the current-document budget codes) and, when opened for a
// document, behind the document's number: the invoices of the line and the partner, the
// invoices that carry the number on another line or of another partner, every posting of
// the line with how it is paired, and the cash-desk documents whose variable symbol gives
// the number. It only reads.
//
// The register's "Položky" opens it for the current document, the budget page's "Zobraz
// položky" for the selected budget line.

#include "platform/gui/window.h"

class W_ZAKL;

class POLOZKYOKNO : public gui::DialogWindow
{
    Q_OBJECT
public:
    // document: opened for a document (the number, partner and amount count).
    POLOZKYOKNO(QWidget *owner, bool document);

    static const gui::ControlSpec controls[];

    void POSTINIT(bool document);
    POLOZKYOKNO *PRIDAJCOLUMN(gui::Control &list, const QString &name, int width, const QString &caption, bool right = false);
    void BTNOK() { endDialog(1); }
    int Show() { return showModal(); }

private:
    // The lists are filled up to the first query that fails.
    bool napln(bool document);
};

// The register's "Položky": the current row's number, partner, amount, key and budget
// codes (each fitted to its width) into the current-document values, then the dialog.
void polozkyZRegistra(W_ZAKL &okno);
// The budget page's "Zobraz položky" after it set the budget codes.
void polozkyZRozpoctu(QWidget *owner, bool document);
