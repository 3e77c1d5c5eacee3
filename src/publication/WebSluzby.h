#pragma once


// The adapters to the helper services: publication of an order on the public register and
// its withdrawal, the update check, the PDF of a period's orders and the archive client (the
// business-register lookup is the address book's, addressbook/ObchodnyRegister.h). Each reads the office's settings, makes one call through
// the services layer (platform/services) and hands the result back as the system expects
// it; failures are shown where they happen and give 0, FALSE, -1 or nothing.
//
// Settings: the publication service is G_ZVER_URL with G_PUBLICATION_LOGIN and
// G_PUBLICATION_PASSWORD; the other services are one gateway, the parameter keys SLUZBY_URL,
// SLUZBY_MENO and SLUZBY_HESLO (stored sealed as ZVER_HESLO is). All go through the
// publication proxy settings (G_PUBLICATION_PROXY_...). The archive's database login is
// DMS_LOGIN / DMS_HESLO, the orders PDF's database PDF_SERVER (else NAZOV_SERVERA),
// PDF_DATABAZA, PDF_LOGIN, PDF_HESLO; all parameters (PARAMSAM), the passwords sealed.
// Without them the logins the installations always used apply.

#include "platform/gui/window.h"
#include "platform/services/clients.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// Publishes an order. `hodnoty` are the 17 to 19 positional publication values: 1 stored
// identifier (0 for a first publication), 2 number, 3 issue date, 4 date of performance,
// 5 description, 6 IČO, 7 name, 8 address, 9 amount, 10 note, 11 scan path, 12 VAT mark
// ("T", "F", empty or a logical), 13 contract, 14 signatory, 15 street, 16 postcode,
// 17 town, 18 subject, 19 stored publication date. Returns the service's identifier, 0
// when nothing was published, -1 when the call failed in a way that leaves the register
// possibly holding the order (no answer in time, a lost or unreadable answer); failures are
// shown.
qint64 ZVEREJNENIEOBJEDNAVKY(const QVariantList &hodnoty);
// The request of the newer provider (values 1 to 17); called by ZVEREJNENIEOBJEDNAVKY.
qint64 NOVEZVEREJNENIEOBJEDNAVKY(const QVariantList &hodnoty);
// Withdraws a publication; TRUE when the service reports it withdrawn.
bool ZRUSENIEZVEREJNENIAOBJEDNAVKY(qint64 idzverejnene);

// TRUE when a newer version is to be installed: its signature checked against the key that
// ships with the program and the user's agreement (`suhlas`) given, its installer then lies
// in the folder as module + ".exe". Nothing is written before both.
bool VERSIONCHECK(const QString &modul, const QString &verzia, const QString &adresar = QString(),
                  const std::function<bool()> &suhlas = {});

// The file of the public key that update installers are signed with: aktualizacia.pub beside
// the program. Not a setting of the office database: whoever can write that database must
// not be able to choose which programs this workstation runs.
QString &suborKlucaAktualizacie();

// The orders PDF service: the PDF of the orders selected by `dotaz` issued between the two
// dates (dd.mm.yyyy), shown with the desktop's application; the register's "PDF" runs it
// (sluzbaPdfObjednavok, register/ZaklOknoZostava.h).
void DARARE2008SLUZBAOBJEDNAVKY(const QString &dotaz, const QString &od, const QString &do_, bool priznak);

// Stores a merged document with its archive metadata; the new archive row's ID, or -1.
// Arguments as the mail merge into the SQL archive passes them: tmst, number, user, file,
// form ("textová"/"položková"), subject, budget line text, note, issuer, handler, partner's
// name, amount, partner's number; last the document's kind as the archive lookup looks for
// it ("Objednávka", or "Platobný príkaz" for a payment voucher). A document the archive
// stored gives its ID even when the row's version mark could not be set afterwards. Why a
// document was not stored is shown in a box, or, with `dovod`, put there for the caller to
// tell (no box).
int WS_ZAPISDODMS(const QString &tmst, const QVariant &cislo, const QString &uzivatel, const QString &subor,
                  const QString &typ, const QString &popis, const QString &nazov, const QString &pozn,
                  const QString &vystavovatel, const QString &vybavuje, const QString &priezvisko,
                  const QVariant &suma, const QVariant &rodcis, const QString &druh = QStringLiteral("Objednávka"),
                  QString *dovod = nullptr);
// Shows a stored document by its archive ID; TRUE once the document was asked for.
bool WS_ZOBRAZDMS(qint64 id);

// Hands the adapters that start-up calls to the core (rozsirenia().VERSIONCHECK). The
// program calls it once before the application starts.
// The window shown while a service call waits for its answer: the service's address and
// "Prerušiť čakanie", which stops the wait (the call ends as stopped, its outcome unknown).
// It keeps the user's input from every other window while it is shown, and the window active
// before it gets the keyboard back when it goes.
class CAKANIESLUZBY : public gui::Window
{
    Q_OBJECT
public:
    explicit CAKANIESLUZBY(QWidget *owner = nullptr);
    static const gui::ControlSpec controls[];
    void PRERUSIT();
    QString adresa() const;

private:
    friend class CakanieSluzbyWaiter;
    std::function<void()> stop_;
};

// Hands the services layer the wait window for every call (registrujWebSluzby does), with the
// version check of the shell.
void registrujWebSluzby();
