#include "core/Connect.h"

#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/os/paths.h"
#include "platform/sql/data_source.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <future>
#include <limits>
#include <system_error>

namespace {

std::unique_ptr<sql::Connection> g_read;
std::unique_ptr<sql::Connection> g_write;

// The name a data source answers to: the base name of a database file, else the data
// source name itself.
QString menoZdroja(const QString &dataSource)
{
    return sql::databaseName(sql::ConnectionSettings::fromDataSource(dataSource));
}

// SQL_TIMEOUT: how many seconds a statement may run or wait for another workstation's lock
// before it is cancelled (0 = no limit). The workstation's INI (objednavky.ini, or PARAMEUR.INI
// on the uziv.ini path) sets the bound, else the connection's default holds. The parameter
// table is a row of the database, read once a connection is open: it may lower the bound,
// never raise it or take it away, so that no writer of the database can leave a clerk waiting
// longer than the workstation allows.
int limitPrikazu()
{
    bool ok = false;
    int limit = sql::ConnectionSettings{}.statementTimeoutSeconds;
    if (const QString stanica = nastavenieStanice(QStringLiteral("SQL_TIMEOUT")); !stanica.isEmpty())
        if (const int l = stanica.toInt(&ok); ok && l >= 0)
            limit = l;
    if (!G_READ_CONNECTION)
        return limit;
    // The table's own row (on the uziv.ini path PARAMSAM would give the INI's value first).
    sql::Select riadok(*G_READ_CONNECTION, QStringLiteral("select hodnota from paramsam where kod='SQL_TIMEOUT'"));
    riadok.execute();
    if (!SHOWSELERROR(riadok, false, false) || riadok.eof())
        return limit;
    const int tabulka = riadok.value(1).toString().trimmed().toInt(&ok);
    return ok && tabulka > 0 && (limit == 0 || tabulka < limit) ? tabulka : limit;
}

} // namespace

