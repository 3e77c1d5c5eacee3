// The register window's print buttons: the program started as a user of the demo office,
// the orders register opened from the menu and the current order printed by a click.

#include "register/register_window_fixture.h"

#include "print_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {

class RegisterPrintTest : public RegisterWindowFixture {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString from = QStringLiteral(OBJEDNAVKY_SOURCE_DIR "/data/templates/Objed/");
        QDir().mkpath(filePath(QStringLiteral("vzory/Objed")));
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + name, filePath(QStringLiteral("vzory/Objed/")) + name);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
        REGISTRUJTLAC();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        RegisterWindowFixture::TearDown();
    }
    static QString docxText(const QString &path)
    {
        QList<office::ZipEntry> entries;
        if (!office::readZip(path, &entries))
            return {};
        const office::ZipEntry *doc = office::findEntry(entries, QStringLiteral("word/document.xml"));
        return doc ? QString::fromUtf8(doc->data).remove(QRegularExpression(QStringLiteral("<[^>]*>"))) : QString();
    }
    OTVORENE shown_;
};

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
