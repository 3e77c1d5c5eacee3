// The direct print of the register's current record: the one-record merge table
// hrmtlac.dbf in the print output folder, filled from the demo order or a voucher, read
// back field by field, and merged with the shipped templates.

#include "print_fixture.h"

#include "platform/dbf/table.h"
#include "platform/report/preview.h"
#include "platform/rt/codepage.h"
#include "printing/TlacPriama.h"
#include "platform/services/loopback_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "support/test_paths.h"

namespace {

// Prints one record through tlacPriamaZaznamu and checks it at two points: the one-record table
// read back from disk, and the document or preview that reaches the user. SetUp turns the SQL
// route off and creates the output folder; a test changes globals or database rows before it
// prints. Orders are addressed by tmst(1), while voucher() writes its own row and returns the key.
// Some tests call otvorHrmtlac and naplnHrmtlacObjednavka directly to see the table without a
// merge. Message boxes gather in the presenter and documents in shown_, so a test that prints
// repeatedly must clear whatever it counts.
class DirectPrintTest : public PrintFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp leaves only that function, so the fatal state has to
        // be asked for here before its folders and database are used.
        PrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_PRINT_THROUGH_SQL = false;
        // The program gets a Windows path while the test works under drive_c in its own folder.
        // Both must name the same place: c:\tlac\hrmtlac here is drive_c/tlac/hrmtlac in the
        // mkpath below and in dbfPath().
        G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
        QDir().mkpath(filePath(QStringLiteral("drive_c/tlac/hrmtlac")));
        QDir().mkpath(filePath(QStringLiteral("drive_c/vzory/Platobne")));
        // The voucher template goes into the template folder's Platobne subfolder, which has to
        // exist first because QFile::copy does not create folders.
        QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/Platobne/Poukaz.docx")),
                    filePath(QStringLiteral("drive_c/vzory/Platobne/Poukaz.docx")));
    }
    QString dbfPath() const { return filePath(QStringLiteral("drive_c/tlac/hrmtlac/hrmtlac.dbf")); }
    // Leaves exactly one voucher in the year's table and returns its tmst, the key the print is
    // called with. The amount goes into the SQL unquoted, so it must be a valid number with a
    // decimal point, such as 1234.05; ucet and ulica are quoted and may hold other text.
    QString voucher(const QString &amount, const QString &ucet = QStringLiteral("231001"), const QString &ulica = QStringLiteral("Hlavná 5"))
    {
        const QString key = QStringLiteral("04 Feb ") + year() + QStringLiteral(" 10:00:00:000");
        // The key is the same on each call, so the table is emptied first. Tests can then call
        // this in a loop, and a later update without a where clause touches just this voucher.
        exec(QStringLiteral("delete from platobne") + year());
        exec(QStringLiteral("insert into platobne") + year()
             + QStringLiteral(" (tmst, cislo, rodcis, priezvisko, ulica, pscmesto, predmet, datvystav, p_dan, pozn, od, sk, tr, pt, pol, hs, "
                              "cmbRozp, UhrFakt, SumaFakt, zvysp_dan, ucet, DruhPlatby, zdroj, kodeu) values (")
             + sql::quote(key) + QStringLiteral(", 'P7', '42', 'Eva Lukáčová', ") + sql::quote(ulica)
             + QStringLiteral(", '811 01 Bratislava', 'Príspevok na stravu', '04.02.") + year() + QStringLiteral("', ") + amount
             + QStringLiteral(", 'pozn', '10', '2', '0', '1', '642026', '0900', 'Sociálne dávky', 10, 20, 30, ") + sql::quote(ucet)
             + QStringLiteral(", 'v hotovosti', '41', '1.1')"));
        return key;
    }
};

} // namespace

