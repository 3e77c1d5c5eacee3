#pragma once

// The one guard over every statement of the money path (a run, a write and its budget check,
// the drill-down of a document's payments): the accounting system's keys and rules reach a
// statement only through the join module (budget/SpojeUctovnictva.h). Each of the module's
// texts is taken out of the statement as sent (a stand-in table any table or alias or none, a
// stand-in value any literal); then a key column of the module's lists that is left anywhere in
// the statement is one the statement wrote itself, whatever stands beside it: an operator, a
// function, a "case", a derived table or a set operation renaming it. Only a key the statement
// hands back to the program as it stands, a bare column of its outermost select list or order,
// joins nothing and passes, and so does a key picked by the values a run gathered in a work table
// of its own. A rule (the counted postings, the hand pairs' kinds, the cash desk's
// link and lines, the restriction by the postings) is found in any spelling as often as the
// module's texts of it.

#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SpojeUctovnictva.h"
#include "support/statement_spelling.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The faults, one a line (none: the statements keep to the module); the rules seen into
// `videne`.
struct StrazSpojov {
    QStringList chyby;
    QSet<QString> videne;
};

namespace straz {

// A table's name or alias before a column: a work table's too ("##PomRozpocet_X.pol").
inline const QString tabulkaPred = QStringLiteral("(?:[\\w#]+\\.)?");

// A module text made with stand-ins (QQA, QQB for the tables' names, QQV for a value) as a
// pattern: a stand-in table is any table or none, a stand-in value any quoted text or number.
inline QString vzorZModulu(const QString &text)
{
    QString vzor = QRegularExpression::escape(text);
    for (const char *t : {"QQA", "QQB"})
        vzor.replace(QLatin1String(t) + QStringLiteral("\\."), tabulkaPred);
    vzor.replace(QStringLiteral("QQV"), QStringLiteral("(?:'(?:[^']|'')*'|-?[0-9.]+|NULL)"));
    vzor.replace(QStringLiteral("\\ "), QStringLiteral("\\s*"));
    return vzor;
}

// The rules, each with any spelling of it and the module's texts of it.
struct Pravidlo {
    const char *co;
    QString vzor;
    QStringList zModulu;
};
inline std::vector<Pravidlo> pravidla()
{
    const QString ro = transRoku("trans_ro");
    return {
        {"counted postings", QStringLiteral(R"(\bSTAVro\b)"), {zapocitanyRozpis()}},
        {"hand pair's kind", QStringLiteral(R"(len\(\s*idpolro\s*\)\s*[=>])"), {druhParu(DruhParu::NaRozpis), druhParu(DruhParu::NaRozpisy)}},
        // (A length test of the variable symbol links nothing.)
        {"cash-desk link", QStringLiteral(R"((?<!len\()(?<!len\(ltrim\()\bvarsymdc\b)"), {cisloPokladne(), cisloPokladne(QStringLiteral("dc"))}},
        {"cash-desk numbers", QStringLiteral(R"(\bin\s*\(\s*select\s+'P')"), {QStringLiteral(" in (select ") + cisloPokladne() + QStringLiteral(" from ")}},
        {"cash-desk lines", QStringLiteral(R"(\bokruh\b)"), {riadokPokladne()}},
        {"cash-desk lines' header", QStringLiteral(R"(\bidhldc\b)"), {riadokPokladne()}},
        {"restriction by the postings", QStringLiteral(R"(\bin\s*\(\s*select\s+(HSro|ODro|PROGro)\s+from\b)"),
         {obmedzenieNaRozpisoch(QString(), ro), obmedzenieNaRozpisoch(QStringLiteral("OD"), ro), obmedzenieNaRozpisoch(QStringLiteral("PROGRAM"), ro)}},
    };
}

// The key columns of the module's lists: every column of its links, the budget key's posting
// columns and the drawing's sums of them.
inline QStringList stlpceKlucov()
{
    QStringList out;
    for (const KlucUctovnictva &kluc : kluceUctovnictva) {
        QStringList stlpce;
        if (kluc.stlpecKluca)
            stlpce << QLatin1String(kluc.stlpecKluca->rozpis) << QLatin1String(kluc.stlpecKluca->sucet);
        else
            stlpce << stlpceZ(*kluc.spoj) << stlpceNa(*kluc.spoj);
        for (const QString &c : std::as_const(stlpce))
            if (!out.contains(c, Qt::CaseInsensitive))
                out << c;
    }
    return out;
}

// The module's texts of the keys, as patterns.
inline QStringList fragmenty()
{
    QStringList spoje;
    for (const KlucUctovnictva &kluc : kluceUctovnictva) {
        if (!kluc.spoj)
            continue;
        const Spoj &spoj = *kluc.spoj;
        const QStringList hodnoty{QStringLiteral("QQV"), QStringLiteral("QQV"), QStringLiteral("QQV")};
        const QString v = QStringLiteral(" in (select ");
        // nazyva, nazvany (also with what stands for the named column, a derived table's
        // column), spojene, the filters by values and the filter of a filled-in link.
        spoje << vzorZModulu(spojene(spoj, QStringLiteral("QQA"), QStringLiteral("QQB")))
              << vzorZModulu(stlpecZ(spoj, QStringLiteral("QQA")) + v + stlpecNa(spoj) + QStringLiteral(" from "))
              << vzorZModulu(stlpecNa(spoj, QStringLiteral("QQA")) + v + stlpecZ(spoj) + QStringLiteral(" from "))
              << tabulkaPred + QStringLiteral("\\b(?!not\\b)\\w+") + vzorZModulu(v + stlpecZ(spoj) + QStringLiteral(" from "))
              << vzorZModulu(nazvanyHodnotami(spoj, hodnoty.mid(0, stlpceNa(spoj).size())))
              << vzorZModulu(nazyvaHodnotami(spoj, hodnoty.mid(0, stlpceZ(spoj).size()))) << vzorZModulu(nazyvaNieco(spoj));
    }
    // The budget key: the line's codes against a posting's columns (or the drawing's sums of
    // them), a posting's columns against a line's values, the "reaches" fragments up to their
    // source, a posting's key joined.
    RiadokRozpoctu hodnotyKluca;
    for (QString *k : {&hodnotyKluca.pol, &hodnotyKluca.od, &hodnotyKluca.sk, &hodnotyKluca.tr, &hodnotyKluca.pt, &hodnotyKluca.hs,
                       &hodnotyKluca.ucet, &hodnotyKluca.zdroj, &hodnotyKluca.kodeu})
        *k = QStringLiteral("Q");
    QString klucHodnotami = QRegularExpression::escape(klucRiadku(hodnotyKluca, QStringLiteral("QQB")));
    klucHodnotami.replace(QRegularExpression(QStringLiteral("\\\\'[^']*?\\\\'")), QStringLiteral("'(?:[^']|'')*'"));
    klucHodnotami.replace(QStringLiteral("QQB\\."), tabulkaPred);
    klucHodnotami.replace(QStringLiteral("\\ "), QStringLiteral("\\s*"));
    const QString z = QStringLiteral("QQZ");
    const auto predZdrojom = [&z](const QString &text) { return vzorZModulu(text.left(text.indexOf(z))); };
    spoje << vzorZModulu(rovnakyKluc(QStringLiteral("QQA"), QStringLiteral("QQB")))
          << vzorZModulu(rovnakyKlucSuctu(QStringLiteral("QQA"), QStringLiteral("QQB"))) << klucHodnotami
          << predZdrojom(rozpisNaRiadkoch(z, QStringLiteral("QQB"))) << predZdrojom(riadokMedziRiadkami(z, QStringLiteral("QQA")))
          << predZdrojom(riadokRozpisov(z, QStringLiteral("QQA"))) << vzorZModulu(klucRozpisuSpolu(QStringLiteral("QQB")))
          << vzorZModulu(klucRozpisuSpolu(QStringLiteral("QQB"), true)) << vzorZModulu(stlpceKlucaRozpisu(QStringLiteral("QQB")));
    // The drawing's sums of the postings by their key, each column named by its sum's name
    // (the names rovnakyKlucSuctu joins them by).
    QStringList sucty;
    for (const StlpecKluca &k : klucRozpisu)
        sucty << QStringLiteral("QQB.") + QLatin1String(k.rozpis) + QStringLiteral(" as ") + QLatin1String(k.sucet);
    spoje << vzorZModulu(sucty.join(QStringLiteral(", ")));
    // Rows picked by the key values a run or a write gathered in a work table of its own (all of
    // them, or those one round of the ledger's closure added, "where k=2"), as the module's
    // nazvanyHodnotami picks them by values written out: no join of two tables.
    spoje << tabulkaPred + QStringLiteral("\\b(?:") + stlpceKlucov().join(u'|')
                 + QStringLiteral(")\\b\\s+(?:not\\s+)?in\\s*\\(\\s*select\\s+\\w+\\s+from\\s+#\\w+(?:\\s+where\\s+k\\s*=\\s*\\d+)?\\s*\\)");
    return spoje;
}

// Where each character of `kod` stands: the depth of its parentheses.
inline std::vector<int> hlbky(const QString &kod)
{
    std::vector<int> out(std::size_t(kod.size()), 0);
    int h = 0;
    for (qsizetype i = 0; i < kod.size(); ++i) {
        if (kod[i] == u'(')
            ++h;
        out[std::size_t(i)] = h;
        if (kod[i] == u')')
            --h;
    }
    return out;
}

// The statement (without its literals) with the bare columns it hands back blanked out: each
// item of an outermost select list, and of its order, that is a column alone (qualified or not,
// named anew or not), whether the rows go back to the program or into a work table of the
// statement's own (a set operation comparing two lists hands back nothing: it joins them).
inline QString bezVratenych(const QString &kod)
{
    const std::vector<int> h = hlbky(kod);
    const auto naVrchu = [&](const QRegularExpression &r) {
        std::vector<QRegularExpressionMatch> out;
        for (auto it = r.globalMatch(kod); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (h[std::size_t(m.capturedStart())] == 0)
                out.push_back(m);
        }
        return out;
    };
    const auto slovo = [](const char *s) { return QRegularExpression(QString::fromLatin1(s), QRegularExpression::CaseInsensitiveOption); };
    if (!naVrchu(slovo(R"(\b(intersect|except)\b)")).empty())
        return kod;
    const QRegularExpression holy(QStringLiteral(R"(^\s*(?:[\w#]+\.)?\w+(?:\s+(?:as\s+)?\w+)?\s*$)"));
    const QRegularExpression nieStlpec(QStringLiteral(R"(^\s*(case|not|null|exists)\b)"), QRegularExpression::CaseInsensitiveOption);
    QString out = kod;
    // A list from `od` up to the first of `konce` at the top after it: its bare items blanked.
    const auto vyprazdni = [&](qsizetype od, const QRegularExpression &konce) {
        qsizetype koniec = kod.size();
        for (auto it = konce.globalMatch(kod, od); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (h[std::size_t(m.capturedStart())] == 0) {
                koniec = m.capturedStart();
                break;
            }
        }
        qsizetype zaciatok = od;
        for (qsizetype i = od; i <= koniec; ++i) {
            if (i < koniec && !(kod[i] == u',' && h[std::size_t(i)] == 0))
                continue;
            const QString polozka = kod.mid(zaciatok, i - zaciatok);
            if (holy.match(polozka).hasMatch() && !nieStlpec.match(polozka).hasMatch())
                out.replace(zaciatok, i - zaciatok, QString(i - zaciatok, u' '));
            zaciatok = i + 1;
        }
    };
    for (const QRegularExpressionMatch &m : naVrchu(slovo(R"(\bselect\b(?:\s+distinct\b)?(?:\s+top\s+\d+\b)?)")))
        vyprazdni(m.capturedEnd(), slovo(R"(\b(from|into|union)\b)"));
    for (const QRegularExpressionMatch &m : naVrchu(slovo(R"(\border\s+by\b)")))
        vyprazdni(m.capturedEnd(), slovo(R"(\b(union|option|for)\b|;)"));
    return out;
}

} // namespace straz

