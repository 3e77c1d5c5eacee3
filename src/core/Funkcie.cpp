/*
 * Holds the program's shared state and the rules that fill and read it. NAPLNGLOBAL brings the
 * state back to its start values; the INI readers turn files into key maps; nastavenie and its
 * siblings choose between those maps and the parameter table by g_startedWithUzivIni.
 * odvodNastavenia then derives switches and folders from these sources and the settings row, so
 * the maps, the year and the read connection must be ready before it runs. The other functions
 * work from the settled state: they name tables, build a user's restriction and decide whether a
 * file may be sent.
 */
#include "core/Funkcie.h"
#include "core/ArchivRoka.h"
#include "core/DesatinyObjednavky.h"
#include "core/KlucHesiel.h"

#include "core/Connect.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/os/paths.h"
#include "platform/rt/ini.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

// ---------------------------------------------------------------------------------------
QPointer<SHELLOKNO> G_SHELL;
// Borrowed pointers: Connect.cpp owns both connections and sets these to null before it closes
// them, so code here tests for null before a select.
sql::Connection *G_READ_CONNECTION = nullptr;
sql::Connection *G_WRITE_CONNECTION = nullptr;
QPointer<INFOZNAM> G_NOTICE_WINDOW;
QPointer<HODINYOKNO> G_WAIT_WINDOW;
QPointer<QWidget> G_REGISTER_WINDOW;
QPointer<QWidget> G_FINCONTROL_WINDOW;
QPointer<QWidget> G_BUDGET_PAGE_WINDOW;
// A plain pointer, unlike the QPointers above: it does not turn null by itself when its object is
// destroyed.
gui::DataServer *G_BUDGET_PAGE_SERVER = nullptr;

QString G_APP_TITLE;
QString G_OFFICE_NAME;
QString G_YEAR;
QString G_MONTH;
QString G_TABLE_SUFFIX;
QString G_COST_CENTRE;
QString G_ACCOUNTING_DATABASE;
QString g_dataSource;
// Picks the source of settings: true means g_parameurGeneral with the parameter table behind it,
// false means g_objednavkyIni.
bool g_startedWithUzivIni = false;

QString G_USER_CODE;
QString g_userPassword;
QString G_LOGGED_USER;
QString G_USER_NAME;
bool G_PRIVILEGED_USER = false;
bool G_READ_ONLY_USER = false;
bool G_ISSUER_OPTION = false;
bool G_USER_CONDITIONS_ON = false;
QString G_USER_CONDITION;
QString G_RESTRICTION_LIST;
QString G_ACTIVE_RESTRICTION;
QString G_RESTRICTION_KIND;
QString G_RESTRICTION_WHERE;
bool G_USE_TECHNICAL_LOGIN = true;
QString G_TECHNICAL_LOGIN_USER;
QString G_TECHNICAL_LOGIN_PASSWORD;
QString g_maintenanceLoginUser;
QString g_maintenanceLoginPassword;

QString G_AGENDA_TABLE;
QString G_RECORD_ACTION;
QString G_REGISTER_FILTER;
QString G_LIST_SQL;
QString G_LIST_ORDER_BY;
QString G_LAST_FOCUS_FIELD;
QString G_ATTACHMENT_FILE;
QStringList G_HANDLERS;
QStringList g_noticesGiven;
QStringList G_RECIPIENTS;

QString G_SELECTED_PARTNER;
double G_SELECTED_AMOUNT = 0;
QString G_SELECTED_TMST;
QVariant G_SELECTED_NUMBER;
QString G_SELECTED_POL;
QString G_SELECTED_OD;
QString G_SELECTED_SK;
QString G_SELECTED_TR;
QString G_SELECTED_PT;
QString G_SELECTED_HS;
QString G_SELECTED_UCET;
QString G_SELECTED_ZDROJ;
QString G_SELECTED_KODEU;
QString G_SELECTED_ITEM_TEXT;

bool G_ACCOUNTING_CONTROL = false;
// Sentences for the clerk, added by nastavenieKontroly; odvodNastavenia empties the list first, so
// a second run does not repeat them.
QStringList g_controlSettingsNotice;
bool G_NO_BUDGET = false;
bool G_NO_OVERDRAW_BLOCK = false;
bool G_PROVISIONAL_BUDGET = false;
QString G_BUDGET_HELPER_TABLE;
bool G_CENTRES_ONLY = false;
QString G_PROGRAMME_FILTER;

bool G_HAS_INVOICE_COLUMN = false;
bool G_HAS_NO_VAT_COLUMN = false;
int G_QUANTITY_DECIMALS = 0;
int G_TOTAL_DECIMALS = 0;
bool G_UNIT_PRICE_4_DECIMALS = false;
bool G_UNIT_PRICE_3_DECIMALS = false;
bool G_PRICE_4_DECIMALS = false;
bool G_ADDRESS_BOOK = false;
QString G_GDPR;

bool G_PRINT_THROUGH_SQL = false;
QString G_TEMPLATE_DIR;
QString G_TEMPLATE_TYPE;
QString G_PRINT_OUTPUT_DIR;
QString G_PRINT_DEPARTMENT;
bool G_NO_ANSI2 = false;
QString G_REPORT_TITLE;
QString G_REPORT_HEADER;
QString G_REPORT_ORDER_BY;
QString G_REPORT_SUM;
QString G_DMS;
bool GDMSCezSQL = false;
bool G_AUTO_ATTACHMENT = false;
bool G_AUTO_HEAD_APPROVAL = false;
QString G_SIGNATURE_FILE;
int G_MAYOR_LIMIT = 0;

