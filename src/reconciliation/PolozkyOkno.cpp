#include "reconciliation/PolozkyOkno.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "reconciliation/Uctovnictvo.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZaznam.h"

#include <memory>

using namespace gui;

namespace {

QString orez(const sql::Select &q, const char *name)
{
    return q.value(QString::fromLatin1(name)).toString().trimmed();
}
QString text(const sql::Select &q, const char *name)
{
    return q.value(QString::fromLatin1(name)).toString();
}

// The rows of an executed query, each with the query standing on it.
template <typename F>
void riadky(sql::Select &q, F f)
{
    if (q.recCount() == 0)
        return;
    for (q.first(); !q.eof(); q.next())
        if (!f())
            return;
}

QString kluc()
{
    return LEFTJUSTIFY(G_SELECTED_POL, 6) + LEFTJUSTIFY(G_SELECTED_OD, 2) + LEFTJUSTIFY(G_SELECTED_SK, 1)
           + LEFTJUSTIFY(G_SELECTED_TR, 1) + LEFTJUSTIFY(G_SELECTED_PT, 1) + LEFTJUSTIFY(G_SELECTED_HS, 4)
           + LEFTJUSTIFY(G_SELECTED_UCET, 6) + LEFTJUSTIFY(G_SELECTED_ZDROJ, 4) + LEFTJUSTIFY(G_SELECTED_KODEU, 7);
}

// The year's postings, each with its key as the lists show it.
QString polozkaRo()
{
    return QStringLiteral(" select ") + klucRozpisuSpolu(QString(), true) + QStringLiteral(" as POLOZKAro from ") + transRoku("trans_ro");
}

} // namespace

const ControlSpec POLOZKYOKNO::controls[] = {
    {103, "FIXEDTEXT1", FixedText, "Predpisy - dodávateľské faktúry (správna položka a IČO alebo zapísané číslo dokladu)", {12, 3, 264, 13}},
    {102, "PREDPISYVIEW", ListView, "", {8, 18, 640, 74}, FullRowSelect},
    {104, "FIXEDTEXT2", FixedText, "Všetky rozpočtové položky so zhodným EK+FK+HS+ANA+ZDROJ+PROG", {12, 96, 272, 12}},
    {100, "POLOZKYVIEW", ListView, "", {12, 107, 648, 136}, FullRowSelect},
    {106, "FIXEDTEXT3", FixedText, "Pokladňa", {16, 247, 92, 11}},
    {105, "TRANSDCVIEW", ListView, "", {12, 258, 648, 78}, FullRowSelect},
    {101, "BTNOK", PushButton, "O&K", {604, 339, 53, 19}, DefaultButton | CancelButton},
};

POLOZKYOKNO::POLOZKYOKNO(QWidget *owner, bool document)
    : DialogWindow(owner, QStringLiteral("POLOZKYOKNO"), {662, 367}, FontSpec{"MS Shell Dlg", 8, false})
{
    createControls(controls);
    // Tab walks the lists as they stand, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"PREDPISYVIEW", "POLOZKYVIEW", "TRANSDCVIEW", "BTNOK"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Predpisy a účtovné položky"));
    on("BTNOK", &POLOZKYOKNO::BTNOK);
    POSTINIT(document);
}

POLOZKYOKNO *POLOZKYOKNO::PRIDAJCOLUMN(Control &list, const QString &name, int width, const QString &caption, bool right)
{
    ::PRIDAJCOLUMN(this, list, name, width, caption, right);
    return this;
}

