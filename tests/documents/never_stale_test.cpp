// The budget check of a write counts the line as the accounting rows say at that moment,
// never a sum a form loaded or a drawing this workstation drew earlier: a contract, a
// miscellaneous document and a voucher changed while another process booked or reversed a
// payment and stored the recomputed sums; a deleted order restored over a line the
// accounting system has meanwhile spent. The sums stored are compared with the sums worked
// out here from the raw rows.

#include "support/money_line_fixture.h"

namespace {

using namespace moneyline;

class NeverStale : public MoneyLineFixture {};

const char *const druhyDokladov[] = {"dod_zmluvy", "rozne", "platobne"};

TEST_F(NeverStale, AChangeAfterAPaymentBookedAndRecomputedElsewhereCountsWhatIsPaidNow)
{
    int n = 0;
    for (const char *d : druhyDokladov) {
        const QString druh = QLatin1String(d);
        SCOPED_TRACE(d);
        const QString id = QStringLiteral("A") + QString::number(++n);
        agenda_ = druh;
        ulozDoklad(druh, 1000.00, 0);
        ASSERT_TRUE(ROZPOCETCERPANIE());
        DokladoveOkno *f = zmena(druh);
        ASSERT_NE(f, nullptr);
        // While the form is open the accounting system pays 300.00 of the document's
        // invoice, another workstation stores the document's recomputed sums, and this
        // workstation's register draws the line again.
        inyProcesMusi(platba(druh, id, 300.00) + ulozenyPrepocet(druh, 300.00));
        ASSERT_TRUE(ROZPOCETCERPANIE());
        // A change of the text only: 300.00 drawn and 700.00 committed leave 200.00.
        type(f, QStringLiteral("POZN"), QStringLiteral("Len text"));
        const std::optional<double> kDispozicii = ok(f);
        EXPECT_TRUE(f->jeZatvoreny());
        EXPECT_FALSE(f->LZAKAZZAPISU());
        ASSERT_TRUE(kDispozicii.has_value());
        EXPECT_DOUBLE_EQ(*kDispozicii, ROZPOCET - naRiadkuZRiadkov(druh));
        // The sums stored are those of the rows, not those the form loaded.
        EXPECT_DOUBLE_EQ(zaplateneZRiadkov(druh), 300.00);
        EXPECT_DOUBLE_EQ(col(druh, QStringLiteral("UhrFakt"), klucZaznamu).toDouble(), zaplateneZRiadkov(druh));
        EXPECT_DOUBLE_EQ(col(druh, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), 1000.00 - zaplateneZRiadkov(druh));
        EXPECT_EQ(col(druh, QStringLiteral("pozn"), klucZaznamu).toString().trimmed(), QStringLiteral("Len text"));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(druh) + QStringLiteral(" where pol='637999'")));
        inyProcesMusi(QStringLiteral("delete from ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(";\n"));
    }
}

TEST_F(NeverStale, AChangeAfterAPaymentReversedAndRecomputedElsewhereIsRefusedOverTheLine)
{
    int n = 0;
    for (const char *d : druhyDokladov) {
        const QString druh = QLatin1String(d);
        SCOPED_TRACE(d);
        const QString id = QStringLiteral("B") + QString::number(++n);
        agenda_ = druh;
        // 1,100.00 of which 400.00 paid: 400.00 drawn, 700.00 committed, 100.00 free.
        ulozDoklad(druh, 1100.00, 400.00);
        inyProcesMusi(platba(druh, id, 400.00));
        ASSERT_TRUE(ROZPOCETCERPANIE());
        DokladoveOkno *f = zmena(druh);
        ASSERT_NE(f, nullptr);
        // While the form is open the payment is reversed, another workstation stores the
        // recomputed sums, and this workstation's register draws the line again.
        inyProcesMusi(QStringLiteral("delete from ") + acc(QStringLiteral("trans_ro") + year()) +
                      QStringLiteral(" where IDPOLro=") + sql::quote(QStringLiteral("D") + id) + QStringLiteral(";\n") +
                      ulozenyPrepocet(druh, 0));
        ASSERT_TRUE(ROZPOCETCERPANIE());
        // 1,250.00 unpaid on a line of 1,200.00.
        type(f, QStringLiteral("P_DAN"), QStringLiteral("1250"));
        const std::optional<double> kDispozicii = ok(f);
        EXPECT_FALSE(f->jeZatvoreny());
        EXPECT_TRUE(f->LZAKAZZAPISU());
        ASSERT_TRUE(kDispozicii.has_value());
        EXPECT_DOUBLE_EQ(*kDispozicii, -50.00);
        EXPECT_DOUBLE_EQ(col(druh, QStringLiteral("p_dan"), klucZaznamu).toDouble(), 1100.00);
        EXPECT_LE(naRiadkuZRiadkov(druh), ROZPOCET);
        zavriFormulare();
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(druh) + QStringLiteral(" where pol='637999'")));
    }
}

