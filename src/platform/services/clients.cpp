#include "platform/services/clients.h"
#include "platform/rt/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>

#include <sodium.h>

namespace services {

namespace {

std::function<QString(const QString &)> &sentFileCheck()
{
    static std::function<QString(const QString &)> check;
    return check;
}

// Reads a local file for a request from one opening of it, judged on the file opened; the
// message names the file.
bool readFile(const QString &path, FilePayload *file, QString *error, const QString &what)
{
    QString realPath;
    QString why;
    const std::optional<QByteArray> data = rt::readFileToSend(path, rt::maxSentFileBytes, &realPath, &why);
    if (!data) {
        *error = QStringLiteral("%1 %2 %3, neodošle sa").arg(what, QDir::toNativeSeparators(path), why);
        return false;
    }
    if (sentFileCheck())
        if (const QString problem = sentFileCheck()(realPath); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
    file->name = QFileInfo(path).fileName();
    file->data = *data;
    return true;
}

} // namespace

void setSentFileCheck(std::function<QString(const QString &realPath)> check)
{
    sentFileCheck() = std::move(check);
}

namespace {

QString malformed(const HttpJsonClient &http, const QString &what)
{
    return QStringLiteral("Služba %1 vrátila neplatnú odpoveď (chýba %2)")
        .arg(displayUrl(QUrl(http.settings().url.trimmed())), what);
}

// A JSON number or a text of digits as a whole number; 0 when neither, or when the number
// is not whole or lies beyond what a double holds exactly.
qint64 wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        constexpr double exact = 9007199254740992.0; // 2^53
        if (!std::isfinite(number) || std::fabs(number) > exact || number != std::trunc(number))
            return 0;
        return qint64(number);
    }
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

// A version's numbers ("2021.1209" is 2021, 1209); empty when the text is not numbers
// separated by dots.
QList<qint64> versionNumbers(const QString &version)
{
    QList<qint64> numbers;
    for (const QString &part : version.trimmed().split(u'.')) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok || n < 0 || part.isEmpty() || !part.at(0).isDigit() || part.size() > 9)
            return {};
        numbers.append(n);
    }
    return numbers;
}

// Why the offered version may not replace the installed one: a version that cannot be read, or
// one not newer (1.2 and 1.2.0 are the same version). Empty when it is newer.
QString notNewer(const QString &offered, const QString &installed)
{
    QList<qint64> a = versionNumbers(offered);
    QList<qint64> b = versionNumbers(installed);
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("Nová verzia programu sa nenainštaluje: číslo verzie \"%1\" sa nedá prečítať")
            .arg(a.isEmpty() ? offered.left(40) : installed.left(40));
    while (a.size() < b.size())
        a.append(0);
    while (b.size() < a.size())
        b.append(0);
    if (a > b)
        return {};
    return QStringLiteral("Nová verzia programu sa nenainštaluje: ponúknutá verzia %1 nie je novšia ako "
                          "nainštalovaná verzia %2")
        .arg(offered.trimmed(), installed.trimmed());
}