QString G_DOCUMENT_CIRCULATION;
bool G_BLOCK_PUBLICATION = false;
int G_PUBLICATION_DAYS = 0;
QString G_ZVER_URL;
QString G_PUBLICATION_LOGIN;
QString G_PUBLICATION_PASSWORD;
QString G_PUBLICATION_CHANNEL;
bool G_PUBLICATION_PROXY_DEFAULT = false;
QString G_PUBLICATION_PROXY_LOGIN;
QString G_PUBLICATION_PROXY_PASSWORD;
QString G_PUBLICATION_PROXY_URL;
int G_PUBLICATION_PROXY_PORT = 0;
bool G_PUBLISH_TEXT_PART = false;
bool G_PUBLISH_ITEMS_AND_TEXT = false;
bool G_UPDATE_CHECK = false;
QDate G_NEW_HELPER_DLL_DATE;
QDate G_OLD_HELPER_DLL_DATE;

bool G_EURO = false;
double G_EURO_RATE = 0;
QString G_EURO_RATE_TEXT;
bool G_SQL_MONITOR = false;
QString G_DEBUG_KINDS;
QString G_MESSAGE_QUIT_OPTION;
// A reference, so both names are one string: clearing or setting G_MESSAGE_QUIT_OPTION changes
// what G_OZT_KILL reads.
QString &G_OZT_KILL = G_MESSAGE_QUIT_OPTION;

QString G_DIALOG_RESULT1;
QString G_DIALOG_RESULT2;
QDate G_PERIOD_FROM;
QDate G_PERIOD_TO;
int G_EVAL_ERROR_CODE = 0;
QString G_EVAL_ERROR_TEXT;
QString G_FEE_KIND_CODE;
QString G_TAXPAYER_NAME;
QString G_TAXPAYER_PRINT_NAME;
QString G_VYMERC_VALUE;
QString G_VYMERC;
QVariantList G_FEE_TABLES;
QVariantList G_FEE_LIST;

// Lookups trim the key and turn it to upper case, so the maps must hold their keys in that form,
// as citajParameur and citajObjednavkyIni build them.
QHash<QString, QString> g_parameurGeneral;
QHash<QString, QString> g_objednavkyIni;