// A lower correction leaves more of the document committed: it is checked against the line
// as the rows say, and a refusal writes nothing and keeps the dialog with the amount typed.
TEST_F(NeverStale, ALowerCorrectionOverTheLineIsRefusedAndOneThatFitsIsStored)
{
    agenda_ = QStringLiteral("rozne");
    // 1,000.00 of which 400.00 counts as paid by its correction; 500.00 posted on the line.
    ulozDoklad(agenda_, 1000.00, 400.00);
    ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(agenda_) + QStringLiteral(" set korekcia=400 where tmst=") + sql::quote(klucZaznamu)));
    inyProcesMusi(zauctovanie(QStringLiteral("K1"), QStringLiteral("500.00")));
    positionOn(agenda_, tabulka(agenda_), klucZaznamu);
    bool stillOpen = false;
    QString kept;
    std::vector<double> kDispozicii;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("0"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
        stillOpen = d.isRunning();
        kept = d[QStringLiteral("SUMA")].text().trimmed();
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("300"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    for (int i = 0; i < 2; ++i)
        presenter_->onDialog([&](gui::DialogWindow &d) {
            if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
                kDispozicii.push_back(k->KDISPOZ().toDouble());
        });
    korekciaZRegistra(reg());
    EXPECT_TRUE(stillOpen);
    // The amount typed stays, shown in the field's format.
    EXPECT_EQ(kept, QStringLiteral("0.00"));
    // 500.00 drawn and 1,000.00 committed leave -300.00; with 300.00 paid, exactly 0.00.
    EXPECT_EQ(kDispozicii, (std::vector<double>{-300.00, 0.00}));
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("korekcia"), klucZaznamu).toDouble(), 300.00);
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), 700.00);
    EXPECT_NEAR(cerpanieZRiadkov() + col(agenda_, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), ROZPOCET, 0.001);
}

// An order deleted earlier and restored: it commits its amount again, checked as a new
// order inside the restore; a refusal leaves it deleted, with the check's dialog.
TEST_F(NeverStale, ARestoreOverALineSpentMeanwhileIsRefusedAndTheOrderStaysDeleted)
{
    struct Pripad {
        const char *nazov;
        double cerpane; // what the accounting system has posted on the line meanwhile
        bool obnovena;
    };
    const Pripad pripady[] = {{"LineSpent", 900.00, false}, {"RoomLeft", 500.00, true}};
    int n = 0;
    for (const Pripad &c : pripady) {
        SCOPED_TRACE(c.nazov);
        const QString key = QStringLiteral("03 Mar 2026 09:00:00:00") + QString::number(n);
        const QString cislo = QString::number(9100 + n);
        ++n;
        const QString zmazane = tabulka(QStringLiteral("objednavky")) + QStringLiteral("_delete");
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + zmazane +
                         QStringLiteral(" (tmst, cislo, rodcis, priezvisko, p_dan, uhrfakt, sumafakt, zvysp_dan, od, sk, tr, pt,"
                                        " pol, hs, ucet, zdroj, kodeu, MesiacPlnenia, chkzverejnit) values (") +
                         sql::quote(key) + u',' + cislo +
                         QStringLiteral(", '1', 'Kancelária Plus s.r.o.', 500, 0, 0, 500, '01', '1', '1', '6', '637999', '0100',"
                                        " '501000', '41', '1.1', 3, '.F.')")));
        inyProcesMusi(QStringLiteral("delete from ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(";\n") +
                      zauctovanie(QStringLiteral("R") + QString::number(n), sql::number(c.cerpane, 2)));
        agenda_ = QStringLiteral("objednavky");
        deleted_ = true;
        positionOn(agenda_, zmazane, key);
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        std::optional<double> kDispozicii;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
                kDispozicii = k->KDISPOZ().toDouble();
        });
        obnovZaznam(reg());
        ASSERT_TRUE(kDispozicii.has_value());
        EXPECT_DOUBLE_EQ(*kDispozicii, ROZPOCET - c.cerpane - 500.00);
        EXPECT_EQ(count(zmazane, QStringLiteral("tmst=") + sql::quote(key)), c.obnovena ? 0 : 1);
        EXPECT_EQ(count(tabulka(agenda_), QStringLiteral("tmst=") + sql::quote(key)), c.obnovena ? 1 : 0);
        // Drawn and committed on the line, from the raw rows, never above its budget.
        EXPECT_LE(cerpanieZRiadkov() +
                      value(QStringLiteral("select isnull(sum(p_dan-isnull(uhrfakt,0)),0) from ") + tabulka(agenda_) +
                            QStringLiteral(" where pol='637999'"))
                          .toDouble(),
                  ROZPOCET);
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(agenda_) + QStringLiteral(" where pol='637999'")));
    }
}

