/*
 * Prepares an office folder with a generated year of orders, runs the program on it inside a
 * benchmark process and measures it. run() calls the case's preparation, which is where
 * makeOffice() and then start() belong: makeOffice() also makes the office the current directory,
 * and the second workstation's connection looks for its database there. Between timed runs the
 * change functions alter a few rows, so that the program has something to recompute. record()
 * collects the statements an operation sends, and Engine replays them on SQLite connections of its
 * own, which tells the engine's time from the program's. record() and anotherStationsWait() each
 * install a statement trace and set an empty one at their end.
 */
#include "bench_office.h"

#include "app/Registracia.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "officedata.h"
#include "platform/sql/sql.h"
#include "platform/sql/sqlite/dialect.h"
#include "platform/sql/sqlite/memory_map.h"
#include "platform/sql/trace.h"
#include "reconciliation/Uctovnictvo.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QStringList>

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace bench {

// The variable counts when it is a whole number above zero; unset, "abc", "0" and "-5" all give
// the fallback.
int orders(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_ORDERS", &ok);
    return ok && n > 0 ? n : fallback;
}

// Zero means that none are asked for, and is also the result for an unset, unreadable or negative
// value. makeOffice() compares this number with the one a kept office was made with.
int sharedPayments()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_SHARED_PAYMENTS", &ok);
    return ok && n > 0 ? n : 0;
}

// An unset variable or one that is no number reads as 0, so "yes" counts as not set while "1"
// turns it on.
bool unshared()
{
    return qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_UNSHARED") != 0;
}

// The text goes through the generator's own parser, as the lists in the summary file do in
// numbers(), so makeOffice() can compare the two lists directly.
QList<int> frameworkContracts()
{
    bool ok = false;
    const QList<int> out = yeargen::frameworkContracts(qEnvironmentVariable("OBJEDNAVKY_BENCH_FRAMEWORK"), &ok);
    if (!ok)
        std::fprintf(stderr, "OBJEDNAVKY_BENCH_FRAMEWORK is not a list of numbers of orders (\"10,60\"): none made\n");
    return out;
}

// Puts the size of the office beside the times of a result, so that two results can be seen to
// come from comparable data. The unshared flag is read from the environment and not from the
// summary; makeOffice() refuses a kept office whose flag differs, so the two agree.
void officeCounters(benchmark::State &state, const yeargen::Summary &summary)
{
    state.counters["orders"] = summary.orders;
    state.counters["shared_payments"] = summary.sharedPayments();
    state.counters["unshared"] = unshared() ? 1 : 0;
    state.counters["framework_contracts"] = double(summary.frameworkContracts.size());
}

// Follows the rule of orders(): anything but a whole number above zero gives the fallback, so a
// case cannot be asked for no iterations by the variable.
int iterations(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_ITERATIONS", &ok);
    return ok && n > 0 ? n : fallback;
}

namespace {

// The counts of a generated year kept beside a kept office: its orders, budget lines,
// suppliers, invoices, postings, the shared payments asked for and those made of each kind,
// whether unshared, and the framework contracts asked for and made ("10,60"; "-" for none).
const char *summaryFile = "bench_summary.txt";

// The summary file separates its fields with spaces, so a list must become one word without
// spaces: {10, 60} gives "10,60". An empty list needs a visible sign to keep its place among the
// fields.
QString joined(const QList<int> &numbers)
{
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out.isEmpty() ? QStringLiteral("-") : out.join(u',');
}

// Turns the word written by joined() back into a list. The sign for an empty list is taken out
// before the parser, and the parser's verdict is dropped: a damaged field gives whatever list the
// parser returns for it.
QList<int> numbers(const QByteArray &text)
{
    bool ok = false;
    return text == "-" ? QList<int>() : yeargen::frameworkContracts(QString::fromLatin1(text), &ok);
}

} // namespace

