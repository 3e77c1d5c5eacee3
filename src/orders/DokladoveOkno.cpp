/*
 * Holds what the document forms have in common; the DRUH value given to the constructor carries
 * the texts and options in which they differ. POSTINIT asks the register for the mode, fills the
 * fields and works out the amounts. After that each edit passes through PREVALIDATE, which
 * recalculates, marks the form as changed in lZmena_ and may open the supplier lookup. The budget
 * combo works through fixed-width lines that are built from codes and cut into codes again.
 * Leaving goes through pustitBezZapisu, which asks when something was changed, while closed_ keeps
 * the question from coming twice.
 */
#include "orders/DokladoveOkno.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QApplication>
#include <QDate>

using namespace gui;

namespace {

// The crown-equivalent block, hidden when the office does not convert.
const char *const eurBlok[] = {"BOXEUR", "EP_DAN", "EUHRFAKT", "EZVYSP_DAN", "TXTEP_DAN", "TXTEUHRFAKT", "TXTEZVYSP_DAN"};
// The headings of the budget-line combo's columns, shown with the combo.
const char *const hlavicky[] = {"TXTPOPIS", "TXTOD", "TXTSK", "TXTTR", "TXTPT", "TXTPOL", "TXTHS"};

// The command "&Návrat" of the edit menu.
constexpr int prikazNavrat = 26623;

} // namespace

// Logical values enter the statements as the quoted texts .T. and .F., not as numbers.
QString doklad::lg(bool on) { return sql::quote(on ? QStringLiteral(".T.") : QStringLiteral(".F.")); }

void doklad::hodnotyPoli(HodnotyRiadku &v, const gui::DataWindow &form, std::initializer_list<const char *> stlpce,
                         bool orez)
{
    // The form's field is looked up in upper case, while the column keeps the name as given. Every
    // value goes in as quoted text.
    for (const char *stlpec : stlpce) {
        const QString pole = form.fieldGet(QString::fromLatin1(stlpec).toUpper()).toString();
        v.nastav(QLatin1String(stlpec), sql::quote(orez ? citanie::orezane(pole) : pole));
    }
}

void doklad::kodyZPoli(HodnotyRiadku &v, const gui::DataWindow &form)
{
    // The codes are not trimmed, so any blanks the fields hold are kept.
    hodnotyPoli(v, form, {"od", "sk", "tr", "pt", "pol", "hs", "ucet", "zdroj"}, false);
}

QString doklad::dt(const QVariant &value)
{
    // A missing or invalid date becomes ten blanks, the width of a written date, and not NULL.
    const QDate d = value.toDate();
    return sql::quote(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, u' '));
}

// Text that does not fit the pattern gives an invalid QDate, which the caller has to test for.
QDate doklad::datumZTextu(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")); }

int doklad::rok() { return G_YEAR.toInt(); }

QString doklad::zvysokPoZmene(const Suma &amount)
{
    // The subtraction is left to the server, so it uses the paid amount in the row at that moment
    // rather than the one on the form. With an amount of 100 and 30 paid the result is 70; a NULL
    // paid amount counts as 0 and leaves 100.
    return QStringLiteral("round(") + amount.zaokruhlena(Suma::Doklady).text() + QStringLiteral("-isnull(uhrfakt,0),2)");
}

// Only `reg` and `row` are moved out of `o`, so `o.server` can still be used in the body.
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

Suma DokladoveOkno::suma(const QString &name, int desatinne) const { return Suma::zCisla(num(name), desatinne); }

// The forms name their table with the working year alone, as the schema creates it.
QString DokladoveOkno::tabulka() const { return tabulkaAgendy(agenda()); }

void DokladoveOkno::zatvor()
{
    // Must be set before closeWindow: queryClose reads it and would otherwise ask about unsaved
    // changes again.
    closed_ = true;
    closeWindow();
}

// ---------------------------------------------------------------------------------------
// Set-up

void DokladoveOkno::POSTINIT()
{
    viewAsForm();
    // Without a register there is no mode, and the form stops at the warning with neither menu nor
    // data. Of the modes, "novy" starts an empty document, while "zmena" also records the row's
    // version and the loaded field values.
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
    // PREVALIDATE works only while the caption equals oprava_. Any other caption therefore also
    // switches off recalculation, change tracking and the supplier lookup.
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
    // A false result ends the set-up here, so the steps below are not reached.
    if (!poNacitani())
        return;
    // Comes after poNacitani, so that the recorded state includes what that step put into the
    // fields.
    if (mode_ == u"zmena")
        stavPoli(nacitane_, nacitanePopisy_);
    // A read-only user, and a row opened from the deleted documents (whose update would
    // find no live row to take the change), can look and type but not save.
    if (lenNaCitanie())
        disableCommand(prikazOk);
    // Without the address book RODCIS is the number the supplier is searched by, as
    // hladanyDodavatel shows.
    if (!G_ADDRESS_BOOK)
        (*this)[QStringLiteral("ICO_RC")].hide();
}

// A form without a register counts as writable unless the user is read-only.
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
    // The other members keep the defaults of ZOZNAM; only the condition is set here.
    ZOZNAM z;
    z.podmienka = podmienkaRozpoctu();
    return z;
}

