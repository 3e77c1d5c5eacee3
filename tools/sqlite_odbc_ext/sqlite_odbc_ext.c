/* Loaded by the SQLite ODBC driver (LoadExt=) into a test program that links the tests' front
   of the ODBC layer (tests/support/sqlite_odbc_bridge.cpp): passes the driver's database to
   it, which puts the T-SQL rewriting in front. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    int (*attach)(sqlite3 *) = (int (*)(sqlite3 *))dlsym(RTLD_DEFAULT, "objednavky_sqlite_driver_attach");
    if (!attach) {
        *error = sqlite3_mprintf("objednavky_sqlite_ext: the program does not export objednavky_sqlite_driver_attach");
        return SQLITE_ERROR;
    }
    return attach(db);
}
