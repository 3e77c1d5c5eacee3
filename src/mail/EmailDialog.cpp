#include "mail/EmailDialog.h"
#include "mail/AttachmentList.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "mail/Contacts.h"
#include "mail/Container.h"
#include "mail/EmailConfig.h"
#include "mail/MailCommon.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/images.h"
#include "platform/gui/presenter.h"
#include "platform/gui/status_bar.h"
#include "platform/net/dialer.h"
#include "platform/net/storage.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"
#include "platform/rt/text.h"
#include "platform/rt/files.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QTextDocument>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

EMAILDIALOG::EMAILDIALOG(QWidget *owner, const QString &name, QSize sizeDu, const CEmail &mail,
                         MailboxOwner *mainWindow)
    : DataWindow(owner, name, sizeDu, {"MS Shell Dlg", 8}, gui::Placement::TopLevel), OEMAIL(mail),
      mailbox_(mainWindow)
{
    registerMailImages();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));
    on("OPENBUTTON", &EMAILDIALOG::OPENBUTTON);
    on("SAVEBUTTON", &EMAILDIALOG::SAVEBUTTON);
    on("SELECTALLBUTTON", &EMAILDIALOG::SELECTALLBUTTON);
    on("ADDRESSBOOK", &EMAILDIALOG::ADDRESSBOOK);
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &EMAILDIALOG::OPENBUTTON);
}

void EMAILDIALOG::attachListMenu(std::span<const gui::MenuItemSpec> items)
{
    if (!OATTACHMENTLIST)
        return;
    listMenu_ = new gui::Menu(this, items, this);
    QWidget *list = OATTACHMENTLIST->widget();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, listMenu_,
            [this, list](const QPoint &p) { listMenu_->popup()->popup(list->mapToGlobal(p)); });
}

// The body fills the form below the header fields; the form also changes its size without
// the window (as the status line takes its height), and the body follows it then too.
void EMAILDIALOG::placeBody(QWidget *body)
{
    OBODY = body;
    if (body && body->parentWidget())
        body->parentWidget()->installEventFilter(this);
}

bool EMAILDIALOG::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = DataWindow::eventFilter(watched, event);
    if (!handled && event->type() == QEvent::Resize && OBODY && watched == OBODY->parentWidget() && !isMinimized())
        __RESIZEBODY();
    return handled;
}

void EMAILDIALOG::SETATTACHMENTS()
{
    if (!OATTACHMENTLIST)
        return;
    QWidget *list = OATTACHMENTLIST->widget();
    NLISTLEFT = list->x();
    list->resize(qMax(0, list->parentWidget()->width() - NLISTLEFT), 23);
    NATTACHMENTS = ATTACHMENTLISTVIEW(OATTACHMENTLIST).FILL(OEMAIL);
    OATTACHMENTLIST->setVisible(NATTACHMENTS > 0);
    if (OATTACHLABEL)
        OATTACHLABEL->setVisible(NATTACHMENTS > 0);
}

void EMAILDIALOG::__RESIZEBODY()
{
    if (isMinimized() || !OATTACHMENTLIST || !OBODY || !OBODY->parentWidget())
        return;
    QWidget *area = OBODY->parentWidget();
    int top = 90;
    if (NATTACHMENTS > 0) {
        auto *tree = qobject_cast<QTreeWidget *>(OATTACHMENTLIST->widget());
        int bottom = 0;
        if (tree && tree->topLevelItemCount() > 0) {
            const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
            bottom = last.bottom() + (tree->header()->isHidden() ? 0 : tree->header()->height());
        }
        top = bottom + 1;
        top = qMin(top, 64) + 4;
        OATTACHMENTLIST->widget()->resize(qMax(0, area->width() - NLISTLEFT), top);
        top += 88;
    }
    OBODY->setGeometry(0, top, area->width(), qMax(0, area->height() - top));
}

void EMAILDIALOG::resizeEvent(QResizeEvent *event)
{
    DataWindow::resizeEvent(event);
    if (!isMinimized())
        __RESIZEBODY();
}

void EMAILDIALOG::closeQuietly()
{
    quietClose_ = true;
    closeWindow();
}

void EMAILDIALOG::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeQuietly();
        return;
    }
    if (OATTACHMENTLIST && OATTACHMENTLIST->widget()->hasFocus()) {
        if (event->key() == Qt::Key_Delete && hasHandler(QStringLiteral("DELETEATTACHMENT"))) {
            dispatch(QStringLiteral("DELETEATTACHMENT"));
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            OPENBUTTON();
            return;
        }
    }
    DataWindow::keyPressEvent(event);
}

void EMAILDIALOG::OPENBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).OPEN(OEMAIL);
}

void EMAILDIALOG::SAVEBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).SAVE(OEMAIL, QString());
}

void EMAILDIALOG::SELECTALLBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).SELECTALL();
}

void EMAILDIALOG::ADDRESSBOOK()
{
    if (OMAINWINDOW())
        OMAINWINDOW()->ADDADDRESS();
}

void EMAILDIALOG::FILESAVEAS()
{
    if (G_MAIL_STORE)
        G_MAIL_STORE->FILESAVEAS(this, &OEMAIL);
}

QString joinRecipients(const QStringList &list)
{
    return list.join(QStringLiteral(", "));
}

QStringList splitRecipients(const QString &text)
{
    QString cleaned = rt::rightTrim(text);
    cleaned.replace(QLatin1Char(';'), QLatin1Char(','));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return net::splitAddressList(cleaned);
}