// No value means the select failed, an empty list that it found no rows; callers must keep the two
// apart.
std::optional<QStringList> hodnotyZoznamu(const QString &statement, const QString &stlpec)
{
    const std::unique_ptr<sql::Select> sel = vyberNaSpojeni(G_READ_CONNECTION, statement);
    if (!sel) {
        // The notice would otherwise stay on the screen after the failure.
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

// False means that the preparation or the select failed. Lines are added without clearing the
// combo, so a second call would list them twice.
bool DokladoveOkno::NAPLNCMBROZP()
{
    const ZOZNAM z = zoznamRiadkov();
    if (!z.naplnit)
        return true;
    Control &combo = (*this)[QStringLiteral("CMBROZP")];
    // The preparation is optional, but where there is one it has to succeed before the select
    // runs.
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
    // The non-budget line is left out only when a working list already brought one. It has the
    // code in six characters, a blank, the description padded to 40, then the remaining codes.
    // KodyRozpoctu::zRiadku cuts a chosen line up again, so the widths must hold.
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
    // Read back from the fields, so the lookup and the finished line use the codes as the form
    // holds them, not as the select returned them.
    const QString od = OD().toString(), sk = SK().toString(), tr = TR().toString(), pt = PT().toString(),
                  pol = POL().toString(), hs = HS().toString(), ucet = UCET().toString(), zdroj = ZDROJ().toString(),
                  program = PROGRAM().toString();
    const QVariant najdeny = NAPLNPOPIS(od, sk, tr, pt, pol, hs, ucet, zdroj, program);
    // A result of type Bool carries no description and is treated as an empty one.
    QString popis = najdeny.typeId() == QMetaType::Bool ? QString() : najdeny.toString();
    if (popis.trimmed().isEmpty()) {
        // A stored whole line gives its description.
        const QString ulozeny = str("cmbRozp");
        // When the stored text opens with this line's code, six characters and a blank, the
        // description is the 40 characters from position 7. Any other stored text is taken whole
        // as the description.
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
        // Only these two codes are written; the others keep what they had.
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
    // The event comes from the form's other lists too, and those must not touch the budget codes.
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
    // Each amount is converted and rounded separately, and the remainder is read from ZVYSP_DAN,
    // which must be up to date by then.
    EP_DAN(ZAOKRDUALSK(num("P_DAN") * G_EURO_RATE));
    EUHRFAKT(ZAOKRDUALSK(num("UHRFAKT") * G_EURO_RATE));
    EZVYSP_DAN(ZAOKRDUALSK(num("ZVYSP_DAN") * G_EURO_RATE));
}

double DokladoveOkno::PREPOCETDANE()
{
    // Set before prepocitajEur, which converts it. With P_DAN 150 and UHRFAKT 50 the remainder is
    // 100 and the method returns 150; a payment above the amount gives a negative remainder.
    ZVYSP_DAN((suma(QStringLiteral("P_DAN"), Suma::Databaza) - suma(QStringLiteral("UHRFAKT"), Suma::Databaza)).zaokruhlena(Suma::Doklady).cislo());
    prepocitajEur();
    return num("P_DAN");
}

void DokladoveOkno::PREVALIDATE(const gui::Event &event)
{
    // Nothing typed counts as a change while a save is running or the form does not carry its
    // editing caption.
    if (caption() != oprava_ || saving_)
        return;
    // The control being left is the one the event names; the last focus gain stands in
    // only when the event names none.
    if (event.control)
        G_LAST_FOCUS_FIELD = event.control->name();
    PREPOCETDANE();
    // This flag is what later makes pustitBezZapisu ask before the form closes.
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
    // RODCIS searches with both number and name. A new ICO_RC drops the name and a new PRIEZVISKO
    // drops the number, so the old supplier's other value does not narrow the search.
    if (pole == u"rodcis" && !citanie::prazdne(RODCIS().toString()))
        BTNCISADRIES();
    else if (pole == u"ico_rc" && !citanie::prazdne(ICO_RC().toString()))
        BTNCISADRIES(QString(), QStringLiteral("ico"));
    else if (pole == u"priezvisko" && !PRIEZVISKO().toString().trimmed().isEmpty())
        BTNCISADRIES(QStringLiteral("priezv"));
    // With neither number nor name there is no supplier left for the address to belong to. The
    // fields and their captions get a single blank, not an empty text.
    if (druh_.prazdnaAdresa && citanie::prazdne(RODCIS().toString()) &&
        PRIEZVISKO().toString().trimmed().isEmpty()) {
        ULICA(QStringLiteral(" "));
        PSCMESTO(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(QStringLiteral(" "));
    }
}

void DokladoveOkno::EDITFOCUSCHANGE(const gui::Event &event)
{
    // Losing the focus leaves the name alone, so PREVALIDATE can still fall back on the last field
    // entered.
    if (event.gotFocus && event.control)
        G_LAST_FOCUS_FIELD = event.control->name();
}

// ---------------------------------------------------------------------------------------
// Supplier

void DokladoveOkno::hladanyDodavatel(const QString &byName, const QString &byIco, QString &meno, QString &ico) const
{
    // The number comes from ICO_RC with the address book and from RODCIS without it. Both results
    // go out through the reference parameters.
    ico = citanie::orezane((G_ADDRESS_BOOK ? ICO_RC() : RODCIS()).toString());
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
    // Either picker runs modally, and nothing is read from it after it closes; PRENOSADRESY is the
    // method that fills the address fields.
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
    // The list is read by position: 0 RODCIS, 1 PRIEZVISKO, 2 ULICA, 3 PSCMESTO, 4 the mark for
    // PRAV, 5 ICO_RC. A position past the end reads as empty, so a short list clears those fields.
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

// Finds the text field that has the focus and holds typing PREVALIDATE has not yet dealt with.
// Null when there is none.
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
    // Cleared before the dispatch, not after it: PREVALIDATE may set the mark again when a box
    // stands in front, and that must last.
    c->setModified(false);
    gui::Event e = eventOf(c);
    // The event is made to look like the user leaving a changed field, so the usual recalculation
    // and lookup run without the focus moving.
    e.changed = true;
    dispatch(QStringLiteral("PREVALIDATE"), e);
}

// ---------------------------------------------------------------------------------------
// Leaving

bool DokladoveOkno::pustitBezZapisu()
{
    // Text typed into the field still being edited is a change too.
    if (lZmena_ || rozpisanePole()) {
        // The form's owner is the shell window. Yes throws the typing away: Enter alone keeps it.
        if (!otazkaBox(owner(), QStringLiteral("Varovanie"), QStringLiteral("Chceš skutočne návrat bez zápisu ?"), false))
            return false;
        // Reached only after a Yes; an unchanged form leaves without a question and without a
        // rollback.
        if (G_SHELL)
            G_SHELL->ROLLBACK();
    }
    return true;
}

void DokladoveOkno::OBJOPUSTIŤ()
{
    if (pustitBezZapisu())
        zatvor();
}

bool DokladoveOkno::queryClose()
{
    // Closed by the form itself (after "Návrat" or a save): asked already, or nothing to lose.
    if (closed_)
        return true;
    if (!pustitBezZapisu())
        return false;
    // Records the consent, so that another close request does not ask again.
    closed_ = true;
    return true;
}

// True means trouble: the select failed, or no row carries this tmst. False means the row was
// found.
bool dokladChyba(const QString &tabulka, const QString &kluc, const QString &sprava)
{
    // Asked on the writing connection, which also sees its own changes before they are committed.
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
