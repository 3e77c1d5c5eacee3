// The registry exchange on real files: the ".500" export batches checked byte for byte,
// the ".060" request batches, and the ".503" answers imported into DOKLADY, a malformed
// answer importing nothing and an answer not read left where it was.

#include "legacy_fixture.h"

#include "legacy/C_IMPORT.h"
#include "platform/os/paths.h"
#include "platform/rt/codepage.h"

#include <QDir>
#include <QFile>

namespace {

// Sends rows of the send table out as batch files and takes answer files back into the document
// table, using a real database and a real folder. A test seeds rows or writes an answer file,
// creates the importer on the fixture's connection and gives it the output folder before anything
// else. It then runs an export or an import and compares the files, the marks on the rows and the
// messages shown. Answers are looked for in the EXPORT subfolder and moved from there to NACTENO
// once processed.
class ImportTest : public LegacyFixture {
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        // Without this check a failed base SetUp would be followed by a connection attempt on an
        // unfinished fixture.
        if (HasFatalFailure())
            return;
        conn_ = std::make_unique<sql::Connection>(connectionSettings());
        ASSERT_TRUE(conn_->connect());
        out_ = filePath(QStringLiteral("ginis"));
        QDir().mkpath(out_);
    }
    void TearDown() override
    {
        // The connection is closed before the base class takes down what it is connected to.
        conn_.reset();
        LegacyFixture::TearDown();
    }