// Copies the content of a folder into an existing one, calling itself for each subfolder.
// QFile::copy() does not overwrite, so a file of the same name in the target makes the copy fail.
// The first failure ends it, and what was copied until then stays.
bool copyOffice(const QString &from, const QString &to)
{
    const QDir source(from);
    // Hidden entries must be asked for or they would be left out of the copy; "." and ".." must be
    // left out or the recursion would never end.
    for (const QFileInfo &e : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir()) {
            if (!QDir().mkpath(target) || !copyOffice(e.filePath(), target))
                return false;
        } else if (!QFile::copy(e.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Fills a temporary folder owned by `office`, either from the kept office or by generating one,
// then sets accounting control and enters the folder. `orders` matters just when the year is
// generated; a kept office brings its own number, found afterwards in office.summary. On false the
// reason is already on standard error.
bool makeOffice(Office &office, int orders, bool accountingControl)
{
    office.dir = std::make_unique<QTemporaryDir>();
    office.folder = office.dir->path();
    const officedata::YearNames names = officedata::YearNames::forYear(officedata::YearNames::currentYear());
    QString error;
    // OBJEDNAVKY_BENCH_OFFICE names a folder that keeps the generated office between runs:
    // the first run fills it, the later ones copy it (a year of 100,000 orders takes long
    // to generate).
    const QString kept = qEnvironmentVariable("OBJEDNAVKY_BENCH_OFFICE");
    // With no kept folder named, this path would lie in the current directory, so each use of the
    // file below is guarded by a test that `kept` is not empty.
    QFile keptSummary(QDir(kept).filePath(QLatin1String(summaryFile)));
    if (!kept.isEmpty() && keptSummary.exists()) {
        // The copy takes the summary file along with the office, as it lies in the same folder.
        if (!keptSummary.open(QIODevice::ReadOnly) || !copyOffice(kept, office.folder)) {
            std::fprintf(stderr, "the kept office could not be copied\n");
            return false;
        }
        // The fields stand in the order in which they are written further down. Fields 5, 9, 10
        // tell what was asked for, the others what was made. value() gives an empty text for a
        // field that is not there, which toInt() turns into 0, so a shorter summary can still be
        // read.
        const QList<QByteArray> n = keptSummary.readAll().split(' ');
        office.summary.orders = n.value(0).toInt();
        office.summary.budgetLines = n.value(1).toInt();
        office.summary.suppliers = n.value(2).toInt();
        office.summary.invoices = n.value(3).toInt();
        office.summary.postings = n.value(4).toInt();
        office.summary.contractAndOrder = n.value(6).toInt();
        office.summary.listsOfOrders = n.value(7).toInt();
        office.summary.sharedNumbers = n.value(8).toInt();
        office.summary.frameworkContracts = numbers(n.value(11).trimmed());
        // A kept office made with other shared payments or framework contracts would be
        // measured as this one (an office kept before framework contracts were made has none).
        if (n.value(5).toInt() != sharedPayments() || (n.value(9).toInt() != 0) != unshared()) {
            std::fprintf(stderr, "the kept office %s has %d shared payments asked for%s, not %d%s\n", qPrintable(kept), n.value(5).toInt(),
                         n.value(9).toInt() != 0 ? " unshared" : "", sharedPayments(), unshared() ? " unshared" : "");
            return false;
        }
        // The default "-" lets a summary that ends before this field count as one made without
        // framework contracts, so it still fits a run that asks for none.
        if (numbers(n.value(10, "-").trimmed()) != frameworkContracts()) {
            std::fprintf(stderr, "the kept office %s has framework contracts %s asked for, not %s\n", qPrintable(kept),
                         qPrintable(joined(numbers(n.value(10, "-").trimmed()))), qPrintable(joined(frameworkContracts())));
            return false;
        }
    } else {
        // The demo office comes first because the generator works on the folder of an existing
        // office; both get the same year, taken from `names`.
        if (!officedata::createDemoOffice(office.folder, names, &error)) {
            std::fprintf(stderr, "demo office: %s\n", qPrintable(error));
            return false;
        }
        yeargen::Options options;
        options.orders = orders;
        options.year = names.year.toInt();
        options.sharedPayments = sharedPayments();
        options.unshared = unshared();
        options.frameworkContracts = frameworkContracts();
        if (!yeargen::generate(office.folder, options, &office.summary, &error)) {
            std::fprintf(stderr, "yeargen: %s\n", qPrintable(error));
            return false;
        }
        if (!kept.isEmpty()) {
            const yeargen::Summary &y = office.summary;
            // The order matters: the summary is written after the copy has succeeded, since its
            // existence is what tells a later run that a kept office can be used. If the copy
            // breaks off, no summary is left to vouch for it.
            if (!QDir().mkpath(kept) || !copyOffice(office.folder, kept) || !keptSummary.open(QIODevice::WriteOnly)
                || keptSummary.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                                          .arg(y.orders).arg(y.budgetLines).arg(y.suppliers).arg(y.invoices).arg(y.postings)
                                          .arg(options.sharedPayments).arg(y.contractAndOrder).arg(y.listsOfOrders).arg(y.sharedNumbers)
                                          .arg(options.unshared ? 1 : 0)
                                          .arg(joined(options.frameworkContracts), joined(y.frameworkContracts))
                                          .toUtf8()) < 0) {
                std::fprintf(stderr, "the office could not be kept\n");
                return false;
            }
        }
    }
    // The demo office works with accounting control on; a benchmark of the register alone
    // switches it off (no budget work table, no recomputation on a refresh).
    {
        // This happens after the office was kept, so the kept copy does not carry the setting of
        // one benchmark and can serve cases with and without control.
        sql::Connection db(officedata::systemSettings(office.folder));
        sql::Statement off(db, QStringLiteral("delete from PARAMSAM where KOD='KontrolaUcto'"));
        sql::Statement on(db, QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', '')"));
        // The row is deleted in both cases and inserted when control is wanted, so the parameter
        // never stands there twice. Each step runs if the ones before it succeeded, with the
        // commit last.
        if (!db.connect() || !off.execute() || (accountingControl && !on.execute()) || !db.commit()) {
            std::fprintf(stderr, "accounting control could not be set\n");
            return false;
        }
    }
    // anotherWorkstation() finds the office through the current directory, so it must be set
    // before that function's first call. run() goes back to the earlier directory at the end.
    QDir::setCurrent(office.folder);
    return true;
}

// The presenter is made before the program so that it is already there for a box shown during the
// start; a failed start prints those boxes. Nothing is taken down here on failure: that is left to
// stop().
bool start(Office &office)
{
    registrujSubsystemy();
    office.presenter = std::make_unique<gui::testing::TestPresenter>();
    office.app = std::make_unique<APP>();
    if (!office.app->spustenie()) {
        std::fprintf(stderr, "%s\n", qPrintable(shownBoxes(office)));
        return false;
    }
    return true;
}

// Undoes start() in reverse, so that the presenter outlives the program. Calling it twice, or
// after a failed start, does no harm, as resetting an empty pointer does nothing.
void stop(Office &office)
{
    office.app.reset();
    office.presenter.reset();
}

// What to open is passed through globals, which must be set before OPENZAKL(). The result is null
// when the register window is missing or of another type, so a caller must test it.
W_ZAKL *openOrdersRegister()
{
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    G_SHELL->OPENZAKL();
    return dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
}

// The window must not be null, and is gone when this returns, whether or not closing it arranged
// its own deletion.
void closeRegister(W_ZAKL *w)
{
    // The guarded pointer turns null when the window is destroyed, so the delete at the end acts
    // just on a window that still exists and cannot destroy it twice.
    QPointer<QWidget> guard = w;
    w->closeWindow();
    // Outside an event loop a deleteLater() would stay pending; sending the deferred deletions
    // here carries it out, so that no closed window lives on into the next measurement.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete guard.data();
}

// Runs the operation through record() for the sake of the printed times and throws the collected
// statements away. Without the variable no trace is installed, so the measured time holds no cost
// of tracing.
bool listed(const std::function<bool()> &operation)
{
    if (!qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_STATEMENTS"))
        return operation();
    bool ok = false;
    record(operation, &ok);
    return ok;
}

// Gives the boxes the program has shown as one line fit for an error message: line breaks inside a
// box become spaces, and " | " separates the boxes. After stop() there is no presenter and the
// text is empty.
QString shownBoxes(const Office &office)
{
    if (!office.presenter)
        return {};
    QStringList shown;
    for (const QString &box : office.presenter->captionsAndTexts())
        shown << box.simplified();
    return shown.join(QStringLiteral(" | "));
}

// Makes one small committed change through the program's own write connection. In the orders' case
// the amount goes up by 0.01 on an odd call and down by 0.01 on an even one, so two such calls
// cancel out and the data do not drift however many iterations run.
bool changeMeanwhile(bool postings)
{
    static int calls = 0;
    ++calls;
    QStringList statements;
    if (postings) {
        // The year's tables carry the year at the end of their name, so the text has to be put
        // together at run time.
        const QString ro = QStringLiteral("trans_ro") + G_YEAR;
        if (calls == 1)
            statements << QStringLiteral("delete from ") + ro + QStringLiteral(" where IDPOLro='BENCH'")
                       << QStringLiteral("insert into ") + ro
                              + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro)")
                              + QStringLiteral(" values ('BENCH','BENCH',1,'','','','','','','',0,'X')");
        // The call number serves as the amount, so an update always writes another value than the
        // one before it: 1, then 2, then 3.
        statements << QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=") + QString::number(calls)
                          + QStringLiteral(" where IDPOLro='BENCH'");
    } else {
        statements << QStringLiteral("update ") + tabulkaAgendy(QStringLiteral("objednavky")) + QStringLiteral(" set zvysp_dan=zvysp_dan")
                          + (calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01"))
                          + QStringLiteral(" where cislo=(select min(cislo) from ") + tabulkaAgendy(QStringLiteral("objednavky"))
                          + QStringLiteral(")");
    }
    // All the texts belong to one transaction: if one fails, the rollback takes back those before
    // it, and the commit follows when all have run.
    for (const QString &text : statements) {
        sql::Statement st(*G_WRITE_CONNECTION, text);
        if (!st.execute()) {
            G_WRITE_CONNECTION->rollback();
            return false;
        }
    }
    return G_WRITE_CONNECTION->commit();
}

// Changes the amount of one paid posting by 0.01, up and down in turn. The posting is looked up at
// the first call and kept for the life of the process, so the same row changes each time and the
// search does not burden later calls.
bool payMeanwhile()
{
    static int calls = 0;
    static QString posting;
    const QString ro = QStringLiteral("trans_ro") + G_YEAR, dc = QStringLiteral("trans_dc") + G_YEAR;
    if (posting.isEmpty()) {
        // The posting must be in state 'U', above 1 so that 0.01 less cannot bring it to zero, and
        // linked to a row of PREDPISY() that is paid and names a single order: the list in `objed`
        // is filled and has no comma.
        sql::Select q(*G_WRITE_CONNECTION,
                      QStringLiteral("select min(IDPOLro) from ") + ro + QStringLiteral(" where STAVro='U' and sumaro>1 and IDPOLro in (select iddc from ")
                          + dc + QStringLiteral(" where idpar in (select idvl from ") + PREDPISY()
                          + QStringLiteral(" where uhradene<>0 and len(objed)>0 and objed not like '%,%'))"));
        // min() over no rows still returns one row, holding null, so the count of rows alone would
        // not show that nothing was found. Columns are counted from 1.
        if (!q.execute() || q.recCount() == 0 || q.isNull(1))
            return false;
        posting = q.value(1).toString();
    }
    // Counted after the posting is known, so a call that finds none does not disturb the turn, and
    // the first change is +0.01.
    ++calls;
    sql::Statement st(*G_WRITE_CONNECTION, QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro")
                                               + (calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01"))
                                               + QStringLiteral(" where IDPOLro=") + sql::quote(posting));
    if (!st.execute()) {
        G_WRITE_CONNECTION->rollback();
        return false;
    }
    return G_WRITE_CONNECTION->commit();
}

namespace {

// Another workstation's connection to the office's database, opened at the first call; null
// when it cannot connect.
sql::Connection *anotherWorkstation()
{
    // The connection lives until the process ends and stays with the office that was current at
    // the first call. After a failed connect the pointer is emptied again, so the next call makes
    // another attempt.
    static std::unique_ptr<sql::Connection> other;
    if (!other) {
        other = std::make_unique<sql::Connection>(officedata::systemSettings(QDir::currentPath()));
        if (!other->connect())
            other.reset();
    }
    return other.get();
}

} // namespace

// Changes the order with the lowest number through a second connection, so the program's own write
// connection has no part in the change. Odd calls add 0.01 and even ones take it away, which
// leaves the amount where it was after each pair.
bool changeOnAnotherWorkstation()
{
    static int calls = 0;
    sql::Connection *other = anotherWorkstation();
    if (!other)
        return false;
    const QString orders = tabulkaAgendy(QStringLiteral("objednavky"));
    sql::Statement st(*other, QStringLiteral("update ") + orders + QStringLiteral(" set korekcia=korekcia")
                                  + (++calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01")) + QStringLiteral(" where cislo=(select min(cislo) from ")
                                  + orders + QStringLiteral(")"));
    if (!st.execute()) {
        other->rollback();
        return false;
    }
    return other->commit();
}

// Commits a change to a table of the bench's own, so the database file changes while the rows of
// the office's tables stay as they are. Compare changeOnAnotherWorkstation(), which changes an
// order.
bool commitOnAnotherWorkstation()
{
    static bool made = false;
    sql::Connection *other = anotherWorkstation();
    if (!other)
        return false;
    // The flag is set after the table is known to be there, so a failed attempt is repeated at the
    // next call, and later calls go straight to the update.
    if (!made) {
        sql::Select exists(*other, QStringLiteral("select count(*) from sysobjects where name='bench_ina_stanica'"));
        bool ok = exists.execute() && exists.recCount() == 1;
        // A table found already there is used with the row it has; a second row would be counted
        // up as well.
        if (ok && exists.value(1).toInt() == 0) {
            sql::Statement table(*other, QStringLiteral("create table bench_ina_stanica (n int)"));
            sql::Statement row(*other, QStringLiteral("insert into bench_ina_stanica (n) values (0)"));
            ok = table.execute() && row.execute() && other->commit();
        }
        if (!ok) {
            other->rollback();
            return false;
        }
        made = true;
    }
    // The number grows with each call, so each commit writes a changed row.
    sql::Statement st(*other, QStringLiteral("update bench_ina_stanica set n=n+1"));
    if (!st.execute()) {
        other->rollback();
        return false;
    }
    return other->commit();
}

// Changes up to `payments` paid postings at once, chosen by the conditions of the other
// payMeanwhile(). They are taken in the order of their key, so as long as nothing else changes
// them, the next call meets the same rows and takes the 0.01 back.
bool payMeanwhile(int payments, int *booked)
{
    static int calls = 0;
    ++calls;
    const QString ro = QStringLiteral("trans_ro") + G_YEAR, dc = QStringLiteral("trans_dc") + G_YEAR;
    sql::Statement st(*G_WRITE_CONNECTION,
                      QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro")
                          + (calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01"))
                          + QStringLiteral(" where IDPOLro in (select top ") + QString::number(payments)
                          + QStringLiteral(" IDPOLro from ") + ro
                          + QStringLiteral(" where STAVro='U' and sumaro>1 and IDPOLro in (select iddc from ") + dc
                          + QStringLiteral(" where idpar in (select idvl from ") + PREDPISY()
                          + QStringLiteral(" where uhradene<>0 and len(objed)>0 and objed not like '%,%')) order by IDPOLro)"));
    // An update that hits no row counts as a failure, since the work measured next would find
    // nothing changed.
    if (!st.execute() || st.rowsAffected() <= 0) {
        G_WRITE_CONNECTION->rollback();
        return false;
    }
    // There may be fewer such postings than asked for, so the caller learns the real number. It is
    // written before the commit, so it holds good when the call returns true.
    if (booked)
        *booked = int(st.rowsAffected());
    return G_WRITE_CONNECTION->commit();
}

// Deletes rows of chg_states straight in the database file, past the program's connections. With
// an empty `reading` all of them go, otherwise those whose stamps name that table.
bool forgetKeptStates(const Office &office, const QString &reading)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QDir(office.folder).filePath(QStringLiteral("objednavky.db")).toUtf8();
    // Opened without the flag that creates files, so a missing database gives false and not a new
    // empty one.
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // Another connection may be writing; the delete then waits up to ten seconds for it before it
    // fails.
    sqlite3_busy_timeout(db, 10000);
    // A state names each table it read on a line of its own, "<database>\t<table>\t...".
    const QByteArray statement = reading.isEmpty()
        ? QByteArray("DELETE FROM chg_states")
        : "DELETE FROM chg_states WHERE instr(lower(stamps), char(9) || '" + reading.toLower().toUtf8() + "' || char(9)) > 0";
    ok = ok && sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a handle even when opening fails, so it is closed on every path;
    // closing null does nothing.
    sqlite3_close_v2(db);
    return ok;
}

namespace {

// The part marker of the record() running, if one runs.
std::function<std::size_t(const char *)> recording;

} // namespace

// Marks the start of a named part of an operation and returns how many statements were sent before
// it. That is the index of the part's first statement in record()'s result: after 12 statements it
// returns 12, and the part begins at sent[12]. Outside record() it returns 0, so the code of a
// case may call it at any time.
std::size_t recordPart(const char *name)
{
    return recording ? recording(name) : 0;
}

// Runs the operation once with the trace on and returns what it sent on the program's connections,
// in order. The operation's own result goes to `ok` when that is not null; the statements are
// returned even if it failed.
std::vector<Sent> record(const std::function<bool()> &operation, bool *ok)
{
    std::vector<Sent> sent;
    // OBJEDNAVKY_BENCH_STATEMENTS: each statement's time in the operation to standard error
    // (from its start to the next one's, so the program's work between them counts to it),
    // and the processor time of the process in it, which a loaded machine does not inflate.
    const bool show = qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_STATEMENTS");
    QElapsedTimer timer;
    double cpu = 0;
    // What the time since the timer's start belongs to: the last statement, or the start
    // of a part before its first statement.
    QString last;
    // Prints the entry that has just ended, not the one beginning. If A starts at 0 ms and B at 5
    // ms, the line for A with 5.0 ms appears when B arrives. The timer restarts after the
    // printing, so the printing is not counted.
    const auto shown = [&last, &timer, &cpu, show](const QString &next) {
        if (show && !last.isEmpty())
            std::fprintf(stderr, "%9.1f ms in the operation, %9.1f ms of CPU  %s\n", double(timer.nsecsElapsed()) / 1e6,
                         (processSeconds() - cpu) * 1e3, qPrintable(last.left(160)));
        last = next;
        timer.start();
        cpu = processSeconds();
    };
    sql::setStatementTrace([&sent, &shown](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        shown(kind == sql::TraceKind::Commit     ? QStringLiteral("commit")
              : kind == sql::TraceKind::Rollback ? QStringLiteral("rollback")
                                                 : text.simplified());
        // The address of the connection tells the write connection from the others; Engine uses
        // the mark to choose which of its two connections replays the statement.
        sent.push_back(Sent{&c == G_WRITE_CONNECTION, kind, text});
    });
    recording = [&sent, &shown](const char *name) {
        shown(QStringLiteral("--- ") + QLatin1String(name) + QStringLiteral(" (before its first statement)"));
        return sent.size();
    };
    const bool result = operation();
    // The last statement has no successor to end it, so an empty entry closes it, directly after
    // the operation so that nothing else is counted to it.
    shown({});
    // Both functions refer to local variables of this call, so they must be taken out before it
    // returns; a later statement would otherwise write into a list that is gone.
    recording = {};
    sql::setStatementTrace({});
    if (ok)
        *ok = result;
    return sent;
}

// ---------------------------------------------------------------------------------------
// The engine's own C interface

namespace {

// One connection of the bench's own on the office's files.
struct EngineConnection {
    sqlite3 *db = nullptr;
    std::unique_ptr<sql::sqlite::Dialect> dialect;
    // True while a transaction that run() opened for a change is under way. The BEGIN in
    // Engine::rewrite() goes through exec() and does not set it.
    bool inTransaction = false;

    ~EngineConnection() { close(); }
    // Leaves the object ready for another open(), and can be called when nothing is open. The
    // dialect was built on the handle, so it goes before the handle does.
    void close()
    {
        dialect.reset();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        inTransaction = false;
    }
    bool exec(const char *text)
    {
        char *message = nullptr;
        // SQLite allocates the message on an error and leaves it to the caller to free; it may
        // also be null, hence the "?".
        const int rc = sqlite3_exec(db, text, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", text, message ? message : "?");
            sqlite3_free(message);
            return false;
        }
        return true;
    }
    // Opens the files the program's connection has, with the page cache it gives them.
    bool open(sql::Connection &program)
    {
        sql::Select list(program, QStringLiteral("PRAGMA database_list"));
        if (!list.execute() || list.recCount() == 0)
            return false;
        QHash<QString, QString> files;
        for (list.first(); !list.eof(); list.next())
            files.insert(list.value(2).toString(), list.value(3).toString());
        if (sqlite3_open_v2(files.value(QStringLiteral("main")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        // Lets a statement wait up to a minute for a lock held by another connection, such as the
        // program's own, before it fails.
        sqlite3_busy_timeout(db, 60000);
        // The plans the program's connections make: without SQLite's join filter.
        if (sqlite3_libversion_number() >= 3038000 && sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, 0x00080000 | 0x00100000) != SQLITE_OK)
            return false;
        sql::sqlite::DialectContext context;
        // The main database goes by its file name without the ending: "objednavky" for
        // objednavky.db.
        context.mainName = QFileInfo(files.value(QStringLiteral("main"))).completeBaseName();
        context.serverName = QStringLiteral("LOCAL");
        dialect = std::make_unique<sql::sqlite::Dialect>(db, context);
        // The dialect is installed before the other files are attached, told of them one by one,
        // and finished after the last; addDatabase() belongs between install() and finishSetup().
        dialect->install();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // The main file is already open and the temp database is SQLite's own, so neither can
            // be attached.
            if (it.key() == u"main" || it.key() == u"temp")
                continue;
            const QString attach = QStringLiteral("ATTACH DATABASE '") + it.value() + QStringLiteral("' AS \"") + it.key() + u'"';
            if (!exec(attach.toUtf8().constData()))
                return false;
            // The dialect's schema for temporary tables is attached like the rest but is not
            // announced as a database of the office.
            if (it.key() != QLatin1String(sql::sqlite::Dialect::tempSchema))
                dialect->addDatabase(it.key());
        }
        dialect->finishSetup();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key() == u"temp")
                continue;
            // The page cache and the memory map the program gives each file.
            for (const char *pragma : {"cache_size", "mmap_size"}) {
                const QString name = QStringLiteral("PRAGMA \"") + it.key() + QStringLiteral("\".") + QLatin1String(pragma);
                // The value is read from the program's connection and set on this one, file by
                // file. Where the program's connection reports none, this one keeps its own, and a
                // setting that fails does not make open() fail.
                sql::Select kept(program, name);
                if (kept.execute() && kept.recCount() > 0)
                    exec((name + u'=' + kept.value(1).toString()).toUtf8().constData());
            }
        }
        return true;
    }
    // One text to its end; a change on the write connection opens its transaction first.
    bool run(const QString &text, bool transactional)
    {
        // `tail` points into these bytes, so they must live as long as the loop.
        const QByteArray utf8 = text.toUtf8();
        const char *tail = utf8.constData();
        while (tail && *tail) {
            sqlite3_stmt *st = nullptr;
            // Compiles one statement and moves `tail` behind it, so a text with two statements
            // takes two rounds. Each is compiled after the one before it has run, so it can use a
            // table made there.
            if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(text.left(300)));
                return false;
            }
            // Blanks or a comment after the last semicolon compile to no statement, which is not
            // an error.
            if (!st)
                continue;
            // The lock is taken right before the first statement that writes. Reading on the write
            // connection before that holds no write lock, and later changes join the transaction
            // until Engine::run() ends it.
            if (transactional && !inTransaction && !sqlite3_stmt_readonly(st)) {
                if (!exec("BEGIN IMMEDIATE")) {
                    sqlite3_finalize(st);
                    return false;
                }
                inTransaction = true;
            }
            int rc;
            const int columns = sqlite3_column_count(st);
            // Each value of each row is fetched by its type and handed to DoNotOptimize, so the
            // cost of reading the result is in the measurement and the compiler cannot drop it.
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c)
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        // The text is asked for before its length: the first call may convert the
                        // value, and the length is then that of the converted text.
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                    }
            sqlite3_finalize(st);
            // A loop that ended with anything but SQLITE_DONE stopped on an error, though rows may
            // have come before it.
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(text.left(300)));
                return false;
            }
        }
        return true;
    }
};

} // namespace

