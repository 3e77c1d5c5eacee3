// What the clerk wrote is what the paper says, on every route an order can take: a long text
// part, a long ordering party beside the supplier's street, a long item text and quantities
// with decimals are printed whole, every word of them once, nothing printed over another
// text, and the quantities as they are stored.

#include "print_routes.h"

#include <QHash>

namespace {

// The words of a printed text (blanks, tabs and line ends between them) and how often each
// stands there.
QHash<QString, int> slova(const QString &text)
{
    static const QRegularExpression medzery(QStringLiteral("\\s+"));
    QHash<QString, int> out;
    for (const QString &w : text.split(medzery, Qt::SkipEmptyParts))
        ++out[w];
    return out;
}

// A text part of exactly `length` characters of distinct words, one of its blanks the 254th
// character, where the SQL work table cuts its first piece.
QString textObjednavky(int length)
{
    const QStringList kmene = {QStringLiteral("Nábrežie"), QStringLiteral("údržba"), QStringLiteral("Žilina"),
                               QStringLiteral("čerpadlo"), QStringLiteral("oprava"), QStringLiteral("kotolňa")};
    for (int posun = 0;; ++posun) {
        QString t = QStringLiteral("Objednávame") + QString(posun, u'x');
        for (int i = 0; t.size() < length; ++i)
            t += u' ' + kmene[i % kmene.size()] + QString::number(i).rightJustified(3, u'0');
        t = t.left(length);
        if (t.back() == u' ')
            t.back() = u'y';
        if (t.at(253) == u' ')
            return t;
    }
}

class PrintedWholeTest : public PrintRoutesFixture {
protected:
    // Every word of the texts stands in the printed text as often as it stands in them, on
    // top of the times it stood there printed without them.
    static void celeSlova(Cesta cesta, const QString &bez, const QString &vytlacene, const QStringList &texty)
    {
        const QHash<QString, int> pred = slova(bez);
        const QHash<QString, int> po = slova(vytlacene);
        const QHash<QString, int> zdroj = slova(texty.join(u' '));
        QStringList chyby;
        for (auto it = zdroj.cbegin(); it != zdroj.cend(); ++it)
            if (po.value(it.key()) != pred.value(it.key()) + it.value())
                chyby << QStringLiteral("%1 (%2×, expected %3×)")
                             .arg(it.key())
                             .arg(po.value(it.key()))
                             .arg(pred.value(it.key()) + it.value());
        EXPECT_TRUE(chyby.isEmpty()) << nazov(cesta) << ": " << chyby.join(QStringLiteral(", ")).toStdString() << " in\n"
                                     << vytlacene.toStdString();
    }

    // On the report route no band's texts overlap on the paper: each cell's lines stand in
    // their own part of the band.
    void nicPrekryte(Cesta cesta)
    {
        if (cesta != Cesta::PriamaRpt)
            return;
        ASSERT_FALSE(pages_.isEmpty());
        for (const report::Page &page : pages_)
            for (const report::Band &band : page.bands) {
                if (band.kind != report::BandKind::ReportHeader && band.kind != report::BandKind::ReportFooter)
                    continue;
                ASSERT_LE(band.cells.size(), 2);
                if (band.cells.size() == 2) {
                    const report::Cell &l = band.cells[0], &r = band.cells[1];
                    EXPECT_LE(l.offset + l.chars, r.offset) << band.text.toStdString();
                    for (const QString &line : l.text.split(u'\n'))
                        EXPECT_LE(line.size(), l.chars) << line.toStdString();
                    for (const QString &line : r.text.split(u'\n'))
                        EXPECT_LE(line.size(), r.chars) << line.toStdString();
                }
            }
    }

    void zmenObjednavku(const QString &set)
    {
        ASSERT_TRUE(exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set ") + set
                         + QStringLiteral(" where cislo=1")));
    }

    // The demo order 1 printed by the route as the first change leaves it, then as the second
    // leaves it: the text without the texts tried, and with them.
    std::pair<QString, QString> predAPo(Cesta cesta, const QString &bez, const QString &s)
    {
        zmenObjednavku(bez);
        const QString pred = vytlac(cesta, tmst(1), false);
        zmenObjednavku(s);
        return {pred, vytlac(cesta, tmst(1), false)};
    }
};

} // namespace

