#include "reconciliation/W_Faktury.h"

#include "budget/KontrolaVRozpocte.h"
#include "core/CitanieCisla.h"
#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "core/Zoznamy.h"
#include "platform/gui/browse.h"
#include "platform/gui/field_spec.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/Uctovnictvo.h"
#include "register/ZaklOkno.h"

using namespace gui;

namespace {

// The hand pairs' table.
QString fk()
{
    return tabulkaUctovnictva(TabulkaUctovnictva::RucnePary);
}

// The document's budget line.
RiadokRozpoctu riadokDokladu(const W_FAKTURY::DOKLAD &d)
{
    return {d.pol, d.od, d.sk, d.tr, d.pt, d.hs, d.ucet, d.zdroj, d.kodeu};
}

const FontSpec F1{"Microsoft Sans Serif", 10, true};
const FontSpec f2{"MS Sans Serif", 10, true};
QString cell(const sql::Select &q, const char *name)
{
    return citanie::orezane(q.value(QString::fromLatin1(name)).toString());
}

const QString hlasenieLenCitanie = QStringLiteral("Používateľ má právo len na čítanie - zápis je blokovaný");

} // namespace

// ---------------------------------------------------------------------------------------
// The invoice browse

W_FAKTURY_SUB::W_FAKTURY_SUB(QWidget *owner, int controlId, const QString &agenda)
    : DataWindow(owner, QStringLiteral("W_FAKTURY_SUB"), {644, 96}, {}, Placement::Placeholder, controlId)
{
    static const StlpecOkna stlpce[] = {{"ico_partnera", "IČO / RČ", 14}, {"podnik", "Priezvisko / názov", 25},
                                        {"sk_tot", "Fakt. suma", 14, "SK14"}, {"uhradene", "Uhradené", 11, "SK14"},
                                        {"varsym", "Var. symbol", 11},   {"dat_vys", "Dát. vystav.", 12},
                                        {"evc", "Evc", 10},              {"objed", "Objednávka č.", 11},
                                        {"zmluva", "Zmluva", 16},        {"stavuhr", "Uh", 4},
                                        {"textfa", "Text", 37},          {"idvl", "", 2}};
    pridajStlpce(*browser(), stlpce);
    viewAsBrowse();
    setAnchor(StretchWidth);
    POSTINIT(agenda);
}

void W_FAKTURY_SUB::POSTINIT(const QString &agenda)
{
    if (const Agenda *a = agendaTabulky(agenda); a && a->stlpecCislaFaktur)
        browser()->setColumnCaption(QStringLiteral("objed"), QString::fromUtf8(a->stlpecCislaFaktur));
}

W_FAKTURY_SUB1::W_FAKTURY_SUB1(QWidget *owner, int controlId)
    : DataWindow(owner, QStringLiteral("W_FAKTURY_SUB1"), {400, 96}, {}, Placement::Placeholder, controlId)
{
    static const StlpecOkna stlpce[] = {{"SUMA", "Fakt. suma", 14, "SK14"}, {"EVC", "Var. symbol", 11},
                                        {"POPIS", "Text", 37},                {"STAV", "Uh", 7},
                                        {"OBJED", "Č.obj/zmluvy", 17}};
    pridajStlpce(*browser(), stlpce);
    viewAsBrowse();
}

// ---------------------------------------------------------------------------------------
// The window