    // One send-table row; `pravnicka` makes the recipient a legal person.
    void riadok(const char *table, int id, int varsym, const char *datum, const char *odosielatel, bool pravnicka, int obalka,
                const char *stav = "", int davka = 0)
    {
        // The default status '' and batch 0 describe a row not yet sent. The personal number
        // 8001011234 is stored for both kinds of recipient, so the export itself has to leave it
        // out for a legal person. Each arg() call fills the lowest placeholder still open, so the
        // calls must stay in the order of the numbers %1 to %9.
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + QLatin1String(table)
                         + QStringLiteral(" values (%1,%2,'%3',%4,'DANE','%5','%6','Výmer dane','Poznámka k výmeru','ORG9',%7,"
                                          "'Kováč','Ján','Ing.','','Hlavná','12','345','81101','Bratislava','Staré Mesto','SK',"
                                          "'0900','jan@x.sk','','%8','%9','8001011234')")
                               .arg(id)
                               .arg(varsym)
                               .arg(QLatin1String(stav))
                               .arg(davka)
                               .arg(QLatin1String(datum))
                               .arg(QLatin1String(odosielatel))
                               .arg(obalka)
                               .arg(pravnicka ? QStringLiteral("A") : QStringLiteral("F"))
                               .arg(pravnicka ? QStringLiteral("12345678") : QString())));
    }
    // A record as the registry's format has it: every field closed by "|", CR LF.
    static QString rec(const QStringList &fields) { return fields.join(QLatin1Char('|')) + QStringLiteral("|\r\n"); }
    // A file that cannot be opened reads as empty. A check that some text is absent therefore
    // needs another check beside it that the file has content.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString path(const QString &name) const { return out_ + QLatin1Char('/') + name; }
    // One answer record of the registry for the document `pid`, delivered on `datum` (DDMMYYYY).
    static QString ss5(const QString &pid, const QString &datum, const QString &poznamka = QStringLiteral("x"))
    {
        // The record has 28 fields. The import takes the document number from field 12 and the
        // delivery date from field 20, so a field added or dropped before these would shift them.
        const QString e;
        return rec({"SS5/@", "#TD1", e, "10", e, e, e, e, "10", "60", "41", pid, "#CSD_ID_ORG9", "SK", "81101", "PID01",
                    "KORVATGIN001", "PID01", "KORVATGIN001", datum, "0", e, e, "0", e, "05032026000000", "  VS 555", poznamka});
    }
    // An answer file as the registry leaves it in the answer folder.
    void odpoved(const QString &name, const QString &text)
    {
        // The text is stored in the Windows code page, and a short write fails the test. The file
        // is closed when `f` goes out of scope, before the importer looks for it.
        QDir().mkpath(out_ + QStringLiteral("/EXPORT"));
        QFile f(out_ + QStringLiteral("/EXPORT/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(rt::toCp1250(text)), rt::toCp1250(text).size());
    }

    // Owned here and lent to each C_R_IMPORT as a plain pointer. It is a connection of its own, so
    // changes made through it may need a commit before other checks can see them.
    std::unique_ptr<sql::Connection> conn_;
    QString out_;
};

const QString kZal = QStringLiteral("Založenie spisu poplatníka z agendy Korvat");

TEST_F(ImportTest, ExportWritesBothBatchesByteForByteAndMarksTheRows)
{
    // Each row sets up one rule. 777 was sent in batch 3, so the new batch is number 4 and 777
    // needs no new case file. 555 occurs twice but gets one case file. Variable symbol 0 is left
    // out altogether.
    riadok("R_IMPORT", 50, 777, "2025-12-01", "PID01", false, 0, "1", 3); // sent before
    riadok("R_IMPORT", 123, 555, "2026-03-05 10:11:12", "PID01", false, 0);
    riadok("R_IMPORT", 124, 555, "2026-03-06", "PID01", true, 5);
    riadok("R_IMPORT", 125, 777, "2026-03-07", "PID01", false, 0);
    riadok("R_IMPORT", 126, 0, "2026-03-07", "PID01", false, 0); // never sent

    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    ASSERT_TRUE(imp.VYTVOR_DAVKU()) << boxes();
    EXPECT_EQ(imp.IPORADOVECISLO, 4);

    const QString e;
    const QString adr = QStringLiteral("Kováč Ján, Hlavná 12, 81101 Bratislava");
    // Batch 1 holds one set of seven records for each new variable symbol, here only 555. The case
    // file #TZSD555 and the document #TS555 are written first, since the closing SS4 record ties
    // the two together by these keys.
    const QString d1 = rec({"SS0/@", "#TZSD555", "V", e, e, kZal, "05032026000000", "PID01"})
                       + rec({"SS2/@", "#TZSD555", "10", e, e, kZal, e, "1", "0", "0", "0", "KORVATGIN001", e, e, e})
                       + rec({"SS6/@", "#TZSD555", "KOR", "2026", e, e, e, e, "0"})
                       + rec({"SS0/@", "#TS555", "S", e, e, adr, "05032026000000", "PID01"})
                       + rec({"SS2/@", "#TS555", "10", e, e, adr, e, "1", "0", "0", "0", "KORVATGIN001", e, e, e})
                       + rec({"SS3/@", "#TS555", "POPLA", "2026", "555", e, e, e, e, e, e, e})
                       + rec({"SS4/@", "#TS555", "#TZSD555", "I", e, "05032026", e});
    const QByteArray batch1 = read(path(QStringLiteral("MUKORVATPOPL0001D1_Korvat_4_05032026.500")));
    // This comparison uses the same converter as the expected text, so the literals below fix the
    // bytes independently of it. The first of them is split after \x9e because the following "e"
    // is a hex digit and would be read as part of the escape.
    EXPECT_EQ(batch1, rt::toCp1250(d1));
    // The Windows code page, byte for byte, and the record rule written out once.
    EXPECT_TRUE(batch1.startsWith("SS0/@|#TZSD555|V|||Zalo\x9e" "enie spisu poplatn\xedka z agendy Korvat|05032026000000|PID01|\r\n"));
    EXPECT_TRUE(batch1.contains("|Kov\xe1\xe8 J\xe1n, Hlavn\xe1 12, 81101 Bratislava|"));

    // Builds the six records expected for one document. A legal person gets codes 10 and 99 and
    // the company number; a natural person gets 20 and 70, the personal number and the split name.
    // `env` is the envelope field: 0 in the row comes out as 41, and 5 is padded to " 5".
    auto sada = [&](const QString &id, const QString &vs, const QString &d, bool pravnicka, const QString &env) -> QString {
        const QString td = QStringLiteral("#TD") + id;
        // The document number is "Z" and the ID padded to 11 digits, so 123 becomes Z00000000123.
        // The answers refer to documents by this number.
        const QString pid = QStringLiteral("Z") + QString(id).rightJustified(11, QLatin1Char('0'));
        const QString note = QStringLiteral("Poznámka k výmeru");
        return rec({"ESU/@", "#CSD_ID_ORG9", "I", pravnicka ? "10" : "20", "Kováč Ján", vs, e, "10", "SK", "81101", "Bratislava",
                    "Staré Mesto", "Hlavná", "12", "345", e, e, "0900", "jan@x.sk", e, "Kováč", pravnicka ? "99" : "70",
                    pravnicka ? "12345678" : "", e, pravnicka ? "" : "8001011234", pravnicka ? "" : "Ján", pravnicka ? "" : "Kováč",
                    "Ing.", e})
               + rec({"SS0/@", td, "V", "Výmer dane", " ", note, d + "000000", "PID01"})
               + rec({"SS2/@", td, "10", e, e, note, e, "1", "0", "0", "0", "KORVATGIN001", e, e, e})
               + rec({"SS6/@", td, "KOR", "2026", e, e, e, e, "0"})
               + rec({"SS4/@", "#TS" + vs, td, "S", e, d})
               + rec({"SS5/@", td, e, "10", e, e, e, e, "10", "60", env, pid, "#CSD_ID_ORG9", "SK", "81101", "PID01", "KORVATGIN001",
                      "PID01", "KORVATGIN001", e, "0", e, e, "0", e, d + "000000", "  VS " + vs, note});
    };
    // 777 is here although batch 1 skipped it: batch 2 carries every document being sent, batch 1
    // only the case files still to be founded.
    const QString d2 = sada("123", "555", "05032026", false, "41") + sada("124", "555", "06032026", true, " 5")
                       + sada("125", "777", "07032026", false, "41");
    const QByteArray batch2 = read(path(QStringLiteral("MUKORVATPOPL0001D2_Korvat_4_05032026.500")));
    // Compared as text first, so that a difference is printed legibly; the comparison of bytes
    // after it is the strict one.
    EXPECT_EQ(rt::fromCp1250(batch2).toStdString(), d2.toStdString());
    EXPECT_EQ(batch2, rt::toCp1250(d2));

    // The three rows sent take the new batch number, while row 50 keeps its 3.
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV='1' and CISLO_DAVKY=4")), 3);
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("VARSYM=0 and STAV=''")), 1);
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("ID=50 and CISLO_DAVKY=3")), 1);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();

    // Nothing left to send: false, no files.
    EXPECT_FALSE(imp.VYTVOR_DAVKU());
}

