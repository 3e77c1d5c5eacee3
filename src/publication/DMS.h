#pragma once

// The document archive of the printed documents: the metadata row of a filed document
// (NAPLN_DMS_METADATA), the lookup of an archived copy before a print (HLADAJDOKUMENTDMS)
// with its dialog DMS_METADATA, and the registration of both with the shell.
//
// The archive's files lie under the archive root G_DMS, in <G_DMS>\objednavky\<year>; the
// rows are in G_ACCOUNTING_DATABASE.dbo.DMS_METADATA.

#include "platform/gui/window.h"
#include "register/ZaklOkno.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace sql {
class Select;
}

// Writes the archive row of a document filed in the file system and commits it; the new
// row's ID, 0 when the insert failed (rolled back and shown under "Chyba pri zápise spisu
// do pošty"). Arguments: record key, origin, kind, form, budget line text, subject, number
// as text, file name, folder, note, year, amount, user, partner's name, partner's number,
// issuer, handler.
int NAPLN_DMS_METADATA(const QString &tmst, const QString &vznik, const QString &druh, const QString &typ,
                       const QString &nazov, const QString &popis, const QString &evc, const QString &subor,
                       const QString &cesta, const QString &pozn, const QVariant &rok, const QVariant &suma,
                       const QVariant &uzivatel, const QVariant &autor, const QVariant &autorIdAdr,
                       const QString &vystavovatel, const QString &vybavuje);
// The identity generated last on the write connection; 0 when the query fails.
int SELECTIDENTITY();

// Whether a print is already dealt with by the archive: TRUE when the archive holds the
// document (search only) or the user showed the archived copy or gave up; FALSE when the
// caller is to print (no archive, no copy, or "Vytvor nový dokument" after its old row
// was deleted).
bool HLADAJDOKUMENTDMS(const QString &vzor, const QVariant &cislo, const QString &druh = QString(),
                       bool ibaHladaj = false);

// "Existujúce objednávky": the archived copies of a document, newest first.
class DMS_METADATA : public gui::DialogWindow
{
    Q_OBJECT
public:
    // The query stands on its first row (the newest copy); the dialog reads it to the end
    // and closes it.
    DMS_METADATA(QWidget *owner, sql::Select *dotaz);
    static const gui::ControlSpec controls[];

    int E_RETURN = 0;
    QString E_NAVRAT;
    QString E_CLOSE;

    bool ZADEFINUJBBROWSERDMS();
    void BTNNAVRAT();
    void BTNZOBRAZIT();
    void BTNNOVY();
    void BTNHELP();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The clerk's choice of the latest document: what the dialog returns and its result.
    void vyber(const QString &navrat, int vysledok);
    sql::Select *dotaz_ = nullptr;
    int najnovsie_ = 0;
    bool tlacidlo_ = false;
};

// Hands the archive lookup to the shell's print dispatcher (rozsirenia().HLADAJDOKUMENTDMS)
// and the automatic publication to the shell. The program calls it once, after the print and
// service registrations.
void registrujDms();

// The register window's publication and workflow buttons (put in place for the program in
// app/Registracia.cpp).
class PrikazyZverejnenia final : public PrikazyZverejneniaZakl
{
public:
    void BTNZVEREJNIT(W_ZAKL &window) const override;
    void BTNZRUSZVEREJNIT(W_ZAKL &window) const override;
    void BTNOBEHDOKLADOV(W_ZAKL &window) const override;
};
