// The recomputation of the invoiced, paid and remaining sums on the demo office, checked
// against sums worked out here from the raw rows of the invoices, journal lines, postings,
// documents and the user's budget work table.

#include "reconciliation/Kontroly.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "core/Agendy.h"
#include "core/Connect.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/SubRozpocet.h"
#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/testing.h"
#include "platform/sql/trace.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZaznam.h"
#include "reconciliation_fixture.h"
#include "support/join_guard.h"
#include "support/committed_sums.h"
#include "support/payment_ledger.h"
#include "support/test_paths.h"
#include "support/write_at_lock.h"
#include "yeargen.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QHash>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using Row = QVariantMap;

std::vector<Row> rows(sql::Connection &c, const QString &statement)
{
    std::vector<Row> out;
    sql::Select q(c, statement);
    if (!q.execute())
        return out;
    if (q.recCount() == 0)
        return out;
    for (q.first(); !q.eof(); q.next()) {
        Row r;
        for (int i = 1; i <= q.fieldCount(); ++i)
            r.insert(q.fieldName(i).toLower(), q.value(i));
        out.push_back(r);
        if (q.recNo() == q.recCount())
            break;
    }
    return out;
}

QString s(const Row &r, const char *c)
{
    return r.value(QString::fromLatin1(c)).toString();
}
double n(const Row &r, const char *c)
{
    return r.value(QString::fromLatin1(c)).toDouble();
}
QString rtrim(const QString &t)
{
    QString x = t;
    while (!x.isEmpty() && x.back().isSpace())
        x.chop(1);
    return x;
}
// The server's text comparison: case-insensitive, trailing blanks ignored.
bool eq(const QString &a, const QString &b)
{
    return rtrim(a).compare(rtrim(b), Qt::CaseInsensitive) == 0;
}
QString pad(const QString &t, int w)
{
    return t.leftJustified(w, u' ', true);
}
QString docKey(const Row &d)
{
    return pad(s(d, "pol"), 6) + pad(s(d, "od"), 2) + pad(s(d, "sk"), 1) + pad(s(d, "tr"), 1) + pad(s(d, "pt"), 1)
           + pad(s(d, "hs"), 4) + pad(s(d, "ucet"), 6) + pad(s(d, "zdroj"), 4) + pad(s(d, "kodeu"), 7);
}
QString postKey(const Row &p)
{
    return pad(s(p, "ekro"), 6) + pad(s(p, "fkro"), 5) + pad(s(p, "hsro"), 4) + pad(s(p, "anaro"), 6)
           + pad(s(p, "zdrojro"), 4) + pad(s(p, "progro"), 7);
}
double cent(double v)
{
    return std::round(v * 100.0) / 100.0;
}

struct Sums {
    double sumaFakt = 0, uhrFakt = 0, zvysok = 0;
};

} // namespace

class RecomputationTest : public ReconciliationFixture {
protected:
    QString y() const { return year(); }

    void invoice(const QString &idvl, const QString &datPln, const QString &ico, double total, double paid,
                 const QString &objed, const QString &zmluva)
    {
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
             + QStringLiteral(" (idvl, evc, dat_pln, ico, sk_tot, uhradene, stavuhr, objed, zmluva) values (")
             + sql::quote(idvl) + QStringLiteral(",") + sql::quote(QStringLiteral("E") + idvl) + QStringLiteral(",")
             + sql::quote(datPln) + QStringLiteral(",") + sql::quote(ico) + QStringLiteral(",") + sql::number(total, 2)
             + QStringLiteral(",") + sql::number(paid, 2) + QStringLiteral(",") + sql::quote(paid != 0 ? QStringLiteral("U") : QString())
             + QStringLiteral(",") + sql::quote(objed) + QStringLiteral(",") + sql::quote(zmluva) + QStringLiteral(")"));
    }
    // A journal line for the invoice (or a cash-desk line with a variable symbol) and one
    // posting on the given key.
    void posting(const QString &id, const QString &idpar, const QString &varsym, double suma, const QString &pol,
                 const QString &fk, const QString &hs, const QString &ana, const QString &zdroj, const QString &prog,
                 const QString &stav, const QString &sumaro = QString())
    {
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + y())
             + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, VARSYMdc) values (") + sql::quote(id) + QStringLiteral(",")
             + sql::quote(QStringLiteral("H") + id) + QStringLiteral(",") + sql::quote(idpar) + QStringLiteral(",")
             + sql::number(suma, 2) + QStringLiteral(",") + sql::quote(varsym) + QStringLiteral(")"));
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + y())
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro) values (")
             + sql::quote(id) + QStringLiteral(",") + sql::quote(QStringLiteral("H") + id) + QStringLiteral(",1,")
             + sql::quote(pol) + QStringLiteral(",") + sql::quote(fk) + QStringLiteral(",") + sql::quote(hs) + QStringLiteral(",")
             + sql::quote(ana) + QStringLiteral(",") + sql::quote(zdroj) + QStringLiteral(",") + sql::quote(prog)
             + QStringLiteral(",") + sql::quote(fk.left(2)) + QStringLiteral(",")
             + (sumaro.isEmpty() ? sql::number(suma, 2) : sumaro) + QStringLiteral(",") + sql::quote(stav) + QStringLiteral(")"));
    }

    // An order of the year by a condition.
    Row doc(const QString &where, const QString &table = QString())
    {
        const auto r = rows(db(), QStringLiteral("select * from ") + (table.isEmpty() ? QStringLiteral("objednavky") + suffix() : table)
                                      + QStringLiteral(" where ") + where);
        return r.empty() ? Row() : r.front();
    }
    // A journal line and one posting on the document's budget line.
    void postingOn(const QString &id, const QString &idpar, const QString &varsym, double suma, const Row &d, const QString &stav)
    {
        posting(id, idpar, varsym, suma, pad(s(d, "pol"), 6), pad(s(d, "od"), 2) + pad(s(d, "sk"), 1) + pad(s(d, "tr"), 1) + pad(s(d, "pt"), 1),
                pad(s(d, "hs"), 4), pad(s(d, "ucet"), 6), pad(s(d, "zdroj"), 4), pad(s(d, "kodeu"), 7), stav);
    }

    // Orders 3 and 5 of one partner and its paid invoice naming both, its postings 600 on order
    // 3's line and 400 on order 5's: a save that renumbers order 3 gives order 5 what order 3
    // took. The two orders as they stand.
    std::pair<Row, Row> dveObjednavkyJednejFaktury()
    {
        const QString partner = QStringLiteral("9");
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set rodcis=") + sql::quote(partner)
             + QStringLiteral(" where cislo in (3,5)"));
        const Row o3 = doc(QStringLiteral("cislo=3")), o5 = doc(QStringLiteral("cislo=5"));
        invoice(QStringLiteral("X4"), QStringLiteral("15.03.") + y(), partner, 1000, 1000, QStringLiteral("3,5"), QString());
        postingOn(QStringLiteral("XD4"), QStringLiteral("X4"), QString(), 600, o3, QStringLiteral("U"));
        postingOn(QStringLiteral("XD4b"), QStringLiteral("X4"), QString(), 400, o5, QStringLiteral("U"));
        return {o3, o5};
    }

    // The agendas' stems, in the order core/Agendy.h gives them.
    static QStringList stemsOfAgendas()
    {
        QStringList stems;
        for (const Agenda &a : agendy)
            stems << QLatin1String(a.tabulka);
        return stems;
    }
    static inline const QStringList AGENDAS = stemsOfAgendas();

    // How a test opens: the demo office with accounting control on, started as the user (the
    // privileged one unless named).
    void startUnderControl(const QString &user = QStringLiteral("SPRAVCA"))
    {
        sKontrolou();
        ASSERT_TRUE(start(user)) << boxes();
    }
    // A whole run of the orders that another process's write (`zapis`) meets at its taking of
    // the lock: the run succeeds, the write was stored and its process reported no error.
    void celyBehPriZapise(const ZapisPriZamku &zapis)
    {
        const bool ok = [&] {
            CelyPrepocet cely;
            return NASTAVZVYSOKOBJEDNAVKY(QString());
        }();
        ASSERT_TRUE(ok) << boxes();
        ASSERT_TRUE(zapis.ulozene);
        ASSERT_FALSE(zapis.vystup.contains(QLatin1String("ERROR"))) << zapis.vystup.toStdString();
    }
    // The same, the start's boxes cleared, and the scenario below added.
    void startUnderControlWithScenario(const QString &user = QStringLiteral("SPRAVCA"))
    {
        ASSERT_NO_FATAL_FAILURE(startUnderControl(user));
        presenter_->clear();
        scenario();
    }

    // The demo office with accounting control on, started as the privileged user, with the
    // scenario below, and each agenda recomputed once.
    void startWithScenarioRecomputed()
    {
        ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
        for (const QString &a : AGENDAS)
            ASSERT_TRUE(NASTAVZVYSOK(a, QString())) << a.toStdString() << boxes();
    }

    // A few more invoices and postings beside the demo's: a paid invoice of contract Z-1
    // paired with a leading blank, an unpaid invoice of order 5, an invoice of another year
    // of order 1, an invoice of partner 4 naming its order 3 and another partner's order 5, a posting in a state that does not
    // count, a cash-desk payment of voucher P10, and a miscellaneous document whose
    // number and partner hold apostrophes.
    void scenario()
    {
        const QString d = QStringLiteral("15.03.") + y();
        invoice(QStringLiteral("X1"), d, QStringLiteral("47255103"), 300, 300, QString(), QStringLiteral(" Z-1"));
        posting(QStringLiteral("XD1"), QStringLiteral("X1"), QString(), 300, QStringLiteral("637004"), QStringLiteral("0510 "),
                QStringLiteral("0300"), QStringLiteral("518000"), QStringLiteral("41"), QStringLiteral("3.1"), QStringLiteral("U"));
        invoice(QStringLiteral("X2"), d, QStringLiteral("3"), 250.555, 0, QStringLiteral("5"), QString());
        invoice(QStringLiteral("X3"), QStringLiteral("15.03.2001"), QStringLiteral("1"), 77, 77, QStringLiteral("1"), QString());
        invoice(QStringLiteral("X4"), d, QStringLiteral("4"), 500, 500, QStringLiteral("3,5"), QString());
        posting(QStringLiteral("XD4"), QStringLiteral("X4"), QString(), 500, QStringLiteral("637004"), QStringLiteral("0510 "),
                QStringLiteral("0300"), QStringLiteral("518000"), QStringLiteral("41"), QStringLiteral("3.1"), QStringLiteral("U"));
        // A second posting of the demo's paid invoice of order 3, in a state that does not count.
        exec(QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + y())
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro) values ('DC")
             + y() + QStringLiteral("00001','HL") + y()
             + QStringLiteral("00001',2,'637004','0510 ','0300','518000','41','3.1','05',99,'X')"));
        posting(QStringLiteral("XD5"), QString(), QStringLiteral(" 10"), 7.5, QStringLiteral("633006"), QStringLiteral("0510 "),
                QStringLiteral("0300"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("3.1"), QStringLiteral("U"));
        exec(QStringLiteral("insert into rozne") + y()
             + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia) values ('06 Feb ")
             + y() + QStringLiteral(" 10:00:00:000','R''2','O''Hara','O''1','633006','08','2','0',' ','0400','501000','41','4.1',90,10)"));
        invoice(QStringLiteral("X6"), d, QStringLiteral("O'1"), 60, 60, QStringLiteral("R'2"), QString());
        posting(QStringLiteral("XD6"), QStringLiteral("X6"), QString(), 60, QStringLiteral("633006"), QStringLiteral("0820 "),
                QStringLiteral("0400"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("4.1"), QStringLiteral("V"));
        // Postings paired by hand with order 3: a whole header line, one posting by its id,
        // and one on another budget line (which order 3 does not take).
        const Row o3 = doc(QStringLiteral("cislo=3"));
        postingOn(QStringLiteral("XH1"), QString(), QString(), 40, o3, QStringLiteral("N"));
        postingOn(QStringLiteral("XH2"), QString(), QString(), 25, o3, QStringLiteral("V"));
        posting(QStringLiteral("XH3"), QString(), QString(), 11, QStringLiteral("633006"), QStringLiteral("0820 "),
                QStringLiteral("0400"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("4.1"), QStringLiteral("U"));
        exec(QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HXH1','3',1,''),('HXH2',' 3 ',1,'XH2'),('HXH3','3',1,'')"));
        // Order 2 paid by one invoice in two journal lines; order 4 partly paid; order 1's
        // invoice paid on another budget line than the order's.
        const Row o2 = doc(QStringLiteral("cislo=2")), o4 = doc(QStringLiteral("cislo=4")), o1 = doc(QStringLiteral("cislo=1"));
        invoice(QStringLiteral("X7"), d, s(o2, "rodcis").trimmed(), 100, 100, QStringLiteral("2"), QString());
        postingOn(QStringLiteral("XD7a"), QStringLiteral("X7"), QString(), 60, o2, QStringLiteral("U"));
        postingOn(QStringLiteral("XD7b"), QStringLiteral("X7"), QString(), 40, o2, QStringLiteral("U"));
        invoice(QStringLiteral("X8"), d, s(o4, "rodcis").trimmed(), 500, 200, QStringLiteral("4"), QString());
        postingOn(QStringLiteral("XD8"), QStringLiteral("X8"), QString(), 200, o4, QStringLiteral("U"));
        invoice(QStringLiteral("X9"), d, s(o1, "rodcis").trimmed(), 70, 70, QStringLiteral("1"), QString());
        posting(QStringLiteral("XD9"), QStringLiteral("X9"), QString(), 70, QStringLiteral("633006"), QStringLiteral("0820 "),
                QStringLiteral("0400"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("4.1"), QStringLiteral("U"));
        // A second posting of the invoice naming orders 3 and 5, on order 5's line.
        postingOn(QStringLiteral("XD4b"), QStringLiteral("X4"), QString(), 120, doc(QStringLiteral("cislo=5")), QStringLiteral("U"));
        // A correction of 50 on order 2, and the stored sums spoilt so the run must write them.
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set korekcia=50 where cislo=2"));
        // Order 3 without a contract reference at all.
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set zmluva=NULL where cislo=3"));
        for (const QString &t : tables())
            exec(QStringLiteral("update ") + t + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999"));
    }

    // A payment booked by the accounting system: a journal line of the invoice and its
    // posting on the document's budget line, as plain statements for another process.
    QString platba(const QString &id, const QString &idvl, double suma, const Row &d) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + y())
               + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma, VARSYMdc) values (") + sql::quote(id) + u',' + sql::quote(u'H' + id)
               + u',' + sql::quote(idvl) + u',' + sql::number(suma, 2) + QStringLiteral(",'');\n") + QStringLiteral("insert into ")
               + acc(QStringLiteral("trans_ro") + y())
               + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro) values (")
               + sql::quote(id) + u',' + sql::quote(u'H' + id) + QStringLiteral(",1,") + sql::quote(pad(s(d, "pol"), 6)) + u','
               + sql::quote(pad(s(d, "od"), 2) + pad(s(d, "sk"), 1) + pad(s(d, "tr"), 1) + pad(s(d, "pt"), 1)) + u','
               + sql::quote(pad(s(d, "hs"), 4)) + u',' + sql::quote(pad(s(d, "ucet"), 6)) + u',' + sql::quote(pad(s(d, "zdroj"), 4))
               + u',' + sql::quote(pad(s(d, "kodeu"), 7)) + u',' + sql::quote(s(d, "od")) + u',' + sql::number(suma, 2)
               + QStringLiteral(",'U');\n");
    }

    QStringList tables() const
    {
        QStringList t;
        for (const QString &a : AGENDAS)
            t << a + (a == QLatin1String("objednavky") ? suffix() : y());
        return t;
    }

    // The sums of every document of the agenda, worked out from the raw rows.
    QHash<QString, Sums> expected(const QString &agenda)
    {
        const bool zmluvy = agenda == QLatin1String("dod_zmluvy");
        const bool orders = agenda == QLatin1String("objednavky");
        const QString table = orders ? QStringLiteral("objednavky") + suffix() : agenda + y();
        const auto docs = rows(db(), QStringLiteral("select * from ") + table);
        const auto inv = rows(db(), QStringLiteral("select * from ") + acc(QStringLiteral("predpisy")));
        const auto dc = rows(db(), QStringLiteral("select * from ") + acc(QStringLiteral("trans_dc") + y()));
        const auto ro = rows(db(), QStringLiteral("select * from ") + acc(QStringLiteral("trans_ro") + y()));
        QSet<QString> budgetKeys, budgetHs;
        for (const Row &b : rows(*G_READ_CONNECTION, QStringLiteral("select * from ") + G_BUDGET_HELPER_TABLE)) {
            budgetKeys.insert(rtrim(docKey(b)).toUpper());
            budgetHs.insert(rtrim(s(b, "hs")));
        }
        auto inBudget = [&](const QString &k) { return budgetKeys.contains(rtrim(k).toUpper()); };
        auto postingsOf = [&](const QString &idvl) {
            std::vector<Row> out;
            for (const Row &l : dc)
                if (eq(s(l, "idpar"), idvl))
                    for (const Row &p : ro)
                        if (eq(s(p, "idpolro"), s(l, "iddc")))
                            out.push_back(p);
            return out;
        };
        auto pairing = [&](const Row &i) { return zmluvy ? s(i, "zmluva").trimmed() : rtrim(s(i, "objed")); };
        auto thisYear = [&](const Row &i) { return s(i, "dat_pln").right(4) == y(); };

        QHash<QString, Sums> out;
        // What the payments paid each document, by the tests' own ledger of payments.
        QHash<QString, double> zLedgera;
        {
            const platby::Kniha k = platby::citajKnihu(
                [this](const QString &q) {
                    QList<QVariantList> out;
                    sql::Select sel(db(), q);
                    EXPECT_TRUE(sel.execute()) << q.toStdString();
                    if (sel.recCount() > 0)
                        for (sel.first(); !sel.eof(); sel.next()) {
                            QVariantList r;
                            for (int i = 1; i <= sel.fieldCount(); ++i)
                                r << sel.value(i);
                            out << r;
                        }
                    return out;
                },
                tables(), acc(QStringLiteral("predpisy")), acc(QStringLiteral("trans_dc") + y()), acc(QStringLiteral("trans_ro") + y()),
                acc(QStringLiteral("trans_dc_fk")), y());
            const platby::Rozuctovanie r = platby::rozuctuj(k);
            for (std::size_t i = 0; i < k.doklady.size(); ++i)
                if (tables().at(k.doklady[i].agenda) == table)
                    zLedgera.insert(k.doklady[i].tmst, r.zaplatene[i]);
        }
        // The documents in the order they were entered.
        std::vector<const Row *> entered;
        for (const Row &d : docs)
            entered.push_back(&d);
        std::sort(entered.begin(), entered.end(),
                  [](const Row *a, const Row *b) { return platby::poradieZapisu(s(*a, "tmst")) < platby::poradieZapisu(s(*b, "tmst")); });
        // `suma` shared among the documents of `group`, in its order: each document's share.
        const auto share = [](const std::vector<const Row *> &group, double suma) {
            std::vector<double> amounts;
            for (const Row *d : group)
                amounts.push_back(n(*d, "p_dan"));
            QHash<QString, double> out;
            const std::vector<double> shares = platby::podiely(amounts, suma);
            for (std::size_t k = 0; k < group.size(); ++k)
                out[s(*group[k], "tmst")] += shares[k];
            return out;
        };
        // The invoices of a number and partner are shared among the documents of that number
        // and partner.
        QHash<QString, std::vector<const Row *>> byNumber;
        QHash<QString, double> invoiced;
        for (const Row *d : entered) {
            double sf = 0;
            for (const Row &i : inv)
                if (thisYear(i) && eq(pairing(i), s(*d, "cislo")) && eq(s(i, "ico").trimmed(), s(*d, "rodcis")))
                    sf += n(i, "sk_tot");
            const QString k = rtrim(s(*d, "cislo")).toUpper() + u'|' + rtrim(s(*d, "rodcis")).toUpper();
            byNumber[k].push_back(d);
            invoiced[k] = cent(sf);
        }
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
            const auto shares = share(it.value(), invoiced.value(it.key()));
            for (const Row *d : it.value()) {
                Sums x;
                x.sumaFakt = cent(shares.value(s(*d, "tmst")));
                out.insert(s(*d, "tmst"), x);
            }
        }
        // Paid invoices naming several documents: each named document of the invoice's
        // partner on one of the invoice's lines is invoiced a share of the invoice's postings,
        // whoever runs it (a user's restriction bounds which documents are written, not what
        // an invoice gives them).
        for (const Row &i : inv) {
            const QString list = zmluvy ? s(i, "zmluva") : s(i, "objed");
            if (!thisYear(i) || rtrim(s(i, "stavuhr")) != QLatin1String("U") || !list.contains(u','))
                continue;
            const auto ps = postingsOf(s(i, "idvl"));
            double total = 0;
            for (const Row &p : ps)
                total += n(p, "sumaro");
            // The documents it reaches (those with a posting of it on their line), in the order it
            // names their numbers and then as entered: its total is shared among all of them.
            std::vector<const Row *> reached;
            for (const QString &number : cislaFaktury(list))
                for (const Row *d : entered) {
                    // Only the invoice's own partner's documents.
                    if (!eq(s(*d, "cislo").trimmed(), number) || rtrim(s(*d, "rodcis")) != s(i, "ico").trimmed())
                        continue;
                    bool on = false;
                    for (const Row &p : ps)
                        on = on || eq(postKey(p), docKey(*d));
                    if (on)
                        reached.push_back(d);
                }
            const auto invoicedShares = share(reached, cent(total));
            for (const Row *d : reached)
                if (inBudget(docKey(*d)))
                    out[s(*d, "tmst")].sumaFakt = cent(out[s(*d, "tmst")].sumaFakt + invoicedShares.value(s(*d, "tmst")));
        }
        for (const Row &d : docs) {
            Sums &x = out[s(d, "tmst")];
            // A document outside the user's budget lines is not touched by his run.
            if (!budgetHs.contains(rtrim(s(d, "hs")))) {
                x = Sums{n(d, "sumafakt"), n(d, "uhrfakt"), n(d, "zvysp_dan")};
                continue;
            }
            x.uhrFakt = cent(zLedgera.value(s(d, "tmst")) + n(d, "korekcia"));
            x.zvysok = cent(n(d, "p_dan") - x.uhrFakt);
        }
        return out;
    }

    void expectStored(const QString &agenda, const QHash<QString, Sums> &want)
    {
        const QString table = agenda == QLatin1String("objednavky") ? QStringLiteral("objednavky") + suffix() : agenda + y();
        const auto docs = rows(db(), QStringLiteral("select * from ") + table);
        ASSERT_EQ(int(docs.size()), int(want.size()));
        for (const Row &d : docs) {
            const Sums x = want.value(s(d, "tmst"));
            const std::string who = QString(agenda + QStringLiteral(" ") + s(d, "cislo")).toStdString();
            EXPECT_FALSE(d.value(QStringLiteral("uhrfakt")).isNull()) << who;
            EXPECT_DOUBLE_EQ(n(d, "sumafakt"), x.sumaFakt) << who;
            EXPECT_DOUBLE_EQ(n(d, "uhrfakt"), x.uhrFakt) << who;
            EXPECT_DOUBLE_EQ(n(d, "zvysp_dan"), x.zvysok) << who;
        }
    }

    // The run and its comparison: the sums the raw rows give now, then the agenda's run
    // (NASTAVZVYSOK unless another is named), which must succeed, then every document of the
    // agenda with those sums. `what` names the case in a failure.
    void runAndCompare(const QString &agenda, const std::string &what = {}, bool (*run)(const QString &) = nullptr)
    {
        const auto want = expected(agenda);
        ASSERT_TRUE(run ? run(QString()) : NASTAVZVYSOK(agenda, QString())) << what << boxes();
        expectStored(agenda, want);
    }

    // Every order's stored sums and marks beside those of a whole run made now on the same
    // rows, in a transaction rolled back after.
    void expectSumsOfAWholeRun()
    {
        const auto sums = [this](sql::Connection &c) {
            QHash<QString, QString> m;
            for (const Row &r : rows(c, QStringLiteral("select tmst, cislo, SumaFakt, UhrFakt, zvysp_dan, cfaktury, ks from objednavky") + suffix()))
                m.insert(s(r, "tmst"),
                         QStringList{s(r, "cislo"), s(r, "sumafakt"), s(r, "uhrfakt"), s(r, "zvysp_dan"), s(r, "cfaktury"), s(r, "ks")}.join(u'|'));
            return m;
        };
        const auto stored = sums(db());
        ASSERT_TRUE(prepocitajAgendu(QStringLiteral("objednavky"), QString())) << boxes();
        const auto whole = sums(*G_WRITE_CONNECTION);
        G_WRITE_CONNECTION->rollback();
        ASSERT_EQ(stored.size(), whole.size());
        for (auto it = whole.cbegin(); it != whole.cend(); ++it)
            EXPECT_EQ(stored.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }

    // Another process's statements (none where empty), then the orders' recomputation: how the
    // run went, and every order with the sums of the raw rows.
    void zapisAPrepocet(const QString &prikaz, PoslednyBeh beh)
    {
        if (!prikaz.isEmpty()) {
            const QString vystup = inyProces(prikaz);
            ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
        EXPECT_EQ(int(poslednyBeh()), int(beh));
    }

    void oneRowRefresh(const QString &user);
    void eachKindOfRowWritten(const QString &user);
    void randomWrites(const QString &user, quint32 seed);

    // The demo office with a generated year of as many orders, started as the privileged user.
    void startGenerated(int orders)
    {
        yeargen::Options options;
        options.orders = orders;
        options.year = y().toInt();
        QString error;
        ASSERT_TRUE(yeargen::generate(folder(), options, nullptr, &error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(startUnderControl());
    }

    // The demo office with a generated year of 80 orders and the scenario above, started as
    // the privileged user.
    void startGeneratedWithScenario()
    {
        startGenerated(80);
        scenario();
    }

    // A workstation on the office, a process of its own (tests/stations/recomputation-station),
    // recomputing the four agendas `runs` times and, with
    // `end`, then until that file is there and once more; started with `env` besides.
    std::unique_ptr<QProcess> workstation(int runs, const QString &end = QString(), const QProcessEnvironment &more = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBJEDNAVKY_PREPOCET_OFFICE"), folder());
        env.insert(QStringLiteral("OBJEDNAVKY_PREPOCET_RUNS"), QString::number(runs));
        if (!end.isEmpty())
            env.insert(QStringLiteral("OBJEDNAVKY_PREPOCET_END"), end);
        env.insert(more);
        p->setProcessEnvironment(env);
        p->setProgram(testpaths::binaryDir() + QStringLiteral("/tests/stations/recomputation-station"));
        p->start();
        return p;
    }
    // Three such workstations at once.
    std::vector<std::unique_ptr<QProcess>> workstations(int runs, const QString &end = QString())
    {
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int i = 0; i < 3; ++i)
            stations.push_back(workstation(runs, end));
        return stations;
    }

    // A new process of a workstation whose cache folder is `cache`, started as `user` (with
    // `more` besides) and run once to its end: what it wrote.
    QString stanica(const QString &cache, const QString &user, const QProcessEnvironment &more = {})
    {
        QProcessEnvironment env = more;
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        env.insert(QStringLiteral("OBJEDNAVKY_PREPOCET_USER"), user);
        auto p = workstation(1, QString(), env);
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString text = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("RUN OK"))) << text.toStdString();
        return text;
    }

    // The run's work table dropped on the write connection (from a statement trace, inside
    // the run, which is told first that it was: the drop goes through the trace too).
    static void zhodPracovnuTabulku(bool &zhodene)
    {
        zhodene = true;
        sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("drop table #prepocet")).execute();
    }
    // A whole run of the orders, the statement trace taken off after it.
    static bool celyBehObjednavok()
    {
        CelyPrepocet cely;
        const bool ok = NASTAVZVYSOKOBJEDNAVKY(QString());
        sql::setStatementTrace({});
        return ok;
    }

    double stored(const QString &table, const QString &column, const QString &where)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ") + where).toDouble();
    }
};