const ControlSpec W_FAKTURY::controls[] = {
    {100, "BTNNAVRAT", PushButton, "&Návrat", {588, 354, 53, 26}},
    {101, "FAKTURY", Placeholder, "", {8, 55, 644, 96}},
    {102, "BTNPARUJ", PushButton, "&Páruj", {40, 158, 57, 19}},
    {103, "TXTSUMA", FixedText, "Suma ", {5, 12, 36, 13}, RightAligned, {.font = F1}},
    {104, "FIXEDTEXT3", FixedText, "IČO / RČ :", {5, 26, 43, 14}, RightAligned, {.font = F1}},
    {105, "SUMAOBJED", Edit, "", {52, 7, 87, 15}, RightAligned, {.format = "SK14", .font = F1}},
    {106, "ICO", Edit, "", {52, 27, 88, 14}, RightAligned, {.font = F1}},
    {107, "TXTCISLO", FixedText, "Číslo objednávky ", {148, 7, 92, 12}, RightAligned, {.font = F1}},
    {108, "CISLOOBJED", Edit, "", {248, 7, 208, 15}, NoOption, {.font = F1}},
    {109, "BTNPARUJZRUS", PushButton, "&Zruš párovanie", {164, 158, 58, 19}},
    {110, "CHKVSETKY", CheckBox, "Všetky faktúry na položku", {284, 155, 103, 11}},
    {111, "CHKICO", CheckBox, "Všetky faktúry na IČO", {284, 166, 80, 11}},
    {112, "BTNPOLOZKY", PushButton, "Zobraz po&ložky", {424, 162, 53, 12}},
    {113, "HS", Edit, "", {164, 25, 40, 15}, NoOption, {.font = F1}},
    {114, "FIXEDTEXT4", FixedText, "HS", {144, 27, 20, 13}, NoOption, {.font = f2}},
    {115, "BTNPARUJ1", PushButton, "P&ridaj párovanie", {112, 158, 46, 19}, MultiLineCaption},
    {116, "LSTUCTPOLOZKY", ListView, "", {16, 199, 640, 149}, FullRowSelect},
    {117, "BTNPARUJUCT", PushButton, "Páru&j", {20, 354, 53, 18}},
    {118, "BTNZRUSUCT", PushButton, "Zruš párov&anie", {80, 354, 53, 18}},
    {119, "GROUPBOX1", GroupBox, "Interné účtovné doklady", {9, 184, 651, 196}, NoOption, {.textColor = Color::Blue}},
    {120, "GROUPBOX2", GroupBox, "Dodávateľské faktúry", {1, 48, 659, 136}, NoOption, {.textColor = Color::Blue}},
    {121, "FIXEDTEXT5", FixedText, "Položka  ", {208, 27, 42, 13}, NoOption, {.font = f2}},
    {122, "POLOZKA", Edit, "", {248, 26, 116, 15}, NoOption, {.font = F1}},
    {123, "FIXEDTEXT6", FixedText, "Účet", {366, 28, 24, 12}, NoOption, {.font = f2}},
    {124, "UCET", Edit, "", {391, 26, 39, 15}, NoOption, {.font = F1}},
    {125, "ZDROJ", Edit, "", {468, 27, 38, 14}, NoOption, {.font = F1}},
    {126, "FIXEDTEXT7", FixedText, "Zdroj", {436, 28, 24, 12}, NoOption, {.font = f2}},
    {127, "PROGRAM", Edit, "", {580, 29, 37, 15}, NoOption, {.font = F1}},
    {128, "FIXEDTEXT8", FixedText, "Program", {520, 29, 44, 12}, NoOption, {.font = f2}},
};

