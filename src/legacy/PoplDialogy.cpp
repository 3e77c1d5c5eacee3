#include "legacy/PoplDialogy.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "legacy/Poplatky.h"
#include "platform/gui/control.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

namespace {

const gui::FontSpec kDialogFont{"MS Sans Serif", 8};

// A prefix typed into the search as a LIKE pattern that matches it literally: "%", "_" and
// "[" stand for themselves, then any ending follows.
QString likePredpona(const QString &typed)
{
    QString p;
    for (const QChar ch : typed) {
        if (ch == u'%' || ch == u'_' || ch == u'[')
            p += QLatin1Char('[') + ch + QLatin1Char(']');
        else
            p += ch;
    }
    return sql::quote(p + QLatin1Char('%'));
}

// One working list of the report: the taxpayer key, two values and a used mark.
struct POLOZKA {
    qlonglong rodcis = 0;
    QVariant a, b, c, d, e;
};

} // namespace

std::function<bool(bool)> &OEVIDOKNO_RÔZNE_KONTROLA()
{
    static std::function<bool(bool)> check;
    return check;
}

// ---------------------------------------------------------------------------------------
// Overall report

QVariant CELKOVAZOSTAVA(const QVariant &)
{
    if (!otazkaBox(G_SHELL, QStringLiteral("Celková zostava "), QStringLiteral("Chceš vytvorenie novej celkovej zostavy ?"), true))
        return true;
    if (!OEVIDOKNO_RÔZNE_KONTROLA() || !OEVIDOKNO_RÔZNE_KONTROLA()(true))
        return false;
    if (!jeMenoTabulky(G_VYMERC)) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neplatný názov tabuľky výmerov: ") + G_VYMERC);
        return false;
    }
    poplOznam(QStringLiteral("Celková zostava"), QStringLiteral("Čakaj - pracujem"));
    const QString vyber = vyberPoplatnikov();
    QList<POLOZKA> poplatnici;
    {
        auto s = poplSelect(QStringLiteral("select rodcis,meno,titul,prav from evidpopl where rodcis in ") + vyber);
        if (!s) {
            poplSkry();
            return QVariant();
        }
        for (; !s->eof() && s->recCount() > 0; s->next())
            poplatnici.append({s->value(QStringLiteral("rodcis")).toLongLong(), s->value(QStringLiteral("meno")).toString().trimmed(),
                               s->value(QStringLiteral("titul")).toString().trimmed(), s->value(QStringLiteral("prav")).toString(), {}, {}});
        s->close();
    }
    if (!poplKrok(QStringLiteral("truncate table celkzost")) || !poplCommit()) {
        poplSkry();
        return false;
    }
    const QString kod = sql::quote(prem1Text(QStringLiteral("G_INDKS")));
    auto nacitaj = [&](const QString &label, const QString &statement, const QStringList &columns, QList<POLOZKA> &list) {
        poplOznam(label, QStringLiteral("Čakaj - pracujem"));
        auto s = poplSelect(statement);
        if (!s)
            return false;
        for (; !s->eof() && s->recCount() > 0; s->next()) {
            POLOZKA p;
            p.rodcis = s->value(QStringLiteral("rodcis")).toLongLong();
            QVariant *slots[] = {&p.a, &p.b, &p.c, &p.d, &p.e};
            for (int i = 0; i < columns.size(); ++i)
                *slots[i] = s->value(columns[i]);
            list.append(p);
        }
        s->close();
        return true;
    };
    QList<POLOZKA> splatky, nedoplatky, pokuty, uhrady, penale;
    if (!nacitaj(QStringLiteral("Splátky"),
                 QStringLiteral("select rodcis,suma,spl1,spl2,spl3,spl4 from splatky where ks=") + kod
                     + QStringLiteral(" and suma<>0 and rodcis IN ") + vyber,
                 {QStringLiteral("suma"), QStringLiteral("spl1"), QStringLiteral("spl2"), QStringLiteral("spl3"), QStringLiteral("spl4")}, splatky)
        || !nacitaj(QStringLiteral("Nedoplatky"),
                    QStringLiteral("select rodcis,nedopl from nedopl where ks=") + kod + QStringLiteral(" and rodcis IN ") + vyber,
                    {QStringLiteral("nedopl")}, nedoplatky)
        || !nacitaj(QStringLiteral("Pokuty"),
                    QStringLiteral("select rodcis,pokuta from pokuty where ks=") + kod + QStringLiteral(" and rodcis IN ") + vyber,
                    {QStringLiteral("pokuta")}, pokuty)
        || !nacitaj(QStringLiteral("Úhrady"),
                    QStringLiteral("select rodcis,suma,datuhr,druh from uhrady where kspopl=") + kod
                        + QStringLiteral(" and (okruh='DA' or okruh='PO') and rodcis IN ") + vyber,
                    {QStringLiteral("suma"), QStringLiteral("datuhr"), QStringLiteral("druh")}, uhrady)
        || !nacitaj(QStringLiteral("Penale"),
                    QStringLiteral("select rodcis,sumapen from penale where ks=") + kod + QStringLiteral(" and rodcis IN ") + vyber,
                    {QStringLiteral("sumapen")}, penale)) {
        poplSkry();
        return false;
    }
    auto vymer = poplSelect(QStringLiteral("select * from ") + G_VYMERC
                            + QStringLiteral(" where dan<>0 or nedopl<>0 or pokuta<>0 or penale<>0 or urok<>0 or uhradene<>0 order by priezvisko"));
    if (!vymer) {
        poplSkry();
        return false;
    }
    auto dalsi = [](QList<POLOZKA> &list, qlonglong rodcis) -> POLOZKA * {
        for (POLOZKA &p : list)
            if (p.rodcis == rodcis)
                return &p;
        return nullptr;
    };
    int pocitadlo = 0;
    for (; !vymer->eof() && vymer->recCount() > 0; vymer->next()) {
        ++pocitadlo;
        poplOznam(QString::number(pocitadlo).rightJustified(5), QStringLiteral("Celková zostava"));
        const double saldo = vymer->value(QStringLiteral("saldo")).toDouble();
        const qlonglong rodcis = vymer->value(QStringLiteral("rodcis")).toLongLong();
        QString meno = vymer->value(QStringLiteral("priezvisko")).toString().trimmed();
        POLOZKA *poplatnik = dalsi(poplatnici, rodcis);
        if (!poplatnik) {
            OZT(QString::number(rodcis), QStringLiteral("Neexistuje v EvidPopl"));
            poplSkry();
            return QVariant();
        }
        if (poplatnik->c.toString() == QStringLiteral(".F."))
            meno += QStringLiteral(" ") + poplatnik->a.toString() + QStringLiteral(" ") + poplatnik->b.toString();
        for (int k = 1;; ++k) {
            POLOZKA *n = dalsi(nedoplatky, rodcis), *pe = dalsi(penale, rodcis), *po = dalsi(pokuty, rodcis), *u = dalsi(uhrady, rodcis);
            if (k > 1 && !n && !pe && !po && !u)
                break;
            QStringList v;
            v << (k == 1 ? sql::number(rodcis) : QStringLiteral("' '")) << sql::quote(meno);
            v << suma2(n ? n->a.toDouble() : 0);
            const POLOZKA *sp = k == 1 ? dalsi(splatky, rodcis) : nullptr;
            v << suma2(sp ? sp->a.toDouble() : 0) << suma2(sp ? sp->b.toDouble() : 0) << suma2(sp ? sp->c.toDouble() : 0)
              << suma2(sp ? sp->d.toDouble() : 0) << suma2(sp ? sp->e.toDouble() : 0);
            v << suma2(pe ? pe->a.toDouble() : 0) << suma2(po ? po->a.toDouble() : 0);
            v << suma2(u ? u->a.toDouble() : 0) << sql::quote(u ? u->b.toString().trimmed() : QStringLiteral(" "))
              << sql::quote(u ? u->c.toString().trimmed() : QStringLiteral(" "));
            v << suma2(k == 1 ? saldo : 0);
            for (POLOZKA *used : {n, pe, po, u})
                if (used)
                    used->rodcis = -1;
            if (!poplKrok(QStringLiteral("insert into celkzost (rodcis,meno,nedopl,suma,spl1,spl2,spl3,spl4,penale,pokuta,uhrada,")
                          + QStringLiteral("datuhr,druh,saldo) values(") + v.join(QLatin1Char(',')) + QStringLiteral(")")))
                return false;
        }
        if (!poplCommit()) {
            poplSkry();
            return false;
        }
    }
    vymer->close();
    poplSkry();
    return true;
}

