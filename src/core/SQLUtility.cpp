#include "core/SQLUtility.h"

#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/dates.h"
#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"

#include <QRegularExpression>
#include <QTime>

// ---------------------------------------------------------------------------------------
// Trace and errors

void MONITOR(const QString &caption, const QVariant &value)
{
    if (!G_SQL_MONITOR)
        return;
    // The trace steps through a write on purpose: its question keeps the write.
    const ZapisPocasOkna zapis;
    if (!OZNAMOTAZKA(caption, oztText(value)))
        G_SQL_MONITOR = false;
}

void monitorStmt(const QString &caption, const QString &statement)
{
    if (!G_SQL_MONITOR)
        return;
    schranka(statement);
    MONITOR(caption, statement);
}

QString slovaChyby(const sql::ErrorInfo &error)
{
    if (error.sqlState != u"42S02" && error.nativeError != 208)
        return {};
    // The server names every table it misses ("Invalid object name 'x'."), a database or
    // owner before it where the statement gave one.
    static const QRegularExpression meno(QStringLiteral("'([^']+)'"));
    static const QRegularExpression rokUctovnictva(QStringLiteral("^(trans_dc|trans_ro|trans_hl|protokol)(\\d{4})$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList tabulkyRoka, ine;
    QString rok;
    for (auto it = meno.globalMatch(error.message); it.hasNext();) {
        const QString cele = it.next().captured(1);
        const QString tabulka = cele.section(u'.', -1);
        const QRegularExpressionMatch m = rokUctovnictva.match(tabulka);
        if (m.hasMatch()) {
            if (!tabulkyRoka.contains(tabulka, Qt::CaseInsensitive))
                tabulkyRoka << tabulka;
            rok = m.captured(2);
        } else if (!ine.contains(tabulka, Qt::CaseInsensitive)) {
            ine << tabulka;
        }
    }
    if (!tabulkyRoka.isEmpty()) {
        const QString co = tabulkyRoka.size() > 1 ? QStringLiteral("V účtovníctve chýbajú tabuľky roka %1: %2.")
                                                  : QStringLiteral("V účtovníctve chýba tabuľka roka %1: %2.");
        return co.arg(rok, tabulkyRoka.join(QStringLiteral(", ")))
               + QStringLiteral("\nÚčtovný rok %1 treba najprv otvoriť v účtovníctve (vtedy sa tabuľky roka vytvoria), "
                                "potom to zopakujte.")
                     .arg(rok);
    }
    if (!ine.isEmpty())
        return QStringLiteral("V databáze chýba tabuľka %1. Oznámte to, prosím, správcovi databázy.")
            .arg(ine.join(QStringLiteral(", ")));
    return QStringLiteral("V databáze chýba tabuľka, s ktorou program pracuje. Oznámte to, prosím, správcovi "
                          "databázy.");
}

QString textDatabazy(const sql::ErrorInfo &error)
{
    QString text = error.text().simplified();
    return QStringLiteral("Text databázy: ") + text;
}

QString textChyby(const QString &coSaStalo, const sql::ErrorInfo &error)
{
    const QString slova = slovaChyby(error);
    return coSaStalo + (slova.isEmpty() ? QString() : u'\n' + slova) + QStringLiteral("\n\n") + textDatabazy(error);
}

// A wait of a work (CakanieNaDatabazu) that the clerk stopped or that reached the time limit
// is told once in the words of that work; true when it was (or had been) told so.
bool povedaneZastavenie(const sql::ErrorInfo &error)
{
    const std::optional<std::pair<QString, QString>> slova = CakanieNaDatabazu::slovaPoCakani(error);
    if (!slova)
        return false;
    if (!slova->first.isEmpty())
        ukazBox(nullptr, slova->first, slova->second, TypBoxu::Upozornenie);
    return true;
}

void SHOWERROR(const sql::ErrorInfo &error)
{
    if (!error.isError())
        return;
    if (povedaneZastavenie(error))
        return;
    // A statement that did not run to its end: said in words, the database's text below.
    const struct {
        bool (*plati)(const sql::ErrorInfo &);
        const char *caption;
        const char *text;
    } neskoncene[] = {
        // Nobody held it up: the statement itself took longer than the office allows.
        {sql::ranTooLong, "Príkaz trval príliš dlho",
         "Príkaz databázy bežal dlhšie, ako dovoľuje nastavený časový limit, a bol zrušený.\n"
         "Nič z neho nebolo uložené. Ak sa to opakuje, zúžte výber alebo požiadajte "
         "správcu o dlhší limit (SQL_TIMEOUT).\n\n"},
        {sql::waitWasStopped, "Zápis zastavený",
         "Čakanie na databázu, ktorú zapisuje iná pracovná stanica, ste zastavili.\n"
         "Zápis sa neuskutočnil, nič z neho nebolo uložené.\n\n"},
        {jeCakanie, "Databáza je obsadená",
         "Databázu práve zapisuje iná pracovná stanica a v určenom čase ju neuvoľnila.\n"
         "Zápis sa neuskutočnil, nič z neho nebolo uložené. Zopakujte ho, prosím.\n\n"},
    };
    for (const auto &n : neskoncene)
        if (n.plati(error)) {
            ukazBox(nullptr, QString::fromUtf8(n.caption), QString::fromUtf8(n.text) + textDatabazy(error),
                    TypBoxu::Upozornenie);
            return;
        }
    // The clerk reads in words that the database refused the statement; the database's own
    // text stands below for the administrator.
    ukazBox(nullptr, QStringLiteral("Chyba databázy"),
            textChyby(QStringLiteral("Databáza príkaz odmietla, nič z neho nebolo vykonané."), error), TypBoxu::Chyba);
}

bool jeDuplicita(const sql::ErrorInfo &error)
{
    // 2627: a unique key or primary key, 2601: a unique index, 1505: a unique index that
    // could not be made because rows already repeat its key.
    return error.sqlState == u"23000"
           && (error.nativeError == 2627 || error.nativeError == 2601 || error.nativeError == 1505);
}

bool jeCakanie(const sql::ErrorInfo &error) { return error.sqlState == u"HYT00"; }

bool jeUzVytvorene(const sql::ErrorInfo &error)
{
    // 2714: a table (an object) of the name, 2705: a column of the table, 1913: an index of
    // the table.
    return error.sqlState == u"42S01" || error.sqlState == u"42S21" || error.sqlState == u"42S11"
           || error.nativeError == 2714 || error.nativeError == 2705 || error.nativeError == 1913;
}

void SHOWERROR(const QString &subsystem, const QString &methodSelf, const QString &funcSym,
               const QString &callFuncSym, const QString &description)
{
    ukazBox(nullptr, description,
            QStringLiteral("Subsys: ") + subsystem + QStringLiteral(" MethodSelf: ") + methodSelf
                + QStringLiteral(" FuncSym: ") + funcSym + QStringLiteral(" CallFuncSym: ") + callFuncSym,
            TypBoxu::Informacia);
}

// ---------------------------------------------------------------------------------------
// Selects

bool SHOWSELERROR(sql::Select &select, bool showEmpty, bool failEmpty)
{
    monitorStmt(QStringLiteral("ShowSelError"), select.statement());
    if (select.hasError() || !select.isExecuted()) {
        if (povedaneZastavenie(select.errorInfo()))
            return false;
        OZT(QStringLiteral("Chyba pri čítaní z databázy"),
            textChyby(QStringLiteral("Údaje sa z databázy nepodarilo prečítať."), select.errorInfo()));
        return false;
    }
    select.first();
    if (select.recCount() == 0) {
        if (showEmpty)
            OZT(QStringLiteral("Prázdny výber"), QStringLiteral("Databáza nevrátila žiadny záznam."));
        if (failEmpty)
            return false;
    }
    return true;
}

namespace {

// "max(cislo) as posledne" is read by its alias "posledne"; a plain column by its name;
// anything else by its position (the first, unless given).
QVariant firstValue(const sql::Select &select, const QString &column, int position = 1)
{
    static const QRegularExpression alias(QStringLiteral("\\sas\\s+(\\S+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = alias.match(column);
    QString name = m.hasMatch() ? m.captured(1) : column.trimmed();
    name.remove(u'[').remove(u']');
    const int pos = select.fieldPos(name);
    return select.value(pos > 0 ? pos : position);
}

} // namespace

QString SELECTVALUESTRING(const QString &table, const QString &column, const QString &condition, const QString &order)
{
    if (!G_READ_CONNECTION)
        return {};
    QString statement = QStringLiteral("select ") + column + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    if (!order.isEmpty())
        statement += QStringLiteral(" order by ") + order;
    sql::Select select(*G_READ_CONNECTION, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false) || select.recCount() == 0)
        return {};
    const QVariant value = firstValue(select, column);
    return value.isValid() ? value.toString() : QString();
}

std::optional<QVariant> SELECTVALUENUMERIC(const QString &table, const QString &column, const QString &condition)
{
    const std::optional<QVariantList> values = selectValuesNumeric(table, {column}, condition);
    if (!values)
        return std::nullopt;
    return values->value(0);
}

std::optional<QVariantList> selectValuesNumeric(const QString &table, const QStringList &columns, const QString &condition)
{
    // Without a connection the count says so (once) and counts nothing.
    const std::optional<int> tabuliek = SELECTPOCET(QStringLiteral("sysobjects"), QStringLiteral("name=") + sql::quote(table));
    if (!tabuliek)
        return std::nullopt;
    if (*tabuliek == 0) {
        // The table's name for the administrator in the SQL trace, the clerk reads what failed.
        monitorStmt(QStringLiteral("Chyba pri čítaní"), table);
        OZT(QStringLiteral("Chyba pri čítaní"),
            QStringLiteral("Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené."));
        return std::nullopt;
    }
    QString statement = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    sql::Select select(*G_READ_CONNECTION, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return std::nullopt;
    QVariantList values(columns.size(), QVariant(0));
    if (select.recCount() == 0)
        return values;
    for (int i = 0; i < columns.size(); ++i)
        if (const QVariant value = firstValue(select, columns.at(i), i + 1); value.isValid())
            values[i] = value;
    return values;
}

std::optional<int> SELECTPOCET(const QString &table, const QString &condition)
{
    if (!G_READ_CONNECTION) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Program nie je spojený s databázou."));
        return std::nullopt;
    }
    return SELECTPOCET(*G_READ_CONNECTION, table, condition);
}

std::optional<int> SELECTPOCET(sql::Connection &spojenie, const QString &table, const QString &condition)
{
    const QString statement = QStringLiteral("select * from ") + table + QStringLiteral(" where ") + condition;
    sql::Select select(spojenie, statement);
    if (!select.execute()) {
        monitorStmt(QStringLiteral("Chyba pri čítaní z databázy"), statement);
        if (!povedaneZastavenie(select.errorInfo()))
            OZT(QStringLiteral("Chyba pri čítaní z databázy"),
                textChyby(QStringLiteral("Údaje sa z databázy nepodarilo prečítať."), select.errorInfo()));
        return std::nullopt;
    }
    return select.recCount();
}

bool vykonajNaSpojeni(sql::Connection *spojenie, const QString &statement, bool showErrors, sql::ErrorInfo *chyba, qint64 *riadky)
{
    if (!spojenie) {
        if (showErrors)
            OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return false;
    }
    sql::Statement stmt(*spojenie, statement);
    const bool ok = stmt.execute();
    if (chyba)
        *chyba = ok ? sql::ErrorInfo() : stmt.errorInfo();
    if (riadky)
        *riadky = ok ? stmt.rowsAffected() : -1;
    if (!ok && showErrors) {
        // The statement itself went to the SQL trace before.
        SHOWERROR(stmt.errorInfo());
        // A wait the clerk stopped, or one past the time limit, has said what it left undone.
        if (!(CakanieNaDatabazu::zastaveneTeraz()
              && (sql::waitWasStopped(stmt.errorInfo()) || sql::endedWaitingForLock(stmt.errorInfo()))))
            OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmena sa do databázy nezapísala."));
    }
    return ok;
}

bool ukonciNaSpojeni(sql::Connection *spojenie, bool (sql::Connection::*koniec)())
{
    if (!spojenie)
        return false;
    if (!(spojenie->*koniec)()) {
        SHOWERROR(spojenie->lastError());
        return false;
    }
    return true;
}

std::unique_ptr<sql::Select> vyberNaSpojeni(sql::Connection *spojenie, const QString &statement)
{
    if (!spojenie)
        return nullptr;
    auto select = std::make_unique<sql::Select>(*spojenie, statement);
    select->execute();
    if (!SHOWSELERROR(*select, false, false))
        return nullptr;
    return select;
}

std::unique_ptr<sql::Select> SQLSEL(const QString &statement)
{
    if (!G_READ_CONNECTION)
        return nullptr;
    if (G_SQL_MONITOR) {
        schranka(statement);
        MONITOR(QStringLiteral("Monitor"), statement);
    }
    auto select = std::make_unique<sql::Select>(*G_READ_CONNECTION, statement);
    if (!select->execute()) {
        if (!povedaneZastavenie(select->errorInfo()))
            OZT(QStringLiteral("Chyba pri čítaní z databázy"),
                textChyby(QStringLiteral("Údaje sa z databázy nepodarilo prečítať."), select->errorInfo()));
        return nullptr;
    }
    select->first();
    return select;
}

bool DBEXISTUJE(const QString &name, const QString &database)
{
    return G_READ_CONNECTION && DBEXISTUJE(*G_READ_CONNECTION, name, database);
}

bool DBEXISTUJE(sql::Connection &connection, const QString &name, const QString &database)
{
    QString statement;
    if (database.isEmpty())
        statement = QStringLiteral("select name from sysobjects where lower(RTrim(name))=lower(") + sql::quote(name) + u')';
    else
        statement = QStringLiteral("select name from ") + database
                    + QStringLiteral(".dbo.sysobjects where Lower(RTrim(name))=Lower(") + sql::quote(name) + u')';
    sql::Select select(connection, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    return select.recCount() > 0;
}

// ---------------------------------------------------------------------------------------
// Debug trace and log

bool DEBUGWRITE(int counter, const QString &kind, const QString &text1, const QString &text2, const QString &text3)
{
    if (kind.isEmpty() || G_DEBUG_KINDS.isEmpty() || !G_DEBUG_KINDS.contains(kind) || !G_SHELL)
        return false;
    // Counter 1 starts the trace afresh; a trace whose table is still missing gets it too,
    // so that a named channel never fails on its first row.
    const bool exists = DBEXISTUJE(QStringLiteral("debugwrite"));
    if (counter == 1 || !exists) {
        if (exists) {
            if (!G_SHELL->STMTEXEC(QStringLiteral("drop table dbo.debugwrite"), false))
                G_SHELL->ROLLBACK();
            else if (!G_SHELL->COMMIT())
                return false;
        }
        const QString create = QStringLiteral(
            "create table dbo.debugwrite (iddebug int identity,pocc int,DruhDebug char(20),"
            "txt1 char(150),txt2 char(150),txt3 char(150))");
        if (!G_SHELL->STMTEXEC(create, false)) {
            OZT(QStringLiteral("Upozornenie"), create);
            G_SHELL->ROLLBACK();
            return false;
        }
        if (!G_SHELL->COMMIT())
            return false;
    }
    // The texts are cut to the columns' widths: the trace must not fail on a long text.
    const QString insert = QStringLiteral("insert into dbo.debugwrite (pocc,DruhDebug,txt1,txt2,txt3) Values (") + QString::number(counter) + u','
                           + sql::quote(kind.left(20)) + u',' + sql::quote(text1.left(150)) + u','
                           + sql::quote(text2.left(150)) + u',' + sql::quote(text3.left(150)) + u')';
    if (!G_SHELL->STMTEXEC(insert)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return G_SHELL->COMMIT();
}

QString protokolTabulka()
{
    return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.protokol") + G_YEAR;
}

bool NAPLNPROTOKOL(const QString &kind)
{
    if (!G_SHELL)
        return false;
    if (!DBEXISTUJE(QStringLiteral("protokol") + G_YEAR, G_ACCOUNTING_DATABASE)) {
        OZT(QStringLiteral("Iba upozornenie"), QStringLiteral("Protokol činností na tento rok v databáze účtovníctva neexistuje."));
        return false;
    }
    const QString insert = QStringLiteral("insert into ") + protokolTabulka() + QStringLiteral(" (uzivatel,datum,cas,akcia) values (")
                           + sql::quote(G_LOGGED_USER.left(20)) + u','
                           + sql::quote(rt::dateToText(QDate::currentDate())) + u','
                           + sql::quote(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))) + u','
                           + sql::quote(kind.left(30)) + u')';
    if (!G_SHELL->STMTEXEC(insert)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return G_SHELL->COMMIT();
}