QString zdrojNaZobrazenie(const QString &dataSource)
{
    static const QRegularExpression password(QStringLiteral("((?:PWD|PASSWORD)\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString shown = dataSource;
    shown.replace(password, QStringLiteral("\\1***"));
    return shown;
}

void nacitajLoginy()
{
    // The logins are settings of the office (the demo's PARAMEUR.INI carries them); the
    // program knows none of its own. Without them the data source's own sign-on applies.
    // They are never shown or written anywhere.
    G_TECHNICAL_LOGIN_USER = nastavenie(QStringLiteral("TECH_LOGIN"));
    G_TECHNICAL_LOGIN_PASSWORD = nastavenie(QStringLiteral("TECH_HESLO"));
    g_maintenanceLoginUser = nastavenie(QStringLiteral("SERVIS_LOGIN"));
    g_maintenanceLoginPassword = nastavenie(QStringLiteral("SERVIS_HESLO"));
}

sql::ConnectionSettings nastavenieSpojenia(const QString &user, const QString &password)
{
    sql::ConnectionSettings s = sql::ConnectionSettings::fromDataSource(g_dataSource);
    if (sql::namesDatabaseFile(s)) {
        // The file's path as this computer writes it, served by the same engine.
        s.engine = s.resolvedEngine();
        s.dataSource = os::mapPath(s.dataSource);
        if (s.folder.isEmpty())
            s.folder = QFileInfo(s.dataSource).absolutePath();
    }
    s.user = user;
    s.password = password;
    // The office's time limit of a statement.
    s.statementTimeoutSeconds = limitPrikazu();
    // A workstation waits for another's lock until that time limit ends the statement, as on
    // the server: the embedded engine's own shorter wait would give up a save or the start-up's
    // budget work on a slow or busy machine while the setting still allows the wait.
    s.busyTimeoutMs = std::numeric_limits<int>::max();
    if (!G_ACCOUNTING_DATABASE.isEmpty()
        && G_ACCOUNTING_DATABASE.compare(menoZdroja(g_dataSource), Qt::CaseInsensitive) != 0)
        s.attach = QStringList{G_ACCOUNTING_DATABASE};
    return s;
}

bool pripoj()
{
    zatvorSpojenia();
    G_USE_TECHNICAL_LOGIN = true;
    sql::ConnectionSettings settings = nastavenieSpojenia(G_TECHNICAL_LOGIN_USER, G_TECHNICAL_LOGIN_PASSWORD);

    settings.name = QStringLiteral("G_READ_CONNECTION");
    auto otvorCitacie = [&settings] {
        g_read = std::make_unique<sql::Connection>(settings);
        if (g_read->connect() && g_read->setAutoCommit(true))
            return true;
        SHOWERROR(g_read->lastError());
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nepodarilo sa pripojiť k databáze ") + zdrojNaZobrazenie(g_dataSource));
        zatvorSpojenia();
        return false;
    };
    if (!otvorCitacie())
        return false;
    // A time limit kept in the parameter table is known only now: the read connection
    // opens again with it before any statement that could wait for another workstation.
    G_READ_CONNECTION = g_read.get();
    if (const int limit = limitPrikazu(); limit >= 0 && limit != settings.statementTimeoutSeconds) {
        G_READ_CONNECTION = nullptr;
        g_read->disconnect();
        settings.statementTimeoutSeconds = limit;
        if (!otvorCitacie())
            return false;
    }
    G_READ_CONNECTION = nullptr;
    settings.name = QStringLiteral("G_WRITE_CONNECTION");
    g_write = std::make_unique<sql::Connection>(settings);
    if (!g_write->connect() || !g_write->setAutoCommit(false)) {
        SHOWERROR(g_write->lastError());
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nepodarilo sa pripojiť k databáze ") + zdrojNaZobrazenie(g_dataSource));
        zatvorSpojenia();
        return false;
    }
    G_READ_CONNECTION = g_read.get();
    G_WRITE_CONNECTION = g_write.get();
    // Every wait of the clerk's statements for another workstation shows and can be stopped.
    CakanieNaDatabazu::sleduj(G_READ_CONNECTION);
    CakanieNaDatabazu::sleduj(G_WRITE_CONNECTION);

    if (!G_ACCOUNTING_DATABASE.isEmpty()
        && G_ACCOUNTING_DATABASE.compare(menoZdroja(g_dataSource), Qt::CaseInsensitive) != 0) {
        sql::Statement use(*G_WRITE_CONNECTION, QStringLiteral("use ") + G_ACCOUNTING_DATABASE);
        if (!use.execute()) {
            SHOWERROR(use.errorInfo());
            monitorStmt(QStringLiteral("Chyba pri pripojení"), use.statement());
            OZT(QStringLiteral("Chyba pri pripojení"), QStringLiteral("Databázu účtovníctva sa nepodarilo otvoriť."));
        }
    }
    return true;
}

void zatvorSpojenia()
{
    G_READ_CONNECTION = nullptr;
    G_WRITE_CONNECTION = nullptr;
    if (g_write)
        g_write->disconnect();
    if (g_read)
        g_read->disconnect();
    g_write.reset();
    g_read.reset();
}

namespace {

sql::ConnectionSettings nastavenieServisu()
{
    sql::ConnectionSettings settings = nastavenieSpojenia(g_maintenanceLoginUser, g_maintenanceLoginPassword);
    settings.name = QStringLiteral("SERVISNESPOJENIE");
    return settings;
}

// The maintenance connection opened, or the error that kept it from opening; nothing is
// shown here, so that it can run on a thread of its own.
struct OtvoreneSpojenie {
    std::unique_ptr<sql::Connection> connection;
    sql::ErrorInfo error;
};

OtvoreneSpojenie otvorServis(const sql::ConnectionSettings &settings)
{
    OtvoreneSpojenie out;
    out.connection = std::make_unique<sql::Connection>(settings);
    if (!out.connection->connect() || !out.connection->setAutoCommit(false)) {
        out.error = out.connection->lastError();
        out.connection.reset();
    }
    return out;
}

std::unique_ptr<sql::Connection> odovzdajServis(OtvoreneSpojenie opened)
{
    if (!opened.connection) {
        SHOWERROR(opened.error);
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nepodarilo sa otvoriť servisné spojenie k databáze ") + zdrojNaZobrazenie(g_dataSource));
    }
    return std::move(opened.connection);
}

} // namespace

std::unique_ptr<sql::Connection> SERVISNESPOJENIE()
{
    return odovzdajServis(otvorServis(nastavenieServisu()));
}

struct ServisneSpojenieVoPred::Otvaranie {
    std::future<OtvoreneSpojenie> opening;
};

ServisneSpojenieVoPred::ServisneSpojenieVoPred()
    : otvaranie_(std::make_unique<Otvaranie>())
{
    // The settings are read here, on the caller's thread: they may ask the read connection.
    // Where no thread can be started, take() opens the connection itself.
    try {
        otvaranie_->opening = std::async(std::launch::async, otvorServis, nastavenieServisu());
    } catch (const std::system_error &) {
        otvaranie_->opening = {};
    }
}

ServisneSpojenieVoPred::~ServisneSpojenieVoPred()
{
    // An opening not taken is waited for and its connection closed on this thread.
    if (otvaranie_->opening.valid())
        otvaranie_->opening.get();
}

std::unique_ptr<sql::Connection> ServisneSpojenieVoPred::take()
{
    if (!otvaranie_->opening.valid())
        return SERVISNESPOJENIE();
    return odovzdajServis(otvaranie_->opening.get());
}
