#include "budget/SubRozpocet.h"

#include "budget/FinKontrola.h"
#include "budget/KontrolaVRozpocte.h"

#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <algorithm>
#include <optional>

namespace {

const QString kolacia = QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS");

bool rozpocetCerpanieVypocet();

// The nine key codes of the budget key in their order, for the composite index.
const char *const klucZaznamu[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};
// The single-column indexes in the order they are created.
const char *const jednoIndexy[] = {"ucet", "zdroj", "kodeu", "od", "sk", "tr", "pt", "hs", "pol"};

// The fixed social-benefit lines of the centres 1102 to 1104: centre, account, item,
// description and the journal's account text their budget comes from.
struct PevnyRiadok {
    const char *hs;
    const char *ucet;
    const char *pol;
    const char *popis;
    const char *udal;
};
const PevnyRiadok pevneRiadky[] = {
    {"1102", "357600", "637014", "Stravovanie", "357 600"},
    {"1103", "357410", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 410"},
    {"1104", "357420", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 420"},
};

// The budget of a fixed line: the year's accounting documents of its account text.
QString rozpocetZDokladov(const QString &udal)
{
    return QStringLiteral("(select isnull(sum(suma),0) from trans_dc") + G_YEAR + QStringLiteral(" where udal=") + sql::quote(udal)
        + u')';
}

// The account text a line of centre 1105 takes its budget from: "357 5" and its sub-code.
QString udal1105(const QString &podkod)
{
    return QStringLiteral("357 5") + podkod.trimmed();
}

QString T()
{
    return G_BUDGET_HELPER_TABLE;
}

void skryInfo()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

bool STMT(const QString &statement, bool showErrors = true)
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
    for (const char *c : klucZaznamu)
        kody << QLatin1String(c);
    return kody;
}

// "T.pol" and so on: a column of the work table's row being updated.
QString TS(const char *column)
{
    return T() + u'.' + QLatin1String(column);
}

// One kind of document for the committed sums.
struct DruhDokladu {
    const char *agenda;  // the agenda's table stem
    const char *stlpec;  // the work table's column
    const char *mesiac;  // the month column of the provisional budget, or nullptr
    bool sufix;          // orders: the non-budget line does not count
    const char *zvysok;  // the remaining-sum command that brings zvysp_dan up to date first
};
const DruhDokladu druhyDokladov[] = {
    {"objednavky", "objednavky", "MesiacPlnenia", true, nullptr},
    {"dod_zmluvy", "zmluvy", "zvys_splatne", false, "NASTAVZVYSOKZMLUVY"},
    {"rozne", "rozne", nullptr, false, "NASTAVZVYSOKROZNE"},
    {"platobne", "platobne", "MesiacPlnenia", false, "NASTAVZVYSOKPLATOBNE"},
};

// The lines a kind's committed sums write, a condition ("hs<>'9999'"), or empty for every
// line: orders leave the non-budget line alone.
QString riadkyZavazkov(const DruhDokladu &druh)
{
    return druh.sufix ? QStringLiteral("hs<>'9999'") : QString();
}

// The documents' condition of a kind's committed sums, " where ...".
QString podmienkaZavazkov(const DruhDokladu &druh)
{
    QString podmienka = QStringLiteral(" where 1=1");
    if (druh.sufix)
        podmienka += QStringLiteral(" and hs<>'9999'");
    if (G_PROVISIONAL_BUDGET && druh.mesiac)
        podmienka += QStringLiteral(" and ") + QLatin1String(druh.mesiac) + u'=' + MESIAC();
    return podmienka;
}

// The committed sum of one kind of document. Every line gets the sum of its documents, and
// a line without any gets 0, so a line whose last document went away does not keep the
// sum it had. Orders on the non-budget line never count and leave that line alone.
// The documents are summed by budget key in one pass and the sums joined to the lines (a
// sum for each line, each over every document, grows with the lines times the documents);
// a key of the documents is the key of the line by the nine codes, each compared as the
// columns compare.
bool zapisZavazky(const DruhDokladu &druh)
{
    const QString table = tabulkaAgendy(QLatin1String(druh.agenda));
    const QString podmienka = podmienkaZavazkov(druh);
    const QString stlpec = QLatin1String(druh.stlpec);
    const QString riadky = riadkyZavazkov(druh);
    const QStringList kluc = vsetkyKody();
    QStringList zhoda;
    for (const char *c : klucZaznamu)
        zhoda << QStringLiteral("zv.") + QLatin1String(c) + QStringLiteral("_zv=") + TS(c);
    QString sucty = QStringLiteral("select ");
    for (const QString &k : std::as_const(kluc))
        sucty += k + QStringLiteral(" as ") + k + QStringLiteral("_zv, ");
    sucty += QStringLiteral("sum(") + zavazokDokladu() + QStringLiteral(") as suma_zv from ") + table + podmienka + QStringLiteral(" group by ")
        + kluc.join(u',');
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=0")
              + (riadky.isEmpty() ? QString() : QStringLiteral(" where ") + riadky))
        || !STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=isnull(zv.suma_zv,0) from (")
                 + sucty + QStringLiteral(") zv where ") + zhoda.join(QStringLiteral(" and "))
                 + (riadky.isEmpty() ? QString() : QStringLiteral(" and ") + riadky))) {
        skryInfo();
        ROLLBACK();
        return false;
    }
    return true;
}