void POLOZKYOKNO::POSTINIT(bool document)
{
    Window &w = *this;
    using S = StlpecZoznamu;
    static const S predpisyS[] = {{"DD", 4, "DD"},        {"INFO", 17, "Informácia"}, {"OBJED", 10, "Č obj./zmluvy"},
                                  {"SUMA", 8, "Suma"},    {"POPIS", 20, "Popis"},     {"STAV", 4, "Stav"},
                                  {"EVC", 7, "EVC"},      {"PODNIK", 20, "Podnik"},   {"ICO", 8, "IČO"},
                                  {"POLOZKA", 25, "Položka"}, {"IDVL", 18, "Identifikátor faktúry"}};
    static const S polozkyS[] = {{"DD", 4, "DD"},     {"INFO", 20, "Informácia"}, {"OBJED", 14, "Č obj./zmluvy"},
                                 {"SUMA", 8, "Suma"}, {"POPIS", 20, "Popis"},     {"STAV", 4, "Stav"},
                                 {"EVC", 8, "EVC"},   {"IDFARO", 18, "Identifikátor faktúry"}, {"IDDC", 18, "Identifikátor dokladu"}};
    static const S pokladnaS[] = {{"OKRUH", 5, "Okruh"}, {"INFO", 25, "Informácia"}, {"OBJED", 10, "Varsym"},
                                  {"SUMA", 8, "Suma"},   {"POPIS", 25, "Popis"},     {"EVC", 8, "EVC"},
                                  {"POLOZKA", 25, "Položka"}, {"IDPOLRO", 18, "Identifikátor dokladu"}, {"IDPAR", 18, "Identifikátor faktúry"}};
    nastavZoznam(this, w[QStringLiteral("PREDPISYVIEW")], predpisyS);
    nastavZoznam(this, w[QStringLiteral("POLOZKYVIEW")], polozkyS);
    if (document)
        nastavZoznam(this, w[QStringLiteral("TRANSDCVIEW")], pokladnaS);

    QString caption = QStringLiteral("HS=") + LEFTJUSTIFY(G_SELECTED_HS, 4) + QStringLiteral("   Položka=") + LEFTJUSTIFY(G_SELECTED_POL, 6)
                      + u' ' + LEFTJUSTIFY(G_SELECTED_OD, 2) + u' ' + LEFTJUSTIFY(G_SELECTED_SK, 1) + u' ' + LEFTJUSTIFY(G_SELECTED_TR, 1)
                      + u' ' + LEFTJUSTIFY(G_SELECTED_PT, 1) + QStringLiteral(" Zdroj=") + LEFTJUSTIFY(G_SELECTED_ZDROJ, 4)
                      + QStringLiteral(" Účet=") + LEFTJUSTIFY(G_SELECTED_UCET, 6) + QStringLiteral(" program=")
                      + LEFTJUSTIFY(G_SELECTED_KODEU, 7);
    if (document)
        caption += QStringLiteral(" Číslo=") + G_SELECTED_NUMBER.toString() + QStringLiteral("  IČO=") + G_SELECTED_PARTNER
                   + QStringLiteral("   Suma=") + rt::numberToText(G_SELECTED_AMOUNT, 15, 2);
    setCaption(caption);
    napln(document);
}

