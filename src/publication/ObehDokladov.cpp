#include "publication/ObehDokladov.h"
#include "publication/Zverejnenie.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"

#include <QDate>
#include <QTime>

#include <optional>

namespace {

const QString koniecRiadku = QStringLiteral("\r\n");

QString q(const QString &text)
{
    return sql::quote(text);
}

QString tabulka()
{
    return tabulkaAgendy(QStringLiteral("OBJEDNAVKY"));
}

QString podmienka(const QString &tmst)
{
    return QStringLiteral("tmst=") + q(tmst);
}

QString menoUzivatela(const QString &login, bool menoPrve)
{
    const QString c = QStringLiteral("uzivatel=") + q(login);
    const QString meno = SELECTVALUESTRING(QStringLiteral("A_USER"), QStringLiteral("uzivatel_meno"), c).trimmed();
    const QString priezv = SELECTVALUESTRING(QStringLiteral("A_USER"), QStringLiteral("uzivatel_priezv"), c).trimmed();
    return menoPrve ? meno + u' ' + priezv : priezv + u' ' + meno;
}

struct Objednavka {
    QString predmet;
    QString evc;
    QString datum; // dd/mm/yyyy
    double suma = 0;
};

// Nothing where the order's number and sum could not be read (shown): an order goes into the
// flow with its own number and sum, never with 0 for either.
std::optional<Objednavka> nacitaj(const QString &tmst, bool zPrilohy)
{
    Objednavka o;
    const QString c = podmienka(tmst);
    const std::optional<QVariantList> cisla = selectValuesNumeric(tabulka(), {QStringLiteral("cislo"), QStringLiteral("P_DAN")}, c);
    if (!cisla)
        return std::nullopt;
    const qlonglong cislo = cisla->at(0).toLongLong();
    o.suma = cisla->at(1).toDouble();
    const bool textova = SELECTVALUESTRING(tabulka(), QStringLiteral("chktextova"), c) == QLatin1String(".T.");
    o.predmet = SELECTVALUESTRING(tabulka(), textova ? QStringLiteral("TextovaCast") : QStringLiteral("Predmet1"), c).left(50);
    if (zPrilohy) {
        const QString rezerva = SELECTVALUESTRING(tabulkaAgendy(QStringLiteral("Objednavky")) + QStringLiteral("_1"),
                                                  QStringLiteral("reserva2"), QStringLiteral("cislo=") + sql::number(cislo));
        if (!rezerva.trimmed().isEmpty())
            o.predmet = rezerva;
    }
    o.evc = QStringLiteral("OBJ ") + RIGHTJUSTIFY(QString::number(cislo), 10);
    o.datum = SELECTVALUESTRING(tabulka(), QStringLiteral("DATVYSTAV"), c).replace(u'.', u'/');
    return o;
}

QString dnes()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The checks both variants make before they write; false when one stopped (shown).
bool predpoklady(const QString &tmst)
{
    if (tmst.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return false;
    }
    if (!mozeZapisovat())
        return false;
    if (G_DOCUMENT_CIRCULATION.trimmed().toUpper() != QLatin1String("ANO")) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Obeh dokladov nie je zapnutý"));
        return false;
    }
    return KONTROLAPOCTUOBJEDNAVOK(tmst);
}

// Also where the count failed (shown): the order goes into the flow only once it is known not
// to be there.
bool uzExistuje(const QString &tmst, const QString &evc)
{
    const std::optional<int> n = SELECTPOCET(QStringLiteral("DOKLADY_OBEH"), QStringLiteral("ID_EXT_APP=") + q(tmst));
    if (!n)
        return true;
    if (*n != 0) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka ") + evc + QStringLiteral(" už existuje v obehu dokladov"));
        return true;
    }
    return false;
}

QString dokladInsert(const QString &id, const QString &tmst, const Objednavka &o, const QString &koniec)
{
    return QStringLiteral("Insert into DOKLADY_OBEH select ") + q(id) + QStringLiteral(",tmst,'Objednávka',") + q(o.evc)
           + u',' + q(o.predmet) + QStringLiteral(",'N',") + q(G_LOGGED_USER) + u',' + q(o.datum) + QStringLiteral(",'',")
           + QStringLiteral("Left(priezvisko,50),rodcis,ICO_RC,HS,P_DAN,'',ZMLUVA") + koniec + QStringLiteral(" from ")
           + tabulkaAgendy(QStringLiteral("OBJEDNAVKY")) + QStringLiteral(" where tmst=") + q(tmst);
}

// What both ways into the document flow start from: the moment, the clerk's name, the order
// and the flow's new key (`lindavka`: the names and the order as that office keeps them).
struct NovyObeh {
    QString cas, menoZadavatela, id;
    Objednavka o;
};

