// The ledger's sharing on plain values, with no database: each case's documents, invoices,
// counted postings, hand pairs and cash-desk lines written out, and what each document is paid
// and invoiced worked out by hand from the rule: the documents a payment reaches share it in
// order (agenda: orders, contracts, miscellaneous documents, vouchers; then the place the list
// or the sorted hand pairs give their number; then the order of entry), each up to what is
// still unpaid of its own amount, the last whatever is left; a document of centre 1105 is paid
// its invoices' totals less the postings that pay otherwise.

#include "reconciliation/RozdeleniePlatieb.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace kniha;

const QString L1 = QStringLiteral("0100|1|A"), L2 = QStringLiteral("0200|1|A"), L3 = QStringLiteral("0300|1|A"),
              L5 = QStringLiteral("0500|1|1105"), L6 = QStringLiteral("0600|1|A");

// A document of `agenda` of the number, amount (in cents) and line, entered `poradie`-th.
Doklad doklad(MiestoAgendy agenda, const char *cislo, qint64 suma, const QString &riadok, qint64 poradie, bool centrum1105 = false)
{
    Doklad d;
    d.agenda = agenda;
    d.cislo = QString::fromLatin1(cislo);
    d.tmst = QStringLiteral("K") + QString::number(poradie);
    d.suma = Centy(suma);
    d.riadok = riadok;
    d.poradie = poradie;
    d.centrum1105 = centrum1105;
    return d;
}

// An invoice of the total (in cents) naming in its order column `objed` and its contract column
// `zmluva`, paid and in state "U", with the documents it names.
Faktura faktura(const char *id, const char *objed, const char *zmluva, qint64 spolu, std::vector<Menovany> menovane)
{
    Faktura f;
    f.id = QString::fromLatin1(id);
    f.objed = cislaStlpca(QString::fromLatin1(objed), false);
    f.zmluva = cislaStlpca(QString::fromLatin1(zmluva), true);
    f.partner = QStringLiteral("P") + f.id;
    f.spolu = Centy(spolu);
    f.spoluPresne = Desatisiciny(spolu * 100);
    f.uhradena = f.stavU = true;
    f.menovane = std::move(menovane);
    return f;
}

// A counted posting of the journal line `riadok` of the amount (in cents) on the budget line.
Rozpis rozpis(const char *riadok, qint64 suma, const QString &linka, const char *faktura = "", const char *pokladna = "")
{
    Rozpis r;
    r.riadokDennika = QString::fromLatin1(riadok);
    r.hlavicka = QStringLiteral("H");
    r.porro = 1;
    r.kluc = rozpisKluc(klucId(r.riadokDennika), klucId(r.hlavicka), r.porro);
    r.riadok = linka;
    r.suma = Centy(suma);
    if (*faktura)
        r.faktury << QString::fromLatin1(faktura);
    if (*pokladna) {
        r.pokladne << QString::fromLatin1(pokladna);
        r.pokladneKluce << klucCisla(r.pokladne.constFirst());
    }
    return r;
}

struct Pripad {
    const char *nazov;
    std::function<Platby()> platby;
    std::vector<qint64> zaplatene, fakturovane; // by document, worked out by hand
};

