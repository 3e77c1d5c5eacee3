#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/rt/text.h"
#include "platform/sql/sql.h"
#include "print_qt.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

using report::Align;

// A line of text cells laid out as the report lays out its column bands: each cell cut or
// padded to its width, one blank between columns, trailing blanks removed.
QString columns(const QList<std::tuple<QString, int, Align>> &cells)
{
    QString line;
    for (const auto &[text, width, align] : cells) {
        const QString t = text.left(width);
        line += (align == Align::Right ? rt::padLeft(t, width) : rt::padRight(t, width)) + u' ';
    }
    return rt::rightTrim(line);
}

constexpr int totalWidth = 4 + 6 + 12 + 12 + 12 + 4;

QString centred(const QString &text)
{
    return rt::rightTrim(QString((totalWidth - text.size()) / 2, u' ') + text);
}

QString rightAligned(const QString &text) { return QString(totalWidth - text.size(), u' ') + text; }

QString detail(const char *hs, const char *pol, const QString &popis, const char *rozpocet, const char *zostatok)
{
    return columns({{QString::fromUtf8(hs), 4, Align::Left},
                    {QString::fromUtf8(pol), 6, Align::Left},
                    {popis, 12, Align::Left},
                    {QString::fromUtf8(rozpocet), 12, Align::Right},
                    {QString::fromUtf8(zostatok), 12, Align::Right}});
}

QString sums(const QString &label, const char *rozpocet, const char *zostatok)
{
    return columns({{label, 24, Align::Left},
                    {QString::fromUtf8(rozpocet), 12, Align::Right},
                    {QString::fromUtf8(zostatok), 12, Align::Right}});
}

const char *const budgetDefinition = R"RPT([report]
name = Rozpočet
font = Arial, 9

[data]
sql = select hs, pol, popis, rozpocet, cerpanie from rozpocet
filter = rozpocet > 0
order = hs, pol

[variables]
nadpis = "Zostava"
kurz = 1

[page header]
title = nadpis
left = "Stav k " + dtoc(today())

[columns]
column = HS       | hs                  | 4
column = Pol.     | pol                 | 6
column = Popis    | popis               | 12
column = Rozpočet | rozpocet / kurz     | 12 | right | 9,999,999.99
column = Zostatok | (rozpocet - cerpanie) / kurz | 12 | right | 9,999,999.99

[group]
by = hs
header = "Stredisko " + hs
footer = "Spolu " + trim(hs) + " (" + str(count(), 0) + ")"
sum = Rozpočet, zostatok

[totals]
label = "Spolu"
sum = Rozpočet, Zostatok

[page footer]
right = "Strana " + str(page(), 0) + " z " + str(pages(), 0)
)RPT";

class ReportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        connection = std::make_unique<sql::Connection>(
            sql::ConnectionSettings::fromDataSource(dir.filePath(QStringLiteral("report.db"))));
        ASSERT_TRUE(connection->connect()) << connection->lastError().text().toStdString();
        exec("create table rozpocet (hs char(4), pol char(6), popis varchar(40), rozpocet numeric(14,2), "
             "cerpanie numeric(14,2))");
        exec("insert into rozpocet values ('0102', '633006', 'Materiál', 500, 0)");
        exec("insert into rozpocet values ('0101', '637004', 'Služby a nájomné', 2500, 2600)");
        exec("insert into rozpocet values ('0101', '633006', 'Materiál', 1000, 250.5)");
        exec("insert into rozpocet values ('0102', '642001', 'Transfery', 0, 0)");
    }

    void exec(const char *statement)
    {
        sql::Statement s(*connection, QString::fromUtf8(statement));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    }

    void load(report::Report &r, const char *text = budgetDefinition)
    {
        ASSERT_TRUE(r.load(QString::fromUtf8(text), QStringLiteral("rozpocet.rpt"))) << r.errorText().toStdString();
        r.setConnection(connection.get());
        r.setToday(QDate(2026, 3, 31));
    }

    QTemporaryDir dir;
    std::unique_ptr<sql::Connection> connection;
};

} // namespace

