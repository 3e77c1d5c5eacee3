#pragma once

// The fee register's overall report, codebook load, cadastre look-up and its dialogs.
// Nothing in the system's menus opens them.

#include "platform/gui/control_spec.h"
#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

#include <functional>

// The fee register window's own check before the overall report (OEVIDOKNO:RÔZNE_KONTROLA);
// the host sets it. Without one the report is refused.
std::function<bool(bool)> &OEVIDOKNO_RÔZNE_KONTROLA();

// SHELLOKNO:CELKOVAZOSTAVA: rebuilds celkzost. True when rebuilt or declined, false when
// refused or a statement failed, an invalid value when the taxpayer select failed or a
// reported taxpayer is missing.
QVariant CELKOVAZOSTAVA(const QVariant &unused = QVariant());
// SHELLOKNO:NAPLNCISELNIK: the descriptions of a codebook table into the named value
// G_CISELNIK.
void NAPLNCISELNIK(const QString &table);
// SHELLOKNO:KATASTER: the parcel look-up.
void KATASTER(qlonglong rodcis, const QString &nazovKatastra, const QString &kodKatastra, const QString &parcela,
              bool lenParcela = false);

// "Zobrazenie úhrad": the payments paired with one record and the taxpayer's others.
class DLGUHRADY : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit DLGUHRADY(QWidget *owner, const QVariant &extra = QVariant());
    static const gui::ControlSpec controls[];
    void NAPLNVIEW(qlonglong rodcis, qlonglong rodcis1);
    DLGUHRADY *PRIDAJCOLUMN(gui::Control &list, const QString &name, int width, const QString &caption, bool right = false);
    void BTNNAVRAT() { endDialog(0); }
    // The label of a payment kind.
    static QString druhText(const QString &druh);

private:
    void naplnZoznam(const QString &list, const QString &prefix, const QString &statement);
};

// "Zadaj nový typ objektu": the new object type into the named value G_PRE_PRENOS.
class DLGUPDTYP : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit DLGUPDTYP(QWidget *owner, const QVariant &extra = QVariant());
    static const gui::ControlSpec controls[];
    void NAPLNBOX(const QString &current);
    void BTNOK();
};

// "Kataster": search of parcels by parcel number and owner number prefixes.
class DLGKATASTER : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit DLGKATASTER(QWidget *owner, const QVariant &extra = QVariant());
    static const gui::ControlSpec controls[];
    void POSTINIT();
    DLGKATASTER *PRIDAJCOLUMN(gui::Control &list, const QString &name, int width, const QString &caption, bool right = false);
    void BTNOK();
    void BTNNAVRAT();
    void NAPLNDLGKATASTER();
};
