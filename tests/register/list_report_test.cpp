// The register's list reports over the demo office: "Tlač" copies the listed rows into the
// agenda's report table and shows its definition in the report preview (driven through the
// test presenter, saved as a PDF); "PDF" asks for a period and hands the year's orders of
// that period to the orders PDF service.

#include "core/KlucHesiel.h"
#include "platform/rt/crypt.h"
#include "printing/Tlac.h"
#include "platform/report/preview.h"
#include "platform/services/loopback_server.h"
#include "register/ZaklOknoZostava.h"
#include "register_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include "support/test_paths.h"

namespace {

using gui::testing::click;

class ListReportTest : public RegisterWindowFixture {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        registrujTlac();
    }

    // The shipped list definitions in a template folder of the office's own (after start).
    void templates(bool withOrders = true)
    {
        const QString dir = filePath(QStringLiteral("vzory"));
        QDir().mkpath(dir);
        for (const char *name : {"Objednavky_rpt.RPT", "dod_zmluvy_rpt.RPT", "rozne_rpt.RPT", "platobne_rpt.RPT"}) {
            if (!withOrders && qstrcmp(name, "Objednavky_rpt.RPT") == 0)
                continue;
            QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/reports/")) + QString::fromLatin1(name),
                        dir + QLatin1Char('/') + QString::fromLatin1(name));
        }
        G_TEMPLATE_DIR = dir;
    }

    // A column of a table, row by row in the order the rows are stored.
    QStringList rows(const QString &table, const QString &column = QStringLiteral("cislo"))
    {
        QStringList out;
        sql::Select s(db(), QStringLiteral("select ") + column + QStringLiteral(" from ") + table);
        if (!s.execute())
            return {QStringLiteral("<") + s.errorInfo().text() + QStringLiteral(">")};
        for (int i = 1; i <= s.recCount(); ++i)
            out << s.row(i).value(0).toString().trimmed();
        return out;
    }

    // Runs "Tlač" of the window; the preview is checked and saved as a PDF into pdf.
    void tlac(W_ZAKL &w, const QString &pdf, int *pages)
    {
        presenter_->onDialog([this, pdf, pages](gui::DialogWindow &d) {
            auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
            ASSERT_NE(preview, nullptr);
            *pages = preview->pageCount();
            titleInPreview_ = G_REPORT_TITLE;
            presenter_->answerFile(pdf);
            preview->savePdf();
        });
        w.dispatchCommand(QStringLiteral("_TLAČ"));
    }

    QString titleInPreview_; // the process-wide title while the preview was shown
};

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    return int(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page>>")
               + data.count("/Type /Page ") + data.count("/Type/Page\n") + data.count("/Type/Page/")
               + data.count("/Type/Page>>"));
}

struct ReportCase {
    const char *agenda;
    const char *user;
    const char *sort;  // radio of the sort order; nullptr: the user's stored choice
    const char *filter; // the user filter in force
    const char *table;
    const char *title;
};

