// The system's own statements on both engines. The demo office is started once on the
// embedded engine and once through the ODBC driver manager, whose data source is the SQLite
// ODBC driver with the program's T-SQL rewriting in front of it; the register refresh (with
// the budget drawing and the recomputation it runs), the budget check, the insert of an
// order through its form and the recomputation of every agenda run through the program's
// real code on each, and what they leave (rows, column descriptions, sums, verdicts) must
// be the same. What differs is the ODBC layer's own work: binding the results, wide texts,
// numeric and date columns, column descriptions, transactions, errors and the time limit.

#include "admin/Servis.h"
#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "core/Agendy.h"
#include "reconciliation/Kontroly.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"
#include "officedata.h"
#include "platform/os/paths.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "support/docx_text.h"
#include "support/opened_documents.h"
#include "engine_office.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <cstdio>
#include <memory>
#include <vector>
#include "support/test_paths.h"

namespace {

// A value as text with its kind, so that a number that arrives as text, a whole number
// that arrives as a fraction or a date that arrives as text shows as a difference.
QString text(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QStringLiteral("i:") + v.toString();
    case QMetaType::Bool:
        return QStringLiteral("b:") + v.toString();
    case QMetaType::QDate:
        return QStringLiteral("D:") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return QStringLiteral("T:") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    default:
        return QStringLiteral("s:") + v.toString();
    }
}

// A select's column descriptions and rows; the columns named in `mask` show no value
// (keys made of the time of the save).
QStringList dump(sql::Connection &c, const QString &statement, const QStringList &mask = {})
{
    sql::Select s(c, statement);
    if (!s.execute())
        return {QStringLiteral("ERROR ") + s.errorInfo().text()};
    QStringList out;
    QStringList head;
    for (int i = 1; i <= s.fieldCount(); ++i) {
        const sql::FieldInfo &f = s.fieldInfo(i);
        head << f.name.toLower() + u' ' + f.type + QString::number(f.length) + u',' + QString::number(f.decimals);
    }
    out << head.join(u' ');
    for (int r = 1; r <= s.recCount(); ++r) {
        QStringList row;
        for (int i = 1; i <= s.fieldCount(); ++i)
            row << (mask.contains(s.fieldName(i), Qt::CaseInsensitive) ? QStringLiteral("*") : text(s.row(r).at(i - 1)));
        out << row.join(u'|');
    }
    return out;
}

// The texts of every column of a browse, row by row.
QStringList cells(gui::Browse &b, const QStringList &mask = {})
{
    QStringList out{b.columnNames().join(u' ')};
    for (int r = 1; r <= b.recCount(); ++r) {
        QStringList row;
        for (const QString &name : b.columnNames())
            row << (mask.contains(name, Qt::CaseInsensitive) ? QStringLiteral("*") : b.cellText(r, name));
        out << row.join(u'|');
    }
    return out;
}

// A form as the budget check sees it: it answers ZAKAZZAPISU.
class Formular : public gui::Window {
public:
    Formular() : gui::Window(nullptr, QStringLiteral("FORMULAR"), {100, 50})
    {
        onEvent(QStringLiteral("ZAKAZZAPISU"), [this](const gui::Event &e) { zakaz = e.value.toBool(); });
    }
    bool zakaz = false;
};

// What the four operations leave, step by step, on one engine.
using Steps = QMap<QString, QStringList>;

