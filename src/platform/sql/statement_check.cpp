/*
 * Decides whether a text is one lone SELECT by running the T-SQL scanner over it and judging each
 * token as it arrives. The callback shares three states with the code after the scan: whether a
 * token other than a comment has been seen, whether a semicolon has closed the statement, and the
 * reason for a refusal. The first reason found stops the scan, and the verdict is reached
 * afterwards from the scanner's error and these states.
 */
#include "platform/sql/statement_check.h"

#include "platform/sql/tsql_tokens.h"

#include <QSet>
#include <QStringList>

namespace sql {

namespace {

// Words that begin a statement other than a select, or call code, in T-SQL or SQLite.
const QSet<QString> &forbiddenWords()
{
    // Entries must be lower case: the lookup lowers the token's word and compares it whole.
    // Position does not matter, so a bare column name such as save is refused as well.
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

// The result is false in each case, so that a caller can return it directly; reason may be null.
bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool isSingleSelect(const QString &statement, QString *reason)
{
    // Looked for in the whole text before the scan, so one inside a literal or a comment is
    // refused too.
    if (statement.contains(QChar(u'\0')))
        return refuse(reason, QStringLiteral("the statement holds a NUL character"));
    bool first = true;
    bool ended = false;
    QString refusal;
    const TsqlError error = scanTsql(statement, [&](const TsqlToken &t) {
        switch (t.kind) {
        case TsqlToken::Comment:
            // A comment inside a comment is read as one by the server, but a reader that closes
            // a comment at its first */ would find a statement after it; a statement that only
            // reads needs none of that.
            if (t.nested)
                refusal = QStringLiteral("a comment holds another comment");
            return refusal.isEmpty();
        // Refused even with nothing after it: a select followed by a GO line does not pass.
        case TsqlToken::BatchEnd:
            refusal = QStringLiteral("more than one statement");
            return false;
        default:
            break;
        }
        // Only blanks and comments may follow a closing semicolon.
        if (ended) {
            // A second semicolon ends up here as well, so "select 1;;" is refused while "select 1;
            // -- note" passes.
            refusal = QStringLiteral("more than one statement");
            return false;
        }
        const QStringView text = QStringView(statement).mid(t.begin, t.end - t.begin);
        if (t.kind == TsqlToken::Word) {
            const QString word = text.toString().toLower();
            // Tested before the word list, so a leading "delete" is reported as not beginning with
            // select. A leading "with" is refused here too.
            if (first && word != QLatin1String("select"))
                refusal = QStringLiteral("the statement does not begin with select");
            else if (forbiddenWords().contains(word))
                refusal = QStringLiteral("the statement holds \"%1\"").arg(word);
            else if (word.startsWith(QLatin1String("xp_")) || word.startsWith(QLatin1String("sp_")))
                refusal = QStringLiteral("the statement calls \"%1\"").arg(word);
        } else if (first) {
            // Catches a leading parenthesis, literal or semicolon; "(select 1)" is therefore
            // refused, and ended can only be set after a leading select.
            refusal = QStringLiteral("the statement does not begin with select");
        } else if (t.kind == TsqlToken::Op && text == u";") {
            ended = true;
        }
        first = false;
        return refusal.isEmpty();
    });
    // Scanner errors are reported ahead of any reason the callback left.
    if (error == TsqlError::OpenComment)
        return refuse(reason, QStringLiteral("a comment is not closed"));
    if (error == TsqlError::OpenQuote)
        return refuse(reason, QStringLiteral("a quoted text or name is not closed"));
    if (!refusal.isEmpty())
        return refuse(reason, refusal);
    // Still true only when the scan met nothing but blanks and comments, since a batch end has
    // already been refused above.
    if (first)
        return refuse(reason, QStringLiteral("the statement is empty"));
    if (reason)
        reason->clear();
    return true;
}

} // namespace sql
