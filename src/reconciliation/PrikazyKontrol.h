#pragma once

// The recomputation's and the reconciliation windows' commands handed to the register, the
// budget page and the shell.

// Hands the four entry methods to the register window (prepoctyRegistra()) and to the shell's
// commands (rozsirenia().prikazyTlacidiel: NASTAVZVYSOKOBJEDNAVKY, NASTAVZVYSOKZMLUVY,
// NASTAVZVYSOKROZNE, NASTAVZVYSOKPLATOBNE, run without a tail), the pairing window, the
// drill-down and the payment checks to the register's buttons (BTNPARUJ, BTNPOLOZKYZAKL,
// BTNNESPARUHRADY, BTNVSETKYUHRADY) and to the budget page. The program calls it once
// before start-up.
void registrujKontroly();
