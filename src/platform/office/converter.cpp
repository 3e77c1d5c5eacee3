#include "platform/office/converter.h"
#include "platform/rt/files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace office {

namespace {

QString &programSetting()
{
    static QString program;
    return program;
}

QString &folderSetting()
{
    static QString folder;
    return folder;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString notInstalledText(const QString &source)
{
    return QStringLiteral("Dokument %1 nie je vo formáte .docx. Na jeho prevod treba LibreOffice, ktorý na "
                          "tomto počítači nie je nainštalovaný. Nainštalujte LibreOffice alebo uložte "
                          "dokument vo formáte .docx (Word 2007 a novší).")
        .arg(QDir::toNativeSeparators(source));
}

// LibreOffice's own name of an export filter for a target extension (one argument, no
// shell quoting: the program is started directly).
QString filterFor(const QString &extension)
{
    if (extension == u"docx")
        return QStringLiteral("docx:MS Word 2007 XML");
    if (extension == u"doc")
        return QStringLiteral("doc:MS Word 97");
    return extension;
}

} // namespace

void setLibreOfficeProgram(const QString &program)
{
    programSetting() = program;
}

QString libreOfficeProgram()
{
    const QString &setting = programSetting();
    if (!setting.isEmpty()) {
        if (QFileInfo(setting).isExecutable())
            return setting;
        return QStandardPaths::findExecutable(setting);
    }
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    const QStringList candidates = {
        QStringLiteral("C:/Program Files/LibreOffice/program/soffice.exe"),
        QStringLiteral("C:/Program Files (x86)/LibreOffice/program/soffice.exe"),
        QStringLiteral("/usr/lib/libreoffice/program/soffice"),
        QStringLiteral("/opt/libreoffice/program/soffice"),
        QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS/soffice"),
    };
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    return {};
}

bool isLibreOfficeInstalled()
{
    return !libreOfficeProgram().isEmpty();
}

void setConversionFolder(const QString &folder)
{
    folderSetting() = folder;
}

QString conversionFolder()
{
    if (!folderSetting().isEmpty())
        return folderSetting();
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::temp().filePath(QStringLiteral("objednavky-cache"));
    return QDir(base).filePath(QStringLiteral("templates"));
}

bool convertDocument(const QString &source, const QString &target, QString *error)
{
    const QString program = libreOfficeProgram();
    if (program.isEmpty()) {
        setError(error, notInstalledText(source));
        return false;
    }
    if (!QFileInfo::exists(source)) {
        setError(error, QStringLiteral("Súbor %1 sa nenašiel").arg(QDir::toNativeSeparators(source)));
        return false;
    }
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        setError(error, QStringLiteral("Dokument %1 sa nepodarilo uložiť: priečinok %2 neexistuje")
                            .arg(QDir::toNativeSeparators(target),
                                 QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
        return false;
    }
    const QString extension = QFileInfo(target).suffix().toLower();
    QTemporaryDir work;
    if (!work.isValid()) {
        setError(error, QStringLiteral("Dočasný priečinok na prevod dokumentu sa nedá vytvoriť"));
        return false;
    }
    // A profile of its own, so a LibreOffice the user has open does not take the job over.
    const QString profile = QDir(conversionFolder()).filePath(QStringLiteral("libreoffice-profile"));
    QDir().mkpath(profile);
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--convert-to"),
        filterFor(extension),
        QStringLiteral("--outdir"),
        work.path(),
        QFileInfo(source).absoluteFilePath(),
    };
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString produced = QDir(work.path()).filePath(QFileInfo(source).completeBaseName() + u'.' + extension);
    if (!finished || process.exitStatus() != QProcess::NormalExit || !QFileInfo::exists(produced)) {
        setError(error, QStringLiteral("Dokument %1 sa nepodarilo previesť do formátu .%2 (LibreOffice: %3)")
                            .arg(QDir::toNativeSeparators(source), extension,
                                 output.isEmpty() ? process.errorString() : output));
        return false;
    }
    QFile::remove(target);
    QFile result(produced);
    rt::OwnerOnlySaveFile copy(target);
    if (!result.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || copy.write(result.readAll()) != result.size()
        || !copy.commit()) {
        setError(error, QStringLiteral("Dokument %1 sa nepodarilo uložiť").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

QString convertedTemplate(const QString &source, QString *error)
{
    const QFileInfo info(source);
    // One copy per template and version of it: the path, the time of change and the size
    // name the copy, so a changed template is converted again.
    const QByteArray key = info.absoluteFilePath().toUtf8() + '|'
                           + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '|'
                           + QByteArray::number(info.size());
    const QString name = info.completeBaseName() + u'-'
                         + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16))
                         + QStringLiteral(".docx");
    const QString cached = QDir(conversionFolder()).filePath(name);
    if (QFileInfo::exists(cached))
        return cached;
    QDir().mkpath(conversionFolder());
    if (!convertDocument(source, cached, error))
        return {};
    return cached;
}

} // namespace office