// Nothing where the order could not be read, is in the flow already or no key could be had.
std::optional<NovyObeh> novyObeh(const QString &tmst, bool lindavka)
{
    NovyObeh n;
    n.cas = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    n.menoZadavatela = menoUzivatela(G_LOGGED_USER, lindavka);
    const std::optional<Objednavka> o = nacitaj(tmst, lindavka);
    if (!o)
        return std::nullopt;
    n.o = *o;
    if (uzExistuje(tmst, n.o.evc))
        return std::nullopt;
    n.id = G_SHELL->ZISTITIMESTAMP();
    if (n.id.isEmpty())
        return std::nullopt;
    return n;
}

} // namespace

bool KONTROLAPOCTUOBJEDNAVOK(const QString &tmst)
{
    const std::optional<int> pocet = SELECTPOCET(QStringLiteral("dms_metadata"), QStringLiteral("ID_EXT_APP=") + q(tmst));
    if (!pocet)
        return false; // the failure was shown; no count to tell
    const int n = *pocet;
    if (n == 2)
        return true;
    const QString caption = QStringLiteral("Počet objednávok v archíve dokumentov: ") + QString::number(n);
    if (n == 0)
        OZT(caption, QStringLiteral("Objednávka nebola vložená do archívu dokumentov") + koniecRiadku + koniecRiadku
                         + QStringLiteral("Pred vložením do obehu dokladov je nutná tlač objednávky"));
    else if (n == 1)
        OZT(caption, QStringLiteral("Objednávka alebo objednávka starosta/prednosta nebola vložená do archívu dokumentov") + koniecRiadku
                         + koniecRiadku
                         + QStringLiteral("Pred vložením do obehu dokladov je nutné použiť Tlač objednávky alebo  Tlač prednosta"));
    else
        OZT(caption, QStringLiteral("Nesprávny počet objednávok vložených do archívu dokumentov") + koniecRiadku + koniecRiadku
                         + QStringLiteral("Pred vložením do obehu dokladov je nutná oprava záznamov v archíve dokumentov"));
    return false;
}

bool obehDokladovBezLindavka(const QString &tmst)
{
    if (!predpoklady(tmst))
        return false;
    const std::optional<NovyObeh> novy = novyObeh(tmst, false);
    if (!novy)
        return false;
    const QString &cas = novy->cas, &menoZadavatela = novy->menoZadavatela, &id = novy->id;
    const Objednavka &o = novy->o;
    Transakcia t;
    if (!G_SHELL->STMTEXEC(dokladInsert(id, tmst, o, QString())))
        return false;
    const QString krok = QStringLiteral("Insert into DOKLADY_FLOW select ") + q(id) + QStringLiteral(" ,'Objednávka',")
                         + q(o.evc) + QStringLiteral(",POPIS,AKCIA,ROLA,'N',") + q(G_LOGGED_USER) + u',' + q(menoZadavatela)
                         + u',' + q(dnes()) + u',' + q(dnes()) + u',' + q(cas)
                         + QStringLiteral(",0,1,'','','READY','A' from DOKLADY_AKCIE_ROLA where DRUH='OBJ' and poradie=1");
    if (!G_SHELL->STMTEXEC(krok) || !t.COMMIT())
        return false;
    OZT(QStringLiteral("Oznam"), QStringLiteral("Objednávka ") + o.evc + QStringLiteral(" bola vložená do obehu dokladov"));
    return true;
}

