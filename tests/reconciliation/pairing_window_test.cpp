// The invoice pairing window on the demo office: opened from the register's "&Párovanie"
// for an order, its lists, pairing, adding and cancelling an invoice's pairing and pairing
// an internal posting by hand, each with the document's sums recomputed in the same
// transaction; what a failure and a user who may only read leave behind.

#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/W_Faktury.h"
#include "reconciliation_fixture.h"
#include "pairing_window.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>
#include <vector>
#include "support/test_paths.h"

namespace {

using gui::Answer;
using gui::testing::click;
using gui::testing::find;
using gui::testing::tick;

// Runs the pairing window against a demo database and compares what its buttons write with rows
// read back by plain SQL. A test starts the application as a user, calls scenario() to add
// invoices and postings on order 5's budget line, then reaches the window through openPairing()
// and clicks. scenario() must come before invoice checks and before workstations(), because it
// fills partner_ and ico_. The small readers (objed, paid5, invoiced5, accountingRows) query the
// database and not the window, so they show what was really stored.
class PairingWindowTest : public ReconciliationFixture {
protected:
    QString o() const { return QStringLiteral("objednavky") + suffix(); }

    // Order 5's budget line and partner; an invoice X1 of 300 on that line, unpaired; an
    // invoice X2 of the partner already paired with "3,55"; an internal posting XI of 45
    // on the line that belongs to no invoice.
    void scenario()
    {
        // The order is read first because everything inserted below copies its codes and its
        // partner; the demo data must therefore hold an order 5.
        sql::Select d(db(), QStringLiteral("select * from ") + o() + QStringLiteral(" where cislo=5"));
        ASSERT_TRUE(d.execute());
        ASSERT_GT(d.recCount(), 0);
        d.first();
        auto v = [&](const char *c) { return d.value(QString::fromLatin1(c)).toString(); };
        partner_ = v("rodcis").trimmed();
        ico_ = v("ico_rc").trimmed();
        // Each code is padded with blanks, or cut, to its own width, so the result has five
        // characters and every code keeps its place. With od "1", sk "2" and empty tr and pt it is
        // "1 2  ".
        const QString fk = v("od").leftJustified(2, u' ', true) + v("sk").leftJustified(1, u' ', true)
                           + v("tr").leftJustified(1, u' ', true) + v("pt").leftJustified(1, u' ', true);
        // Six quoted values joined in the order of the columns EKro, FKro, HSro, ANAro, ZDROJro,
        // PROGro in the trans_ro insert below. Changing the order here without changing it there
        // would move the postings to another budget line.
        const QString key = sql::quote(v("pol")) + QStringLiteral(",") + sql::quote(fk) + QStringLiteral(",") + sql::quote(v("hs"))
                            + QStringLiteral(",") + sql::quote(v("ucet")) + QStringLiteral(",") + sql::quote(v("zdroj"))
                            + QStringLiteral(",") + sql::quote(v("kodeu"));
        // The quotes are already part of this text, so it goes into the statement without
        // sql::quote.
        const QString date = QStringLiteral("'15.03.") + year() + QStringLiteral("'");
        // Both invoices are written as fully paid: uhradene equals the total and the state is 'U'.
        // X2's "3,55" contains the digit 5 but not the number 5, which tells a comparison of
        // numbers from a search in the text.
        for (const auto &[idvl, objed, total] : {std::tuple{"X1", "", 300.0}, std::tuple{"X2", "3,55", 77.0}})
            exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
                 + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed, zmluva) values (")
                 + sql::quote(QString::fromLatin1(idvl)) + QStringLiteral(",'E-") + QString::fromLatin1(idvl) + QStringLiteral("',")
                 + date + QStringLiteral(",") + sql::quote(partner_) + QStringLiteral(",'Dodávateľ'," ) + sql::number(total, 2)
                 + QStringLiteral(",") + sql::number(total, 2) + QStringLiteral(",'U',") + sql::quote(QString::fromLatin1(objed))
                 + QStringLiteral(",'')"));
        // D1 and D2 carry the full totals of their invoices, 300 and 77. DI has an empty IDPAR,
        // which makes it the internal posting. Each header is "H" and the identifier, so DI's hand
        // pairing is looked up later as id 'HDI'.
        for (const auto &[id, idpar, suma] : {std::tuple{"D1", "X1", 300.0}, std::tuple{"D2", "X2", 77.0}, std::tuple{"DI", "", 45.0}}) {
            exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year())
                 + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, VARSYMdc, ICOdc, MENOdc) values (") + sql::quote(QString::fromLatin1(id))
                 + QStringLiteral(",'H") + QString::fromLatin1(id) + QStringLiteral("',") + sql::quote(QString::fromLatin1(idpar))
                 + QStringLiteral(",") + sql::number(suma, 2) + QStringLiteral(",'','") + partner_ + QStringLiteral("','Dodávateľ')"));
            // The budget line of the posting above, tied to it by the same identifier and header
            // with porro 1. All three postings share order 5's codes, so none is left out for
            // lying on another line.
            exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year())
                 + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro, DDro, POPISro) values (")
                 + sql::quote(QString::fromLatin1(id)) + QStringLiteral(",'H") + QString::fromLatin1(id) + QStringLiteral("',1,") + key
                 + QStringLiteral(",") + sql::number(suma, 2) + QStringLiteral(",'U','ID','Interný doklad')"));
        }
    }

    // The register on order 5 and its pairing window.
    W_FAKTURY *openPairing(W_ZAKL *&w)
    {
        // The register has to stand on order 5 before the click, as the window takes its document
        // from there. The caller gets the register back through w, which is replaced on each call.
        w = open();
        if (!w || !naCislo(*w, QStringLiteral("5")))
            return nullptr;
        click(*find(*w, QStringLiteral("BTNPARUJ")));
        // Windows opened earlier may still be children of the shell, so the last one found is
        // taken as the one just opened. An empty list means the click opened none, and the caller
        // gets null.
        const auto all = G_SHELL->findChildren<W_FAKTURY *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // The identifiers in the order shown, trimmed for comparison. The browse counts rows from 1
    // and this list from 0, so callers add 1 to an index before goTo.
    QStringList invoices(const gui::Browse &b) const
    {
        QStringList out;
        for (int r = 1; r <= b.recCount(); ++r)
            out << b.cellText(r, QStringLiteral("idvl")).trimmed();
        return out;
    }
    // The text is not trimmed here, because the tests tell apart an empty value (not paired), a
    // single blank (pairing cancelled) and a number that ends in a tab.
    QString objed(const char *idvl)
    {
        return value(QStringLiteral("select objed from ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" where idvl='")
                     + QString::fromLatin1(idvl) + QStringLiteral("'"))
            .toString();
    }
    // The paid and invoiced sums stored with order 5. Tests take them before an action and compare
    // the difference, so they do not depend on what the demo data already holds.
    double paid5() { return value(QStringLiteral("select uhrfakt from ") + o() + QStringLiteral(" where cislo=5")).toDouble(); }
    double invoiced5() { return value(QStringLiteral("select sumafakt from ") + o() + QStringLiteral(" where cislo=5")).toDouble(); }
    // Every invoice and hand pairing as text, to compare what changed.
    QStringList accountingRows()
    {
        QStringList out;
        // Both queries are sorted so that two snapshots differ only when the rows do, not because
        // the database returned them in another order.
        const QStringList queries = {QString(QStringLiteral("select idvl, objed, zmluva from ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" order by idvl")),
                                     QString(QStringLiteral("select id, objed, porro, idpolro from ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" order by id"))};
        for (const QString &q : queries) {
            sql::Select s(db(), q);
            if (!s.execute() || s.recCount() == 0)
                continue;
            for (s.first(); !s.eof(); s.next()) {
                QStringList cells;
                for (const QVariant &v : s.row())
                    cells << v.toString().trimmed();
                // One line for each row, its trimmed cells divided by a bar: invoice X1 with
                // nothing paired reads "X1||", and paired with order 5 it reads "X1|5|".
                out << cells.join(u'|');
            }
        }
        return out;
    }

    // With posting false each workstation adds its number to invoice X2; with true each pairs the
    // internal posting DI with its number.
    void workstations(const QStringList &numbers, bool posting);

    // An invoice of the year with the supplier's identifier, paired with nothing.
    void invoice(const char *idvl, const QString &ico)
    {
        // Unlike the invoices of scenario(), this one is unpaid and gets no posting, so it serves
        // checks of what the window lists, not of sums. The identifier may be the partner's key or
        // his IČO, as the caller chooses.
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
             + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed, zmluva) values (")
             + sql::quote(QString::fromLatin1(idvl)) + QStringLiteral(",'E',") + sql::quote(QStringLiteral("20.03.") + year())
             + QStringLiteral(",") + sql::quote(ico) + QStringLiteral(",'Dodávateľ',10,0,'','','')"));
    }

    // The order's rodcis, the key under which scenario() writes the partner into invoices and
    // postings. It is empty until scenario() has run.
    QString partner_;
    QString ico_; // the order's IČO
};

} // namespace

TEST_F(PairingWindowTest, TheWindowShowsItsDocumentAndPairsTheInvoiceWithIt)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    W_ZAKL *w = nullptr;
    W_FAKTURY *f = openPairing(w);
    ASSERT_NE(f, nullptr) << boxes();
    EXPECT_EQ(f->caption(), QStringLiteral("[Faktúry]"));
    EXPECT_EQ((*f)[QStringLiteral("CISLOOBJED")].text(), QStringLiteral("5"));
    // The partner by his IČO, as the register shows him.
    ASSERT_FALSE(ico_.isEmpty());
    EXPECT_EQ((*f)[QStringLiteral("ICO")].text(), ico_);
    EXPECT_EQ((*f)[QStringLiteral("TXTCISLO")].caption(), QStringLiteral("Číslo objednávky :"));
    // The default view: the unpaired invoices of the line; the partner's view: all of his.
    EXPECT_TRUE(invoices(*f->podokno->browser()).contains(QStringLiteral("X1")));
    EXPECT_FALSE(invoices(*f->podokno->browser()).contains(QStringLiteral("X2")));
    tick(*find(*f, QStringLiteral("CHKICO")), true);
    EXPECT_THAT(invoices(*f->podokno->browser()), ::testing::IsSupersetOf({QStringLiteral("X1"), QStringLiteral("X2")}));
    // The two views exclude each other, so ticking this one has to clear CHKICO. It is unticked
    // again afterwards, before the pairing further down looks for X1 in the list.
    tick(*find(*f, QStringLiteral("CHKVSETKY")), true);
    EXPECT_FALSE((*f)[QStringLiteral("CHKICO")].isChecked());
    tick(*find(*f, QStringLiteral("CHKVSETKY")), false);
    // The internal posting of the line with its partner.
    gui::Control &list = (*f)[QStringLiteral("LSTUCTPOLOZKY")];
    // Of the three postings on the line only DI belongs to no invoice, so exactly one row is
    // expected.
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cellText(0, QStringLiteral("SUMA")), QStringLiteral("45.00"));
    EXPECT_EQ(list.cellText(0, QStringLiteral("OBJED")), QString());
    EXPECT_EQ(list.cellText(0, QStringLiteral("MENO")), QStringLiteral("Dodávateľ"));
    gui::testing::savePng(f, QDir(testpaths::binaryDir()).filePath(QStringLiteral("pairing_window.png")));

    // The register moves on; the window still pairs its own order 5.
    ASSERT_TRUE(naCislo(*w, QStringLiteral("3")));
    QString key, number, pt;
    // Only the key, the number and pt are asked for; a null pointer stands for each value not
    // wanted. The register now reports 3, which proves that it has moved while the window stays
    // with order 5.
    w->POSLIPARAMZMLUVY(nullptr, nullptr, &key, &number, nullptr, nullptr, nullptr, nullptr, nullptr, &pt);
    EXPECT_EQ(number, QStringLiteral("3"));
    EXPECT_EQ(key.size(), 24);
    EXPECT_EQ(pt, QStringLiteral(" "));
    const QStringList before = accountingRows();
    const double invoicedBefore = invoiced5();
    presenter_->clear();
    // X1 at index 0 of the list is row 1 of the browse, hence the added 1.
    ASSERT_TRUE(f->podokno->browser()->goTo(int(invoices(*f->podokno->browser()).indexOf(QStringLiteral("X1"))) + 1));
    click(*find(*f, QStringLiteral("BTNPARUJ")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    EXPECT_EQ(objed("X1"), QStringLiteral("5"));
    QStringList after = accountingRows();
    // The changed row is taken out of both snapshots, "X1|5|" from the later and "X1||" from the
    // earlier. What remains must be equal, so a change to any other invoice or hand pairing fails
    // the test.
    after.removeAll(QStringLiteral("X1|5|"));
    QStringList expectedRows = before;
    expectedRows.removeAll(QStringLiteral("X1||"));
    EXPECT_EQ(after, expectedRows);
    // The order's sums follow at once.
    EXPECT_DOUBLE_EQ(invoiced5(), invoicedBefore + 300);
    // A successful pairing closes the window. The object may outlive its closing as a hidden child
    // of the shell, so either no window or an invisible one is accepted.
    EXPECT_TRUE(G_SHELL->findChildren<W_FAKTURY *>().isEmpty() || !G_SHELL->findChildren<W_FAKTURY *>().last()->isVisible());
}

// Pairing checks that the invoice's postings are on the order's budget line as the database's =
// holds them: an account written in the other case of letters is the order's, and pairs
// without a word; one with a blank before it is another, and pairing waits for the clerk's
// answer to the question.
TEST_F(PairingWindowTest, ThePostingsLineIsTheOrdersAsTheDatabaseComparesItsCodes)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    // This has to precede scenario(), which copies the order's account into the postings. The
    // account needs a letter in it, or there would be no other case to compare.
    exec(QStringLiteral("update ") + o() + QStringLiteral(" set ucet='5020A' where cislo=5"));
    scenario();
    struct Case {
        const char *anaro;
        bool paired;
    };
    for (const Case &c : {Case{"5020a", true}, Case{" 5020A", false}}) {
        SCOPED_TRACE(c.anaro);
        // The first round leaves X1 paired with 5, so the pairing is cleared before each round.
        // Only D1 is then changed, as it is X1's one posting.
        exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set objed='' where idvl='X1'"));
        exec(QStringLiteral("update ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(" set ANAro=")
             + sql::quote(QString::fromLatin1(c.anaro)) + QStringLiteral(" where IDPOLro='D1'"));
        W_ZAKL *w = nullptr;
        W_FAKTURY *f = openPairing(w);
        ASSERT_NE(f, nullptr) << boxes();
        ASSERT_TRUE(naFakturu(*f, QStringLiteral("X1")));
        presenter_->clear();
        // The box, if it comes, and the question after it: not paired.
        presenter_->answer(Answer::Ok);
        presenter_->answer(Answer::No);
        click(*find(*f, QStringLiteral("BTNPARUJ")));
        if (c.paired) {
            EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
            EXPECT_EQ(objed("X1"), QStringLiteral("5"));
        } else {
            EXPECT_THAT(boxes(), ::testing::HasSubstr("Položky objednávky a faktúry sa nezhodujú"));
            EXPECT_EQ(objed("X1"), QString());
            // After a refusal the window stays open, so the test closes it; after a pairing it
            // closes by itself.
            f->closeWindow();
        }
    }
}

// "Všetky faktúry na IČO" lists the partner's invoices whether the accounting system keeps
// his key of the address book in them or his IČO, and no other partner's.
TEST_F(PairingWindowTest, TheIcoViewFindsThePartnersInvoicesByHisIcoAndByHisKey)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    ASSERT_FALSE(ico_.isEmpty());
    // If the key and the IČO were the same text, X3 would show nothing that X1 does not already
    // show.
    ASSERT_NE(ico_, partner_);
    // X3 names the partner by IČO and X4 names somebody else. Both are inserted before the window
    // opens, so its list is read with them present.
    invoice("X3", ico_);
    invoice("X4", QStringLiteral("99999999"));
    W_ZAKL *w = nullptr;
    W_FAKTURY *f = openPairing(w);
    ASSERT_NE(f, nullptr) << boxes();
    struct Case {
        const char *invoice;
        bool listed;
    };
    tick(*find(*f, QStringLiteral("CHKICO")), true);
    const QStringList listed = invoices(*f->podokno->browser());
    for (const Case &c : {Case{"X1", true}, Case{"X2", true}, Case{"X3", true}, Case{"X4", false}})
        EXPECT_EQ(listed.contains(QString::fromLatin1(c.invoice)), c.listed) << c.invoice << ": " << listed.join(u' ').toStdString();
    // The list's "IČO / RČ" is the partner's IČO whether the invoice names him by his key or
    // by his IČO.
    const gui::Browse &b = *f->podokno->browser();
    ASSERT_NE(b.column(QStringLiteral("ico_partnera")), nullptr);
    EXPECT_EQ(b.column(QStringLiteral("ico_partnera"))->caption, QStringLiteral("IČO / RČ"));
    // X1 and X2 store the key and X3 the IČO, yet every listed row must show the IČO. Comparing
    // the stored value alone would fail on the first two.
    for (int r = 1; r <= b.recCount(); ++r)
        EXPECT_EQ(b.cellText(r, QStringLiteral("ico_partnera")).trimmed(), ico_) << b.cellText(r, QStringLiteral("idvl")).toStdString();
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

TEST_F(PairingWindowTest, AddingAndCancellingWorkOnTheListsItems)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    W_ZAKL *w = nullptr;
    enum Kind { Pair, Add, Cancel };
    struct Case {
        const char *stored;
        Kind kind;
        // The exact text expected in objed. Cancelling the last number leaves one blank, not an
        // empty text: "5" becomes " ", while "3,5,7" becomes "3,7".
        const char *after;
        const char *box; // the window stays open with this box (none: it closed)
    };
    // "3,55" does not hold 5; "3, 5" does; pairing replaces a list after the question;
    // cancelling keeps the other numbers; an invoice naming other documents only loses its
    // pairing.
    const Case cases[] = {{"3,55", Add, "3,55,5", nullptr},
                          {"3, 5", Add, "3, 5", "Úhrada už bola spárovaná s touto objednávkou"},
                          {"", Add, "5", nullptr},
                          {"3,5", Pair, "5", nullptr},
                          {"8", Pair, "5", nullptr},
                          {"3,5,7", Cancel, "3,7", nullptr},
                          {"5", Cancel, " ", nullptr},
                          {"8", Cancel, " ", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each round writes X2's list anew, so no case depends on what the one before it left.
        exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set objed=")
             + sql::quote(QString::fromLatin1(c.stored)) + QStringLiteral(" where idvl='X2'"));
        W_FAKTURY *f = openPairing(w);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(naFakturu(*f, QStringLiteral("X2")));
        presenter_->clear();
        switch (c.kind) {
        case Add:
            click(*find(*f, QStringLiteral("BTNPARUJ1")));
            break;
        case Pair:
            // The answer is queued before the click, because the question is asked while the click
            // is still being handled.
            presenter_->answer(Answer::Yes);
            click(*find(*f, QStringLiteral("BTNPARUJ")));
            break;
        case Cancel:
            presenter_->answer(Answer::Yes);
            click(*find(*f, QStringLiteral("BTNPARUJZRUS")));
            // The order's cfaktury must no longer name the invoice. "E-X2" is the evc that
            // scenario() gave X2.
            EXPECT_NE(value(QStringLiteral("select cfaktury from ") + o() + QStringLiteral(" where cislo=5")).toString(),
                      QStringLiteral("E-X2"));
            break;
        }
        EXPECT_EQ(objed("X2"), QString::fromLatin1(c.after));
        if (c.box) {
            EXPECT_THAT(boxes(), ::testing::HasSubstr(c.box));
            f->closeWindow();
        }
    }
}

// Paired by the button and cancelled by the button, which finds the posting's row by its
// journal line.
TEST_F(PairingWindowTest, AnInternalPostingIsPairedAndCancelledAndCountsInThePaidSum)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    W_ZAKL *w = nullptr;
    W_FAKTURY *f = openPairing(w);
    ASSERT_NE(f, nullptr);
    const double paid = paid5();
    gui::Control &list = (*f)[QStringLiteral("LSTUCTPOLOZKY")];
    presenter_->clear();
    // No row is selected yet, so this click must only bring the box. The boxes are cleared before
    // the second click, which has to run without any.
    click(*find(*f, QStringLiteral("BTNPARUJUCT")));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("Neoznačená položka"));
    list.selectRow(0);
    presenter_->clear();
    click(*find(*f, QStringLiteral("BTNPARUJUCT")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    // The row is identified by the posting's header, porro and journal line together, the same
    // three values that scenario() wrote for DI.
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("id='HDI' and objed='5' and porro=1 and idpolro='DI'")), 1);
    EXPECT_DOUBLE_EQ(paid5(), paid + 45);

    // Shown paired in a new window, and cancelled there.
    f = openPairing(w);
    ASSERT_NE(f, nullptr);
    gui::Control &list2 = (*f)[QStringLiteral("LSTUCTPOLOZKY")];
    // A paired posting stays in the list, now with the order's number beside it; that is what lets
    // it be cancelled from here.
    ASSERT_EQ(list2.rowCount(), 1);
    EXPECT_EQ(list2.cellText(0, QStringLiteral("OBJED")), QStringLiteral("5"));
    list2.selectRow(0);
    click(*find(*f, QStringLiteral("BTNPARUJUCT")));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("Položka je už spárovaná"));
    presenter_->clear();
    click(*find(*f, QStringLiteral("BTNZRUSUCT")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("id='HDI'")), 0);
    // Cancelling recomputes the sums as well: the 45 added by the pairing is gone and the paid sum
    // is back at its first value.
    EXPECT_DOUBLE_EQ(paid5(), paid);
}

