#pragma once

// The financial-control window FINKONTROLA: an MDI child of the shell with one tab page, the
// budget page SUBROZPOCET, which lists the user's budget work table in its browse
// W_ROZP_SUBJ with the totals of the listed lines, narrows the list by its filters and
// lists, recomputes the work table and prints the budget report.
//
// Each window works on its own page: its record and print commands move and print the page
// it built, also while another financial-control window is open. The process-wide
// references G_BUDGET_PAGE_WINDOW and G_BUDGET_PAGE_SERVER name the page built last (and
// its browse's data server).
//
// The page's filter state (the codes in force, its condition, the programme, one row per
// centre) and its list statement are the page's own: a choice on the page never narrows the
// budget refill, the document forms' lists or the register, which keep to the user's
// restriction, and another window's report finds its process-wide values as it left them.
// A choice in a list counts only when it is one of the list's lines, so what is typed into
// a list can never widen the user's restriction.

#include "budget/FinKontrolaDotaz.h"
#include "core/NaMieste.h"
#include "core/Zoznamy.h"
#include "platform/gui/window.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace sql {
class Select;
}

class SUBROZPOCET;

// What the reconciliation does for the budget page (reconciliation/PrikazyKontrol.h), put in
// place for the program in app/Registracia.cpp (NaMieste<PrikazyRozpoctu>): the postings
// dialog of a budget line (POLOZKYOKNO with its owner and document flag) and the three payment
// checks, which the page runs by their buttons' names. With none in place each says that it is
// not available.
class PrikazyRozpoctu
{
public:
    virtual void POLOZKYOKNO(QWidget *owner, bool document) const = 0;
    virtual void BTNNESPUHRADY() const = 0;
    virtual void BTNVSETKYUHRADY() const = 0;
    virtual void BTNBADUHRADY() const = 0;

protected:
    ~PrikazyRozpoctu() = default;
};

// The budget browse: the lines of the list with their codes, amounts, description and
// percentage.
class W_ROZP_SUBJ : public gui::DataWindow
{
    Q_OBJECT
public:
    W_ROZP_SUBJ(QWidget *owner, int controlId = 104);

    static const StlpecOkna stlpce[18];

    POLEOKNA(HS)
    POLEOKNA(POL)
    POLEOKNA(OD)
    POLEOKNA(SK)
    POLEOKNA(TR)
    POLEOKNA(PT)
    POLEOKNA(UCET)
    POLEOKNA(ZDROJ)
    POLEOKNA(KODEU)
    POLEOKNA(ROZPOCET)
    POLEOKNA(CERPANIE)
    POLEOKNA(OBJEDNAVKY)
    POLEOKNA(ZMLUVY)
    POLEOKNA(PLATOBNE)
    POLEOKNA(ROZNE)
    POLEOKNA(ZVYSOK)
    POLEOKNA(POPIS)
    POLEOKNA(PERC_CERPANIE)
};

// The budget page.
class SUBROZPOCET : public gui::DataWindow
{
    Q_OBJECT
public:
    explicit SUBROZPOCET(QWidget *owner, int controlId = 0);
    ~SUBROZPOCET() override;

    static const gui::ControlSpec controls[];

    void POSTINIT();
    void BUTTONCLICK(const gui::Event &event);
    void LISTBOXSELECT(const gui::Event &event);

    // The list and its totals by the page's choices (nullptr when the list failed or came
    // back empty).
    SUBROZPOCET *REFRESHROZPOCET();
    // Refills the work table, its drawing and committed sums, stores each line's remainder
    // and percentage and lists it (nullptr when it stopped early). When a step failed, the
    // page says so and lists nothing: no figure of it is shown as current.
    SUBROZPOCET *SUMAROZP();
    void BTNAKTUALIZUJROZPOCET();
    // The centre and budget-line lists, the programme and budget-line lists; false when a
    // statement failed.
    bool NAPLNCMBHS();
    bool NAPLNCMBPROGRAM();
    // The postings of the line under the cursor.
    void BTNPOLOZKY();
    // The budget report: the chosen lines into PomTlacRozpocet and the report preview.
    bool BTNTLAC();

    // The filters as the page's controls say them now.
    FiltreRozpoctu filtre() const;

    W_ROZP_SUBJ *ZOZNAM = nullptr;
    sql::Select *ZOZNAMSEL() const { return zoznamSel_.get(); }
    // The list statement the page ran last.
    const QString &zoznamSql() const { return zoznamSql_; }

private:
    void zviazZoznam(std::unique_ptr<sql::Select> select);
    void odviazZoznam();
    // The list came back empty: the browse goes, and so do the totals.
    void prazdnyZoznam();
    bool naplnSucty(const QString &statement);
    // Lists the page's statement with its sums; an empty list (said in a box where asked)
    // and a failure list nothing and give null.
    SUBROZPOCET *vypisZoznam(const QString &zoznam, const QString &sucty, bool oznamitPrazdny);
    // Refuses a list choice that is not one of the list's lines: a box, and the list
    // shows its previous choice again. True when the choice stands.
    bool overVyber(gui::Control &list, const QString &chosen);
    bool naplnZoznam(gui::Control &list, const QString &statement, const QString &all);

    // The last recompute could not make every figure (a step failed or ended at its time
    // limit, or a remaining-sum command is not registered): the work table is not listed
    // until a recompute succeeds.
    bool nieAktualne_ = false;
    FiltreRozpoctu stav_; // the page's narrowing (OBMEDZENIE, PODMIENKA, PROGRAM, ibaHs)
    QString zoznamSql_;
    std::unique_ptr<sql::Select> zoznamSel_;
    QHash<QString, QString> vybrane_; // the choice that stands in each list
};

// The financial-control window.
class FINKONTROLA : public gui::DataWindow
{
    Q_OBJECT
public:
    explicit FINKONTROLA(QWidget *owner, int controlId = 0, gui::DataServer *server = nullptr);

    static const gui::ControlSpec controls[];

    void RÔZNE_DOPREDU();
    void RÔZNE_SPÄŤ();
    void RÔZNE_ZAČIATOK();
    void RÔZNE_KONIEC();
    void _TLAČ();
    void _KONIEC();
    void TABSELECT(const gui::Event &event);

    SUBROZPOCET *strana() const { return strana_; }

private:
    // How many pixels wider than its form the window must be for the page's list to show
    // every column at its declared width; 0 when the form leaves room enough.
    int sirkaNaStlpce() const;

    // The page's browse when the budget page is the current tab.
    gui::DataWindow *zoznamStrany() const;

    QPointer<SUBROZPOCET> strana_;
};

// Hands the window to the shell's command "Finančná kontrola".
void registrujFinKontrolu();
