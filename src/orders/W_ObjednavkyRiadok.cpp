// The order form's row: the order's number, the columns the form holds as the row keeps them,
// and the save of a new or changed order through the routine of every money write.

#include "orders/W_Objednavky.h"
#include "orders/W_ObjednavkyPomocne.h"

#include "budget/SubRozpocet.h"
#include "core/CakanieNaDatabazu.h"
#include "core/CitanieCisla.h"
#include "core/DesatinyObjednavky.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"

#include <optional>

using namespace doklad;
using namespace objednavky;

namespace {

// The next number of the year's orders table, read on the given connection.
QVariant dalsieCislo(sql::Connection &connection)
{
    const std::optional<qlonglong> n =
        dalsieCisloDokladu(connection, QStringLiteral("select maxcislo=max(cislo) from objednavky") + G_TABLE_SUFFIX);
    return n ? QVariant(*n) : QVariant();
}

} // namespace

QVariant W_OBJEDNAVKY::ZISTIMAXCISLO() { return dalsieCislo(*G_READ_CONNECTION); }

// The budget-line description stored with the order. An office without a budget sets no
// selected item text on save, so the combo's own text is stored there, by insert and
// update alike.
QString W_OBJEDNAVKY::popisRozpoctu() const
{
    const QString combo = CMBROZP().toString();
    if ((POL().toString() == u"999999" && combo.left(6) != u"999999") || BEZROZPOCTU())
        return sql::quote(combo.trimmed());
    if (profilInstalacie().textRozpoctuAkoVZozname)
        return sql::quote(combo.trimmed());
    return sql::quote(G_SELECTED_ITEM_TEXT);
}

// The values of the lines from..to of a grid column, in the form the row keeps them.
void W_OBJEDNAVKY::hodnotyRiadkov(HodnotyRiadku &v, const char *column, int from, int to) const
{
    const int cenaDec = desatinyJednotkovychCien();
    const int spoluDec = desatinySpoluRiadkov();
    QStringList hodnoty;
    for (int n = from; n <= to; ++n) {
        const QString name = g(column, n);
        if (qstrcmp(column, "PREDMET") == 0)
            hodnoty << tq(fieldGet(name).toString());
        else if (qstrcmp(column, "MJ") == 0)
            hodnoty << sql::quote(fieldGet(name).toString().trimmed());
        else
            hodnoty << sql::number(num(name), qstrcmp(column, "JCENA") == 0   ? cenaDec
                                              : qstrcmp(column, "SPOLU") == 0 ? spoluDec
                                                                              : 2);
    }
    v.nastavRiadky(QString::fromLatin1(column).toLower(), from, hodnoty);
}

// The shape of the working year's orders table at this office.
TvarTabulky W_OBJEDNAVKY::tvarTabulky() const
{
    return {rok(), G_HAS_NO_VAT_COLUMN, G_HAS_INVOICE_COLUMN, profilInstalacie().dicDodavatela, patnast()};
}

