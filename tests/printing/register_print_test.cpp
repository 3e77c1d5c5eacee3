// The register window's print buttons: the program started as a user of the demo office,
// the orders register opened from the menu and the current order printed by a click.

#include "register_print_fixture.h"

namespace {

class RegisterPrintTest : public RegisterPrintFixture {};

} // namespace

TEST_F(RegisterPrintTest, ThePrintButtonPrintsTheCurrentOrder)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    ASSERT_TRUE(G_PRINT_THROUGH_SQL);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const QString supplier = w->ZOZNAM->PRIEZVISKO().toString().trimmed();
    ASSERT_FALSE(supplier.isEmpty());
    presenter_->clear();
    gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC")));
    ASSERT_EQ(shown_.files.size(), 1) << boxes();
    EXPECT_TRUE(docxText(shown_.files.first()).contains(supplier));

    // The request-form button hands the kind on; the demo has no request template, so the
    // order template is merged again.
    shown_.files.clear();
    gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC1")));
    EXPECT_EQ(shown_.files.size(), 1) << boxes();
}

TEST_F(RegisterPrintTest, ThePrintCommandChoosesTheInstallationsRoutine)
{
    const QString objed = filePath(QStringLiteral("vzory/Objed/"));
    QDir().mkpath(filePath(QStringLiteral("vzory/Objedsql")));
    for (const QString &name : QDir(objed).entryList(QDir::Files))
        QFile::copy(objed + name, filePath(QStringLiteral("vzory/Objedsql/")) + name);
    QFile::copy(objed + QStringLiteral("Objednavka.docx"), objed + QStringLiteral("Objednavka15.docx"));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *office;
        bool throughSql;
        int columns; // of the work table after the print; -1: not printed through it
        const char *shownFolder;
    } cases[] = {
        {"Obec Vzorová", true, 98, "Objed"},  {"Marovka", true, 99, "Objed"},
        {"Zimrava", true, 98, "Objed"},       {"Lomnava", true, 105, "Objedsql"},
        {"Harvino", true, 132, "Objed"},      {"Obec Vzorová", false, -1, nullptr},
    };
    for (const Case &c : cases) {
        G_OFFICE_NAME = QString::fromUtf8(c.office);
        G_PRINT_THROUGH_SQL = c.throughSql;
        presenter_->clear();
        shown_.files.clear();
        G_SHELL->STMTEXEC(QStringLiteral("drop table ") + tlacTabulka(), false);
        G_SHELL->COMMIT();
        gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC")));
        if (c.columns < 0) {
            EXPECT_TRUE(shown_.files.isEmpty()) << c.office;
            EXPECT_EQ(presenter_->boxes().size(), 1u) << c.office; // the direct path is not part of this build
            continue;
        }
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
        ASSERT_TRUE(s.execute()) << c.office;
        EXPECT_EQ(s.fieldCount(), c.columns) << c.office;
        ASSERT_EQ(shown_.files.size(), 1) << c.office << boxes();
        EXPECT_TRUE(boxes().empty()) << c.office << boxes();
    }
}

