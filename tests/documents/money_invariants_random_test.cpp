// Small offices made at random, and random money writes in them: documents of every agenda on
// three lines of one budget item (centres "0100" and "0200" with their budgets, centre 1105,
// which only warns), of two partners, sharing numbers within an agenda and across agendas; the
// accounting system's invoices naming one number, a list or both columns, paid or not, their
// postings in counted and uncounted states, postings paired by hand, cash-desk lines split over
// two lines or of an invoice whose posting is of centre 1105; numbers written before a tab, a
// line break or a non-breaking space, in lower case or in full-width digits, invoices' ids in
// another case, after a blank, before a blank or a tab or in full-width letters on their journal
// lines, invoices whose ids differ by a blank before one, budget codes in full-width digits or
// after a blank, journal lines written twice. Each write goes through the program's own route: the routine of money writes (a new
// document, a change, a copy, a restore, a rename, a move to another line) or the register's
// delete. After each write:
// - the tests' own ledger (support/payment_ledger.h) holds its rule: no posting credits more
//   than its amount, an invoice's posting credits documents of the invoice's partner only, an
//   uncounted posting credits nothing;
// - the write (the delete too) is refused exactly when a line it raised is left below 0 (centre 1105 only warns),
//   the figures worked out from the raw rows with the write made and undone on the test's
//   connection; what the check showed for the document's own line is those figures';
// - what is stored is what the verdict says, and every document's stored paid and remaining
//   sums are the ledger's.
// At each office's end the budget page's recompute lists each line as the ledger has it.
//
// The seed and the number of writes come from OBJEDNAVKY_RANDOM_SEED and OBJEDNAVKY_RANDOM_WRITES
// where set. A failure prints the seed, the office and the writes so far, to be replayed.

#include "budget/ZapisPenazi.h"
#include "core/Agendy.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "support/posting_rows.h"

#include <QRandomGenerator>

#include <map>

namespace {

using namespace moneyline;

const QString B = QStringLiteral("35111222");
// The numbers each agenda's documents take: orders and miscellaneous documents share "9301";
// a miscellaneous document's number may be written after a blank, or before a tab or a
// non-breaking space (a number of its own to the database), and a contract's too.
const QStringList cislaAgendy[] = {{QStringLiteral("9301"), QStringLiteral("9302"), QStringLiteral("9303")},
                                   {QStringLiteral("Z-1"), QStringLiteral("Z-2"), QStringLiteral("Z-1\u00A0")},
                                   {QStringLiteral("N-1"), QStringLiteral("N-2"), QStringLiteral("9301"), QStringLiteral(" N-2"), QStringLiteral("N-1\t"),
                                    QStringLiteral("N-2\u00A0")},
                                   {QStringLiteral("P91"), QStringLiteral("P92")}};
static_assert(std::size(cislaAgendy) == std::size(agendy), "the numbers of each agenda of core/Agendy.h, in its order");
const double sumy[] = {100, 200, 300, 500, 800};

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

class MoneyInvariants : public PostingRowsFixture {
protected:
    QRandomGenerator rng_;
    int kluce_ = 0;
    QString zaznam_; // the office and the writes so far, to be replayed
    std::map<QString, double> stav_; // what each line carries as the rows stand

    int nahodne(int n) { return int(rng_.bounded(n)); }
    template <class T, std::size_t N>
    const T &jeden(const T (&v)[N])
    {
        return v[nahodne(int(N))];
    }
    const QString &jeden(const QStringList &v) { return v.at(nahodne(int(v.size()))); }
    QString partner() { return nahodne(4) == 0 ? B : DODAVATEL_ICO; }
    QString stredisko() { return jeden({QStringLiteral("0100"), QStringLiteral("0100"), QStringLiteral("0200"), QStringLiteral("0200"), QStringLiteral("1105")}); }
    QString riadkoveStredisko() { return nahodne(2) ? QStringLiteral("0100") : QStringLiteral("0200"); }
    QString stav() { return jeden({QStringLiteral("U"), QStringLiteral("U"), QStringLiteral("U"), QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("X")}); }
    // A key of its own, entered on a day of March at random.
    QString novyKluc()
    {
        const int n = kluce_++;
        return QStringLiteral("%1 Mar 2026 %2:%3:%4:000")
            .arg(1 + nahodne(28), 2, 10, QLatin1Char('0'))
            .arg(8 + n / 60 % 12, 2, 10, QLatin1Char('0'))
            .arg(n % 60, 2, 10, QLatin1Char('0'))
            .arg(n / 720 % 60, 2, 10, QLatin1Char('0'));
    }

