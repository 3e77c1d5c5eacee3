// The archive's metadata rows and the lookup of an archived copy before a print, with the
// dialog of archived copies driven as a user would.

#include "publication/DMS.h"
#include "support/workstation_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Tests start with an empty archive table, file rows through archive() and then call the lookup.
// Its dialog is driven by a handler set beforehand, and files it would open are noted in shown_
// instead of being started.
class DmsTest : public WorkstationFixture {
protected:
    // Without demo rows the tests can expect exact row counts and identities of their own making.
    bool withDemoData() const override { return false; }
    void prepareGlobals() override
    {
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_DMS = QStringLiteral("c:\\archiv");
        // The archive folder is set in two places, the global and the workstation's ini values,
        // and both must name the same one.
        g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be checked here
        // before the hook is touched.
        if (HasFatalFailure())
            return;
        savedRunWord_ = rozsirenia().RUNWORD;
        // The hook lives outside the fixture and the lambda holds this, so it must be taken out
        // again before the fixture is gone. An entry reads path|mode|number; the last argument is
        // not recorded.
        rozsirenia().RUNWORD = [this](const QString &path, const QString &mode, const QVariant &number, bool) {
            shown_ << path + u'|' + mode + u'|' + number.toString();
        };
    }
    void TearDown() override
    {
        rozsirenia().RUNWORD = savedRunWord_;
        WorkstationFixture::TearDown();
    }

    // Archived orders lie in a folder for each year, and the year in the path follows the fixture,
    // not a fixed number.
    QString folder() const { return QStringLiteral("c:\\archiv\\objednavky\\") + year(); }

    // One archived order copy, filed at the given time of the year.
    int archive(const QString &evc, const QString &file, const QString &when, const QVariant &rok = QVariant(),
                const QString &tmst = QStringLiteral("08 Jan 2026 09:11:00:007"))
    {
        // An invalid rok stands for the fixture's year, so a test passes one just to file a copy
        // under another year. The amount 157.0 and the supplier are fixed and reappear in the
        // dialog's list.
        const int id = NAPLN_DMS_METADATA(tmst, QStringLiteral("Vlastný"),
                                          QStringLiteral("Objednávka"), QStringLiteral("položková"),
                                          QStringLiteral("Všeobecný materiál"), QStringLiteral("Papier"), evc, file,
                                          folder(), QString(), rok.isValid() ? rok : QVariant(year().toInt()), 157.0,
                                          G_LOGGED_USER, QStringLiteral("Kancelária Plus s.r.o."), QStringLiteral("1"),
                                          QStringLiteral("Mária Kováčová"), QStringLiteral("Mária Kováčová"));
        // The row gets its filing date when it is written, so the date a test wants is set
        // afterwards, by the returned identity.
        exec(QStringLiteral("update ") + dms() + QStringLiteral(" set zar_datum='") + when + QStringLiteral("' where ID=")
             + QString::number(id));
        return id;
    }
    // The metadata table is in the accounting database, so its name must carry the database to be
    // reached from the connection the tests use.
    static QString dms() { return accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA"); }

    // Must be called before the lookup, which runs the dialog and returns only when it has closed.
    // The pointer is kept, not the text, so pass a string literal.
    void clickInDialog(const char *button)
    {
        presenter_->onDialog([button](gui::DialogWindow &d) {
            gui::Control *c = gui::testing::find(d, QString::fromLatin1(button));
            // A fatal assertion returns from the lambda, so a missing button is reported and not
            // dereferenced.
            ASSERT_NE(c, nullptr);
            gui::testing::click(*c);
        });
    }

    std::function<void(const QString &, const QString &, const QVariant &, bool)> savedRunWord_;
    QStringList shown_;
};

} // namespace