W_FAKTURY::W_FAKTURY(QWidget *owner, ZaklRegister reg, const DOKLAD &doklad)
    : DataWindow(owner, QStringLiteral("W_FAKTURY"), {664, 386}, FontSpec{"MS Shell Dlg", 8, false}),
      reg_(std::move(reg)), doklad_(doklad)
{
    doklad_.agenda = doklad_.agenda.trimmed().toLower();
    createControls(controls);
    // Tab walks the window as it reads: the document, its invoices with their buttons, the postings with
    // theirs, "Návrat".
    static const char *const tabOrder[] = {"SUMAOBJED", "CISLOOBJED", "ICO", "HS", "POLOZKA", "UCET", "ZDROJ",
                                                "PROGRAM", "FAKTURY", "BTNPARUJ", "BTNPARUJ1", "BTNPARUJZRUS",
                                                "CHKVSETKY", "CHKICO", "BTNPOLOZKY", "LSTUCTPOLOZKY", "BTNPARUJUCT",
                                                "BTNZRUSUCT", "BTNNAVRAT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("[Faktúry]"));
    on("BTNNAVRAT", &W_FAKTURY::BTNNAVRAT);
    on("BTNPARUJ", &W_FAKTURY::BTNPARUJ);
    on("BTNPARUJ1", &W_FAKTURY::BTNPARUJ1);
    on("BTNPARUJZRUS", &W_FAKTURY::BTNPARUJZRUS);
    on("BTNPOLOZKY", [this] { BTNPOLOZKY(false); });
    on("BTNPARUJUCT", &W_FAKTURY::BTNPARUJUCT);
    on("BTNZRUSUCT", &W_FAKTURY::BTNZRUSUCT);
    on("BUTTONCLICK", &W_FAKTURY::BUTTONCLICK);
    podokno = new W_FAKTURY_SUB(this, 101, doklad_.agenda);
    podokno->show();
    POSTINIT();
}

W_FAKTURY::~W_FAKTURY()
{
    if (podokno)
        podokno->useSelect(nullptr);
}

void W_FAKTURY::POSTINIT()
{
    static const StlpecZoznamu stlpce[] = {{"DD", 4, "DD"},       {"SUMA", 8, "Suma"},     {"EVC", 8, "EVC"},
                                           {"OBJED", 18, "Č obj./zmluvy"}, {"POPIS", 25, "Popis"}, {"STAV", 4, "Stav"},
                                           {"ICO", 10, "IČo"},    {"MENO", 20, "Meno"},    {"PORRO", 6, "Por. č."},
                                           {"ID", 0, ""},         {"IDPOLRO", 0, ""}};
    nastavZoznam(this, (*this)[QStringLiteral("LSTUCTPOLOZKY")], stlpce);

    // A user who may only read pairs nothing.
    if (G_READ_ONLY_USER)
        for (const char *n : {"BTNPARUJ", "BTNPARUJ1", "BTNPARUJZRUS", "BTNPARUJUCT", "BTNZRUSUCT"})
            (*this)[QString::fromLatin1(n)].disable();

    for (const Agenda &a : agendy)
        if (doklad_.agenda == QLatin1String(a.tabulka)) {
            (*this)[QStringLiteral("TXTCISLO")].setCaption(QString::fromUtf8(a.popisCisla));
            (*this)[QStringLiteral("TXTSUMA")].setCaption(QString::fromUtf8(a.popisSumy));
            refresh();
        }
    (*this)[QStringLiteral("BTNPARUJ")].setFocus();
}

bool W_FAKTURY::zmluvy() const
{
    return doklad_.agenda == u"dod_zmluvy";
}

QString W_FAKTURY::stlpec() const
{
    return parovaciStlpec(zmluvy());
}

void W_FAKTURY::refresh()
{
    if (doklad_.agenda == u"dod_zmluvy")
        METREFRESZMLUVY();
    else if (doklad_.agenda == u"objednavky" || doklad_.agenda == u"rozne" || doklad_.agenda == u"platobne")
        METREFRESOBJ();
}

W_FAKTURY *W_FAKTURY::METREFRESOBJ()
{
    return obnov(&W_FAKTURY::HLADAJFAKTURYOBJ);
}

W_FAKTURY *W_FAKTURY::METREFRESZMLUVY()
{
    return obnov(&W_FAKTURY::HLADAJFAKTURYZMLUVY);
}

W_FAKTURY *W_FAKTURY::obnov(std::unique_ptr<sql::Select> (W_FAKTURY::*dotaz)())
{
    HLADAJUCTPOLOZKY();
    auto q = (this->*dotaz)();
    if (!q)
        return this;
    Window &w = *this;
    w[QStringLiteral("CISLOOBJED")].setValue(doklad_.cislo);
    w[QStringLiteral("SUMAOBJED")].setValue(doklad_.suma.cislo());
    w[QStringLiteral("ICO")].setValue(doklad_.ico.isEmpty() ? doklad_.partner : doklad_.ico);
    w[QStringLiteral("HS")].setValue(doklad_.hs);
    w[QStringLiteral("POLOZKA")].setValue(QString(doklad_.pol + u' ' + doklad_.od + u' ' + doklad_.sk + u' ' + doklad_.tr + u' ' + doklad_.pt));
    w[QStringLiteral("UCET")].setValue(doklad_.ucet);
    w[QStringLiteral("ZDROJ")].setValue(doklad_.zdroj);
    w[QStringLiteral("PROGRAM")].setValue(doklad_.kodeu);
    podokno->useSelect(q.get());
    faktury_ = std::move(q);
    podokno->browser()->goTop();
    podokno->setFocus();
    return this;
}

std::unique_ptr<sql::Select> W_FAKTURY::hladajFaktury(const QString &column)
{
    // An invoice names its partner by his key in the address book or by his IČO; the list
    // shows his IČO as the address book stores it, else what the invoice holds.
    QString s = QStringLiteral(" select p.*, isnull((select max(rtrim(ltrim(a.ICO_ORG))) from ") + G_ACCOUNTING_DATABASE
                + QStringLiteral(".dbo.ADRESAR a where cast(a.ID_ADR as varchar(11))=rtrim(ltrim(p.ico))"
                                 " and len(rtrim(ltrim(a.ICO_ORG)))>0), rtrim(ltrim(p.ico))) as ico_partnera from ")
                + PREDPISY() + QStringLiteral(" p") + rokPredpisu();
    // The invoices with a posting on the document's budget line.
    const QString k = QStringLiteral("  and ")
                      + nazvany(riadokFaktury, transRoku("trans_dc") + QStringLiteral(" where ")
                                                   + nazvany(rozpisRiadku, transRoku("trans_ro") + QStringLiteral("  where  ") + klucRiadku(riadokDokladu(doklad_))));
    const Window &w = *this;
    if (w[QStringLiteral("CHKICO")].isChecked()) {
        // The accounting system keeps in an invoice either the partner's key in the address
        // book or his IČO: the partner's invoices are those with either.
        s += QStringLiteral(" and rtrim(ltrim(ico)) in (") + sql::quote(doklad_.partner);
        if (!doklad_.ico.isEmpty() && doklad_.ico != doklad_.partner)
            s += u',' + sql::quote(doklad_.ico);
        s += u')';
    }
    else if (w[QStringLiteral("CHKVSETKY")].isChecked())
        s += k;
    else
        s += k + QStringLiteral(" and len(") + column + QStringLiteral(")=0 ");
    s += QStringLiteral(" order by sk_tot ");
    return vyberUctov(s);
}

std::unique_ptr<sql::Select> W_FAKTURY::HLADAJFAKTURYOBJ()
{
    return hladajFaktury(parovaciStlpec(false));
}

std::unique_ptr<sql::Select> W_FAKTURY::HLADAJFAKTURYZMLUVY()
{
    return hladajFaktury(parovaciStlpec(true));
}

W_FAKTURY *W_FAKTURY::HLADAJUCTPOLOZKY()
{
    // The postings of the document's budget line whose journal line settles none of the year's
    // invoices.
    const QString dc = transRoku("trans_dc");
    const QString s = QStringLiteral(" select * from ") + transRoku("trans_ro") + QStringLiteral("  where ") + zapocitanyRozpis()
                      + QStringLiteral(" and not ") + nazyva(rozpisRiadku, dc + QStringLiteral(" where ") + nazyva(riadokFaktury, PREDPISY() + rokPredpisu()))
                      + QStringLiteral(" and ") + klucRiadku(riadokDokladu(doklad_)) + QStringLiteral(" and ") + nazyva(rozpisRiadku, dc)
                      + QStringLiteral(" order by sumaro ");
    auto q = vyberUctov(s);
    if (!q)
        return nullptr;
    Control &list = (*this)[QStringLiteral("LSTUCTPOLOZKY")];
    list.clearRows();
    if (q->recCount() == 0)
        return this;
    for (q->first(); !q->eof(); q->next()) {
        const QString id = q->value(QStringLiteral("IDHLro")).toString();
        const QString idpolro = q->value(QStringLiteral("IDPOLro")).toString();
        const QString porro = sumaVZozname(q->value(QStringLiteral("porro"))).section(u'.', 0, 0);
        // The hand pairs of the posting: the one of its journal line, else those of its header
        // and line number.
        const QStringList hodnoty{sql::quote(id), sql::number(porro.toDouble(), 0), sql::quote(idpolro)};
        QString par;
        auto riadok = vyberUctov(QStringLiteral(" select * from ") + fk() + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpis)
                                 + QStringLiteral(" and ") + nazyvaHodnotami(spojParu(DruhParu::NaRozpis), hodnoty));
        if (!riadok)
            return nullptr;
        if (riadok->recCount() > 0) {
            riadok->first();
            par = cell(*riadok, "objed");
        } else {
            auto doklad = vyberUctov(QStringLiteral(" select * from ") + fk() + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpisy)
                                     + QStringLiteral(" and ") + nazyvaHodnotami(spojParu(DruhParu::NaRozpisy), hodnoty));
            if (!doklad)
                return nullptr;
            if (doklad->recCount() > 0)
                for (doklad->first(); !doklad->eof(); doklad->next())
                    par += cell(*doklad, "objed");
        }
        QString ico, meno;
        if (par.isEmpty()) {
            auto dc = vyberUctov(QStringLiteral(" select ICOdc,MENOdc,VARSYMdc from ") + transRoku("trans_dc") + QStringLiteral("  where ")
                            + nazvanyHodnotami(rozpisRiadku, {sql::quote(idpolro)}));
            if (!dc)
                return nullptr;
            if (dc->recCount() == 0)
                continue;
            dc->first();
            const QString varsym = cell(*dc, "VARSYMdc");
            if (cell(*q, "DDro").startsWith(QLatin1String("PO")) && !varsym.isEmpty() && varsym.size() <= 4)
                par = QStringLiteral("P") + varsym;
            ico = cell(*dc, "ICOdc");
            meno = cell(*dc, "MENOdc");
        }
        const int r = list.addRow();
        list.setCell(r, QStringLiteral("DD"), cell(*q, "DDro"));
        list.setCell(r, QStringLiteral("SUMA"), sumaVZozname(q->value(QStringLiteral("sumaro"))));
        list.setCell(r, QStringLiteral("EVC"), cell(*q, "EVCro"));
        list.setCell(r, QStringLiteral("OBJED"), par);
        list.setCell(r, QStringLiteral("POPIS"), cell(*q, "POPISro"));
        list.setCell(r, QStringLiteral("STAV"), cell(*q, "STAVro"));
        list.setCell(r, QStringLiteral("ICO"), ico);
        list.setCell(r, QStringLiteral("MENO"), meno);
        list.setCell(r, QStringLiteral("PORRO"), porro);
        list.setCell(r, QStringLiteral("ID"), citanie::orezane(id));
        list.setCell(r, QStringLiteral("IDPOLRO"), citanie::orezane(idpolro));
    }
    return this;
}

