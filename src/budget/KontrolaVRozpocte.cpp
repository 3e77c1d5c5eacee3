#include "budget/KontrolaVRozpocte.h"

#include "budget/PracovneTabulky.h"
#include "budget/SubRozpocet.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/KodyRozpoctu.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace {

// The value of the first row's first column as an amount of two decimals; NULL and no row
// count as 0. False when the select failed (its box has been shown).
bool SUMA(sql::Connection &spojenie, const QString &statement, Suma *value)
{
    *value = Suma();
    sql::Select select(spojenie, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    if (select.recCount() > 0)
        *value = Suma::zHodnoty(select.value(1), Suma::Doklady);
    select.close();
    return true;
}

QString KOD(const QString &code, int width)
{
    return code.leftJustified(width, u' ', false);
}

// The caption of a failure of an agenda's query; the orders' names the document's agenda.
QString popisChyby(const Agenda &druh, const QString &agenda)
{
    return druh.chybaOverenia ? QString::fromUtf8(druh.chybaOverenia) : QStringLiteral("Chyba pri overovaní v ") + agenda;
}

} // namespace

namespace {

// The documents of the lines as terms of a condition, each in brackets: a line's by its codes,
// in centre 1105 every document of the centre on the line's sub-code, whose paid sums are its
// drawing. `lenCentrum1105`: the lines of centre 1105 alone (the orders of the others counted
// from the rows by the check, zavazkyObjednavokRiadku).
QStringList dokladyRiadkov(const QList<RiadokRozpoctu> &riadky, bool lenCentrum1105 = false)
{
    QStringList out;
    for (const RiadokRozpoctu &r : riadky)
        if (!lenCentrum1105 || r.centrum1105())
            out << (r.centrum1105() ? QString(QStringLiteral("(hs='1105' and ucet=") + sql::quote(r.ucet) + u')') : QString(u'(' + r.podmienka() + u')'));
    return out;
}

} // namespace

bool prepocitajRiadky(const QList<RiadokRozpoctu> &riadky, const QMap<QString, QStringList> &dalsie, sql::Connection &spojenie,
                      const KontextPenazi &kontext, bool objednavkyZRiadkov)
{
    if (!prepocetJe(kontext))
        return false;
    const PrepocetDokladov &prepocet = *kontext.prepocty.dokladov;
    const QStringList naRiadkoch = dokladyRiadkov(riadky);
    const QStringList objednavkyNaRiadkoch = dokladyRiadkov(riadky, objednavkyZRiadkov);
    // Each kind's documents of the lines and the further ones as one condition, counted in one
    // statement: a kind without a document there has nothing to work out.
    struct Beh {
        const Agenda *druh;
        QString podmienka;
    };
    std::vector<Beh> behy;
    QStringList pocty;
    for (const Agenda &druh : agendy) {
        const QString stem = QLatin1String(druh.tabulka);
        QStringList casti = druh.miesto != MiestoAgendy::Objednavky ? naRiadkoch : objednavkyNaRiadkoch;
        for (const QString &p : dalsie.value(stem))
            casti << QStringLiteral("(1=1") + p + u')';
        if (casti.isEmpty())
            continue;
        const QString podmienka = QStringLiteral(" and (") + casti.join(QStringLiteral(" or ")) + u')';
        pocty << QStringLiteral("select ") + QString::number(behy.size()) + QStringLiteral(" as d, count(*) as n from ") + tabulkaAgendy(kontext, stem)
                     + QStringLiteral(" where 1=1") + podmienka;
        behy.push_back({&druh, podmienka});
    }
    if (behy.empty())
        return true;
    const QString pocet = pocty.join(QStringLiteral(" union all "));
    std::vector<bool> maDoklady(behy.size(), false);
    {
        sql::Select select(spojenie, pocet);
        select.execute();
        if (!SHOWSELERROR(select, false, false)) {
            OZT(popisChyby(*behy.front().druh, QLatin1String(behy.front().druh->tabulka)), pocet);
            return false;
        }
        if (select.recCount() > 0)
            for (select.first(); !select.eof(); select.next())
                if (const int d = select.value(1).toInt(); d >= 0 && d < int(behy.size()))
                    maDoklady[std::size_t(d)] = select.value(2).toLongLong() > 0;
        select.close();
    }
    for (std::size_t i = 0; i < behy.size(); ++i) {
        const QString stem = QLatin1String(behy[i].druh->tabulka);
        if (maDoklady[i] && !prepocet.prepocitajDoklady(kontext, stem, behy[i].podmienka)) {
            OZT(popisChyby(*behy[i].druh, stem), tabulkaAgendy(kontext, stem) + behy[i].podmienka);
            return false;
        }
    }
    return true;
}

