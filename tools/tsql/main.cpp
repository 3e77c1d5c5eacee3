// tsql [--dir FOLDER] [--db NAME] [--attach NAME]... [--hold] [FILE]
//
// Runs the T-SQL statements of FILE (or of standard input) through the embedded engine on
// the databases of FOLDER: NAME.db (default objednavky.db) as the main database and every
// other *.db of the folder attached under its base name (uctovnictvo.db at least, created
// empty when missing). Statements end at a line holding only GO or at a ';' that ends a
// line. Each result set prints a header line and its rows, tab-separated, NULL as NULL;
// an error prints "ERROR: <text>" and the run goes on. Exit status 1 when any failed.
// A result whose rows would take more memory than a select may hold ends with an error, as
// any select does (sql::defaultMaxResultBytes); BEGIN TRAN ... COMMIT TRAN waits for the
// write lock and keeps the statements between together (see platform/sql/README.md).
// --hold (with FILE): once the statements have run, prints a line "HELD" and keeps the
// connection, and whatever transaction the statements left open with its locks, until its
// standard input ends; then rolls it back and ends (another workstation holding the
// database's write lock for as long as a test needs).

#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// A value as the server shows it: a date alone, a datetime with its time.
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
    if (v.typeId() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'f', 6);
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
            s.chop(1);
        return s;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Splits a script into statements: a line holding only GO, or a ';' at a line's end.
QStringList statements(const QString &script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().compare(u"GO", Qt::CaseInsensitive) == 0) {
            if (!current.trimmed().isEmpty())
                out << current;
            current.clear();
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.endsWith(u';') && !trimmed.startsWith(QStringLiteral("--"))) {
            current += line.left(line.lastIndexOf(u';')) + u'\n';
            if (!current.trimmed().isEmpty())
                out << current;
            current.clear();
            continue;
        }
        current += line + u'\n';
    }
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

bool onlyComments(const QString &statement)
{
    for (const QString &line : statement.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QStringLiteral("--")))
            return false;
    }
    return true;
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
    bool hold = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--dir" && i + 1 < args.size())
            folder = args.at(++i);
        else if (a == u"--db" && i + 1 < args.size())
            mainName = args.at(++i);
        else if (a == u"--attach" && i + 1 < args.size())
            attach << args.at(++i);
        else if (a == u"--hold")
            hold = true;
        else if (a == u"--help" || a == u"-h") {
            std::fputs("usage: tsql [--dir FOLDER] [--db NAME] [--attach NAME]... [--hold] [FILE]\n", stdout);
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
    if (file.isEmpty()) {
        QTextStream in(stdin);
        in.setEncoding(QStringConverter::Utf8);
        script = in.readAll();
    } else {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ERROR: cannot read %s\n", qPrintable(file));
            return 1;
        }
        script = QString::fromUtf8(f.readAll());
    }

    sql::ConnectionSettings settings;
    settings.engine = QStringLiteral("sqlite");
    settings.folder = dir.absolutePath();
    settings.dataSource = dir.absoluteFilePath(mainName + QStringLiteral(".db"));
    settings.attach = attach;
    sql::Connection connection(settings);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    if (!connection.connect()) {
        out << "ERROR: " << connection.lastError().text() << Qt::endl;
        return 1;
    }

    bool failed = false;
    for (const QString &statement : statements(script)) {
        if (onlyComments(statement))
            continue;
        sql::Select select(connection, statement);
        if (!select.execute()) {
            out << "ERROR: " << select.errorInfo().message.simplified() << Qt::endl;
            failed = true;
            continue;
        }
        if (select.fieldCount() == 0)
            continue;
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
    if (hold && !file.isEmpty()) {
        out << "HELD" << Qt::endl;
        QTextStream in(stdin);
        in.readAll();
        connection.rollback();
    }
    return failed ? 1 : 0;
}
