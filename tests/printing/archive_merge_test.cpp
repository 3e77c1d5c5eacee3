// The mail merge into the SQL archive: the merged order saved under its archive name in the
// scratch folder and stored through the archive service (a loopback gateway), and the
// office-suite merge of the "OFF_" templates.

#include "print_fixture.h"

#include "platform/services/loopback_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace {

class ArchiveMergeTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        GDMSCezSQL = true;
        G_DMS = QStringLiteral("c:\\archiv");
    }
    static QJsonObject body(const LoopbackServer &server, int index)
    {
        return QJsonDocument::fromJson(server.received().value(index).body).object();
    }
    QString location()
    {
        return value(QStringLiteral("select location from objednavky") + suffix() + QStringLiteral(" where cislo=1")).toString();
    }
};

} // namespace

TEST_F(ArchiveMergeTest, TheMergedOrderIsStoredWithItsMetadataAndShownByTheArchive)
{
    G_AUTO_ATTACHMENT = true;
    LoopbackServer server({{200, R"({"ok":true,"id":314})"}, {200, R"({"ok":false,"error":"Dokument 314 neexistuje"})"}});
    gateway(server);
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(server.received().at(0).target, "/brana/archive/store");
    const QJsonObject m = body(server, 0).value("metadata").toObject();
    EXPECT_EQ(m.value("EVC").toString(), QStringLiteral("1"));
    EXPECT_EQ(m.value("TYP").toString(), QStringLiteral("položková"));
    EXPECT_EQ(m.value("POPIS").toString(), QStringLiteral("Kancelársky papier A4, 80 g"));
    EXPECT_EQ(m.value("NAZOV").toString(), QStringLiteral("Všeobecný materiál"));
    EXPECT_EQ(m.value("DETAIL1").toString(), QStringLiteral("Mária Kováčová"));
    EXPECT_EQ(m.value("AUTOR_NAZ").toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_EQ(m.value("ID_EXT_APP").toString(), tmst(1));
    EXPECT_EQ(body(server, 0).value("file").toObject().value("name").toString(), QStringLiteral("objednavka_00001.docx"));
    // The stored file stays in the scratch folder until the next print; the archive shows it.
    const QString file = filePath(QStringLiteral("drive_c/tlac/objednavka_00001.docx"));
    EXPECT_TRUE(docxText(file).contains(QStringLiteral("Kancelária Plus s.r.o.")));
    EXPECT_EQ(server.received().at(1).target, "/brana/archive/fetch");
    EXPECT_EQ(body(server, 1).value("id").toInt(), 314);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Dokument 314 neexistuje")});
    // The stored file lies in the scratch folder, which the next print empties: the order's
    // attachment is not pointed at it.
    EXPECT_EQ(location().trimmed(), QString());
    // Nothing is written into the archive folder or its metadata table by the merge itself.
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")), 0);
}

// A store the archive service refuses, or one it is not there to take (no address, or down):
// the order is shown all the same, from a folder the next print does not empty, and the clerk
// is told once, in one box, that it was not filed, why and where the file is.
TEST_F(ArchiveMergeTest, AFailedStorePrintsAndShowsTheOrderAndSaysOnceWhereItIs)
{
    struct Case {
        const char *name;
        std::function<void()> service;
        const char *why;
    };
    std::unique_ptr<LoopbackServer> refusing;
    const std::vector<Case> cases = {
        {"no address", [] {}, "Adresa služby nie je zadaná"},
        {"down",
         [this] {
             QString url;
             {
                 const LoopbackServer gone({});
                 url = gone.url(QStringLiteral("/brana"));
             }
             exec(QStringLiteral("delete from paramsam where kod='SLUZBY_URL'"));
             exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_URL', '%1')").arg(url));
         },
         ""},
        {"refusing",
         [&] {
             refusing = std::make_unique<LoopbackServer>(QList<CannedAnswer>{{200, R"({"ok":false,"error":"Archív je plný"})"}});
             exec(QStringLiteral("delete from paramsam where kod='SLUZBY_URL'"));
             gateway(*refusing);
         },
         "Archív je plný"},
    };
    const QString kept = filePath(QStringLiteral("drive_c/tlac/nezapisane/objednavka_00001.docx"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.service();
        presenter_->clear();
        shown_.files.clear();
        QFile::remove(kept);
        BTNTLACCEZSQL(tmst(1));
        ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
        const QString box = boxes().first();
        EXPECT_TRUE(box.startsWith(QStringLiteral(
            "Zápis do archívu dokumentov - chyba: Vytlačený dokument sa do archívu dokumentov nezapísal")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(k.why))) << box.toStdString();
        EXPECT_TRUE(box.endsWith(QStringLiteral("\nDokument je uložený v súbore c:\\tlac\\nezapisane\\objednavka_00001.docx")))
            << box.toStdString();
        ASSERT_EQ(shown_.files.size(), 1);
        EXPECT_TRUE(shown_.files.first().endsWith(QStringLiteral("/tlac/nezapisane/objednavka_00001.docx")))
            << shown_.files.first().toStdString();
        EXPECT_TRUE(docxText(kept).contains(QStringLiteral("Kancelária Plus s.r.o.")));
    }
    // The next print empties the scratch folder, not the kept document.
    presenter_->clear();
    BTNTLACCEZSQL(tmst(1));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(ArchiveMergeTest, EndsWithoutAnArchiveOrANumber)
{
    // No archive root: the merged document is shown from the scratch folder, nothing stored.
    G_DMS.clear();
    BTNTLACCEZSQL(tmst(1));
    EXPECT_EQ(shown_.files.size(), 1);
    EXPECT_TRUE(shown_.files.value(0).endsWith(QStringLiteral("/Objednavka.docx")));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    // An archive root and no number: warned, nothing merged.
    G_DMS = QStringLiteral("c:\\archiv");
    shown_.files.clear();
    EXPECT_TRUE(RUNWORD_DMSSQL(QStringLiteral("c:\\vzory\\Objed\\Objednavka.doc")));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Tlač dokumentu - upozornenie: Dokument nemá číslo, do archívu dokumentov sa nedá zapísať.")});
    EXPECT_TRUE(shown_.files.isEmpty());

    // Another macro: nothing merged, saved or stored.
    presenter_->clear();
    EXPECT_TRUE(RUNWORD_DMSSQL(QStringLiteral("c:\\vzory\\Objed\\Objednavka.doc"), QStringLiteral("Iny"), 1));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("drive_c/tlac/objednavka_00001.docx"))));
}

