#pragma once

// The payment-schedule templates: named lists of up to twelve instalment dates in the
// table SplatkovyKalendar (one table for the installation, no year suffix).
//
// KALENDARLIST is the dialog "Splátkový kalendár" that lists every template and adds,
// changes and deletes them; SPLKALENDAR is the editor of one template, opened only by the
// list. The list's owner is told when the user leaves the list with "Návrat": the list
// dispatches "NAPLNSPLKALENDAR" to it by name.
//
//   KALENDARLIST list(ownerWindow);
//   list.showModal();

#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

class KALENDARLIST;

class SPLKALENDAR : public gui::DialogWindow
{
    Q_OBJECT
public:
    // owner: the template list; key: the template's tmst for a change, empty for a new one;
    // caption: carries the mode ("... - nový záznam" or "... - úprava záznamu").
    SPLKALENDAR(KALENDARLIST *owner, const QString &key = QString(), gui::DataServer *server = nullptr,
                const QString &caption = QString());

    static const gui::ControlSpec controls[];

    void POSTINIT(const QString &key, const QString &caption);
    void NAPLNOKNO();
    void BTNOK();
    QString INSSPLKALENDAR();
    QString UPDATESPLKALENDAR();
    void BTNNAVRAT();

    QString KEY() const { return key_; }

    // The dialog's fields: POPIS and DATSPL1 to DATSPL12.
    QVariant hodnotaPola(const QString &name) const { return fieldGet(name); }
    QVariant hodnotaPola(const QString &name, const QVariant &v) { return fieldPut(name, v); }

private:
    QString overenie() const;
    QString hodnotaDatumu(int n) const;

    KALENDARLIST *owner_ = nullptr;
    QString key_;
};

class KALENDARLIST : public gui::DialogWindow
{
    Q_OBJECT
public:
    KALENDARLIST(QWidget *owner, int id = 0, gui::DataServer *server = nullptr, const QVariant &extra = QVariant());

    static const gui::ControlSpec controls[];

    void POSTINIT();
    // Reloads the list and selects the row of that number (1-based); with -1 the row whose
    // key is given. False when the query failed (the rows stay as they were).
    bool NAPLNLISTVIEW(int position, const QString &key = QString());
    void NASTAVFOCUSVLASTNIKA(const QString &name);
    void OPENSPLKALENDAR(const QString &caption, const QString &key = QString());

    void BTNPRIDAT();
    void BTNUPRAVIT();
    void BTNVYMAZAT();
    void BTNOPUSTIT();

    gui::Control &ZOZNAM() const { return (*this)[QStringLiteral("KALENDARLISTVIEW")]; }

private:
    QPointer<QWidget> owner_;
};
