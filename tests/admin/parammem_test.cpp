// The parameter memory of the logged-in user: the column triedenie of fin_kody, or record
// n of PAR_FK.dbf in the working folder, else in c:\; the program end without the file.

#include "admin_fixture.h"

#include "core/Shell.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"

#include <QDir>

namespace {

class ParamMemTest : public AdminFixture {
protected:
    void TearDown() override
    {
        os::clearDriveRoots();
        AdminFixture::TearDown();
    }

    // An office whose user table has no column triedenie.
    void dropTriedenie() { exec(QStringLiteral("alter table fin_kody drop column triedenie")); }

    // PAR_FK.dbf with the field POPIS and the given records.
    static void createParFk(const QString &path, const QStringList &records)
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(path, {{QStringLiteral("POPIS"), 'C', 60, 0}})) << t.errorString().toStdString();
        for (const QString &r : records) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.put(QStringLiteral("POPIS"), r));
        }
        ASSERT_TRUE(t.close());
    }
    static QString popis(const QString &path, int n)
    {
        dbf::Table t;
        if (!t.open(path, dbf::Table::OpenMode::ReadOnly) || !t.goTo(n))
            return QStringLiteral("<none>");
        return t.get(QStringLiteral("POPIS")).toString();
    }
};

TEST_F(ParamMemTest, TheColumnTriedenieKeepsTheTextOfTheLoggedInUser)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    ASSERT_TRUE(paramMemVTabulke());

    // An empty column reads as the default sort.
    EXPECT_EQ(READPARAMMEM(1), QStringLiteral("RBCISLO"));

    ASSERT_TRUE(WRITEPARAMMEM(1, QStringLiteral("RBDATUM")));
    EXPECT_EQ(READPARAMMEM(1), QStringLiteral("RBDATUM"));
    EXPECT_EQ(value(QStringLiteral("select triedenie from fin_kody where KOD='SPRAVCA'")).toString().trimmed(),
              QStringLiteral("RBDATUM"));
    // Only the logged-in user's row changed, and it is committed.
    EXPECT_EQ(value(QStringLiteral("select triedenie from fin_kody where KOD='REFERENT'")).toString(), QString());

    // A text with apostrophes is stored as it is and changes nothing else.
    const QString odd = QStringLiteral("x', triedenie='y' where kod<>'SPRAVCA' --");
    ASSERT_TRUE(WRITEPARAMMEM(1, odd));
    EXPECT_EQ(READPARAMMEM(1), odd);
    EXPECT_EQ(value(QStringLiteral("select triedenie from fin_kody where KOD='REFERENT'")).toString(), QString());
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
}

TEST_F(ParamMemTest, AFailedWriteIsRolledBackAndReportsFalse)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    // The column went after the login: the update fails, is shown and leaves nothing open.
    dropTriedenie();
    EXPECT_FALSE(WRITEPARAMMEM(1, QStringLiteral("RBDATUM")));
    ASSERT_FALSE(presenter.boxes().empty());
    EXPECT_EQ(presenter.boxes().back().caption, QStringLiteral("Chyba pri zápise"));
    EXPECT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("update fin_kody set MENO=MENO where 1=0")));
    G_SHELL->COMMIT();
}

TEST_F(ParamMemTest, WithoutTheColumnRecordNOfParFkInTheWorkingFolderIsUsed)
{
    dropTriedenie();
    const QString path = filePath(QStringLiteral("par_fk.DBF"));
    createParFk(path, {QStringLiteral("RBCISLO"), QStringLiteral("druhy")});

    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    ASSERT_FALSE(paramMemVTabulke());

    EXPECT_EQ(READPARAMMEM(1), QStringLiteral("RBCISLO"));
    EXPECT_EQ(READPARAMMEM(2), QStringLiteral("druhy"));
    ASSERT_TRUE(WRITEPARAMMEM(1, QStringLiteral("RBDODAVATEL")));
    EXPECT_EQ(READPARAMMEM(1), QStringLiteral("RBDODAVATEL"));
    EXPECT_EQ(popis(path, 1), QStringLiteral("RBDODAVATEL"));
    EXPECT_EQ(popis(path, 2), QStringLiteral("druhy"));
    // A slot beyond the last record is made when written.
    ASSERT_TRUE(WRITEPARAMMEM(4, QStringLiteral("štvrtý")));
    EXPECT_EQ(READPARAMMEM(4), QStringLiteral("štvrtý"));
    EXPECT_EQ(popis(path, 3), QString());
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
}

TEST_F(ParamMemTest, WithoutAFileInTheWorkingFolderTheOneOnDriveCIsUsed)
{
    dropTriedenie();
    const QString driveC = filePath(QStringLiteral("disk_c"));
    ASSERT_TRUE(QDir().mkpath(driveC));
    os::setDriveRoot(u'c', driveC);
    createParFk(QDir(driveC).filePath(QStringLiteral("PAR_FK.dbf")), {QStringLiteral("RBCISLO")});

    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    ASSERT_TRUE(WRITEPARAMMEM(1, QStringLiteral("RBSUMA")));
    EXPECT_EQ(READPARAMMEM(1), QStringLiteral("RBSUMA"));
    EXPECT_EQ(popis(QDir(driveC).filePath(QStringLiteral("PAR_FK.dbf")), 1), QStringLiteral("RBSUMA"));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("PAR_FK.dbf"))));
}

TEST_F(ParamMemTest, WithoutAnyFileTheProgramEnds)
{
    dropTriedenie();
    os::setDriveRoot(u'c', filePath(QStringLiteral("disk_c")));
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    ASSERT_TRUE(app().shell()->isVisible());

    EXPECT_EQ(READPARAMMEM(1), QString());
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Súbor parametrov - chyba"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Súbor parametrov sa nenašiel v aktuálnom adresári ani na c:\\"));
    // The shell closed with its end record.
    EXPECT_FALSE(app().shell()->isVisible());
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year(),
                    QStringLiteral("akcia='Koniec Objednávky'")),
              1);
}

TEST_F(ParamMemTest, AFileThatDoesNotOpenEndsTheProgram)
{
    dropTriedenie();
    writeFile(QStringLiteral("PAR_FK.dbf"), QByteArray("not a table"));
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);

    EXPECT_FALSE(WRITEPARAMMEM(1, QStringLiteral("RBCISLO")));
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Súbor parametrov - chyba"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Súbor parametrov sa nepodarilo otvoriť."));
    EXPECT_FALSE(app().shell()->isVisible());
}

} // namespace