    // The statements of a new document of the agenda: number, partner, centre, amount.
    QStringList novyDokladNa(int a, const QString &kluc, const QString &cislo, const QString &ico, const QString &hs, double suma) const
    {
        const QString druh = QLatin1String(agendy[a].tabulka);
        return {agendy[a].miesto == MiestoAgendy::Objednavky ? novaObjednavka(t(druh), kluc, cislo.toInt(), suma) : novy(druh, suma, kluc, cislo),
                QStringLiteral("update ") + t(druh) + QStringLiteral(" set rodcis=") + sql::quote(ico) + QStringLiteral(", hs=") + sql::quote(hs)
                    + QStringLiteral(" where tmst=") + sql::quote(kluc)};
    }

    // The office: its lines' budgets, documents and what the accounting system booked.
    void kancelaria()
    {
        const double r0100 = jeden({1500.0, 2500.0, 4000.0}), r0200 = jeden({1000.0, 2000.0, 3000.0});
        rozpocty(r0100, r0200);
        zaznam_ += QStringLiteral("office: budgets 0100 %1, 0200 %2\n").arg(r0100).arg(r0200);
        for (int i = 0, n = 4 + nahodne(5); i < n; ++i) {
            const int a = nahodne(int(std::size(agendy)));
            const QStringList p = novyDokladNa(a, novyKluc(), jeden(cislaAgendy[a]), partner(), stredisko(), jeden(sumy));
            for (const QString &s : p)
                ASSERT_TRUE(exec(s)) << s.toStdString();
            zaznam_ += p.join(u'\n') + u'\n';
        }
        // Every number an invoice or a hand pair may name, and one of no document.
        QStringList vsetky{QStringLiteral("9399")};
        for (const QStringList &c : cislaAgendy)
            vsetky += c;
        vsetky.removeDuplicates();
        QStringList objed = vsetky;
        objed.removeIf([](const QString &c) { return c.startsWith(u'Z'); });
        QString s;
        for (int i = 0, n = 2 + nahodne(4); i < n; ++i) {
            const QString idvl = QStringLiteral("XF%1").arg(i), ico = nahodne(3) ? DODAVATEL_ICO : B;
            QString o, z;
            switch (nahodne(4)) {
            case 0:
            case 1:
                o = jeden(objed);
                break;
            case 2: {
                const QString x = jeden(objed), y = jeden(objed);
                o = x == y ? x : x + u',' + y;
                break;
            }
            default:
                break;
            }
            if (o.isEmpty() || nahodne(4) == 0)
                z = nahodne(3) ? jeden(cislaAgendy[1]) : QStringLiteral("Z-1,Z-2");
            // Now and then a number written after a blank, as the accounting system may keep it.
            if (!o.isEmpty() && nahodne(5) == 0)
                o.prepend(u' ');
            if (!z.isEmpty() && nahodne(5) == 0)
                z.prepend(u' ');
            s += faktura(idvl, o, jeden({300.0, 500.0, 800.0, 1000.0}), z, ico);
            if (nahodne(6) == 0)
                s += QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set uhradene=0, stavuhr='N' where idvl=")
                     + sql::quote(idvl) + QStringLiteral(";\n");
            for (int j = 0, m = 1 + nahodne(2); j < m; ++j)
                s += riadok(QStringLiteral("DF%1%2").arg(i).arg(j), idvl, jeden(sumy), riadkoveStredisko(), stav());
        }
        // Postings paired by hand: a line of no invoice, or now and then an invoice's.
        for (int i = 0, n = nahodne(3); i < n; ++i) {
            const QString id = nahodne(4) ? QStringLiteral("DH%1").arg(i) : QStringLiteral("DF00");
            if (id.startsWith(QStringLiteral("DH")))
                s += riadok(id, QString(), jeden(sumy), riadkoveStredisko(), stav());
            for (int j = 0, m = 1 + nahodne(2); j < m; ++j)
                s += par(id, jeden(vsetky));
        }
        // Cash-desk lines of no invoice, now and then split over both lines.
        for (int i = 0, n = nahodne(3); i < n; ++i) {
            const QString id = QStringLiteral("DC%1").arg(i);
            s += pokladna(id, nahodne(2) ? QStringLiteral("91") : QStringLiteral("92"), jeden(sumy), QString(), stav());
            if (nahodne(3) == 0)
                s += dalsiRozpis(id, 2, jeden(sumy), QStringLiteral("0200"), stav());
        }
        // Rows as the accounting system may write them: an invoice naming a number before a tab,
        // a line break or a non-breaking space, in lower case or in full-width digits; a journal
        // line naming its invoice in lower case; a cash-desk line of an invoice whose posting is
        // of centre 1105.
        for (int i = 0, n = nahodne(3); i < n; ++i) {
            const QString idvl = QStringLiteral("XG%1").arg(i);
            s += faktura(idvl,
                         jeden({QStringLiteral("9301\t"), QStringLiteral("9301\u00A0"), QStringLiteral("9301\r\n"), QStringLiteral("n-1"), QStringLiteral("p91"),
                                QStringLiteral("９３０１"), QStringLiteral("Ｐ９１"), QStringLiteral("n-2,9301\t")}),
                         jeden({300.0, 500.0, 1000.0}), QString(), nahodne(4) ? DODAVATEL_ICO : B);
            const QString id = QStringLiteral("DG%1").arg(i);
            s += riadok(id, nahodne(2) ? idvl.toLower() : idvl, jeden(sumy), jeden({QStringLiteral("0100"), QStringLiteral("0200"), QStringLiteral("1105")}), stav());
            if (nahodne(2))
                s += QStringLiteral("update ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" set varsymdc=")
                     + sql::quote(jeden({QStringLiteral("91"), QStringLiteral("92"), QStringLiteral("91\t")})) + QStringLiteral(" where IDdc=") + sql::quote(id) + QStringLiteral(";\n");
        }
        // Keys as the accounting system may spell them, each read as the statements' plain =
        // reads it: a journal line naming its invoice after a blank (another id), before a blank
        // or a tab, in small or full-width letters; an invoice whose id differs from another's by
        // a blank before it; a posting's budget code in full-width digits; a journal line written
        // twice, the second settling another invoice.
        for (int i = 0, n = nahodne(4); i < n; ++i) {
            const QString idvl = QStringLiteral("XK%1").arg(i), id = QStringLiteral("DK%1").arg(i);
            s += faktura(idvl, jeden(objed), jeden({300.0, 500.0, 800.0}), QString(), nahodne(4) ? DODAVATEL_ICO : B);
            if (nahodne(2))
                s += faktura(u' ' + idvl, jeden(objed), jeden({300.0, 500.0}), nahodne(3) ? QString() : jeden(cislaAgendy[1]), nahodne(4) ? DODAVATEL_ICO : B);
            s += riadok(id, jeden({idvl, u' ' + idvl, idvl + u' ', idvl + u'\t', idvl.toLower(), QStringLiteral("ＸＫ%1").arg(i)}), jeden(sumy),
                        riadkoveStredisko(), stav());
            if (nahodne(3) == 0)
                s += QStringLiteral("update ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(" set ")
                     + jeden({QStringLiteral("PROGro='１.１'"), QStringLiteral("EKro='６３７９９９'"), QStringLiteral("PROGro=' 1.1'")})
                     + QStringLiteral(" where IDPOLro=") + sql::quote(id) + QStringLiteral(";\n");
            if (nahodne(3) == 0)
                s += QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values (")
                     + sql::quote(nahodne(2) ? id : id + u' ') + QStringLiteral(", 'H") + id + QStringLiteral("', ")
                     + sql::quote(nahodne(2) ? QStringLiteral("XF0") : u' ' + idvl) + QStringLiteral(", 100);\n");
        }
        zaznam_ += QStringLiteral("accounting:\n") + s;
        inyProcesMusi(s);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        for (const Agenda &ag : agendy)
            ASSERT_TRUE(prepocitaj(QLatin1String(ag.tabulka))) << boxy();
    }

    // The rows as they are after a write: the ledger's rule holds on them (no posting credits
    // more than its amount, nor less where it reaches a document; an invoice's posting reaching
    // no document by hand pair or cash desk credits its partner's documents only; an uncounted
    // posting nothing), and every document's stored paid and remaining sums are the ledger's.
    // What each line carries (naRiadkoch).
    std::map<QString, double> overStav()
    {
        const platby::Kniha k = kniha();
        const platby::Rozuctovanie r = platby::rozuctuj(k);
        std::map<int, double> zRozpisu;
        for (const platby::Pripisanie &p : r.pripisania) {
            if (p.zdroj < 0)
                continue;
            const platby::Rozpis &rozpis = k.rozpisy[p.zdroj];
            zRozpisu[p.zdroj] += p.suma;
            EXPECT_TRUE(rozpis.zapocitany()) << rozpis.riadokDennika.toStdString();
            bool ineCesty = false;
            for (const platby::Par &par : k.pary)
                ineCesty = ineCesty || platby::nazyva(par, rozpis);
            for (const platby::RiadokDennika *d : platby::riadkyRozpisu(k, rozpis))
                ineCesty = ineCesty || !d->varsym.trimmed().isEmpty();
            // A posting reaching documents through its invoices alone credits a partner of one of them.
            if (!ineCesty) {
                bool partnera = false;
                for (const platby::Faktura *f : platby::fakturyRozpisu(k, rozpis))
                    partnera = partnera || (!f->bezPartnera && platby::kluc(k.doklady[p.doklad].partner) == platby::kluc(f->ico));
                EXPECT_TRUE(partnera) << rozpis.riadokDennika.toStdString();
            }
        }
        for (const auto &[i, suma] : zRozpisu)
            EXPECT_NEAR(suma, k.rozpisy[i].suma, 0.001) << k.rozpisy[i].riadokDennika.toStdString();

        QHash<QString, QVariantList> ulozene;
        for (const Agenda &ag : agendy)
            for (const QVariantList &u : rows(QStringLiteral("select tmst, UhrFakt, zvysp_dan from ") + t(QLatin1String(ag.tabulka)) + QStringLiteral(" where pol='637999'")))
                ulozene.insert(QLatin1String(ag.tabulka) + u.value(0).toString(), u);
        for (std::size_t i = 0; i < k.doklady.size(); ++i) {
            const platby::Doklad &d = k.doklady[i];
            if (!d.riadok.startsWith(QStringLiteral("637999|")))
                continue;
            const QVariantList u = ulozene.value(QLatin1String(agendy[d.agenda].tabulka) + d.tmst);
            // Which payments the ledger credits it, and how much.
            QString z;
            for (const platby::Pripisanie &p : r.pripisania)
                if (p.doklad == int(i))
                    z += u' ' + (p.zdroj < 0 ? QStringLiteral("total of ") + p.faktura : k.rozpisy[p.zdroj].riadokDennika) + u' ' + QString::number(p.suma);
            const std::string doklad = std::string(agendy[d.agenda].tabulka) + ' ' + d.cislo.trimmed().toStdString() + ' ' + d.tmst.toStdString();
            EXPECT_NEAR(u.value(1).toDouble(), r.zaplatene[i] + d.korekcia, 0.001) << doklad << ", the ledger's credits:" << z.toStdString();
            EXPECT_NEAR(u.value(2).toDouble(), d.suma - r.zaplatene[i] - d.korekcia, 0.001) << doklad;
        }
        return naRiadkoch(k, r);
    }

    // The budget page's recompute lists each line of the item as the raw rows have it.
    void stranaAkoKniha()
    {
        const std::map<QString, double> riadky = naRiadkoch();
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(ROZPOCETCERPANIE());
        ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
        for (const QString &hs : {QStringLiteral("0100"), QStringLiteral("0200")}) {
            const QList<QVariantList> r = rows(QStringLiteral("select cerpanie+objednavky+zmluvy+rozne+platobne from ") + G_BUDGET_HELPER_TABLE
                                               + QStringLiteral(" where pol='637999' and hs=") + sql::quote(hs));
            ASSERT_EQ(r.size(), 1);
            EXPECT_NEAR(r[0].value(0).toDouble(), riadky.at(hs), 0.001) << hs.toStdString();
        }
    }

    // A document of the item, live or deleted: its agenda and key; none where there is none.
    std::optional<std::pair<int, QString>> dokladZ(const QString &pripona)
    {
        std::vector<std::pair<int, QString>> v;
        for (int a = 0; a < 4; ++a)
            for (const QVariantList &r : rows(QStringLiteral("select tmst from ") + t(QLatin1String(agendy[a].tabulka)) + pripona + QStringLiteral(" where pol='637999' order by tmst")))
                v.push_back({a, r.value(0).toString()});
        if (v.empty())
            return std::nullopt;
        return v[nahodne(int(v.size()))];
    }

    // The budgets of the lines "0100" and "0200" (centre 1105 only warns).
    std::map<QString, double> rozpoctyRiadkov()
    {
        std::map<QString, double> out;
        for (const char *hs : {"0100", "0200"})
            out[QLatin1String(hs)] = value(QStringLiteral("select ru from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999' and hs=") + sql::quote(QLatin1String(hs)))
                          .toDouble();
        return out;
    }
    // A write is refused exactly where a line it raised is left below 0.
    bool zamietnutPri(const std::map<QString, double> &pred, const std::map<QString, double> &po)
    {
        bool zamietnut = false;
        for (const auto &[hs, r] : rozpoctyRiadkov())
            zamietnut = zamietnut || (po.at(hs) > pred.at(hs) + 0.005 && r - po.at(hs) < -0.005);
        return zamietnut;
    }

    // One random write, checked; false once it failed.
    bool zapis(int krok)
    {
        enum { Zmena, Novy, Kopia, Vymaz, Obnova, Premenovanie, Presun };
        const int druhZapisu = jeden({Zmena, Zmena, Zmena, Novy, Kopia, Vymaz, Obnova, Premenovanie, Presun});
        const auto zivy = dokladZ(QString());
        if (!zivy && druhZapisu != Novy && druhZapisu != Obnova)
            return true;
        const int a = zivy ? zivy->first : nahodne(4);
        const QString druh = QLatin1String(agendy[a].tabulka);
        const QString kto = zivy ? zivy->second : QString();

        if (druhZapisu == Vymaz) {
            zaznam_ += QStringLiteral("%1. delete %2 %3 in the register\n").arg(krok).arg(druh, kto);
            // What each line carries without the document (its delete made and undone on the
            // test's connection): the delete is refused exactly where a line it raised is left
            // below 0, as every write.
            const std::map<QString, double> pred = stav_;
            if (!exec(QStringLiteral("begin transaction")))
                return false;
            EXPECT_TRUE(exec(QStringLiteral("delete from ") + t(druh) + QStringLiteral(" where tmst=") + sql::quote(kto)));
            const std::map<QString, double> po = naRiadkoch();
            EXPECT_TRUE(exec(QStringLiteral("rollback transaction")));
            const bool zamietnut = zamietnutPri(pred, po);
            positionOn(druh, t(druh), kto);
            presenter_->clear();
            presenter_->answer(gui::Answer::Yes);
            vymazObnov(reg());
            EXPECT_EQ(value(QStringLiteral("select count(*) from ") + t(druh) + QStringLiteral(" where tmst=") + sql::quote(kto)).toInt(),
                      zamietnut ? 1 : 0)
                << boxy();
            stav_ = overStav();
            for (const QString &hs : strediska)
                EXPECT_NEAR(stav_.at(hs), (zamietnut ? pred : po).at(hs), 0.001) << hs.toStdString();
            return !HasFailure();
        }

        QString agenda = druh, kluc = kto, novy;
        QStringList prikazy;
        const QString kde = QStringLiteral(" where tmst=") + sql::quote(kto);
        switch (druhZapisu) {
        case Zmena:
            prikazy << QStringLiteral("update ") + t(druh) + QStringLiteral(" set p_dan=") + sql::number(jeden({100.0, 300.0, 500.0, 800.0, 1200.0, 1500.0}), 2) + kde;
            break;
        case Novy: {
            const int b = nahodne(4);
            agenda = QLatin1String(agendy[b].tabulka);
            kluc.clear();
            novy = novyKluc();
            prikazy = novyDokladNa(b, novy, jeden(cislaAgendy[b]), partner(), stredisko(), jeden(sumy));
            break;
        }
        case Kopia: {
            const QList<QVariantList> r = rows(QStringLiteral("select cislo, rodcis, hs, p_dan from ") + t(druh) + kde);
            if (r.size() != 1)
                return true;
            kluc.clear();
            novy = novyKluc();
            prikazy = novyDokladNa(a, novy, platby::orez(r[0].value(0).toString()), r[0].value(1).toString().trimmed(), r[0].value(2).toString().trimmed(),
                                   r[0].value(3).toDouble());
            break;
        }
        case Obnova: {
            const auto zmazany = dokladZ(QStringLiteral("_delete"));
            if (!zmazany)
                return true;
            agenda = QLatin1String(agendy[zmazany->first].tabulka);
            kluc.clear();
            novy = zmazany->second;
            prikazy << QStringLiteral("insert into ") + t(agenda) + QStringLiteral(" select * from ") + t(agenda) + QStringLiteral("_delete where tmst=")
                           + sql::quote(novy)
                    << QStringLiteral("delete from ") + t(agenda) + QStringLiteral("_delete where tmst=") + sql::quote(novy);
            break;
        }
        case Premenovanie: {
            const QString c = jeden(cislaAgendy[a]);
            prikazy << QStringLiteral("update ") + t(druh) + QStringLiteral(" set cislo=") + (agendy[a].miesto == MiestoAgendy::Objednavky ? c : sql::quote(c)) + kde;
            break;
        }
        default:
            prikazy << QStringLiteral("update ") + t(druh) + QStringLiteral(" set hs=") + sql::quote(stredisko()) + kde;
            break;
        }
        zaznam_ += QStringLiteral("%1. write of %2 %3:\n").arg(krok).arg(agenda, kluc.isEmpty() ? novy : kluc) + prikazy.join(u'\n') + u'\n';

        // What each line carries before the write and with it (made and undone on the test's
        // connection).
        const std::map<QString, double> pred = stav_;
        if (!exec(QStringLiteral("begin transaction")))
            return false;
        for (const QString &p : std::as_const(prikazy))
            EXPECT_TRUE(exec(p)) << p.toStdString();
        const std::map<QString, double> po = naRiadkoch();
        const QString vlastna = value(QStringLiteral("select hs from ") + t(agenda) + QStringLiteral(" where tmst=") + sql::quote(kluc.isEmpty() ? novy : kluc))
                                    .toString()
                                    .trimmed();
        EXPECT_TRUE(exec(QStringLiteral("rollback transaction")));
        const std::map<QString, double> rozpocet = rozpoctyRiadkov();
        const bool zamietnut = zamietnutPri(pred, po);

        ZapisPenazi z;
        z.agenda = agenda;
        z.kluc = kluc;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            for (const QString &p : std::as_const(prikazy))
                if (!krok.STMTEXEC(p))
                    return QString();
            return kluc.isEmpty() ? novy : kluc;
        };
        presenter_->clear();
        const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(agenda));
        EXPECT_NE(v.stav, VerdiktZapisu::Neulozeny) << boxy();
        EXPECT_EQ(v.stav == VerdiktZapisu::Zamietnuty, zamietnut) << boxy();
        stav_ = overStav();
        const std::map<QString, double> &ulozene = stav_;
        for (const QString &hs : strediska)
            EXPECT_NEAR(ulozene.at(hs), (zamietnut ? pred : po).at(hs), 0.001) << hs.toStdString();
        // What the check showed of the document's own line: its budget less what it carries with the write.
        if (rozpocet.count(vlastna) && v.rozpocet && v.rozpocet->kDispozicii) {
            EXPECT_NEAR(v.rozpocet->kDispozicii->cislo(), rozpocet.at(vlastna) - po.at(vlastna), 0.001) << vlastna.toStdString();
        }
        return !HasFailure();
    }
};

TEST_F(MoneyInvariants, MoneyInvariantsHoldOverRandomOffices)
{
    const quint32 seed = quint32(envInt("OBJEDNAVKY_RANDOM_SEED", 9501));
    const int zapisov = envInt("OBJEDNAVKY_RANDOM_WRITES", 200), naKancelariu = 24;
    rng_.seed(seed);
    // Orders and vouchers of a number that repeats: kept without the numbers' index.
    for (const char *a : {"objednavky", "platobne"})
        ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + t(QLatin1String(a)) + QStringLiteral("_cislo_jedinecny] ON ") + t(QLatin1String(a))));
    for (int krok = 0; krok < zapisov && !HasFailure(); ++krok) {
        if (krok % naKancelariu == 0) {
            if (krok > 0) {
                stranaAkoKniha();
                vycistiRiadky();
            }
            zaznam_.clear();
            kancelaria();
            if (HasFailure())
                break;
            stav_ = overStav();
            if (HasFailure())
                break;
        }
        zapis(krok);
    }
    if (!HasFailure())
        stranaAkoKniha();
    if (HasFailure())
        ADD_FAILURE() << "seed " << seed << " (OBJEDNAVKY_RANDOM_SEED), the office and its writes:\n" << zaznam_.toStdString();
}

} // namespace
