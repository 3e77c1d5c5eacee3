#include "core/KlucHesiel.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "platform/rt/crypt.h"
#include "platform/rt/files.h"
#include "platform/rt/seal.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

QString klucHesiel(const QString &setting)
{
    // Only the workstation's own INI file: a key kept beside the sealed passwords in the
    // office database would open them to anyone who can read it.
    return nastavenieStanice(setting);
}

QString chybaKlucaHesiel(const QString &setting, const QString &password)
{
    return QStringLiteral("Nie je nastavený kľúč uložených hesiel ") + setting
        + QStringLiteral(" (v objednavky.ini, pri štarte s uziv.ini v PARAMEUR.INI), ") + password
        + QStringLiteral(" sa preto nedá použiť.\nNastavte kľúč, ktorým boli heslá zašifrované.");
}

namespace {

QString kodKontroly(const QString &setting)
{
    return QStringLiteral("KONTROLA_") + setting.trimmed().toUpper();
}

// The office's check records of the key (one, unless two workstations made one at the same
// moment); nothing when the database cannot be read.
std::optional<QStringList> zaznamyKontroly(const QString &setting)
{
    if (!G_READ_CONNECTION)
        return std::nullopt;
    sql::Select select(*G_READ_CONNECTION,
                       QStringLiteral("select hodnota from paramsam where kod=") + sql::quote(kodKontroly(setting)));
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return std::nullopt;
    QStringList zaznamy;
    for (bool riadok = select.first(); riadok; riadok = select.next())
        if (!select.value(1).toString().trimmed().isEmpty())
            zaznamy << select.value(1).toString().trimmed();
    return zaznamy;
}

// bezZaznamu: the office has no record of its key and this workstation has never seen one;
// stratenyZaznam: the record is gone, though this workstation saw the office keep one.
enum class Zhoda { bezKluca, chybaCitania, bezZaznamu, stratenyZaznam, iny, zhodny };

struct KlucUradu {
    Zhoda zhoda = Zhoda::bezKluca;
    std::optional<rt::SealKey> kluc;
    bool zalozeny = false; // the record was made by this call
};

// The workstation's own memory of the offices that keep their passwords sealed, per key
// setting: a line "setting=data source" in zapecatene_urady.ini in the working folder (its
// owner's alone). What the office database says cannot take it back: once a workstation has
// seen an office's check record, a missing record is someone's deletion, never an office still
// to be moved to seals, and no older form of a password is read, sealed again or sent.
const char *const pamatPecati = "zapecatene_urady.ini";

QString riadokPamate(const QString &setting)
{
    return setting.trimmed().toUpper() + u'=' + g_dataSource.trimmed().toLower();
}

bool stanicaVidelaPecate(const QString &setting)
{
    QFile file(QDir::current().filePath(QString::fromLatin1(pamatPecati)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString riadok = riadokPamate(setting);
    for (const QByteArray &line : file.readAll().split('\n'))
        if (QString::fromUtf8(line).trimmed() == riadok)
            return true;
    return false;
}

void zapamatajPecate(const QString &setting)
{
    if (stanicaVidelaPecate(setting))
        return;
    QFile file(QDir::current().filePath(QString::fromLatin1(pamatPecati)));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append, rt::ownerOnly))
        file.write(riadokPamate(setting).toUtf8() + "\r\n");
}

// The office's key as this workstation's key text opens its check records: a key that gives
// another check value than any of them is another key.
KlucUradu klucUradu(const QString &setting)
{
    KlucUradu k;
    const QString text = klucHesiel(setting);
    if (text.isEmpty())
        return k;
    const auto zaznamy = zaznamyKontroly(setting);
    if (!zaznamy) {
        k.zhoda = Zhoda::chybaCitania;
        return k;
    }
    if (zaznamy->isEmpty()) {
        k.zhoda = stanicaVidelaPecate(setting) ? Zhoda::stratenyZaznam : Zhoda::bezZaznamu;
        return k;
    }
    zapamatajPecate(setting);
    k.zhoda = Zhoda::zhodny;
    for (const QString &zaznam : *zaznamy) {
        const auto kluc = rt::sealKeyFor(text, zaznam);
        if (!kluc) {
            k.zhoda = Zhoda::iny;
            k.kluc.reset();
            return k;
        }
        if (!k.kluc)
            k.kluc = kluc;
    }
    return k;
}

// Makes the office's check record from this workstation's key, unless another workstation
// made one meanwhile; then the key as the record opens it.
KlucUradu zalozKontrolu(const QString &setting)
{
    const QString zaznam = rt::newSealCheck(klucHesiel(setting));
    if (zaznam.isEmpty() || !G_READ_CONNECTION)
        return klucUradu(setting);
    const QString kod = sql::quote(kodKontroly(setting));
    // On the read connection, whose current database holds the parameter table the record is
    // read from: the write connection's current database is the accounting database (the
    // start-up's USE), whose parameter table is another one. One statement, kept by itself.
    sql::Statement insert(*G_READ_CONNECTION, QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) select ") + kod
                                                  + u',' + sql::quote(zaznam)
                                                  + QStringLiteral(", 'Kontrola kľúča uložených hesiel' where not exists "
                                                                   "(select 1 from PARAMSAM where KOD=")
                                                  + kod + u')');
    insert.execute();
    KlucUradu k = klucUradu(setting);
    k.zalozeny = k.kluc && zaznamyKontroly(setting).value_or(QStringList()) == QStringList{zaznam};
    return k;
}