TEST_F(RecomputationTest, SumsOfEveryAgendaEqualThoseOfTheRawInvoiceRows)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    ASSERT_TRUE(G_ACCOUNTING_CONTROL);
    struct Case {
        const char *agenda;
        bool (*run)(const QString &);
    };
    const Case cases[] = {{"objednavky", NASTAVZVYSOKOBJEDNAVKY},
                          {"dod_zmluvy", NASTAVZVYSOKZMLUVY},
                          {"rozne", NASTAVZVYSOKROZNE},
                          {"platobne", NASTAVZVYSOKPLATOBNE}};
    G_AGENDA_TABLE = QStringLiteral("finkontrola");
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(runAndCompare(QString::fromLatin1(c.agenda), c.agenda, c.run));
        // The run gives the process-wide agenda back.
        EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("finkontrola"));
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();

    // The cases the figures above rest on, spelled out.
    const QString o = QStringLiteral("objednavky") + suffix();
    // Order 3: its own invoice of 1480, the invoice of orders 3 and 5 (620, of which 500 on
    // order 3's line), and the postings of 40 and 25 paired by hand.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), 2100.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 2045.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=3")), 1480.0 - 2045.0);
    EXPECT_EQ(value(QStringLiteral("select cfaktury from ") + o + QStringLiteral(" where cislo=3")).toString(), QStringLiteral("0001/") + y());
    // The unpaid invoice of order 5 is invoiced, not paid; rounded to the cent. The
    // invoice of partner 4 naming orders 3 and 5 reaches order 3 alone (order 5 is another
    // partner's): its 120 on order 5's line pays nobody, its total of 620 goes to order 3.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=5")), 250.56);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5")), 0.0);
    // The invoice of another year does not count for order 1; the one of this year paid on
    // another line is invoiced, not paid.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=1")), 70.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=1")), 0.0);
    // Order 4 partly paid.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 200.0);
    // The correction counts as paid and marks the order; the payment in two journal lines
    // counts whole.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2")), 150.0);
    EXPECT_EQ(value(QStringLiteral("select ks from ") + o + QStringLiteral(" where cislo=2")).toString().trimmed(), QStringLiteral("*"));
    // The contract paired with a leading blank.
    const QString z = QStringLiteral("dod_zmluvy") + y();
    EXPECT_DOUBLE_EQ(stored(z, QStringLiteral("sumafakt"), QStringLiteral("cislo='Z-1'")), 300.0);
    EXPECT_DOUBLE_EQ(stored(z, QStringLiteral("uhrfakt"), QStringLiteral("cislo='Z-1'")), 300.0);
    EXPECT_DOUBLE_EQ(stored(z, QStringLiteral("zvysp_dan"), QStringLiteral("cislo='Z-1'")), 700.0);
    // Apostrophes in the number and the partner.
    const QString r = QStringLiteral("rozne") + y();
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("uhrfakt"), QStringLiteral("cislo='R''2'")), 70.0);
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("zvysp_dan"), QStringLiteral("cislo='R''2'")), 20.0);
    // The cash-desk line of variable symbol " 10" pays voucher P10.
    const QString p = QStringLiteral("platobne") + y();
    EXPECT_DOUBLE_EQ(stored(p, QStringLiteral("uhrfakt"), QStringLiteral("cislo='P10'")), 7.5);
    EXPECT_DOUBLE_EQ(stored(p, QStringLiteral("zvysp_dan"), QStringLiteral("cislo='P10'")), 4.5);
}

// A year at an office's scale (generated orders, their invoices paid in full, in part or
// not at all, and their postings) beside the demo's documents and the cases above: every
// document of every agenda ends with the sums worked out from the raw rows.
TEST_F(RecomputationTest, AGeneratedYearGivesTheSumsOfItsRawRows)
{
    yeargen::Options options;
    options.orders = 120;
    options.year = y().toInt();
    yeargen::Summary summary;
    QString error;
    ASSERT_TRUE(yeargen::generate(folder(), options, &summary, &error)) << error.toStdString();
    ASSERT_GT(summary.invoices, 40);
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    for (const QString &a : AGENDAS)
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a, a.toStdString()));
    // The generated orders were paid: the run found their postings.
    EXPECT_GT(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt>0 and hs<>'1105'")), 40);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Rows written that reach more orders than a run of some orders pays for (past a share of the
// year's orders) make the run over every order, which says it was whole; a write reaching one
// order is still made for it alone. Each against the sums of the raw rows.
TEST_F(RecomputationTest, WritesReachingManyOrdersMakeTheWholeRunAndSaySo)
{
    startGenerated(240);
    presenter_->clear();
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    const struct {
        const char *co;
        QString prikaz;
        PoslednyBeh beh;
    } zapisy[] = {
        {"one order's correction", QStringLiteral("update ") + o + QStringLiteral(" set korekcia=korekcia+1 where cislo=(select min(cislo) from ") + o + QStringLiteral(");\n"),
         PoslednyBeh::Ciastocny},
        {"the corrections of 150 orders", QStringLiteral("update ") + o + QStringLiteral(" set korekcia=korekcia+1 where cislo in (select top 150 cislo from ") + o
                                               + QStringLiteral(" order by cislo);\n"),
         PoslednyBeh::Cely},
    };
    for (const auto &z : zapisy) {
        SCOPED_TRACE(z.co);
        zapisAPrepocet(z.prikaz, z.beh);
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// The run of some orders names the orders it makes by a work table where they are many, not by
// a list written into its statements: the longest statement of the refresh after the
// corrections of 45 orders (the orders they reach short of the 100 a run of some orders is made
// for) is no longer than after 25 orders' corrections (past the few that stand as values) but
// for a constant, and each run gives the sums of the raw rows. A batch of rows of values into a
// work table is the one statement whose rows may be more, never more than 500.
TEST_F(RecomputationTest, NoStatementGrowsWithTheYearInARunOfSomeOrders)
{
    startGenerated(240);
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    static const QRegularExpression davka(QStringLiteral(R"(^\s*insert into #\w+ \([^)]*\) values )"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression riadokHodnot(QStringLiteral(R"(\)\s*,\s*\()"));
    struct Najdlhsi {
        qsizetype dlzka = 0;
        QString text;
    };
    const auto poOpravach = [&](int n) {
        Najdlhsi d;
        const QString vystup = inyProces(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=korekcia+1 where cislo in (select top %1 cislo from ").arg(n) + o
                                         + QStringLiteral(" where hs<>'1105' order by cislo);\n"));
        EXPECT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        const auto want = expected(QStringLiteral("objednavky"));
        sql::setStatementTrace([&d](const sql::Connection &, sql::TraceKind druh, const QString &text) {
            if (druh != sql::TraceKind::Select && druh != sql::TraceKind::Statement)
                return;
            if (davka.match(text).hasMatch())
                EXPECT_LE(text.count(riadokHodnot) + 1, 500);
            else if (text.size() > d.dlzka)
                d = {text.size(), text};
        });
        const bool ok = NASTAVZVYSOKOBJEDNAVKY();
        sql::setStatementTrace({});
        EXPECT_TRUE(ok) << boxes();
        EXPECT_EQ(int(poslednyBeh()), int(PoslednyBeh::Ciastocny)) << n << " orders' corrections";
        expectStored(QStringLiteral("objednavky"), want);
        return d;
    };
    const Najdlhsi malo = poOpravach(25), vela = poOpravach(45);
    EXPECT_LE(vela.dlzka, malo.dlzka + 64) << "after 25 corrections the longest: " << malo.dlzka << "; after 45:\n" << vela.text.left(3000).toStdString();
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// The invoices a document counts, where the number, the partner, the contract reference and
// the budget key could be read more than one way: an order whose contract reference names two
// contracts is paid by its own invoice all the same; an invoice number with a leading blank
// pays the document of that number with the blank, not the one without it; a posting on an
// order's own key pays it whether or not a budget line of the user has that key; a partner
// stored with a trailing blank matches the invoice's. Each against the sums of the raw rows.
TEST_F(RecomputationTest, PaidInvoicesCountByTheirNumbersReferencesAndLinesAsStored)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString d = QStringLiteral("15.03.") + y();
    const Row o1 = doc(QStringLiteral("cislo=1")), o2 = doc(QStringLiteral("cislo=2"));
    // Order 4 (paid 200 by its invoice) names two contracts; order 2's partner is stored
    // with a trailing blank.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set zmluva='Z-1, Z-2' where cislo=4"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set rodcis=rtrim(rodcis)+' ' where cislo=2"));
    // A paid invoice of " 2" on order 2's line.
    invoice(QStringLiteral("Y1"), d, s(o2, "rodcis").trimmed(), 33, 33, QStringLiteral(" 2"), QString());
    postingOn(QStringLiteral("YD1"), QStringLiteral("Y1"), QString(), 33, o2, QStringLiteral("U"));
    // Order 1 moved to an account no budget line has; its invoice is paid 15 on the order's
    // key and 5 on order 2's line.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set ucet='999999' where cislo=1"));
    const Row o1n = doc(QStringLiteral("cislo=1"));
    invoice(QStringLiteral("Y2"), d, s(o1, "rodcis").trimmed(), 20, 20, QStringLiteral("1"), QString());
    postingOn(QStringLiteral("YD2a"), QStringLiteral("Y2"), QString(), 15, o1n, QStringLiteral("U"));
    postingOn(QStringLiteral("YD2b"), QStringLiteral("Y2"), QString(), 5, o2, QStringLiteral("U"));
    // Order 6 of the same kind, its invoice paid on its own key alone.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set ucet='999999' where cislo=6"));
    const Row o6 = doc(QStringLiteral("cislo=6"));
    ASSERT_FALSE(o6.isEmpty());
    invoice(QStringLiteral("Y3"), d, s(o6, "rodcis").trimmed(), 44, 44, QStringLiteral("6"), QString());
    postingOn(QStringLiteral("YD3"), QStringLiteral("Y3"), QString(), 44, o6, QStringLiteral("U"));
    // Miscellaneous documents "R7" and " R7" on one line, and an invoice of " R7" paid there.
    const QString r = QStringLiteral("rozne") + y();
    for (const char *cislo : {"R7", " R7"})
        exec(QStringLiteral("insert into ") + r
             + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia) values (")
             + sql::quote(QStringLiteral("07 Feb ") + y() + (cislo[0] == ' ' ? QStringLiteral(" 10:00:01:000") : QStringLiteral(" 10:00:00:000")))
             + u',' + sql::quote(QString::fromLatin1(cislo))
             + QStringLiteral(",'Novak','R7','633006','08','2','0',' ','0400','501000','41','4.1',90,0)"));
    const Row r7 = doc(QStringLiteral("cislo='R7'"), r);
    invoice(QStringLiteral("Y4"), d, QStringLiteral("R7"), 12, 12, QStringLiteral(" R7"), QString());
    postingOn(QStringLiteral("YD4"), QStringLiteral("Y4"), QString(), 12, r7, QStringLiteral("U"));

    for (const QString &a : AGENDAS) {
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a, a.toStdString()));
    }
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 200.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2")), 150.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=2")), 100.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=1")), 15.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=6")), 44.0 + n(o6, "korekcia"));
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("uhrfakt"), QStringLiteral("cislo='R7'")), 0.0);
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("uhrfakt"), QStringLiteral("cislo=' R7'")), 12.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// An invoice counts for the order whose number it names as written (trailing blanks aside;
// a leading blank pays, as the paid postings compare the number without it): a number that
// reads as the same whole number in another form ("03", "+3", "3.0") is another number. Orders
// numbered by a negative number and by the greatest int are paid by their own invoices.
TEST_F(RecomputationTest, AnInvoiceCountsForTheOrderOfItsNumberAsWrittenNotAsReadAsANumber)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString d = QStringLiteral("15.03.") + y();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set cislo=-5 where cislo=5"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set cislo=2147483647 where cislo=6"));
    const struct {
        const char *cislo; // the order's number
        const char *objed; // the invoice's
        double suma;
    } invoices[] = {{"3", "03", 11}, {"3", "+3", 12}, {"3", "3.0", 13}, {"3", "3x", 14}, {"3", "3 ", 15},
                    {"3", " 3", 16}, {"-5", "-5", 17}, {"-5", "-05", 18}, {"2147483647", "2147483647", 19},
                    {"2147483647", "2147483647.", 20}};
    int k = 0;
    for (const auto &c : invoices) {
        const Row r = doc(QStringLiteral("cislo=") + QLatin1String(c.cislo));
        ASSERT_FALSE(r.isEmpty()) << c.cislo;
        const QString id = QStringLiteral("N") + QString::number(++k);
        invoice(id, d, s(r, "rodcis").trimmed(), c.suma, c.suma, QString::fromLatin1(c.objed), QString());
        postingOn(id + QStringLiteral("D"), id, QString(), c.suma, r, QStringLiteral("U"));
    }
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky")));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=-5")), 17.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=-5")), 17.0 + n(doc(QStringLiteral("cislo=-5")), "korekcia"));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=2147483647")), 19.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// A year whose orders' numbers repeat (kept without the unique index of the numbers): each
// order sharing a number is paid by the postings of its own partner and budget line, an order
// repeating another one's line and partner by the same postings as that one, as in a year
// whose numbers do not repeat; the next run, once the numbers repeat no more, gives the same
// sums.
TEST_F(RecomputationTest, OrdersSharingANumberAreEachPaidByThePostingsOfTheirOwnLine)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + o + QStringLiteral("_cislo_jedinecny] ON ") + o));
    presenter_->clear();
    scenario();
    // Two more orders numbered 2: one on another account, one on order 2's own line.
    const QString kopia = QStringLiteral("insert into ") + o
                          + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia, zmluva)"
                                           " select %1, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, %2, zdroj, kodeu, p_dan, 0, zmluva from ")
                          + o + QStringLiteral(" where cislo=2 and korekcia<>0");
    ASSERT_TRUE(exec(kopia.arg(sql::quote(QStringLiteral("08 Feb ") + y() + QStringLiteral(" 10:00:00:000")), QStringLiteral("'999999'"))));
    ASSERT_TRUE(exec(kopia.arg(sql::quote(QStringLiteral("08 Feb ") + y() + QStringLiteral(" 10:00:01:000")), QStringLiteral("ucet"))));
    const Row ina = doc(QStringLiteral("cislo=2 and ucet='999999'"));
    ASSERT_FALSE(ina.isEmpty());
    // Order 2's invoice paid 30 more on the other account's line.
    invoice(QStringLiteral("Z1"), QStringLiteral("15.03.") + y(), s(ina, "rodcis").trimmed(), 30, 30, QStringLiteral("2"), QString());
    postingOn(QStringLiteral("ZD1"), QStringLiteral("X7"), QString(), 30, ina, QStringLiteral("U"));

    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky")));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2 and ucet='999999'")), 30.0);
    // The invoice's 100 on order 2's line is the order entered first, whose amount takes it all.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2 and korekcia=0 and ucet<>'999999'")), 0.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2 and korekcia<>0")), 150.0);

    // The copy on order 2's line gone and the other account's order renumbered (its invoice with
    // it): the numbers repeat no more.
    ASSERT_TRUE(exec(QStringLiteral("delete from ") + o + QStringLiteral(" where cislo=2 and korekcia=0 and ucet<>'999999'")));
    ASSERT_TRUE(exec(QStringLiteral("update ") + o + QStringLiteral(" set cislo=9999 where cislo=2 and ucet='999999'")));
    ASSERT_TRUE(exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set objed='9999' where idvl='Z1'")));
    for (const QString &t : tables())
        exec(QStringLiteral("update ") + t + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999"));
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky")));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2")), 150.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=9999")), 30.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Workstations recomputing the same office at once, each a process of its own (this test
// binary running the workstation below): every run each one reports done, and the stored
// sums are those of the raw rows, as after one run alone.
TEST_F(RecomputationTest, WorkstationsRecomputingAtOnceLeaveTheSumsOfOneRun)
{
    startGeneratedWithScenario();
    if (HasFatalFailure())
        return;
    const QStringList agendas = AGENDAS;
    QHash<QString, QHash<QString, Sums>> want;
    for (const QString &a : agendas)
        want.insert(a, expected(a));

    const int runs = 3;
    const auto stations = workstations(runs);
    for (auto &p : stations) {
        ASSERT_TRUE(p->waitForFinished(240000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("RUN OK")), runs) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("RUN FAILED"))) << out.toStdString();
    }
    for (const QString &a : agendas)
        expectStored(a, want.value(a));
}

