#pragma once

// The supplier-contract form W_DODZMLUVY: the editor of one row of the year's contract
// table dod_zmluvy<year>. The register window of the contract agenda opens it through its
// edit-window protocol in the mode "novy" or "zmena"; the form loads the defaults or the
// stored row, takes the supplier from the address book and the budget line from the
// user's budget list, keeps the balance current, and saves (insert or update with the
// budget check) or leaves.
//
// What every document form does lives in DokladoveOkno (orders/DokladoveOkno.h).

#include "orders/DokladoveOkno.h"

// Registers the form with the register window ("W_DODZMLUVY"), with the system's budget
// check. The program calls it once before start-up.
void registrujDodZmluvy();


class W_DODZMLUVY : public DokladoveOkno
{
    Q_OBJECT
public:
    explicit W_DODZMLUVY(Otvorenie o);
    ~W_DODZMLUVY() override;

    static const gui::ControlSpec controls[];

    // Loading.
    void ENABLEDODZMLUVY();
    void NAPLNEMPTY() override;
    void NAPLNDODZMLUVY(sql::Select &row);

    // Every button of the form first brings the balance up to date.
    void BUTTONCLICK(const gui::Event &event);

    // Saving.
    QString INSDODZMLUVY();
    QString UPDDODZMLUVY(sql::Select *row = nullptr);
    HodnotyRiadku hodnotyZmluvy() const;
    TvarTabulky tvarTabulky() const;

    // The contract's own fields.
    POLEOKNA(PLATNDO)
    POLEOKNA(ZVYS_SPLATNE)
    // The instalment and schedule columns have no field in the form: the insert writes
    // their constants and nothing reads them.

protected:
    void NAPLN(sql::Select &row) override { NAPLNDODZMLUVY(row); }
    QString prikazInsert() override { return INSDODZMLUVY(); }
    QString prikazUpdate() override { return UPDDODZMLUVY(); }
};
