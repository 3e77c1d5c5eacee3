#pragma once

// The partner detail dialog of the common address book: one partner, natural or legal
// person, with two addresses, the contacts and a note; new, change, delete or view by the
// action of the partner record it is given.

#include "platform/gui/window.h"

#include <QDate>
#include <QString>
#include <QVariant>

class C_R_ADRESAR;

class W_ADRESAR_POD : public gui::DialogWindow
{
    Q_OBJECT
public:
    // owner, control id (unused), data server (none), the partner record.
    W_ADRESAR_POD(QWidget *owner, const QVariant &controlId, gui::DataServer *server, C_R_ADRESAR *record);
    static const gui::ControlSpec controls[];

    C_R_ADRESAR *zaznam() const { return record_; }

    // The dialog's fields by name (the control of that name, typed by its field format).
    QVariant hodnotaPola(const QString &name) const { return fieldGet(name); }
    QVariant hodnotaPola(const QString &name, const QVariant &value) { return fieldPut(name, value); }
    QString TEXT(const QString &name) const { return fieldGet(name).toString(); }

    void POSTINIT(QWidget *owner, const QVariant &controlId, gui::DataServer *server, C_R_ADRESAR *record);
    W_ADRESAR_POD *NULUJ();
    bool SELECT();
    W_ADRESAR_POD *UPDATE();
    bool KONTROLA();
    void BTN_OK();
    void FILEEXIT();
    void BUTTONCLICK(const gui::Event &event);
    W_ADRESAR_POD *ZAKAZ_POVOL_FYZICKA(const QString &letter);
    W_ADRESAR_POD *ZAKAZ_POVOL_PRAVNICKA(const QString &letter);
    // A user who may only read saves nothing: "Uložiť" is disabled.
    W_ADRESAR_POD *AUTORIZACIA();
    W_ADRESAR_POD *NAPLNDATUMNARODENIA();

    // True when the last "Uložiť" wrote the partner.
    bool ulozene() const { return saved_; }

private:
    // Warns of an IČO another partner has and of a wrong check digit; true when there is
    // nothing to warn of or the clerk saves anyway.
    bool upozorneniaIco();
    // The field's number without the blanks that group its digits.
    QString cisloBezMedzier(const QString &pole);

    C_R_ADRESAR *record_ = nullptr;
    bool saved_ = false;
    QString nacitaneIco_; // the partner's IČO as read, for a change
};

// Why a partner's IČO cannot be right (not eight digits at most, a wrong check digit); empty
// when it can, and for an empty IČO.
QString chybaIco(const QString &ico);

// An edit whose validation lets its owner fill the birth date from the birth number. The
// detail dialog builds its birth number as a plain edit, so nothing creates one.
class LDATUM_NAR
{
public:
    LDATUM_NAR(W_ADRESAR_POD *owner, gui::Control *control) : owner_(owner), control_(control) {}
    bool PERFORMVALIDATIONS();

private:
    W_ADRESAR_POD *owner_;
    gui::Control *control_;
};

// The birth date a birth number stands for (day from characters 5-6, month from 3-4, less
// 50 for a woman, two-digit year from 1-2 in the century window); an invalid date when
// the number gives none.
QDate datumZrodnehoCisla(const QString &birthNumber);
