// Which lines a money write weighs, from what the documents it can move add to the lines before
// it and after it: each line where that differs, the written document's own line always, the
// non-budget line never; a line raised where it carries more. A delete (its document gone, no
// line of its own) weighs only the lines it raised.

#include "budget/RiadkyNaVazenie.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

RiadokRozpoctu riadok(const QString &hs, const QString &pol = QStringLiteral("637999"))
{
    RiadokRozpoctu r;
    r.pol = pol;
    r.od = QStringLiteral("01");
    r.sk = QStringLiteral("1");
    r.tr = QStringLiteral("1");
    r.pt = QStringLiteral("6");
    r.hs = hs;
    r.ucet = QStringLiteral("501000");
    r.zdroj = QStringLiteral("41");
    r.kodeu = QStringLiteral("1.1");
    return r;
}

// A document: its key, centre (and item), what it commits, what it was paid, whether the
// provisional budget counts it.
struct D {
    const char *kluc, *hs;
    double zavazok, zaplatene = 0;
    bool vMesiaci = true;
    const char *pol = "637999";
};

PodielyDokladov podiely(const std::vector<D> &doklady)
{
    PodielyDokladov out;
    for (const D &d : doklady)
        out.insert({QStringLiteral("rozne"), QLatin1String(d.kluc)},
                   {riadok(QLatin1String(d.hs), QLatin1String(d.pol)), Suma::zCisla(d.zavazok), d.vMesiaci, Suma::zCisla(d.zaplatene)});
    return out;
}

struct Pripad {
    const char *nazov;
    std::vector<const char *> svoje; // the document's line and the line it left
    const char *vlastny;             // the document's own line; none for a delete
    std::vector<D> pred, potom;
    // Each line weighed: "centre pred>potom", and "+" where the write raised it.
    QStringList vazene;
};

QString opis(const VazenyRiadok &w)
{
    return w.riadok.hs + u' ' + w.pred.text() + u'>' + w.potom.text() + (w.zvysuje() ? QStringLiteral(" +") : QString());
}

TEST(LinesToWeigh, EachLineWhoseFigureTheWriteMovedAndTheOwnLineAlways)
{
    const Pripad pripady[] = {
        {"a raise of the own document alone", {"0100"}, "0100", {{"A", "0100", 100}}, {{"A", "0100", 300}}, {"0100 100.00>300.00 +"}},
        {"a write that moves nothing still weighs its own line", {"0100"}, "0100", {{"A", "0100", 100}}, {{"A", "0100", 100}},
         {"0100 100.00>100.00"}},
        {"a document moved to another line: both, the new one raised", {"0200", "0100"}, "0200", {{"A", "0100", 100}}, {{"A", "0200", 100}},
         {"0200 0.00>100.00 +", "0100 100.00>0.00"}},
        {"a delete whose share falls to a document of its own line", {"0100"}, nullptr, {{"A", "0100", 0}, {"B", "0100", 0}},
         {{"B", "0100", 50}}, {"0100 0.00>50.00 +"}},
        {"a delete that frees more than it moves", {"0100"}, nullptr, {{"A", "0100", 150}, {"B", "0100", 0}}, {{"B", "0100", 50}},
         {}},
        {"a delete whose share falls to another line", {"0100"}, nullptr, {{"A", "0100", 100}, {"B", "0200", 150}}, {{"B", "0200", 300}},
         {"0200 150.00>300.00 +"}},
        {"a delete of a document that committed nothing, its group unmoved", {"0100"}, nullptr, {{"A", "0100", 0}, {"B", "0200", 50}},
         {{"B", "0200", 50}}, {}},
        {"a document outside the provisional month adds nothing", {"0100"}, nullptr, {{"A", "0100", 0}, {"B", "0200", 50, 0, false}},
         {{"B", "0200", 80, 0, false}}, {}},
        {"in centre 1105 what a document was paid stays on the line of its account", {"1105"}, "1105", {{"A", "1105", 100, 100}},
         {{"A", "1105", 0, 200}}, {"1105 200.00>200.00"}},
        {"in centre 1105 a payment moving to a document of another item of the account", {"1105"}, nullptr,
         {{"A", "1105", 0, 200}, {"B", "1105", 100, 0, true, "637001"}}, {{"B", "1105", 0, 300, true, "637001"}},
         {"1105 200.00>300.00 +"}},
        {"the non-budget line is never weighed", {"9999"}, "9999", {{"A", "9999", 100, 0, true, "999999"}},
         {{"A", "9999", 300, 0, true, "999999"}}, {}},
    };
    for (const Pripad &c : pripady) {
        SCOPED_TRACE(c.nazov);
        QList<RiadokRozpoctu> svoje;
        for (const char *hs : c.svoje)
            svoje << riadok(QLatin1String(hs), QLatin1String(hs) == u"9999" ? QStringLiteral("999999") : QStringLiteral("637999"));
        std::optional<RiadokRozpoctu> vlastny;
        if (c.vlastny)
            vlastny = svoje.first();
        QStringList vazene;
        for (const VazenyRiadok &w : riadkyNaVazenie(svoje, vlastny, podiely(c.pred), podiely(c.potom)))
            vazene << opis(w);
        EXPECT_EQ(vazene, c.vazene);
    }
}

