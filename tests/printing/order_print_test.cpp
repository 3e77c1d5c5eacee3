// Printing an order end to end: the work table, the print dispatcher, the mail merge of
// the shipped templates, the archive folder with its metadata and the order's attachment.

#include "print_fixture.h"

#include "platform/dbf/table.h"
#include "platform/gui/testing.h"
#include "platform/os/desktop.h"
#include "platform/rt/codepage.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <optional>
#include <tuple>
#include <vector>

namespace {

// Adds the document archive to the printing fixture. A test that calls archiv() expects its prints
// filed under the year's folder; a test that sets no archive root expects them in the output
// folder alone, with no metadata row. The helpers turn what was filed and what was opened into
// values that a test can compare.
class OrderPrintTest : public PrintFixture {
protected:
    // An archive root on the test's drive c:, with the year's folder start-up makes.
    void archiv()
    {
        // Both settings are needed: with G_DMS set but no DMS entry in the INI, an order is
        // printed and not filed, and the clerk gets a box about it.
        G_DMS = QStringLiteral("c:\\archiv");
        g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
        QDir().mkpath(filePath(QStringLiteral("drive_c/archiv/objednavky/")) + year());
    }
    // Gives the path on the host's disk, for QFileInfo and docxText. The program itself takes and
    // stores the same place as c:\archiv\objednavky\<year>\<name>, so the two forms must not be
    // mixed in one comparison.
    QString archivSubor(const QString &name) const
    {
        return filePath(QStringLiteral("drive_c/archiv/objednavky/")) + year() + u'/' + name;
    }
    // Keeps order and duplicates, so comparing the result with a list of one name also proves that
    // the document was opened exactly once.
    QStringList shownNames() const
    {
        QStringList out;
        for (const QString &f : shown_.files)
            out << QFileInfo(f).fileName();
        return out;
    }
};

} // namespace