// The most lines a run of the committed sums makes for the documents written; more make the
// run over every line, which costs about as much.
constexpr int najviacRiadkovZavazkov = 100;

// The lines that the documents written reach: the nine codes of each, as they were and as they
// are (logovaneStlpceObjednavky, after the key), each distinct set once, as the condition on
// the work table's lines that have them (compared as the columns compare). Empty when they
// reach no line; nothing when they are too many to be worth it.
std::optional<QString> riadkyZapisanych(const QList<sql::ChangedRow> &zapisane)
{
    constexpr qsizetype kodov = qsizetype(std::size(klucZaznamu));
    QSet<QStringList> riadky;
    for (const sql::ChangedRow &r : zapisane)
        for (const QVariantList *v : {&r.before, &r.after}) {
            if (v->isEmpty())
                continue;
            if (v->size() != 1 + kodov)
                return std::nullopt;
            // A document with a code unknown counts to no line.
            QStringList kody;
            for (qsizetype i = 1; i <= kodov && !v->at(i).isNull(); ++i)
                kody << v->at(i).toString();
            if (kody.size() == kodov) {
                riadky.insert(kody);
                if (riadky.size() > najviacRiadkovZavazkov)
                    return std::nullopt;
            }
        }
    QStringList podmienky;
    for (const QStringList &kody : std::as_const(riadky)) {
        QStringList rovnost;
        for (qsizetype i = 0; i < kodov; ++i)
            rovnost << TS(klucZaznamu[i]) + u'=' + sql::quote(kody.at(i));
        podmienky << u'(' + rovnost.join(QStringLiteral(" and ")) + u')';
    }
    podmienky.sort();
    return podmienky.isEmpty() ? QString() : u'(' + podmienky.join(QStringLiteral(" or ")) + u')';
}

// The committed sums of one kind of document on the lines that the documents written since the
// last run reach (the lines of their codes as they were and as they are), each line given the
// sum of its documents as the run over every line gives it; nothing where they reach too many
// lines (the whole run is made).
std::optional<bool> zapisZavazkyRiadkov(const DruhDokladu &druh, const QList<sql::ChangedRow> &zapisane)
{
    const std::optional<QString> riadky = riadkyZapisanych(zapisane);
    if (!riadky)
        return std::nullopt;
    if (riadky->isEmpty())
        return true;
    QStringList zhoda;
    for (const char *c : klucZaznamu)
        zhoda << QLatin1String(c) + u'=' + TS(c);
    const QString vlastne = riadkyZavazkov(druh);
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + QLatin1String(druh.stlpec) + QStringLiteral("=isnull((select sum(")
              + zavazokDokladu() + QStringLiteral(") from ") + tabulkaAgendy(QLatin1String(druh.agenda)) + podmienkaZavazkov(druh)
              + QStringLiteral(" and ") + zhoda.join(QStringLiteral(" and ")) + QStringLiteral("),0) where ") + *riadky
              + (vlastne.isEmpty() ? QString() : QStringLiteral(" and ") + vlastne))) {
        skryInfo();
        ROLLBACK();
        return false;
    }
    return true;
}

} // namespace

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

