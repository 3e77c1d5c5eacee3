#pragma once

// The process-wide state of the program: settings, connections, the shell window, the
// working year, the logged-in user and the rights, under the names the system uses.
// Everything is declared here once and reset by NAPLNGLOBAL(), which start-up runs first
// and the tests run before each case. Settings loading (INI files, the settings row, the
// parameter table and the general codebook) and the parameter lookup PARAMSAM live here too.

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>

namespace sql {
class Connection;
}
namespace gui {
class DataServer;
}

class SHELLOKNO;
class INFOZNAM;
class HODINYOKNO;

// ---------------------------------------------------------------------------------------
// Windows and connections
extern QPointer<SHELLOKNO> G_SHELL;
extern sql::Connection *G_READ_CONNECTION;  // autocommit on; every select object
extern sql::Connection *G_WRITE_CONNECTION; // autocommit off; every change
extern QPointer<INFOZNAM> G_NOTICE_WINDOW;
extern QPointer<HODINYOKNO> G_WAIT_WINDOW;
extern QPointer<QWidget> G_REGISTER_WINDOW;
extern QPointer<QWidget> G_FINCONTROL_WINDOW;
extern QPointer<QWidget> G_BUDGET_PAGE_WINDOW;
extern gui::DataServer *G_BUDGET_PAGE_SERVER; // owned by the budget page

// ---------------------------------------------------------------------------------------
// Installation, year and title
extern QString G_APP_TITLE;
extern QString G_OFFICE_NAME;
extern QString G_YEAR;         // "YYYY", never below 2009
extern QString G_MONTH;        // "MM"
extern QString G_TABLE_SUFFIX; // G_YEAR, or G_YEAR + "_" + G_COST_CENTRE
extern QString G_COST_CENTRE;
extern QString G_ACCOUNTING_DATABASE;
extern QString g_dataSource; // the data source both connections are opened on
extern bool g_startedWithUzivIni;

// ---------------------------------------------------------------------------------------
// Login identity and rights
extern QString G_USER_CODE;
extern QString g_userPassword; // from uziv.ini; never shown or logged
extern QString G_LOGGED_USER;
extern QString G_USER_NAME;
extern bool G_PRIVILEGED_USER;
extern bool G_READ_ONLY_USER;
extern bool G_ISSUER_OPTION;
extern bool G_USER_CONDITIONS_ON;
extern QString G_USER_CONDITION;
extern QString G_RESTRICTION_LIST;
extern QString G_ACTIVE_RESTRICTION;
extern QString G_RESTRICTION_KIND;
extern QString G_RESTRICTION_WHERE;
extern bool G_USE_TECHNICAL_LOGIN;
extern QString G_TECHNICAL_LOGIN_USER;
extern QString G_TECHNICAL_LOGIN_PASSWORD;
extern QString g_maintenanceLoginUser;
extern QString g_maintenanceLoginPassword;

// ---------------------------------------------------------------------------------------
// Register and documents
extern QString G_AGENDA_TABLE;
extern QString G_RECORD_ACTION;
extern QString G_REGISTER_FILTER;
extern QString G_LIST_SQL;
extern QString G_LIST_ORDER_BY;
extern QString G_LAST_FOCUS_FIELD;
extern QString G_ATTACHMENT_FILE;
extern QStringList G_HANDLERS;
extern QStringList G_RECIPIENTS;
// What a notice said once a run has already been said about (a table's name, ...).
extern QStringList g_noticesGiven;

// The document or budget line chosen last.
extern QString G_SELECTED_PARTNER;
extern double G_SELECTED_AMOUNT;
extern QString G_SELECTED_TMST;
extern QVariant G_SELECTED_NUMBER;
extern QString G_SELECTED_POL;
extern QString G_SELECTED_OD;
extern QString G_SELECTED_SK;
extern QString G_SELECTED_TR;
extern QString G_SELECTED_PT;
extern QString G_SELECTED_HS;
extern QString G_SELECTED_UCET;
extern QString G_SELECTED_ZDROJ;
extern QString G_SELECTED_KODEU;
extern QString G_SELECTED_ITEM_TEXT;

