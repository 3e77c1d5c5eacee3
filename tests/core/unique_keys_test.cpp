// Keys and numbers that several workstations must never share: the insert that takes a new
// key when another workstation stored it first, the commit that reports its result, and the
// start-up that gives an older office its unique indexes after checking its rows.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/office_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class UniqueKeysTest : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        saved_ = rozsirenia();
    }
    void TearDown() override
    {
        app_.reset();
        rozsirenia() = saved_;
        DemoOfficeFixture::TearDown();
    }
    void start()
    {
        app_ = std::make_unique<APP>();
        ASSERT_TRUE(app_->spustenie());
        presenter_.clear();
    }
    // The boxes of the uniqueness check shown so far.
    QStringList kontroly() const
    {
        QStringList found;
        for (const QString &b : presenter_.captionsAndTexts())
            if (b.startsWith(QStringLiteral("Kontrola jedinečnosti")))
                found << b;
        return found;
    }
    static QString kalendar(const QString &key)
    {
        return QStringLiteral("insert into SplatkovyKalendar (tmst, druh, popis) values (") + sql::quote(key) +
               QStringLiteral(",'','mesačne')");
    }

    gui::testing::TestPresenter presenter_;
    std::unique_ptr<APP> app_;
    ShellRozsirenia saved_;
};

TEST_F(UniqueKeysTest, AKeyAnotherWorkstationStoredFirstIsTakenAgainAndOnlyThisSavesRowIsWritten)
{
    start();
    QStringList keys;
    const QString key = vlozNovyRiadokAUloz([&](const QString &k) -> QString {
        keys << k;
        // Another workstation's process commits a row under the very same key first.
        if (keys.size() == 1) {
            EXPECT_EQ(inyProces(kalendar(k).replace(QStringLiteral("mesačne"), QStringLiteral("iná stanica")) +
                                QStringLiteral(";\n")),
                      QString());
        }
        return kalendar(k);
    });
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(key, keys[1]);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(key.size(), 24);
    EXPECT_EQ(value(QStringLiteral("select popis from SplatkovyKalendar where tmst=") + sql::quote(keys[0])).toString(),
              QStringLiteral("iná stanica"));
    EXPECT_EQ(value(QStringLiteral("select popis from SplatkovyKalendar where tmst=") + sql::quote(key)).toString(),
              QStringLiteral("mesačne"));
    EXPECT_TRUE(presenter_.boxes().empty());
}

TEST_F(UniqueKeysTest, AnInsertThatFailsForAnotherReasonIsShownAndNotRepeated)
{
    start();
    int calls = 0;
    const QString key = vlozNovyRiadokAUloz([&](const QString &k) -> QString {
        ++calls;
        return QStringLiteral("insert into SplatkovyKalendarNejestvuje (tmst) values (") + sql::quote(k) + u')';
    });
    EXPECT_TRUE(key.isEmpty());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(presenter_.boxes().size(), 2u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba databázy"));
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("[42S02]")));
    EXPECT_EQ(presenter_.captionsAndTexts()[1], QStringLiteral("Chyba pri zápise: Doklad sa do databázy nezapísal."));
}

TEST_F(UniqueKeysTest, AWaitForAnotherWorkstationsLockIsToldInPlainWords)
{
    start();
    sql::ErrorInfo e;
    e.sqlState = QStringLiteral("HYT00");
    e.message = QStringLiteral("database is locked");
    SHOWERROR(e);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Databáza je obsadená"));
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("nič z neho nebolo uložené")));
    EXPECT_TRUE(jeCakanie(e));
    EXPECT_FALSE(jeDuplicita(e));
}

TEST_F(UniqueKeysTest, StartGivesAnOlderOfficeItsIndexesAndReportsRepeatedKeysWithoutFailing)
{
    // An office from before the indexes: none of them, and two vouchers under one key.
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString p = QStringLiteral("platobne") + year();
    const QStringList drops = {QStringLiteral("DROP INDEX [") + o + QStringLiteral("_tmst_jedinecny] ON ") + o,
                               QStringLiteral("DROP INDEX [") + o + QStringLiteral("_cislo_jedinecny] ON ") + o,
                               QStringLiteral("DROP INDEX [") + p + QStringLiteral("_tmst_jedinecny] ON ") + p};
    for (const QString &drop : drops)
        ASSERT_TRUE(exec(drop));
    for (const char *cislo : {"P1", "P2"})
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + p + QStringLiteral(" (tmst, cislo) values ('05 Mar 2026 08:00:00:000', '") +
                         QLatin1String(cislo) + QStringLiteral("')")));

    app_ = std::make_unique<APP>();
    ASSERT_TRUE(app_->spustenie());
    const QStringList shown = kontroly();
    ASSERT_EQ(shown.size(), 1);
    // The index that the repeated key kept from being made is explained by that box alone.
    EXPECT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Kontrola jedinečnosti: V tabuľke ") + p + QStringLiteral(" sa opakuje tmst")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("05 Mar 2026 08:00:00:000 (2x)")));

    // The orders got their indexes back; the vouchers keep their rows until they are put right.
    const QString first = value(QStringLiteral("select top 1 tmst from ") + o).toString();
    EXPECT_FALSE(sql::Statement(db(), QStringLiteral("insert into ") + o + QStringLiteral(" (tmst, cislo) values (") +
                                          sql::quote(first) + QStringLiteral(", 999)"))
                     .execute());
    EXPECT_FALSE(sql::Statement(db(), QStringLiteral("insert into ") + o +
                                          QStringLiteral(" (tmst, cislo) values ('01 Jan 2000 00:00:00:000', 1)"))
                     .execute());
    EXPECT_EQ(count(p), 2);

    // Put right, the next start makes the last index and says nothing.
    ASSERT_TRUE(exec(QStringLiteral("update ") + p + QStringLiteral(" set tmst='05 Mar 2026 08:00:00:001' where cislo='P2'")));
    app_.reset();
    presenter_.clear();
    app_ = std::make_unique<APP>();
    ASSERT_TRUE(app_->spustenie());
    EXPECT_TRUE(kontroly().isEmpty());
    EXPECT_FALSE(sql::Statement(db(), QStringLiteral("insert into ") + p +
                                          QStringLiteral(" (tmst, cislo) values ('05 Mar 2026 08:00:00:000', 'P3')"))
                     .execute());
}

