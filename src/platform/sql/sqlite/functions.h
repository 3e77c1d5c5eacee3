#pragma once

// SQL Server's functions, operators and collations as SQLite user functions. The rewriter
// (dialect.cpp) calls them under the names declared here.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace sql::sqlite {

// The collation declared on every text column: SQL_Slovak_CP1250_CI_AS (trailing blanks
// ignored, case-insensitive, accent-sensitive, Slovak letter order).
inline constexpr const char *slovakCollation = "SQL_Slovak_CP1250_CI_AS";
// The collation declared on datetime columns: values compare as points in time whatever
// literal form they were written in.
inline constexpr const char *dateTimeCollation = "TSQL_DATETIME";

// Registers the functions, aggregates, tables and collations on a connection; @@SERVERNAME
// gives serverName.
void registerFunctions(sqlite3 *db, const QString &serverName);

// Text comparison under the Slovak collation (exposed for tests of the ordering).
int compareSlovak(const QString &a, const QString &b);
// The weight of an ASCII character in that collation's order where it is one of the plain
// characters codes and numbers are made of (letters, digits, blanks, " _-,;:!?./"), else 0.
unsigned char plainWeight(char c);
// The same without the shortcut for plain texts (the test holds the two to one order).
int compareSlovakFull(const QString &a, const QString &b);
// LIKE as SQL Server matches it: %, _, [abc], [a-z], [^a]; case-insensitive.
bool likeMatch(const QString &pattern, const QString &value, QChar escape = QChar());

// A text compared with a number, converted as SQL Server converts it to the number's type
// (kind: "tinyint", "smallint", "int", "bigint", "numeric" or "float"): blanks around it do
// not count, the whole types take digits only and the empty text as 0, numeric takes no
// exponent and no empty text, float both. Otherwise the server's error for the text.
struct ComparedNumber {
    bool ok = false;
    bool whole = false;  // integer holds the value, else real
    qlonglong integer = 0;
    double real = 0;
    const char *state = nullptr; // the error, when not ok
    int native = 0;
    QString message;
};
ComparedNumber comparedNumber(QByteArrayView kind, QByteArrayView utf8Text);

// Date and time literals as SQL Server reads them; style 0 = no style given. `outOfRange`,
// when given, tells a text of a date's form whose date is none or before 1753 (the server's
// error 242) from one that is no date at all (241).
QDateTime parseDateTime(const QString &text, int style, bool *ok, bool *outOfRange = nullptr);
// The stored form of a datetime value: "yyyy-mm-dd hh:mi:ss.mmm".
QString canonicalDateTime(const QDateTime &dt);
// CONVERT(char, datetime, style).
QString formatDateTime(const QDateTime &dt, int style);

// A value of the server's date and time types as the library's functions take and give
// it: "yyyy-mm-dd", the stored datetime "yyyy-mm-dd hh:mi:ss.mmm", a datetime2
// "yyyy-mm-dd hh:mi:ss[.fffffff]", a datetimeoffset "yyyy-mm-dd hh:mi:ss[.fffffff] +hh:mm".
struct ServerDateTime {
    QDate date;
    qint64 ticks = 0;    // of the day, in units of 100 ns
    int precision = 7;   // digits of a second's fraction the type carries (the datetime's 3)
    bool dateOnly = false;
    bool hasOffset = false;
    int offsetMinutes = 0;
    // The local date and time (to the millisecond).
    QDateTime local() const;
};
// Reads a text in those forms, or in any other form a date literal may take (as a datetime2);
// false when it is no date.
bool parseServerDateTime(const QString &text, ServerDateTime *out);
// The server's text of a datetime2 (or datetimeoffset, with its offset) of the value's
// precision.
QString serverDateTimeText(const ServerDateTime &v);

} // namespace sql::sqlite
