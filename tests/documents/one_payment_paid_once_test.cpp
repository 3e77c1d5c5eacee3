// One payment is credited once: an invoice naming two documents, an invoice of several
// postings naming two documents on one line, two documents sharing a number and partner with
// one invoice, a posting paired by hand with a number two documents share, and a posting both
// on an invoice and paired by hand (the hand pair wins), in each agenda; a cash-desk journal
// line of a number two vouchers share, and one whose posting is paired by hand (the hand pair
// wins); an invoice naming a document in objed and a contract in zmluva, or listing several in
// one of them (shared by itself among the documents it reaches through both columns); in centre 1105, where a document is paid its
// invoice's total, an invoice's posting and a cash-desk line's posting paired by hand, and the
// total of an invoice of both columns. A save and a delete share a payment anew among the
// documents left; a delete whose shared recomputation fails is undone whole.
// Each document's paid sum, the line's committed sum and the budget check's verdict on a write
// that raises the line are compared with the figures worked out from the raw rows posting by
// posting (no posting pays more than its amount).

#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "platform/sql/trace.h"
#include "support/money_line_fixture.h"

namespace {

using namespace moneyline;

enum class Pripad {
    FakturaDvochDokladov,
    PlatbyDvochDokladov,
    SpolocneCislo,
    RucnyPar,
    FakturaARucnyPar,
    FakturaDvochARucnyPar,
    Pokladna,
    PokladnaARucnyPar,
    FakturaObochStlpcov,
    ZoznamObjednavokAZmluva,
    ObjednavkaAZoznamZmluv
};
const struct {
    Pripad pripad;
    const char *nazov;
} pripady[] = {
    {Pripad::FakturaDvochDokladov, "an invoice of one posting naming two documents of different amounts"},
    {Pripad::PlatbyDvochDokladov, "an invoice of two postings naming two documents on one line"},
    {Pripad::SpolocneCislo, "two documents sharing number and partner with one invoice"},
    {Pripad::RucnyPar, "a posting paired by hand with a number two documents share"},
    {Pripad::FakturaARucnyPar, "a posting of an invoice naming the first document, paired by hand with both"},
    {Pripad::FakturaDvochARucnyPar, "a posting of an invoice naming two documents, paired by hand with both"},
    {Pripad::Pokladna, "a cash-desk journal line of a number two vouchers share"},
    {Pripad::PokladnaARucnyPar, "a cash-desk journal line of the first voucher whose posting is paired by hand with both"},
    {Pripad::FakturaObochStlpcov, "an invoice naming the document in objed and a contract in zmluva"},
    {Pripad::ZoznamObjednavokAZmluva, "an invoice listing two orders in objed and naming a contract in zmluva"},
    {Pripad::ObjednavkaAZoznamZmluv, "an invoice naming an order in objed and listing two contracts in zmluva"},
};
const char *const agendy[] = {"objednavky", "dod_zmluvy", "rozne", "platobne"};

// The two documents: the first entered before the second, which the clerk then raises.
const QString klucPrveho = QStringLiteral("01 Mar 2026 09:00:00:000");
constexpr double PRVY = 300.00, DRUHY = 500.00, ZAPLATENE = 400.00, ZVYSENY = 1000.00;
// The contract an invoice names in zmluva beside an order, a miscellaneous document or a voucher
// in objed.
const QString cisloZmluvy = QStringLiteral("Z-91");
const QString zmluvy = QStringLiteral("dod_zmluvy");
// An invoice listing numbers in one column and naming one in the other reaches a third
// document, entered between the two, of the listed column's kind: the orders' "9302" or the
// contracts' "Z-92".
const QString klucTretieho = QStringLiteral("01 Mar 2026 15:00:00:000");
constexpr double TRETI = 50.00;
bool zoznamVStlpci(Pripad p)
{
    return p == Pripad::ZoznamObjednavokAZmluva || p == Pripad::ObjednavkaAZoznamZmluv;
}
bool obochStlpcov(Pripad p)
{
    return p == Pripad::FakturaObochStlpcov || zoznamVStlpci(p);
}

class OnePaymentPaidOnce : public MoneyLineFixture {
protected:
    bool spolocne(Pripad p) const { return p == Pripad::SpolocneCislo || p == Pripad::RucnyPar || p == Pripad::Pokladna; }
    // The documents' numbers: the orders' whole numbers, the others' texts.
    static QString cislo(const QString &druh, int i)
    {
        if (druh == u"objednavky")
            return QString::number(9300 + i);
        return (druh == u"platobne" ? QStringLiteral("P9") : QStringLiteral("N-9")) + QString::number(i);
    }
    // The partner the documents of the kind are stored with.
    static QString partner(const QString &druh) { return druh == u"objednavky" ? QStringLiteral("1") : DODAVATEL_ICO; }

    // The kinds of the case's first and second document: the kind's own two, or (an invoice
    // naming a document of the kind in objed and a contract in zmluva) the document and the
    // contract in the kinds' order.
    static QString prvyDruh(const QString &druh, Pripad p)
    {
        return obochStlpcov(p) && druh != u"objednavky" ? zmluvy : druh;
    }
    static QString druhyDruh(const QString &druh, Pripad p)
    {
        return obochStlpcov(p) && druh == u"objednavky" ? zmluvy : druh;
    }
    // The third document of a case listing numbers in one column: its kind and number.
    static QString tretiDruh(Pripad p) { return p == Pripad::ZoznamObjednavokAZmluva ? QStringLiteral("objednavky") : zmluvy; }
    static QString tretieCislo(Pripad p) { return p == Pripad::ZoznamObjednavokAZmluva ? QStringLiteral("9302") : QStringLiteral("Z-92"); }