TEST_F(PrintedWholeTest, TextualOrderOf1199CharactersPrintedWholeOnEveryRoute)
{
    const QString text = textObjednavky(1199);
    ASSERT_EQ(text.size(), 1199);
    for (const Cesta cesta : kCesty) {
        const auto [bez, vytlacene] = predAPo(cesta, QStringLiteral("chktextova='.T.', textovacast=''"),
                                              QStringLiteral("textovacast=") + sql::quote(text));
        celeSlova(cesta, bez, vytlacene, {text});
        nicPrekryte(cesta);
    }
}

TEST_F(PrintedWholeTest, OrderingPartyOf96CharactersBesideTheSupplierStreetPrintedWholeOnEveryRoute)
{
    const QString objednava =
        QStringLiteral("Dr. Radoslava Kováčiková-Mrázová, referentka oddelenia výstavby, územného plánovania, investícií");
    const QString ulica = QStringLiteral("Nábrežie armádneho generála Ludvíka Svobodu 1234/56");
    const QString oddelenie = QStringLiteral("Mestská časť Bratislava-Podunajské Biskupice, IČO: 00603520");
    ASSERT_EQ(objednava.size(), 96);
    ASSERT_EQ(oddelenie.size(), 59);
    for (const Cesta cesta : kCesty) {
        G_PRINT_DEPARTMENT = QStringLiteral("Odd");
        zmenObjednavku(QStringLiteral("ulica='', cmbOdberatel=''"));
        const QString bez = vytlac(cesta, tmst(1), false);
        G_PRINT_DEPARTMENT = oddelenie;
        zmenObjednavku(QStringLiteral("ulica=") + sql::quote(ulica) + QStringLiteral(", cmbOdberatel=")
                       + sql::quote(objednava));
        const QString vytlacene = vytlac(cesta, tmst(1), false);
        // The department stands in the page header and in the buyer's block alike.
        const int kolko = slova(vytlacene).value(QStringLiteral("Bratislava-Podunajské"));
        EXPECT_GE(kolko, 1) << nazov(cesta);
        QStringList texty = {ulica, objednava};
        for (int i = 0; i < kolko; ++i)
            texty << oddelenie;
        celeSlova(cesta, bez, vytlacene, texty);
        nicPrekryte(cesta);
    }
}

TEST_F(PrintedWholeTest, ItemTextOf182CharactersPrintedWholeOnEveryRoute)
{
    const QString predmet = QStringLiteral(
        "Servis klimatizačných jednotiek v zasadacej miestnosti na prízemí, výmena filtrov, doplnenie chladiva R32, "
        "kontrola tesnosti potrubia, čistenie výparníka a kondenzátora, revízia 2026");
    ASSERT_EQ(predmet.size(), 182);
    for (const Cesta cesta : kCesty) {
        const auto [bez, vytlacene] =
            predAPo(cesta, QStringLiteral("predmet1='Servis'"), QStringLiteral("predmet1=") + sql::quote(predmet));
        // "Servis" stood there already.
        celeSlova(cesta, bez, vytlacene, {predmet.mid(7)});
        EXPECT_EQ(slova(vytlacene).value(QStringLiteral("Servis")), slova(bez).value(QStringLiteral("Servis")))
            << nazov(cesta);
        // The line keeps its amount beside its text.
        EXPECT_FALSE(riadkySo(vytlacene, QStringLiteral("79.00")).isEmpty()) << nazov(cesta) << '\n'
                                                                              << vytlacene.toStdString();
    }
}

