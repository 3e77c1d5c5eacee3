// A money write is weighed on every line it changes: the document's own line, the line it left
// and the lines of the documents that share a payment with it. A write whose shares move a
// payment from one document to another can leave the other's line over although the written
// document's own remainder stays at 0; such a write is refused when a line it raised is left
// below 0, and a write that raises no line passes. Each case of the table: its documents and
// payments, a write through the routine of money writes, and, worked out from the raw rows
// before the write and with it (the same statements made and undone on the test's connection),
// what each line carries; the verdict and what is stored must follow those figures.

#include "budget/ZapisPenazi.h"
#include "core/CitanieCisla.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "support/posting_rows.h"

#include <functional>
#include <map>
#include <optional>

namespace {

using namespace moneyline;

QString textRiadku(const QString &hs)
{
    return QStringLiteral("637999 01 1 1 6 ") + hs + QStringLiteral(" 501000 41 1.1");
}

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000"),
              K3 = QStringLiteral("05 Mar 2026 09:00:00:000");

struct Doklad {
    const char *druh;
    QString kluc;
    const char *cislo;
    double suma;
    const char *hs;
};

struct Pripad {
    const char *nazov;
    std::vector<Doklad> doklady;
    // What the accounting system booked (statements of another process), given the fixture.
    std::function<QString(class EveryLineWeighed &)> platby;
    // The budgets of the lines "0100" and "0200".
    double rozpocet0100, rozpocet0200;
    // The write: its agenda, the key of the document it changes (empty: a new one of the key
    // `novy`), its statements.
    const char *agenda;
    QString kluc, novy;
    std::function<QStringList(EveryLineWeighed &)> zapis;
    // The user's restriction of centres (empty: none).
    const char *obmedzenie = "";
    // The office works with the provisional budget of March (the orders are of March).
    bool provizorium = false;
};

class EveryLineWeighed : public moneyline::PostingRowsFixture {
public:
    bool bezIndexu_ = false;

