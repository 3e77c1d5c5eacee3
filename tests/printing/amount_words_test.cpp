// The amount in words: the spelled euros and cents of a voucher, the limits, the lower-case
// installations and the two-line form.

#include "core/Funkcie.h"
#include "platform/gui/testing.h"
#include "printing/SlovomSuma.h"

#include <gtest/gtest.h>

namespace {

// Holds the program title and office name at a test's value for one scope. The destructor puts the
// old values back even when a failed ASSERT leaves the test early, so no title leaks into the next
// test.
struct TitleGuard
{
    // Both copies are taken by member initialisers, which run before the constructor body
    // overwrites the globals.
    QString saved = G_APP_TITLE;
    QString savedOffice = G_OFFICE_NAME;
    // Start-up puts the installation name at the title's beginning.
    explicit TitleGuard(const QString &title) { G_APP_TITLE = G_OFFICE_NAME = title; }
    ~TitleGuard() { G_APP_TITLE = saved; G_OFFICE_NAME = savedOffice; }
};

// One call of slovomSuma and the text it must return.
struct Case
{
    // A QVariant, so that whole numbers, fractions, text and an invalid value fit in one table.
    QVariant amount;
    // The text in brackets follows the words with its own leading blank: 5 with "[ Eur]" gives
    // "PÄŤ Eur". Without brackets nothing is added.
    QString x3;
    QString expected;
};

TEST(AmountWords, OneLineFormAsTheVoucherPrintsIt)
{
    // The case of the words depends on how the title begins, so the table sets a title that gives
    // capitals.
    TitleGuard title(QStringLiteral("Objednávky Sedlava"));
    const Case cases[] = {
        {0, u"[ Eur]"_qs, u" "_qs},
        {1, u"[ Eur]"_qs, u"JEDEN Eur"_qs},
        {2, u"[ Eur]"_qs, u"DVA Eur"_qs},
        {5, u"[ Eur]"_qs, u"PÄŤ Eur"_qs},
        {10, u"[ Eur]"_qs, u"DESAŤ Eur"_qs},
        {11, u"[ Eur]"_qs, u"JEDENÁSŤ Eur"_qs},
        {19, u"[ Eur]"_qs, u"DEVÄŤNÁSŤ Eur"_qs},
        {20, u"[ Eur]"_qs, u"DVADSAŤ Eur"_qs},
        {21, u"[ Eur]"_qs, u"DVADSAŤJEDEN Eur"_qs},
        {99, u"[ Eur]"_qs, u"DEVÄŤDESIATDEVÄŤ Eur"_qs},
        {100, u"[ Eur]"_qs, u"JEDNOSTO Eur"_qs},
        {101, u"[ Eur]"_qs, u"JEDNOSTOJEDEN Eur"_qs},
        {110, u"[ Eur]"_qs, u"JEDNOSTODESAŤ Eur"_qs},
        {200, u"[ Eur]"_qs, u"DVESTO Eur"_qs},
        {999, u"[ Eur]"_qs, u"DEVÄŤSTODEVÄŤDESIATDEVÄŤ Eur"_qs},
        {1000, u"[ Eur]"_qs, u"JEDENTISÍC Eur"_qs},
        {1001, u"[ Eur]"_qs, u"JEDENTISÍCJEDEN Eur"_qs},
        {2000, u"[ Eur]"_qs, u"DVETISÍC Eur"_qs},
        {2500, u"[ Eur]"_qs, u"DVETISÍCPÄŤSTO Eur"_qs},
        {1234, u"[ Eur]"_qs, u"JEDENTISÍCDVESTOTRIDSAŤŠTYRI Eur"_qs},
        {10000, u"[ Eur]"_qs, u"DESAŤTISÍC Eur"_qs},
        {11000, u"[ Eur]"_qs, u"JEDENÁSŤTISÍC Eur"_qs},
        {12345, u"[ Eur]"_qs, u"DVANÁSŤTISÍCTRISTOŠTYRIDSAŤPÄŤ Eur"_qs},
        {21000, u"[ Eur]"_qs, u"DVADSAŤJEDENTISÍC Eur"_qs},
        {22000, u"[ Eur]"_qs, u"DVADSAŤDVATISÍC Eur"_qs},
        {30005, u"[ Eur]"_qs, u"TRIDSAŤTISÍCPÄŤ Eur"_qs},
        {100000, u"[ Eur]"_qs, u"JEDNOSTOTISÍC Eur"_qs},
        {101000, u"[ Eur]"_qs, u"JEDNOSTOJEDENTISÍC Eur"_qs},
        {102000, u"[ Eur]"_qs, u"JEDNOSTODVATISÍC Eur"_qs},
        {110000, u"[ Eur]"_qs, u"JEDNOSTODESAŤTISÍC Eur"_qs},
        {120000, u"[ Eur]"_qs, u"JEDNOSTODVADSAŤTISÍC Eur"_qs},
        {999999, u"[ Eur]"_qs, u"DEVÄŤSTODEVÄŤDESIATDEVÄŤTISÍCDEVÄŤSTODEVÄŤDESIATDEVÄŤ Eur"_qs},
        // cut, not rounded
        {21.99, u"[ Eur]"_qs, u"DVADSAŤJEDEN Eur"_qs},
        // a value between 0 and 1 leaves the words empty
        {0.5, u"[ Eur]"_qs, u" Eur"_qs},
        // below 0: its size in words after "MÍNUS"
        {-5, u"[ Eur]"_qs, u"MÍNUS PÄŤ Eur"_qs},
        {-1234.5, u"[ Eur]"_qs, u"MÍNUS JEDENTISÍCDVESTOTRIDSAŤŠTYRI Eur"_qs},
        {5, u"[ cent]"_qs, u"PÄŤ cent"_qs},
        {56, u"[ cent]"_qs, u"PÄŤDESIATŠESŤ cent"_qs},
        {0, u"[ cent]"_qs, u" "_qs},
        {2500, u"x3"_qs, u"DVETISÍCPÄŤSTO"_qs},
        // not a number: the same orderly blank as an amount of 0
        {u"abc"_qs, u"[ Eur]"_qs, u" "_qs},
        {QVariant(), u"[ Eur]"_qs, u" "_qs},
    };
    gui::testing::TestPresenter presenter;
    for (const Case &c : cases)
        EXPECT_EQ(slovomSuma(c.amount, c.x3, 100), c.expected) << c.amount.toString().toStdString();
    // The limit of 100 is well above the longest text here (999999 takes 57 characters with "
    // Eur"), and zero, negative and non-numeric amounts do not warn either.
    EXPECT_TRUE(presenter.boxes().empty());
}

TEST(AmountWords, AboveTheMaximumWarnsAndSaysSo)
{
    gui::testing::TestPresenter presenter;
    // The maximum is compared before the cents are cut: 999999.5 is refused, although 999999 is
    // still spelled out in the table above.
    for (const double amount : {1000000.0, 999999.5}) {
        presenter.clear();
        EXPECT_EQ(slovomSuma(amount, u"[ Eur]"_qs, 100), u"!!! Prekročené maximum"_qs);
        // An ASSERT, because the next lines index the first box.
        ASSERT_EQ(presenter.boxes().size(), 1u);
        EXPECT_EQ(presenter.boxes()[0].caption, u"Upozornenie"_qs);
        EXPECT_EQ(presenter.boxes()[0].text, u"!!! Prekročené maximum 999999"_qs);
    }
}

// Only the start of the title counts: "Lindavka - objednávky" gives lower case, while "Mesto
// Lindavka" keeps capitals. The bracketed text is never changed, so " Eur" and " EUR" come back as
// passed. Each title has its own block, so that it is restored before the next is set.
TEST(AmountWords, LowerCaseInstallationsByTheTitlesBeginning)
{
    {
        TitleGuard title(QStringLiteral("Lindavka - objednávky"));
        EXPECT_EQ(slovomSuma(2500, u"[ Eur]"_qs, 100), u"dvetisícpäťsto Eur"_qs);
    }
    {
        TitleGuard title(QStringLiteral("Harvino"));
        EXPECT_EQ(slovomSuma(12000, u"[ EUR]"_qs, 100), u"dvanásťtisíc EUR"_qs);
    }
    {
        TitleGuard title(QStringLiteral("Mesto Lindavka"));
        EXPECT_EQ(slovomSuma(2500, u"[ Eur]"_qs, 100), u"DVETISÍCPÄŤSTO Eur"_qs);
    }
}

// The limit only triggers a warning and cuts nothing: 777777 gives 57 characters against a limit
// of 20, and the whole text is both returned and used as the box's caption.
TEST(AmountWords, LongerThanTheLimitWarnsAndKeepsTheWholeText)
{
    TitleGuard title(QStringLiteral("Objednávky"));
    gui::testing::TestPresenter presenter;
    EXPECT_EQ(slovomSuma(777777, u"[ Eur]"_qs, 20), u"SEDEMSTOSEDEMDESIATSEDEMTISÍCSEDEMSTOSEDEMDESIATSEDEM Eur"_qs);
    ASSERT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(presenter.boxes()[0].caption, u"SEDEMSTOSEDEMDESIATSEDEMTISÍCSEDEMSTOSEDEMDESIATSEDEM Eur"_qs);
    EXPECT_EQ(presenter.boxes()[0].text,
              u"UPOZORNENIE : Dĺžka textu je väčšia ako vymedzená dĺžka v tlačovom vzore"_qs);
}

TEST(AmountWords, TwoLineForm)
{
    TitleGuard title(QStringLiteral("Objednávky"));
    struct Line
    {
        // The number before the comma picks the line, the one after it is the line's width in
        // characters; the bracketed text is optional here too.
        QString x3;
        QString expected;
        bool widthWarning;
    };
    const Line lines[] = {
        {u"1,30[ Eur]"_qs, u"JEDNOSTODVADSAŤTRITISÍC Eur"_qs, false},
        {u"2,30[ Eur]"_qs, u"ŠTYRISTOPÄŤDESIATŠESŤ Eur"_qs, false},
        {u"1,20[ Eur]"_qs, u"JEDNOSTO Eur"_qs, false},
        {u"2,20[ Eur]"_qs, u"DVADSAŤTRITISÍCŠTYRISTOPÄŤDESIATŠESŤ Eur"_qs, true},
        {u"1,30"_qs, u"JEDNOSTODVADSAŤTRITISÍC"_qs, false},
    };
    gui::testing::TestPresenter presenter;
    for (const Line &l : lines) {
        // Boxes add up in the presenter, so they are cleared for the count to belong to this line
        // alone.
        presenter.clear();
        EXPECT_EQ(slovomSuma(123456, l.x3, 100), l.expected) << l.x3.toStdString();
        ASSERT_EQ(presenter.boxes().size(), l.widthWarning ? 1u : 0u) << l.x3.toStdString();
        if (l.widthWarning) {
            EXPECT_EQ(presenter.boxes()[0].caption, l.expected);
            // This wording belongs to the width given in x3; the overall limit of 100, which has
            // its own message, is not reached here.
            EXPECT_EQ(presenter.boxes()[0].text, u"UPOZORNENIE : Dĺžka textu je väčšia ako parameter dĺžky"_qs);
        }
    }
}

} // namespace