    // A document of the kind and number: the first (klucPrveho, PRVY) or the second
    // (klucZaznamu, DRUHY); of the partner `ico` where given.
    void ulozDokladPripadu(const QString &druh, bool prvy, const QString &cislo, const QString &ico = QString())
    {
        const QString kluc = prvy ? klucPrveho : klucZaznamu;
        if (druh == u"objednavky")
            ulozObjednavku(tabulka(druh), kluc, cislo.toInt(), prvy ? PRVY : DRUHY);
        else
            ulozDoklad(druh, prvy ? PRVY : DRUHY, 0, kluc, cislo);
        if (!ico.isEmpty()) {
            ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set rodcis=") + sql::quote(ico) + QStringLiteral(" where tmst=")
                             + sql::quote(kluc)));
        }
    }
    void ulozDvaDoklady(const QString &druh, Pripad p)
    {
        // A document of the kind and a contract (cisloZmluvy) of its partner, in the kinds' order.
        if (obochStlpcov(p)) {
            for (bool prvy : {true, false}) {
                const QString k = prvy ? prvyDruh(druh, p) : druhyDruh(druh, p);
                ulozDokladPripadu(k, prvy, k == zmluvy ? cisloZmluvy : cislo(druh, 1), partner(druh));
            }
            if (zoznamVStlpci(p)) {
                const QString k = tretiDruh(p);
                if (k == u"objednavky")
                    ulozObjednavku(tabulka(k), klucTretieho, tretieCislo(p).toInt(), TRETI);
                else
                    ulozDoklad(k, TRETI, 0, klucTretieho, tretieCislo(p));
                ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(k) + QStringLiteral(" set rodcis=") + sql::quote(partner(druh))
                                 + QStringLiteral(" where tmst=") + sql::quote(klucTretieho)));
            }
            return;
        }
        const QString druhe = cislo(druh, spolocne(p) ? 1 : 2);
        // A year whose orders' or vouchers' numbers may repeat (kept without the numbers' index).
        if (spolocne(p) && (druh == u"objednavky" || druh == u"platobne") && !zmazaneIndexy_.contains(druh)) {
            const QString t = tabulka(druh);
            ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + t + QStringLiteral("_cislo_jedinecny] ON ") + t));
            zmazaneIndexy_ << druh;
        }
        if (druh == u"objednavky") {
            ulozObjednavku(tabulka(druh), klucPrveho, cislo(druh, 1).toInt(), PRVY);
            ulozObjednavku(tabulka(druh), klucZaznamu, druhe.toInt(), DRUHY);
            return;
        }
        ulozDoklad(druh, PRVY, 0, klucPrveho, cislo(druh, 1));
        ulozDoklad(druh, DRUHY, 0, klucZaznamu, druhe);
    }

    // A journal line `id` of the invoice `idvl` (none: a line of no invoice) and its posting on
    // the line, under the header "H" + id, line number 1.
    QString riadok(const QString &id, const QString &idvl, double suma) const
    {
        const QString s = sql::number(suma, 2);
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values (")
               + sql::quote(id) + QStringLiteral(", 'H") + id + QStringLiteral("', ") + sql::quote(idvl) + QStringLiteral(", ") + s
               + QStringLiteral(");\ninsert into ") + acc(QStringLiteral("trans_ro") + year())
               + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values (")
               + sql::quote(id) + QStringLiteral(", 'H") + id + QStringLiteral("', 1, '637999', '01116', '0100', '501000', '41', '1.1', ") + s
               + QStringLiteral(", 'U');\n");
    }
    // A paid invoice naming `cisla` (of the partner of the kind, or `ico`).
    QString faktura(const QString &druh, const QString &idvl, const QString &cisla, const QString &ico = QString()) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
               + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, ")
               + (druh == u"dod_zmluvy" ? QStringLiteral("zmluva") : QStringLiteral("objed")) + QStringLiteral(") values (") + sql::quote(idvl)
               + QStringLiteral(", 'E1', '15.03.") + year() + QStringLiteral("', ") + sql::quote(ico.isEmpty() ? partner(druh) : ico)
               + QStringLiteral(", 'Kancelária Plus s.r.o.', ") + sql::number(ZAPLATENE, 2) + u',' + sql::number(ZAPLATENE, 2)
               + QStringLiteral(", 'U', ") + sql::quote(cisla) + QStringLiteral(");\n");
    }
    // What the accounting system booked in the case, as another process writes it.
    QString platby(const QString &druh, Pripad p) const
    {
        const QString obe = cislo(druh, 1) + u',' + cislo(druh, 2);
        switch (p) {
        case Pripad::FakturaDvochDokladov:
            return faktura(druh, QStringLiteral("XP1"), obe) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE);
        case Pripad::PlatbyDvochDokladov:
            return faktura(druh, QStringLiteral("XP1"), obe) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 250)
                   + riadok(QStringLiteral("DP2"), QStringLiteral("XP1"), ZAPLATENE - 250);
        case Pripad::SpolocneCislo:
            return faktura(druh, QStringLiteral("XP1"), cislo(druh, 1)) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE);
        case Pripad::RucnyPar:
            return riadok(QStringLiteral("DP1"), QString(), ZAPLATENE) + par(cislo(druh, 1));
        // The posting reached by two routes, its invoice and its hand pairs: it pays once.
        case Pripad::FakturaARucnyPar:
            return faktura(druh, QStringLiteral("XP1"), cislo(druh, 1)) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE)
                   + par(cislo(druh, 1)) + par(cislo(druh, 2));
        case Pripad::FakturaDvochARucnyPar:
            return faktura(druh, QStringLiteral("XP1"), obe) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE)
                   + par(cislo(druh, 1)) + par(cislo(druh, 2));
        // The cash desk's journal line of variable symbol "91" (the vouchers' "P91") and its
        // posting on the line.
        case Pripad::Pokladna:
            return pokladna(druh);
        // The posting reached by two routes, its cash-desk line and its hand pairs: it pays once.
        case Pripad::PokladnaARucnyPar:
            return pokladna(druh) + par(cislo(druh, 1)) + par(cislo(druh, 2));
        // One invoice naming the document in objed and the contract in zmluva.
        case Pripad::FakturaObochStlpcov:
        case Pripad::ZoznamObjednavokAZmluva:
        case Pripad::ObjednavkaAZoznamZmluv:
            return faktura(druh, QStringLiteral("XP1"), p == Pripad::ZoznamObjednavokAZmluva ? cislo(druh, 1) + u',' + tretieCislo(p) : cislo(druh, 1))
                   + QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set zmluva=")
                   + sql::quote(p == Pripad::ObjednavkaAZoznamZmluv ? cisloZmluvy + QStringLiteral(", ") + tretieCislo(p) : cisloZmluvy)
                   + QStringLiteral(" where idvl='XP1';\n") + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE);
        }
        return QString();
    }
    // The cash desk's journal line DP1 of variable symbol "91" (the vouchers' "P91") and its
    // posting on the line.
    QString pokladna(const QString &druh) const
    {
        return riadok(QStringLiteral("DP1"), QString(), ZAPLATENE) + QStringLiteral("update ") + acc(QStringLiteral("trans_dc") + year())
               + QStringLiteral(" set varsymdc=' ") + cislo(druh, 1).mid(1) + QStringLiteral("' where IDdc='DP1';\n");
    }
    // A hand pair of the posting of the journal line DP1 (header HDP1, line 1) with the number.
    QString par(const QString &cislo) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" (id, objed, porro, idpolro) values ('HDP1', ")
               + sql::quote(cislo) + QStringLiteral(", 1, '');\n");
    }

    // The case's kinds of documents (one, or two).
    static bool prepocitajDruhy(const QString &prvy, const QString &druhy) { return prepocitaj(prvy) && (druhy == prvy || prepocitaj(druhy)); }

    void vycisti()
    {
        zavriFormulare();
        for (const char *d : agendy)
            ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(QLatin1String(d)) + QStringLiteral(" where pol='637999'")));
        QString s;
        for (const char *t : {"predpisy", "trans_dc_fk"})
            s += QStringLiteral("delete from ") + acc(QLatin1String(t)) + QStringLiteral(";\n");
        for (const char *t : {"trans_dc", "trans_ro"})
            s += QStringLiteral("delete from ") + acc(QLatin1String(t) + year()) + QStringLiteral(";\n");
        inyProcesMusi(s);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    }

    // The clerk raises the second document (klucZaznamu) of the kind to ZVYSENY: the raw rows
    // leave the line over by it, and the check refuses the write, the figure it shows being
    // what the raw rows leave available.
    void zvysDruhy(const QString &druh)
    {
        const double volne = ROZPOCET - cerpanieZRiadkov() - zavazkyZRiadkov();
        ASSERT_LT(volne - (ZVYSENY - DRUHY), 0);
        DokladoveOkno *f = zmena(druh);
        ASSERT_NE(f, nullptr);
        type(f, druh == u"objednavky" ? QStringLiteral("JCENA1") : QStringLiteral("P_DAN"), QString::number(ZVYSENY, 'f', 2));
        const std::optional<double> kDispozicii = ok(f);
        EXPECT_FALSE(f->jeZatvoreny()) << boxy();
        ASSERT_TRUE(kDispozicii.has_value()) << boxy();
        EXPECT_NEAR(*kDispozicii, volne - (ZVYSENY - DRUHY), 0.001);
        EXPECT_DOUBLE_EQ(col(druh, QStringLiteral("p_dan"), klucZaznamu).toDouble(), DRUHY);
    }

    // Each document's paid sum is the raw rows' posting by posting: the first (of the kind
    // `prvy`) takes all of its amount, the second (of `druhy`) what is left; together what was
    // paid (the documents of the two kinds where `kde`). The raw rows' paid sums.
    QHash<QString, double> zaplateneAkoZRiadkov(const QString &prvy, const QString &druhy, const QString &kde)
    {
        QHash<QString, double> zaplatene{{klucPrveho, zaplateneDokladov(prvy).value(klucPrveho)},
                                         {klucZaznamu, zaplateneDokladov(druhy).value(klucZaznamu)}};
        EXPECT_NEAR(zaplatene.value(klucPrveho), PRVY, 0.001);
        EXPECT_NEAR(zaplatene.value(klucZaznamu), ZAPLATENE - PRVY, 0.001);
        EXPECT_NEAR(col(prvy, QStringLiteral("UhrFakt"), klucPrveho).toDouble(), zaplatene.value(klucPrveho), 0.001);
        EXPECT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), zaplatene.value(klucZaznamu), 0.001);
        double spolu = value(QStringLiteral("select sum(UhrFakt) from ") + tabulka(prvy) + kde).toDouble();
        if (druhy != prvy)
            spolu += value(QStringLiteral("select sum(UhrFakt) from ") + tabulka(druhy) + kde).toDouble();
        EXPECT_LE(spolu, ZAPLATENE + 0.001);
        return zaplatene;
    }
    // The invoice's total is shared as its postings are: the first document takes its amount,
    // the second what is left.
    void fakturovaneAkoPodiely(const QString &prvy, const QString &druhy)
    {
        const std::vector<double> podiely = platby::podiely({PRVY, DRUHY}, ZAPLATENE);
        EXPECT_NEAR(col(prvy, QStringLiteral("SumaFakt"), klucPrveho).toDouble(), podiely[0], 0.001);
        EXPECT_NEAR(col(druhy, QStringLiteral("SumaFakt"), klucZaznamu).toDouble(), podiely[1], 0.001);
    }

    // A case listing numbers in one column: the order, the third document and the contract
    // share the payment and the invoice's total in that order (by kind, then as entered), each
    // paid its raw rows' figure; together no more than was paid.
    void troch(Pripad p)
    {
        const std::vector<double> podiely = platby::podiely({PRVY, TRETI, DRUHY}, ZAPLATENE);
        const struct {
            QString druh, kluc;
            double podiel;
        } doklady[] = {{QStringLiteral("objednavky"), klucPrveho, podiely[0]}, {tretiDruh(p), klucTretieho, podiely[1]}, {zmluvy, klucZaznamu, podiely[2]}};
        for (const auto &d : doklady) {
            SCOPED_TRACE(d.kluc.toStdString());
            const double zaplatene = zaplateneDokladov(d.druh).value(d.kluc);
            EXPECT_NEAR(zaplatene, d.podiel, 0.001);
            EXPECT_NEAR(col(d.druh, QStringLiteral("UhrFakt"), d.kluc).toDouble(), zaplatene, 0.001);
            EXPECT_NEAR(col(d.druh, QStringLiteral("SumaFakt"), d.kluc).toDouble(), d.podiel, 0.001);
        }
        double spolu = 0;
        for (const QString &druh : {QStringLiteral("objednavky"), zmluvy})
            spolu += value(QStringLiteral("select sum(UhrFakt) from ") + tabulka(druh) + QStringLiteral(" where pol='637999'")).toDouble();
        EXPECT_LE(spolu, ZAPLATENE + 0.001);
    }

    QStringList zmazaneIndexy_;
};