TEST_F(ReportRun, GroupsTotalsVariablesFilterAndOrder)
{
    report::Report r;
    load(r);
    EXPECT_TRUE(r.setVariable(QStringLiteral("NADPIS"), QStringLiteral("Rozpočet 2026")));
    EXPECT_FALSE(r.setVariable(QStringLiteral("hlavicka"), QStringLiteral("x"))); // not declared: ignored
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList expected = {
        centred(QStringLiteral("Rozpočet 2026")),
        QStringLiteral("Stav k 31.03.2026"),
        detail("HS", "Pol.", QStringLiteral("Popis"), "Rozpočet", "Zostatok"),
        QStringLiteral("Stredisko 0101"),
        detail("0101", "633006", QStringLiteral("Materiál"), "1,000.00", "749.50"),
        // A text longer than its column goes on in the row's next line, never cut.
        detail("0101", "637004", QStringLiteral("Služby a"), "2,500.00", "-100.00"),
        detail("", "", QStringLiteral("nájomné"), "", ""),
        sums(QStringLiteral("Spolu 0101 (2)"), "3,500.00", "649.50"),
        QStringLiteral("Stredisko 0102"),
        detail("0102", "633006", QStringLiteral("Materiál"), "500.00", "500.00"),
        sums(QStringLiteral("Spolu 0102 (1)"), "500.00", "500.00"),
        sums(QStringLiteral("Spolu"), "4,000.00", "1,149.50"),
        rightAligned(QStringLiteral("Strana 1 z 1")),
    };
    EXPECT_EQ(linesText(r.pages().first().lines()), linesText(expected));

}

TEST_F(ReportRun, CallerSettingsReplaceTheDefinitionsOwn)
{
    report::Report r;
    load(r);
    r.setFilter(QStringLiteral("hs = '0102'"));
    r.setOrder(QStringLiteral("pol desc"));
    EXPECT_TRUE(r.setVariable(QStringLiteral("kurz"), 2));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    const QStringList lines = r.pages().first().lines();
    const QStringList expected = {
        centred(QStringLiteral("Zostava")),
        QStringLiteral("Stav k 31.03.2026"),
        detail("HS", "Pol.", QStringLiteral("Popis"), "Rozpočet", "Zostatok"),
        QStringLiteral("Stredisko 0102"),
        detail("0102", "642001", QStringLiteral("Transfery"), "0.00", "0.00"),
        detail("0102", "633006", QStringLiteral("Materiál"), "250.00", "250.00"),
        sums(QStringLiteral("Spolu 0102 (2)"), "250.00", "250.00"),
        sums(QStringLiteral("Spolu"), "250.00", "250.00"),
        rightAligned(QStringLiteral("Strana 1 z 1")),
    };
    EXPECT_EQ(linesText(lines), linesText(expected));
    EXPECT_EQ(r.filter(), QStringLiteral("hs = '0102'"));
}

TEST_F(ReportRun, LongReportBreaksIntoPagesWithHeadersAndFooters)
{
    for (int i = 0; i < 150; ++i) {
        sql::Statement s(*connection, QStringLiteral("insert into rozpocet values (%1, %2, 'Riadok %3', 10, 1)")
                                          .arg(sql::quote(QStringLiteral("02%1").arg(i / 50, 2, 10, QChar(u'0'))),
                                               sql::quote(QString::number(700000 + i)))
                                          .arg(i));
        ASSERT_TRUE(s.execute());
    }
    report::Report r;
    load(r);
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    ASSERT_GE(r.pageCount(), 3);
    int details = 0;
    QString previousKey;
    for (const report::Page &p : r.pages()) {
        ASSERT_GE(p.bands.size(), 4);
        EXPECT_EQ(p.bands[0].kind, report::BandKind::Title);
        EXPECT_EQ(p.bands[2].kind, report::BandKind::ColumnHeader);
        EXPECT_EQ(p.bands.last().kind, report::BandKind::PageFooter);
        EXPECT_EQ(p.bands.last().text.trimmed(),
                  QStringLiteral("Strana %1 z %2").arg(p.number).arg(r.pageCount()));
        for (const report::Band &b : p.bands) {
            EXPECT_LE(b.y + b.height, r.layout().paperSize().height());
            if (b.kind == report::BandKind::Detail) {
                ++details;
                const QString key = b.text.left(11);
                EXPECT_LE(previousKey, key); // in order, none twice
                previousKey = key;
            }
        }
        // A group heading never stands last on a page.
        EXPECT_NE(p.bands[p.bands.size() - 2].kind, report::BandKind::GroupHeader);
    }
    EXPECT_EQ(details, 153);
    EXPECT_EQ(text(r.pages().last().lines()[r.pages().last().bands.size() - 2]),
              text(sums(QStringLiteral("Spolu"), "5,500.00", "2,499.50")));
}

