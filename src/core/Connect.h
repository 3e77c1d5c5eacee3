#pragma once

// The program's database connections: the read connection (autocommit on), the write
// connection (autocommit off), both opened with the technical login on the configured data
// source, and the separate maintenance connection through which schema changes run.

#include <QString>

#include <memory>

namespace sql {
class Connection;
struct ConnectionSettings;
} // namespace sql

// The settings for a connection to g_dataSource with the given login: the data source
// mapped as a path when it is one, the working folder, and the accounting database
// attached under its name when it is not the data source itself.
sql::ConnectionSettings nastavenieSpojenia(const QString &user, const QString &password);

// Opens G_READ_CONNECTION and G_WRITE_CONNECTION with the technical login. On the write
// connection the accounting database becomes the current one ("use") when the data
// source's name differs from it. A failure is shown and gives false.
bool pripoj();
// Closes and deletes both connections.
void zatvorSpojenia();

// A new connection with the maintenance login, autocommit off, for schema changes; nothing
// (after a box) when it cannot be opened. The caller commits and closes it.
std::unique_ptr<sql::Connection> SERVISNESPOJENIE();

// SERVISNESPOJENIE opened ahead on a thread of its own, while the caller goes on with other
// work (the start-up reads its settings and checks the login's password meanwhile). The
// settings are taken when it begins; the connection is handed over by take(), which waits
// for the opening's end and shows its failure as SERVISNESPOJENIE would, and is used by the
// caller's thread alone from then on. Not taken, it is closed when this ends.
class ServisneSpojenieVoPred
{
public:
    ServisneSpojenieVoPred();
    ~ServisneSpojenieVoPred();
    ServisneSpojenieVoPred(const ServisneSpojenieVoPred &) = delete;
    ServisneSpojenieVoPred &operator=(const ServisneSpojenieVoPred &) = delete;
    std::unique_ptr<sql::Connection> take();

private:
    struct Otvaranie;
    std::unique_ptr<Otvaranie> otvaranie_;
};

// The data source as a message may show it or a file may name it: a password in an ODBC
// connection string is never shown.
QString zdrojNaZobrazenie(const QString &dataSource);

// The technical and the maintenance login from the settings (the built-in values when
// none is configured).
void nacitajLoginy();