// ---------------------------------------------------------------------------------------
void NAPLNGLOBAL()
{
    // Windows first: they may still hold selects on the connections.
    delete G_NOTICE_WINDOW.data();
    delete G_WAIT_WINDOW.data();
    G_NOTICE_WINDOW = nullptr;
    G_WAIT_WINDOW = nullptr;
    // From here on the windows are only forgotten, not destroyed.
    G_REGISTER_WINDOW = nullptr;
    G_FINCONTROL_WINDOW = nullptr;
    G_BUDGET_PAGE_WINDOW = nullptr;
    G_BUDGET_PAGE_SERVER = nullptr;
    G_SHELL = nullptr; // owned by the application object
    // The mail client's objects are its own (made before the reset, dropped through its
    // hook at the application object's end): the reset does not reach them.
    zatvorSpojenia();

    G_APP_TITLE = QString::fromUtf8(appNazov);
    G_OFFICE_NAME.clear();
    G_YEAR.clear();
    G_MONTH.clear();
    G_TABLE_SUFFIX.clear();
    G_COST_CENTRE.clear();
    G_ACCOUNTING_DATABASE.clear();
    g_dataSource.clear();
    g_startedWithUzivIni = false;

    G_USER_CODE.clear();
    g_userPassword.clear();
    G_LOGGED_USER.clear();
    G_USER_NAME.clear();
    G_PRIVILEGED_USER = false;
    G_READ_ONLY_USER = false;
    G_ISSUER_OPTION = false;
    G_USER_CONDITIONS_ON = false;
    G_USER_CONDITION.clear();
    G_RESTRICTION_LIST.clear();
    G_ACTIVE_RESTRICTION.clear();
    G_RESTRICTION_KIND.clear();
    G_RESTRICTION_WHERE.clear();
    G_USE_TECHNICAL_LOGIN = true;
    G_TECHNICAL_LOGIN_USER.clear();
    G_TECHNICAL_LOGIN_PASSWORD.clear();
    g_maintenanceLoginUser.clear();
    g_maintenanceLoginPassword.clear();

    G_AGENDA_TABLE.clear();
    G_RECORD_ACTION.clear();
    G_REGISTER_FILTER.clear();
    G_LIST_SQL.clear();
    G_LIST_ORDER_BY.clear();
    G_LAST_FOCUS_FIELD.clear();
    // The start value is the match-all pattern, not an empty text.
    G_ATTACHMENT_FILE = QStringLiteral("*.*");
    G_HANDLERS.clear();
    G_RECIPIENTS.clear();
    g_noticesGiven.clear();

    G_SELECTED_PARTNER.clear();
    G_SELECTED_AMOUNT = 0;
    G_SELECTED_TMST.clear();
    G_SELECTED_NUMBER = QVariant();
    G_SELECTED_POL.clear();
    G_SELECTED_OD.clear();
    G_SELECTED_SK.clear();
    G_SELECTED_TR.clear();
    G_SELECTED_PT.clear();
    G_SELECTED_HS.clear();
    G_SELECTED_UCET.clear();
    G_SELECTED_ZDROJ.clear();
    G_SELECTED_KODEU.clear();
    G_SELECTED_ITEM_TEXT.clear();

    G_ACCOUNTING_CONTROL = false;
    g_controlSettingsNotice.clear();
    G_NO_BUDGET = false;
    G_NO_OVERDRAW_BLOCK = false;
    G_PROVISIONAL_BUDGET = false;
    G_BUDGET_HELPER_TABLE.clear();
    G_CENTRES_ONLY = false;
    G_PROGRAMME_FILTER.clear();

    G_HAS_INVOICE_COLUMN = false;
    G_HAS_NO_VAT_COLUMN = false;
    // Resets the quantity and total decimals and also the unit price decimals, which
    // DesatinyObjednavky.cpp keeps to itself and which cannot be reached from here.
    zabudniDesatinyObjednavok();
    G_UNIT_PRICE_4_DECIMALS = false;
    G_UNIT_PRICE_3_DECIMALS = false;
    G_PRICE_4_DECIMALS = false;
    G_ADDRESS_BOOK = false;
    G_GDPR.clear();

    G_PRINT_THROUGH_SQL = false;
    G_TEMPLATE_DIR.clear();
    G_TEMPLATE_TYPE.clear();
    G_PRINT_OUTPUT_DIR.clear();
    G_PRINT_DEPARTMENT.clear();
    G_NO_ANSI2 = false;
    G_REPORT_TITLE.clear();
    G_REPORT_HEADER.clear();
    G_REPORT_ORDER_BY.clear();
    G_REPORT_SUM.clear();
    G_DMS.clear();
    GDMSCezSQL = false;
    G_AUTO_ATTACHMENT = false;
    G_AUTO_HEAD_APPROVAL = false;
    G_SIGNATURE_FILE.clear();
    G_MAYOR_LIMIT = 0;

    // Starts as the word NIE rather than empty, the same word odvodNastavenia stores on the
    // uziv.ini path when the parameter is not ANO.
    G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
    G_BLOCK_PUBLICATION = false;
    G_PUBLICATION_DAYS = 0;
    G_ZVER_URL.clear();
    G_PUBLICATION_LOGIN.clear();
    G_PUBLICATION_PASSWORD.clear();
    G_PUBLICATION_CHANNEL.clear();
    G_PUBLICATION_PROXY_DEFAULT = false;
    G_PUBLICATION_PROXY_LOGIN.clear();
    G_PUBLICATION_PROXY_PASSWORD.clear();
    G_PUBLICATION_PROXY_URL.clear();
    G_PUBLICATION_PROXY_PORT = 0;
    G_PUBLISH_TEXT_PART = false;
    G_PUBLISH_ITEMS_AND_TEXT = false;
    G_UPDATE_CHECK = false;
    G_NEW_HELPER_DLL_DATE = QDate();
    G_OLD_HELPER_DLL_DATE = QDate();

    G_EURO = false;
    G_EURO_RATE = 0;
    G_EURO_RATE_TEXT = QStringLiteral("30.126");
    G_SQL_MONITOR = false;
    G_DEBUG_KINDS.clear();
    G_MESSAGE_QUIT_OPTION.clear();

    G_DIALOG_RESULT1.clear();
    G_DIALOG_RESULT2.clear();
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    G_EVAL_ERROR_CODE = 0;
    G_EVAL_ERROR_TEXT.clear();
    G_FEE_KIND_CODE.clear();
    G_TAXPAYER_NAME.clear();
    G_TAXPAYER_PRINT_NAME.clear();
    G_VYMERC_VALUE.clear();
    G_VYMERC.clear();
    G_FEE_TABLES.clear();
    G_FEE_LIST.clear();

    // With both maps empty and g_startedWithUzivIni false, nastavenie gives an empty text for
    // every key until g_objednavkyIni is filled again.
    g_parameurGeneral.clear();
    g_objednavkyIni.clear();
}

// ---------------------------------------------------------------------------------------
// INI files

QHash<QString, QString> citajParameur(const QString &path)
{
    QHash<QString, QString> values;
    rt::IniFile ini(path, true);
    // A file that does not load gives an empty map without a message, so the caller sees it as a
    // file with no settings.
    if (!ini.load())
        return values;
    const QString section = QStringLiteral("GENERAL");
    const QStringList keys = ini.keys(section);
    for (const QString &key : keys) {
        // Keys that differ only in case or outer blanks fall together here, and the first one in
        // the file's key list wins.
        const QString k = key.trimmed().toUpper();
        if (!values.contains(k))
            values.insert(k, ini.value(section, key).trimmed());
    }
    return values;
}

QHash<QString, QString> citajObjednavkyIni(const QString &text)
{
    QHash<QString, QString> values;
    // A semicolon ends a pair just as a line end does, so a value cannot contain one: "A=1;2"
    // gives A the value 1, and the lone "2" is dropped because it has no equals sign.
    const QStringList pairs = text.split(QRegularExpression(QStringLiteral("[;\r\n]")));
    for (const QString &pair : pairs) {
        const int eq = pair.indexOf(u'=');
        // Position 0 is refused along with -1, since a pair that starts with the equals sign has
        // no key. Only the first sign splits, so "X=a=b" gives X the value "a=b".
        if (eq <= 0)
            continue;
        const QString key = pair.left(eq).trimmed().toUpper();
        // The first of two equal keys wins, as in citajParameur.
        if (key.isEmpty() || values.contains(key))
            continue;
        values.insert(key, pair.mid(eq + 1).trimmed());
    }
    return values;
}