bool prepocitajRiadok(const RiadokRozpoctu &riadok, sql::Connection &spojenie, const KontextPenazi &kontext)
{
    return prepocitajRiadky({riadok}, {}, spojenie, kontext);
}

QString cislaDokladovRiadkov(const KontextPenazi &kontext, const QList<RiadokRozpoctu> &riadky, bool objednavkyZRiadkov)
{
    QStringList vybery;
    for (const Agenda &druh : agendy) {
        const QStringList naRiadkoch = dokladyRiadkov(riadky, objednavkyZRiadkov && druh.miesto == MiestoAgendy::Objednavky);
        if (!naRiadkoch.isEmpty())
            vybery << QStringLiteral("select LTrim(RTrim(cislo)) as c from ") + tabulkaAgendy(kontext, QLatin1String(druh.tabulka))
                          + QStringLiteral(" where 1=1 and (") + naRiadkoch.join(QStringLiteral(" or ")) + u')';
    }
    return vybery.join(QStringLiteral(" union all "));
}

namespace {

// The statement of what the orders of the line commit, counted from the rows (empty: every
// order as stored; centre 1105's lines always); nothing after a reported failure.
std::optional<ZavazkyObjednavok> objednavkyZRiadku(const RiadokRozpoctu &riadok, const KontextPenazi &kontext)
{
    if (riadok.centrum1105())
        return ZavazkyObjednavok();
    if (!prepocetJe(kontext))
        return std::nullopt;
    return kontext.prepocty.dokladov->zavazkyObjednavokRiadku(kontext, riadok);
}

} // namespace

std::optional<bool> objednavkyRiadkov(const QList<RiadokRozpoctu> &riadky, const QString &vlastny, sql::Connection &spojenie,
                                      const KontextPenazi &kontext, std::vector<ObjednavkyRiadku> *out, QSet<QString> *cisla)
{
    for (const RiadokRozpoctu &r : riadky) {
        const std::optional<ZavazkyObjednavok> zavazky = objednavkyZRiadku(r, kontext);
        if (!zavazky)
            return std::nullopt;
        if (r.centrum1105())
            continue;
        if (zavazky->dotaz.isEmpty())
            return false;
        // A row of each order taken as stored, one (its key NULL) with what the others commit:
        // two reads of the orders' rows, neither of them sorted.
        const QString ulozeny = QStringLiteral("zlozite_s=1 or tmst_s=") + sql::quote(vlastny);
        QString zRiadkov = QStringLiteral("zlozite_s=0 and tmst_s<>") + sql::quote(vlastny);
        if (kontext.provizorium)
            zRiadkov += QStringLiteral(" and mesiac_s=") + QString::number(kontext.mesiac.toInt());
        const QString statement = QStringLiteral("select tmst_s as k, cislo_s as c, 0 as z from (") + zavazky->dotaz + QStringLiteral(") s where ")
                                  + ulozeny + QStringLiteral(" union all select null, null, sum(zavazok_s) from (") + zavazky->dotaz
                                  + QStringLiteral(") s where ") + zRiadkov;
        sql::Select select(spojenie, statement);
        select.execute();
        if (!SHOWSELERROR(select, false, false)) {
            OZT(QStringLiteral("Chyba pri overovaní v rozpočte"), statement);
            return std::nullopt;
        }
        ObjednavkyRiadku o{r, Suma(), {}};
        if (select.recCount() > 0)
            for (select.first(); !select.eof(); select.next()) {
                if (select.isNull(1)) {
                    o.zRiadkov = Suma::zHodnoty(select.value(3), Suma::Doklady);
                    continue;
                }
                o.ulozene << sql::quote(select.value(1).toString());
                if (const QString c = citanie::orezane(select.value(2).toString()); !c.isEmpty())
                    cisla->insert(c);
            }
        select.close();
        out->push_back(std::move(o));
    }
    return true;
}

