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
    return w.riadok.hs.trimmed() + u' ' + w.pred.text() + u'>' + w.potom.text() + (w.zvysuje() ? QStringLiteral(" +") : QString());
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

// Lines compare code by code with the blanks around and case aside: a document's line read with
// blanks is the written document's line, weighed once.
TEST(LinesToWeigh, ALineReadWithBlanksIsOneLine)
{
    RiadokRozpoctu sBlankmi = riadok(QStringLiteral("0100 "));
    sBlankmi.ucet = QStringLiteral(" 501000");
    PodielyDokladov pred, potom;
    pred.insert({QStringLiteral("rozne"), QStringLiteral("A")}, {sBlankmi, Suma::zCisla(100), true, Suma()});
    potom.insert({QStringLiteral("rozne"), QStringLiteral("A")}, {sBlankmi, Suma::zCisla(200), true, Suma()});
    const std::vector<VazenyRiadok> r = riadkyNaVazenie({riadok(QStringLiteral("0100"))}, riadok(QStringLiteral("0100")), pred, potom);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pred, Suma::zCisla(100));
    EXPECT_EQ(r[0].potom, Suma::zCisla(200));
    EXPECT_TRUE(r[0].zvysuje());
}

} // namespace
