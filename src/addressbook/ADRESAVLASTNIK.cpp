/*
 * Passes a picker's calls to the form that opened it, first through the AdresaVlastnik interface
 * and otherwise by method name through gui::Dispatcher; an owner that is neither, or null, is
 * silently passed over.
 */
#include "addressbook/ADRESAVLASTNIK.h"

#include "platform/gui/dispatcher.h"
#include "platform/gui/event.h"

#include <QWidget>

AdresaVlastnik::~AdresaVlastnik() = default;

void prenosAdresyVlastnikovi(QWidget *owner, const QStringList &values)
{
    if (auto *v = dynamic_cast<AdresaVlastnik *>(owner)) {
        v->PRENOSADRESY(values);
    } else if (auto *d = dynamic_cast<gui::Dispatcher *>(owner)) {
        gui::Event e;
        e.name = QStringLiteral("PRENOSADRESY");
        e.value = values;
        d->dispatch(QStringLiteral("PRENOSADRESY"), e);
    }
}

void nastavFocusVlastnikovi(QWidget *owner)
{
    if (auto *v = dynamic_cast<AdresaVlastnik *>(owner))
        v->NASTAVFOCUS();
    else if (auto *d = dynamic_cast<gui::Dispatcher *>(owner))
        d->dispatch(QStringLiteral("NASTAVFOCUS"));
}

QString pIdAdrVlastnika(QWidget *owner)
{
    if (auto *v = dynamic_cast<AdresaVlastnik *>(owner))
        return v->P_ID_ADR();
    // Owners called by name end here too: they are not asked for a key.
    return QString();
}
