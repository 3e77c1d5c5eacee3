#include "platform/net/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace net {

Storage::Storage(QString folder) : folder_(std::move(folder)) {}

QString safeFileName(const QString &name)
{
    QString base = name;
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    QString clean;
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*\t").contains(c))
            clean += u'_';
        else
            clean += c;
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    if (clean.isEmpty())
        clean = QStringLiteral("attachment");
    return clean.left(120);
}

bool Storage::saveAttachments(Message &mail)
{
    error_.clear();
    QDir dir(folder_.isEmpty() ? QDir::currentPath() : folder_);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        error_ = QStringLiteral("The attachment folder %1 cannot be created.").arg(dir.path());
        return false;
    }
    for (Attachment &attachment : mail.attachments) {
        if (!attachment.storedPath.isEmpty() && attachment.data.isEmpty())
            continue;
        const QString name = safeFileName(attachment.fileName);
        const QString suffix = QFileInfo(name).completeSuffix();
        const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
        QString path = dir.filePath(name);
        for (int n = 1; QFileInfo::exists(path); ++n)
            path = dir.filePath(stem + QStringLiteral("_%1").arg(n) + (suffix.isEmpty() ? QString() : u'.' + suffix));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(attachment.data) != attachment.data.size()) {
            error_ = QStringLiteral("The attachment %1 cannot be written: %2").arg(path, file.errorString());
            file.remove();
            return false;
        }
        file.close();
        attachment.size = attachment.data.size();
        attachment.storedPath = QFileInfo(path).absoluteFilePath();
        attachment.data.clear();
    }
    return true;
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
