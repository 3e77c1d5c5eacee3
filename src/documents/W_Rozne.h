#pragma once

// The miscellaneous-document form W_ROZNE and what it shares with its twin, the
// payment-voucher form W_PLATOBNE (documents/W_Platobne.h).
//
// Both forms edit one row of the year's table (rozne<year>, platobne<year>). The register
// window opens them through its edit-window protocol in the mode "novy" or "zmena"; the form
// loads the defaults or the stored row, keeps the remainder and the crown equivalents
// current, looks the supplier up in the address book, checks and saves the document
// (voucher numbering, insert or update, budget check) and refreshes the register.
//
// What the two forms share beyond every document form's DokladoveOkno (orders/DokladoveOkno.h)
// lives in RoznePlatobneOkno; each form gives its control table, its captions and the columns
// of its table. The form has no data server: its record is loaded into the controls and
// saved from them by explicit statements.

#include "orders/DokladoveOkno.h"
#include "register/ZaklOkno.h"

class RoznePlatobneOkno : public DokladoveOkno
{
    Q_OBJECT
public:
    ~RoznePlatobneOkno() override;

    void NAPLNEMPTY() override;

    // SPOLU has no control: it reads nothing and keeps nothing.
    QVariant SPOLU() const { return QVariant(); }
    QVariant SPOLU(const QVariant &v) { return v; }

protected:
    // What tells the twins apart beyond the form's description.
    RoznePlatobneOkno(Otvorenie o, const DRUH &druh, bool platobne, std::span<const gui::ControlSpec> controls);

    // The twins' own operations under their own names.
    void povolOvladace();
    void NAPLN(sql::Select &row) override;
    QString prikazInsert() override;
    QString prikazUpdate() override;
    bool kontrolaUlozenia() override;
    QString podmienkaRozpoctu() const override;
    bool NAPLNDRUHPLATBY();
    QVariant ZISTIMAXCISLO();

    bool platobne() const { return platobne_; }

private:
    QString vlozenie(const QString &table, const QString &key, const QString &cislo) const;
    QString priradeniaUpdate() const;

    bool platobne_;
};

class W_ROZNE : public RoznePlatobneOkno
{
    Q_OBJECT
public:
    explicit W_ROZNE(Otvorenie o);

    static const std::span<const gui::ControlSpec> controls;

    void ENABLEROZNE() { povolOvladace(); }
    void NAPLNROZNE(sql::Select &row) { NAPLN(row); }
    QString INSROZNE() { return prikazInsert(); }
    QString UPDROZNE() { return prikazUpdate(); }
};

// Registers both forms with the register window ("W_ROZNE", "W_PLATOBNE"). The program calls
// it once before start-up.
void registrujRoznePlatobne();

// The register's "Korekcia" (documents/Korekcia.h), put in place for the program in
// app/Registracia.cpp.
class PrikazKorekcie final : public PrikazKorekcieZakl
{
public:
    void BTNKOREKCIA(W_ZAKL &window) const override;
};