// Lines are one exactly where the statements' = holds each code equal (the office's collation):
// blanks (spaces) after a code and letters' case and width aside; a blank before a code, a tab, a
// non-breaking or an ideographic space, an accent and "ſ" counting. Document A on line L (account
// "501000") is written as it stands; document B, whose figure the write raises from 50.00 to
// 80.00, stands on L with its account as given: on L itself, L is weighed once with both; on
// another line, that line is weighed beside L, raised.
TEST(LinesToWeigh, LinesAreOneWhereTheStatementsEqualHoldsEachCodeEqual)
{
    const struct {
        const char *nazov;
        const char *ucetL, *ucetB;
        bool jedenRiadok;
    } pripady[] = {
        {"the same account", "501000", "501000", true},
        {"blanks after the account", "501000", "501000   ", true},
        {"blanks after the account of the written line", "501000  ", "501000", true},
        {"a blank before the account", "501000", " 501000", false},
        {"a tab before the account", "501000", "\t501000", false},
        {"a tab after the account", "501000", "501000\t", false},
        {"a non-breaking space after the account", "501000", "501000\u00A0", false},
        {"an ideographic space before the account", "501000", "\u3000" "501000", false},
        {"a letter in another case", "50100a", "50100A", true},
        {"full-width digits", "501000", "\uFF15\uFF10\uFF11\uFF10\uFF10\uFF10", true},
        {"an accent the collation counts", "50100a", "50100\u00E1", false},
        {"a long s, another letter than s", "50100s", "50100\u017F", false},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        RiadokRozpoctu l = riadok(QStringLiteral("0100")), lb = l;
        l.ucet = QString::fromUtf8(c.ucetL);
        lb.ucet = QString::fromUtf8(c.ucetB);
        EXPECT_EQ(tenIstyRiadok(l, lb), c.jedenRiadok);
        PodielyDokladov pred, potom;
        pred.insert({QStringLiteral("rozne"), QStringLiteral("A")}, {l, Suma::zCisla(100), true, Suma()});
        potom.insert({QStringLiteral("rozne"), QStringLiteral("A")}, {l, Suma::zCisla(100), true, Suma()});
        pred.insert({QStringLiteral("rozne"), QStringLiteral("B")}, {lb, Suma::zCisla(50), true, Suma()});
        potom.insert({QStringLiteral("rozne"), QStringLiteral("B")}, {lb, Suma::zCisla(80), true, Suma()});
        QStringList vazene;
        for (const VazenyRiadok &w : riadkyNaVazenie({l}, l, pred, potom))
            vazene << (tenIstyRiadok(w.riadok, l) ? QStringLiteral("L ") : QStringLiteral("B's ")) + w.pred.text() + u'>' + w.potom.text()
                          + (w.zvysuje() ? QStringLiteral(" +") : QString());
        const QStringList ocakavane = c.jedenRiadok ? QStringList{QStringLiteral("L 150.00>180.00 +")}
                                                    : QStringList{QStringLiteral("L 100.00>100.00"), QStringLiteral("B's 50.00>80.00 +")};
        EXPECT_EQ(vazene, ocakavane);
    }
}

// The non-budget line and centre 1105 are told by their codes as = compares them.
TEST(LinesToWeigh, TheNonBudgetLineAndCentre1105AreToldAsTheStatementsCompare)
{
    const struct {
        const char *hs, *pol;
        bool nerozpoctovy, centrum1105;
    } pripady[] = {
        {"9999", "999999", true, false},      {"9999 ", "999999  ", true, false},
        {" 9999", "999999", false, false},    {"9999\u00A0", "999999", false, false},
        {"\uFF19\uFF19\uFF19\uFF19", "999999", true, false},
        {"9999", "637999", false, false},     {"1105", "642026", false, true},
        {"1105  ", "642026", false, true},    {" 1105", "642026", false, false},
        {"1105\t", "642026", false, false},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.hs);
        const RiadokRozpoctu r = riadok(QString::fromUtf8(c.hs), QString::fromUtf8(c.pol));
        EXPECT_EQ(nerozpoctovy(r), c.nerozpoctovy);
        EXPECT_EQ(r.centrum1105(), c.centrum1105);
    }
}

} // namespace