// Checks the stored forms and not only the values: the amounts are texts right-aligned to 14
// characters, so "157.00" carries eight leading blanks. The three amounts belong together, as
// 157.00 including VAT holds 26.17 of VAT and leaves 130.83.
TEST_F(DirectPrintTest, TheOrderRecordIsWrittenFieldByField)
{
    // The two settings differ on purpose, so a column formatted with the wrong one shows.
    // mnozstvo1 must end in two decimals and spolu1 must have four.
    G_QUANTITY_DECIMALS = 2;
    G_TOTAL_DECIMALS = 4;
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    dbf::Table t;
    ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly)) << t.errorString().toStdString();
    EXPECT_EQ(t.fieldCount(), 97);
    EXPECT_EQ(t.codePage(), rt::CodePage::Windows1250);
    ASSERT_EQ(t.recordCount(), 1);
    t.goTop();
    EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_EQ(t.get(QStringLiteral("cislo")).toDouble(), 1.0);
    EXPECT_EQ(t.get(QStringLiteral("predmet1")).toString(), QStringLiteral("Kancelársky papier A4, 80 g"));
    EXPECT_EQ(t.get(QStringLiteral("p_dan")).toString(), QStringLiteral("        157.00"));
    EXPECT_EQ(t.get(QStringLiteral("DPH")).toString(), QStringLiteral("         26.17"));
    EXPECT_EQ(t.get(QStringLiteral("bezDPH")).toString(), QStringLiteral("        130.83"));
    EXPECT_EQ(t.get(QStringLiteral("mnozstvo1")).toString().size(), 8);
    EXPECT_TRUE(t.get(QStringLiteral("mnozstvo1")).toString().endsWith(QStringLiteral(".00")));
    // Totals in 4 decimals, VAT always in 2.
    const QString spolu1 = t.get(QStringLiteral("spolu1")).toString();
    EXPECT_EQ(spolu1.size(), 14);
    // section(u'.', 1) is the text after the first decimal point, so its size is the number of
    // decimals written. A text without a point would give 0.
    EXPECT_EQ(spolu1.section(u'.', 1).size(), 4);
    EXPECT_EQ(t.get(QStringLiteral("dph1")).toString().section(u'.', 1).size(), 2);
    // The order table's suffix begins with the four digits of the year, and rok must hold the same
    // four.
    EXPECT_EQ(t.get(QStringLiteral("rok")).toString(), suffix().left(4));
    EXPECT_EQ(t.get(QStringLiteral("oddelenie")).toString(), G_PRINT_DEPARTMENT);
    const int jc = t.fieldIndex(QStringLiteral("jcena1"));
    EXPECT_EQ(t.fields().at(jc).length, 10);
    EXPECT_EQ(t.fields().at(jc).decimals, 2);
}

// Repeats the fill for both template types and both states of G_NO_ANSI2, since neither may change
// the encoding. The names hold accented letters, which would come back altered if the text and the
// header's code page disagreed.
TEST_F(DirectPrintTest, EveryRouteWritesTheTextsInTheTablesOwnCodePage)
{
    // The merge and the report definitions read the table by the code page of its header:
    // a text written in any other would print garbled.
    const struct {
        const char *type;
        bool noAnsi2;
    } cases[] = {{"DOCX", false}, {"DOCX", true}, {"RPT", false}, {"RPT", true}};
    for (const auto &c : cases) {
        G_TEMPLATE_TYPE = QString::fromLatin1(c.type);
        G_NO_ANSI2 = c.noAnsi2;
        dbf::Table t;
        // The layout opened here has to match the last argument of the fill: objednavka goes with
        // false, objednavka15 with true.
        ASSERT_TRUE(otvorHrmtlac(t, HrmtlacRozlozenie::objednavka));
        ASSERT_TRUE(naplnHrmtlacObjednavka(t, tmst(1), false).zapisana) << boxes().join(u'\n').toStdString();
        // The table is opened again by its path, so the checks below rest on the header and record
        // in the file, as a merge would read them.
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        EXPECT_EQ(t.codePage(), rt::CodePage::Windows1250);
        t.goTop();
        EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), QStringLiteral("Kancelária Plus s.r.o.")) << c.type << c.noAnsi2;
        EXPECT_EQ(t.get(QStringLiteral("predmet1")).toString(), QStringLiteral("Kancelársky papier A4, 80 g")) << c.type;
        EXPECT_EQ(t.get(QStringLiteral("oddelenie")).toString().trimmed(), G_PRINT_DEPARTMENT) << c.type;
        t.close();
    }
}

