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

// What readZip() accepts: a template is a few hundred kilobytes, its pictures a few megabytes.
// An archive that unpacks to more (a small file packed from a huge one) is refused before
// anything is unpacked.
constexpr qint64 maxZipFileSize = 64 * 1024 * 1024;      // the archive itself
constexpr qint64 maxZipEntrySize = 64 * 1024 * 1024;     // one unpacked entry
constexpr qint64 maxZipXmlEntrySize = 16 * 1024 * 1024;  // one unpacked .xml or .rels part
constexpr qint64 maxZipTotalSize = 256 * 1024 * 1024;    // all entries unpacked
constexpr qint64 maxZipEntries = 10000;

// Reads every file entry of an archive, in the archive's order (directories are skipped).
// False with a reason in *error when the file cannot be read, is no zip archive or exceeds
// the limits above.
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