TEST_F(ArchiveMergeTest, TheOfficeSuiteMergeUsesTheOffTemplate)
{
    GDMSCezSQL = false;
    G_DMS.clear();
    G_TEMPLATE_TYPE = QStringLiteral("OFF");
    // The office suite's copy of the template, with its text marked.
    office::Document t;
    ASSERT_TRUE(t.open(QStringLiteral("c:\\vzory\\Objed\\Objednavka.docx")));
    ASSERT_TRUE(t.saveAs(QStringLiteral("c:\\vzory\\Objed\\OFF_Objednavka.docx")));
    ASSERT_TRUE(BTNTLACCEZSQL(tmst(1)));
    const QString out = filePath(QStringLiteral("drive_c/tlac/Objednavka.docx"));
    EXPECT_TRUE(docxText(out).contains(QStringLiteral("Kancelária Plus s.r.o.")));
    // The merged document is shown, as on the Word route.
    ASSERT_EQ(shown_.files.size(), 1);
    EXPECT_TRUE(shown_.files.first().endsWith(QStringLiteral("/tlac/Objednavka.docx"))) << shown_.files.first().toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    // A blank template path and a template the suite has no copy of.
    EXPECT_FALSE(OPENOFFICEREPLACE(QStringLiteral("  "), QStringLiteral("c:\\tlac\\x.docx")));
    EXPECT_FALSE(OPENOFFICEREPLACE(QStringLiteral("c:\\vzory\\Objed\\OFF_Nic.docx"), QStringLiteral("c:\\tlac\\x.docx")));
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes().at(0).text, QStringLiteral("Nezadaná adresa DOC"));
    EXPECT_EQ(presenter_->boxes().at(1).caption, QStringLiteral("Chyba"));
}
