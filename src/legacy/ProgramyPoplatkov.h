#pragma once

// The fee register's sub-programs of a print template's "Program" call (printing's
// interpreter, VYKONAJPRO): "SPLÁTKY", "ÚHRADY", "PREPLATOK", "NAZOV_KS" and "ULICE". They
// read the register's tables and the interpreter's named variables (G_RODCIS, G_INDKS,
// PUB1 .. PUB5, ...) and leave their results there.

#include <QString>

// Hands the sub-programs to the interpreter (registrujSubsystemy does it before the start).
void registrujProgramyPoplatkov();

// The street list that "Program" "ULICE" fills: a global temporary table of this instance
// and login, "##ulice_" + the login + "_" + the process number, so that the workstations
// sharing one server never empty each other's list.
QString uliceTabulka();