// The line's budget is the accounting system's at the save, never the work table's figure
// of the morning: another process lowers the budget, or removes the line, after the work
// table was filled; a change that fits only the old budget is refused, one that fits the
// new one passes, and a line no longer held is refused with a message.
TEST_F(NeverStale, NeverOverdrawnByABudgetLoweredByAnotherProcessAfterTheWorkTableWasFilled)
{
    const struct {
        const char *nazov;
        const char *zmena; // another process's, on the accounting budget's line
        const char *suma;  // the voucher's new amount
        bool zamietnuta;
        std::optional<double> kDispozicii;
    } pripady[] = {
        {"FitsOnlyTheOldBudget", "update %1 set ru=500 where pol='637999'", "900", true, -400.00},
        {"FitsTheLoweredBudget", "update %1 set ru=500 where pol='637999'", "450", false, 50.00},
        {"LineNoLongerHeld", "delete from %1 where pol='637999'", "450", true, std::nullopt},
    };
    agenda_ = QStringLiteral("platobne");
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDoklad(agenda_, 100.00, 0);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_DOUBLE_EQ(value(QStringLiteral("select rozpocet from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where pol='637999'")).toDouble(),
                         ROZPOCET);
        DokladoveOkno *f = zmena(agenda_);
        ASSERT_NE(f, nullptr);
        inyProcesMusi(QString::fromLatin1(c.zmena).arg(acc(QStringLiteral("rozp2004"))) + QStringLiteral(";\n"));
        type(f, QStringLiteral("P_DAN"), QString::fromLatin1(c.suma));
        const std::optional<double> kDispozicii = ok(f);
        EXPECT_EQ(f->jeZatvoreny(), !c.zamietnuta);
        EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("p_dan"), klucZaznamu).toDouble(), c.zamietnuta ? 100.00 : 450.00);
        if (c.kDispozicii)
            EXPECT_EQ(kDispozicii, c.kDispozicii);
        else
            EXPECT_TRUE(ukazalBox(QStringLiteral("Kontrola v rozpočte"),
                                  QStringLiteral("Rozpočtová položka 637999 01 1 1 6 0100 501000 41 1.1 nie je v rozpočte roku ")))
                << boxy();
        if (c.kDispozicii)
            porovnajPracovnuSRiadkami();
        zavriFormulare();
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(agenda_) + QStringLiteral(" where pol='637999'")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999'")));
        ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())));
    }
}

