#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace rt {

// An INI file read and written by the rules of the Windows profile functions:
// - sections ("[name]") and keys ("key=value") are found without regard to case, the
//   first one of a name counts;
// - names and values are trimmed, and a value in matching quotes loses them;
// - lines beginning with ";" are comments; with `slashComments` the text from "//" on is a
//   comment too (some of the system's files use that), except the "//" of an address's
//   "://", which stays in the value;
// - writing a key changes only its own line (keeping a "//" comment behind the value),
//   adds the key at the end of its section or the section at the end of the file, and
//   leaves every other line, the line ends and the encoding as they were.
// Files are read as UTF-8 when they start with a byte-order mark or hold valid UTF-8
// beyond ASCII, otherwise as windows-1250; they are written back the same way. A new file
// is written in windows-1250 with CR LF line ends, as on Windows.
class IniFile
{
public:
    enum class Encoding { Windows1250, Utf8 };

    explicit IniFile(const QString &path, bool slashComments = false);

    // Reads the file; false when it is missing or unreadable (the content is then empty).
    bool load();
    // Writes the content back (atomically); false with errorString() on failure.
    bool save();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes the key's line; false when there was none.
    bool remove(const QString &section, const QString &key);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Entry {
        qsizetype line = -1;
        QString key;
        QString value;
        QString comment; // the "//..." tail as written, with the blanks before it
    };
    bool isSectionLine(const QString &line, QString *name) const;
    bool parseEntry(const QString &line, Entry *entry) const;
    qsizetype findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype sectionLine) const;
    bool findEntry(const QString &section, const QString &key, Entry *entry) const;

    QString m_path;
    bool m_slashComments;
    QStringList m_lines;
    // The first line of each section by its case-folded name, made when first asked for
    // after the lines changed: a file of many sections is not searched line by line for
    // each value read.
    mutable QHash<QString, qsizetype> m_sections;
    mutable bool m_sectionsIndexed = false;
    Encoding m_encoding = Encoding::Windows1250;
    bool m_bom = false;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_finalLineEnd = true;
    QString m_error;
};

// One value from a file (GetPrivateProfileString): `defaultValue` when the file, the
// section or the key is missing.
QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue = QString(), bool slashComments = false);
// Writes one value (WritePrivateProfileString), creating the file, section or key as needed.
bool writeProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value, bool slashComments = false);

} // namespace rt
