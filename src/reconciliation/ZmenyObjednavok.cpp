#include "reconciliation/ZmenyObjednavok.h"

#include "budget/PracovneTabulky.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/SubRozpocet.h"
#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/CitaniaZapisu.h"
#include "reconciliation/KnihaPlatieb.h"
#include "reconciliation/Uctovnictvo.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace {

// A table the orders' run logs: as the statements name it, and as the row log names it with
// the columns it keeps.
struct LogovanaTabulka {
    QString zdroj;
    sql::RowLog log;
};

// The other columns the runs read of each of the accounting system's tables: the log keeps
// them after the links' columns, so that the engine's digest of the logged columns covers
// every column the runs read (a value written unseen then tells).
QStringList citaneStlpce(TabulkaUctovnictva t)
{
    switch (t) {
    case TabulkaUctovnictva::Faktury:
        return {QStringLiteral("dat_pln"), QStringLiteral("evc"), QStringLiteral("ico"), QStringLiteral("idvl"),
                QStringLiteral("sk_tot"), QStringLiteral("stavuhr"), QStringLiteral("uhradene"), QStringLiteral("zmluva")};
    case TabulkaUctovnictva::RiadkyDennika:
        // The variable symbol: the cash desk's route to a voucher.
        return {QStringLiteral("IDdc"), QStringLiteral("varsymdc")};
    case TabulkaUctovnictva::Rozpisy: {
        QStringList c;
        for (const StlpecKluca &k : klucRozpisu)
            c << QLatin1String(k.rozpis);
        return c << QStringLiteral("STAVro") << QStringLiteral("sumaro");
    }
    case TabulkaUctovnictva::RucnePary:
        break;
    }
    return {QStringLiteral("id"), QStringLiteral("idpolro"), QStringLiteral("porro")};
}

LogovanaTabulka logovanaUctovna(const KontextPenazi &k, TabulkaUctovnictva t)
{
    QStringList stlpce = stlpceSpojov(t);
    for (const QString &c : citaneStlpce(t))
        if (!stlpce.contains(c, Qt::CaseInsensitive))
            stlpce << c;
    return {tabulkaUctovnictva(k, t), {logovanaTabulka(k, t), stlpce}};
}

// The logged tables: the accounting system's tables of the links (budget/SpojeUctovnictva.h)
// with the columns of the links their rows take part in, and the orders with an order's key
// (an order's row reaches its own sums alone, a document without a number too), which the
// orders' log keeps beside what the committed sums read of it.
// The other agendas' documents share payments with the orders (the ledger of payments reads
// them): their columns that the ledger reads are logged too.
// The stems of those agendas, in the table's order: every agenda but the orders.
QStringList ostatneAgendy()
{
    return prepocty::ineAgendy(QStringLiteral("objednavky"), true);
}

QList<LogovanaTabulka> logovane(const KontextPenazi &k)
{
    const QString objednavky = tabulkaAgendy(k, QStringLiteral("objednavky"));
    QList<LogovanaTabulka> out;
    for (const TabulkaUctovnictva t : tabulkyUctovnictva)
        out << logovanaUctovna(k, t);
    out.append({objednavky, {objednavky, logovaneStlpceObjednavky()}});
    QStringList stlpce{QStringLiteral("tmst"), QStringLiteral("cislo"), QStringLiteral("rodcis"), QStringLiteral("p_dan")};
    for (const char *k : kodyRiadku)
        stlpce << QString::fromLatin1(k);
    for (const QString &a : ostatneAgendy()) {
        const QString t = tabulkaAgendy(k, a);
        out.append({t, {t, stlpce}});
    }
    return out;
}

// The work table of a logged table's rows written, named by the table.
QString tabulkaZapisanych(const QString &tabulka)
{
    return QStringLiteral("#zapisane_") + tabulka.section(u'.', -1).toLower();
}

} // namespace

QList<sql::RowLog> logyObjednavok(const KontextPenazi &k)
{
    QList<sql::RowLog> logy;
    for (const LogovanaTabulka &l : logovane(k))
        logy << l.log;
    return logy;
}

