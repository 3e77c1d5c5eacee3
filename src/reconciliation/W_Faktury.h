#pragma once

// The invoice pairing window W_FAKTURY "[Faktúry]": one document of the register window
// (order, supplier contract, miscellaneous document or payment voucher) with the year's
// supplier invoices of the accounting system in three views (the unpaired invoices of the
// document's budget line, all invoices of the line, all invoices of the partner) and the
// internal postings of the line that belong to no invoice.
//
// The pairing commands write the document's number into an invoice's pairing column
// (objed, for contracts zmluva) or a row of the hand-pairing table trans_dc_fk, and
// recompute the document's sums in the same transaction, so a pairing and the sums that
// follow from it are stored together or not at all. Then the register is refreshed on the
// document and the window closes.
//
// The window is modeless. It keeps the document it was opened for (number, partner, key,
// budget line, agenda): the register may move to another row and another command may
// change the process-wide current-document values meanwhile, and the window still shows
// and writes its own document. A user who may only read sees the lists but cannot pair.

#include "core/Suma.h"
#include "platform/gui/window.h"
#include "register/ZaklOknoZaznam.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace sql {
class Select;
}
class W_ZAKL;

// The invoice browse of the pairing window: the rows of the last invoice query.
class W_FAKTURY_SUB : public gui::DataWindow
{
    Q_OBJECT
public:
    W_FAKTURY_SUB(QWidget *owner, int controlId = 101, const QString &agenda = QString());
    void POSTINIT(const QString &agenda);

#define FAKTURY_SUB_POLE(N)                                                                                           \
    QVariant N() const { return fieldGet(QStringLiteral(#N)); }
    FAKTURY_SUB_POLE(DAT_PLN)
    FAKTURY_SUB_POLE(DAT_VYS)
    FAKTURY_SUB_POLE(ICO)
    FAKTURY_SUB_POLE(IDVL)
    FAKTURY_SUB_POLE(OBJED)
    FAKTURY_SUB_POLE(PODNIK)
    FAKTURY_SUB_POLE(SK_TOT)
    FAKTURY_SUB_POLE(STAVUHR)
    FAKTURY_SUB_POLE(TEXTFA)
    FAKTURY_SUB_POLE(UHRADENE)
    FAKTURY_SUB_POLE(VARSYM)
    FAKTURY_SUB_POLE(EVC)
    FAKTURY_SUB_POLE(ZMLUVA)
#undef FAKTURY_SUB_POLE
};

// A second, smaller invoice browse that nothing opens.
class W_FAKTURY_SUB1 : public gui::DataWindow
{
    Q_OBJECT
public:
    W_FAKTURY_SUB1(QWidget *owner, int controlId = 101);
    QVariant OBJED, SUMA, EVC, POPIS, STAV;
};

class W_FAKTURY : public gui::DataWindow
{
    Q_OBJECT
public:
    // The document the window is for, as the register's row held it.
    struct DOKLAD {
        QString agenda;  // "objednavky", "dod_zmluvy", "rozne", "platobne"
        QString cislo;   // trimmed
        QString partner; // rodcis, trimmed
        QString tmst;    // the record key, trimmed
        Suma suma;
        QString hs, pol, od, sk, tr, pt, ucet, zdroj, kodeu; // as the row holds them
        // The partner's IČO as the register shows it (ico_rc), trimmed; empty when the
        // document has none. The window shows it and finds the partner's invoices by it as
        // well as by the partner's key, whichever the accounting system keeps.
        QString ico;
    };

    // owner: the shell; reg: the register window it was opened from.
    W_FAKTURY(QWidget *owner, ZaklRegister reg, const DOKLAD &doklad);
    ~W_FAKTURY() override;

    static const gui::ControlSpec controls[];

    void POSTINIT();
    W_FAKTURY *METREFRESOBJ();
    W_FAKTURY *METREFRESZMLUVY();
    std::unique_ptr<sql::Select> HLADAJFAKTURYOBJ();
    std::unique_ptr<sql::Select> HLADAJFAKTURYZMLUVY();
    W_FAKTURY *HLADAJUCTPOLOZKY();
    void BUTTONCLICK(const gui::Event &event);
    void BTNNAVRAT();

    // Invoices.
    void BTNPARUJ();
    void BTNPARUJ1();
    void BTNPARUJZRUS();
    bool BTNPOLOZKY(bool check = false);
    // Internal postings.
    void BTNPARUJUCT();
    void BTNZRUSUCT();

    const DOKLAD &dokladOkna() const { return doklad_; }
    W_FAKTURY_SUB *podokno = nullptr;

private:
    // The agenda's refresh (none for an unknown agenda).
    void refresh();
    // Fills the posting list, runs the invoice query given and, when it ran, shows the
    // document's header and the invoices found.
    W_FAKTURY *obnov(std::unique_ptr<sql::Select> (W_FAKTURY::*dotaz)());
    std::unique_ptr<sql::Select> hladajFaktury(const QString &column);
    // The pairing column of the window's agenda.
    QString stlpec() const;
    bool zmluvy() const;
    bool zapisPovoleny();
    // Writes the invoice's new pairing value (computed from the stored one inside the
    // transaction), a further statement when given, and recomputes the document's sums;
    // false when nothing was stored.
    bool zapisParovanie(const QString &idvl, const QString &column,
                        const std::function<QString(const QString &stored)> &newValue, const QString &also = QString());
    // One or two statements on trans_dc_fk and the recomputation, one transaction.
    bool zapisUcet(const QStringList &statements);
    // Refreshes the register on the window's document and closes the window.
    void hotovo(bool refreshRegister = true);

    // The current invoice of the list: its id and the number its pairing column holds.
    struct Faktura {
        QString idvl, drzane;
    };
    // The opening of the invoice commands: false for a user who may only read, and after
    // the box "Prázdny parameter ID" when no invoice is current. With a question (pairing
    // and adding a pairing) the budget-line comparison runs first and a mismatch asks it,
    // and a document without a number gives "Prázdny parameter CisObjed".
    bool vybranaFaktura(Faktura &f, const QString &column, const QString &otazka = QString());

    // The selected posting of the list, with the values that name its pairing rows.
    struct UctPolozka {
        QString id, idpolro, objed;
        QString porro; // the line number as SQL text
        // " where id=... and porro=...", with its journal line when sRiadkom and it has one.
        QString kde(bool sRiadkom) const;
    };
    // The opening of the posting commands: false for a user who may only read, after the
    // box "Chyba" / "Neoznačená položka" when no posting is selected, and, when sparovana,
    // after "Upozornenie" / "Položka nie je spárovaná" for a posting paired with nothing.
    bool vybranaPolozka(UctPolozka &p, bool sparovana);

    ZaklRegister reg_;
    DOKLAD doklad_;
    std::unique_ptr<sql::Select> faktury_;
};

// The register's "&Párovanie": the pairing window for the current row (nothing on an
// empty list).
void parujZRegistra(W_ZAKL &okno);
