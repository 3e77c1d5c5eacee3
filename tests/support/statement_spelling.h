#pragma once

// A statement's text in one spelling, for the guards that look for the accounting keys in what
// a run or a write sends: the server reads many spellings of one join, and the guards match
// only this one, so that a key joined by hand stays beside the operator or the function that
// joins it however the statement spelled it. (The join module's own texts are found in the
// statement as sent, before it is read so: a spelling of their own is no text of the module.)
//  - comments go; text literals stay as written;
//  - a name in brackets or double quotes is the bare name; the blanks around a "." go; a run
//    of white space is one blank;
//  - "collate <name>" goes: it changes what the comparison beside it folds, not what it joins;
//  - a name in parentheses of its own (no function's) is the bare name: "((ro.a)=(dc.b))" is
//    "( ro.a = dc.b )"; "x in (y)" is "x = y";
//  - a negation compares the same columns: "not in", "not like" and "not between" are "in",
//    "like" and "between"; "is [not] distinct from" is "="; "!<" and "!>" are ">=" and "<=";
//  - a set operation compares the select lists of its operands: each column of an operand of
//    "intersect" or "except", and of an operand of "union" that reads no table (a row of the
//    outer statement's columns), is written "= column".
// Letters' case is left as written: the guards match names case aside, as the server does.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace spelling {

// The text with each literal replaced by a mark of its place in `literaly`, comments dropped
// and quoted names bare.
inline QString bezLiteralov(const QString &s, QStringList &literaly)
{
    QString kod;
    const qsizetype n = s.size();
    // The end of a quoted part opened at i by `zaver`, a doubled one standing for itself.
    const auto koniec = [&s, n](qsizetype i, QChar zaver) {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == zaver) {
                if (j + 1 < n && s[j + 1] == zaver) {
                    j += 2;
                    continue;
                }
                return j;
            }
            ++j;
        }
        return n;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        const QChar d = i + 1 < n ? s[i + 1] : QChar();
        if (c == u'\'') {
            const qsizetype j = std::min(koniec(i, u'\''), n - 1);
            kod += u'\'' + QChar(1) + QString::number(literaly.size()) + QChar(2) + u'\'';
            literaly << s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && d == u'-') {
            const qsizetype j = s.indexOf(u'\n', i);
            kod += u' ';
            i = j < 0 ? n : j + 1;
        } else if (c == u'/' && d == u'*') {
            const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            kod += u' ';
            i = j < 0 ? n : j + 2;
        } else if (c == u'[' || c == u'"') {
            const QChar zaver = c == u'[' ? u']' : u'"';
            const qsizetype j = koniec(i, zaver);
            kod += s.mid(i + 1, j - i - 1).replace(QString(2, zaver), QString(zaver));
            i = j + 1;
        } else {
            kod += c;
            ++i;
        }
    }
    return kod;
}

// The words before "(" that open no function's arguments.
inline bool slovoJazyka(const QString &slovo)
{
    static const QStringList slova{QStringLiteral("and"),   QStringLiteral("or"),     QStringLiteral("not"),  QStringLiteral("on"),
                                   QStringLiteral("where"), QStringLiteral("when"),   QStringLiteral("then"), QStringLiteral("else"),
                                   QStringLiteral("select"), QStringLiteral("having"), QStringLiteral("case"), QStringLiteral("set"),
                                   QStringLiteral("return"), QStringLiteral("by"),    QStringLiteral("is")};
    return slovo.isEmpty() || slova.contains(slovo, Qt::CaseInsensitive);
}

