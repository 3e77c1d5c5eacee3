#pragma once

// What a document form offers the address-book pickers it opens: the transfer of the chosen
// partner, the focus call after a cancel, and (the two order forms) the partner key of the
// current supplier. A form that does not derive from this class gets the same calls as
// methods by name (PRENOSADRESY with the texts as a list, NASTAVFOCUS).

#include <QString>
#include <QStringList>

class QWidget;

class AdresaVlastnik
{
public:
    virtual ~AdresaVlastnik();
    // Seven texts from the address-book picker (key, name, street, postal code and town,
    // kind, IČO, DIČ DPH), six from the legacy picker (IČO, name, street, postal code and
    // town, kind, DIČO or empty).
    virtual void PRENOSADRESY(const QStringList &values) = 0;
    virtual void NASTAVFOCUS(const QString &where = QString()) = 0;
    virtual QString P_ID_ADR() const { return QString(); }
};

// The calls on a picker's owner, whichever way it takes them.
void prenosAdresyVlastnikovi(QWidget *owner, const QStringList &values);
void nastavFocusVlastnikovi(QWidget *owner);
QString pIdAdrVlastnika(QWidget *owner);