TEST_F(DmsTest, TheMetadataRowHoldsTheDocumentCutToItsColumns)
{
    // One character more than the 60 that POPIS keeps; the apostrophe in it also has to survive
    // the insert.
    const QString subject = QStringLiteral("O'Brien ") + QString(53, u'x'); // 61 characters
    const QString longName = QString(101, u'n');
    const int id = NAPLN_DMS_METADATA(QStringLiteral("12 Jan 2026 09:12:00:014 and more"), QStringLiteral("Vlastný"),
                                      QStringLiteral("Objednávka"), QStringLiteral(" textová "), QStringLiteral("Rozpočet"),
                                      subject, QStringLiteral("7"), longName, folder(), QStringLiteral("pozn."),
                                      year().toInt(), 1234.5, QStringLiteral("NOVAK"), QStringLiteral("Dodávateľ's"),
                                      QString(), QStringLiteral("Vystavil"), QStringLiteral("Vybavuje"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(dms()), 1);
    const QString w = QStringLiteral(" from ") + dms() + QStringLiteral(" where ID=") + QString::number(id);
    // The key is cut to 24 characters, the length of a date with time and milliseconds, so " and
    // more" is lost.
    EXPECT_EQ(value(QStringLiteral("select ID_EXT_APP") + w).toString(), QStringLiteral("12 Jan 2026 09:12:00:014"));
    // The kind was passed with a blank on both sides and is stored trimmed.
    EXPECT_EQ(value(QStringLiteral("select TYP") + w).toString(), QStringLiteral("textová"));
    EXPECT_EQ(value(QStringLiteral("select POPIS") + w).toString(), subject.left(60));
    EXPECT_EQ(value(QStringLiteral("select SUBOR_FS") + w).toString(), longName.left(100));
    EXPECT_EQ(value(QStringLiteral("select TYP_ULOZ") + w).toString(), QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select SUMA") + w).toDouble(), 1234.5);
    // No supplier key was given, and the column then holds 0.
    EXPECT_EQ(value(QStringLiteral("select AUTOR_IDADR") + w).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select AUTOR_NAZ") + w).toString(), QStringLiteral("Dodávateľ's"));
    EXPECT_EQ(value(QStringLiteral("select EVC") + w).toString(), QStringLiteral("7"));
    // The same number is kept twice: bare in EVC and here right-aligned to 20 characters, 19
    // blanks and the 7.
    EXPECT_EQ(value(QStringLiteral("select EVC_DOKLAD") + w).toString(), QString(19, u' ') + u'7');
    EXPECT_EQ(value(QStringLiteral("select ROK") + w).toString(), year());
    EXPECT_EQ(value(QStringLiteral("select VERZIA") + w).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select PRISTUP") + w).toString(), QStringLiteral("xxxx"));
    EXPECT_FALSE(value(QStringLiteral("select ZAR_DATUM") + w).isNull());
    // A second row gets its own identity.
    EXPECT_EQ(archive(QStringLiteral("8"), QStringLiteral("objednavka_00008.docx"), year() + QStringLiteral("-01-02")),
              id + 1);
}

// The number must match as a whole and within the current year. The rows are chosen to be near
// misses of one another.
TEST_F(DmsTest, TheSearchFindsTheNumberOfTheYearOnly)
{
    // Filed with blanks around it, yet both the number 42 and the text "42" must find it.
    archive(QStringLiteral(" 42 "), QStringLiteral("objednavka_00042.docx"), year() + QStringLiteral("-01-02"));
    archive(QStringLiteral("420"), QStringLiteral("objednavka_00420.docx"), year() + QStringLiteral("-01-02"));
    // Order 43 exists in last year's archive only, so this year's search for it must fail.
    archive(QStringLiteral("43"), QStringLiteral("objednavka_00043.docx"), year() + QStringLiteral("-01-02"),
            year().toInt() - 1);
    struct Case {
        QVariant cislo;
        bool found;
    };
    // 4 is the beginning of 42 and 420 and must match neither. Text with quotes is compared as a
    // value, and a missing number finds nothing.
    for (const Case &c : {Case{42, true}, Case{QStringLiteral("42"), true}, Case{4, false}, Case{43, false},
                          Case{QStringLiteral("42' or '1'='1"), false}, Case{QVariant(), false}}) {
        // With true as the last argument the lookup just answers whether a copy exists; the count
        // of dialogs below confirms that none was opened.
        EXPECT_EQ(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), c.cislo, QString(), true), c.found)
            << c.cislo.toString().toStdString();
    }
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_TRUE(presenter_->boxes().empty());
    // Without an archive folder the archive counts as switched off, so even the filed order 42 is
    // not found.
    G_DMS.clear();
    EXPECT_FALSE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 42, QString(), true));
}