void W_FAKTURY::BUTTONCLICK(const Event &event)
{
    Window &w = *this;
    const QString name = event.name.toUpper();
    if (name == u"CHKVSETKY" && w[QStringLiteral("CHKVSETKY")].isChecked())
        w[QStringLiteral("CHKICO")].setChecked(false);
    if (name == u"CHKICO" && w[QStringLiteral("CHKICO")].isChecked())
        w[QStringLiteral("CHKVSETKY")].setChecked(false);
    refresh();
}

void W_FAKTURY::BTNNAVRAT()
{
    closeWindow();
}

void W_FAKTURY::hotovo(bool refreshRegister)
{
    if (refreshRegister && reg_.jeOtvoreny() && reg_.METREFRES)
        reg_.METREFRES(doklad_.tmst);
    closeWindow();
}

bool W_FAKTURY::zapisPovoleny()
{
    if (!G_READ_ONLY_USER)
        return true;
    OZT(QStringLiteral("Upozornenie"), hlasenieLenCitanie);
    return false;
}

// The documents of this number in the window's agenda: their sums follow the pairing.
static QString chvostDokladu(const QString &cislo)
{
    return QStringLiteral(" and LTrim(RTrim(cislo))=") + sql::quote(cislo);
}

bool W_FAKTURY::zapisParovanie(const QString &idvl, const QString &column,
                               const std::function<QString(const QString &)> &newValue, const QString &also)
{
    const QString kde = rokPredpisu() + QStringLiteral(" and idvl=") + sql::quote(idvl);
    Transakcia t;
    // The pairing moves what the payments credit: the office's lock of money first, then the
    // row, so the value read below is the one the update replaces, whatever another
    // workstation writes meanwhile.
    if (!zamkniPeniaze())
        return false;
    if (!G_SHELL->STMTEXEC(QStringLiteral("update ") + PREDPISY() + QStringLiteral(" set ") + column + QStringLiteral("=") + column + kde))
        return false;
    auto q = vyberUctov(QStringLiteral("select ") + column + QStringLiteral(" from ") + PREDPISY() + kde, G_WRITE_CONNECTION);
    if (!q)
        return false;
    const QString stored = q->recCount() > 0 ? q->value(column).toString() : QString();
    q.reset();
    if (!G_SHELL->STMTEXEC(QStringLiteral("update ") + PREDPISY() + QStringLiteral(" set ") + column + QStringLiteral("=")
                           + sql::quote(newValue(stored)) + kde))
        return false;
    if (!also.isEmpty() && !G_SHELL->STMTEXEC(also))
        return false;
    if (!prepocitajAgendu(doklad_.agenda, chvostDokladu(doklad_.cislo)))
        return false;
    return t.COMMIT();
}