TEST_F(OrderPrintTest, AnOrderIsMergedFromTheWorkTableAndShown)
{
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    ASSERT_EQ(shown_.files.size(), 1);
    const QString merged = filePath(QStringLiteral("drive_c/tlac/Objednavka.docx"));
    // The canonical paths are compared because the program may hand over the same file spelled
    // another way, for example through a symbolic link.
    EXPECT_EQ(QFileInfo(shown_.files.first()).canonicalFilePath(), QFileInfo(merged).canonicalFilePath());
    const QString text = docxText(merged);
    EXPECT_TRUE(text.contains(QStringLiteral("Kancelária Plus s.r.o."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kancelársky papier A4, 80 g")));
    EXPECT_TRUE(text.contains(QStringLiteral("157.00")));
    // Word shows a merge field as «name», so one such mark left in the text means a field the
    // merge did not fill.
    EXPECT_FALSE(text.contains(QStringLiteral("«"))) << text.toStdString();
    // The work table keeps its row after the print.
    EXPECT_EQ(pracovnePocet(), 1);
    // A metadata row belongs to a filed document. This test names no archive root, so the print
    // must leave none.
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")), 0);
}

// The desktop's own opener, run with nothing set to open a .docx (no associations in its
// data and configuration folders) and not there at all: the order is saved, and the clerk
// gets one box, no error, that says in which file.
TEST_F(OrderPrintTest, ASavedDocumentNoProgramOpensSaysWhereItWasSaved)
{
    // Without xdg-open on the machine, the "nothing set" cases would run the same way as "no
    // opener" and would prove nothing of their own.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        << "xdg-open (xdg-utils) is one of the packages scripts/common.sh installs";
    const QDir prazdny(filePath(QStringLiteral("prazdny")));
    ASSERT_TRUE(QDir().mkpath(prazdny.path()));
    // The XDG variables point at an empty folder and are not unset, because an unset one falls
    // back to its default folder, where associations may exist. The empty BROWSER stands for
    // "unset" in the loop below; xdg-open could otherwise hand the file to a browser.
    const std::vector<std::pair<const char *, QByteArray>> nothingSet = {
        {"XDG_DATA_HOME", prazdny.path().toLocal8Bit()},   {"XDG_DATA_DIRS", prazdny.path().toLocal8Bit()},
        {"XDG_CONFIG_HOME", prazdny.path().toLocal8Bit()}, {"XDG_CONFIG_DIRS", prazdny.path().toLocal8Bit()},
        {"BROWSER", QByteArray()}};
    // The box names the folder from its root, also where the output folder is set relative
    // to the office's folder.
    const std::tuple<const char *, const char *, const char *, std::vector<std::pair<const char *, QByteArray>>>
        cases[] = {
            {"nothing set for .docx", "c:\\tlac", "drive_c/tlac/Objednavka.docx", nothingSet},
            {"no opener", "c:\\tlac", "drive_c/tlac/Objednavka.docx", {{"PATH", prazdny.path().toLocal8Bit()}}},
            {"a relative output folder", "tlac", "tlac/Objednavka.docx", nothingSet},
        };
    os::watchDocumentOpener(); // the program's opener in place of the fixture's recorder
    QDir().mkpath(filePath(QStringLiteral("tlac")));
    for (const auto &[name, folder, saved, environment] : cases) {
        SCOPED_TRACE(name);
        G_PRINT_OUTPUT_DIR = QString::fromLatin1(folder);
        const QString merged = filePath(QString::fromLatin1(saved));
        ASSERT_TRUE(QDir::isAbsolutePath(merged));
        // The optional tells a variable that was not set from one set to an empty value, so that
        // each can be put back as it was.
        std::vector<std::pair<const char *, std::optional<QByteArray>>> before;
        for (const auto &[variable, value] : environment) {
            before.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt);
            // The environment belongs to the whole process, so it must be restored before the case
            // ends. No ASSERT may stand between here and the restoring loop: it would return from
            // the test and leave the later tests with, say, a PATH that finds nothing.
            value.isEmpty() ? qunsetenv(variable) : qputenv(variable, value);
        }
        // The wait below ends at the first box, so a box left from the previous case would end it
        // at once. The old document goes too, or the text check at the end could read the previous
        // case's file.
        presenter_->clear();
        QFile::remove(merged);
        // The result is kept and checked only after the environment is back.
        const bool printed = BTNTLACCEZSQL(tmst(1));
        // The opener answers after the print; a generous limit, not a measurement.
        QDeadlineTimer deadline(30000);
        // The opener's failure is reported through the event loop, so the events must be processed
        // here for the box to appear. The loop ends with the first box or at the deadline; in the
        // second case the comparison below fails on an empty text.
        while (boxes().isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (const auto &[variable, value] : before)
            value ? qputenv(variable, *value) : qunsetenv(variable);
        EXPECT_TRUE(printed);
        // All the boxes are joined before the comparison, so a second box fails the test just as a
        // wrong text does. The path is expected in the host's own form, not as c:\tlac.
        EXPECT_EQ(boxes().join(QStringLiteral("\n----\n")).toStdString(),
                  QString(QStringLiteral("Dokument je uložený: Dokument bol uložený do súboru\n") + QDir::toNativeSeparators(merged)
                   + QStringLiteral("\n\nNa tomto počítači nie je nastavený program, ktorý dokumenty tohto typu otvára, "
                                    "preto sa dokument neotvoril. Otvorte ho, prosím, z uvedeného priečinka."))
                      .toStdString());
        EXPECT_TRUE(docxText(merged).contains(QStringLiteral("Kancelária Plus s.r.o.")));
        // The fixture's recorder was replaced at the start of this test, so nothing may have
        // reached its list.
        EXPECT_TRUE(shown_.files.isEmpty());
    }
}

TEST_F(OrderPrintTest, ARelativeOutputFolderTakesTheDocumentIntoTheOfficesFolder)
{
    // The demo office's setting "tlac": the office's own folder, not the drive's; the direct
    // path's merge table there outlives the emptying before the print.
    for (const char *setting : {"tlac", "tlac\\hrmtlac", "tlac/"}) {
        SCOPED_TRACE(setting);
        // All three spellings must lead to the same folder: a last part "hrmtlac" is not a folder
        // for documents, so "tlac\hrmtlac" saves into tlac, and the trailing slash of "tlac/"
        // changes nothing.
        G_PRINT_OUTPUT_DIR = QString::fromLatin1(setting);
        QDir().mkpath(filePath(QStringLiteral("tlac")));
        // An empty file is enough, as only its survival is checked. It is made anew in each round,
        // so each setting is tested against a table that is there.
        QFile table(filePath(QStringLiteral("tlac/hrmtlac.dbf")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.close();
        shown_.files.clear();
        ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        ASSERT_EQ(shown_.files.size(), 1);
        EXPECT_EQ(QFileInfo(shown_.files.first()).canonicalFilePath(),
                  QFileInfo(filePath(QStringLiteral("tlac/Objednavka.docx"))).canonicalFilePath());
        // This holds only while nothing in this test has printed to drive c:, which is why the
        // absolute folder has its turn after the loop.
        EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx"))));
        EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("tlac/hrmtlac.dbf"))));
    }
    // An absolute folder keeps the documents where they always were.
    G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
    // The recorder's list grows with each print, so it is emptied before one whose count is
    // checked.
    shown_.files.clear();
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    ASSERT_EQ(shown_.files.size(), 1);
    EXPECT_EQ(QFileInfo(shown_.files.first()).canonicalFilePath(),
              QFileInfo(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx"))).canonicalFilePath());
}

TEST_F(OrderPrintTest, TheKindChoosesTheTemplate)
{
    // Order 1 totals 157.00.
    struct Case {
        const char *kind;
        // The limit is inclusive. With the total of 157.00, a limit of 157 still gives the "s"
        // template, and 156 gives "b". The limit counts only when a kind is asked for; a textual
        // order puts its "T" before that letter, as in ObjednavkaTb.
        int limit;
        bool textual;
        const char *file;
    } cases[] = {
        {"", 1000, false, "Objednavka.docx"},
        {"prednosta", 1000, false, "Objednavkas.docx"},
        {"prednosta", 157, false, "Objednavkas.docx"},
        {"prednosta", 156, false, "Objednavkab.docx"},
        {"prednosta", 156, true, "ObjednavkaTb.docx"},
        {"", 1000, true, "ObjednavkaT.docx"},
    };
    for (const Case &c : cases) {
        shown_.files.clear();
        G_MAYOR_LIMIT = c.limit;
        // The print reads the flag from the order's own row, so the case is set up in the table
        // and not through an argument. The column holds the text '.T.' or '.F.'.
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chktextova=")
             + (c.textual ? QStringLiteral("'.T.'") : QStringLiteral("'.F.'")) + QStringLiteral(" where cislo=1"));
        BTNTLACCEZSQL(tmst(1), QString::fromLatin1(c.kind));
        EXPECT_EQ(shownNames(), QStringList{QString::fromLatin1(c.file)}) << c.kind << " " << c.limit;
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

// Checks the choice of the name alone, without a print. In these cases "prednosta" adds "s",
// "starosta" adds "b" and "ziadanka" adds nothing. The names end in .doc although the templates on
// disk are .docx; RUNWORD turns one into the other.
TEST_F(OrderPrintTest, TheTemplateChoiceTable)
{
    struct Case {
        const char *office;
        const char *text, *vatFree, *kind;
        // The VAT-free name needs both this flag and the order's own mark: a VAT-free order at an
        // office where the flag is false gets plain Objednavka.doc.
        bool noVatColumn;
        // The length of the order's text, made of that many "x". At the office Orvalka 100
        // characters still take Objednavka.doc and 101 take Objednavka200.doc; at another office
        // 101 change nothing.
        int measured;
        const char *result;
    } cases[] = {
        {"Obec", ".F.", ".F.", "", true, 10, "Objednavka.doc"},
        {"Obec", ".T.", ".F.", "prednosta", true, 10, "ObjednavkaTs.doc"},
        {"Obec", ".F.", ".F.", "starosta", true, 10, "Objednavkab.doc"},
        {"Obec", ".F.", ".F.", "ziadanka", true, 10, "Objednavka.doc"},
        {"Obec", ".F.", ".T.", "prednosta", true, 10, "Objednavkas_bezDPH.doc"},
        {"Obec", ".F.", ".T.", "", false, 10, "Objednavka.doc"},
        {"Obec", ".T.", ".T.", "", true, 10, "ObjednavkaT.doc"}, // no VAT-free textual template
        {"Orvalka", ".T.", ".F.", "", true, 101, "Objednavka200.doc"},
        {"Orvalka", ".F.", ".F.", "", true, 100, "Objednavka.doc"},
        {"Obec", ".F.", ".F.", "", true, 101, "Objednavka.doc"},
    };
    QFile::copy(filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka.docx")),
                filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka_bezDPH.docx")));
    for (const Case &c : cases) {
        // Both globals are set for each row, so no row depends on the one before it.
        G_OFFICE_NAME = QString::fromLatin1(c.office);
        G_HAS_NO_VAT_COLUMN = c.noVatColumn;
        EXPECT_EQ(VYBERVZOROBJEDNAVKY(QString::fromLatin1(c.text), QString(c.measured, u'x'), QString::fromLatin1(c.vatFree),
                                      QString::fromLatin1(c.kind), 0),
                  QString::fromLatin1(c.result))
            << c.office << c.text << c.vatFree << c.kind;
    }
}

TEST_F(OrderPrintTest, ArchiveFileNames)
{
    struct Case {
        const char *bare, *number;
        bool order;
        const char *name;
        // The default lets a row leave the centre out. An empty centre adds no part to the name,
        // not even a second underscore.
        const char *centre = "";
    } cases[] = {
        {"Objednavka.doc", "12", true, "objednavka_00012.doc"},
        {"ObjednavkaT.doc", "12", true, "objednavka_00012.doc"},
        {"Objednavkas.doc", "12", true, "objednavkas_00012.doc"},
        {"ObjednavkaTs_bezDPH.doc", "7", true, "objednavkas_00007.doc"},
        {"Objednavka.docx", "12", true, "objednavka_00012.docx"},
        {"Poukaz.doc", "12", false, "poukaz_00012.doc"},
        // Six digits and more are kept whole: order 123456 is not order 123457.
        {"Objednavka.docx", "123456", true, "objednavka_123456.docx"},
        {"Objednavka.docx", "123457", true, "objednavka_123457.docx"},
        // An office with a cost centre names its documents apart from another centre's.
        {"Objednavka.docx", "12", true, "objednavka_1105_00012.docx", "1105"},
        {"ObjednavkaTs_bezDPH.doc", "7", true, "objednavkas_1102_00007.doc", " 1102 "},
        {"Objednavka.docx", "12", true, "objednavka_a_b_00012.docx", "A\\B"},
    };
    // The name is put together from the lower-case template name without its "T" and "_bezDPH",
    // the centre if there is one, and the number filled with zeros to five digits. So
    // "ObjednavkaTs_bezDPH.doc", "7" and " 1102 " give objednavkas_1102_00007.doc: the centre
    // loses its spaces, and a backslash in it would become an underscore, so it cannot add a
    // folder to the path.
    for (const Case &c : cases)
        EXPECT_EQ(menoDmsSuboru(QString::fromLatin1(c.bare), QString::fromLatin1(c.number), c.order, QString::fromLatin1(c.centre)),
                  QString::fromLatin1(c.name))
            << c.bare << ' ' << c.number << ' ' << c.centre;
    EXPECT_EQ(holeMeno(QStringLiteral("c:\\vzory\\Objed\\Objednavka.doc")), QStringLiteral("Objednavka.doc"));
    // However deep the archive path, only the last part remains: the printed document
    // stays in the scratch folder.
    const std::pair<QString, QString> paths[] = {
        {QStringLiteral("a\\").repeated(12) + QStringLiteral("Objednavka.docx"), QStringLiteral("Objednavka.docx")},
        {QStringLiteral("c:\\x\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc/cron.d/vzor.docx"), QStringLiteral("vzor.docx")},
        {QStringLiteral("/srv/vzory/Objednavka.doc"), QStringLiteral("Objednavka.doc")},
        {QStringLiteral("c:Objednavka.doc"), QStringLiteral("Objednavka.doc")},
        {QStringLiteral("c:\\vzory\\.."), QString()},
        {QStringLiteral("c:\\vzory\\"), QString()},
    };
    // The cut falls after the last backslash, slash or drive colon, whichever comes last. A path
    // that ends in a separator or in ".." has no file name, and the result is empty.
    for (const auto &[path, bare] : paths)
        EXPECT_EQ(holeMeno(path), bare) << path.toStdString();
}

TEST_F(OrderPrintTest, TheArchivesYearFolderIsMadeWhenTheYearChangesAndWhenAPrintNeedsIt)
{
    G_DMS = QStringLiteral("c:\\archiv");
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    const QString root = filePath(QStringLiteral("drive_c/archiv/objednavky/"));
    // Only the root is made here. Both year folders are missing, so finding them later proves that
    // the dialog made them.
    QDir().mkpath(root);
    const QString lastYear = QString::number(year().toInt() - 1);
    // The period dialog: last year, then this year again.
    for (const QString &y : {lastYear, year()}) {
        VYBEROBDOBIA choice(G_SHELL);
        // The handler must be in place before showModal(), which returns only when the dialog is
        // closed; the handler is what types the year and presses OK.
        presenter_->onDialog([&y](gui::DialogWindow &d) {
            gui::testing::type(*gui::testing::find(d, QStringLiteral("ROK")), y);
            gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNOK")));
        });
        choice.showModal();
        EXPECT_EQ(G_YEAR, y);
        EXPECT_TRUE(QFileInfo(root + y).isDir()) << y.toStdString();
    }
    presenter_->clear();
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    EXPECT_TRUE(QFileInfo::exists(archivSubor(QStringLiteral("objednavka_00001.docx"))));
    // A folder removed meanwhile is made again by the print that saves into it.
    ASSERT_TRUE(QDir(root + year()).removeRecursively());
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    EXPECT_TRUE(QFileInfo::exists(archivSubor(QStringLiteral("objednavka_00001.docx"))));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(OrderPrintTest, AnArchivedPrintIsSavedRecordedAndAttached)
{
    archiv();
    // With this set, the print also writes the archived file's path into the order's location
    // column, checked further down.
    G_AUTO_ATTACHMENT = true;
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    const QString file = archivSubor(QStringLiteral("objednavka_00001.docx"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(docxText(file).contains(QStringLiteral("Kancelária Plus s.r.o.")));
    // What is opened is the filed document under its archive name, not the scratch
    // Objednavka.docx.
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("objednavka_00001.docx")});

    sql::Select m(db(), QStringLiteral("select * from ") + accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA"));
    ASSERT_TRUE(m.execute());
    ASSERT_EQ(m.recCount(), 1);
    EXPECT_EQ(m.value("EVC").toString(), QStringLiteral("1"));
    EXPECT_EQ(m.value("DRUH").toString(), QStringLiteral("Objednávka"));
    EXPECT_EQ(m.value("TYP").toString(), QStringLiteral("položková"));
    EXPECT_EQ(m.value("SUBOR_FS").toString(), QStringLiteral("objednavka_00001.docx"));
    EXPECT_EQ(m.value("CESTA_FS").toString(), QStringLiteral("c:\\archiv\\objednavky\\") + year());
    EXPECT_EQ(m.value("ID_EXT_APP").toString(), tmst(1));
    EXPECT_EQ(m.value("AUTOR_IDADR").toInt(), 1);
    EXPECT_DOUBLE_EQ(m.value("SUMA").toDouble(), 157.0);
    EXPECT_EQ(m.value("ROK").toString(), year());
    EXPECT_EQ(m.value("UZIVATEL").toString(), QStringLiteral("SPRAVCA"));
    // The same number is kept twice: plain in EVC, and here set to the right in 20 characters, so
    // order 1 is 19 spaces and a "1".
    EXPECT_EQ(m.value("EVC_DOKLAD").toString(), QStringLiteral("1").rightJustified(20, u' '));

    const QString location = QStringLiteral("c:\\archiv\\objednavky\\") + year() + QStringLiteral("\\objednavka_00001.docx");
    EXPECT_EQ(value(QStringLiteral("select location from objednavky") + suffix() + QStringLiteral(" where cislo=1")).toString(), location);
    // A second print leaves the filled attachment alone.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set location='c:\\ine.doc' where cislo=1"));
    BTNTLACCEZSQL(tmst(1));
    EXPECT_EQ(value(QStringLiteral("select location from objednavky") + suffix() + QStringLiteral(" where cislo=1")).toString(),
              QStringLiteral("c:\\ine.doc"));
}

TEST_F(OrderPrintTest, TheAutomaticSignatureCopyIsFiledOnceAndNotShown)
{
    archiv();
    // The copy for signature needs this setting and document circulation "ANO". The limit of 1000
    // is above the order's 157.00, so the copy takes the "s" name and not the "b" one.
    G_AUTO_HEAD_APPROVAL = true;
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    G_MAYOR_LIMIT = 1000;
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    EXPECT_TRUE(QFileInfo::exists(archivSubor(QStringLiteral("objednavkas_00001.docx"))));
    EXPECT_TRUE(QFileInfo::exists(archivSubor(QStringLiteral("objednavka_00001.docx"))));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("objednavka_00001.docx")});
    const QString meta = accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA");
    // One row for the copy and one for the ordinary order.
    EXPECT_EQ(count(meta), 2);

    // The copy already archived: only the ordinary order is merged again.
    shown_.files.clear();
    BTNTLACCEZSQL(tmst(1));
    EXPECT_EQ(count(meta, QStringLiteral("subor_fs='objednavkas_00001.docx'")), 1);
    // The ordinary order gets a new row with each print, although its file name stays the same;
    // only the copy is filed once.
    EXPECT_EQ(count(meta, QStringLiteral("subor_fs='objednavka_00001.docx'")), 2);

    // Above the mayor's limit the copy is the mayor's; with circulation off there is none.
    G_MAYOR_LIMIT = 100;
    BTNTLACCEZSQL(tmst(1));
    EXPECT_EQ(count(meta, QStringLiteral("subor_fs='objednavkab_00001.docx'")), 1);
    G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
    BTNTLACCEZSQL(tmst(2));
    // A single row for order 2 means that only the ordinary document was filed.
    EXPECT_EQ(count(meta, QStringLiteral("evc='2'")), 1);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(OrderPrintTest, TheMergeEngineRefusesWhatItCannotPrint)
{
    // The work table is filled first, so the refusals below come from the template or the open
    // document and not from missing data.
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::OK);
    // A missing template names its .docx form.
    EXPECT_FALSE(RUNWORD(QStringLiteral("c:\\vzory\\Objed\\Nic.doc"), QStringLiteral("TlacHromadna"), 1));
    // A template outside the template folder is not opened.
    QFile::copy(filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka.docx")), filePath(QStringLiteral("drive_c/Cudzi.docx")));
    // The path begins with the template folder's name but leads out of it, to c:\Cudzi.docx. That
    // file exists, so it is refused for its place and not because it was not found.
    EXPECT_FALSE(RUNWORD(QStringLiteral("c:\\vzory\\..\\Cudzi.docx"), QStringLiteral("TlacHromadna"), 1));
    // The previous print's scratch document still open in the word processor.
    QFile::copy(filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka.docx")), filePath(QStringLiteral("drive_c/tlac/Objednavka.docx")));
    // Word's owner file: "~$" takes the place of the first two letters of the name, so
    // Objednavka.docx has ~$jednavka.docx beside it. Its presence alone marks the document as
    // open.
    QFile owner(filePath(QStringLiteral("drive_c/tlac/~$jednavka.docx")));
    ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
    owner.close();
    EXPECT_FALSE(RUNWORD(QStringLiteral("c:\\vzory\\Objed\\Objednavka.doc"), QStringLiteral("TlacHromadna"), 1));
    // One box for each refusal, in the order of the three calls.
    EXPECT_EQ(boxes(), (QStringList{
                           QStringLiteral("Tlač dokumentu - chyba: Vzor c:\\vzory\\Objed\\Nic.docx sa nenašiel"),
                           QStringLiteral("Tlač dokumentu - chyba: Vzor c:\\vzory\\..\\Cudzi.docx nie je v priečinku vzorov ani v archíve"),
                           QStringLiteral("Upozornenie: Nezatvorený c:\\tlac\\Objednavka.docx po predchádzajúcej tlači"),
                       }));
    EXPECT_TRUE(shown_.files.isEmpty());
}

TEST_F(OrderPrintTest, NoRecordWithoutASavedDocument)
{
    // The archive's year folder cannot be made (a file stands in its place): the save
    // fails, nothing is recorded or attached.
    G_DMS = QStringLiteral("c:\\archiv");
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    QDir().mkpath(filePath(QStringLiteral("drive_c/archiv/objednavky")));
    // A plain file with the year's name makes it impossible to create a folder of that name.
    QFile blocker(filePath(QStringLiteral("drive_c/archiv/objednavky/")) + year());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    G_AUTO_ATTACHMENT = true;
    BTNTLACCEZSQL(tmst(1));
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Tlač dokumentu - chyba"));
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")), 0);
    // Automatic attachment is on, so an empty location shows that the failed save stopped it.
    EXPECT_EQ(value(QStringLiteral("select location from objednavky") + suffix() + QStringLiteral(" where cislo=1")).toString(), QString());
    EXPECT_TRUE(shown_.files.isEmpty());
}

TEST_F(OrderPrintTest, TheArchiveOpensAnArchivedDocumentWithoutMerging)
{
    archiv();
    QFile::copy(filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka.docx")), archivSubor(QStringLiteral("objednavka_00009.docx")));
    // Called with the path alone, for a document inside the archive, RUNWORD opens the file
    // itself. No work table has been filled in this test, and no new metadata row may appear.
    EXPECT_TRUE(RUNWORD(QStringLiteral("c:\\archiv\\objednavky\\") + year() + QStringLiteral("\\objednavka_00009.docx")));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("objednavka_00009.docx")});
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")), 0);
}

TEST_F(OrderPrintTest, WithoutSqlPrintingTheMergeReadsTheDirectPathsTable)
{
    // The direct printing path leaves one record in hrmtlac.dbf, in the OEM code page its
    // header names; the merge reads it in that code page.
    G_PRINT_THROUGH_SQL = false;
    // The setting names the folder of the table. The merged document is expected one level up, in
    // c:\tlac, as with the other settings that end in "hrmtlac".
    G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
    QDir().mkpath(filePath(QStringLiteral("drive_c/tlac/hrmtlac")));
    dbf::Table t;
    ASSERT_TRUE(t.create(QStringLiteral("c:\\tlac\\hrmtlac\\HRMTLAC.dbf"),
                         {{QStringLiteral("priezv"), 'C', 40, 0}, {QStringLiteral("predmet1"), 'C', 60, 0}},
                         rt::CodePage::Cp852));
    ASSERT_TRUE(t.append());
    // The accented letters matter: "č" and "ň" have other byte values in code page 852 than in
    // Windows-1250, so reading the table in the wrong one would spoil the name looked for below.
    t.put(QStringLiteral("priezv"), QStringLiteral("Tlačiareň Javor s.r.o."));
    t.put(QStringLiteral("predmet1"), QStringLiteral("Obálky C5"));
    // The merge reads the table from disk, so it must be closed, and closed without an error,
    // before RUNWORD runs.
    ASSERT_TRUE(t.close());
    EXPECT_TRUE(RUNWORD(QStringLiteral("c:\\vzory\\Objed\\Objednavka.doc"), QStringLiteral("TlacHromadna"), 5));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    const QString text = docxText(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tlačiareň Javor s.r.o."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Obálky C5")));
}

TEST_F(OrderPrintTest, AnArchivedDocumentIsShownAtOfficeSuiteInstallationsToo)
{
    archiv();
    // Only this setting differs from the earlier test of an archived document: it must neither
    // stop the opening nor bring up a box.
    G_TEMPLATE_TYPE = QStringLiteral("OFF");
    QFile::copy(filePath(QStringLiteral("drive_c/vzory/Objed/Objednavka.docx")), archivSubor(QStringLiteral("objednavka_00009.docx")));
    EXPECT_TRUE(RUNWORD(QStringLiteral("c:\\archiv\\objednavky\\") + year() + QStringLiteral("\\objednavka_00009.docx")));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("objednavka_00009.docx")});
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(OrderPrintTest, ADocumentStillOpenFromThePreviousPrintIsReported)
{
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    ASSERT_EQ(shown_.files.size(), 1);
    // The word processor holds the merged document: its lock file stands beside it.
    const QString lock = filePath(QStringLiteral("drive_c/tlac/.~lock.Objednavka.docx#"));
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString leftover = filePath(QStringLiteral("drive_c/tlac/ine.docx"));
    // A second file that has no lock, to show that the emptying before a print passes over only
    // what is held.
    QFile::copy(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx")), leftover);
    shown_.files.clear();
    BTNTLACCEZSQL(tmst(2));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Nezatvorený c:\\tlac\\Objednavka.docx po predchádzajúcej tlači")});
    EXPECT_TRUE(shown_.files.isEmpty());
    // The open document kept what it showed; what nobody holds was cleared away.
    EXPECT_TRUE(docxText(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx"))).contains(QStringLiteral("Kancelária Plus s.r.o.")));
    // The folder was emptied although the print itself was refused.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // Closed: the next print goes through.
    QFile::remove(lock);
    presenter_->clear();
    BTNTLACCEZSQL(tmst(2));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(shown_.files.size(), 1);
}

TEST_F(OrderPrintTest, MergedFieldsLoseTheirColumnsPaddingAndEmptyLinesAreLeftOut)
{
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    const QString text = docxText(filePath(QStringLiteral("drive_c/tlac/Objednavka.docx")));
    EXPECT_TRUE(text.contains(QStringLiteral("OBJEDNÁVKA č. 1/") + year())) << text.toStdString();
    // One line per item the order holds, none for its empty lines.
    int items = 0;
    // The items are counted in the order's own ten columns and not written here as a number, so
    // the test still holds when the demo order changes.
    for (int i = 1; i <= 10; ++i)
        if (!value(QStringLiteral("select predmet") + QString::number(i) + QStringLiteral(" from objednavky") + suffix()
                   + QStringLiteral(" where cislo=1"))
                 .toString()
                 .trimmed()
                 .isEmpty())
            ++items;
    // With no items the comparison below would pass as 0 = 0 and prove nothing.
    ASSERT_GT(items, 0);
    const QStringList lines = text.split(u'\n');
    const auto numbered = std::count_if(lines.begin(), lines.end(), [](const QString &l) {
        // An item line starts with its number, a dot and then the text at once, as in "1.Papier".
        // An amount such as "157.00" does not match, because a digit follows the dot, and neither
        // does a number with nothing after it.
        return QRegularExpression(QStringLiteral("^[0-9]+\\.[^ 0-9]")).match(l).hasMatch();
    });
    EXPECT_EQ(numbered, items) << text.toStdString();
    // Two spaces before a line end would be the filling of a fixed-width column carried into the
    // document.
    EXPECT_FALSE(text.contains(QStringLiteral("  \n"))) << text.toStdString();
}