QString stlpecMesiaca(const QString &agenda)
{
    const Agenda *druh = agendaTabulky(agenda);
    return druh && druh->stlpecMesiaca ? QLatin1String(druh->stlpecMesiaca) : QString();
}

RiadokRozpoctu RiadokRozpoctu::vybrany()
{
    return {G_SELECTED_POL, G_SELECTED_OD,   G_SELECTED_SK,    G_SELECTED_TR,   G_SELECTED_PT,
            G_SELECTED_HS,  G_SELECTED_UCET, G_SELECTED_ZDROJ, G_SELECTED_KODEU};
}

QString RiadokRozpoctu::podmienka() const
{
    const std::pair<const char *, QString> kody[] = {
        {"pol", KOD(pol, sirkaKodu("pol"))},       {"od", KOD(od, sirkaKodu("od"))},
        {"sk", KOD(sk, sirkaKodu("sk"))},          {"tr", KOD(tr, sirkaKodu("tr"))},
        {"pt", KOD(pt, sirkaKodu("pt"))},          {"hs", KOD(hs, sirkaKodu("hs"))},
        {"ucet", KOD(ucet, sirkaKodu("ucet"))},    {"zdroj", KOD(zdroj, sirkaKodu("zdroj"))},
        {"kodeu", KOD(kodeu, sirkaKodu("kodeu"))}};
    QStringList out;
    for (const auto &[stlpec, kod] : kody)
        out << QLatin1String(stlpec) + u'=' + sql::quote(kod);
    return u' ' + out.join(QStringLiteral(" and "));
}

QString RiadokRozpoctu::text() const
{
    QStringList kody;
    for (const QString *k : {&pol, &od, &sk, &tr, &pt, &hs, &ucet, &zdroj, &kodeu})
        kody << citanie::vpravoOrezane(*k);
    return kody.join(u' ');
}

bool RiadokRozpoctu::centrum1105() const { return citanie::rovnakyKod(hs, QStringLiteral("1105")); }