struct Engine::Impl {
    // Two connections, as in the program: replaying reads and writes over a single one would hide
    // what they cost each other.
    EngineConnection read, write;
};

Engine::Engine() : d(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Engine::~Engine() = default;

// Both connections take their list of files and their settings from the program's read connection,
// so the program must be started. Calling it again first closes the old pair; after false, one of
// the two may be open until close().
bool Engine::open()
{
    close();
    return G_READ_CONNECTION && d->read.open(*G_READ_CONNECTION) && d->write.open(*G_READ_CONNECTION);
}

void Engine::close()
{
    d->read.close();
    d->write.close();
}

// Translates recorded statements once, beforehand, so that the translation is not part of what
// run() is timed for. The result has one entry for each one sent, so an index from recordPart()
// fits both lists. Without an open write connection it is empty.
std::vector<EngineStatement> Engine::rewrite(const std::vector<Sent> &sent)
{
    std::vector<EngineStatement> out;
    if (!d->write.dialect)
        return out;
    // The changes are really carried out in here, so that a later text is translated with the
    // tables that earlier ones made in place; the ROLLBACK at the end takes them back. Recorded
    // commits and rollbacks are not executed, which keeps it all in this one transaction.
    d->write.exec("BEGIN");
    for (const Sent &s : sent) {
        EngineStatement e{s.onWrite, s.kind, {}, {}};
        if (s.kind == sql::TraceKind::Select || s.kind == sql::TraceKind::Statement) {
            QList<sql::sqlite::Translated> steps;
            sql::ErrorInfo error;
            // A text that cannot be translated leaves an entry without texts, which run() passes
            // over, so the positions in the list stay right.
            if (d->write.dialect->translate(s.text, steps, error))
                for (const auto &step : steps)
                    if (step.kind == sql::sqlite::Translated::Sql) {
                        // A text and its follow-up step are added as a pair, even when the step is
                        // empty, because run() looks both up by the same index.
                        e.texts << step.sql;
                        e.after.push_back(step.after);
                        if (s.onWrite && s.kind == sql::TraceKind::Statement && d->write.run(step.sql, false) && step.after) {
                            sql::ErrorInfo ignored;
                            step.after(ignored);
                        }
                    }
        }
        out.push_back(e);
    }
    d->write.exec("ROLLBACK");
    return out;
}

// Replays an operation as rewrite() prepared it. With `failures` null the first error ends it with
// false; otherwise errors are added to the count, the replay goes on and returns true.
bool Engine::run(const std::vector<EngineStatement> &statements, int *failures, bool writeWithoutMap)
{
    sql::sqlite::MapPause pause;
    if (writeWithoutMap && !pause.begin(d->write.db))
        return false;
    // The memory map taken from the write connection has to come back on every way out, also on an
    // early return, or later runs would be measured without it.
    const auto mapBack = qScopeGuard([&] {
        if (pause.active())
            pause.end(d->write.db);
    });
    // Tells whether to stop. With a counter it adds one and says no, so a text that fails and
    // whose follow-up step fails as well counts twice.
    const auto failed = [failures] {
        if (!failures)
            return true;
        ++*failures;
        return false;
    };
    for (const EngineStatement &s : statements) {
        EngineConnection &c = s.onWrite ? d->write : d->read;
        switch (s.kind) {
        case sql::TraceKind::Select:
        case sql::TraceKind::Statement:
            for (qsizetype i = 0; i < s.texts.size(); ++i) {
                if (!c.run(s.texts.at(i), s.onWrite) && failed())
                    return false;
                sql::ErrorInfo error;
                if (s.after.at(std::size_t(i)) && !s.after.at(std::size_t(i))(error) && failed())
                    return false;
            }
            break;
        case sql::TraceKind::Commit:
            // A commit recorded after mere reading finds no open transaction and is passed over,
            // as SQLite answers a COMMIT without one with an error.
            if (c.inTransaction) {
                c.inTransaction = false;
                if (!c.exec("COMMIT") && failed())
                    return false;
            }
            break;
        case sql::TraceKind::Rollback:
            if (c.inTransaction) {
                c.inTransaction = false;
                if (!c.exec("ROLLBACK") && failed())
                    return false;
            }
            break;
        }
    }
    // What the operation left uncommitted is not kept for the next run.
    for (EngineConnection *c : {&d->read, &d->write})
        if (c->inTransaction) {
            c->inTransaction = false;
            c->exec("ROLLBACK");
        }
    return true;
}

// Runs outside the transactions that run() keeps: a change is committed by itself, unless the text
// begins a transaction of its own.
bool Engine::runText(const QString &text, bool onWrite)
{
    return (onWrite ? d->write : d->read).run(text, false);
}

// Returns the first column of the first row, read on the read connection. An error and a query
// without rows both give -1, so it suits counts and sizes, which cannot be negative. A null value
// reads as 0.
qint64 Engine::wholeNumber(const QString &text)
{
    sqlite3_stmt *st = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(d->read.db, text.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    else
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(d->read.db), qPrintable(text.left(300)));
    sqlite3_finalize(st);
    return value;
}

// On unless the variable says "off" in upper or lower case; an unset variable leaves it on.
bool accountingControl()
{
    return qEnvironmentVariable("OBJEDNAVKY_BENCH_CONTROL").compare(QStringLiteral("off"), Qt::CaseInsensitive) != 0;
}

const char *controlLabel()
{
    return accountingControl() ? "control on" : "control off";
}

// Adds up the processor time of all threads of this process: 2 s and 500000000 ns give 2.5. Time
// spent waiting and the work of other processes, such as the other workstations, are not in it.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Writing "5" to this file tells Linux to set the recorded peak back to the present size, so
// peakResidentKiB() then covers what follows. If the file cannot be opened, the peak goes on
// counting from earlier.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

namespace {

// Finds the first line that starts with the key and takes the number after it: "VmHWM:   123456
// kB" gives 123456. The key includes the colon, so it cannot match a longer name. -1 means that
// the file or the line is not there.
long statusKiB(const char *key, const QString &file = QStringLiteral("/proc/self/status"))
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const qsizetype n = qsizetype(std::strlen(key));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(n).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

// The highest resident size since the process started or since the last resetPeakResident().
long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

long residentKiB()
{
    return statusKiB("VmRSS:");
}

// The part of the resident size that no file stands behind, such as the heap, where an ordinary
// page cache lives.
long residentAnonymousKiB()
{
    return statusKiB("RssAnon:");
}

// The part backed by files, which includes the pages of a database read through a memory map. Such
// pages can be shared with other processes.
long residentFileKiB()
{
    return statusKiB("RssFile:");
}

// A page shared by several processes counts in parts: one mapped by four adds a quarter of its
// size to each. This makes the figures of several workstations on one machine fit to be added.
long proportionalKiB()
{
    return statusKiB("Pss:", QStringLiteral("/proc/self/smaps_rollup"));
}

// Adds one processor time to `ms` and one elapsed time to `wallMs`, in milliseconds, and passes on
// the work's result. A failed run is added too, so a caller should stop on false.
bool Runs::timed(const std::function<bool()> &work)
{
    const double started = processSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    const bool done = work();
    ms.push_back((processSeconds() - started) * 1e3);
    wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedWall).count());
    return done;
}