bool W_FAKTURY::zapisUcet(const QStringList &statements)
{
    Transakcia t;
    if (!zamkniPeniaze())
        return false;
    for (const QString &s : statements)
        if (!G_SHELL->STMTEXEC(s))
            return false;
    if (!prepocitajAgendu(doklad_.agenda, chvostDokladu(doklad_.cislo)))
        return false;
    return t.COMMIT();
}

bool W_FAKTURY::BTNPOLOZKY(bool check)
{
    const QString kluc = doklad_.hs + u' ' + doklad_.od + doklad_.sk + doklad_.tr + doklad_.pt + u' ' + LEFTJUSTIFY(doklad_.pol, 6)
                         + u' ' + LEFTJUSTIFY(doklad_.ucet, 6) + u' ' + LEFTJUSTIFY(doklad_.zdroj, 4) + u' '
                         + LEFTJUSTIFY(doklad_.kodeu, 7);
    const QString idvl = citanie::orezane(podokno->IDVL().toString());
    const QString evc = podokno->EVC().toString().trimmed();
    auto q = vyberUctov(QStringLiteral(" select * from ") + transRoku("trans_ro") + QStringLiteral("  where ")
                        + nazyva(rozpisRiadku, transRoku("trans_dc") + QStringLiteral(" where ")
                                                   + nazyva(riadokFaktury, PREDPISY() + rokPredpisu() + QStringLiteral(" and ")
                                                                               + nazvanyHodnotami(riadokFaktury, {sql::quote(idvl)}))));
    if (!q)
        return false;
    if (q->recCount() == 0) {
        if (!check)
            OZT(kluc, QStringLiteral("Faktúra Evc:") + evc + QStringLiteral(" nemá žiadnu rozpočtovú položku"));
        return false;
    }
    QString text;
    bool zhoda = false;
    for (q->first(); !q->eof(); q->next()) {
        auto v = [&](const char *n) { return q->value(QString::fromLatin1(n)).toString(); };
        const QString kp = v("HSro") + u' ' + v("FKro") + u' ' + v("EKro") + u' ' + v("ANAro") + u' ' + v("ZDROJro") + u' ' + v("PROGro");
        text += kp + u' ' + RIGHTJUSTIFY(v("ICOro").trimmed(), 8) + rt::numberToText(q->value(QStringLiteral("SUMAro")).toDouble(), 14, 2) + u' '
                + v("POPISro").trimmed() + u' ' + v("DATUMro") + u' ' + v("DDro") + u' ' + v("STAVro") + QStringLiteral("\r\n");
        if (rozpisJeRiadku(*q, riadokDokladu(doklad_))) {
            zhoda = true;
            text += QString(37, u'-') + QStringLiteral("\r\n");
        }
    }
    if (check) {
        if (!zhoda)
            OZT(QStringLiteral("Párovanie je blokované"), QStringLiteral("Položky objednávky a faktúry sa nezhodujú"));
        return zhoda;
    }
    INFOPANEL panel(G_SHELL);
    panel.NAPLN(QStringLiteral("Porovnanie rozpočtovej položky objednávky a rozpočtových položiek úhrad faktúry"),
                kluc + u' ' + RIGHTJUSTIFY(doklad_.partner, 8) + QStringLiteral(" - rozpočtová položka objednávky\r\n")
                    + QString(int(kluc.size()) + 49, u'-') + QStringLiteral("\r\n") + text);
    panel.Show();
    return true;
}

