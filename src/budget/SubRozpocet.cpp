#include "budget/SubRozpocet.h"

#include "budget/FinKontrola.h"
#include "budget/PomRozpocet.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

namespace {

const QString kolacia = QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS");

// The single-column indexes in the order they are created.
const char *const jednoIndexy[] = {"ucet", "zdroj", "kodeu", "od", "sk", "tr", "pt", "hs", "pol"};

// The name of an index of the work table. The table's own name goes into it, so the
// indexes of one user's table never clash with those of another user's table in the
// server's temporary database.
QString menoIndexu(const QString &table, const QString &index)
{
    QString stem = table;
    while (stem.startsWith(u'#'))
        stem.remove(0, 1);
    stem.replace(u'.', u'_');
    return u'[' + stem + u'_' + index + u']';
}

} // namespace

QString T()
{
    return G_BUDGET_HELPER_TABLE;
}

void skryInfo()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

bool STMT(const QString &statement, bool showErrors)
{
    return G_SHELL && G_SHELL->STMTEXEC(statement, showErrors);
}

bool COMMIT()
{
    return G_SHELL && G_SHELL->COMMIT();
}

void ROLLBACK()
{
    if (G_SHELL)
        G_SHELL->ROLLBACK();
}

// The month of the provisional budget as the month conditions write it: a whole number
// without leading zero.
QString MESIAC()
{
    return QString::number(G_MONTH.toInt());
}

// The nine code columns of the budget key, in their order.
QStringList vsetkyKody()
{
    QStringList kody;
    for (const char *c : kodyRiadku)
        kody << QLatin1String(c);
    return kody;
}

// "T.pol" and so on: a column of the work table's row being updated.
QString TS(const char *column)
{
    return T() + u'.' + QLatin1String(column);
}

namespace {

// The work table's columns, in its order: the centre, the amounts of the line, and its
// budget key and description; the texts with the server collation.
const struct {
    const char *meno;
    const char *typ;
} stlpcePomRozpoctu[] = {
    {"HS", "char(4)"},          {"rozpocet", "numeric(14,2)"}, {"cerpanie", "numeric(14,2)"},
    {"objednavky", "numeric(14,2)"}, {"zmluvy", "numeric(14,2)"}, {"platobne", "numeric(14,2)"},
    {"rozne", "numeric(14,2)"}, {"perc_cerpanie", "numeric(9,1)"}, {"zvysok", "numeric(14,2)"},
    {"ucet", "char(6)"},        {"popis", "char(40)"},         {"od", "char(2)"},
    {"sk", "char(1)"},          {"tr", "char(1)"},             {"pt", "char(1)"},
    {"pol", "char(6)"},         {"zdroj", "char(4)"},          {"kodeu", "char(7)"},
};

} // namespace

// "insert into <table> (<the work table's columns>) ": the values or the select follow.
QString vlozDoPomRozpoctu(const QString &table)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + menaStlpcovPomRozpoctu() + QStringLiteral(") ");
}

QString menaStlpcovPomRozpoctu()
{
    QStringList mena;
    for (const auto &s : stlpcePomRozpoctu)
        mena << QLatin1String(s.meno);
    return mena.join(u',');
}