TEST_F(PairingWindowTest, AFailedRecomputationLeavesThePairingUnwrittenAndTheWindowOpen)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    W_ZAKL *w = nullptr;
    W_FAKTURY *f = openPairing(w);
    ASSERT_NE(f, nullptr);
    const QStringList before = accountingRows();
    const double paid = paid5();
    // The hand pairings cannot be read: the recomputation that follows the write fails.
    exec(QStringLiteral("alter table ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" rename to trans_dc_fk_x"));
    presenter_->clear();
    ASSERT_TRUE(f->podokno->browser()->goTo(int(invoices(*f->podokno->browser()).indexOf(QStringLiteral("X1"))) + 1));
    click(*find(*f, QStringLiteral("BTNPARUJ")));
    // The box names the table that could not be read, which shows that the failure came from the
    // recomputation and not from an earlier check.
    EXPECT_THAT(boxes(), ::testing::HasSubstr("trans_dc_fk"));
    // The write to the invoice and the recomputation stand or fall together, so X1 is again
    // without a number although it was written first.
    EXPECT_EQ(objed("X1"), QString());
    EXPECT_DOUBLE_EQ(paid5(), paid);
    EXPECT_TRUE(f->isVisible());
    // The table gets its name back before the comparison, because accountingRows() reads it too.
    exec(QStringLiteral("alter table ") + acc(QStringLiteral("trans_dc_fk_x")) + QStringLiteral(" rename to trans_dc_fk"));
    EXPECT_EQ(accountingRows(), before);
}

TEST_F(PairingWindowTest, AUserWhoMayOnlyReadCannotPairOrCancel)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("CITATEL"))) << boxes();
    ASSERT_TRUE(G_READ_ONLY_USER);
    // The rows go straight into the database through SQL, so they can be prepared although the
    // user may only read.
    scenario();
    W_ZAKL *w = nullptr;
    W_FAKTURY *f = openPairing(w);
    ASSERT_NE(f, nullptr);
    for (const char *b : {"BTNPARUJ", "BTNPARUJ1", "BTNPARUJZRUS", "BTNPARUJUCT", "BTNZRUSUCT"})
        EXPECT_FALSE((*f)[QString::fromLatin1(b)].isEnabled()) << b;
    const QStringList before = accountingRows();
    presenter_->clear();
    // An invoice is made current first, so that the refusal cannot come from having none selected.
    ASSERT_TRUE(f->podokno->browser()->goTo(1));
    // A disabled button takes no click, so the handlers are called directly. This shows that they
    // refuse by themselves and do not rely on the buttons being disabled.
    f->BTNPARUJ();
    f->BTNPARUJZRUS();
    EXPECT_THAT(boxes(), ::testing::HasSubstr("len na čítanie"));
    EXPECT_EQ(accountingRows(), before);
}