// "insert into <table> (<the work table's columns>) ": the values or the select follow.
QString vlozDoPomRozpoctu(const QString &table)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + menaStlpcovPomRozpoctu() + QStringLiteral(") ");
}

} // namespace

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
        // A permanent table of that name from an earlier run goes first.
        if (!G_USE_TECHNICAL_LOGIN || SELECTPOCET(QStringLiteral("sysobjects"), QStringLiteral("name=") + sql::quote(table)) != 0)
            STMT(QStringLiteral("drop table ") + table, false);
    }

    QStringList statements;
    statements << QStringLiteral("create table ") + table + QStringLiteral(" (") + stlpcePomrozpocet() + u')';
    QStringList key;
    for (const char *c : klucZaznamu)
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
    if (!STMT(QStringLiteral("create table dbo.PomTlacRozpocet (") + stlpcePomrozpocet() + u')')) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if (!STMT(QStringLiteral("GRANT ALL ON dbo.PomTlacRozpocet TO PUBLIC"))) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if (notice)
        OZT(QStringLiteral("Oznam"), QStringLiteral("Pomocná tabuľka pre tlač rozpočtu je vytvorená."));
    return true;
}

// ---------------------------------------------------------------------------------------
// The refill

QString VRATSTMTROZP2004()
{
    QString text = QStringLiteral(" from ") + G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.rozp2004 where rok='") + G_YEAR
        + u'\'' + QStringLiteral(" and UZIV=' '");
    if (G_PROVISIONAL_BUDGET)
        text += QStringLiteral(" and AKT='P'") + QStringLiteral(" and substring(DAT_UCIN,4,2)='") + G_MONTH + u'\'';
    else
        text += QStringLiteral(" and AKT='A'");
    text += QStringLiteral(" and  convert(int,left(pol,1))>=6") + QStringLiteral(" and  rozbor=''")
        + QStringLiteral(" and len(org)=0");
    const QString obmedzenie = obmedzenieUzivatela();
    if (!obmedzenie.isEmpty())
        text += QStringLiteral(" and ") + obmedzenie;
    return text;
}