// Long texts in a narrow column: 200 rows of 8,000 characters each lay out, every row's
// lines going on from page to page, and every word stands once on some page inside the room
// between the page header and the footer.
TEST_F(ReportRun, LongTextsInANarrowColumnGoOnFromPageToPageWordForWord)
{
    exec("create table dlhe (cislo int, text varchar(8000))");
    const int rows = 200, length = 8000;
    QStringList expected;
    for (int r = 0; r < rows; ++r) {
        QString t;
        for (int w = 0; t.size() < length; ++w) {
            // Words of many lengths, some of them longer than the column.
            const QString word = QStringLiteral("w%1x%2").arg(r).arg(w) + QString(w % 13 == 12 ? 30 : w % 7, u'a');
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        t = t.left(length).trimmed();
        expected << QString(t).remove(u' ');
        sql::Statement s(*connection, QStringLiteral("insert into dlhe values (%1, %2)").arg(r).arg(sql::quote(t)));
        ASSERT_TRUE(s.execute());
    }
    report::Report r;
    load(r, R"RPT([report]
name = Dlhé texty
font = Arial, 9

[data]
sql = select cislo, text from dlhe order by cislo

[page header]
title = "Dlhé texty"

[columns]
column = Číslo | cislo | 6  | right
column = Text  | text  | 20
column = Číslo | cislo | 60 | right

[page footer]
right = "Strana " + str(page(), 0) + " z " + str(pages(), 0)
)RPT");
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    // Each row's text as its lines give it back, page after page, blanks left out.
    QStringList printed;
    for (const report::Page &p : r.pages()) {
        double top = 0, bottom = r.layout().paperSize().height();
        for (const report::Band &b : p.bands) {
            if (b.kind == report::BandKind::Title || b.kind == report::BandKind::ColumnHeader)
                top = qMax(top, b.y + b.height);
            if (b.kind == report::BandKind::PageFooter)
                bottom = b.y;
        }
        for (const report::Band &b : p.bands) {
            if (b.kind != report::BandKind::Detail)
                continue;
            EXPECT_GE(b.y, top - 0.01);
            EXPECT_LE(b.y + b.height, bottom + 0.01) << "page " << p.number;
            ASSERT_EQ(b.cells.size(), 3);
            // A row's number stands on its first line only.
            if (!b.cells[0].text.isEmpty() || printed.isEmpty())
                printed << QString();
            for (const QString &line : b.cells[1].text.split(u'\n')) {
                EXPECT_LE(line.size(), 20);
                printed.last() += QString(line).remove(u' ');
            }
        }
    }
    ASSERT_EQ(printed.size(), rows);
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(printed[i], expected[i]) << "row " << i;
    EXPECT_GT(r.pageCount(), rows);
}

// Numbers, dates and codes that a definition's expression gives as text (a quantity kept as
// text, a birth number, a date) stand on one line as numbers do: whole where they fit, as
// stars where they do not, never broken; a text of words still goes on in further lines.
TEST_F(ReportRun, NumbersDatesAndCodesGivenAsTextAreNeverBroken)
{
    exec("create table riadky (mnozstvo varchar(20), kod varchar(12), datum varchar(10), predmet varchar(60))");
    exec("insert into riadky values ('99999999.99', '800101/1234', '15.12.2026', 'Papier A4 do tlačiarní')");
    exec("insert into riadky values ('12.5', 'SK31', '1.1.2026', 'Papier-A4')");
    report::Report r;
    load(r, R"RPT([report]
name = Riadky
font = Arial, 9

[data]
sql = select mnozstvo, kod, datum, predmet from riadky

[columns]
column = Množstvo | trim(mnozstvo) | 9  | right
column = Kód      | kod            | 10 | right
column = Dátum    | datum          | 8  | right
column = Predmet  | predmet        | 9  | right
)RPT");
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    QList<QStringList> rows;
    for (const report::Page &p : r.pages())
        for (const report::Band &b : p.bands)
            if (b.kind == report::BandKind::Detail) {
                QStringList cells;
                for (const report::Cell &c : b.cells)
                    cells << c.text;
                rows << cells;
            }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{QStringLiteral("*********"), QStringLiteral("**********"),
                                              QStringLiteral("********")}));
    EXPECT_TRUE(rows[0][3].contains(u'\n')) << rows[0][3].toStdString();
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("12.5"), QStringLiteral("SK31"), QStringLiteral("1.1.2026"),
                                    QStringLiteral("Papier-A4")}));
}

