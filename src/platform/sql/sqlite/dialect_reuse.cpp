// The T-SQL dialect: a text's translation used again where everything it was made from is the same.
//
// A translation is made from its text, the connection's settings (its current database, whether
// names resolve as the server's, its databases) and what the catalog answered: whether a table is
// there, its columns, their declared types. The translation kept for a text is used again only
// where the text is the same to the character, the settings are the same and every question the
// translation asked of the catalog, asked again now, gets the same answer (which the catalog gives
// from what it keeps only while the database's schema is as it was). The translation is then the
// one a new one would be, step by step. Only translations whose steps are texts and values are
// kept: a step that runs code after its text (a table made, triggers), a statement translated
// only when its batch reaches it, a translation that failed are made anew each time; a SELECT
// ... INTO keeps its select as rewritten, and its table's definition, which is what the engine
// declares for that select's result, and its fill are made anew each time.
//
// OBJEDNAVKY_SQL_TRANSLATION_CHECK=1: each translation used again is also made anew and compared
// with it; the program stops with both where they differ.

#include "platform/sql/sqlite/dialect_internal.h"

#include <QtGlobal>

namespace sql::sqlite {

using namespace dialect;

namespace {

// The most a connection keeps: texts and their translations, in characters, and how many.
constexpr qsizetype maxKeptCharacters = 8 * 1024 * 1024;
constexpr qsizetype maxKeptTranslations = 2000;
// A longer text is translated each time.
constexpr qsizetype maxKeptText = 256 * 1024;

bool checking()
{
    static const bool on = qEnvironmentVariableIntValue("OBJEDNAVKY_SQL_TRANSLATION_CHECK") != 0;
    return on;
}

bool runsCode(const Translated &t)
{
    return t.after || t.failed || t.translateLater || t.kind == Translated::Later;
}

bool sameError(const ErrorInfo &a, const ErrorInfo &b)
{
    return a.sqlState == b.sqlState && a.nativeError == b.nativeError && a.message == b.message && a.statement == b.statement
        && a.endsBatch == b.endsBatch;
}

bool sameStep(const Translated &a, const Translated &b)
{
    return a.kind == b.kind && a.sql == b.sql && a.name == b.name && a.statement == b.statement && a.rowsAffected == b.rowsAffected
        && a.xactAbort == b.xactAbort && a.implicitTransactions == b.implicitTransactions && a.useDatabase == b.useDatabase
        && a.message == b.message && sameError(a.error, b.error) && a.dateColumns == b.dateColumns
        && a.numberTypes == b.numberTypes && bool(a.after) == bool(b.after)
        && bool(a.failed) == bool(b.failed) && bool(a.translateLater) == bool(b.translateLater);
}

QString described(const QList<Translated> &steps)
{
    QStringList lines;
    for (const Translated &t : steps)
        lines << QStringLiteral("[%1 #%2%3%4] %5 %6")
                     .arg(int(t.kind))
                     .arg(t.statement)
                     .arg(t.after ? QStringLiteral(" after") : QString(), t.failed ? QStringLiteral(" failed") : QString(),
                          t.sql, t.error.message);
    return lines.join(u'\n');
}

qsizetype characters(const QString &text, const QList<Translated> &steps)
{
    qsizetype n = text.size();
    for (const Translated &t : steps)
        n += t.sql.size();
    return n;
}

} // namespace

bool Dialect::Impl::translate(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached)
{
    // Only a connection that tells its changes of schema keeps what its catalog said.
    if (!catalog.keep || text.size() > maxKeptText)
        return translateAnew(text, out, error, whenReached);
    const qsizetype from = out.size();
    const auto it = keptTranslations.constFind(text);
    if (it != keptTranslations.constEnd() && it->whenReached == whenReached && it->current == catalog.current
        && it->strict == catalog.strict && it->databases == catalog.databases && catalog.answersStill(it->answers)) {
        const KeptTranslation &kept = it.value();
        qsizetype step = 0;
        for (qsizetype i = 0; i <= kept.selectIntos.size(); ++i) {
            const qsizetype until = i < kept.selectIntos.size() ? kept.selectIntos.at(i).from : kept.steps.size();
            for (; step < until; ++step)
                out << kept.steps.at(step);
            if (i == kept.selectIntos.size())
                break;
            const SelectIntoMade &made = kept.selectIntos.at(i);
            const qsizetype made0 = out.size();
            if (!selectIntoTable(made.target, made.select, made.converted, out, error))
                return false;
            for (qsizetype k = made0; k < out.size(); ++k)
                out[k].statement = kept.selectIntoStatements.at(i);
        }
        tables.writtenNames = kept.writtenNames;
        if (checking()) {
            QList<Translated> fresh;
            ErrorInfo freshError = error;
            const bool ok = translateAnew(text, fresh, freshError, whenReached);
            const QList<Translated> reused = out.mid(from);
            bool same = ok && fresh.size() == reused.size() && tables.writtenNames == kept.writtenNames;
            for (qsizetype k = 0; same && k < fresh.size(); ++k)
                same = sameStep(fresh.at(k), reused.at(k));
            if (!same)
                qFatal("A translation used again differs from the one made anew.\nText: %s\nUsed again:\n%s\nMade anew (%s):\n%s",
                       qPrintable(text), qPrintable(described(reused)), ok ? "made" : qPrintable(freshError.message),
                       qPrintable(described(fresh)));
            tables.writtenNames = kept.writtenNames;
        }
        return true;
    }

    QList<Catalog::Answer> answers;
    QList<SelectIntoMade> intos;
    const ErrorInfo before = error;
    catalog.recordAnswers(&answers);
    selectIntos = &intos;
    const bool ok = translateAnew(text, out, error, whenReached);
    catalog.recordAnswers(nullptr);
    selectIntos = nullptr;
    if (!ok || !sameError(before, error))
        return ok;

    KeptTranslation kept;
    kept.whenReached = whenReached;
    kept.current = catalog.current;
    kept.strict = catalog.strict;
    kept.databases = catalog.databases;
    kept.answers = std::move(answers);
    kept.writtenNames = tables.writtenNames;
    qsizetype k = from;
    for (const SelectIntoMade &made : std::as_const(intos)) {
        for (; k < made.from; ++k) {
            if (runsCode(out.at(k)))
                return true;
            kept.steps << out.at(k);
        }
        SelectIntoMade at = made;
        at.from = kept.steps.size();
        kept.selectIntos << at;
        kept.selectIntoStatements << (made.to > made.from ? out.at(made.from).statement : 0);
        k = made.to;
    }
    for (; k < out.size(); ++k) {
        if (runsCode(out.at(k)))
            return true;
        kept.steps << out.at(k);
    }
    const qsizetype size = characters(text, kept.steps);
    if (keptTranslations.size() >= maxKeptTranslations || keptCharacters + size > maxKeptCharacters) {
        keptTranslations.clear();
        keptCharacters = 0;
    }
    if (const auto old = keptTranslations.constFind(text); old != keptTranslations.constEnd())
        keptCharacters -= characters(text, old->steps);
    keptTranslations.insert(text, std::move(kept));
    keptCharacters += size;
    return true;
}

} // namespace sql::sqlite
