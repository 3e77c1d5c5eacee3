/*
 * Connects the publication and archive functions to the hooks and command methods that the shell,
 * the register window and the order form call; each handler only forwards.
 */
#include "core/Shell.h"
#include "orders/W_Objednavky.h"
#include "publication/DMS.h"
#include "publication/ObehDokladov.h"
#include "publication/WebSluzby.h"
#include "publication/Zverejnenie.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoVymaz.h"
#include "register/ZaklOknoZostava.h"

void registrujDms()
{
    // The hook takes three arguments; the fourth is fixed to false here, so its callers cannot
    // choose it.
    rozsirenia().HLADAJDOKUMENTDMS = [](const QString &path, const QVariant &number, const QString &kind) {
        return HLADAJDOKUMENTDMS(path, number, kind, false);
    };
    rozsirenia().AUTZVEREJNENIE = [] { AUTZVEREJNENIE(); };
}

// The leading :: picks the free function; without it the call would find this method again and
// recurse endlessly.
void PrikazyZverejnenia::BTNZVEREJNIT(W_ZAKL &window) const
{
    ::BTNZVEREJNIT(window);
}

void PrikazyZverejnenia::BTNZRUSZVEREJNIT(W_ZAKL &window) const
{
    ::BTNZRUSZVEREJNIT(window);
}

void PrikazyZverejnenia::BTNOBEHDOKLADOV(W_ZAKL &window) const
{
    ::BTNOBEHDOKLADOV(window);
}

// The handlers capture nothing, so they hold no reference that could dangle.
void registrujZverejnenie()
{
    stavZverejnenia() = [](const QString &tmst) { return zverejnenieRozpracovane(tmst); };
    sluzbaPdfObjednavok() = [](const QString &dotaz, const QString &od, const QString &do_, bool priznak) {
        DARARE2008SLUZBAOBJEDNAVKY(dotaz, od, do_, priznak);
    };
    zverejnenieFormulara() = [](W_OBJEDNAVKY &formular) { zverejnitZFormulara(formular); };
}
