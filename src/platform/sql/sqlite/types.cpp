/*
 * Turns a column's declared type text into a FieldInfo with a one-letter type, a length and
 * decimals. One regular expression splits the text into its first word and up to two arguments,
 * and a chain of comparisons on the lower-cased word picks the rest. Text that does not match, or
 * whose word has no branch, keeps type X with only the name and declared type filled in.
 */
#include "platform/sql/sqlite/types.h"

#include <QRegularExpression>

namespace sql::sqlite {

FieldInfo fieldFromDeclaredType(const QString &name, const QString &declaredType)
{
    FieldInfo f;
    f.name = name;
    f.declaredType = declaredType;
    f.type = u'X';
    // Whatever stands between the first word and the parenthesis is skipped, so "numeric
    // real(14,2)" gives numeric, 14 and 2. The first argument may hold letters so that "max" is
    // captured too.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([A-Za-z_]+)[^(]*(?:\(\s*([A-Za-z0-9]+)\s*(?:,\s*(\d+)\s*)?\))?)"));
    const auto m = re.match(declaredType);
    if (!m.hasMatch())
        return f;
    const QString base = m.captured(1).toLower();
    const QString a1 = m.captured(2);
    const QString a2 = m.captured(3);
    bool hasLength = false;
    // False for a missing argument, for "max" and for a number too large for int; the branches
    // that take a length then use their default.
    const int n1 = a1.toInt(&hasLength);
    const int n2 = a2.toInt();

    if (base == u"char" || base == u"varchar" || base == u"nchar" || base == u"nvarchar"
        || base == u"character" || base == u"varying") {
        if (a1.compare(u"max", Qt::CaseInsensitive) == 0) {
            f.type = u'M';
            f.length = 10;
        } else {
            f.type = u'C';
            f.length = hasLength ? n1 : 1;
        }
    } else if (base == u"text" || base == u"ntext" || base == u"memo" || base == u"clob") {
        f.type = u'M';
        f.length = 10;
    } else if (base == u"numeric" || base == u"decimal" || base == u"dec") {
        f.type = u'N';
        // "numeric(14)" gives 14 and 0, a bare "numeric" 18 and 0.
        f.length = hasLength ? n1 : 18;
        f.decimals = a2.isEmpty() ? 0 : n2;
    } else if (base == u"money") {
        f.type = u'N';
        f.length = 19;
        f.decimals = 4;
    } else if (base == u"smallmoney") {
        f.type = u'N';
        f.length = 10;
        f.decimals = 4;
    } else if (base == u"int" || base == u"integer") {
        f.type = u'N';
        f.length = 10;
    } else if (base == u"smallint") {
        f.type = u'N';
        f.length = 5;
    } else if (base == u"tinyint") {
        f.type = u'N';
        f.length = 3;
    } else if (base == u"bigint") {
        f.type = u'N';
        f.length = 19;
    } else if (base == u"float" || base == u"real" || base == u"double") {
        // Approximate numbers carry no scale of their own; shown with two decimals.
        f.type = u'N';
        f.length = 15;
        f.decimals = 2;
    } else if (base == u"datetime" || base == u"smalldatetime" || base == u"date"
               || base == u"datetime2") {
        f.type = u'D';
        f.length = 8;
    } else if (base == u"bit" || base == u"logical" || base == u"boolean") {
        f.type = u'L';
        f.length = 1;
    }
    return f;
}

} // namespace sql::sqlite