// Workstations recomputing again and again, each a process of its own, while the
// accounting system (another process) books, deletes and moves rows under them: every run
// each reports done, and once the last change is booked and each has run once more, the
// stored sums are those of the raw rows. Each run is left out when the state kept in the
// office's database says nothing it read changed; a state kept by one workstation's run
// while another process booked must never let a later run pass over what was booked.
TEST_F(RecomputationTest, NeverStaleWhileWorkstationsRecomputeAsTheAccountingSystemBooks)
{
    startGeneratedWithScenario();
    if (HasFatalFailure())
        return;
    const QString end = folder() + QStringLiteral("/koniec");
    const auto stations = workstations(1, end);
    // The changes begin once every workstation has made its first run.
    std::vector<QString> out(stations.size());
    const auto read = [&] {
        for (std::size_t i = 0; i < stations.size(); ++i) {
            stations[i]->waitForReadyRead(20);
            out[i] += QString::fromUtf8(stations[i]->readAllStandardOutput());
        }
    };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000
           && std::any_of(out.begin(), out.end(), [](const QString &o) { return !o.contains(QLatin1String("RUN OK")); }))
        read();
    const QString ro = acc(QStringLiteral("trans_ro") + y()), dc = acc(QStringLiteral("trans_dc") + y());
    const QString predpisy = acc(QStringLiteral("predpisy"));
    const QStringList changes{
        platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4"))),
        QStringLiteral("delete from ") + ro + QStringLiteral(" where IDPOLro='XD7a';\n"),
        QStringLiteral("update ") + dc + QStringLiteral(" set IDPAR='X8' where IDdc='XD7b';\n"),
        QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='3' where idvl='X2';\n"),
        QStringLiteral("update trans_dc_fk set objed='5' where id='HXH2';\n"),
        QStringLiteral("update ") + predpisy + QStringLiteral(" set uhradene=0 where idvl='X1';\n"),
        platba(QStringLiteral("XD8d"), QStringLiteral("X8"), 25, doc(QStringLiteral("cislo=4"))),
        QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+1 where IDPOLro in (select top 5 IDPOLro from ") + ro
            + QStringLiteral(" where STAVro='U' order by IDPOLro);\n"),
        QStringLiteral("update ") + predpisy + QStringLiteral(" set objed=zmluva, zmluva=objed where idvl='X9';\n"),
    };
    for (const QString &c : changes) {
        const QString vystup = inyProces(c);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        read();
        QThread::msleep(100);
    }
    {
        QFile f(end);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (std::size_t i = 0; i < stations.size(); ++i) {
        ASSERT_TRUE(stations[i]->state() == QProcess::NotRunning || stations[i]->waitForFinished(240000));
        read();
        out[i] += QString::fromUtf8(stations[i]->readAllStandardOutput());
        EXPECT_EQ(stations[i]->exitCode(), 0) << out[i].toStdString();
        EXPECT_GE(out[i].count(QStringLiteral("RUN OK")), 3) << out[i].toStdString();
        EXPECT_FALSE(out[i].contains(QStringLiteral("RUN FAILED"))) << out[i].toStdString();
    }
    for (const QString &a : AGENDAS)
        expectStored(a, expected(a));
}

// Another workstation's save, committed after a whole run of the orders read the ledger and
// filled its work table and before the run took the office's lock: order 3 renumbered, so that
// the invoice naming 3 and 5 gives order 5 what order 3 took. Order 5's row is as the run read
// it; its sums come out as the rows give them after the save all the same.
TEST_F(RecomputationTest, ASaveBetweenTheRunsReadAndItsLockIsSeen)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    const auto [o3, o5] = dveObjednavkyJednejFaktury();
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();

    // The save, at the run's first taking of the lock once its work table is filled.
    {
        ZapisPriZamku zapis(QStringLiteral("#prepocet"), [&] {
            return inyProces(QStringLiteral("update ZamokPenazi set stav=stav+1;\nupdate ") + o + QStringLiteral(" set cislo='33' where cislo='3';\n"));
        });
        ASSERT_NO_FATAL_FAILURE(celyBehPriZapise(zapis));
    }
    ASSERT_EQ(doc(QStringLiteral("tmst=") + sql::quote(s(o3, "tmst"))).value(QStringLiteral("cislo")).toString().trimmed(), QStringLiteral("33"));
    ASSERT_NO_FATAL_FAILURE(expectSumsOfAWholeRun());
    // The state the run kept holds the orders as they are after the save as well: the next
    // run, after another order's correction, is made for the orders the change reaches.
    zapisAPrepocet(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=korekcia+1 where cislo='5';\n"), PoslednyBeh::Ciastocny);
}

// A write of the accounting system that fires no trigger (an incremental write of a value's
// bytes, which moves no change counter and writes no row log), committed between a whole run's
// read of the ledger and its lock: the run's proof under the lock sees that another connection
// committed to the file it read and makes the run again from the rows as they are. The invoice
// naming orders 3 and 5, not yet paid (its state N) when the run reads it, is paid (U) by then:
// the stored sums are those of a whole run after the write, the orders paid 600 and 400.
TEST_F(RecomputationTest, ARunsProofSeesAWriteThatFiresNoTrigger)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const auto [o3, o5] = dveObjednavkyJednejFaktury();
    exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set stavuhr='N' where idvl='X4'"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    const auto uhradene = [this](const Row &d) {
        return value(QStringLiteral("select UhrFakt from objednavky") + suffix() + QStringLiteral(" where tmst=") + sql::quote(s(d, "tmst"))).toDouble();
    };
    const double pred3 = uhradene(o3), pred5 = uhradene(o5);
    {
        ZapisPriZamku zapis(QStringLiteral("#prepocet"), [this] {
            sqlite3 *h = nullptr;
            if (sqlite3_open(filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &h) != SQLITE_OK)
                return QStringLiteral("ERROR open");
            QString chyba;
            sqlite3_stmt *st = nullptr;
            sqlite3_int64 rowid = -1;
            if (sqlite3_prepare_v2(h, "select rowid, idvl from predpisy", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).trimmed() == u"X4")
                        rowid = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            sqlite3_blob *blob = nullptr;
            if (rowid < 0 || sqlite3_blob_open(h, "main", "predpisy", "stavuhr", rowid, 1, &blob) != SQLITE_OK
                || sqlite3_blob_write(blob, "U", 1, 0) != SQLITE_OK)
                chyba = QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_blob_close(blob);
            sqlite3_close(h);
            return chyba;
        });
        ASSERT_NO_FATAL_FAILURE(celyBehPriZapise(zapis));
    }
    ASSERT_EQ(value(QStringLiteral("select stavuhr from ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" where idvl='X4'")).toString(),
              QStringLiteral("U"));
    ASSERT_NO_FATAL_FAILURE(expectSumsOfAWholeRun());
    EXPECT_NEAR(uhradene(o3) - pred3, 600, 0.001);
    EXPECT_NEAR(uhradene(o5) - pred5, 400, 0.001);
}

// Rows written by another process between a whole run's read of the ledger and its lock are
// worked out again under the lock for the orders they reach, not for the whole year: the run's
// second copy into its work table (under the lock) is narrowed to those orders, and the stored
// sums equal a whole run's after the write. Each write is of a table the row log follows: the
// renumbering save (under the lock of money) and a payment booked by the accounting system.
TEST_F(RecomputationTest, ASaveBetweenTheRunsReadAndItsLockIsWorkedOutForTheOrdersItReaches)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    const auto [o3, o5] = dveObjednavkyJednejFaktury();
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    struct Zapis {
        const char *co;
        QString prikazy;
    };
    const Zapis zapisy[] = {
        {"order 3 renumbered under the lock of money",
         QStringLiteral("update ZamokPenazi set stav=stav+1;\nupdate ") + o + QStringLiteral(" set cislo='33' where cislo='3';\n")},
        {"a payment of the invoice naming orders 3 and 5 booked", platba(QStringLiteral("XD4c"), QStringLiteral("X4"), 150, o5)},
    };
    for (const Zapis &z : zapisy) {
        SCOPED_TRACE(z.co);
        // The write, at the run's first taking of the lock once its work table is filled; the
        // copies into the work table before it and after it.
        ZapisPriZamku zapis(QStringLiteral("#prepocet"), [&] { return inyProces(z.prikazy); });
        const QStringList &pred = zapis.pred, &po = zapis.po;
        ASSERT_NO_FATAL_FAILURE(celyBehPriZapise(zapis));
        ASSERT_EQ(pred.size(), 1);
        ASSERT_EQ(po.size(), 1);
        EXPECT_TRUE(po.front().startsWith(pred.front().left(pred.front().indexOf(QLatin1String(" where ")))));
        EXPECT_GT(po.front().size(), pred.front().size()) << "the copy under the lock is not narrowed to the orders reached";
        ASSERT_NO_FATAL_FAILURE(expectSumsOfAWholeRun());
    }
}

// A whole run that read before its lock and fails under it (its work table's correction taken
// away once the lock is held) reports it, stores nothing and leaves no work table behind: the
// next run is made, its sums those of a whole run.
TEST_F(RecomputationTest, ARunThatFailsUnderItsLockLeavesNoWorkTableBehind)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    presenter_->clear();
    bool zamknute = false, pokazene = false;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION || kind != sql::TraceKind::Statement || pokazene)
            return;
        if (text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive))
            zamknute = true;
        else if (zamknute && text.startsWith(QLatin1String("update #prepocet"), Qt::CaseInsensitive)) {
            pokazene = true;
            sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("alter table #prepocet drop column korekcia")).execute();
        }
    });
    const bool ok = [] {
        CelyPrepocet cely;
        return NASTAVZVYSOKOBJEDNAVKY(QString());
    }();
    sql::setStatementTrace({});
    ASSERT_TRUE(pokazene);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(boxes().empty());
    presenter_->clear();
    const bool znova = [] {
        CelyPrepocet cely;
        return NASTAVZVYSOKOBJEDNAVKY(QString());
    }();
    EXPECT_TRUE(znova) << boxes();
    ASSERT_NO_FATAL_FAILURE(expectSumsOfAWholeRun());
}

// A workstation's start (a process of its own) reads the year's ledger for its first whole run
// of the orders without the office's lock of money: another workstation's save, a process of
// its own taking that lock as every write of money does, is made and committed while the
// start stands still in the middle of its ledger read, and the start takes the lock only once
// it goes on. The save (order 3 renumbered, so that the invoice naming 3 and 5 gives order 5
// what order 3 took) is in the start's sums.
TEST_F(RecomputationTest, AStartHoldsNoOneForTheLedger)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    const auto [o3, o5] = dveObjednavkyJednejFaktury();

    const QString pauza = folder() + QStringLiteral("/pauza");
    ASSERT_TRUE(QDir().mkpath(pauza));
    QProcessEnvironment env;
    env.insert(QStringLiteral("OBJEDNAVKY_PREPOCET_PAUSE"), pauza);
    const auto start = workstation(1, QString(), env);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(pauza + QStringLiteral("/ledger")) && start->state() != QProcess::NotRunning && waited.elapsed() < 240000)
        start->waitForFinished(20);
    ASSERT_TRUE(QFile::exists(pauza + QStringLiteral("/ledger"))) << start->readAllStandardOutput().toStdString();
    // The other workstation's save, begun and committed while the start stands in its ledger.
    const QString ulozenie = inyProces(QStringLiteral("update ZamokPenazi set stav=stav+1;\nupdate ") + o
                                       + QStringLiteral(" set cislo='33' where cislo='3';\n"));
    {
        QFile ide(pauza + QStringLiteral("/go"));
        ASSERT_TRUE(ide.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(start->waitForFinished(240000));
    const QString vystup = QString::fromUtf8(start->readAllStandardOutput());
    EXPECT_FALSE(ulozenie.contains(QLatin1String("ERROR"))) << ulozenie.toStdString();
    EXPECT_EQ(start->exitCode(), 0) << vystup.toStdString();
    EXPECT_TRUE(vystup.contains(QLatin1String("RUN OK"))) << vystup.toStdString();
    // The start took the lock first after its ledger read, which waited for the save.
    const qsizetype kniha = vystup.indexOf(QLatin1String("LEDGER")), zamok = vystup.indexOf(QLatin1String("LOCK"));
    EXPECT_GE(kniha, 0) << vystup.toStdString();
    EXPECT_GT(zamok, kniha) << vystup.toStdString();
    ASSERT_EQ(doc(QStringLiteral("tmst=") + sql::quote(s(o3, "tmst"))).value(QStringLiteral("cislo")).toString().trimmed(), QStringLiteral("33"));
    ASSERT_NO_FATAL_FAILURE(expectSumsOfAWholeRun());
}

// A whole run asked for while the caller's write is pending on the write connection commits
// nothing of it: the run takes the lock before it reads, and when it fails (its work table
// taken from under it once it is filled) everything goes with it, the caller's order
// change too.
TEST_F(RecomputationTest, ARunInsideACallersTransactionThatFailsLeavesNothingStored)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    presenter_->clear();
    const QString o = QStringLiteral("objednavky") + suffix();
    const double suma = stored(o, QStringLiteral("p_dan"), QStringLiteral("cislo=3"));
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("update ") + o + QStringLiteral(" set p_dan=p_dan+1000 where cislo=3")));
    ASSERT_TRUE(G_WRITE_CONNECTION->transactionOpen());

    QStringList poradie;
    bool zhodene = false;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION)
            return;
        if (kind == sql::TraceKind::Commit)
            poradie << QStringLiteral("commit");
        if (kind != sql::TraceKind::Statement && kind != sql::TraceKind::Select)
            return;
        if (text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive))
            poradie << QStringLiteral("lock");
        else if (text.contains(QRegularExpression(QStringLiteral("\\bpredpisy\\b"), QRegularExpression::CaseInsensitiveOption)))
            poradie << QStringLiteral("ledger");
        if (!zhodene && text.startsWith(QLatin1String("update #prepocet"), Qt::CaseInsensitive))
            zhodPracovnuTabulku(zhodene);
    });
    const bool ok = celyBehObjednavok();
    G_SHELL->ROLLBACK();
    ASSERT_TRUE(zhodene);
    EXPECT_FALSE(ok);
    EXPECT_THAT(boxes(), ::testing::HasSubstr("#prepocet"));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("p_dan"), QStringLiteral("cislo=3")), suma);
    poradie.removeDuplicates();
    EXPECT_EQ(poradie.value(0).toStdString(), "lock") << poradie.join(u' ').toStdString();
    EXPECT_FALSE(poradie.contains(QStringLiteral("commit"))) << poradie.join(u' ').toStdString();
}