// The orders that the rows written since the last run reach: the rows, as they were and as
// they are, go into work tables of their own (one for each logged table, its logged columns),
// and the rows they name are found through the links above, as the run's statements join
// them: a journal line's invoice, a posting's journal line and its invoice, the hand pairs
// that name a posting; then the documents the invoices and hand pairs name, and an order
// written by its key. Under a restriction an invoice naming several orders
// counts while one of its counted postings lies on the line of any order, so an order written
// reaches the orders every such invoice names.
// The condition on the orders so reached (empty: none), or no condition where they are too
// many to be worth it or a lookup failed.
// The most orders (and rows written) a run of some orders is made for. Past a share of the
// year's orders the run over every order costs less than the run of the orders reached, and
// the rows' lookup before it adds to that (measured at 10,000 and 100,000 orders: the two
// cost the same at about a tenth, the run of some growing by 0.09 to 0.12 ms an order); a
// twelfth leaves a margin. Counted when a run is due; 0 when the count fails.
qsizetype najviacObjednavok(const KontextPenazi &k)
{
    if (k.citania && k.citania->najviacObjednavok)
        return *k.citania->najviacObjednavok;
    sql::Select pocet(*k.spojenie, QStringLiteral("select count(*) from ") + tabulkaAgendy(k, QStringLiteral("objednavky")));
    if (!citaj(pocet) || pocet.recCount() == 0)
        return 0;
    return std::max<qsizetype>(100, qsizetype(pocet.value(1).toLongLong() / 12));
}