// Why the data's Ed25519 signature does not verify against the key (both base64); empty when
// it does.
QString verifySignature(const QByteArray &data, const QString &signature, const QString &publicKey)
{
    if (sodium_init() < 0)
        return QStringLiteral("Podpis novej verzie sa nedá overiť (knižnica podpisov sa nespustila)");
    const QByteArray key = QByteArray::fromBase64(publicKey.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (publicKey.trimmed().isEmpty() || key.size() != crypto_sign_PUBLICKEYBYTES)
        return QStringLiteral("Nová verzia programu sa nenainštaluje: kľúč na overenie jej podpisu chýba "
                              "alebo je neplatný (aktualizacia.pub pri programe)");
    const QByteArray sig = QByteArray::fromBase64(signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (sig.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
               != 0)
        return QStringLiteral("Nová verzia programu sa nenainštaluje: jej podpis nesúhlasí s kľúčom programu");
    return {};
}

QJsonObject databaseJson(const QString &server, const QString &database, const QString &login,
                         const QString &password)
{
    return QJsonObject{{QStringLiteral("server"), server},
                       {QStringLiteral("database"), database},
                       {QStringLiteral("login"), login},
                       {QStringLiteral("password"), password}};
}

QJsonObject archiveConnection(const ArchiveDatabase &database)
{
    QJsonObject connection = databaseJson(database.server, database.database, database.login, database.password);
    connection.insert(QStringLiteral("alias"), database.alias);
    return connection;
}

// Copies a failed call's error (and whether the service itself refused) into the result; true
// when the call failed.
template <class Result>
bool failed(const CallResult &call, Result &result)
{
    if (call.ok)
        return false;
    result.error = call.error;
    if constexpr (requires { result.serviceRefused; })
        result.serviceRefused = call.serviceRefused;
    if constexpr (requires { result.outcomeUnknown; })
        result.outcomeUnknown = call.outcomeUnknown;
    return true;
}

// The whole number above zero that the answer gives under the key; 0, with the message in
// *error, when it gives none.
qint64 answeredId(const HttpJsonClient &http, const CallResult &call, QLatin1String key, const QString &what,
                  QString *error)
{
    const qint64 id = wholeNumber(call.answer.value(key));
    if (id <= 0)
        *error = malformed(http, what);
    return qMax<qint64>(id, 0);
}

// The answer's value under the key when the call succeeded and the value is of the type; else
// an undefined value, with the call's error or a message naming what is missing in the result.
template <class Result>
QJsonValue answeredValue(const HttpJsonClient &http, const CallResult &call, Result &result, QLatin1String key,
                         QJsonValue::Type type, const QString &what)
{
    if (failed(call, result))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue value = call.answer.value(key);
    if (value.type() == type)
        return value;
    result.error = malformed(http, what);
    return QJsonValue(QJsonValue::Undefined);
}

// Writes the file the answer carries into the folder: the result is ok with the file's path,
// or says why the call or the file failed.
template <class Result>
void saveAnsweredFile(const CallResult &call, const QString &folder, Result &result)
{
    FilePayload file;
    if (failed(call, result) || !fileFromJson(call.answer.value(QLatin1String("file")), &file, &result.error))
        return;
    result.path = saveFile(file, folder, &result.error);
    result.ok = !result.path.isEmpty();
}

BusinessRegisterEntry entryFromJson(const QJsonObject &object)
{
    BusinessRegisterEntry entry;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key().toUpper();
        QString text;
        if (it.value().isString())
            text = it.value().toString();
        else if (it.value().isDouble())
            text = QString::number(it.value().toDouble(), 'g', 15);
        else if (it.value().isBool())
            text = it.value().toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (key == QLatin1String("ID"))
            entry.id = text;
        else
            entry.fields.insert(key, text);
    }
    return entry;
}

} // namespace

// ---------------------------------------------------------------------------------------

QByteArray signedUpdate(const QString &module, const QString &version, const QByteArray &installer)
{
    return module.trimmed().toLower().toUtf8() + '\n' + version.trimmed().toUtf8() + '\n' + installer;
}

PublicationResult PublicationClient::publish(const PublicationRequest &r) const
{
    PublicationResult result;
    QJsonObject request{
        {QStringLiteral("provider"), r.provider},
        {QStringLiteral("identifier"), double(r.identifier)},
        {QStringLiteral("number"), double(r.number)},
        {QStringLiteral("issueDate"), r.issueDate},
        {QStringLiteral("performanceDate"), r.performanceDate},
        {QStringLiteral("description"), r.description},
        {QStringLiteral("companyNumber"), r.companyNumber},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("legalPerson"), true},
        {QStringLiteral("address"), r.address},
        {QStringLiteral("amount"), r.amount},
        {QStringLiteral("note"), r.note},
        {QStringLiteral("vatIncluded"), r.vatIncluded ? QJsonValue(*r.vatIncluded) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("contract"), r.contract},
        {QStringLiteral("signatory"), r.signatory},
        {QStringLiteral("street"), r.street},
        {QStringLiteral("postcode"), r.postcode},
        {QStringLiteral("town"), r.town},
        {QStringLiteral("country"), r.country},
        {QStringLiteral("scanPath"), r.scanPath},
    };
    if (r.subject)
        request.insert(QStringLiteral("subject"), *r.subject);
    if (r.storedPublicationDate)
        request.insert(QStringLiteral("storedPublicationDate"), *r.storedPublicationDate);
    if (!r.changedBy.isEmpty() || !r.changeReason.isEmpty()) {
        request.insert(QStringLiteral("changedBy"), r.changedBy);
        request.insert(QStringLiteral("changeReason"), r.changeReason);
    }
    if (!r.scanPath.trimmed().isEmpty()) {
        FilePayload scan;
        if (!readFile(r.scanPath, &scan, &result.error, QStringLiteral("Príloha")))
            return result;
        request.insert(QStringLiteral("scan"), fileToJson(scan));
    }

    const CallResult call = http_.post(QStringLiteral("publication/publish"), request);
    if (failed(call, result))
        return result;
    result.identifier = answeredId(http_, call, QLatin1String("identifier"),
                                   QStringLiteral("identifikátor zverejnenia"), &result.error);
    result.ok = result.identifier > 0;
    // The register said it published, but not under which identifier.
    result.outcomeUnknown = !result.ok;
    return result;
}

