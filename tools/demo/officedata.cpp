/*
 * Turns the schema, demo and template files of the data folder into a working office folder.
 * createDemoOffice sets the order: INI files and templates are copied first, then buildDatabases
 * makes the accounting database and after it the system one, and a last script stores the
 * workstation's settings. Script text passes from readScript, which fills in the placeholders,
 * through splitBatches to one sql::Statement per batch. The data folder comes from the environment
 * or from a search above the program, whose result is kept for the life of the process. A failing
 * step returns false with its reason in *error and leaves the files already written where they
 * are, so cleaning up is the caller's part.
 */
#include "officedata.h"

#include "core/TabulkyRoka.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace officedata {

namespace {

// A key of the stored passwords: 24 letters and digits from the system's random source.
QByteArray randomKey()
{
    // The look-alikes I, O, l, 0 and 1 are left out, which leaves 57 characters. The array's size
    // is 58 with its closing zero byte, so bounded(57) draws an index from 0 to 56 and never picks
    // that byte.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QByteArray key;
    for (int i = 0; i < 24; ++i)
        key += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return key;
}

// Lets callers pass a null error pointer when they do not want the text.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// On failure *text stays as it was; only *error is written.
bool readText(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// Runs the listed scripts of one folder on one connection in one transaction.
bool runScripts(const sql::ConnectionSettings &settings, const QStringList &paths,
                const YearNames &names, QString *error)
{
    sql::Connection connection(settings);
    if (!connection.connect()) {
        setError(error, QStringLiteral("Cannot open %1: %2")
                            .arg(settings.dataSource, connection.lastError().text()));
        return false;
    }
    // With autocommit off the batches of all the listed files share one transaction, so a failure
    // in the last file also undoes the tables and rows of the first.
    connection.setAutoCommit(false);
    for (const QString &path : paths) {
        if (!runScriptFile(connection, path, names, error)) {
            connection.rollback();
            return false;
        }
    }
    if (!connection.commit()) {
        setError(error, QStringLiteral("Commit failed: ") + connection.lastError().text());
        return false;
    }
    return true;
}

} // namespace

QStringList iniFileNames()
{
    // copyIniFiles compares these names with "uziv.ini" case-sensitively and adds the password
    // keys to every other one, so a name added here gets the keys too.
    return {QStringLiteral("uziv.ini"), QStringLiteral("PARAMEUR.INI"),
            QStringLiteral("objednavky.ini")};
}

namespace {

// The source folder that the build folder's CMakeCache.txt names; empty when the folder
// holds no cache.
QString configuredSource(const QDir &build)
{
    // A cache line such as CMAKE_HOME_DIRECTORY:INTERNAL=/work/office gives "/work/office". A
    // cache without that entry gives an empty string like a missing one, and the search in
    // findBuildFolders goes on to the folder above.
    QFile cache(build.filePath(QStringLiteral("CMakeCache.txt")));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    static const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QDir::cleanPath(QString::fromUtf8(line.mid(key.size())));
    }
    return QString();
}

BuildFolders findBuildFolders()
{
    // The program's own file, whatever the working folder and however it was started.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // The program's own folder is tried first, then each parent until cdUp() fails at the root.
    // For /work/build/bin/make-demo that means /work/build/bin, then /work/build, where a cache
    // ends the search.
    QDir dir = QFileInfo(program).absoluteDir();
    do {
        const QString source = configuredSource(dir);
        if (!source.isEmpty())
            return {source, dir.absolutePath()};
    } while (dir.cdUp());
    return {};
}

} // namespace

const BuildFolders &buildFolders()
{
    // The search runs once, at the first call, and an empty result is kept as well.
    static const BuildFolders found = findBuildFolders();
    return found;
}