// Follows the order from the table into the merged document. A merge field that was not replaced
// shows in Word as its name between « and », so finding no « means no such placeholder is left in
// the text.
TEST_F(DirectPrintTest, TheOrderIsMergedFromTheLocalTableAndShown)
{
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    ASSERT_EQ(shown_.files.size(), 1);
    const QString text = docxText(shown_.files.first());
    EXPECT_TRUE(text.contains(QStringLiteral("Kancelária Plus s.r.o."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kancelársky papier A4, 80 g")));
    EXPECT_TRUE(text.contains(QStringLiteral("157.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("«"))) << text.toStdString();
}

TEST_F(DirectPrintTest, ItemAndTextOrdersPrintThroughTheShippedReportDefinitions)
{
    // The shipped definitions in the template folder, as an office installs them.
    for (const char *name : {"Objednavka.rpt", "ObjednavkaT.rpt"})
        ASSERT_TRUE(QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/reports/Objed/")) + QLatin1String(name),
                                filePath(QStringLiteral("drive_c/vzory/Objed/")) + QLatin1String(name)));
    G_TEMPLATE_TYPE = QStringLiteral("RPT");
    const struct {
        const char *textFlag;
        const char *expected;
    } cases[] = {{".F.", "Zakladače pákové"}, {".T.", "Dodávka tonerov do kancelárie starostu"}};
    // The text is stored once and stays in the row for both cases. Between them only chktextova
    // changes, so the flag alone must decide whether the items or the text are printed.
    exec(QStringLiteral("update objednavky") + suffix()
         + QStringLiteral(" set textovacast='Dodávka tonerov do kancelárie starostu' where cislo=1"));
    for (const auto &c : cases) {
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chktextova=")
             + sql::quote(QString::fromLatin1(c.textFlag)) + QStringLiteral(" where cislo=1"));
        QString text;
        presenter_->clear();
        // The preview is a dialog that opens while the print is running, so the handler has to be
        // set before the print call. It collects the lines of all pages into text, which the
        // checks read afterwards.
        presenter_->onDialog([&text](gui::DialogWindow &d) {
            auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
            // ASSERT_NE leaves only the lambda. If another kind of dialog opens, text stays empty
            // and the checks after the print fail as well.
            ASSERT_NE(preview, nullptr);
            for (const report::Page &page : preview->report().pages())
                text += page.lines().join(u'\n') + u'\n';
        });
        ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        for (const QString &part : {QStringLiteral("Kancelária Plus s.r.o."), QStringLiteral("040 01 Košice"),
                                    QString::fromUtf8(c.expected), QStringLiteral("157.00"), G_PRINT_DEPARTMENT})
            EXPECT_TRUE(text.contains(part)) << c.textFlag << ' ' << part.toStdString() << " in:\n" << text.toStdString();
    }
}

TEST_F(DirectPrintTest, AMissingOutputFolderStopsThePrint)
{
    // SetUp created only the hrmtlac folder under tlac, so this one does not exist. The print must
    // end with false and a box about opening the table, before any document is shown.
    G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\chyba");
    EXPECT_FALSE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    EXPECT_TRUE(boxes().join(u'\n').contains(QStringLiteral("Chyba pri otvorení"))) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(shown_.files.isEmpty());
}

// Traces 1234.05 through the voucher table: p_dan takes "1234", cent takes "05", and slovom spells
// the whole euros as one word followed by " Eur". The cents have their own words in slovomce.
TEST_F(DirectPrintTest, AVoucherIsPrintedWithTheAmountInWords)
{
    // pol becomes "642026/01" for this department together with the default ucet 231001.
    // VoucherAmountsAndItems changes one of the two at a time, and there the "/01" is gone.
    G_PRINT_DEPARTMENT = QStringLiteral("Oddelenie sociálnych vecí");
    const QString key = voucher(QStringLiteral("1234.05"));
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač plat.pouk."), key)) << boxes().join(u'\n').toStdString();
    dbf::Table t;
    ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
    EXPECT_EQ(t.fieldCount(), 25);
    t.goTop();
    EXPECT_EQ(t.get(QStringLiteral("p_dan")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(t.get(QStringLiteral("cent")).toString(), QStringLiteral("05"));
    const QString slovom = t.get(QStringLiteral("slovom")).toString();
    EXPECT_EQ(slovom, QStringLiteral("JEDENTISÍCDVESTOTRIDSAŤŠTYRI Eur"));
    EXPECT_TRUE(t.get(QStringLiteral("slovomce")).toString().endsWith(QStringLiteral(" cent")))
        << t.get(QStringLiteral("slovomce")).toString().toStdString();
    // Name, street and town are joined by commas without blanks after them, in the one field
    // priezv.
    EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), QStringLiteral("Eva Lukáčová,Hlavná 5,811 01 Bratislava"));
    EXPECT_EQ(t.get(QStringLiteral("pol")).toString(), QStringLiteral("642026/01"));
    EXPECT_EQ(t.get(QStringLiteral("uhrfakt")).toString(), QStringLiteral("         10.00"));
    EXPECT_EQ(t.get(QStringLiteral("cislo")).toString(), QStringLiteral("P7"));
    t.close();
    ASSERT_EQ(shown_.files.size(), 1) << boxes().join(u'\n').toStdString();
    const QString text = docxText(shown_.files.first());
    EXPECT_TRUE(text.contains(slovom)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eva Lukáčová")));
}

// A voucher below 0 (money returned) says "MÍNUS" in words, with its euros, and a voucher
// below 0 of cents alone says it with its cents.
TEST_F(DirectPrintTest, ANegativeVoucherSaysMinusInWords)
{
    struct Case {
        const char *amount;
        const char *euros;
        const char *cents;
    };
    // MÍNUS is said once, with the first part that has words. -1234.05 gives it to the euros and
    // leaves "PÄŤ cent" plain, while -0.50 has no whole euros to speak, so slovom is blank and the
    // cents carry it.
    const Case cases[] = {
        {"-7.50", "MÍNUS SEDEM Eur", "PÄŤDESIAT cent"},
        {"-1234.05", "MÍNUS JEDENTISÍCDVESTOTRIDSAŤŠTYRI Eur", "PÄŤ cent"},
        {"-0.50", " ", "MÍNUS PÄŤDESIAT cent"},
    };
    for (const Case &c : cases) {
        // Adds the amount to the failure messages in this pass, including those of assertions that
        // print no value of their own.
        SCOPED_TRACE(c.amount);
        const QString key = voucher(QString::fromLatin1(c.amount));
        ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač plat.pouk."), key)) << boxes().join(u'\n').toStdString();
        dbf::Table t;
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        t.goTop();
        // Both sides are trimmed because the expected text for no euros is a single blank, which
        // must compare equal to an empty or padded field.
        EXPECT_EQ(t.get(QStringLiteral("slovom")).toString().trimmed(), QString::fromUtf8(c.euros).trimmed());
        EXPECT_EQ(t.get(QStringLiteral("slovomce")).toString().trimmed(), QString::fromUtf8(c.cents));
        t.close();
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(DirectPrintTest, AVoucherStoredThroughTheArchiveIsRecordedAsAVoucher)
{
    // Lindavka's vouchers are looked up in the archive as "Platobný príkaz": stored under
    // another kind, every print would store them again.
    G_OFFICE_NAME = QStringLiteral("Lindavka");
    G_APP_TITLE = QStringLiteral("Lindavka - objednávky");
    GDMSCezSQL = true;
    G_DMS = QStringLiteral("c:\\archiv");
    // The first scripted reply accepts the document under number 77, and the second reports that
    // document 77 does not exist. The print must still succeed, and the checks look only at the
    // first request.
    LoopbackServer server({{200, R"({"ok":true,"id":77})"}, {200, R"({"ok":false,"error":"Dokument 77 neexistuje"})"}});
    gateway(server);
    const QString key = voucher(QStringLiteral("12.50"));
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač plat.pouk."), key)) << boxes().join(u'\n').toStdString();
    // This has to be an assertion, since at(0) on an empty list is out of range.
    ASSERT_GE(server.received().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(server.received().at(0).target, "/brana/archive/store");
    // A missing or malformed body gives empty JSON objects here, so the three comparisons below
    // fail with a readable difference instead of a crash.
    const QJsonObject m =
        QJsonDocument::fromJson(server.received().at(0).body).object().value("metadata").toObject();
    EXPECT_EQ(m.value("DRUH").toString(), QStringLiteral("Platobný príkaz"));
    EXPECT_EQ(m.value("EVC").toString(), QStringLiteral("P7"));
    EXPECT_EQ(m.value("ID_EXT_APP").toString(), key);
}

// Covers the edges of the split amount: 0.40 must give euros "0" and not a blank, and 12.5 must
// give cents "50", not "5". An empty street keeps its place in priezv, so two commas stand side by
// side.
TEST_F(DirectPrintTest, VoucherAmountsAndItems)
{
    struct Case {
        const char *amount, *ucet, *ulica, *department, *euros, *cents, *pol, *priezv;
    } cases[] = {
        {"0.40", "231001", "Hlavná 5", "Ekonomické", "0", "40", "642026   ", "Eva Lukáčová,Hlavná 5,811 01 Bratislava"},
        {"12.5", "231", "", "Oddelenie sociálnych vecí", "12", "50", "642026   ", "Eva Lukáčová,,811 01 Bratislava"},
    };
    for (const Case &c : cases) {
        G_PRINT_DEPARTMENT = QString::fromUtf8(c.department);
        const QString key = voucher(QString::fromLatin1(c.amount), QString::fromLatin1(c.ucet), QString::fromUtf8(c.ulica));
        ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač plat.pouk."), key));
        dbf::Table t;
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        t.goTop();
        EXPECT_EQ(t.get(QStringLiteral("p_dan")).toString(), QString::fromLatin1(c.euros)) << c.amount;
        EXPECT_EQ(t.get(QStringLiteral("cent")).toString(), QString::fromLatin1(c.cents)) << c.amount;
        // The expected values carry three blanks where "/01" could stand. They are trimmed because
        // the field is read back without them.
        EXPECT_EQ(t.get(QStringLiteral("pol")).toString(), QString::fromLatin1(c.pol).trimmed()) << c.amount;
        EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), QString::fromUtf8(c.priezv)) << c.amount;
    }
}

// The texts go through three prints in one test: the order by the direct path, the same order
// through the SQL work table, and a voucher. For the direct prints both the table and the document
// are compared, so a cut can be traced to the step that made it.
TEST_F(DirectPrintTest, LongTextsAndTheEuroSignArePrintedWhole)
{
    // Nothing the office writes is cut or turned into "?" on the way through the local merge
    // table: a long supplier, a long payee, the office's buyer block with its IČO at the end,
    // and "2,50 €" with the typographic quotes and dash.
    const QString name = QStringLiteral("Stredoslovenská energetika - Distribúcia, akciová spoločnosť");
    const QString street = QStringLiteral("Pri Rajčianke 2927/8, areál bývalých Tatranských závodov");
    const QString town = QStringLiteral("010 47 Žilina - Bánová");
    const QString recipient = QStringLiteral("Ing. Jozef Baláž, starosta obce a predseda komisie");
    const QString note = QStringLiteral("Záloha 2,50 € – „hotovosť“ pri prevzatí tovaru na podateľni");
    G_PRINT_DEPARTMENT = QStringLiteral("Mestská časť Bratislava-Podunajské Biskupice, IČO: 00603520");
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set priezvisko=") + sql::quote(name)
         + QStringLiteral(", ulica=") + sql::quote(street) + QStringLiteral(", pscmesto=") + sql::quote(town)
         + QStringLiteral(", cmbOdberatel=") + sql::quote(recipient) + QStringLiteral(", pozn=") + sql::quote(note)
         + QStringLiteral(" where cislo=1"));
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    {
        // The block ends the table object's life before the later voucher print writes the same
        // hrmtlac.dbf again.
        dbf::Table t;
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        t.goTop();
        const QList<QPair<const char *, QString>> fields = {{"priezv", name},     {"ulica", street},
                                                            {"pscmesto", town},   {"odberatel", recipient},
                                                            {"pozn", note},       {"oddelenie", G_PRINT_DEPARTMENT}};
        for (const auto &[field, value] : fields)
            EXPECT_EQ(t.get(QString::fromLatin1(field)).toString(), value) << field;
    }
    ASSERT_EQ(shown_.files.size(), 1);
    QString text = docxText(shown_.files.first());
    for (const QString &part : {name, street, town, recipient, note, G_PRINT_DEPARTMENT})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in:\n" << text.toStdString();

    // The buyer block through the SQL work table as well.
    shown_.files.clear();
    // Called directly, so this print takes the SQL route although SetUp turned G_PRINT_THROUGH_SQL
    // off.
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    ASSERT_EQ(shown_.files.size(), 1);
    text = docxText(shown_.files.first());
    EXPECT_TRUE(text.contains(G_PRINT_DEPARTMENT)) << text.toStdString();

    // The payee of a voucher: name, street and town joined, and its note.
    shown_.files.clear();
    const QString key = voucher(QStringLiteral("2.50"), QStringLiteral("231001"), street);
    // No where clause is needed, as voucher() left one row in the table. The street was passed to
    // voucher() and is not set again here.
    exec(QStringLiteral("update platobne") + year() + QStringLiteral(" set priezvisko=") + sql::quote(name)
         + QStringLiteral(", pscmesto=") + sql::quote(town) + QStringLiteral(", pozn=") + sql::quote(note));
    ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač plat.pouk."), key));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    {
        dbf::Table t;
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        t.goTop();
        EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), name + u',' + street + u',' + town);
        EXPECT_EQ(t.get(QStringLiteral("pozn")).toString(), note);
    }
    ASSERT_EQ(shown_.files.size(), 1);
    text = docxText(shown_.files.first());
    EXPECT_TRUE(text.contains(name + u',' + street + u',' + town)) << text.toStdString();
    EXPECT_TRUE(text.contains(note)) << text.toStdString();
}

// Windows-1250 has no ☺, while the accented letters around it fit. The question must name both the
// field and the character, as "pozn: ☺". Answering No ends the print with false and no document.
TEST_F(DirectPrintTest, ACharacterTheTableCannotHoldIsToldBeforePrinting)
{
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set pozn='Dodať do 3 dní ☺' where cislo=1"));
    // The answer has to be set before the print, because the question is asked during the call.
    presenter_->answer(gui::Answer::No);
    EXPECT_FALSE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("pozn: ☺"))) << boxes().first().toStdString();
    EXPECT_TRUE(shown_.files.isEmpty());

    // Printed so, when the clerk wants it.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
    EXPECT_EQ(shown_.files.size(), 1);
}