TEST_F(ImportTest, FailedExportErasesItsFilesAndLeavesEveryRowUnsent)
{
    // Row 1 is complete and could be sent alone. The missing sender in row 2 must still stop the
    // whole export, leaving both rows unmarked.
    riadok("R_IMPORT", 1, 555, "2026-03-05", "PID01", false, 0);
    riadok("R_IMPORT", 2, 556, "2026-03-05", "", false, 0); // no sender
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    EXPECT_FALSE(imp.VYTVOR_DAVKU());
    const auto shown = presenter_.captionsAndTexts();
    // The cause is shown first, then the message that processing stops.
    ASSERT_EQ(shown.size(), 2u) << boxes();
    EXPECT_EQ(shown[0], QStringLiteral("Vytvorenie dávky číslo 1: Nie je zadaný PID v GINIS "));
    EXPECT_EQ(shown[1], QStringLiteral("Vytvorenie súboru: Chyba pri vytvorení dávky číslo 1 a 2, spracovanie bude prerušené."));
    // No partly written batch may remain, or it could be taken for a finished one.
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV=''")), 2);
}

TEST_F(ImportTest, ControlRunMarksTheControlTableAndBatchOneOnly)
{
    // The sent row stands in the main table, yet it counts for the control run too: 555 gets no
    // second case file.
    riadok("R_IMPORT", 9, 555, "2026-01-01", "PID01", false, 0, "1", 7); // 555 known to the registry
    riadok("R_IMPORT_KONTROLA", 1, 555, "2026-03-05", "PID01", false, 0);
    riadok("R_IMPORT_KONTROLA", 2, 600, "2026-03-05", "PID01", false, 0);
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    ASSERT_TRUE(imp.VYTVOR_DAVKU(true, true)) << boxes();
    EXPECT_EQ(imp.IPORADOVECISLO, 1); // counted per table
    EXPECT_EQ(count(QStringLiteral("R_IMPORT_KONTROLA"), QStringLiteral("STAV='1' and CISLO_DAVKY=1")), 2);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("MUKORVATPOPL0001D2_Korvat_1_05032026.500"))));
    const QString batch1 = rt::fromCp1250(read(path(QStringLiteral("MUKORVATPOPL0001D1_Korvat_1_05032026.500"))));
    // Seven records are the set of a single variable symbol, 600; a set for 555 as well would make
    // 14.
    EXPECT_EQ(batch1.count(QStringLiteral("\r\n")), 7);
    EXPECT_TRUE(batch1.contains(QStringLiteral("#TZSD600|")));
}