// Reads fixed columns of the first line: characters 0 to 19 are the user code and 20 to 27 the
// password, each trimmed. A line of 20 characters or fewer gives an empty password, and an output
// pointer that is null is skipped.
void citajUzivIni(const QString &text, QString *userCode, QString *password)
{
    QString line = text.section(QRegularExpression(QStringLiteral("\r\n|\n|\r")), 0, 0);
    if (userCode)
        *userCode = line.left(20).trimmed();
    if (password)
        *password = line.mid(20, 8).trimmed();
}

// ---------------------------------------------------------------------------------------
// Parameter lookup

namespace {

// A single value of the parameter table; failures reported through the query check.
QString hodnotaParametra(const QString &key)
{
    // Before the connections are open, or after they are closed, a parameter simply counts as not
    // set.
    if (!G_READ_CONNECTION)
        return {};
    sql::Select select(*G_READ_CONNECTION,
                       QStringLiteral("select hodnota from paramsam where kod=") + sql::quote(key));
    select.execute();
    // A failed select, a missing row and an empty value look alike to the caller: all give an
    // empty text.
    if (!SHOWSELERROR(select, false, false) || select.eof())
        return {};
    return select.value(1).toString();
}

} // namespace

// On the uziv.ini path a value in the INI hides the table's row, and an empty or missing one falls
// through to the table. On the other path the INI map is not consulted at all.
QString PARAMSAM(const QString &key, bool keepCase)
{
    QString value;
    if (g_startedWithUzivIni)
        value = g_parameurGeneral.value(key.trimmed().toUpper()).trimmed();
    if (value.isEmpty())
        value = hodnotaParametra(key).trimmed();
    // Upper case is the default so that callers can compare with "ANO" directly; addresses,
    // logins, passwords and paths must be asked for with keepCase.
    return keepCase ? value : value.toUpper();
}

// Reads the row from the accounting database's own parameter table, through the read connection.
// G_ACCOUNTING_DATABASE must be set by then, since it forms the first part of the table's name.
QString READ_DUNOBASE_PARAMSAM()
{
    if (!G_READ_CONNECTION)
        return {};
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select hodnota from ") % G_ACCOUNTING_DATABASE %
                                               QStringLiteral(".dbo.paramsam where kod='NAZOV_SERVERA'"));
    select.execute();
    if (!SHOWSELERROR(select, false, false) || select.eof())
        return {};
    return select.value(1).toString().trimmed();
}

QString tlacovyPriecinok()
{
    // A relative output folder is the workstation's own ("tlac" in the office's folder): the
    // merged documents go there. An absolute one, or none, leaves them in c:\tlac.
    QString priecinok = G_PRINT_OUTPUT_DIR.trimmed();
    // One kind of separator is enough for all the tests below once the slashes are turned.
    priecinok.replace(u'/', u'\\');
    // Trailing separators must go, or the search for the last folder name further down would find
    // an empty one.
    while (priecinok.endsWith(u'\\'))
        priecinok.chop(1);
    while (priecinok.startsWith(QStringLiteral(".\\")))
        priecinok.remove(0, 2);
    // A leading backslash (a root or network path) or a colon in second place (a drive) makes the
    // folder not relative.
    const bool relativny = !priecinok.isEmpty() && !priecinok.startsWith(u'\\')
                           && !(priecinok.size() >= 2 && priecinok.at(1) == u':');
    // The current folder itself and anything that begins by climbing out of it are treated like an
    // absolute path.
    if (!relativny || priecinok == u"." || priecinok.startsWith(QStringLiteral("..")))
        return QStringLiteral("c:\\tlac");
    const qsizetype lomka = priecinok.lastIndexOf(u'\\');
    // The documents' subfolder is cut off to reach the folder above it: "tlac\hrmtlac" gives
    // "tlac". A bare "hrmtlac" has no separator and stays as it is.
    if (lomka > 0 && priecinok.mid(lomka + 1).compare(QStringLiteral("hrmtlac"), Qt::CaseInsensitive) == 0)
        priecinok.truncate(lomka);
    return priecinok;
}

// The two start paths differ in depth: with uziv.ini an empty INI value is looked up in the
// parameter table, while nothing stands behind objednavky.ini. Where a setting needs the table on
// both paths, nastavenieKontroly adds that step.
QString nastavenie(const QString &key)
{
    if (g_startedWithUzivIni)
        return PARAMSAM(key, true);
    return g_objednavkyIni.value(key.trimmed().toUpper()).trimmed();
}

QString nastavenieKontroly(const QString &key)
{
    const QString value = nastavenie(key);
    // The uziv.ini start reads PARAMEUR.INI and then the parameter table already.
    if (!value.isEmpty() || g_startedWithUzivIni)
        return value;
    // objednavky.ini lacks the key: the office's parameter table holds the setting for
    // every workstation, whichever way it starts.
    const QString tabulka = PARAMSAM(key, true);
    QString text = QStringLiteral("Nastavenie ") + key + QStringLiteral(" chýba v objednavky.ini");
    // The notice is made whether or not the table has the value, so the clerk learns either that
    // the control is off or which value applies.
    if (tabulka.isEmpty())
        text += QStringLiteral(" aj v parametroch programu - kontrola v účtovníctve je vypnutá.");
    else
        text += QStringLiteral(", platí hodnota z parametrov programu: ") + tabulka + u'.';
    // Only collected here, not shown: this runs in the middle of odvodNastavenia.
    g_controlSettingsNotice << text;
    return tabulka;
}

// Only the word "ano", in any case, is a yes; an empty text or ".T." is a no. Columns of the
// settings row go through jeTrue instead.
bool jeAno(const QString &value)
{
    return value.trimmed().compare(QStringLiteral("ano"), Qt::CaseInsensitive) == 0;
}

