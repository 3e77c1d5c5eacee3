/*
 * Builds a year of office data from seeded draws and writes it over two database connections,
 * accounting and system. generate() makes budget lines and suppliers in memory, sends accounting
 * inserts through a Writer as it goes, and holds the order rows and later updates in lists.
 * Postings add to what their budget line has drawn, so the budget rows are written after the last
 * posting. Accounting is flushed, updated, committed and disconnected before the first order row
 * goes to the system database. A Writer keeps its first error and refuses further statements, and
 * generate() checks that error before each final commit.
 */
#include "yeargen.h"

#include "core/TabulkyRoka.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <QSet>

#include <algorithm>
#include <numeric>
#include <random>

namespace yeargen {

namespace {

// Callers may pass a null `error` when they do not want the text.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Deterministic draws: only the engine's raw output is used (the standard distributions
// differ between libraries).
class Dice {
public:
    // The mt19937 sequence for a given seed is fixed by the C++ standard, so a seed gives the same
    // raw numbers with any library.
    explicit Dice(quint32 seed) : engine_(seed) {}
    // Both ends are included: between(1, 5) takes the raw number modulo 5 and adds 1. `hi` must
    // not be below `lo`, as a span of 0 would divide by zero.
    int between(int lo, int hi) { return lo + int(engine_() % quint32(hi - lo + 1)); }
    // Draws 1 to 100, so chance(0) never holds and chance(100) always does. One number is used up
    // whatever the percentage.
    bool chance(int percent) { return between(1, 100) <= percent; }
    double amount(double lo, double hi) // two decimals
    {
        // Drawn in whole cents to keep two exact decimals: amount(0.5, 400) is 50 plus a remainder
        // of 0 to 39950, so 0.50 to 400.00 with both ends possible.
        const qint64 cents = qint64(lo * 100) + qint64(engine_() % quint64((hi - lo) * 100 + 1));
        return double(cents) / 100.0;
    }
    // The list must not be empty. An entry that stands in a list several times is drawn that much
    // more often.
    template <typename T> const T &pick(const QList<T> &list) { return list[between(0, int(list.size()) - 1)]; }

private:
    // Each draw advances this one state, so the order of the calls is part of the result.
    std::mt19937 engine_;
};

// A budget line while the year is being made. The texts are copied into orders, contracts,
// postings and the budget row, while `ru` is the first estimate of the budget and `drawn` the sum
// of the postings made on the line so far.
struct Line {
    QString pol, popis, od, sk, tr, pt, hs, ucet, zdroj, kodeu;
    double ru = 0, drawn = 0;
};

// `id` is the key in ADRESAR and also what orders, invoices and postings store to name the
// partner. `ico` is a separate number that goes into ico_rc and the address row.
struct Supplier {
    int id = 0;
    QString name, street, psc, town, ico, dic, icdph;
    bool legal = true;
};

// `price` is for one unit; the line's amount is quantity times price, rounded to cents when the
// order's row is filled.
struct Item {
    QString text, unit;
    double quantity = 0, price = 0;
};

const QList<QString> streets{"Hlavná", "Školská", "Záhradná", "Priemyselná", "Nová", "Mlynská",
                             "Sadová", "Kollárova", "Štúrova", "Partizánska", "Hviezdoslavova",
                             "Jesenského", "Dlhá", "Krátka", "Poľná", "Lúčna", "Dukelská"};
// Postal code and town are drawn as one pair, so an address never mixes the code of one town with
// the name of another.
const QList<QPair<QString, QString>> towns{
    {"811 01", "Bratislava"}, {"040 01", "Košice"},     {"080 01", "Prešov"},
    {"010 01", "Žilina"},     {"974 01", "Banská Bystrica"}, {"949 01", "Nitra"},
    {"917 01", "Trnava"},     {"911 01", "Trenčín"},    {"058 01", "Poprad"},
    {"960 01", "Zvolen"},     {"071 01", "Michalovce"}, {"026 01", "Dolný Kubín"},
    {"036 01", "Martin"},     {"984 01", "Lučenec"},    {"929 01", "Dunajská Streda"}};
const QList<QString> trades{"Stavby", "Elektro", "Kancelária", "Tlačiareň", "IT Servis", "Čistota",
                            "Záhrady", "Vodoinštal", "Autodoprava", "Potraviny", "Šport", "Strojárne",
                            "Drevo", "Farby", "Kúrenie", "Reklama", "Stavebniny", "Papier"};
const QList<QString> firmNames{"Tatra", "Váh", "Hron", "Dunaj", "Morava", "Javor", "Lipa", "Orava",
                           "Zemplín", "Fatra", "Poľana", "Nitra", "Ipeľ", "Slaná", "Turiec",
                           "Gemer", "Spiš", "Liptov", "Kysuce", "Záhorie"};
// The repeated entry is a weight: three draws in five give "s.r.o.".
const QList<QString> forms{"s.r.o.", "s.r.o.", "s.r.o.", "a.s.", "spol. s r.o."};

// A template for budget lines; `ru` is a base amount that generate() scales by the number of
// orders and a random factor.
struct Kind {
    const char *pol, *popis, *ucet;
    double ru;
};
// Each centre gets these in this order, one line for each. The table's length therefore decides
// how many lines pass before the next centre begins.
const Kind kinds[] = {
    {"632001", "Energie", "502000", 12000},        {"632002", "Vodné, stočné", "502000", 2000},
    {"632003", "Poštové a telekom. služby", "518000", 3000},
    {"633002", "Výpočtová technika", "501000", 5000}, {"633004", "Prevádzkové stroje", "501000", 4000},
    {"633006", "Všeobecný materiál", "501000", 6000}, {"633009", "Knihy, časopisy, noviny", "501000", 1000},
    {"633011", "Potraviny", "501000", 9000},       {"634001", "Palivo, mazivá, oleje", "501000", 4000},
    {"634002", "Servis, údržba vozidiel", "511000", 3000},
    {"635002", "Údržba výpočtovej techniky", "511000", 2500},
    {"635006", "Údržba budov", "511000", 15000},   {"637001", "Školenia, kurzy, semináre", "518000", 2000},
    {"637004", "Všeobecné služby", "518000", 10000}, {"637005", "Špeciálne služby", "518000", 6000},
    {"713004", "Prevádzkové stroje - nákup", "042000", 20000},
    {"717002", "Rekonštrukcia a modernizácia", "042000", 60000}};
// One entry serves a whole centre, and the table starts again once it runs out. A `pt` of one
// space keeps the joined code in the postings at five characters.
const struct {
    const char *od, *sk, *tr, *pt;
} functions[] = {{"01", "1", "1", "6"}, {"04", "5", "1", " "}, {"05", "1", "0", " "},
                 {"06", "2", "0", " "}, {"06", "4", "0", " "}, {"08", "1", "0", " "},
                 {"08", "2", "0", " "}, {"09", "1", "1", "1"}, {"09", "1", "2", "1"},
                 {"10", "2", "0", "2"}};
const QList<QString> units{"ks", "ks", "bal", "hod", "m2", "kg", "l", "m"};
const QList<QString> itemTexts{"Kancelárske potreby", "Čistiace prostriedky", "Tonery do tlačiarní",
                               "Oprava a údržba", "Servisná prehliadka", "Stavebný materiál",
                               "Elektroinštalačný materiál", "Pracovné odevy", "Drobné náradie",
                               "Výsadba zelene", "Tlač letákov", "Dodávka potravín",
                               "Odvoz odpadu", "Maliarske práce", "Doprava osôb", "Licencia softvéru",
                               "Športové potreby", "Nábytok do kancelárie", "Revízia zariadení"};

// Fixed English abbreviations, so that row keys do not depend on the machine's locale. `m` must be
// 1 to 12, since it indexes the array directly.
QString monthName(int m)
{
    static const char *const n[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(n[m - 1]);
}

// Values are pasted into the statement's text, not bound as parameters, so drawn or composed text
// has to pass through here first.
QString q(const QString &s)
{
    return sql::quote(s);
}

QString n2(double v)
{
    return sql::number(v, 2);
}

// Runs the inserts, remembering the first failure. Rows of one table are sent in
// multi-row inserts (INSERT ... VALUES (...),(...)), many rows to a statement, which the
// engines take much faster than one statement a row.
class Writer {
public:
    // Keeps a reference, so the connection must outlive the Writer. The Writer never commits; that
    // is left to the caller.
    explicit Writer(sql::Connection &c) : c_(c) {}
    // An insert "INSERT INTO t [(columns)] VALUES (...)" (values in either case).
    bool operator()(const QString &insert)
    {
        // After a failure later calls do nothing, so callers may go on calling and look at error()
        // once at the end.
        if (!error_.isEmpty())
            return false;
        // The first match is the keyword itself, as the row's own text comes after it. A statement
        // without one, such as an update, runs at once and does not wait for pending rows, so a
        // caller that updates freshly inserted rows must call flush() first.
        const int at = insert.indexOf(QStringLiteral(" VALUES ("), 0, Qt::CaseInsensitive);
        if (at < 0)
            return execute(insert);
        // The 8 characters are " VALUES " without the bracket: "INSERT INTO t (a) VALUES (1)"
        // splits into "INSERT INTO t (a) VALUES " and "(1)". The same table with another column
        // list has another prefix and so a batch of its own.
        const QString prefix = insert.left(at + 8);
        QStringList &rows = pending_[prefix];
        rows << insert.mid(at + 8);
        // `rows` refers into the map and flush() removes that entry, so it must not be used after
        // this call.
        if (rows.size() >= rowsPerStatement)
            return flush(prefix);
        return true;
    }
    // Sends what is left in batches that are not full. Without it before a commit, up to 99 rows
    // for each prefix would be missing.
    bool flush()
    {
        // The keys are copied because flush(prefix) removes entries during the loop. They come
        // sorted, so tables are written in the order of their prefixes, not of the calls.
        const QStringList prefixes = pending_.keys();
        for (const QString &prefix : prefixes)
            if (!flush(prefix))
                return false;
        return error_.isEmpty();
    }
    // A failed select is remembered like a failed insert and gives a null string, as does a result
    // with no row. toInt() makes 0 of that, so a caller has to check error() to tell a failure
    // from an empty table.
    QString selectValue(const QString &select)
    {
        sql::Select s(c_, select);
        if (!s.execute()) {
            if (error_.isEmpty())
                error_ = s.errorInfo().text() + QStringLiteral("\nin: ") + select;
            return QString();
        }
        return s.recCount() ? s.value(1).toString() : QString();
    }
    // The condition matches no row, so only the table's presence is tried. The failure is not put
    // into error_, because a missing table is an expected answer and must not stop the Writer.
    bool tableExists(const QString &table)
    {
        sql::Select s(c_, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
        return s.execute();
    }
    const QString &error() const { return error_; }

private:
    // At 100, ten thousand rows for one prefix take a hundred statements.
    static constexpr int rowsPerStatement = 100;

    bool flush(const QString &prefix)
    {
        // The rows leave the map before they are sent, so a failed batch is not tried again by a
        // later flush().
        QStringList rows = pending_.take(prefix);
        if (rows.isEmpty() || !error_.isEmpty())
            return error_.isEmpty();
        return execute(prefix + rows.join(u','));
    }
    bool execute(const QString &statement)
    {
        sql::Statement s(c_, statement);
        if (!s.execute()) {
            // The text is cut at 500 characters, as a statement of a hundred rows would bury the
            // engine's message.
            error_ = s.errorInfo().text() + QStringLiteral("\nin: ") + statement.left(500);
            return false;
        }
        return true;
    }

    sql::Connection &c_;
    QString error_;
    QMap<QString, QStringList> pending_;
};

// The insert of a row of a per-year table by its columns' names: a described column the
// generator sets no value for stays empty, as in an office's rows stored before the column
// was added (a column added while the program runs takes the value it is described with).
QString insertRow(const QString &table, const QString &base, const TvarTabulky &shape, HodnotyRiadku row)
{
    // Values the caller has set are kept. The others are set explicitly, to NULL or to the
    // column's `bezHodnoty` when that is not empty, before the statement is made. `row` is a copy,
    // so the caller's values do not change.
    for (const Stlpec &c : stlpceTabulky(base, shape))
        if (!row.hodnota(c.meno))
            row.nastav(c.meno, c.bezHodnoty.isEmpty() ? QStringLiteral("NULL") : c.bezHodnoty);
    return vlozRiadok(table, base, shape, row);
}

// A paid invoice of an order, as generated: what a shared payment is made from.
struct PaidInvoice {
    // `total` is the order's amount even when the invoice was for less. `idvl` is the key by which
    // later updates find the invoice and its posting.
    int number = 0;   // the order's
    int supplier = 0; // index into the suppliers
    int line = 0;     // index into the budget lines
    double total = 0; // the order's amount
    QDate issued;
    QString idvl;
};

// A document's row key for a moment of the day `issued` (hour, and a count for the rest).
QString rowKey(const QDate &issued, int hour, int i)
{
    // `i` is counted as milliseconds after the hour: hour 18 and i = 12345678 give 21:25:45:678.
    // Orders use hour 18, contracts of shared payments 19, miscellaneous documents 20 and
    // framework contracts 21; a different `i` for each row keeps keys of the same day apart.
    return issued.toString(QStringLiteral("dd ")) + monthName(issued.month()) + issued.toString(QStringLiteral(" yyyy "))
           + QStringLiteral("%1:%2:%3:%4")
                 .arg(hour + i / 3600000, 2, 10, QChar(u'0'))
                 .arg(i / 60000 % 60, 2, 10, QChar(u'0'))
                 .arg(i / 1000 % 60, 2, 10, QChar(u'0'))
                 .arg(i % 1000, 3, 10, QChar(u'0'));
}

// The budget codes and partner of a document of the line, by the supplier.
void setLineAndPartner(HodnotyRiadku &row, const Line &l, const Supplier &s)
{
    // The values are finished SQL literals, so numbers stand unquoted and texts are quoted here.
    // The description is padded to 40 characters, and generate() has already cut it to at most 40,
    // so it comes out at exactly that length.
    const std::pair<const char *, QString> values[] = {
        {"rodcis", q(QString::number(s.id))}, {"priezvisko", q(s.name)}, {"od", q(l.od)}, {"sk", q(l.sk)}, {"tr", q(l.tr)},
        {"pt", q(l.pt)}, {"pol", q(l.pol)}, {"hs", q(l.hs)}, {"cmbRozp", q(l.popis.leftJustified(40))}, {"ucet", q(l.ucet)},
        {"zdroj", q(l.zdroj)}, {"kodeu", q(l.kodeu)}, {"ico_rc", q(s.ico)}, {"korekcia", QStringLiteral("0")},
        {"cfaktury", q(QString())}, {"StavObehu", q(QString())}, {"pozn", q(QString())},
    };
    for (const auto &[column, value] : values)
        row.nastav(QLatin1String(column), value);
}

// The insert of a contract of the partner on the line, issued on `issued` for `amount`, valid to
// the year's end.
QString contractRow(const QString &table, const TvarTabulky &shape, const Line &l, const Supplier &s, const QString &contract,
                    const QString &tmst, const QDate &issued, double amount, const QString &year)
{
    // The shared columns are set first and the contract's own after them. Nothing is invoiced or
    // paid on a new contract, so the whole amount is also the remaining one.
    HodnotyRiadku row;
    setLineAndPartner(row, l, s);
    const std::pair<const char *, QString> values[] = {
        {"tmst", q(tmst)}, {"ulica", q(s.street)},
        {"pscmesto", q(s.psc + u' ' + s.town)}, {"ks", q(QString())}, {"prav", q(s.legal ? ".T." : ".F.")},
        {"cislo", q(contract)}, {"DatVystav", q(issued.toString(QStringLiteral("dd.MM.yyyy")))},
        {"predmet", q(QStringLiteral("Rámcová zmluva"))}, {"PlatnDo", q(QStringLiteral("31.12.") + year)},
        {"p_dan", n2(amount)}, {"SumaFakt", n2(0)}, {"UhrFakt", n2(0)}, {"zvysp_dan", n2(amount)},
        {"splkalendar", q(QString())}, {"zvys_splatne", QStringLiteral("0")}, {"pocetsplatok", QStringLiteral("0")},
        {"chksplatky", q(".F.")},
    };
    for (const auto &[column, value] : values)
        row.nastav(QLatin1String(column), value);
    // The twelve instalments get zeros and empty dates here; left out, they would be filled by
    // insertRow() with the column's default or NULL.
    for (int k = 1; k <= 12; ++k) {
        row.nastav(QStringLiteral("spl") + QString::number(k), n2(0));
        row.nastav(QStringLiteral("splzvys") + QString::number(k), n2(0));
        row.nastav(QStringLiteral("datspl") + QString::number(k), q(QString()));
    }
    return insertRow(table, QStringLiteral("dod_zmluvy"), shape, row);
}

// With automatic commits off, rows are kept only by the explicit commit() calls in generate(), and
// a failure can roll back what was written since the last one.
bool open(sql::Connection &c, QString *error)
{
    if (!c.connect()) {
        setError(error, c.lastError().text());
        return false;
    }
    c.setAutoCommit(false);
    return true;
}

} // namespace

// "12, 30" gives {12, 30}. Blank text is valid and means no contracts, while "12,,30", "0" or "a"
// sets `ok` to false and returns an empty list, not the part read so far. `ok` must not be null.
QList<int> frameworkContracts(const QString &text, bool *ok)
{
    QList<int> out;
    *ok = true;
    if (text.trimmed().isEmpty())
        return out;
    for (const QString &part : text.split(u',')) {
        bool number = false;
        const int n = part.trimmed().toInt(&number);
        if (!number || n < 1) {
            *ok = false;
            return {};
        }
        out << n;
    }
    return out;
}

// `contract` counts from 0. With orders 1 to 10000 the first contract gets 1010001, far above the
// last order of the run, and each further contract the next number.
int frameworkListNumber(int firstOrder, int orders, int contract)
{
    return firstOrder + orders + 1000000 + contract;
}

// Returns false with a text in `error` on failure, and fills `summary` on success only. Folders,
// databases and year tables created on the way are kept when a later step fails.
bool generate(const QString &folder, const Options &options, Summary *summary, QString *error)
{
    // A year of 0 stands for the current one.
    const int year = options.year > 0 ? options.year : officedata::YearNames::currentYear();
    const officedata::YearNames names = officedata::YearNames::forYear(year);
    // Accounting tables such as trans_ro take this year in their names, the system's tables take
    // names.suffix. ADRESAR, predpisy, rozp2004 and stred have no year in their names.
    const QString Y = names.year;
    if (options.orders < 0) {
        setError(error, QStringLiteral("The number of orders must not be negative"));
        return false;
    }

    // The office: created when missing, with the year's tables when it has none.
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("Cannot create ") + folder);
        return false;
    }
    // The system database file alone decides whether the folder already holds an office; an
    // existing one is added to, not rebuilt.
    if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(officedata::systemDatabaseFile)))) {
        if (!officedata::copyIniFiles(folder, error))
            return false;
        officedata::BuildOptions build;
        build.names = names;
        if (!officedata::buildDatabases(folder, build, error))
            return false;
    }

    // The databases exist by now, either found or just built, so both connections can be opened.
    sql::Connection accounting(officedata::accountingSettings(folder));
    sql::Connection system(officedata::systemSettings(folder));
    if (!open(accounting, error) || !open(system, error))
        return false;
    Writer acc(accounting), sys(system);
    // An office may exist without this year's tables. trans_ro stands for the whole set: when it
    // is missing, the script for the year's accounting tables is run.
    if (!acc.tableExists(QStringLiteral("trans_ro") + Y)
        && !officedata::runScriptFile(accounting, officedata::schemaDir() + QStringLiteral("/accounting_year.sql"), names, error))
        return false;
    // Ends the accounting transaction before the system's connection may create tables, since that
    // connection has the accounting database attached and would meet its lock.
    if (!accounting.commit()) {
        setError(error, accounting.lastError().text());
        return false;
    }
    // The same test for the system's side, with the orders' table standing for the set.
    if (!sys.tableExists(QStringLiteral("objednavky") + names.suffix)
        && !officedata::runScriptFile(system, officedata::schemaDir() + QStringLiteral("/system_year.sql"), names, error))
        return false;

    // One stream serves lines, suppliers, orders and the other drawing in that order. A draw
    // added, removed or moved changes everything drawn after it for the same seed.
    Dice dice(options.seed);
    const int n = options.orders;
    // 10,000 orders give 400 lines and 833 suppliers; 0 orders still give 40 and 12. The lower
    // bounds also ensure that the draws of a line or supplier below have something to choose from.
    const int lineCount = std::clamp(n / 25, 40, 600);
    const int supplierCount = std::clamp(n / 12, 12, 1500);

    // Issue dates up to today in the current year, over the whole year otherwise.
    const QDate first(year, 1, 1);
    // On 1 March of a common year lastDay is 60, so issue dates run from 1 January to 1 March. A
    // future year is used whole, but none of its orders is old enough to be invoiced.
    const QDate today = QDate::currentDate();
    const int lastDay = year == today.year() ? today.dayOfYear() : first.daysInYear();

    // Where the rows of this run start, after what the office holds.
    const int firstSupplier = acc.selectValue(QStringLiteral("select max(ID_ADR) from ADRESAR")).toInt() + 1;
    // An empty table gives 0 and so a first number of 1. Continuing after the highest number lets
    // a second run add orders beside those of the first.
    const int firstOrder = sys.selectValue(QStringLiteral("select max(cislo) from objednavky") + names.suffix).toInt() + 1;
    // The number of invoices already stored goes into the ids of this run: an office with none
    // gets YG0-FA1, YG0-HL1 and YG0-DC1. The invoices a run adds raise the count, which gives the
    // next run another tag.
    const int run = acc.selectValue(QStringLiteral("select count(*) from predpisy")).toInt();
    // A failed select would otherwise look like an empty table and start the numbers at 1 again.
    if (!acc.error().isEmpty() || !sys.error().isEmpty()) {
        setError(error, acc.error() + sys.error());
        return false;
    }
    // The year's tables and the reads above end their transactions here, so the system's
    // connection holds no lock while the accounting rows are written.
    accounting.commit();
    system.commit();
    const QString tag = QStringLiteral("YG") + QString::number(run) + u'-';

    // Budget lines: centres 2001 and up, each with the kinds of one functional code.
    QList<Line> lines;
    for (int i = 0; i < lineCount; ++i) {
        const Kind &k = kinds[i % std::size(kinds)];
        const int group = i / int(std::size(kinds));
        const auto &f = functions[group % std::size(functions)];
        Line l;
        l.pol = QString::fromLatin1(k.pol);
        // Cut to 40 characters to fit the padded form of the same text in the documents.
        l.popis = QString(QString::fromUtf8(k.popis) + QStringLiteral(" - ") + QString::number(2001 + group)).left(40);
        l.od = QString::fromLatin1(f.od);
        l.sk = QString::fromLatin1(f.sk);
        l.tr = QString::fromLatin1(f.tr);
        l.pt = QString::fromLatin1(f.pt);
        l.hs = QString::number(2001 + group);
        l.ucet = QString::fromLatin1(k.ucet);
        l.zdroj = dice.chance(80) ? QStringLiteral("41") : QStringLiteral("111");
        // Two cycles of different length: group 0 gives 1.1, group 4 gives 5.1 and group 9 gives
        // 1.2.
        l.kodeu = QString::number(1 + group % 9) + u'.' + QString::number(1 + group % 4);
        // The base grows with the number of orders and varies by half either way: for 10,000
        // orders 12,000 is multiplied by 6 and then by 0.5 to 1.5, giving 36,000 to 108,000.
        l.ru = k.ru * (1 + n / 2000.0) * (0.5 + dice.between(0, 100) / 100.0);
        lines << l;
    }

    QList<Supplier> suppliers;
    for (int i = 0; i < supplierCount; ++i) {
        Supplier s;
        s.id = firstSupplier + i;
        // About one supplier in ten is not a legal entity; those get another form of name and are
        // passed over as framework partners.
        s.legal = !dice.chance(10);
        const QString base = dice.pick(trades) + u' ' + dice.pick(firmNames);
        // Either branch makes one draw and `base` is drawn in both cases, so the kind of supplier
        // does not shift the draws that follow.
        s.name = s.legal ? base + u' ' + dice.pick(forms) : QStringLiteral("Živnostník %1 - %2").arg(i + 1).arg(dice.pick(trades));
        s.street = dice.pick(streets) + u' ' + QString::number(dice.between(1, 150));
        const auto &t = dice.pick(towns);
        s.psc = t.first;
        s.town = t.second;
        // The numbers are computed from the id without a draw: id 1 gives 30007919 here and
        // 2020104729 below.
        s.ico = QString::number(30000000 + (s.id * 7919) % 19999999).rightJustified(8, u'0');
        s.dic = QStringLiteral("20") + QString::number(20000000 + (s.id * 104729) % 79999999);
        s.icdph = dice.chance(70) ? QStringLiteral("SK") + s.dic : QString();
        suppliers << s;
    }

    Summary done;
    done.budgetLines = lineCount;
    done.suppliers = supplierCount;

    // The insert names no columns, so the values go by position and must match ADRESAR in number
    // and order. A column added to that table needs a value here as well.
    for (const Supplier &s : suppliers) {
        // Splits at the last space: "Hlavná 12" becomes "Hlavná" and "12", and a street name of
        // several words would stay whole.
        const QString street = s.street.section(u' ', 0, -2), number = s.street.section(u' ', -1);
        acc(QStringLiteral("INSERT INTO ADRESAR VALUES (") + QString::number(s.id) + u','
            + q(s.legal ? "P" : "F") + QStringLiteral(",'O','SK','','',''") + u',' + q(s.name) + QStringLiteral(",''")
            + u',' + q(s.street) + u',' + q(s.psc + u' ' + s.town) + QStringLiteral(",'','','','','','',''") + u','
            + q(street) + u',' + q(number) + QStringLiteral(",'',''") + u',' + q(s.psc) + u',' + q(s.town)
            + QStringLiteral(",'','','','','','',''") + u',' + q(s.ico) + u',' + q(s.icdph) + u',' + q(s.dic)
            + QStringLiteral(",'','','','','','','','','','OBJEDNAVKY','doplnil','','','',0,0,'','')"));
    }

    // Counts through the whole run, so postings of orders, of other drawing and of framework
    // contracts never share a number.
    int posting = 0;
    // Writes one posting as a row in each of trans_hl, trans_dc and trans_ro, joined by the ids
    // `h` and `dc`. An empty `idvl` makes a posting without an invoice.
    auto addPosting = [&](Line &l, double amount, const QString &date, const QString &idvl,
                          const Supplier &s, const QString &text) {
        ++posting;
        const QString h = tag + QStringLiteral("HL") + QString::number(posting);
        const QString dc = tag + QStringLiteral("DC") + QString::number(posting);
        acc(QStringLiteral("INSERT INTO trans_hl") + Y + QStringLiteral(" (id, okruh, datum, popis) VALUES (")
            + q(h) + QStringLiteral(",'DF',") + q(date) + u',' + q(text) + u')');
        // IDPAR holds the invoice's key, by which framework contracts later change the partner.
        // ICOdc takes the supplier's id, not s.ico, just as the invoice's ico column does.
        acc(QStringLiteral("INSERT INTO trans_dc") + Y
            + QStringLiteral(" (IDdc, IDHLdc, IDPAR, udal, suma, VARSYMdc, EVCdc, ICOdc, MENOdc, POPISdc) VALUES (")
            + q(dc) + u',' + q(h) + u',' + q(idvl) + QStringLiteral(",'321 000',") + n2(amount) + QStringLiteral(",'',")
            + q(QString::number(posting)) + u',' + q(QString::number(s.id)) + u',' + q(s.name) + u',' + q(text) + u')');
        // The item's id is the one from trans_dc. The functional code is joined from its four
        // parts, so "01", "1", "1", "6" become "01116".
        acc(QStringLiteral("INSERT INTO trans_ro") + Y
            + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro,"
                             " FKUro, IDFAro, POPISro, EVCro, DDro) VALUES (")
            + q(dc) + u',' + q(h) + QStringLiteral(",1,") + q(l.pol) + u',' + q(l.od + l.sk + l.tr + l.pt) + u','
            + q(l.hs) + u',' + q(l.ucet) + u',' + q(l.zdroj) + u',' + q(l.kodeu) + u',' + q(l.od) + u','
            + n2(amount) + QStringLiteral(",'U','',") + q(idvl) + u',' + q(text) + u',' + q(QString::number(posting))
            + QStringLiteral(",'DF')"));
        // The budget's size and its drawn column come from this sum, so each addPosting() call has
        // to come before the budget rows are written.
        l.drawn += amount;
    };

    // An invoice of the partner (its number in `varsym`, the documents it names in `objed`).
    auto addInvoice = [&](const QString &idvl, const QString &evc, const QString &due, const Supplier &s, const QString &text,
                          const QString &varsym, double invoiced, double paid, const QString &objed) {
        // Issue and due date are the same day. The status is "U" for any paid amount and "N" for
        // 0. The contract column starts empty and is filled by later updates where a contract is
        // named.
        acc(QStringLiteral("INSERT INTO predpisy (idvl, evc, dat_vys, dat_pln, ico, podnik, textfa, varsym, dd,"
                           " sk_tot, uhradene, stavuhr, objed, zmluva) VALUES (")
            + q(idvl) + u',' + q(evc) + u',' + q(due) + u',' + q(due) + u',' + q(QString::number(s.id)) + u','
            + q(s.name) + u',' + q(text) + u',' + q(varsym) + QStringLiteral(",'DF',")
            + n2(invoiced) + u',' + n2(paid) + u',' + q(paid != 0 ? "U" : "N") + u',' + q(objed)
            + QStringLiteral(",'')"));
    };

    // The orders, their invoices and the postings of the paid ones.
    const QString orders = QStringLiteral("objednavky") + names.suffix;
    // Describes the columns of the year's tables; orders, contracts and miscellaneous documents
    // are all inserted by it.
    const TvarTabulky shape = officedata::scriptShape(names);
    // The order rows wait in memory because the system database is not written until the
    // accounting side is committed.
    QStringList orderRows;
    orderRows.reserve(n);
    QList<PaidInvoice> paidInvoices;
    // Holds all orders of a supplier, invoiced or not, so that a shared payment can find a second
    // order of the same partner.
    QList<QList<int>> ordersOfSupplier(supplierCount);
    for (int i = 0; i < n; ++i) {
        const int lineIndex = dice.between(0, lineCount - 1);
        const int supplierIndex = dice.between(0, supplierCount - 1);
        Line &l = lines[lineIndex];
        const Supplier &s = suppliers[supplierIndex];
        // The offset starts at 0 for 1 January, hence lastDay - 1 as the upper end.
        const QDate issued = first.addDays(dice.between(0, lastDay - 1));
        const int number = firstOrder + i;
        const QString tmst = rowKey(issued, 18, i);
        const QString date = issued.toString(QStringLiteral("dd.MM.yyyy"));

        QList<Item> items;
        const int itemCount = dice.between(1, 5);
        // Values in braces are evaluated from left to right, so text, unit, quantity and price are
        // drawn in this fixed order. As plain function arguments they could be drawn in another
        // order by another compiler.
        for (int k = 0; k < itemCount; ++k)
            items << Item{dice.pick(itemTexts), dice.pick(units), double(dice.between(1, 40)), dice.amount(0.5, 400)};
        double total = 0, quantity = 0;
        // The order's row by its columns' names; the statement takes them from the orders'
        // description (core/TabulkyRoka), so a column added there reaches these rows too.
        HodnotyRiadku row;
        // The table has ten item slots and an order uses one to five; the rest get empty texts and
        // zeros. Each line is rounded to cents before it is added, so the total agrees with the
        // amounts stored: 3 at 12.35 is 37.05.
        for (int k = 0; k < 10; ++k) {
            const bool has = k < items.size();
            const double lineTotal = has ? std::round(items[k].quantity * items[k].price * 100) / 100 : 0;
            total += lineTotal;
            quantity += has ? items[k].quantity : 0;
            const QString line = QString::number(k + 1);
            row.nastav(QStringLiteral("predmet") + line, q(has ? items[k].text : QString()));
            row.nastav(QStringLiteral("mnozstvo") + line, n2(has ? items[k].quantity : 0));
            row.nastav(QStringLiteral("mj") + line, q(has ? items[k].unit : QString()));
            row.nastav(QStringLiteral("jcena") + line, n2(has ? items[k].price : 0));
            row.nastav(QStringLiteral("spolu") + line, n2(lineTotal));
        }
        // Sums of cents drift a little in binary, so the total is rounded once more before it is
        // compared or split.
        total = std::round(total * 100) / 100;

        // Most orders are invoiced, most invoices paid; what was paid is posted on the
        // order's budget line.
        double invoiced = 0, paid = 0;
        QString evc;
        // An order of the last ten days, or with a future date, stays without an invoice. The date
        // is tested first, so such an order makes no draw here.
        if (issued.daysTo(today) > 10 && dice.chance(75)) {
            ++done.invoices;
            // About 15 in 100 invoices cover 50 to 100 percent of the order. Multiplying by the
            // percentage and dividing after rounding leaves whole cents: 200.00 at 75 gives 15000
            // and then 150.00.
            invoiced = dice.chance(85) ? total : std::round(total * dice.between(50, 100)) / 100;
            const bool isPaid = dice.chance(85);
            // An invoice is paid in full or not at all.
            paid = isPaid ? invoiced : 0;
            const QString idvl = tag + QStringLiteral("FA") + QString::number(done.invoices);
            evc = QString::number(done.invoices) + u'/' + Y;
            // The due date is held back to 31 December, because it is also the posting's date and
            // the posting goes into this year's tables: an order of 20 December with 30 days falls
            // due on 31.12.
            const QString due = std::min(issued.addDays(dice.between(5, 30)), QDate(year, 12, 31)).toString(QStringLiteral("dd.MM.yyyy"));
            // The order's number goes in twice, as the invoice's own number and as the document it
            // names. Shared payments later change the second of them.
            addInvoice(idvl, evc, due, s, items[0].text, QString::number(number), invoiced, paid, QString::number(number));
            if (isPaid) {
                // The posting is for the paid amount, while the list below keeps the order's
                // total. It is this list that shared payments and framework contracts choose from.
                addPosting(l, paid, due, idvl, s, items[0].text);
                ++done.postings;
                paidInvoices << PaidInvoice{number, supplierIndex, lineIndex, total, issued, idvl};
            }
        }

        // sumafakt is what was invoiced, uhrfakt what was paid, and zvysp_dan the total less the
        // paid part: 200.00 invoiced and paid at 150.00 leaves 50.00. cfaktury stays empty for an
        // order without an invoice.
        const std::pair<const char *, QString> values[] = {
            {"tmst", q(tmst)}, {"rodcis", q(QString::number(s.id))}, {"priezvisko", q(s.name)}, {"ulica", q(s.street)},
            {"pscmesto", q(s.psc + u' ' + s.town)}, {"ks", q(QString())}, {"prav", q(s.legal ? ".T." : ".F.")},
            {"cislo", QString::number(number)}, {"DatVystav", q(date)}, {"mnozstvo11", n2(quantity)},
            {"p_dan", n2(total)}, {"pozn", q(QString())}, {"uhrfakt", n2(paid)}, {"zvysp_dan", n2(total - paid)},
            {"od", q(l.od)}, {"sk", q(l.sk)}, {"tr", q(l.tr)}, {"pt", q(l.pt)}, {"pol", q(l.pol)}, {"hs", q(l.hs)},
            {"cmbRozp", q(l.popis.leftJustified(40))}, {"DodLehota", q(QStringLiteral("do 14 dní"))},
            {"sumafakt", n2(invoiced)}, {"chktextova", q(".F.")}, {"textovacast", q(QString())}, {"ucet", q(l.ucet)},
            {"zdroj", q(l.zdroj)}, {"korekcia", QStringLiteral("0")}, {"MesiacPlnenia", QString::number(issued.month())},
            {"vystavovatel", q(QStringLiteral("Generátor"))}, {"kodeu", q(l.kodeu)}, {"location", q(QString())},
            {"chkzverejnit", q(".F.")}, {"ico_rc", q(s.ico)}, {"idzverejnene", QStringLiteral("0")},
            {"cmbVybavuje", q(QStringLiteral("Generátor"))}, {"cmbOdberatel", q(QString())}, {"chkbezDPH", q(".F.")},
            {"zmluva", q(QString())}, {"cfaktury", q(evc)}, {"DatZverej", q(QString(10, u' '))},
            {"StavObehu", q(QString())},
        };
        for (const auto &[column, value] : values)
            row.nastav(QLatin1String(column), value);
        orderRows << insertRow(orders, QStringLiteral("objednavky"), shape, row);
        ordersOfSupplier[supplierIndex] << number;
        ++done.orders;
        // Nothing more can be written after a failure, so the loop ends here; the error itself is
        // reported at the accounting commit.
        if (!acc.error().isEmpty())
            break;
    }

    // Drawing that is not tied to orders (energy, services paid by standing order).
    for (Line &l : lines) {
        // Each line gets up to two postings of 2 to 12 percent of its first estimate: 36,000 at 5
        // gives 1,800.00. They name no invoice and take the first supplier as partner.
        const int extra = dice.between(0, 2);
        for (int k = 0; k < extra && acc.error().isEmpty(); ++k) {
            const double amount = std::round(l.ru * dice.between(2, 12)) / 100;
            const QDate d = first.addDays(dice.between(0, lastDay - 1));
            addPosting(l, amount, d.toString(QStringLiteral("dd.MM.yyyy")), QString(), suppliers[0], l.popis);
            ++done.postings;
        }
    }

    // Framework contracts, from a draw of their own: the year above is the same with them or
    // without. For each, a firm not yet a framework partner, and paid invoices taken in a
    // shuffled order, each of an order no earlier contract took and on a line this contract has
    // none on yet; their orders, invoices and postings made the partner's (after the rows are
    // written), the contract on the first order's line, and the partner's invoice naming a list
    // of the first order and a number no order has.
    QSet<int> framed; // the orders under a framework contract
    QStringList frameworkAccounting, frameworkSystem;
    const QString contractTable = QStringLiteral("dod_zmluvy") + names.suffix;
    if (!options.frameworkContracts.isEmpty()) {
        // An engine of its own, seeded from the same seed with some bits changed, so these draws
        // take nothing from `dice` and do not repeat its sequence.
        Dice frames(options.seed ^ 0xf4a3u);
        // Indexes are shuffled, not the invoices, which stay in place. Each position from the end
        // is swapped with one at or before it; with no paid invoice the loop does not run.
        QList<int> order(paidInvoices.size());
        std::iota(order.begin(), order.end(), 0);
        for (int k = int(order.size()) - 1; k > 0; --k)
            std::swap(order[k], order[frames.between(0, k)]);
        QSet<int> partners;
        for (int c = 0; c < options.frameworkContracts.size(); ++c) {
            int partner = -1;
            // The limit ends the search when no legal entity without a framework contract is left.
            // The remaining contracts are then dropped, and the summary lists fewer than were
            // asked for.
            for (int tries = 0; tries < 100 * supplierCount && partner < 0; ++tries) {
                const int candidate = frames.between(0, supplierCount - 1);
                if (suppliers[candidate].legal && !partners.contains(candidate))
                    partner = candidate;
            }
            if (partner < 0)
                break;
            partners << partner;
            const Supplier &s = suppliers[partner];
            const QString contract = QStringLiteral("RZ") + QString::number(c + 1) + u'/' + Y;
            QList<const PaidInvoice *> under;
            QSet<int> onLines;
            // A contract can end up smaller than asked, as each invoice must be on another budget
            // line: with 400 lines it holds at most 400 orders. The number reached is what the
            // summary reports.
            for (int i : std::as_const(order)) {
                if (under.size() >= options.frameworkContracts[c])
                    break;
                const PaidInvoice &p = paidInvoices[i];
                if (framed.contains(p.number) || onLines.contains(p.line))
                    continue;
                // The pointers stay valid because nothing is added to paidInvoices any more.
                under << &p;
                onLines << p.line;
                framed << p.number;
            }
            // A fresh contract has no lines taken yet, so finding nothing means each paid invoice
            // is already under a contract, and later contracts would find nothing either.
            if (under.isEmpty())
                break;
            double amount = 0;
            QDate issued = under[0]->issued;
            for (const PaidInvoice *p : std::as_const(under)) {
                amount += p->total;
                // The contract takes the earliest issue date among its orders, so none of them is
                // older than the contract.
                issued = std::min(issued, p->issued);
                const QString partnerColumns = QStringLiteral("rodcis=") + q(QString::number(s.id)) + QStringLiteral(", priezvisko=") + q(s.name);
                // These updates are kept for later: the order rows they change are not in the
                // database yet.
                frameworkSystem << QStringLiteral("update ") + orders + QStringLiteral(" set ") + partnerColumns + QStringLiteral(", ulica=")
                                       + q(s.street) + QStringLiteral(", pscmesto=") + q(s.psc + u' ' + s.town) + QStringLiteral(", prav=")
                                       + q(s.legal ? ".T." : ".F.") + QStringLiteral(", ico_rc=") + q(s.ico) + QStringLiteral(", zmluva=")
                                       + q(contract) + QStringLiteral(" where cislo=") + QString::number(p->number);
                // Invoice and posting must get the same partner as the order; changing just one of
                // them would leave the three naming different firms.
                frameworkAccounting << QStringLiteral("update predpisy set ico=") + q(QString::number(s.id)) + QStringLiteral(", podnik=")
                                           + q(s.name) + QStringLiteral(", zmluva=") + q(contract) + QStringLiteral(" where idvl=") + q(p->idvl)
                                    << QStringLiteral("update trans_dc") + Y + QStringLiteral(" set ICOdc=") + q(QString::number(s.id))
                                           + QStringLiteral(", MENOdc=") + q(s.name) + QStringLiteral(" where IDPAR=") + q(p->idvl);
            }
            // Inside this block `first` is the first invoice taken and hides the first day of the
            // year declared above.
            const PaidInvoice &first = *under[0];
            // The contract is worth a quarter more than its orders together: 1,000.00 gives 125000
            // and then 1,250.00.
            frameworkSystem << contractRow(contractTable, shape, lines[first.line], s, contract, rowKey(issued, 21, c), issued,
                                           std::round(amount * 125) / 100, Y);
            // The invoice naming a list of the first order and a number a new order may take.
            ++done.invoices;
            const QString idvl = tag + QStringLiteral("FA") + QString::number(done.invoices);
            // 10 to 60 percent of the first order's amount: 500.00 at 30 gives 150.00. It is
            // invoiced and paid in full.
            const double paid = std::round(first.total * frames.between(10, 60)) / 100;
            const QString due = std::min(first.issued.addDays(frames.between(5, 30)), QDate(year, 12, 31)).toString(QStringLiteral("dd.MM.yyyy"));
            const QString text = QStringLiteral("Plnenie rámcovej zmluvy ") + contract;
            // The list reads like "17,1010001": an order of this run, then the number from
            // frameworkListNumber(). The invoice's own number is the first order's alone.
            addInvoice(idvl, QString::number(done.invoices) + u'/' + Y, due, s, text, QString::number(first.number), paid, paid,
                       QString::number(first.number) + u',' + QString::number(frameworkListNumber(firstOrder, n, c)));
            addPosting(lines[first.line], paid, due, idvl, s, text);
            ++done.postings;
            done.frameworkContracts << int(under.size());
        }
    }

    // The budget, sized so the year draws part of it.
    for (Line &l : lines) {
        // The estimate is raised where needed so that at most 80 percent is drawn, then rounded up
        // to hundreds: with 10,001 drawn on an estimate of 9,000 it is 12,501.25 and then 12,600.
        const double ru = std::ceil(std::max(l.ru, l.drawn * 1.25) / 100) * 100;
        acc(QStringLiteral("INSERT INTO rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet, zdroj,"
                           " kodeu, rozbor, org, ru, cerp_rs) VALUES (")
            + q(Y) + QStringLiteral(",' ','A',") + q(QStringLiteral("01.01.") + Y) + u',' + q(l.pol) + u',' + q(l.popis)
            + u',' + q(l.od) + u',' + q(l.sk) + u',' + q(l.tr) + u',' + q(l.pt) + u',' + q(l.hs) + u',' + q(l.ucet)
            + u',' + q(l.zdroj) + u',' + q(l.kodeu) + QStringLiteral(",'',''") + u',' + n2(ru) + u','
            + n2(std::round(l.drawn * 100) / 100) + u')');
    }
    // Several lines share a centre, so the codes are gathered once each, in the order they appear,
    // for one row per centre.
    QStringList centres;
    for (const Line &l : lines)
        if (!centres.contains(l.hs))
            centres << l.hs;
    for (const QString &hs : centres)
        acc(QStringLiteral("INSERT INTO stred (rok, hs, nazstr) VALUES (") + q(Y) + u',' + q(hs) + u','
            + q(QStringLiteral("Stredisko ") + hs) + u')');

    // Shared payments, from a draw of their own: the year above is the same with them or
    // without. Paid invoices taken in a shuffled order, each made a shared payment of the
    // next kind where it can be (an order no earlier one named; for a list, another order of
    // the partner that none named either).
    acc.flush();
    // Two lists because the targets differ: invoiceChanges are updates for accounting and run
    // before its commit, systemRows wait until the orders are stored.
    QStringList invoiceChanges, systemRows;
    {
        Dice shares(options.seed ^ 0x5a17u);
        QList<int> order(paidInvoices.size());
        std::iota(order.begin(), order.end(), 0);
        for (int k = int(order.size()) - 1; k > 0; --k)
            std::swap(order[k], order[shares.between(0, k)]);
        // `named` grows with each order used, also with the second order of a list, so no order
        // takes part in two shared payments.
        QSet<int> named = framed; // the orders under a framework contract left alone
        const QString contracts = QStringLiteral("dod_zmluvy") + names.suffix;
        const QString miscellaneous = QStringLiteral("rozne") + names.suffix;
        for (int c : std::as_const(order)) {
            // The count made so far chooses the kind: 0, 3, 6 name a contract, 1, 4, 7 a list, 2,
            // 5, 8 share a number. The loop may run out of invoices first, and then fewer are made
            // than asked for.
            const int made = done.sharedPayments();
            if (made >= options.sharedPayments)
                break;
            const PaidInvoice &p = paidInvoices[c];
            if (named.contains(p.number))
                continue;
            const Line &l = lines[p.line];
            const Supplier &s = suppliers[p.supplier];
            const QString number = QString::number(p.number);
            switch (made % 3) {
            case 0: { // the order's contract named too
                const QString contract = QStringLiteral("Z") + number + u'/' + Y;
                // 150 to 400 percent of the order, so the contract is always larger than it:
                // 500.00 at 200 gives 1,000.00.
                const double amount = std::round(p.total * shares.between(150, 400)) / 100;
                // The contract and the order's reference to it are made in both modes.
                systemRows << contractRow(contracts, shape, l, s, contract, rowKey(p.issued, 19, done.contractAndOrder), p.issued, amount, Y)
                           << QStringLiteral("update ") + orders + QStringLiteral(" set zmluva=") + q(contract)
                                  + QStringLiteral(" where cislo=") + number;
                // When unshared, just the invoice's own link is left out. The draws stay the same,
                // so the two modes can be compared on otherwise equal data.
                if (!options.unshared)
                    invoiceChanges << QStringLiteral("update predpisy set zmluva=") + q(contract) + QStringLiteral(" where idvl=") + q(p.idvl);
                ++done.contractAndOrder;
                break;
            }
            case 1: { // a list of two orders of the partner
                QList<int> others;
                for (int o : std::as_const(ordersOfSupplier[p.supplier]))
                    if (o != p.number && !named.contains(o))
                        others << o;
                // Goes on to the next invoice without raising the count, so the next one is tried
                // as a list again. This order is not marked as named and can still be the second
                // order in another list.
                if (others.isEmpty())
                    continue;
                // Drawn before `unshared` is looked at, to keep the draws of both modes in step.
                const int other = shares.pick(others);
                named << other;
                if (!options.unshared)
                    invoiceChanges << QStringLiteral("update predpisy set objed=") + q(number + u',' + QString::number(other))
                                      + QStringLiteral(" where idvl=") + q(p.idvl);
                ++done.listsOfOrders;
                break;
            }
            default: { // a miscellaneous document of the order's number and partner
                const double amount = std::round(p.total * shares.between(10, 60)) / 100;
                HodnotyRiadku row;
                setLineAndPartner(row, l, s);
                // The shared number is the order's own, such as 17; when unshared it becomes R17,
                // which matches no order.
                const std::pair<const char *, QString> values[] = {
                    {"tmst", q(rowKey(p.issued, 20, done.sharedNumbers))}, {"cislo", q(options.unshared ? u'R' + number : number)},
                    {"datvystav", q(p.issued.toString(QStringLiteral("dd.MM.yyyy")))},
                    {"predmet", q(QStringLiteral("Doplatok k objednávke ") + number)}, {"p_dan", n2(amount)},
                    {"UhrFakt", n2(0)}, {"SumaFakt", n2(0)}, {"zvysp_dan", n2(amount)},
                };
                for (const auto &[column, value] : values)
                    row.nastav(QLatin1String(column), value);
                systemRows << insertRow(miscellaneous, QStringLiteral("rozne"), shape, row);
                ++done.sharedNumbers;
                break;
            }
            }
            named << p.number;
        }
    }
    // The two sets of updates touch different invoices, since orders under a framework contract
    // were left out above, so their order does not matter.
    invoiceChanges += frameworkAccounting;
    // The updates run at once, and the flush before the shared payments has already stored the
    // invoices and postings they look for.
    for (const QString &change : std::as_const(invoiceChanges))
        if (!acc(change))
            break;

    // One writer at a time: a transaction of the system's connection also locks the
    // attached accounting database, so the accounting rows are committed first.
    acc.flush();
    // The commit is tried only when no statement failed. On failure nothing of the accounting rows
    // is kept, and the system's database has received no order yet.
    if (!acc.error().isEmpty() || !accounting.commit()) {
        accounting.rollback();
        system.rollback();
        setError(error, acc.error().isEmpty() ? accounting.lastError().text() : acc.error());
        return false;
    }
    accounting.disconnect();
    // From here the accounting rows are permanent, and the order rows go out in batches of their
    // own.
    for (const QString &row : std::as_const(orderRows))
        if (!sys(row))
            break;
    // The shared payments' and framework contracts' documents after the orders, whose contract
    // they name.
    sys.flush();
    // Inserts of contracts and miscellaneous documents are mixed with updates of orders. The
    // updates run at once and need the order rows flushed above, while the inserts may wait for
    // the next flush; all are in one transaction.
    systemRows += frameworkSystem;
    for (const QString &row : std::as_const(systemRows))
        if (!sys(row))
            break;
    sys.flush();
    // A rollback here reaches just the system's rows, as accounting is already committed.
    if (!sys.error().isEmpty() || !system.commit()) {
        system.rollback();
        setError(error, sys.error().isEmpty() ? system.lastError().text() : sys.error());
        return false;
    }
    // The counts are handed over after both commits, so a failed run leaves the caller's summary
    // as it was.
    if (summary)
        *summary = done;
    return true;
}

} // namespace yeargen
