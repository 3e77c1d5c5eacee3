#pragma once

// The fifteen-line order form W_OBJEDNAVKY15 of the office that keeps fifteen item lines
// per order ("Harvino"). It is the order form W_OBJEDNAVKY built from the fifteen-line
// description: its own dialog and columns, line 11's quantity in MNOZSTVO11 and the total
// quantity in MNOZSTVOSPOLU, and the few rules of its own that the description names.

#include "orders/W_Objednavky.h"

extern const PopisObjednavky popisObjednavky15;

class W_OBJEDNAVKY15 : public W_OBJEDNAVKY
{
    Q_OBJECT
public:
    explicit W_OBJEDNAVKY15(Otvorenie o);

    POLEOKNA(MNOZSTVOSPOLU)
};

// Registers the form with the register window ("W_OBJEDNAVKY15"); registrujObjednavky calls it.
void registrujObjednavky15();
