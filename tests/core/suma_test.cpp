// The exact amount: how it reads a figure or a text, rounds half away from zero as the server
// rounds money, and adds and compares amounts of different decimals without a binary
// remainder. Every expected figure is written out as a decimal count of the unit.

#include "core/Suma.h"
#include "platform/gui/field_spec.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SumaTest, ReadsATextWithACommaOrAPointAndRoundsHalfAwayFromZero)
{
    struct Pripad {
        const char *text;
        int desatinne;
        std::optional<qint64> jednotky; // none: no number
    };
    const Pripad pripady[] = {
        {"1234,5", 2, 123450},
        {" 1234.50 ", 2, 123450},
        {"-0,125", 2, -13}, // half away from zero, below zero as well
        {"2.675", 2, 268},  // not 2.67 as the nearest double would give
        {"1.00499", 2, 100},
        {",5", 2, 50},
        {"+7", 0, 7},
        {"12.34565", 4, 123457}, // the database's four decimals
        {"-0.00005", 4, -1},
        {"007.10", 2, 710},
        {"12,345.6", 2, std::nullopt}, // two separators: the program never writes that
        {"1 234", 2, std::nullopt},
        {"12 ks", 2, std::nullopt},
        {"", 2, std::nullopt},
        {"-", 2, std::nullopt},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.text);
        const std::optional<Suma> s = Suma::zTextu(QString::fromUtf8(p.text), p.desatinne);
        ASSERT_EQ(s.has_value(), p.jednotky.has_value());
        if (s) {
            EXPECT_EQ(s->jednotky(), *p.jednotky);
            EXPECT_EQ(s->desatinne(), p.desatinne);
        }
    }
}

TEST(SumaTest, ReadsAFigureAtItsDecimalsAsWritten)
{
    struct Pripad {
        double cislo;
        int desatinne;
        qint64 jednotky;
    };
    const Pripad pripady[] = {
        {2.675, 2, 268},
        {1.005, 2, 101},
        {-1.005, 2, -101},
        {0.1 + 0.2, 2, 30},
        {-2.5, 0, -3},
        {1234.56785, 4, 12345679},
        {99999999999.99, 2, 9999999999999},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.cislo);
        EXPECT_EQ(Suma::zCisla(p.cislo, p.desatinne).jednotky(), p.jednotky);
    }
    // A column's value: a number, the text of a numeric column, NULL.
    EXPECT_EQ(Suma::zHodnoty(QVariant(QStringLiteral("1234.5050")), 2).jednotky(), 123451);
    EXPECT_EQ(Suma::zHodnoty(QVariant(12.5), 4).jednotky(), 125000);
    EXPECT_EQ(Suma::zHodnoty(QVariant(QMetaType::fromType<double>()), 2).jednotky(), 0);
    EXPECT_EQ(Suma::zHodnoty(QVariant(), 2), Suma());
}

TEST(SumaTest, RoundsToTwoAndFourDecimalsAndMultipliesAQuantityByAPrice)
{
    struct Pripad {
        qint64 jednotky;
        int z, na;
        qint64 vysledok;
    };
    const Pripad pripady[] = {
        {12345, 4, 2, 123}, {12350, 4, 2, 124}, {-12350, 4, 2, -124}, {-12349, 4, 2, -123},
        {15, 1, 4, 15000},  {5, 2, 0, 0},       {50, 2, 0, 1},        {-50, 2, 0, -1},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.jednotky);
        const Suma s = Suma::zJednotiek(p.jednotky, p.z).zaokruhlena(p.na);
        EXPECT_EQ(s.jednotky(), p.vysledok);
        EXPECT_EQ(s.desatinne(), p.na);
    }
    // 3 pieces at 0.3333 are 0.9999, a line total of two decimals 1.00; 1.5 m at 1.05 is 1.575,
    // 1.58; the largest quantity the form takes at the largest price keeps every digit.
    EXPECT_EQ(Suma::zJednotiek(300).krat(Suma::zJednotiek(3333, 4), 2), Suma::zJednotiek(100));
    EXPECT_EQ(Suma::zJednotiek(150).krat(Suma::zJednotiek(105), 2), Suma::zJednotiek(158));
    EXPECT_EQ(Suma::zJednotiek(-150).krat(Suma::zJednotiek(105), 2), Suma::zJednotiek(-158));
    EXPECT_EQ(Suma::zJednotiek(9999999999).krat(Suma::zJednotiek(9999999999, 4), 4).text(),
              QStringLiteral("99999999980000.0000"));
}

TEST(SumaTest, AddsAndComparesAmountsOfDifferentDecimalsExactly)
{
    // Ten times 0.10 is 1.00, where the doubles make 0.9999999999999999.
    Suma s;
    for (int i = 0; i < 10; ++i)
        s += Suma::zCisla(0.1);
    EXPECT_EQ(s, Suma::zJednotiek(100));
    EXPECT_EQ(s.cislo(), 1.0);

    const Suma doklad = Suma::zJednotiek(1000);               // 10.00
    const Suma rozpis = Suma::zJednotiek(50, Suma::Databaza); // 0.0050
    EXPECT_EQ((doklad + rozpis).text(), QStringLiteral("10.0050"));
    EXPECT_EQ((rozpis - doklad).text(), QStringLiteral("-9.9950"));
    EXPECT_EQ(Suma::zJednotiek(150), Suma::zJednotiek(15000, 4));
    EXPECT_LT(Suma::zJednotiek(123), Suma::zJednotiek(12301, 4));
    EXPECT_GT(Suma::zJednotiek(-1, 4), Suma::zJednotiek(-1));
    EXPECT_EQ(nieMenejAkoNic(Suma::zJednotiek(-5)), Suma());
    EXPECT_EQ(nieMenejAkoNic(Suma::zJednotiek(5)), Suma::zJednotiek(5));

    // As SQL takes it and as a field shows it: the same figure.
    const struct {
        qint64 jednotky;
        int desatinne;
        const char *text;
    } texty[] = {{-5, 2, "-0.05"}, {0, 4, "0.0000"}, {12345, 0, "12345"}, {123456789, 2, "1234567.89"}};
    for (const auto &t : texty) {
        const Suma a = Suma::zJednotiek(t.jednotky, t.desatinne);
        EXPECT_EQ(a.text(), QLatin1String(t.text));
        EXPECT_EQ(a.cislo(), QString::fromLatin1(t.text).toDouble());
    }
}

// What a clerk types reaches the amount through the field's reader, which refuses a text that
// reads at two magnitudes; what it takes is the amount typed.
TEST(SumaTest, ATypedAmountComesThroughItsFieldWhichRefusesTwoReadings)
{
    const gui::FieldSpec pole(QStringLiteral("P_DAN"), u'N', 14, 2, QStringLiteral("99999999999.99"));
    const gui::ParseResult a = pole.parse(QStringLiteral("1 234,5"));
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    EXPECT_EQ(Suma::zHodnoty(a.value, 2), Suma::zJednotiek(123450));
    const gui::ParseResult b = pole.parse(QStringLiteral("2,500"));
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(b.twoReadings);
    EXPECT_TRUE(b.error.contains(QStringLiteral("2,50"))) << b.error.toStdString();
    EXPECT_TRUE(b.error.contains(QStringLiteral("2500"))) << b.error.toStdString();
}

} // namespace
