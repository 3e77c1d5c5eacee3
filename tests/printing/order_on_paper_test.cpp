// An order as the paper shows it: a long text part goes on from page to page inside the
// printable area, never under the page header or over the footer; an office without an
// archive root at this workstation still prints; a ten-line order of large quantities is
// printed through the SQL work table.

#include "print_routes.h"

#include <QHash>

namespace {

constexpr double unitsPerMm = 720.0 / 25.4;

QStringList slova(const QString &text)
{
    static const QRegularExpression medzery(QStringLiteral("\\s+"));
    return text.split(medzery, Qt::SkipEmptyParts);
}

// A text part of about `length` characters of distinct words, some of them long.
QString dlhyText(int length)
{
    const QStringList kmene = {QStringLiteral("Nábrežie"), QStringLiteral("údržba"), QStringLiteral("Žilina"),
                               QStringLiteral("čerpadlo"), QStringLiteral("oprava"),
                               QStringLiteral("vzduchotechnických")};
    QString t = QStringLiteral("Začiatok");
    for (int i = 0; t.size() < length; ++i)
        t += (i % 97 == 96 ? QStringLiteral("\r\n") : QStringLiteral(" ")) + kmene[i % kmene.size()]
             + QString::number(i).rightJustified(4, u'0');
    return t;
}

bool jeHlavicka(report::BandKind k)
{
    return k == report::BandKind::Title || k == report::BandKind::Subtitle || k == report::BandKind::PageInfo;
}

class OrderOnPaperTest : public PrintRoutesFixture {
protected:
    void zmenObjednavku(const QString &set)
    {
        ASSERT_TRUE(exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set ") + set
                         + QStringLiteral(" where cislo=1")));
    }

    // Every page's body stands between its page header and the rule above its footer, the
    // footer inside the paper's bottom margin; the words of the body, page after page.
    QStringList slovaNaPapieri(int bottomMarginMm)
    {
        QStringList out;
        EXPECT_FALSE(pages_.isEmpty());
        for (const report::Page &page : pages_) {
            double hlavicka = 0;
            const report::Band *pata = nullptr;
            for (const report::Band &b : page.bands) {
                if (jeHlavicka(b.kind))
                    hlavicka = qMax(hlavicka, b.y + b.height);
                if (b.kind == report::BandKind::PageFooter)
                    pata = &b;
            }
            EXPECT_NE(pata, nullptr) << "page " << page.number;
            if (!pata)
                continue;
            EXPECT_LE(pata->y + pata->height, paper_.height() - bottomMarginMm * unitsPerMm + 0.01)
                << "page " << page.number;
            // The footer's rule stands a third of its line above it.
            const double spodok = pata->y - pata->height * 0.3;
            bool prvy = true;
            for (const report::Band &b : page.bands) {
                if (jeHlavicka(b.kind) || b.kind == report::BandKind::PageFooter)
                    continue;
                // The column captions under the page header belong to it.
                if (b.kind == report::BandKind::ColumnHeader && prvy && b.y < hlavicka + 1) {
                    hlavicka = b.y + b.height;
                    continue;
                }
                prvy = false;
                EXPECT_GE(b.y, hlavicka - 0.01) << "page " << page.number << ": " << b.text.left(60).toStdString();
                EXPECT_LE(b.y + b.height, spodok + 0.01)
                    << "page " << page.number << " of " << pages_.size() << ": " << b.text.left(60).toStdString();
                out << slova(b.text);
            }
        }
        return out;
    }
};

} // namespace