TEST_F(ImportTest, RequestBatchesTakeTenDocumentsPerFile)
{
    for (int i = 1; i <= 25; ++i)
        exec(QStringLiteral("insert into DOKLADY values ('Z%1','')").arg(QString::number(100 + i).rightJustified(11, QLatin1Char('0'))));
    // This document already has its date, so the condition passed to the export keeps it out.
    exec(QStringLiteral("insert into DOKLADY values ('Z00000000999','01.01.2026')"));
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    // The argument is an SQL condition that picks the documents to ask about, here those without a
    // delivery date.
    ASSERT_TRUE(imp.VYTVOR_DAVKU_060(QStringLiteral("len(DATDOR)=0"))) << boxes();
    EXPECT_EQ(presenter_.captionsAndTexts().back(), QStringLiteral("Ginis: Požiadavková dávka (.060) bola vytvorená - počet požiadaviek:25"));
    QStringList files = QDir(out_).entryList({QStringLiteral("*.060")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    // The last five characters, such as "1.060", hold the file's number, so the order does not
    // depend on what stands before it. This works for single-digit numbers only.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.right(5) < b.right(5); });
    const int expected[] = {10, 10, 5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(files[k].startsWith(QStringLiteral("MUKORVATPOPL0001P_")));
        EXPECT_TRUE(files[k].endsWith(QStringLiteral("_%1.060").arg(k + 1)));
        const QByteArray text = read(path(files[k]));
        // Each file opens with its own header, so each can be processed without the others.
        EXPECT_TRUE(text.startsWith("PDT/@|503|\r\n"));
        EXPECT_EQ(text.count("PDP/@|SSL_ixp|#TD"), expected[k]);
    }
    // The request drops the "Z" and the leading zeros: Z00000000101 is asked for as #TD101.
    EXPECT_TRUE(read(path(files[0])).contains("PDP/@|SSL_ixp|#TD101|\r\n"));
    EXPECT_FALSE(read(path(files[2])).contains("#TD999|"));
}

TEST_F(ImportTest, AnswersFillDeliveryDatesAndAMalformedFileImportsNothing)
{
    // Four starting states: 123 gets a date, 124 already has one, 125 is answered without a date
    // and 126 is not in the first answer at all.
    exec(QStringLiteral("insert into DOKLADY values ('Z00000000123','')"));
    exec(QStringLiteral("insert into DOKLADY values ('Z00000000124','02.02.2026')"));
    exec(QStringLiteral("insert into DOKLADY values ('Z00000000125','')"));
    exec(QStringLiteral("insert into DOKLADY values ('Z00000000126','')"));
    const QString e;
    // The HDR line is no SS5 record and is passed over without spoiling the file.
    odpoved(QStringLiteral("a.503"), QStringLiteral("HDR/@|x|\r\n") + ss5("Z00000000123", "15032026") + ss5("Z00000000124", "16032026")
                                       + ss5("Z00000000125", e));
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    ASSERT_TRUE(imp.SPRACUJ_DAVKU_503()) << boxes();
    // The answer's 15032026 is stored with dots. The value is trimmed because the column may
    // return it padded.
    EXPECT_EQ(value(QStringLiteral("select DATDOR from DOKLADY where CISPOSTA='Z00000000123'")).toString().trimmed(), QStringLiteral("15.03.2026"));
    // A date already stored wins over the 16032026 in the answer.
    EXPECT_EQ(value(QStringLiteral("select DATDOR from DOKLADY where CISPOSTA='Z00000000124'")).toString().trimmed(), QStringLiteral("02.02.2026"));
    // The two left are 125, whose answer had an empty date, and 126.
    EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("len(DATDOR)=0")), 2);
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("/EXPORT/NACTENO/a.503")));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("/EXPORT/a.503")));
    EXPECT_EQ(presenter_.captionsAndTexts().back(), QStringLiteral("Spracovanie dávky 503: Spracovanie dávky 503 bole úspešne ukončené ..."));

    // The second record's date is no date: the first record's update is not kept either,
    // and the file stays where it was.
    presenter_.clear();
    odpoved(QStringLiteral("b.503"), ss5("Z00000000125", "20032026") + ss5("Z00000000126", "3X032026"));
    EXPECT_FALSE(imp.SPRACUJ_DAVKU_503());
    // Had the update of 125 been kept, only one blank date would remain.
    EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("len(DATDOR)=0")), 2);
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("/EXPORT/b.503")));
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_TRUE(presenter_.captionsAndTexts().front().startsWith(QStringLiteral("Spracovanie dávky 503: Chybný dátum doručenia")));

    // A name never leads out of the answer folder; a quote in a document number stays text.
    EXPECT_FALSE(imp.SPRACUJ_SUBOR_503(QStringLiteral("../a.503")));
    // The call succeeds although no document has this number. Were the quote to end the SQL text,
    // the condition would hold for every row and the two blank dates would be filled.
    EXPECT_TRUE(imp.UPDATE_DOKLADY(QStringLiteral("x' or ''='"), QStringLiteral("01012026")));
    // UPDATE_DOKLADY is called outside a full import run, so the commit is made here; without it a
    // wrong update could escape the count below.
    conn_->commit();
    EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("len(DATDOR)=0")), 2);
}

} // namespace

