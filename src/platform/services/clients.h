#pragma once

// One client per service that the system hands work to: the public register of orders, the
// business register, the document archive, the update check and the orders PDF. Each call
// blocks until the answer or the timeout and returns its outcome as a value: `ok`, `error`
// (a text for the user's message box) and what the service gave back. README.md documents
// the paths and fields, so that an office can put a small gateway in front of the real
// services.

#include "platform/services/http_client.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace services {

// The judge of a file the clients are about to send (a scan, a document): given the path of the
// file as opened (links resolved), why it may not leave this computer, empty when it may. The
// file is read once, never through a link in its last part, only as a regular file with one
// name and at most rt::maxSentFileBytes long, and judged on that opening.
void setSentFileCheck(std::function<QString(const QString &realPath)> check);

// The plain outcome of a call that gives nothing back.
struct Outcome {
    bool ok = false;
    QString error;
};

// ---------------------------------------------------------------------------------------
// Public register of orders

// One order as the register gets it.
struct PublicationRequest {
    qint64 identifier = 0; // identifier of an earlier publication; 0 for a first one
    qint64 number = 0;     // order number
    QString issueDate;     // dd.mm.yyyy
    QString performanceDate;
    QString description;
    QString companyNumber; // IČO
    QString name;          // supplier, always sent as a legal person
    QString address;
    double amount = 0;
    QString note;
    QString scanPath;                // attached scan; read and sent with the request when given
    std::optional<bool> vatIncluded; // absent: the order says nothing about VAT
    QString contract;
    QString signatory;
    QString street;
    QString postcode;
    QString town;
    QString country;                              // "SR"
    std::optional<QString> subject;               // sent only when given
    std::optional<QString> storedPublicationDate; // sent only when given
    QString changedBy;                            // re-publication: who changed it
    QString changeReason;                         // re-publication: why
    QString provider;                             // the office's register provider setting
};

struct PublicationResult {
    bool ok = false;
    QString error;
    qint64 identifier = 0; // > 0 when ok
    // Not ok, and the register may have taken the order all the same (see CallResult).
    bool outcomeUnknown = false;
};

class PublicationClient
{
public:
    explicit PublicationClient(ServiceSettings settings) : http_(std::move(settings)) {}
    PublicationResult publish(const PublicationRequest &request) const;
    Outcome withdraw(qint64 identifier, const QString &provider = QString()) const;

private:
    HttpJsonClient http_;
};

// ---------------------------------------------------------------------------------------
// Business register

// A register entry: its opaque id and its fields by the names the system reads (ICO,
// OBCHODNEMENO, PRAVNAFORMA, SIDLO_ULICA, SIDLO_CISLO_SUPISNE, SIDLO_CISLO_ORIENTACNE,
// SIDLO_PSC, SIDLO_MESTO, DEN_ZAPISU, and whatever else the service gives).
struct BusinessRegisterEntry {
    QString id;
    QHash<QString, QString> fields;
    QString value(const QString &name) const { return fields.value(name.toUpper()); }
};

struct BusinessRegisterSearch {
    bool ok = false;
    QString error;
    bool serviceRefused = false; // the register answered with its own error (not found ...)
    QList<BusinessRegisterEntry> hits; // in the service's order
};

struct BusinessRegisterExtract {
    bool ok = false;
    QString error;
    bool serviceRefused = false;
    BusinessRegisterEntry entry;
};

class BusinessRegisterClient
{
public:
    explicit BusinessRegisterClient(ServiceSettings settings) : http_(std::move(settings)) {}
    BusinessRegisterSearch searchByCompanyNumber(const QString &companyNumber) const;
    // The full extract of a hit: the hit's fields completed by the service.
    BusinessRegisterExtract loadExtract(const BusinessRegisterEntry &hit) const;

private:
    HttpJsonClient http_;
};

// ---------------------------------------------------------------------------------------
// Document archive

// The database the archive writes its metadata row into, and the login it uses there.
struct ArchiveDatabase {
    QString server;
    QString alias; // "Dunobase"
    QString database;
    QString login;
    QString password;
};

// One metadata value of the archive row, in the order the system sets them.
struct ArchiveField {
    QString name;
    QVariant value; // text or number
};

struct ArchiveStoreResult {
    bool ok = false;
    QString error;
    qint64 id = 0; // the archive row's identity
};

struct ArchiveFetchResult {
    bool ok = false;
    QString error;
    QString path; // where the document was written
};

class ArchiveClient
{
public:
    explicit ArchiveClient(ServiceSettings settings) : http_(std::move(settings)) {}
    ArchiveStoreResult store(const ArchiveDatabase &database, const QString &user,
                             const QList<ArchiveField> &metadata, const QString &filePath) const;
    // Fetches a stored document into `folder` (the caller shows it).
    ArchiveFetchResult fetch(const ArchiveDatabase &database, qint64 id, const QString &folder) const;

private:
    HttpJsonClient http_;
};

// ---------------------------------------------------------------------------------------
// Update check

struct UpdateCheckResult {
    bool ok = false;
    QString error;
    bool newer = false;    // a newer version is to be installed
    QString installerPath; // <folder>/<module>.exe, written when newer
};

// What the maker signs for an installer: the module's name in lower case, a line feed, the
// version (the answer's "version"), a line feed and the installer's bytes.
QByteArray signedUpdate(const QString &module, const QString &version, const QByteArray &installer);

class UpdateClient
{
public:
    explicit UpdateClient(ServiceSettings settings) : http_(std::move(settings)) {}
    // Asks whether a newer version of `module` than `version` exists; when it does, the
    // installer is written into `folder` (the current folder when empty) as <module>.exe,
    // but only when its Ed25519 signature (the answer's "signature", base64) of
    // signedUpdate(module, the answer's "version", installer) verifies against `publicKey`
    // (the key shipped with the program, 32 bytes in base64), the offered version is newer
    // than `version`, and then `agree` (the user's answer) says yes. Without a key, with a
    // signature that does not verify or a version not newer, nothing is written and the
    // result says why; when the user says no, the result is newer with no installer path and
    // nothing is written.
    UpdateCheckResult check(const QString &module, const QString &version, const QString &folder,
                            const QString &publicKey, const std::function<bool()> &agree) const;

private:
    HttpJsonClient http_;
};

// ---------------------------------------------------------------------------------------
// Orders PDF

struct PdfDatabase {
    QString server;
    QString database;
    QString login;
    QString password;
};

struct OrdersPdfResult {
    bool ok = false;
    QString error;
    QString path; // the PDF written
};

class OrdersPdfClient
{
public:
    explicit OrdersPdfClient(ServiceSettings settings) : http_(std::move(settings)) {}
    OrdersPdfResult make(const QString &query, const QString &firstDate, const QString &lastDate, bool flag,
                         const PdfDatabase &database, const QString &folder) const;

private:
    HttpJsonClient http_;
};

} // namespace services