// A refresh whose run meets a failing statement once it holds the office's lock of money shows
// the failure in a box, which waits for the clerk: another workstation (a process of its own)
// takes the lock and commits while the box stands, and nothing of the run is stored.
TEST_F(RecomputationTest, ARefreshsBoxUnderTheLockHoldsNoOtherWorkstation)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set sumafakt=-1 where cislo=3"));
    // The other workstation writes at the run's first box, before the clerk answers it.
    struct Presenter : gui::testing::TestPresenter {
        std::function<QString()> ine;
        QStringList povedane;

    protected:
        gui::Answer showBox(const gui::MessageBox &box) override
        {
            if (povedane.isEmpty())
                povedane << ine();
            return TestPresenter::showBox(box);
        }
    } presenter;
    presenter.ine = [this] { return inyProces(QStringLiteral("update ZamokPenazi set stav=stav+1;\n")); };
    bool zamknute = false, zhodene = false;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION || (kind != sql::TraceKind::Statement && kind != sql::TraceKind::Select))
            return;
        if (text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            zamknute = true;
        } else if (zamknute && !zhodene) {
            // The run's work table taken from under it once it holds the lock.
            zhodPracovnuTabulku(zhodene);
        }
    });
    const bool ok = celyBehObjednavok();
    ASSERT_TRUE(zhodene);
    EXPECT_FALSE(ok);
    const std::vector<QString> boxy = presenter.captionsAndTexts();
    ASSERT_EQ(presenter.povedane.size(), 1) << QStringList(boxy.begin(), boxy.end()).join(u'\n').toStdString();
    EXPECT_FALSE(presenter.povedane.first().contains(QLatin1String("ERROR"))) << presenter.povedane.first().toStdString();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), -1);
    EXPECT_FALSE(G_WRITE_CONNECTION->holdsWriteLock());
    EXPECT_FALSE(G_WRITE_CONNECTION->transactionAbandoned());
}

TEST_F(RecomputationTest, AnInvoiceNamingSeveralDocumentsCountsForEachOnItsOwnLine)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    presenter_->clear();
    // Orders 3 and 5 of one partner, whom the invoices below are of.
    const QString partner = QStringLiteral("9");
    exec(QStringLiteral("update ") + o + QStringLiteral(" set rodcis=") + sql::quote(partner) + QStringLiteral(" where cislo in (3,5)"));
    const Row o3 = doc(QStringLiteral("cislo=3")), o5 = doc(QStringLiteral("cislo=5"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    const double sf3 = stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3"));
    const double uf3 = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3"));
    const double sf5 = stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=5"));
    const double uf5 = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5"));

    // Postings of 600 on order 3's line and 400 on order 5's; the list written with blanks
    // and an empty element, which names no document.
    invoice(QStringLiteral("X4"), QStringLiteral("15.03.") + y(), partner, 1000, 1000, QStringLiteral(" 3 ,, 5"), QString());
    postingOn(QStringLiteral("XD4"), QStringLiteral("X4"), QString(), 600, o3, QStringLiteral("U"));
    postingOn(QStringLiteral("XD4b"), QStringLiteral("X4"), QString(), 400, o5, QStringLiteral("U"));
    // Not taken: unpaid, of another year, one number only.
    invoice(QStringLiteral("X5"), QStringLiteral("15.03.") + y(), partner, 70, 0, QStringLiteral("3,5"), QString());
    postingOn(QStringLiteral("XD5"), QStringLiteral("X5"), QString(), 70, o3, QStringLiteral("U"));
    invoice(QStringLiteral("X6"), QStringLiteral("15.03.2001"), partner, 80, 80, QStringLiteral("3,5"), QString());
    exec(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set stavuhr='' where idvl='X5'"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    // The invoice's total is shared in the order it names the orders: order 3 takes up to its
    // amount, order 5 what is left. Each line's postings go to the order on that line.
    const double fakturovane3 = std::min(n(o3, "p_dan"), 1000.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), sf3 + fakturovane3);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), uf3 + 600);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=5")), sf5 + 1000 - fakturovane3);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5")), uf5 + 400);

    // One posting only: the orders named on its line share it; order 3, alone there, takes it
    // all (not its own amount).
    exec(QStringLiteral("delete from ") + acc(QStringLiteral("trans_ro") + y()) + QStringLiteral(" where IDPOLro='XD4b'"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), sf3 + 600);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), uf3 + 600);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=5")), sf5);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5")), uf5);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// What is invoiced is shared as a payment is: a document an invoice by its number and an
// invoice through both columns reach takes from the second no more than its amount leaves, and
// the other document the second reaches takes the rest. Order 3 (of 100) is invoiced 80 by its
// number and reached with contract Z-1 by an invoice of 100 naming both: order 3 takes 20 of it,
// the contract 80 beside the 300 its own invoice gives it.
TEST_F(RecomputationTest, AnInvoicedSumIsSharedOnceOverEveryRoute)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString o = QStringLiteral("objednavky") + suffix(), z = QStringLiteral("dod_zmluvy") + y();
    const QString partner = QStringLiteral("47255103");
    exec(QStringLiteral("update ") + o + QStringLiteral(" set rodcis=") + sql::quote(partner) + QStringLiteral(", p_dan=100 where cislo=3"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    ASSERT_TRUE(NASTAVZVYSOKZMLUVY(QString())) << boxes();
    ASSERT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), 0.0);
    ASSERT_DOUBLE_EQ(stored(z, QStringLiteral("sumafakt"), QStringLiteral("cislo='Z-1'")), 300.0);

    invoice(QStringLiteral("X20"), QStringLiteral("15.03.") + y(), partner, 80, 0, QStringLiteral("3"), QString());
    invoice(QStringLiteral("X21"), QStringLiteral("16.03.") + y(), partner, 100, 0, QStringLiteral("3"), QStringLiteral("Z-1"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    ASSERT_TRUE(NASTAVZVYSOKZMLUVY(QString())) << boxes();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("sumafakt"), QStringLiteral("cislo=3")), 100.0);
    EXPECT_DOUBLE_EQ(stored(z, QStringLiteral("sumafakt"), QStringLiteral("cislo='Z-1'")), 380.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

TEST_F(RecomputationTest, AFailedStepLeavesEveryStoredSumAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set sumafakt=11, uhrfakt=22, zvysp_dan=33"));

    // The hand pairings cannot be read (the documents they name are copied with the sums).
    exec(QStringLiteral("drop table ") + acc(QStringLiteral("trans_dc_fk")));
    EXPECT_FALSE(NASTAVZVYSOKOBJEDNAVKY(QString()));
    EXPECT_EQ(count(o, QStringLiteral("sumafakt=11 and uhrfakt=22 and zvysp_dan=33")), count(o));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("trans_dc_fk"));

    // The postings' sums cannot be taken: the failing statement shown and nothing changed.
    presenter_->clear();
    exec(QStringLiteral("drop table ") + acc(QStringLiteral("trans_ro") + y()));
    EXPECT_FALSE(NASTAVZVYSOKOBJEDNAVKY(QString()));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("trans_ro" + y().toStdString()));
    EXPECT_EQ(count(o, QStringLiteral("sumafakt=11 and uhrfakt=22 and zvysp_dan=33")), count(o));

    // A query that cannot be read (the invoices naming several documents, by their payment
    // state, read first): the box and nothing changed.
    presenter_->clear();
    exec(QStringLiteral("alter table ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" drop column stavuhr"));
    EXPECT_FALSE(NASTAVZVYSOKOBJEDNAVKY(QString()));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("Chyba pri čítaní"));
    EXPECT_EQ(count(o, QStringLiteral("sumafakt=11 and uhrfakt=22 and zvysp_dan=33")), count(o));
}

// A run over every order copies only the orders whose sums come out other than stored and those
// the run adds to after its copy: what is added to an order whose own invoices and postings did
// not change since the last run still counts.
TEST_F(RecomputationTest, ARunOverEveryOrderCountsWhatIsAddedToAnOrderWhoseOwnSumsDidNotChange)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const auto platby = [&](const QString &id, const QString &idvl, double suma, const QString &cislo) {
        for (const QString &st : platba(id, idvl, suma, doc(QStringLiteral("cislo=") + cislo)).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            ASSERT_TRUE(exec(st));
    };
    // Each on an order that nothing else is added to after the copy.
    const struct {
        const char *what;
        const char *cislo;
        std::function<void()> write;
    } cases[] = {
        {"a paid invoice naming orders 4 and 6, paid on order 4's line", "4",
         [&] {
             invoice(QStringLiteral("XM"), QStringLiteral("15.03.") + y(), s(doc(QStringLiteral("cislo=4")), "rodcis").trimmed(), 40, 40,
                     QStringLiteral("4,6"), QString());
             platby(QStringLiteral("XMa"), QStringLiteral("XM"), 40, QStringLiteral("4"));
         }},
        {"a posting paired with order 1 by hand", "1",
         [&] {
             platby(QStringLiteral("XN"), QString(), 12, QStringLiteral("1"));
             ASSERT_TRUE(exec(QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HXN','1',1,'')")));
         }},
    };
    const QString o = QStringLiteral("objednavky") + suffix();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString kde = QStringLiteral("cislo=") + QLatin1String(c.cislo);
        ASSERT_TRUE(prepocitajAgendu(QStringLiteral("objednavky"), QString())) << boxes();
        ASSERT_TRUE(G_WRITE_CONNECTION->commit());
        const double zaplatene = stored(o, QStringLiteral("uhrfakt"), kde);
        c.write();
        ASSERT_TRUE(prepocitajAgendu(QStringLiteral("objednavky"), QString())) << boxes();
        ASSERT_TRUE(G_WRITE_CONNECTION->commit());
        expectStored(QStringLiteral("objednavky"), expected(QStringLiteral("objednavky")));
        EXPECT_GT(stored(o, QStringLiteral("uhrfakt"), kde), zaplatene);
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// A refresh of one document recomputes that document only: another document of the same
// number, partner and budget line keeps its sums however often it runs.
void RecomputationTest::oneRowRefresh(const QString &user)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl(user));
    scenario();
    const QString r = QStringLiteral("rozne") + y();
    exec(QStringLiteral("insert into ") + r
         + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia) values ('07 Feb ")
         + y() + QStringLiteral(" 10:00:00:000','R''2','O''Hara','O''1','633006','08','2','0',' ','0400','501000','41','4.1',90,0)"));
    for (const char *agenda : {"objednavky", "rozne"}) {
        const QString a = QString::fromLatin1(agenda);
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a));
    }
    const QString sums = QStringLiteral("select tmst, sumafakt, uhrfakt, zvysp_dan from ");
    const QString o = QStringLiteral("objednavky") + suffix();
    const auto before = rows(db(), sums + o + QStringLiteral(" order by tmst"));
    const auto beforeR = rows(db(), sums + r + QStringLiteral(" order by tmst"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QStringLiteral(" and cislo=2"))) << boxes();
        ASSERT_TRUE(NASTAVZVYSOKROZNE(QStringLiteral(" and tmst='06 Feb ") + y() + QStringLiteral(" 10:00:00:000'"))) << boxes();
    }
    EXPECT_EQ(rows(db(), sums + o + QStringLiteral(" order by tmst")), before);
    EXPECT_EQ(rows(db(), sums + r + QStringLiteral(" order by tmst")), beforeR);
}

TEST_F(RecomputationTest, AOneRowRefreshChangesNoOtherDocumentPrivileged)
{
    oneRowRefresh(QStringLiteral("SPRAVCA"));
}

TEST_F(RecomputationTest, AOneRowRefreshChangesNoOtherDocumentRestricted)
{
    oneRowRefresh(QStringLiteral("REFERENT"));
}

// The recomputation of one budget line's documents (the money write's and the budget check's,
// bounded by no work table) reads the postings of that line's documents only. Line by line,
// every document of every agenda gets the sums a run over all of the agenda's documents gives
// it, among them two miscellaneous documents of one number and partner on two lines, paid by
// one invoice with a posting on each line, and, in a year kept without the unique index of the
// orders' numbers, order 2 and a copy of it on another account's line.
TEST_F(RecomputationTest, ALinesRecomputationGivesItsDocumentsTheSumsOfARunOverEveryDocument)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl(QStringLiteral("REFERENT")));
    const QString o = QStringLiteral("objednavky") + suffix();
    ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + o + QStringLiteral("_cislo_jedinecny] ON ") + o));
    presenter_->clear();
    scenario();
    ASSERT_TRUE(exec(QStringLiteral("insert into ") + o
                     + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia, zmluva)"
                                      " select '08 Feb ")
                     + y() + QStringLiteral(" 10:00:00:000', cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, '999999', zdroj, kodeu, p_dan, 0, zmluva from ")
                     + o + QStringLiteral(" where cislo=2")));
    const Row ina = doc(QStringLiteral("cislo=2 and ucet='999999'"));
    ASSERT_FALSE(ina.isEmpty());
    invoice(QStringLiteral("Z1"), QStringLiteral("15.03.") + y(), s(ina, "rodcis").trimmed(), 30, 30, QStringLiteral("2"), QString());
    postingOn(QStringLiteral("ZD1"), QStringLiteral("X7"), QString(), 30, ina, QStringLiteral("U"));
    const QString r = QStringLiteral("rozne") + y();
    const QString stlpce = QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia) values ('09 Feb ");
    exec(QStringLiteral("insert into ") + r + stlpce + y()
         + QStringLiteral(" 10:00:00:000','R-5','Dva','77','633006','08','2','0',' ','0400','501000','41','4.1',100,0)"));
    exec(QStringLiteral("insert into ") + r + stlpce + y()
         + QStringLiteral(" 10:00:01:000','R-5','Dva','77','637004','05','1','0',' ','0300','518000','41','3.1',100,0)"));
    invoice(QStringLiteral("X10"), QStringLiteral("15.03.") + y(), QStringLiteral("77"), 150, 150, QStringLiteral("R-5"), QString());
    posting(QStringLiteral("XD10a"), QStringLiteral("X10"), QString(), 90, QStringLiteral("633006"), QStringLiteral("0820 "),
            QStringLiteral("0400"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("4.1"), QStringLiteral("U"));
    posting(QStringLiteral("XD10b"), QStringLiteral("X10"), QString(), 60, QStringLiteral("637004"), QStringLiteral("0510 "),
            QStringLiteral("0300"), QStringLiteral("518000"), QStringLiteral("41"), QStringLiteral("3.1"), QStringLiteral("U"));

    const QString kody = QStringLiteral("pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu");
    const QString bezNull = QStringLiteral(" where pol is not null and od is not null and sk is not null and tr is not null and pt is not null"
                                           " and hs is not null and ucet is not null and zdroj is not null and kodeu is not null");
    const QString sums = QStringLiteral("select tmst, sumafakt, uhrfakt, zvysp_dan from ");
    for (qsizetype i = 0; i < AGENDAS.size(); ++i) {
        const QString &a = AGENDAS.at(i);
        const QString t = tables().at(i);
        ASSERT_TRUE(prepocitajAgenduBezObmedzenia(kontextPenazi(a), a, QString())) << boxes();
        ASSERT_TRUE(G_WRITE_CONNECTION->commit());
        const auto whole = rows(db(), sums + t + bezNull + QStringLiteral(" order by tmst"));
        ASSERT_FALSE(whole.empty()) << a.toStdString();
        exec(QStringLiteral("update ") + t + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999"));
        for (const Row &l : rows(db(), QStringLiteral("select distinct ") + kody + QStringLiteral(" from ") + t + bezNull)) {
            const RiadokRozpoctu riadok{s(l, "pol"), s(l, "od"),   s(l, "sk"),    s(l, "tr"),   s(l, "pt"),
                                        s(l, "hs"),  s(l, "ucet"), s(l, "zdroj"), s(l, "kodeu")};
            ASSERT_TRUE(prepocitajAgenduBezObmedzenia(kontextPenazi(a), a, QStringLiteral(" and") + riadok.podmienka())) << boxes();
        }
        ASSERT_TRUE(G_WRITE_CONNECTION->commit());
        EXPECT_EQ(rows(db(), sums + t + bezNull + QStringLiteral(" order by tmst")), whole) << a.toStdString();
    }
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("uhrfakt"), QStringLiteral("cislo='R-5' and pol='633006'")), 90.0);
    EXPECT_DOUBLE_EQ(stored(r, QStringLiteral("uhrfakt"), QStringLiteral("cislo='R-5' and pol='637004'")), 60.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=2 and ucet='999999'")), 30.0);
}

// The invoices naming several orders are read as they stand at each run: a line's
// recomputation run again with nothing written gives what a run over every order gives, and
// one after such an invoice was paid onto the line counts it.
TEST_F(RecomputationTest, ALinesRecomputationCountsAnInvoiceNamingSeveralOrdersPaidSinceTheLastOne)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario(QStringLiteral("REFERENT")));
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString objednavky = QStringLiteral("objednavky");
    ASSERT_TRUE(prepocitajAgenduBezObmedzenia(kontextPenazi(objednavky), objednavky, QString())) << boxes();
    ASSERT_TRUE(G_WRITE_CONNECTION->commit());
    const Row d = doc(QStringLiteral("cislo=4"));
    const RiadokRozpoctu riadok{s(d, "pol"), s(d, "od"), s(d, "sk"), s(d, "tr"), s(d, "pt"), s(d, "hs"), s(d, "ucet"), s(d, "zdroj"), s(d, "kodeu")};
    const QString naRiadku = QStringLiteral(" and") + riadok.podmienka();
    for (int i = 0; i < 2; ++i) {
        exec(QStringLiteral("update ") + o + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999 where 1=1") + naRiadku);
        ASSERT_TRUE(prepocitajAgenduBezObmedzenia(kontextPenazi(objednavky), objednavky, naRiadku)) << boxes();
        ASSERT_TRUE(G_WRITE_CONNECTION->commit());
        expectStored(objednavky, expected(objednavky));
    }
    const double pred = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4"));
    invoice(QStringLiteral("XM"), QStringLiteral("15.03.") + y(), s(d, "rodcis").trimmed(), 40, 40, QStringLiteral("4,6"), QString());
    postingOn(QStringLiteral("XMa"), QStringLiteral("XM"), QString(), 40, d, QStringLiteral("U"));
    ASSERT_TRUE(prepocitajAgenduBezObmedzenia(kontextPenazi(objednavky), objednavky, naRiadku)) << boxes();
    ASSERT_TRUE(G_WRITE_CONNECTION->commit());
    expectStored(objednavky, expected(objednavky));
    EXPECT_GT(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), pred);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

TEST_F(RecomputationTest, TailsThatAskForNoWorkChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set sumafakt=11, uhrfakt=22, zvysp_dan=33"));
    for (const char *tail : {"bez aktualizácie", " and UhrFakt>0", " and ZVYSP_DAN<>0", " and sumafakt=0"}) {
        EXPECT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString::fromUtf8(tail))) << tail;
        EXPECT_TRUE(NASTAVZVYSOKROZNE(QString::fromUtf8(tail))) << tail;
        EXPECT_EQ(count(o, QStringLiteral("sumafakt=11 and uhrfakt=22 and zvysp_dan=33")), count(o)) << tail;
    }
    // A tail for one record changes that record only.
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QStringLiteral(" and cislo=3"))) << boxes();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 1480.0);
    EXPECT_EQ(count(o, QStringLiteral("sumafakt=11 and uhrfakt=22 and zvysp_dan=33")), count(o) - 1);
}

TEST_F(RecomputationTest, WithoutAccountingControlOnlyTheCorrectionCountsAndNullsBecomeZero)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_FALSE(G_ACCOUNTING_CONTROL);
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=NULL, ks='x', uhrfakt=NULL"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=40.25 where cislo=1"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set p_dan=NULL where cislo=4"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    EXPECT_EQ(count(o, QStringLiteral("uhrfakt is null or zvysp_dan is null or sumafakt is null")), 0);
    EXPECT_EQ(count(o, QStringLiteral("sumafakt<>0")), 0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=1")), 40.25);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=1")), 157.0 - 40.25);
    EXPECT_EQ(value(QStringLiteral("select ks from ") + o + QStringLiteral(" where cislo=1")).toString().trimmed(), QStringLiteral("*"));
    // No correction: paid 0, the remainder the whole amount, the mark emptied.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 0.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=3")), 1480.0);
    EXPECT_EQ(value(QStringLiteral("select ks from ") + o + QStringLiteral(" where cislo=3")).toString().trimmed(), QString());
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=4")), 0.0);
}

