// Every agenda of the office is run, checked and summed on the budget page from its one row of
// agendas: a document of each on one line, partly paid by the accounting system, stands in its
// own figure everywhere; a run of an agenda no row names is refused.

#include "budget/KontrolaVRozpocte.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/Agendy.h"
#include "support/money_line_fixture.h"

using namespace moneyline;

namespace {

class OneTableOfAgendas : public MoneyLineFixture {
protected:
    // Each agenda's document its own amount and payment, so that a figure landing in another
    // agenda's place shows: the amount, what the accounting system paid of it.
    static double suma(const Agenda &a) { return 100.0 * (int(a.miesto) + 1) + 11; }
    static double zaplatene(const Agenda &a) { return 10.0 * (int(a.miesto) + 1) + 1; }
    // What the document still commits: its amount less what was paid of it.
    static double zvysok(const Agenda &a) { return suma(a) - zaplatene(a); }

    QString druh(const Agenda &a) const { return QLatin1String(a.tabulka); }
    // The test's own document of an agenda's table.
    static QString tenDoklad() { return QStringLiteral(" where tmst=") + sql::quote(klucZaznamu); }

    // The agenda's document on the line, stored as if nothing of it were paid yet, and the
    // accounting system's payment of its invoice on the line.
    void dokladSPlatbou(const Agenda &a)
    {
        const QString id = QStringLiteral("A") + QString::number(int(a.miesto));
        if (a.miesto == MiestoAgendy::Objednavky) {
            ulozObjednavku(tabulka(druh(a)), klucZaznamu, 77, suma(a));
            ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druh(a)) + QStringLiteral(" set rodcis=") + sql::quote(DODAVATEL_ICO) + tenDoklad()));
            inyProcesMusi(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
                          + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed) values ('X") + id
                          + QStringLiteral("', 'E") + id + QStringLiteral("', '15.03.") + year() + QStringLiteral("', ") + sql::quote(DODAVATEL_ICO)
                          + QStringLiteral(", 'Kancelária Plus s.r.o.', ") + sql::number(zaplatene(a), 2) + u',' + sql::number(zaplatene(a), 2)
                          + QStringLiteral(", 'U', '77');\n") + zauctovanie(id, sql::number(zaplatene(a), 2)));
        } else {
            ulozDoklad(druh(a), suma(a), 0);
            inyProcesMusi(platba(druh(a), id, zaplatene(a)));
        }
    }
    // The stored remainder and paid sum of the agenda's document.
    QVariantList ulozene(const Agenda &a)
    {
        const QList<QVariantList> r = rows(QStringLiteral("select zvysp_dan, uhrfakt from ") + tabulka(druh(a)) + tenDoklad());
        return r.size() == 1 ? r.front() : QVariantList();
    }
    // The document stored again as if nothing of it were paid.
    void akoNezaplateny(const Agenda &a)
    {
        ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druh(a)) + QStringLiteral(" set uhrfakt=0, sumafakt=0, zvysp_dan=p_dan") + tenDoklad()));
    }
};

TEST_F(OneTableOfAgendas, EveryAgendaStandsInOneTable)
{
    for (const Agenda &a : agendy) {
        dokladSPlatbou(a);
        if (HasFatalFailure())
            return;
    }
    const RiadokRozpoctu riadok{QStringLiteral("637999"), QStringLiteral("01"),     QStringLiteral("1"),
                                QStringLiteral("1"),      QStringLiteral("6"),      QStringLiteral("0100"),
                                QStringLiteral("501000"), QStringLiteral("41"),     QStringLiteral("1.1")};

    // The check: it works the line out from the accounting rows and counts each agenda's
    // document in that agenda's own figure.
    for (const Agenda &kontrolovana : agendy) {
        SCOPED_TRACE(kontrolovana.tabulka);
        const QString agenda = druh(kontrolovana);
        const VerdiktRozpoctu v = overRozpocet(riadok, {agenda, QString(), Suma(), false}, *G_WRITE_CONNECTION, kontextPenazi(agenda));
        G_WRITE_CONNECTION->rollback();
        ASSERT_FALSE(v.zlyhala) << boxy();
        double zavazky = 0;
        for (const Agenda &a : agendy) {
            ASSERT_TRUE(v.zavazok(a.miesto).has_value()) << a.tabulka;
            EXPECT_NEAR(v.zavazok(a.miesto)->cislo(), zvysok(a), 0.001) << a.tabulka;
            zavazky += zvysok(a);
        }
        ASSERT_TRUE(v.kDispozicii.has_value());
        EXPECT_NEAR(v.kDispozicii->cislo(), ROZPOCET - cerpanieZRiadkov() - zavazky, 0.001);
    }

    // The run: each agenda's remainder command, by the name its row gives it, stores what its
    // document was paid and what it still commits.
    for (const Agenda &a : agendy) {
        SCOPED_TRACE(a.tabulka);
        const auto prikaz = rozsirenia().prikazyTlacidiel.value(QLatin1String(a.prikazZvysku));
        ASSERT_TRUE(prikaz);
        prikaz();
        const QVariantList r = ulozene(a);
        ASSERT_EQ(r.size(), 2);
        EXPECT_NEAR(r[0].toDouble(), zvysok(a), 0.001);
        EXPECT_NEAR(r[1].toDouble(), zaplatene(a), 0.001);
    }
    EXPECT_TRUE(presenter_->boxes().empty()) << boxy();

    // The budget page: each agenda's committed sum in its own column of the work table, the
    // remainders it brings up to date itself worked out again from stale stored ones.
    for (const Agenda &a : agendy)
        if (a.zvysokPredZavazkami)
            akoNezaplateny(a);
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola"))) << boxy();
    for (const Agenda &a : agendy) {
        const QList<QVariantList> r = rows(QStringLiteral("select ") + QLatin1String(a.stlpecZavazkov) + QStringLiteral(" from ")
                                           + G_BUDGET_HELPER_TABLE + QStringLiteral(" where pol='637999'"));
        ASSERT_EQ(r.size(), 1) << a.stlpecZavazkov;
        EXPECT_NEAR(r[0].value(0).toDouble(), zvysok(a), 0.001) << a.stlpecZavazkov;
    }

    // A run of an agenda that no row names is refused in words, and nothing is worked out.
    presenter_->clear();
    for (const Agenda &a : agendy)
        akoNezaplateny(a);
    EXPECT_FALSE(prepocitajAgendu(QStringLiteral("splatky"), QString()));
    EXPECT_TRUE(ukazalBox(QStringLiteral("Chyba pri prepočte"), QStringLiteral("splatky"))) << boxy();
    for (const Agenda &a : agendy)
        EXPECT_NEAR(ulozene(a).value(0).toDouble(), suma(a), 0.001) << a.tabulka;
}

} // namespace
