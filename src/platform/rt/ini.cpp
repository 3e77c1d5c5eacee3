/*
 * Keeps an INI file in memory as its raw lines and interprets them only when asked, so comments,
 * blank lines and unrecognised text come through a save. load() works out the encoding, byte order
 * mark and line end, and save() writes with the same ones. Lookups find the section header through
 * an index built on first use, then parse the lines up to the next header. Code that changes
 * m_lines must clear m_sectionsIndexed, because the index holds line numbers. Changes stay in
 * memory until save().
 */
#include "platform/rt/ini.h"

#include "platform/rt/codepage.h"
#include "platform/rt/files.h"

#include <QFile>
#include <QSaveFile>

namespace rt {

namespace {
const QByteArray utf8Bom("\xEF\xBB\xBF");

QString unquote(const QString &value)
{
    // The length test keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}
} // namespace

IniFile::IniFile(const QString &path, bool slashComments)
    : m_path(path)
    , m_slashComments(slashComments)
{
}

bool IniFile::load()
{
    // Everything is reset before the file is opened, so after a failed load the object is empty
    // and no longer holds the previous content.
    m_lines.clear();
    m_sectionsIndexed = false;
    m_error.clear();
    m_encoding = Encoding::Windows1250;
    m_bom = false;
    m_lineEnd = QStringLiteral("\r\n");
    m_finalLineEnd = true;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    // Settings files are a few kilobytes; a file far larger is not one and is not read whole.
    // The limit is on what is read, not on the size the file reports: a device or a pipe
    // reports none and never ends.
    constexpr qint64 maxSize = 4 * 1024 * 1024;
    // The one extra byte tells a file of exactly 4 MB, which is accepted, from a longer one.
    QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize) {
        m_error = QStringLiteral("The file is larger than 4 MB.");
        return false;
    }
    QString text;
    if (bytes.startsWith(utf8Bom)) {
        m_bom = true;
        m_encoding = Encoding::Utf8;
        text = QString::fromUtf8(bytes.mid(utf8Bom.size()));
    } else {
        bool beyondAscii = false;
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                beyondAscii = true;
                break;
            }
        }
        // Pure ASCII reads the same either way and stays marked as windows-1250, so an accented
        // letter set later is saved in that code page.
        if (beyondAscii && isValidUtf8(bytes)) {
            m_encoding = Encoding::Utf8;
            text = QString::fromUtf8(bytes);
        } else {
            text = fromCp1250(bytes);
        }
    }
    // Splitting an empty text would give one empty line, and the first section added would then
    // stand below it.
    if (text.isEmpty())
        return true;
    // A single CRLF decides for the whole file: with mixed line ends, save() writes CRLF
    // everywhere. A file without a line end gets CRLF too.
    m_lineEnd = text.contains(QLatin1String("\r\n")) || !text.contains(u'\n')
                    ? QStringLiteral("\r\n")
                    : QStringLiteral("\n");
    m_finalLineEnd = text.endsWith(u'\n');
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(u'\n');
    // The split leaves an empty piece after the last line end: "a=1\n" gives "a=1" and "". It is
    // dropped here, and save() adds the line end back.
    if (m_finalLineEnd)
        m_lines.removeLast();
    return true;
}

bool IniFile::save()
{
    m_error.clear();
    QString text = m_lines.join(m_lineEnd);
    if (m_finalLineEnd && !m_lines.isEmpty())
        text += m_lineEnd;
    QByteArray bytes;
    if (m_encoding == Encoding::Utf8) {
        if (m_bom)
            bytes = utf8Bom;
        bytes += text.toUtf8();
    } else {
        bytes = toCp1250(text);
    }
    OwnerOnlySaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // The result is not tested here because QSaveFile remembers a write error and commit() then
    // fails, leaving an existing file's content as it was.
    file.write(bytes);
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

bool IniFile::isSectionLine(const QString &line, QString *name) const
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return false;
    // A header without its closing bracket still counts, with the rest of the line as its name.
    qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        close = trimmed.size();
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::parseEntry(const QString &line, Entry *entry) const
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
        return false;
    QString content = line;
    QString comment;
    if (m_slashComments) {
        // An address's "://" belongs to the value ("http://server/sluzba // comment").
        qsizetype at = line.indexOf(QLatin1String("//"));
        while (at > 0 && line.at(at - 1) == u':')
            at = line.indexOf(QLatin1String("//"), at + 2);
        if (at >= 0) {
            qsizetype start = at;
            // The blanks before the comment are kept with it, so setValue() can put a new value in
            // front without changing the gap.
            while (start > 0 && line.at(start - 1).isSpace())
                --start;
            content = line.left(at);
            comment = line.mid(start);
        }
    }
    const qsizetype equals = content.indexOf(u'=');
    if (equals < 0)
        return false;
    const QString key = content.left(equals).trimmed();
    if (key.isEmpty())
        return false;
    entry->key = key;
    // Trimming comes before unquoting, so blanks inside the quotes survive.
    entry->value = unquote(content.mid(equals + 1).trimmed());
    entry->comment = comment;
    return true;
}