TEST_F(OnePaymentPaidOnce, EachPaymentIsSharedAmongTheDocumentsItReaches)
{
    for (const auto &c : pripady)
        for (const char *a : agendy) {
            const QString druh = QLatin1String(a);
            // The cash desk pays vouchers only; an invoice names a contract in zmluva beside a
            // document of another kind in objed.
            if ((c.pripad == Pripad::Pokladna || c.pripad == Pripad::PokladnaARucnyPar) && druh != u"platobne")
                continue;
            if ((c.pripad == Pripad::FakturaObochStlpcov && druh == zmluvy) || (zoznamVStlpci(c.pripad) && druh != u"objednavky"))
                continue;
            SCOPED_TRACE(druh.toStdString() + ", " + c.nazov);
            const QString prvy = prvyDruh(druh, c.pripad), druhy = druhyDruh(druh, c.pripad);
            ulozDvaDoklady(druh, c.pripad);
            inyProcesMusi(platby(druh, c.pripad));
            ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
            ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();

            if (zoznamVStlpci(c.pripad)) {
                troch(c.pripad);
            } else {
                zaplateneAkoZRiadkov(prvy, druhy, QStringLiteral(" where pol='637999'"));
                if (c.pripad == Pripad::FakturaObochStlpcov)
                    fakturovaneAkoPodiely(prvy, druhy);
            }
            // The line commits what the raw rows leave of the two documents.
            porovnajPracovnuSRiadkami();

            // The clerk raises the second document: the raw rows leave the line over by it. (The
            // order and voucher forms save no document under a number another one has.)
            if ((druh == u"objednavky" || druh == u"platobne") && spolocne(c.pripad)) {
                vycisti();
                continue;
            }
            zvysDruhy(druhy);
            vycisti();
        }
}