inline StrazSpojov strazSpojov(const QStringList &statements)
{
    using namespace straz;
    StrazSpojov out;
    const auto kolko = [](const QString &s, const QString &text) { return int(s.count(text, Qt::CaseInsensitive)); };
    const auto kolkoVzoru = [](const QString &s, const QString &vzor) {
        int n = 0;
        for (auto it = QRegularExpression(vzor, QRegularExpression::CaseInsensitiveOption).globalMatch(s); it.hasNext(); it.next())
            ++n;
        return n;
    };
    const std::vector<Pravidlo> rules = pravidla();
    const QStringList spoje = fragmenty();
    for (const QString &vzor : spoje)
        if (!QRegularExpression(vzor).isValid())
            out.chyby << QStringLiteral("the guard's pattern of the module: ") + vzor;
    const QRegularExpression kluc(QStringLiteral(R"(\b()") + stlpceKlucov().join(u'|') + QStringLiteral(R"()\b)"),
                                  QRegularExpression::CaseInsensitiveOption);

    for (const QString &s : statements) {
        // The rules: the module's texts are found as the module writes them, in the statement as
        // sent; any spelling of them in the statement read in one spelling, as the server reads it.
        // (A rule's column the statement hands back as it stands is no spelling of the rule.)
        const QString jednotne = bezVratenych(jednotnyZapis(s));
        for (const Pravidlo &p : rules) {
            const int vsetky = kolkoVzoru(jednotne, p.vzor);
            int zModulu = 0;
            for (const QString &t : p.zModulu)
                zModulu += kolko(s, t) * kolkoVzoru(t, p.vzor);
            if (vsetky > 0)
                out.videne.insert(QString::fromLatin1(p.co));
            if (vsetky != zModulu)
                out.chyby << QString::fromLatin1(p.co) + QStringLiteral(" not as the module writes it: ") + s;
        }
        // The keys: the module's texts out, then the literals and comments; what the statement
        // hands back as it stands joins nothing.
        QString zvysok = s;
        for (const Pravidlo &p : rules)
            for (const QString &t : p.zModulu)
                zvysok.replace(t, QStringLiteral(" @ "), Qt::CaseInsensitive);
        for (const QString &vzor : spoje)
            zvysok.replace(QRegularExpression(vzor, QRegularExpression::CaseInsensitiveOption), QStringLiteral(" @ "));
        QStringList literaly;
        zvysok = bezVratenych(spelling::bezLiteralov(zvysok, literaly));
        QStringList najdene;
        for (auto it = kluc.globalMatch(zvysok); it.hasNext();) {
            const QString c = it.next().captured(1);
            if (!najdene.contains(c, Qt::CaseInsensitive))
                najdene << c;
        }
        if (!najdene.isEmpty())
            out.chyby << QStringLiteral("a key written by hand (") + najdene.join(QStringLiteral(", ")) + QStringLiteral("): ") + s;
    }
    return out;
}
