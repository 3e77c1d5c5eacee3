#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The zip container of Office Open XML documents (.docx), read and written whole in memory.
// Documents are small; keeping every entry in memory lets a merge replace some parts and
// write the rest unchanged.
namespace office {

struct ZipEntry {
    QString name; // path inside the archive, with "/" ("word/document.xml")
    QByteArray data;
};

// Reads every file entry of an archive, in the archive's order (directories are skipped).
// False with a reason in *error when the file cannot be read or is no zip archive.
bool readZip(const QString &path, QList<ZipEntry> *entries, QString *error = nullptr);
bool readZipData(const QByteArray &archive, QList<ZipEntry> *entries, QString *error = nullptr);

// Writes the entries, in the order given, deflated, into a new archive at path (an existing
// file is replaced only when the new one has been written completely). False with a reason
// in *error on failure.
bool writeZip(const QString &path, const QList<ZipEntry> &entries, QString *error = nullptr);

// The entry of that name, or nullptr.
const ZipEntry *findEntry(const QList<ZipEntry> &entries, const QString &name);
ZipEntry *findEntry(QList<ZipEntry> &entries, const QString &name);

} // namespace office
