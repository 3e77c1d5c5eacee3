#include "reconciliation/UzaverKnihy.h"

#include "budget/PracovneTabulky.h"
#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitanieTextov.h"

#include <algorithm>

namespace kniha {

namespace {

const QString cislaTabulka = QStringLiteral("#kniha_cisla"), fakturyTabulka = QStringLiteral("#kniha_faktury"),
              riadkyTabulka = QStringLiteral("#kniha_riadky");

} // namespace

bool precitajZoznamy(const KontextPenazi &kontext, std::optional<QHash<QString, QStringList>> &zoznamy)
{
    if (zoznamy)
        return true;
    const QString id = stlpecNa(riadokFaktury);
    QHash<QString, QStringList> precitane;
    // The pairing columns are tested first: they exclude nearly every invoice, so the year
    // is read of the few they leave (the pass over the year is the write's longest read,
    // and what it pays for is the tests on each invoice). A number after blanks is found
    // by the index of objed: a text that begins with a blank orders before "0" (a blank
    // weighs less than any digit, and a text of blanks alone is the empty one), so the
    // pass tests only the lists and the contracts. An invoice both parts read comes twice,
    // with the same numbers.
    const QString z = QStringLiteral("select ") + id + QStringLiteral(", objed, zmluva from ") + PREDPISY(kontext) + QStringLiteral(" where "),
                  rok = QStringLiteral(" and ") + podmienkaRokuPredpisu(kontext);
    sql::Select q(*kontext.spojenie, z + QStringLiteral("(zmluva<>'' or objed like '%,%')") + rok + QStringLiteral(" union all ") + z
                                          + QStringLiteral("objed<'0' and objed like ' %'") + rok);
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            precitane.insert(q.value(1).toString(), cislaStlpca(q.value(2).toString(), false).cisla + cislaStlpca(q.value(3).toString(), true).cisla);
    zoznamy = std::move(precitane);
    return true;
}

Uzaver::~Uzaver()
{
    for (const QString &t : std::as_const(tabulky_))
        vykonaj(kontext_, QStringLiteral("drop table ") + t);
}

bool Uzaver::naplnTabulku(const QString &tabulka, const QString &stlpce, const QStringList &riadky)
{
    if (!tabulky_.contains(tabulka)) {
        // Its texts compare with the office's columns by the database's collation, not by the
        // temporary database's, which on the server may be another.
        QStringList definicia;
        for (const QString &c : stlpce.split(u','))
            definicia << c.trimmed() + (c.trimmed() == QLatin1String("k") ? QStringLiteral(" int") : QStringLiteral(" varchar(200) collate database_default"));
        if (!vykonaj(kontext_, QStringLiteral("create table ") + tabulka + QStringLiteral(" (") + definicia.join(QStringLiteral(", ")) + u')'))
            return false;
        tabulky_ << tabulka;
    }
    return ::vlozDoTabulky(kontext_, tabulka, stlpce, riadky);
}

bool Uzaver::uzavri(const QSet<QString> &semena)
{
    ohranicene_ = true;
    const QString dc = transRoku(kontext_, "trans_dc"), ro = transRoku(kontext_, "trans_ro"), fk = tabulkaUctovnictva(kontext_, TabulkaUctovnictva::RucnePary);
    const QString id = stlpecNa(riadokFaktury), faktura = stlpecZ(riadokFaktury), riadok = stlpecNa(rozpisRiadku);
    // The year's invoices naming numbers where the index of objed does not find them, read once
    // in the write: the lists, every invoice naming a contract (zmluva), and a number written
    // after blanks; each with the numbers it names. The rounds find every other invoice naming
    // a number by that index (objed compares as the collation does, blanks after it aside)
    // instead of a pass over the year's invoices for each round.
    std::optional<QHash<QString, QStringList>> vlastne;
    std::optional<QHash<QString, QStringList>> &precitane = zoznamy_ ? *zoznamy_ : vlastne;
    if (!precitajZoznamy(kontext_, precitane))
        return false;
    const QHash<QString, QStringList> &zoznamy = *precitane;
    // Those invoices are followed here, not in the database: by each number they name, the
    // invoices (their ids as read), and by each invoice, its numbers. A number is one as the
    // work tables' values are (blanks around it and case aside), an invoice's id as a plain =
    // compares it (klucId: the blanks before it count).
    const auto kluc = [](const QString &x) { return klucCisla(x); };
    QHash<QString, QStringList> fakturyCisla, cislaFaktury;
    for (auto it = zoznamy.cbegin(); it != zoznamy.cend(); ++it) {
        cislaFaktury[klucId(it.key())] += *it;
        for (const QString &n : *it)
            fakturyCisla[kluc(n)] << it.key();
    }
    // The work tables the reads are bounded by, each value with the round of the closure that
    // reached it (k): the numbers (trimmed), the invoices' ids, the journal lines' ids. What they
    // hold of numbers and invoices is known here too (zname...), and what the last round reached
    // (nove...).
    QSet<QString> znameCisla, znameFaktury, noveCisla, noveFaktury;
    QStringList zaciatok;
    for (const QString &c : semena)
        if (const QString n = kluc(c); !n.isEmpty() && !znameCisla.contains(n)) {
            if (!zdroj_ || !zdroj_->pokryte.contains(n))
                zaciatok << u'(' + sql::quote(orezaneMedzery(c)) + QStringLiteral(",0)");
            znameCisla.insert(n);
        }
    noveCisla = znameCisla;
    zaciatok.sort();
    if (!naplnTabulku(cislaTabulka, QStringLiteral("c, k"), zaciatok) || !naplnTabulku(fakturyTabulka, QStringLiteral("f, k"), {})
        || !naplnTabulku(riadkyTabulka, QStringLiteral("j, k"), {}))
        return false;
    if (zdroj_ && !zdroj_->dotaz.isEmpty()
        && !vykonaj(kontext_, QStringLiteral("insert into ") + cislaTabulka + QStringLiteral(" (c, k) select distinct z.c, 0 from (") + zdroj_->dotaz
                    + QStringLiteral(") z where z.c<>''")))
        return false;
    if (zdroj_ && zdroj_->ineCisla) {
        sql::Select q(*kontext_.spojenie, QStringLiteral("select c from ") + cislaTabulka + QStringLiteral(" where k=0"));
        if (!::citaj(q))
            return false;
        if (q.recCount() > 0)
            for (q.first(); !q.eof(); q.next())
                if (const QString n = kluc(q.value(1).toString()); !n.isEmpty())
                    znameCisla.insert(n);
        q.close();
        noveCisla = znameCisla;
    }
    const QString rocne = PREDPISY(kontext_) + rokPredpisu(kontext_);
    // The postings' column that names their journal line, of `ro`.
    const QString riadokRozpisu = QStringLiteral("ro.") + stlpceZ(rozpisRiadku).value(0);
    const QString parovaci = QStringLiteral("LTrim(RTrim(p.") + parovaciStlpec() + QStringLiteral("))");
    // What each round reached: numbers, invoices, journal lines, and whether a number is a
    // voucher's ("P" and a variable symbol: the cash-desk lines are looked at only for those).
    int noveC = int(znameCisla.size()), noveF = 0, noveR = 0;
    const auto jePokladna = [](const QString &n) { return n.startsWith(u'P') || n.startsWith(u'\x01'); };
    bool pokladna = std::any_of(znameCisla.cbegin(), znameCisla.cend(), jePokladna);
    for (int kolo = 0; noveC > 0 || noveF > 0 || noveR > 0; ++kolo) {
        const QString k = QString::number(kolo), dalsie = QString::number(kolo + 1);
        const auto nove = [&k](const QString &tabulka, const char *stlpec) -> QString {
            return QStringLiteral("(select ") + QLatin1String(stlpec) + QStringLiteral(" from ") + tabulka + QStringLiteral(" where k=") + k + u')';
        };
        // Into `tabulka` the distinct values `hodnota` of `z` not there yet, as the next round's.
        const auto pridajDalsie = [&](const QString &tabulka, const char *stlpec, const QString &hodnota, const QString &z) {
            return vykonaj(kontext_, QStringLiteral("insert into ") + tabulka + QStringLiteral(" (") + QLatin1String(stlpec) + QStringLiteral(", k) select distinct ")
                           + hodnota + QStringLiteral(", ") + dalsie + QStringLiteral(" from ") + z + QStringLiteral(" and ") + hodnota + QStringLiteral(" not in (select ")
                           + QLatin1String(stlpec) + QStringLiteral(" from ") + tabulka + u')');
        };
        if (noveC > 0) {
            // The numbers: the invoices naming one of them by objed (the others are followed
            // below), the cash-desk lines naming one, the postings the hand pairs of one name.
            const QString n = nove(cislaTabulka, "c");
            if (!pridajDalsie(fakturyTabulka, "f", id, rocne + QStringLiteral(" and objed in ") + n)
                || (pokladna
                    && !pridajDalsie(riadkyTabulka, "j", riadok, dc + QStringLiteral(" where ") + cisloPokladne() + QStringLiteral(" in ") + n)))
                return false;
            for (const DruhParu druh : {DruhParu::NaRozpisy, DruhParu::NaRozpis})
                if (!pridajDalsie(riadkyTabulka, "j", riadokRozpisu,
                                  ro + QStringLiteral(" ro, (select * from ") + fk + QStringLiteral(" where ") + druhParu(druh) + QStringLiteral(" and LTrim(RTrim(")
                                      + parovaciStlpec() + QStringLiteral(")) in ") + n + QStringLiteral(") p where ")
                                      + spojene(spojParu(druh), QStringLiteral("p"), QStringLiteral("ro"))))
                    return false;
        }
        if (noveF > 0) {
            // The invoices: the numbers they name (a list's are followed below) and their
            // journal lines.
            const QString f = nove(fakturyTabulka, "f");
            for (const char *stlpec : {"objed", "zmluva"}) {
                const QString cislo = QStringLiteral("LTrim(RTrim(") + QLatin1String(stlpec) + QStringLiteral("))");
                if (!pridajDalsie(cislaTabulka, "c", cislo,
                                  PREDPISY(kontext_) + QStringLiteral(" where ") + id + QStringLiteral(" in ") + f + QStringLiteral(" and ") + QLatin1String(stlpec)
                                      + QStringLiteral(" not like '%,%' and ") + cislo + QStringLiteral("<>''")))
                    return false;
            }
            if (!pridajDalsie(riadkyTabulka, "j", riadok, dc + QStringLiteral(" where ") + faktura + QStringLiteral(" in ") + f))
                return false;
        }
        if (noveR > 0) {
            // The journal lines: their invoices, the numbers their cash-desk links name, and the
            // numbers of the hand pairs naming their postings.
            const QString j = nove(riadkyTabulka, "j");
            if (!pridajDalsie(fakturyTabulka, "f", faktura,
                              dc + QStringLiteral(" where ") + riadok + QStringLiteral(" in ") + j + QStringLiteral(" and ") + nazyvaNieco(riadokFaktury))
                || !pridajDalsie(cislaTabulka, "c", cisloPokladne(),
                                 dc + QStringLiteral(" where ") + riadok + QStringLiteral(" in ") + j + QStringLiteral(" and len(") + cisloPokladne() + QStringLiteral(")>1")))
                return false;
            for (const DruhParu druh : {DruhParu::NaRozpisy, DruhParu::NaRozpis})
                if (!pridajDalsie(cislaTabulka, "c", parovaci,
                                  ro + QStringLiteral(" ro, (select * from ") + fk + QStringLiteral(" where ") + druhParu(druh) + QStringLiteral(") p where ") + riadokRozpisu
                                      + QStringLiteral(" in ") + j + QStringLiteral(" and ") + spojene(spojParu(druh), QStringLiteral("p"), QStringLiteral("ro"))
                                      + QStringLiteral(" and ") + parovaci + QStringLiteral("<>''")))
                    return false;
        }
        // What the round reached that no round before did: its numbers and invoices as they are,
        // and how many journal lines.
        sql::Select q(*kontext_.spojenie, QStringLiteral("select 1, c from ") + cislaTabulka + QStringLiteral(" where k=") + dalsie
                                               + QStringLiteral(" union all select 2, f from ") + fakturyTabulka + QStringLiteral(" where k=") + dalsie
                                               + QStringLiteral(" union all select 3, convert(varchar(200), count(*)) from ") + riadkyTabulka
                                               + QStringLiteral(" where k=") + dalsie);
        if (!::citaj(q) || q.recCount() < 1)
            return false;
        QSet<QString> cisla, faktury;
        for (q.first(); !q.eof(); q.next()) {
            const QString v = q.value(2).toString();
            switch (q.value(1).toInt()) {
            case 1:
                cisla.insert(kluc(v));
                break;
            case 2:
                faktury.insert(klucId(v));
                break;
            default:
                noveR = v.toInt();
            }
        }
        q.close();
        znameCisla.unite(cisla);
        znameFaktury.unite(faktury);
        // The round's invoices naming lists, contracts or numbers after blanks that this round's
        // numbers reach, and their numbers, as the next round's too.
        // What the round's new keys reach through `mapa` that no round knew: known from now on,
        // the next round's (`nove`), and rows of its work table (`riadky`).
        const auto dosiahnute = [&dalsie](const QSet<QString> &od, const QHash<QString, QStringList> &mapa,
                                          const auto &klucOf, QSet<QString> &zname, QSet<QString> &nove) {
            QStringList riadky;
            for (const QString &k : od)
                for (const QString &v : mapa.value(k))
                    if (const QString kv = klucOf(v); !zname.contains(kv)) {
                        zname.insert(kv);
                        nove.insert(kv);
                        riadky << u'(' + sql::quote(v) + u',' + dalsie + u')';
                    }
            return riadky;
        };
        const QStringList dalsieFaktury = dosiahnute(noveCisla, fakturyCisla, klucId, znameFaktury, faktury);
        const QStringList dalsieCisla = dosiahnute(noveFaktury, cislaFaktury, kluc, znameCisla, cisla);
        if (!naplnTabulku(fakturyTabulka, QStringLiteral("f, k"), dalsieFaktury) || !naplnTabulku(cislaTabulka, QStringLiteral("c, k"), dalsieCisla))
            return false;
        noveC = int(cisla.size());
        noveF = int(faktury.size());
        pokladna = std::any_of(cisla.cbegin(), cisla.cend(), jePokladna);
        noveCisla = std::move(cisla);
        noveFaktury = std::move(faktury);
    }
    // Whether a number of them that is no whole number may still be an order's as a text (the
    // orders are then compared as texts too, a pass over them all). A text of ASCII letters,
    // digits, blanks and the punctuation codes are made of equals an order's number, digits
    // alone, only where it is those digits, which are a whole number; a contract's number such
    // as "Z12/2026" is none. Any other character the collation may weigh otherwise.
    sql::Select q(*kontext_.spojenie, QStringLiteral("select c from ") + cislaTabulka + QStringLiteral(" where try_convert(bigint, c) is null"));
    if (!::citaj(q))
        return false;
    const auto obycajny = [](QChar z) {
        return (z >= u'0' && z <= u'9') || (z >= u'a' && z <= u'z') || (z >= u'A' && z <= u'Z') || QStringView(u" _-,;:!?./").contains(z);
    };
    if (q.recCount() > 0)
        for (q.first(); !q.eof() && !textoveCisla_; q.next()) {
            const QString c = q.value(1).toString();
            textoveCisla_ = !std::all_of(c.cbegin(), c.cend(), obycajny);
        }
    return true;
}

QString Uzaver::lenDoklady(int a) const
{
    if (!ohranicene_)
        return QString();
    const QString cisla = QStringLiteral("(select c from ") + cislaTabulka + u')';
    if (agendy_.at(a) == QLatin1String("objednavky"))
        return QStringLiteral(" and (d.cislo in (select try_convert(bigint, c) from ") + cislaTabulka + u')'
               + (textoveCisla_ ? QStringLiteral(" or LTrim(RTrim(d.cislo)) in ") + cisla : QString()) + u')';
    return QStringLiteral(" and LTrim(RTrim(d.cislo)) in ") + cisla;
}

QString Uzaver::lenFaktury(const QString &id) const
{
    return ohranicene_ ? QStringLiteral(" and ") + id + QStringLiteral(" in (select f from ") + fakturyTabulka + u')' : QString();
}

QString Uzaver::lenRozpisy(const QString &ro) const
{
    return ohranicene_ ? QStringLiteral(" and ") + ro + u'.' + stlpceZ(rozpisRiadku).value(0) + QStringLiteral(" in (select j from ") + riadkyTabulka + u')'
                       : QString();
}

QString Uzaver::lenRiadkyDennika(const QString &dc) const
{
    return ohranicene_ ? QStringLiteral(" and ") + dc + u'.' + stlpecNa(rozpisRiadku) + QStringLiteral(" in (select j from ") + riadkyTabulka + u')' : QString();
}

} // namespace kniha