QString dataDir()
{
    // Read anew at each call, unlike the build folders, so a change of the variable within the
    // process takes effect at once.
    const QString env = qEnvironmentVariable("OBJEDNAVKY_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    const QString source = buildFolders().source;
    // An unknown source must give an empty string and not "/data", because maDataDir recognises a
    // missing data folder by the empty result.
    return source.isEmpty() ? QString() : source + QStringLiteral("/data");
}

namespace {

// False, with the error said, when there is no data folder to read: the program runs outside
// a build folder and the environment names none. Without the check a copy of the templates
// would find nothing to copy and report success.
bool maDataDir(QString *error)
{
    if (!dataDir().isEmpty())
        return true;
    setError(error, QStringLiteral("No data folder: the program runs outside a build folder (no CMakeCache.txt above it); "
                                   "set OBJEDNAVKY_DATA_DIR to the data folder"));
    return false;
}

} // namespace

QString schemaDir()
{
    // With no data folder this is "/schema", not an empty string, so a test for a missing folder
    // has to be made on dataDir() itself.
    return dataDir() + QStringLiteral("/schema");
}

QString demoDir()
{
    return dataDir() + QStringLiteral("/demo");
}

YearNames YearNames::forYear(int year, const QString &costCentre)
{
    YearNames n;
    n.year = QString::number(year);
    // Year 2026 with centre " 12 " gives "2026_12"; a blank centre gives plain "2026", without a
    // trailing underscore.
    n.suffix = costCentre.trimmed().isEmpty() ? n.year : n.year + u'_' + costCentre.trimmed();
    return n;
}

int YearNames::currentYear()
{
    // 2009 is also the lowest year that the command lines of make-demo and schema-sql accept, so
    // their default passes their own limit even when the clock is wrong.
    return std::max(2009, QDate::currentDate().year());
}

TvarTabulky scriptShape(const YearNames &names, bool fifteenLines)
{
    TvarTabulky tvar;
    // Only the shape is raised to 2019: for 2015 the columns are those of 2019, while {YEAR} and
    // {SUFFIX} still put 2015 into the script.
    tvar.rok = std::max(2019, names.year.toInt());
    tvar.bezDph = tvar.cislaFaktur = true;
    tvar.patnastRiadkov = fifteenLines;
    return tvar;
}

QString substitute(const QString &text, const YearNames &names)
{
    QString s = text;
    // These two go first, so a {YEAR} or {SUFFIX} standing inside a COLUMNS placeholder is plain
    // text by the time the pattern looks for a table name.
    s.replace(QStringLiteral("{SUFFIX}"), names.suffix);
    s.replace(QStringLiteral("{YEAR}"), names.year);
    // The per-year tables' columns, as the program describes them for the scripts' shape.
    static const QRegularExpression columns(QStringLiteral("\\{COLUMNS(15)? (\\w+)\\}"));
    QString out;
    qsizetype from = 0;
    // Copies the text between the matches and puts the column definitions in place of each match;
    // the inserted text is not searched again. Group 1 has length 0 for {COLUMNS name} and 2 for
    // {COLUMNS15 name}, which selects ten or fifteen lines.
    for (const QRegularExpressionMatch &m : columns.globalMatch(s)) {
        out += s.mid(from, m.capturedStart() - from);
        out += ddlStlpcov(m.captured(2), scriptShape(names, m.capturedLength(1) > 0));
        from = m.capturedEnd();
    }
    // A match ends past position 0, so from is still 0 only when there was none, and the text goes
    // back without a copy being put together.
    return from == 0 ? s : out + s.mid(from);
}

QStringList splitBatches(const QString &script)
{
    // Works on whole lines and knows nothing of quotes or block comments: a line beginning with
    // "--" is dropped even inside a string literal, and a ';' followed by a comment on its line
    // ends nothing.
    QStringList batches;
    QString current;
    auto flush = [&] {
        // Blank text is dropped here, so a GO right after a line ending in ';' adds no empty
        // batch.
        const QString batch = current.trimmed();
        if (!batch.isEmpty())
            batches << batch;
        current.clear();
    };
    const QStringList lines = script.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")))
            continue;
        if (trimmed.compare(QStringLiteral("GO"), Qt::CaseInsensitive) == 0) {
            flush();
            continue;
        }
        if (trimmed.endsWith(u';')) {
            QString kept = line;
            // Cuts at the last ';' only: "a; b;" becomes the single batch "a; b".
            kept.truncate(kept.lastIndexOf(u';'));
            current += kept + u'\n';
            flush();
            continue;
        }
        current += line + u'\n';
    }
    // The last statement may end with neither ';' nor GO.
    flush();
    return batches;
}