// A payment whose number reaches documents of two kinds: an invoice's `objed` names orders,
// miscellaneous documents and vouchers alike, a hand pair's number any kind. It is shared in
// the kinds' order (orders, contracts, miscellaneous documents, vouchers): the first document
// takes its amount, the second what is left.
enum class Cesta { Faktura, FakturaViacerych, RucnyPar };
const struct {
    const char *prvy, *druhy, *cislo;
    Cesta cesta;
    const char *nazov;
} dveAgendy[] = {
    {"objednavky", "rozne", "9301", Cesta::Faktura, "an invoice naming an order's number that a miscellaneous document has too"},
    {"objednavky", "rozne", "9301", Cesta::FakturaViacerych, "an invoice naming several numbers, one an order's and a miscellaneous document's"},
    {"objednavky", "rozne", "9301", Cesta::RucnyPar, "a hand pair with an order's number that a miscellaneous document has too"},
    {"rozne", "platobne", "P91", Cesta::Faktura, "an invoice naming a voucher's number that a miscellaneous document has too"},
    {"rozne", "platobne", "P91", Cesta::RucnyPar, "a hand pair with a voucher's number that a miscellaneous document has too"},
    {"dod_zmluvy", "rozne", "N-91", Cesta::RucnyPar, "a hand pair with a contract's number that a miscellaneous document has too"},
};