// Starts one workstation per number (tests/stations/pairing-station), all beginning at once,
// and waits for them.
void PairingWindowTest::workstations(const QStringList &numbers, bool posting)
{
    // This process lets go of its own application before other processes start working on the same
    // database file.
    app_.reset();
    const QString sync = filePath(QStringLiteral("sync"));
    // The folder is emptied first: a ready_ file left from an earlier run would be counted below,
    // and a leftover go file would stand there before all are ready.
    QDir(sync).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(sync));
    // Destroying a QProcess kills its program, so the objects are kept here until every
    // workstation has ended.
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (const QString &n : numbers) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PAROVANIE_DB"), filePath(QStringLiteral("objednavky.db")));
        env.insert(QStringLiteral("PAROVANIE_CISLO"), n);
        env.insert(QStringLiteral("PAROVANIE_ICO"), partner_);
        env.insert(QStringLiteral("PAROVANIE_SYNC"), sync);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Set only for pairing the posting; without it the workstation works on the invoice.
        if (posting)
            env.insert(QStringLiteral("PAROVANIE_UCET"), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        // Error output is merged into standard output, so the message printed for a bad exit code
        // holds both.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(testpaths::binaryDir() + QStringLiteral("/tests/stations/pairing-station"), QStringList());
        ASSERT_TRUE(p->waitForStarted());
        workstations.push_back(std::move(p));
    }
    // Waits until there are as many ready_ files as workstations. Each round sleeps a millisecond,
    // so the limit of 120000 rounds is at least two minutes.
    for (int waited = 0; QDir(sync).entryList({QStringLiteral("ready_*")}, QDir::Files).size() < numbers.size(); ++waited) {
        ASSERT_LT(waited, 120000) << "the workstations did not get ready";
        QThread::msleep(1);
    }
    // The file's existence is the signal, and its content stays empty. It is created only after
    // all are ready, so that their writes really compete.
    QFile go(sync + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (auto &p : workstations) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
}