bool runScript(sql::Connection &connection, const QString &script, QString *error)
{
    const QStringList batches = splitBatches(script);
    for (const QString &batch : batches) {
        // Batches that ran before a failing one are not undone here. runScripts rolls them back;
        // on an autocommit connection, as createDemoOffice uses for the workstation's settings,
        // they stay stored.
        sql::Statement statement(connection, batch);
        if (!statement.execute()) {
            setError(error, statement.errorInfo().text() + QStringLiteral("\nin: ") + batch);
            return false;
        }
    }
    return true;
}

bool readScript(const QString &path, const YearNames &names, QString *script, QString *error)
{
    QString text;
    if (!readText(path, &text, error))
        return false;
    *script = substitute(text, names);
    return true;
}

bool runScriptFile(sql::Connection &connection, const QString &path, const YearNames &names,
                   QString *error)
{
    QString script;
    if (!readScript(path, names, &script, error))
        return false;
    // Collected apart from *error so that the file's name can be put in front of it: a batch's
    // text alone does not tell which script it came from.
    QString why;
    if (!runScript(connection, script, &why)) {
        setError(error, QFileInfo(path).fileName() + QStringLiteral(": ") + why);
        return false;
    }
    return true;
}

sql::ConnectionSettings systemSettings(const QString &folder)
{
    sql::ConnectionSettings s;
    s.engine = QStringLiteral("sqlite");
    s.folder = folder;
    s.dataSource = QDir(folder).filePath(QString::fromLatin1(systemDatabaseFile));
    s.attach = QStringList{QString::fromLatin1(accountingDatabaseName)};
    return s;
}

sql::ConnectionSettings accountingSettings(const QString &folder)
{
    sql::ConnectionSettings s;
    s.engine = QStringLiteral("sqlite");
    s.folder = folder;
    s.dataSource = QDir(folder).filePath(QString::fromLatin1(accountingDatabaseFile));
    return s;
}

bool buildDatabases(const QString &folder, const BuildOptions &options, QString *error)
{
    if (!maDataDir(error))
        return false;
    const QDir dir(folder);
    if (!dir.exists()) {
        setError(error, QStringLiteral("No such folder: ") + folder);
        return false;
    }
    // Both files are looked for before either is opened, so a refusal leaves the folder's
    // databases untouched.
    for (const char *file : {systemDatabaseFile, accountingDatabaseFile}) {
        if (QFileInfo::exists(dir.filePath(QString::fromLatin1(file)))) {
            setError(error, QStringLiteral("Database exists already: ")
                                + dir.filePath(QString::fromLatin1(file)));
            return false;
        }
    }
    const QString schema = schemaDir();
    const QString demo = demoDir();

    // The accounting database first, in a connection of its own, so the system's
    // connection attaches a finished file.
    QStringList accounting{schema + QStringLiteral("/accounting.sql"),
                           schema + QStringLiteral("/accounting_year.sql")};
    QStringList system{schema + QStringLiteral("/system.sql"),
                       schema + QStringLiteral("/system_year.sql")};
    if (options.demoData) {
        accounting << demo + QStringLiteral("/accounting.sql")
                   << demo + QStringLiteral("/accounting_year.sql");
        system << demo + QStringLiteral("/system.sql") << demo + QStringLiteral("/system_year.sql");
    }
    if (!runScripts(accountingSettings(folder), accounting, options.names, error))
        return false;
    // The two transactions are separate. If this one fails, the accounting database is already
    // committed and its file stays, so another call is refused until that file is removed.
    return runScripts(systemSettings(folder), system, options.names, error);
}