TEST_F(OnePaymentPaidOnce, APaymentReachingDocumentsOfTwoKindsIsSharedInTheKindsOrder)
{
    for (const auto &c : dveAgendy) {
        const QString prvy = QLatin1String(c.prvy), druhy = QLatin1String(c.druhy), cislo = QLatin1String(c.cislo);
        SCOPED_TRACE(c.nazov);
        // Both of one partner, that of the first kind's documents.
        ulozDokladPripadu(prvy, true, cislo, partner(prvy));
        ulozDokladPripadu(druhy, false, cislo, partner(prvy));
        QString platba = riadok(QStringLiteral("DP1"), c.cesta == Cesta::RucnyPar ? QString() : QStringLiteral("XP1"), ZAPLATENE);
        if (c.cesta == Cesta::RucnyPar)
            platba += par(cislo);
        else
            platba += faktura(QStringLiteral("rozne"), QStringLiteral("XP1"), c.cesta == Cesta::Faktura ? cislo : cislo + QStringLiteral(",9399"),
                              partner(prvy));
        inyProcesMusi(platba);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();

        // Each document's paid sum is the raw rows': the first kind's document takes all of its
        // amount, the second's what is left; together what was paid.
        const double zaplatenyPrvy = zaplateneDokladov(prvy).value(klucPrveho), zaplatenyDruhy = zaplateneDokladov(druhy).value(klucZaznamu);
        EXPECT_NEAR(zaplatenyPrvy, PRVY, 0.001);
        EXPECT_NEAR(zaplatenyDruhy, ZAPLATENE - PRVY, 0.001);
        EXPECT_NEAR(col(prvy, QStringLiteral("UhrFakt"), klucPrveho).toDouble(), zaplatenyPrvy, 0.001);
        EXPECT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), zaplatenyDruhy, 0.001);
        EXPECT_LE(col(prvy, QStringLiteral("UhrFakt"), klucPrveho).toDouble() + col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(),
                  ZAPLATENE + 0.001);
        porovnajPracovnuSRiadkami();

        // The clerk raises the second document: the raw rows leave the line over by it.
        zvysDruhy(druhy);
        vycisti();
    }
}

// A save changes the shares of the documents that share a payment with the saved one, on
// other lines too, in the save itself: two miscellaneous documents of one number and partner on
// two lines, one invoice of theirs; the first (on the line) lowered, the second's invoiced share
// grows at once.
TEST_F(OnePaymentPaidOnce, ASaveSharesAPaymentAnewWithTheDocumentsOfOtherLinesInTheSameWrite)
{
    const QString druh = QStringLiteral("rozne"), cislo = QStringLiteral("N-91");
    ulozDoklad(druh, PRVY, 0, klucPrveho, cislo);
    ulozDoklad(druh, DRUHY, 0, klucZaznamu, cislo);
    ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set pol='637998' where tmst=") + sql::quote(klucZaznamu)));
    inyProcesMusi(faktura(druh, QStringLiteral("XP1"), cislo) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(prepocitaj(druh)) << boxy();
    const auto fakturovane = [&](const QString &kluc) { return col(druh, QStringLiteral("SumaFakt"), kluc).toDouble(); };
    EXPECT_NEAR(fakturovane(klucPrveho), PRVY, 0.001);
    EXPECT_NEAR(fakturovane(klucZaznamu), ZAPLATENE - PRVY, 0.001);

    constexpr double ZNIZENY = 100.00;
    DokladoveOkno *f = openRow(druh, tabulka(druh), klucPrveho);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QString::number(ZNIZENY, 'f', 2));
    ok(f);
    ASSERT_DOUBLE_EQ(col(druh, QStringLiteral("p_dan"), klucPrveho).toDouble(), ZNIZENY) << boxy();
    EXPECT_NEAR(fakturovane(klucPrveho), ZNIZENY, 0.001);
    EXPECT_NEAR(fakturovane(klucZaznamu), ZAPLATENE - ZNIZENY, 0.001);
    ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(druh) + QStringLiteral(" where pol='637998'")));
    vycisti();
}

// A save changes the shares of the documents an invoice reaches through its other column, on
// other lines too, in the save itself: an invoice naming an order in objed and a contract in
// zmluva, the order (first in the kinds' order) lowered; a miscellaneous document in objed and a
// contract, the contract (first) lowered; an invoice listing two orders beside a contract, or an
// order beside a list of two contracts, the order lowered. The second document stands on another
// line (which the save's own line does not recompute); at once its invoiced share is what the
// first (and the third, of the list) leaves.
TEST_F(OnePaymentPaidOnce, ASaveSharesAPaymentAnewWithTheDocumentsItsInvoiceReachesThroughItsOtherColumn)
{
    constexpr double ZNIZENY = 100.00;
    const std::pair<const char *, Pripad> pripadyUlozenia[] = {{"objednavky", Pripad::FakturaObochStlpcov},
                                                               {"rozne", Pripad::FakturaObochStlpcov},
                                                               {"objednavky", Pripad::ZoznamObjednavokAZmluva},
                                                               {"objednavky", Pripad::ObjednavkaAZoznamZmluv}};
    for (const auto &[a, p] : pripadyUlozenia) {
        const QString druh = QLatin1String(a);
        const QString prvy = prvyDruh(druh, p), druhy = druhyDruh(druh, p);
        const double treti = zoznamVStlpci(p) ? TRETI : 0;
        SCOPED_TRACE(druh.toStdString() + (zoznamVStlpci(p) ? ", a list" : ""));
        ulozDvaDoklady(druh, p);
        inyProcesMusi(platby(druh, p));
        ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druhy) + QStringLiteral(" set pol='637998' where tmst=") + sql::quote(klucZaznamu)));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();
        const auto fakturovane = [&] { return col(druhy, QStringLiteral("SumaFakt"), klucZaznamu).toDouble(); };
        ASSERT_NEAR(fakturovane(), ZAPLATENE - PRVY - treti, 0.001);

        // The clerk lowers the first document.
        DokladoveOkno *f = openRow(prvy, tabulka(prvy), klucPrveho);
        ASSERT_NE(f, nullptr);
        type(f, prvy == u"objednavky" ? QStringLiteral("JCENA1") : QStringLiteral("P_DAN"), QString::number(ZNIZENY, 'f', 2));
        ok(f);
        ASSERT_DOUBLE_EQ(col(prvy, QStringLiteral("p_dan"), klucPrveho).toDouble(), ZNIZENY) << boxy();
        EXPECT_NEAR(fakturovane(), ZAPLATENE - ZNIZENY - treti, 0.001);
        EXPECT_NEAR(col(prvy, QStringLiteral("SumaFakt"), klucPrveho).toDouble(), ZNIZENY, 0.001);
        EXPECT_NEAR(col(prvy, QStringLiteral("UhrFakt"), klucPrveho).toDouble(), zaplateneDokladov(prvy).value(klucPrveho), 0.001);
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(druhy) + QStringLiteral(" where pol='637998'")));
        vycisti();
    }
}

