// What a printed order adds up to, on every route it can take: through the SQL work table and
// the Word template, through the local merge table and the Word template, and through the
// local merge table and the report definition. Every line that has an amount is printed,
// its text empty or not, and the total printed is the order's stored total, for the ten-line
// and the fifteen-line order alike.

#include "print_routes.h"

namespace {

class PrintedTotalTest : public PrintRoutesFixture {
protected:
    // The total stands beside its label "Spolu" (in the same line, or in the table cell
    // just before it).
    static void overTotal(const QString &text, const QString &total, Cesta cesta)
    {
        const QStringList lines = text.split(u'\n');
        bool labelled = false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(total))
                labelled = labelled || lines[i].contains(QStringLiteral("Spolu"))
                           || (i > 0 && lines[i - 1].trimmed().startsWith(QStringLiteral("Spolu")));
        EXPECT_TRUE(labelled) << nazov(cesta) << ": the total " << total.toStdString() << " is not the printed total in\n"
                              << text.toStdString();
    }
};

} // namespace

TEST_F(PrintedTotalTest, PrintedTotalIsTheOrdersWhenALineHasNoText)
{
    // The demo order 1: 79.00 + 55.50 + 22.50 = 157.00; its second line loses its text.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set predmet2='' where cislo=1"));
    for (const Cesta cesta : kCesty) {
        const QString text = vytlac(cesta, tmst(1), false);
        for (const char *amount : {"79.00", "55.50", "22.50"})
            EXPECT_FALSE(riadkySo(text, QString::fromLatin1(amount)).isEmpty())
                << nazov(cesta) << ": line " << amount << " missing in\n" << text.toStdString();
        overTotal(text, QStringLiteral("157.00"), cesta);
        // Not the sum of the lines that have a text.
        EXPECT_TRUE(riadkySo(text, QStringLiteral("101.50")).isEmpty()) << nazov(cesta) << '\n' << text.toStdString();
    }
}

TEST_F(PrintedTotalTest, PrintedTotalIsTheOrdersForFifteenLines)
{
    patnastRiadkov();
    ASSERT_FALSE(HasFatalFailure());
    // Fifteen lines of 100.25 + i each (line 12 without a text), 1 623.75 in all.
    QString columns = QStringLiteral("tmst, rodcis, priezvisko, ulica, pscmesto, cislo, DatVystav, p_dan, mnozstvospolu, "
                                     "chktextova, chkzverejnit, idzverejnene, vystavovatel, cmbRozp");
    QString values = QStringLiteral("'08 Jan 2026 09:11:00:007', '6', 'IT Servis Dunaj s.r.o.', 'Mlynské nivy 70', "
                                    "'821 05 Bratislava', 7, '08.01.2026', 1623.75, 15, '.F.', '.F.', 0, 'Peter Horváth', "
                                    "'Údržba výpočtovej techniky'");
    for (int i = 1; i <= 15; ++i) {
        columns += QStringLiteral(", predmet%1, mnozstvo%1, mj%1, jcena%1, spolu%1").arg(i);
        values += QStringLiteral(", '%1', 1, 'ks', %2.25, %2.25")
                      .arg(i == 12 ? QString() : QStringLiteral("Položka %1").arg(i))
                      .arg(100 + i);
    }
    ASSERT_TRUE(exec(QStringLiteral("insert into objednavky") + suffix() + QStringLiteral(" (") + columns
                     + QStringLiteral(") values (") + values + u')'));
    const QString key = QStringLiteral("08 Jan 2026 09:11:00:007");
    for (const Cesta cesta : kCesty) {
        const QString text = vytlac(cesta, key, true);
        for (int i = 1; i <= 15; ++i)
            EXPECT_FALSE(riadkySo(text, QStringLiteral("%1.25").arg(100 + i)).isEmpty())
                << nazov(cesta) << ": line " << i << " missing in\n" << text.toStdString();
        // The report's total carries the thousands grouping of its lines.
        overTotal(text, cesta == Cesta::PriamaRpt ? QStringLiteral("1,623.75") : QStringLiteral("1623.75"), cesta);
    }
}
