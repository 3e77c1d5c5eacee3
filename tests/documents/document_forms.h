#pragma once

// The supplier-contract, miscellaneous-document and voucher forms as a clerk uses them from
// a test: the newest open one among the shell's windows, typing into a field, the supplier
// handed over by the address-book picker and a budget line of the combo.

#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "platform/gui/testing.h"

#include <QMdiSubWindow>

// The newest open document form among the owner's windows (nothing when none is open).
inline gui::DataWindow *otvorenyDoklad(QWidget *owner)
{
    gui::DataWindow *found = nullptr;
    for (QMdiSubWindow *w : owner->findChildren<QMdiSubWindow *>()) {
        if (auto *z = qobject_cast<W_DODZMLUVY *>(w->widget()); z && !z->jeZatvoreny())
            found = z;
        if (auto *r = qobject_cast<W_ROZNEPLATOBNE *>(w->widget()); r && !r->jeZatvoreny())
            found = r;
    }
    if (found)
        gui::testing::activate(found);
    return found;
}

inline bool jeZatvoreny(gui::DataWindow *f)
{
    if (auto *z = qobject_cast<W_DODZMLUVY *>(f))
        return z->jeZatvoreny();
    return qobject_cast<W_ROZNEPLATOBNE *>(f)->jeZatvoreny();
}

// Types the text into the field and leaves it with Tab.
inline void napisDo(gui::DataWindow *f, const char *name, const QString &text)
{
    gui::testing::type((*f)[QLatin1String(name)], text);
    gui::testing::tab();
}

// The supplier as the address-book picker hands it over.
inline void prenesDodavatela(gui::DataWindow *f, const QStringList &partner)
{
    if (auto *z = qobject_cast<W_DODZMLUVY *>(f))
        z->PRENOSADRESY(partner);
    else
        qobject_cast<W_ROZNEPLATOBNE *>(f)->PRENOSADRESY(partner);
}

// The first entry of the budget-line combo that begins with the text.
inline QString riadokRozpoctu(gui::DataWindow *f, const QString &begin)
{
    gui::Control &combo = (*f)[QStringLiteral("CMBROZP")];
    for (int i = 0; i < combo.itemCount(); ++i)
        if (combo.itemText(i).startsWith(begin))
            return combo.itemText(i);
    return QString();
}