// Whether the office's seals refuse the key text while the office has no record of its key:
// an older seal that does not open under it, or a seal at all, which only a record (now
// gone) could have been made with and which no key can be checked against without it.
bool odporujeStarsimPecatiam(const QString &text, const QStringList &olderSeals)
{
    for (const QString &seal : olderSeals)
        if (rt::isSealed(seal) || (rt::isOlderSeal(seal) && !rt::unsealOlder(seal, text)))
            return true;
    return false;
}

QString inyKluc(const QString &setting)
{
    return QStringLiteral("Kľúč uložených hesiel ") + setting
        + QStringLiteral(" tejto stanice (v objednavky.ini, pri štarte s uziv.ini v PARAMEUR.INI) sa nezhoduje s kľúčom "
                         "úradu: uložené heslá sa na tejto stanici nečítajú, nezapečaťujú ani neprepisujú.\n"
                         "Nastavte kľúč, ktorým úrad heslá zapečatil.");
}

// Whether this workstation's INI asks for the office's move to seals (an administrator's
// setting, written on one workstation for the move): only then is a password of the database
// in an older form read while the office keeps no check record of its key. Without it a
// missing record is never taken for an office still to be moved: it may be someone's
// deletion, and an older form written beside it would give the key away once read.
const char *const nastaveniePresunu = "PRESUN_STARYCH_HESIEL";

bool presunPovoleny()
{
    return jeAno(nastavenieStanice(QString::fromLatin1(nastaveniePresunu)));
}

// The older scrambled form as a char column keeps it, padded with blanks.
QString bezDoplnenia(QString stored)
{
    while (stored.endsWith(u' '))
        stored.chop(1);
    return stored;
}

// Keeps the older forms the workstation is about to move under a key nothing proves (a
// scrambled form opens under any key), so that an administrator can put them back when the
// key was another one: appended to stare_hesla.ini in the working folder, its owner's alone.
bool zalohujStarsieTvary(const QString &setting, const QList<std::pair<QString, QString>> &hesla)
{
    QByteArray text = "[" + setting.toUtf8() + ' '
                      + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "]\r\n";
    for (const auto &[place, stored] : hesla)
        if (jeStarsiTvar(stored))
            text += place.toUtf8() + '=' + stored.toUtf8() + "\r\n";
    QFile file(QDir::current().filePath(QStringLiteral("stare_hesla.ini")));
    return file.open(QIODevice::WriteOnly | QIODevice::Append, rt::ownerOnly) && file.write(text) == text.size()
           && file.flush();
}

} // namespace