TEST_F(ListReportTest, TheReportTableHoldsTheListedRowsInTheListsOrderAndThePreviewSavesAPdf)
{
    const ReportCase cases[] = {
        {"objednavky", "SPRAVCA", nullptr, "", "objednavky_rpt", "Zostava objednávok"},
        {"objednavky", "SPRAVCA", "RBSUMA", "p_dan > 150", "objednavky_rpt", "Zostava objednávok"},
        // The restricted user's report holds only the orders of their centres.
        {"objednavky", "REFERENT", "RBMENO", "", "objednavky_rpt", "Zostava objednávok"},
        {"dod_zmluvy", "SPRAVCA", nullptr, "", "dod_zmluvy_rpt", "Zostava dodávateľských zmlúv"},
        {"rozne", "SPRAVCA", nullptr, "", "rozne_rpt", "Zostava Rôzne"},
        {"platobne", "SPRAVCA", "RBSUMA", "", "platobne_rpt", "Zostava Platobné poukazy"},
    };
    int n = 0;
    for (const ReportCase &c : cases) {
        SCOPED_TRACE(std::string(c.agenda) + " " + c.user + " " + (c.sort ? c.sort : "-") + " " + c.filter);
        windows_.clear();
        app_.reset();
        ASSERT_TRUE(start(QString::fromLatin1(c.user))) << boxes();
        templates();
        W_ZAKL *w = open(QString::fromLatin1(c.agenda));
        ASSERT_NE(w, nullptr);
        if (c.sort)
            click((*w)[QString::fromLatin1(c.sort)]);
        G_REGISTER_FILTER = QString::fromUtf8(c.filter);
        ASSERT_NE(w->METREFRES(QStringLiteral("Z")), nullptr) << boxes();
        const QStringList listed = column(*w, QStringLiteral("CISLO"));
        ASSERT_FALSE(listed.isEmpty());
        presenter_->clear();

        const QString pdf = filePath(QStringLiteral("zostava%1.pdf").arg(++n));
        int pages = 0;
        tlac(*w, pdf, &pages);
        EXPECT_EQ(presenter_->dialogsRun(), 1);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), listed);
        EXPECT_EQ(titleInPreview_, QString::fromUtf8(c.title));
        EXPECT_TRUE(G_REPORT_TITLE.isEmpty()); // the title counts for this report only
        EXPECT_GE(pages, 1);
        EXPECT_GE(pdfPages(pdf), 1) << pdf.toStdString();
        if (QString::fromLatin1(c.user) == QLatin1String("REFERENT")) {
            EXPECT_EQ(listed.size(), 3);
            for (const QString &hs : rows(QString::fromLatin1(c.table), QStringLiteral("hs")))
                EXPECT_TRUE(hs == QLatin1String("0300") || hs == QLatin1String("0400")) << hs.toStdString();
        }
    }
}

TEST_F(ListReportTest, TwoWindowsWithDifferentConditionsEachPrintTheirOwnList)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    W_ZAKL *a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->METREFRES(QStringLiteral("Z")), nullptr) << boxes();
    const QStringList listedA = column(*a, QStringLiteral("CISLO"));
    ASSERT_EQ(listedA.size(), 6);

    // The second window refreshes last, with a condition of its own. ("Objednávky" brings the
    // open register forward; the shell's opening of a register window makes a second one.)
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    G_SHELL->OPENZAKL();
    auto *b = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    G_REGISTER_FILTER = QStringLiteral("cislo between 2 and 5");
    ASSERT_NE(b->METREFRES(QStringLiteral("Z")), nullptr) << boxes();
    const QStringList listedB = column(*b, QStringLiteral("CISLO"));
    ASSERT_EQ(listedB.size(), 4);
    presenter_->clear();

    int pages = 0;
    tlac(*a, filePath(QStringLiteral("a.pdf")), &pages);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), listedA);
    tlac(*b, filePath(QStringLiteral("b.pdf")), &pages);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), listedB);
    tlac(*a, filePath(QStringLiteral("a2.pdf")), &pages);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), listedA);
    EXPECT_EQ(presenter_->dialogsRun(), 3);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(ListReportTest, TheInstallationNameChoosesTheSchema)
{
    const struct {
        const char *title;
        const char *schema;
    } cases[] = {{"Lindavka - objednávky", "dbo"}, {"Lindavka", "dbo"}, {"Lindav", "qj"}, {"Lomnava", "qj"}, {"", "qj"}};
    const QString saved = G_APP_TITLE;
    for (const auto &c : cases) {
        G_APP_TITLE = G_OFFICE_NAME = QString::fromUtf8(c.title);
        EXPECT_EQ(schemaZostavy(), QString::fromLatin1(c.schema)) << c.title;
    }
    G_APP_TITLE = saved;
    G_OFFICE_NAME.clear();
}