void NAPLNCISELNIK(const QString &table)
{
    premNastav(QStringLiteral("G_CISELNIK"), QVariantList());
    if (!jeMenoTabulky(table))
        return;
    auto s = poplSelect(QStringLiteral("select * from ") + table + QStringLiteral(" where (ks IS NULL or Len(ks)=0 or ks=")
                        + sql::quote(prem1Text(QStringLiteral("G_INDKS")))
                        + QStringLiteral(") order by convert(datetime,tmst,103),substring(tmst,13,12)"));
    if (!s)
        return;
    QVariantList list;
    if (s->recCount() == 0)
        list << QStringLiteral(" ");
    for (; !s->eof() && s->recCount() > 0; s->next())
        list << s->value(QStringLiteral("popis")).toString();
    s->close();
    premNastav(QStringLiteral("G_CISELNIK"), list);
}

// ---------------------------------------------------------------------------------------
// Cadastre

void KATASTER(qlonglong rodcis, const QString &nazovKatastra, const QString &kodKatastra, const QString &parcela, bool lenParcela)
{
    auto t = poplSelect(QStringLiteral("select name from sysobjects where RTrim(name)='kataster'"));
    if (!t)
        return;
    const bool existuje = t->recCount() > 0;
    t->close();
    if (!existuje) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neexistuje databáza KATASTER"));
        return;
    }
    // Installation data: the cadastral areas of the two installations with fixed areas.
    QString kod = kodKatastra;
    const ProfilInstalacie profil = profilInstalacie();
    if (profil.poplatkyHarvino) {
        const QString z = nazovKatastra.left(2).toLower();
        if (z == QStringLiteral("ha"))
            kod = QStringLiteral("808881");
        else if (z == QStringLiteral("ve"))
            kod = QStringLiteral("808882");
        else if (z == QStringLiteral("ma"))
            kod = QStringLiteral("808883");
        else {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaný názov katastra"));
            return;
        }
    } else if (!profil.pevnyKataster.isEmpty()) {
        kod = profil.pevnyKataster;
    }
    auto s = poplSelect(QStringLiteral("select * from kataster where parcela=") + sql::quote(parcela) + QStringLiteral(" and kataster=")
                        + sql::quote(kod));
    if (!s)
        return;
    QString caption = QStringLiteral("Číslo parcely:") + parcela;
    QString text;
    if (s->recCount() == 0) {
        s->close();
        if (lenParcela) {
            OZT(parcela, QStringLiteral("Parcela neexistuje"));
            return;
        }
        auto e = poplSelect(QStringLiteral("select rc from evidpopl where rodcis=") + sql::number(rodcis));
        if (!e)
            return;
        const QString rc = e->value(QStringLiteral("rc")).toString().trimmed().remove(QLatin1Char('/'));
        e->close();
        premNastav(QStringLiteral("RC"), rc);
        s = poplSelect(QStringLiteral("select * from kataster where vl_ico=") + sql::quote(rc));
        if (!s)
            return;
        if (s->recCount() == 0) {
            s->close();
            DLGKATASTER dlg(G_SHELL);
            dlg.setCaption(QStringLiteral("Parcela:") + parcela + QStringLiteral("IČO/RČ:") + QStringLiteral("Neexistuje v KN - zadaj parcelu,IČO alebo RČ"));
            dlg.showModal();
            return;
        }
        caption = QStringLiteral("IČO/RČ:") + rc;
        text = QStringLiteral("Číslo parcely:") + s->value(QStringLiteral("PARCELA")).toString();
    }
    const QChar lf(10);
    text += QStringLiteral("Kataster:") + nazovKatastra + lf;
    text += QStringLiteral("Výmera:") + rt::numberToText(s->value(QStringLiteral("VYMERA")).toDouble(), 14, 2) + lf;
    text += QStringLiteral("PKK:") + s->value(QStringLiteral("PKK")).toString().trimmed() + lf;
    text += QStringLiteral("Číslo LV:") + QString::number(s->value(QStringLiteral("LISTVL")).toLongLong()) + QStringLiteral("      Číslo EL:")
            + QString::number(s->value(QStringLiteral("EVLIST")).toLongLong()) + lf;
    text += QStringLiteral("IČO vlastníka:") + s->value(QStringLiteral("VL_ICO")).toString() + lf;
    text += QStringLiteral("Vlastník:") + s->value(QStringLiteral("VLASTNIK")).toString() + lf;
    text += QStringLiteral("IČO užívateľa:") + s->value(QStringLiteral("UZ_ICO")).toString() + lf;
    text += QStringLiteral("Užívateľ:") + s->value(QStringLiteral("UZIVATEL")).toString() + lf;
    s->close();
    OZT(caption, text);
}

