#include "orders/DokladoveOkno.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace gui;

namespace {

// The crown-equivalent block, hidden when the office does not convert.
const char *const eurBlok[] = {"BOXEUR", "EP_DAN", "EUHRFAKT", "EZVYSP_DAN", "TXTEP_DAN", "TXTEUHRFAKT", "TXTEZVYSP_DAN"};
// The headings of the budget-line combo's columns, shown with the combo.
const char *const hlavicky[] = {"TXTPOPIS", "TXTOD", "TXTSK", "TXTTR", "TXTPT", "TXTPOL", "TXTHS"};

// The commands "O&K" and "&Návrat" of the edit menu.
constexpr int prikazOk = 26624;
constexpr int prikazNavrat = 26623;

} // namespace

QString doklad::lg(bool on) { return sql::quote(on ? QStringLiteral(".T.") : QStringLiteral(".F.")); }

void doklad::hodnotyPoli(HodnotyRiadku &v, const gui::DataWindow &form, std::initializer_list<const char *> stlpce,
                         bool orez)
{
    for (const char *stlpec : stlpce) {
        const QString pole = form.fieldGet(QString::fromLatin1(stlpec).toUpper()).toString();
        v.nastav(QLatin1String(stlpec), sql::quote(orez ? pole.trimmed() : pole));
    }
}

void doklad::kodyZPoli(HodnotyRiadku &v, const gui::DataWindow &form)
{
    hodnotyPoli(v, form, {"od", "sk", "tr", "pt", "pol", "hs", "ucet", "zdroj"}, false);
}

QString doklad::dt(const QVariant &value)
{
    const QDate d = value.toDate();
    return sql::quote(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, u' '));
}