    void ulozDoklady(const Pripad &c)
    {
        for (const Doklad &d : c.doklady)
            ulozDokladNa(QLatin1String(d.druh), d.kluc, QLatin1String(d.cislo), d.suma, QLatin1String(d.hs));
    }
};

std::vector<Pripad> pripady()
{
    using F = EveryLineWeighed;
    const auto zmenSumu = [](const char *druh, const QString &kluc, double suma) {
        return [=](F &f) {
            return QStringList{QStringLiteral("update ") + f.t(QLatin1String(druh)) + QStringLiteral(" set p_dan=") + sql::number(suma, 2)
                               + QStringLiteral(" where tmst=") + sql::quote(kluc)};
        };
    };
    return {
        {"a raise of an order sharing an invoice naming both orders",
         {{"objednavky", K1, "9301", 500, "0100"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "9301,9302", 1000) + f.riadok("DP1", "XP1", 1000); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000)},
        {"a new miscellaneous document named first in a list",
         {{"rozne", K2, "N-91", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "N-93,N-91", 500) + f.riadok("DP1", "XP1", 500); }, 500, 1000, "rozne", {}, K3,
         [](F &f) { return QStringList{f.novy(QStringLiteral("rozne"), 500, K3, QStringLiteral("N-93"))}; }},
        {"a raise of one of two documents of one number and partner",
         {{"rozne", K1, "N-91", 500, "0100"}, {"rozne", K2, "N-91", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "N-91", 1000) + f.riadok("DP1", "XP1", 1000); }, 1000, 1000, "rozne", K1, {},
         zmenSumu("rozne", K1, 1000)},
        {"a raise of an order whose posting is paired by hand with both orders",
         {{"objednavky", K1, "9301", 500, "0100"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.riadok("DP1", QString(), 1000) + f.par("DP1", "9301") + f.par("DP1", "9302"); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000)},
        {"a raise of a voucher sharing a cash-desk line with a voucher of its number",
         {{"platobne", K1, "P91", 500, "0100"}, {"platobne", K2, "P91", 500, "0100"}},
         [](F &f) -> QString { return f.pokladna("DP1", "91", 1000); }, 1000, 1000, "platobne", K1, {}, zmenSumu("platobne", K1, 1000)},
        {"a raise of an order whose invoice names a contract through zmluva",
         {{"objednavky", K1, "9301", 500, "0100"}, {"dod_zmluvy", K2, "Z-91", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "9301", 1000, "Z-91") + f.riadok("DP1", "XP1", 1000); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000)},
        {"a rename onto a shared number with a raise",
         {{"rozne", K1, "N-99", 500, "0100"}, {"rozne", K2, "N-91", 1000, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "N-91", 1000) + f.riadok("DP1", "XP1", 1000); }, 1500, 1000, "rozne", K1, {},
         [](F &f) {
             return QStringList{QStringLiteral("update ") + f.t("rozne") + QStringLiteral(" set cislo='N-91', p_dan=1000 where tmst=") + sql::quote(K1)};
         }},
        {"a rename away from a shared number on an over line, the line unchanged",
         {{"rozne", K1, "N-91", 500, "0100"}, {"rozne", K2, "N-91", 1000, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "N-91", 1000) + f.riadok("DP1", "XP1", 1000); }, 1400, 1000, "rozne", K1, {},
         [](F &f) { return QStringList{QStringLiteral("update ") + f.t("rozne") + QStringLiteral(" set cislo='N-99' where tmst=") + sql::quote(K1)}; }},
        {"a document moved to the line of a document sharing its payment",
         {{"rozne", K1, "N-91", 500, "0200"}, {"rozne", K2, "N-91", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "N-91", 500) + f.riadok("DP1", "XP1", 500); }, 500, 1000, "rozne", K1, {},
         [](F &f) { return QStringList{QStringLiteral("update ") + f.t("rozne") + QStringLiteral(" set hs='0100' where tmst=") + sql::quote(K1)}; }},
        {"a restored order named first in a list",
         {{"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "9301,9302", 500) + f.riadok("DP1", "XP1", 500); }, 500, 1000, "objednavky", {}, K1,
         [](F &f) {
             return QStringList{QStringLiteral("insert into ") + f.t("objednavky") + QStringLiteral(" select * from ") + f.t("objednavky")
                                + QStringLiteral("_delete where tmst=") + sql::quote(K1),
                                QStringLiteral("delete from ") + f.t("objednavky") + QStringLiteral("_delete where tmst=") + sql::quote(K1)};
         }},
        {"a raise in centre 1105 taking a hand-paired posting from an order of another line",
         {{"objednavky", K1, "9301", 500, "1105"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.riadok("DP1", QString(), 1000) + f.par("DP1", "9301") + f.par("DP1", "9302"); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000)},
        {"the same by a user restricted to centre 1105",
         {{"objednavky", K1, "9301", 500, "1105"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.riadok("DP1", QString(), 1000) + f.par("DP1", "9301") + f.par("DP1", "9302"); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000), "'1105'"},
        {"a raise of an order sharing an invoice naming both orders, in the provisional budget",
         {{"objednavky", K1, "9301", 500, "0100"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "9301,9302", 1000) + f.riadok("DP1", "XP1", 1000); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 1000), "", true},
        {"a raise that takes only what the other document leaves unpaid",
         {{"objednavky", K1, "9301", 500, "0100"}, {"objednavky", K2, "9302", 500, "0100"}},
         [](F &f) -> QString { return f.faktura("XP1", "9301,9302", 1000) + f.riadok("DP1", "XP1", 1000); }, 1000, 1000, "objednavky", K1, {},
         zmenSumu("objednavky", K1, 400)},
    };
}

TEST_F(EveryLineWeighed, EveryLineAWriteChangesIsWeighed)
{
    const QString mesiac = G_MONTH;
    for (const Pripad &c : pripady()) {
        SCOPED_TRACE(c.nazov);
        const QString agenda = QLatin1String(c.agenda);
        // Vouchers of a number that repeats: kept without the numbers' index.
        if (agenda == u"platobne" && !bezIndexu_) {
            ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + t(agenda) + QStringLiteral("_cislo_jedinecny] ON ") + t(agenda)));
            bezIndexu_ = true;
        }
        ulozDoklady(c);
        if (agenda == u"objednavky" && c.kluc.isEmpty()) {
            // The restored order waits among the deleted ones.
            ASSERT_TRUE(exec(QStringLiteral("insert into ") + t(agenda) + QStringLiteral("_delete select * from ") + t(agenda)
                             + QStringLiteral(" where tmst=") + sql::quote(K2)));
            ASSERT_TRUE(exec(QStringLiteral("update ") + t(agenda) + QStringLiteral("_delete set tmst=") + sql::quote(K1)
                             + QStringLiteral(", cislo=9301")));
        }
        rozpocty(c.rozpocet0100, c.rozpocet0200);
        if (c.provizorium) {
            ASSERT_TRUE(exec(QStringLiteral("update ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" set AKT='P', DAT_UCIN='01.03.") + year()
                             + QStringLiteral("' where pol='637999'")));
        }
        inyProcesMusi(c.platby(*this));
        G_RESTRICTION_LIST = G_ACTIVE_RESTRICTION = QLatin1String(c.obmedzenie);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        G_PROVISIONAL_BUDGET = c.provizorium;
        G_MONTH = QStringLiteral("03");

        const QStringList prikazy = c.zapis(*this);
        const std::map<QString, double> pred = naRiadkoch();
        // The same statements on the test's connection, the figures read, undone.
        ASSERT_TRUE(exec(QStringLiteral("begin transaction")));
        for (const QString &p : std::as_const(prikazy))
            ASSERT_TRUE(exec(p)) << p.toStdString();
        const std::map<QString, double> po = naRiadkoch();
        // The written document's line once written.
        const QString vlastna = value(QStringLiteral("select hs from ") + t(agenda) + QStringLiteral(" where tmst=")
                                      + sql::quote(c.kluc.isEmpty() ? c.novy : c.kluc))
                                    .toString()
                                    .trimmed();
        ASSERT_TRUE(exec(QStringLiteral("rollback transaction")));
        ASSERT_EQ(naRiadkoch(), pred);

        // Refused where a line it raised is left below 0 (centre 1105 only warns).
        const std::map<QString, double> rozpocet{{QStringLiteral("0100"), c.rozpocet0100}, {QStringLiteral("0200"), c.rozpocet0200}};
        bool zamietnut = false;
        QStringList zvysene;
        for (const QString &hs : strediska) {
            const bool zvysil = po.at(hs) > pred.at(hs) + 0.005;
            if (zvysil)
                zvysene << hs;
            if (zvysil && hs != u"1105" && rozpocet.at(hs) - po.at(hs) < -0.005)
                zamietnut = true;
        }

        ZapisPenazi z;
        z.agenda = agenda;
        z.kluc = c.kluc;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            for (const QString &p : std::as_const(prikazy))
                if (!krok.STMTEXEC(p))
                    return QString();
            return c.kluc.isEmpty() ? c.novy : c.kluc;
        };
        presenter_->clear();
        const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(agenda));
        EXPECT_NE(v.stav, VerdiktZapisu::Neulozeny) << boxy();
        EXPECT_EQ(v.stav == VerdiktZapisu::Zamietnuty, zamietnut) << boxy();
        // What is stored is what the verdict says: the raw rows as they were, or as written.
        const std::map<QString, double> ulozene = naRiadkoch();
        for (const QString &hs : strediska)
            EXPECT_NEAR(ulozene.at(hs), (zamietnut ? pred : po).at(hs), 0.001) << hs.toStdString();

        // The dialog names each other line the write raised, with its figures where the user
        // may see them, without them where not.
        ASSERT_TRUE(v.rozpocet.has_value());
        // The own line's budget was read (in centre 1105 the line only warns).
        if (vlastna != u"1105") {
            EXPECT_TRUE(v.rozpocet->rozpocet.has_value()) << boxy();
        }
        const QString ine = inePolozky(*v.rozpocet);
        for (const QString &hs : std::as_const(zvysene)) {
            if (hs == vlastna)
                continue;
            EXPECT_TRUE(ine.contains(textRiadku(hs))) << ine.toStdString();
            if (hs == u"1105")
                continue;
            const QByteArray obmedzenie(c.obmedzenie);
            if (!obmedzenie.isEmpty() && !obmedzenie.contains(hs.toLatin1())) {
                EXPECT_TRUE(ine.contains(textRiadku(hs) + QStringLiteral(" (mimo vašich položiek)"))) << ine.toStdString();
            } else {
                EXPECT_TRUE(ine.contains(textRiadku(hs) + QStringLiteral(": k dispozícii "))) << ine.toStdString();
            }
        }
        G_RESTRICTION_LIST = G_ACTIVE_RESTRICTION = QString();
        G_PROVISIONAL_BUDGET = false;
        ASSERT_TRUE(exec(QStringLiteral("update ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" set AKT='A', DAT_UCIN='01.01.") + year()
                         + QStringLiteral("' where pol='637999'")));
        vycistiRiadky();
    }
    G_MONTH = mesiac;
}

// A document moved onto a line whose programme code differs from its own by a character the
// statements' = counts (a blank before it, a non-breaking space after it) moves onto another
// line: that line is raised by what the document commits and weighed so, refused where it is left
// below 0. Blanks after the code keep it on its line. Document N-91 of 500.00 stands on L
// (programme "1.1", budget 1,200.00); the other line's budget is given.
TEST_F(EveryLineWeighed, ALineTheDatabaseTellsApartIsWeighedApart)
{
    const struct {
        const char *nazov;
        QString kodeu;
        // The budget of the line of that code, where it is another line than L.
        std::optional<double> rozpocetInej;
        bool zamietnuty;
        double kDispozicii;
    } pripady[] = {
        {"a blank before the code, the line's budget too small", QStringLiteral(" 1.1"), 300, true, -200},
        {"a blank before the code, budget enough", QStringLiteral(" 1.1"), 600, false, 100},
        {"a non-breaking space after the code", QStringLiteral("1.1\u00A0"), 300, true, -200},
        {"blanks after the code: the same line", QStringLiteral("1.1   "), std::nullopt, false, 700},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDokladNa(QStringLiteral("rozne"), K1, QStringLiteral("N-91"), 500, QStringLiteral("0100"));
        if (c.rozpocetInej)
            ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())
                                 .replace(QStringLiteral("'1.1'"), sql::quote(c.kodeu))
                                 .replace(QStringLiteral("1200.00"), sql::number(*c.rozpocetInej, 2))));
        ZapisPenazi z;
        z.agenda = QStringLiteral("rozne");
        z.kluc = K1;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + t("rozne") + QStringLiteral(" set kodeu=") + sql::quote(c.kodeu)
                                 + QStringLiteral(" where tmst=") + sql::quote(K1))
                       ? K1
                       : QString();
        };
        presenter_->clear();
        const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(QStringLiteral("rozne")));
        EXPECT_EQ(v.stav, c.zamietnuty ? VerdiktZapisu::Zamietnuty : VerdiktZapisu::Ulozeny) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value() && v.rozpocet->kDispozicii.has_value()) << boxy();
        EXPECT_NEAR(v.rozpocet->kDispozicii->cislo(), c.kDispozicii, 0.001);
        // Stored as the verdict says (the column's blanks after it aside).
        EXPECT_EQ(citanie::vpravoOrezane(col(QStringLiteral("rozne"), QStringLiteral("kodeu"), K1).toString()).toStdString(),
                  citanie::vpravoOrezane(c.zamietnuty ? QStringLiteral("1.1") : c.kodeu).toStdString());
        vycistiRiadky();
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999' and kodeu<>'1.1'")));
    }
}

} // namespace
