// tsql [--dir FOLDER] [--db NAME] [--attach NAME]... [--timeout SECONDS] [--hold] [FILE]
//
// Runs the T-SQL script of FILE (or of standard input) through the embedded engine on the
// databases of FOLDER: NAME.db (default objednavky.db) as the main database and every other
// *.db of the folder attached under its base name (uctovnictvo.db at least, created empty
// when missing). The script runs as the server runs it: batches end at a line holding only
// GO, and a batch's statements end where the next one begins, with or without ';'
// (platform/sql/tsql_statements.h). Each result set prints a header line and its rows,
// tab-separated, NULL as NULL; a PRINT prints its text on a line; an error prints "ERROR: <text>", and the batch goes on or ends
// as on the server (a batch the server cannot compile runs none of its statements; a failed
// statement alone is undone; a missing table, a conversion error or any error under SET
// XACT_ABORT ON ends its batch, the last two also rolling its transaction back); the next
// batch runs. A statement or batch the engine refuses in words (one the server would run)
// inside a transaction the script began rolls it back and leaves it to the script's ROLLBACK:
// the later batches' writes and its COMMIT fail, so nothing of it is kept, in part or whole.
// "GO n" runs the batch before it n times. A script that ends inside a transaction it began
// (BEGIN TRAN or SET IMPLICIT_TRANSACTIONS ON without its COMMIT or ROLLBACK) has it rolled
// back and says so in an error. Exit status 1 when any failed.
// The script's text is read by its byte-order mark (UTF-8, UTF-16), else as UTF-8 when it is
// that, else in the office's Windows code page (windows-1250).
// A statement waits for another workstation's lock as the program's do, up to the time limit
// (SECONDS, 60 as the program's default), and then says so in words. A result whose rows
// would take more memory than a select may hold ends with an error, as any select does
// (sql::defaultMaxResultBytes).
// --hold (with FILE): once the statements have run, prints a line "HELD" and keeps the
// connection, and whatever transaction the statements left open with its locks, until its
// standard input ends; then rolls it back and ends (another workstation holding the
// database's write lock for as long as a test needs).

#include "platform/sql/sql.h"
#include "platform/rt/codepage.h"
#include "platform/sql/tsql_statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <limits>