bool W_FAKTURY::vybranaFaktura(Faktura &f, const QString &column, const QString &otazka)
{
    if (!zapisPovoleny())
        return false;
    f.idvl = citanie::orezane(podokno->IDVL().toString());
    const bool parovanie = !otazka.isEmpty();
    if (parovanie && !BTNPOLOZKY(true) && !OZNAMOTAZKA(QStringLiteral("Upozornenie"), otazka))
        return false;
    f.drzane = citanie::orezane(podokno->fieldGet(column).toString());
    if (f.idvl.isEmpty()) {
        OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Faktúra nemá vyplnené číslo."));
        return false;
    }
    if (parovanie && doklad_.cislo.isEmpty()) {
        OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Nie je zadané číslo objednávky."));
        return false;
    }
    return true;
}

void W_FAKTURY::BTNPARUJ()
{
    const bool zml = zmluvy();
    const QString column = parovaciStlpec(zml);
    Faktura f;
    if (!vybranaFaktura(f, column, QStringLiteral("Faktúra nemá v TRANS_RO s rovnakou rozpočtovou položkou - chceš naozaj párovať ?")))
        return;
    const QString cislo = doklad_.cislo;
    const QString &drzane = f.drzane;
    const QString &idvl = f.idvl;
    if (!drzane.isEmpty()) {
        if (citanie::rovnake(drzane, cislo)) {
            OZT(QStringLiteral("OZNAM"), (zml ? QStringLiteral("Táto faktúra už je spárovaná so zmluvou číslo: ")
                                              : QStringLiteral("Táto faktúra už je spárovaná s objednávkou číslo: "))
                                             + cislo);
            hotovo(false);
            return;
        }
        if (!otazkaBox(this, QStringLiteral("UPOZORNENIE"),
                       (zml ? QStringLiteral("Vo faktúre je zadané číslo zmluvy: ") : QStringLiteral("Vo faktúre je zadané číslo objednávky: "))
                           + drzane + QStringLiteral(".\nChcete ho zmeniť na číslo ") + cislo + QStringLiteral(" ?"),
                       true)) {
            hotovo(false);
            return;
        }
    }
    if (!zapisParovanie(idvl, column, [&](const QString &) { return cislo; }))
        return; // rolled back; the window stays
    hotovo();
}

