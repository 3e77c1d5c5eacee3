#include "core/Shell.h"
#include "publication/DMS.h"

void REGISTRUJDMS()
{
    ROZSIRENIA().HLADAJDOKUMENTDMS = [](const QString &path, const QVariant &number, const QString &kind) {
        return HLADAJDOKUMENTDMS(path, number, kind, false);
    };
}