// A prefix test in which letter case counts: "Mesto" also matches an office called "Mesto 2". The
// empty name is refused because every text starts with it.
bool jeToInstalacia(const QString &name)
{
    return !name.isEmpty() && G_OFFICE_NAME.trimmed().startsWith(name);
}

// An absent or NULL column becomes an empty text here and so reads as false.
bool jeTrue(const QVariant &value)
{
    return value.toString().trimmed().compare(QStringLiteral(".T."), Qt::CaseInsensitive) == 0;
}

// Asks the workstation's INI map alone and not the parameter table, so a row of the office
// database cannot replace a folder or switch that belongs to the workstation.
QString nastavenieStanice(const QString &key)
{
    const QString k = key.trimmed().toUpper();
    return (g_startedWithUzivIni ? g_parameurGeneral.value(k) : g_objednavkyIni.value(k)).trimmed();
}

// The archive as the workstation names it, in contrast to G_DMS, which comes from the settings row
// of the database.
QString archivStanice()
{
    return nastavenieStanice(QStringLiteral("DMS"));
}

// Gives the absolute path with links resolved, or an empty text when it cannot be told. For a file
// not there yet, the missing tail is put back after the resolved folder: with /a/b a link to
// /data, "/a/b/new/x.pdf" gives "/data/new/x.pdf".
QString skutocnaCesta(const QString &windowsPath)
{
    if (windowsPath.trimmed().isEmpty())
        return {};
    // A path with ".." parts leads no one knows where once links are taken into account; a
    // path not there yet is judged by the nearest folder of it that is.
    const QString mapped = os::mapPath(windowsPath.trimmed());
    // Whole parts are compared, so a file called "a..b" passes.
    if (mapped.split(u'/').contains(QStringLiteral("..")))
        return QString();
    QString rest;
    QFileInfo info(mapped);
    if (info.exists())
        return info.canonicalFilePath();
    // Made absolute before the climb, so that a relative path has parents to climb to.
    info = QFileInfo(info.absoluteFilePath());
    // The tests for the root and for an empty name end the climb even where no folder on the way
    // exists.
    while (!info.exists() && !info.isRoot() && !info.fileName().isEmpty()) {
        rest = u'/' + info.fileName() + rest;
        info = QFileInfo(info.absolutePath());
    }
    // Where not even the top of the path exists, the result is empty, and jeVPriecinku takes that
    // as outside.
    return info.exists() ? info.canonicalFilePath() + rest : QString();
}

bool jeVPriecinku(const QString &path, const QString &folder)
{
    const QString root = skutocnaCesta(folder);
    const QString file = skutocnaCesta(path);
    // The separator after the root matters: without it "/data/prilohy2/x.pdf" would count as
    // inside "/data/prilohy". The folder is not inside itself, and an unset or unresolvable path
    // on either side gives false.
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root.endsWith(u'/') ? root : root + u'/', os::fileNameCase());
}

// Starts with a line break because it is meant to follow another message, and is empty when the
// archive is set, so it can be appended without a test.
QString chybaArchivuStanice()
{
    return archivStanice().isEmpty() ? QStringLiteral("\nArchív tejto stanice nie je nastavený (DMS v objednavky.ini, "
                                                      "pri štarte s uziv.ini v PARAMEUR.INI).")
                                     : QString();
}

// Without PRILOHY the attachments come from the print folder, so changing HRMTLAC then also
// changes where files may be sent from.
QString priecinokPriloh()
{
    const QString priecinok = nastavenieStanice(QStringLiteral("PRILOHY"));
    return priecinok.isEmpty() ? tlacovyPriecinok() : priecinok;
}

namespace {

// The program's own settings, keys and databases: an INI file, a key, a database file of
// either engine or of the dBase tables, and the database the workstation is connected to
// whatever its name.
bool jeSuborProgramuInfo(const QFileInfo &file)
{
    // Endings are matched against the lower-cased name, so new entries must be in lower case.
    // Those with a dash are SQLite's side files, whose ending follows the full name, as in
    // "data.db-wal".
    static const char *const pripony[] = {".ini", ".db", ".db3", ".sqlite", ".sqlite3", "-wal", "-shm", "-journal",
                                          ".mdf", ".ldf", ".ndf", ".dbf", ".dbt", ".fpt", ".cdx", ".mdx", ".ndx",
                                          ".key", ".pem", ".pub", ".p12", ".pfx"};
    const QString meno = file.fileName().toLower();
    for (const char *pripona : pripony)
        if (meno.endsWith(QLatin1String(pripona)))
            return true;
    // Empty when the data source is not an existing file, for example a server's data source name.
    const QString databaza = QFileInfo(os::mapPath(g_dataSource.trimmed())).canonicalFilePath();
    const QString cesta = file.canonicalFilePath();
    // Without the empty tests a missing file and a server data source would compare as equal. The
    // dash form also covers files named after the connected database, such as "office.dat-copy"
    // beside "office.dat".
    return !databaza.isEmpty() && !cesta.isEmpty()
           && (cesta.compare(databaza, os::fileNameCase()) == 0 || cesta.startsWith(databaza + u'-', os::fileNameCase()));
}

} // namespace

bool jeSuborProgramu(const QString &path)
{
    // The name as written and the file a link leads to.
    const QFileInfo subor(os::mapPath(path.trimmed()));
    // Both names must be looked at: a link called "list.pdf" may lead to an INI file. A file that
    // does not exist has no resolved name and is judged by the written one alone.
    return jeSuborProgramuInfo(subor) || (!subor.canonicalFilePath().isEmpty() && jeSuborProgramuInfo(QFileInfo(subor.canonicalFilePath())));
}