// ---------------------------------------------------------------------------------------
// DLGUHRADY

const gui::ControlSpec DLGUHRADY::controls[] = {
    {100, "SPAUHRVIEW", gui::ListView, "", {10, 9, 314, 73}, gui::FullRowSelect},
    {101, "NESPAUHRVIEW", gui::ListView, "", {13, 96, 312, 51}, gui::FullRowSelect},
    {102, "BTNNAVRAT", gui::PushButton, "Návrat", {280, 147, 53, 12}},
    {103, "FIXEDTEXT1", gui::FixedText, "Spárované úhrady", {12, 1, 80, 8}, gui::NoOption, {.textColor = gui::Color::Blue}},
    {104, "FIXEDTEXT2", gui::FixedText, "Ostatné úhrady", {16, 86, 53, 8}, gui::NoOption, {.textColor = gui::Color::Blue}},
};

DLGUHRADY::DLGUHRADY(QWidget *owner, const QVariant &)
    : gui::DialogWindow(owner, QStringLiteral("DlgUhrady"), {334, 162}, kDialogFont)
{
    createControls(controls);
    setCaption(QStringLiteral("Zobrazenie úhrad"));
    on(QStringLiteral("BTNNAVRAT"), &DLGUHRADY::BTNNAVRAT);
}