TEST(LedgerSharing, TheSharingWorksInMemory)
{
    const std::vector<Pripad> pripady{
        // Invoice F1 names the list "101,102" (orders of 1,000 and 800); its postings of 1,000
        // (line J1) and 600 (J2) on their line. J1: order 101, first in the list, takes its
        // 1,000, order 102 the nothing left. J2: order 101 has nothing unpaid, order 102, the
        // last, takes 600. Invoiced: the list's postings, 1,600, shared the same way.
        {"a list",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Objednavky, "101", 100000, L1, 1), doklad(MiestoAgendy::Objednavky, "102", 80000, L1, 2)};
             p.faktury = {faktura("F1", "101,102", "", 160000, {{false, 0, 0}, {false, 1, 1}})};
             p.rozpisy = {rozpis("J1", 100000, L1, "F1"), rozpis("J2", 60000, L1, "F1")};
             p.rozpisyFaktur.insert(QStringLiteral("F1"), Desatisiciny(1600 * 10000));
             p.riadkyFaktur.insert(QStringLiteral("F1"), {L1});
             return p;
         },
         {100000, 60000},
         {100000, 60000}},
        // The list's order 102 entered before 101 changes nothing: the list's place comes first.
        {"a list, its second number entered first",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Objednavky, "101", 100000, L1, 2), doklad(MiestoAgendy::Objednavky, "102", 80000, L1, 1)};
             p.faktury = {faktura("F1", "101,102", "", 160000, {{false, 0, 0}, {false, 1, 1}})};
             p.rozpisy = {rozpis("J1", 100000, L1, "F1")};
             p.rozpisyFaktur.insert(QStringLiteral("F1"), Desatisiciny(1000 * 10000));
             p.riadkyFaktur.insert(QStringLiteral("F1"), {L1});
             return p;
         },
         {100000, 0},
         {100000, 0}},
        // Invoice F2 names order 201 (500) by objed and contract Z7 (1,000) by zmluva: its
        // posting of 900 goes to the order first (agendas' order), 500, and the contract, the
        // last, takes 400; its total of 900 is invoiced the same way.
        {"both columns",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Zmluvy, "Z7", 100000, L1, 1), doklad(MiestoAgendy::Objednavky, "201", 50000, L1, 2)};
             p.faktury = {faktura("F2", "201", "Z7", 90000, {{false, 1, 0}, {true, 0, 0}})};
             p.rozpisy = {rozpis("J1", 90000, L1, "F2")};
             return p;
         },
         {40000, 50000},
         {40000, 50000}},
        // A posting of 300 (no invoice) named by the hand pairs "302" and "301": the
        // miscellaneous document 301 (200) and order 302 (100) on its line. The order comes
        // first whatever the numbers' order: it takes its 100, the document the 200 left.
        // Nothing is invoiced.
        {"hand pairs",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Rozne, "301", 20000, L2, 1), doklad(MiestoAgendy::Objednavky, "302", 10000, L2, 2)};
             p.rozpisy = {rozpis("J3", 30000, L2)};
             p.pary.insert(rozpisKluc(klucId(QStringLiteral("J3")), klucId(QStringLiteral("H")), 1), {QStringLiteral("302"), QStringLiteral("301")});
             p.dokladyParov.insert(QStringLiteral("301"), {0});
             p.dokladyParov.insert(QStringLiteral("302"), {1});
             return p;
         },
         {20000, 10000},
         {0, 0}},
        // A cash-desk line of symbol 55 with a posting of 400 on the line of two vouchers P55
        // (250 entered first, 300 entered later) and of a voucher P55 on another line: the
        // first takes its 250, the later one, the last, the 150 left; the other line's none.
        {"the cash desk",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Platobne, "P55", 30000, L3, 2), doklad(MiestoAgendy::Platobne, "P55", 25000, L3, 1),
                          doklad(MiestoAgendy::Platobne, "P55", 25000, L6, 3)};
             p.rozpisy = {rozpis("J4", 40000, L3, "", "P55")};
             p.poukazky.insert(klucCisla(QStringLiteral("P55")), {0, 1, 2});
             return p;
         },
         {15000, 25000, 0},
         {0, 0, 0}},
        // Order 501 of centre 1105 (1,000), named by invoice F5 of 700: F5's posting of 200 on
        // another line pays nobody (an invoice naming one number pays the centre by its total);
        // its posting of 100 named by the hand pair "999" pays order 999 (50) on its line all
        // of it. Order 501 is paid the total less that posting, 600, and invoiced the 700.
        {"centre 1105",
         [] {
             Platby p;
             p.doklady = {doklad(MiestoAgendy::Objednavky, "501", 100000, L5, 1, true), doklad(MiestoAgendy::Objednavky, "999", 5000, L6, 2)};
             p.faktury = {faktura("F5", "501", "", 70000, {{false, 0, 0}})};
             p.rozpisy = {rozpis("J5", 20000, L6, "F5"), rozpis("J6", 10000, L6, "F5")};
             p.pary.insert(rozpisKluc(klucId(QStringLiteral("J6")), klucId(QStringLiteral("H")), 1), {QStringLiteral("999")});
             p.dokladyParov.insert(QStringLiteral("999"), {1});
             return p;
         },
         {60000, 10000},
         {70000, 0}},
    };
    const auto vCentoch = [](const std::vector<Centy> &v) {
        std::vector<qint64> out;
        for (const Centy c : v)
            out.push_back(c.v);
        return out;
    };
    for (const Pripad &c : pripady) {
        const Rozuctovanie r = rozuctuj(c.platby());
        EXPECT_EQ(vCentoch(r.zaplatene), c.zaplatene) << c.nazov;
        EXPECT_EQ(vCentoch(r.fakturovane), c.fakturovane) << c.nazov;
    }
}

// The documents sharing a payment by any route are one group, and the numbers naming them with
// them; a document no payment reaches is a group of its own.
TEST(LedgerSharing, TheDocumentsAPaymentReachesAreOneGroupInMemory)
{
    Platby p;
    p.doklady = {doklad(MiestoAgendy::Objednavky, "101", 100000, L1, 1), doklad(MiestoAgendy::Objednavky, "102", 80000, L1, 2),
                 doklad(MiestoAgendy::Objednavky, "103", 80000, L1, 3)};
    p.faktury = {faktura("F1", "101,102", "", 160000, {{false, 0, 0}, {false, 1, 1}})};
    p.rozpisy = {rozpis("J1", 100000, L1, "F1")};
    const Rozuctovanie r = rozuctuj(p);
    EXPECT_EQ(r.skupiny[0], r.skupiny[1]);
    EXPECT_NE(r.skupiny[0], r.skupiny[2]);
    EXPECT_EQ(r.skupinyCisel.value(QStringLiteral("102"), -1), r.skupiny[0]);
    EXPECT_EQ(r.skupinyKlucov.value(klucCisla(QStringLiteral("101")), -1), r.skupiny[0]);
}

} // namespace
