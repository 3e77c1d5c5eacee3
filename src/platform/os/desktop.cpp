#include "platform/os/desktop.h"

#include "platform/os/paths.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace os {

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.trimmed().isEmpty())
        return false;
    // A bare program name is looked up on the PATH; a path is mapped.
    const bool isPath = program.contains(u'\\') || program.contains(u'/') || program.contains(u':');
    const QString mapped = isPath ? mapPath(program) : program;
    const QString folder = workingFolder.isEmpty() ? QString() : mapPath(workingFolder);
    return QProcess::startDetached(mapped, arguments, folder);
}

bool openDocument(const QString &pathOrUrl)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString text = pathOrUrl.trimmed();
    if (text.isEmpty())
        return false;
    // "c:\..." has a one-letter "scheme": that is a drive, not an address.
    if (scheme.match(text).hasMatch() && !(text.size() > 1 && text.at(1) == u':'))
        return QDesktopServices::openUrl(QUrl(text));
    const QString path = mapPath(text);
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool setClipboardText(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

QString clipboardText()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace os