// ---------------------------------------------------------------------------------------
// Budget
extern bool G_ACCOUNTING_CONTROL;
// What start-up has to say about the settings that decide whether money is checked: one
// line for each such key the start-up path's own source lacked (empty: nothing to say).
extern QStringList g_controlSettingsNotice;
extern bool G_NO_BUDGET;
extern bool G_NO_OVERDRAW_BLOCK;
extern bool G_PROVISIONAL_BUDGET;
extern QString G_BUDGET_HELPER_TABLE;
extern bool G_CENTRES_ONLY;
extern QString G_PROGRAMME_FILTER;

// ---------------------------------------------------------------------------------------
// Orders table layout (probed on the year's orders table)
extern bool G_HAS_INVOICE_COLUMN;
extern bool G_HAS_NO_VAT_COLUMN;
extern int G_QUANTITY_DECIMALS;
extern int G_TOTAL_DECIMALS;
// The settings of the unit prices' decimals; what the form and the print use of them:
// core/DesatinyObjednavky.h.
extern bool G_UNIT_PRICE_4_DECIMALS;
extern bool G_UNIT_PRICE_3_DECIMALS;
extern bool G_PRICE_4_DECIMALS;
extern bool G_ADDRESS_BOOK;
extern QString G_GDPR;

// ---------------------------------------------------------------------------------------
// Printing, reports and archive
extern bool G_PRINT_THROUGH_SQL;
extern QString G_TEMPLATE_DIR;
extern QString G_TEMPLATE_TYPE;
extern QString G_PRINT_OUTPUT_DIR;
// The folder the merged documents are saved into and shown from: c:\tlac, or, when the
// print output folder (setting HRMTLAC of the workstation's INI, never the office database)
// is relative ("tlac"), that folder in the office's
// working folder (without a last part "hrmtlac", the merge table's own folder).
QString tlacovyPriecinok();
// The archive root a file that a row of the office database names may be deleted, opened or
// merged from, as the workstation's own INI names it (setting DMS; never the office database,
// which more people can write than should choose this computer's files); empty when the INI
// names none. The office's archive setting G_DMS still switches the archive on and names the
// folder its rows record. The template folder G_TEMPLATE_DIR is the workstation's setting too.
QString archivStanice();
// Whether the file lies inside the folder (both as the system writes them) as this computer
// sees them with every link resolved: neither ".." parts nor a link that leads out get past.
bool jeVPriecinku(const QString &path, const QString &folder);
// The path (as the system writes it) as this computer sees it with every link resolved; a
// part not there yet is kept as written after the nearest folder of it that is. Empty for an
// empty path and one with ".." parts.
QString skutocnaCesta(const QString &windowsPath);
// What to add to a refusal when the workstation names no archive root.
QString chybaArchivuStanice();
// The folder of the attachments this workstation sends out (an order's scan to the public
// register, a mail's attachments): the setting PRILOHY of its INI (objednavky.ini, or
// PARAMEUR.INI when started with uziv.ini), else the folder of the documents it makes
// (tlacovyPriecinok).
QString priecinokPriloh();
// Whether the file is one of the program's own settings, keys or databases (an INI file, a
// key, a database file of either engine or of the dBase tables, the database the workstation
// is connected to), by its name as written or by the file a link in its place leads to.
bool jeSuborProgramu(const QString &path);
// Why a file may not leave this workstation (publication, archive, mail); empty when it may.
// It may only from inside the archive root (DMS), the attachment folder (PRILOHY) or the
// documents' folder as the workstation's INI names them, or one of `dalsie` (folders the
// program itself keeps, such as the mail store's), with every link resolved; and never when
// it is one of the program's own settings, key or database files, wherever it lies.
QString dovodNeodoslania(const QString &path, const QStringList &dalsie = {});
extern QString G_PRINT_DEPARTMENT;
extern bool G_NO_ANSI2;
extern QString G_REPORT_TITLE;
extern QString G_REPORT_HEADER;
extern QString G_REPORT_ORDER_BY;
extern QString G_REPORT_SUM;
extern QString G_DMS;
extern bool GDMSCezSQL;
extern bool G_AUTO_ATTACHMENT;
extern bool G_AUTO_HEAD_APPROVAL;
extern QString G_SIGNATURE_FILE;
extern int G_MAYOR_LIMIT;