namespace {

// Takes the nearest value and does not interpolate; `part` runs from 0 (smallest) to 1 (largest).
// For five values and 0.5 the index is int(0.5 * 4 + 0.5) = 2, the middle one; for four it is
// int(2.0) = 2, the upper of the two middle ones. The list is a copy, so sorting leaves the
// caller's order alone.
double quantile(std::vector<double> values, double part)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(part * double(values.size() - 1) + 0.5)];
}

} // namespace

double Runs::at(double part) const
{
    return quantile(ms, part);
}

double Runs::wallAt(double part) const
{
    return quantile(wallMs, part);
}

// The plain names carry processor time and those with "_wall" elapsed time, so a large gap between
// the two medians points to waiting.
void Runs::report(benchmark::State &state, const std::string &name) const
{
    state.counters[name + "_median_ms"] = at(0.5);
    state.counters[name + "_min_ms"] = at(0);
    state.counters[name + "_max_ms"] = at(1);
    // Runs whose times a case put in itself (ms alone) have no wall figures of this helper.
    if (wallMs.empty())
        return;
    state.counters[name + "_wall_median_ms"] = wallAt(0.5);
    state.counters[name + "_wall_min_ms"] = wallAt(0);
    state.counters[name + "_wall_max_ms"] = wallAt(1);
}

