#pragma once

// The address-book picker over the common address book ADRESAR: a document form's supplier
// lookup, new and changed partners through the detail dialog, the transfer to the form.
// Also the retired copies of the legacy edit dialog that the module keeps.

#include "addressbook/Adresy.h"

#include <QString>

#include <optional>

class W_ADRESAR_SUB : public ZoznamAdries
{
    Q_OBJECT
public:
    W_ADRESAR_SUB(gui::Window *owner, int placeholderId);
    static const gui::ControlSpec controls[];
};

class W_ADRESAR : public VyberAdresy
{
    Q_OBJECT
public:
    // owner (the form), the typed supplier name, no data server, the search key: the typed
    // IČO, or "ID_ADR" for the partner whose key the form holds (P_ID_ADR).
    W_ADRESAR(QWidget *owner, const QString &name, gui::DataServer *server, const QString &key);
    static const gui::ControlSpec controls[];

    QVariant FILT_PODNIK() const { return fieldGet(QStringLiteral("FILT_PODNIK")); }
    QVariant FILT_MESTO() const { return fieldGet(QStringLiteral("FILT_MESTO")); }
    QVariant FILT_ICO() const { return fieldGet(QStringLiteral("FILT_ICO")); }
    QVariant ZOTR() const { return fieldGet(QStringLiteral("ZOTR")); }

    void POSTINIT(QWidget *owner, const QString &name, gui::DataServer *server, const QString &key);
    W_ADRESAR *BTNREFRES(const QString &position = QString(), const QString &keyKind = QString(),
                         const QString &value = QString());
    void BTNNOVY();
    void BTNZMENA();
    // Retired: the delete of the older address list; no button reaches it.
    void XXXBTNVYMAZ() { vymaz(); }

protected:
    QString podmienkaKluca(const QString &keyKind, const QString &value) const override;
    QStringList prenasane() const override;
    void obnovPo(const QString &position, const QString &keyKind, const QString &value) override
    {
        BTNREFRES(position, keyKind, value);
    }

private:
    // The partner's detail dialog for a new or the marked partner; lists anew on it.
    void detailAdresy(const QString &akcia, std::optional<qlonglong> key);
};

// Retired copies of the legacy edit dialog; nothing creates them.
class W_ADRESAR_EDIT : public W_ADR_EDIT
{
    Q_OBJECT
public:
    W_ADRESAR_EDIT(QWidget *owner, const QVariant &controlId = QVariant(), gui::DataServer *server = nullptr,
                   const QVariant &extra = QVariant());
};

class W_ADRESAR_EDIT_ZD : public W_ADR_EDIT
{
    Q_OBJECT
public:
    // Built by the layout's constructor alone: none of the set-up below runs and no button
    // or focus change reaches a method.
    W_ADRESAR_EDIT_ZD(QWidget *owner, const QVariant &controlId, gui::DataServer *row, const QString &akcia);
    void XXXINIT(gui::DataServer *row, const QString &akcia) { nastav(row, akcia, QStringLiteral("ICO_ORG")); }
    void XXXEDITFOCUSCHANGE(const gui::Event &event) { upravIco(event); }
    void XXXBTNOPUSTI() { opusti(); }
    void XXXBTNOK() { uloz(QStringLiteral("ICO_ORG")); }
};
