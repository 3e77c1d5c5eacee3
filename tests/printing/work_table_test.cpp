// The print work table filled from an order of the demo office, and the order text cut
// into the work table's five text columns.

#include "print_fixture.h"

namespace {

// Adds nothing to PrintFixture; the empty class gives these tests a suite name of their own. The
// presenter and the record of shown files used below are inherited.
class WorkTableTest : public PrintFixture {};

// Builds the text a right-aligned number column should hold: pad("79.00", 14) is nine blanks and
// five characters. rightJustified does not cut, so a value wider than its column stays whole.
QString pad(const QString &text, int width)
{
    return text.rightJustified(width, u' ');
}

} // namespace

// Fills the work table from order 1 and reads the row back as a map of column name to value, so
// both the text built by the fill and the padding added by the char columns are checked.
TEST_F(WorkTableTest, TheStandardRowHoldsTheOrderColumnByColumn)
{
    // Order 1 of the demo: three items, supplier in the address book (key 1), handled by
    // Mária Kováčová.
    exec(QStringLiteral("update uctovnictvo.dbo.adresar set danico='SK2020123456' where id_adr=1"));
    // Any earlier row of this name goes first, so the phone and e-mail expected below can come
    // from the inserted row alone.
    exec(QStringLiteral("delete from vybavuje where meno='Mária Kováčová'"));
    exec(QStringLiteral("insert into vybavuje (meno, telefon, email) values ('Mária Kováčová', '055 123', 'kovacova@obec.sk')"));
    // An order is picked by its tmst key, not by its number. The result carries both the outcome
    // and the list of column definitions the table was made with.
    const TlacObjednavka o = naplnTlacTabulku(TlacVariant::standard, tmst(1));
    ASSERT_EQ(o.vysledok, TlacObjednavka::OK) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(o.stlpce.size(), 98);
    EXPECT_EQ(o.stlpce.first(), QStringLiteral("priezv varchar(100)"));
    EXPECT_EQ(o.stlpce.last(), QStringLiteral("zdroj char(10)"));

    const QVariantMap r = pracovnyRiadok();
    // The definitions and the row read back must agree on 98 columns. Stopping here on a mismatch
    // matters because a missing column would read as empty text below.
    ASSERT_EQ(r.size(), 98);
    // QVariantMap::value gives an empty variant for an unknown name, so a misspelt column looks
    // like an empty one. An expectation of empty text is therefore only as good as the column
    // count above.
    const auto t = [&r](const char *c) { return r.value(QString::fromLatin1(c)).toString(); };
    EXPECT_EQ(t("priezv"), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_EQ(t("ulica"), QStringLiteral("Hlavná 45"));
    EXPECT_EQ(t("cislo").trimmed(), QStringLiteral("1"));
    EXPECT_EQ(t("predmet1"), QStringLiteral("Kancelársky papier A4, 80 g"));
    EXPECT_EQ(t("predmet2"), QStringLiteral("Zakladače pákové"));
    // Quantities with 2 decimals in the demo's table: fixed form 8.2 in a column of a sign,
    // eight digits and the decimals.
    EXPECT_EQ(G_QUANTITY_DECIMALS, 2);
    EXPECT_TRUE(o.stlpce.contains(QStringLiteral("mnozstvo1 char(12)")));
    // The number is first set to 8 characters, three blanks and "20.00", and the char(12) column
    // then adds four blanks behind it. Twelve is the sign, eight digits, the point and two
    // decimals.
    EXPECT_EQ(t("mnozstvo1"), pad(QStringLiteral("20.00"), 8).leftJustified(12));
    EXPECT_EQ(t("mnozstvo11"), pad(QStringLiteral("100.00"), 8).leftJustified(12));
    EXPECT_EQ(t("jcena1"), pad(QStringLiteral("3.95"), 10));
    EXPECT_EQ(t("spolu1"), pad(QStringLiteral("79.00"), 14));
    // VAT parts at 20 %: 79.00 / 120 * 20 = 13.1666.. → 13.17; 157.00 → 26.17.
    EXPECT_EQ(t("dph1"), pad(QStringLiteral("13.17"), 14));
    // The part without VAT is the rest after the rounded VAT, 79.00 - 13.17 = 65.83, so the two
    // printed parts add up to the line total again.
    EXPECT_EQ(t("bezdph1"), pad(QStringLiteral("65.83"), 14));
    EXPECT_EQ(t("p_dan"), pad(QStringLiteral("157.00"), 14));
    EXPECT_EQ(t("DPH"), pad(QStringLiteral("26.17"), 14));
    EXPECT_EQ(t("bezDPH"), pad(QStringLiteral("130.83"), 14));
    EXPECT_EQ(t("DodLehota"), QStringLiteral("do 14 dní"));
    // The budget text is followed by four blanks and then the codes. At 18 characters it is well
    // under the 45 up to which the codes are added.
    EXPECT_EQ(t("cmbrozp").trimmed(), QStringLiteral("Všeobecný materiál    01 1 1 6 633006 0100 1.1"));
    EXPECT_EQ(t("oddelenie"), QStringLiteral("Ekonomické oddelenie").leftJustified(35, u' '));
    EXPECT_EQ(t("mj1").trimmed(), QStringLiteral("bal"));
    EXPECT_EQ(t("DatVystav"), QStringLiteral("08.01.") + year());
    EXPECT_EQ(t("Text"), QString());
    EXPECT_EQ(t("Ucet"), QStringLiteral("501000"));
    EXPECT_EQ(t("meno"), QStringLiteral("Mária Kováčová"));
    EXPECT_EQ(t("icodod").trimmed(), QStringLiteral("46123457"));
    // Comes from the address book through the order's supplier key, which is why the test sets
    // danico for key 1 before the fill.
    EXPECT_EQ(t("dicodod").trimmed(), QStringLiteral("SK2020123456"));
    EXPECT_EQ(t("vybavuje"), QStringLiteral("Mária Kováčová"));
    EXPECT_EQ(t("odberatel"), QStringLiteral("Ing. Jozef Baláž, starosta"));
    EXPECT_EQ(t("telefon"), QStringLiteral("055 123"));
    EXPECT_EQ(t("email"), QStringLiteral("kovacova@obec.sk"));
    EXPECT_EQ(t("rok"), year());
    EXPECT_EQ(t("zdroj").trimmed(), QStringLiteral("41"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(WorkTableTest, NumberFormsFollowTheSettings)
{
    // Quantity 12, unit price 3.5, line totals 100 and 120, in one order of the test's own.
    const QString o = QStringLiteral("objednavky") + suffix();
    // The totals are set by hand and do not match 12 * 3.5 = 42. The VAT parts expected below
    // follow from 100 and 120, so the fill must work from the stored totals and not multiply
    // again.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set mnozstvo1=12, jcena1=3.5, spolu1=100, spolu2=120, spolu3=0 where cislo=1"));
    struct Case {
        int quantityDecimals;
        bool price4, price3;
        QString mnozstvo1, jcena1, mnozstvoType;
    } cases[] = {
        // The quantities and the unit prices with the decimals the orders table keeps (two
        // here), whatever the settings say: as the form shows and stores them.
        {2, true, false, pad(QStringLiteral("12.00"), 8), pad(QStringLiteral("3.50"), 10), QStringLiteral("char(12)")},
        {0, false, true, pad(QStringLiteral("12.00"), 8), pad(QStringLiteral("3.50"), 10), QStringLiteral("char(12)")},
        {0, false, false, pad(QStringLiteral("12.00"), 8), pad(QStringLiteral("3.50"), 10), QStringLiteral("char(12)")},
    };
    for (const Case &c : cases) {
        // These are global settings read during the fill, so they have to be set before the call
        // in every pass.
        G_QUANTITY_DECIMALS = c.quantityDecimals;
        G_UNIT_PRICE_4_DECIMALS = c.price4;
        G_UNIT_PRICE_3_DECIMALS = c.price3;
        const TlacObjednavka t = naplnTlacTabulku(TlacVariant::standard, tmst(1));
        ASSERT_EQ(t.vysledok, TlacObjednavka::OK);
        EXPECT_TRUE(t.stlpce.contains(QStringLiteral("mnozstvo1 ") + c.mnozstvoType));
        const QVariantMap r = pracovnyRiadok();
        EXPECT_EQ(r.value(QStringLiteral("mnozstvo1")).toString(), c.mnozstvo1.leftJustified(12));
        EXPECT_EQ(r.value(QStringLiteral("jcena1")).toString(), c.jcena1);
        // 100 / 120 * 20 = 16.666.., rounded to 16.67, which leaves 83.33. The second line, 120,
        // divides evenly into 20.00 and 100.00.
        EXPECT_EQ(r.value(QStringLiteral("dph1")).toString(), pad(QStringLiteral("16.67"), 14));
        EXPECT_EQ(r.value(QStringLiteral("bezdph1")).toString(), pad(QStringLiteral("83.33"), 14));
        EXPECT_EQ(r.value(QStringLiteral("dph2")).toString(), pad(QStringLiteral("20.00"), 14));
        EXPECT_EQ(r.value(QStringLiteral("bezdph2")).toString(), pad(QStringLiteral("100.00"), 14));
        // A zero total still prints as 0.00 and does not leave the column blank.
        EXPECT_EQ(r.value(QStringLiteral("dph3")).toString(), pad(QStringLiteral("0.00"), 14));
    }
}

// Here, unlike with quantities and unit prices, the settings do change the number of decimals, and
// the office name decides which setting counts.
TEST_F(WorkTableTest, LineTotalDecimalsByInstallation)
{
    // 79.1 has a single decimal, so the zeros behind it show how many decimals the fill chose.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set spolu1=79.1 where cislo=1"));
    struct Case {
        const char *office;
        // The first office ignores this value: with 4 it still prints two decimals, or three once
        // price4 is on. The other office follows it, 4 giving 79.1000, while 0 falls back to two
        // decimals.
        int totalDecimals;
        bool price4;
        QString spolu1;
    } cases[] = {
        {"Orvalka", 4, false, QStringLiteral("79.10")},
        {"Orvalka", 4, true, QStringLiteral("79.100")},
        {"Obec Vzorová", 4, false, QStringLiteral("79.1000")},
        {"Obec Vzorová", 0, false, QStringLiteral("79.10")},
    };
    for (const Case &c : cases) {
        // The second office name has a letter outside ASCII, so the bytes must be read as UTF-8;
        // fromLatin1 would turn that letter into two.
        G_OFFICE_NAME = QString::fromUtf8(c.office);
        G_TOTAL_DECIMALS = c.totalDecimals;
        G_PRICE_4_DECIMALS = c.price4;
        ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::OK);
        // The width stays 14 whatever the decimals: 79.1000 gets seven blanks in front, 79.10 gets
        // nine.
        EXPECT_EQ(pracovnyRiadok().value(QStringLiteral("spolu1")).toString(), pad(c.spolu1, 14)) << c.office;
    }
}

// One update sets up three edge cases at once: a budget text at its length limit, a blank supplier
// key and a handler the codebook does not have. None of them may stop the fill.
TEST_F(WorkTableTest, BudgetTextLookupsAndSignature)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    // 45 characters get the codes, 46 stand alone.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set cmbRozp='") + QString(45, u'a') + QStringLiteral("', rodcis=' ', cmbVybavuje='Neznámy' where cislo=1"));
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::OK);
    QVariantMap r = pracovnyRiadok();
    EXPECT_TRUE(r.value(QStringLiteral("cmbrozp")).toString().startsWith(QString(45, u'a') + QStringLiteral("    01 1")));
    EXPECT_EQ(r.value(QStringLiteral("dicodod")).toString().trimmed(), QString()); // blank key: no lookup
    EXPECT_EQ(r.value(QStringLiteral("telefon")).toString(), QString());             // no such handler
    EXPECT_FALSE(r.contains(QStringLiteral("podpis")));

    exec(QStringLiteral("update ") + o + QStringLiteral(" set cmbRozp='") + QString(46, u'a') + QStringLiteral("' where cislo=1"));
    // The office name alone brings in the extra podpis column, which the first fill in this test
    // must not have.
    G_OFFICE_NAME = QStringLiteral("Marovka");
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::OK);
    r = pracovnyRiadok();
    // One character over the limit and the codes are dropped, while the text itself keeps all its
    // 46 characters.
    EXPECT_EQ(r.value(QStringLiteral("cmbrozp")).toString().trimmed(), QString(46, u'a'));
    EXPECT_EQ(r.value(QStringLiteral("podpis")).toString(), QStringLiteral("c:\\tlac"));
    EXPECT_EQ(r.size(), 99);
}