DLGUHRADY *DLGUHRADY::PRIDAJCOLUMN(gui::Control &list, const QString &name, int width, const QString &caption, bool right)
{
    list.addColumn(name, caption, width, right ? Qt::AlignRight : Qt::AlignLeft);
    return this;
}

QString DLGUHRADY::druhText(const QString &druh)
{
    if (rovnake(druh, QStringLiteral("9")))
        return QStringLiteral("Nedoplatok");
    if (rovnake(druh, QStringLiteral("8")))
        return QStringLiteral("Pokuta");
    if (rovnake(druh, QStringLiteral("7")))
        return QStringLiteral("Penále");
    if (rovnake(druh, QStringLiteral("5")))
        return profilInstalacie().zalohaAkoKolky ? QStringLiteral("Kolky") : QStringLiteral("Záloha");
    if (rovnake(druh, QStringLiteral("4")))
        return QStringLiteral("Úrok");
    return QStringLiteral("Daň");
}

void DLGUHRADY::naplnZoznam(const QString &name, const QString &p, const QString &statement)
{
    gui::Control &list = (*this)[name];
    list.clearRows();
    auto s = poplSelect(statement);
    if (!s) {
        list.setVisible(false);
        return;
    }
    if (s->recCount() > 0) {
        PRIDAJCOLUMN(list, p + QStringLiteral("RODCIS1"), 3, QStringLiteral("PČ"));
        PRIDAJCOLUMN(list, p + QStringLiteral("UHRADA"), 10, QStringLiteral("Úhrada"), true);
        PRIDAJCOLUMN(list, p + QStringLiteral("DRUH"), 8, QStringLiteral("Druh"));
        PRIDAJCOLUMN(list, p + QStringLiteral("DATUHR"), 8, QStringLiteral("D.úhrady"));
        PRIDAJCOLUMN(list, p + QStringLiteral("DATPREV"), 8, QStringLiteral("D.prevodu"));
        PRIDAJCOLUMN(list, p + QStringLiteral("POPIS"), 14, QStringLiteral("Popis"));
        for (; !s->eof(); s->next()) {
            const int row = list.addRow();
            const QVariant r1 = s->value(QStringLiteral("rodcis1"));
            const QVariant suma = s->value(QStringLiteral("suma"));
            premNastav(QStringLiteral("LIST1"), druhText(s->value(QStringLiteral("druh")).toString()));
            list.setCell(row, p + QStringLiteral("RODCIS1"), QString::number(r1.toLongLong()), r1);
            list.setCell(row, p + QStringLiteral("UHRADA"), rt::numberToText(suma.toDouble(), 0, 2), suma);
            list.setCell(row, p + QStringLiteral("DRUH"), prem(QStringLiteral("LIST1")).toString());
            list.setCell(row, p + QStringLiteral("DATUHR"), s->value(QStringLiteral("datuhr")).toString());
            list.setCell(row, p + QStringLiteral("DATPREV"), s->value(QStringLiteral("datprev")).toString());
            list.setCell(row, p + QStringLiteral("POPIS"), s->value(QStringLiteral("popis")).toString());
        }
        list.setVisible(true);
    }
    s->close();
}

