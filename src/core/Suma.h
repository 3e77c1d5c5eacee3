#pragma once

// An amount held exactly: a whole count of its smallest unit and the number of its decimals.
// The accounting database keeps money with 4 decimals, the documents and the budget with 2,
// the unit prices and line totals of an order with what the orders table keeps them with.
// What the money path decides (the budget check, what a write raises, what is paid) it decides
// on these, never on a double: a figure read from a column or a field becomes a Suma at its
// decimals, and a double again only where it is shown or handed to a field.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

class Suma
{
public:
    // Money with 2 decimals (the documents', the budget's); the database's has 4.
    static constexpr int Doklady = 2;
    static constexpr int Databaza = 4;

    // 0 with the documents' decimals.
    constexpr Suma() = default;

    // `jednotky` of the smallest unit of `desatinne` decimals: zJednotiek(12345, 2) is 123.45.
    static constexpr Suma zJednotiek(qint64 jednotky, int desatinne = Doklady) { return Suma(jednotky, desatinne); }
    // A figure read from a column or a field, rounded to `desatinne` half away from zero on the
    // decimal digits as written (2.675 gives 2.68, as the server rounds money). A figure that is
    // no number, or too large to be an amount, gives 0.
    static Suma zCisla(double hodnota, int desatinne = Doklady);
    // A column's value as the engine gives it: a number, or the text of a numeric column
    // ("1234.5000"); NULL and nothing are 0.
    static Suma zHodnoty(const QVariant &hodnota, int desatinne = Doklady);
    // A number as the program or a stored file wrote it: an optional sign, digits, one decimal
    // point or comma and digits, blanks around. Rounded to `desatinne` half away from zero,
    // exactly; nothing for a text that is no such number. What a clerk typed is read by its
    // field (gui::FieldSpec::parse), which refuses a text that reads at two magnitudes before
    // its figure comes here.
    static std::optional<Suma> zTextu(const QString &text, int desatinne = Doklady);

    qint64 jednotky() const { return jednotky_; }
    int desatinne() const { return desatinne_; }

    // The amount at `desatinne` decimals, rounded half away from zero where it had more.
    Suma zaokruhlena(int desatinne) const;
    // The product (a quantity times a unit price) rounded to `desatinne` half away from zero.
    Suma krat(const Suma &ina, int desatinne) const;

    // The figure as a double, for a field or a display (the nearest double to the amount).
    double cislo() const;
    // The figure with its decimals and a point, as SQL takes it: "-1234.50".
    QString text() const;

    bool jeNula() const { return jednotky_ == 0; }
    bool jeZaporna() const { return jednotky_ < 0; }

    // Sums and differences keep the larger of the two decimals; comparisons align them.
    friend Suma operator+(const Suma &a, const Suma &b);
    friend Suma operator-(const Suma &a, const Suma &b);
    Suma operator-() const { return Suma(-jednotky_, desatinne_); }
    Suma &operator+=(const Suma &b) { return *this = *this + b; }
    Suma &operator-=(const Suma &b) { return *this = *this - b; }
    friend std::strong_ordering operator<=>(const Suma &a, const Suma &b);
    friend bool operator==(const Suma &a, const Suma &b) { return (a <=> b) == 0; }

private:
    constexpr Suma(qint64 jednotky, int desatinne) : jednotky_(jednotky), desatinne_(desatinne) {}

    qint64 jednotky_ = 0;
    int desatinne_ = Doklady;
};

// What is left of an amount that may not go below nothing (a document's commitment).
inline Suma nieMenejAkoNic(const Suma &s)
{
    return s.jeZaporna() ? Suma::zJednotiek(0, s.desatinne()) : s;
}
