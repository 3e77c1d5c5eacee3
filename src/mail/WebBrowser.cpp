#include "mail/WebBrowser.h"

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

WEBBROWSER::WEBBROWSER(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("WEBBROWSER"));
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WEBBROWSER::followLink);
    OKAY = folder_.isValid();
}

void WEBBROWSER::followLink(const QUrl &link)
{
    // Only a place in this body: "#name", or the body's own file with "#name".
    const bool ownPage = link.hasFragment()
                         && ((link.scheme().isEmpty() && link.path().isEmpty())
                             || (link.isLocalFile() && !file_.isEmpty() && QFileInfo(link.toLocalFile()) == QFileInfo(file_)));
    if (!ownPage || historyIndex_ < 0)
        return;
    history_ = history_.mid(0, historyIndex_ + 1);
    history_ << link.fragment();
    historyIndex_ = int(history_.size()) - 1;
    showPlace(history_.last());
}

void WEBBROWSER::showPlace(const QString &anchor)
{
    if (anchor.isEmpty())
        verticalScrollBar()->setValue(0);
    else
        scrollToAnchor(anchor);
}

QVariant WEBBROWSER::loadResource(int type, const QUrl &name)
{
    // The body is shown from its own file only: nothing is fetched from the network or
    // from other files (a mail's pictures and style sheets from outside stay away).
    if (name.isLocalFile() && QFileInfo(name.toLocalFile()) == QFileInfo(file_))
        return QTextBrowser::loadResource(type, name);
    if (name.scheme() == u"data")
        return QTextBrowser::loadResource(type, name);
    return {};
}

bool WEBBROWSER::DISPLAY(const QString &text, bool html)
{
    if (!folder_.isValid())
        return false;
    // A folder of this window's own (readable by this user only), not a shared name in
    // the temporary folder that another program could put in the way.
    const QString path = folder_.filePath(html ? QStringLiteral("temp.htm") : QStringLiteral("temp.txt"));
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    file_ = path;
    if (html)
        setHtml(text);
    else
        setPlainText(text);
    document()->setMetaInformation(QTextDocument::DocumentUrl, QUrl::fromLocalFile(path).toString());
    // A new body starts a new walk, at its top.
    history_ = QStringList{QString()};
    historyIndex_ = 0;
    return true;
}

WEBBROWSER *WEBBROWSER::HTMLPAGEGOBACK()
{
    if (historyIndex_ > 0)
        showPlace(history_.at(--historyIndex_));
    return this;
}

WEBBROWSER *WEBBROWSER::HTMLPAGEGOFORWARD()
{
    if (historyIndex_ >= 0 && historyIndex_ + 1 < history_.size())
        showPlace(history_.at(++historyIndex_));
    return this;
}

WEBBROWSER *WEBBROWSER::PRINT()
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return this;
    QPrinter printer;
    document()->print(&printer);
    return this;
}

WEBBROWSER *WEBBROWSER::PRINTPREVIEW()
{
    QPrintPreviewDialog preview(this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { document()->print(printer); });
    preview.exec();
    return this;
}

WEBBROWSER *WEBBROWSER::GOTOP()
{
    verticalScrollBar()->setValue(0);
    return this;
}

WEBBROWSER *WEBBROWSER::GOEND()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    return this;
}
