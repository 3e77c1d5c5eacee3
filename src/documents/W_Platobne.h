#pragma once

// The payment-voucher form W_PLATOBNE: the editor of one voucher for the cash desk, a row
// of the year's table platobne<year>. The twin of the miscellaneous-document form
// (documents/W_Rozne.h), with the payment kind, the month of fulfilment, the supplier's
// street and town stored with the voucher, and the voucher number "P" and a sequence
// number taken again when the voucher is saved.

#include "documents/W_Rozne.h"

class W_PLATOBNE : public RoznePlatobneOkno
{
    Q_OBJECT
public:
    explicit W_PLATOBNE(Otvorenie o);

    static const std::span<const gui::ControlSpec> controls;

    void ENABLEPLATOBNE() { povolOvladace(); }
    void NAPLNPLATOBNE(sql::Select &row) { NAPLN(row); }
    bool NAPLNDRUHPLATBY() { return RoznePlatobneOkno::NAPLNDRUHPLATBY(); }
    QString INSPLATOBNE() { return prikazInsert(); }
    QString UPDPLATOBNE() { return prikazUpdate(); }
    // "P" and the next number of the year's vouchers; nothing when the query failed (shown).
    QVariant ZISTIMAXCISLO() { return RoznePlatobneOkno::ZISTIMAXCISLO(); }

    POLEOKNA(CMBDRUHPLATBY)
    POLEOKNA(MESIACPLNENIA)
};