// Each column of the select lists of the set operations' operands that compare them written
// "= column" (see above).
inline QString porovnaneMnoziny(const QString &kod)
{
    const qsizetype n = kod.size();
    std::vector<int> hlbka(std::size_t(n) + 1, 0);
    for (qsizetype i = 0, h = 0; i < n; ++i) {
        if (kod[i] == u'(')
            ++h;
        hlbka[std::size_t(i)] = int(h);
        if (kod[i] == u')')
            --h;
    }
    const auto hlbkaNa = [&hlbka](qsizetype i) { return hlbka[std::size_t(i)]; };
    const QRegularExpression select(QStringLiteral(R"(\bselect\b(?:\s+distinct\b)?(?:\s+top\s+\d+)?)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression mnozina(QStringLiteral(R"(\b(intersect|except|union)\b(?:\s+all\b)?)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression from(QStringLiteral(R"(\bfrom\b)"), QRegularExpression::CaseInsensitiveOption);
    // The operands' select lists by their start: where they end and whether they are compared.
    struct Zoznam {
        qsizetype koniec;
        int hlbka;
        bool porovnany;
    };
    std::map<qsizetype, Zoznam> zoznamy;
    // The select list of the operand whose "select" ends at `od` (depth `h`): up to its "from",
    // a set operation or the end of its parentheses.
    const auto pridaj = [&](qsizetype od, int h, bool porovnava) {
        qsizetype i = od;
        bool citaTabulku = false;
        for (; i < n; ++i) {
            if (hlbkaNa(i) < h || (hlbkaNa(i) == h && kod[i] == u')'))
                break;
            if (hlbkaNa(i) != h)
                continue;
            // Only a word's start can open "from" or a set operation.
            if (!kod[i].isLetter() || (i > 0 && (kod[i - 1].isLetterOrNumber() || kod[i - 1] == u'_')))
                continue;
            if (from.match(kod, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()) {
                citaTabulku = true;
                break;
            }
            if (mnozina.match(kod, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch())
                break;
        }
        Zoznam &z = zoznamy.try_emplace(od, Zoznam{i, h, false}).first->second;
        z.porovnany = z.porovnany || porovnava || !citaTabulku;
    };
    for (auto it = mnozina.globalMatch(kod); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int h = hlbkaNa(m.capturedStart());
        const bool porovnava = m.captured(1).compare(u"union", Qt::CaseInsensitive) != 0;
        // The operand before: the last "select" of the same depth.
        qsizetype pred = -1;
        for (auto s = select.globalMatch(kod.left(m.capturedStart())); s.hasNext();) {
            const QRegularExpressionMatch sm = s.next();
            if (hlbkaNa(sm.capturedStart()) == h)
                pred = sm.capturedEnd();
        }
        if (pred >= 0)
            pridaj(pred, h, porovnava);
        // The operand after: the next "select", in parentheses of its own or not.
        const QRegularExpressionMatch po = select.match(kod, m.capturedEnd());
        if (po.hasMatch() && hlbkaNa(po.capturedStart()) <= h + 1)
            pridaj(po.capturedEnd(), hlbkaNa(po.capturedStart()), porovnava);
    }
    // "= " before each column of a compared list: at its start and after each comma of its
    // own depth, put in from the end so that the places before stay where they were.
    std::vector<qsizetype> miesta;
    for (const auto &[od, z] : zoznamy) {
        if (!z.porovnany)
            continue;
        miesta.push_back(od);
        for (qsizetype i = od; i < z.koniec; ++i)
            if (kod[i] == u',' && hlbkaNa(i) == z.hlbka)
                miesta.push_back(i + 1);
    }
    std::sort(miesta.begin(), miesta.end());
    QString out = kod;
    for (auto it = miesta.rbegin(); it != miesta.rend(); ++it)
        out.insert(*it, QStringLiteral(" = "));
    return out;
}

} // namespace spelling

inline QString jednotnyZapis(const QString &statement)
{
    QStringList literaly;
    QString s = spelling::bezLiteralov(statement, literaly);
    const auto nahrad = [&s](const char *vzor, const QString &cim) {
        s.replace(QRegularExpression(QString::fromLatin1(vzor), QRegularExpression::CaseInsensitiveOption), cim);
    };
    nahrad(R"(\s+)", QStringLiteral(" "));
    nahrad(R"(\s*\.\s*)", QStringLiteral("."));
    nahrad(R"(\bcollate\s+\w+)", QStringLiteral(" "));
    nahrad(R"(\bis\s+(?:not\s+)?distinct\s+from\b)", QStringLiteral("="));
    nahrad(R"(\bnot\s+(in|like|between)\b)", QStringLiteral("\\1"));
    nahrad(R"(!<)", QStringLiteral(">="));
    nahrad(R"(!>)", QStringLiteral("<="));
    // A name in parentheses of its own, innermost first, until none is left.
    static const QRegularExpression vZatvorke(QStringLiteral(R"((\w*)\s*\(\s*([\w#@.]+)\s*\))"));
    for (;;) {
        QString dalsi;
        qsizetype od = 0;
        for (auto it = vZatvorke.globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString slovo = m.captured(1);
            dalsi += s.mid(od, m.capturedStart() - od);
            if (slovo.compare(u"in", Qt::CaseInsensitive) == 0)
                dalsi += QStringLiteral(" = ") + m.captured(2) + u' ';
            else if (spelling::slovoJazyka(slovo))
                dalsi += slovo + u' ' + m.captured(2) + u' ';
            else
                dalsi += m.captured(0);
            od = m.capturedEnd();
        }
        dalsi += s.mid(od);
        if (dalsi == s)
            break;
        s = dalsi;
    }
    s = spelling::porovnaneMnoziny(s);
    nahrad(R"(\s+)", QStringLiteral(" "));
    // The literals back in their places.
    static const QRegularExpression znacka(QStringLiteral("'\\x01(\\d+)\\x02'"));
    QString out;
    qsizetype od = 0;
    for (auto it = znacka.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(od, m.capturedStart() - od) + literaly.value(m.captured(1).toInt());
        od = m.capturedEnd();
    }
    return out + s.mid(od);
}