// Compares medians of processor time: 30 ms against 20 ms gives 1.5. Without runs to compare with,
// or with a median of 0, it returns 0 and does not divide.
double ratio(const Runs &of, const Runs &to)
{
    return to.at(0.5) > 0 ? of.at(0.5) / to.at(0.5) : 0.0;
}

// Runs the case three times and adds the smallest and largest result to the library's own
// statistics, which shows how far the repetitions lie apart.
void spread(benchmark::internal::Benchmark *b)
{
    b->Repetitions(3)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}

// The main function of a benchmark program: prepares the office, runs the chosen cases, cleans up.
// Returns 1 when the preparation fails. `finish` may be empty.
int run(int argc, char **argv, const std::function<bool()> &prepare, const std::function<void()> &finish)
{
    // Set before the application object exists, since Qt chooses its platform there; the windows
    // then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The preparation may enter a temporary office that is deleted later, so the process must go
    // back to where it was.
    const QString before = QDir::currentPath();
    if (!prepare()) {
        std::fprintf(stderr, "the office could not be prepared\n");
        // What the preparation made (the program's windows, its connections) ends here, while
        // the application still runs: left to the end of the process it would be destroyed
        // after the application, and its windows with it.
        if (finish)
            finish();
        QDir::setCurrent(before);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As after a failed preparation, the cleaning up has to come before the application object
    // goes out of scope.
    if (finish)
        finish();
    QDir::setCurrent(before);
    return 0;
}

namespace {

// The office's database file, as the program's connections open it.
QString databaseFile(const Office &office)
{
    const sql::ConnectionSettings s = officedata::systemSettings(office.folder);
    // An absolute path, because it is handed to another process; a data source that is already
    // absolute is left unchanged.
    return QDir(office.folder).absoluteFilePath(s.dataSource);
}

// The rounds the other workstation reported since the last call: the longest wait among them
// and how many.
struct Rounds {
    double longestWait = 0;
    int writes = 0;
};
// Reading uses up the output, so each call reports what came since the one before. It listens for
// up to `drainMs`: a station that goes on writing keeps it busy to the end of that time, while one
// that has ended lets it return early.
Rounds rounds(QProcess &other, int drainMs)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The write that waited for the work's last hold reports once it is through.
    while (t.elapsed() < drainMs && other.waitForReadyRead(int(drainMs - t.elapsed())))
        out += other.readAllStandardOutput();
    out += other.readAllStandardOutput();
    Rounds r;
    // The wait is the third word of the line: "ROUND 7 12.5" adds one write and a wait of 12.5.
    for (const QByteArray &l : out.split('\n'))
        if (l.startsWith("ROUND ")) {
            r.longestWait = std::max(r.longestWait, l.split(' ').value(2).toDouble());
            ++r.writes;
        }
    return r;
}

// Another workstation (tests/lockwriter, a process of its own) writes a row of a table of the
// bench's own every 10 ms while this workstation does `work`, alternately with as long a time
// in which this one stands idle (the reference: the waits the machine's load gives alone).
// `longest_wait_ms` is the other workstation's longest wait during the work, `idle_longest_wait_ms`
// during the idle times; the work's own hold of the office's write lock, from each taking of
// the lock of money to its transaction's end, is `longest_hold_ms` (the longest) and
// `hold_per_cpu` (their sum over the work's processor time, median of the iterations), and of
// them the orders' run's, which reads the year's ledger before it locks, `orders_run_hold_ms`
// (median) and `orders_run_hold_per_cpu` (over the work's median processor time).
} // namespace