namespace {

// The scale of a column of one of the server's exact types with decimals (a table's column's, or
// an expression's the engine types as the server does: SUM of a decimal(p,s) is decimal(38,s));
// -1 for any other.
int scaleOf(const sql::FieldInfo &field)
{
    if (field.declaredType.isEmpty() && !field.expressionType.isEmpty()) {
        const QString type = field.expressionType.toLower();
        if (type == u"money" || type == u"smallmoney")
            return 4;
        bool ok = false;
        const int scale = type.section(u',', 1, 1).section(u')', 0, 0).trimmed().toInt(&ok);
        return type.startsWith(QStringLiteral("decimal(")) && ok ? scale : -1;
    }
    const QString base = field.declaredType.trimmed().section(u'(', 0, 0).section(u' ', 0, 0).toLower();
    const bool exact =
        base == u"numeric" || base == u"decimal" || base == u"dec" || base == u"money" || base == u"smallmoney";
    return exact ? field.decimals : -1;
}

// A value as the server shows it: a date alone, a datetime with its time; a number of a decimal
// or money column with the column's scale (1234.50, 4.5000), any other number that is no whole
// one in as many digits as tell it exactly (at most 17 significant ones).
QString show(const sql::Select &select, int position)
{
    const QVariant v = select.value(position);
    if (!v.isValid())
        return QStringLiteral("NULL");
    if (select.fieldType(position) == u'D') {
        const bool date =
            select.fieldInfo(position).declaredType.section(u' ', 0, 0).compare(u"date", Qt::CaseInsensitive) == 0;
        return select.dateTime(position).toString(date ? QStringLiteral("yyyy-MM-dd")
                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    const bool number =
        v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    if (const int scale = number ? scaleOf(select.fieldInfo(position)) : -1; scale >= 0) {
        QString s = QString::number(v.toDouble(), 'f', scale);
        if (s.startsWith(u'-') && s.count(u'0') + s.count(u'.') == s.size() - 1)
            s.remove(0, 1);
        return s;
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// A script's bytes as text: by their byte-order mark, else UTF-8 when they are, else the
// office's Windows code page, in which an administrator's editor saves a Slovak script.
QString scriptText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decode(bytes.mid(2));
    }
    if (rt::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return rt::fromCp1250(bytes);
}

// Runs one batch, its statements one by one to print each result; false when any failed.
bool runBatch(sql::Connection &connection, const sql::TsqlBatch &batch, QTextStream &out)
{
    if (batch.refused.isError()) {
        // The engine refuses the batch as the cutting did, and ends a transaction earlier
        // batches left open where the server would have run it (nothing of it is kept).
        const bool engineRefused = !connection.compile(batch.text());
        const QString message = engineRefused ? connection.lastError().message : batch.refused.message;
        out << "ERROR: " << message.simplified() << Qt::endl;
        return false;
    }
    // The batch is compiled whole before any statement of it runs, as the server does (a
    // statement alone is compiled as it runs).
    if (batch.statements.size() > 1 && !connection.compile(batch.text())) {
        out << "ERROR: " << connection.lastError().message.simplified() << Qt::endl;
        return false;
    }
    bool ok = true;
    for (const QString &statement : batch.statements) {
        sql::Select select(connection, statement);
        if (!select.execute()) {
            out << "ERROR: " << select.errorInfo().message.simplified() << Qt::endl;
            ok = false;
            if (select.errorInfo().endsBatch)
                break;
            continue;
        }
        // PRINT's text, where the server's script tool shows its messages.
        for (const QString &message : select.messages())
            out << message << '\n';
        if (select.fieldCount() == 0) {
            out.flush();
            continue;
        }
        QStringList header;
        for (int i = 1; i <= select.fieldCount(); ++i)
            header << select.fieldName(i);
        out << header.join(u'\t') << '\n';
        for (int r = 1; r <= select.recCount(); ++r) {
            select.goTo(r);
            QStringList row;
            for (int i = 1; i <= select.fieldCount(); ++i)
                row << show(select, i);
            out << row.join(u'\t') << '\n';
        }
        out.flush();
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder = QDir::currentPath();
    QString mainName = QStringLiteral("objednavky");
    QStringList attach;
    QString file;
    int timeoutSeconds = sql::ConnectionSettings().statementTimeoutSeconds;
    bool hold = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--dir" && i + 1 < args.size())
            folder = args.at(++i);
        else if (a == u"--db" && i + 1 < args.size())
            mainName = args.at(++i);
        else if (a == u"--attach" && i + 1 < args.size())
            attach << args.at(++i);
        else if (a == u"--timeout" && i + 1 < args.size())
            timeoutSeconds = qMax(0, args.at(++i).toInt());
        else if (a == u"--hold")
            hold = true;
        else if (a == u"--help" || a == u"-h") {
            std::fputs("usage: tsql [--dir FOLDER] [--db NAME] [--attach NAME]... [--timeout SECONDS] [--hold] [FILE]\n",
                       stdout);
            return 0;
        } else
            file = a;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "ERROR: cannot create folder %s\n", qPrintable(folder));
        return 1;
    }
    if (attach.isEmpty())
        attach << QStringLiteral("uctovnictvo");
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files)) {
        const QString base = fi.completeBaseName();
        if (base.compare(mainName, Qt::CaseInsensitive) != 0 && !attach.contains(base, Qt::CaseInsensitive))
            attach << base;
    }

    QString script;
    {
        QFile f(file);
        if (!(file.isEmpty() ? f.open(stdin, QIODevice::ReadOnly) : f.open(QIODevice::ReadOnly))) {
            std::fprintf(stderr, "ERROR: cannot read %s\n", qPrintable(file));
            return 1;
        }
        script = scriptText(f.readAll());
    }

    sql::ConnectionSettings settings;
    settings.engine = QStringLiteral("sqlite");
    settings.folder = dir.absolutePath();
    settings.dataSource = dir.absoluteFilePath(mainName + QStringLiteral(".db"));
    settings.attach = attach;
    // As the program's connections: a lock is waited for until the statement's time limit.
    settings.statementTimeoutSeconds = timeoutSeconds;
    settings.busyTimeoutMs = std::numeric_limits<int>::max();
    // A script's USE makes its names the current database's alone, as on the server.
    settings.namesAsTheServerAfterUse = true;
    sql::Connection connection(settings);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    if (!connection.connect()) {
        out << "ERROR: " << connection.lastError().text() << Qt::endl;
        return 1;
    }

    bool failed = false;
    for (const sql::TsqlBatch &batch : sql::tsqlBatches(script))
        for (int run = 0; run < batch.repeat; ++run)
            if (!runBatch(connection, batch, out))
                failed = true;
    if (hold && !file.isEmpty()) {
        out << "HELD" << Qt::endl;
        QTextStream in(stdin);
        in.readAll();
        connection.rollback();
    } else if (connection.transactionOpen()) {
        // A script that ends inside a transaction it began meant to end it: it is rolled back
        // as the connection closes, and nothing of it was stored.
        connection.rollback();
        out << "ERROR: The script ended inside a transaction it did not commit: the transaction was rolled back, "
               "nothing of it was stored."
            << Qt::endl;
        failed = true;
    }
    return failed ? 1 : 0;
}