void DLGUHRADY::NAPLNVIEW(qlonglong rodcis, qlonglong rodcis1)
{
    const QString kody = skupinaKodov(QStringLiteral("kspopl"));
    naplnZoznam(QStringLiteral("SPAUHRVIEW"), QStringLiteral("S"),
                QStringLiteral("select * from uhrady where rodcis=") + sql::number(rodcis) + QStringLiteral(" and rodcis1=") + sql::number(rodcis1)
                    + QStringLiteral(" and (") + kody + QStringLiteral(") and druh<>'9' and druh<>'7' and druh<>'4'"));
    naplnZoznam(QStringLiteral("NESPAUHRVIEW"), QStringLiteral("N"),
                QStringLiteral("select * from uhrady where rodcis=") + sql::number(rodcis) + QStringLiteral(" and rodcis1 != ")
                    + sql::number(rodcis1) + QStringLiteral(" and (") + kody + QStringLiteral(")"));
}

// ---------------------------------------------------------------------------------------
// DLGUPDTYP

const gui::ControlSpec DLGUPDTYP::controls[] = {
    {100, "TYPOBJ", gui::ComboBox, "typobj", {44, 14, 82, 72}, gui::DropDownList | gui::Sorted},
    {101, "BTNOK", gui::PushButton, "OK", {116, 99, 53, 12}},
};

DLGUPDTYP::DLGUPDTYP(QWidget *owner, const QVariant &)
    : gui::DialogWindow(owner, QStringLiteral("DlgUpdTyp"), {182, 120}, kDialogFont)
{
    createControls(controls);
    setCaption(QStringLiteral("Zadaj nový typ objektu"));
    on(QStringLiteral("BTNOK"), &DLGUPDTYP::BTNOK);
}

void DLGUPDTYP::NAPLNBOX(const QString &current)
{
    gui::Control &box = (*this)[QStringLiteral("TYPOBJ")];
    QString prvy;
    for (int i = 0; i < 7 && i < G_FEE_TABLES.size(); ++i) {
        const QString name = G_FEE_TABLES.at(i).toString();
        if (name.compare(current, Qt::CaseInsensitive) == 0)
            continue;
        box.addItem(name);
        if (prvy.isEmpty())
            prvy = name;
    }
    box.setValue(prvy);
}

void DLGUPDTYP::BTNOK()
{
    premNastav(QStringLiteral("G_PRE_PRENOS"), (*this)[QStringLiteral("TYPOBJ")].text());
    endDialog(1);
}

// ---------------------------------------------------------------------------------------
// DLGKATASTER

const gui::ControlSpec DLGKATASTER::controls[] = {
    {100, "KATVIEW", gui::ListView, "", {10, 28, 491, 206}, gui::FullRowSelect},
    {101, "PARCELA", gui::Edit, "", {56, 5, 68, 13}, gui::NoOption, {.textLimit = 9}},
    {102, "ICO", gui::Edit, "", {220, 5, 72, 15}, gui::NoOption, {.textLimit = 11}},
    {103, "FIXEDTEXT1", gui::FixedText, "Parcela", {10, 7, 38, 12}},
    {104, "FIXEDTEXT2", gui::FixedText, "IČO/RČ", {170, 8, 42, 12}},
    {105, "BTNOK", gui::PushButton, "OK", {390, 240, 53, 12}},
    {106, "BTNNAVRAT", gui::PushButton, "Návrat", {448, 240, 54, 12}},
};

DLGKATASTER::DLGKATASTER(QWidget *owner, const QVariant &)
    : gui::DialogWindow(owner, QStringLiteral("DlgKataster"), {510, 270}, kDialogFont)
{
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"PARCELA", "ICO", "KATVIEW", "BTNOK", "BTNNAVRAT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Kataster"));
    on(QStringLiteral("BTNOK"), &DLGKATASTER::BTNOK);
    on(QStringLiteral("BTNNAVRAT"), &DLGKATASTER::BTNNAVRAT);
    POSTINIT();
}