TEST_F(DmsTest, TheKindFiltersTheFilesOnlyWithTheWorkflowOn)
{
    archive(QStringLiteral("5"), QStringLiteral("objednavka_00005.docx"), year() + QStringLiteral("-01-02"));
    // With the circulation off the kind is ignored and the plain file answers for any kind.
    G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("x.doc"), 5, QStringLiteral("prednosta"), true));
    G_DOCUMENT_CIRCULATION = QStringLiteral("ANO");
    // With it on, a kind accepts only file names of its own, and objednavka_00005 is not one of
    // prednosta.
    EXPECT_FALSE(HLADAJDOKUMENTDMS(QStringLiteral("x.doc"), 5, QStringLiteral("prednosta"), true));
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("x.doc"), 5, QString(), true));
    // The same order is filed again under the name objednavkas_, which prednosta accepts and
    // starosta does not.
    archive(QStringLiteral("5"), QStringLiteral("objednavkas_00005.docx"), year() + QStringLiteral("-01-03"));
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("x.doc"), 5, QStringLiteral("prednosta"), true));
    EXPECT_FALSE(HLADAJDOKUMENTDMS(QStringLiteral("x.doc"), 5, QStringLiteral("starosta"), true));
}

TEST_F(DmsTest, ReturnOrTheCloseBoxLeaveEverythingAndSkipThePrint)
{
    archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-01-02"));
    clickInDialog("BTNNAVRAT");
    // True tells the caller that the archive has dealt with the request and nothing is to be
    // printed.
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    presenter_->onDialog([](gui::DialogWindow &d) { d.close(); });
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    EXPECT_EQ(presenter_->dialogsRun(), 2);
    EXPECT_EQ(count(dms()), 1);
    EXPECT_TRUE(shown_.isEmpty());
}

TEST_F(DmsTest, TheDialogListsTheCopiesNewestFirst)
{
    archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-01-02"));
    // Day and month differ, so the expected 05.03. also shows that the date is not turned round.
    const int newest = archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-03-05"));
    QStringList seen;
    // The handler runs inside the lookup below, so seen is filled by the time that call returns.
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::Control *list = gui::testing::find(d, QStringLiteral("BBROWSERDMS"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(d.caption(), QStringLiteral("Existujúce objednávky"));
        for (int r = 0; r < list->rowCount(); ++r)
            seen << list->cellText(r, QStringLiteral("ID")) + u' ' + list->cellText(r, QStringLiteral("ZAR_DATUM")) + u' '
                        + list->cellText(r, QStringLiteral("SUMA")).trimmed() + u' '
                        + list->cellText(r, QStringLiteral("AUTOR_NAZ"));
        // Help shows its box and leaves the dialog open, so Return must still be pressed to end
        // it.
        gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNHELP")));
        gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNNAVRAT")));
    });
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0), QString::number(newest) + QStringLiteral(" 05.03.") + year() + QStringLiteral(" 157.00 Kancelária Plus s.r.o."));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Pomoc"));
}

TEST_F(DmsTest, ANewDocumentDeletesTheNewestRowOnlyAndPrints)
{
    const int older = archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-01-02"));
    archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-03-05"));
    clickInDialog("BTNNOVY");
    // False lets the print go on, since the chosen copy has been removed to make room for the new
    // document.
    EXPECT_FALSE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    EXPECT_EQ(count(dms()), 1);
    // The March copy is the one deleted; the January copy must remain.
    EXPECT_EQ(value(QStringLiteral("select ID from ") + dms()).toInt(), older);
}