TEST_F(WorkTableTest, TheHandlersContactsAreFoundAsTheDatabasesEqualFindsTheStoredName)
{
    // The order names its handler as stored; the codebook's row is the one = finds for that
    // name (case and blanks after it aside), never one a trimmed name would find.
    const QString o = QStringLiteral("objednavky") + suffix();
    // QString::trimmed would strip a no-break space and a tab, but the database's = does not.
    // These cases would find a phone number if the name were trimmed before the lookup.
    const QString nbsp(QChar(0x00A0));
    // With a single row in the codebook, a lookup finds either this handler or nobody.
    exec(QStringLiteral("delete from vybavuje"));
    exec(QStringLiteral("insert into vybavuje (meno, telefon, email) values ('Mária Kováčová', '055 123', 'kovacova@obec.sk')"));
    const struct {
        QString stored;
        const char *telefon;
    } cases[] = {
        {QStringLiteral("Mária Kováčová"), "055 123"},
        {QStringLiteral("MÁRIA KOVÁČOVÁ   "), "055 123"},
        {QStringLiteral(" Mária Kováčová"), ""},
        {QStringLiteral("Mária Kováčová\t"), ""},
        {QStringLiteral("Mária Kováčová") + nbsp, ""},
    };
    for (const auto &c : cases) {
        // The brackets make blanks at either end of the name visible in a failure message.
        SCOPED_TRACE(QString(u'[' + c.stored + u']').toStdString());
        ASSERT_TRUE(exec(QStringLiteral("update ") + o + QStringLiteral(" set cmbVybavuje=") + sql::quote(c.stored)
                         + QStringLiteral(" where cislo=1")));
        // What the database's own = finds for the stored name.
        EXPECT_EQ(value(QStringLiteral("select count(*) from vybavuje v, ") + o
                        + QStringLiteral(" o where o.cislo=1 and v.meno=o.cmbVybavuje"))
                      .toInt(),
                  *c.telefon ? 1 : 0);
        // Both variants are filled from the same order, since the handler's lookup has to behave
        // alike in each.
        for (TlacVariant v : {TlacVariant::standard, TlacVariant::nvaros}) {
            ASSERT_EQ(naplnTlacTabulku(v, tmst(1)).vysledok, TlacObjednavka::OK);
            EXPECT_EQ(pracovnyRiadok().value(QStringLiteral("telefon")).toString(), QString::fromLatin1(c.telefon)) << int(v);
        }
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(WorkTableTest, ValuesWithApostrophesReachTheTableUnchanged)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    // The doubled apostrophes are SQL spelling; what is stored is O'Brien and It's 'quoted'. The
    // handler's name becomes x' or '1'='1, which must be compared as plain text.
    exec(QStringLiteral("update ") + o
         + QStringLiteral(" set priezvisko='O''Brien s.r.o.', textovacast='It''s ''quoted''', cmbVybavuje='x'' or ''1''=''1', "
                          "rodcis='1 or 1=1' where cislo=1"));
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::OK);
    const QVariantMap r = pracovnyRiadok();
    EXPECT_EQ(r.value(QStringLiteral("priezv")).toString(), QStringLiteral("O'Brien s.r.o."));
    EXPECT_EQ(r.value(QStringLiteral("Text")).toString(), QStringLiteral("It's 'quoted'"));
    // No handler has that odd name, so the phone stays empty. Pasted unquoted into the query, the
    // name would make a condition true for every row.
    EXPECT_EQ(r.value(QStringLiteral("telefon")).toString(), QString());
    // An address-book key that is not a number is looked up nowhere.
    EXPECT_EQ(r.value(QStringLiteral("dicodod")).toString().trimmed(), QString());
}

