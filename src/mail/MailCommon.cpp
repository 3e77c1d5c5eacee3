/*
 * Formats sizes, stores settings, draws icons and supplies menus and file dialogs for the mail
 * windows. The functions stand apart from one another; what outlives a call is kept elsewhere:
 * REGSETUP writes to the settings store under subkey/name, and registerMailImages fills the image
 * registry with pictures painted at run time. The icons are found there by name, so registration
 * comes before any window that shows them. The menu functions hand out views of constant tables.
 */
#include "mail/MailCommon.h"

#include "mail/EmailConfig.h"
#include "platform/gui/images.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

// Each form is padded to seven characters so that sizes line up in a column. The divisions drop
// the remainder: 1536 gives "    1KB", 10485759 still gives "10239KB", and 10485760 is the first
// to give "   10MB". A null value counts as 0 bytes.
QString FILESIZESTRING(const QVariant &size, bool trim)
{
    QString text;
    if (size.typeId() == QMetaType::QString) {
        text = size.toString();
    } else {
        const double bytes = size.toDouble();
        if (bytes < 1024)
            text = QStringLiteral("%1").arg(qint64(bytes), 7);
        else if (bytes < 10485760.0)
            text = QStringLiteral("%1KB").arg(qint32(bytes) / 1024, 5);
        else
            text = QStringLiteral("%1MB").arg(qint32(qMin(bytes, 2147483647.0)) / 1048576, 5);
    }
    return trim ? text.trimmed() : text;
}

