#include "core/StrukturaTabuliek.h"

#include "core/Connect.h"
#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Why a step of the upgrade failed, in words: the database's own text follows it in the box,
// for the administrator.
QString slovamiPreco(const sql::ErrorInfo &chyba)
{
    if (jeUzVytvorene(chyba))
        return QStringLiteral("to, čo mal urobiť, už v databáze je pod tým istým menom");
    if (chyba.sqlState == u"42S02" || chyba.nativeError == 208)
        return QStringLiteral("tabuľka, s ktorou pracuje, v databáze nie je");
    if (chyba.sqlState == u"42S22" || chyba.nativeError == 207)
        return QStringLiteral("stĺpec, s ktorým pracuje, v tabuľke nie je");
    // 229, 262, 1088: a right the login of the upgrade lacks.
    if (chyba.nativeError == 229 || chyba.nativeError == 262 || chyba.nativeError == 1088)
        return QStringLiteral("prihlásenie, ktorým program databázu upravuje, na to nemá právo");
    return QStringLiteral("databáza príkaz odmietla");
}

// The box of a step of the upgrade that failed: what the step was to do and why it failed, in
// words, the database's text below. A statement that did not run to its end (a wait for
// another workstation stopped or run out, the time limit) is told as every such one is.
void ukazChybuUpravy(const QString &krok, const sql::ErrorInfo &chyba)
{
    if (jeCakanie(chyba)) {
        SHOWERROR(chyba);
        return;
    }
    OZT(QStringLiteral("Úprava databázy - chyba"),
        krok + QStringLiteral(" sa nepodarilo, pretože ") + slovamiPreco(chyba)
            + QStringLiteral(".\nNič z tohto kroku sa neuložilo. Program pokračuje a úprava sa zopakuje pri jeho "
                             "ďalšom spustení.\n\nText databázy: ")
            + chyba.text());
}

// The statements of one change of the schema, in one transaction of the maintenance
// connection. The first that fails keeps its error and what it was to do, for the box.
class Uprava
{
public:
    explicit Uprava(sql::Connection &spojenie) : spojenie_(spojenie) {}

    // One statement, in the SQL trace; false when it failed.
    bool prikaz(const QString &krok, const QString &statement)
    {
        monitorStmt(QStringLiteral("StmtExec"), statement);
        sql::Statement stmt(spojenie_, statement);
        zmenene_ = true;
        if (stmt.execute())
            return true;
        krok_ = krok;
        chyba_ = stmt.errorInfo();
        return false;
    }
    // The change committed (nothing to commit when no statement ran); false when the commit
    // failed.
    bool uloz()
    {
        if (!zmenene_ || spojenie_.commit())
            return true;
        krok_ = QStringLiteral("Uložiť úpravu databázy");
        chyba_ = spojenie_.lastError();
        return false;
    }
    const QString &krok() const { return krok_; }
    const sql::ErrorInfo &chyba() const { return chyba_; }

private:
    sql::Connection &spojenie_;
    bool zmenene_ = false;
    QString krok_;
    sql::ErrorInfo chyba_;
};

// Makes a change of the schema and commits it: `zmena` looks at what is missing and makes it
// through the Uprava (its statements stop at the first that fails, returning false). Several
// workstations start at the same time, most of all on a year's first day: when another one
// made something of it first (a statement failed on a table, a column or an index whose name
// is taken now), the change is rolled back and made again from what is missing then. Each
// such round follows another workstation's commit of the same change, so few are needed.
// False after any other failure, rolled back and shown (a read of what is missing that failed
// has shown its own box).
bool zmenaSchemy(sql::Connection &spojenie, const std::function<bool(Uprava &)> &zmena)
{
    constexpr int kola = 10;
    for (int kolo = 1;; ++kolo) {
        Uprava uprava(spojenie);
        if (zmena(uprava) && uprava.uloz())
            return true;
        spojenie.rollback();
        if (!jeUzVytvorene(uprava.chyba()) || kolo == kola) {
            if (uprava.chyba().isError())
                ukazChybuUpravy(uprava.krok(), uprava.chyba());
            return false;
        }
    }
}