TEST_F(WorkTableTest, AFailedInsertLeavesTheTableEmptyAndAMissingOrderIsTold)
{
    // A quantity beyond the form's eight digits, too large for its column, refuses the insert.
    G_QUANTITY_DECIMALS = 2;
    // With two decimals the number takes 13 characters, 1234567890.50, one more than char(12)
    // holds.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set mnozstvo1=1234567890.5 where cislo=1"));
    EXPECT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(1)).vysledok, TlacObjednavka::chybaVlozenia);
    // After a refused insert the table must still exist but be empty, so no row of a failed fill
    // can be merged.
    EXPECT_EQ(pracovnePocet(), 0);
    EXPECT_FALSE(boxes().isEmpty());
    // Forgets the insert's error box, because the last check compares the whole list with one
    // message.
    presenter_->clear();

    EXPECT_EQ(naplnTlacTabulku(TlacVariant::standard, QStringLiteral("no such key")).vysledok, TlacObjednavka::nenajdena);
    EXPECT_EQ(pracovnePocet(), 0);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Upozornenie: Objednávka sa v zozname už nenachádza, obnov zoznam.")});
}

TEST_F(WorkTableTest, TheTableBelongsToThisInstanceAndLogin)
{
    // The login becomes part of a table name, so the characters that would end or break the name
    // have to drop out: here the bracket, semicolon, blanks and dashes go and novakdroptablex
    // remains.
    G_LOGGED_USER = QStringLiteral("novak]; drop table x --");
    const QString name = tlacTabulka();
    // A name with ## is a global temporary table in SQL Server, visible to other sessions. The
    // login and the process number keep two running programs from sharing one table.
    EXPECT_TRUE(name.startsWith(QStringLiteral("##wordsql_novakdroptablex_")));
    EXPECT_TRUE(name.endsWith(QString::number(QCoreApplication::applicationPid())));
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::standard, tmst(2)).vysledok, TlacObjednavka::OK);
    EXPECT_EQ(pracovnePocet(), 1);
}