// ---------------------------------------------------------------------------------------
// Publication, workflow and update check
extern QString G_DOCUMENT_CIRCULATION; // "ANO" / "NIE"
extern bool G_BLOCK_PUBLICATION;
extern int G_PUBLICATION_DAYS;
extern QString G_ZVER_URL;
extern QString G_PUBLICATION_LOGIN;
extern QString G_PUBLICATION_PASSWORD;
extern QString G_PUBLICATION_CHANNEL;
extern bool G_PUBLICATION_PROXY_DEFAULT;
extern QString G_PUBLICATION_PROXY_LOGIN;
extern QString G_PUBLICATION_PROXY_PASSWORD;
extern QString G_PUBLICATION_PROXY_URL;
extern int G_PUBLICATION_PROXY_PORT;
extern bool G_PUBLISH_TEXT_PART;
extern bool G_PUBLISH_ITEMS_AND_TEXT;
extern bool G_UPDATE_CHECK;
extern QDate G_NEW_HELPER_DLL_DATE;
extern QDate G_OLD_HELPER_DLL_DATE;

// ---------------------------------------------------------------------------------------
// Display, messages, trace
extern bool G_EURO;
extern double G_EURO_RATE;
extern QString G_EURO_RATE_TEXT;
extern bool G_SQL_MONITOR;
extern QString G_DEBUG_KINDS;
extern QString G_MESSAGE_QUIT_OPTION;
// The same setting under the name the mail client and the fee register know it by.
extern QString &G_OZT_KILL;

// ---------------------------------------------------------------------------------------
// Small dialogs, the print-template interpreter and the fee register
extern QString G_DIALOG_RESULT1;
extern QString G_DIALOG_RESULT2;
extern QDate G_PERIOD_FROM;
extern QDate G_PERIOD_TO;
extern int G_EVAL_ERROR_CODE;
extern QString G_EVAL_ERROR_TEXT;
extern QString G_FEE_KIND_CODE;
extern QString G_TAXPAYER_NAME;
extern QString G_TAXPAYER_PRINT_NAME;
extern QString G_VYMERC_VALUE;
extern QString G_VYMERC;
extern QVariantList G_FEE_TABLES;
extern QVariantList G_FEE_LIST;

// The fixed conversion rate of the dual display.
inline constexpr double euroKurz = 30.126;

// The program's name and build in the title; the update check reads the nine characters
// after "[".
inline const char *const appNazov = " Objednávky [2021.1209]";

// Resets every process-wide variable to its value before start-up. Connections and
// windows are dropped (closed and deleted where this module owns them).
void NAPLNGLOBAL();

// ---------------------------------------------------------------------------------------
// Settings

// The values of PARAMEUR.INI section [GENERAL] (keys upper-cased, "//" comments cut,
// trimmed), loaded by start-up on the uziv.ini path.
extern QHash<QString, QString> g_parameurGeneral;
// The KEY=value; pairs of objednavky.ini (keys upper-cased), loaded on the other path.
extern QHash<QString, QString> g_objednavkyIni;

// Reads PARAMEUR.INI's section [GENERAL]: keys upper-cased, text from "//" on cut,
// values trimmed.
QHash<QString, QString> citajParameur(const QString &path);
// Parses objednavky.ini: KEY=value pairs separated by ";" or line ends; keys upper-cased,
// values trimmed.
QHash<QString, QString> citajObjednavkyIni(const QString &text);
// uziv.ini: the user code in columns 1-20 and the password in columns 21-28 of the first
// line, each trimmed.
void citajUzivIni(const QString &text, QString *userCode, QString *password);

// The value of a key: from PARAMEUR.INI [GENERAL] when the program started with uziv.ini,
// else (or when that is empty) the column HODNOTA of the parameter table's row whose KOD
// is the key. Trimmed; upper-cased unless keepCase. Empty when the key is absent.
QString PARAMSAM(const QString &key, bool keepCase = false);
// NAZOV_SERVERA from the accounting database's parameter table.
QString READ_DUNOBASE_PARAMSAM();

// A start-up setting by its key: the objednavky.ini pair on that path, else PARAMSAM with
// the case kept. Empty when absent.
QString nastavenie(const QString &key);
// A setting of the workstation's own INI file only: objednavky.ini, or PARAMEUR.INI
// [GENERAL] when the program started with uziv.ini; never the database. Empty when absent.
QString nastavenieStanice(const QString &key);
// A setting that decides whether money is checked ("KontrolaUcto"), as nastavenie reads it.
// It is never off only because objednavky.ini lacks the key: the start without uziv.ini
// then takes the office's parameter table's value, as the start with uziv.ini does, and a
// line of g_controlSettingsNotice says that objednavky.ini lacked it and what holds.
QString nastavenieKontroly(const QString &key);
// True when a setting's text is "ano" (compared case-insensitively).
bool jeAno(const QString &value);
// The one test of the installation: true when the installation name (G_OFFICE_NAME, the
// settings row's Verzia, with which the application title also begins) begins with the given
// name, letter case as written. An empty name is no installation. What an installation
// changes is asked of its profile (core/ProfilInstalacie.h), which recognises it the same way.
bool jeToInstalacia(const QString &name);
// True when a flag column holds ".T.".
bool jeTrue(const QVariant &value);

