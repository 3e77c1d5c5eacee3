#include "platform/office/zip_archive.h"
#include "platform/rt/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

namespace office {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString zipErrorText(zip_error_t *zerr)
{
    return QString::fromLocal8Bit(zip_error_strerror(zerr));
}

} // namespace

bool readZipData(const QByteArray &archive, QList<ZipEntry> *entries, QString *error)
{
    entries->clear();
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zerr);
    if (!source) {
        setError(error, zipErrorText(&zerr));
        zip_error_fini(&zerr);
        return false;
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    if (!zip) {
        setError(error, QStringLiteral("not a zip archive (%1)").arg(zipErrorText(&zerr)));
        zip_source_free(source);
        zip_error_fini(&zerr);
        return false;
    }
    zip_error_fini(&zerr);

    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > maxZipEntries) {
        setError(error, QStringLiteral("the archive has more than %1 entries").arg(maxZipEntries));
        ok = false;
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            setError(error, QString::fromLocal8Bit(zip_strerror(zip)));
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/'))
            continue;
        const bool xmlPart = name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
                             || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
        const qint64 limit = xmlPart ? maxZipXmlEntrySize : maxZipEntrySize;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(limit)
            || (total += qint64(st.size)) > maxZipTotalSize) {
            setError(error, QStringLiteral("%1: the entry unpacks to more than the %2 MB a document may hold")
                                .arg(name)
                                .arg((total > maxZipTotalSize ? maxZipTotalSize : limit) / (1024 * 1024)));
            ok = false;
            break;
        }
        QByteArray data;
        data.resize(qsizetype(st.size));
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file) {
            setError(error, QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(zip))));
            ok = false;
            break;
        }
        const zip_int64_t read = st.size ? zip_fread(file, data.data(), st.size) : 0;
        zip_fclose(file);
        if (read < 0 || zip_uint64_t(read) != st.size) {
            setError(error, QStringLiteral("%1: the entry cannot be read").arg(name));
            ok = false;
            break;
        }
        entries->append({name, data});
    }
    zip_discard(zip); // also frees the source
    if (!ok)
        entries->clear();
    return ok;
}

bool readZip(const QString &path, QList<ZipEntry> *entries, QString *error)
{
    entries->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (file.size() > maxZipFileSize) {
        setError(error, QStringLiteral("the file is larger than %1 MB").arg(maxZipFileSize / (1024 * 1024)));
        return false;
    }
    return readZipData(file.readAll(), entries, error);
}

bool writeZip(const QString &path, const QList<ZipEntry> &entries, QString *error)
{
    // Built in memory, then written through QSaveFile so a failed write leaves any earlier
    // file untouched.
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!buffer) {
        setError(error, zipErrorText(&zerr));
        zip_error_fini(&zerr);
        return false;
    }
    zip_source_keep(buffer); // stays ours after zip_close, to read the result
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr);
    if (!zip) {
        setError(error, zipErrorText(&zerr));
        zip_source_free(buffer);
        zip_source_free(buffer);
        zip_error_fini(&zerr);
        return false;
    }
    zip_error_fini(&zerr);

    for (const ZipEntry &entry : entries) {
        // libzip reads the data when the archive is closed; the entries outlive that.
        zip_source_t *data = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!data) {
            setError(error, QString::fromLocal8Bit(zip_strerror(zip)));
            zip_discard(zip);
            zip_source_free(buffer);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            setError(error, QStringLiteral("%1: %2").arg(entry.name, QString::fromLocal8Bit(zip_strerror(zip))));
            zip_source_free(data);
            zip_discard(zip);
            zip_source_free(buffer);
            return false;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(zip) != 0) {
        setError(error, QString::fromLocal8Bit(zip_strerror(zip)));
        zip_discard(zip);
        zip_source_free(buffer);
        return false;
    }

    QByteArray archive;
    zip_stat_t st;
    zip_stat_init(&st);
    bool ok = zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0;
    if (ok) {
        archive.resize(qsizetype(st.size));
        ok = zip_source_read(buffer, archive.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok) {
        setError(error, QStringLiteral("the archive cannot be assembled"));
        return false;
    }

    rt::OwnerOnlySaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    file.write(archive);
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

const ZipEntry *findEntry(const QList<ZipEntry> &entries, const QString &name)
{
    for (const ZipEntry &entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

ZipEntry *findEntry(QList<ZipEntry> &entries, const QString &name)
{
    for (ZipEntry &entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace office