void W_FAKTURY::BTNPARUJ1()
{
    Faktura f;
    if (!vybranaFaktura(f, stlpec(), QStringLiteral("Faktúra nemá záznam v TRANS_RO - chceš naozaj párovať ?")))
        return;
    const QString cislo = doklad_.cislo;
    const QString &drzane = f.drzane;
    const QString &idvl = f.idvl;
    // The document is among the invoice's numbers when it is one of its items.
    if (citanie::obsahuje(cislaFaktury(drzane), cislo)) {
        OZT(cislo, QStringLiteral("Úhrada už bola spárovaná s touto objednávkou (zmluvou,rôzne)"));
        return;
    }
    // Added to what is stored at the moment of the write, once.
    if (!zapisParovanie(idvl, stlpec(), [&](const QString &stored) {
            QStringList cisla = cislaFaktury(stored);
            if (!citanie::obsahuje(cisla, cislo))
                cisla << cislo;
            return cisla.join(u',');
        }))
        return;
    hotovo();
}

void W_FAKTURY::BTNPARUJZRUS()
{
    Faktura f;
    if (!vybranaFaktura(f, stlpec()))
        return;
    const QString &drzane = f.drzane;
    const QString &idvl = f.idvl;
    if (otazkaBox(this, QStringLiteral("UPOZORNENIE"),
                  (zmluvy() ? QStringLiteral("Chceš skutočne zrušiť párovanie tejto faktúry so zmluvou číslo ")
                            : QStringLiteral("Chceš skutočne zrušiť párovanie tejto faktúry s objednávkou číslo "))
                      + drzane + QStringLiteral(" ?"),
                  true)) {
        const QString cislo = doklad_.cislo;
        // Only this document leaves the invoice; the other documents it names stay. An
        // invoice that does not name the document loses its whole pairing. An empty column
        // keeps one blank. The document's invoice reference is cleared in the same
        // transaction; the recomputation sets it again from an invoice still paired.
        const QString cfaktury = G_HAS_INVOICE_COLUMN ? QString(QStringLiteral("update ") + doklad_.agenda + G_TABLE_SUFFIX
                                                                + QStringLiteral(" set cfaktury='' where tmst=") + sql::quote(doklad_.tmst))
                                                      : QString();
        const bool ok = zapisParovanie(
            idvl, stlpec(),
            [&](const QString &stored) {
                QStringList cisla = cislaFaktury(stored);
                if (citanie::obsahuje(cisla, cislo))
                    cisla.removeIf([&cislo](const QString &c) { return citanie::rovnake(c, cislo); });
                else
                    cisla.clear();
                return cisla.isEmpty() ? QStringLiteral(" ") : cisla.join(u',');
            },
            cfaktury);
        if (!ok)
            return;
    }
    hotovo();
}

// ---------------------------------------------------------------------------------------
// Internal postings

QString W_FAKTURY::UctPolozka::kde(bool sRiadkom) const
{
    const DruhParu druh = sRiadkom && !idpolro.isEmpty() ? DruhParu::NaRozpis : DruhParu::NaRozpisy;
    return QStringLiteral(" where ") + nazyvaHodnotami(spojParu(druh), {sql::quote(id), porro, sql::quote(idpolro)});
}

