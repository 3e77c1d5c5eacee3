/*
 * Checks a user's code and password against fin_kody, loads that user's rights into the program's
 * globals and keeps small remembered texts. prihlasenie runs the attempts: it takes the code and
 * password from start-up or from the dialog and hands them to overPouzivatela, which reads the
 * row, checks the password and sets the rights only on success. A successful login also notes
 * whether fin_kody has the column triedenie. READPARAMMEM and WRITEPARAMMEM follow that flag, so
 * until then they work with PAR_FK.dbf.
 */
#include "admin/W_Kody.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <sodium.h>

namespace {

// Whether the login found fin_kody.triedenie.
bool g_paramMemInTable = false;

const QString hashPrefix = QStringLiteral("sha256:");
const QString argonPrefix = QStringLiteral("$argon2id$");

// The older form of a stored password: the unsalted SHA-256 of code and password.
QString staryTvarHesla(const QString &userCode, const QString &password)
{
    // The code " ab1 " with the password "x" is hashed as "AB1:x", so the case of the code does
    // not matter while that of the password does.
    const QByteArray digest = QCryptographicHash::hash((userCode.trimmed().toUpper() + u':' + password).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return hashPrefix + QString::fromLatin1(digest.toHex());
}

// Compares two texts in a time that does not depend on where they first differ.
bool rovnakeBezCasovania(const QByteArray &a, const QByteArray &b)
{
    // Different lengths are answered at once; only texts of equal length are compared to the end.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // XOR gives 0 only for equal bytes and OR keeps every bit once set, so diff stays 0 only when
    // all bytes match. Leaving the loop early would make the time depend on the first difference.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The user's full row of fin_kody, or nothing: no such code (found false) or a failed
// select (shown; error true).
struct RiadokKodu {
    bool found = false;
    bool error = false;
    // Describes the table, not the row: it is set even when the code was not found.
    bool hasTriedenie = false;
    QString kod;
    // Kept untrimmed, because ulozHesloVNovomTvare later compares the column with this very value.
    QVariant heslo;
    QString meno;
    QVariant privileg;
    QVariant citanie;
    QString obmedzenie;
    QString druhObmedzenia;
    QString podmienka;
};

RiadokKodu citajRiadok(const QString &userCode)
{
    RiadokKodu r;
    if (!G_READ_CONNECTION) {
        r.error = true;
        return r;
    }
    sql::Select select(*G_READ_CONNECTION,
                       QStringLiteral("select * from fin_kody where KOD=") + sql::quote(userCode.trimmed()));
    select.execute();
    if (!SHOWSELERROR(select, false, false)) {
        r.error = true;
        return r;
    }
    r.hasTriedenie = select.fieldPos(QStringLiteral("triedenie")) > 0;
    if (select.recCount() == 0)
        return r;
    // A column the table does not have gives an empty text, and below an invalid value, instead of
    // failing the login.
    auto text = [&select](const char *name) {
        return select.fieldPos(QString::fromLatin1(name)) > 0 ? select.value(QString::fromLatin1(name)).toString().trimmed()
                                                              : QString();
    };
    auto value = [&select](const char *name) {
        return select.fieldPos(QString::fromLatin1(name)) > 0 ? select.value(QString::fromLatin1(name)) : QVariant();
    };
    r.found = true;
    r.kod = text("KOD");
    r.heslo = value("HESLO");
    r.meno = text("MENO");
    r.privileg = value("PRIVILEG");
    r.citanie = value("CITANIE");
    r.obmedzenie = text("OBMEDZENIE");
    r.druhObmedzenia = text("DRUH_OBMEDZENIA");
    r.podmienka = text("PODMIENKA");
    return r;
}

// The values that start-up derived from the user code before the login, made again when
// the login dialog gave another code.
void prepocitajPodlaKodu(const QString &previousLogin)
{
    G_LOGGED_USER = G_USER_CODE.trimmed();
    // With the same code the values made at start-up still hold, so the helper table keeps its
    // name.
    if (G_LOGGED_USER == previousLogin)
        return;
    G_BUDGET_HELPER_TABLE = menoPomrozpocet(G_USER_CODE, QTime::currentTime());
    if (!G_SIGNATURE_FILE.isEmpty()) {
        // "c:\sign\old.jpg" gives the folder "c:\sign\"; without a backslash lastIndexOf gives -1,
        // the length becomes 0 and the folder is empty.
        const QString folder = G_SIGNATURE_FILE.left(G_SIGNATURE_FILE.lastIndexOf(u'\\') + 1);
        G_SIGNATURE_FILE = (folder + G_LOGGED_USER + QStringLiteral(".jpg")).toLower();
        // Only the existence test uses the mapped path; the global keeps the unmapped one.
        if (!QFileInfo::exists(os::mapPath(G_SIGNATURE_FILE)))
            G_SIGNATURE_FILE = (folder + QStringLiteral("empty.jpg")).toLower();
    }
}

// PAR_FK.dbf of the working folder, else of c:\; empty when neither exists.
QString suborParFk()
{
    const QDir dir = QDir::current();
    // The folder is listed and compared without regard to case, so "par_fk.DBF" is found on a file
    // system that tells case apart too.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(QStringLiteral("PAR_FK.dbf"), Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(entry);
    const QString root = os::mapPath(QStringLiteral("c:\\PAR_FK.dbf"));
    return QFileInfo::exists(root) ? root : QString();
}

// Opens PAR_FK.dbf; a missing file or one that does not open ends the program.
bool otvorParFk(dbf::Table &table)
{
    const QString path = suborParFk();
    if (path.isEmpty()) {
        OZT(QStringLiteral("Súbor parametrov - chyba"),
            QStringLiteral("Súbor parametrov sa nenašiel v aktuálnom adresári ani na c:\\"));
        // ukonciProgram comes back here, so the caller needs the false to leave the table alone.
        ukonciProgram();
        return false;
    }
    // A file without the field POPIS counts as unusable, since the texts are read from and written
    // to that field.
    if (!table.open(path) || table.fieldIndex(QStringLiteral("POPIS")) < 0) {
        OZT(QStringLiteral("Súbor parametrov - chyba"), QStringLiteral("Súbor parametrov sa nepodarilo otvoriť."));
        ukonciProgram();
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Passwords

QString hesloTvar(const QString &, const QString &password)
{
    // The salt is random and part of the text, so the user code need not be mixed in.
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // sodium_init may be called repeatedly and gives 1 when the library is already set up, so only
    // a negative result is a failure. An empty return value tells the caller that no hash was
    // made.
    if (sodium_init() < 0
        || crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
               != 0)
        return {};
    return QString::fromLatin1(out);
}

// The stored text decides the check: empty, Argon2id or the older SHA-256 form. A text of any
// other form matches no password.
bool hesloSezhoduje(const QString &userCode, const QString &password, const QVariant &stored, bool *zastarany)
{
    // Cleared first, so that every refusal below leaves it false; the caller may also pass null.
    if (zastarany)
        *zastarany = false;
    const QString form = stored.isNull() ? QString() : stored.toString().trimmed();
    // A user without a password gets in only without one.
    if (form.isEmpty())
        return password.isEmpty();
    if (form.startsWith(argonPrefix)) {
        // The salt and cost are read from the stored text itself, so a hash made with other limits
        // can still be verified.
        const QByteArray hash = form.toLatin1();
        const QByteArray p = password.toUtf8();
        if (sodium_init() < 0
            || crypto_pwhash_str_verify(hash.constData(), p.constData(), static_cast<unsigned long long>(p.size())) != 0)
            return false;
        // Set when the stored cost differs from the present limits, which lets the caller store a
        // new hash after a change of limits.
        if (zastarany)
            *zastarany = crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                        crypto_pwhash_MEMLIMIT_INTERACTIVE)
                         != 0;
        return true;
    }
    if (!form.startsWith(hashPrefix, Qt::CaseInsensitive))
        return false;
    // The prefix is accepted in any case and the digits are lowered, because toHex gives
    // lower-case digits.
    const QByteArray expected = form.mid(hashPrefix.size()).toLower().toLatin1();
    const QByteArray given = staryTvarHesla(userCode, password).mid(hashPrefix.size()).toLatin1();
    if (!rovnakeBezCasovania(expected, given))
        return false;
    // The older form always counts as outdated, so a login with it leads to a rewrite as Argon2id.
    if (zastarany)
        *zastarany = true;
    return true;
}

namespace {

// Stores the password of a user who has just logged in with it in the current form, when
// the stored one is older; only while the row still holds what the login checked. A failure
// changes nothing and the login stands: the next one tries again.
void ulozHesloVNovomTvare(const QString &kod, const QString &password, const QVariant &stare)
{
    // An empty result means the hashing failed. It must not be stored, because an empty HESLO
    // stands for a user without a password.
    const QString nove = hesloTvar(kod, password);
    if (nove.isEmpty() || !G_WRITE_CONNECTION)
        return;
    // The condition on HESLO keeps a password that was changed in the meantime: the update then
    // finds no row.
    sql::Statement update(*G_WRITE_CONNECTION,
                          QStringLiteral("update fin_kody set HESLO=") + sql::quote(nove) + QStringLiteral(" where KOD=")
                              + sql::quote(kod) + QStringLiteral(" and HESLO=") + sql::quote(stare.toString()));
    if (!update.execute() || !G_WRITE_CONNECTION->commit())
        G_WRITE_CONNECTION->rollback();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rights

QString zoznamObmedzenia(const QString &codes)
{
    // "10, ,20" gives '10','20': blanks around a code and empty items are dropped. An empty text
    // gives an empty list.
    QStringList quoted;
    const QStringList items = codes.split(u',');
    for (const QString &item : items) {
        const QString code = item.trimmed();
        if (!code.isEmpty())
            quoted << sql::quote(code);
    }
    return quoted.join(u',');
}

QString zoznamPodmienky(const QString &names)
{
    // Each name quoted on its own, without the outer quotes that the reader's IN list
    // brings; so a name with an apostrophe stays one name.
    QStringList inner;
    // "A,B" becomes A','B, and the reader's outer quotes complete it to 'A','B'.
    const QStringList items = names.trimmed().split(u',');
    for (const QString &item : items) {
        const QString q = sql::quote(item);
        inner << q.mid(1, q.size() - 2);
    }
    return names.trimmed().isEmpty() ? QString() : inner.join(QStringLiteral("','"));
}

// The globals are set only after the password has matched, so a refused or failed attempt leaves
// the rights as they were.
Overenie overPouzivatela(const QString &userCode, const QString &password)
{
    if (userCode.trimmed().isEmpty())
        return Overenie::Odmietnuty;
    const RiadokKodu r = citajRiadok(userCode);
    if (r.error)
        return Overenie::Chyba;
    bool zastarany = false;
    // An unknown code and a wrong password give the same result, so the message does not reveal
    // which it was.
    if (!r.found || !hesloSezhoduje(r.kod, password, r.heslo, &zastarany))
        return Overenie::Odmietnuty;
    // This is the moment when the plain password is both proven right and still at hand, as the
    // new hash needs it.
    if (zastarany)
        ulozHesloVNovomTvare(r.kod, password, r.heslo);

    G_USER_NAME = r.meno;
    G_PRIVILEGED_USER = jeTrue(r.privileg);
    G_READ_ONLY_USER = jeTrue(r.citanie);
    G_RESTRICTION_KIND = r.druhObmedzenia.toUpper();
    // The list must be built first, as the active restriction and the WHERE condition are made
    // from it.
    G_RESTRICTION_LIST = zoznamObmedzenia(r.obmedzenie);
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    G_RESTRICTION_WHERE = podmienkaObmedzenia(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
    G_USER_CONDITION = G_USER_CONDITIONS_ON ? zoznamPodmienky(r.podmienka) : QString();
    g_paramMemInTable = r.hasTriedenie;
    return Overenie::Prihlaseny;
}

// ---------------------------------------------------------------------------------------
// The login dialog

const gui::ControlSpec DLGPRIHLASENIE::controls[] = {
    {100, "FIXEDTEXT1", gui::FixedText, "Kód používateľa:", {7, 9, 60, 8}},
    {101, "KOD", gui::Edit, "", {70, 7, 100, 12}, gui::NoOption, {.textLimit = 20}},
    {102, "FIXEDTEXT2", gui::FixedText, "Heslo:", {7, 25, 60, 8}},
    {103, "HESLO", gui::Edit, "", {70, 23, 100, 12}, gui::Password, {.textLimit = 50}},
    {104, "OK", gui::PushButton, "&OK", {70, 44, 48, 14}, gui::DefaultButton},
    {105, "NÁVRAT", gui::PushButton, "&Návrat", {122, 44, 48, 14}, gui::CancelButton},
};

DLGPRIHLASENIE::DLGPRIHLASENIE(QWidget *owner, const QString &userCode)
    : gui::DialogWindow(owner, QStringLiteral("DLGPRIHLASENIE"), {177, 65})
{
    // The controls must exist before the lines below reach them by name.
    createControls(controls);
    setCaption(QStringLiteral("Prihlásenie"));
    setEnterMovesToNext(true);
    (*this)[QStringLiteral("KOD")].setValue(userCode.trimmed());
    on(QStringLiteral("OK"), &DLGPRIHLASENIE::OK);
    on(QStringLiteral("NÁVRAT"), &DLGPRIHLASENIE::NÁVRAT);
    // With the code given the user only types the password.
    (*this)[userCode.trimmed().isEmpty() ? QStringLiteral("KOD") : QStringLiteral("HESLO")].setFocus();
}

void DLGPRIHLASENIE::OK()
{
    // The values are copied into members because the caller reads them after the dialog has closed
    // and the password field has been emptied.
    kod_ = (*this)[QStringLiteral("KOD")].text().trimmed();
    heslo_ = (*this)[QStringLiteral("HESLO")].text().trimmed();
    (*this)[QStringLiteral("HESLO")].setValue(QString());
    // prihlasenie goes on only with 1; any other result counts as giving up.
    endDialog(1);
}

void DLGPRIHLASENIE::NÁVRAT()
{
    zabudni();
    (*this)[QStringLiteral("HESLO")].setValue(QString());
    endDialog(0);
}

void DLGPRIHLASENIE::zabudni()
{
    // The password is gone from the dialog after this, so the caller must take HESLO() first.
    heslo_.fill(u'\0');
    heslo_.clear();
}

// ---------------------------------------------------------------------------------------
// The login

bool prihlasenie()
{
    // Remembered now because prepocitajPodlaKodu overwrites G_LOGGED_USER before comparing.
    const QString previousLogin = G_LOGGED_USER;
    g_paramMemInTable = false;
    QString code = G_USER_CODE;
    QString password = g_userPassword;
    // The password of uziv.ini is needed for this check only.
    g_userPassword.fill(u'\0');
    g_userPassword.clear();
    // The values from start-up are tried without a dialog, but only if there is a code.
    bool fromFile = g_startedWithUzivIni && !code.trimmed().isEmpty();

    const QString wrong = QStringLiteral("Nesprávny kód používateľa alebo heslo.");
    // The try with the start-up values counts as well: with a limit of 3 it would leave two
    // dialogs.
    for (int attempt = 1; attempt <= prihlaseniePokusy; ++attempt) {
        if (!fromFile) {
            DLGPRIHLASENIE dialog(G_SHELL.data(), code);
            if (dialog.showModal() != 1)
                return false; // the user gave up the login
            // Kept outside the dialog, so after a refusal the next one opens with the same code
            // filled in.
            code = dialog.KOD();
            password = dialog.HESLO();
            dialog.zabudni();
        }
        // The start-up values get one try; from the second attempt on the dialog asks.
        fromFile = false;

        const Overenie result = overPouzivatela(code, password);
        password.fill(u'\0');
        password.clear();
        if (result == Overenie::Prihlaseny) {
            // Must come before prepocitajPodlaKodu, which derives its values from G_USER_CODE.
            G_USER_CODE = code;
            prepocitajPodlaKodu(previousLogin);
            return true;
        }
        // When the table cannot be read another password would not help, so the remaining attempts
        // are not used.
        if (result == Overenie::Chyba) {
            OZT(QStringLiteral("Chyba"), QStringLiteral("Tabuľku používateľov fin_kody nie je možné čítať.\n"
                                                        "Prihlásenie sa nepodarilo, program sa ukončí."));
            return false;
        }
        // The last refusal is left to the message after the loop, so the user does not get two
        // boxes in a row.
        if (attempt < prihlaseniePokusy)
            OZT(QStringLiteral("Upozornenie"), wrong);
    }
    OZT(QStringLiteral("Chyba"), wrong + QStringLiteral("\nPrihlásenie sa nepodarilo, program sa ukončí."));
    return false;
}

// ---------------------------------------------------------------------------------------
// Parameter memory

bool paramMemVTabulke()
{
    return g_paramMemInTable;
}

QString READPARAMMEM(int n)
{
    // In the table each user has a single text, so n plays no part here. An empty one gives the
    // default "RBCISLO"; the file branch returns its text as it is.
    if (g_paramMemInTable) {
        const QString value = SELECTVALUESTRING(QStringLiteral("fin_kody"), QStringLiteral("triedenie"),
                                                QStringLiteral("kod=") + sql::quote(G_USER_CODE.trimmed()))
                                  .trimmed();
        return value.isEmpty() ? QStringLiteral("RBCISLO") : value;
    }
    dbf::Table table;
    if (!otvorParFk(table))
        return {};
    if (!table.goTo(n))
        return {}; // a slot never written holds nothing
    const QString value = table.get(QStringLiteral("POPIS")).toString();
    table.close();
    return value;
}

bool WRITEPARAMMEM(int n, const QString &text)
{
    if (g_paramMemInTable) {
        const QString statement = QStringLiteral("update fin_kody set triedenie=") + sql::quote(text)
                                  + QStringLiteral(" where kod=") + sql::quote(G_USER_CODE.trimmed());
        // Without a shell window nothing can be written; a failed statement is rolled back before
        // false is returned.
        if (!G_SHELL || !G_SHELL->STMTEXEC(statement)) {
            if (G_SHELL)
                G_SHELL->ROLLBACK();
            return false;
        }
        return G_SHELL->COMMIT();
    }
    // Slots are record numbers counted from 1. With two records in the file and n = 5, the loop
    // below appends three and the text goes into the last.
    if (n < 1)
        return false;
    dbf::Table table;
    if (!otvorParFk(table))
        return false;
    // A slot beyond the file's last record is made, so the text is not lost.
    while (table.recordCount() < n)
        if (!table.append()) {
            OZT(QStringLiteral("Súbor parametrov - chyba"),
                QStringLiteral("Text sa do súboru parametrov nezapísal.\n\n") + table.errorString());
            return false;
        }
    // Closing is part of the write: if it fails, the text is reported as not written.
    if (!table.goTo(n) || !table.put(QStringLiteral("POPIS"), text) || !table.close()) {
        OZT(QStringLiteral("Súbor parametrov - chyba"),
            QStringLiteral("Text sa do súboru parametrov nezapísal.\n\n") + table.errorString());
        return false;
    }
    return true;
}

void ukonciProgram()
{
    // During the login there may be no shell window yet. exit(1) only tells the event loop to end,
    // so control returns to the caller.
    if (G_SHELL)
        G_SHELL->close();
    QCoreApplication::exit(1);
}