// The correction's mark of every kind of stored mark and correction: '*' where the order has
// a correction, emptied where it has none and the mark holds a letter, left as it is (NULL
// or blanks) otherwise; the correction counts as paid.
TEST_F(RecomputationTest, TheCorrectionsMarkIsSetOrEmptiedForEveryKindOfStoredMark)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    struct Case {
        int cislo;
        const char *korekcia;
        const char *ks;
        const char *mark; // as stored after the run, "NULL" for none
    };
    const Case cases[] = {
        {1, "NULL", "'x'", ""},   {2, "0", "'*'", ""},      {3, "12.5", "NULL", "*"},
        {4, "NULL", "NULL", "NULL"}, {5, "0", "'  '", "  "}, {6, "-3", "'ab'", "*"},
    };
    for (const Case &c : cases)
        exec(QStringLiteral("update %1 set korekcia=%2, ks=%3 where cislo=%4")
                 .arg(o, QLatin1String(c.korekcia), QLatin1String(c.ks))
                 .arg(c.cislo));
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
    for (const Case &c : cases) {
        const QVariant mark = value(QStringLiteral("select ks from %1 where cislo=%2").arg(o).arg(c.cislo));
        EXPECT_EQ(mark.isNull() ? QStringLiteral("NULL") : mark.toString(), QLatin1String(c.mark)) << c.cislo;
    }
}

TEST_F(RecomputationTest, ThePostingWithoutAnAmountDoesNotWipeThePaidSum)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    posting(QStringLiteral("XN"), QStringLiteral("FA") + y() + QStringLiteral("00001"), QString(), 0, QStringLiteral("637004"),
            QStringLiteral("0510 "), QStringLiteral("0300"), QStringLiteral("518000"), QStringLiteral("41"), QStringLiteral("3.1"),
            QStringLiteral("U"), QStringLiteral("NULL"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 1480.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=3")), 0.0);
}

// A run writes a document only where its sums or marks come out other than stored: run
// again over the same invoices and postings it writes none, and a payment booked in
// between writes its order alone. Every write of a document is noted by a trigger written
// straight into the database file, since the program's statements have no trigger bodies.
TEST_F(RecomputationTest, ARunWritesOnlyTheDocumentsWhoseSumsChange)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QStringList agendas = AGENDAS;

    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &h), SQLITE_OK);
        QString ddl = QStringLiteral("create table zapisane (tabulka text, tmst text);");
        for (const QString &t : tables())
            ddl += QStringLiteral("create trigger zapis_") + t + QStringLiteral(" after update on ") + t
                   + QStringLiteral(" begin insert into zapisane values ('") + t + QStringLiteral("', old.tmst); end;");
        char *err = nullptr;
        const int rc = sqlite3_exec(h, ddl.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(h);
    }
    const auto zapisane = [this] {
        QStringList out;
        for (const Row &r : rows(db(), QStringLiteral("select tabulka, tmst from zapisane order by tabulka, tmst")))
            out << s(r, "tabulka") + u' ' + s(r, "tmst");
        return out;
    };

    for (const QString &a : agendas) {
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a, a.toStdString()));
    }
    EXPECT_EQ(zapisane(), QStringList());

    // A second payment of 100 of order 4's invoice on the order's line.
    const QString o = QStringLiteral("objednavky") + suffix();
    const Row o4 = doc(QStringLiteral("cislo=4"));
    postingOn(QStringLiteral("XD8c"), QStringLiteral("X8"), QString(), 100, o4, QStringLiteral("U"));
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 300.0);
    EXPECT_EQ(zapisane(), QStringList{o + u' ' + s(o4, "tmst")});
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}


// The paid postings count on the document whose nine codes joined are the posting's six key
// columns joined, as the server compares texts (case aside, trailing blanks aside), and a
// NULL code on either side joins to nothing: the run compares the key column by column,
// which must give the same answer. Order 4 gains a paid invoice whose postings carry its key
// as stored, and with each of the six columns NULL in turn;
// order 5, its code pt made NULL, gains one posting on its key with pt blank. Both runs (over
// every document and over the one order) leave the sums of the raw rows.
TEST_F(RecomputationTest, ThePaidPostingsCountByTheBudgetKeyAsTheServerJoinsIt)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString ro = acc(QStringLiteral("trans_ro") + y());
    const auto recompute = [this](const QString &tail) {
        Transakcia run;
        return prepocitajAgendu(QStringLiteral("objednavky"), tail) && run.COMMIT();
    };
    // Order 5 with pt NULL pays nothing of its invoices' postings from here on.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set pt=NULL where cislo=5"));
    ASSERT_TRUE(recompute(QString())) << boxes();
    const Row o4 = doc(QStringLiteral("cislo=4")), o5 = doc(QStringLiteral("cislo=5"));
    const double paid4 = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4"));
    const double paid5 = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5"));
    const QString d = QStringLiteral("20.03.") + y();
    invoice(QStringLiteral("K4"), d, s(o4, "rodcis").trimmed(), 900, 900, QStringLiteral("4"), QString());
    invoice(QStringLiteral("K5"), d, s(o5, "rodcis").trimmed(), 900, 900, QStringLiteral("5"), QString());
    // The order's key as stored, then each of the six columns NULL.
    struct Variant {
        QString id;
        double amount;
        QString change; // set list of the posting after it was written on the order's key
    };
    std::vector<Variant> variants{{QStringLiteral("K4a"), 11, QString()}};
    int k = 0;
    for (const char *c : {"EKro", "FKro", "HSro", "ANAro", "ZDROJro", "PROGro"}) {
        variants.push_back({QStringLiteral("K4n%1").arg(k), double(100 << k), QLatin1String(c) + QStringLiteral("=NULL")});
        ++k;
    }
    for (const Variant &v : variants) {
        postingOn(v.id, QStringLiteral("K4"), QString(), v.amount, o4, QStringLiteral("U"));
        if (!v.change.isEmpty())
            exec(QStringLiteral("update ") + ro + QStringLiteral(" set ") + v.change + QStringLiteral(" where IDPOLro=")
                 + sql::quote(v.id));
    }
    Row blank = o5;
    blank.insert(QStringLiteral("pt"), QStringLiteral(" "));
    postingOn(QStringLiteral("K5a"), QStringLiteral("K5"), QString(), 17, blank, QStringLiteral("U"));

    // What the raw rows give: each counted posting of the new invoices whose six columns,
    // none NULL, joined equal the order's nine codes, none NULL, joined.
    const auto joined = [](const Row &r, std::initializer_list<const char *> cs, std::initializer_list<int> widths) {
        QString out;
        auto w = widths.begin();
        for (const char *c : cs) {
            const QVariant v = r.value(QString::fromLatin1(c));
            if (!v.isValid() || v.isNull())
                return QString();
            out += pad(v.toString(), *w++);
        }
        return out;
    };
    const auto added = [&](const Row &doc, const QString &idvl) {
        const QString key = joined(doc, {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"}, {6, 2, 1, 1, 1, 4, 6, 4, 7});
        double sum = 0;
        for (const Row &p : rows(db(), QStringLiteral("select * from ") + ro + QStringLiteral(" where IDPOLro in (select IDdc from ")
                                           + acc(QStringLiteral("trans_dc") + y()) + QStringLiteral(" where IDPAR=") + sql::quote(idvl)
                                           + QStringLiteral(")"))) {
            const QString pk = joined(p, {"ekro", "fkro", "hsro", "anaro", "zdrojro", "progro"}, {6, 5, 4, 6, 4, 7});
            if (!key.isEmpty() && !pk.isEmpty() && eq(key, pk))
                sum += cent(n(p, "sumaro"));
        }
        return sum;
    };
    const double want4 = paid4 + added(o4, QStringLiteral("K4"));
    const double want5 = paid5 + added(o5, QStringLiteral("K5"));
    // The order's own key counts, no NULL does, and nothing on order 5.
    EXPECT_DOUBLE_EQ(want4, paid4 + 11);
    EXPECT_DOUBLE_EQ(want5, 0);

    for (const QString &tail : {QString(), QStringLiteral(" and cislo=4"), QStringLiteral(" and cislo=5")}) {
        SCOPED_TRACE(tail.toStdString());
        ASSERT_TRUE(recompute(tail)) << boxes();
        EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), want4);
        EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=5")), want5);
        EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=4")), cent(n(o4, "p_dan") - want4));
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Whatever another process writes with plain statements (the accounting system's invoices,
// journal lines and postings, another workstation's documents) is counted by the next run,
// whose sums are those of the raw rows.
TEST_F(RecomputationTest, EveryRunCountsWhatAnotherProcessWrote)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QStringList agendas = AGENDAS;

    for (const QString &a : agendas) {
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a, a.toStdString()));
    }

    const QString o = QStringLiteral("objednavky") + suffix();
    const QString ro = acc(QStringLiteral("trans_ro") + y()), dc = acc(QStringLiteral("trans_dc") + y());
    struct Zmena {
        const char *co;
        QString agenda;
        QString prikazy;
    };
    const Zmena zmeny[] = {
        {"a payment of order 4's invoice booked", QStringLiteral("objednavky"),
         platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4")))},
        {"a new invoice of order 5", QStringLiteral("objednavky"),
         QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
             + QStringLiteral(" (idvl, evc, dat_pln, ico, sk_tot, uhradene, stavuhr, objed, zmluva) values ('X10','EX10','20.04.") + y()
             + QStringLiteral("','3',33.3,0,'','5','');\n")},
        {"a posting of order 2 no longer counted", QStringLiteral("objednavky"),
         QStringLiteral("update ") + ro + QStringLiteral(" set STAVro='X' where IDPOLro='XD7a';\n")},
        {"an amount of a posting changed", QStringLiteral("objednavky"),
         QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=35 where IDPOLro='XD7b';\n")},
        {"a hand pairing removed", QStringLiteral("objednavky"),
         QStringLiteral("delete from trans_dc_fk where id='HXH2';\n")},
        {"a contract's invoice no longer paid", QStringLiteral("dod_zmluvy"),
         QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set uhradene=0 where idvl='X1';\n")},
        {"a cash-desk line's amount changed", QStringLiteral("platobne"),
         QStringLiteral("update ") + dc + QStringLiteral(" set suma=9.5 where IDdc='XD5';\n")},
        {"a correction typed on another workstation", QStringLiteral("rozne"),
         QStringLiteral("update rozne") + y() + QStringLiteral(" set korekcia=15 where cislo='R''2';\n")},
        {"a paid sum overwritten on another workstation", QStringLiteral("objednavky"),
         QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0, zvysp_dan=1 where cislo=3;\n")},
    };
    for (const Zmena &z : zmeny) {
        const QString vystup = inyProces(z.prikazy);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << z.co << ": " << vystup.toStdString();
        ASSERT_NO_FATAL_FAILURE(runAndCompare(z.agenda, z.co));
        ASSERT_TRUE(NASTAVZVYSOK(z.agenda, QString())) << z.co << boxes();
    }
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 300.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// After the accounting system booked, deleted or moved rows (invoices, journal lines,
// postings, hand pairings), or a document changed on another workstation, the next run
// leaves every document with the sums of the raw rows.
TEST_F(RecomputationTest, AfterTheAccountingSystemBookedARunEveryDocumentHasTheSumsOfTheRawRows)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString ro = acc(QStringLiteral("trans_ro") + y()), dc = acc(QStringLiteral("trans_dc") + y());
    const QString predpisy = acc(QStringLiteral("predpisy"));
    struct Zmena {
        const char *co;
        QString agenda;
        QString prikazy;
    };
    const Zmena zmeny[] = {
        {"a posting that names no document", QStringLiteral("objednavky"),
         QStringLiteral("insert into ") + ro
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro)")
             + QStringLiteral(" values ('NIKTO','HNIKTO',1,'637004','0510 ','0300','518000','41','3.1','05',5,'U');\n")},
        {"a payment of order 4's invoice booked", QStringLiteral("objednavky"),
         platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4")))},
        {"a posting of order 2 deleted", QStringLiteral("objednavky"),
         QStringLiteral("delete from ") + ro + QStringLiteral(" where IDPOLro='XD7a';\n")},
        {"a journal line moved from order 2's invoice to order 4's", QStringLiteral("objednavky"),
         QStringLiteral("update ") + dc + QStringLiteral(" set IDPAR='X8' where IDdc='XD7b';\n")},
        {"an invoice moved from order 5 to order 3", QStringLiteral("objednavky"),
         QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='3' where idvl='X2';\n")},
        {"a posting moved off the header order 3 is paired with by hand", QStringLiteral("objednavky"),
         QStringLiteral("update ") + ro + QStringLiteral(" set IDHLro='HINY' where IDPOLro='XH1';\n")},
        {"a hand pairing moved from order 3 to order 5", QStringLiteral("objednavky"),
         QStringLiteral("update trans_dc_fk set objed='5' where id='HXH2';\n")},
        {"the invoice of orders 3 and 5 changed", QStringLiteral("objednavky"),
         QStringLiteral("update ") + predpisy + QStringLiteral(" set sk_tot=600 where idvl='X4';\n")},
        {"order 2's invoice deleted", QStringLiteral("objednavky"),
         QStringLiteral("delete from ") + predpisy + QStringLiteral(" where idvl='X7';\n")},
        {"a contract's invoice no longer paid", QStringLiteral("dod_zmluvy"),
         QStringLiteral("update ") + predpisy + QStringLiteral(" set uhradene=0 where idvl='X1';\n")},
        {"a correction typed on another workstation, and a payment", QStringLiteral("objednavky"),
         QStringLiteral("update ") + o + QStringLiteral(" set korekcia=5 where cislo=5;\n")
             + platba(QStringLiteral("XD8d"), QStringLiteral("X8"), 10, doc(QStringLiteral("cislo=4")))},
        {"a paid sum overwritten on another workstation", QStringLiteral("objednavky"),
         QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0, zvysp_dan=1 where cislo=3;\n")},
        {"an order moved to another number on another workstation", QStringLiteral("objednavky"),
         QStringLiteral("update ") + o + QStringLiteral(" set cislo=77 where cislo=2;\n")},
    };
    for (const Zmena &z : zmeny) {
        const QString vystup = inyProces(z.prikazy);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << z.co << ": " << vystup.toStdString();
        ASSERT_NO_FATAL_FAILURE(runAndCompare(z.agenda, z.co));
        ASSERT_TRUE(NASTAVZVYSOK(z.agenda, QString())) << z.co << boxes();
    }
    for (const QString &a : AGENDAS) {
        ASSERT_NO_FATAL_FAILURE(runAndCompare(a, a.toStdString()));
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// A document without a number (an order not numbered yet) has sums made of its own columns:
// after its correction was typed on another workstation its remaining sum is that of its
// raw row.
TEST_F(RecomputationTest, ADocumentWithoutANumberChangedOnAnotherWorkstationGetsTheSumsOfItsRawRow)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString o = QStringLiteral("objednavky") + suffix();
    // Order 1 without its number, and with a partner no invoice names.
    ASSERT_TRUE(exec(QStringLiteral("update ") + o + QStringLiteral(" set cislo=NULL, rodcis='NIKTO' where cislo=1")));
    for (const QString &a : AGENDAS)
        ASSERT_TRUE(NASTAVZVYSOK(a, QString())) << a.toStdString() << boxes();
    const QString vystup = inyProces(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=20, p_dan=p_dan+7 where cislo is null;\n"));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    const auto want = expected(QStringLiteral("objednavky"));
    ASSERT_TRUE(NASTAVZVYSOK(QStringLiteral("objednavky"), QString())) << boxes();
    expectStored(QStringLiteral("objednavky"), want);
    ASSERT_TRUE(NASTAVZVYSOK(QStringLiteral("objednavky"), QString())) << boxes();
    expectStored(QStringLiteral("objednavky"), want);
    // A payment (its invoice names no contract: a blank number) and then a correction of
    // order 5, the order without a number kept as it is.
    for (const auto &[co, prikazy] :
         {std::pair{"a payment of order 4's invoice", platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4")))},
          std::pair{"a correction of order 5", QString(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=5 where cislo=5;\n"))}}) {
        ASSERT_FALSE(inyProces(prikazy).contains(QLatin1String("ERROR"))) << co;
        ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), co));
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Under a restriction a paid invoice naming several documents counts by the budget lines of
// every document of the agenda: after a document changed on another workstation the run
// leaves the sums of the raw rows.
TEST_F(RecomputationTest, ARestrictedUsersRunAfterADocumentChangedCountsInvoicesNamingSeveral)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl(QStringLiteral("REFERENT")));
    ASSERT_FALSE(G_ACTIVE_RESTRICTION.isEmpty());
    presenter_->clear();
    scenario();
    for (const QString &a : AGENDAS)
        ASSERT_TRUE(NASTAVZVYSOK(a, QString())) << a.toStdString() << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString vystup = inyProces(QStringLiteral("update ") + o + QStringLiteral(" set korekcia=5 where cislo=1;\n"));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// What the clerk waits for: the register's refresh, and the save of an order with the
// register's refresh on it, count a payment the accounting system booked meanwhile with
// plain statements, though the refresh before it found nothing changed.
TEST_F(RecomputationTest, TheRegistersRefreshAndASaveCountWhatTheAccountingSystemBookedMeanwhile)
{
    registrujObjednavky();
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString o = QStringLiteral("objednavky") + suffix();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->METREFRES(), nullptr);
    ASSERT_NE(w->METREFRES(), nullptr);
    const auto zaplatene4 = [&] {
        const int r = int(column(*w, QStringLiteral("CISLO")).indexOf(QStringLiteral("4")));
        return r < 0 ? QStringLiteral("<order 4 not listed>") : column(*w, QStringLiteral("UHRFAKT")).at(r);
    };
    EXPECT_EQ(zaplatene4(), QStringLiteral("200.00"));

    const Row o4 = doc(QStringLiteral("cislo=4"));
    QString vystup = inyProces(platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, o4));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    ASSERT_NE(w->METREFRES(), nullptr);
    EXPECT_EQ(zaplatene4(), QStringLiteral("300.00"));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 300.0);
    // Every line holds the sum of the stored orders on it.
    int nenulove = 0;
    const QStringList rozdiely = committed::rozdiely(*G_READ_CONNECTION, G_BUDGET_HELPER_TABLE, o, QStringLiteral("objednavky"), true,
                                                     &nenulove);
    EXPECT_TRUE(rozdiely.isEmpty()) << rozdiely.join(u'\n').toStdString();
    EXPECT_GT(nenulove, 1);
    // The run's own writes make no further run.
    ASSERT_NE(w->METREFRES(), nullptr);

    // Booked again; then the clerk changes order 4's first unit price and saves the order.
    vystup = inyProces(platba(QStringLiteral("XD8d"), QStringLiteral("X8"), 50, o4));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    gui::Browse *b = w->ZOZNAM->browser();
    const int r = int(column(*w, QStringLiteral("CISLO")).indexOf(QStringLiteral("4")));
    ASSERT_GE(r, 0);
    b->goTo(r + 1);
    zaznamZmena(zaklRegisterZOkna(*w));
    W_OBJEDNAVKY *f = nullptr;
    for (QMdiSubWindow *m : G_SHELL->findChildren<QMdiSubWindow *>())
        if (auto *x = qobject_cast<W_OBJEDNAVKY *>(m->widget()); x && !x->jeZatvoreny())
            f = x;
    ASSERT_NE(f, nullptr) << boxes();
    gui::testing::activate(f);
    gui::testing::type((*f)[QStringLiteral("JCENA1")], QStringLiteral("12,50"));
    gui::testing::tab();
    presenter_->onDialog([](gui::DialogWindow &) {});
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << boxes();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 350.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=4")),
                     cent(stored(o, QStringLiteral("p_dan"), QStringLiteral("cislo=4")) - 350.0));
    EXPECT_EQ(zaplatene4(), QStringLiteral("350.00"));
}

TEST_F(RecomputationTest, TheShellCommandsAndTheRegisterSlotsRunTheRecomputation)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0, sumafakt=0, zvysp_dan=0"));
    for (const char *c : {"NASTAVZVYSOKOBJEDNAVKY", "NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"})
        EXPECT_TRUE(rozsirenia().prikazyTlacidiel.value(QString::fromLatin1(c))) << c;
    rozsirenia().prikazyTlacidiel.value(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"))();
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 1480.0);
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0"));
    EXPECT_TRUE(NASTAVZVYSOK(QStringLiteral("objednavky"), QStringLiteral(" and cislo=3")));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 1480.0);
}

TEST_F(RecomputationTest, TheRegisterWindowShowsTheRecomputedPaidSumOfOrder3)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0, sumafakt=0, zvysp_dan=p_dan"));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->METREFRES(), nullptr);
    const QStringList numbers = column(*w, QStringLiteral("CISLO"));
    const QStringList paid = column(*w, QStringLiteral("UHRFAKT"));
    const int row = int(numbers.indexOf(QStringLiteral("3")));
    ASSERT_GE(row, 0) << numbers.join(u',').toStdString();
    EXPECT_NE(paid.at(row), QStringLiteral("0.00"));
    EXPECT_EQ(paid.at(row), QStringLiteral("1,480.00"));
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=3")), 0.0);
    w->close();
}

TEST_F(RecomputationTest, ARestrictedUserRecomputesOnlyTheDocumentsOfHisCentres)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControl(QStringLiteral("REFERENT")));
    ASSERT_FALSE(G_ACTIVE_RESTRICTION.isEmpty());
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set sumafakt=999, uhrfakt=999, zvysp_dan=999"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY(QString())) << boxes();
    // Centre 0300 is his: order 3 recomputed; centre 0100 is not: orders 1 and 2 untouched.
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), 1480.0);
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("zvysp_dan"), QStringLiteral("cislo=3")), 0.0);
    EXPECT_EQ(count(o, QStringLiteral("hs='0100' and sumafakt=999 and uhrfakt=999 and zvysp_dan=999")),
              count(o, QStringLiteral("hs='0100'")));
    EXPECT_GT(count(o, QStringLiteral("hs='0100'")), 0);
}