// A password stored in the parameter table's row `parameter`, in clear: opened under the key
// KLUC_HESIEL as core/KlucHesiel.h opens every stored password; empty when no key is set, the
// key differs from the office's or the sealed form does not open.
QString odsifruj(const QString &parameter, const QString &stored);

// The settings row: column name (upper-cased) to value; a missing column is absent.
using RiadokNastaveni = QHash<QString, QVariant>;

// Derives every setting that comes from the INI values, the parameter table and the
// settings row. Reads nastavenie / PARAMSAM and the row given; sets the G_ variables.
void odvodNastavenia(const RiadokNastaveni &row);
// The working year from a date: its year, never below 2009; sets G_YEAR, G_MONTH and
// G_TABLE_SUFFIX (with G_COST_CENTRE).
void nastavRok(const QDate &today);
// "##PomRozpocet_" + user code, with minutes and seconds for the batch user "citajob".
QString menoPomrozpocet(const QString &userCode, const QTime &now);
// The column of a document (and of the budget work table) that a restriction of the kind
// names: "od" for "OD", "kodeu" for "PROGRAM", "hs" (the centre) for any other kind; the
// kind is read trimmed and in any case. Every restriction's column is taken from here.
QString stlpecDruhuObmedzenia(const QString &druh);
// The restriction condition by kind: " od IN (" / " kodeu IN (" / " hs IN (" + list + ")";
// empty without a list.
QString podmienkaObmedzenia(const QString &kind, const QString &list);
// The column the user's restriction names: "od", "kodeu" or "hs" by G_RESTRICTION_KIND.
QString stlpecObmedzenia();
// True when the user's restriction (G_RESTRICTION_KIND) is one of centres: it names "hs".
bool jeObmedzenieStredisk();
// The logged-in user's restriction condition, built from G_RESTRICTION_KIND and
// G_RESTRICTION_LIST alone (" hs IN ('0101','0102')"), empty for a user without one. Every
// statement that keeps to the user's lines appends it after " and "; no window's narrower
// choice ever reaches it.
QString obmedzenieUzivatela();
// True when the user's restriction lets the code through: no restriction, or the list
// names exactly that code.
bool obmedzeniePovoluje(const QString &code);
// The same of the restriction list `list` (as G_RESTRICTION_LIST holds it).
bool obmedzeniePovoluje(const QString &code, const QString &list);

// Keeps a process-wide value for the length of a scope: a run that changes it for its own
// use puts the caller's value back however it ends.
template <typename T>
class ZachovajHodnotu
{
public:
    explicit ZachovajHodnotu(T &value) : value_(value), saved_(value) {}
    ~ZachovajHodnotu() { value_ = saved_; }
    ZachovajHodnotu(const ZachovajHodnotu &) = delete;
    ZachovajHodnotu &operator=(const ZachovajHodnotu &) = delete;

private:
    T &value_;
    T saved_;
};

// The table suffix of a year: the year, or the year, "_" and the configured cost centre.
QString sufixRoka(const QString &year);
// The per-year table of an agenda ("objednavky", "dod_zmluvy", "rozne", "platobne", also
// "ObjUpravySumy"): the base name followed by G_TABLE_SUFFIX. Every statement on a
// document table names it through here, so forms, register, recomputation, prints and the
// schema agree at an office with a cost centre too.
QString tabulkaAgendy(const QString &agenda);
// The same of the year whose tables bear the suffix `sufix` (sufixRoka).
QString tabulkaAgendy(const QString &agenda, const QString &sufix);
// The text the pairs of agenda (a table's stem) and text give the agenda (trimmed, any case);
// `inak` for an agenda not among them.
QString textAgendy(const QString &agenda, std::initializer_list<std::pair<const char *, const char *>> texty,
                   const QString &inak = QString());