Steps runOperations(const QString &engine)
{
    Steps steps;
    Office o(engine);
    if (!o.ok())
        return steps;
    gui::testing::TestPresenter presenter;
    const QString y = o.year();
    o.exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')"));
    // Stored sums spoilt: the register's refresh must write them again.
    o.exec(QStringLiteral("update ") + o.orders() + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999"));
    // A contract with a paid invoice that names it with a leading blank, and a voucher.
    o.exec(QStringLiteral("insert into dod_zmluvy") + y
           + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, datvystav, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, "
                            "uhrfakt, zvysp_dan) values ('01 Feb ")
           + y + QStringLiteral(" 10:00:00:000', 'Z-1', 'Čistota obcí s.r.o.', '47255103', '01.02.") + y
           + QStringLiteral("', '637004', '05', '1', '0', ' ', '0300', '518000', '41', '3.1', 1000, 0, 0)"));
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("predpisy"))
           + QStringLiteral(" (idvl, evc, dat_pln, ico, sk_tot, uhradene, stavuhr, objed, zmluva) values ('XZ', 'EXZ', '15.03.") + y
           + QStringLiteral("', '47255103', 300.35, 300.35, 'U', '', ' Z-1')"));
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("trans_dc") + y)
           + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, VARSYMdc) values ('XZD', 'HXZD', 'XZ', 300.35, '')"));
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("trans_ro") + y)
           + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro) values "
                            "('XZD', 'HXZD', 1, '637004', '0510 ', '0300', '518000', '41', '3.1', '05', 300.35, 'U')"));
    o.exec(QStringLiteral("insert into platobne") + y
           + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, datvystav, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, "
                            "uhrfakt, zvysp_dan) values ('05 Feb ")
           + y + QStringLiteral(" 10:00:00:000', 'P10', 'Peter Horváth', '', '05.02.") + y
           + QStringLiteral("', '633006', '05', '1', '0', ' ', '0300', '501000', '41', '3.1', 12, 0, 12)"));
    if (!o.start(QStringLiteral("SPRAVCA"))) {
        ADD_FAILURE() << engine.toStdString() << ": start-up failed\n" << boxes(presenter);
        return steps;
    }
    sql::Connection &read = *G_READ_CONNECTION;

    // Start-up filled the user's budget work table from the accounting budget and drawing.
    const QString helper = G_BUDGET_HELPER_TABLE;
    steps[QStringLiteral("1 budget work table")] =
        dump(read, QStringLiteral("select * from ") + helper + QStringLiteral(" order by hs, pol, ucet, od, sk, tr, pt, zdroj, kodeu"));

    // The register's refresh: drawing, recomputation of the orders' sums, the list.
    W_ZAKL *w = o.register_();
    if (!w) {
        ADD_FAILURE() << engine.toStdString() << ": no register\n" << boxes(presenter);
        return steps;
    }
    steps[QStringLiteral("2 register list")] = cells(*w->ZOZNAM->browser());
    steps[QStringLiteral("2 register sums")] = {(*w)[QStringLiteral("SUMA")].text(), (*w)[QStringLiteral("SUMAUHRAD")].text(),
                                                (*w)[QStringLiteral("ZOSTATOK")].text(), w->caption()};
    steps[QStringLiteral("2 register query")] = dump(read, G_LIST_SQL + G_LIST_ORDER_BY);
    // The list query over filters whose terms compare texts (prefixes, blanks, case,
    // months cut out of dates, the budget line and the centre of the combo box, the
    // user's restriction) and over every sort order.
    {
        struct Filter {
            const char *name;
            std::function<void(FiltreZakl &)> set;
        };
        const Filter filters[] = {
            {"all", [](FiltreZakl &) {}},
            {"by sum, descending", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBSUMA"); f.VZOSTUPNE = false; }},
            {"by name", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBMENO"); }},
            {"by centre and line", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBHS"); }},
            {"by issue date", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBDATUM"); }},
            {"paid", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBVYFAKT"); }},
            {"unpaid", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBNEVYFAKT"); }},
            {"item prefix with blanks", [](FiltreZakl &f) { f.FEK = QStringLiteral(" 633 "); }},
            {"account prefix", [](FiltreZakl &f) { f.FANA = QStringLiteral("5010"); }},
            {"January", [](FiltreZakl &f) { f.MESIAC = QStringLiteral("01"); }},
            {"the 15th", [](FiltreZakl &f) { f.DEN = QStringLiteral("15"); }},
            {"centre", [](FiltreZakl &f) { f.STRED = true; f.CMBROZP = QStringLiteral("0300 Stavebný úrad"); }},
            {"typed value quoted", [](FiltreZakl &f) { f.FEK = QStringLiteral("6' or '1'='1"); }},
        };
        QStringList &lists = steps[QStringLiteral("2 register filters")];
        for (const Filter &filter : filters) {
            FiltreZakl f;
            f.menoAgendy = QStringLiteral("objednavky");
            f.stlaceneTriedenie = QStringLiteral("RBCISLO");
            filter.set(f);
            sql::Select list(read, zakladZoznamu(f) + zoradenieZoznamu(f));
            QStringList numbers;
            if (!list.execute())
                numbers << list.errorInfo().text();
            for (int r = 1; r <= list.recCount(); ++r)
                numbers << list.row(r).value(list.fieldPos(QStringLiteral("cislo")) - 1).toString().trimmed();
            lists << QLatin1String(filter.name) + QStringLiteral(": ") + numbers.join(u',');
        }
    }
    steps[QStringLiteral("2 stored sums")] =
        dump(read, QStringLiteral("select cislo, sumafakt, uhrfakt, zvysp_dan, cfaktury, ks from ") + o.orders()
                       + QStringLiteral(" order by cislo"));

    // The budget check of a line for an amount that fits and for one that does not.
    {
        sql::Select line(read, QStringLiteral("select top 1 pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu from ") + helper
                                   + QStringLiteral(" where pol='633006' order by hs"));
        EXPECT_TRUE(line.execute() && line.recCount() == 1) << line.errorInfo().text().toStdString();
        G_SELECTED_POL = line.value(1).toString();
        G_SELECTED_OD = line.value(2).toString();
        G_SELECTED_SK = line.value(3).toString();
        G_SELECTED_TR = line.value(4).toString();
        G_SELECTED_PT = line.value(5).toString();
        G_SELECTED_HS = line.value(6).toString();
        G_SELECTED_UCET = line.value(7).toString();
        G_SELECTED_ZDROJ = line.value(8).toString();
        G_SELECTED_KODEU = line.value(9).toString();
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        QStringList &check = steps[QStringLiteral("3 budget check")];
        for (double amount : {100.0, 1000000.0}) {
            Formular form;
            W_CERPROZP c(&form, QVariant(), nullptr, amount);
            check << QStringLiteral("%1: zakaz=%2 form=%3").arg(amount).arg(c.zakazZapisu().value_or(false)).arg(form.zakaz);
            for (const QVariant &v : {c.ROZP(), c.CERP(), c.OBJED(), c.ZMLUVY(), c.PLATOBNE(), c.ROZNE(), c.KDISPOZ()})
                check << text(v);
        }
    }

    // A new order through its form: the budget check's dialog closed with OK.
    presenter.clear();
    presenter.onDialog([](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); });
    W_OBJEDNAVKY *f = o.newOrder(*w, QStringLiteral("Čistiace prostriedky ľúbivé, ŽLTÉ 'extra' — ÄÔŔ"));
    EXPECT_TRUE(f && f->jeZatvoreny()) << engine.toStdString() << ": the order was not saved\n" << boxes(presenter);
    const QString novy = QStringLiteral(" where cislo=(select max(cislo) from ") + o.orders() + u')';
    steps[QStringLiteral("4 inserted order")] = dump(read, QStringLiteral("select * from ") + o.orders() + novy, {QStringLiteral("tmst")});
    steps[QStringLiteral("4 register after the save")] = cells(*w->ZOZNAM->browser(), {QStringLiteral("TMST")});

    // An invoice of the new order, paid in part, and the recomputation of every agenda.
    sql::Select row(read, QStringLiteral("select cislo, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu from ") + o.orders() + novy);
    EXPECT_TRUE(row.execute() && row.recCount() == 1) << row.errorInfo().text().toStdString();
    const auto v = [&row](int i) { return row.value(i).toString(); };
    const QString d = QStringLiteral("15.03.") + y;
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("predpisy"))
           + QStringLiteral(" (idvl, evc, dat_pln, ico, sk_tot, uhradene, stavuhr, objed, zmluva) values ('XN', 'EXN', ")
           + sql::quote(d) + u',' + sql::quote(v(2).trimmed()) + QStringLiteral(", 40.10, 20.05, 'U', ")
           + sql::quote(v(1).trimmed()) + QStringLiteral(", '')"));
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("trans_dc") + y)
           + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, VARSYMdc) values ('XND', 'HXND', 'XN', 20.05, '')"));
    o.exec(QStringLiteral("insert into ") + o.acc(QStringLiteral("trans_ro") + y)
           + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro) values ('XND', 'HXND', 1, ")
           + sql::quote(v(3)) + u',' + sql::quote(v(4).leftJustified(2) + v(5).leftJustified(1) + v(6).leftJustified(1) + v(7).leftJustified(1))
           + u',' + sql::quote(v(8)) + u',' + sql::quote(v(9)) + u',' + sql::quote(v(10)) + u',' + sql::quote(v(11)) + u','
           + sql::quote(v(4)) + QStringLiteral(", 20.05, 'U')"));
    presenter.clear();
    for (const Agenda &a : agendy)
        EXPECT_TRUE(nastavZvysokAgendy(a.miesto)) << a.tabulka << ' ' << engine.toStdString() << boxes(presenter);
    for (const Agenda &a : agendy) {
        const QString t = a.miesto == MiestoAgendy::Objednavky ? o.orders() : QLatin1String(a.tabulka) + y;
        steps[QStringLiteral("5 recomputed ") + QLatin1String(a.tabulka)] =
            dump(read, QStringLiteral("select cislo, p_dan, sumafakt, uhrfakt, zvysp_dan, korekcia from ") + t
                           + QStringLiteral(" order by cislo"));
    }
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << engine.toStdString() << ": " << boxes(presenter);
    return steps;
}

