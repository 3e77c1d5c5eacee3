#include "platform/sql/statement_check.h"

#include <QSet>
#include <QStringList>

namespace sql {

namespace {

// Words that begin a statement other than a select, or call code, in T-SQL or SQLite.
const QSet<QString> &forbiddenWords()
{
    static const QSet<QString> words = {
        QStringLiteral("insert"),   QStringLiteral("update"),     QStringLiteral("delete"),
        QStringLiteral("merge"),    QStringLiteral("drop"),       QStringLiteral("create"),
        QStringLiteral("alter"),    QStringLiteral("truncate"),   QStringLiteral("exec"),
        QStringLiteral("execute"),  QStringLiteral("grant"),      QStringLiteral("revoke"),
        QStringLiteral("deny"),     QStringLiteral("declare"),    QStringLiteral("set"),
        QStringLiteral("begin"),    QStringLiteral("commit"),     QStringLiteral("rollback"),
        QStringLiteral("save"),     QStringLiteral("use"),        QStringLiteral("dbcc"),
        QStringLiteral("backup"),   QStringLiteral("restore"),    QStringLiteral("shutdown"),
        QStringLiteral("kill"),     QStringLiteral("waitfor"),    QStringLiteral("bulk"),
        QStringLiteral("into"),     QStringLiteral("openrowset"), QStringLiteral("opendatasource"),
        QStringLiteral("openquery"), QStringLiteral("openxml"),   QStringLiteral("attach"),
        QStringLiteral("detach"),   QStringLiteral("pragma"),     QStringLiteral("vacuum"),
        QStringLiteral("call"),     QStringLiteral("reindex"),    QStringLiteral("analyze"),
        QStringLiteral("go"),       QStringLiteral("print"),      QStringLiteral("raiserror"),
        QStringLiteral("throw"),    QStringLiteral("reconfigure"), QStringLiteral("checkpoint"),
        QStringLiteral("writetext"), QStringLiteral("updatetext"), QStringLiteral("readtext"),
        QStringLiteral("load_extension"),
    };
    return words;
}

bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool isSingleSelect(const QString &statement, QString *reason)
{
    const QString s = statement;
    const qsizetype n = s.size();
    bool first = true;
    bool ended = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\0')
            return refuse(reason, QStringLiteral("the statement holds a NUL character"));
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            // T-SQL block comments nest.
            int depth = 0;
            do {
                if (i + 1 < n && s.at(i) == u'/' && s.at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && s.at(i) == u'*' && s.at(i + 1) == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < n);
            if (depth > 0)
                return refuse(reason, QStringLiteral("a comment is not closed"));
            continue;
        }
        if (ended)
            return refuse(reason, QStringLiteral("more than one statement"));
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            // A literal or a quoted name; a doubled closing character stands for itself.
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            for (;;) {
                if (i >= n)
                    return refuse(reason, QStringLiteral("a quoted text or name is not closed"));
                if (s.at(i) == close) {
                    if (i + 1 < n && s.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            first = false;
            continue;
        }
        // Only blanks and comments may follow a closing semicolon.
        if (ended)
            return refuse(reason, QStringLiteral("more than one statement"));
        if (c == u';') {
            ended = true;
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_' || c == u'@' || c == u'#') {
            qsizetype j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_' || s.at(j) == u'@' || s.at(j) == u'#'
                             || s.at(j) == u'$'))
                ++j;
            const QString word = s.mid(i, j - i).toLower();
            if (first && word != QLatin1String("select"))
                return refuse(reason, QStringLiteral("the statement does not begin with select"));
            if (forbiddenWords().contains(word))
                return refuse(reason, QStringLiteral("the statement holds \"%1\"").arg(word));
            if (word.startsWith(QLatin1String("xp_")) || word.startsWith(QLatin1String("sp_")))
                return refuse(reason, QStringLiteral("the statement calls \"%1\"").arg(word));
            first = false;
            i = j;
            continue;
        }
        if (first)
            return refuse(reason, QStringLiteral("the statement does not begin with select"));
        ++i;
    }
    if (first)
        return refuse(reason, QStringLiteral("the statement is empty"));
    return true;
}

} // namespace sql
