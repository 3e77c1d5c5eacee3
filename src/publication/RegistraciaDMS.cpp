#include "core/Shell.h"
#include "publication/DMS.h"
#include "publication/ObehDokladov.h"
#include "publication/Zverejnenie.h"
#include "register/ZaklOkno.h"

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