TEST_F(ListReportTest, AReportOfTheDeletedViewHoldsTheDeletedRows)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    const QString t = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("delete from ") + t + QStringLiteral("_delete"));
    exec(presun(QStringLiteral("objednavky"), t + QStringLiteral("_delete"), t, QStringLiteral("cislo=4")));
    exec(QStringLiteral("delete from ") + t + QStringLiteral(" where cislo=4"));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    click((*w)[QStringLiteral("RBVYMAZANE")]);
    ASSERT_NE(w->METREFRES(QStringLiteral("Z")), nullptr) << boxes();
    ASSERT_EQ(column(*w, QStringLiteral("CISLO")), QStringList{QStringLiteral("4")});
    presenter_->clear();
    int pages = 0;
    tlac(*w, filePath(QStringLiteral("vymazane.pdf")), &pages);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), QStringList{QStringLiteral("4")});
}

TEST_F(ListReportTest, FailuresAreSaidAndLeaveThePreviousReportTable)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    templates();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    int pages = 0;
    tlac(*w, filePath(QStringLiteral("prvy.pdf")), &pages);
    const QStringList before = rows(QStringLiteral("objednavky_rpt"));
    ASSERT_EQ(before.size(), 6);

    // Nothing listed: nothing written, no preview.
    G_REGISTER_FILTER = QStringLiteral("p_dan < 0");
    w->METREFRES(QStringLiteral("Z"));
    presenter_->clear();
    EXPECT_FALSE(tlacZoznamu(*w));
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>{QStringLiteral("UPOZORNENIE: Žiadne záznamy pre tlač")});
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), before);

    // A list query that fails: the database's box, then what was not done, in words.
    presenter_->clear();
    EXPECT_FALSE(tlacZoznamu(*w, QStringLiteral("select * from objednavky") + suffix() + QStringLiteral(" where nosuchcolumn=1"),
                             w->zoradenieRegistra()));
    ASSERT_EQ(presenter_->boxes().size(), 2u) << boxes();
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_EQ(presenter_->captionsAndTexts().back(),
              QStringLiteral("Tlač zoznamu - chyba: Zoznam sa nedá prečítať z databázy; zostava nie je vytlačená."));
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), before);

    // A copy that fails (the list's conditions name the list's alias): the executor's box,
    // the drop rolled back with it, no preview.
    presenter_->clear();
    EXPECT_FALSE(tlacZoznamu(*w, QStringLiteral("select * from objednavky") + suffix() + QStringLiteral(" T where T.cislo<3"),
                             QStringLiteral(" ORDER BY cislo")));
    EXPECT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->captionsAndTexts().back(),
              QStringLiteral("Tlač zoznamu - chyba: Údaje pre zostavu sa nedajú pripraviť; zostava nie je vytlačená."));
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")), before);

    // The orders definition missing: the table is written, the definition named.
    G_REGISTER_FILTER = QStringLiteral("cislo < 3");
    w->METREFRES(QStringLiteral("Z"));
    QFile::remove(filePath(QStringLiteral("vzory/Objednavky_rpt.RPT")));
    presenter_->clear();
    EXPECT_FALSE(tlacZoznamu(*w));
    EXPECT_EQ(presenter_->captionsAndTexts(),
              std::vector<QString>{QStringLiteral("Upozornenie: Zostava ") + G_TEMPLATE_DIR
                                   + QStringLiteral("\\Objednavky_rpt.RPT sa nenašla")});
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_EQ(rows(QStringLiteral("objednavky_rpt")).size(), 2);
}