TEST_F(DmsTest, ShowOpensTheArchivedFileOrSaysItIsMissing)
{
    const QString file = QStringLiteral("objednavka_00001.docx");
    // Only the row is filed, with no file on the disk, so the first attempt to show it must fail.
    archive(QStringLiteral("1"), file, year() + QStringLiteral("-01-02"));
    clickInDialog("BTNZOBRAZIT");
    // A missing file still counts as handled: the user sees the error and no new document is
    // printed.
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    EXPECT_TRUE(shown_.isEmpty());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes().front().text,
              QStringLiteral("Dokument ") + folder() + u'\\' + file + QStringLiteral(" neexistuje"));

    // The test's drive_c folder stands for drive C:, so this puts the file where the stored path
    // leads.
    ASSERT_TRUE(writeFile(QStringLiteral("drive_c/archiv/objednavky/") + year() + u'/' + file, "x"));
    clickInDialog("BTNZOBRAZIT");
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    ASSERT_EQ(shown_.size(), 1);
    // The entry ends with a bar because no number is passed when an archived file is shown.
    EXPECT_EQ(shown_.front(), folder() + u'\\' + file + QStringLiteral("|TlacHromadna|"));
    EXPECT_EQ(count(dms()), 1);
}

TEST_F(DmsTest, AFileOutsideTheArchiveIsNeverOpened)
{
    const int id = archive(QStringLiteral("1"), QStringLiteral("passwd"), year() + QStringLiteral("-01-02"));
    // The stored folder begins with the archive's path but resolves to c:\tajne, so comparing the
    // beginning of the text would not be enough.
    exec(QStringLiteral("update ") + dms() + QStringLiteral(" set cesta_fs='c:\\archiv\\..\\tajne' where ID=") + QString::number(id));
    // The file does exist, so a missing file cannot be the reason that it is not opened.
    ASSERT_TRUE(writeFile(QStringLiteral("drive_c/tajne/passwd")));
    clickInDialog("BTNZOBRAZIT");
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    EXPECT_TRUE(shown_.isEmpty());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Chyba"));
}

TEST_F(DmsTest, ThePrintDispatcherMergesNothingWhenTheArchiveAnswers)
{
    registrujDms();
    archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-01-02"));
    clickInDialog("BTNNAVRAT");
    // The lookup's true reaches the dispatcher, which returns this text in place of printing.
    EXPECT_EQ(G_SHELL->TLAC(QStringLiteral("doc"), QStringLiteral("Objed\\Objednavka.doc"), 1), QStringLiteral("existuje v DMS"));
    EXPECT_TRUE(shown_.isEmpty());
    // TearDown puts back just the RUNWORD hook, so the lookup registered by this test is taken out
    // here.
    rozsirenia().HLADAJDOKUMENTDMS = nullptr;
}

TEST_F(DmsTest, AReadOnlyUserCannotReplaceTheArchivedDocument)
{
    archive(QStringLiteral("1"), QStringLiteral("objednavka_00001.docx"), year() + QStringLiteral("-03-05"));
    G_READ_ONLY_USER = true;
    clickInDialog("BTNNOVY");
    // The button asks for a new document, but without the right to change data the row stays and
    // the print is skipped as well.
    EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1));
    EXPECT_EQ(count(dms()), 1);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes().back().text, QStringLiteral("Nemáte oprávnenie na zmenu údajov"));
}

// A stored file name with ".." parts, or a link inside the archive folder, that leads out of
// the archive opens nothing; the same file reached inside the archive opens.
TEST_F(DmsTest, ANameOrALinkLeadingOutOfTheArchiveIsNeverOpened)
{
    const QString archiveFolder = filePath(QStringLiteral("drive_c/archiv/objednavky/") + year());
    ASSERT_TRUE(writeFile(QStringLiteral("drive_c/tajne/passwd")));
    // This also creates the year's folder, which must exist before the links can be made in it.
    ASSERT_TRUE(writeFile(QStringLiteral("drive_c/archiv/objednavky/") + year() + QStringLiteral("/riadna.docx")));
    // One link leads to a file outside the archive, the next to a whole folder, so that both the
    // last part of a path and a part in its middle are covered.
    ASSERT_TRUE(QFile::link(filePath(QStringLiteral("drive_c/tajne/passwd")), archiveFolder + u"/odkaz.docx"));
    ASSERT_TRUE(QFile::link(filePath(QStringLiteral("drive_c/tajne")), archiveFolder + u"/podpriecinok"));
    const struct {
        const char *file;
        bool opened;
    } cases[] = {
        {"..\\..\\..\\tajne\\passwd", false},
        {"odkaz.docx", false},
        {"podpriecinok\\passwd", false},
        {"riadna.docx", true},
    };
    for (const auto &c : cases) {
        shown_.clear();
        presenter_->clear();
        // With the earlier row gone, the dialog has just this case's copy to show.
        exec(QStringLiteral("delete from ") + dms());
        archive(QStringLiteral("1"), QString::fromLatin1(c.file), year() + QStringLiteral("-01-02"));
        clickInDialog("BTNZOBRAZIT");
        EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 1)) << c.file;
        EXPECT_EQ(shown_.size(), c.opened ? 1 : 0) << c.file;
        // Exactly one of two things happens: the file opens without a box, or a box appears and
        // nothing opens.
        EXPECT_EQ(presenter_->boxes().size(), c.opened ? 0u : 1u) << c.file;
    }
}