QString chybaKlucaUradu(const QString &setting, const QStringList &olderSeals)
{
    const KlucUradu k = klucUradu(setting);
    if (k.zhoda == Zhoda::bezZaznamu && odporujeStarsimPecatiam(klucHesiel(setting), olderSeals)) {
        for (const QString &seal : olderSeals)
            if (rt::isSealed(seal))
                return QStringLiteral("Úrad má zapečatené heslá, ale v databáze chýba kontrola ich kľúča ") + setting
                       + QStringLiteral(" (parameter ") + kodKontroly(setting)
                       + QStringLiteral("): uložené heslá sa na tejto stanici nečítajú, nezapečaťujú ani neprepisujú.\n"
                                        "Obnovte kontrolu kľúča alebo heslá uložte znova.");
        return inyKluc(setting);
    }
    switch (k.zhoda) {
    case Zhoda::bezKluca: return chybaKlucaHesiel(setting, QStringLiteral("uložené heslá"));
    case Zhoda::stratenyZaznam:
        return QStringLiteral("Úrad má zapečatené heslá (táto stanica to zaznamenala v súbore ") + QLatin1String(pamatPecati)
               + QStringLiteral("), ale v databáze chýba kontrola ich kľúča ") + setting + QStringLiteral(" (parameter ")
               + kodKontroly(setting)
               + QStringLiteral("): uložené heslá sa na tejto stanici nečítajú, nezapečaťujú, neprepisujú ani neposielajú.\n"
                                "Obnovte kontrolu kľúča; ak ju správca zmazal zámerne, zmaže aj riadok ")
               + setting + QStringLiteral(" v súbore ") + QLatin1String(pamatPecati) + QStringLiteral(" tejto stanice.");
    case Zhoda::chybaCitania:
        return QStringLiteral("Kontrolu kľúča uložených hesiel ") + setting
               + QStringLiteral(" sa nepodarilo prečítať z databázy, heslá sa nedajú použiť.");
    case Zhoda::iny: return inyKluc(setting);
    case Zhoda::bezZaznamu:
    case Zhoda::zhodny: break;
    }
    return {};
}

QString zapecatHeslo(const QString &setting, const QString &place, const QString &password,
                     const QStringList &olderSeals)
{
    if (password.trimmed().isEmpty())
        return {};
    KlucUradu k = klucUradu(setting);
    if (k.zhoda == Zhoda::bezZaznamu) {
        if (odporujeStarsimPecatiam(klucHesiel(setting), olderSeals))
            return {};
        k = zalozKontrolu(setting);
    }
    return k.kluc ? rt::seal(password.trimmed(), *k.kluc, place) : QString();
}

bool jeStarsiTvar(const QString &stored)
{
    return !stored.trimmed().isEmpty() && !rt::isSealed(stored);
}

namespace {

// Whether the office is still being moved to seals under the key text: it has no record of
// its key yet, and no seal of it says the key is another one.
bool presunNaPecate(const QString &setting, const QString &text, const QStringList &olderSeals)
{
    return presunPovoleny() && klucUradu(setting).zhoda == Zhoda::bezZaznamu && !odporujeStarsimPecatiam(text, olderSeals);
}

} // namespace

QString otvorHeslo(const QString &setting, const QString &place, const QString &stored, const QStringList &olderSeals,
                   bool zoStanice)
{
    if (stored.trimmed().isEmpty())
        return {};
    const QString text = klucHesiel(setting);
    if (text.isEmpty())
        return {};
    if (rt::isSealed(stored)) {
        const KlucUradu k = klucUradu(setting);
        return k.kluc ? rt::unseal(stored, *k.kluc, place).value_or(QString()) : QString();
    }
    // An older form from the office database is read only while the office is moved to seals:
    // once it keeps a record of its key, a value in an older form is someone's write, never
    // the office's password, and a scrambled one would give away the key it is read with.
    if (!zoStanice && !presunNaPecate(setting, text, olderSeals + QStringList{stored}))
        return {};
    // An older seal is authenticated: it opens under the key that made it and no other.
    if (rt::isOlderSeal(stored))
        return rt::unsealOlder(stored, text).value_or(QString());
    // The older scrambled form opens under any key, into garbage under a wrong one: read only
    // with the office's key, or while the office has no record of its key and no older seal
    // of it says the key is another one.
    const KlucUradu k = klucUradu(setting);
    if (k.zhoda != Zhoda::zhodny && (k.zhoda != Zhoda::bezZaznamu || odporujeStarsimPecatiam(text, olderSeals)))
        return {};
    return rt::crypt(bezDoplnenia(stored), text);
}

