// What the ten-line and the fifteen-line order forms do alike, run over both: the system's
// budget check refusing an overdraft of a new order, a change of an order whose budget line
// left the budget, and a picture of the filled form.

#include "order_fixture.h"

#include <type_traits>

namespace {

// What a form's tests need to know of it: its item lines, and its office's order 1 with the
// budget line that order is on.
template <class FORM>
struct Objednavka {
    static constexpr bool patnast = std::is_same_v<FORM, W_OBJEDNAVKY15>;
    static constexpr int riadky = patnast ? 15 : 10;
    static constexpr const char *pol = patnast ? "635002" : "633006";
    static constexpr const char *popis = patnast ? "Údržba výpočtovej techniky" : "Všeobecný materiál";
    static constexpr const char *obrazok = patnast ? "order_form15.png" : "order_form.png";
};

} // namespace

template <class FORM>
class OrderForms : public OrderFormFixture<FORM> {};

using ObeFormy = ::testing::Types<W_OBJEDNAVKY, W_OBJEDNAVKY15>;
TYPED_TEST_SUITE(OrderForms, ObeFormy);

TYPED_TEST(OrderForms, TheBudgetCheckRefusesAnOverdraftAndTheNewRowIsGone)
{
    registrujObjednavky(); // the system's budget check in place of the test's
    this->underAccountingControl();
    const int pred = this->count(this->objednavky());
    // The form's last item line carries the amount.
    const int n = Objednavka<TypeParam>::riadky;
    TypeParam *f = this->openNew();
    ASSERT_NE(f, nullptr);
    this->vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    this->riadokPolozky(f, n, QStringLiteral("Nábytok do celej budovy"), QStringLiteral("1000"), QStringLiteral("ks"),
                        QStringLiteral("99999"));
    const auto ok = [](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); };
    this->presenter_->onDialog(ok);
    this->presenter_->onDialog(ok);
    f->runCommand(26624);
    EXPECT_EQ(this->presenter_->dialogsRun(), 1);
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(this->count(this->objednavky()), pred);
    EXPECT_TRUE(this->refreshes.empty());
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET%1").arg(n)).toString(), QStringLiteral("Nábytok do celej budovy"));
    // A modest order on the same line passes the check.
    this->type(f, QStringLiteral("MNOZSTVO%1").arg(n), QStringLiteral("1"));
    this->type(f, QStringLiteral("JCENA%1").arg(n), QStringLiteral("10"));
    f->runCommand(26624);
    EXPECT_EQ(this->presenter_->dialogsRun(), 2);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(this->count(this->objednavky()), pred + 1);
    ASSERT_EQ(this->refreshes.size(), 1u);
    EXPECT_DOUBLE_EQ(this->col(QStringLiteral("zvysp_dan"), QStringLiteral("tmst=") +
                                                                sql::quote(this->refreshes[0].toString()))
                         .toDouble(),
                     10.0);
}

// A unit price typed and left shows as the form shows every price, with its two decimals:
// what stands in the field is what is stored.
TYPED_TEST(OrderForms, ATypedPriceShowsWithItsDecimalsOnceLeft)
{
    const struct {
        const char *napisane;
        const char *zobrazene;
        double ulozene;
    } pripady[] = {{"11", "11.00", 11.0}, {"12,5", "12.50", 12.5}, {"1 250,5", "1,250.50", 1250.5}, {"0.3", "0.30", 0.3}};
    TypeParam *f = this->openNew();
    ASSERT_NE(f, nullptr);
    this->vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    int n = 0;
    for (const auto &p : pripady) {
        ++n;
        this->riadokPolozky(f, n, QStringLiteral("Položka %1").arg(n), QStringLiteral("1"), QStringLiteral("ks"),
                            QString::fromUtf8(p.napisane));
        EXPECT_EQ(this->c(f, QStringLiteral("JCENA%1").arg(n)).text(), QString::fromUtf8(p.zobrazene)) << p.napisane;
    }
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(this->refreshes.size(), 1u);
    const QString w = QStringLiteral("tmst=") + sql::quote(this->refreshes[0].toString());
    n = 0;
    for (const auto &p : pripady) {
        ++n;
        EXPECT_DOUBLE_EQ(this->col(QStringLiteral("jcena%1").arg(n), w).toDouble(), p.ulozene) << p.napisane;
    }
}

// The list "Zmeny sumy objednávky" holds the changes of the open order's own total: a change
// lists the order's, a copy (a new order, whose total was never changed) none.
TYPED_TEST(OrderForms, TheTotalsChangesListedAreTheOpenOrdersOwn)
{
    const QString key = this->col(QStringLiteral("tmst"), QStringLiteral("cislo=1")).toString();
    ASSERT_TRUE(this->exec(QStringLiteral("insert into ObjUpravySumy") + this->suffix() + QStringLiteral(" values (")
                           + sql::quote(key) + QStringLiteral(",120.00,'03.02.") + this->year() + QStringLiteral("')")));
    const struct {
        bool kopia;
        int riadky;
    } pripady[] = {{false, 1}, {true, 0}};
    for (const auto &p : pripady) {
        TypeParam *f = this->openRow(1, p.kopia);
        ASSERT_NE(f, nullptr);
        const gui::Control &zmeny = this->c(f, QStringLiteral("UPRAVYSUMYVIEW"));
        EXPECT_EQ(zmeny.rowCount(), p.riadky) << (p.kopia ? "copy" : "change");
        if (p.riadky > 0) {
            EXPECT_EQ(zmeny.cellText(0, QStringLiteral("POVSUMA")), QStringLiteral("        120.00"));
        }
        f->runCommand(26623);
        ASSERT_TRUE(f->jeZatvoreny());
    }
}

TYPED_TEST(OrderForms, AChangeOfAnOrderWhoseLineLeftTheBudgetKeepsItsStoredDescription)
{
    using O = Objednavka<TypeParam>;
    const QString popis = QString::fromUtf8(O::popis);
    ASSERT_TRUE(this->exec(QStringLiteral("delete from ") + this->accountingDatabase() +
                           QStringLiteral(".dbo.rozp2004 where pol=") + sql::quote(QLatin1String(O::pol))));
    TypeParam *f = this->openRow(1, false);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(this->presenter_->boxes().size(), 1u);
    EXPECT_EQ(this->presenter_->boxes()[0].text.trimmed(), QStringLiteral("Neexistuje v rozpočte"));
    EXPECT_TRUE(f->CMBROZP().toString().startsWith(QLatin1String(O::pol) + u' ' + popis + QStringLiteral("   ")))
        << f->CMBROZP().toString().toStdString();
    this->type(f, QStringLiteral("POZN"), QStringLiteral("Doplnená poznámka"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(this->col(QStringLiteral("pozn"), QStringLiteral("cislo=1")).toString(), QStringLiteral("Doplnená poznámka"));
    EXPECT_EQ(this->col(QStringLiteral("cmbRozp"), QStringLiteral("cislo=1")).toString().trimmed(), popis);
}

TYPED_TEST(OrderForms, FilledFormScreenshot)
{
    TypeParam *f = this->openRow(1, false);
    ASSERT_NE(f, nullptr);
    this->screenshot(f, QLatin1String(Objednavka<TypeParam>::obrazok));
}