class SystemStatements : public ::testing::Test {};

TEST_F(SystemStatements, RegisterRefreshBudgetCheckOrderInsertAndRecomputationGiveTheSameOnBothEngines)
{
    const Steps embedded = runOperations(EMBEDDED);
    if (HasFatalFailure())
        return;
    const Steps odbc = runOperations(ODBC);
    ASSERT_FALSE(embedded.isEmpty());
    // What the operations left on the embedded engine, where it matters most.
    const auto has = [&embedded](const char *step, const QString &line) {
        const QStringList lines = embedded.value(QString::fromUtf8(step));
        if (lines.contains(line))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << step << " has no line " << line.toStdString() << ":\n  "
                                             << lines.join(QStringLiteral("\n  ")).toStdString();
    };
    EXPECT_TRUE(has("2 stored sums", QStringLiteral("i:3|d:1480|d:1480|d:0|s:0001/") + QString::number(officedata::YearNames::currentYear())
                                         + QStringLiteral("|s:")));
    EXPECT_TRUE(has("2 register filters", QStringLiteral("by sum, descending: 5,3,4,2,1,6")));
    EXPECT_TRUE(has("2 register filters", QStringLiteral("item prefix with blanks: 1,4,6")));
    EXPECT_TRUE(has("2 register filters", QStringLiteral("centre: 3,5")));
    EXPECT_TRUE(has("2 register filters", QStringLiteral("typed value quoted: ")));
    EXPECT_TRUE(has("3 budget check", QStringLiteral("100: zakaz=0 form=0")));
    EXPECT_TRUE(has("3 budget check", QStringLiteral("1e+06: zakaz=1 form=1")));
    const QString inserted = embedded.value(QStringLiteral("4 inserted order")).value(1);
    for (const QString &part : {QStringLiteral("|s:Mydlo „Ľalia“ – 0,5 l|"), QStringLiteral("|d:2.5|d:3|"),
                                QStringLiteral("|d:33.82|s:Dodať do podateľne, p. O'Neil|d:0|d:33.82|")})
        EXPECT_TRUE(inserted.contains(part)) << part.toStdString() << " in " << inserted.toStdString();
    EXPECT_TRUE(has("5 recomputed objednavky", QStringLiteral("i:7|d:33.82|d:40.100000000000001|d:20.050000000000001|d:13.77|d:0")));
    EXPECT_TRUE(has("5 recomputed dod_zmluvy", QStringLiteral("s:Z-1|d:1000|d:300.35000000000002|d:300.35000000000002|d:699.64999999999998|NULL")));
    EXPECT_EQ(embedded.keys(), odbc.keys());
    for (auto it = embedded.begin(); it != embedded.end(); ++it) {
        const QStringList &mine = it.value();
        const QStringList other = odbc.value(it.key());
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(mine.size(), other.size());
        for (qsizetype i = 0; i < qMin(mine.size(), other.size()); ++i)
            EXPECT_EQ(mine.at(i).toStdString(), other.at(i).toStdString()) << "line " << i;
    }
}

} // namespace