// A user restricted by functional code (DRUH_OBMEDZENIA 'OD'): a voucher of centre 1105 gains
// its cash-desk payment (posted on another centre's line) only while some posting of the year
// carries centre 1105, whoever recomputes it: the user's restriction does not change what the
// payments credit. The accounting system changing a posting's centre alone, with one plain
// statement, changes the voucher's paid and remaining sums; each run leaves those the rows say.
TEST_F(RecomputationTest, NeverStaleAfterAPostingsCentreChangedForAUserRestrictedByFunctionalCode)
{
    exec(QStringLiteral("update fin_kody set OBMEDZENIE='05', DRUH_OBMEDZENIA='OD' where KOD='REFERENT'"));
    ASSERT_NO_FATAL_FAILURE(startUnderControl(QStringLiteral("REFERENT")));
    ASSERT_EQ(G_RESTRICTION_KIND, QStringLiteral("OD"));
    presenter_->clear();
    const QString v = QStringLiteral("platobne") + y(), ro = acc(QStringLiteral("trans_ro") + y());
    exec(QStringLiteral("insert into ") + v
         + QStringLiteral(" (tmst, cislo, priezvisko, rodcis, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, korekcia) values ('07 Feb ")
         + y() + QStringLiteral(" 10:00:00:000','P77','Pokladňa','77','642026','05','7','0',' ','1105','05','111','',50,0)"));
    // The voucher's cash-desk line, posted on a line of another centre.
    posting(QStringLiteral("XP77"), QString(), QStringLiteral(" 77"), 50, QStringLiteral("637004"), QStringLiteral("0510 "),
            QStringLiteral("0300"), QStringLiteral("518000"), QStringLiteral("41"), QStringLiteral("3.1"), QStringLiteral("U"));
    exec(QStringLiteral("update ") + ro + QStringLiteral(" set HSro='0300' where HSro='1105'"));
    // Paid and remaining as the raw rows say: the cash-desk lines of the voucher's number that
    // have a counted posting, while any posting carries centre 1105.
    const auto surove = [&] {
        const Row d = doc(QStringLiteral("cislo='P77'"), v);
        const auto postings = rows(db(), QStringLiteral("select * from ") + ro);
        bool centrum = false;
        QSet<QString> zauctovane;
        for (const Row &p : postings) {
            centrum = centrum || rtrim(s(p, "hsro")) == QLatin1String("1105");
            const QString st = rtrim(s(p, "stavro")).toUpper();
            if (st == QLatin1String("N") || st == QLatin1String("V") || st == QLatin1String("U"))
                zauctovane.insert(rtrim(s(p, "idpolro")).toUpper());
        }
        double paid = 0;
        for (const Row &l : rows(db(), QStringLiteral("select * from ") + acc(QStringLiteral("trans_dc") + y())))
            if (centrum && zauctovane.contains(rtrim(s(l, "iddc")).toUpper())
                && eq(QStringLiteral("P") + s(l, "varsymdc").trimmed(), s(d, "cislo").trimmed()))
                paid += n(l, "suma");
        return std::pair{cent(paid + n(d, "korekcia")), cent(n(d, "p_dan") - paid - n(d, "korekcia"))};
    };
    const auto ulozene = [&] {
        const Row d = doc(QStringLiteral("cislo='P77'"), v);
        return std::pair{n(d, "uhrfakt"), n(d, "zvysp_dan")};
    };
    ASSERT_TRUE(NASTAVZVYSOKPLATOBNE()) << boxes();
    EXPECT_EQ(ulozene(), surove());
    EXPECT_EQ(ulozene(), (std::pair{0.0, 50.0}));
    for (const auto &[co, prikaz, zaplatene] :
         {std::tuple{"the cash-desk posting moved to centre 1105", QString(QStringLiteral("update ") + ro + QStringLiteral(" set HSro='1105' where IDPOLro='XP77';\n")), 50.0},
          std::tuple{"the posting moved back", QString(QStringLiteral("update ") + ro + QStringLiteral(" set HSro='0300' where IDPOLro='XP77';\n")), 0.0}}) {
        const QString vystup = inyProces(prikaz);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << co << ": " << vystup.toStdString();
        ASSERT_TRUE(NASTAVZVYSOKPLATOBNE()) << co << boxes();
        EXPECT_EQ(ulozene(), surove()) << co;
        EXPECT_DOUBLE_EQ(ulozene().first, zaplatene) << co;
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Two postings changed at once so that the postings' count and the engine's checksum of
// them (CHECKSUM_AGG of BINARY_CHECKSUM over the columns a summary of the postings would
// read) stay as they were: the pair is found by a search over the engine's own checksum
// functions, as anyone could search. Order 4's paid sum follows its posting all the same.
TEST_F(RecomputationTest, NeverStaleAfterTwoPostingsChangedSoThatTheirChecksumStays)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QString ro = acc(QStringLiteral("trans_ro") + y());
    const QString stlpce = QStringLiteral("IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, %1, STAVro");
    // Order 4's posting (200, counted) and a posting in a state that counts nowhere (99).
    const QString prvy = QStringLiteral("IDPOLro='XD8'");
    const QString druhy = QStringLiteral("IDPOLro='DC") + y() + QStringLiteral("00001' and porro=2");
    const auto suhrn = [&]() -> QString {
        sql::Select q(db(), QStringLiteral("select count(*), checksum_agg(binary_checksum(") + stlpce.arg(QStringLiteral("sumaro"))
                                + QStringLiteral(")) from ") + ro);
        EXPECT_TRUE(q.execute());
        return q.value(1).toString() + u':' + q.value(2).toString();
    };
    // Whole amounts up to `pocet` for the posting `kde`, each with its row's checksum mixed
    // as the aggregate adds it.
    exec(QStringLiteral("create table #cifry (c int)"));
    exec(QStringLiteral("insert into #cifry values (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)"));
    const auto kandidati = [&](const QString &kde, int pocet) {
        const QString x = QStringLiteral("(a.c+10*b.c+100*d.c+1000*e.c+10000*f.c+100000*g.c+1)");
        sql::Select q(db(), QStringLiteral("select ") + x + QStringLiteral(", checksum_agg(binary_checksum(") + stlpce.arg(x)
                                + QStringLiteral(")) from ") + ro
                                + QStringLiteral(", #cifry a, #cifry b, #cifry d, #cifry e, #cifry f, #cifry g where ") + kde
                                + QStringLiteral(" and ") + x + QStringLiteral("<=") + QString::number(pocet) + QStringLiteral(" group by ") + x);
        EXPECT_TRUE(q.execute()) << q.errorInfo().message.toStdString();
        std::vector<std::pair<qint64, quint32>> out;
        for (q.first(); !q.eof(); q.next())
            out.emplace_back(q.value(1).toLongLong(), quint32(q.value(2).toLongLong()));
        return out;
    };
    const auto jeden = [&](const QString &kde) {
        sql::Select q(db(), QStringLiteral("select checksum_agg(binary_checksum(") + stlpce.arg(QStringLiteral("sumaro"))
                                + QStringLiteral(")) from ") + ro + QStringLiteral(" where ") + kde);
        EXPECT_TRUE(q.execute());
        return quint32(q.value(1).toLongLong());
    };
    const quint32 spolu = jeden(prvy) + jeden(druhy);
    QHash<quint32, qint64> prve;
    for (const auto &[suma, h] : kandidati(prvy, 300000))
        prve.insert(spolu - h, suma);
    qint64 a = 0, b = 0;
    for (const auto &[suma, h] : kandidati(druhy, 300000))
        if (const auto it = prve.constFind(h); it != prve.cend() && *it != 200) {
            a = *it;
            b = suma;
            break;
        }
    ASSERT_GT(a, 0) << "no pair found";
    const QString predtym = suhrn();
    const QString vystup = inyProces(QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=") + QString::number(a) + QStringLiteral(" where ")
                                     + prvy + QStringLiteral(";\nupdate ") + ro + QStringLiteral(" set sumaro=") + QString::number(b)
                                     + QStringLiteral(" where ") + druhy + QStringLiteral(";\n"));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    ASSERT_EQ(suhrn(), predtym) << "the pair " << a << ", " << b << " changed the checksum";
    ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), double(a));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// The orders' refresh after rows the accounting system and other workstations wrote: each
