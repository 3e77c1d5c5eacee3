#pragma once

// An order printed on each route it can take: through the SQL work table and the Word
// template, through the local merge table and the Word template, and through the local merge
// table and the report definition. What the printed document says comes back as text: the
// merged document's body, or the report's lines.

#include "print_fixture.h"

#include "platform/report/preview.h"
#include "printing/TlacPriama.h"

#include "support/test_paths.h"

enum class Cesta { SqlWord, PriamaWord, PriamaRpt };

inline const char *nazov(Cesta c)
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

inline const Cesta kCesty[] = {Cesta::SqlWord, Cesta::PriamaWord, Cesta::PriamaRpt};

class PrintRoutesFixture : public PrintFixture {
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

    // Prints the order by the route and returns what the printed document says; the report
    // route keeps its pages in `pages_`.
    // With `spravy` the boxes shown come back there instead of being expected to be none.
    QString vytlac(Cesta cesta, const QString &key, bool patnast, QStringList *spravy = nullptr)
    {
        shown_.files.clear();
        presenter_->clear();
        pages_.clear();
        G_PRINT_THROUGH_SQL = cesta == Cesta::SqlWord;
        G_TEMPLATE_TYPE = cesta == Cesta::PriamaRpt ? QStringLiteral("RPT") : QStringLiteral("DOC");
        QString text;
        presenter_->onDialog([this, &text](gui::DialogWindow &d) {
            if (auto *preview = dynamic_cast<report::PreviewWindow *>(&d)) {
                pages_ = preview->report().pages();
                paper_ = preview->report().layout().paperSize();
                for (const report::Page &page : pages_)
                    text += page.lines().join(u'\n') + u'\n';
            }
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
        if (spravy)
            *spravy = boxes();
        else
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        if (cesta != Cesta::PriamaRpt) {
            EXPECT_EQ(shown_.files.size(), 1) << nazov(cesta);
            text = docxText(shown_.files.value(0));
        }
        return text;
    }

    // The year's orders table made anew with fifteen item lines, at the installation that
    // keeps them so.
    void patnastRiadkov()
    {
        QFile script(officedata::schemaDir() + QStringLiteral("/orders15_year.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(runScript(QString::fromUtf8(script.readAll())));
        G_OFFICE_NAME = QStringLiteral("Harvino");
        G_SHELL->zistiStlpceObjednavok();
    }

    // The printed lines that carry the text.
    static QStringList riadkySo(const QString &text, const QString &part)
    {
        QStringList out;
        for (const QString &line : text.split(u'\n'))
            if (line.contains(part))
                out << line;
        return out;
    }

    QList<report::Page> pages_;
    QSizeF paper_; // the report's paper, in report units
};
