#include "publication/WebSluzby.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/KlucHesiel.h"
#include "core/PomocneSluzby.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <utility>

namespace {

services::ServiceSettings sluzbaZverejnenia()
{
    services::ServiceSettings s;
    s.url = G_ZVER_URL;
    s.login = G_PUBLICATION_LOGIN;
    s.password = G_PUBLICATION_PASSWORD;
    s.proxy = proxyZverejnenia();
    return s;
}

QString problemZverejnenia()
{
    return problemSluzby(G_ZVER_URL, {"ZVER_HESLO", "ZVER_PROXY_HESLO"});
}

// A parameter with the value the installation used before it became a setting.
QString nastavenie(const char *kluc, const char *povodne)
{
    const QString v = PARAMSAM(QString::fromLatin1(kluc), true);
    return v.isEmpty() ? QString::fromUtf8(povodne) : v;
}

// A login and its password from the parameters (the password stored sealed as
// ZVER_HESLO is). The program knows no login of its own: without both settings the
// call is refused, with a message under the caller's caption.
bool prihlasenie(const char *kluc, const char *kluc_hesla, const QString &caption, QString *login, QString *heslo)
{
    *login = PARAMSAM(QString::fromLatin1(kluc), true).trimmed();
    const QString zasifrovane = PARAMSAM(QString::fromLatin1(kluc_hesla), true);
    if (login->isEmpty() || zasifrovane.isEmpty()) {
        OZT(caption, QStringLiteral("Nie je nastavené prihlásenie k databáze (parametre ") + QString::fromLatin1(kluc)
                         + QStringLiteral(" a ") + QString::fromLatin1(kluc_hesla) + QStringLiteral(")"));
        return false;
    }
    if (const QString problem = necitatelneHeslo(QString::fromLatin1(kluc_hesla)); !problem.isEmpty()) {
        OZT(caption, problem);
        return false;
    }
    *heslo = odsifruj(QString::fromLatin1(kluc_hesla), zasifrovane);
    return true;
}

QString text(const QVariantList &v, int poradie)
{
    const QVariant h = v.value(poradie - 1);
    if (h.typeId() == QMetaType::Bool)
        return QString();
    if (h.typeId() == QMetaType::Double)
        return QString::number(h.toDouble(), 'f', -1);
    return h.toString();
}

qint64 cislo(const QVariant &h)
{
    return h.toString().trimmed().toLongLong();
}

// Value 12: "T" amounts without VAT (flag FALSE); any other text with VAT (TRUE); an empty
// text or the logical the order forms pass: no VAT mark.
std::optional<bool> priznakDph(const QVariantList &v)
{
    const QVariant h = v.value(11);
    if (h.typeId() == QMetaType::Bool)
        return std::nullopt;
    const QString znak = h.toString();
    if (znak.isEmpty())
        return std::nullopt;
    return znak != QLatin1String("T");
}

// A new folder of this user's own in the temporary folder for a document the service sends:
// a folder or a link of the same name that someone else made there beforehand cannot lead
// the file elsewhere. The folder stays for the application that shows the document. Empty,
// after a message under the caller's caption, when no folder could be made.
QString dokumentVDocasnomPriecinku(const QString &podpriecinok, const QString &caption)
{
    const QDir temp(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    QTemporaryDir folder(temp.filePath(podpriecinok + QStringLiteral("-XXXXXX")));
    if (!folder.isValid()) {
        OZT(caption, QStringLiteral("Dočasný priečinok pre dokument sa nedá vytvoriť v ")
                         + QDir::toNativeSeparators(temp.path()));
        return {};
    }
    folder.setAutoRemove(false);
    return folder.path();
}

// The SQL server the archive's database lies on: the parameter NAZOV_SERVERA at the Lomnava
// installation, the read connection's server elsewhere. False when the query failed (the
// caller shows the query under its own caption).
bool menoServera(QString *server, QString *dotaz)
{
    if (profilInstalacie().serverZverejneniaZParametrov) {
        *server = SELECTVALUESTRING(QStringLiteral("paramsam"), QStringLiteral("HODNOTA"),
                                    QStringLiteral("kod='NAZOV_SERVERA'"))
                      .trimmed();
        return true;
    }
    *dotaz = QStringLiteral("select @@servername as servername");
    if (!G_READ_CONNECTION)
        return false;
    sql::Select select(*G_READ_CONNECTION, *dotaz);
    if (!select.execute())
        return false;
    *server = select.value(QStringLiteral("servername")).toString().trimmed();
    return true;
}

// The SQL server this workstation is connected to, as its connection names it: the server its
// data source's connection string names (with the port it uses), else the server's own name
// (@@servername: the host and its instance).
QString serverPripojenia()
{
    if (!G_READ_CONNECTION)
        return {};
    static const QRegularExpression kluc(QStringLiteral("(?:^|;)\\s*(?:server|address|addr)\\s*=\\s*([^;]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch zdroj = kluc.match(G_READ_CONNECTION->settings().dataSource);
    if (zdroj.hasMatch() && !zdroj.captured(1).trimmed().isEmpty())
        return zdroj.captured(1).trimmed();
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select @@servername as servername"));
    return select.execute() ? select.value(QStringLiteral("servername")).toString() : QString();
}

// Whether a database login may be handed to the service for the SQL server: the server's
// name comes from the office database (NAZOV_SERVERA, PDF_SERVER), so its host must be one
// that SLUZBY_SERVERY names (with the port the name gives) or the very server this
// workstation is connected to, on its port; a name that reads as no server form leads who
// knows where and gets nothing. With no name the service keeps to its own. False, after the
// message under the caption, when it may not.
bool serverDatabazyPovoleny(const QString &server, const QString &caption)
{
    const std::optional<QString> problem = problemServeraSql(server, serverPripojenia());
    if (!problem) {
        OZT(caption, QStringLiteral("Názov servera SQL %1 sa nedá prečítať, prihlasovacie údaje sa mu neposielajú")
                         .arg(server.trimmed()));
        return false;
    }
    if (!problem->isEmpty())
        OZT(caption, *problem);
    return problem->isEmpty();
}

// The archive's database with its SQL login (parameters DMS_LOGIN and DMS_HESLO). False
// after a message when the login is not set or may not go to the server.
bool databazaArchivu(const QString &server, const QString &caption, services::ArchiveDatabase *databaza)
{
    QString login;
    QString heslo;
    if (!prihlasenie("DMS_LOGIN", "DMS_HESLO", caption, &login, &heslo) || !serverDatabazyPovoleny(server, caption))
        return false;
    *databaza = {server, QStringLiteral("Dunobase"), G_ACCOUNTING_DATABASE, login, heslo};
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Publication

namespace {

// The register's call; a failure is shown, and is -1 when the register may have taken the
// order all the same.
qint64 zverejni(const services::PublicationRequest &r)
{
    const services::PublicationResult result = services::PublicationClient(sluzbaZverejnenia()).publish(r);
    if (!result.ok) {
        OZT(QStringLiteral("Zverejnenie objednávky - chyba"), result.error);
        return result.outcomeUnknown ? -1 : 0;
    }
    return result.identifier;
}

// The order's scan goes to the register only from the folders the workstation's INI names
// for files it sends; the row's `location` alone, which anyone who can write the office
// database sets, sends nothing else.
bool skenMozeOdist(const QVariantList &v)
{
    const QString dovod = dovodNeodoslania(text(v, 11));
    if (dovod.isEmpty())
        return true;
    OZT(QStringLiteral("Zverejnenie objednávky - chyba"),
        QStringLiteral("Objednávka č. ") + QString::number(cislo(v.value(1))) + QStringLiteral(": ") + dovod);
    return false;
}

} // namespace

qint64 ZVEREJNENIEOBJEDNAVKY(const QVariantList &v)
{
    const QString kanal = G_PUBLICATION_CHANNEL.toLower();
    if (kanal != QLatin1String("korvat"))
        return NOVEZVEREJNENIEOBJEDNAVKY(v.mid(0, 17));

    // The older provider: the values in its own order; subject and stored publication date
    // only with its newer interface (from 01.04.2021).
    const QString problem = problemZverejnenia();
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Zverejnenie objednávky - chyba"), problem);
        return 0;
    }
    services::PublicationRequest r;
    r.provider = kanal;
    r.identifier = cislo(v.value(0));
    r.number = cislo(v.value(1));
    r.issueDate = text(v, 3);
    r.performanceDate = text(v, 4);
    r.description = text(v, 5);
    r.name = text(v, 7);
    r.address = text(v, 8);
    r.companyNumber = text(v, 6);
    r.amount = v.value(8).toDouble();
    r.note = text(v, 10);
    if (!text(v, 11).trimmed().isEmpty()) {
        if (!skenMozeOdist(v))
            return 0;
        r.scanPath = os::mapPath(text(v, 11).trimmed());
    }
    r.vatIncluded = priznakDph(v);
    r.contract = text(v, 13);
    r.signatory = text(v, 14);
    if (G_OLD_HELPER_DLL_DATE.isValid() && G_OLD_HELPER_DLL_DATE >= QDate(2021, 4, 1)) {
        r.subject = text(v, 18);
        r.storedPublicationDate = text(v, 19);
    }
    return zverejni(r);
}

qint64 NOVEZVEREJNENIEOBJEDNAVKY(const QVariantList &v)
{
    const QString problem = problemZverejnenia();
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Zverejnenie objednávky - chyba"), problem);
        return 0;
    }
    // The newer provider's order: number, amount, description, VAT flag, note, signatory,
    // issue date, the scan of a first publication or the change of a published one, and the
    // supplier as a legal person with its address parts.
    services::PublicationRequest r;
    r.provider = G_PUBLICATION_CHANNEL.toLower();
    r.identifier = cislo(v.value(0));
    r.number = cislo(v.value(1));
    r.amount = v.value(8).toDouble();
    r.description = text(v, 5);
    r.vatIncluded = priznakDph(v);
    r.note = text(v, 10);
    r.signatory = text(v, 14);
    r.issueDate = text(v, 3);
    if (r.identifier == 0) {
        if (!text(v, 11).trimmed().isEmpty()) {
            if (!skenMozeOdist(v))
                return 0;
            r.scanPath = os::mapPath(text(v, 11).trimmed());
        }
    } else {
        r.changedBy = SELECTVALUESTRING(QStringLiteral("fin_kody"), QStringLiteral("MENO"),
                                        QStringLiteral("KOD=") + sql::quote(G_USER_CODE.trimmed()))
                          .trimmed();
        r.changeReason = QStringLiteral("Oprava");
    }
    r.street = text(v, 15);
    r.postcode = text(v, 16);
    r.town = text(v, 17);
    r.country = QStringLiteral("SR");
    r.companyNumber = text(v, 6);
    r.name = text(v, 7);
    return zverejni(r);
}

bool ZRUSENIEZVEREJNENIAOBJEDNAVKY(qint64 idzverejnene)
{
    const QString caption = QStringLiteral("Zrušenie zverejnenia objednavky - Chyba");
    const QString problem = problemZverejnenia();
    if (!problem.isEmpty()) {
        OZT(caption, problem);
        return false;
    }
    const services::Outcome result =
        services::PublicationClient(sluzbaZverejnenia()).withdraw(idzverejnene, G_PUBLICATION_CHANNEL.toLower());
    if (!result.ok)
        OZT(caption, result.error);
    return result.ok;
}

// ---------------------------------------------------------------------------------------
// Update check and orders PDF

bool VERSIONCHECK(const QString &modul, const QString &verzia, const QString &adresar, const std::function<bool()> &suhlas)
{
    const services::ServiceSettings settings = pomocneSluzby();
    const QString problem = problemPomocnychSluzieb(settings);
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Kontrola verzie programu - chyba"), problem);
        return false;
    }
    QFile kluc(suborKlucaAktualizacie());
    const QString verejnyKluc = kluc.open(QIODevice::ReadOnly) ? QString::fromLatin1(kluc.read(200)).trimmed() : QString();
    const services::UpdateCheckResult result = services::UpdateClient(settings).check(
        modul, verzia, adresar.trimmed().isEmpty() ? QString() : os::mapPath(adresar), verejnyKluc, suhlas);
    if (!result.ok) {
        OZT(QStringLiteral("Kontrola verzie programu - chyba"), result.error);
        return false;
    }
    return result.newer && !result.installerPath.isEmpty();
}

QString &suborKlucaAktualizacie()
{
    static QString subor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("aktualizacia.pub"));
    return subor;
}

void DARARE2008SLUZBAOBJEDNAVKY(const QString &dotaz, const QString &od, const QString &do_, bool priznak)
{
    const QString caption = QStringLiteral("Zoznam objednávok v PDF - chyba");
    const services::ServiceSettings settings = pomocneSluzby();
    const QString problem = problemPomocnychSluzieb(settings);
    if (!problem.isEmpty()) {
        OZT(caption, problem);
        return;
    }
    // The database the PDF is made from, with the login its settings give.
    // The server is the office's SQL server (NAZOV_SERVERA) unless PDF_SERVER names another.
    QString server = PARAMSAM(QStringLiteral("PDF_SERVER"), true);
    if (server.isEmpty())
        server = READ_DUNOBASE_PARAMSAM();
    QString login;
    QString heslo;
    if (!prihlasenie("PDF_LOGIN", "PDF_HESLO", caption, &login, &heslo) || !serverDatabazyPovoleny(server, caption))
        return;
    const services::PdfDatabase databaza{server, nastavenie("PDF_DATABAZA", "dunobase_lindavka"), login, heslo};
    const QString priecinok = dokumentVDocasnomPriecinku(QStringLiteral("objednavky-pdf"), caption);
    if (priecinok.isEmpty())
        return;
    const services::OrdersPdfResult result =
        services::OrdersPdfClient(settings).make(dotaz, od, do_, priznak, databaza, priecinok);
    if (!result.ok) {
        QDir().rmdir(priecinok);
        OZT(caption, result.error);
        return;
    }
    otvorUlozenySubor(result.path, caption);
}

// ---------------------------------------------------------------------------------------
// Archive client

int WS_ZAPISDODMS(const QString &tmst, const QVariant &cislo, const QString &uzivatel, const QString &subor,
                  const QString &typ, const QString &popis, const QString &nazov, const QString &pozn,
                  const QString &vystavovatel, const QString &vybavuje, const QString &priezvisko,
                  const QVariant &suma, const QVariant &rodcis, const QString &druh, QString *dovod)
{
    // Why nothing was stored: the caller's to tell, or a box.
    const auto nezapisane = [dovod](const QString &caption, const QString &text) {
        if (dovod)
            *dovod = text;
        else
            OZT(caption, text);
        return -1;
    };
    QString server;
    QString dotaz;
    if (!menoServera(&server, &dotaz)) {
        monitorStmt(QStringLiteral("Zápis do archívu dokumentov - chyba"), dotaz);
        return nezapisane(QStringLiteral("Zápis do archívu dokumentov - chyba"),
                          QStringLiteral("Meno databázového servera sa nepodarilo zistiť."));
    }
    const services::ServiceSettings settings = pomocneSluzby();
    if (const QString problem = problemPomocnychSluzieb(settings); !problem.isEmpty()) {
        return nezapisane(QStringLiteral("Archív dokumentov - chyba"), problem);
    }
    // Only a file from the folders the workstation's INI names for files it sends.
    if (const QString preco = dovodNeodoslania(subor); !preco.isEmpty()) {
        return nezapisane(QStringLiteral("Zápis do archívu dokumentov - chyba"),
                          (druh == QStringLiteral("Platobný príkaz") ? QStringLiteral("Platobný príkaz č. ")
                                                                     : QStringLiteral("Objednávka č. "))
                              + cislo.toString().trimmed() + QStringLiteral(": ") + preco);
    }

    // The number as the archive row's EVC. A number that is not plain digits (a voucher's
    // text number) reaches the check query quoted.
    const QString evc = cislo.toString().trimmed();
    bool jeCislo = false;
    evc.toLongLong(&jeCislo);
    // The document's own table: a voucher's text number is no order number.
    const QString tabulka = druh == QStringLiteral("Platobný príkaz") ? QStringLiteral("platobne") : QStringLiteral("Objednavky");
    const QString check = QStringLiteral("select * from ") + tabulkaAgendy(tabulka) + QStringLiteral(" where cislo=") +
                          (jeCislo ? evc : sql::quote(evc));
    if (!G_READ_CONNECTION) {
        return nezapisane(QStringLiteral("Zápis do archívu dokumentov - chyba"), check);
    }
    sql::Select select(*G_READ_CONNECTION, check);
    select.execute();
    if (!SHOWSELERROR(select, false, false)) {
        return nezapisane(QStringLiteral("Zápis do archívu dokumentov - chyba"), check);
    }
    const QString bezMedzier = QString(evc).remove(QLatin1Char(' '));
    const QList<services::ArchiveField> metadata = {
        {QStringLiteral("ID_EXT_APP"), tmst},
        {QStringLiteral("VZNIK"), QStringLiteral("Vlastný")},
        {QStringLiteral("DRUH"), druh},
        {QStringLiteral("TYP"), typ},
        {QStringLiteral("NAZOV"), nazov},
        {QStringLiteral("POPIS"), popis},
        {QStringLiteral("DETAIL1"), vystavovatel},
        {QStringLiteral("DETAIL2"), vybavuje},
        {QStringLiteral("EVC"), evc},
        {QStringLiteral("AUTOR_NAZ"), priezvisko},
        {QStringLiteral("AUTOR_IDADR"), rodcis},
        {QStringLiteral("POZN"), pozn},
        {QStringLiteral("ROK"), G_YEAR},
        {QStringLiteral("SUMA"), suma.toDouble()},
        {QStringLiteral("EVC_DOKLAD"), RIGHTJUSTIFY(bezMedzier, 20)},
        {QStringLiteral("PRISTUP"), QStringLiteral("READ")},
    };
    select.close();

    services::ArchiveDatabase databaza;
    if (!databazaArchivu(server, QStringLiteral("Zápis do archívu dokumentov - chyba"), &databaza))
        return -1;
    const services::ArchiveStoreResult result =
        services::ArchiveClient(settings).store(databaza, uzivatel, metadata, os::mapPath(subor));
    if (!result.ok) {
        return nezapisane(QStringLiteral("Zápis do archívu dokumentov - chyba"), result.error);
    }
    const QString id = QString::number(result.id);
    // The archive holds the document from here on. A version mark that cannot be set is
    // said (by the executor or the commit) and rolled back, but the document counts as
    // stored: reporting it as not stored would make the next print store it again.
    if (!G_SHELL)
        return int(result.id);
    if (!G_SHELL->STMTEXEC(QStringLiteral("update dms_metadata set verzia=1 where id=") + sql::quote(id))) {
        G_SHELL->ROLLBACK();
        return int(result.id);
    }
    if (!G_SHELL->COMMIT())
        return int(result.id);
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("WS_ZapisDoDMS"), QStringLiteral("oDMS:ZapisSuborSMetadata"));
    return int(result.id);
}