// A correction above a small document's amount is asked about first and checked like any
// other; the remainder it leaves below 0 is stored as computed but gives the line nothing
// back: a voucher that fits only with it is refused.
TEST_F(NeverStale, NeverOverdrawnByAHigherCorrectionThenADocumentFittingOnlyWithTheNegativeRemainder)
{
    agenda_ = QStringLiteral("rozne");
    ulozDoklad(agenda_, 100.00, 0);
    positionOn(agenda_, tabulka(agenda_), klucZaznamu);
    presenter_->clear();
    double prvaKorekcia = -1;
    bool otvorenaPoNie = false;
    std::optional<double> kDispozicii;
    presenter_->answer(gui::Answer::No);
    presenter_->answer(gui::Answer::Yes);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("1000"));
        gui::testing::click(d[QStringLiteral("BTNOK")]); // "No": nothing written
        otvorenaPoNie = d.isRunning();
        prvaKorekcia = col(agenda_, QStringLiteral("korekcia"), klucZaznamu).toDouble();
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    presenter_->onDialog([&](gui::DialogWindow &d) {
        if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
            kDispozicii = k->KDISPOZ().toDouble();
    });
    korekciaZRegistra(reg());
    EXPECT_TRUE(otvorenaPoNie);
    EXPECT_DOUBLE_EQ(prvaKorekcia, 0.0);
    EXPECT_TRUE(ukazalBox(QStringLiteral("Korekcia"), QStringLiteral("Korekcia 1,000.00 je vyššia ako zostatok dokladu 100.00 (suma dokladu 100.00)"))) << boxy();
    // Checked as every correction is: the document commits nothing now.
    EXPECT_EQ(kDispozicii, std::optional<double>(ROZPOCET));
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("korekcia"), klucZaznamu).toDouble(), 1000.00);
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), -900.00);

    // 1,900.00 on a line of 1,200.00 with nothing drawn: over by 700.00, whatever the
    // miscellaneous document's stored -900.00 says.
    agenda_ = QStringLiteral("platobne");
    ulozDoklad(agenda_, 100.00, 0);
    DokladoveOkno *f = zmena(agenda_);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1900"));
    EXPECT_EQ(ok(f), std::optional<double>(-700.00));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("p_dan"), klucZaznamu).toDouble(), 100.00);
    porovnajPracovnuSRiadkami();
}

// A contract paid beyond its amount: what it paid is the line's drawing, and it commits
// nothing, never less; a voucher that fits only with the overpayment counted as freed is
// refused, one that fits without it passes.
TEST_F(NeverStale, NeverOverdrawnByAnOverpaidContractThenADocumentFittingOnlyWithTheOverpaymentFreed)
{
    agenda_ = QStringLiteral("dod_zmluvy");
    ulozDoklad(agenda_, 100.00, 0);
    inyProcesMusi(platba(agenda_, QStringLiteral("O1"), 150.00));
    ASSERT_TRUE(NASTAVZVYSOKZMLUVY());
    EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("zvysp_dan"), klucZaznamu).toDouble(), -50.00);
    agenda_ = QStringLiteral("platobne");
    ulozDoklad(agenda_, 100.00, 0);
    const struct {
        const char *suma;
        bool zamietnuta;
        double kDispozicii;
    } pripady[] = {{"1100", true, -50.00}, {"1050", false, 0.00}};
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.suma);
        DokladoveOkno *f = zmena(agenda_);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("P_DAN"), QString::fromLatin1(c.suma));
        EXPECT_EQ(ok(f), std::optional<double>(c.kDispozicii));
        EXPECT_EQ(f->jeZatvoreny(), !c.zamietnuta);
        zavriFormulare();
        porovnajPracovnuSRiadkami();
        EXPECT_LE(cerpanieZRiadkov() + zavazkyZRiadkov(), ROZPOCET);
    }
}