Outcome PublicationClient::withdraw(qint64 identifier, const QString &provider) const
{
    const CallResult call = http_.post(
        QStringLiteral("publication/withdraw"),
        QJsonObject{{QStringLiteral("provider"), provider}, {QStringLiteral("identifier"), double(identifier)}});
    return Outcome{call.ok, call.error};
}

// ---------------------------------------------------------------------------------------

BusinessRegisterSearch BusinessRegisterClient::searchByCompanyNumber(const QString &companyNumber) const
{
    BusinessRegisterSearch result;
    const CallResult call = http_.post(QStringLiteral("business-register/search"),
                                       QJsonObject{{QStringLiteral("ico"), companyNumber.trimmed()}});
    const QJsonValue hits = answeredValue(http_, call, result, QLatin1String("hits"), QJsonValue::Array,
                                          QStringLiteral("zoznam \"hits\""));
    if (hits.isUndefined())
        return result;
    for (const QJsonValue &hit : hits.toArray()) {
        if (!hit.isObject()) {
            result.error = malformed(http_, QStringLiteral("záznam v zozname \"hits\""));
            result.hits.clear();
            return result;
        }
        result.hits.append(entryFromJson(hit.toObject()));
    }
    result.ok = true;
    return result;
}

BusinessRegisterExtract BusinessRegisterClient::loadExtract(const BusinessRegisterEntry &hit) const
{
    BusinessRegisterExtract result;
    const CallResult call = http_.post(
        QStringLiteral("business-register/extract"),
        QJsonObject{{QStringLiteral("id"), hit.id}, {QStringLiteral("ico"), hit.value(QStringLiteral("ICO"))}});
    const QJsonValue entry = answeredValue(http_, call, result, QLatin1String("entry"), QJsonValue::Object,
                                           QStringLiteral("záznam \"entry\""));
    if (entry.isUndefined())
        return result;
    // The extract completes the hit: what it does not name stays as the hit had it.
    result.entry = hit;
    const BusinessRegisterEntry loaded = entryFromJson(entry.toObject());
    for (auto it = loaded.fields.begin(); it != loaded.fields.end(); ++it)
        result.entry.fields.insert(it.key(), it.value());
    if (!loaded.id.isEmpty())
        result.entry.id = loaded.id;
    result.ok = true;
    return result;
}

// ---------------------------------------------------------------------------------------

ArchiveStoreResult ArchiveClient::store(const ArchiveDatabase &database, const QString &user,
                                        const QList<ArchiveField> &metadata, const QString &filePath) const
{
    ArchiveStoreResult result;
    FilePayload file;
    if (!readFile(filePath, &file, &result.error, QStringLiteral("Dokument")))
        return result;
    QJsonObject fields;
    for (const ArchiveField &field : metadata)
        fields.insert(field.name, QJsonValue::fromVariant(field.value));
    const CallResult call = http_.post(QStringLiteral("archive/store"),
                                       QJsonObject{{QStringLiteral("connection"), archiveConnection(database)},
                                                   {QStringLiteral("user"), user},
                                                   {QStringLiteral("metadata"), fields},
                                                   {QStringLiteral("file"), fileToJson(file)}},
                                       {database.password});
    if (failed(call, result))
        return result;
    result.id = answeredId(http_, call, QLatin1String("id"), QStringLiteral("ID uloženého dokumentu"), &result.error);
    result.ok = result.id > 0;
    return result;
}