bool copyIniFiles(const QString &folder, QString *error)
{
    if (!maDataDir(error))
        return false;
    const QDir source(demoDir());
    const QDir target(folder);
    // Made once, before the loop, so that the files which get them hold the same pair. The leading
    // line break keeps the first key on a line of its own when a template lacks a final newline.
    const QByteArray keys = "\r\nKLUC_HESIEL=" + randomKey() + "\r\nKLUC_EMAIL=" + randomKey() + "\r\n";
    for (const QString &name : iniFileNames()) {
        const QString to = target.filePath(name);
        // NewOnly refuses an existing file, and the owner-only permissions are applied only when a
        // file is created, so the old copy has to go first.
        QFile::remove(to);
        QFile in(source.filePath(name));
        QFile out(to);
        // The files hold passwords and keys: their owner's alone (and writable for the program).
        if (!in.open(QIODevice::ReadOnly)
            || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            setError(error, QStringLiteral("Cannot copy %1 to %2").arg(source.filePath(name), to));
            return false;
        }
        QByteArray text = in.readAll();
        if (name != u"uziv.ini")
            text += keys;
        // write() may only fill the buffer; flush() brings a full disk to light here, while it can
        // still be reported.
        if (out.write(text) != text.size() || !out.flush()) {
            setError(error, QStringLiteral("Cannot write ") + to);
            return false;
        }
    }
    return true;
}

QString templatesDir()
{
    return dataDir() + QStringLiteral("/templates");
}

namespace {

// Copies every file under from (recursively) into to, keeping the sub-folders.
bool copyTree(const QDir &from, const QDir &to, QString *error)
{
    if (!QDir().mkpath(to.absolutePath())) {
        setError(error, QStringLiteral("Cannot create ") + to.absolutePath());
        return false;
    }
    for (const QFileInfo &entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to.filePath(entry.fileName());
        if (entry.isDir()) {
            if (!copyTree(QDir(entry.absoluteFilePath()), QDir(target), error))
                return false;
            continue;
        }
        // QFile::copy does not overwrite, so an earlier copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(entry.absoluteFilePath(), target)) {
            setError(error, QStringLiteral("Cannot copy %1 to %2").arg(entry.absoluteFilePath(), target));
            return false;
        }
        // The copy takes over the source's permissions; from a read-only data folder the office
        // would otherwise get templates its owner cannot change.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return true;
}

} // namespace

bool copyTemplates(const QString &folder, QString *error)
{
    if (!maDataDir(error))
        return false;
    // The Word templates keep their sub-folders (Objed, Platobne); the report definitions
    // stand in the template folder itself, those of the orders' direct print in Objed.
    const QDir source(templatesDir());
    const QDir target(QDir(folder).filePath(QString::fromLatin1(templateFolder)));
    // Takes sub-folders only; a file lying directly in the templates folder is not copied. The
    // content of "reports" moves up one level: reports/Objed/x lands in vzory/Objed/x, beside the
    // files from Objed itself.
    for (const QString &sub : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir to = sub == u"reports" ? target : QDir(target.filePath(sub));
        if (!copyTree(QDir(source.filePath(sub)), to, error))
            return false;
    }
    return true;
}

bool createDemoOffice(const QString &folder, const YearNames &names, QString *error)
{
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("Cannot create ") + folder);
        return false;
    }
    // Both copies overwrite, and this happens before buildDatabases refuses an existing database.
    // Callers must therefore check for an office first, as make-demo does, or its INI files get
    // new keys.
    if (!copyIniFiles(folder, error) || !copyTemplates(folder, error))
        return false;
    // The output folder of the direct printing path its INI files name (HRMTLAC=tlac): a
    // print without the SQL work table writes its merge table there.
    if (!QDir(folder).mkpath(QStringLiteral("tlac"))) {
        setError(error, QStringLiteral("Cannot create ") + QDir(folder).filePath(QStringLiteral("tlac")));
        return false;
    }
    BuildOptions options;
    options.names = names;
    options.demoData = true;
    if (!buildDatabases(folder, options, error))
        return false;
    // The demo workstation's own settings, beyond the data the tests share.
    sql::Connection connection(systemSettings(folder)); // autocommit: each setting is stored as it runs
    if (!connection.connect()) {
        setError(error, QStringLiteral("Cannot open %1: %2").arg(folder, connection.lastError().text()));
        return false;
    }
    // Both databases are committed by now, so a failure here leaves them in the folder; make-demo
    // then deletes them.
    return runScriptFile(connection, QDir(demoDir()).filePath(QStringLiteral("workstation.sql")), names, error);
}

} // namespace officedata