// strPevne pads on the left to the full width: 1.5 in 8 characters with 2 decimals is four blanks
// and "1.50". dphZoSumy takes the sum including VAT and returns the VAT in it, a sixth: 120 gives
// 20 and 100 gives 16.67.
TEST_F(DirectPrintTest, ValuesArePrintedInTheirFixedForms)
{
    EXPECT_EQ(strPevne(1.5, 8, 2), QStringLiteral("    1.50"));
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value directly
    // would give 2.67. The expected 2.68 requires rounding by the decimal value.
    EXPECT_EQ(strPevne(2.675, 10, 2), QStringLiteral("      2.68"));
    EXPECT_EQ(dphZoSumy(120), 20.0);
    // The comparison is exact, so the result has to be rounded to cents; 16.666… would fail.
    EXPECT_EQ(dphZoSumy(100), 16.67);
}

// The text part stands whole in Text, a memo, whatever its length; Text1 to Text3 stay blank,
// so a template that merges all four prints it once.
TEST_F(DirectPrintTest, TheTextPartIsKeptWholeInTheMergeTable)
{
    for (const int length : {254, 255, 763, 1200, 3000}) {
        // The repeated phrase has 15 characters, so length / 15 + 1 copies are enough before the
        // cut. For 254 that is 17 copies, 255 characters, cut to 253 and closed with a full stop.
        // A text shortened on the way would lose that final stop.
        const QString text = QStringLiteral("Oprava strechy ").repeated(length / 15 + 1).left(length - 1) + u'.';
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chktextova='.T.', textovacast=")
             + sql::quote(text) + QStringLiteral(" where cislo=1"));
        ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1)));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        dbf::Table t;
        ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
        t.goTop();
        // 'M' is the dBASE type of a memo field, whose content is not bound to a fixed column
        // width as a character field is.
        EXPECT_EQ(t.fields().at(t.fieldIndex(QStringLiteral("Text"))).type, 'M');
        EXPECT_EQ(t.get(QStringLiteral("Text")).toString(), text) << length;
        for (const char *rest : {"Text1", "Text2", "Text3"})
            EXPECT_EQ(t.get(QString::fromLatin1(rest)).toString(), QString()) << rest;
    }
}