namespace {

// The installation whose work table holds the non-budget line alone.
bool lenNerozpoctova()
{
    return jeToInstalacia(QStringLiteral("Sedlava")) && G_COST_CENTRE == QLatin1String("6");
}

// The first row's two numbers of a select on the connection (NULL counts as 0); false after
// its box when it failed.
bool dveCisla(sql::Connection &spojenie, const QString &statement, double *a, double *b)
{
    *a = *b = 0;
    sql::Select select(spojenie, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    if (select.recCount() > 0) {
        *a = select.value(1).toDouble();
        *b = rt::round(select.value(2).toDouble(), 2);
    }
    select.close();
    return true;
}

} // namespace

QString zavazokDokladu()
{
    return QStringLiteral("case when zvysp_dan>0 then zvysp_dan else 0 end");
}

namespace {

// A line the office adds to the accounting budget's: its codes as the work table holds them.
struct PridanyRiadok {
    QString hs, ucet, popis, od, sk, tr, pt, pol, zdroj, kodeu;
    // The codes as a line names them, each trimmed: whether the line is this one.
    bool je(const RiadokRozpoctu &r) const
    {
        const std::pair<const QString *, const QString *> kody[] = {
            {&hs, &r.hs}, {&ucet, &r.ucet}, {&od, &r.od}, {&sk, &r.sk}, {&tr, &r.tr},
            {&pt, &r.pt}, {&pol, &r.pol}, {&zdroj, &r.zdroj}, {&kodeu, &r.kodeu}};
        for (const auto &[moj, jeho] : kody)
            if (moj->trimmed() != jeho->trimmed())
                return false;
        return true;
    }
};

// The line of no budget.
PridanyRiadok nerozpoctovaPolozka()
{
    return {QStringLiteral("9999"), QString(), QStringLiteral("Nerozpočtová položka"), QStringLiteral("  "), QStringLiteral(" "),
            QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("999999"), QString(), QString()};
}

// A fixed social-benefit line: centre, account, item and description with the fixed codes.
PridanyRiadok pevnaPolozka(const QString &hs, const QString &ucet, const QString &pol, const QString &popis)
{
    return {hs, ucet, popis, QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("0"), QString(), pol, QStringLiteral("111"), QString()};
}

// The codes every fixed line has besides its centre, item and account, as a condition on a
// budget line's columns (an empty code: the column empty).
QString kodyPevnehoRiadku()
{
    const PridanyRiadok r = pevnaPolozka(QString(), QString(), QString(), QString());
    QString podmienka;
    const std::pair<const char *, QString> kody[] = {{"od", r.od}, {"sk", r.sk}, {"tr", r.tr}, {"pt", r.pt}, {"zdroj", r.zdroj}};
    for (const auto &[stlpec, kod] : kody)
        if (kod.isEmpty())
            podmienka += QStringLiteral(" and Len(") + QLatin1String(stlpec) + QStringLiteral(")=0");
        else
            podmienka += QStringLiteral(" and ") + QLatin1String(stlpec) + u'=' + sql::quote(kod);
    return podmienka;
}

// The work table's 18 columns of a select, each value named as its column.
QString stlpceVyberu(const QStringList &hodnoty)
{
    const QStringList mena = menaStlpcovPomRozpoctu().split(u',');
    QStringList out;
    for (qsizetype i = 0; i < mena.size(); ++i)
        out << hodnoty.value(i) + QStringLiteral(" as ") + mena.at(i);
    return QStringLiteral("select ") + out.join(QStringLiteral(", "));
}

// The work table's columns of a line the office adds, with its budget: everything else 0.
QString hodnotyPridaneho(const PridanyRiadok &r, const QString &rozpocet, const QString &ucet = QString())
{
    return stlpceVyberu({sql::quote(r.hs), rozpocet, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         ucet.isEmpty() ? sql::quote(r.ucet) : ucet, sql::quote(r.popis), sql::quote(r.od), sql::quote(r.sk),
                         sql::quote(r.tr), sql::quote(r.pt), sql::quote(r.pol), sql::quote(r.zdroj), sql::quote(r.kodeu)});
}

// The sub-codes "01" to "99" of the lines of centre 1105.
QStringList podkody1105()
{
    QStringList podkody;
    for (int n = 1; n <= 99; ++n)
        podkody << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return podkody;
}

// A budget as a line of centre 1105 keeps it: none keeps 0.
QString najmenej1(const QString &rozpocet)
{
    return QStringLiteral("case when isnull(") + rozpocet + QStringLiteral(",0)=0 then 1 else ") + rozpocet + QStringLiteral(" end");
}

// The budget of a line of the accounting budget (a row of VRATSTMTROZP2004) as the office
// counts it: with accounting control, a fixed line of an allowed centre takes its budget from
// the accounting documents, whatever the accounting budget gives it, and no line of centre
// 1105 keeps a budget of 0; else the accounting budget's.
QString rozpocetUctovnehoRiadku()
{
    if (!G_ACCOUNTING_CONTROL)
        return QStringLiteral("ru");
    QStringList pripady;
    for (const PevnyRiadok &r : pevneRiadky)
        if (obmedzeniePovoluje(QLatin1String(r.hs)))
            pripady << QStringLiteral("when hs=") + sql::quote(QLatin1String(r.hs)) + QStringLiteral(" and pol=")
                    + sql::quote(QLatin1String(r.pol)) + QStringLiteral(" and ucet=") + sql::quote(QLatin1String(r.ucet))
                    + kodyPevnehoRiadku() + QStringLiteral(" then ") + rozpocetZDokladov(QLatin1String(r.udal));
    if (obmedzeniePovoluje(QStringLiteral("1105"))) {
        QStringList podkody;
        for (const QString &p : podkody1105())
            podkody << sql::quote(p);
        pripady << QStringLiteral("when hs='1105' and pol='642026'") + kodyPevnehoRiadku() + QStringLiteral(" and ucet in (")
                + podkody.join(u',') + QStringLiteral(") then ")
                + najmenej1(QStringLiteral("(select sum(suma) from trans_dc") + G_YEAR + QStringLiteral(" where udal=")
                            + sql::quote(udal1105(QString())) + QStringLiteral("+rtrim(ucet))"));
        pripady << QStringLiteral("when hs='1105' then ") + najmenej1(QStringLiteral("ru"));
    }
    if (pripady.isEmpty())
        return QStringLiteral("ru");
    return QStringLiteral("case ") + pripady.join(u' ') + QStringLiteral(" else ru end");
}

// The budget lines the user works with, each kind a select of the work table's columns, in the
// order the refill writes them: the year's lines of the accounting budget (VRATSTMTROZP2004),
// the line of no budget, the 99 lines of centre 1105 and the fixed lines of the centres 1102 to
// 1104 where the accounting budget has no line of their centre, item and account, each with
// its budget. These are the line's budget rules: the refill writes every line by them, the
// budget check reads one line by them, as the rows are at that moment. Narrowed to a line, each
// select gives that line alone (the accounting budget's through its codes' indexes) and a kind
// that cannot give it is left out.
QStringList vyberyRiadkov(const RiadokRozpoctu *riadok = nullptr)
{
    QStringList vybery;
    const auto pridaj = [&](const PridanyRiadok &r, const QString &select) {
        if (!riadok || r.je(*riadok))
            vybery << select;
    };
    if (lenNerozpoctova()) {
        pridaj(nerozpoctovaPolozka(), hodnotyPridaneho(nerozpoctovaPolozka(), QStringLiteral("0")));
        return vybery;
    }
    vybery << stlpceVyberu({QStringLiteral("hs"), rozpocetUctovnehoRiadku(), QStringLiteral("cerp_rs"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("ucet"), QStringLiteral("popis"), QStringLiteral("od"), QStringLiteral("sk"),
                            QStringLiteral("tr"), QStringLiteral("pt"), QStringLiteral("pol"), QStringLiteral("zdroj"),
                            QStringLiteral("kodeu")})
        + VRATSTMTROZP2004() + (riadok ? QStringLiteral(" and") + riadok->podmienka() : QString());
    if (obmedzeniePovoluje(QStringLiteral("9999")))
        pridaj(nerozpoctovaPolozka(), hodnotyPridaneho(nerozpoctovaPolozka(), QStringLiteral("0")));

    // The 99 lines of centre 1105, one per two-digit sub-code in ucet; their budgets the sums
    // of the year's documents of event 357 5<sub-code>, summed by event in one pass over the
    // journal.
    if (obmedzeniePovoluje(QStringLiteral("1105"))) {
        QStringList podkody;
        for (const QString &p : podkody1105())
            if (!riadok || pevnaPolozka(QStringLiteral("1105"), p, QStringLiteral("642026"), QString()).je(*riadok))
                podkody << QStringLiteral("select ") + sql::quote(p) + QStringLiteral(" as ucet");
        if (!podkody.isEmpty()) {
            const PridanyRiadok r = pevnaPolozka(QStringLiteral("1105"), QString(), QStringLiteral("642026"), QStringLiteral("Soc.dávky"));
            const QString udalosti = podkody.size() == 1 ? QStringLiteral(" where udal=") + sql::quote(udal1105(riadok->ucet))
                                                         : QStringLiteral(" where udal like ") + sql::quote(udal1105(QStringLiteral("%")));
            vybery << (G_ACCOUNTING_CONTROL
                           ? QString(hodnotyPridaneho(r, najmenej1(QStringLiteral("dc.suma_dc")), QStringLiteral("k.ucet"))
                                 + QStringLiteral(" from (") + podkody.join(QStringLiteral(" union all "))
                                 + QStringLiteral(") k left join (select udal as udal_dc, sum(suma) as suma_dc from trans_dc") + G_YEAR
                                 + udalosti + QStringLiteral(" group by udal) dc on dc.udal_dc=") + sql::quote(udal1105(QString()))
                                 + QStringLiteral("+rtrim(k.ucet)"))
                           : QString(hodnotyPridaneho(r, QStringLiteral("0"), QStringLiteral("k.ucet")) + QStringLiteral(" from (")
                                 + podkody.join(QStringLiteral(" union all ")) + QStringLiteral(") k")));
        }
    }

    // The lines of the centres 1102 to 1104, when the accounting budget has none of their
    // centre, item and account; their budgets from the year's accounting documents.
    for (const PevnyRiadok &p : pevneRiadky) {
        const QString hs = QLatin1String(p.hs);
        if (!obmedzeniePovoluje(hs))
            continue;
        const PridanyRiadok r = pevnaPolozka(hs, QLatin1String(p.ucet), QLatin1String(p.pol), QString::fromUtf8(p.popis));
        pridaj(r, hodnotyPridaneho(r, G_ACCOUNTING_CONTROL ? rozpocetZDokladov(QLatin1String(p.udal)) : QStringLiteral("0"))
                      + QStringLiteral(" where not exists (select hs") + VRATSTMTROZP2004() + QStringLiteral(" and hs=") + sql::quote(hs)
                      + QStringLiteral(" and pol=") + sql::quote(r.pol) + QStringLiteral(" and ucet=") + sql::quote(r.ucet) + u')');
    }
    return vybery;
}

} // namespace

RozpocetRiadku rozpocetRiadku(const RiadokRozpoctu &riadok, sql::Connection &spojenie)
{
    RozpocetRiadku v;
    const QStringList vybery = vyberyRiadkov(&riadok);
    if (vybery.isEmpty()) {
        v.stav = RozpocetRiadku::Nedrzany;
        return v;
    }
    // The line held twice counts the lower budget.
    const QString statement = QStringLiteral("select count(*), min(isnull(r.rozpocet,0)) from (")
        + vybery.join(QStringLiteral(" union all ")) + QStringLiteral(") r");
    double pocet = 0, rozpocet = 0;
    if (!dveCisla(spojenie, statement, &pocet, &rozpocet)) {
        v.statement = statement;
        return v;
    }
    v.stav = pocet > 0 ? RozpocetRiadku::Drzany : RozpocetRiadku::Nedrzany;
    v.rozpocet = pocet > 0 ? rozpocet : 0;
    return v;
}

bool AKTUALIZUJPOMROZPOCET()
{
    const QString table = T();
    // The refill always takes the year's annual rows; the provisional budget ends here.
    G_PROVISIONAL_BUDGET = false;

    if (!STMT(QStringLiteral("delete from ") + table)) {
        skryInfo();
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    return SPECAKTUALIZUJPOMROZPOCET();
}

bool SPECAKTUALIZUJPOMROZPOCET()
{
    const QString table = T();
    const QStringList vybery = vyberyRiadkov();
    for (qsizetype i = 0; i < vybery.size(); ++i) {
        // The accounting budget's lines in the order of their codes.
        const QString poradie = i == 0 && !lenNerozpoctova() ? QStringLiteral(" order by HS,POL,od,sk,tr,pt,ucet,zdroj,kodeu") : QString();
        if (!STMT(vlozDoPomRozpoctu(table) + vybery.at(i) + poradie)) {
            skryInfo();
            ROLLBACK();
            return false;
        }
        if (!COMMIT())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Drawing and committed sums

bool ROZPOCETCERPANIE()
{
    if (!G_ACCOUNTING_CONTROL)
        return true;
    return prepocitajPriZmene(QStringLiteral("ROZPOCETCERPANIE"), {T()}, rozpocetCerpanieVypocet);
}

namespace {

// The postings' condition of the drawing, " where ..." without the grouping.
QString podmienkaCerpania(bool vislanka)
{
    QString podmienka = QStringLiteral(" where STAVro IN ('N','V','U')");
    if (vislanka)
        podmienka += QStringLiteral(" and len(FKUro)=0");
    return podmienka;
}

// The budget key: each of the postings' six key columns, the column its sum is named by, and
// the line's codes it stands for with their widths (FKro is od+sk+tr+pt). The key columns of
// the postings are as wide as the line's codes they stand for, so a line matched code by code
// is the line whose nine codes joined are the postings' key.
struct KodKluca {
    const char *stlpec;
    int sirka;
    QString RiadokRozpoctu::*pole;
};
struct StlpecKluca {
    const char *rozpis;
    const char *sucet;
    KodKluca kody[4]; // the codes it stands for; the unused ones without a column
};
const StlpecKluca klucRozpisu[] = {
    {"EKro", "ek_ro", {{"pol", 6, &RiadokRozpoctu::pol}}},
    {"FKro", "fk_ro", {{"od", 2, &RiadokRozpoctu::od}, {"sk", 1, &RiadokRozpoctu::sk}, {"tr", 1, &RiadokRozpoctu::tr}, {"pt", 1, &RiadokRozpoctu::pt}}},
    {"HSro", "hs_ro", {{"hs", 4, &RiadokRozpoctu::hs}}},
    {"ANAro", "ana_ro", {{"ucet", 6, &RiadokRozpoctu::ucet}}},
    {"ZDROJro", "zdroj_ro", {{"zdroj", 4, &RiadokRozpoctu::zdroj}}},
    {"PROGro", "prog_ro", {{"kodeu", 7, &RiadokRozpoctu::kodeu}}},
};

// The line of the work table's row being updated whose nine codes are the key of the
// postings' sum `ro` (ek_ro, fk_ro, hs_ro, ana_ro, zdroj_ro, prog_ro).
QString riadokKluca()
{
    QStringList zhoda;
    for (const StlpecKluca &k : klucRozpisu) {
        QStringList kody;
        for (const KodKluca &kod : k.kody)
            if (kod.stlpec)
                kody << TS(kod.stlpec);
        zhoda << QStringLiteral("ro.") + QLatin1String(k.sucet) + u'=' + kody.join(u'+');
    }
    return QStringLiteral(" where ") + zhoda.join(QStringLiteral(" and "));
}

// The drawing of every line: every line's drawing is set to 0 and committed, then the
// postings summed by budget key in one pass (a sum for each line, each over the year's
// postings, grows with the lines times the postings) are added, each sum to the lines of its
// key, left uncommitted for the caller. A key whose postings give no sum (all left out by the
// condition, or without amounts) adds nothing.
bool rozpocetCerpanieVypocet()
{
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=0"))) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=cerpanie + isnull(ro.suma_ro,0) from (")
              + suctyCerpania(jeToInstalacia(QStringLiteral("Vislanka"))) + QStringLiteral(") ro") + riadokKluca())) {
        ROLLBACK();
        return false;
    }
    return true;
}

} // namespace

QString suctyCerpania(bool vislanka, const RiadokRozpoctu *riadok)
{
    QStringList stlpce, skupina;
    for (const StlpecKluca &k : klucRozpisu) {
        stlpce << QLatin1String(k.rozpis) + QStringLiteral(" as ") + QLatin1String(k.sucet);
        skupina << QLatin1String(k.rozpis);
    }
    QString sucty = QStringLiteral("select ") + stlpce.join(QStringLiteral(", ")) + QStringLiteral(", sum(sumaro) as suma_ro from trans_ro")
        + G_YEAR + podmienkaCerpania(vislanka);
    if (riadok) {
        for (const StlpecKluca &k : klucRozpisu) {
            QString hodnota;
            for (const KodKluca &kod : k.kody)
                if (kod.stlpec)
                    hodnota += ((*riadok).*kod.pole).leftJustified(kod.sirka, u' ', false);
            sucty += QStringLiteral(" and ") + QLatin1String(k.rozpis) + u'=' + sql::quote(hodnota);
        }
    }
    return sucty + QStringLiteral(" group by ") + skupina.join(QStringLiteral(", "));
}

bool ROZPOCETCERPANIE1105()
{
    if (!G_ACCOUNTING_CONTROL || !obmedzeniePovoluje(QStringLiteral("1105")))
        return true;
    const QString table = T();
    const QString tables[] = {tabulkaAgendy(QStringLiteral("platobne")), tabulkaAgendy(QStringLiteral("objednavky")),
                              tabulkaAgendy(QStringLiteral("rozne")), tabulkaAgendy(QStringLiteral("dod_zmluvy"))};
    for (const QString &documents : tables) {
        // What the documents paid on the line's sub-code is added to the posted drawing;
        // a line whose sub-code has no paid sum keeps its drawing.
        if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set cerpanie=cerpanie + isnull((select sum(uhrfakt) from ")
                  + documents + QStringLiteral(" where hs='1105' and ucet=") + TS("ucet") + QStringLiteral("),0)")
                  + QStringLiteral(" where ucet in (select ucet from ") + documents + QStringLiteral(") and  hs='1105'"))) {
            ROLLBACK();
            return false;
        }
    }
    if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set cerpanie=0 where cerpanie is null"))) {
        ROLLBACK();
        return false;
    }
    return COMMIT();
}

bool AKTUALIZUJOZPR(const QString &agenda)
{
    const QString a = agenda.trimmed().toLower();
    const bool vsetky = a == QLatin1String("finkontrola");
    // The remaining-sum commands move the agenda to their own table; the caller's agenda
    // comes back when the sums are written.
    const ZachovajHodnotu agendaVolajuceho(G_AGENDA_TABLE);
    bool zvyskyAktualne = true;
    for (const DruhDokladu &druh : druhyDokladov) {
        if (!vsetky && a != QLatin1String(druh.agenda))
            continue;
        if (druh.zvysok) {
            // The remaining sums of the table first; that command also runs the drawing
            // and leaves the agenda on its table. Without it they stay as stored, and the
            // committed sums made from them are not current.
            const auto command = rozsirenia().prikazyTlacidiel.value(QLatin1String(druh.zvysok));
            if (command) {
                command();
            } else {
                G_AGENDA_TABLE = QLatin1String(druh.agenda);
                zvyskyAktualne = false;
            }
        }
        // The orders' sums are also made for the lines of the orders written since.
        CiastocnyBeh niektore;
        if (QLatin1String(druh.agenda) == QLatin1String("objednavky")) {
            niektore.logy = {{tabulkaAgendy(QLatin1String(druh.agenda)), logovaneStlpceObjednavky()}};
            // Each order written reaches at most two lines.
            niektore.najviacRiadkov = 2 * najviacRiadkovZavazkov;
            niektore.beh = [&druh](const QList<sql::ChangedRow> &zapisane) { return zapisZavazkyRiadkov(druh, zapisane); };
        }
        if (!prepocitajPriZmene(QStringLiteral("AKTUALIZUJOZPR"), {QLatin1String(druh.agenda), T()},
                                [&] { return zapisZavazky(druh); }, niektore.beh ? &niektore : nullptr))
            return false;
    }
    return zvyskyAktualne;
}

QStringList logovaneStlpceObjednavky()
{
    return QStringList{QStringLiteral("tmst")} + vsetkyKody();
}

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
    if (!G_READ_CONNECTION) {
        skryInfo();
        return nullptr;
    }
    auto select = std::make_unique<sql::Select>(*G_READ_CONNECTION, statement);
    select->execute();
    if (!SHOWSELERROR(*select, false, false)) {
        skryInfo();
        return nullptr;
    }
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
    r.SERVIS_VYTVOR_POMTLACROZPOCET = [] { SERVIS_VYTVOR_POMTLACROZPOCET(false); };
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