std::optional<QString> dokladyZmien(const QList<sql::ChangedRow> &riadky, const KontextPenazi &k)
{
    const QList<LogovanaTabulka> logy = logovane(k);
    const auto hodnotaSql = [](const QVariant &v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::QString)
            return sql::quote(v.toString());
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QString::number(v.toLongLong());
        return QString::number(v.toDouble(), 'g', 17);
    };
    // The work table of a logged table's rows written (tabulkaZapisanych), made with the
    // table's own columns so that the rows compare as the table's do.
    QStringList zapisane;
    const auto zmaz = [&zapisane, &k] {
        for (const QString &z : std::as_const(zapisane))
            vykonaj(k, QStringLiteral("drop table ") + z);
    };
    for (const LogovanaTabulka &l : logy) {
        const sql::RowLog &log = l.log;
        const QString nazov = log.table.toLower();
        QStringList hodnoty;
        for (const sql::ChangedRow &r : riadky)
            if (r.table == nazov)
                for (const QVariantList *v : {&r.before, &r.after})
                    if (!v->isEmpty()) {
                        QStringList h;
                        for (int c = 0; c < log.columns.size(); ++c)
                            h << hodnotaSql(v->value(c));
                        hodnoty << u'(' + h.join(u',') + u')';
                    }
        if (hodnoty.isEmpty())
            continue;
        const QString z = tabulkaZapisanych(log.table);
        zapisane << z;
        if (!vykonaj(k, QStringLiteral("select ") + log.columns.join(u',') + QStringLiteral(" into ") + z + QStringLiteral(" from ") + l.zdroj
                     + QStringLiteral(" where 1=0"))) {
            zmaz();
            return std::nullopt;
        }
        for (qsizetype i = 0; i < hodnoty.size(); i += 500)
            if (!vykonaj(k, QStringLiteral("insert into ") + z + QStringLiteral(" (") + log.columns.join(u',') + QStringLiteral(") values ")
                         + hodnoty.mid(i, 500).join(u','))) {
                zmaz();
                return std::nullopt;
            }
    }
    // The work tables of the rows written, each named by its table; `ma`: rows of it were.
    const QString predpisy = tabulkaZapisanych(logovanaTabulka(k, TabulkaUctovnictva::Faktury)),
                  dc = tabulkaZapisanych(logovanaTabulka(k, TabulkaUctovnictva::RiadkyDennika)),
                  ro = tabulkaZapisanych(logovanaTabulka(k, TabulkaUctovnictva::Rozpisy)),
                  fk = tabulkaZapisanych(logovanaTabulka(k, TabulkaUctovnictva::RucnePary)),
                  t = tabulkaZapisanych(tabulkaAgendy(k, QStringLiteral("objednavky")));
    const auto ma = [&](const QString &z) { return zapisane.contains(z); };
    const QString stlpec = parovaciStlpec();
    const QString pary = tabulkaUctovnictva(k, TabulkaUctovnictva::RucnePary);
    // What names the orders reached: pairing columns (lists of numbers), and orders' own rows.
    QStringList vybery;
    if (ma(predpisy))
        vybery << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + predpisy;
    if (ma(fk))
        vybery << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + fk;
    // The postings the hand pairs written name (as they were and as they are): such a posting
    // pays through its hand pairs alone, so the orders of its invoice, and of the numbers of
    // its other hand pairs, take their shares of it anew.
    const QString rozpisyParov = ma(fk) ? tabulkaUctovnictva(k, TabulkaUctovnictva::Rozpisy) + QStringLiteral(" where ")
                                              + nazvany(spojParu(DruhParu::NaRozpisy), fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpisy))
                                              + QStringLiteral(" or ")
                                              + nazvany(spojParu(DruhParu::NaRozpis), fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpis))
                                        : QString();
    // The invoices of the journal lines written and of the journal lines of the postings written.
    QStringList faktury;
    if (ma(fk))
        faktury << QStringLiteral("select ") + stlpecZ(riadokFaktury) + QStringLiteral(" from ")
                       + tabulkaUctovnictva(k, TabulkaUctovnictva::RiadkyDennika) + QStringLiteral(" where ") + nazvany(rozpisRiadku, rozpisyParov);
    if (ma(dc))
        faktury << QStringLiteral("select ") + stlpecZ(riadokFaktury) + QStringLiteral(" from ") + dc;
    if (ma(ro))
        faktury << QStringLiteral("select ") + stlpecZ(riadokFaktury) + QStringLiteral(" from ")
                       + tabulkaUctovnictva(k, TabulkaUctovnictva::RiadkyDennika) + QStringLiteral(" where ") + nazvany(rozpisRiadku, ro);
    if (!faktury.isEmpty())
        vybery << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + PREDPISY(k) + QStringLiteral(" where ")
                      + stlpecNa(riadokFaktury) + QStringLiteral(" in (") + faktury.join(QStringLiteral(" union ")) + u')';
    // The hand pairs that name the postings written, and the postings the hand pairs written name.
    for (const QString &rozpisy : {ma(ro) ? ro : QString(), rozpisyParov})
        if (!rozpisy.isEmpty())
            vybery << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + pary + QStringLiteral(" where ") + nazyva(parRozpisov, rozpisy)
                   << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + pary + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpis)
                          + QStringLiteral(" and ") + nazyva(spojParu(DruhParu::NaRozpis), rozpisy);
    // An order written reaches the orders it shares a payment with, whose shares follow its
    // amount: those of every paid invoice naming several (under a restriction such an invoice
    // also counts by the lines of every order), of every hand pair, and of its own number.
    // Another agenda's document written reaches the orders sharing a payment with its number,
    // as it was and as it is.
    for (const QString &a : ostatneAgendy())
        if (const QString z = tabulkaZapisanych(tabulkaAgendy(k, a)); ma(z))
            vybery << QStringLiteral("select LTrim(RTrim(cislo)) from ") + z;
    if (ma(t)) {
        vybery << QStringLiteral("select ") + stlpec + QStringLiteral(" from ") + pary
               << QStringLiteral("select ltrim(str(cislo)) from ") + tabulkaAgendy(k, QStringLiteral("objednavky"))
                      + QStringLiteral(" where cislo is not null and tmst in (select tmst from ") + t + u')';
    }
    QSet<QString> cisla, kluce;
    bool ok = true;
    for (const QString &vyber : std::as_const(vybery)) {
        sql::Select q(*k.spojenie, vyber);
        if (!(ok = citaj(q)))
            break;
        if (q.recCount() > 0)
            for (q.first(); !q.eof(); q.next())
                for (const QString &c : cislaFaktury(q.value(1).toString()))
                    cisla.insert(c);
    }
    // The paid invoices naming several orders: the run's one read of them.
    if (ok && ma(t)) {
        const std::optional<FakturyViacerych> viacerych = fakturyViacerychBehu(k, false);
        if ((ok = viacerych.has_value()))
            for (const auto &f : *viacerych)
                for (const QString &c : cislaFaktury(f.second))
                    cisla.insert(c);
    }
    // An order written is reached by its number as it is (above); by its key only where it has
    // none, so that the run's condition is the numbers' alone, which the orders' index of the
    // number serves, wherever the orders written have numbers.
    if (ok && ma(t)) {
        sql::Select q(*k.spojenie, QStringLiteral("select z.tmst from ") + t + QStringLiteral(" z where not exists (select 1 from ")
                                       + tabulkaAgendy(k, QStringLiteral("objednavky"))
                                       + QStringLiteral(" o where o.tmst=z.tmst and o.cislo is not null)"));
        if ((ok = citaj(q)) && q.recCount() > 0)
            for (q.first(); !q.eof(); q.next())
                kluce.insert(q.value(1).toString());
    }
    zmaz();
    if (!ok)
        return std::nullopt;
    // A payment is shared among the documents it reaches one after another, so an order of a
    // number reached shares its payments with every order of its group in the ledger of
    // payments, whatever route joins them: those are reached too.
    {
        QStringList stemy;
        for (const Agenda &a : agendy)
            stemy << QLatin1String(a.tabulka);
        const std::optional<KnihaPlatieb> kniha = rozuctujPlatby(k, stemy, cisla);
        if (!kniha)
            return std::nullopt;
        QStringList dalsie;
        for (const QString &c : std::as_const(cisla))
            for (const int d : kniha->spolocne(c))
                if (kniha->doklady[d].agenda != MiestoAgendy::Objednavky)
                    continue;
                else if (!kniha->doklady[d].cislo.isEmpty())
                    dalsie << kniha->doklady[d].cislo;
        for (const QString &c : std::as_const(dalsie))
            cisla.insert(c);
    }
    // An order's number is a whole number. A text that reads as none can still equal one as
    // the statements of hand pairs and of invoices naming several orders compare them (by the
    // collation: digits of another width, characters it passes over): such texts are looked
    // up among the orders' numbers as those statements compare them.
    // Nothing (the whole run), with the work table of the values gone where this made it.
    const auto zlyhalo = [&k] {
        koniecKlucov(k);
        return std::optional<QString>();
    };
    std::set<qlonglong> cele;
    QStringList texty;
    for (const QString &c : std::as_const(cisla)) {
        bool je = false;
        const qlonglong n = c.toLongLong(&je);
        if (je)
            cele.insert(n);
        else if (!c.isEmpty())
            texty << sql::quote(c);
    }
    if (!texty.isEmpty()) {
        const std::optional<QString> podmienka = podlaHodnot(k, QStringLiteral("LTrim(RTrim(cislo))"), texty);
        if (!podmienka)
            return zlyhalo();
        sql::Select q(*k.spojenie, QStringLiteral("select cislo from ") + tabulkaAgendy(k, QStringLiteral("objednavky")) + QStringLiteral(" where ") + *podmienka);
        if (!citaj(q))
            return zlyhalo();
        if (q.recCount() > 0)
            for (q.first(); !q.eof(); q.next())
                cele.insert(q.value(1).toLongLong());
    }
    if (const qsizetype dosiahnute = qsizetype(cele.size()) + kluce.size(); dosiahnute > najviacObjednavok(k))
        return zlyhalo();
    // The orders reached by their numbers and keys: many from the work table of the run's reads,
    // so that the run's statements are the same text however many orders it makes.
    QStringList podla;
    if (!cele.empty()) {
        QStringList c;
        for (qlonglong n : cele)
            c << QString::number(n);
        const std::optional<QString> podmienka = podlaHodnot(k, QStringLiteral("cislo"), c, true);
        if (!podmienka)
            return zlyhalo();
        podla << *podmienka;
    }
    if (!kluce.isEmpty()) {
        QStringList c;
        for (const QString &tmst : std::as_const(kluce))
            c << sql::quote(tmst);
        const std::optional<QString> podmienka = dokladyKlucov(k, c);
        if (!podmienka)
            return zlyhalo();
        podla << *podmienka;
    }
    return podla.isEmpty() ? QString() : QStringLiteral(" and (") + podla.join(QStringLiteral(" or ")) + u')';
}