bool obehDokladov(const QString &tmst)
{
    if (!profilInstalacie().obehDokladov)
        return obehDokladovBezLindavka(tmst);
    if (!predpoklady(tmst))
        return false;

    const QString loginPredn = PARAMSAM(QStringLiteral("OBEH_PREDN_UZIV"), true);
    const QString loginStaro = PARAMSAM(QStringLiteral("OBEH_STARO_UZIV"), true);
    const QString loginVedfo = PARAMSAM(QStringLiteral("OBEH_VEDFO_UZIV"), true);
    const QString menoPredn = menoUzivatela(loginPredn, true);
    const QString menoStaro = menoUzivatela(loginStaro, true);
    const QString menoVedfo = menoUzivatela(loginVedfo, true);
    const std::optional<NovyObeh> novy = novyObeh(tmst, true);
    if (!novy)
        return false;
    const QString &cas = novy->cas, &menoZadavatela = novy->menoZadavatela, &id = novy->id;
    const Objednavka &o = novy->o;
    const QString vlozene = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");

    const QString kroky = QStringLiteral("Insert into DOKLADY_FLOW select ") + q(id) + QStringLiteral(" ,'Objednávka',")
                          + q(o.evc)
                          + QStringLiteral(",POPIS,AKCIA,ROLA,'N','','','','','',dni,poradie,krok,'','WAIT',pov_kuhr "
                                           " from DOKLADY_AKCIE_ROLA where DRUH='OBJ' and popis ");
    const QString kdeId = QStringLiteral(" where ID=") + q(id);
    {
        Transakcia t;
        if (!G_SHELL->STMTEXEC(dokladInsert(id, tmst, o, u',' + q(vlozene))))
            return false;
        if (!G_SHELL->STMTEXEC(kroky + QStringLiteral("not like '%Starost%' order by poradie")))
            return false;
        if (o.suma >= double(G_MAYOR_LIMIT)
            && !G_SHELL->STMTEXEC(kroky + QStringLiteral("like '%Starost%' order by poradie")))
            return false;
        const QStringList zmeny = {
            QStringLiteral("Update DOKLADY_FLOW set STAV='N',UZIV_KOD=") + q(G_LOGGED_USER) + QStringLiteral(",UZIV_MENO=")
                + q(menoZadavatela) + QStringLiteral(",DAT_VYK=") + q(dnes()) + QStringLiteral(",cas_vyk=") + q(cas)
                + QStringLiteral(",NARADE='READY'") + kdeId + QStringLiteral(" and AKCIA='OZAP_OBJ'"),
            QStringLiteral("Update DOKLADY_FLOW set NARADE='READY'") + kdeId + QStringLiteral(" and AKCIA='OPRI_ROZ'"),
            QStringLiteral("Update DOKLADY_FLOW set UZIV_KOD=") + q(loginPredn) + QStringLiteral(",UZIV_MENO=") + q(menoPredn)
                + kdeId + QStringLiteral(" and ROLA='Prednosta'"),
            QStringLiteral("Update DOKLADY_FLOW set UZIV_KOD=") + q(loginStaro) + QStringLiteral(",UZIV_MENO=") + q(menoStaro)
                + kdeId + QStringLiteral(" and ROLA='Starosta'"),
            QStringLiteral("Update DOKLADY_FLOW set UZIV_KOD=") + q(loginVedfo) + QStringLiteral(",UZIV_MENO=") + q(menoVedfo)
                + kdeId + QStringLiteral(" and AKCIA='OODS_RKR' and ROLA='Vedúci'"),
        };
        for (const QString &z : zmeny)
            if (!G_SHELL->STMTEXEC(z))
                return false;
        if (!t.COMMIT())
            return false;
    }

    // Due dates: the date of issue less the template's days, committed step by step.
    const QDate vystavena = QDate::fromString(o.datum, QStringLiteral("dd/MM/yyyy"));
    auto s = SQLSEL(QStringLiteral("Select * from doklady_flow") + kdeId + QStringLiteral(" order by AKCIA"));
    if (!s)
        return true;
    for (bool ok = s->recCount() > 0; ok && !s->eof(); ok = s->next()) {
        const QString akcia = s->value(QStringLiteral("AKCIA")).toString().trimmed();
        // A step the template does not know is due on the day of issue; days that could not
        // be read (shown) set no due date, and the rest is left as it stands.
        const std::optional<QVariant> dni = SELECTVALUENUMERIC(QStringLiteral("DOKLADY_AKCIE_ROLA"), QStringLiteral("dni"),
                                                               QStringLiteral("Akcia=") + q(akcia));
        if (!dni)
            return true;
        const QString dodo = vystavena.isValid() ? vystavena.addDays(-dni->toInt()).toString(QStringLiteral("dd/MM/yyyy")) : QString();
        Transakcia t;
        if (!G_SHELL->STMTEXEC(QStringLiteral("Update DOKLADY_FLOW set DAT_DO=") + q(dodo) + kdeId
                               + QStringLiteral(" and AKCIA=") + q(akcia))
            || !t.COMMIT())
            return true;
    }
    s->close();
    OZT(QStringLiteral("Oznam"), QStringLiteral("Objednávka ") + o.evc + QStringLiteral(" bola vložená do obehu dokladov"));
    return true;
}

void BTNOBEHDOKLADOV(W_ZAKL &okno)
{
    QString tmst;
    if (okno.ZOZNAM && !okno.ZOZNAM->TMST().toString().trimmed().isEmpty())
        tmst = okno.ZOZNAM->TMST().toString();
    obehDokladov(tmst);
}

void XXX20211108_BTNOBEHDOKLADOV(W_ZAKL &okno)
{
    BTNOBEHDOKLADOV(okno);
}