// kind of row written (an invoice, a journal line, a posting, a hand pair, an order) makes
// the run of the orders those rows reach, by the numbers and keys the run joins them by, and
// after each every order has the sums of the raw rows, for the privileged user and for one
// restricted to some budget lines (whose invoices naming several orders count by the budget
// lines of every order). A change of anything else the run reads (the user's budget lines)
// makes the whole run.
void RecomputationTest::eachKindOfRowWritten(const QString &user)
{
    {
        ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario(user));
        ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
        expectStored(QStringLiteral("objednavky"), expected(QStringLiteral("objednavky")));
        const QString o = QStringLiteral("objednavky") + suffix(), ro = acc(QStringLiteral("trans_ro") + y()),
                      dc = acc(QStringLiteral("trans_dc") + y()), predpisy = acc(QStringLiteral("predpisy"));
        const struct {
            const char *co;
            QString prikaz;
            PoslednyBeh beh;
        } zmeny[] = {
            {"nothing written", QString(), PoslednyBeh::Vynechany},
            {"a payment booked", platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4"))), PoslednyBeh::Ciastocny},
            // The hand pair wins over the invoice: order 4 loses its invoice's posting, and gets it
            // back once the pair goes.
            {"a paid invoice's posting paired by hand with another order",
             QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HXD8','2',1,'XD8');\n"), PoslednyBeh::Ciastocny},
            {"that hand pair deleted", QStringLiteral("delete from trans_dc_fk where id='HXD8';\n"), PoslednyBeh::Ciastocny},
            {"a posting deleted", QStringLiteral("delete from ") + ro + QStringLiteral(" where IDPOLro='XD7a';\n"), PoslednyBeh::Ciastocny},
            {"a posting's amount", QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+3 where IDPOLro='XD8';\n"), PoslednyBeh::Ciastocny},
            {"a posting moved to another journal line",
             QStringLiteral("update ") + ro + QStringLiteral(" set IDPOLro='XD9' where IDPOLro='XD7b';\n"), PoslednyBeh::Ciastocny},
            {"a journal line moved to another invoice", QStringLiteral("update ") + dc + QStringLiteral(" set IDPAR='X7' where IDdc='XD8c';\n"),
             PoslednyBeh::Ciastocny},
            {"a journal line deleted", QStringLiteral("delete from ") + dc + QStringLiteral(" where IDdc='XD4b';\n"), PoslednyBeh::Ciastocny},
            {"an invoice moved to another order", QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='3' where idvl='X2';\n"),
             PoslednyBeh::Ciastocny},
            {"an invoice unpaid", QStringLiteral("update ") + predpisy + QStringLiteral(" set uhradene=0 where idvl='X7';\n"), PoslednyBeh::Ciastocny},
            {"an invoice naming several orders, one taken off",
             QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='5' where idvl='X4';\n"), PoslednyBeh::Ciastocny},
            {"an invoice naming several orders again", QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='3, 5' where idvl='X4';\n"),
             PoslednyBeh::Ciastocny},
            {"an invoice deleted", QStringLiteral("delete from ") + predpisy + QStringLiteral(" where idvl='X8';\n"), PoslednyBeh::Ciastocny},
            {"a hand pair moved to another order", QStringLiteral("update trans_dc_fk set objed='5' where id='HXH2';\n"), PoslednyBeh::Ciastocny},
            {"a hand-paired posting's header", QStringLiteral("update ") + ro + QStringLiteral(" set IDHLro='HNIKDE' where IDPOLro='XH1';\n"),
             PoslednyBeh::Ciastocny},
            {"a hand pair deleted", QStringLiteral("delete from trans_dc_fk where id='HXH3';\n"), PoslednyBeh::Ciastocny},
            {"an order's contract with several numbers", QStringLiteral("update ") + o + QStringLiteral(" set zmluva='Z-1, Z-2' where cislo=2;\n"),
             PoslednyBeh::Ciastocny},
            {"an order's correction", QStringLiteral("update ") + o + QStringLiteral(" set korekcia=12 where cislo=1;\n"), PoslednyBeh::Ciastocny},
            // An invoice naming orders 3 and 7, its posting on order 3's line in a state that does
            // not count (it pays nothing, but is invoiced to order 3 on its line), its counted
            // posting on order 5's line, which the change of order 5's line below moves.
            {"an invoice naming several orders counted by another order's line",
             QStringLiteral("insert into ") + predpisy
                 + QStringLiteral(" (idvl, evc, dat_pln, ico, sk_tot, uhradene, stavuhr, objed) values ('X10','EX10','15.03.") + y()
                 + QStringLiteral("','4',80,80,'U','3,7');\n")
                 + platba(QStringLiteral("XD10a"), QStringLiteral("X10"), 30, doc(QStringLiteral("cislo=3")))
                       .replace(QStringLiteral(",'U');"), QStringLiteral(",'X');"))
                 + platba(QStringLiteral("XD10b"), QStringLiteral("X10"), 50, doc(QStringLiteral("cislo=5"))),
             PoslednyBeh::Ciastocny},
            // Ids compared as stored, a leading blank too.
            {"a payment whose journal line's id begins with a blank",
             platba(QStringLiteral(" XD11"), QStringLiteral("X9"), 10, doc(QStringLiteral("cislo=1"))), PoslednyBeh::Ciastocny},
            {"that payment's amount", QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=25 where IDPOLro=' XD11';\n"),
             PoslednyBeh::Ciastocny},
            {"an order's budget line", QStringLiteral("update ") + o + QStringLiteral(" set hs='0400' where cislo=5;\n"), PoslednyBeh::Ciastocny},
            {"an order's number", QStringLiteral("update ") + o + QStringLiteral(" set cislo=55 where cislo=5;\n"), PoslednyBeh::Ciastocny},
            {"the order's invoice back on its number", QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='55' where idvl='X2';\n"),
             PoslednyBeh::Ciastocny},
            {"the user's budget lines", QStringLiteral("-"), PoslednyBeh::Cely},
        };
        for (const auto &z : zmeny) {
            SCOPED_TRACE(z.co);
            if (z.prikaz == QLatin1String("-")) {
                sql::Statement st(*G_WRITE_CONNECTION, QStringLiteral("delete from ") + G_BUDGET_HELPER_TABLE
                                                            + QStringLiteral(" where hs='0400'"));
                ASSERT_TRUE(st.execute());
                ASSERT_TRUE(G_WRITE_CONNECTION->commit());
            }
            zapisAPrepocet(z.prikaz == QLatin1String("-") ? QString() : z.prikaz, z.beh);
        }
        EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    }
}

// An entry of the row log that the engine cannot read back (another program on the accounting
// database's file left it so, or it held a value its JSON cannot carry): which orders its row
// reaches is unknown, so the refresh makes the whole run, never a run of no orders, and every
// order has the sums of the raw rows.
TEST_F(RecomputationTest, AnEntryTheRowLogCannotReadMakesAWholeRun)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    for (const char *program : {"update chg_rows set new_row=new_row||']' where id=(select max(id) from chg_rows)",
                                "update chg_rows set new_row='[9e999]' where id=(select max(id) from chg_rows)"}) {
        SCOPED_TRACE(program);
        const QString vystup = inyProces(QStringLiteral("update ") + acc(QStringLiteral("trans_ro") + y())
                                         + QStringLiteral(" set sumaro=sumaro+7 where IDPOLro='XD8';\n"));
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &h), SQLITE_OK);
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(h, program, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(h);
        ASSERT_NO_FATAL_FAILURE(runAndCompare(QStringLiteral("objednavky"), {}, NASTAVZVYSOKOBJEDNAVKY));
        EXPECT_EQ(int(poslednyBeh()), int(PoslednyBeh::Cely));
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// A run ended at the statement's time limit (another workstation holds the orders' table) is
// reported, rolled back whole and keeps no state: once the lock is gone the next run is made
// and every order has the sums of the raw rows. The register refreshed while the run cannot
// be made says its sums are not current.
TEST_F(RecomputationTest, ARunEndedAtItsTimeLimitIsReportedKeepsNoStateAndTheRegisterSaysItsSumsAreNotCurrent)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SQL_TIMEOUT', '1')"));
    ASSERT_TRUE(pripoj());
    ASSERT_EQ(G_WRITE_CONNECTION->settings().statementTimeoutSeconds, 1);
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    // A payment booked: the next run has the orders' sums to make again.
    const QString vystup = inyProces(QStringLiteral("update ") + acc(QStringLiteral("trans_ro") + y())
                                     + QStringLiteral(" set sumaro=sumaro+7 where IDPOLro='XD8';\n"));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    const auto want = expected(QStringLiteral("objednavky"));
    const QString o = QStringLiteral("objednavky") + suffix();
    const auto stored0 = rows(db(), QStringLiteral("select tmst, sumafakt, uhrfakt, zvysp_dan from ") + o + QStringLiteral(" order by tmst"));

    // Another workstation changes an order and keeps its transaction open.
    sql::ConnectionSettings other = connectionSettings();
    other.instance = QStringLiteral("another workstation");
    sql::Connection holder(other);
    ASSERT_TRUE(holder.connect());
    ASSERT_TRUE(holder.setAutoCommit(false));
    sql::Statement hold(holder, QStringLiteral("update ") + o + QStringLiteral(" set pozn='drží' where cislo=1"));
    ASSERT_TRUE(hold.execute()) << hold.errorInfo().text().toStdString();
    presenter_->clear();
    const int zlyhane = zlyhaneBehy();
    EXPECT_FALSE(NASTAVZVYSOKOBJEDNAVKY());
    EXPECT_EQ(zlyhaneBehy(), zlyhane + 1);
    // The wait that reached the limit is told once, as every wait for another workstation is.
    EXPECT_THAT(boxes(), ::testing::HasSubstr("v určenom čase ju neuvoľnila"));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("nič z toho nebolo uložené"));
    EXPECT_EQ(rows(db(), QStringLiteral("select tmst, sumafakt, uhrfakt, zvysp_dan from ") + o + QStringLiteral(" order by tmst")), stored0);
    // The clerk's next action: the program has waited for the clerk in between.
    QCoreApplication::processEvents();
    presenter_->clear();
    w->METREFRES();
    // The refresh held past the limit says once that the list was not refreshed and that nothing
    // was written.
    EXPECT_THAT(boxes(), ::testing::HasSubstr("Obnovenie zoznamu dokladov: nedokončené"));
    EXPECT_THAT(boxes(), ::testing::HasSubstr("Nič nebolo zapísané"));
    ASSERT_TRUE(holder.rollback());

    presenter_->clear();
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    EXPECT_NE(int(poslednyBeh()), int(PoslednyBeh::Vynechany));
    expectStored(QStringLiteral("objednavky"), want);
    w->METREFRES();
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
    w->close();
}

// A hand pair names its order by a number that the statements compare with the order's as
// the collation does: in digits of another width, or with a character the collation passes
// over. After its posting changed, the refresh gives that order the sums of a whole run.
TEST_F(RecomputationTest, NeverStaleAfterAHandPairNamesItsOrderByANumberOnlyTheCollationReads)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    const QString ro = acc(QStringLiteral("trans_ro") + y());
    const double paid = stored(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt"), QStringLiteral("cislo=3"));
    for (const QString &cislo : {QStringLiteral("\uFF13"), QStringLiteral("3\u00AD")}) {
        SCOPED_TRACE(cislo.toStdString());
        const QStringList prikazy{QStringLiteral("update trans_dc_fk set objed=") + sql::quote(cislo) + QStringLiteral(" where id='HXH1';\n"),
                                  QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+5 where IDPOLro='XH1';\n")};
        for (const QString &prikaz : prikazy) {
            const QString vystup = inyProces(prikaz);
            ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
            ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
            EXPECT_EQ(int(poslednyBeh()), int(PoslednyBeh::Ciastocny));
            expectSumsOfAWholeRun();
        }
    }
    // The pair counted all along: its posting's two changes of 5 are in the order's paid sum.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), paid + 10);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// The pairing finds a posting's hand pairs by its header and line number (and its own id)
// joined into one text: a pair of another header can name a posting whose header and line
// number join into the same text. After the pair, then the posting, then its amount is
// written, the refresh gives the order the sums of a whole run.
TEST_F(RecomputationTest, NeverStaleAfterAPostingIsPairedByItsHeaderAndLineNumberJoined)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix(), ro = acc(QStringLiteral("trans_ro") + y());
    const double paid = stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3"));
    // The posting of a payment on order 3's line, under header 'HK1000000000' as line 5:
    // 'HK1000000000' + str(5) + 'XK' is the pair's 'HK' + str(1000000000) + '         5XK'.
    const QString posting = platba(QStringLiteral("XK"), QString(), 9, doc(QStringLiteral("cislo=3")))
                                .section(u'\n', 1)
                                .replace(QStringLiteral("'HXK',1,"), QStringLiteral("'HK1000000000',5,"));
    ASSERT_TRUE(posting.contains(QStringLiteral("'HK1000000000',5,")));
    for (const QString &prikaz : QStringList{QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HK','3',1000000000,'         5XK');\n"),
                                  posting, QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+2 where IDPOLro='XK';\n")}) {
        SCOPED_TRACE(prikaz.toStdString());
        const QString vystup = inyProces(prikaz);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
        EXPECT_EQ(int(poslednyBeh()), int(PoslednyBeh::Ciastocny));
        expectSumsOfAWholeRun();
    }
    EXPECT_DOUBLE_EQ(stored(o, QStringLiteral("uhrfakt"), QStringLiteral("cislo=3")), paid + 11);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

TEST_F(RecomputationTest, NeverStaleAfterEachKindOfRowWrittenTheRefreshRunsTheOrdersItReaches)
{
    eachKindOfRowWritten(QStringLiteral("SPRAVCA"));
}

TEST_F(RecomputationTest, NeverStaleAfterEachKindOfRowWrittenTheRefreshRunsTheOrdersItReachesUnderARestriction)
{
    eachKindOfRowWritten(QStringLiteral("REFERENT"));
}

// Short seeded runs of random writes of every kind the orders' refresh follows, made by another
// process as the accounting system and other workstations make them: invoices' amounts and
// numbers, journal lines moved between invoices, postings' amounts (of invoices, paired by
// hand by their header and line number, and paired only through their id joined after those),
// journal lines and headers, payments booked, hand pairs moved (to numbers only the collation
// reads as well), orders' corrections, the number of an order without one, and orders' budget
// lines. Beside the scenario: such a pair named through the id, one naming order 2's posting by
// its header and line number alone, pairs naming orders 3 and 4 by a
// number only the collation reads as 3, and an invoice naming orders 3 and 7 counted under a
// restriction by its posting on order 5's line. Each kind and each value
// is dealt from a shuffled deck, so a short run writes each. After each step of one to three
// writes the refresh is made for the orders the rows written reach, and every order has the
// sums and marks of a whole run made on the same rows.
void RecomputationTest::randomWrites(const QString &user, quint32 seed)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario(user));
    const QString o = QStringLiteral("objednavky") + suffix(), ro = acc(QStringLiteral("trans_ro") + y()),
                  dc = acc(QStringLiteral("trans_dc") + y()), predpisy = acc(QStringLiteral("predpisy"));
    const Row o1 = doc(QStringLiteral("cislo=1")), o3 = doc(QStringLiteral("cislo=3")), o5 = doc(QStringLiteral("cislo=5"));
    const QString bezCisla = QStringLiteral("tmst=") + sql::quote(s(o1, "tmst"));
    ASSERT_TRUE(exec(QStringLiteral("update ") + o + QStringLiteral(" set cislo=NULL where cislo=1")));
    ASSERT_TRUE(exec(QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HK','3',1000000000,'         5XK')")));
    // A hand pair naming order 2's posting by its header and line number alone.
    ASSERT_TRUE(exec(QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HXJ','2',1,'')")));
    for (const QString &st : platba(QStringLiteral("XJ"), QString(), 7, doc(QStringLiteral("cislo=2"))).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        ASSERT_TRUE(exec(st));
    // A hand pair naming order 4's posting by a number only the collation reads as 4.
    ASSERT_TRUE(exec(QStringLiteral("insert into trans_dc_fk (id, objed, porro, idpolro) values ('HXF','\uFF14',1,'')")));
    for (const QString &st : platba(QStringLiteral("XF"), QString(), 6, doc(QStringLiteral("cislo=4"))).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        ASSERT_TRUE(exec(st));
    // A hand pair naming order 3 by a number only the collation reads as 3.
    ASSERT_TRUE(exec(QStringLiteral("update trans_dc_fk set objed='\uFF13' where id='HXH1'")));
    ASSERT_TRUE(exec(platba(QStringLiteral("XK"), QString(), 9, o3).section(u'\n', 1).replace(QStringLiteral("'HXK',1,"), QStringLiteral("'HK1000000000',5,")).chopped(2)));
    invoice(QStringLiteral("X10"), QStringLiteral("15.03.") + y(), QStringLiteral("4"), 80, 80, QStringLiteral("3,7"), QString());
    for (const QString &p : {platba(QStringLiteral("XD10a"), QStringLiteral("X10"), 30, o3).replace(QStringLiteral(",'U');"), QStringLiteral(",'X');")),
                             platba(QStringLiteral("XD10b"), QStringLiteral("X10"), 50, o5)})
        for (const QString &st : p.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            ASSERT_TRUE(exec(st));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    expectSumsOfAWholeRun();
    // The orders' committed sums of every line, made once; after each step they are made for the
    // lines the orders written reach, and every line holds what a run over every line gives.
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky"))) << boxes();
    const auto expectCommittedSumsOfAWholeRun = [&] {
        const QStringList rozdiely = committed::rozdiely(*G_READ_CONNECTION, G_BUDGET_HELPER_TABLE, o, QStringLiteral("objednavky"), true);
        EXPECT_TRUE(rozdiely.isEmpty()) << rozdiely.join(u'\n').toStdString();
    };
    expectCommittedSumsOfAWholeRun();

    QRandomGenerator r(seed);
    QHash<QString, QStringList> balicky;
    const auto rozdaj = [&](const QStringList &z) {
        QStringList &b = balicky[z.join(u'|')];
        if (b.isEmpty()) {
            b = z;
            std::shuffle(b.begin(), b.end(), r);
        }
        return b.takeLast();
    };
    const QStringList faktury{QStringLiteral("X2"), QStringLiteral("X4"), QStringLiteral("X7"), QStringLiteral("X8"),
                              QStringLiteral("X9"), QStringLiteral("X10")};
    // The invoice naming orders 3 and 7 keeps its numbers and its journal lines, so that a move of
    // order 5's line turns it under a restriction.
    const QStringList cisloveFaktury = faktury.mid(0, 5);
    const QStringList riadky{QStringLiteral("XD4"), QStringLiteral("XD4b"), QStringLiteral("XD7a"), QStringLiteral("XD7b"),
                             QStringLiteral("XD8"), QStringLiteral("XD9")};
    const QStringList objednavky{QStringLiteral("cislo=2"), QStringLiteral("cislo=3"), QStringLiteral("cislo=4"), QStringLiteral("cislo=5"), bezCisla};
    int platby = 0;
    const std::function<QString()> druhy[] = {
        [&]() -> QString {
            return QStringLiteral("update ") + predpisy + QStringLiteral(" set sk_tot=sk_tot+") + QString::number(1 + r.bounded(9))
                   + QStringLiteral(", uhradene=uhradene+1 where idvl='") + rozdaj(faktury) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + predpisy + QStringLiteral(" set objed=")
                   + sql::quote(rozdaj({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("3,5"),
                                        QStringLiteral("2, 4")}))
                   + QStringLiteral(" where idvl='") + rozdaj(cisloveFaktury) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + dc + QStringLiteral(" set IDPAR='") + rozdaj(faktury) + QStringLiteral("' where IDdc='")
                   + rozdaj(riadky) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+") + QString::number(1 + r.bounded(9))
                   + QStringLiteral(" where IDPOLro='") + rozdaj(riadky + QStringList{QStringLiteral("XD10b")}) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+") + QString::number(1 + r.bounded(9))
                   + QStringLiteral(" where IDPOLro='") + rozdaj({QStringLiteral("XH1"), QStringLiteral("XH2"), QStringLiteral("XH3")})
                   + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=sumaro+") + QString::number(1 + r.bounded(9)) + QStringLiteral(" where IDPOLro='")
                   + rozdaj({QStringLiteral("XK"), QStringLiteral("XJ"), QStringLiteral("XF")}) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + ro + QStringLiteral(" set IDPOLro='") + rozdaj(riadky) + QStringLiteral("' where IDPOLro='")
                   + rozdaj(riadky) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + ro + QStringLiteral(" set IDHLro='")
                   + rozdaj({QStringLiteral("HXH1"), QStringLiteral("HXH3"), QStringLiteral("HNIKDE")}) + QStringLiteral("' where IDPOLro='")
                   + rozdaj({QStringLiteral("XH1"), QStringLiteral("XH3"), QStringLiteral("XD8")}) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update trans_dc_fk set objed=")
                   + sql::quote(rozdaj({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral(" 5 "), QStringLiteral("\uFF13"), QStringLiteral("3\u00AD")}))
                   + QStringLiteral(" where id='")
                   + rozdaj({QStringLiteral("HXH1"), QStringLiteral("HXH2"), QStringLiteral("HXH3"), QStringLiteral("HK")}) + QStringLiteral("';\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + o + QStringLiteral(" set korekcia=") + QString::number(r.bounded(9)) + QStringLiteral(" where ")
                   + rozdaj(objednavky) + QStringLiteral(";\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + o + QStringLiteral(" set cislo=case when cislo is null then 1 else NULL end where ") + bezCisla
                   + QStringLiteral(";\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + o + QStringLiteral(" set hs=case when hs='0300' then '0400' else '0300' end where cislo=5;\n");
        },
        [&]() -> QString {
            return QStringLiteral("update ") + o + QStringLiteral(" set hs=case when hs='0300' then '0400' else '0300' end where ")
                   + rozdaj({QStringLiteral("cislo=2"), bezCisla}) + QStringLiteral(";\n");
        },
        [&]() -> QString {
            return platba(QStringLiteral("XP") + QString::number(++platby), rozdaj(faktury), r.bounded(1, 90),
                          doc(rozdaj(objednavky)));
        },
    };
    QStringList vsetky;
    for (int d = 0; d < int(std::size(druhy)); ++d)
        vsetky << QString::number(d);
    for (int krok = 1; krok <= 10; ++krok) {
        QString prikazy;
        for (int i = 0, n = 1 + r.bounded(3); i < n; ++i)
            prikazy += druhy[rozdaj(vsetky).toInt()]();
        SCOPED_TRACE(QStringLiteral("seed %1, step %2:\n%3").arg(seed).arg(krok).arg(prikazy).toStdString());
        const QString vystup = inyProces(prikazy);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
        EXPECT_NE(int(poslednyBeh()), int(PoslednyBeh::Cely));
        expectSumsOfAWholeRun();
        ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky"))) << boxes();
        EXPECT_NE(int(poslednyBeh()), int(PoslednyBeh::Cely));
        expectCommittedSumsOfAWholeRun();
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// The runs of the random writes: the privileged user and one restricted to some budget lines,
// each with a few seeds, each a fresh office.
class RecomputationRandomWrites : public RecomputationTest, public testing::WithParamInterface<std::tuple<const char *, int>>
{
};

TEST_P(RecomputationRandomWrites, NeverStaleRandomWritesOfAnotherProcess)
{
    randomWrites(QString::fromLatin1(std::get<0>(GetParam())), quint32(std::get<1>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecomputationRandomWrites, testing::Combine(testing::Values("SPRAVCA", "REFERENT"), testing::Range(1, 7)),
                         [](const testing::TestParamInfo<std::tuple<const char *, int>> &i) {
                             return std::string(std::get<0>(i.param)) + "_seed" + std::to_string(std::get<1>(i.param));
                         });

// Whatever the workstation keeps between its processes in the user's own folders (its
// cache folder, which the clerk can write) is edited by hand after a process ended: the
// next process, after a payment was booked, leaves every document with the sums of the raw
// rows.
TEST_F(RecomputationTest, NeverStaleWhateverTheClerkEditsInTheWorkstationsOwnFolders)
{
    startGeneratedWithScenario();
    if (HasFatalFailure())
        return;
    presenter_->clear();
    const QString cache = filePath(QStringLiteral("cache"));
    stanica(cache, QStringLiteral("SPRAVCA"));
    // What the process left, as it was, and each file edited.
    const QString kopia = filePath(QStringLiteral("cache-kopia"));
    ASSERT_TRUE(QDir().mkpath(kopia));
    QStringList subory;
    for (QDirIterator it(cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        subory << f;
        ASSERT_TRUE(QFile::copy(f, QDir(kopia).filePath(QString::number(subory.size()))));
    }
    const auto zmen = [&](const QString &prikazy) {
        const QString vystup = inyProces(prikazy);
        ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    };
    zmen(platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4"))));
    // The files put back as the first process left them, with one byte of each changed.
    for (qsizetype i = 0; i < subory.size(); ++i) {
        QFile::remove(subory.at(i));
        ASSERT_TRUE(QFile::copy(QDir(kopia).filePath(QString::number(i + 1)), subory.at(i)));
        QFile x(subory.at(i));
        ASSERT_TRUE(x.open(QIODevice::ReadWrite));
        QByteArray data = x.readAll();
        if (!data.isEmpty())
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x01);
        ASSERT_TRUE(x.seek(0));
        ASSERT_EQ(x.write(data), data.size());
    }
    stanica(cache, QStringLiteral("SPRAVCA"));
    for (const QString &a : AGENDAS) {
        SCOPED_TRACE(a.toStdString());
        expectStored(a, expected(a));
    }
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 300.0);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// A run of a condition is left out only while the state kept for it in the office's database
// says nothing it read has changed. That state and the engine's change counts are written by
// the engine alone: the clerk, through the program's own connection, can neither make the
// state claim the rows are as the last run read them nor put the counts back after a payment
// was booked. The next run counts the payment; every document keeps the sums of the raw rows.
TEST_F(RecomputationTest, NeverStaleWhateverTheClerkWritesIntoTheKeptStateOfTheRuns)
{
    startWithScenarioRecomputed();
    if (HasFatalFailure())
        return;
    const QString pred = value(QStringLiteral("select stamps from chg_states order by state_key")).toString();
    ASSERT_FALSE(pred.isEmpty());
    const QString vystup = inyProces(platba(QStringLiteral("XD8c"), QStringLiteral("X8"), 100, doc(QStringLiteral("cislo=4"))));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
    const QString counts = acc(QStringLiteral("chg_counts"));
    // Each state made to name the journal lines' count and tag as they stand now, as a
    // clerk who read them would write it.
    const QString dc = QStringLiteral("trans_dc") + y();
    const QString teraz = QStringLiteral("c") + value(QStringLiteral("select changes from ") + counts + QStringLiteral(" where name=") + sql::quote(dc)).toString()
                          + u'.' + value(QStringLiteral("select tag from ") + counts + QStringLiteral(" where name=") + sql::quote(dc)).toString() + u'.';
    QStringList podvrhy;
    for (const Row &r : rows(db(), QStringLiteral("select state_key, stamps from chg_states"))) {
        QStringList riadky = s(r, "stamps").split(u'\n');
        for (QString &l : riadky)
            if (l.contains(u'\t' + dc + u'\t'))
                l.replace(QRegularExpression(QStringLiteral("\tc\\d+\\.-?\\d+\\.")), u'\t' + teraz);
        podvrhy << QStringLiteral("update chg_states set stamps=") + sql::quote(riadky.join(u'\n')) + QStringLiteral(" where state_key=")
                       + sql::quote(s(r, "state_key"));
    }
    ASSERT_FALSE(podvrhy.isEmpty());
    for (const QString &s : podvrhy + QStringList{
             QStringLiteral("update chg_states set stamps=") + sql::quote(pred),
          QStringLiteral("update chg_states set recorded=recorded"), QStringLiteral("delete from chg_states"),
          QStringLiteral("insert into chg_states select state_key+'x', stamps, recorded from chg_states"),
          QStringLiteral("update ") + counts + QStringLiteral(" set changes=changes-1, tag=0"),
          QStringLiteral("delete from ") + counts, QStringLiteral("drop table chg_states")}) {
        SCOPED_TRACE(s.toStdString());
        sql::Statement st(*G_WRITE_CONNECTION, s);
        EXPECT_FALSE(st.execute());
        G_WRITE_CONNECTION->rollback();
    }
    const auto want = expected(QStringLiteral("objednavky"));
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    expectStored(QStringLiteral("objednavky"), want);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("objednavky") + suffix(), QStringLiteral("uhrfakt"), QStringLiteral("cislo=4")), 300.0);
    // Run again with nothing changed, the sums stay those of the raw rows.
    ASSERT_TRUE(NASTAVZVYSOKOBJEDNAVKY()) << boxes();
    expectStored(QStringLiteral("objednavky"), want);
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << boxes();
}

// Every statement a whole run of each agenda sends (the cash desk's for the vouchers among
// them) takes the counted postings, the hand pairs' kinds and links, the cash-desk link and
// the restriction by the postings from the join module: each is spelled exactly as the module
// writes it, never in a spelling of the run's own. (The vouchers a cash-desk line names are
// matched to the line's number by the ledger itself: a statement naming them by a select of
// the numbers must still spell it as the module does, but a run sends none.)
TEST_F(RecomputationTest, EveryStatementOfARunTakesItsLinksAndRulesFromTheJoinModule)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    QStringList statements;
    sql::setStatementTrace([&statements](const sql::Connection &, sql::TraceKind kind, const QString &text) {
        if (kind == sql::TraceKind::Select || kind == sql::TraceKind::Statement)
            statements << text;
    });
    for (const QString &a : AGENDAS)
        EXPECT_TRUE(NASTAVZVYSOK(a, QString())) << a.toStdString() << boxes();
    // A run of some documents reaching a voucher of centre 1105 through the cash desk (a run of
    // every document reads every posting, the centre's among them, and asks nothing of them).
    EXPECT_TRUE(exec(QStringLiteral("update platobne") + y() + QStringLiteral(" set hs='1105' where cislo='P10'")));
    EXPECT_TRUE(NASTAVZVYSOK(QStringLiteral("platobne"), QStringLiteral(" and cislo='P10'"))) << boxes();
    sql::setStatementTrace({});

    const StrazSpojov straz = strazSpojov(statements);
    EXPECT_TRUE(straz.chyby.isEmpty()) << straz.chyby.join(u'\n').toStdString();
    // Each rule but the cash desk's numbers was sent: the run reached the hand pairs and the
    // cash desk.
    for (const char *co : {"counted postings", "hand pair's kind", "cash-desk link", "restriction by the postings"})
        EXPECT_TRUE(straz.videne.contains(QString::fromLatin1(co))) << co;
}

// The guard above fails a statement of a run whose join key is written by hand, each link and
// the budget key, in a spelling of its own or a part of it; the module's own texts pass.
TEST_F(RecomputationTest, AJoinWrittenByHandFailsTheGuard)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString dc = transRoku("trans_dc"), ro = transRoku("trans_ro");
    const QString fk = tabulkaUctovnictva(TabulkaUctovnictva::RucnePary), fa = PREDPISY();
    const QString zRozpisov = QStringLiteral("select sum(ro.sumaro) from ") + ro + QStringLiteral(" ro join ") + dc + QStringLiteral(" dc on ");
    const QString zParov = QStringLiteral("select sum(ro.sumaro) from ") + fk + QStringLiteral(" fk join ") + ro + QStringLiteral(" ro on ");
    const QString zFaktur = QStringLiteral("select count(*) from ") + dc + QStringLiteral(" dc join ") + fa + QStringLiteral(" fa on ");
    const QString riadky = QStringLiteral("select sum(t.rozpocet) from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" t join ") + ro
        + QStringLiteral(" ro on ");
    // The module's texts pass.
    const QStringList modulove{
        zRozpisov + spojene(rozpisRiadku, QStringLiteral("ro"), QStringLiteral("dc")),
        zParov + spojene(parRozpisov, QStringLiteral("fk"), QStringLiteral("ro")),
        zParov + spojene(parRozpisu, QStringLiteral("fk"), QStringLiteral("ro")),
        zFaktur + spojene(riadokFaktury, QStringLiteral("dc"), QStringLiteral("fa")),
        QStringLiteral("select count(*) from ") + fa + QStringLiteral(" where ") + nazvany(riadokFaktury, dc),
        QStringLiteral("select count(*) from ") + dc + QStringLiteral(" where ") + nazyva(riadokFaktury, fa),
        riadky + rovnakyKluc(QStringLiteral("t"), QStringLiteral("ro")),
        QStringLiteral("select count(*) from ") + ro + QStringLiteral(" where ") + rozpisNaRiadkoch(G_BUDGET_HELPER_TABLE),
    };
    const QStringList chyby = strazSpojov(modulove).chyby;
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
    // Each key written by hand fails it.
    const QStringList rucne{
        zRozpisov + QStringLiteral("dc.IDdc=ro.IDPOLro"),                                 // turned round
        zRozpisov + QStringLiteral("ro.IDPOLro = dc.IDdc"),                               // spaced
        zParov + QStringLiteral("fk.id=ro.IDHLro and fk.porro=ro.porro"),                 // column by column
        zParov + QStringLiteral("fk.id+str(fk.porro)=ro.IDHLro+str(ro.porro) and fk.idpolro=ro.IDPOLro"),
        zFaktur + QStringLiteral("fa.idvl=dc.IDPAR"),
        QStringLiteral("select count(*) from ") + fa + QStringLiteral(" where idvl in (select dc.IDPAR from ") + dc + QStringLiteral(" dc)"),
        QStringLiteral("select count(*) from ") + dc + QStringLiteral(" where IDPAR in (select fa.idvl from ") + fa + QStringLiteral(" fa)"),
        riadky + QStringLiteral("ro.EKro=t.pol and ro.HSro=t.hs"),                          // part of the key
        riadky + QStringLiteral("t.pol+t.od+t.sk+t.tr+t.pt=ro.EKro+ro.FKro"),
    };
    for (const QString &s : rucne) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_FALSE(strazSpojov({s}).chyby.isEmpty());
    }
}

namespace {

// A statement of each money path over the postings (ro), journal lines (dc), invoices (fa),
// hand pairs (fk) and the budget work table (t) of the orders' context, the join condition in
// place of "%1": the run writing the documents' sums, the ledger reading the counted postings,
// the write finding the documents an invoice names, the budget check summing a line's drawing.
std::vector<std::pair<const char *, QString>> cestyPenazi()
{
    const KontextPenazi k = kontextPenazi(QStringLiteral("objednavky"));
    const QString dc = transRoku(k, "trans_dc");
    const QString tabulky = transRoku(k, "trans_ro") + QStringLiteral(" ro, ") + dc + QStringLiteral(" dc, ") + PREDPISY(k)
        + QStringLiteral(" fa, ") + tabulkaUctovnictva(k, TabulkaUctovnictva::RucnePary) + QStringLiteral(" fk, ") + G_BUDGET_HELPER_TABLE
        + QStringLiteral(" t");
    const QString objednavky = tabulkaAgendy(k, QStringLiteral("objednavky"));
    return {
        {"the run", QStringLiteral("update ") + objednavky + QStringLiteral(" set uhrfakt=(select isnull(sum(ro.sumaro),0) from ") + tabulky
                        + QStringLiteral(" where %1) where cislo='3'")},
        {"the ledger", QStringLiteral("select ro.sumaro from ") + tabulky + QStringLiteral(" where ") + zapocitanyRozpis(QStringLiteral("ro"))
                           + QStringLiteral(" and %1")},
        {"the write", QStringLiteral("select cislo from ") + objednavky + QStringLiteral(" where cislo in (select fa.objed from ") + tabulky
                          + QStringLiteral(" where %1)")},
        {"the budget check", QStringLiteral("select sum(s.suma_ro) from (") + suctyCerpania(k) + QStringLiteral(") s, ") + tabulky
                                 + QStringLiteral(" where ") + rovnakyKlucSuctu(QStringLiteral("t"), QStringLiteral("s")) + QStringLiteral(" and %1")},
    };
}

} // namespace

// A key wrapped in a function gives the same rows on text keys, so no money figure shows it:
// the guard fails it in a statement of each path, for the links, the hand pairs' columns and
// the budget key alike; each path's statement with the module's join passes.
TEST_F(RecomputationTest, AKeyWrappedInAFunctionFailsTheGuard)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const QString dc = transRoku(kontextPenazi(QStringLiteral("objednavky")), "trans_dc");
    const auto cesty = cestyPenazi();
    const QStringList zabalene{
        QStringLiteral("rtrim(ro.IDPOLro)=rtrim(dc.IDdc)"),
        QStringLiteral("ltrim(rtrim(ro.IDPOLro))=ltrim(rtrim(dc.IDdc))"),
        QStringLiteral("upper(fa.idvl)=upper(dc.IDPAR)"),
        QStringLiteral("ro.IDPOLro between dc.IDdc and dc.IDdc"),
        QStringLiteral("dc.IDPAR like fa.idvl"),
        QStringLiteral("exists (select 1 from ") + dc + QStringLiteral(" d where rtrim(d.IDdc)=rtrim(ro.IDPOLro))"),
        // The hand pairs' columns.
        QStringLiteral("rtrim(fk.id)+str(fk.porro)=rtrim(ro.IDHLro)+str(ro.porro)"),
        QStringLiteral("upper(fk.idpolro)=upper(ro.IDPOLro)"),
        QStringLiteral("ltrim(rtrim(fk.id))=ro.IDHLro and fk.porro=ro.porro"),
        // The budget key's columns.
        QStringLiteral("rtrim(ro.EKro)=rtrim(t.pol)"),
        QStringLiteral("upper(ro.HSro)=upper(t.hs)"),
        QStringLiteral("ro.EKro like t.pol"),
        QStringLiteral("ltrim(rtrim(ro.PROGro))=t.kodeu"),
        QStringLiteral("exists (select 1 from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" b where rtrim(b.hs)=rtrim(ro.HSro))"),
    };
    for (const auto &[cesta, vzor] : cesty) {
        SCOPED_TRACE(cesta);
        const QStringList chyby = strazSpojov({vzor.arg(spojene(rozpisRiadku, QStringLiteral("ro"), QStringLiteral("dc")))}).chyby;
        EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
        for (const QString &podmienka : zabalene) {
            const QString statement = vzor.arg(podmienka);
            SCOPED_TRACE(statement.toStdString());
            EXPECT_FALSE(strazSpojov({statement}).chyby.isEmpty());
        }
    }
}

// The server reads one join in many spellings: names in brackets or quotes, operands in
// parentheses of their own, a collation beside the comparison, a negated "in", a set operation
// comparing two rows. Each such spelling of a link or of the budget key, in a statement of each
// path, fails the guard as the plain "=" does.
TEST_F(RecomputationTest, NoSpellingOfAKeyPassesTheGuard)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const KontextPenazi k = kontextPenazi(QStringLiteral("objednavky"));
    const QString dc = transRoku(k, "trans_dc"), ro = transRoku(k, "trans_ro");
    const QStringList spellings{
        // A posting's journal line.
        QStringLiteral("ro.[IDPOLro]=dc.[IDdc]"),
        QStringLiteral("[RO].[IDPOLRO] = [DC].[iddc]"),
        QStringLiteral("ro.\"IDPOLro\"=dc.\"IDdc\""),
        QStringLiteral("((ro.IDPOLro)=(dc.IDdc))"),
        QStringLiteral("ro.IDPOLro collate SQL_Slovak_CP1250_CI_AS = dc.IDdc"),
        QStringLiteral("ro.[IDPOLro] COLLATE Latin1_General_BIN2=dc.[IDdc]"),
        QStringLiteral("ro.IDPOLro is not distinct from dc.IDdc"),
        QStringLiteral("ro.IDPOLro not in (select IDdc from ") + dc + QStringLiteral(" where suma<0)"),
        QStringLiteral("dc.IDdc not in (select IDPOLro from ") + ro + QStringLiteral(")"),
        QStringLiteral("exists (select ro.IDPOLro intersect select dc.IDdc)"),
        QStringLiteral("not exists (select ro.[IDPOLro] except select (dc.[IDdc]))"),
        QStringLiteral("(select count(*) from (select ro.IDPOLro union select dc.IDdc) u)=1"),
        // An invoice's journal lines and a hand pair's postings.
        QStringLiteral("fa.[idvl]=dc.[IDPAR]"),
        QStringLiteral("fk.[id]+str(fk.[porro])=ro.[IDHLro]+str(ro.[porro])"),
        // The budget key.
        QStringLiteral("((ro.EKro)=(t.pol))"),
        QStringLiteral("ro.[HSro]=t.[hs]"),
        QStringLiteral("ro.HSro collate SQL_Slovak_CP1250_CI_AS=t.hs"),
        QStringLiteral("exists (select ro.EKro, ro.HSro intersect select t.pol, t.hs)"),
    };
    for (const auto &[cesta, vzor] : cestyPenazi()) {
        SCOPED_TRACE(cesta);
        for (const QString &spelling : spellings) {
            const QString statement = vzor.arg(spelling);
            SCOPED_TRACE(statement.toStdString());
            EXPECT_FALSE(strazSpojov({statement}).chyby.isEmpty());
        }
    }
}

// A key joined by hand fails the guard whatever stands beside it: an arithmetic operator, a
// "case", a function with the key among its later arguments, a scalar select, a derived table
// renaming the keys, in a statement of each path, for the links, the hand pairs' columns and the
// budget key alike. The join module's own texts pass as the module writes them, blanks in them
// and around them.
TEST_F(RecomputationTest, NoHandWrittenKeyPassesTheGuard)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const KontextPenazi k = kontextPenazi(QStringLiteral("objednavky"));
    const QString dc = transRoku(k, "trans_dc"), ro = transRoku(k, "trans_ro");
    const QStringList rucne{
        QStringLiteral("ro.IDPOLro*1=1*dc.IDdc"),
        QStringLiteral("case ro.IDPOLro when dc.IDdc then 1 else 0 end=1"),
        QStringLiteral("concat('', ro.IDPOLro)=concat('', dc.IDdc)"),
        QStringLiteral("ro.sumaro in (select x.s from (select IDPOLro as a, sumaro as s from ") + ro + QStringLiteral(") x join (select IDdc as b from ")
            + dc + QStringLiteral(") y on x.a=y.b)"),
        QStringLiteral("(select ro.IDPOLro)=(select dc.IDdc)"),
        QStringLiteral("iif(1=1, ro.IDPOLro, '')=iif(1=1, dc.IDdc, '')"),
        QStringLiteral("ro.IDPOLro+''=dc.IDdc+''"),
        QStringLiteral("exists (select 1 from (values (ro.IDPOLro, dc.IDdc)) v(a, b) where v.a=v.b)"),
        // An invoice's journal lines, a hand pair's postings.
        QStringLiteral("choose(1, fa.idvl)=choose(1, dc.IDPAR)"),
        QStringLiteral("coalesce(null, fk.idpolro, '')=coalesce(null, ro.IDPOLro, '')"),
        QStringLiteral("case fk.id when ro.IDHLro then fk.porro end=ro.porro"),
        // The budget key.
        QStringLiteral("case ro.EKro when t.pol then 1 else 0 end=1"),
        QStringLiteral("t.pol in (select x.k from (select EKro as k from ") + ro + QStringLiteral(") x)"),
    };
    // Each key the guard keeps is joined by hand among them: a posting's journal line, an
    // invoice's journal lines, a hand pair's postings and the budget key.
    for (const auto &[a, b] : {std::pair{"IDPOLro", "IDdc"}, {"idvl", "IDPAR"}, {"fk.", "ro."}, {"EKro", "pol"}})
        ASSERT_TRUE(std::any_of(rucne.cbegin(), rucne.cend(),
                                [a, b](const QString &r) {
                                    return r.contains(QLatin1String(a), Qt::CaseInsensitive) && r.contains(QLatin1String(b), Qt::CaseInsensitive);
                                }))
            << a << ' ' << b;
    RiadokRozpoctu riadok{QStringLiteral("637999"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"),
                          QStringLiteral("0100"), QStringLiteral("501000"), QStringLiteral("41"), QStringLiteral("1.1")};
    const QStringList modulove{
        spojene(rozpisRiadku, QStringLiteral("ro"), QStringLiteral("dc")),
        spojene(riadokFaktury, QStringLiteral("dc"), QStringLiteral("fa")) + QStringLiteral("\n  and ") + spojene(parRozpisu, QStringLiteral("fk"), QStringLiteral("ro")),
        spojene(parRozpisov, QStringLiteral("fk"), QStringLiteral("ro")) + QStringLiteral(" and   ") + rovnakyKluc(QStringLiteral("t"), QStringLiteral("ro")),
        nazyva(rozpisRiadku, dc + QStringLiteral(" where suma>0")),
        nazvany(riadokFaktury, dc),
        nazvanyHodnotami(parRozpisu, {sql::quote(QStringLiteral(" H 1 ")), QStringLiteral("2"), sql::quote(QStringLiteral("D 1  "))}),
        nazyvaHodnotami(riadokFaktury, {sql::quote(QStringLiteral("X 1"))}) + QStringLiteral("\t and ") + nazyvaNieco(rozpisRiadku),
        rozpisNaRiadkoch(G_BUDGET_HELPER_TABLE, QStringLiteral("ro")),
        klucRiadku(riadok, QStringLiteral("ro")),
    };
    for (const auto &[cesta, vzor] : cestyPenazi()) {
        SCOPED_TRACE(cesta);
        for (const QString &m : modulove) {
            const QString statement = vzor.arg(QStringLiteral("  ") + m + QStringLiteral(" "));
            SCOPED_TRACE(statement.toStdString());
            const QStringList chyby = strazSpojov({statement}).chyby;
            EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
        }
        for (const QString &spelling : rucne) {
            const QString statement = vzor.arg(spelling);
            SCOPED_TRACE(statement.toStdString());
            EXPECT_FALSE(strazSpojov({statement}).chyby.isEmpty());
        }
    }
}

// Every statement of a money write under accounting control takes its links and rules from
// the join module as a run's do: the write's reads, its recomputation and ledger (an order
// paid through hand pairs and an invoice it shares with another order), and the budget check
// of each line it changes (the line's budget, its drawing, what its documents commit).
TEST_F(RecomputationTest, EveryStatementOfAWriteAndItsBudgetCheckTakesItsLinksFromTheJoinModule)
{
    ASSERT_NO_FATAL_FAILURE(startUnderControlWithScenario());
    const Row o3 = doc(QStringLiteral("cislo=3"));
    const QString kluc = s(o3, "tmst");
    ASSERT_FALSE(kluc.isEmpty());
    QStringList statements;
    sql::setStatementTrace([&statements](const sql::Connection &, sql::TraceKind kind, const QString &text) {
        if (kind == sql::TraceKind::Select || kind == sql::TraceKind::Statement)
            statements << text;
    });
    ZapisPenazi z;
    z.agenda = QStringLiteral("objednavky");
    z.kluc = kluc;
    z.coSaCaka = QStringLiteral("Zápis");
    z.zapis = [&](PrikazyKroku &krok) -> QString {
        return krok.STMTEXEC(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set p_dan=p_dan+1 where tmst=")
                                 + sql::quote(kluc))
                   ? kluc
                   : QString();
    };
    const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(z.agenda));
    // And the form's own check of the order's line, which works the line out first.
    const RiadokRozpoctu riadok{s(o3, "pol"), s(o3, "od"), s(o3, "sk"), s(o3, "tr"), s(o3, "pt"),
                                s(o3, "hs"),  s(o3, "ucet"), s(o3, "zdroj"), s(o3, "kodeu")};
    const VerdiktRozpoctu kontrola = overRozpocet(riadok, {z.agenda, kluc, Suma(), true}, *G_WRITE_CONNECTION, kontextPenazi(z.agenda));
    G_WRITE_CONNECTION->rollback();
    sql::setStatementTrace({});
    ASSERT_NE(v.stav, VerdiktZapisu::Neulozeny) << boxes();
    ASSERT_TRUE(v.rozpocet.has_value());
    EXPECT_FALSE(kontrola.zlyhala) << boxes();

    const StrazSpojov straz = strazSpojov(statements);
    EXPECT_TRUE(straz.chyby.isEmpty()) << straz.chyby.join(u'\n').toStdString();
    for (const char *co : {"counted postings", "hand pair's kind"})
        EXPECT_TRUE(straz.videne.contains(QString::fromLatin1(co))) << co;
    // The budget check's statements were among them: the line's budget and its drawing.
    const auto poslal = [&statements](const QString &text) {
        return std::any_of(statements.cbegin(), statements.cend(), [&text](const QString &s) { return s.contains(text, Qt::CaseInsensitive); });
    };
    EXPECT_TRUE(poslal(QStringLiteral(".dbo.rozp2004 where")));
    EXPECT_TRUE(poslal(QStringLiteral("as suma_ro from ")));
}