TEST_F(DirectPrintTest, FifteenLineTemplateChoice)
{
    // The choice depends on which files exist, so a copy of the plain order template stands in the
    // folder as the one without VAT. There is none for textual orders, which the last case relies
    // on.
    QFile::copy((testpaths::sourceDir() + QStringLiteral("/data/templates/Objed/Objednavka.docx")),
                filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka_bezDPH.docx")));
    // The cases show the order of the decisions. A textual order takes ObjednavkaT in both types.
    // For the rest, Objednavka_bezDPH is chosen for DOC when G_HAS_NO_VAT_COLUMN is set and the
    // order is marked ".T."; with either one missing it is Objednavka15, and RPT takes
    // Objednavka15 even for an order without VAT.
    struct Case {
        const char *type;
        bool column;
        const char *textual, *vatFree, *outType, *outPath;
    } cases[] = {
        {"RPT", true, ".F.", ".T.", "rpt", "Objed\\Objednavka15.rpt"},
        {"RPT", true, ".T.", ".F.", "rpt", "Objed\\ObjednavkaT.rpt"},
        {"DOC", true, ".F.", ".T.", "doc", "Objed\\Objednavka_bezDPH.doc"},
        {"DOC", false, ".F.", ".T.", "doc", "Objed\\Objednavka15.doc"},
        {"DOC", true, ".F.", ".F.", "doc", "Objed\\Objednavka15.doc"},
        // No textual template without VAT in the folder: the plain one.
        {"DOC", true, ".T.", ".T.", "doc", "Objed\\ObjednavkaT.doc"},
    };
    for (const Case &c : cases) {
        G_TEMPLATE_TYPE = QString::fromLatin1(c.type);
        G_HAS_NO_VAT_COLUMN = c.column;
        const auto v = vzorTlac15(QString::fromLatin1(c.textual), QString::fromLatin1(c.vatFree));
        EXPECT_EQ(v.first, QString::fromLatin1(c.outType)) << c.type << c.textual << c.vatFree;
        EXPECT_EQ(v.second, QString::fromLatin1(c.outPath)) << c.type << c.textual << c.vatFree;
    }
}

TEST_F(DirectPrintTest, TheRegisterCommandTakesTheDirectPath)
{
    registrujTlacPriamu();
    EXPECT_TRUE(bool(tlacPriama()));
    EXPECT_TRUE(bool(tlacPriama15()));
    // The hooks outlive the test. Left set, they would send later tests in the same process down
    // the direct path.
    tlacPriama() = nullptr;
    tlacPriama15() = nullptr;
}

// Fills the fifteen-line layout without merging it. The table has 121 fields against 97 in the
// plain layout, yet it lacks zdroj, for which fieldIndex returns -1.
TEST_F(DirectPrintTest, TheFifteenLineRecordWithReportTemplates)
{
    G_TEMPLATE_TYPE = QStringLiteral("RPT");
    dbf::Table t;
    ASSERT_TRUE(otvorHrmtlac(t, HrmtlacRozlozenie::objednavka15));
    const PriamaObjednavka o = naplnHrmtlacObjednavka(t, tmst(1), true);
    ASSERT_TRUE(o.zapisana) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(o.cislo, 1);
    ASSERT_TRUE(t.open(dbfPath(), dbf::Table::OpenMode::ReadOnly));
    EXPECT_EQ(t.fieldCount(), 121);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("zdroj")), -1);
    // The total quantity with the decimals the orders table keeps quantities with.
    EXPECT_EQ(t.fields().at(t.fieldIndex(QStringLiteral("mnozstvosp"))).type, 'C');
    EXPECT_EQ(t.fields().at(t.fieldIndex(QStringLiteral("mnozstvosp"))).decimals, 2);
    t.goTop();
    // For report definitions too, in the table's own code page.
    EXPECT_EQ(t.get(QStringLiteral("priezv")).toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_EQ(t.get(QStringLiteral("spolu1")).toString().section(u'.', 1).size(), 2);
    EXPECT_EQ(t.get(QStringLiteral("p_dan")).toString(), QStringLiteral("        157.00"));
}