// A delete whose shared recomputation fails is undone whole: another process renamed the
// invoices' table, so the recomputation of the documents that shared a payment with the deleted
// one cannot read them. The document stays where it was (none among the deleted), every figure
// of the line's documents as before, and the clerk is told that nothing was stored.
TEST_F(OnePaymentPaidOnce, ADeleteWhoseSharedRecomputationFailsIsUndoneWhole)
{
    const QString druh = QStringLiteral("objednavky"), druhy = QStringLiteral("rozne"), cislo = QStringLiteral("9301");
    ulozDokladPripadu(druh, true, cislo, partner(druh));
    ulozDokladPripadu(druhy, false, cislo, partner(druh));
    inyProcesMusi(faktura(druhy, QStringLiteral("XP1"), cislo, partner(druh)) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(prepocitajDruhy(druh, druhy)) << boxy();
    // Every figure of the line's documents, as stored.
    const auto figury = [&] {
        QList<QVariantList> out;
        for (const char *d : agendy)
            out += rows(QStringLiteral("select tmst, p_dan, SumaFakt, UhrFakt, zvysp_dan from ") + tabulka(QLatin1String(d))
                        + QStringLiteral(" where pol='637999' order by tmst"));
        return out;
    };
    const QList<QVariantList> pred = figury();
    ASSERT_EQ(pred.size(), 2);
    ASSERT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), ZAPLATENE - PRVY, 0.001);

    const QString faktury = acc(QStringLiteral("predpisy"));
    inyProcesMusi(QStringLiteral("alter table ") + faktury + QStringLiteral(" rename to predpisy_inak;\n"));
    positionOn(druh, tabulka(druh), klucPrveho);
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    vymazObnov(reg());
    const std::string ukazane = boxy();
    inyProcesMusi(QStringLiteral("alter table ") + acc(QStringLiteral("predpisy_inak")) + QStringLiteral(" rename to predpisy;\n"));

    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(druh) + QStringLiteral(" where tmst=") + sql::quote(klucPrveho)).toInt(), 1)
        << ukazane;
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(druh) + QStringLiteral("_delete")).toInt(), 0) << ukazane;
    EXPECT_EQ(figury(), pred) << ukazane;
    EXPECT_TRUE(ukazalBox(QStringLiteral("Chyba pri výmaze"), QStringLiteral("Výmaz sa neuskutočnil, nič z neho nebolo uložené"))) << ukazane;
    vycisti();
}

// A delete from the register changes the shares of the documents of other kinds that shared a
// payment with the deleted one, in the delete itself: an order and a miscellaneous document of
// one number and partner paid by one invoice, a contract and a miscellaneous document of one
// number paid by a hand pair. The first kind's document (taking its whole amount) is deleted;
// at once, before any refresh, the other document's paid sum and what the line commits are
// the raw rows'.
TEST_F(OnePaymentPaidOnce, ADeleteSharesAPaymentAnewWithTheDocumentsOfOtherKindsInTheSameWrite)
{
    const struct {
        const char *prvy, *cislo;
        bool rucne;
    } pripadyVymazu[] = {{"objednavky", "9301", false}, {"dod_zmluvy", "N-91", true}};
    const QString druhy = QStringLiteral("rozne");
    for (const auto &c : pripadyVymazu) {
        const QString prvy = QLatin1String(c.prvy), cislo = QLatin1String(c.cislo);
        SCOPED_TRACE(prvy.toStdString());
        if (prvy == u"objednavky")
            ulozObjednavku(tabulka(prvy), klucPrveho, cislo.toInt(), PRVY);
        else
            ulozDoklad(prvy, PRVY, 0, klucPrveho, cislo);
        ulozDoklad(druhy, DRUHY, 0, klucZaznamu, cislo);
        ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druhy) + QStringLiteral(" set rodcis=") + sql::quote(partner(prvy))
                         + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu)));
        inyProcesMusi(riadok(QStringLiteral("DP1"), c.rucne ? QString() : QStringLiteral("XP1"), ZAPLATENE)
                      + (c.rucne ? par(cislo) : faktura(druhy, QStringLiteral("XP1"), cislo, partner(prvy))));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();
        ASSERT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), ZAPLATENE - PRVY, 0.001);

        // The clerk deletes the first kind's document in its register.
        positionOn(prvy, tabulka(prvy), klucPrveho);
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        vymazObnov(reg());
        ASSERT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(prvy) + QStringLiteral(" where tmst=") + sql::quote(klucPrveho)).toInt(), 0)
            << boxy();

        const double zaplateny = zaplateneDokladov(druhy).value(klucZaznamu);
        EXPECT_NEAR(zaplateny, ZAPLATENE, 0.001);
        EXPECT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), zaplateny, 0.001);
        EXPECT_NEAR(col(druhy, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), DRUHY - zaplateny, 0.001);
        // What the line's documents commit as stored, the budget check's sum of them.
        double zavazky = 0;
        for (const char *d : agendy)
            zavazky += value(QStringLiteral("select isnull(sum(case when zvysp_dan>0 then zvysp_dan else 0 end),0) from ")
                             + tabulka(QLatin1String(d)) + QStringLiteral(" where pol='637999'"))
                           .toDouble();
        EXPECT_NEAR(zavazky, zavazkyZRiadkov(), 0.001);
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(prvy) + QStringLiteral("_delete")));
        vycisti();
    }
}