TEST_F(ReportRun, FailuresAreMessagesNamingTheirCause)
{
    report::Report r;
    load(r, "[data]\nsql = select hs from nosuchtable\n[columns]\ncolumn = HS | hs | 4\n");
    EXPECT_FALSE(r.run());
    EXPECT_TRUE(r.errorText().contains(QStringLiteral("nosuchtable"))) << r.errorText().toStdString();

    load(r, "[data]\nsql = select hs from rozpocet\n[columns]\ncolumn = HS | hs | 4\ncolumn = X | nosuch + 1 | 4\n");
    EXPECT_FALSE(r.run());
    EXPECT_EQ(r.errorText(), QStringLiteral("rozpocet, line 5: column \"X\": unknown field or variable \"nosuch\""));

    report::Report noConnection;
    ASSERT_TRUE(noConnection.load(QString::fromUtf8(budgetDefinition), QStringLiteral("rozpocet.rpt")));
    EXPECT_FALSE(noConnection.run());
    EXPECT_TRUE(noConnection.errorText().contains(QStringLiteral("no database connection")));
}

// A definition's data source reads and nothing else: a second statement in its SQL or in
// the filter a caller gives is refused before anything runs, and the table keeps its rows.
TEST_F(ReportRun, ADataSourceThatWouldWriteIsRefusedAndChangesNothing)
{
    report::Report r;
    for (const char *sql : {"select hs from rozpocet; delete from rozpocet",
                            // one select to the server, which nests comments, and to the engine,
                            // but not to a reader that ends a comment at its first */
                            "select hs from rozpocet /* /* */ ; delete from rozpocet -- */ */"}) {
        const QByteArray definition = "[data]\nsql = " + QByteArray(sql) + "\n[columns]\ncolumn = HS | hs | 4\n";
        load(r, definition.constData());
        EXPECT_FALSE(r.run()) << sql;
        EXPECT_TRUE(r.errorText().contains(QStringLiteral("one select"))) << r.errorText().toStdString();
    }

    load(r);
    r.setFilter(QStringLiteral("1 = 1) as x; delete from rozpocet; select * from (select 1 as hs"));
    EXPECT_FALSE(r.run());

    load(r);
    r.setFilter(QString());
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    sql::Select count(*connection, QStringLiteral("select count(*) as n from rozpocet"));
    ASSERT_TRUE(count.execute());
    EXPECT_EQ(count.fieldGet(QStringLiteral("n")).toInt(), 4);
}

// A date the data source computes is a date, as the server types it: dtoc() gives it, also
// where the caller's filter and order read the statement as a derived table.
TEST_F(ReportRun, ADateTheDataSourceComputesIsADate)
{
    exec("create table faktury (cislo char(6), prijata datetime)");
    exec("insert into faktury values ('F1', '2026-03-02 09:30:00')");
    const char *definition = "[data]\n"
                             "sql = select cislo, dateadd(day, 30, prijata) as splatnost, eomonth(prijata) as koniec "
                             "from faktury\n"
                             "[columns]\n"
                             "column = Číslo | cislo | 6\n"
                             "column = Splatnosť | dtoc(splatnost) | 10\n"
                             "column = Koniec | dtoc(koniec) | 10\n";
    for (const QString &filter : {QString(), QStringLiteral("cislo = 'F1'")}) {
        report::Report r;
        load(r, definition);
        r.setFilter(filter);
        r.setOrder(filter.isEmpty() ? QString() : QStringLiteral("splatnost"));
        ASSERT_TRUE(r.run()) << r.errorText().toStdString();
        const QString line = columns({{QStringLiteral("F1"), 6, Align::Left},
                                      {QStringLiteral("01.04.2026"), 10, Align::Left},
                                      {QStringLiteral("31.03.2026"), 10, Align::Left}});
        EXPECT_TRUE(r.pages().first().lines().contains(line))
            << filter.toStdString() << ": " << r.pages().first().lines().join(u'|').toStdString();
    }
}

