#include "admin/Servis.h"
#include "budget/SubRozpocet.h"
#include "core/Start.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "fieldformats/SPEC.h"
#include "mail/EmailConfig.h"
#include "orders/W_Objednavky.h"
#include "printing/Tlac.h"
#include "printing/TlacPriama.h"
#include "publication/DMS.h"
#include "publication/WebSluzby.h"
#include "reconciliation/Kontroly.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZostava.h"

#include <QApplication>

// The run time creates the application object and calls its start. Before that, each
// subsystem above the core hands its operations to the core's registry, since the core
// cannot name them itself.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    registerFieldFormats();
    REGISTRUJADMIN();
    REGISTRUJROZPOCET();
    REGISTRUJZAKLOKNO();
    REGISTRUJZOSTAVY();
    REGISTRUJKONTROLY();
    REGISTRUJOBJEDNAVKY();
    REGISTRUJDODZMLUVY();
    REGISTRUJROZNEPLATOBNE();
    // The print commands wrap what the register already has on their buttons.
    REGISTRUJTLAC();
    REGISTRUJTLACPRIAMU();
    REGISTRUJWEBSLUZBY();
    REGISTRUJDMS();
    REGISTRUJEMAIL();
    APP app;
    return app.START();
}
