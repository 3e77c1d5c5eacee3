#include "core/Shell.h"
#include "publication/DMS.h"
#include "publication/ObehDokladov.h"
#include "publication/Zverejnenie.h"
#include "register/ZaklOkno.h"

void REGISTRUJDMS()
{
    ROZSIRENIA().HLADAJDOKUMENTDMS = [](const QString &path, const QVariant &number, const QString &kind) {
        return HLADAJDOKUMENTDMS(path, number, kind, false);
    };
    ROZSIRENIA().AUTZVEREJNENIE = [] { AUTZVEREJNENIE(); };
    PRIKAZYZAKL().insert(QStringLiteral("BTNZVEREJNIT"), [](W_ZAKL &okno) { BTNZVEREJNIT(okno); });
    PRIKAZYZAKL().insert(QStringLiteral("BTNZRUSZVEREJNIT"), [](W_ZAKL &okno) { BTNZRUSZVEREJNIT(okno); });
    PRIKAZYZAKL().insert(QStringLiteral("BTNOBEHDOKLADOV"), [](W_ZAKL &okno) { BTNOBEHDOKLADOV(okno); });
}