// The order's columns the form holds, by column, alike for the insert and the update, so
// that a change stores each value as a new order does (the supplier, the note, the delivery
// term, the contract, the attachment path and the contacts trimmed, as the form shows them
// when it loads the order). What the table of the year and office has not is left out by
// its description. mnozstvo11 is the total quantity of the ten-line form
// and line 11's quantity of the fifteen-line one, whose total is mnozstvospolu.
HodnotyRiadku W_OBJEDNAVKY::hodnotyObjednavky(bool update) const
{
    const auto tt = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString().trimmed()); };
    const auto chk = [this](const char *name) { return lg((*this)[QLatin1String(name)].isChecked()); };
    const int riadky = popis_.pocetRiadkov;
    HodnotyRiadku v;
    const auto set = [&v](const char *column, const QString &value) { v.nastav(QLatin1String(column), value); };
    hodnotyPoli(v, *this, {"rodcis", "priezvisko", "ulica", "pscmesto", "ks"}, true);
    set("prav", chk("PRAV"));
    set("DatVystav", dt(DATVYSTAV()));
    hodnotyRiadkov(v, "PREDMET", 1, riadky);
    hodnotyRiadkov(v, "MNOZSTVO", 1, patnast() ? 15 : 11);
    hodnotyRiadkov(v, "MJ", 1, riadky);
    hodnotyRiadkov(v, "JCENA", 1, riadky);
    hodnotyRiadkov(v, "SPOLU", 1, riadky);
    if (patnast())
        set("mnozstvospolu", sql::number(num(QStringLiteral("MNOZSTVOSPOLU")), 2));
    set("p_dan", sql::number(num(QStringLiteral("P_DAN")), 2));
    set("pozn", tt("POZN"));
    kodyZPoli(v, *this);
    set("kodeu", sql::quote(PROGRAM().toString()));
    set("cmbRozp", patnast() ? popisRozpoctu15(update) : popisRozpoctu());
    set("DodLehota", tt("DODLEHOTA"));
    set("chktextova", chk("CHKTEXTOVA"));
    set("textovacast", tq(TEXTOVACAST().toString()));
    set("MesiacPlnenia", sql::number(qlonglong(rt::round(num(QStringLiteral("MESIACPLNENIA")), 0))));
    set("location", tt("LOCATION"));
    set("chkzverejnit", chk("CHKZVEREJNIT"));
    set("ico_rc", G_ADDRESS_BOOK ? tt("ICO_RC") : tt("RODCIS"));
    set("idzverejnene", sql::number(qlonglong(rt::round(num(QStringLiteral("IDZVEREJNENE")), 0))));
    // The handler (or approver) as chosen, blanks after it aside: the name the codebook's and
    // the register's = find, never one Qt's trimming made of it.
    set("cmbVybavuje", sql::quote(citanie::vpravoOrezane(CMBVYBAVUJE().toString())));
    set("cmbOdberatel", tt("CMBODBERATEL"));
    set("chkbezDPH", chk("CHKBEZDPH"));
    set("zmluva", tt("ZMLUVA"));
    set("DatZverej", dt(DATZVEREJ()));
    set("dico", tt("DICO"));
    return v;
}

// The new order's row: the form's columns, the fresh key and number, the issuer, and the
// bookkeeping columns, the invoices' numbers and the workflow state empty.
QString W_OBJEDNAVKY::vlozenieObjednavky(const QString &table, const QString &key, qlonglong number) const
{
    HodnotyRiadku v = hodnotyObjednavky(false);
    v.nastav(QStringLiteral("tmst"), sql::quote(key));
    v.nastav(QStringLiteral("cislo"), sql::number(number));
    v.nastav(QStringLiteral("vystavovatel"), sql::quote(VYSTAVOVATEL().toString()));
    for (const char *c : {"uhrfakt", "zvysp_dan", "sumafakt", "korekcia"})
        v.nastav(QLatin1String(c), QStringLiteral("0"));
    v.nastav(QStringLiteral("cfaktury"), QStringLiteral("''"));
    v.nastav(QStringLiteral("StavObehu"), QStringLiteral("''"));
    return vlozRiadok(table, QStringLiteral("objednavky"), tvarTabulky(), v);
}

// The fifteen-line form's budget-line text: the bare description when the combo holds the
// chosen line of that description, otherwise the combo's own text.
QString W_OBJEDNAVKY::popisRozpoctu15(bool update) const
{
    const QString combo = CMBROZP().toString();
    QString popis = G_SELECTED_ITEM_TEXT;
    if (update) {
        const QVariant p = NAPLNPOPIS(OD().toString(), SK().toString(), TR().toString(), PT().toString(),
                                      POL().toString(), HS().toString(), UCET().toString(), ZDROJ().toString(),
                                      PROGRAM().toString());
        popis = p.typeId() == QMetaType::Bool ? QString() : p.toString();
        // The loaded line has left the budget: the row keeps the text it holds.
        if (popis.trimmed().isEmpty() && kodyRozpoctu() == kodyNacitane_)
            return sql::quote(ulozenyPopis_);
    }
    if (combo.mid(7, 40).trimmed() != popis.trimmed() || BEZROZPOCTU())
        return sql::quote(combo.trimmed());
    return sql::quote(popis);
}

