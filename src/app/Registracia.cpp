#include "app/Registracia.h"

#include "admin/Servis.h"
#include "budget/FinKontrola.h"
#include "budget/PrepoctyPenazi.h"
#include "budget/SubRozpocet.h"
#include "core/NaMieste.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "fieldformats/SPEC.h"
#include "legacy/ProgramyPoplatkov.h"
#include "mail/EmailConfig.h"
#include "orders/W_Objednavky.h"
#include "printing/Tlac.h"
#include "printing/TlacPriama.h"
#include "printing/ZaklOknoTlac.h"
#include "publication/DMS.h"
#include "publication/WebSluzby.h"
#include "publication/Zverejnenie.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"

namespace {

// The implementation of every interface a subsystem calls and a later one provides, named
// here once: one left out, or one missing a method of its interface, does not compile. Each
// is in place for the program's run.
class Rozhrania
{
public:
    Rozhrania(const PrepocetDokladov &prepocetDokladov, const PrepocetSpolocnychPlatieb &prepocetSpolocnych,
              const PrepoctyZakl &prepoctyRegistra, const PrikazyKontrolZakl &kontrolyRegistra,
              const PrikazyTlaceZakl &tlacRegistra, const PrikazyZverejneniaZakl &zverejnenieRegistra,
              const PrikazKorekcieZakl &korekciaRegistra, const PrikazyRozpoctu &prikazyRozpoctu)
        : prepocetDokladov_(prepocetDokladov), prepocetSpolocnych_(prepocetSpolocnych),
          prepoctyRegistra_(prepoctyRegistra), kontrolyRegistra_(kontrolyRegistra), tlacRegistra_(tlacRegistra),
          zverejnenieRegistra_(zverejnenieRegistra), korekciaRegistra_(korekciaRegistra),
          prikazyRozpoctu_(prikazyRozpoctu)
    {
    }

private:
    NaMieste<PrepocetDokladov> prepocetDokladov_;
    NaMieste<PrepocetSpolocnychPlatieb> prepocetSpolocnych_;
    NaMieste<PrepoctyZakl> prepoctyRegistra_;
    NaMieste<PrikazyKontrolZakl> kontrolyRegistra_;
    NaMieste<PrikazyTlaceZakl> tlacRegistra_;
    NaMieste<PrikazyZverejneniaZakl> zverejnenieRegistra_;
    NaMieste<PrikazKorekcieZakl> korekciaRegistra_;
    NaMieste<PrikazyRozpoctu> prikazyRozpoctu_;
};

} // namespace

void registrujSubsystemy()
{
    // The recomputations of the money path and of the register, and the register's and the
    // budget page's pairing, drill-down and payment checks: the reconciliation's. The
    // register's print buttons, its publication and workflow buttons, and its correction.
    static const PrikazyKontrol kontroly;
    static const PrikazyTlace tlac;
    static const PrikazyZverejnenia zverejnenie;
    static const PrikazKorekcie korekcia;
    static const Rozhrania rozhrania(kontroly, kontroly, kontroly, kontroly, tlac, zverejnenie, korekcia, kontroly);

    registerFieldFormats();
    registrujAdmin();
    registrujRozpocet();
    registrujZaklOkno();
    registrujKontroly();
    registrujObjednavky();
    registrujDodZmluvy();
    registrujRoznePlatobne();
    // The print engines, then the direct prints the register's print command takes.
    registrujTlac();
    registrujTlacPriamu();
    // The fee register's sub-programs of the print templates.
    registrujProgramyPoplatkov();
    registrujWebSluzby();
    registrujDms();
    registrujZverejnenie();
    registrujEmail();
}