// 1.5 m and 0.5 m are printed as 1.50 and 0.50 beside their line totals on every route, at an
// office that shows quantities as whole numbers: the printed line multiplies out. The ten-line
// order first, then the fifteen-line order of the installation that keeps them.
TEST_F(PrintedWholeTest, QuantitiesOfFifteenLineOrderPrintedWholeOnEveryRoute)
{
    G_QUANTITY_DECIMALS = 0;
    const auto over = [this](bool patnast, const QString &key) {
        for (const Cesta cesta : kCesty) {
            const QString vytlacene = vytlac(cesta, key, patnast);
            SCOPED_TRACE(std::string(nazov(cesta)) + (patnast ? ", 15 lines" : ", 10 lines"));
            for (const auto &[suma, mnozstvo] : {std::pair{"15.00", "1.50"}, std::pair{"4.20", "0.50"}}) {
                const QStringList riadky = riadkySo(vytlacene, QString::fromLatin1(suma));
                ASSERT_FALSE(riadky.isEmpty()) << vytlacene.toStdString();
                EXPECT_TRUE(riadky.first().contains(QString::fromLatin1(mnozstvo))) << riadky.first().toStdString();
            }
            if (patnast && cesta == Cesta::PriamaRpt) {
                EXPECT_EQ(riadkySo(vytlacene, QStringLiteral("Množstvo spolu")), QStringList{QStringLiteral("Množstvo spolu: 2.00")});
            }
            // The SQL route's total quantity with the quantities' decimals, as the others.
            if (patnast && cesta == Cesta::SqlWord) {
                EXPECT_EQ(pracovnyRiadok().value(QStringLiteral("mnozstvosp")).toString().trimmed(), QStringLiteral("2.00"));
            }
        }
    };
    zmenObjednavku(QStringLiteral("mnozstvo1=1.5, jcena1=10, spolu1=15, mnozstvo2=0.5, jcena2=8.4, spolu2=4.2, "
                                  "mnozstvo3=0, jcena3=0, spolu3=0, predmet3='', mnozstvo11=2, p_dan=19.2"));
    over(false, tmst(1));

    patnastRiadkov();
    ASSERT_FALSE(HasFatalFailure());
    const QString key = QStringLiteral("08 Jan 2026 09:11:00:007");
    ASSERT_TRUE(exec(QStringLiteral("insert into objednavky") + suffix()
                     + QStringLiteral(" (tmst, rodcis, priezvisko, ulica, pscmesto, cislo, DatVystav, p_dan, mnozstvospolu, "
                                      "chktextova, chkzverejnit, idzverejnene, vystavovatel, cmbRozp, predmet1, mnozstvo1, "
                                      "mj1, jcena1, spolu1, predmet2, mnozstvo2, mj2, jcena2, spolu2) values (")
                     + sql::quote(key)
                     + QStringLiteral(", '6', 'IT Servis Dunaj s.r.o.', 'Mlynské nivy 70', '821 05 Bratislava', 7, "
                                      "'08.01.2026', 19.2, 2, '.F.', '.F.', 0, 'Peter Horváth', 'Údržba', 'Kábel UTP', "
                                      "1.5, 'm', 10, 15, 'Lišta', 0.5, 'm', 8.4, 4.2)")));
    over(true, key);
}

namespace {

// An office whose orders table keeps unit prices with four decimals while the setting of
// four decimals is off: the form shows and stores 1.2345, and every route prints 1.2345 beside
// it (never the setting's 1.23), so that the quantity times the printed price gives the
// printed line.
TEST_F(PrintedWholeTest, APriceIsPrintedAsStored)
{
    G_UNIT_PRICE_4_DECIMALS = false;
    G_UNIT_PRICE_3_DECIMALS = false;
    for (const char *stlpec : {"jcena1", "jcena2"})
        ASSERT_TRUE(exec(QStringLiteral("alter table objednavky") + suffix() + QStringLiteral(" alter column ")
                         + QLatin1String(stlpec) + QStringLiteral(" numeric(12,4)")));
    G_SHELL->zistiStlpceObjednavok();
    zmenObjednavku(QStringLiteral("mnozstvo1=2, jcena1=1.2345, spolu1=2.47, mnozstvo2=4, jcena2=0.125, spolu2=0.5, "
                                  "mnozstvo3=0, jcena3=0, spolu3=0, predmet3='', mnozstvo11=6, p_dan=2.97"));
    for (const Cesta cesta : kCesty) {
        SCOPED_TRACE(nazov(cesta));
        const QString vytlacene = vytlac(cesta, tmst(1), false);
        for (const auto &[spolu, cena] : {std::pair{"2.47", "1.2345"}, std::pair{"0.50", "0.1250"}}) {
            const QStringList riadky = riadkySo(vytlacene, QString::fromLatin1(cena));
            ASSERT_EQ(riadky.size(), 1) << vytlacene.toStdString();
            EXPECT_TRUE(riadky.first().contains(QString::fromLatin1(spolu))) << riadky.first().toStdString();
        }
    }
}

} // namespace