// Columns of the settings row that start-up reads; a missing one is added.
struct StlpecNastaveni {
    const char *name;
    const char *type;
};
const StlpecNastaveni stlpceNastaveni[] = {
    {"Verzia", "varchar(60)"},          {"TYP_ORG", "int"},
    {"BEZROZPOCTU", "char(3)"},         {"BEZ_ZAKAZU", "char(3)"},
    {"Vystavovatel", "char(3)"},        {"podmienka", "char(3)"},
    {"JEDCENA3", "char(3)"},            {"JEDCENA4", "char(3)"},
    {"ADRESAR", "char(3)"},             {"Tlac_cez_SQL", "char(3)"},
    {"DMS", "varchar(150)"},            {"DMSCezSQL", "char(3)"},
    {"AUTPRILOHA", "char(3)"},          {"AutPrednosta", "char(3)"},
    {"Podpis", "varchar(150)"},         {"NovaVerziaFTP", "char(3)"},
    {"ZverejniTextovuCast", "char(3)"}, {"Zverejni_cmb_aj_TextovuCast", "char(3)"},
};

// The columns of the orders table that get an index in every new year.
const char *const indexyObjednavok[] = {"RODCIS", "cislo", "pol", "od", "sk", "tr", "pt",
                                         "zdroj", "kodeu", "hs", "ucet", "p_dan", "uhrfakt", "zvysp_dan"};

} // namespace

bool kladiePatnastRiadkov()
{
    return profilInstalacie().patnastRiadkov;
}

