/*
 * Turns a row of a select or a record of a dBase table into named texts for a merge. Each column
 * goes through set, which keeps two containers in step: a list with the names as first spelled and
 * ordered, and a map with the texts under a normalised key. Apart from the declared decimals of
 * dBase numbers, text() decides how a typed value is written.
 */
#include "platform/office/record.h"

#include "platform/dbf/table.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace office {

namespace {
// Storing and looking up both go through here, so " Name" and "NAME" meet under "name".
QString key(const QString &name)
{
    return name.trimmed().toLower();
}
} // namespace

void Record::set(const QString &name, const QString &value)
{
    const QString k = key(name);
    // Must be tested before the insert below, which would make the key present. A repeated name
    // changes only the text, so names_ and values_ stay equally long.
    if (!values_.contains(k))
        names_.append(name.trimmed());
    values_.insert(k, value);
}

void Record::set(const QString &name, const QVariant &value)
{
    set(name, text(value));
}

bool Record::contains(const QString &name) const
{
    return values_.contains(key(name));
}

QString Record::value(const QString &name) const
{
    return values_.value(key(name));
}

QStringList Record::names() const
{
    return names_;
}

QString Record::text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Exactly midnight counts as a date without a time: 5 March 2024 00:00:00 gives
        // "05.03.2024", one second later gives "05.03.2024 00:00:01".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        return rt::numberToText(d);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

Record Record::fromSelect(const sql::Select &select)
{
    Record record;
    const QVariantList row = select.row();
    // Columns count from 1, the row list from 0. A row shorter than the column count still sets
    // the remaining names, with empty texts, so contains() finds them.
    for (int i = 1; i <= select.fieldCount(); ++i)
        record.set(select.fieldName(i), i - 1 < row.size() ? row.at(i - 1) : QVariant());
    return record;
}

Record Record::fromSelect(const sql::Select &select, int recordNumber)
{
    Record record;
    const QVariantList row = select.row(recordNumber);
    for (int i = 1; i <= select.fieldCount(); ++i)
        record.set(select.fieldName(i), i - 1 < row.size() ? row.at(i - 1) : QVariant());
    return record;
}

Record Record::fromTable(const dbf::Table &table, rt::CodePage textsIn)
{
    Record record = fromTable(table);
    if (textsIn == table.codePage())
        return record;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const dbf::Field &field = table.fields().at(i);
        // The text was decoded with the table's code page, so it is encoded back to bytes with
        // that page and decoded again as textsIn. Fields of other types keep their text.
        if (field.type == 'C')
            record.set(field.name, rt::toUnicode(rt::fromUnicode(record.value(field.name), table.codePage()), textsIn));
    }
    return record;
}

Record Record::fromTable(const dbf::Table &table)
{
    Record record;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const dbf::Field &field = table.fields().at(i);
        const QVariant value = table.get(i);
        // A numeric field shows its declared decimals, as the file holds it.
        if ((field.type == 'N' || field.type == 'F') && value.isValid())
            record.set(field.name, QString::number(value.toDouble(), 'f', field.decimals));
        else
            record.set(field.name, value);
    }
    return record;
}

} // namespace office
