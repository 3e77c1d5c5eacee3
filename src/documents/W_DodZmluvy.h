#pragma once

// The supplier-contract form W_DODZMLUVY: the editor of one row of the year's contract
// table dod_zmluvy<year>. The register window of the contract agenda opens it through its
// edit-window protocol in the mode "novy" or "zmena"; the form loads the defaults or the
// stored row, takes the supplier from the address book and the budget line from the
// user's budget list, keeps the balance current, and saves (insert or update with the
// budget check) or leaves.
//
// The form keeps the mode it was opened with (its protocol object answers it), so a later
// record command of the register cannot turn an open change into an insert.

#include "addressbook/ADRESAVLASTNIK.h"
#include "budget/ZoznamRozpoctu.h"
#include "platform/gui/window.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class ZAKLPROTOKOL;
namespace sql {
class Select;
}

// The budget check the contract form runs on a save: creates the check owned by the form
// with the record key (none for an insert) and the amount the contract commits (0 for an
// insert, whose new row the check reads inside the save's transaction); the check gives
// its verdict through the form's handler "ZAKAZZAPISU" before it returns, and its dialog
// shows once the save's transaction has ended. REGISTRUJDODZMLUVY installs the system's
// check (W_CERPROZP); a test may put its own.
using KONTROLAZMLUVY = std::function<void(gui::Window *form, const QVariant &tmst, double amount)>;
void NASTAVKONTROLUZMLUVY(KONTROLAZMLUVY kontrola);

// Registers the form with the register window ("W_DODZMLUVY") and installs the budget
// check. The program calls it once before start-up.
void REGISTRUJDODZMLUVY();


#define W_DODZMLUVY_POLE(NAME)                                                                                      \
    QVariant NAME() const { return fieldGet(QStringLiteral(#NAME)); }                                             \
    QVariant NAME(const QVariant &v) { return fieldPut(QStringLiteral(#NAME), v); }

class W_DODZMLUVY : public gui::DataWindow, public ADRESAVLASTNIK
{
    Q_OBJECT
public:
    W_DODZMLUVY(QWidget *owner, std::shared_ptr<ZAKLPROTOKOL> reg, gui::DataServer *server,
                std::shared_ptr<sql::Select> row);
    ~W_DODZMLUVY() override;

    static const gui::ControlSpec controls[];

    // Set-up and loading.
    void POSTINIT();
    void ENABLEDODZMLUVY();
    void NAPLNEMPTY();
    void NAPLNDODZMLUVY(sql::Select &row);
    bool NAPLNCMBROZP();

    // Editing.
    double PREPOCETDANE();
    void PREVALIDATE(const gui::Event &event);
    void EDITFOCUSCHANGE(const gui::Event &event);
    void LISTBOXSELECT(const gui::Event &event);
    void BUTTONCLICK(const gui::Event &event);
    void ZAKAZZAPISU(bool forbid);

    // Supplier.
    void BTNCISADRIES(const QString &byName = QString(), const QString &byIco = QString());
    void PRENOSADRESY(const QStringList &values) override;
    void NASTAVFOCUS(const QString &where = QString()) override;

    // Saving and leaving.
    void OBJOK();
    QString INSDODZMLUVY();
    QString UPDDODZMLUVY(sql::Select *row = nullptr);
    void OBJOPUSTIŤ();

    // State.
    QString MODE() const { return mode_; }
    bool LZMENA() const { return lZmena_; }
    bool LZAKAZZAPISU() const { return lZakazZapisu_; }
    bool jeZatvoreny() const { return closed_; }

    // The record's fields.
    W_DODZMLUVY_POLE(RODCIS)
    W_DODZMLUVY_POLE(PRIEZVISKO)
    W_DODZMLUVY_POLE(PRAV)
    W_DODZMLUVY_POLE(CISLO)
    W_DODZMLUVY_POLE(DATVYSTAV)
    W_DODZMLUVY_POLE(PREDMET)
    W_DODZMLUVY_POLE(P_DAN)
    W_DODZMLUVY_POLE(POZN)
    W_DODZMLUVY_POLE(CMBROZP)
    W_DODZMLUVY_POLE(ZVYSP_DAN)
    W_DODZMLUVY_POLE(KS)
    W_DODZMLUVY_POLE(OD)
    W_DODZMLUVY_POLE(SK)
    W_DODZMLUVY_POLE(TR)
    W_DODZMLUVY_POLE(PT)
    W_DODZMLUVY_POLE(POL)
    W_DODZMLUVY_POLE(HS)
    W_DODZMLUVY_POLE(PLATNDO)
    W_DODZMLUVY_POLE(SUMAFAKT)
    W_DODZMLUVY_POLE(UHRFAKT)
    W_DODZMLUVY_POLE(UCET)
    W_DODZMLUVY_POLE(ZDROJ)
    W_DODZMLUVY_POLE(KOREKCIA)
    W_DODZMLUVY_POLE(ZVYS_SPLATNE)
    W_DODZMLUVY_POLE(EZVYSP_DAN)
    W_DODZMLUVY_POLE(EUHRFAKT)
    W_DODZMLUVY_POLE(EP_DAN)
    W_DODZMLUVY_POLE(ULICA)
    W_DODZMLUVY_POLE(PSCMESTO)
    W_DODZMLUVY_POLE(PROGRAM)
    W_DODZMLUVY_POLE(ICO_RC)
    // The instalment and schedule columns have no field in the form: the insert writes
    // their constants and nothing reads them.

private:
    QString text(const char *name) const;
    double num(const char *name) const;
    void zatvor();

    std::shared_ptr<ZAKLPROTOKOL> reg_;
    std::shared_ptr<sql::Select> row_;
    QString mode_;
    QString tmst_;
    bool lZmena_ = false;
    bool lZakazZapisu_ = false;
    bool closed_ = false;
    bool saving_ = false;
};
