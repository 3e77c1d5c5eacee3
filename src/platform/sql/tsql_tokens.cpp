#include "platform/sql/tsql_tokens.h"

#include <algorithm>

namespace sql {

bool isTsqlWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

TsqlError scanTsql(const QString &s, const std::function<bool(const TsqlToken &)> &visit, qsizetype *errorAt)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool lineStart = true;
    auto failAt = [&](TsqlError e, qsizetype at) {
        if (errorAt)
            *errorAt = at;
        return e;
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        TsqlToken t;
        t.begin = i;
        if (lineStart && (c == u'G' || c == u'g')) {
            qsizetype e = s.indexOf(u'\n', i);
            if (e < 0)
                e = n;
            const QStringView line = QStringView(s).mid(i, e - i).trimmed();
            // GO [count]: the count as the script tool reads it, a whole number of 1 or more.
            const QStringView count = line.mid(2).trimmed();
            bool counted = count.isEmpty();
            if (!counted && line.size() > 2 && line.at(2).isSpace()
                && std::all_of(count.begin(), count.end(), [](QChar d) { return d >= u'0' && d <= u'9'; })) {
                bool ok = false;
                t.repeat = count.toInt(&ok);
                counted = ok && t.repeat > 0;
            }
            if (line.left(2).compare(u"GO", Qt::CaseInsensitive) == 0 && counted) {
                t.kind = TsqlToken::BatchEnd;
                t.end = i = e;
                if (!visit(t))
                    return TsqlError::None;
                continue;
            }
        }
        lineStart = false;
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            t.kind = TsqlToken::Comment;
            t.end = i = e < 0 ? n : e;
            if (!visit(t))
                return TsqlError::None;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            // Block comments nest: the comment ends at the */ that closes its first /*.
            int depth = 0;
            qsizetype j = i;
            do {
                if (j + 1 < n && s.at(j) == u'/' && s.at(j + 1) == u'*') {
                    if (++depth > 1)
                        t.nested = true;
                    j += 2;
                } else if (j + 1 < n && s.at(j) == u'*' && s.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            } while (depth > 0 && j < n);
            if (depth > 0)
                return failAt(TsqlError::OpenComment, i);
            t.kind = TsqlToken::Comment;
            t.end = i = j;
            if (!visit(t))
                return TsqlError::None;
            continue;
        }
        const bool literal = c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s.at(i + 1) == u'\'');
        if (literal || c == u'[' || c == u'"') {
            const QChar close = literal ? u'\'' : c == u'[' ? u']' : u'"';
            qsizetype j = c == u'N' || c == u'n' ? i + 2 : i + 1;
            bool closed = false;
            while (j < n) {
                const qsizetype e = s.indexOf(close, j);
                if (e < 0) {
                    t.value += QStringView(s).mid(j);
                    j = n;
                    break;
                }
                t.value += QStringView(s).mid(j, e - j);
                if (e + 1 < n && s.at(e + 1) == close) {
                    t.value += close;
                    j = e + 2;
                    continue;
                }
                closed = true;
                j = e + 1;
                break;
            }
            if (!closed)
                return failAt(TsqlError::OpenQuote, i);
            t.kind = literal ? TsqlToken::String : TsqlToken::Quoted;
            t.end = i = j;
            if (!visit(t))
                return TsqlError::None;
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && (s.at(j).isDigit() || s.at(j) == u'.'))
                ++j;
            if (j < n && (s.at(j) == u'e' || s.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == u'+' || s.at(k) == u'-'))
                    ++k;
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit())
                        ++j;
                }
            }
            t.kind = TsqlToken::Number;
            t.end = i = j;
            if (!visit(t))
                return TsqlError::None;
            continue;
        }
        t.kind = TsqlToken::Op;
        if (isTsqlWordChar(c)) {
            qsizetype j = i;
            while (j < n && isTsqlWordChar(s.at(j)))
                ++j;
            t.kind = TsqlToken::Word;
            t.end = i = j;
        } else {
            static const char16_t *const twoChar[] = {u"<=", u">=", u"<>", u"!=", u"!<", u"!>", u"||", u"==", u"<<", u">>"};
            t.end = i + 1;
            for (const char16_t *op : twoChar) {
                if (i + 1 < n && c == QChar(op[0]) && s.at(i + 1) == QChar(op[1])) {
                    t.end = i + 2;
                    break;
                }
            }
            i = t.end;
        }
        if (!visit(t))
            return TsqlError::None;
    }
    return TsqlError::None;
}

} // namespace sql