VerdiktRozpoctu overRozpocet(const RiadokRozpoctu &riadok, const KontrolovanyDoklad &doklad, sql::Connection &spojenie,
                             const KontextPenazi &kontext, bool prepocitat, const ObjednavkyRiadku *objednavky)
{
    VerdiktRozpoctu v;
    // Centre 1105 only warns about an overdraft. That holds for this check alone: the
    // setting that lets every overdraft through stays as start-up read it.
    const bool centrum1105 = riadok.centrum1105();
    const bool lenVarovat = kontext.lenVarovat || centrum1105;
    // The document commits what remains of it, never less than nothing.
    const Suma n = nieMenejAkoNic(doklad.suma.zaokruhlena(Suma::Doklady));
    const QString agenda = doklad.agenda.trimmed().toLower();
    const QString naRiadku = riadok.podmienka();

    // A failed select has shown its own box; the check names the query, shows the
    // statement and refuses the write: a failure is never enough budget.
    const auto zlyhanie = [&v](const QString &caption, const QString &statement) {
        OZT(caption, statement);
        v.zakaz = true;
        v.zlyhala = true;
        return v;
    };

    // What the documents of the line have paid and still commit, worked out from the
    // accounting rows as they are now, inside the write's transaction: a payment booked or a
    // recomputation stored by another workstation since the documents' sums were last
    // written counts, and no stored remainder is taken on trust.
    if (prepocitat && !prepocitajRiadok(riadok, spojenie, kontext)) {
        v.zakaz = true;
        v.zlyhala = true;
        return v;
    }

    // Budget of the line: as the accounting system holds it now, chosen as the refill chooses
    // the work table's lines (never the work table's kept figure, which may be the morning's).
    const RozpocetRiadku rozpocet = rozpocetRiadku(riadok, spojenie, kontext);
    if (rozpocet.stav == RozpocetRiadku::Chyba)
        return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), rozpocet.statement);
    if (rozpocet.stav == RozpocetRiadku::Nedrzany) {
        const QString nieJe = QStringLiteral("Rozpočtová položka ") + riadok.text() + QStringLiteral(" nie je v rozpočte roku ")
            + kontext.rok + QStringLiteral(" (účtovníctvo ju už nevedie alebo nepatrí medzi položky používateľa).\n");
        // Only a write that adds to such a line is refused; one that lowers or keeps what the
        // line commits (a note, a lower amount, a correction) passes with the warning.
        if (doklad.zvysuje && !lenVarovat)
            return zlyhanie(QStringLiteral("Kontrola v rozpočte"),
                            nieJe + QStringLiteral("Doklad na ňu nie je možné zapísať."));
        v.varovanie = nieJe
            + (doklad.zvysuje ? QStringLiteral("Prekročenie rozpočtu sa len oznamuje - doklad je zapísaný.")
                              : QStringLiteral("Zápis ju nezaťažuje viac ako doteraz - doklad je zapísaný."));
        return v;
    }
    const Suma b = rozpocet.rozpocet;
    v.rozpocet = b;

    // The drawing: in centre 1105 what the centre's documents on the account have paid,
    // elsewhere the line's postings as the drawing of every line sums them.
    Suma d;
    if (centrum1105) {
        for (const Agenda &druh : agendy) {
            const QString statement = QStringLiteral("select sum(uhrfakt) as uhrfakt from ") + tabulkaAgendy(kontext, QLatin1String(druh.tabulka))
                + QStringLiteral(" where hs='1105' and ucet=") + sql::quote(riadok.ucet);
            Suma part;
            if (!SUMA(spojenie, statement, &part))
                return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), statement);
            d += part;
        }
    } else {
        const QString statement = cerpanieRiadku(kontext, riadok);
        if (!SUMA(spojenie, statement, &d))
            return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), statement);
    }
    v.cerpanie = d;

    // What the four kinds of document commit on the line. The document being changed
    // leaves its own kind's sum; its new amount counts instead.
    const QString mesiac = QString::number(kontext.mesiac.toInt());
    Suma zavazky;
    for (const Agenda &druh : agendy) {
        const bool vlastny = agenda == QLatin1String(druh.tabulka);
        // The orders of a line read for the write: those counted from the accounting rows as
        // read, the others as stored (none: no statement).
        const bool zRiadkov = objednavky && druh.miesto == MiestoAgendy::Objednavky;
        std::optional<QString> ulozene;
        // (A failed statement of the work table is reported already.)
        if (zRiadkov && !objednavky->ulozene.isEmpty() && !(ulozene = dokladyKlucov(kontext, objednavky->ulozene))) {
            v.zakaz = true;
            v.zlyhala = true;
            return v;
        }
        QString statement = QStringLiteral("select ") + QLatin1String(druh.aliasZavazku) + QStringLiteral("=sum(") + zavazokDokladu()
            + QStringLiteral(") from ") + tabulkaAgendy(kontext, QLatin1String(druh.tabulka)) + QStringLiteral(" where") + (zRiadkov ? u' ' + ulozene.value_or(QStringLiteral("1=0")) : naRiadku);
        if (kontext.provizorium && druh.stlpecMesiaca)
            statement += QStringLiteral(" and ") + QLatin1String(druh.stlpecMesiaca) + u'=' + mesiac;
        if (!doklad.tmst.isEmpty() && vlastny)
            statement += QStringLiteral(" and tmst <> ") + sql::quote(doklad.tmst);
        Suma sum;
        if (zRiadkov && objednavky->ulozene.isEmpty())
            sum = Suma();
        else if (!SUMA(spojenie, statement, &sum))
            return zlyhanie(popisChyby(druh, doklad.agenda), statement);
        if (zRiadkov)
            sum += objednavky->zRiadkov;
        zavazky += sum;
        v.zavazok(druh.miesto) = vlastny ? sum + n : sum;
    }

    // What stays available, to the cent: 0 itself passes.
    const Suma a = b - (d + zavazky + n);
    v.kDispozicii = a;
    v.prekrocene = a.jeZaporna();
    // Only a write that raises what the line commits is refused on an over line: one that
    // lowers or keeps it passes, the overdraft shown as a warning.
    v.zakaz = v.prekrocene && doklad.zvysuje && !lenVarovat;
    if (v.prekrocene && !v.zakaz)
        v.varovanie = doklad.zvysuje ? QStringLiteral("Položka je prekročená; prekročenie sa len oznamuje - doklad je zapísaný.")
                                     : QStringLiteral("Položka zostáva prekročená; zápis ju nezaťažuje viac ako doteraz.");
    return v;
}