TEST_F(PairingWindowTest, WorkstationsAddingToOneInvoiceAtOnceKeepEveryNumber)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    // None of the four numbers is in "3,55", so each has to be added: two held and four new make
    // six. A workstation that overwrote another's list would leave fewer.
    workstations({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}, false);
    // Every workstation's number is there once, beside the two the invoice held.
    QStringList held = cislaFaktury(objed("X2"));
    EXPECT_EQ(held.size(), 6) << objed("X2").toStdString();
    // The order of the additions depends on which workstation came first, so the numbers are
    // sorted before comparing. They sort as text, which puts "5" before "55".
    held.sort();
    EXPECT_EQ(held, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("55")}));
}

TEST_F(PairingWindowTest, WorkstationsPairingOnePostingAtOnceLeaveOneRow)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    workstations({QStringLiteral("5"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53")}, true);
    // The first count shows that the posting has a single row whoever won. The second shows that
    // this row is whole and carries one of the four numbers, without saying which, since that is
    // left to chance.
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("id='HDI'")), 1);
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("id='HDI' and porro=1 and idpolro='DI' and objed in ('5','51','52','53')")), 1);
}

// The window pairs a document's number as the document holds it: a miscellaneous document
// numbered "N-1" and a tab (a number of its own to the database) gets the invoice and the
// internal posting under that number, never under "N-1".
TEST_F(PairingWindowTest, ANumberIsReadOneWayOnTheWholeMoneyPath_ThePairingWindowPairsTheNumberAsStored)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    scenario();
    const QString cislo = QStringLiteral("N-1\t");
    // The new document copies order 5's partner and budget line, so X1 and DI, written for that
    // line, can be paired with it too.
    exec(QStringLiteral("insert into rozne") + year()
         + QStringLiteral(" (tmst, rodcis, priezvisko, predmet, datvystav, p_dan, pozn, od, sk, tr, pt, pol, hs, cmbRozp, UhrFakt, SumaFakt,"
                          " zvysp_dan, cislo, ucet, zdroj, korekcia, kodeu, ico_rc) select '05 Mar 2026 09:00:00:000', rodcis, priezvisko,"
                          " 'Služby', datvystav, 500, '', od, sk, tr, pt, pol, hs, cmbRozp, 0, 0, 500, ")
         + sql::quote(cislo) + QStringLiteral(", ucet, zdroj, 0, kodeu, ico_rc from ") + o() + QStringLiteral(" where cislo=5"));
    ASSERT_EQ(count(QStringLiteral("rozne") + year(), QStringLiteral("cislo=") + sql::quote(cislo)), 1);
    // Does for the register of miscellaneous documents what openPairing() does for orders. The
    // document is looked up as "N-1", without the tab, so the tab in the pairing can only come
    // from the stored number.
    const auto okno = [&]() -> W_FAKTURY * {
        W_ZAKL *w = open(QStringLiteral("rozne"));
        if (!w || !naCislo(*w, QStringLiteral("N-1")))
            return nullptr;
        click(*find(*w, QStringLiteral("BTNPARUJ")));
        const auto all = G_SHELL->findChildren<W_FAKTURY *>();
        return all.isEmpty() ? nullptr : all.last();
    };

    W_FAKTURY *f = okno();
    ASSERT_NE(f, nullptr) << boxes();
    ASSERT_TRUE(naFakturu(*f, QStringLiteral("X1")));
    presenter_->clear();
    click(*find(*f, QStringLiteral("BTNPARUJ")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    EXPECT_EQ(objed("X1"), cislo);

    // The first window closed when the invoice was paired, so a new one is opened for the posting.
    f = okno();
    ASSERT_NE(f, nullptr) << boxes();
    gui::Control &list = (*f)[QStringLiteral("LSTUCTPOLOZKY")];
    ASSERT_GE(list.rowCount(), 1);
    // The row is chosen by its journal line and not by position, so other postings in the list do
    // not matter.
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.cellText(r, QStringLiteral("IDPOLRO")) == u"DI")
            list.selectRow(r);
    presenter_->clear();
    click(*find(*f, QStringLiteral("BTNPARUJUCT")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("id='HDI' and objed=") + sql::quote(cislo)), 1);
    // Checked over the whole table, so a second row written under the number without its tab would
    // be found as well.
    EXPECT_EQ(count(acc(QStringLiteral("trans_dc_fk")), QStringLiteral("objed='N-1'")), 0);
}