QString stlpceObjednavok15(const QStringList &source)
{
    // The columns both tables share, up to the contacts, as the ten-line year has them; then
    // the fifteen-line table's own: the contract, the lines 11 to 15 and the total quantity
    // (made from line 10's columns and mnozstvo11), then the optional columns and the
    // publication date where the ten-line year has them.
    const auto has = [&source](const QString &name) { return source.contains(name, Qt::CaseInsensitive); };
    QStringList list;
    for (const QString &c : source) {
        list << c;
        if (c.compare(u"cmbOdberatel", Qt::CaseInsensitive) == 0)
            break;
    }
    TvarTabulky patnast;
    patnast.rok = 9999;
    patnast.bezDph = patnast.cislaFaktur = patnast.patnastRiadkov = true;
    bool vlastne = false;
    bool povinne = true;
    for (const Stlpec &s : stlpceTabulky(QStringLiteral("objednavky"), patnast)) {
        if (!vlastne) {
            vlastne = s.meno.compare(u"cmbOdberatel", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!s.zDesatRiadkov.isEmpty())
            list << s.zDesatRiadkov + QStringLiteral(" as ") + s.meno;
        else if (povinne || has(s.meno))
            list << s.meno;
        if (s.meno == u"mnozstvospolu")
            povinne = false;
    }
    return list.join(QStringLiteral(", "));
}

namespace {

struct Tabulka {
    QString from;
    QString to;
    bool indexes;
};

// Makes each missing table from its model (columns in the model's order, no rows), one
// commit per table with its indexes and grant, so that a table another workstation made is
// whole; false after the first failure, rolled back and shown.
bool vytvorTabulky(sql::Connection &connection, const QList<Tabulka> &tables)
{
    for (const Tabulka &t : tables) {
        const bool ok = zmenaSchemy(connection, [&](Uprava &u) {
            if (!DBEXISTUJE(connection, t.from) || DBEXISTUJE(connection, t.to))
                return true;
            // The new table is made from the old one, so its columns keep their order from
            // year to year; the copied row goes again. An office that keeps fifteen lines
            // gets its orders tables in the fifteen-line shape when the old year had ten.
            QString columns = QStringLiteral("*");
            if (kladiePatnastRiadkov() && t.from.startsWith(QStringLiteral("objednavky"), Qt::CaseInsensitive)
                && !t.from.endsWith(QStringLiteral("_1"))) {
                sql::Select probe(connection, QStringLiteral("select top 1 * from ") + t.from);
                if (probe.execute() && probe.fieldPos(QStringLiteral("mnozstvospolu")) == 0) {
                    QStringList names;
                    for (int i = 1; i <= probe.fieldCount(); ++i)
                        names << probe.fieldName(i);
                    columns = stlpceObjednavok15(names);
                }
                probe.close();
            }
            const QString nova = QStringLiteral("Vytvoriť tabuľku ") + t.to + QStringLiteral(" z tabuľky ") + t.from;
            if (!u.prikaz(nova, QStringLiteral("select top 1 ") + columns + QStringLiteral(" into dbo.") + t.to
                                    + QStringLiteral(" from ") + t.from)
                || !u.prikaz(nova, QStringLiteral("delete from ") + t.to))
                return false;
            if (t.indexes) {
                for (const char *column : indexyObjednavok) {
                    const QString c = QString::fromLatin1(column);
                    const QString index = t.to + u'_' + c.toLower();
                    if (!u.prikaz(QStringLiteral("Vytvoriť index ") + index + QStringLiteral(" tabuľky ") + t.to,
                                  QStringLiteral("CREATE INDEX [") + index + QStringLiteral("] ON ") + t.to
                                      + QStringLiteral("([") + c + QStringLiteral("])")))
                        return false;
                }
            }
            return u.prikaz(QStringLiteral("Sprístupniť tabuľku ") + t.to + QStringLiteral(" všetkým používateľom"),
                            QStringLiteral("GRANT ALL ON ") + t.to + QStringLiteral(" TO PUBLIC"));
        });
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool vytvorTabulkyRoka(sql::Connection &connection, const QString &fromYear, const QString &toYear)
{
    const QString fromSuffix = sufixRoka(fromYear);
    const QString toSuffix = sufixRoka(toYear);
    // Every agenda's tables take the table suffix (tabulkaAgendy); orders also have their
    // companion table and the history of total changes.
    QList<Tabulka> tables;
    for (const Agenda &agenda : agendy) {
        const QString a = QLatin1String(agenda.tabulka);
        const bool objednavky = agenda.miesto == MiestoAgendy::Objednavky;
        tables.append({a + fromSuffix, a + toSuffix, objednavky});
        tables.append({a + fromSuffix + QStringLiteral("_delete"), a + toSuffix + QStringLiteral("_delete"), false});
        if (objednavky) {
            tables.append({a + fromSuffix + QStringLiteral("_1"), a + toSuffix + QStringLiteral("_1"), false});
            tables.append({QStringLiteral("objupravysumy") + fromSuffix, QStringLiteral("objupravysumy") + toSuffix, false});
        }
    }
    return vytvorTabulky(connection, tables);
}

bool doplnTabulkyStrediska(sql::Connection &connection)
{
    // At an office with a cost centre, contracts, miscellaneous documents and vouchers of
    // the working year may still sit in tables named with the year alone. The centre's own
    // tables are made with their columns; the rows stay where they are.
    if (G_COST_CENTRE.isEmpty())
        return true;
    QList<Tabulka> tables;
    for (const Agenda &agenda : agendy) {
        if (agenda.miesto == MiestoAgendy::Objednavky)
            continue;
        const QString a = QLatin1String(agenda.tabulka);
        tables.append({a + G_YEAR, tabulkaAgendy(a), false});
        tables.append({a + G_YEAR + QStringLiteral("_delete"), tabulkaAgendy(a) + QStringLiteral("_delete"), false});
    }
    return vytvorTabulky(connection, tables);
}

namespace {

// The shape the program describes for a table of the year: the year, the optional columns
// the office's table holds (an office adds them by a service command, never the start-up)
// and the installation. An office that keeps fifteen item lines has its orders tables in
// that shape, also those it kept ten lines in before it was switched over.
TvarTabulky tvarTabulky(const sql::Select &probe, const QString &popis, const QString &year)
{
    TvarTabulky tvar;
    tvar.rok = year.toInt();
    tvar.bezDph = probe.fieldPos(QStringLiteral("chkbezDPH")) > 0;
    tvar.cislaFaktur = probe.fieldPos(QStringLiteral("cfaktury")) > 0;
    tvar.dic = profilInstalacie().dicDodavatela;
    tvar.patnastRiadkov = probe.fieldPos(QStringLiteral("mnozstvospolu")) > 0
                          || (popis.compare(u"objednavky", Qt::CaseInsensitive) == 0 && kladiePatnastRiadkov());
    return tvar;
}

// A ten-line orders table turned into a fifteen-line one keeps its orders as they were:
// the ten-line table's mnozstvo11 is the total quantity, which the fifteen-line table keeps
// in mnozstvospolu, its mnozstvo11 being line 11's; the new lines are empty.
bool prevedNaPatnastRiadkov(Uprava &u, const QString &table)
{
    QString set = QStringLiteral("mnozstvospolu=mnozstvo11, mnozstvo11=0");
    for (int i = 11; i <= 15; ++i) {
        const QString n = QString::number(i);
        set += QStringLiteral(", predmet") + n + QStringLiteral("='', mj") + n + QStringLiteral("='', jcena") + n
               + QStringLiteral("=0, spolu") + n + QStringLiteral("=0");
        if (i > 11)
            set += QStringLiteral(", mnozstvo") + n + QStringLiteral("=0");
    }
    return u.prikaz(QStringLiteral("Previesť objednávky tabuľky ") + table + QStringLiteral(" na pätnásť riadkov"),
                    QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set);
}

// The column definitions the description gives the table's shape and the table lacks, as
// they are added ("name type NULL"); nullopt after an error (shown).
std::optional<QStringList> chybajuceStlpce(sql::Connection &connection, const QString &popis, const TvarTabulky &tvar,
                                           const QString &tabulka)
{
    sql::Select stlpce(connection, QStringLiteral("select top 1 * from ") + tabulka);
    if (!stlpce.execute()) {
        SHOWERROR(stlpce.errorInfo());
        return std::nullopt;
    }
    QStringList chybajuce;
    for (const Stlpec &s : stlpceTabulky(popis, tvar))
        if (stlpce.fieldPos(s.meno) == 0)
            chybajuce << s.meno + u' ' + QString(s.typ).remove(QStringLiteral(" NOT NULL")) + QStringLiteral(" NULL");
    stlpce.close();
    return chybajuce;
}

// One table of a year as the description names it, its table in the database and whether
// its _delete table goes with it.
struct TabulkaRoka {
    QString popis;
    QString tabulka;
    bool sDelete;
};

QList<TabulkaRoka> tabulkyRoka(const QString &year)
{
    const QString suffix = sufixRoka(year);
    QList<TabulkaRoka> tabulky;
    for (const Agenda &agenda : agendy) {
        const QString a = QLatin1String(agenda.tabulka);
        tabulky.append({a, a + suffix, true});
    }
    tabulky.append({QStringLiteral("objednavky_1"), QStringLiteral("objednavky") + suffix + QStringLiteral("_1"), false});
    tabulky.append({QStringLiteral("ObjUpravySumy"), QStringLiteral("ObjUpravySumy") + suffix, false});
    return tabulky;
}

// The table and its _delete table, where it goes with it and exists.
QStringList sDeleteTabulkou(sql::Connection &connection, const TabulkaRoka &t)
{
    QStringList tabulky{t.tabulka};
    if (t.sDelete && DBEXISTUJE(connection, t.tabulka + QStringLiteral("_delete")))
        tabulky << t.tabulka + QStringLiteral("_delete");
    return tabulky;
}

// The shape of the year's table as it stands; nullopt when the table does not exist, or
// after an error (shown, *ok false).
std::optional<TvarTabulky> tvarExistujucej(sql::Connection &connection, const TabulkaRoka &t, const QString &year, bool *ok)
{
    if (!DBEXISTUJE(connection, t.tabulka))
        return std::nullopt;
    sql::Select probe(connection, QStringLiteral("select top 1 * from ") + t.tabulka);
    if (!probe.execute()) {
        SHOWERROR(probe.errorInfo());
        *ok = false;
        return std::nullopt;
    }
    const TvarTabulky tvar = tvarTabulky(probe, t.popis, year);
    probe.close();
    return tvar;
}

// Whether a step of the year's upgrade was shown in the wait window since the upgrade began.
bool g_upravaUkazana = false;

// What the upgrade of a year's tables is doing, in the wait window, so that a long one at
// start-up (a large year turned to fifteen lines) is seen to work. True when it showed it.
bool ukazUpravu(const QString &tabulka, const QString &krok)
{
    if (!G_WAIT_WINDOW)
        return false;
    // The first start after an upgrade shows its steps over the program's window, not over
    // an empty screen: the shell comes up as it will stay.
    if (G_SHELL && !G_SHELL->isVisible())
        G_SHELL->ukazNaCelejObrazovke();
    g_upravaUkazana = true;
    G_WAIT_WINDOW->INFO(QString(QStringLiteral("Úprava tabuľky ") + tabulka), krok);
    G_WAIT_WINDOW->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

// Adds to the table (and to its _delete table, so that a row still moves whole) each column
// the description gives its shape and the table lacks, at the end, as NULL for the rows it
// holds; one commit, so that the orders are turned to fifteen lines once, by the workstation
// that adds their columns. False after an error (shown), rolled back.
bool doplnStlpce(sql::Connection &connection, const TabulkaRoka &tabulka, const QString &year)
{
    return zmenaSchemy(connection, [&](Uprava &u) {
        bool ok = true;
        const std::optional<TvarTabulky> tvar = tvarExistujucej(connection, tabulka, year, &ok);
        if (!tvar)
            return ok;
        for (const QString &t : sDeleteTabulkou(connection, tabulka)) {
            const std::optional<QStringList> chybajuce = chybajuceStlpce(connection, tabulka.popis, *tvar, t);
            if (!chybajuce)
                return false;
            for (qsizetype i = 0; i < chybajuce->size(); ++i) {
                const QString &c = chybajuce->at(i);
                const QString stlpec = c.section(u' ', 0, 0);
                ukazUpravu(t, QStringLiteral("Pridáva sa stĺpec %1 (%2 z %3)").arg(stlpec).arg(i + 1).arg(chybajuce->size()));
                if (!u.prikaz(QStringLiteral("Pridať stĺpec ") + stlpec + QStringLiteral(" do tabuľky ") + t,
                              QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + c))
                    return false;
            }
            if (tvar->patnastRiadkov
                && std::any_of(chybajuce->cbegin(), chybajuce->cend(),
                               [](const QString &c) { return c.startsWith(u"mnozstvospolu "); })) {
                ukazUpravu(t, QStringLiteral("Objednávky sa prevádzajú na pätnásť riadkov"));
                if (!prevedNaPatnastRiadkov(u, t))
                    return false;
            }
        }
        return true;
    });
}

} // namespace

bool doplnStlpceRoka(sql::Connection &connection, const QString &year)
{
    bool ok = true;
    for (const TabulkaRoka &t : tabulkyRoka(year))
        if (!doplnStlpce(connection, t, year))
            ok = false;
    // The wait window of its steps (and of the opened year's beginning) goes with the
    // upgrade, so that no step stands over the program once it is done.
    if (std::exchange(g_upravaUkazana, false) && G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
    return ok;
}

bool chybajuStlpceRoka(sql::Connection &connection, const QString &year)
{
    for (const TabulkaRoka &t : tabulkyRoka(year)) {
        bool ok = true;
        const std::optional<TvarTabulky> tvar = tvarExistujucej(connection, t, year, &ok);
        if (!ok)
            return true;
        if (!tvar)
            continue;
        for (const QString &tabulka : sDeleteTabulkou(connection, t)) {
            const std::optional<QStringList> chybajuce = chybajuceStlpce(connection, t.popis, *tvar, tabulka);
            if (!chybajuce || !chybajuce->isEmpty())
                return true;
        }
    }
    return false;
}

bool doplnStlpceOtvorenehoRoka(const QString &year)
{
    if (!G_READ_CONNECTION || !chybajuStlpceRoka(*G_READ_CONNECTION, year))
        return true;
    std::unique_ptr<sql::Connection> servis = SERVISNESPOJENIE();
    if (!servis)
        return false;
    ukazUpravu(QStringLiteral("roka ") + year, QStringLiteral("Začína sa úprava tabuliek"));
    const bool ok = doplnStlpceRoka(*servis, year);
    servis->disconnect();
    return ok;
}

std::optional<TvarTabulky> tvarTabulkyRoka(sql::Connection &connection, const QString &popis, const QString &tabulka,
                                           const QString &year, bool *ok)
{
    return tvarExistujucej(connection, {popis, tabulka, false}, year, ok);
}

namespace {

// An index's columns as its statement lists them: "([a],[b])".
QString stlpceIndexu(const QStringList &columns)
{
    QStringList bracketed;
    for (const QString &c : columns)
        bracketed << u'[' + c + u']';
    return u'(' + bracketed.join(u',') + u')';
}

// Makes an index, committed; one that is there already (from an earlier start, from the
// table's script or from another workstation starting at the same time) is left as it is.
// False after an error: shown with what the step was to do (`krok`), unless `vysvetli`
// (called after the rollback) explains it in a box of its own and returns true.
bool vytvorIndex(sql::Connection &connection, const QString &krok, const QString &statement,
                 const std::function<bool()> &vysvetli = {})
{
    monitorStmt(QStringLiteral("StmtExec"), statement);
    sql::Statement create(connection, statement);
    if (create.execute()) {
        if (connection.commit())
            return true;
        const sql::ErrorInfo chyba = connection.lastError();
        connection.rollback();
        ukazChybuUpravy(krok, chyba);
        return false;
    }
    connection.rollback();
    if (jeUzVytvorene(create.errorInfo()))
        return true;
    if (vysvetli && vysvetli())
        return false;
    ukazChybuUpravy(krok, create.errorInfo());
    return false;
}

// The keys and numbers that stay unique however many workstations save at once: the row
// key of every document and of a payment schedule, the numbers the system gives to orders
// and vouchers, the address book's key and its number series. Contracts and miscellaneous
// documents carry the number the user typed, which may repeat. {SUFFIX} and {YEAR} as in
// the table scripts; {UCT} is the accounting database.
// A number's index leaves out the rows without a number: they share none.
struct JedinecnyIndex {
    const char *tabulka;
    const char *stlpce;
    bool bezPrazdnych = false;
    // Columns the index carries besides its key (INCLUDE), and the name they give it.
    const char *pridane = nullptr;
    const char *nazovPridanych = nullptr;
};
const JedinecnyIndex jedinecneIndexy[] = {
    {"objednavky{SUFFIX}", "tmst"},  {"objednavky{SUFFIX}", "cislo", true}, {"dod_zmluvy{SUFFIX}", "tmst"},
    {"rozne{SUFFIX}", "tmst"},         {"platobne{SUFFIX}", "tmst"},            {"platobne{SUFFIX}", "cislo", true},
    {"SplatkovyKalendar", "tmst"},   {"{UCT}.dbo.ADRESAR", "ID_ADR"},       {"{UCT}.dbo.ACIS", "DD,DOKLAD"},
    {"{UCT}.dbo.ADRESY", "ID"},      {"ObjZverejnenie", "tabulka,tmst"},
};

} // namespace

bool doplnJedinecneIndexy(sql::Connection &connection, const QString &year)
{
    const QString centre = G_COST_CENTRE.isEmpty() ? QString() : u'_' + G_COST_CENTRE;
    bool ok = true;
    for (const JedinecnyIndex &j : jedinecneIndexy) {
        QString table = QString::fromLatin1(j.tabulka);
        table.replace(QStringLiteral("{SUFFIX}"), year + centre).replace(QStringLiteral("{YEAR}"), year);
        QString database;
        if (table.startsWith(QStringLiteral("{UCT}"))) {
            database = G_ACCOUNTING_DATABASE;
            table = table.mid(table.lastIndexOf(u'.') + 1);
        }
        if (!DBEXISTUJE(connection, table, database))
            continue;
        const QString full = database.isEmpty() ? table : database + QStringLiteral(".dbo.") + table;
        const QStringList columns = QString::fromLatin1(j.stlpce).split(u',');
        const QString index = table + u'_' + columns.join(u'_') + QStringLiteral("_jedinecny");

        // The index is made first: one there already (every start after the first) costs no
        // pass over the rows. Rows that already repeat the key keep it from being made; they
        // are then looked up, reported and left alone: the start goes on, and the index is
        // made at the first start after they are put right.
        const QString list = columns.join(u',');
        const QString filter = j.bezPrazdnych ? columns.first() + QStringLiteral(" is not null") : QString();
        const QString create = QStringLiteral("CREATE UNIQUE INDEX [") + index + QStringLiteral("] ON ") + full
            + stlpceIndexu(columns) + (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter);
        const auto opakovane = [&] {
            sql::Select duplicates(connection, QStringLiteral("select top 5 ") + list + QStringLiteral(",pocet=count(*) from ")
                                                   + full + (filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter)
                                                   + QStringLiteral(" group by ") + list + QStringLiteral(" having count(*)>1"));
            const bool read = duplicates.execute();
            QStringList rows;
            for (int r = 1; read && r <= duplicates.recCount(); ++r) {
                duplicates.goTo(r);
                QStringList values;
                for (const QString &c : columns)
                    values << duplicates.value(c).toString().trimmed();
                rows << values.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                            duplicates.value(QStringLiteral("pocet")).toString() + QStringLiteral("x)");
            }
            duplicates.close();
            connection.rollback();
            if (!read || rows.isEmpty())
                return false;
            OZT(QStringLiteral("Kontrola jedinečnosti"),
                QStringLiteral("V tabuľke ") + full + QStringLiteral(" sa opakuje ") + list + QStringLiteral(":\n") +
                    rows.join(u'\n') +
                    QStringLiteral("\n\nKým sa opakované záznamy neopravia, databáza ich opakovanie nevylúči."));
            return true;
        };
        if (!vytvorIndex(connection,
                         QStringLiteral("Zriadiť kontrolu jedinečnosti ") + list + QStringLiteral(" v tabuľke ") + full,
                         create, opakovane))
            ok = false;
    }
    return ok;
}

namespace {

// The indexes that serve reads, made as the table scripts make them (same names: the table,
// "_" and the columns): a deleted document by its key, the orders register's totals from the
// key and the three sums alone, its keys in the order by number with their sums from the
// number, the key and the sums, and the orders' committed sums from the nine budget codes and
// the remaining sum alone; the recomputation of the orders reads every column it copies from
// the one index by number that carries them, not from the orders' wide rows, and a money
// write works out what each order of its budget line commits from the one index by the nine
// codes that carries what it reads of them (a line may hold a fifth of the year's orders).
const JedinecnyIndex indexyCitania[] = {
    {"objednavky{SUFFIX}_delete", "tmst"},
    {"dod_zmluvy{SUFFIX}_delete", "tmst"},
    {"rozne{SUFFIX}_delete", "tmst"},
    {"platobne{SUFFIX}_delete", "tmst"},
    {"objednavky{SUFFIX}", "tmst,p_dan,uhrfakt,zvysp_dan"},
    {"objednavky{SUFFIX}", "cislo,rodcis,tmst,p_dan,uhrfakt,zvysp_dan"},
    {"objednavky{SUFFIX}", "pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,zvysp_dan"},
    {"objednavky{SUFFIX}", "pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu", false, "zvysp_dan,p_dan,korekcia,tmst,cislo,rodcis,MesiacPlnenia", "riadok"},
    {"objednavky{SUFFIX}", "cislo,rodcis", false,
     "tmst,pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,p_dan,korekcia,zmluva,SumaFakt,UhrFakt,zvysp_dan,cfaktury,ks", "prepocet"},
};

} // namespace

bool doplnIndexy(sql::Connection &connection, const QString &year)
{
    const QString suffix = year + (G_COST_CENTRE.isEmpty() ? QString() : u'_' + G_COST_CENTRE);
    bool ok = true;
    for (const JedinecnyIndex &i : indexyCitania) {
        const QString table = QString::fromLatin1(i.tabulka).replace(QStringLiteral("{SUFFIX}"), suffix);
        if (!DBEXISTUJE(connection, table))
            continue;
        const QStringList columns = QString::fromLatin1(i.stlpce).split(u',');
        QString create = QStringLiteral("CREATE INDEX [") + table + u'_' + columns.join(u'_')
            + (i.pridane ? u'_' + QString::fromLatin1(i.nazovPridanych) : QString()) + QStringLiteral("] ON ") + table
            + stlpceIndexu(columns);
        if (i.pridane)
            create += QStringLiteral(" INCLUDE ") + stlpceIndexu(QString::fromLatin1(i.pridane).split(u','));
        if (!vytvorIndex(connection, QStringLiteral("Vytvoriť index ") + columns.join(u',') + QStringLiteral(" tabuľky ") + table,
                         create))
            ok = false;
    }
    // The embedded office's journal lines by their invoice, as the accounting database's year
    // script makes them in a new office: the recomputation of some documents (a money write's
    // line) finds their invoices' lines without a pass over the year's. An office made before
    // gets the index here; on a server the accounting system keeps its own tables' indexes.
    const QString riadky = QStringLiteral("trans_dc") + year;
    if (connection.engineName() == u"sqlite" && DBEXISTUJE(connection, riadky, G_ACCOUNTING_DATABASE)
        && !vytvorIndex(connection, QStringLiteral("Vytvoriť index IDPAR,IDdc tabuľky ") + riadky,
                        QStringLiteral("CREATE INDEX [") + riadky + QStringLiteral("_idpar] ON ") + G_ACCOUNTING_DATABASE
                                        + QStringLiteral(".dbo.") + riadky + stlpceIndexu({QStringLiteral("IDPAR"), QStringLiteral("IDdc")})))
        ok = false;
    return ok;
}

bool doplnStrukturuTabuliek(sql::Connection &connection)
{
    bool ok = true;

    // The settings row gets the columns that newer versions read.
    ok = zmenaSchemy(connection, [&](Uprava &u) {
        sql::Select select(*G_READ_CONNECTION, QStringLiteral("select top 1 * from nastavenia"));
        if (!select.execute())
            return true;
        for (const StlpecNastaveni &c : stlpceNastaveni) {
            const QString name = QString::fromLatin1(c.name);
            if (select.fieldPos(name) == 0
                && !u.prikaz(QStringLiteral("Pridať stĺpec ") + name + QStringLiteral(" do tabuľky nastavenia"),
                             QStringLiteral("alter table nastavenia add ") + name + u' ' + QString::fromLatin1(c.type)
                                 + QStringLiteral(" NULL")))
                return false;
        }
        return true;
    });

    // The orders being published, shared by the workstations (its unique index follows with
    // the others). The orders tables themselves keep their columns.
    if (ok)
        ok = zmenaSchemy(connection, [&](Uprava &u) {
            if (DBEXISTUJE(connection, QStringLiteral("ObjZverejnenie")))
                return true;
            const QString krok = QStringLiteral("Vytvoriť tabuľku ObjZverejnenie");
            return u.prikaz(krok, QStringLiteral("CREATE TABLE ObjZverejnenie (\n") + ddlStlpcov(QStringLiteral("ObjZverejnenie"), {})
                                      + QStringLiteral("\n)"))
                   && u.prikaz(krok, QStringLiteral("GRANT ALL ON ObjZverejnenie TO PUBLIC"));
        });

    // The office's lock of money (core/ZamokPenazi.h): the table with its one row, made with
    // its row in one transaction, and the row put back where it is missing.
    if (ok)
        ok = zmenaSchemy(connection, [&](Uprava &u) {
            const QString zamok = QLatin1String(tabulkaZamkuPenazi);
            const QString krok = QStringLiteral("Vytvoriť tabuľku ") + zamok;
            if (!DBEXISTUJE(connection, zamok))
                return u.prikaz(krok, QStringLiteral("CREATE TABLE ") + zamok + QStringLiteral(" (\n") + ddlStlpcov(zamok, {}) + QStringLiteral("\n)"))
                       && u.prikaz(krok, QStringLiteral("GRANT ALL ON ") + zamok + QStringLiteral(" TO PUBLIC"))
                       && u.prikaz(krok, QStringLiteral("INSERT INTO ") + zamok + QStringLiteral(" (stav) VALUES (0)"));
            sql::Select riadky(connection, QStringLiteral("select count(*) from ") + zamok);
            if (!riadky.execute())
                return true;
            const bool chyba = riadky.value(1).toInt() == 0;
            riadky.close();
            return !chyba
                   || u.prikaz(QStringLiteral("Doplniť riadok tabuľky ") + zamok,
                               QStringLiteral("INSERT INTO ") + zamok + QStringLiteral(" (stav) VALUES (0)"));
        });

    // The next year's tables are made from this year's; the first start in a year whose
    // tables are still missing makes them from the previous year's first.
    const QString previous = QString::number(G_YEAR.toInt() - 1);
    const QString next = QString::number(G_YEAR.toInt() + 1);
    if (!doplnTabulkyStrediska(connection) || !vytvorTabulkyRoka(connection, previous, G_YEAR)
        || !vytvorTabulkyRoka(connection, G_YEAR, next))
        ok = false;
    // A year's tables made from an older year's (or kept by an older office) get the
    // columns the program describes for their year and the table lacks.
    if (!doplnStlpceRoka(connection, G_YEAR) || !doplnStlpceRoka(connection, next))
        ok = false;
    if (!doplnJedinecneIndexy(connection, G_YEAR) || !doplnJedinecneIndexy(connection, next))
        ok = false;
    if (!doplnIndexy(connection, G_YEAR) || !doplnIndexy(connection, next))
        ok = false;
    return ok;
}

// ---------------------------------------------------------------------------------------
// The shell's command. It lives here, beside the upgrade it runs, so that the shell itself
// needs nothing of the upgrade.

bool SHELLOKNO::DOPLNSTRUKTURUTABULIEK()
{
    return DOPLNSTRUKTURUTABULIEK(SERVISNESPOJENIE());
}

bool SHELLOKNO::DOPLNSTRUKTURUTABULIEK(std::unique_ptr<sql::Connection> connection)
{
    if (!connection)
        return false;
    const bool ok = doplnStrukturuTabuliek(*connection);
    connection->disconnect();
    if (!DBEXISTUJE(QStringLiteral("PomTlacRozpocet")) && rozsirenia().SERVIS_VYTVOR_POMTLACROZPOCET)
        rozsirenia().SERVIS_VYTVOR_POMTLACROZPOCET();
    return ok;
}