bool WS_ZOBRAZDMS(qint64 id)
{
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("WS_ZobrazDMS"), QStringLiteral("ZobrazSuborSMetadata"));
    QString server;
    QString dotaz;
    if (!menoServera(&server, &dotaz)) {
        monitorStmt(QStringLiteral("Zobrazenie dokumentu z archívu - chyba"), dotaz);
        OZT(QStringLiteral("Zobrazenie dokumentu z archívu - chyba"), QStringLiteral("Meno databázového servera sa nepodarilo zistiť."));
        return false;
    }
    const services::ServiceSettings settings = pomocneSluzby();
    if (const QString problem = problemPomocnychSluzieb(settings); !problem.isEmpty()) {
        OZT(QStringLiteral("Archív dokumentov - chyba"), problem);
        return false;
    }
    services::ArchiveDatabase databaza;
    if (!databazaArchivu(server, QStringLiteral("Zobrazenie dokumentu z archívu - chyba"), &databaza))
        return false;
    const QString priecinok = dokumentVDocasnomPriecinku(QStringLiteral("objednavky-dms"), QStringLiteral("Zobrazenie dokumentu z archívu - chyba"));
    if (priecinok.isEmpty())
        return false;
    const services::ArchiveFetchResult result = services::ArchiveClient(settings).fetch(databaza, id, priecinok);
    // The document was asked for; what keeps it from being shown is said here, and the
    // caller goes on as after a shown document.
    if (!result.ok) {
        QDir().rmdir(priecinok);
        OZT(QStringLiteral("Zobrazenie dokumentu z archívu - chyba"), result.error);
    } else {
        otvorUlozenySubor(result.path, QStringLiteral("Zobrazenie dokumentu z archívu - chyba"));
    }
    return true;
}