QString stlpcePomrozpocet()
{
    QStringList stlpce;
    for (const auto &s : stlpcePomRozpoctu) {
        const QString typ = QLatin1String(s.typ);
        stlpce << QLatin1String(s.meno) + u' ' + typ + (typ.startsWith(u"char") ? kolacia : QString());
    }
    return stlpce.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------
// The work table and the report table

bool SERVIS_VYTVOR_POMROZPOCET(bool notice)
{
    const QString table = T();
    const bool trvala = !table.startsWith(QStringLiteral("##"));
    if (trvala) {
        // A permanent table of that name from an earlier run goes first; where it could not be
        // told whether there is one (shown), nothing is made.
        bool jestvuje = true;
        if (G_USE_TECHNICAL_LOGIN) {
            const std::optional<int> n = SELECTPOCET(QStringLiteral("sysobjects"), QStringLiteral("name=") + sql::quote(table));
            if (!n)
                return false;
            jestvuje = *n != 0;
        }
        if (jestvuje)
            STMT(QStringLiteral("drop table ") + table, false);
    }

    QStringList statements;
    statements << QStringLiteral("create table ") + table + QStringLiteral(" (") + stlpcePomrozpocet() + u')';
    QStringList key;
    for (const char *c : kodyRiadku)
        key << u'[' + QLatin1String(c) + u']';
    statements << QStringLiteral("create index ") + menoIndexu(table, QStringLiteral("spol")) + QStringLiteral(" on ") + table
            + u'(' + key.join(u',') + u')';
    for (const char *c : jednoIndexy)
        statements << QStringLiteral("create index ") + menoIndexu(table, QLatin1String(c)) + QStringLiteral(" on ")
                + table + QStringLiteral("([") + QLatin1String(c) + QStringLiteral("])");
    for (const QString &statement : std::as_const(statements)) {
        if (!STMT(statement)) {
            ROLLBACK();
            return false;
        }
    }
    if (!COMMIT())
        return false;

    if (trvala) {
        if (!STMT(QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO PUBLIC"))) {
            ROLLBACK();
            return false;
        }
        if (!COMMIT())
            return false;
    }
    if (notice)
        OZT(QStringLiteral("Oznam"), QStringLiteral("Tabuľka ") + table + QStringLiteral(" vytvorená"));
    return true;
}

bool SERVIS_VYTVOR_POMTLACROZPOCET(bool notice)
{
    if (DBEXISTUJE(QStringLiteral("PomTlacRozpocet"))) {
        if (!otazkaBox(G_SHELL.data(), QStringLiteral("Pomocná tabuľka pre tlač rozpočtu už existuje"),
                       QStringLiteral("Chceš ju vytvoriť znova?"), false))
            return false;
        if (!STMT(QStringLiteral("drop table dbo.PomTlacRozpocet"), false))
            return false;
    }
    if (!vytvorPomTlacRozpocet())
        return false;
    if (notice)
        OZT(QStringLiteral("Oznam"), QStringLiteral("Pomocná tabuľka pre tlač rozpočtu je vytvorená."));
    return true;
}

bool vytvorPomTlacRozpocet(bool mozeUzByt)
{
    if (!STMT(QStringLiteral("create table dbo.PomTlacRozpocet (") + stlpcePomrozpocet() + u')', !mozeUzByt)) {
        const sql::ErrorInfo chyba = G_SHELL ? G_SHELL->poslednaChyba() : sql::ErrorInfo();
        ROLLBACK();
        // Another workstation starting at the same time made it a moment ago, and grants it.
        if (mozeUzByt && jeUzVytvorene(chyba))
            return true;
        if (mozeUzByt)
            SHOWERROR(chyba);
        return false;
    }
    if (!COMMIT())
        return false;
    if (!STMT(QStringLiteral("GRANT ALL ON dbo.PomTlacRozpocet TO PUBLIC"))) {
        ROLLBACK();
        return false;
    }
    return COMMIT();
}

// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------
// The description of a budget line

QVariant NAPLNPOPIS(const QString &od, const QString &sk, const QString &tr, const QString &pt, const QString &pol,
                    const QString &hs, const QString &ucet, const QString &zdroj, const QString &kodeu)
{
    // The codes come from the document rows and are quoted like every value.
    const QString kluc = QStringLiteral(" and od=") + sql::quote(od) + QStringLiteral(" and sk=") + sql::quote(sk)
        + QStringLiteral(" and tr=") + sql::quote(tr) + QStringLiteral(" and pt=") + sql::quote(pt)
        + QStringLiteral(" and pol=") + sql::quote(pol) + QStringLiteral(" and hs=") + sql::quote(hs)
        + QStringLiteral(" and ucet=") + sql::quote(ucet) + QStringLiteral(" and zdroj=") + sql::quote(zdroj)
        + QStringLiteral(" and kodeu=") + sql::quote(kodeu);
    QString statement;
    QString chyba;
    if (G_ACCOUNTING_CONTROL) {
        statement = QStringLiteral("select popis from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" ")
            + QStringLiteral(" where ") + kluc.mid(5);
        chyba = QStringLiteral("Neexistuje v rozpočte, ktorý máte k dispozícii");
    } else {
        if (pol == QLatin1String("999999"))
            return QString();
        statement = QStringLiteral("select popis ") + VRATSTMTROZP2004() + kluc;
        chyba = QStringLiteral("Neexistuje v rozpočte ");
    }
    const auto select = citajRozpocet(statement);
    if (!select)
        return false;
    if (select->recCount() == 0) {
        OZT(od + u' ' + sk + u' ' + tr + u' ' + pt + u' ' + pol + u' ' + hs + u' ' + ucet + u' ' + zdroj + u' ' + kodeu,
            chyba);
        return QString();
    }
    const QString popis = select->value(1).toString();
    select->close();
    return popis;
}

std::unique_ptr<sql::Select> citajRozpocet(const QString &statement)
{
    auto select = vyberNaSpojeni(G_READ_CONNECTION, statement);
    if (!select)
        skryInfo();
    return select;
}

// ---------------------------------------------------------------------------------------

void registrujRozpocet()
{
    ShellRozsirenia &r = rozsirenia();
    r.SERVIS_VYTVOR_POMROZPOCET = [](bool notice) { SERVIS_VYTVOR_POMROZPOCET(notice); };
    r.AKTUALIZUJPOMROZPOCET = [] { AKTUALIZUJPOMROZPOCET(); };
    r.ROZPOCETCERPANIE = [] { return ROZPOCETCERPANIE(); };
    // Start-up prepares the report table without a word to the clerk.
    r.SERVIS_VYTVOR_POMTLACROZPOCET = [] { vytvorPomTlacRozpocet(true); };
    // The service menu runs the two commands without an argument: the work table's with
    // its notice.
    r.prikazyTlacidiel.insert(QStringLiteral("SERVIS_VYTVOR_POMROZPOCET"), [] { SERVIS_VYTVOR_POMROZPOCET(true); });
    r.prikazyTlacidiel.insert(QStringLiteral("SERVIS_VYTVOR_POMTLACROZPOCET"), [] { SERVIS_VYTVOR_POMTLACROZPOCET(); });
    r.prikazyTlacidiel.insert(QStringLiteral("AKTUALIZUJPOMROZPOCET"), [] { AKTUALIZUJPOMROZPOCET(); });
    r.prikazyTlacidiel.insert(QStringLiteral("ROZPOCETCERPANIE"), [] { ROZPOCETCERPANIE(); });
    r.prikazyTlacidiel.insert(QStringLiteral("ROZPOCETCERPANIE1105"), [] { ROZPOCETCERPANIE1105(); });
    // The main menu's "Finančná kontrola".
    registrujFinKontrolu();
}

bool pomrozpocetExistuje()
{
    if (!G_READ_CONNECTION || G_BUDGET_HELPER_TABLE.isEmpty())
        return false;
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE);
    const bool ok = select.execute();
    select.close();
    return ok;
}