// A delete of a document that an invoice lists beside the documents it still reaches through
// both columns shares the payment anew among those left, in the delete itself: the invoice
// lists orders 9301 and 9302 and names contract Z-91; order 9302 is deleted, and order 9301 and
// the contract are at once paid as the raw rows pay them, the whole payment between them.
TEST_F(OnePaymentPaidOnce, ADeleteSharesAPaymentAnewWhereItsInvoiceStillReachesDocumentsThroughBothColumns)
{
    const Pripad p = Pripad::ZoznamObjednavokAZmluva;
    const QString druh = QStringLiteral("objednavky"), prvy = prvyDruh(druh, p), druhy = druhyDruh(druh, p), treti = tretiDruh(p);
    ulozDvaDoklady(druh, p);
    inyProcesMusi(platby(druh, p));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();
    ASSERT_GT(col(treti, QStringLiteral("UhrFakt"), klucTretieho).toDouble(), 0.0);

    positionOn(treti, tabulka(treti), klucTretieho);
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    vymazObnov(reg());
    ASSERT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(treti) + QStringLiteral(" where tmst=") + sql::quote(klucTretieho)).toInt(), 0)
        << boxy();

    const double prveho = zaplateneDokladov(prvy).value(klucPrveho), druheho = zaplateneDokladov(druhy).value(klucZaznamu);
    EXPECT_NEAR(prveho + druheho, ZAPLATENE, 0.001);
    EXPECT_NEAR(col(prvy, QStringLiteral("UhrFakt"), klucPrveho).toDouble(), prveho, 0.001);
    EXPECT_NEAR(col(druhy, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), druheho, 0.001);
    EXPECT_NEAR(col(druhy, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), DRUHY - druheho, 0.001);
}

// In centre 1105 a document is paid its invoices' total, and its hand pairs' postings on any
// line: a posting of the first document's invoice paired by hand with both documents, and (for
// vouchers) a cash-desk line of the first voucher whose posting is paired by hand with both, pay
// once, through the hand pairs. The documents stand on the line's twin in centre 1105 (the
// budget line 637999 of the centre, 1,200.00), whose drawing is what its documents were paid; the
// check only warns there, and the figure it shows is what the raw rows leave available.
TEST_F(OnePaymentPaidOnce, InCentre1105AHandPairedPostingPaysThroughItsHandPairsAlone)
{
    ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year()).replace(QStringLiteral("'0100'"), QStringLiteral("'1105'"))));
    const QString naRiadku = QStringLiteral(" where pol='637999' and hs='1105'");
    for (Pripad p : {Pripad::FakturaARucnyPar, Pripad::PokladnaARucnyPar, Pripad::FakturaObochStlpcov})
        for (const char *a : agendy) {
            const QString druh = QLatin1String(a);
            if ((p == Pripad::PokladnaARucnyPar && druh != u"platobne") || (p == Pripad::FakturaObochStlpcov && druh == zmluvy))
                continue;
            SCOPED_TRACE(druh.toStdString()
                         + (p == Pripad::PokladnaARucnyPar ? ", cash desk" : p == Pripad::FakturaObochStlpcov ? ", an invoice of both columns" : ", invoice"));
            const QString prvy = prvyDruh(druh, p), druhy = druhyDruh(druh, p);
            ulozDvaDoklady(druh, p);
            for (const QString &k : {prvy, druhy})
                ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(k) + QStringLiteral(" set hs='1105' where pol='637999'")));
            // A posting of the centre elsewhere in the year: the centre's vouchers are paid by the
            // cash desk only where the year has one.
            inyProcesMusi(platby(druh, p) + QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year())
                          + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values"
                                           " ('DX', 'HDX', 1, '611000', '01116', '1105', '501000', '41', '1.1', 0, 'U');\n"));
            ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
            ASSERT_TRUE(prepocitajDruhy(prvy, druhy)) << boxy();

            const QHash<QString, double> zaplatene = zaplateneAkoZRiadkov(prvy, druhy, naRiadku);

            // The line's figures after the budget page's recompute: drawn what its documents were
            // paid, committed what the raw rows leave of them.
            const double cerpanie = zaplatene.value(klucPrveho) + zaplatene.value(klucZaznamu), zavazky = zavazkyZRiadkov();
            ASSERT_TRUE(ROZPOCETCERPANIE());
            ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
            ASSERT_TRUE(ROZPOCETCERPANIE1105());
            const QList<QVariantList> r = rows(QStringLiteral("select rozpocet, cerpanie, objednavky+zmluvy+rozne+platobne from ")
                                               + G_BUDGET_HELPER_TABLE + naRiadku);
            ASSERT_EQ(r.size(), 1);
            EXPECT_DOUBLE_EQ(r[0].value(0).toDouble(), ROZPOCET);
            EXPECT_NEAR(r[0].value(1).toDouble(), cerpanie, 0.001);
            EXPECT_NEAR(r[0].value(2).toDouble(), zavazky, 0.001);

            // The clerk raises the second document: the check shows what the raw rows leave
            // available, and the centre's write is stored with the warning.
            const double volne = ROZPOCET - cerpanie - zavazky - (ZVYSENY - DRUHY);
            ASSERT_LT(volne, 0);
            DokladoveOkno *f = zmena(druhy);
            ASSERT_NE(f, nullptr);
            type(f, druhy == u"objednavky" ? QStringLiteral("JCENA1") : QStringLiteral("P_DAN"), QString::number(ZVYSENY, 'f', 2));
            const std::optional<double> kDispozicii = ok(f);
            ASSERT_TRUE(kDispozicii.has_value()) << boxy();
            EXPECT_NEAR(*kDispozicii, volne, 0.001);
            EXPECT_DOUBLE_EQ(col(druhy, QStringLiteral("p_dan"), klucZaznamu).toDouble(), ZVYSENY) << boxy();
            vycisti();
        }
}