namespace {

TEST_F(ImportTest, OlderWritersAndAnUnreadableDate)
{
    riadok("R_IMPORT", 50, 777, "2025-12-01", "PID01", false, 0, "1", 3); // sent before
    riadok("R_IMPORT", 7, 555, "2026-03-05", "PID01", false, 0);
    riadok("R_IMPORT", 8, 556, "2026-03-05", "", false, 0); // no sender: skipped with the message
    riadok("R_IMPORT", 9, 777, "2026-03-06", "PID01", false, 0);
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    // The two writers are called directly, without VYTVOR_DAVKU, so the number used in their file
    // names and row marks is set by hand.
    imp.IPORADOVECISLO = 4;
    // Each writer gets a freshly executed query, whose ownership passes to the importer through
    // OTABIMPORT. The query takes unsent rows only.
    auto rows = [&] {
        auto s = std::make_unique<sql::Select>(*conn_, QStringLiteral("SELECT * FROM R_IMPORT WHERE VARSYM <> 0 AND STAV = '' "));
        s->execute();
        return s;
    };
    imp.OTABIMPORT(rows());
    // Batch 2 has to come first: batch 1 marks its rows as sent, and the query for batch 2 would
    // then no longer return them.
    ASSERT_TRUE(imp.VYTVOR_DAVKA_2());
    const QString d2 = rt::fromCp1250(read(path(QStringLiteral("D2_Korvat_4_05032026.500"))));
    // Documents 7 and 9 give six records each. Row 8 has no sender and is skipped, where
    // VYTVOR_DAVKU would give up the whole export.
    EXPECT_EQ(d2.count(QStringLiteral("\r\n")), 12);
    // This writer keys the recipient by variable symbol, #VS555, where the newer one uses the
    // recipient's own identifier; it also writes envelope 40 in place of 41.
    EXPECT_TRUE(d2.startsWith(QStringLiteral("ESU/@|#VS555|I|20|Kováč Ján||")));
    EXPECT_TRUE(d2.contains(QStringLiteral("SS0/@|#TD7|V| | |Výmer dane|05032026000000|PID01|\r\n")));
    EXPECT_TRUE(d2.contains(QStringLiteral("|10|60|40|Z00000000007|#VS555|")));
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV=''")), 3); // batch 2 marks nothing

    imp.OTABIMPORT(rows());
    EXPECT_TRUE(imp.VYTVOR_DAVKA_1());
    const QString d1 = rt::fromCp1250(read(path(QStringLiteral("D1_Korvat_4_05032026.500"))));
    // One set of seven, for 555: row 50 shows that 777 already has its case file.
    EXPECT_EQ(d1.count(QStringLiteral("\r\n")), 7);
    EXPECT_TRUE(d1.contains(QStringLiteral("#TZSD555|")));
    // Row 9 is marked too although it added nothing to batch 1; row 8 stays unsent.
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV='1' and CISLO_DAVKY=4")), 2);
    EXPECT_EQ(presenter_.captionsAndTexts().front(), QStringLiteral("Vytvorenie dávky číslo 1: Nie je zadaný PID v GINIS "));

    // A date the file names and records cannot take: nothing is exported.
    exec(QStringLiteral("delete from R_IMPORT where ID=8"));
    // The other rows hold the year first. Row 8 was deleted beforehand, since its missing sender
    // would make the export fail as well and hide the reason tested here.
    riadok("R_IMPORT", 11, 559, "05.03.2026", "PID01", false, 0);
    presenter_.clear();
    EXPECT_FALSE(imp.VYTVOR_DAVKU());
    // Only row 11 is left unsent, as 7 and 9 were marked by the older writers.
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV=''")), 1);
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.captionsAndTexts().front(), QStringLiteral("Export: Neplatný dátum záznamu ID 11, spracovanie bude prerušené."));
}

} // namespace

