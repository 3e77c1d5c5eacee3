#include "addressbook/ADRESAVLASTNIK.h"

#include "platform/gui/dispatcher.h"
#include "platform/gui/event.h"

#include <QWidget>

ADRESAVLASTNIK::~ADRESAVLASTNIK() = default;

void PRENOSADRESYVLASTNIKOVI(QWidget *owner, const QStringList &values)
{
    if (auto *v = dynamic_cast<ADRESAVLASTNIK *>(owner)) {
        v->PRENOSADRESY(values);
    } else if (auto *d = dynamic_cast<gui::Dispatcher *>(owner)) {
        gui::Event e;
        e.name = QStringLiteral("PRENOSADRESY");
        e.value = values;
        d->dispatch(QStringLiteral("PRENOSADRESY"), e);
    }
}

void NASTAVFOCUSVLASTNIKOVI(QWidget *owner)
{
    if (auto *v = dynamic_cast<ADRESAVLASTNIK *>(owner))
        v->NASTAVFOCUS();
    else if (auto *d = dynamic_cast<gui::Dispatcher *>(owner))
        d->dispatch(QStringLiteral("NASTAVFOCUS"));
}

QString P_ID_ADRVLASTNIKA(QWidget *owner)
{
    if (auto *v = dynamic_cast<ADRESAVLASTNIK *>(owner))
        return v->P_ID_ADR();
    return QString();
}