bool POLOZKYOKNO::napln(bool document)
{
    Window &w = *this;
    const QString k = kluc();
    const QString cislo = G_SELECTED_NUMBER.toString();
    const QString partner = G_SELECTED_PARTNER;

    // A. Postings of the line and how each is paired.
    auto a = vyberUctov(QStringLiteral(" select * from ") + transRoku("trans_ro") + QStringLiteral(" where ") + klucRozpisuSpolu() + QStringLiteral("=")
                   + sql::quote(k) + QStringLiteral(" order by sumaro "));
    if (!a)
        return false;
    Control &polozky = w[QStringLiteral("POLOZKYVIEW")];
    if (a->recCount() > 0)
        polozky.clearRows();
    bool ok = true;
    riadky(*a, [&] {
        QString info, par;
        const QString porro = sql::number(a->value(QStringLiteral("porro")).toDouble(), 0);
        // The hand pairs that name the posting's header and line number.
        auto fk = vyberUctov(QStringLiteral(" select ") + parovaciStlpec() + QStringLiteral(",porro from ")
                             + tabulkaUctovnictva(TabulkaUctovnictva::RucnePary) + QStringLiteral(" where ")
                             + nazyvaHodnotami(parRozpisov, hodnotyNa(parRozpisov, *a)));
        if (!fk)
            return ok = false;
        if (fk->recCount() > 0) {
            riadky(*fk, [&] {
                if (sql::number(fk->value(QStringLiteral("porro")).toDouble(), 0) == porro)
                    par = orez(*fk, "objed");
                return true;
            });
            info = QStringLiteral("Spárovaná ručne");
        } else {
            auto f = vyberUctov(QStringLiteral(" select evc,") + parovaciStlpec() + QStringLiteral(" from ") + PREDPISY() + rokPredpisu()
                                + QStringLiteral(" and ")
                                + nazvany(riadokFaktury, transRoku("trans_dc") + QStringLiteral(" where ")
                                                             + nazvanyHodnotami(rozpisRiadku, hodnotyZ(rozpisRiadku, *a))));
            if (!f)
                return ok = false;
            if (f->recCount() > 0) {
                f->first();
                info = QStringLiteral("FD EVC:") + text(*f, "evc");
                par = orez(*f, "objed");
            } else {
                auto p = vyberUctov(QStringLiteral(" select evcdc,varsymdc from ") + transRoku("trans_dc")
                               + QStringLiteral(" where len(ltrim(varsymdc))>0 and len(ltrim(varsymdc))<=4 and ")
                               + nazvanyHodnotami(rozpisRiadku, hodnotyZ(rozpisRiadku, *a)));
                if (!p)
                    return ok = false;
                if (p->recCount() > 0) {
                    p->first();
                    info = QStringLiteral("Pokladňa EVC:") + text(*p, "evcdc");
                    par = cisloZVarSymbolu(orez(*p, "varsymdc"));
                }
            }
        }
        const int r = polozky.addRow();
        polozky.setCell(r, QStringLiteral("DD"), text(*a, "DDro"));
        polozky.setCell(r, QStringLiteral("INFO"), info);
        polozky.setCell(r, QStringLiteral("OBJED"), par);
        polozky.setCell(r, QStringLiteral("SUMA"), sumaVZozname(a->value(QStringLiteral("sumaro"))));
        polozky.setCell(r, QStringLiteral("POPIS"), orez(*a, "POPISro"));
        polozky.setCell(r, QStringLiteral("STAV"), text(*a, "STAVro"));
        polozky.setCell(r, QStringLiteral("EVC"), orez(*a, "EVCro"));
        polozky.setCell(r, QStringLiteral("IDFARO"), orez(*a, "IDFAro"));
        polozky.setCell(r, QStringLiteral("IDDC"), text(*a, "IDPOLro"));
        return true;
    });
    if (!ok)
        return false;

    // B. Invoices of the line and the partner; C. those that carry the number but lie on
    // another line or belong to another partner.
    Control &faktury = w[QStringLiteral("PREDPISYVIEW")];
    const QString naLinii = u' '
                            + nazvany(riadokFaktury, transRoku("trans_dc") + QStringLiteral(" where ")
                                                         + nazvany(rozpisRiadku, transRoku("trans_ro") + QStringLiteral("  where ") + klucRozpisuSpolu()
                                                                                     + u'=' + sql::quote(k)));
    auto pridajFakturu = [&](const sql::Select &q, const QString &info, const QString &polozka) {
        const int r = faktury.addRow();
        faktury.setCell(r, QStringLiteral("DD"), orez(q, "dd"));
        faktury.setCell(r, QStringLiteral("INFO"), info);
        faktury.setCell(r, QStringLiteral("OBJED"), orez(q, "objed"));
        faktury.setCell(r, QStringLiteral("SUMA"), sumaVZozname(q.value(QStringLiteral("sk_tot"))));
        faktury.setCell(r, QStringLiteral("POPIS"), orez(q, "textfa"));
        faktury.setCell(r, QStringLiteral("STAV"), orez(q, "stavuhr"));
        faktury.setCell(r, QStringLiteral("EVC"), orez(q, "evc"));
        faktury.setCell(r, QStringLiteral("PODNIK"), orez(q, "podnik"));
        faktury.setCell(r, QStringLiteral("ICO"), orez(q, "ico"));
        faktury.setCell(r, QStringLiteral("POLOZKA"), polozka);
        faktury.setCell(r, QStringLiteral("IDVL"), text(q, "idvl"));
    };
    auto b = vyberUctov(QStringLiteral(" select * from ") + PREDPISY() + rokPredpisu() + QStringLiteral(" and") + naLinii
                   + QStringLiteral(" and LTrim(RTrim(ico))=") + sql::quote(partner) + QStringLiteral(" order by sk_tot"));
    if (!b)
        return false;
    if (b->recCount() > 0)
        faktury.clearRows();
    riadky(*b, [&] {
        pridajFakturu(*b, QStringLiteral("Správna položka a ičo"), QString());
        return true;
    });
    if (!document)
        return true;

    auto c = vyberUctov(QStringLiteral(" select * from ") + PREDPISY() + rokPredpisu() + QStringLiteral(" and len(LTrim(RTrim(") + parovaciStlpec()
                   + QStringLiteral(")))>0 and LTrim(RTrim(") + parovaciStlpec() + QStringLiteral("))=")
                   + sql::quote(cislo) + QStringLiteral(" and (not") + naLinii + QStringLiteral(" or LTrim(RTrim(ico))<>") + sql::quote(partner)
                   + QStringLiteral(") order by sk_tot"));
    if (!c)
        return false;
    riadky(*c, [&] {
        // An invoice paid by several journal lines has several postings: the first counts.
        auto p = vyberUctov(polozkaRo() + QStringLiteral(" where ")
                            + nazyva(rozpisRiadku, transRoku("trans_dc") + QStringLiteral(" where ")
                                                       + nazyvaHodnotami(riadokFaktury, hodnotyNa(riadokFaktury, *c))));
        if (!p)
            return ok = false;
        QString polozka;
        if (p->recCount() > 0) {
            p->first();
            polozka = orez(*p, "POLOZKAro");
        }
        if (polozka.isEmpty())
            polozka = orez(*c, "stavuhr") != u"U" ? QStringLiteral("Neuhradená") : QStringLiteral("Neexistuje");
        pridajFakturu(*c, QStringLiteral("Správne číslo,nespr. položka alebo ičo"), polozka);
        return true;
    });
    if (!ok)
        return false;

    // D. and E. Cash-desk documents whose variable symbol gives the number.
    Control &pokladna = w[QStringLiteral("TRANSDCVIEW")];
    const QString doklady = QStringLiteral(" select * from ") + transRoku("trans_dc")
                            + QStringLiteral(" where len(varsymdc)>0 and ") + pokladnaNazyva(sql::quote(cislo));
    const QString po = QStringLiteral(" and ") + riadokPokladne() + QStringLiteral(" order by suma");
    auto pridajDoklad = [&](const sql::Select &q, const QString &info, const QString &polozka) {
        const int r = pokladna.addRow();
        pokladna.setCell(r, QStringLiteral("OKRUH"), QStringLiteral("PO"));
        pokladna.setCell(r, QStringLiteral("INFO"), info);
        pokladna.setCell(r, QStringLiteral("OBJED"), text(q, "varsymdc"));
        pokladna.setCell(r, QStringLiteral("SUMA"), sumaVZozname(q.value(QStringLiteral("suma"))));
        pokladna.setCell(r, QStringLiteral("POPIS"), orez(q, "POPISdc"));
        pokladna.setCell(r, QStringLiteral("EVC"), orez(q, "EVCdc"));
        pokladna.setCell(r, QStringLiteral("POLOZKA"), polozka);
        pokladna.setCell(r, QStringLiteral("IDPOLRO"), orez(q, "IDdc"));
        pokladna.setCell(r, QStringLiteral("IDPAR"), text(q, "IDPAR"));
    };
    auto d = vyberUctov(doklady + QStringLiteral(" and ") + nazvany(rozpisRiadku, transRoku("trans_ro")) + po);
    if (!d)
        return false;
    if (d->recCount() > 0)
        pokladna.clearRows();
    riadky(*d, [&] {
        auto p = vyberUctov(polozkaRo() + QStringLiteral(" where ") + nazyvaHodnotami(rozpisRiadku, hodnotyNa(rozpisRiadku, *d)));
        if (!p)
            return ok = false;
        bool prvy = true;
        riadky(*p, [&] {
            if (prvy) {
                pridajDoklad(*d, QStringLiteral("Pokladňa -správne číslo,položka existuje"), text(*p, "POLOZKAro"));
            } else {
                const int r = pokladna.addRow();
                pokladna.setCell(r, QStringLiteral("INFO"), QStringLiteral("      ďalšia položka"));
                pokladna.setCell(r, QStringLiteral("IDPAR"), text(*d, "IDPAR"));
                pokladna.setCell(r, QStringLiteral("POLOZKA"), QStringLiteral(".") + text(*p, "POLOZKAro"));
            }
            prvy = false;
            return true;
        });
        return true;
    });
    if (!ok)
        return false;
    auto e = vyberUctov(doklady + QStringLiteral(" and not ") + nazvany(rozpisRiadku, transRoku("trans_ro")) + po);
    if (!e)
        return false;
    riadky(*e, [&] {
        pridajDoklad(*e, QStringLiteral("Pokladňa-správne číslo,neex. položka"), QStringLiteral("Neexistuje"));
        return true;
    });
    return true;
}

void polozkyZRegistra(W_ZAKL &okno)
{
    if (!vyberDokladZRegistra(zaklRegisterZOkna(okno), true))
        return;
    POLOZKYOKNO dialog(&okno, true);
    dialog.Show();
}

void polozkyZRozpoctu(QWidget *owner, bool document)
{
    POLOZKYOKNO dialog(owner, document);
    dialog.Show();
}