namespace {

TEST_F(ImportTest, SourceFilteredExportMarksOnlyTheRowsItSent)
{
    riadok("R_IMPORT", 1, 555, "2026-03-05", "PID01", false, 0);
    riadok("R_IMPORT", 2, 556, "2026-03-05", "PID01", false, 0);
    riadok("R_IMPORT", 3, 557, "2026-03-05", "PID01", false, 0);
    // The helper writes DANE as the source of every row, so row 2 is moved to another source
    // afterwards.
    exec(QStringLiteral("update R_IMPORT set ZDROJ='INE' where ID=2"));
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    imp.SZDROJ(QStringLiteral("DANE"));
    ASSERT_TRUE(imp.VYTVOR_DAVKU()) << boxes();
    const QString batch2 = rt::fromCp1250(read(path(QStringLiteral("MUKORVATPOPL0001D2_Korvat_1_05032026.500"))));
    EXPECT_TRUE(batch2.contains(QStringLiteral("SS0/@|#TD1|")));
    EXPECT_TRUE(batch2.contains(QStringLiteral("SS0/@|#TD3|")));
    EXPECT_FALSE(batch2.contains(QStringLiteral("#TD2|")));
    // The filter must hold for the marking as well as for the files. Otherwise row 2 would count
    // as sent without being in any batch.
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("STAV='1' and CISLO_DAVKY=1")), 2);
    // The row the filter kept out waits for its own export.
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("ID=2 and STAV='' and CISLO_DAVKY=0")), 1);
    // The same importer runs again with another source and takes the next number, 1 + 1 = 2.
    imp.SZDROJ(QStringLiteral("INE"));
    ASSERT_TRUE(imp.VYTVOR_DAVKU()) << boxes();
    EXPECT_EQ(count(QStringLiteral("R_IMPORT"), QStringLiteral("ID=2 and STAV='1' and CISLO_DAVKY=2")), 1);
}

