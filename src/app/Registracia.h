#pragma once

// What the program registers before its start. Each subsystem hands what a subsystem below
// it runs to that one (the lower one cannot name it itself). The recomputations of the money
// path and of the register, the register's buttons of later subsystems (pairing, drill-down,
// payments, printing, publication and workflow, correction) and the budget page's drill-down
// and payment checks are interfaces that the lower subsystem declares and the later one
// implements: each implementation is named here once and put in place for the program's run
// (core/NaMieste.h), so that one left out does not compile. The rest goes to the lower one's
// registry or function slot: the field formats, the login and service commands, the budget's
// and the shell's commands, the register window, the document forms, the print engines, the
// web services, publication's services and the mail client. The program calls it once
// before APP::START; the tests, the stations and the benchmarks that start the program call
// the same list, so a new subsystem is registered in this one place.
void registrujSubsystemy();
