#pragma once

// Small pieces the mail windows share: the size text, the temporary folder, the registry
// settings, the images, the folder tree's colours and the pop-up menus. The switches of a
// new mail are core's process-wide values.

#include "mail/Posta.h" // G_MAIL_COMPOSE_FULL, G_NEW_MAIL_SUBJECT, G_NEW_MAIL_RECIPIENTS
#include "platform/gui/menu.h"
#include "platform/gui/presenter.h"

#include <QString>
#include <QVariant>

#include <span>

class QWidget;

// A size in bytes as the mail windows show it: "   512", "    1KB", "   10MB"; a text
// comes back as it is. With trim, without blanks.
QString FILESIZESTRING(const QVariant &size, bool trim = false);
// The system's temporary folder, ending in a separator.
QString GETTEMPFILEPATH();

// Settings of the mail client under one subkey of the program's own settings store.
class REGSETUP
{
public:
    explicit REGSETUP(const QString &subkey = QString());
    int QUERYINT(const QString &name = QString()) const;
    QString QUERYSTRING(const QString &name = QString()) const;
    QVariant QUERYVALUE(const QString &name) const;
    bool SETINT(const QString &name = QString(), int value = 0);
    bool SETSTRING(const QString &name = QString(), const QString &value = QString());
    const QString &subkey() const { return subkey_; }

private:
    QString subkey_;
};

// Registers the mail client's icons in the image registry (AAP_EMAIL_ICON, BOOK,
// OPENBOOK, READICO, UNREADICO, SENTICO, BOX_ICON, BOXTICK_ICON, ...); harmless twice.
void registerMailImages();

// The folder tree's look: the selected item white on navy, the others black on light
// cyan, focused or not.
void MAILTREEVIEW(QWidget *tree);

// The pop-up menus: each item names the window operation it runs.
std::span<const gui::MenuItemSpec> EMAILBROWSERCONTEXTMENU();
std::span<const gui::MenuItemSpec> SAVEATTACHMENTSCONTEXTMENU();
std::span<const gui::MenuItemSpec> COMPOSEEMAILCONTEXTMENU();
std::span<const gui::MenuItemSpec> REPLYMENU();

// A file dialog of the mail in the attachments' folder of the mail settings, with its owner,
// caption, file name and filter.
gui::FileDialog suborPosty(QWidget *owner, const QString &caption, const QString &fileName = QString(),
                           const QString &filter = QString());

// Drops the menu down under the toolbar button of that command, left edges together; false
// when the toolbar has no such button.
bool SHOWBUTTONMENU(gui::ToolBar *toolBar, int buttonCommand, gui::Menu *menu);