// The indexes that serve reads (a deleted document's key, the orders register's totals, the
// committed sums, the recomputation's copy of the orders, a budget line's orders, the journal lines by invoice) are in a new office's tables, and an office from before them gets them at
// start-up.
TEST_F(UniqueKeysTest, StartGivesAnOlderOfficeTheIndexesThatServeReads)
{
    QStringList indexes;
    for (const QString &table :
        QStringList{QStringLiteral("objednavky") + suffix(), QStringLiteral("dod_zmluvy") + year(),
            QStringLiteral("rozne") + year(), QStringLiteral("platobne") + year()})
        indexes << QStringLiteral("[%1_delete_tmst] ON %1_delete([tmst])").arg(table);
    indexes << QStringLiteral("[objednavky%1_tmst_p_dan_uhrfakt_zvysp_dan] ON "
                              "objednavky%1([tmst],[p_dan],[uhrfakt],"
                              "[zvysp_dan])")
                   .arg(suffix())
            << QStringLiteral("[objednavky%1_pol_od_sk_tr_pt_hs_ucet_zdroj_kodeu_zvysp_dan] ON "
                              "objednavky%1([pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu],[zvysp_dan])")
                   .arg(suffix());
    indexes << QStringLiteral("[objednavky%1_cislo_rodcis_tmst_p_dan_uhrfakt_zvysp_dan] ON objednavky%1([cislo],[rodcis],"
                              "[tmst],[p_dan],[uhrfakt],[zvysp_dan])")
                   .arg(suffix());
    indexes << QStringLiteral("[objednavky%1_cislo_rodcis_prepocet] ON objednavky%1([cislo],[rodcis]) INCLUDE ([tmst],"
                              "[pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu],[p_dan],[korekcia],[zmluva],[SumaFakt],"
                              "[UhrFakt],[zvysp_dan],[cfaktury],[ks])")
                   .arg(suffix());
    indexes << QStringLiteral("[objednavky%1_pol_od_sk_tr_pt_hs_ucet_zdroj_kodeu_riadok] ON objednavky%1([pol],[od],[sk],[tr],"
                              "[pt],[hs],[ucet],[zdroj],[kodeu]) INCLUDE ([zvysp_dan],[p_dan],[korekcia],[tmst],[cislo],[rodcis],"
                              "[MesiacPlnenia])")
                   .arg(suffix());
    // The journal lines of the accounting database's year, by their invoice.
    indexes << QStringLiteral("[trans_dc%1_idpar] ON %2.dbo.trans_dc%1([IDPAR],[IDdc])").arg(year(), accountingDatabase());
    for (const QString &index : indexes)
        ASSERT_TRUE(exec(QStringLiteral("DROP INDEX ") + index.left(index.indexOf(u'(')))) << index.toStdString();
    start();
    for (const QString &index : indexes) {
        sql::Statement again(db(), QStringLiteral("CREATE INDEX ") + index);
        EXPECT_FALSE(again.execute()) << index.toStdString();
        EXPECT_EQ(again.errorInfo().sqlState, QStringLiteral("42S11")) << index.toStdString();
    }
}

// An office from before the table of the orders being published gets it at start-up, with
// the columns and the unique key a new office's schema gives it.
TEST_F(UniqueKeysTest, StartGivesAnOlderOfficeTheTableOfTheOrdersBeingPublished)
{
    auto columns = [this] {
        sql::Select s(db(), QStringLiteral("select * from ObjZverejnenie where 1=0"));
        EXPECT_TRUE(s.execute()) << s.errorInfo().message.toStdString();
        QStringList c;
        for (int i = 1; i <= s.fieldCount(); ++i)
            c << s.fieldName(i) + u' ' + s.fieldInfo(i).declaredType;
        return c;
    };
    const QStringList schema = columns();
    ASSERT_EQ(schema.size(), 10);
    ASSERT_TRUE(exec(QStringLiteral("DROP TABLE ObjZverejnenie")));
    start();
    EXPECT_EQ(columns(), schema);
    const QString mark = QStringLiteral("insert into ObjZverejnenie (tabulka, tmst, stav, znacka) values ('objednavky") +
                         suffix() + QStringLiteral("', '05 Mar 2026 08:00:00:000', 'odoslane', ");
    EXPECT_TRUE(exec(mark + QStringLiteral("'a')")));
    EXPECT_FALSE(sql::Statement(db(), mark + QStringLiteral("'b')")).execute());
    EXPECT_TRUE(kontroly().isEmpty());
}

} // namespace
