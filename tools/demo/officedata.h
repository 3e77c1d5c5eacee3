#pragma once

// Building an office's databases from the table definitions in data/schema and the data
// files in data/demo: the script runner, the placeholder substitution and the layout of an
// office folder on the embedded engine. Shared by make-demo, yeargen and the test fixture.
//
// An office folder holds the INI files and two SQLite databases:
//   <folder>/objednavky.db    the system's own database (the connection's main database)
//   <folder>/uctovnictvo.db   the accounting database, attached as "uctovnictvo", so its
//                             tables answer to uctovnictvo.dbo.<table>
// Everything goes through the SQL layer (platform/sql); nothing here speaks SQLite.

#include "core/TabulkyRoka.h"
#include "platform/sql/sql.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace officedata {

// File and database names of an office folder.
inline constexpr const char *systemDatabaseFile = "objednavky.db";
inline constexpr const char *accountingDatabaseName = "uctovnictvo";
inline constexpr const char *accountingDatabaseFile = "uctovnictvo.db";

// The INI files of the demo office, copied into every office folder.
QStringList iniFileNames();

// The checkout's source folder and the build folder of the running program: the build folder
// is the nearest folder above the program that holds CMakeCache.txt, the source folder the one
// that cache was configured from. Both empty when the program runs outside a build folder. No
// object's compile line names the checkout, so a compiler cache shares every object between
// checkouts.
struct BuildFolders {
    QString source;
    QString binary;
};
const BuildFolders &buildFolders();

// The data folder (data/ of the source tree the running program was built from).
// OBJEDNAVKY_DATA_DIR in the environment overrides it.
QString dataDir();
QString schemaDir(); // dataDir()/schema
QString demoDir();   // dataDir()/demo

// The per-year placeholders of the scripts.
struct YearNames {
    QString year;   // {YEAR}: "2026"
    QString suffix; // {SUFFIX}: the year, or the year, "_" and the cost centre

    static YearNames forYear(int year, const QString &costCentre = QString());
    static int currentYear(); // today's year, never below 2009
};

// The shape of the per-year tables the scripts make for the year (core/TabulkyRoka): the
// years from 2019 on, with both optional columns an office may add, ten or fifteen item lines.
TvarTabulky scriptShape(const YearNames &names, bool fifteenLines = false);

// {YEAR} and {SUFFIX} replaced in a script's text, and {COLUMNS <table>} (ten-line orders) or
// {COLUMNS15 <table>} (fifteen-line orders) by the column definitions of the per-year table as
// the program describes it (core/TabulkyRoka): the scripts hold no column list of their own.
QString substitute(const QString &text, const YearNames &names);

// The statements of a script: a line that holds only GO ends a batch, so does a ';' at the
// end of a line; lines that begin with "--" are comments and blank batches are dropped.
QStringList splitBatches(const QString &script);

// Runs each batch as one statement; stops at the first failure and tells which statement
// failed and why in *error.
bool runScript(sql::Connection &connection, const QString &script, QString *error = nullptr);
// Reads a UTF-8 script file and substitutes the placeholders.
bool readScript(const QString &path, const YearNames &names, QString *script, QString *error = nullptr);
// Reads a UTF-8 script file, substitutes the placeholders and runs it.
bool runScriptFile(sql::Connection &connection, const QString &path, const YearNames &names,
                   QString *error = nullptr);

// Connection settings of an office folder's databases.
sql::ConnectionSettings systemSettings(const QString &folder);     // accounting attached
sql::ConnectionSettings accountingSettings(const QString &folder); // the accounting file alone

// What a new office database gets.
struct BuildOptions {
    YearNames names;
    bool demoData = false; // also the demo office's data files
};

// Creates both databases in the folder (which must exist) from data/schema, and the demo
// data when asked. Each database is built in one transaction. Fails when either file exists.
bool buildDatabases(const QString &folder, const BuildOptions &options, QString *error = nullptr);

// Copies the demo office's INI files into the folder (overwriting), readable by their owner
// only, and gives the office its own random keys of the stored passwords (KLUC_HESIEL and
// KLUC_EMAIL, in objednavky.ini and PARAMEUR.INI alike): no two offices share them and the
// database never holds them.
bool copyIniFiles(const QString &folder, QString *error = nullptr);

// The template folder that the demo office's settings name (TlacVzor), inside the office
// folder, and the shipped templates and report definitions (data/templates).
inline constexpr const char *templateFolder = "vzory";
QString templatesDir(); // dataDir()/templates
// Copies the shipped print templates and report definitions into the office folder's
// template folder, where the office's settings look for them (overwriting).
bool copyTemplates(const QString &folder, QString *error = nullptr);

// A complete demo office in the folder (created when missing): INI files, the print
// templates, both databases with the demo data for the year and the demo workstation's
// settings (data/demo/workstation.sql).
bool createDemoOffice(const QString &folder, const YearNames &names, QString *error = nullptr);

} // namespace officedata
