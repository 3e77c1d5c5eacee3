#pragma once

// The correction dialog W_KOREKCIA: the user enters the correction amount of the document
// chosen in the register window, for any agenda (orders, supplier contracts,
// miscellaneous documents, payment vouchers). The dialog writes only the column korekcia
// of the row; the recomputation of the agenda's sums adds it to the paid sum. Every
// correction, lower or higher, is checked against the document's budget line as a changed
// document is, in the same transaction, and a refusal writes nothing and keeps the dialog
// with the amount typed. A correction above the document's amount is written only once the
// clerk has said yes to it.
//
// The register's button "Korekcia" runs korekciaZRegistra, which reads the row's present
// correction, opens the dialog modally and closes its query.

#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

#include <functional>

struct ZaklRegister;

class W_KOREKCIA : public gui::DialogWindow
{
    Q_OBJECT
public:
    // owner: the register window; korekcia: the row's present correction. refresh: the
    // register's refresh on a record key (none: nothing is refreshed).
    W_KOREKCIA(QWidget *owner, const QVariant &korekcia,
               std::function<void(const QVariant &position)> refresh = {});

    static const gui::ControlSpec controls[];

    void POSTINIT(const QVariant &korekcia);
    // The row's key and the agenda's stem ("objednavky", "dod_zmluvy", "rozne", "platobne").
    void NAPLN(const QString &key, const QString &stem);
    void BTNOK();
    void BTNNAVRAT();
    int Show() { return showModal(); }

    QVariant SUMA() const { return fieldGet(QStringLiteral("SUMA")); }
    QVariant SUMA(const QVariant &v) { return fieldPut(QStringLiteral("SUMA"), v); }
    QString klucZaznamu() const { return key_; }
    QString menoAgendy() const { return stem_; }
    // The table the dialog writes: the orders' table by the table suffix, the other
    // agendas' tables by the working year, as their forms and the schema name them.
    QString Tabulka() const;

private:
    std::function<void(const QVariant &)> refresh_;
    QString key_;
    QString stem_;
};

// The table of an agenda's stem that the correction is written to.
QString tabulkaKorekcie(const QString &stem);

// The register's "Korekcia": the dialog for the current row of the register's agenda.
void korekciaZRegistra(const ZaklRegister &reg);