ArchiveFetchResult ArchiveClient::fetch(const ArchiveDatabase &database, qint64 id, const QString &folder) const
{
    ArchiveFetchResult result;
    const CallResult call = http_.post(
        QStringLiteral("archive/fetch"),
        QJsonObject{{QStringLiteral("connection"), archiveConnection(database)}, {QStringLiteral("id"), double(id)}},
        {database.password});
    saveAnsweredFile(call, folder, result);
    return result;
}

// ---------------------------------------------------------------------------------------

UpdateCheckResult UpdateClient::check(const QString &module, const QString &version, const QString &folder,
                                      const QString &publicKey, const std::function<bool()> &agree) const
{
    UpdateCheckResult result;
    const CallResult call = http_.post(
        QStringLiteral("update/check"),
        QJsonObject{{QStringLiteral("module"), module}, {QStringLiteral("version"), version.trimmed()}});
    const QJsonValue newer = answeredValue(http_, call, result, QLatin1String("newer"), QJsonValue::Bool,
                                           QStringLiteral("položka \"newer\""));
    if (newer.isUndefined())
        return result;
    result.ok = true;
    if (!newer.toBool())
        return result;

    FilePayload installer;
    if (!fileFromJson(call.answer.value(QLatin1String("installer")), &installer, &result.error)) {
        result.ok = false;
        return result;
    }
    // A checksum, when the service gives one, must match: a damaged installer is not run.
    const QString sha = call.answer.value(QLatin1String("sha256")).toString().trimmed().toLower();
    if (!sha.isEmpty() &&
        QString::fromLatin1(QCryptographicHash::hash(installer.data, QCryptographicHash::Sha256).toHex()) != sha) {
        result.ok = false;
        result.error = QStringLiteral("Inštalačný súbor novej verzie je poškodený (nesúhlasí kontrolný súčet)");
        return result;
    }
    // Whoever answers in the gateway's place could send any program: only one signed with
    // the office's key is kept, and the key never comes in the answer. The signature covers
    // the module and the version with the bytes, so an older installer of this module, signed
    // in its day, cannot be offered again as a newer one, nor another module's as this one.
    const QString offered = call.answer.value(QLatin1String("version")).toString().trimmed();
    QString problem = verifySignature(signedUpdate(module, offered, installer.data),
                                      call.answer.value(QLatin1String("signature")).toString(), publicKey);
    if (problem.isEmpty())
        problem = notNewer(offered, version);
    if (!problem.isEmpty()) {
        result.ok = false;
        result.error = problem;
        return result;
    }
    // Nothing lands in the working folder until the user has agreed to install it.
    result.newer = true;
    if (!agree || !agree())
        return result;
    // The installer's name is the module's, whatever the service calls the file.
    installer.name = QFileInfo(module.trimmed()).fileName() + QStringLiteral(".exe");
    result.installerPath =
        saveFile(installer, folder.trimmed().isEmpty() ? QDir::currentPath() : folder, &result.error);
    if (result.installerPath.isEmpty())
        result.ok = false;
    return result;
}

// ---------------------------------------------------------------------------------------

OrdersPdfResult OrdersPdfClient::make(const QString &query, const QString &firstDate, const QString &lastDate,
                                      bool flag, const PdfDatabase &database, const QString &folder) const
{
    OrdersPdfResult result;
    const CallResult call = http_.post(
        QStringLiteral("orders-pdf/make"),
        QJsonObject{{QStringLiteral("query"), query},
                    {QStringLiteral("firstDate"), firstDate},
                    {QStringLiteral("lastDate"), lastDate},
                    {QStringLiteral("flag"), flag},
                    {QStringLiteral("connection"),
                     databaseJson(database.server, database.database, database.login, database.password)}},
        {database.password});
    saveAnsweredFile(call, folder, result);
    return result;
}

} // namespace services