namespace {

// A save held by another workstation's lock: with a time limit of one second the clerk
// gets the time-limit message, the form stays open with what was typed and nothing is
// stored; once the lock is gone the same form saves. On both engines.
class HeldSave : public ::testing::TestWithParam<QString> {};

TEST_P(HeldSave, EndsAtTheTimeLimitWithItsMessageAndSavesOnceTheLockIsGone)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(o.start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    // The office's time limit, kept in its parameter table (the workstation started with
    // uziv.ini), for new connections.
    sql::Statement limit(o.db(), QStringLiteral("insert into paramsam (kod, hodnota) values ('SQL_TIMEOUT', '1')"));
    ASSERT_TRUE(limit.execute()) << limit.errorInfo().text().toStdString();
    ASSERT_TRUE(o.db().autoCommit() || o.db().commit());
    ASSERT_TRUE(pripoj());
    EXPECT_EQ(G_WRITE_CONNECTION->settings().statementTimeoutSeconds, 1);
    W_ZAKL *w = o.register_();
    ASSERT_NE(w, nullptr) << boxes(presenter);
    sql::Select count(o.db(), QStringLiteral("select count(*) from ") + o.orders());
    ASSERT_TRUE(count.execute());
    const int rows = count.value(1).toInt();

    // Another workstation changes an order and keeps its transaction open.
    sql::ConnectionSettings other = officedata::systemSettings(QDir::currentPath());
    other.instance = QStringLiteral("another workstation");
    sql::Connection holder(other);
    ASSERT_TRUE(holder.connect());
    ASSERT_TRUE(holder.setAutoCommit(false));
    sql::Statement hold(holder, QStringLiteral("update ") + o.orders() + QStringLiteral(" set pozn='drží' where cislo=1"));
    ASSERT_TRUE(hold.execute()) << hold.errorInfo().text().toStdString();

    presenter.clear();
    W_OBJEDNAVKY *f = o.newOrder(*w, QStringLiteral("Tonery čakajú"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->jeZatvoreny());
    bool told = false;
    for (const QString &b : presenter.captionsAndTexts())
        told = told || b.contains(QStringLiteral("časový limit príkazu SQL (1 s)"));
    EXPECT_TRUE(told) << boxes(presenter);
    EXPECT_EQ((*f)[QStringLiteral("PREDMET1")].text(), QStringLiteral("Tonery čakajú"));
    ASSERT_TRUE(holder.rollback());
    ASSERT_TRUE(count.execute());
    EXPECT_EQ(count.value(1).toInt(), rows) << "nothing of the held save is stored";

    presenter.clear();
    presenter.onDialog([](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); });
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny()) << boxes(presenter);
    ASSERT_TRUE(count.execute());
    EXPECT_EQ(count.value(1).toInt(), rows + 1);
    sql::Select saved(o.db(), QStringLiteral("select predmet1, p_dan from ") + o.orders()
                                  + QStringLiteral(" where cislo=(select max(cislo) from ") + o.orders() + u')');
    ASSERT_TRUE(saved.execute());
    EXPECT_EQ(saved.value(1).toString(), QStringLiteral("Tonery čakajú"));
    EXPECT_DOUBLE_EQ(saved.value(2).toDouble(), 33.82);
}

