// LIKE as the server matches it (%, _, [abc], [a-z], [^a], without regard to case, the
// value's trailing blanks not counting), and PATINDEX, which finds where a pattern matches.

#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QList>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace sql::sqlite {

using namespace library;

bool likeMatch(const QString &pattern, const QString &value, QChar escape)
{
    // Compiled into a list of items: any string (%), one character (_), a set, a literal.
    struct Item {
        enum Kind { Any, One, Set, Literal } kind;
        QChar c;
        QString set; // pairs of (from, to) for ranges
        bool negated = false;
    };
    QList<Item> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            items.append({Item::Literal, pattern.at(++i).toCaseFolded(), {}, false});
        } else if (c == u'%') {
            if (items.isEmpty() || items.last().kind != Item::Any)
                items.append({Item::Any, {}, {}, false});
        } else if (c == u'_') {
            items.append({Item::One, {}, {}, false});
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            if (close < 0) {
                items.append({Item::Literal, c, {}, false});
                continue;
            }
            Item it{Item::Set, {}, {}, false};
            qsizetype j = i + 1;
            if (pattern.at(j) == u'^') {
                it.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                const QChar from = pattern.at(j).toCaseFolded();
                if (j + 2 < close && pattern.at(j + 1) == u'-') {
                    it.set += from;
                    it.set += pattern.at(j + 2).toCaseFolded();
                    j += 2;
                } else {
                    it.set += from;
                    it.set += from;
                }
            }
            items.append(it);
            i = close;
        } else {
            items.append({Item::Literal, c.toCaseFolded(), {}, false});
        }
    }
    auto matchOne = [](const Item &it, QChar ch) {
        const QChar c = ch.toCaseFolded();
        switch (it.kind) {
        case Item::One:
            return true;
        case Item::Literal:
            return c == it.c;
        case Item::Set: {
            bool in = false;
            for (qsizetype k = 0; k + 1 < it.set.size(); k += 2)
                if (c >= it.set.at(k) && c <= it.set.at(k + 1))
                    in = true;
            return in != it.negated;
        }
        default:
            return false;
        }
    };
    auto run = [&](const QString &v) {
        // Greedy matching with backtracking to the last %.
        qsizetype p = 0, s = 0, starP = -1, starS = 0;
        while (s < v.size()) {
            if (p < items.size() && items.at(p).kind == Item::Any) {
                starP = p++;
                starS = s;
            } else if (p < items.size() && matchOne(items.at(p), v.at(s))) {
                ++p;
                ++s;
            } else if (starP >= 0) {
                p = starP + 1;
                s = ++starS;
            } else {
                return false;
            }
        }
        while (p < items.size() && items.at(p).kind == Item::Any)
            ++p;
        return p == items.size();
    };
    // Trailing blanks of the matched value do not count.
    return run(value) || run(rtrimmed(value));
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape]) for "value LIKE pattern".
    if (null(argv[0]) || null(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc > 2 && !null(argv[2])) {
        const QString e = text(argv[2]);
        if (e.size() != 1) {
            giveError(ctx, "22019", 506, QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e));
            return;
        }
        escape = e.at(0);
    }
    // "%<punctuation or digits>%" (no wildcard, set, blank or letter between) against a
    // text: whether the value holds those bytes (its trailing blanks, which do not count,
    // cannot be part of them). "<blanks, punctuation or digits>%": whether the value begins
    // with those bytes (a value that does, trimmed or not, matches; one that does not,
    // trimmed neither). Those 7-bit characters have no other case, nor does any other
    // character fold to one of them, and in UTF-8 their bytes are never part of another
    // character's: the bytes tell for a value of any characters.
    if (escape.isNull()) {
        const std::string_view pattern = sevenBitText(argv[0], false);
        std::string_view value;
        if (sqlite3_value_type(argv[1]) == SQLITE_TEXT)
            if (const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[1])))
                value = std::string_view(p, size_t(sqlite3_value_bytes(argv[1])));
        const auto plain = [](std::string_view p, unsigned char lowest) {
            return p.find_first_of("%_[]") == std::string_view::npos
                && std::all_of(p.begin(), p.end(), [lowest](char c) { return static_cast<unsigned char>(c) >= lowest; });
        };
        if (pattern.size() >= 3 && value.data() && pattern.front() == '%' && pattern.back() == '%'
            && plain(pattern.substr(1, pattern.size() - 2), 0x21)) {
            sqlite3_result_int(ctx, value.find(pattern.substr(1, pattern.size() - 2)) != std::string_view::npos);
            return;
        }
        if (pattern.size() >= 2 && value.data() && pattern.back() == '%' && plain(pattern.substr(0, pattern.size() - 1), 0x20)) {
            sqlite3_result_int(ctx, value.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1));
            return;
        }
    }
    sqlite3_result_int(ctx, likeMatch(textOf(argv[0]), textOf(argv[1]), escape));
}

// PATINDEX('%pattern%', text): where the LIKE pattern first matches, 0 when nowhere.
void fnPatIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString pattern = textOf(argv[0]);
    const QString s = textOf(argv[1]);
    if (!pattern.startsWith(u'%'))
        return sqlite3_result_int(ctx, likeMatch(pattern, s) ? 1 : 0);
    const QString rest = pattern.mid(1);
    for (qsizetype i = 0; i <= s.size(); ++i)
        if (likeMatch(rest, s.mid(i)))
            return sqlite3_result_int64(ctx, i + 1);
    sqlite3_result_int(ctx, 0);
}

} // namespace sql::sqlite
