// The register window's print button without printing through SQL: the direct path fills
// hrmtlac.dbf from the current order and the merged document is shown.

#include "register_print_fixture.h"

#include "platform/dbf/table.h"
#include "printing/TlacPriama.h"

namespace {

// Clicks the print button of the open register window and reads back the shown document and the
// table written for it. SetUp registers the two direct print hooks, and TearDown clears them
// because they outlive the test. The office name decides which table layout the click fills.
class DirectRegisterTest : public RegisterPrintFixture {
protected:
    void SetUp() override
    {
        RegisterPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The fifteen-line print needs its own template file, so the plain one is copied under
        // that name.
        QFile::copy(filePath(QStringLiteral("vzory/Objed/Objednavka.docx")), filePath(QStringLiteral("vzory/Objed/Objednavka15.docx")));
        QDir().mkpath(filePath(QStringLiteral("hrmtlac")));
        registrujTlacPriamu();
    }
    void TearDown() override
    {
        tlacPriama() = nullptr;
        tlacPriama15() = nullptr;
        RegisterPrintFixture::TearDown();
    }
};

} // namespace

TEST_F(DirectRegisterTest, ThePrintButtonTakesTheDirectPath)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const QString supplier = w->ZOZNAM->PRIEZVISKO().toString().trimmed();
    struct Case {
        const char *office;
        int fields;
    } cases[] = {{"Obec Vzorová", 97}, {"Harvino", 121}};
    for (const Case &c : cases) {
        // These are set after the window is open, so the click has to read them at that moment. 97
        // fields mean the plain layout, 121 the fifteen-line one.
        G_OFFICE_NAME = QString::fromUtf8(c.office);
        G_PRINT_THROUGH_SQL = false;
        G_PRINT_OUTPUT_DIR = filePath(QStringLiteral("hrmtlac"));
        presenter_->clear();
        shown_.files.clear();
        gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC")));
        ASSERT_EQ(shown_.files.size(), 1) << c.office << boxes();
        EXPECT_TRUE(docxText(shown_.files.first()).contains(supplier)) << c.office;
        dbf::Table t;
        ASSERT_TRUE(t.open(filePath(QStringLiteral("hrmtlac/hrmtlac.dbf")), dbf::Table::OpenMode::ReadOnly));
        EXPECT_EQ(t.fieldCount(), c.fields) << c.office;
        EXPECT_EQ(t.recordCount(), 1) << c.office;
    }
}