// For "prednosta" the limit picks the template, and a total equal to the limit still counts as
// within it: order 1 costs 157.00, so 157 gives Objednavkas and 156 gives Objednavkab. The other
// two kinds take the plain template. The approval warning does not stop the print.
TEST_F(DirectPrintTest, TheKindChoosesTheTemplateAndWarns)
{
    struct Case {
        const char *kind;
        int limit;
        const char *file;
    } cases[] = {
        {"", 1000, "Objednavka.docx"},
        {"ziadanka", 1000, "Objednavka.docx"},
        {"prednosta", 157, "Objednavkas.docx"},
        {"prednosta", 156, "Objednavkab.docx"},
    };
    // The workflow's document table, without a row for the order: not approved.
    exec(QStringLiteral("create table DOKLADY_OBEH (ID_EXT_APP char(24) NULL, stav char(1) NULL)"));
    for (const Case &c : cases) {
        shown_.files.clear();
        presenter_->clear();
        G_MAYOR_LIMIT = c.limit;
        ASSERT_TRUE(tlacPriamaZaznamu(QStringLiteral("Tlač objednávky"), tmst(1), QString::fromLatin1(c.kind)));
        QStringList names;
        for (const QString &f : shown_.files)
            names << QFileInfo(f).fileName();
        EXPECT_EQ(names, QStringList{QString::fromLatin1(c.file)}) << c.kind << " " << c.limit;
        const bool warned = boxes().join(u'\n').contains(QStringLiteral("neprešla schvaľovacím procesom"));
        // Comparing the two conditions for equality catches a missing warning for "prednosta" as
        // well as an unwanted one for the other kinds.
        EXPECT_EQ(warned, QString::fromLatin1(c.kind) == QLatin1String("prednosta")) << boxes().join(u'\n').toStdString();
    }
}