void DLGKATASTER::POSTINIT()
{
    gui::Control &list = (*this)[QStringLiteral("KATVIEW")];
    PRIDAJCOLUMN(list, QStringLiteral("PARCELA"), 8, QStringLiteral("Parcela"));
    PRIDAJCOLUMN(list, QStringLiteral("KATASTER"), 10, QStringLiteral("Kataster"));
    PRIDAJCOLUMN(list, QStringLiteral("PKK"), 10, QStringLiteral("PKK"));
    PRIDAJCOLUMN(list, QStringLiteral("VLASTNIK"), 20, QStringLiteral("Vlastník"));
    PRIDAJCOLUMN(list, QStringLiteral("ICO"), 9, QStringLiteral("IČO/RČ"));
    PRIDAJCOLUMN(list, QStringLiteral("LV"), 5, QStringLiteral("LV"));
    PRIDAJCOLUMN(list, QStringLiteral("EL"), 5, QStringLiteral("EL"));
    PRIDAJCOLUMN(list, QStringLiteral("VYMERA"), 10, QStringLiteral("VÝMERA"));
}

DLGKATASTER *DLGKATASTER::PRIDAJCOLUMN(gui::Control &list, const QString &name, int width, const QString &caption, bool right)
{
    list.addColumn(name, caption, width, right ? Qt::AlignRight : Qt::AlignLeft);
    return this;
}

void DLGKATASTER::BTNOK()
{
    premNastav(QStringLiteral("G_PARAM1"), (*this)[QStringLiteral("PARCELA")].text().trimmed());
    premNastav(QStringLiteral("G_PARAM2"), (*this)[QStringLiteral("ICO")].text().trimmed());
    if (prem(QStringLiteral("G_PARAM1")).toString().isEmpty() && prem(QStringLiteral("G_PARAM2")).toString().isEmpty())
        return;
    NAPLNDLGKATASTER();
}

void DLGKATASTER::BTNNAVRAT()
{
    premNastav(QStringLiteral("G_PARAM1"), QString());
    premNastav(QStringLiteral("G_PARAM2"), QString());
    endDialog(0);
}

void DLGKATASTER::NAPLNDLGKATASTER()
{
    const QString p1 = prem(QStringLiteral("G_PARAM1")).toString();
    const QString p2 = prem(QStringLiteral("G_PARAM2")).toString();
    QString statement = QStringLiteral("select * from kataster ");
    if (!p1.isEmpty())
        statement += QStringLiteral(" where parcela like ") + likePredpona(p1);
    if (!p2.isEmpty())
        statement += (statement.contains(QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where "))
                     + QStringLiteral(" vl_ico like ") + likePredpona(p2);
    auto s = poplSelect(statement);
    if (!s)
        return;
    if (s->recCount() == 0) {
        s->close();
        OZT(QStringLiteral("Neexistuje v KN"), QStringLiteral("IČO/RČ:") + G_DIALOG_RESULT1);
        return;
    }
    gui::Control &list = (*this)[QStringLiteral("KATVIEW")];
    list.clearRows();
    for (; !s->eof(); s->next()) {
        const int row = list.addRow();
        list.setCell(row, QStringLiteral("PARCELA"), s->value(QStringLiteral("PARCELA")).toString().trimmed());
        list.setCell(row, QStringLiteral("KATASTER"), s->value(QStringLiteral("KATASTER")).toString().trimmed());
        list.setCell(row, QStringLiteral("PKK"), s->value(QStringLiteral("PKK")).toString().trimmed());
        list.setCell(row, QStringLiteral("VLASTNIK"), s->value(QStringLiteral("VLASTNIK")).toString().trimmed());
        list.setCell(row, QStringLiteral("ICO"), s->value(QStringLiteral("VL_ICO")).toString().trimmed());
        list.setCell(row, QStringLiteral("LV"), QString::number(s->value(QStringLiteral("LISTVL")).toLongLong()));
        list.setCell(row, QStringLiteral("EL"), QString::number(s->value(QStringLiteral("EVLIST")).toLongLong()));
        list.setCell(row, QStringLiteral("VYMERA"), rt::numberToText(s->value(QStringLiteral("VYMERA")).toDouble(), 0, 2));
    }
    s->close();
}
