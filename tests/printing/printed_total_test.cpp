// What a printed order adds up to, on every route it can take: through the SQL work table and
// the Word template, through the local merge table and the Word template, and through the
// local merge table and the report definition. Every line that has an amount is printed,
// its text empty or not, and the total printed is the order's stored total, for the ten-line
// and the fifteen-line order alike.

#include "print_fixture.h"

#include "platform/report/preview.h"
#include "printing/TlacPriama.h"

#include "support/test_paths.h"

namespace {

enum class Cesta { SqlWord, PriamaWord, PriamaRpt };

const char *nazov(Cesta c)
{
    switch (c) {
    case Cesta::SqlWord:
        return "SQL + Word";
    case Cesta::PriamaWord:
        return "priama + Word";
    case Cesta::PriamaRpt:
        return "priama + RPT";
    }
    return "";
}

class PrintedTotalTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
        QDir().mkpath(filePath(QStringLiteral("drive_c/tlac/hrmtlac")));
        // The shipped report definitions in the template folder, as an office installs them.
        const QString from = testpaths::sourceDir() + QStringLiteral("/data/templates/reports/Objed/");
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + name, filePath(QStringLiteral("drive_c/vzory/Objed/")) + name);
    }

    // Prints the order by the route and returns what the printed document says.
    QString vytlac(Cesta cesta, const QString &key, bool patnast)
    {
        shown_.files.clear();
        presenter_->clear();
        G_PRINT_THROUGH_SQL = cesta == Cesta::SqlWord;
        G_TEMPLATE_TYPE = cesta == Cesta::PriamaRpt ? QStringLiteral("RPT") : QStringLiteral("DOC");
        QString text;
        presenter_->onDialog([&text](gui::DialogWindow &d) {
            if (auto *preview = dynamic_cast<report::PreviewWindow *>(&d))
                for (const report::Page &page : preview->report().pages())
                    text += page.lines().join(u'\n') + u'\n';
        });
        const QString caption = QStringLiteral("Tlač objednávky");
        switch (cesta) {
        case Cesta::SqlWord:
            EXPECT_TRUE(patnast ? BTNTLAC15CEZSQL(key) : BTNTLACCEZSQL(key));
            break;
        case Cesta::PriamaWord:
        case Cesta::PriamaRpt:
            EXPECT_TRUE(patnast ? tlacPriama15Zaznamu(caption, key) : tlacPriamaZaznamu(caption, key));
            break;
        }
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        if (cesta != Cesta::PriamaRpt) {
            EXPECT_EQ(shown_.files.size(), 1) << nazov(cesta);
            text = docxText(shown_.files.value(0));
        }
        return text;
    }

    // The printed lines that carry the amount; the total's line is the one that says so.
    static QStringList riadkySo(const QString &text, const QString &amount)
    {
        QStringList out;
        for (const QString &line : text.split(u'\n'))
            if (line.contains(amount))
                out << line;
        return out;
    }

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

const Cesta kCesty[] = {Cesta::SqlWord, Cesta::PriamaWord, Cesta::PriamaRpt};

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
    QFile script(officedata::schemaDir() + QStringLiteral("/orders15_year.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ASSERT_TRUE(runScript(QString::fromUtf8(script.readAll())));
    G_OFFICE_NAME = QStringLiteral("Harvino");
    G_SHELL->zistiStlpceObjednavok();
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
        overTotal(text, QStringLiteral("1623.75"), cesta);
    }
}
