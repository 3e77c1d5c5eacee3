#pragma once

// The register window W_ZAKL: the working year's documents of one agenda (orders,
// supplier contracts, miscellaneous documents, payment vouchers) as a filtered, sorted
// and coloured list with its sums, and the embedded browse W_ZAKL_SUB that shows it.
//
// A window keeps the agenda it was opened with (G_AGENDA_TABLE at its creation): other
// commands change the process-wide agenda while it is open (a second register, the
// financial-control window, the recomputations), and its refreshes and statements must
// stay on its own table. After each refresh's recomputation the process-wide agenda is
// set to the window's, as the recomputation of its agenda leaves it.
//
// The shell opens the window through its registry: registrujZaklOkno() hands the creation
// to rozsirenia().W_ZAKL, so the shell's agenda commands (_OBJEDNÁVKY, ...) and OPENZAKL
// open it.

#include "core/Zoznamy.h"
#include "platform/gui/window.h"
#include "register/ZaklOknoDotaz.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace sql {
class Select;
}

class W_ZAKL;

// The embedded browse of the register: the list of documents, its columns by agenda,
// year, installation and settings, and the fields of the row under the cursor.
class W_ZAKL_SUB : public gui::DataWindow
{
public:
    W_ZAKL_SUB(W_ZAKL *owner, int controlId = 104);

    // Removes, renames and reformats the columns (run once by the constructor).
    void POSTINIT();

    // The browse columns in their order before the set-up: field, caption, width in
    // characters, field format, text and background colour.
    using Stlpec = StlpecOkna;
    static const Stlpec stlpce[];

    // The fields of the current row (empty without a list or a row).
    POLEOKNA(ZVYSP_DAN)
    POLEOKNA(ZDROJ)
    POLEOKNA(UHRFAKT)
    POLEOKNA(UCET)
    POLEOKNA(TR)
    POLEOKNA(TMST)
    POLEOKNA(SUMAFAKT)
    POLEOKNA(SK)
    POLEOKNA(RODCIS)
    POLEOKNA(PT)
    POLEOKNA(PRIEZVISKO)
    POLEOKNA(PRAV)
    POLEOKNA(POL)
    POLEOKNA(P_DAN)
    POLEOKNA(OD)
    POLEOKNA(KOREKCIA)
    POLEOKNA(HS)
    POLEOKNA(DATVYSTAV)
    POLEOKNA(CMBROZP)
    POLEOKNA(CISLO)
    POLEOKNA(CBVYBAVENA)
    POLEOKNA(EP_DAN)
    POLEOKNA(EZVYSP_DAN)
    POLEOKNA(KODEU)
    POLEOKNA(KS)
    POLEOKNA(DODLEHOTA)
    POLEOKNA(POZN)
    POLEOKNA(ICO_RC)
    POLEOKNA(CHKZVEREJNIT)
    POLEOKNA(VYSTAVOVATEL)
    POLEOKNA(CFAKTURY)
    POLEOKNA(CMBVYBAVUJE)
    POLEOKNA(STAVOBEHU)
    POLEOKNA(DICO)

private:
    QString agenda_;
};

class W_ZAKL : public gui::DataWindow
{
public:
    explicit W_ZAKL(QWidget *owner);
    ~W_ZAKL() override;

    static const gui::ControlSpec controls[];
    static const char *const tabOrder[];

    // Set-up by agenda, settings, installation and rights; the first refresh.
    void POSTINIT();
    void BUTTONCLICK(const gui::Event &event);
    void LISTBOXSELECT(const gui::Event &event);
    void NAPLNCISELNIKY();
    // Budget lines (empty what) or cost centres ("stred"); false when the query failed.
    bool NAPLNCMBROZP(const QString &what = QString());
    void PREVALIDATE() {}

    // The list query: position "K" (or nothing) the last row, "Z" the first, a record
    // key that document. The recomputation of the remaining sums is left out only where the
    // change detector finds nothing it read changed (core/PrepocetPriZmene.h), never on the
    // order totals alone. nullptr when the query failed, found no row, or the key list could
    // not be stored.
    W_ZAKL *METREFRES(const QVariant &position = QVariant());
    void BTNOBNOVIT() { METREFRES(); }

    // The caption's status tail; nullptr when the caption has no bracketed title.
    W_ZAKL *STAVRIADOK();
    void BTNASC();
    void BTNDESC();
    void RÔZNE_DOPREDU();
    void RÔZNE_SPÄŤ();
    void RÔZNE_ZAČIATOK();
    void RÔZNE_KONIEC();
    void _KONIEC();

