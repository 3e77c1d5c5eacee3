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

namespace {

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "c:\..." has a one-letter "scheme": that is a drive, not an address.
    return scheme.match(text).hasMatch() && !(text.size() > 1 && text.at(1) == u':');
}

} // namespace

bool openDocument(const QString &pathOrUrl)
{
    const QString text = pathOrUrl.trimmed();
    if (text.isEmpty())
        return false;
    if (hasScheme(text))
        return QDesktopServices::openUrl(QUrl(text));
    const QString path = mapPath(text);
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

StoredPath checkStoredPath(const QString &path)
{
    // The types of the documents an office stores: scans, office files, text, pictures.
    static const QStringList documents = {
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("rtf"),  QStringLiteral("wri"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("odt"),  QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("ods"),  QStringLiteral("csv"),  QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("bmp"),  QStringLiteral("gif"),
        QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("pcx"),  QStringLiteral("tga"),
        QStringLiteral("pct"),  QStringLiteral("dib"),
    };
    const QString text = path.trimmed();
    if (text.isEmpty())
        return StoredPath::Empty;
    if (hasScheme(text))
        return StoredPath::Address;
    const QFileInfo info(mapPath(text));
    if (!info.exists())
        return StoredPath::Missing;
    if (!info.isFile())
        return StoredPath::NotAFile;
    // A link is judged by what it leads to.
    const QFileInfo target(info.canonicalFilePath());
    if (!documents.contains(info.suffix().toLower()) || !documents.contains(target.suffix().toLower()))
        return StoredPath::NotADocument;
    return StoredPath::Document;
}

bool openStoredDocument(const QString &path)
{
    if (checkStoredPath(path) != StoredPath::Document)
        return false;
    const QFileInfo info(mapPath(path.trimmed()));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.canonicalFilePath()));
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
