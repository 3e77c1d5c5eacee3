#pragma once

// The exchange with the outside document registry: import batches (".500") made from the
// send table R_IMPORT (or R_IMPORT_KONTROLA in the control run), request batches (".060")
// asking for the delivery of the documents in DOKLADY, and the registry's answer files
// (".503") whose delivery dates go into DOKLADY. A host creates the object over an open
// connection, sets the output folder (and optionally the sender filter, the source filter
// and an owner window) and calls VYTVOR_DAVKU, VYTVOR_DAVKU_060 or SPRACUJ_DAVKU_503.
// Nothing in the system's menus calls it.

#include "addressbook/SQL_MICRO.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace sql {
class Connection;
class Select;
} // namespace sql

class C_R_IMPORT
{
public:
    // The sending office's constants in the registry. Settings of the installation; the
    // values here are those of the office the exchange was set up for.
    struct Konstanty {
        QString predponaSuboru = QStringLiteral("MUKORVATPOPL0001"); // 16 characters, file names
        QString idRegistra = QStringLiteral("KORVATGIN001");         // 12 characters
        QString psc = QStringLiteral("81101");                       // 5 digits
        QString kodOrganizacie = QStringLiteral("KOR");              // part-6 records
        QString kodOddelenia = QStringLiteral("POPLA");              // subject part-3 record
    };

    // INIT: keeps the connection and its executor when it is connected.
    explicit C_R_IMPORT(sql::Connection *connection);
    ~C_R_IMPORT();

    QString SMIESTOULOZENIA() const { return miesto_; }
    void SMIESTOULOZENIA(const QString &folder) { miesto_ = folder; }
    QString SPID_GINIS() const { return pidGinis_; }
    void SPID_GINIS(const QString &pid) { pidGinis_ = pid; }
    sql::Select *OTABIMPORT() const { return tabImport_.get(); }
    void OTABIMPORT(std::unique_ptr<sql::Select> rows) { tabImport_ = std::move(rows); }
    QWidget *OVLASTNIK() const { return vlastnik_; }
    void OVLASTNIK(QWidget *owner) { vlastnik_ = owner; }
    QString SZDROJ() const { return zdroj_; }
    void SZDROJ(const QString &source) { zdroj_ = source; }

    int IPORADOVECISLO = 0;
    Konstanty konstanty;

    // The whole export; true when both batch files were written and every row marked.
    bool VYTVOR_DAVKU(bool kontrola = false, bool lenDavka1 = false);
    // The writer of both files over OTABIMPORT under the number IPORADOVECISLO.
    bool VYTVOR_DAVKA_3(bool lenDavka1 = false);
    // The older single-file writers of batch 1 and batch 2.
    bool VYTVOR_DAVKA_1();
    bool VYTVOR_DAVKA_2(const QVariant &unused = QVariant());
    int CISLODAVKY();
    bool EXISTUJEVARSYM(qlonglong varsym);
    bool OZNACENIESPRACOVANYCHZAZNAMOV(const QString &id);

    // Request and answer batches.
    bool VYTVOR_DAVKU_060(const QString &condition);
    bool SPRACUJ_DAVKU_503();
    bool SPRACUJ_SUBOR_503(const QString &name);
    bool SPRACUJSS5(const QString &record, const QString &path);
    bool UPDATE_DOKLADY(const QString &document, const QString &date);

private:
    // The imported rows standing on the first, and the batch file's name made from the prefix,
    // the run's number and the first row's date; null when there is nothing to write.
    sql::Select *zaciatokDavky(const QString &predpona, QString *subor);
    QString tabulka() const;
    QString cesta(const QString &name) const;
    bool pripojene() const;
    std::unique_ptr<sql::Select> vyber(const QString &statement);

    sql::Connection *conn_ = nullptr;
    std::unique_ptr<SQL_MICRO> exec_;
    QString miesto_;
    QString pidGinis_;
    std::unique_ptr<sql::Select> tabImport_;
    QString davka1_;
    QString davka2_;
    QPointer<QWidget> vlastnik_;
    bool kontrola_ = false;
    QString zdroj_;
    bool vDavke_ = false;     // marks wait for the export's one commit
    QStringList idDavky_;     // the IDs the export's select read
    bool cisloChyba_ = false; // the last batch number could not be read
};