// Every hook on the money path fails closed: a save, a restore and a delete with one of them
// left unset are refused with a message that names what is missing, and nothing is written.
TEST_F(NeverStale, NeverOverdrawnWithAMoneyHookLeftUnset)
{
    // (The register's recomputation is not on the money path: a write works its document's
    // and its line's sums out through the line's recomputation, which no work table bounds,
    // and the documents that share a payment with it through the shared payments' one.)
    enum Hook { PrepocetRiadku, PrepocetSpolocnych, PrazdnaKontrola };
    enum Zapis { Ulozenie, Obnova, Vymaz };
    const char *riadku = "Prepočet zostatkov dokladov nie je k dispozícii";
    const char *spolocnych = "Prepočet dokladov so spoločnou platbou nie je k dispozícii";
    const struct {
        const char *nazov;
        Hook hook;
        Zapis zapis;
        const char *text;
    } pripady[] = {
        {"SaveWithoutTheLinesRecomputation", PrepocetRiadku, Ulozenie, riadku},
        {"SaveWithoutTheSharedPaymentsRecomputation", PrepocetSpolocnych, Ulozenie, spolocnych},
        {"SaveWithAnEmptyCheckPutInPlace", PrazdnaKontrola, Ulozenie, "Kontrola v rozpočte nie je nastavená"},
        {"RestoreWithoutTheLinesRecomputation", PrepocetRiadku, Obnova, riadku},
        {"RestoreWithoutTheSharedPaymentsRecomputation", PrepocetSpolocnych, Obnova, spolocnych},
        {"DeleteWithoutTheLinesRecomputation", PrepocetRiadku, Vymaz, riadku},
        {"DeleteWithoutTheSharedPaymentsRecomputation", PrepocetSpolocnych, Vymaz, spolocnych},
    };
    const QString zmazane = tabulka(QStringLiteral("objednavky")) + QStringLiteral("_delete");
    const QString tenKluc = QStringLiteral("tmst=") + sql::quote(klucZaznamu);
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        // What the program registers at start-up (the fixture put the reconciliation in
        // place), then the one recomputation taken out of place for this case.
        registrujKontroly();
        registrujObjednavky();
        registrujRoznePlatobne();
        std::optional<NaMieste<PrepocetDokladov>> bezRiadku;
        std::optional<NaMieste<PrepocetSpolocnychPlatieb>> bezSpolocnych;
        if (c.hook == PrepocetRiadku)
            bezRiadku.emplace(nullptr);
        if (c.hook == PrepocetSpolocnych)
            bezSpolocnych.emplace(nullptr);
        presenter_->clear();
        if (c.zapis == Obnova) {
            // 500.00 on a line of 1,200.00 with nothing drawn: it fits.
            ASSERT_TRUE(exec(QStringLiteral("insert into ") + zmazane +
                             QStringLiteral(" (tmst, cislo, rodcis, priezvisko, p_dan, uhrfakt, sumafakt, zvysp_dan, od, sk, tr, pt,"
                                            " pol, hs, ucet, zdroj, kodeu, MesiacPlnenia, chkzverejnit) values (") +
                             sql::quote(klucZaznamu) +
                             QStringLiteral(", 9200, '1', 'Kancelária Plus s.r.o.', 500, 0, 0, 500, '01', '1', '1', '6', '637999', '0100',"
                                            " '501000', '41', '1.1', 3, '.F.')")));
            agenda_ = QStringLiteral("objednavky");
            deleted_ = true;
            positionOn(agenda_, zmazane, klucZaznamu);
            presenter_->answer(gui::Answer::Yes);
            presenter_->onDialog([](gui::DialogWindow &) {});
            obnovZaznam(reg());
            EXPECT_EQ(count(zmazane, tenKluc), 1);
            EXPECT_EQ(count(tabulka(agenda_), tenKluc), 0);
            deleted_ = false;
        } else if (c.zapis == Vymaz) {
            agenda_ = QStringLiteral("platobne");
            ulozDoklad(agenda_, 100.00, 0);
            positionOn(agenda_, tabulka(agenda_), klucZaznamu);
            presenter_->answer(gui::Answer::Yes);
            vymazZaznam(reg());
            EXPECT_EQ(count(tabulka(agenda_), tenKluc), 1);
            EXPECT_EQ(count(tabulka(agenda_) + QStringLiteral("_delete"), tenKluc), 0);
        } else {
            agenda_ = QStringLiteral("platobne");
            if (c.hook == PrazdnaKontrola)
                nahradKontroluRozpoctu(agenda_, {});
            ulozDoklad(agenda_, 100.00, 0);
            DokladoveOkno *f = zmena(agenda_);
            ASSERT_NE(f, nullptr);
            type(f, QStringLiteral("P_DAN"), QStringLiteral("200"));
            ok(f);
            EXPECT_FALSE(f->jeZatvoreny());
            EXPECT_DOUBLE_EQ(col(agenda_, QStringLiteral("p_dan"), klucZaznamu).toDouble(), 100.00);
            zavriFormulare();
            obnovKontroluRozpoctu(agenda_);
        }
        EXPECT_TRUE(ukazalBox(QStringLiteral("Chyba pri overovaní v rozpočte"), QString::fromUtf8(c.text))) << boxy();
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + zmazane + QStringLiteral(" where pol='637999'")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(agenda_) + QStringLiteral(" where pol='637999'")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(agenda_) + QStringLiteral("_delete where ") + tenKluc));
    }
}

} // namespace