QString W_OBJEDNAVKY::INSOBJEDNAVKY()
{
    const QString table = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    // The check reads the line's drawing from its postings and works out what the line's
    // documents still commit from the accounting rows itself, inside the order's
    // transaction. The fifteen-line form still recomputes the remaining sums of the year's
    // orders first; a run that failed or ended at its time limit has said so, and the order
    // is not saved.
    const CakanieNaDatabazu cakanie(QStringLiteral("Uloženie objednávky"), CakanieNaDatabazu::Zapis, this);
    // The office's switches read once for the whole save: the run before it and the write.
    const KontextPenazi kontext = kontextPenazi(agenda());
    if (!jeMimoRozpoctu() && kontext.kontrolaUcto && patnast())
        if (const PrepoctyZakl *p = NaMieste<PrepoctyZakl>::aktualne(); p && !p->NASTAVZVYSOKOBJEDNAVKY(QString()))
            return QString();
    // The number is taken, the row and its companion written and the budget checked in one
    // transaction on the write connection. The table's unique indexes refuse a key or a
    // number that another workstation stored first; the row is then built again with the
    // next ones.
    QString cisloText;
    const QString key = vlozDoklad(kontext,
        [&](PrikazyKroku &krok, const QString &kluc) -> QString {
            const QVariant cislo = dalsieCislo(krok.spojenie());
            if (!cislo.isValid())
                return QString();
            cisloText = sql::number(cislo.toLongLong());
            return vlozenieObjednavky(table, kluc, cislo.toLongLong());
        },
        !jeMimoRozpoctu(),
        [&](PrikazyKroku &krok, const QString &kluc) {
            // What the new order commits: its total less what is paid on it (nothing yet).
            return zapisSpolocnik(krok, true, cisloText) &&
                   krok.STMTEXEC(QStringLiteral("update ") + table +
                                 QStringLiteral(" set zvysp_dan=isnull(p_dan,0)-isnull(uhrfakt,0) where tmst=") +
                                 sql::quote(kluc));
        });
    if (key.isEmpty() || key == u"BAD")
        return key;
    CISLO(cisloText.toDouble());
    zmenaZapisana();
    return key;
}

QString W_OBJEDNAVKY::UPDOBJEDNAVKY()
{
    const QString key = tmst_;
    const QString table = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    const QString cisloText = sql::number(qlonglong(rt::round(num(QStringLiteral("CISLO")), 0)));
    // The form's columns as the insert stores them, the number shown in the form and the
    // workflow state; the key, the issuer, the invoices' numbers and the bookkeeping
    // columns stay as stored, but what the order still commits moves with its total: the
    // new total less what is paid on it as stored, so the budget check and every budget
    // view count the changed order.
    HodnotyRiadku v = hodnotyObjednavky(true);
    v.nastav(QStringLiteral("cislo"), cisloText);
    v.nastav(QStringLiteral("zvysp_dan"), zvysokPoZmene(suma(QStringLiteral("P_DAN"))));
    v.nastav(QStringLiteral("StavObehu"), sql::quote(STAVOBEHU().toString()));

    // The row, its companion row, the history row of a changed total and the budget check of
    // the order's line (not for the non-budget line) in one transaction: the change and its
    // history are stored together or not at all. An order another workstation deleted or
    // changed meanwhile takes no change, and the form keeps what was typed.
    const bool zmenenaSuma = cislo14(num(QStringLiteral("P_DAN"))) != cPovSuma_;
    const QString vysledok = zapisZmenu(table, key, v.priradenia(QStringLiteral("objednavky"), tvarTabulky()), zmazana(),
                                        [&](PrikazyKroku &krok) {
                                            if (!zapisSpolocnik(krok, false, cisloText))
                                                return false;
                                            if (zmenenaSuma && ZAPISZMENUSUMY(krok, key, cPovSuma_) != u"OK") {
                                                OZT(QStringLiteral("Upozornenie"), QStringLiteral("Chyba pri zápise zmenenej sumy"));
                                                return false;
                                            }
                                            return true;
                                        },
                                        !jeMimoRozpoctu());
    if (vysledok.isEmpty() || vysledok == u"BAD")
        return vysledok;
    return key;
}