TEST_F(DmsTest, AnotherCostCentresDocumentOfTheSameNumberIsNotOffered)
{
    // Order 7 of the office without a centre and order 7 of centre 1105, each in its table.
    const QString centrum = QStringLiteral("objednavky") + year() + QStringLiteral("_1105");
    // Gives the centre a table with the same columns as the office's own.
    ASSERT_TRUE(exec(QStringLiteral("select * into ") + centrum + QStringLiteral(" from objednavky") + suffix()));
    // The two orders share number 7 and differ in this key, which is also stored with the archived
    // copy and so tells them apart.
    const QString bez = QStringLiteral("01 Feb ") + year() + QStringLiteral(" 10:00:00:000");
    const QString s1105 = QStringLiteral("02 Feb ") + year() + QStringLiteral(" 10:00:00:000");
    ASSERT_TRUE(exec(QStringLiteral("insert into objednavky") + suffix() + QStringLiteral(" (tmst, cislo) values (")
                     + sql::quote(bez) + QStringLiteral(", 7)")));
    ASSERT_TRUE(exec(QStringLiteral("insert into ") + centrum + QStringLiteral(" (tmst, cislo) values (") + sql::quote(s1105)
                     + QStringLiteral(", 7)")));
    const struct {
        QString suffix, centre;
        bool found;
    } cases[] = {{suffix(), QString(), true}, {year() + QStringLiteral("_1105"), QStringLiteral("1105"), false}};

    // Only the office's own order 7 is archived: centre 1105 prints its order anew.
    archive(QStringLiteral("7"), QStringLiteral("objednavka_00007.docx"), year() + QStringLiteral("-01-02"), QVariant(), bez);
    for (const auto &c : cases) {
        // The suffix and the centre are switched together, as they name the same place: the table
        // the orders are read from and the centre working with it.
        G_TABLE_SUFFIX = c.suffix;
        G_COST_CENTRE = c.centre;
        EXPECT_EQ(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 7, QString(), true), c.found) << c.suffix.toStdString();
    }
    // Once centre 1105's order is archived too, each finds its own.
    archive(QStringLiteral("7"), QStringLiteral("objednavka_1105_00007.docx"), year() + QStringLiteral("-01-03"), QVariant(), s1105);
    for (const auto &c : cases) {
        G_TABLE_SUFFIX = c.suffix;
        G_COST_CENTRE = c.centre;
        QStringList offered;
        presenter_->onDialog([&offered](gui::DialogWindow &d) {
            gui::Control *list = gui::testing::find(d, QStringLiteral("BBROWSERDMS"));
            // A missing list leaves offered empty, which the size check after the dialog then
            // reports.
            for (int r = 0; list && r < list->rowCount(); ++r)
                offered << list->cellText(r, QStringLiteral("ID"));
            gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNNAVRAT")));
        });
        EXPECT_TRUE(HLADAJDOKUMENTDMS(QStringLiteral("Objed\\Objednavka.doc"), 7));
        EXPECT_EQ(offered.size(), 1) << c.suffix.toStdString();
        const QString kluc = c.centre.isEmpty() ? bez : s1105;
        // Reads the key of the offered copy back from the archive, since the list shows just its
        // identity. value(0) gives empty text for an empty list and does not fail.
        EXPECT_EQ(value(QStringLiteral("select ID_EXT_APP from ") + dms() + QStringLiteral(" where ID=") + offered.value(0)).toString(),
                  kluc);
    }
    EXPECT_TRUE(presenter_->boxes().empty());
}
