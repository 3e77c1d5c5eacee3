#include "platform/net/storage.h"
#include "platform/rt/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace net {

Storage::Storage(QString folder) : folder_(std::move(folder)) {}

QString safeFileName(const QString &name)
{
    constexpr qsizetype maxLength = 120;
    QString base = name;
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    QString clean;
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Format || QStringLiteral("<>:\"|?*\t").contains(c))
            clean += u'_';
        else
            clean += c;
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    while (clean.endsWith(u'.') || clean.endsWith(u' ')) // dropped by Windows, changing the type
        clean.chop(1);
    if (clean.isEmpty())
        clean = QStringLiteral("attachment");
    // A device's name, with any extension, names no file on Windows but the device; so does
    // one followed by blanks or dots ("CON .pdf"), which Windows drops.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³]|conin\\$|conout\\$)[ .]*(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(clean).hasMatch())
        clean.prepend(u'_');
    if (clean.size() <= maxLength)
        return clean;
    // Cut from the stem, so that the file keeps the type its name gives it.
    const qsizetype dot = clean.lastIndexOf(u'.');
    const QString suffix = dot > 0 && clean.size() - dot <= 16 ? clean.mid(dot) : QString();
    return clean.left(maxLength - suffix.size()).trimmed() + suffix;
}

bool hidesExtension(const QString &name)
{
    // A type hidden behind a run of blanks ("invoice.pdf          .exe"), or turned round by a
    // character that reorders the text shown ("invoice\u202Efdp.exe").
    static const QRegularExpression blankRun(QStringLiteral("\\s{2,}"));
    for (const QChar c : name)
        if (c.category() == QChar::Other_Format)
            return true;
    return name.contains(blankRun) && name.lastIndexOf(u'.') > 0
           && name.section(u'.', 0, -2).contains(u'.');
}

qint64 Storage::maxFileBytes()
{
    return rt::maxSentFileBytes;
}

bool Storage::saveAttachments(Message &mail)
{
    error_.clear();
    failed_ = false;
    const QList<Attachment> before = mail.attachments;
    QStringList written;
    // Whole or nothing: a failure takes back every file of this call and the mail's change.
    const auto undo = [&](const QString &error) {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
        mail.attachments = before;
        error_ = error;
        failed_ = true;
        return false;
    };
    QDir dir(folder_.isEmpty() ? QDir::currentPath() : folder_);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        error_ = QStringLiteral("The attachment folder %1 cannot be created.").arg(dir.path());
        failed_ = true;
        return false;
    }
    for (qsizetype i = 0; i < mail.attachments.size(); ++i) {
        Attachment &attachment = mail.attachments[i];
        if (!attachment.storedPath.isEmpty() && attachment.data.isEmpty())
            continue;
        if (attachment.data.size() > maxFileBytes())
            return undo(QStringLiteral("The attachment \"%1\" is larger than %2 MB.")
                            .arg(attachment.fileName.simplified())
                            .arg(maxFileBytes() / (1024 * 1024)));
        if (hidesExtension(attachment.fileName)) {
            // Not stored: nothing of the mail refers to it, the rest is kept.
            error_ = QStringLiteral("The attachment \"%1\" hides the type of its file and was not saved.")
                         .arg(attachment.fileName.simplified());
            mail.attachments.removeAt(i--);
            continue;
        }
        // The file's name is the store's own: what the mail calls it (kept for display) never
        // names a file of the folder, not even one that a program reads by its name. Only the
        // type of a plain extension is kept, for opening it.
        static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
        const QString suffix = QFileInfo(safeFileName(attachment.fileName)).suffix();
        const QString ending = plainSuffix.match(suffix).hasMatch() ? QString(u'.' + suffix.toLower()) : QString();
        QFile file;
        bool made = false;
        for (int attempt = 0; attempt < 16 && !made; ++attempt) {
            file.setFileName(dir.filePath(QStringLiteral("priloha-%1%2")
                                              .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'))
                                              .arg(ending)));
            // A new file only: never one there already, nor a link placed under the name.
            made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, rt::ownerOnly);
        }
        const QString path = file.fileName();
        if (!made || file.write(attachment.data) != attachment.data.size() || !file.flush()) {
            const QString error = QStringLiteral("The attachment %1 cannot be written: %2").arg(path, file.errorString());
            if (made)
                file.remove();
            return undo(error);
        }
        file.close();
        written.append(QFileInfo(path).absoluteFilePath());
        attachment.size = attachment.data.size();
        attachment.storedPath = QFileInfo(path).absoluteFilePath();
        attachment.data.clear();
    }
    return error_.isEmpty();
}

QString attachmentInfo(const Message &mail)
{
    QStringList lines;
    for (const Attachment &attachment : mail.attachments) {
        auto clean = [](QString text) { return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' '); };
        lines << clean(attachment.storedPath) + u'\t' + clean(attachment.fileName) + u'\t'
                     + clean(attachment.contentType) + u'\t'
                     + QString::number(attachment.size >= 0 ? attachment.size : attachment.data.size());
    }
    return lines.join(u'\n');
}

void setAttachmentInfo(Message &mail, const QString &info)
{
    mail.attachments.clear();
    const QStringList lines = QString(info).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        Attachment attachment;
        attachment.storedPath = fields.value(0);
        attachment.fileName = fields.value(1).isEmpty() ? QFileInfo(attachment.storedPath).fileName() : fields.value(1);
        attachment.contentType = fields.value(2);
        bool ok = false;
        const qint64 size = fields.value(3).toLongLong(&ok);
        attachment.size = ok ? size : QFileInfo(attachment.storedPath).size();
        mail.attachments.append(attachment);
    }
}

bool deleteAttachment(Message &mail, int number)
{
    if (number < 1 || number > mail.attachments.size())
        return false;
    const Attachment attachment = mail.attachments.takeAt(number - 1);
    if (attachment.storedPath.isEmpty() || !QFileInfo::exists(attachment.storedPath))
        return true;
    return QFile::remove(attachment.storedPath);
}

} // namespace net
