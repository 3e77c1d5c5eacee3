#pragma once

// What the program registers before its start. Each subsystem hands what a subsystem below
// it runs to that one's registry or function slot (the lower one cannot name it itself):
// the field formats, the login and service commands, the budget, the register window and
// its reports, the recomputation of the agendas' sums, the document forms, printing, the web
// services, publication (also its parts of the register and the order form) and the mail
// client. The program calls it once before APP::START; the tests, the stations and the
// benchmarks that start the program call the same list, so a new subsystem is registered
// in this one place.
void registrujSubsystemy();