QString odmietnutyStarsiTvar(const QString &setting, const QString &password, const QString &stored)
{
    if (!jeStarsiTvar(stored) || klucHesiel(setting).isEmpty())
        return {};
    const Zhoda zhoda = klucUradu(setting).zhoda;
    if (zhoda == Zhoda::bezKluca || (zhoda == Zhoda::bezZaznamu && presunPovoleny()))
        return {};
    if (zhoda == Zhoda::bezZaznamu)
        return QStringLiteral("Heslo ") + password
               + QStringLiteral(" je v databáze uložené v staršom tvare a úrad nemá kontrolu kľúča ") + setting
               + QStringLiteral(" (parameter ") + kodKontroly(setting)
               + QStringLiteral("): také heslo sa na tejto stanici nečíta, nezapečaťuje ani neposiela.\n"
                                "Ak úrad heslá ešte nezapečatil, správca zapíše na jednej stanici nastavenie ")
               + QLatin1String(nastaveniePresunu)
               + QStringLiteral("=ano (v objednavky.ini, pri štarte s uziv.ini v PARAMEUR.INI); inak obnovte kontrolu "
                                "kľúča alebo heslo uložte znova.");
    return QStringLiteral("Heslo ") + password
           + QStringLiteral(" je v databáze uložené v staršom tvare, hoci úrad už heslá zapečatil (kontrola kľúča ") + setting
           + QStringLiteral("): také heslo sa nečíta, neposiela ani nezobrazuje.\nUložte heslo znova.");
}

QStringList prepecatHesla(const QString &setting, const QList<std::pair<QString, QString>> &hesla,
                          const QStringList &olderSeals, QString *oznam)
{
    QStringList sealed;
    for (qsizetype i = 0; i < hesla.size(); ++i)
        sealed << QString();
    const QString text = klucHesiel(setting);
    QStringList starsie;
    QStringList pecate = olderSeals;
    for (const auto &[place, stored] : hesla)
        if (jeStarsiTvar(stored)) {
            starsie << stored;
            if (rt::isOlderSeal(stored))
                pecate << stored;
        }
    // Moved only while the office has no record of its key: afterwards an older form is
    // refused (otvorHeslo), never read and written back.
    if (text.isEmpty() || starsie.isEmpty() || !presunNaPecate(setting, text, pecate))
        return sealed;
    // The key is proven when an older seal of the office opens under it; a scrambled form opens
    // under any key. Without the proof the older forms are kept for the administrator first.
    bool dokazany = false;
    for (const QString &pecat : std::as_const(pecate))
        dokazany = dokazany || rt::isOlderSeal(pecat);
    if (!dokazany && !zalohujStarsieTvary(setting, hesla))
        return sealed;
    const KlucUradu k = zalozKontrolu(setting);
    if (!k.kluc)
        return sealed;
    if (k.zalozeny && oznam) {
        *oznam = QStringLiteral("Uložené heslá úradu boli zapečatené kľúčom ") + setting
                 + QStringLiteral(" tejto stanice a úrad si uložil jeho kontrolu (parameter ") + kodKontroly(setting)
                 + QStringLiteral("). Heslo uložené odteraz v staršom tvare sa už nečíta ani neposiela.");
        if (!dokazany)
            *oznam += QStringLiteral("\nStaršie tvary hesiel sú odložené v súbore stare_hesla.ini v pracovnom priečinku "
                                     "tejto stanice, ak mal úrad iný kľúč.");
    }
    for (qsizetype i = 0; i < hesla.size(); ++i) {
        const auto &[place, stored] = hesla.at(i);
        if (!jeStarsiTvar(stored))
            continue;
        const std::optional<QString> clear =
            rt::isOlderSeal(stored) ? rt::unsealOlder(stored, text) : std::optional<QString>(rt::crypt(bezDoplnenia(stored), text));
        if (clear)
            sealed[i] = rt::seal(*clear, *k.kluc, place);
    }
    return sealed;
}

namespace {
// The parameters that hold stored passwords.
const char *const parametreHesiel[] = {"ZVER_HESLO", "ZVER_PROXY_HESLO", "SLUZBY_HESLO", "DMS_HESLO", "PDF_HESLO"};

// The seals, older ones and current ones, among the office's stored passwords of the
// parameter table.
QStringList starsiePecateParametrov()
{
    QStringList pecate;
    if (!G_READ_CONNECTION)
        return pecate;
    QStringList kody;
    for (const char *parameter : parametreHesiel)
        kody << sql::quote(QString::fromLatin1(parameter));
    sql::Select select(*G_READ_CONNECTION,
                       QStringLiteral("select hodnota from paramsam where kod in (") + kody.join(u',') + u')');
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return pecate;
    for (bool riadok = select.first(); riadok; riadok = select.next())
        if (rt::isOlderSeal(select.value(1).toString()) || rt::isSealed(select.value(1).toString()))
            pecate << select.value(1).toString();
    return pecate;
}
} // namespace