// An empty result means the file may be sent; otherwise it is the sentence for the clerk. The
// program's own files are refused first, even inside a permitted folder, then the folder is
// checked, and only then whether the file exists. A missing file elsewhere is therefore reported
// as outside the folders.
QString dovodNeodoslania(const QString &path, const QStringList &dalsie)
{
    const QString meno = QDir::toNativeSeparators(path.trimmed());
    const QFileInfo subor(os::mapPath(path.trimmed()));
    if (jeSuborProgramu(path))
        return QStringLiteral("Súbor ") + meno
               + QStringLiteral(" je súbor nastavení, kľúča alebo databázy programu, neodošle sa.");
    // An archive that is not set adds an empty entry, which matches no file. The folders in dalsie
    // widen the permitted set for this one call.
    QStringList priecinky{archivStanice(), priecinokPriloh(), tlacovyPriecinok()};
    priecinky += dalsie;
    for (const QString &priecinok : priecinky)
        if (jeVPriecinku(path, priecinok)) {
            // A directory fails this test as well, so only a file can pass.
            if (!subor.isFile())
                return QStringLiteral("Súbor ") + meno + QStringLiteral(" sa nenašiel, neodošle sa.");
            return {};
        }
    return QStringLiteral("Súbor ") + meno
           + QStringLiteral(" nie je v priečinku príloh tejto stanice (PRILOHY v objednavky.ini, pri štarte s uziv.ini "
                            "v PARAMEUR.INI) ani v jej archíve (DMS), neodošle sa.");
}

// ---------------------------------------------------------------------------------------
// Derived settings

void nastavRok(const QDate &today)
{
    // A date before 2009 counts as the year 2009, while the month below is still taken from the
    // date itself.
    const int year = qMax(today.year(), 2009);
    G_YEAR = QString::number(year);
    // Two digits with a leading zero: March gives "03".
    G_MONTH = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    // The suffix is a snapshot: G_COST_CENTRE must be set before this call, and a later change of
    // it does not reach G_TABLE_SUFFIX.
    G_TABLE_SUFFIX = sufixRoka(G_YEAR);
}

// Makes the year's folder in the document archive if it is missing, so G_DMS, GDMSCezSQL and
// G_YEAR must be settled first. G_DMS comes from the database and archivStanice from the INI; the
// folder is made only where the two agree.
void adresarDmsRoka()
{
    if (G_DMS.trimmed().isEmpty() || GDMSCezSQL)
        return;
    const QString folder = os::mapPath(G_DMS.trimmed() + QStringLiteral("\\objednavky\\") + G_YEAR);
    // Only inside the archive this workstation names.
    if (!QDir(folder).exists() && jeVPriecinku(folder, archivStanice()))
        QDir().mkpath(folder);
}

// Year 2024 with cost centre 12 gives "2024_12", and without a centre plain "2024".
QString sufixRoka(const QString &year)
{
    return G_COST_CENTRE.isEmpty() ? year : year % u'_' % G_COST_CENTRE;
}

// Matches the whole agenda name after trimming and lower-casing, so the stems must be given in
// lower case; the first match wins and `inak` is returned when none fits.
QString textAgendy(const QString &agenda, std::initializer_list<std::pair<const char *, const char *>> texty, const QString &inak)
{
    const QString a = agenda.trimmed().toLower();
    for (const auto &[stem, text] : texty)
        if (a == QLatin1String(stem))
            return QString::fromUtf8(text);
    return inak;
}

QString tabulkaAgendy(const QString &agenda)
{
    return tabulkaAgendy(agenda, G_TABLE_SUFFIX);
}

// Only the agenda is normalised; the suffix is appended as given: " OBJ " with "2024_12" becomes
// "obj2024_12".
QString tabulkaAgendy(const QString &agenda, const QString &sufix)
{
    return agenda.trimmed().toLower() + sufix;
}

// The ## prefix makes a global temporary table on SQL Server, visible to other sessions, so the
// user code is needed to keep users apart. For a batch user the name depends on the time:
// "citajob" at 14:05:09 gives "##PomRozpocet_citajob0509". A caller must therefore keep the name
// rather than ask again.
QString menoPomrozpocet(const QString &userCode, const QTime &now)
{
    QString name = QStringLiteral("##PomRozpocet_") + userCode;
    // The batch user runs several instances at once; each gets a table of its own.
    if (userCode.startsWith(QStringLiteral("citajob"), Qt::CaseInsensitive))
        name += QStringLiteral("%1%2").arg(now.minute(), 2, 10, QLatin1Char('0')).arg(now.second(), 2, 10, QLatin1Char('0'));
    return name;
}

QString stlpecDruhuObmedzenia(const QString &druh)
{
    const QString k = druh.trimmed().toUpper();
    if (k == QLatin1String("OD"))
        return QStringLiteral("od");
    if (k == QLatin1String("PROGRAM"))
        return QStringLiteral("kodeu");
    // Every other kind, an empty one included, restricts by this column.
    return QStringLiteral("hs");
}

// Builds the condition without a joining AND, or nothing for an empty list. The list goes between
// the brackets as it stands, so its codes must already be quoted and separated by commas: kind OD
// with '01','02' gives " od IN ('01','02')".
QString podmienkaObmedzenia(const QString &kind, const QString &list)
{
    if (list.trimmed().isEmpty())
        return {};
    return u' ' + stlpecDruhuObmedzenia(kind) + QStringLiteral(" IN (") + list + u')';
}