qsizetype IniFile::findSection(const QString &section) const
{
    // This const method fills the index, so even readers of one object must not run in several
    // threads at once.
    if (!m_sectionsIndexed) {
        m_sections.clear();
        QString name;
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (isSectionLine(m_lines.at(i), &name) && !m_sections.contains(name.toCaseFolded()))
                m_sections.insert(name.toCaseFolded(), i); // the first of a name counts
        m_sectionsIndexed = true;
    }
    return m_sections.value(section.trimmed().toCaseFolded(), -1);
}

qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    // Gives the line after the section's last one, which is the next header or the number of
    // lines.
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines.at(i), nullptr))
        ++i;
    return i;
}

bool IniFile::findEntry(const QString &section, const QString &key, Entry *entry) const
{
    const qsizetype start = findSection(section);
    if (start < 0)
        return false;
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        Entry candidate;
        if (parseEntry(m_lines.at(i), &candidate)
            && candidate.key.compare(wanted, Qt::CaseInsensitive) == 0) {
            candidate.line = i;
            *entry = candidate;
            return true;
        }
    }
    return false;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    Entry entry;
    return findEntry(section, key, &entry);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    Entry entry;
    // A key with nothing after its "=" counts as found and gives an empty text, not the default.
    if (!findEntry(section, key, &entry))
        return defaultValue;
    return entry.value;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Entry entry;
    if (findEntry(section, key, &entry)) {
        // The key keeps the spelling it has in the file, and the line's trailing comment stays.
        m_lines[entry.line] = entry.key + u'=' + value + entry.comment;
        m_sectionsIndexed = false;
        return;
    }
    const QString line = key.trimmed() + u'=' + value;
    qsizetype start = findSection(section);
    if (start < 0) {
        // A blank line sets the new section off from the text before it, unless one is already
        // there.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section.trimmed() + u']');
        m_lines.append(line);
        m_sectionsIndexed = false;
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    qsizetype at = sectionEnd(start);
    while (at > start + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
    m_sectionsIndexed = false;
}

bool IniFile::remove(const QString &section, const QString &key)
{
    Entry entry;
    if (!findEntry(section, key, &entry))
        return false;
    // The whole line goes, its trailing comment included. Only the first match is removed, so a
    // later duplicate of the key in the section becomes the one found.
    m_lines.removeAt(entry.line);
    m_sectionsIndexed = false;
    return true;
}

QStringList IniFile::sections() const
{
    QStringList result;
    QString name;
    for (const QString &line : m_lines) {
        // A repeated section name is listed each time it occurs, although lookups reach only the
        // first.
        if (isSectionLine(line, &name))
            result.append(name);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    const qsizetype start = findSection(section);
    if (start < 0)
        return result;
    const qsizetype end = sectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
        Entry entry;
        if (parseEntry(m_lines.at(i), &entry))
            result.append(entry.key);
    }
    return result;
}

QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue, bool slashComments)
{
    IniFile ini(path, slashComments);
    if (!ini.load())
        return defaultValue;
    return ini.value(section, key, defaultValue);
}

bool writeProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value, bool slashComments)
{
    IniFile ini(path, slashComments);
    // A missing file is fine, as save() creates it. If an existing file could not be loaded, going
    // on would replace its content with this single entry.
    if (!ini.load() && QFile::exists(path))
        return false;
    ini.setValue(section, key, value);
    return ini.save();
}

} // namespace rt
