#include "app/Registracia.h"

#include "admin/Servis.h"
#include "budget/SubRozpocet.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "fieldformats/SPEC.h"
#include "legacy/ProgramyPoplatkov.h"
#include "mail/EmailConfig.h"
#include "orders/W_Objednavky.h"
#include "printing/Tlac.h"
#include "printing/TlacPriama.h"
#include "publication/DMS.h"
#include "publication/WebSluzby.h"
#include "publication/Zverejnenie.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZostava.h"

void registrujSubsystemy()
{
    registerFieldFormats();
    registrujAdmin();
    registrujRozpocet();
    registrujZaklOkno();
    registrujZostavy();
    registrujKontroly();
    registrujObjednavky();
    registrujDodZmluvy();
    registrujRoznePlatobne();
    // The print commands wrap what the register already has on their buttons.
    registrujTlac();
    registrujTlacPriamu();
    // The fee register's sub-programs of the print templates.
    registrujProgramyPoplatkov();
    registrujWebSluzby();
    registrujDms();
    registrujZverejnenie();
    registrujEmail();
}