QString GETTEMPFILEPATH()
{
    QString path = QDir::tempPath();
    // Callers can append a file name directly; the test avoids a doubled separator when the folder
    // is a root.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

REGSETUP::REGSETUP(const QString &subkey) : subkey_(subkey.isEmpty() ? QStringLiteral("EMail Sample") : subkey) {}

// A missing key and a text that is not a number both give 0, so the caller cannot tell them from a
// stored 0.
int REGSETUP::QUERYINT(const QString &name) const
{
    QSettings settings;
    return settings.value(subkey_ + QLatin1Char('/') + name).toInt();
}

QString REGSETUP::QUERYSTRING(const QString &name) const
{
    QSettings settings;
    return settings.value(subkey_ + QLatin1Char('/') + name).toString();
}

// Tries the number first and falls back to the text when it is 0. A stored 12 comes back as the
// number 12, "abc" as text, a stored 0 as the text "0" and a missing key as an empty text, so
// callers must expect either type.
QVariant REGSETUP::QUERYVALUE(const QString &name) const
{
    const int number = QUERYINT(name);
    return number != 0 ? QVariant(number) : QVariant(QUERYSTRING(name));
}

bool REGSETUP::SETINT(const QString &name, int value)
{
    QSettings settings;
    settings.setValue(subkey_ + QLatin1Char('/') + name, value);
    // setValue alone only records the change in memory; sync writes it out, so that the status
    // below can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Digits stored here come back from QUERYVALUE as a number: "007" is read as 7.
bool REGSETUP::SETSTRING(const QString &name, const QString &value)
{
    QSettings settings;
    settings.setValue(subkey_ + QLatin1Char('/') + name, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

namespace {

// A small drawn picture: a rounded tile in the colour with a letter on it.
QPixmap drawnIcon(const QColor &colour, const QString &letter, bool open = false, bool tick = false)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before painting; the area around the
    // shape stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is derived from the fill, so even the nearly white box tiles (250) get a visible
    // grey edge of about 156.
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    if (open)
        painter.drawPolygon(QPolygon({{1, 4}, {8, 2}, {15, 4}, {15, 14}, {8, 12}, {1, 14}}));
    else
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    // The tick takes precedence: a letter passed along with it is not drawn.
    if (tick) {
        painter.setPen(QPen(Qt::darkGreen, 2));
        painter.drawPolyline(QPolygon({{4, 8}, {7, 11}, {12, 4}}));
    } else if (!letter.isEmpty()) {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // The size is in pixels, not points, so the letter fits the 16-pixel tile whatever the
        // screen's resolution.
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 2, 16, 12), Qt::AlignCenter, letter);
    }
    return pixmap;
}

} // namespace

void registerMailImages()
{
    // The first icon stands for the whole set: once it is registered, none of the others is drawn
    // again. Pixmaps need the running GUI application, so this cannot be called before it exists.
    if (gui::hasImage(QStringLiteral("AAP_EMAIL_ICON")))
        return;
    gui::registerImage(QStringLiteral("AAP_EMAIL_ICON"), drawnIcon(QColor(30, 90, 170), QStringLiteral("@")));
    gui::registerImage(QStringLiteral("BOOK"), drawnIcon(QColor(160, 110, 40), QString()));
    gui::registerImage(QStringLiteral("OPENBOOK"), drawnIcon(QColor(200, 150, 60), QString(), true));
    gui::registerImage(QStringLiteral("READICO"), drawnIcon(QColor(150, 150, 150), QStringLiteral("r")));
    gui::registerImage(QStringLiteral("UNREADICO"), drawnIcon(QColor(220, 160, 0), QStringLiteral("N")));
    gui::registerImage(QStringLiteral("SENTICO"), drawnIcon(QColor(40, 140, 60), QStringLiteral("S")));
    gui::registerImage(QStringLiteral("BOX_ICON"), drawnIcon(QColor(250, 250, 250), QString()));
    gui::registerImage(QStringLiteral("BOXTICK_ICON"), drawnIcon(QColor(250, 250, 250), QString(), false, true));
    for (const char *name : {"PREVIEW", "CARDSELECT_ICO", "UNREAD1", "READ1", "SEND1", "BOXTICK1", "ARCHIV",
                             "bmpNew", "bmpNavrat", "bmpDelete", "letter_ico"})
        gui::registerImage(QString::fromLatin1(name), drawnIcon(QColor(90, 90, 160), QString()));
}

void MAILTREEVIEW(QWidget *tree)
{
    if (!tree)
        return;
    // This replaces any style sheet the widget had. The :!active selector keeps the selection navy
    // when the window loses the focus.
    tree->setStyleSheet(QStringLiteral(
        "QTreeView { background: rgb(190,255,255); color: black; }"
        "QTreeView::item { background: rgb(190,255,255); color: black; }"
        "QTreeView::item:selected, QTreeView::item:selected:!active { background: rgb(0,0,128); color: white; }"));
}

namespace {

// The pop-up of each menu is shown without its own caption, so its items stand at the top.
const gui::MenuItemSpec browserMenu[] = {
    {27398, "&Read This", "MAILREAD"},
    {27399, "&Forward", "MAILFORWARD"},
    {27400, "&Reply To", "MAILREPLY"},
    {27401, "Toggle &Read Status", "TOGGLEREAD"},
    {27402, "-", nullptr},
    {27403, "&Delete", "EMAILDELETE"},
    {27404, "&Save As....", "FILESAVEAS"},
    {27405, "-", nullptr},
    {27406, "Properties", "SHOWEMAILPROPERTIES"},
};
const gui::MenuItemSpec saveAttachmentsMenu[] = {
    {27417, "&Open...", "OPENBUTTON"},
    {27418, "&Save...", "SAVEBUTTON"},
    {27419, "Select &All", "SELECTALLBUTTON"},
};
// An operation name may occur in several menus, as OPENBUTTON does here and above, but under a
// different number in each.
const gui::MenuItemSpec composeMenu[] = {
    {10223, "&Add...", "ATTACHBUTTON"},
    {10224, "&Delete...", "DELETEATTACHMENT"},
    {10225, "&Open...", "OPENBUTTON"},
    {10226, "Sa&ve...", "SAVEBUTTON"},
    {10227, "&Select All...", "SELECTALLBUTTON"},
};
const gui::MenuItemSpec replyMenu[] = {
    {26766, "&Reply to sender", "MAILREPLY"},
    {26767, "Reply to &all", "MAILREPLYALL"},
};

} // namespace

// The spans point into the static tables, so they stay valid for the whole run and nobody has to
// free them.
std::span<const gui::MenuItemSpec> EMAILBROWSERCONTEXTMENU() { return browserMenu; }
std::span<const gui::MenuItemSpec> SAVEATTACHMENTSCONTEXTMENU() { return saveAttachmentsMenu; }
std::span<const gui::MenuItemSpec> COMPOSEEMAILCONTEXTMENU() { return composeMenu; }
std::span<const gui::MenuItemSpec> REPLYMENU() { return replyMenu; }

gui::FileDialog suborPosty(QWidget *owner, const QString &caption, const QString &fileName, const QString &filter)
{
    gui::FileDialog dialog;
    dialog.owner = owner;
    dialog.caption = caption;
    dialog.fileName = fileName;
    // The folder is read from the settings at each call, so a changed setting applies to the next
    // dialog.
    dialog.directory = os::mapPath(mailSetting(mailAttachPath).toString());
    dialog.filter = filter;
    return dialog;
}

bool SHOWBUTTONMENU(gui::ToolBar *toolBar, int buttonCommand, gui::Menu *menu)
{
    if (!toolBar || !toolBar->widget() || !menu || !menu->popup())
        return false;
    QAction *action = toolBar->button(buttonCommand);
    // The action may exist without a widget on the bar; the menu then has nothing to hang from and
    // the call fails.
    QWidget *button = action ? toolBar->widget()->widgetForAction(action) : nullptr;
    if (!button)
        return false;
    // QMenu::popup returns at once while the menu is still open, so the menu must outlive this
    // call.
    menu->popup()->popup(button->mapToGlobal(QPoint(0, button->height())));
    return true;
}