TEST_F(ImportTest, AnswerFileOfManyRecordsIsReadToTheEnd)
{
    // Each record below is 55 bytes long: 25 of field text, 28 bars and CR LF. The file comes to
    // 88,000 bytes, more than 64 KiB.
    const int n = 1600;
    QString subor;
    QStringList doklady;
    for (int i = 1; i <= n; ++i) {
        const QString pid = QStringLiteral("Z") + QString::number(i).rightJustified(11, QLatin1Char('0'));
        doklady << QStringLiteral("('%1','')").arg(pid);
        // Rows are inserted 400 at a time with nothing added after the loop, so `n` must stay a
        // multiple of 400 or the last documents would be missing.
        if (doklady.size() == 400) {
            ASSERT_TRUE(exec(QStringLiteral("insert into DOKLADY values ") + doklady.join(QLatin1Char(','))));
            doklady.clear();
        }
        // Only the document number in field 12 and the date in field 20 are filled, which is
        // enough for the import.
        QStringList f{QStringLiteral("SS5/@")};
        for (int k = 2; k <= 28; ++k)
            f << (k == 12 ? pid : k == 20 ? QStringLiteral("15032026") : QString());
        subor += rec(f);
    }
    QDir().mkpath(out_ + QStringLiteral("/EXPORT"));
    QFile f(out_ + QStringLiteral("/EXPORT/velky.503"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rt::toCp1250(subor));
    // Closed explicitly because `f` lives to the end of the test; otherwise the end of the text
    // could still be in its buffer when the import reads the file.
    f.close();
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    ASSERT_TRUE(imp.SPRACUJ_DAVKU_503()) << boxes();
    // Every document must have its date, so a file read only in part shows up as a lower count.
    EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("DATDOR='15.03.2026'")), n);
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("/EXPORT/NACTENO/velky.503")));
}

} // namespace