// 7,000 and 20,000 characters of a textual order through the report route: the text goes on
// from the first page onto as many pages as it needs, every word once, each page's header and
// footer repeated and nothing printed past them.
TEST_F(OrderOnPaperTest, TextualOrdersOf7000And20000CharactersPrintedOnThePage)
{
    for (const int dlzka : {7000, 20000}) {
        SCOPED_TRACE(dlzka);
        const QString text = dlhyText(dlzka);
        zmenObjednavku(QStringLiteral("chktextova='.T.', textovacast=") + sql::quote(text));
        vytlac(Cesta::PriamaRpt, tmst(1), false);
        ASSERT_GE(pages_.size(), dlzka / 7000 + 1);
        // The definition's bottom margin is 15 mm.
        const QStringList naPapieri = slovaNaPapieri(15);
        QHash<QString, int> pocet;
        for (const QString &w : naPapieri)
            ++pocet[w];
        QStringList chyby;
        for (const QString &w : slova(text))
            if (pocet.value(w) != 1)
                chyby << QStringLiteral("%1 (%2×)").arg(w).arg(pocet.value(w));
        EXPECT_TRUE(chyby.isEmpty()) << chyby.mid(0, 20).join(QStringLiteral(", ")).toStdString();
        // The first page carries the text's beginning, not only the supplier's block.
        int naPrvej = 0;
        for (const report::Band &b : pages_.first().bands)
            if (b.kind == report::BandKind::ReportHeader)
                naPrvej += b.lines;
        EXPECT_GT(naPrvej, 30);
        // Every page repeats its header and its footer.
        for (const report::Page &page : pages_) {
            QStringList pata;
            for (const report::Band &b : page.bands)
                if (b.kind == report::BandKind::PageFooter)
                    pata << b.text.trimmed();
            EXPECT_EQ(pata, QStringList{QStringLiteral("Strana %1 z %2").arg(page.number).arg(pages_.size())});
            EXPECT_TRUE(page.lines().join(u'\n').contains(QStringLiteral("Objednávka č. 1/"))) << page.number;
        }
    }
}

// An office files its printed orders in the archive, and this workstation's INI names no
// archive root: the order prints and is shown on every route, and the clerk is told once that
// it was not filed and which setting names the root.
TEST_F(OrderOnPaperTest, AWorkstationWithoutAnArchiveRootPrintsOnEveryRoute)
{
    G_DMS = QStringLiteral("c:\\archiv");
    g_objednavkyIni.remove(QStringLiteral("DMS"));
    QDir().mkpath(filePath(QStringLiteral("drive_c/archiv/objednavky/")) + year());
    for (const Cesta cesta : kCesty) {
        SCOPED_TRACE(nazov(cesta));
        QStringList spravy;
        const QString vytlacene = vytlac(cesta, tmst(1), false, &spravy);
        EXPECT_TRUE(vytlacene.contains(QStringLiteral("Kancelária Plus s.r.o."))) << vytlacene.toStdString();
        if (cesta == Cesta::PriamaRpt) {
            EXPECT_TRUE(spravy.isEmpty()) << spravy.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(spravy.size(), 1) << spravy.join(u'\n').toStdString();
        EXPECT_TRUE(spravy.first().contains(QStringLiteral("do archívu dokumentov sa však neuložil"))) << spravy.first().toStdString();
        EXPECT_TRUE(spravy.first().contains(QStringLiteral("DMS v objednavky.ini"))) << spravy.first().toStdString();
    }
    // Nothing reached the archive's folder or its records.
    EXPECT_TRUE(QDir(filePath(QStringLiteral("drive_c/archiv/objednavky/")) + year())
                    .entryList(QDir::Files)
                    .isEmpty());
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")), 0);
}

// Ten lines whose quantities sum to 150,000.50 (the form's total takes eight digits) print
// through the SQL work table: each quantity in its line and the total whole.
TEST_F(OrderOnPaperTest, TenLineOrderOfQuantitiesSummingTo150000Point50PrintedThroughSql)
{
    G_QUANTITY_DECIMALS = 2;
    QString set;
    for (int i = 1; i <= 10; ++i)
        set += QStringLiteral("predmet%1='Dlažba %1', mnozstvo%1=%2, mj%1='m2', jcena%1=1, spolu%1=%2, ")
                   .arg(i)
                   .arg(i == 10 ? QStringLiteral("15000.5") : QStringLiteral("15000"));
    zmenObjednavku(set + QStringLiteral("chktextova='.F.', mnozstvo11=150000.5, p_dan=150000.5"));
    const QString vytlacene = vytlac(Cesta::SqlWord, tmst(1), false);
    const QVariantMap riadok = pracovnyRiadok();
    EXPECT_EQ(riadok.value(QStringLiteral("mnozstvo11")).toString().trimmed(), QStringLiteral("150000.50"));
    EXPECT_EQ(riadok.value(QStringLiteral("mnozstvo10")).toString().trimmed(), QStringLiteral("15000.50"));
    EXPECT_EQ(riadok.value(QStringLiteral("mnozstvo1")).toString().trimmed(), QStringLiteral("15000.00"));
    EXPECT_TRUE(vytlacene.contains(QStringLiteral("15000.50"))) << vytlacene.toStdString();
    EXPECT_TRUE(vytlacene.contains(QStringLiteral("Dlažba 10"))) << vytlacene.toStdString();
}
