// A change another workstation made meanwhile: the question that names what the other
// changed, by the captions a clerk knows, and the stored document taken into the open form
// with the clerk's own changes kept.

#include "orders/DokladoveOkno.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoZaznam.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace gui;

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

void DokladoveOkno::ukazZmenyMedzitym(const QString &tabulka, const QString &kluc, const QString &sprava)
{
    // What the other changed, from the row as it is stored now.
    sql::Select ulozeny(*G_READ_CONNECTION, QStringLiteral("select * from ") + tabulka +
                                                QStringLiteral(" where tmst=") + sql::quote(kluc));
    ulozeny.execute();
    if (!SHOWSELERROR(ulozeny, false, false))
        return;
    if (ulozeny.recCount() == 0) {
        OZT(QStringLiteral("Chyba"), sprava);
        return;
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
}