bool W_FAKTURY::vybranaPolozka(UctPolozka &p, bool sparovana)
{
    if (!zapisPovoleny())
        return false;
    Control &list = (*this)[QStringLiteral("LSTUCTPOLOZKY")];
    const int r = list.selectedRow();
    if (r < 0) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neoznačená položka"));
        return false;
    }
    p.id = list.cellText(r, QStringLiteral("ID"));
    p.idpolro = list.cellText(r, QStringLiteral("IDPOLRO"));
    p.objed = list.cellText(r, QStringLiteral("OBJED"));
    p.porro = sql::number(list.cellText(r, QStringLiteral("PORRO")).trimmed().toDouble(), 0);
    if (!sparovana || !p.objed.isEmpty())
        return true;
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Položka nie je spárovaná"));
    return false;
}

void W_FAKTURY::BTNPARUJUCT()
{
    UctPolozka p;
    if (!vybranaPolozka(p, false))
        return;
    if (!p.objed.isEmpty()) {
        OZT(p.objed, QStringLiteral("Položka je už spárovaná"));
        return;
    }
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj"));
    const QString kde = p.kde(true);
    // A row that names the posting gets the number; otherwise one row is added. The update
    // comes first, so the posting's rows are locked while the insert tests them.
    const bool ok = zapisUcet({QStringLiteral("update ") + fk() + QStringLiteral(" set ") + parovaciStlpec() + u'=' + sql::quote(doklad_.cislo) + kde,
                               QStringLiteral("insert into ") + fk() + QStringLiteral(" (id, ") + parovaciStlpec()
                                   + QStringLiteral(", porro, idpolro) select ") + sql::quote(p.id)
                                   + QStringLiteral(",") + sql::quote(doklad_.cislo) + QStringLiteral(",") + p.porro + QStringLiteral(",")
                                   + sql::quote(p.idpolro) + QStringLiteral(" where not exists (select 1 from ") + fk() + kde
                                   + QStringLiteral(")")});
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
    if (ok)
        hotovo();
}

void W_FAKTURY::BTNZRUSUCT()
{
    UctPolozka p;
    if (!vybranaPolozka(p, true))
        return;
    // By the journal line: the pairing row of the line goes; without one, the posting's
    // rows that name no line. Of the steps (rows to find, rows to delete) the first whose
    // rows exist deletes; none: the box "... nie je spárovaná ručne". The window closes
    // after both, and stays after a failed query or write.
    const QString kde = p.kde(false);
    const QString riadok = QStringLiteral(" and idpolro=") + sql::quote(p.idpolro);
    const QList<std::pair<QString, QString>> kroky = {
        {kde + QStringLiteral(" and ") + druhParu(DruhParu::NaRozpis) + riadok, kde + riadok},
        {kde + QStringLiteral(" and ") + druhParu(DruhParu::NaRozpisy), kde}};
    for (const auto &[najdi, zmaz] : kroky) {
        auto q = vyberUctov(QStringLiteral(" select * from ") + fk() + najdi);
        if (!q)
            return;
        const bool najdeny = q->recCount() > 0;
        q.reset();
        if (najdeny) {
            if (zapisUcet({QStringLiteral("delete from ") + fk() + zmaz}))
                hotovo();
            return;
        }
    }
    OZT(p.objed, QStringLiteral("Položka nie je spárovaná ručne"));
    hotovo();
}

// ---------------------------------------------------------------------------------------

void parujZRegistra(W_ZAKL &okno)
{
    const ZaklRegister reg = zaklRegisterZOkna(okno);
    if (!vyberDokladZRegistra(reg, false))
        return;
    // The window keeps its own copy of the document: the current-document values change
    // with the next document chosen anywhere.
    const W_FAKTURY::DOKLAD d{reg.agendaOkna(), G_SELECTED_NUMBER.toString(), G_SELECTED_PARTNER, G_SELECTED_TMST,
                              Suma::zCisla(G_SELECTED_AMOUNT, Suma::Doklady), G_SELECTED_HS, G_SELECTED_POL, G_SELECTED_OD, G_SELECTED_SK,
                              G_SELECTED_TR, G_SELECTED_PT, G_SELECTED_UCET, G_SELECTED_ZDROJ, G_SELECTED_KODEU,
                              citanie::orezane(reg.hodnotaPola(QStringLiteral("ICO_RC")).toString())};
    auto *w = new W_FAKTURY(G_SHELL, reg, d);
    w->showWindow();
}