namespace {
// Whether the value is the one the workstation's PARAMEUR.INI holds for the parameter: its own
// to keep, in whatever form.
bool zoStanice(const QString &parameter, const QString &stored)
{
    return g_startedWithUzivIni && !stored.trimmed().isEmpty()
           && g_parameurGeneral.value(parameter.trimmed().toUpper()).trimmed() == stored.trimmed();
}
} // namespace

QString odsifruj(const QString &parameter, const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    return otvorHeslo(QStringLiteral("KLUC_HESIEL"), QStringLiteral("PARAMSAM.") + parameter.trimmed(), stored,
                      starsiePecateParametrov(), zoStanice(parameter, stored));
}

QString necitatelneHeslo(const QString &parameter)
{
    const QString stored = PARAMSAM(parameter, true);
    if (stored.isEmpty())
        return {};
    const QString setting = QStringLiteral("KLUC_HESIEL");
    if (klucHesiel(setting).isEmpty())
        return chybaKlucaHesiel(setting, QStringLiteral("heslo z parametra ") + parameter);
    if (const QString chyba = chybaKlucaUradu(setting, starsiePecateParametrov()); !chyba.isEmpty())
        return QStringLiteral("Heslo z parametra ") + parameter + QStringLiteral(" sa nedá použiť. ") + chyba;
    if (!zoStanice(parameter, stored))
        if (const QString chyba = odmietnutyStarsiTvar(setting, QStringLiteral("z parametra ") + parameter, stored);
            !chyba.isEmpty())
            return chyba;
    if ((rt::isSealed(stored) || rt::isOlderSeal(stored)) && odsifruj(parameter, stored).isEmpty())
        return QStringLiteral("Heslo z parametra ") + parameter
               + QStringLiteral(" sa kľúčom KLUC_HESIEL tejto stanice nedá otvoriť (iný kľúč alebo zmenené heslo).\n"
                                "Nastavte kľúč, ktorým bolo heslo zapečatené, alebo heslo uložte znova.");
    return {};
}

namespace {
QString ulozenyParameter(const QString &kod)
{
    if (!G_READ_CONNECTION)
        return {};
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select hodnota from paramsam where kod=") + sql::quote(kod));
    select.execute();
    if (!SHOWSELERROR(select, false, false) || !select.first())
        return {};
    return select.value(1).toString();
}
} // namespace

QString zapecatHeslaParametrov()
{
    const QString setting = QStringLiteral("KLUC_HESIEL");
    if (klucHesiel(setting).isEmpty() || !G_READ_CONNECTION)
        return {};
    QList<std::pair<QString, QString>> starsie;
    QStringList kody, povodne;
    for (const char *parameter : parametreHesiel) {
        const QString kod = QString::fromLatin1(parameter);
        // A password the workstation's PARAMEUR.INI holds is the workstation's own to keep.
        if (g_startedWithUzivIni && !g_parameurGeneral.value(kod).isEmpty())
            continue;
        const QString stored = ulozenyParameter(kod);
        if (!jeStarsiTvar(stored))
            continue;
        starsie.append({QStringLiteral("PARAMSAM.") + kod, stored.trimmed()});
        kody << kod;
        povodne << stored;
    }
    // Every older form of the office at once: the first seal records the office's key, after
    // which no older form is read any more.
    QString oznam;
    const QStringList sealed = prepecatHesla(setting, starsie, starsiePecateParametrov(), &oznam);
    for (qsizetype i = 0; i < starsie.size(); ++i) {
        if (sealed.at(i).isEmpty())
            continue;
        // Only the form read is replaced: another workstation may have sealed it meanwhile. A
        // database that refuses the write keeps the older form, which is read as before. On
        // the read connection, as the record above, one statement kept by itself.
        sql::Statement update(*G_READ_CONNECTION, QStringLiteral("update paramsam set hodnota=") + sql::quote(sealed.at(i))
                                                      + QStringLiteral(" where kod=") + sql::quote(kody.at(i))
                                                      + QStringLiteral(" and hodnota=") + sql::quote(povodne.at(i)));
        update.execute();
    }
    QStringList odmietnute;
    if (!oznam.isEmpty())
        odmietnute << oznam;
    if (const QString chyba = chybaKlucaUradu(setting, starsiePecateParametrov()); !chyba.isEmpty())
        odmietnute << chyba;
    for (const QString &kod : std::as_const(kody))
        if (const QString chyba = odmietnutyStarsiTvar(setting, QStringLiteral("z parametra ") + kod, ulozenyParameter(kod));
            !chyba.isEmpty())
            odmietnute << chyba;
    return odmietnute.join(u'\n');
}