QDate doklad::datumZTextu(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")); }

int doklad::rok() { return G_YEAR.toInt(); }

QString doklad::zvysokPoZmene(double amount)
{
    return QStringLiteral("round(") + sql::number(rt::round(amount, 2), 2) + QStringLiteral("-isnull(uhrfakt,0),2)");
}

DokladoveOkno::DokladoveOkno(Otvorenie o, const DRUH &druh, std::span<const gui::ControlSpec> controls)
    : DataWindow(o.owner, QString::fromLatin1(druh.meno), druh.rozmer, FontSpec{"MS Shell Dlg", 8, false}),
      reg_(std::move(o.reg)), row_(std::move(o.row)), druh_(druh), oprava_(QString::fromUtf8(druh.oprava))
{
    createControls(controls);
    setCaption(QString::fromUtf8(druh.titulok));
    setEnterMovesToNext(true);
    if (o.server)
        use(o.server);

    on("BTNCISADRIES", [this] { BTNCISADRIES(); });
    on("OBJOK", &DokladoveOkno::OBJOK);
    on("OBJOPUSTIŤ", &DokladoveOkno::OBJOPUSTIŤ);
    on("LISTBOXSELECT", &DokladoveOkno::LISTBOXSELECT);
    on("EDITFOCUSCHANGE", &DokladoveOkno::EDITFOCUSCHANGE);
    on("PREVALIDATE", &DokladoveOkno::PREVALIDATE);
    onEvent("ZAKAZZAPISU", [this](const gui::Event &e) { ZAKAZZAPISU(e.value.toBool()); });
}

DokladoveOkno::~DokladoveOkno() = default;

QString DokladoveOkno::text(const char *name) const { return (*this)[QLatin1String(name)].text(); }
double DokladoveOkno::num(const QString &name) const { return fieldGet(name).toDouble(); }

// The forms name their table with the working year alone, as the schema creates it.
QString DokladoveOkno::tabulka() const { return tabulkaAgendy(agenda()); }

void DokladoveOkno::zatvor()
{
    closed_ = true;
    closeWindow();
}

// ---------------------------------------------------------------------------------------
// Set-up

void DokladoveOkno::POSTINIT()
{
    viewAsForm();
    mode_ = reg_ ? reg_->ZISTICIJENOVY() : QString();
    if (mode_.isEmpty()) {
        OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Neznámy stav"));
        return;
    }
    setMenu(OBJEDITMENU::items());
    setToolBar(OBJEDITMENU::toolbar());
    // Escape is "Návrat", with its question.
    setEscapeCommand(prikazNavrat);
    // The crown-equivalent block, where the form has one.
    if (!G_EURO)
        for (const char *name : eurBlok)
            if (Control *c = control(QLatin1String(name)))
                c->hide();
    predNacitanim();
    setBackground(Color(190, 190, 190));
    setCaption(oprava_);
    if (mode_ == u"novy") {
        NAPLNEMPTY();
    } else if (row_) {
        // What a change will be made on: the stored row as it was loaded.
        if (mode_ == u"zmena")
            verzia_ = verziaRiadku(*row_);
        NAPLN(*row_);
        if (druh_.prepocet)
            PREPOCETDANE();
    }
    if (!poNacitani())
        return;
    if (mode_ == u"zmena")
        stavPoli(nacitane_, nacitanePopisy_);
    // A read-only user, and a row opened from the deleted documents (whose update would
    // find no live row to take the change), can look and type but not save.
    if (lenNaCitanie())
        disableCommand(prikazOk);
    if (!G_ADDRESS_BOOK)
        (*this)[QStringLiteral("ICO_RC")].hide();
}

bool DokladoveOkno::lenNaCitanie() const { return G_READ_ONLY_USER || (reg_ && !reg_->mozeZapisovat()); }

void DokladoveOkno::enablePolia(std::initializer_list<const char *> names)
{
    if (G_ADDRESS_BOOK)
        (*this)[QStringLiteral("ICO_RC")].setReadOnly(false);
    for (const char *name : names)
        (*this)[QLatin1String(name)].setReadOnly(false);
    (*this)[QStringLiteral("CMBROZP")].show();
    // Without a budget the combo's codes and their headings stay hidden.
    if (!BEZROZPOCTU())
        for (const char *name : hlavicky)
            (*this)[QLatin1String(name)].show();
}

// ---------------------------------------------------------------------------------------
// The budget line

QString DokladoveOkno::podmienkaRozpoctu() const { return QStringLiteral(" and rozpocet>0"); }

DokladoveOkno::ZOZNAM DokladoveOkno::zoznamRiadkov() const
{
    ZOZNAM z;
    z.podmienka = podmienkaRozpoctu();
    return z;
}

std::optional<QStringList> hodnotyZoznamu(const QString &statement, const QString &stlpec)
{
    const std::unique_ptr<sql::Select> sel = vyberNaSpojeni(G_READ_CONNECTION, statement);
    if (!sel) {
        if (G_NOTICE_WINDOW)
            G_NOTICE_WINDOW->hide();
        return std::nullopt;
    }
    QStringList hodnoty;
    if (sel->recCount() > 0)
        for (sel->first(); !sel->eof(); sel->next())
            hodnoty << sel->value(stlpec).toString();
    sel->close();
    return hodnoty;
}

bool DokladoveOkno::NAPLNCMBROZP()
{
    const ZOZNAM z = zoznamRiadkov();
    if (!z.naplnit)
        return true;
    Control &combo = (*this)[QStringLiteral("CMBROZP")];
    if (druh_.pripravRozpocet && !druh_.pripravRozpocet())
        return false;
    const QString stmt = stmtZoznamuRozpoctu(z.pracovna, z.podmienka, z.poradie);

    const std::optional<QStringList> riadky = hodnotyZoznamu(stmt, QStringLiteral("riadrozp"));
    if (!riadky)
        return false;
    bool maMimo = false;
    for (const QString &r : *riadky) {
        combo.addItem(r);
        if (r.left(6) == u"999999")
            maMimo = true;
    }
    if (z.mimoRozpoctu && (!z.pracovna || !maMimo))
        combo.addItem(QStringLiteral("999999 ") + LEFTJUSTIFY(QStringLiteral("Nerozpočtová položka"), 40) +
                      QStringLiteral("          9999    "));
    return true;
}

QString DokladoveOkno::naplnKody(sql::Select &row, QString *popisRiadku)
{
    const auto str = [&row](const char *name) { return row.value(QLatin1String(name)).toString(); };
    OD(str("od"));
    SK(str("sk"));
    TR(str("tr"));
    PT(str("pt"));
    POL(str("pol"));
    HS(str("hs"));
    UCET(str("ucet"));
    ZDROJ(str("zdroj"));
    PROGRAM(str("kodeu"));
    const QString od = OD().toString(), sk = SK().toString(), tr = TR().toString(), pt = PT().toString(),
                  pol = POL().toString(), hs = HS().toString(), ucet = UCET().toString(), zdroj = ZDROJ().toString(),
                  program = PROGRAM().toString();
    const QVariant najdeny = NAPLNPOPIS(od, sk, tr, pt, pol, hs, ucet, zdroj, program);
    QString popis = najdeny.typeId() == QMetaType::Bool ? QString() : najdeny.toString();
    if (popis.trimmed().isEmpty()) {
        // A stored whole line gives its description.
        const QString ulozeny = str("cmbRozp");
        popis = ulozeny.startsWith(LEFTJUSTIFY(pol, 6) + u' ') ? ulozeny.mid(7, 40) : ulozeny;
    }
    if (popisRiadku)
        *popisRiadku = popis;
    return riadokRozpoctu(pol, popis, od, sk, tr, pt, hs, ucet, zdroj, program);
}

void DokladoveOkno::nastavRiadok(const QString &riadok)
{
    // An office without a budget charges the non-budget line whatever the combo shows.
    if (BEZROZPOCTU()) {
        POL(QStringLiteral("999999"));
        HS(QStringLiteral("9999"));
        return;
    }
    const KodyRozpoctu v = KodyRozpoctu::zRiadku(riadok);
    OD(v.OD);
    SK(v.SK);
    TR(v.TR);
    PT(v.PT);
    POL(v.POL);
    HS(v.HS);
    UCET(v.UCET);
    ZDROJ(v.ZDROJ);
    PROGRAM(v.KODEU);
}

void DokladoveOkno::LISTBOXSELECT(const gui::Event &event)
{
    if (event.name.toUpper() != u"CMBROZP")
        return;
    nastavRiadok(CMBROZP().toString());
    (*this)[QStringLiteral("DATVYSTAV")].setFocus();
}

// ---------------------------------------------------------------------------------------
// Editing

void DokladoveOkno::prepocitajEur()
{
    if (!G_EURO)
        return;
    EP_DAN(ZAOKRDUALSK(num("P_DAN") * G_EURO_RATE));
    EUHRFAKT(ZAOKRDUALSK(num("UHRFAKT") * G_EURO_RATE));
    EZVYSP_DAN(ZAOKRDUALSK(num("ZVYSP_DAN") * G_EURO_RATE));
}

double DokladoveOkno::PREPOCETDANE()
{
    ZVYSP_DAN(rt::round(num("P_DAN") - num("UHRFAKT"), 2));
    prepocitajEur();
    return num("P_DAN");
}

void DokladoveOkno::PREVALIDATE(const gui::Event &event)
{
    if (caption() != oprava_ || saving_)
        return;
    // The control being left is the one the event names; the last focus gain stands in
    // only when the event names none.
    if (event.control)
        G_LAST_FOCUS_FIELD = event.control->name();
    PREPOCETDANE();
    lZmena_ = true;
    // A box in front took the keys (the question of "Návrat" after a name was typed): the
    // lookup does not open over it. The field's text stays a change, looked up when the
    // clerk leaves the field within the form.
    if (QWidget *box = QApplication::activeModalWidget(); box && box->isVisible() && box != window()
        && !isAncestorOf(box)) {
        if (event.control)
            event.control->setModified(true);
        return;
    }
    // The hook runs for an edit the user changed; a supplier field starts its lookup.
    const QString pole = G_LAST_FOCUS_FIELD.toLower();
    if (pole == u"rodcis" && !RODCIS().toString().trimmed().isEmpty())
        BTNCISADRIES();
    else if (pole == u"ico_rc" && !ICO_RC().toString().trimmed().isEmpty())
        BTNCISADRIES(QString(), QStringLiteral("ico"));
    else if (pole == u"priezvisko" && !PRIEZVISKO().toString().trimmed().isEmpty())
        BTNCISADRIES(QStringLiteral("priezv"));
    if (druh_.prazdnaAdresa && RODCIS().toString().trimmed().isEmpty() &&
        PRIEZVISKO().toString().trimmed().isEmpty()) {
        ULICA(QStringLiteral(" "));
        PSCMESTO(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(QStringLiteral(" "));
    }
}

void DokladoveOkno::EDITFOCUSCHANGE(const gui::Event &event)
{
    if (event.gotFocus && event.control)
        G_LAST_FOCUS_FIELD = event.control->name();
}

// ---------------------------------------------------------------------------------------
// Supplier

void DokladoveOkno::hladanyDodavatel(const QString &byName, const QString &byIco, QString &meno, QString &ico) const
{
    ico = (G_ADDRESS_BOOK ? ICO_RC() : RODCIS()).toString().trimmed();
    meno = PRIEZVISKO().toString().trimmed();
    if (byName.toLower() == u"priezv")
        ico.clear();
    if (byIco.toLower() == u"ico")
        meno.clear();
}

void DokladoveOkno::BTNCISADRIES(const QString &byName, const QString &byIco)
{
    QString meno, ico;
    hladanyDodavatel(byName, byIco, meno, ico);
    ukazAdresar(meno, ico);
}

void DokladoveOkno::ukazAdresar(const QString &meno, const QString &ico)
{
    if (G_ADDRESS_BOOK) {
        W_ADRESAR picker(this, meno, nullptr, ico);
        picker.showModal();
    } else {
        W_ADRBRO picker(this, meno, nullptr, ico);
        picker.showModal();
    }
}

void DokladoveOkno::PRENOSADRESY(const QStringList &v)
{
    const auto at = [&v](int i) { return i < v.size() ? v.at(i) : QString(); };
    RODCIS(at(0));
    ICO_RC(at(5));
    PRIEZVISKO(at(1));
    ULICA(at(2));
    (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(at(2));
    (*this)[QStringLiteral("NAZOVULICA")].show();
    PSCMESTO(at(3));
    (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(at(3));
    (*this)[QStringLiteral("NAZOVPSC")].show();
    PRAV(at(4) == u"P");
    (*this)[QLatin1String(druh_.poAdrese)].setFocus();
}

void DokladoveOkno::NASTAVFOCUS(const QString &where)
{
    if (where == u"cislo")
        (*this)[QStringLiteral("CISLO")].setFocus();
    else if (where == u"rodcis")
        (*this)[QStringLiteral("RODCIS")].setFocus();
}

// ---------------------------------------------------------------------------------------
// Saving and leaving

namespace {

// The checks put in place of the system's, by agenda.
QHash<QString, KontrolaRozpoctu> &nahradyKontroly()
{
    static QHash<QString, KontrolaRozpoctu> nahrady;
    return nahrady;
}

} // namespace

void nahradKontroluRozpoctu(const QString &agenda, KontrolaRozpoctu kontrola)
{
    nahradyKontroly().insert(agenda, std::move(kontrola));
}

void obnovKontroluRozpoctu(const QString &agenda) { nahradyKontroly().remove(agenda); }

void kontrolujDoklad(gui::Window *form, const QVariant &tmst, double amount)
{
    if (auto *doklad = dynamic_cast<DokladoveOkno *>(form))
        doklad->kontrolujRozpocet(tmst, amount);
}

void DokladoveOkno::kontrolujRozpocet(const QVariant &tmst, double amount)
{
    verdikt_ = overRozpocet(RiadokRozpoctu::vybrany(), {agenda(), tmst.toString(), amount}, *G_WRITE_CONNECTION);
    ZAKAZZAPISU(verdikt_->zakaz);
}

InaKontrola DokladoveOkno::kontrolaFormulara()
{
    // The system's check: the routine runs it on the line of the row written.
    if (!nahradyKontroly().contains(agenda()))
        return {};
    // A check put in place for the agenda answers through ZAKAZZAPISU.
    return [this](const RiadokRozpoctu &, const KontrolovanyDoklad &doklad, std::optional<VerdiktRozpoctu> *verdikt) {
        const bool zakaz = ZAKAZANE(doklad.tmst.isEmpty() ? QVariant() : QVariant(doklad.tmst), doklad.suma);
        *verdikt = std::exchange(verdikt_, std::nullopt);
        return zakaz;
    };
}

QString DokladoveOkno::vysledokZapisu(const VerdiktZapisu &verdikt)
{
    // The check's dialog shows once the transaction has ended; it shows what was stored.
    ukazVerdikt(this, verdikt);
    verdikt_.reset();
    lZakazZapisu_ = verdikt.stav == VerdiktZapisu::Zamietnuty;
    switch (verdikt.stav) {
    case VerdiktZapisu::Ulozeny:
        return verdikt.kluc;
    case VerdiktZapisu::Zamietnuty:
        return QStringLiteral("BAD");
    case VerdiktZapisu::Neulozeny:
        break;
    }
    return QString();
}

QString DokladoveOkno::vlozDoklad(const QString &, const std::function<QString(const QString &kluc)> &insert, bool kontrola,
                                  const std::function<bool(const QString &kluc)> &dalsie)
{
    ZapisPenazi z;
    z.agenda = agenda();
    z.kontrola = kontrola;
    z.inaKontrola = kontrolaFormulara();
    z.coSaCaka = QStringLiteral("Zápis nového dokladu");
    z.zapis = [&]() -> QString {
        const QString key = G_SHELL->vlozNovyRiadok(insert);
        if (key.isEmpty() || (dalsie && !dalsie(key)))
            return QString();
        return key;
    };
    return vysledokZapisu(zapisPenazi(z));
}

bool dokladChyba(const QString &tabulka, const QString &kluc, const QString &sprava)
{
    sql::Select sel(*G_WRITE_CONNECTION, QStringLiteral("select pocet=count(*) from ") + tabulka +
                                             QStringLiteral(" where tmst=") + sql::quote(kluc));
    sel.execute();
    if (!SHOWSELERROR(sel, false, false))
        return true;
    const int pocet = sel.value(QStringLiteral("pocet")).toInt();
    sel.close();
    if (pocet > 0)
        return false;
    OZT(QStringLiteral("Chyba"), sprava);
    return true;
}

std::optional<qlonglong> dalsieCisloDokladu(sql::Connection &connection, const QString &stmt, qlonglong *ine)
{
    sql::Select sel(connection, stmt);
    sel.execute();
    if (!SHOWSELERROR(sel, false, false)) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Číslo nového dokladu sa nepodarilo zistiť."));
        return std::nullopt;
    }
    const QVariant max = sel.value(QStringLiteral("maxcislo"));
    if (ine)
        *ine = sel.value(QStringLiteral("inecisla")).toLongLong();
    sel.close();
    return (max.isValid() && !max.isNull()) ? qlonglong(rt::round(max.toDouble(), 0)) + 1 : 1;
}

bool DokladoveOkno::ZAKAZANE(const QVariant &tmst, double amount)
{
    lZakazZapisu_ = false;
    verdikt_.reset();
    const double suma = rt::round(amount, 2);
    const auto nahrada = nahradyKontroly().constFind(agenda());
    if (nahrada == nahradyKontroly().cend()) {
        kontrolujRozpocet(tmst, suma);
    } else if (*nahrada) {
        (*nahrada)(this, tmst, suma);
    } else {
        // A check put in place and left empty checks nothing: the save is refused.
        OZT(QStringLiteral("Chyba pri overovaní v rozpočte"),
            QStringLiteral("Kontrola v rozpočte nie je nastavená - zápis nie je vykonaný."));
        lZakazZapisu_ = true;
    }
    return lZakazZapisu_;
}

QString DokladoveOkno::zmenenyMedzitym(const QStringList &zmeny) const
{
    const QString kto = textAgendy(agenda(), {{"objednavky", "Objednávku"}, {"dod_zmluvy", "Zmluvu"}, {"platobne", "Poukaz"}},
                                   QStringLiteral("Doklad"));
    return kto + QStringLiteral(" medzitým zmenil iný používateľ - zmena nie je zapísaná.\n") + zmeny.join(u'\n')
           + QStringLiteral("\n\nPrevziať uložený stav do formulára? Vaše zmeny v poliach, ktoré iný používateľ "
                            "nezmenil, zostanú; zmenu potom zapíšte znova cez OK.");
}

namespace {

// A stored value as the question shows it: trimmed, a long text cut.
QString ukazHodnotu(const QVariant &v)
{
    if (rt::isNil(v))
        return QStringLiteral("(prázdne)");
    QString t = v.toString().trimmed();
    if (t.isEmpty())
        return QStringLiteral("(prázdne)");
    if (t.size() > 40)
        t = t.left(40) + QStringLiteral("...");
    return u'"' + t + u'"';
}

bool jePole(const Control *c)
{
    switch (c->kind()) {
    case gui::Edit:
    case gui::MultiLineEdit:
    case gui::ComboBox:
    case gui::CheckBox:
    case gui::RadioButton:
        return !c->name().isEmpty();
    default:
        return false;
    }
}

} // namespace

namespace {

// The captions of the document tables' columns, as the forms label their fields.
struct PopisStlpca {
    const char *stlpec;
    const char *popis;
};
constexpr PopisStlpca popisyStlpcov[] = {
    {"rodcis", "Dodávateľ (číslo v adresári)"}, {"ico_rc", "IČO / RČ"}, {"priezvisko", "Názov"},
    {"ulica", "Ulica"}, {"pscmesto", "PSČ, mesto"}, {"ks", "Konštantný symbol"}, {"prav", "Právn. osoba"},
    {"cislo", "Číslo"}, {"datvystav", "Dátum vystavenia"}, {"predmet", "Predmet"}, {"p_dan", "Suma"},
    {"pozn", "Poznámka"}, {"od", "Oddiel"}, {"sk", "Skupina"}, {"tr", "Trieda"}, {"pt", "Podtrieda"},
    {"pol", "Položka"}, {"hs", "Stredisko"}, {"ucet", "Účet"}, {"zdroj", "Zdroj"}, {"kodeu", "Program"},
    {"cmbrozp", "Položka rozpočtu"}, {"dodlehota", "Dodacia lehota"}, {"chktextova", "Textová objednávka"},
    {"textovacast", "Text objednávky"}, {"korekcia", "Korekcia"}, {"mesiacplnenia", "Mesiac plnenia"},
    {"vystavovatel", "Vystavovateľ"}, {"location", "Scan"}, {"chkzverejnit", "Zverejnené"},
    {"idzverejnene", "Zverejnenie"}, {"datzverej", "Dátum zverejnenia"}, {"cmbvybavuje", "Vybavuje"},
    {"cmbodberatel", "Odberateľ"}, {"chkbezdph", "Bez DPH"}, {"zmluva", "Zmluva"}, {"stavobehu", "Stav obehu"},
    {"dico", "IČO DPH"}, {"platndo", "Platné do"}, {"splkalendar", "Splátkový kalendár"},
    {"pocetsplatok", "Počet splátok"}, {"chksplatky", "Splátky"}, {"zvys_splatne", "Splatné"},
    {"druhplatby", "Druh platby"}, {"mnozstvo11", "Množstvo spolu"},
};
// Numbered columns: the caption and the line's number.
constexpr PopisStlpca popisyRiadkov[] = {
    {"predmet", "Predmet"}, {"mnozstvo", "Množstvo"}, {"mj", "MJ"}, {"jcena", "Jedn. cena"}, {"spolu", "Spolu"},
    {"splzvys", "Zvyšok splátky"}, {"datspl", "Dátum splátky"}, {"spl", "Splátka"},
};

} // namespace

QString DokladoveOkno::popisStlpca(const QString &stlpec) const
{
    const QString s = stlpec.toLower();
    for (const PopisStlpca &p : popisyStlpcov)
        if (s == QLatin1String(p.stlpec))
            return QString::fromUtf8(p.popis);
    for (const PopisStlpca &p : popisyRiadkov) {
        const QLatin1String zaklad(p.stlpec);
        bool cislo = false;
        const int riadok = s.startsWith(zaklad) ? s.mid(zaklad.size()).toInt(&cislo) : 0;
        if (cislo)
            return QString::fromUtf8(p.popis) + u' ' + QString::number(riadok);
    }
    // A field of the form's own: the caption of its check box.
    if (Control *c = control(stlpec.toUpper()); c && c->kind() == gui::CheckBox && !c->caption().isEmpty())
        return QString(c->caption()).remove(u'&');
    return QStringLiteral("Ďalší údaj dokladu");
}

void DokladoveOkno::doPopredia()
{
    if (QMdiSubWindow *frame = mdiFrame(); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    takeKeyboard();
}

void DokladoveOkno::stavPoli(QHash<QString, QVariant> &hodnoty, QHash<QString, QString> &popisy) const
{
    hodnoty.clear();
    popisy.clear();
    for (Control *c : allControls()) {
        if (jePole(c))
            hodnoty.insert(c->name(), c->kind() == gui::CheckBox || c->kind() == gui::RadioButton
                                          ? QVariant(c->isChecked())
                                          : c->value());
        else if (c->kind() == gui::FixedText && !c->name().isEmpty())
            popisy.insert(c->name(), c->caption());
    }
}

void DokladoveOkno::prevezmiUlozeny(sql::Select &row)
{
    QHash<QString, QVariant> moje;
    QHash<QString, QString> mojePopisy;
    stavPoli(moje, mojePopisy);
    // The load fills the budget-line list again.
    (*this)[QStringLiteral("CMBROZP")].clearItems();
    const bool ukladanie = saving_;
    saving_ = true;
    NAPLN(row);
    if (druh_.prepocet)
        PREPOCETDANE();
    QHash<QString, QVariant> ulozene;
    QHash<QString, QString> ulozenePopisy;
    stavPoli(ulozene, ulozenePopisy);
    // A field the clerk changed keeps his value where the other left it as loaded.
    for (auto it = moje.cbegin(); it != moje.cend(); ++it) {
        const QVariant nacitana = nacitane_.value(it.key());
        if (it.value() == nacitana || ulozene.value(it.key()) != nacitana)
            continue;
        Control &c = (*this)[it.key()];
        if (c.kind() == gui::CheckBox || c.kind() == gui::RadioButton)
            c.setChecked(it.value().toBool());
        else
            c.setValue(it.value());
    }
    for (auto it = mojePopisy.cbegin(); it != mojePopisy.cend(); ++it) {
        const QString nacitany = nacitanePopisy_.value(it.key());
        if (it.value() != nacitany && ulozenePopisy.value(it.key()) == nacitany)
            (*this)[it.key()].setCaption(it.value());
    }
    // The amounts kept and taken are worked out together.
    if (druh_.prepocet)
        PREPOCETDANE();
    saving_ = ukladanie;
    verzia_ = verziaRiadku(row);
    nacitane_ = ulozene;
    nacitanePopisy_ = ulozenePopisy;
    lZmena_ = true;
}

QString DokladoveOkno::zapisZmenu(const QString &tabulka, const QString &kluc, const QString &priradenia,
                             const QString &sprava, const std::function<bool()> &dalsie, bool kontrola)
{
    ZapisPenazi z;
    z.agenda = agenda();
    z.kluc = kluc;
    z.kontrola = kontrola;
    z.inaKontrola = kontrolaFormulara();
    z.coSaCaka = QStringLiteral("Zápis zmeny dokladu");
    z.zapis = [&]() -> QString {
        // The change is made on the row as the form loaded it: a row another workstation
        // deleted or changed since is refused, never overwritten.
        switch (overVerziu(tabulka, kluc, verzia_)) {
        case StavDokladu::Chyba:
            return QString();
        case StavDokladu::Zmazany:
            G_SHELL->ROLLBACK();
            OZT(QStringLiteral("Chyba"), sprava);
            return QString();
        case StavDokladu::Zmeneny: {
            G_SHELL->ROLLBACK();
            // What the other changed, from the row as it is stored now.
            sql::Select ulozeny(*G_READ_CONNECTION, QStringLiteral("select * from ") + tabulka +
                                                        QStringLiteral(" where tmst=") + sql::quote(kluc));
            ulozeny.execute();
            if (!SHOWSELERROR(ulozeny, false, false))
                return QString();
            if (ulozeny.recCount() == 0) {
                OZT(QStringLiteral("Chyba"), sprava);
                return QString();
            }
            QStringList poradie;
            for (int i = 1; i <= ulozeny.fieldCount(); ++i)
                poradie << ulozeny.fieldName(i).toLower();
            const VerziaDokladu teraz = verziaRiadku(ulozeny);
            QStringList zmeny;
            for (const QString &stlpec : zmeneneStlpce(verzia_, teraz, poradie))
                zmeny << QStringLiteral("  ") + popisStlpca(stlpec) + QStringLiteral(": ")
                             + ukazHodnotu(verzia_.value(stlpec)) + QStringLiteral(" -> ") + ukazHodnotu(teraz.value(stlpec));
            // The register shows the document as it is stored now.
            if (reg_)
                reg_->METREFRES(kluc);
            if (otazkaBox(owner(), QStringLiteral("Upozornenie"), zmenenyMedzitym(zmeny), true))
                prevezmiUlozeny(ulozeny);
            // The clerk goes on in the form: it is in front with the keys, whatever window the
            // refresh or the question left active, so its keys reach no command of the register.
            doPopredia();
            return QString();
        }
        case StavDokladu::Nezmeneny:
            break;
        }
        if (!G_SHELL->STMTEXEC(QStringLiteral("update ") + tabulka + QStringLiteral(" set ") + priradenia +
                               QStringLiteral(" where tmst=") + sql::quote(kluc)))
            return QString();
        if (dalsie && !dalsie())
            return QString();
        return kluc;
    };
    // The routine counts the changed row as it is now written, with its paid and remaining
    // sums worked out from the accounting rows (never those the form loaded), inside the
    // write's transaction: another workstation's change of the same line waits for its end
    // and then counts this one.
    const QString vysledok = vysledokZapisu(zapisPenazi(z));
    if (!vysledok.isEmpty() && vysledok != u"BAD")
        zmenaZapisana();
    return vysledok;
}

void DokladoveOkno::OBJOK()
{
    if (saving_ || closed_ || mode_.isEmpty() || !isCommandEnabled(prikazOk))
        return;
    // The field the user is still in counts as left: the balance is worked out and a
    // lookup starts before the checks, as on Tab, so a command from the menu or the tool
    // bar saves what the form shows.
    dokonciRozpisanePole();
    const QString mode = reg_ ? reg_->ZISTICIJENOVY() : mode_;
    // A refused or failed save keeps the form and what the user typed, and leaving it
    // afterwards still asks.
    if (!kontroluj())
        return;

    // The balance stored is the one of the amounts stored.
    if (druh_.prepocet)
        PREPOCETDANE();
    G_SELECTED_POL = POL().toString();
    G_SELECTED_HS = HS().toString();
    // Without a budget the rest of the line keeps what the last save with one wrote.
    if (!BEZROZPOCTU()) {
        G_SELECTED_OD = OD().toString();
        G_SELECTED_SK = SK().toString();
        G_SELECTED_TR = TR().toString();
        G_SELECTED_PT = PT().toString();
        G_SELECTED_UCET = UCET().toString();
        G_SELECTED_ZDROJ = ZDROJ().toString();
        G_SELECTED_KODEU = PROGRAM().toString();
        G_SELECTED_ITEM_TEXT = CMBROZP().toString().mid(7, 40);
    }
    // The budget check sums the other documents of the form's own agenda, whatever window
    // set the agenda last; the caller's agenda comes back when the save ends.
    const ZachovajHodnotu agendaVolajuceho(G_AGENDA_TABLE);
    G_AGENDA_TABLE = agenda();

    const bool zmena = lZmena_;
    lZmena_ = false;
    saving_ = true;
    // A copy is a new document: it never overwrites the document it was made from.
    const QString result = (mode == u"novy" || mode == u"kopia") ? prikazInsert() : prikazUpdate();
    saving_ = false;
    if (result.isEmpty() || result.toUpper() == u"BAD") {
        lZmena_ = zmena;
        return;
    }
    lZmena_ = false;
    if (reg_) {
        if (druh_.vsetkyRiadky)
            reg_->NASTAVVSETKYCMB();
        reg_->METREFRES(result);
    }
    zatvor();
    if (reg_)
        reg_->klavesnicaZoznamu();
}

bool DokladoveOkno::kontroluj()
{
    // A field holding what its format refuses (an impossible date, a text that is no number,
    // an amount too wide for its field) is not saved as empty or as 0.
    for (Control *c : allControls())
        if (c->kind() == Edit && (c->fieldSpec().isDate() || (c->fieldSpec().isNumeric() && !c->isReadOnly()))) {
            const QString chyba = c->validationError();
            if (!chyba.isEmpty()) {
                OZT(QStringLiteral("Chyba"), chyba);
                c->setFocus();
                return false;
            }
        }
    const auto chyba = [](const char *caption, const char *text) {
        OZT(QString::fromUtf8(caption), QString::fromUtf8(text));
        return false;
    };
    if (text("PRIEZVISKO").trimmed().isEmpty())
        return chyba("Chyba", "Nezadaný názov");
    if (text("RODCIS").trimmed().isEmpty())
        return chyba("Chyba", "Dodávateľ neexistuje v číselníku adries");
    if (!BEZROZPOCTU() && CMBROZP().toString().trimmed().isEmpty())
        return chyba("UPOZORNENIE", "Nezadaná položka z rozpočtu!");
    if (!kontrolaPoli())
        return false;
    const QDate vystav = DATVYSTAV().toDate();
    if (vystav.isValid() && vystav < QDate(2000, 1, 1)) {
        OZT(QStringLiteral("Dátum vystavenia:") + vystav.toString(QStringLiteral("dd.MM.yyyy")),
            QStringLiteral("Neplatný dátum vystavenia"));
        return false;
    }
    return kontrolaUlozenia();
}

Control *DokladoveOkno::rozpisanePole() const
{
    for (Control *c : allControls())
        if ((c->kind() == Edit || c->kind() == MultiLineEdit) && c->hasFocus() && c->isModified())
            return c;
    return nullptr;
}

void DokladoveOkno::dokonciRozpisanePole()
{
    Control *c = rozpisanePole();
    if (!c)
        return;
    c->setModified(false);
    gui::Event e = eventOf(c);
    e.changed = true;
    dispatch(QStringLiteral("PREVALIDATE"), e);
}

void DokladoveOkno::OBJOPUSTIŤ()
{
    // Text typed into the field still being edited is a change too.
    if (lZmena_ || rozpisanePole()) {
        // The form's owner is the shell window. Yes throws the typing away: Enter alone keeps it.
        if (!otazkaBox(owner(), QStringLiteral("Varovanie"), QStringLiteral("Chceš skutočne návrat bez zápisu ?"), false))
            return;
        if (G_SHELL)
            G_SHELL->ROLLBACK();
    }
    zatvor();
}