// ---------------------------------------------------------------------------------------

const gui::ControlSpec CAKANIESLUZBY::controls[] = {
    {100, "RIADOK1", gui::FixedText, "Čakám na odpoveď služby", {5, 5, 190, 10}, gui::Centered},
    {101, "RIADOK2", gui::FixedText, "", {5, 18, 190, 10}, gui::Centered},
    {102, "PRERUSIT", gui::PushButton, "&Prerušiť čakanie", {65, 33, 70, 14}},
};

CAKANIESLUZBY::CAKANIESLUZBY(QWidget *owner)
    : gui::Window(owner, QStringLiteral("CAKANIESLUZBY"), {200, 52}, {}, gui::Placement::TopLevel)
{
    createControls(controls);
    setCaption(QStringLiteral("Čakaj pracujem"));
    on(QStringLiteral("PRERUSIT"), &CAKANIESLUZBY::PRERUSIT);
}

void CAKANIESLUZBY::PRERUSIT()
{
    if (const auto stop = std::exchange(stop_, {}))
        stop();
}

QString CAKANIESLUZBY::adresa() const { return (*this)[QStringLiteral("RIADOK2")].caption(); }

// The services layer's waiter: the wait window, modal to the whole program while a call
// waits, so that nothing else starts meanwhile.
class CakanieSluzbyWaiter : public services::CallWaiter
{
public:
    void begin(const QString &shown, const std::function<void()> &stop) override
    {
        if (!okno_)
            okno_ = new CAKANIESLUZBY(G_SHELL);
        okno_->stop_ = stop;
        (*okno_)[QStringLiteral("RIADOK2")].setCaption(shown);
        okno_->setWindowModality(Qt::ApplicationModal);
        okno_->showActive();
    }
    void end() override
    {
        if (!okno_)
            return;
        okno_->stop_ = {};
        okno_->hide();
    }

private:
    QPointer<CAKANIESLUZBY> okno_;
};

void registrujWebSluzby()
{
    static CakanieSluzbyWaiter waiter;
    services::setCallWaiter(&waiter);
    // A file is judged again as the client opened it: a name changed into a link meanwhile
    // leads nowhere else.
    services::setSentFileCheck([](const QString &realPath) { return dovodNeodoslania(realPath); });
    rozsirenia().VERSIONCHECK = [](const QString &modul, const QString &verzia, const QString &adresar,
                                   const std::function<bool()> &suhlas) {
        return VERSIONCHECK(modul, verzia, adresar, suhlas);
    };
}