// An empty result still gives one page with its headings and zero totals.
TEST_F(ReportRun, EmptyResultGivesOnePage)
{
    report::Report r;
    load(r);
    r.setFilter(QStringLiteral("hs = '9999'"));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(linesText(r.pages().first().lines().mid(2)),
              linesText({detail("HS", "Pol.", QStringLiteral("Popis"), "Rozpočet", "Zostatok"),
                           sums(QStringLiteral("Spolu"), "0.00", "0.00"), rightAligned(QStringLiteral("Strana 1 z 1"))}));
}

// A dBase source: the table named by a Windows path under a mapped drive, a filter
// expression and an order of fields.
TEST(ReportDbf, ReadsTheTableThroughItsWindowsPath)
{
    QTemporaryDir drive;
    os::setDriveRoot(u'c', drive.path());
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(drive.filePath(QStringLiteral("zoznam.dbf")),
                             {{QStringLiteral("meno"), 'C', 20, 0}, {QStringLiteral("suma"), 'N', 10, 2}}));
        const QList<QPair<QString, double>> rows = {
            {QStringLiteral("Šťastný"), 12.5}, {QStringLiteral("Adam"), 5}, {QStringLiteral("Žofia"), 100}};
        for (const auto &[meno, suma] : rows) {
            ASSERT_TRUE(t.append());
            t.put(QStringLiteral("meno"), meno);
            t.put(QStringLiteral("suma"), suma);
        }
        ASSERT_TRUE(t.close());
    }
    report::Report r;
    ASSERT_TRUE(r.load(QStringLiteral("[data]\ntable = C:\\ZOZNAM.DBF\nfilter = suma > 10\norder = meno desc\n"
                                      "[columns]\ncolumn = Meno | meno | 10\ncolumn = Suma | suma | 8 | | 9,999.99\n"
                                      "[totals]\nsum = suma\n"),
                       QStringLiteral("zoznam.rpt")))
        << r.errorText().toStdString();
    EXPECT_EQ(r.sections().first().driver, QStringLiteral("DBF"));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    EXPECT_EQ(linesText(r.pages().first().lines()),
              linesText({QStringLiteral("Meno           Suma"), QStringLiteral("Žofia        100.00"),
                         QStringLiteral("Šťastný       12.50"), QStringLiteral("             112.50")}));
    os::clearDriveRoots();
}

// A definition's select that passes the read-only check may still read more than a
// workstation's memory holds (30 columns of 8,000 characters over a million rows): the run
// ends with a message naming the bound, never with the process. The run is made in a process
// of its own whose address space is bounded, so that it cannot take the machine's memory.
TEST(ReportMemory, RowsBeyondTheBoundEndTheRunWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto runReport = [] {
        const rlimit bound{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &bound);
        QTemporaryDir dir;
        sql::Connection c(sql::ConnectionSettings::fromDataSource(dir.filePath(QStringLiteral("vela.db"))));
        if (!c.connect())
            std::_Exit(2);
        QString values;
        for (int i = 0; i < 100; ++i)
            values += (i ? QStringLiteral(", (") : QStringLiteral("(")) + QString::number(i) + u')';
        sql::Statement made(c, QStringLiteral("create table sto (i int)"));
        sql::Statement filled(c, QStringLiteral("insert into sto values ") + values);
        if (!made.execute() || !filled.execute())
            std::_Exit(3);
        QString columns;
        for (int i = 1; i <= 30; ++i)
            columns += (i > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("replicate('x', 8000) as c%1").arg(i);
        report::Report r;
        if (!r.load(QStringLiteral("[report]\nname = Veľa\n\n[data]\nsql = select ") + columns
                        + QStringLiteral(" from sto a, sto b, sto c\n\n[columns]\ncolumn = C1 | c1 | 10\n"),
                    QStringLiteral("vela.rpt")))
            std::_Exit(4);
        r.setConnection(&c);
        const bool ran = r.run();
        std::fprintf(stderr, "%s\n", r.errorText().toUtf8().constData());
        std::_Exit(ran ? 5 : 0);
    };
    EXPECT_EXIT(runReport(), ::testing::ExitedWithCode(0), "256 MB");
}
