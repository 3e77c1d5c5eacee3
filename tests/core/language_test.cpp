// Qt's own dialogs speak the program's language, with its number format kept.

#include "core/Start.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>
#include "support/test_paths.h"

// Both tests call nastavFormaty() first and then check what Qt itself shows: a dialog's texts, a
// number from the default locale, and the pixels of the icons.
TEST(Language, TheFileChooserSpeaksSlovakAndNumbersKeepTheirPoint)
{
    nastavFormaty();
    QFileDialog chooser(nullptr, QStringLiteral("Vyber súbor"));
    // A native dialog would have no child widgets for findChild to look up by name.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.show();
    QCoreApplication::processEvents();
    auto *name = chooser.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->text(), QStringLiteral("File &name:"));
    EXPECT_TRUE(name->text().contains(QStringLiteral("súbor"), Qt::CaseInsensitive)) << name->text().toStdString();
    auto *buttons = chooser.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // The mnemonic's ampersand is removed, so the check does not depend on which letter carries
    // it.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Zrušiť"));
    chooser.hide();

    // Slovak number format would put a decimal comma here.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1234.50"));
}

TEST(Language, EveryWindowShowsTheProgramsOwnIcon)
{
    nastavFormaty();
    const QImage drawn((testpaths::sourceDir() + QStringLiteral("/data/icons/objednavky.png")));
    ASSERT_FALSE(drawn.isNull());
    const auto shown = [&](const QIcon &icon) {
        // QImage's comparison finds images of different formats unequal, so both sides are
        // converted to ARGB32 first.
        return icon.pixmap(drawn.size()).toImage().convertToFormat(QImage::Format_ARGB32)
               == drawn.convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_TRUE(shown(ikonaProgramu()));
    QWidget window;
    window.show();
    QCoreApplication::processEvents();
    // The window is given no icon of its own, so windowIcon() falls back to the application's.
    EXPECT_TRUE(shown(window.windowIcon()));
}