TEST_F(ListReportTest, ThePdfQueryTakesTheOrdersOfThePeriod)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('PDF_ADRESA', 'Obec O''Hara, Hlavná 1, 900 01 Obec')"));
    const int y = year().toInt();
    const struct {
        QDate od, to;
        QStringList orders;
    } cases[] = {
        {QDate(y, 1, 12), QDate(y, 1, 20), {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {QDate(y, 1, 15), QDate(y, 1, 15), {QStringLiteral("3")}},
        {QDate(y, 1, 20), QDate(y, 1, 12), {}},
        {QDate(y, 1, 12), QDate(), {}},
    };
    for (const auto &c : cases) {
        const QString q = dotazPdfObjednavok(c.od, c.to);
        SCOPED_TRACE(q.toStdString());
        EXPECT_EQ(rows(QStringLiteral("(") + q + QStringLiteral(") as x order by cislo")), c.orders);
        if (!c.orders.isEmpty()) {
            EXPECT_EQ(value(QStringLiteral("select top 1 nf1 from (") + q + QStringLiteral(") as x")).toString(),
                      QStringLiteral("Obec O'Hara, Hlavná 1, 900 01 Obec"));
        }
    }
}

TEST_F(ListReportTest, ThePdfCommandAsksForThePeriodAndCallsTheOrdersService)
{
    LoopbackServer server({{200, R"({"ok":false,"error":"Žiadne objednávky v období"})"}});
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_URL', '%1')").arg(server.url(QStringLiteral("/brana"))));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // The orders PDF's database login, as the office keeps it: the password scrambled under the
    // workstation's key.
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('PDF_LOGIN', 'pdf')"));
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('PDF_HESLO', ")
         + sql::quote(rt::crypt(QStringLiteral("Pdf-Heslo-3"), klucHesiel(QStringLiteral("KLUC_HESIEL")))) + u')');
    // The database the PDF is made from lies on the office's server (the demo's DEMO), which
    // the workstation names as one its logins may go to, with the gateway on this computer.
    (g_startedWithUzivIni ? g_parameurGeneral : g_objednavkyIni)
        .insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1:%1, demo").arg(server.port()));
    // The workstation the administrator asked to move the office's older forms to seals.
    (g_startedWithUzivIni ? g_parameurGeneral : g_objednavkyIni)
        .insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    const int y = year().toInt();

    // Návrat: nothing happens.
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    presenter_->clear();
    presenter_->onDialog([](gui::DialogWindow &d) { d.dispatchCommand(QStringLiteral("NÁVRAT")); });
    w->dispatchCommand(QStringLiteral("TLACPDF"));
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    EXPECT_TRUE(server.received().isEmpty());

    // OK with a period: the service gets the query and both dates; its refusal is said.
    presenter_->onDialog([y](gui::DialogWindow &d) {
        d[QStringLiteral("ODDATUM")].setValue(QDate(y, 1, 12));
        d[QStringLiteral("PODATUM")].setValue(QDate(y, 1, 20));
        d.dispatchCommand(QStringLiteral("OK"));
    });
    w->dispatchCommand(QStringLiteral("TLACPDF"));
    EXPECT_EQ(presenter_->captionsAndTexts(),
              std::vector<QString>{QStringLiteral("Zoznam objednávok v PDF - chyba: Žiadne objednávky v období")});
    ASSERT_EQ(server.received().size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(server.received().first().body).object();
    EXPECT_EQ(sent.value("query").toString(), dotazPdfObjednavok(QDate(y, 1, 12), QDate(y, 1, 20)));
    EXPECT_EQ(sent.value("query").toString().count(QStringLiteral("objednavky") + year() + QStringLiteral(" where")), 1);

    // Another agenda has no PDF list.
    W_ZAKL *r = open(QStringLiteral("rozne"));
    ASSERT_NE(r, nullptr);
    presenter_->clear();
    presenter_->onDialog([y](gui::DialogWindow &d) {
        d[QStringLiteral("ODDATUM")].setValue(QDate(y, 1, 12));
        d.dispatchCommand(QStringLiteral("OK"));
    });
    r->dispatchCommand(QStringLiteral("TLACPDF"));
    EXPECT_EQ(presenter_->captionsAndTexts(),
              std::vector<QString>{QStringLiteral("Oznámenie: Tlač PDF pre tento druh dokladov nie je zapojená.")});
    EXPECT_EQ(server.received().size(), 1);
}

} // namespace
