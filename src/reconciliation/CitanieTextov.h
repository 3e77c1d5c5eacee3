#pragma once

// The texts and amounts of the accounting rows as the database reads them, for the ledger of
// payments (reconciliation/KnihaPlatieb.h): numbers, invoices' ids and partners without the
// blanks (spaces) around them, a tab, a line break or a non-breaking space counting, compared as
// the office's collation compares (sql::collationKey); amounts in whole cents rounded as the
// statements round; the order in which documents were entered.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <cstddef>
#include <string>
#include <string_view>

namespace sql {
class Select;
}

namespace kniha {

// An amount of the ledger in its scale, `Delitel` of it to the unit: the ledger's two scales
// are told apart by type, and neither passes for the other or for a bare number unsaid.
template <qint64 Delitel>
struct Ciastka {
    qint64 v = 0;
    constexpr Ciastka() = default;
    constexpr explicit Ciastka(qint64 hodnota) : v(hodnota) {}
    friend constexpr auto operator<=>(const Ciastka &, const Ciastka &) = default;
    friend constexpr Ciastka operator+(Ciastka a, Ciastka b) { return Ciastka(a.v + b.v); }
    friend constexpr Ciastka operator-(Ciastka a, Ciastka b) { return Ciastka(a.v - b.v); }
    constexpr Ciastka &operator+=(Ciastka b) { return v += b.v, *this; }
    constexpr Ciastka &operator-=(Ciastka b) { return v -= b.v, *this; }
};
// Cents: what the sharing shares and the documents store.
using Centy = Ciastka<100>;
// Ten-thousandths, the finest the amounts are kept in, so that a sum of them is rounded to the
// cent once, as the statements round a sum.
using Desatisiciny = Ciastka<10000>;

// An amount in cents, rounded half away from zero on its decimal digits as the statements round.
Centy centy(const QVariant &v);
// An amount in ten-thousandths.
Desatisiciny desatinyTisicin(const QVariant &v);
// Ten-thousandths rounded to the cent, half away from zero as the statements round.
Centy naCenty(Desatisiciny d);

// A text without the blanks (spaces) after it, or around it, as the statements' RTrim and
// LTrim take them: a tab, a line break or a non-breaking space stays, and counts (the program's
// one reading of a number, core/CitanieCisla.h).
QString vpravoOrezane(const QString &s);
QString orezaneMedzery(const QString &s);
// A number, an invoice's id or a partner as the statements compare it: without the blanks
// around it, and then as the collation weighs it (sql::collationKey: case and width aside).
QString klucCisla(const QString &s);
// An invoice's id, a journal line's link or a posting's header as a plain = of the statements
// compares it (IDPAR=idvl, IDPOLro=IDdc): by the collation, blanks after it aside, those before
// it counting (sql::collationKey).
QString klucId(const QString &s);

// The order of entry of a document by its key, the server's time stamp "dd Mon yyyy
// hh:mi:ss:mmm": the number its fields make (yyyyMMddhhmissmmm); a key of another form sorts
// after (as the largest number).
qint64 poradieZapisu(const QString &tmst);

// A row's texts as the statements compare them, read without a variant for each: a text of
// ASCII (nearly every key, number and code is one) straight from the row's bytes, any other
// value as it converts; the same either way.
bool asciiText(const sql::Select &q, int i, std::string_view &t);
std::string_view orezaneVpravo(std::string_view t);
std::string_view orezane(std::string_view t);
QString latin1(std::string_view t);
// value(i).toString() without the blanks around it
QString orezanyText(const sql::Select &q, int i);
// value(i) as klucCisla compares it; `vpravo`: blanks on the right aside only.
QString klucStlpca(const sql::Select &q, int i, bool vpravo = false);
// A partner (rodcis, ico) as the statements compare it; a NULL equals no partner, not even
// another NULL (`ziadny`, the side's own mark no key is).
QString partnerStlpca(const sql::Select &q, int i, bool vpravo, QStringView ziadny);
// Appends a column's value as it stands to `ciel`, a NULL as nothing (`jeNull` set); false,
// with nothing appended, for a value that is neither an ASCII text nor NULL, which the caller
// converts as it is.
bool pripojStlpec(const sql::Select &q, int i, std::string &ciel, bool &jeNull);

// A budget line's key as the postings' six key columns hold it (their texts `stlpce`, a line's
// codes each padded to its width and joined as a column stands for them): each column as the
// statements' = compares it with the line's codes (sql::collationKey: blanks after it, letters'
// case and width aside; blanks before it and every other character counting), in their order.
QString klucRiadku(const QStringList &stlpce);
// The columns of a key of ASCII texts are given joined, each ended by this.
inline constexpr char koniecStlpca = '\x1f';

// The key (klucRiadku) of the columns of ASCII texts `latin` (each ended by koniecStlpca), the
// same copy as the last one given where they are the same, so that the many documents and
// postings of one budget line hold one copy of its key.
class Posledny
{
public:
    const QString &kluc(const std::string &latin);

private:
    bool mam_ = false;
    std::string latin_;
    QString kluc_;
};

// The numbers a pairing column names: a list's elements each trimmed of blanks (an empty one
// names nothing, one named twice once), or the one number; each as written (`cisla`) and as
// compared (`kluce`, klucCisla).
struct CislaStlpca {
    QStringList cisla;
    QStringList kluce;
    bool zoznam = false;
    QString jedno; // the one number as it compares with a document's: objed trimmed on the right only
};

// The numbers of the column `text` (a contract column where `zmluva`).
CislaStlpca cislaStlpca(const QString &text, bool zmluva);

} // namespace kniha
