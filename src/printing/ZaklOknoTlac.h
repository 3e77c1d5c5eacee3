#pragma once

// The register window's order printing through the SQL work table: the print command
// BTNTLAC with its choice by installation, the routines that fill the login's work table
// with the current order and hand the template to the shell's print dispatcher, and the
// template choice of an order.
//
// The routines are the register window's (W_ZAKL) print methods; of the window they read
// only the key of the current row, so each takes that key.

#include "register/ZaklOkno.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace sql {
class Select;
}

// The values of one order row as both printing paths read them: a text ("" for a column
// the row has not) and a number.
class RiadokObjednavky
{
public:
    explicit RiadokObjednavky(const sql::Select &s) : s_(s) {}
    QString text(const QString &name) const;
    double cislo(const QString &name) const;
    const sql::Select &select() const { return s_; }

private:
    const sql::Select &s_;
};

// The buyer block of a printed order or voucher: the print department text of the settings
// (the office's name and IČO), at least 35 characters wide as the templates align it and
// never cut, so that the office's IČO at its end is printed.
QString TLACODDELENIE();

// The work table's layouts: the standard one, the same with its text columns collated
// ("Zimrava"), the one office's own ("Lomnava"), fifteen item lines ("Harvino") and the
// retired older layout.
enum class TlacVariant { standard, COLLATE, nvaros, patnastRiadkov, stara };

// What the fill of the work table leaves for the rest of the print.
struct TlacObjednavka {
    // zrusena: the clerk chose not to print a text the work table cannot hold whole.
    enum Vysledok { OK, chybaVytvorenia, chybaVyberu, nenajdena, chybaVlozenia, zrusena };
    Vysledok vysledok = OK;
    qlonglong cislo = 0;     // the order number
    double suma = 0;         // p_dan, unformatted
    QString predmet1;        // first item text, trimmed
    QString dicodod;         // the supplier's VAT (or tax) number as written into the table
    QString bezdph;          // chkbezDPH as text, when the table has the column
    QString textova;         // chktextova as text
    QStringList stlpce;      // the column definitions sent in the create
    QStringList hodnoty;     // the values sent in the insert
};

// Drops and creates the login's work table in the variant's layout, reads the order by its
// key and inserts its one row; every step committed or rolled back. A row is never left
// half filled: a failed insert leaves the table empty.
TlacObjednavka naplnTlacTabulku(TlacVariant variant, const QString &tmst);

// The order-printing routines. Each fills the work table and hands the chosen template to
// SHELLOKNO:TLAC. False when the work table could not be created or filled (reported).
bool BTNTLACCEZSQL(const QString &tmst, QString kind = QString());
bool BTNTLACCEZSQL_COLLATE(const QString &tmst, QString kind = QString());
bool BTNTLACCEZSQL_NVAROS(const QString &tmst, QString kind = QString());
bool BTNTLAC15CEZSQL(const QString &tmst);
// The retired routine: kept callable, called by nothing.
bool XXX20140522_BTNTLACCEZSQL(const QString &tmst);

// The print command of the register window's current row, by installation and setting.
void BTNTLAC(W_ZAKL &window, const QString &kind = QString());
void BTNTLAC15(W_ZAKL &window);
// The direct printing path (printing through SQL off), which its own module hands in;
// without it the command says that the function is not available.
std::function<void(W_ZAKL &window, const QString &kind)> &tlacPriama();
std::function<void(W_ZAKL &window)> &tlacPriama15();

// The template of an order: its bare file name ("Objednavka.doc", "ObjednavkaTs_bezDPH.doc",
// "Objednavka200.doc", ...).
QString VYBERVZOROBJEDNAVKY(const QString &textFlag, const QString &measured, const QString &vatFree,
                            const QString &kind, double total);

// Helpers that the order prints through SQL and on the direct path share.
namespace sql {
class Select;
}
// The supplier's VAT number of the order on the select's current row, as stored: the
// address book's column (DANICO, DICO) by the order's rodcis when orders are linked to the
// address book (nothing for a key that is no number), else DICO of the older address
// list by the order's ico_rc.
QString dicoDodavatela(const sql::Select &order, const QString &addressBookColumn);
// The handler's telephone or e-mail (column) from the contact codebook, by the name as the
// order stores it (as the database's = compares it); empty for no name.
QString kontaktVybavujuceho(const QString &handler, const QString &column);
// The budget line as printed: the order's text and, unless it is long or the office keeps
// no budget, the classification codes after it.
QString rozpoctovyRiadok(const sql::Select &order);
// The decimals an order's quantities are printed with on every route: those the orders
// table keeps them with, or two where the table keeps whole numbers and the office shows
// quantities with two decimals; 0 prints whole numbers.
int desatinyMnozstva();
// The width of a quantity column: a sign, eight digits, the point and the decimals.
int sirkaMnozstva(int decimals);
// A quantity as printed with those decimals, "." as the decimal point: right-aligned in the
// fixed form 8.2 (with other decimals likewise five whole digits), a larger one whole.
QString mnozstvoText(double quantity, int decimals);
// The VAT-free flag a print uses: the order's own, and at the Sedlava installation ".T."
// for every supplier without a Slovak VAT number.
QString priznakBezDphObjednavky(const QString &orderFlag, const QString &supplierVatNumber);
// The approval steps of that signature copy ("prednosta" or "starosta") done for the order
// with the key (tmst) in the approval workflow; nothing when the count failed (said).
std::optional<int> podpisoveKroky(const QString &tmst, const QString &kind);
// The automatic signature copy of an ordinary print in the approval workflow: the head of
// office's copy (the mayor's above the limit) is filed in the archive without being shown,
// unless the archive holds it already. folder is "Objed\\" or "Objedsql\\".
void automatickaPodpisovaKopia(const QString &folder, const QString &textFlag, const QString &measured,
                               const QString &vatFree, double total, qlonglong number);

// The register's print buttons (put in place for the program in app/Registracia.cpp).
class PrikazyTlace final : public PrikazyTlaceZakl
{
public:
    void BTNTLAC(W_ZAKL &window) const override;
    // The request's copy ("ziadanka").
    void BTNTLAC1(W_ZAKL &window) const override;
    // While document circulation is on: the head-of-office copy ("prednosta"), true.
    bool tlacPrednostu(W_ZAKL &window) const override;
};