namespace {

// How an answer file is read and filed away. A file counts as processed, and is moved to
// NACTENO, only when it held answer records and their dates were stored; a file that cannot
// be read or holds no record stays in the answer folder and the run says so.
TEST_F(ImportTest, AnswerFilesAreReadByLineAndOnlyWhatWasStoredIsFiledAway)
{
    const QString a = ss5(QStringLiteral("Z00000000123"), QStringLiteral("15032026"));
    const QString b = ss5(QStringLiteral("Z00000000124"), QStringLiteral("16032026"));
    // replace() changes the string it is called on, so it works on a temporary and leaves `a` and
    // `b` with their CR LF.
    const QString lf = QString(a + b).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString uspech = QStringLiteral("Spracovanie dávky 503: Spracovanie dávky 503 bole úspešne ukončené ...");
    const QString neotvoreny = QStringLiteral("Spracovanie dávky 503: Chyba otvorenie súboru %1");
    const QString prazdny = QStringLiteral("Spracovanie dávky 503: Súbor %1 neobsahuje žiadny záznam SS5, spracovanie bude prerušené.");
    // Text writes `obsah` as the answer. Neciatelny puts an unreadable file in its place.
    // UzSpracovany writes `obsah` too, but first there is an earlier answer of the same name in
    // NACTENO.
    enum Subor { Text, Neciatelny, UzSpracovany };
    // One row per way an answer can look. chopped(2) cuts the last CR LF and chopped(1) the last
    // LF. In the "no answer record" row mid(6) takes off "SS5/@|" and the same text is put back
    // after a blank: a record counts only if the mark opens its line.
    struct Pripad {
        const char *nazov;
        Subor subor;
        QString obsah;
        bool vysledok;
        QString sprava;   // the last box; %1 is the answer file's path
        QString odlozeny; // where the answer ends up under EXPORT; empty: it stays where it was
    } pripady[] = {
        {"CR LF", Text, a + b, true, uspech, QStringLiteral("NACTENO/a.503")},
        {"LF alone", Text, lf, true, uspech, QStringLiteral("NACTENO/a.503")},
        {"last record without a line end", Text, a + b.chopped(2), true, uspech, QStringLiteral("NACTENO/a.503")},
        {"LF alone and no end", Text, lf.chopped(1), true, uspech, QStringLiteral("NACTENO/a.503")},
        {"SS5 inside a field", Text,
         QStringLiteral("HDR/@|odpoveď na SS5|\r\n") + QString(a).replace(QStringLiteral("|#TD1|"), QStringLiteral("|#TD1 SS5|"))
             + ss5(QStringLiteral("Z00000000124"), QStringLiteral("16032026"), QStringLiteral("SS5/@ doručené")),
         true, uspech, QStringLiteral("NACTENO/a.503")},
        {"a processed answer of the same name", UzSpracovany, a + b, true, uspech, QStringLiteral("NACTENO/a_2.503")},
        {"no answer record", Text, QStringLiteral("HDR/@|x|\r\n SS5/@|") + a.mid(6), false, prazdny, QString()},
        {"empty file", Text, QString(), false, prazdny, QString()},
        {"unreadable file", Neciatelny, QString(), false, neotvoreny, QString()},
    };
    // The trailing underscore is needed because `export` is a C++ keyword.
    const QString export_ = out_ + QStringLiteral("/EXPORT");
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazov);
        // Every case starts with an empty folder. An a.503 left in NACTENO by the previous case
        // would make the next one be filed as a_2.503.
        QDir(export_).removeRecursively();
        ASSERT_TRUE(exec(QStringLiteral("delete from DOKLADY")));
        ASSERT_TRUE(exec(QStringLiteral("insert into DOKLADY values ('Z00000000123',''),('Z00000000124','')")));
        presenter_.clear();
        if (p.subor == Neciatelny) {
            // Opens, yet no byte of it can be read.
            if (!QFile::exists(QStringLiteral("/proc/self/mem")))
                continue;
            // The folder is made here because odpoved(), which otherwise creates it, is not called
            // for this case. On a system without this file the case is skipped.
            ASSERT_TRUE(QDir().mkpath(export_));
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), export_ + QStringLiteral("/a.503")));
        } else {
            odpoved(QStringLiteral("a.503"), p.obsah);
        }
        if (p.subor == UzSpracovany) {
            ASSERT_TRUE(QDir().mkpath(export_ + QStringLiteral("/NACTENO")));
            QFile skor(export_ + QStringLiteral("/NACTENO/a.503"));
            ASSERT_TRUE(skor.open(QIODevice::WriteOnly));
            // This content differs from the new answer, so overwriting would be noticed in the
            // check at the end of the loop.
            skor.write("skoršia odpoveď");
        }

        C_R_IMPORT imp(conn_.get());
        imp.SMIESTOULOZENIA(out_);
        EXPECT_EQ(imp.SPRACUJ_DAVKU_503(), p.vysledok) << boxes();
        ASSERT_FALSE(presenter_.boxes().empty());
        // The message names the file by its mapped path, so the expected path goes through the
        // same mapping. The success message has no %1 and stays unchanged.
        EXPECT_EQ(presenter_.captionsAndTexts().back(), QString(p.sprava).replace(QStringLiteral("%1"), os::mapPath(out_ + QStringLiteral("\\EXPORT\\a.503"))));
        // The result expected from the run decides the data too: both dates are stored, or neither
        // is.
        EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("CISPOSTA='Z00000000123' and DATDOR='15.03.2026'")), p.vysledok ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("DOKLADY"), QStringLiteral("CISPOSTA='Z00000000124' and DATDOR='16.03.2026'")), p.vysledok ? 1 : 0);
        if (p.odlozeny.isEmpty()) {
            EXPECT_TRUE(QFileInfo(export_ + QStringLiteral("/a.503")).isFile());
            // NACTENO may have been created by a failed run, but nothing may be in it.
            EXPECT_FALSE(QDir(export_ + QStringLiteral("/NACTENO")).exists() && !QDir(export_ + QStringLiteral("/NACTENO")).isEmpty());
        } else {
            EXPECT_FALSE(QFile::exists(export_ + QStringLiteral("/a.503")));
            // Filing moves the answer unchanged, compared here byte for byte under its final name.
            EXPECT_EQ(read(export_ + QLatin1Char('/') + p.odlozeny), rt::toCp1250(p.obsah));
        }
        if (p.subor == UzSpracovany) {
            EXPECT_EQ(read(export_ + QStringLiteral("/NACTENO/a.503")), QByteArray("skoršia odpoveď"));
        }
    }

    // A file that is not there is not processed either.
    C_R_IMPORT imp(conn_.get());
    imp.SMIESTOULOZENIA(out_);
    presenter_.clear();
    // Called for a single name, a missing file gives the same message as one that cannot be read.
    EXPECT_FALSE(imp.SPRACUJ_SUBOR_503(QStringLiteral("chyba.503")));
    EXPECT_EQ(presenter_.captionsAndTexts().back(), QString(neotvoreny).replace(QStringLiteral("%1"), os::mapPath(out_ + QStringLiteral("\\EXPORT\\chyba.503"))));
}

} // namespace
