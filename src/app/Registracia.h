#pragma once

// What the program registers before its start. Each subsystem above the core hands its
// operations to the core's registry (the core cannot name them itself): the field formats,
// the login and service commands, the budget, the register window and its reports, the
// recomputation of the agendas' sums, the document forms, printing, the web services,
// publication and the mail client. The program calls it once before APP::START; a test that
// starts the program as it starts calls it too.
void registrujSubsystemy();