QString stlpecObmedzenia()
{
    return stlpecDruhuObmedzenia(G_RESTRICTION_KIND);
}

// True also when no kind is set, because "hs" is the default column; it does not tell whether any
// restriction applies.
bool jeObmedzenieStredisk()
{
    return stlpecObmedzenia() == u"hs";
}

QString obmedzenieUzivatela()
{
    return podmienkaObmedzenia(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
}

bool obmedzeniePovoluje(const QString &code)
{
    return obmedzeniePovoluje(code, G_RESTRICTION_LIST);
}

bool obmedzeniePovoluje(const QString &code, const QString &list)
{
    // An empty list restricts nothing, in step with podmienkaObmedzenia, which then adds no
    // condition.
    if (list.trimmed().isEmpty())
        return true;
    // The list names codes, each in apostrophes: a code allows only itself, never a longer
    // code that contains it.
    const QString c = code.trimmed();
    for (QString item : list.split(u',')) {
        item = item.trimmed();
        // The length test keeps a lone apostrophe, which both starts and ends the item, from being
        // cut as if it were a pair.
        if (item.startsWith(u'\'') && item.endsWith(u'\'') && item.size() >= 2)
            item = item.mid(1, item.size() - 2).trimmed();
        if (item.compare(c, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

// Names are turned to upper case before the lookup, so the row must have been filled with
// upper-case keys.
bool hasColumn(const RiadokNastaveni &row, const char *name)
{
    return row.contains(QString::fromLatin1(name).toUpper());
}

// A missing column gives an invalid value, which reads as an empty text, so callers need no test
// of their own when empty and missing mean the same.
QVariant column(const RiadokNastaveni &row, const char *name)
{
    return row.value(QString::fromLatin1(name).toUpper());
}

// Absent, NULL and blank are one case: the settings row says nothing and a default may stand.
bool columnIsEmpty(const RiadokNastaveni &row, const char *name)
{
    const QVariant v = column(row, name);
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Goes through a double so that a number with decimals is accepted and cut: "5.9" gives 5. A text
// that is no number gives 0.
int toInt(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

} // namespace

// Fills the derived globals from three sources. Needs G_YEAR, the INI maps and, for the parameter
// table, an open read connection. For a switch with several sources the order of the assignments
// is the rule of precedence, so moving a line can change the outcome.
void odvodNastavenia(const RiadokNastaveni &row)
{
    // An unset year becomes 0 and so selects the defaults for years before 2021.
    const int year = G_YEAR.toInt();

    // Settings of the INI files (or the parameter table on the uziv.ini path).
    // The templates are opened and merged from this folder: the workstation's own setting,
    // never a row of the office database.
    G_TEMPLATE_DIR = nastavenieStanice(QStringLiteral("TlacVzor"));
    if (G_TEMPLATE_DIR.isEmpty())
        G_TEMPLATE_DIR = QStringLiteral("c:\\morvaxe\\ObjednavkyVzory");
    G_TEMPLATE_TYPE = nastavenie(QStringLiteral("TypVzor"));
    // The documents' folder (written to, and a folder files are sent from when PRILOHY is
    // not set) is the workstation's own setting too, on both start paths.
    G_PRINT_OUTPUT_DIR = nastavenieStanice(QStringLiteral("HRMTLAC"));
    // The result is empty of neither kind: without a setting the folder is c:\tlac\hrmtlac, and a
    // setting of exactly c:\tlac is led to that same subfolder.
    if (G_PRINT_OUTPUT_DIR.isEmpty())
        G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
    else if (G_PRINT_OUTPUT_DIR.compare(QStringLiteral("c:\\tlac"), Qt::CaseInsensitive) == 0)
        G_PRINT_OUTPUT_DIR += QStringLiteral("\\hrmtlac");
    G_PRINT_DEPARTMENT = nastavenie(QStringLiteral("TlacOddelenie"));
    G_NO_ANSI2 = jeAno(nastavenie(QStringLiteral("BezANSI2")));
    G_BLOCK_PUBLICATION = jeAno(nastavenie(QStringLiteral("BlokujZverejnenie")));
    G_PRICE_4_DECIMALS = jeAno(nastavenie(QStringLiteral("CENA_DEC4")));
    G_EURO = jeAno(nastavenie(QStringLiteral("Euro")));
    // The rate is 0 while the euro switch is off, though the text of the rate below is set either
    // way.
    G_EURO_RATE = G_EURO ? euroKurz : 0;
    G_EURO_RATE_TEXT = QStringLiteral("30.126");
    G_MESSAGE_QUIT_OPTION = nastavenie(QStringLiteral("G_OZT_KILL")).toLower();
    // The workstation's own switches (every statement shown and copied to the clipboard, the
    // trace): from its INI only, never a row of the office database.
    G_SQL_MONITOR = jeAno(nastavenieStanice(QStringLiteral("MONITOR")));
    G_DEBUG_KINDS = nastavenieStanice(QStringLiteral("DEBUG"));
    // Must come before the next line, which may add a notice.
    g_controlSettingsNotice.clear();
    G_ACCOUNTING_CONTROL = jeAno(nastavenieKontroly(QStringLiteral("KontrolaUcto")));
    G_PUBLICATION_DAYS = toInt(nastavenie(QStringLiteral("ZverejnitDni")));
    // With uziv.ini anything but ANO becomes NIE; with objednavky.ini the value is kept as
    // written, and a missing key leaves it empty.
    if (g_startedWithUzivIni)
        G_DOCUMENT_CIRCULATION =
            PARAMSAM(QStringLiteral("OBEH_DOKL")) == QLatin1String("ANO") ? QStringLiteral("ANO") : QStringLiteral("NIE");
    else
        G_DOCUMENT_CIRCULATION = nastavenie(QStringLiteral("OBEH_DOKL"));

    // Printing through SQL: the default follows the year; the settings row and the INI
    // files switch it.
    G_PRINT_THROUGH_SQL = year >= 2021;
    // A blank or missing column leaves the default of the year; any filled value other than .T.
    // turns the switch off.
    if (!columnIsEmpty(row, "Tlac_cez_SQL"))
        G_PRINT_THROUGH_SQL = jeTrue(column(row, "Tlac_cez_SQL"));
    // The last word belongs to this setting, but only "ano" and "nie" count. For 2022 with ".F."
    // in the row and "ano" here, the switch goes from true to false and back to true.
    const QString tlacCezSql = nastavenie(QStringLiteral("Tlac_cez_SQL"));
    if (jeAno(tlacCezSql))
        G_PRINT_THROUGH_SQL = true;
    else if (tlacCezSql.compare(QStringLiteral("nie"), Qt::CaseInsensitive) == 0)
        G_PRINT_THROUGH_SQL = false;

    // The settings row.
    G_OFFICE_NAME = column(row, "Verzia").toString().trimmed();
    G_ISSUER_OPTION = jeTrue(column(row, "Vystavovatel"));
    G_USER_CONDITIONS_ON = jeTrue(column(row, "podmienka"));
    // A filled column decides alone, even when it says no; the organisation's type is consulted
    // only when the column is blank or missing.
    if (!columnIsEmpty(row, "BEZROZPOCTU")) {
        G_NO_BUDGET = jeTrue(column(row, "BEZROZPOCTU"));
    } else {
        const int orgType = toInt(column(row, "TYP_ORG").toString());
        G_NO_BUDGET = orgType == 11 || orgType == 12;
    }
    // Tests for presence, not content: a column that is there but blank sets false, while a
    // missing one leaves the earlier value.
    if (hasColumn(row, "BEZ_ZAKAZU"))
        G_NO_OVERDRAW_BLOCK = jeTrue(column(row, "BEZ_ZAKAZU"));
    G_ADDRESS_BOOK = year >= 2021;
    if (!columnIsEmpty(row, "ADRESAR"))
        G_ADDRESS_BOOK = jeTrue(column(row, "ADRESAR"));
    // Both may be on at once; ziadaneDesatinyJednotkovychCien then prefers 4.
    G_UNIT_PRICE_4_DECIMALS = jeTrue(column(row, "JEDCENA4"));
    G_UNIT_PRICE_3_DECIMALS = jeTrue(column(row, "JEDCENA3"));
    G_DMS = column(row, "DMS").toString().trimmed();
    // Both the settings row and the parameter table must agree, and the table is asked only when
    // the row says yes.
    GDMSCezSQL = jeTrue(column(row, "DMSCezSQL")) && PARAMSAM(QStringLiteral("DMS_sql")) == QLatin1String("ANO");
    G_AUTO_ATTACHMENT = jeTrue(column(row, "AUTPRILOHA"));
    G_AUTO_HEAD_APPROVAL = jeTrue(column(row, "AutPrednosta"));
    G_PUBLISH_TEXT_PART = jeTrue(column(row, "ZverejniTextovuCast"));
    G_PUBLISH_ITEMS_AND_TEXT = jeTrue(column(row, "Zverejni_cmb_aj_TextovuCast"));
    G_UPDATE_CHECK = jeTrue(column(row, "NovaVerziaFTP"));

    // The parameter table.
    G_PROVISIONAL_BUDGET = PARAMSAM(QStringLiteral("PROVIZORIUM") + G_YEAR) == QLatin1String("ANO");
    // The case is kept for addresses and logins, which PARAMSAM would otherwise return in upper
    // case.
    G_ZVER_URL = PARAMSAM(QStringLiteral("ZVER_URL"), true);
    G_PUBLICATION_LOGIN = PARAMSAM(QStringLiteral("ZVER_MENO"), true);
    G_PUBLICATION_CHANNEL = PARAMSAM(QStringLiteral("ZVER_FTP"), true);
    G_PUBLICATION_PROXY_DEFAULT = jeAno(PARAMSAM(QStringLiteral("ZVER_PROXY_DEFAULT")));
    G_PUBLICATION_PROXY_LOGIN = PARAMSAM(QStringLiteral("ZVER_PROXY_MENO"), true);
    G_PUBLICATION_PROXY_URL = PARAMSAM(QStringLiteral("ZVER_PROXY_URL"), true);
    G_PUBLICATION_PROXY_PORT = toInt(PARAMSAM(QStringLiteral("ZVER_PROXY_PORT")));
    // The stored text must reach odsifruj unchanged, hence the kept case; the parameter's name
    // goes along with its value here and for the proxy password.
    G_PUBLICATION_PASSWORD = odsifruj(QStringLiteral("ZVER_HESLO"), PARAMSAM(QStringLiteral("ZVER_HESLO"), true));
    G_PUBLICATION_PROXY_PASSWORD =
        odsifruj(QStringLiteral("ZVER_PROXY_HESLO"), PARAMSAM(QStringLiteral("ZVER_PROXY_HESLO"), true));
}
