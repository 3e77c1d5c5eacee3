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
    rozsirenia().HLADAJDOKUMENTDMS = [](const QString &path, const QVariant &number, const QString &kind) {
        return HLADAJDOKUMENTDMS(path, number, kind, false);
    };
    rozsirenia().AUTZVEREJNENIE = [] { AUTZVEREJNENIE(); };
    prikazyZakl().insert(QStringLiteral("BTNZVEREJNIT"), [](W_ZAKL &okno) { BTNZVEREJNIT(okno); });
    prikazyZakl().insert(QStringLiteral("BTNZRUSZVEREJNIT"), [](W_ZAKL &okno) { BTNZRUSZVEREJNIT(okno); });
    prikazyZakl().insert(QStringLiteral("BTNOBEHDOKLADOV"), [](W_ZAKL &okno) { BTNOBEHDOKLADOV(okno); });
}

void registrujZverejnenie()
{
    stavZverejnenia() = [](const QString &tmst) { return zverejnenieRozpracovane(tmst); };
    sluzbaPdfObjednavok() = [](const QString &dotaz, const QString &od, const QString &do_, bool priznak) {
        DARARE2008SLUZBAOBJEDNAVKY(dotaz, od, do_, priznak);
    };
    zverejnenieFormulara() = [](W_OBJEDNAVKY &formular) { zverejnitZFormulara(formular); };
}