    // The current row for the pairing window: partner (rodcis trimmed), amount (p_dan),
    // key (tmst trimmed), number (cislo trimmed), hs, pol, od, sk, tr, pt as the row holds
    // them; a parameter left out receives nothing. Both give the same.
    W_ZAKL *POSLIPARAMOBJ(QString *partner = nullptr, QVariant *amount = nullptr, QString *key = nullptr,
                          QString *number = nullptr, QString *hs = nullptr, QString *pol = nullptr, QString *od = nullptr,
                          QString *sk = nullptr, QString *tr = nullptr, QString *pt = nullptr);
    W_ZAKL *POSLIPARAMZMLUVY(QString *partner = nullptr, QVariant *amount = nullptr, QString *key = nullptr,
                             QString *number = nullptr, QString *hs = nullptr, QString *pol = nullptr, QString *od = nullptr,
                             QString *sk = nullptr, QString *tr = nullptr, QString *pt = nullptr)
    {
        return POSLIPARAMOBJ(partner, amount, key, number, hs, pol, od, sk, tr, pt);
    }

    // The edit-window protocol's question and the budget-line reset.
    bool ZISTICIJERBVYMAZANE() const;
    void NASTAVVSETKYCMB();

    // What this window lists.
    const QString &menoAgendy() const { return agenda_; }
    // The filters as they stand now.
    FiltreZakl filtre(const QVariant &position = QVariant()) const;

    // The rows of the list read together when one of them is shown or read: a few screens.
    static constexpr int stranaZoznamu = 100;
    // The list and its select object (nullptr after a refresh that found no row).
    W_ZAKL_SUB *ZOZNAM = nullptr;
    sql::Select *ZOZNAMSEL() const { return zoznamSel_.get(); }
    // The list query this window's last refresh built, without and with its ORDER BY
    // clause: the window's list report prints it. G_LIST_SQL holds whichever window or
    // budget page composed a list last.
    const QString &zoznamSql() const { return zoznamSql_; }
    const QString &zoradenieRegistra() const { return zoradenie_; }
    bool VZOSTUPNE = false;

    // The names of the status radios and of the sort radios, in the order the list query
    // tests them.
    static const QStringList stavy;
    static const QStringList triedenia;

private:
    void registerCommand(const QString &name);
    // The register is what the clerk has in front of him: no other child window of the
    // shell (an open document form) is the active one. Only then does a refresh give the
    // keys to the list; a form that asked for the refresh keeps them.
    bool vPopredi() const;

    QString agenda_;
    std::unique_ptr<sql::Select> zoznamSel_;
    QString zoznamSql_;
    QString zoradenie_;
};

// The register's buttons and menu commands whose work belongs to later subsystems: each
// subsystem's by one interface that it implements and the program puts in place
// (core/NaMieste.h, app/Registracia.cpp). The window runs them by the button's or the menu
// method's name, in upper case, as it runs its own (the record commands, delete and restore,
// the user filter, the list reports); with none in place a command says that it is not
// available.

// The reconciliation's (reconciliation/PrikazyKontrol.h): the pairing window, the drill-down
// and the payment checks.
class PrikazyKontrolZakl
{
public:
    virtual void BTNPARUJ(W_ZAKL &window) const = 0;
    virtual void BTNPOLOZKYZAKL(W_ZAKL &window) const = 0;
    virtual void BTNNESPARUHRADY(W_ZAKL &window) const = 0;
    virtual void BTNVSETKYUHRADY(W_ZAKL &window) const = 0;

protected:
    ~PrikazyKontrolZakl() = default;
};

// Printing's (printing/ZaklOknoTlac.h): the document's print and the request's. While document
// circulation is on, the payments button prints the head-of-office copy (tlacPrednostu true);
// otherwise it does the reconciliation's BTNVSETKYUHRADY.
class PrikazyTlaceZakl
{
public:
    virtual void BTNTLAC(W_ZAKL &window) const = 0;
    virtual void BTNTLAC1(W_ZAKL &window) const = 0;
    virtual bool tlacPrednostu(W_ZAKL &window) const = 0;

protected:
    ~PrikazyTlaceZakl() = default;
};

// Publication's (publication/DMS.h): publishing, withdrawing, and the
// circulation of documents.
class PrikazyZverejneniaZakl
{
public:
    virtual void BTNZVEREJNIT(W_ZAKL &window) const = 0;
    virtual void BTNZRUSZVEREJNIT(W_ZAKL &window) const = 0;
    virtual void BTNOBEHDOKLADOV(W_ZAKL &window) const = 0;

protected:
    ~PrikazyZverejneniaZakl() = default;
};

// The documents' (documents/W_Rozne.h): the correction of the row's document.
class PrikazKorekcieZakl
{
public:
    virtual void BTNKOREKCIA(W_ZAKL &window) const = 0;

protected:
    ~PrikazKorekcieZakl() = default;
};

// Hands the register window to the shell (rozsirenia().W_ZAKL). The program calls it once
// before start-up.
void registrujZaklOkno();