// A money write reads the invoices naming several documents once, as they stand at the write,
// and never takes a read an earlier write made: an invoice naming the first order and a number
// of no document, renamed by the accounting system between two changes of the second order to
// name both, pays the second its share in the second change; a third change, no invoice
// written, reads them again and pays the same; a rename of the invoice that this process made
// and rolled back after a recomputation read it leaves the next change paying as the invoice
// stands, and one by another process back to the first list pays the second nothing in the
// next. Each change's statements are recorded: the invoices naming several documents by each
// pairing column are read in one statement of the write; after each change every order's paid
// and remaining sums are the raw rows'.
TEST_F(OnePaymentPaidOnce, EachWriteReadsTheInvoicesNamingSeveralDocumentsOnceAsTheyStandAtIt)
{
    const QString druh = QStringLiteral("objednavky");
    ulozDvaDoklady(druh, Pripad::FakturaDvochDokladov);
    inyProcesMusi(faktura(druh, QStringLiteral("XP1"), cislo(druh, 1) + QStringLiteral(",9399"))
                  + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), ZAPLATENE));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(prepocitaj(druh)) << boxy();

    // The second order lowered to `suma` through the routine of money writes, as a form's save
    // calls it; how many of the statements it sent read the year's invoices naming several
    // documents by the orders' column, and by the contracts'.
    const auto zmen = [&](double suma) -> std::pair<int, int> {
        ZapisPenazi z;
        z.agenda = druh;
        z.kluc = klucZaznamu;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set p_dan=") + sql::number(suma, 2)
                                     + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu))
                       ? klucZaznamu
                       : QString();
        };
        std::pair<int, int> citania{0, 0};
        sql::setStatementTrace([&citania](const sql::Connection &, sql::TraceKind kind, const QString &text) {
            if (kind != sql::TraceKind::Select || !text.contains(QStringLiteral("predpisy"), Qt::CaseInsensitive))
                return;
            citania.first += text.contains(QStringLiteral("objed like '%,%'"), Qt::CaseInsensitive);
            // The ledger's read takes every invoice naming a contract, lists among them.
            citania.second += text.contains(QStringLiteral("zmluva like '%,%'"), Qt::CaseInsensitive)
                              || text.contains(QStringLiteral("zmluva<>''"), Qt::CaseInsensitive);
        });
        const bool ulozeny = zapisPenazi(z, kontextPenazi(druh)).ulozeny();
        sql::setStatementTrace({});
        EXPECT_TRUE(ulozeny) << boxy();
        EXPECT_DOUBLE_EQ(col(druh, QStringLiteral("p_dan"), klucZaznamu).toDouble(), suma);
        return citania;
    };
    const auto akoZRiadkov = [&](double zaplatenyDruhy) {
        const QHash<QString, double> zaplatene = zaplateneDokladov(druh);
        EXPECT_NEAR(zaplatene.value(klucZaznamu), zaplatenyDruhy, 0.001);
        for (const QString &kluc : {klucPrveho, klucZaznamu}) {
            SCOPED_TRACE(kluc.toStdString());
            EXPECT_NEAR(col(druh, QStringLiteral("UhrFakt"), kluc).toDouble(), zaplatene.value(kluc), 0.001);
            EXPECT_NEAR(col(druh, QStringLiteral("zvysp_dan"), kluc).toDouble(),
                        col(druh, QStringLiteral("p_dan"), kluc).toDouble() - zaplatene.value(kluc), 0.001);
        }
    };

    const std::pair<int, int> raz{1, 1};
    const auto premenuj = [&](const QString &zoznam) -> QString {
        return QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set objed=") + sql::quote(zoznam)
               + QStringLiteral(" where idvl='XP1'");
    };
    EXPECT_EQ(zmen(DRUHY - 50), raz);
    akoZRiadkov(0);
    inyProcesMusi(premenuj(cislo(druh, 1) + u',' + cislo(druh, 2)) + QStringLiteral(";\n"));
    EXPECT_EQ(zmen(DRUHY - 100), raz);
    akoZRiadkov(ZAPLATENE - PRVY);
    EXPECT_EQ(zmen(DRUHY - 150), raz);
    akoZRiadkov(ZAPLATENE - PRVY);

    // This process renames the invoice back, recomputes the second order in that transaction
    // (reading the invoices as renamed), and rolls it all back.
    {
        Transakcia t;
        ASSERT_TRUE(G_SHELL->STMTEXEC(premenuj(cislo(druh, 1) + QStringLiteral(",9399"))));
        CitaniaZapisu citania;
        citania.obaStlpce = true;
        KontextPenazi k = kontextPenazi(druh);
        k.citania = &citania;
        ASSERT_NE(k.prepocty.dokladov, nullptr);
        ASSERT_TRUE(k.prepocty.dokladov->prepocitajDoklady(k, druh, QStringLiteral(" and tmst=") + sql::quote(klucZaznamu))) << boxy();
        sql::Select uhr(*G_WRITE_CONNECTION, QStringLiteral("select UhrFakt from ") + tabulka(druh) + QStringLiteral(" where tmst=")
                                                 + sql::quote(klucZaznamu));
        ASSERT_TRUE(uhr.execute() && uhr.recCount() == 1);
        EXPECT_NEAR(uhr.value(1).toDouble(), 0, 0.001);
        ASSERT_TRUE(t.ROLLBACK());
    }
    EXPECT_EQ(zmen(DRUHY - 160), raz);
    akoZRiadkov(ZAPLATENE - PRVY);
    inyProcesMusi(premenuj(cislo(druh, 1) + QStringLiteral(",9399")) + QStringLiteral(";\n"));
    EXPECT_EQ(zmen(DRUHY - 170), raz);
    akoZRiadkov(0);
    vycisti();
}

} // namespace