INSTANTIATE_TEST_SUITE_P(Engines, HeldSave, ::testing::Values(EMBEDDED, ODBC),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace

namespace {

// An order whose ordering party fills the order's 100 characters and whose postal code and
// town fill its 60 prints through the SQL work table on both engines: the work table takes
// every value the order can hold, and the merged order shows them whole.
class WideOrderPrint : public ::testing::TestWithParam<QString> {};

TEST_P(WideOrderPrint, ARecipientOfAHundredCharactersPrintsWhole)
{
    Office o(GetParam());
    ASSERT_TRUE(o.ok());
    const QString odberatel = QStringLiteral("Ing. Ľubomír Šťastný, vedúci oddelenia výstavby, územného plánovania a ž. p., "
                                             "Obecný úrad Vzorová 12");
    const QString pscmesto = QStringLiteral("976 97 Valaská Belá - Nižné Čierne Hory, miestna časť Ďurčin");
    ASSERT_EQ(odberatel.size(), 100);
    ASSERT_EQ(pscmesto.size(), 60);
    ASSERT_TRUE(o.exec(QStringLiteral("update ") + o.orders() + QStringLiteral(" set cmbOdberatel=") + sql::quote(odberatel)
                       + QStringLiteral(", pscmesto=") + sql::quote(pscmesto) + QStringLiteral(" where cislo=1")));
    sql::Select key(o.db(), QStringLiteral("select tmst from ") + o.orders() + QStringLiteral(" where cislo=1"));
    ASSERT_TRUE(key.execute());
    ASSERT_EQ(key.recCount(), 1);
    const QString tmst = key.value(1).toString();

    os::clearDriveRoots();
    os::setDriveRoot(u'c', QDir(o.folder()).filePath(QStringLiteral("drive_c")));
    const ShellRozsirenia saved = rozsirenia();
    gui::testing::TestPresenter presenter;
    OpenedDocuments shown;
    ASSERT_TRUE(o.start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    presenter.clear();
    EXPECT_TRUE(BTNTLACCEZSQL(tmst));
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
    ASSERT_EQ(shown.files.size(), 1) << boxes(presenter);
    const QString text = docxText(shown.files.first());
    EXPECT_TRUE(text.contains(odberatel)) << text.toStdString();
    EXPECT_TRUE(text.contains(pscmesto)) << text.toStdString();
    rozsirenia() = saved;
    os::clearDriveRoots();
}

INSTANTIATE_TEST_SUITE_P(Engines, WideOrderPrint, ::testing::Values(EMBEDDED, ODBC),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace

namespace {

// Workstations saving orders at the same moment through the ODBC driver, each a process
// of its own: every save a workstation reports is stored once, under a number no other
// order holds, and none fails while the others hold their locks for a moment.
TEST(ManyWorkstationsThroughOdbc, EverySaveReportedIsStoredOnceUnderItsOwnNumber)
{
    Office office(ODBC);
    ASSERT_TRUE(office.ok());
    sql::Select before(office.db(), QStringLiteral("select count(*) from ") + office.orders());
    ASSERT_TRUE(before.execute());
    const int rows = before.value(1).toInt();
    constexpr int stations = 3;
    constexpr int orders = 6;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 1; i <= stations; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBJEDNAVKY_ODBC_STATION"),
                   QStringList{office.folder(), office.year(), QString::number(i), QString::number(orders)}.join(u'|'));
        p->setProcessEnvironment(env);
        p->setProgram(testpaths::binaryDir() + QStringLiteral("/tests/stations/odbc-station"));
        p->start();
        processes.push_back(std::move(p));
    }
    QStringList saved, failed;
    for (auto &p : processes) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("SAVED "))
                saved << QString::fromUtf8(line.mid(6)).trimmed();
            else if (line.startsWith("FAILED "))
                failed << QString::fromUtf8(line);
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    EXPECT_EQ(saved.size(), stations * orders);
    for (const QString &subject : saved) {
        sql::Select one(office.db(), QStringLiteral("select count(*) from ") + office.orders()
                                         + QStringLiteral(" where predmet1=") + sql::quote(subject));
        ASSERT_TRUE(one.execute());
        EXPECT_EQ(one.value(1).toInt(), 1) << subject.toStdString();
    }
    sql::Select all(office.db(), QStringLiteral("select count(*), count(distinct cislo), count(distinct tmst) from ")
                                     + office.orders());
    ASSERT_TRUE(all.execute());
    EXPECT_EQ(all.value(1).toInt(), rows + int(saved.size()));
    EXPECT_EQ(all.value(2).toInt(), all.value(1).toInt()) << "every order under a number of its own";
    EXPECT_EQ(all.value(3).toInt(), all.value(1).toInt());
}

} // namespace
