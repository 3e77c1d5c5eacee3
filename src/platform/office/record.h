#pragma once

#include "platform/rt/codepage.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sql {
class Select;
}
namespace dbf {
class Table;
}

// One record of a mail merge: merge-field names and their texts. Names are matched without
// regard to letter case, as the word processor matches merge fields to the columns of its
// data source.
namespace office {

class Record {
public:
    Record() = default;

    // Sets a field; a later set of the same name (in any case) replaces the value.
    void set(const QString &name, const QString &value);
    void set(const QString &name, const QVariant &value);
    void set(const QString &name, const char *value) { set(name, QString::fromUtf8(value)); }

    bool contains(const QString &name) const;
    QString value(const QString &name) const; // "" when the field is not in the record
    QStringList names() const;                // as first set, in the order set
    int size() const { return int(names_.size()); }
    bool isEmpty() const { return names_.isEmpty(); }

    // The current row of an executed select object (or any row, 1-based), every column by
    // its name; NULL gives an empty text.
    static Record fromSelect(const sql::Select &select);
    static Record fromSelect(const sql::Select &select, int recordNumber);
    // The current record of an open dBase table, every field by its name, texts as the
    // table's code page gives them.
    static Record fromTable(const dbf::Table &table);
    // The same with the texts read in the given code page, whatever the table declares. The
    // word processor reads a dBase merge table's texts in the OEM code page, which is why
    // the direct printing path stores them converted to it (rt::ansiToOem); reading them
    // with rt::CodePage::Cp852 shows them as the word processor did.
    static Record fromTable(const dbf::Table &table, rt::CodePage textsIn);

    // How a value of a data source stands in the merged document: text as it is (trailing
    // blanks of a fixed-width column included), whole numbers in digits, other numbers with
    // "." and no needless zeros, dates as dd.mm.yyyy, logical values as ".T." / ".F.",
    // NULL as an empty text.
    static QString text(const QVariant &value);

private:
    QStringList names_;
    QMap<QString, QString> values_; // by lower-cased name
};

} // namespace office