// Makes the stations' table, runs the work once untimed, starts the stations, and then alternates
// work and idle time. If the preparation fails, the case is skipped without figures; if the work
// fails later, the loop ends but the stations are still stopped and the figures so far reported.
void anotherStationsWait(benchmark::State &state, const Office &office, const std::function<bool()> &work,
                         const std::function<bool()> &meanwhile, const OtherStations &others)
{
    resetPeakResident();
    // The table is committed before a station starts, because another connection sees nothing of
    // an open transaction.
    sql::Select t(*G_WRITE_CONNECTION, QStringLiteral("select count(*) from sysobjects where name='zapisy'"));
    if (!t.execute() || (t.value(1).toInt() == 0 && !sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("create table zapisy (stanica varchar(20), kolo int)")).execute())
        || !G_WRITE_CONNECTION->commit()) {
        state.SkipWithError("the other workstation's table could not be made");
        return;
    }
    // The first run in the process is not timed: what the process reads once is read.
    if ((meanwhile && !meanwhile()) || !work()) {
        state.SkipWithError(qPrintable(QStringLiteral("the work failed: ") + shownBoxes(office)));
        return;
    }
    std::vector<std::unique_ptr<QProcess>> otherStations;
    // Asks each station to end and kills it after 30 seconds. Every way out after the first start
    // has to pass through here, or a station would go on writing to the office.
    const auto stopOthers = [&otherStations] {
        for (auto &other : otherStations) {
            other->terminate();
            if (!other->waitForFinished(30000)) {
                other->kill();
                other->waitForFinished();
            }
        }
    };
    // At least one station runs, even for a count of 0, since without one there is no wait to
    // measure.
    for (int i = 0; i < std::max(1, others.count); ++i) {
        auto other = std::make_unique<QProcess>();
        QStringList args{databaseFile(office), QStringLiteral("W") + QString::number(i + 1), QStringLiteral("1000000"), QStringLiteral("0"),
                         QString::number(others.pauseMs)};
        if (!others.statements.isEmpty())
            args << others.statements;
        other->start(officedata::buildFolders().binary + QStringLiteral("/tests/lockwriter/lockwriter"), args);
        QByteArray started;
        // Two reported rounds show that the station is connected and writing, so its start does
        // not fall into the measurement. The blank after the 2 keeps "ROUND 20" from matching.
        while (!started.contains("ROUND 2 ") && other->state() != QProcess::NotRunning && other->waitForReadyRead(60000))
            started += other->readAllStandardOutput();
        if (!started.contains("ROUND 2 ")) {
            state.SkipWithError(qPrintable(QStringLiteral("the other workstation did not write: ") + QString::fromUtf8(started + other->readAllStandardError())));
            // The failed station joins the list first, so that it is stopped together with those
            // started before it.
            otherStations.push_back(std::move(other));
            stopOthers();
            return;
        }
        otherStations.push_back(std::move(other));
    }
    // Takes the longest wait of all stations and the sum of their writes. They are read one after
    // another, so three stations and 500 ms can take 1.5 s.
    const auto roundsOfAll = [&otherStations](int drainMs) {
        Rounds all;
        for (auto &other : otherStations) {
            const Rounds r = rounds(*other, drainMs);
            all.longestWait = std::max(all.longestWait, r.longestWait);
            all.writes += r.writes;
        }
        return all;
    };
    // The holds: from the write connection's taking of the lock to its commit or rollback; the
    // orders' run's (the lock taken once its work table is filled from the year's ledger) apart.
    // OBJEDNAVKY_BENCH_HOLDS: each hold of 20 ms or more to standard error, with what was sent
    // under it (each statement's time from its start to the next one's).
    std::vector<double> holds;
    // Both sums belong to one iteration and are set to 0 before its work; `holds` collects across
    // all iterations.
    double holdSum = 0, ledgerHold = 0;
    // A valid timer means that the lock is held; it is made invalid when the transaction ends.
    QElapsedTimer held;
    bool workTable = false, ledgers = false;
    const bool showHolds = qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_HOLDS");
    std::vector<std::pair<qint64, QString>> underHold;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        // The lock of money is watched on the write connection alone; statements on others would
        // only confuse the list.
        if (&c != G_WRITE_CONNECTION)
            return;
        if (showHolds && held.isValid())
            underHold.emplace_back(held.nsecsElapsed(), kind == sql::TraceKind::Commit     ? QStringLiteral("commit")
                                                        : kind == sql::TraceKind::Rollback ? QStringLiteral("rollback")
                                                                                           : text.simplified().left(140));
        // Remembers that the work table was filled while the lock was not necessarily held. The
        // mark is copied to `ledgers` at the moment the lock is taken, so a table filled later
        // under the same lock does not make it the orders' run's hold.
        if (kind == sql::TraceKind::Statement && text.contains(QLatin1String("into #prepocet"), Qt::CaseInsensitive))
            workTable = true;
        // A second update of the lock in the same transaction does not restart the timer: the hold
        // counts from the first.
        if (kind == sql::TraceKind::Statement && !held.isValid() && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            held.start();
            underHold.clear();
            if (showHolds)
                underHold.emplace_back(0, text.simplified().left(140));
            ledgers = workTable;
        } else if (kind == sql::TraceKind::Commit || kind == sql::TraceKind::Rollback) {
            // A transaction that never took the lock is no hold. It also leaves `workTable` as it
            // is, so a table filled and committed earlier still marks the hold that follows.
            if (held.isValid()) {
                holds.push_back(double(held.nsecsElapsed()) / 1e6);
                if (showHolds && holds.back() >= 20) {
                    std::fprintf(stderr, "hold %.1f ms\n", holds.back());
                    for (std::size_t i = 0; i < underHold.size(); ++i)
                        std::fprintf(stderr, "  %8.1f ms  %s\n",
                                     double((i + 1 < underHold.size() ? underHold[i + 1].first : held.nsecsElapsed()) - underHold[i].first) / 1e6,
                                     qPrintable(underHold[i].second));
                }
                underHold.clear();
                holdSum += holds.back();
                if (ledgers)
                    ledgerHold += holds.back();
                held.invalidate();
                workTable = ledgers = false;
            }
        }
    });
    // Takes away the rounds reported during the setup, so that they are not counted to the first
    // work.
    roundsOfAll(200);
    Runs runs;
    std::vector<double> perCpu, ledgerHolds;
    double longestWait = 0, idleLongestWait = 0;
    int writes = 0, idleWrites = 0;
    for (auto _ : state) {
        if (meanwhile) {
            // The change that gives the work something to do is kept out of the benchmark's own
            // time; the times in `runs` cover the work alone anyway.
            state.PauseTiming();
            const bool made = meanwhile();
            state.ResumeTiming();
            if (!made) {
                state.SkipWithError(qPrintable(QStringLiteral("the change before the work failed: ") + shownBoxes(office)));
                break;
            }
        }
        // Reset after the change, so that a lock which the change itself took is not in the sums
        // of this work.
        holdSum = ledgerHold = 0;
        if (!runs.timed(work)) {
            state.SkipWithError(qPrintable(QStringLiteral("the work failed: ") + shownBoxes(office)));
            break;
        }
        // Elapsed time of the holds over processor time of the work: 30 ms held in a work of 120
        // ms gives 0.25. A hold that includes waiting can bring it above 1.
        perCpu.push_back(runs.ms.back() > 0 ? holdSum / runs.ms.back() : 0.0);
        ledgerHolds.push_back(ledgerHold);
        state.PauseTiming();
        // The half second of listening lets a write that waited until the end of the work still
        // report, so its wait is counted here and not to the idle time.
        const Rounds during = roundsOfAll(500);
        longestWait = std::max(longestWait, during.longestWait);
        writes += during.writes;
        QElapsedTimer idle;
        idle.start();
        // Stands idle as long as the work just took by the clock, so that both longest waits come
        // from stretches of about the same length.
        while (idle.elapsed() < qint64(runs.wallMs.back()))
            QThread::msleep(10);
        const Rounds quiet = roundsOfAll(500);
        idleLongestWait = std::max(idleLongestWait, quiet.longestWait);
        idleWrites += quiet.writes;
        state.ResumeTiming();
    }
    // The trace refers to local variables of this function, so it must go before they do.
    sql::setStatementTrace({});
    stopOthers();
    runs.report(state, "work");
    std::sort(perCpu.begin(), perCpu.end());
    std::sort(ledgerHolds.begin(), ledgerHolds.end());
    // Sorted before, so this is the median; for an even number of iterations it is the upper of
    // the two middle values, as in quantile(). With four holds it is the third smallest.
    const double ledgerMedian = ledgerHolds.empty() ? 0.0 : ledgerHolds[ledgerHolds.size() / 2];
    state.counters["orders_run_hold_ms"] = ledgerMedian;
    state.counters["orders_run_hold_per_cpu"] = runs.at(0.5) > 0 ? ledgerMedian / runs.at(0.5) : 0.0;
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["idle_longest_wait_ms"] = idleLongestWait;
    state.counters["other_writes"] = writes;
    state.counters["idle_other_writes"] = idleWrites;
    // The maximum of an empty list cannot be read, so a work that never took the lock reports 0.
    state.counters["longest_hold_ms"] = holds.empty() ? 0.0 : *std::max_element(holds.begin(), holds.end());
    state.counters["hold_per_cpu"] = perCpu.empty() ? 0.0 : perCpu[perCpu.size() / 2];
}


} // namespace bench