// ---------------------------------------------------------------------------------------

TEST_F(WorkTableTest, TheOrderTextIsCutIntoFivePieces)
{
    struct Case {
        QString text;
        // Expected length of each of the five pieces. A piece holds at most 254 characters, so 600
        // splits into 254, 254 and 92, and 5 * 254 = 1270 is the most that fits.
        QList<int> lengths;
        // Whether a box is due for text left over. One Z beyond 1270 brings it, but a rest made up
        // of blanks and line ends does not.
        bool warned;
    } cases[] = {
        {QString(), {0, 0, 0, 0, 0}, false},
        {QString(254, u'a'), {254, 0, 0, 0, 0}, false},
        {QString(255, u'a'), {254, 1, 0, 0, 0}, false},
        {QString(600, u'a'), {254, 254, 92, 0, 0}, false},
        {QString(1270, u'a'), {254, 254, 254, 254, 254}, false},
        {QString(1270, u'a') + u'Z', {254, 254, 254, 254, 254}, true},
        {QString(1270, u'a') + QStringLiteral("\r\n\t \r\n"), {254, 254, 254, 254, 254}, false},
        // A piece that would end on a blank leaves it to the next one, which begins with it:
        // the merge drops a piece's trailing blanks, never a blank between two words.
        {QString(253, u'a') + QStringLiteral("  b") + QString(300, u'c'), {253, 254, 49, 0, 0}, false},
    };
    for (const Case &c : cases) {
        presenter_->clear();
        const QStringList pieces = rozdelTextObjednavky(c.text);
        ASSERT_EQ(pieces.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pieces[i].size(), c.lengths[i]) << c.text.size() << " piece " << i;
        // Joined again, the pieces must give the text back, so a cut moved to spare a blank
        // neither loses nor doubles a character.
        EXPECT_EQ(pieces.join(QString()), c.text.left(1270));
        EXPECT_EQ(boxes().size(), c.warned ? 1 : 0) << c.text.size();
    }
    presenter_->clear();
    rozdelTextObjednavky(QString(1270, u'a') + QStringLiteral("ZZ"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Text objednávky presahuje 1270 znakov: Pri tlači objednávky sa nevytlačí nasl.text:\r\n\r\nZZ")});
    // Cut at word ends the pieces hold fewer characters, and the question names that limit.
    presenter_->clear();
    // The 254th character is a blank, so the first piece stops at 253. The other four take 254
    // each, 1269 together, and the last c no longer fits although the text is just 1270 long.
    const QString slova = QString(253, u'a') + QStringLiteral(" bb") + QString(1014, u'c');
    ASSERT_EQ(slova.size(), 1270);
    const QStringList kusy = rozdelTextObjednavky(slova);
    const int drzia = int(kusy.join(QString()).size());
    EXPECT_LT(drzia, 1270);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("Text objednávky presahuje %1 znakov: ").arg(drzia)))
        << boxes().first().toStdString();
    // The result continues a list of values, hence the leading comma. Empty pieces are still
    // written, since the five columns each need a value, and the apostrophe is doubled for SQL.
    EXPECT_EQ(PRIPRAVINSERTTEXTUOBJEDNAVKY(QStringLiteral("a'b")), QStringLiteral(",'a''b','','','',''"));

    // The print asks before it leaves the rest out, and prints nothing unless the clerk agrees.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chktextova='.T.', textovacast=")
         + sql::quote(QString(1270, u'a') + QStringLiteral(" koniec")) + QStringLiteral(" where cislo=1"));
    for (const gui::Answer answer : {gui::Answer::No, gui::Answer::Yes}) {
        presenter_->clear();
        presenter_->answer(answer);
        shown_.files.clear();
        // The return value is true for both answers and does not tell whether anything was
        // printed; the number of shown files does.
        EXPECT_TRUE(BTNTLACCEZSQL(tmst(1)));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().contains(QStringLiteral("nevytlačí nasl.text:\r\n\r\n koniec"))) << boxes().first().toStdString();
        EXPECT_EQ(shown_.files.size(), answer == gui::Answer::Yes ? 1 : 0);
    }
}
