#include "budget/FinKontrola.h"

#include "budget/SubRozpocet.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/field_spec.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace {

using namespace gui;

constexpr FontSpec SKUPINA{"Microsoft Sans Serif", 8, true};
constexpr FontSpec pevne{"Courier New", 8, false};
constexpr FontSpec sans{"MS Sans Serif", 8, false};
constexpr FontSpec ZALOZKY{"MS Sans Serif", 8, true};
constexpr Color hlavickaText = Color::number(7);
constexpr Color HLAVICKA = Color(128, 128, 128);
constexpr Color vsetkyKody = Color(215, 242, 255);
constexpr Color siva = Color(192, 192, 192);
constexpr Color zvysokFarba = Color(204, 255, 204);
constexpr Color zlta = Color(255, 255, 193);
constexpr Color oznacene = Color(232, 238, 247);
constexpr Options sucet = RightAligned | ReadOnly;

const QString vsetkyStrediska = QStringLiteral("xxxx všetky strediská");
const QString vsetkyProgramy = QStringLiteral("xxxx všetky programy");
const QString vsetkyPolozky = QStringLiteral("xxxx všetky položky");

void skryInfo()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

void CAKAJ(const QString &text)
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(text);
}

void skryCakaj()
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
}

bool STMT(const QString &statement)
{
    return G_SHELL && G_SHELL->STMTEXEC(statement);
}

const char *const totaly[] = {"ROZPOCET", "CERPANIE", "OBJEDNAVKY", "ZMLUVY", "PLATOBNE", "ROZNE", "ZVYSOK"};
const char *const suctoveStlpce[] = {"SRozpocet", "SCerpanie", "SObjednavky", "Szmluvy", "SPlatobne", "SRozne", "Szvysok"};
const char *const kodovePolia[] = {"HS", "OD", "SK", "TR", "PT", "POL", "UCET", "ZDROJ", "PROGRAM"};
const char *const triedenia[] = {"RBTRIEDPROGRAM", "RBTRIEDHS", "RBTRIEDRU", "RBTRIEDCERP_RS", "RBTRIEDZVYSOK"};

} // namespace

// ---------------------------------------------------------------------------------------
// The budget browse

const StlpecOkna W_ROZP_SUBJ::stlpce[18] = {
    {"HS", "HS", 5, nullptr, {}, oznacene},
    {"POL", "pol", 7},
    {"OD", "od", 3},
    {"SK", "s", 2},
    {"TR", "t", 2},
    {"PT", "p", 2},
    {"UCET", "Účet", 8},
    {"ZDROJ", "Zdroj", 6},
    {"KODEU", "Program", 10},
    {"ROZPOCET", "Rozpočet", 12, "SK15", {}, oznacene},
    {"CERPANIE", "Čerpanie", 12, "SK15", {}, oznacene},
    {"OBJEDNAVKY", "Objednávky", 13, "SK15"},
    {"ZMLUVY", "Zmluvy", 12, "SK15"},
    {"PLATOBNE", "Platobné", 11, "SK15"},
    {"ROZNE", "Rôzne", 11, "SK15"},
    {"ZVYSOK", "Zvyšok", 13, "SK15", {}, oznacene},
    {"POPIS", "Popis", 33},
    {"PERC_CERPANIE", "Č.v %", 9, "NUM8_1", {}, oznacene},
};

W_ROZP_SUBJ::W_ROZP_SUBJ(QWidget *owner, int controlId)
    : DataWindow(owner, QStringLiteral("W_ROZP_SUBJ"), {603, 235}, {}, gui::Placement::Placeholder, controlId)
{
    setCaption(QStringLiteral("Rozpočet"));
    pridajStlpce(*browser(), stlpce);
    viewAsBrowse();
}

// ---------------------------------------------------------------------------------------
// The budget page

const ControlSpec SUBROZPOCET::controls[] = {
    // The budget-line list with its caption row, the programme and centre lists.
    {113, "CMBROZPOCET", ComboBox, "", {4, 12, 430, 150}, DropDown | Sorted, {.font = pevne}},
    {114, "TXTPOL", FixedText, "Pol", {8, 3, 30, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {115, "TXTPOPIS", FixedText, "Popis", {39, 3, 179, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {116, "TXTOD", FixedText, "Od", {219, 3, 12, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {117, "TXTSK", FixedText, "Sk", {232, 3, 8, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {118, "TXTTR", FixedText, "Tr", {241, 3, 8, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {119, "TXTPT", FixedText, "Pt", {250, 3, 8, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {120, "TXTHS", FixedText, "HS", {259, 3, 20, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {178, "TXTUCET", FixedText, "Účet", {280, 3, 30, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {121, "TXTHS1", FixedText, "Zdroj", {311, 3, 21, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {122, "TXTHS2", FixedText, "Program", {333, 3, 34, 9}, NoOption, {.textColor = hlavickaText, .background = HLAVICKA}},
    {170, "FIXEDTEXT29", FixedText, "Výber progr.", {442, 4, 44, 9}, RightAligned | AnchorRight},
    {169, "CMBPROGRAM", ComboBox, "", {488, 2, 150, 120}, DropDown | Sorted | AnchorRight},
    {140, "FIXEDTEXT18", FixedText, "Výber HS", {442, 19, 44, 9}, RightAligned | AnchorRight},
    {139, "CMBHS", ComboBox, "", {488, 17, 150, 120}, DropDown | Sorted | AnchorRight},

    // The codes of the chosen budget line.
    {150, "FIXEDTEXT13", FixedText, "Od", {4, 33, 12, 9}, RightAligned},
    {151, "OD", Edit, "", {18, 31, 14, 11}, ReadOnly | Centered, {.background = vsetkyKody}},
    {152, "FIXEDTEXT15", FixedText, "Sk", {36, 33, 12, 9}, RightAligned},
    {153, "SK", Edit, "", {50, 31, 10, 11}, ReadOnly | Centered, {.background = vsetkyKody}},
    {154, "FIXEDTEXT16", FixedText, "Tr", {64, 33, 12, 9}, RightAligned},
    {155, "TR", Edit, "", {78, 31, 10, 11}, ReadOnly | Centered, {.background = vsetkyKody}},
    {156, "FIXEDTEXT17", FixedText, "Pt", {92, 33, 12, 9}, RightAligned},
    {157, "PT", Edit, "", {106, 31, 10, 11}, ReadOnly | Centered, {.background = vsetkyKody}},
    {158, "FIXEDTEXT14", FixedText, "Pol", {120, 33, 14, 9}, RightAligned},
    {159, "POL", Edit, "", {136, 31, 30, 11}, ReadOnly, {.background = vsetkyKody}},
    {160, "FIXEDTEXT12", FixedText, "Hs", {170, 33, 12, 9}, RightAligned},
    {161, "HS", Edit, "", {184, 31, 22, 11}, ReadOnly, {.background = vsetkyKody}},
    {162, "FIXEDTEXT19", FixedText, "Účet", {210, 33, 18, 9}, RightAligned},
    {163, "UCET", Edit, "", {230, 31, 30, 11}, ReadOnly, {.background = vsetkyKody}},
    {164, "FIXEDTEXT20", FixedText, "Zdroj", {264, 33, 22, 9}, RightAligned},
    {165, "ZDROJ", Edit, "", {288, 31, 22, 11}, ReadOnly, {.background = vsetkyKody}},
    {166, "FIXEDTEXT28", FixedText, "Program", {314, 33, 30, 9}, RightAligned},
    {167, "PROGRAM", Edit, "", {346, 31, 34, 11}, ReadOnly, {.background = vsetkyKody}},

    // The browse.
    {104, "ZOZNAM", Placeholder, "", {4, 46, 578, 269}},

    // Filters and sort order.
    {103, "RADIOBUTTONGROUP1", RadioGroup, "Rozpočet", {584, 44, 56, 50}, AnchorRight, {.font = SKUPINA}},
    {100, "RBPRECERP", RadioButton, "Vyčerpaný", {588, 57, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP1", .value = "RBprecerp"}},
    {101, "RBNEVYCERP", RadioButton, "Nevyčerpaný", {588, 68, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP1", .value = "RBNeVycerp"}},
    {102, "RBVSETKY", RadioButton, "Všetky", {588, 79, 50, 10}, AnchorRight, {.group = "RADIOBUTTONGROUP1", .value = "RBVsetky"}},
    {112, "CHKIBAHS", CheckBox, "Iba HS", {588, 97, 50, 10}, AnchorRight},
    {111, "CHKNULROZP", CheckBox, "Nul.rozpočet", {588, 108, 52, 10}, AnchorRight},
    {110, "RADIOBUTTONGROUP3", RadioGroup, "Triedenie", {584, 121, 56, 72}, AnchorRight, {.font = SKUPINA}},
    {107, "RBTRIEDHS", RadioButton, "HS", {588, 134, 50, 10}, AnchorRight, {.group = "RADIOBUTTONGROUP3", .value = "RBTriedHS"}},
    {105, "RBTRIEDCERP_RS", RadioButton, "Čerpanie", {588, 145, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP3", .value = "RBTriedCerp_rs"}},
    {106, "RBTRIEDPROGRAM", RadioButton, "Program", {588, 156, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP3", .value = "RBTriedProgram"}},
    {108, "RBTRIEDRU", RadioButton, "Rozpočet", {588, 167, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP3", .value = "RBTriedRU"}},
    {109, "RBTRIEDZVYSOK", RadioButton, "Zvyšok ", {588, 178, 50, 10}, AnchorRight,
     {.group = "RADIOBUTTONGROUP3", .value = "RBTriedZvysok"}},

    // Commands.
    {147, "BTNPOLOZKY", PushButton, "&Zobraz položky", {586, 198, 54, 16}, Hidden | AnchorRight},
    {142, "BTNNESPUHRADY", PushButton, "&Nespárované úhrady", {586, 216, 54, 22}, Hidden | MultiLineCaption | AnchorRight},
    {143, "BTNVSETKYUHRADY", PushButton, "Všetky ú&hrady", {586, 240, 54, 16}, Hidden | AnchorRight},
    {144, "BTNBADUHRADY", PushButton, "Nesprávne &spárované úhrady", {586, 258, 54, 26}, Hidden | MultiLineCaption | AnchorRight},
    {133, "BTNAKTUALIZUJROZPOCET", PushButton, "&Aktualizácia rozpočtu", {586, 290, 54, 24}, MultiLineCaption | AnchorRight},

    // Totals of the listed lines and their conversion.
    {171, "FIXEDTEXT21", FixedText, "Rozpočet", {4, 318, 80, 9}, Centered | AnchorBottom},
    {172, "FIXEDTEXT22", FixedText, "Čerpanie", {86, 318, 80, 9}, Centered | AnchorBottom},
    {173, "FIXEDTEXT23", FixedText, "Objednávky", {168, 318, 80, 9}, Centered | AnchorBottom},
    {174, "FIXEDTEXT24", FixedText, "Dod.zmluvy", {250, 318, 80, 9}, Centered | AnchorBottom},
    {175, "FIXEDTEXT25", FixedText, "Platobné", {332, 318, 80, 9}, Centered | AnchorBottom},
    {176, "FIXEDTEXT26", FixedText, "Rôzne", {414, 318, 80, 9}, Centered | AnchorBottom},
    {177, "FIXEDTEXT27", FixedText, "Zvyšok", {496, 318, 80, 9}, Centered | AnchorBottom},
    {123, "ROZPOCET", Edit, "", {4, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15", .font = sans}},
    {124, "CERPANIE", Edit, "", {86, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15", .font = sans}},
    {125, "OBJEDNAVKY", Edit, "", {168, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15", .font = sans}},
    {126, "ZMLUVY", Edit, "", {250, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15", .font = sans}},
    {127, "PLATOBNE", Edit, "", {332, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15"}},
    {128, "ROZNE", Edit, "", {414, 328, 80, 12}, sucet | AnchorBottom, {.background = siva, .format = "SK15"}},
    {129, "ZVYSOK", Edit, "", {496, 328, 80, 12}, sucet | Bold | AnchorBottom, {.background = zvysokFarba, .format = "SK15"}},
    {130, "EROZPOCET", Edit, "", {4, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15", .font = sans}},
    {131, "ECERPANIE", Edit, "", {86, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15", .font = sans}},
    {132, "EOBJEDNAVKY", Edit, "", {168, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15", .font = sans}},
    {134, "EZMLUVY", Edit, "", {250, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15", .font = sans}},
    {135, "EPLATOBNE", Edit, "", {332, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15"}},
    {136, "EROZNE", Edit, "", {414, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15"}},
    {137, "EZVYSOK", Edit, "", {496, 342, 80, 12}, sucet | AnchorBottom, {.background = zlta, .format = "SK15"}},
};

SUBROZPOCET::SUBROZPOCET(QWidget *owner, int controlId)
    : DataWindow(owner, QStringLiteral("SUBROZPOCET"), {642, 360})
{
    Q_UNUSED(controlId);
    createControls(controls);
    // Tab walks the page as it reads: the budget line with the programme and centre beside it, the list,
    // then the column at its right from the top.
    static const char *const tabOrder[] = {"CMBROZPOCET", "CMBPROGRAM", "CMBHS", "ZOZNAM", "RBPRECERP",
                                                "RBNEVYCERP", "RBVSETKY", "CHKIBAHS", "CHKNULROZP", "RBTRIEDHS",
                                                "RBTRIEDCERP_RS", "RBTRIEDPROGRAM", "RBTRIEDRU", "RBTRIEDZVYSOK",
                                                "BTNPOLOZKY", "BTNNESPUHRADY", "BTNVSETKYUHRADY", "BTNBADUHRADY",
                                                "BTNAKTUALIZUJROZPOCET"};
    setTabSequence(tabOrder);
    on(QStringLiteral("BUTTONCLICK"), &SUBROZPOCET::BUTTONCLICK);
    on(QStringLiteral("LISTBOXSELECT"), &SUBROZPOCET::LISTBOXSELECT);
    on(QStringLiteral("BTNAKTUALIZUJROZPOCET"), &SUBROZPOCET::BTNAKTUALIZUJROZPOCET);
    on(QStringLiteral("BTNPOLOZKY"), &SUBROZPOCET::BTNPOLOZKY);
    // The payment checks: the method of the budget page's commands in place that the button names.
    const std::pair<const char *, void (PrikazyRozpoctu::*)() const> platby[] = {
        {"BTNNESPUHRADY", &PrikazyRozpoctu::BTNNESPUHRADY},
        {"BTNVSETKYUHRADY", &PrikazyRozpoctu::BTNVSETKYUHRADY},
        {"BTNBADUHRADY", &PrikazyRozpoctu::BTNBADUHRADY}};
    for (const auto &[n, metoda] : platby) {
        const QString name = QLatin1String(n);
        on(name, [this, name, metoda] {
            std::function<void()> prikaz;
            if (const PrikazyRozpoctu *p = NaMieste<PrikazyRozpoctu>::aktualne())
                prikaz = [p, metoda] { (p->*metoda)(); };
            spustiPrikaz(prikaz, *this, name);
        });
    }
    on(QStringLiteral("BTNTLAC"), [this] { BTNTLAC(); });
    viewAsForm();
    ZOZNAM = new W_ROZP_SUBJ(this, 104);
    ZOZNAM->setAnchor(gui::StretchWidth | gui::StretchHeight);
    ZOZNAM->show();
    POSTINIT();
}

SUBROZPOCET::~SUBROZPOCET()
{
    // The browse reads the list's rows: it lets go of them first.
    odviazZoznam();
}

void SUBROZPOCET::POSTINIT()
{
    Window &w = *this;
    G_BUDGET_PAGE_WINDOW = this;
    G_BUDGET_PAGE_SERVER = nullptr;

    stav_.PODMIENKA = podmienkaDruhu(G_RESTRICTION_LIST);
    if (!jeObmedzenieStredisk()) {
        w["CHKIBAHS"].disable();
        w["CMBHS"].disable();
    }

    w["CHKIBAHS"].setChecked(false);
    w["RBTRIEDHS"].setChecked(true);
    w["RBVSETKY"].setChecked(true);
    w["CHKNULROZP"].setChecked(true);
    stav_.ibaHs = false;

    if (!G_EURO)
        for (const char *n : {"EROZPOCET", "ECERPANIE", "EOBJEDNAVKY", "EZMLUVY", "EROZNE", "EPLATOBNE", "EZVYSOK"})
            w[QString::fromLatin1(n)].hide();
    if (G_ACCOUNTING_CONTROL) {
        for (const char *n : {"BTNNESPUHRADY", "BTNVSETKYUHRADY", "BTNBADUHRADY", "BTNPOLOZKY"})
            w[QString::fromLatin1(n)].show();
    } else {
        w["RBPRECERP"].disable();
        w["RBNEVYCERP"].disable();
    }

    // Without accounting control start-up builds no work table: the page makes its own
    // (the refill below fills it), or says once that it cannot and lists nothing.
    if (!pomrozpocetExistuje() && !SERVIS_VYTVOR_POMROZPOCET(false)) {
        OZT(QStringLiteral("Finančná kontrola"),
            QStringLiteral("Pracovná tabuľka rozpočtu ") + G_BUDGET_HELPER_TABLE
                + QStringLiteral(" sa nedá vytvoriť. Skontrolujte pripojenie k databáze a spustite program znova."));
        nieAktualne_ = true;
        prazdnyZoznam();
        return;
    }

    NAPLNCMBHS();
    NAPLNCMBPROGRAM();

    stav_.OBMEDZENIE = G_RESTRICTION_LIST;
    stav_.PROGRAM.clear();

    // The page's figures wait for another workstation's lock in a window that can stop them.
    const CakanieNaDatabazu cakanie(QStringLiteral("Načítanie stránky rozpočtu"), CakanieNaDatabazu::Citanie, this);
    CAKAJ(QStringLiteral("Čakaj pracujem"));
    SUMAROZP();
    skryCakaj();
}

FiltreRozpoctu SUBROZPOCET::filtre() const
{
    const Window &w = *this;
    FiltreRozpoctu f = stav_;
    f.STAV.clear();
    if (w["RBPRECERP"].isChecked())
        f.STAV = QStringLiteral("RBPRECERP");
    else if (w["RBNEVYCERP"].isChecked())
        f.STAV = QStringLiteral("RBNEVYCERP");
    f.nulovyRozpocet = w["CHKNULROZP"].isChecked();
    for (const char *n : triedenia)
        if (w[QString::fromLatin1(n)].isChecked()) {
            f.stlaceneTriedenie = QString::fromLatin1(n);
            break;
        }
    return f;
}

// ---------------------------------------------------------------------------------------
// The list and its totals

void SUBROZPOCET::odviazZoznam()
{
    if (ZOZNAM) {
        if (G_BUDGET_PAGE_SERVER && G_BUDGET_PAGE_SERVER == ZOZNAM->server())
            G_BUDGET_PAGE_SERVER = nullptr;
        ZOZNAM->useSelect(nullptr);
    }
    zoznamSel_.reset();
}

void SUBROZPOCET::prazdnyZoznam()
{
    ZOZNAM->browser()->hide();
    odviazZoznam();
    // An empty list has no totals: the previous list's would stand beside no rows. Figures that
    // could not be brought up to date (a stopped or failed recomputation) show none at all,
    // never zeros a clerk could take for the budget's.
    const QVariant sucet = nieAktualne_ ? QVariant() : QVariant(0.0);
    for (const char *n : totaly) {
        (*this)[QString::fromLatin1(n)].setValue(sucet);
        (*this)[u'E' + QString::fromLatin1(n)].setValue(sucet);
    }
}

void SUBROZPOCET::zviazZoznam(std::unique_ptr<sql::Select> select)
{
    gui::Browse *b = ZOZNAM->browser();
    b->show();
    select->first();
    ZOZNAM->useSelect(select.get());
    zoznamSel_ = std::move(select);
    G_BUDGET_PAGE_SERVER = ZOZNAM->server();
    b->setFocus();
    b->goTop();
}

bool SUBROZPOCET::naplnSucty(const QString &statement)
{
    const auto select = citajRozpocet(statement);
    if (!select)
        return false;
    Window &w = *this;
    for (size_t i = 0; i < std::size(totaly); ++i) {
        const Suma v = Suma::zHodnoty(select->value(QString::fromLatin1(suctoveStlpce[i])), Suma::Doklady);
        w[QString::fromLatin1(totaly[i])].setValue(v.cislo());
        if (G_EURO)
            w[u'E' + QString::fromLatin1(totaly[i])].setValue(ZAOKRDUALSK(v.cislo() * G_EURO_RATE));
    }
    select->close();
    return true;
}

SUBROZPOCET *SUBROZPOCET::REFRESHROZPOCET()
{
    // Figures a failed recompute left are not listed as if they were current.
    if (nieAktualne_) {
        prazdnyZoznam();
        return nullptr;
    }
    // One row per centre: the condition stands for the restriction alone.
    if (stav_.ibaHs && !stav_.OBMEDZENIE.isEmpty())
        stav_.PODMIENKA = podmienkaDruhu(stav_.OBMEDZENIE);
    const FiltreRozpoctu f = filtre();
    return vypisZoznam(zoznamRozpoctu(f), suctyRozpoctu(f), true);
}

SUBROZPOCET *SUBROZPOCET::vypisZoznam(const QString &zoznam, const QString &sucty, bool oznamitPrazdny)
{
    zoznamSql_ = zoznam;
    auto select = citajRozpocet(zoznamSql_);
    if (!select)
        return nullptr;
    if (select->recCount() == 0) {
        if (oznamitPrazdny) {
            monitorStmt(QStringLiteral("Prázdny výber"), zoznamSql_);
            OZT(QStringLiteral("Prázdny výber"), QStringLiteral("V rozpočte nie je žiadny riadok podľa zadaného výberu."));
        }
        select->close();
        prazdnyZoznam();
        return nullptr;
    }
    zviazZoznam(std::move(select));
    if (!naplnSucty(sucty))
        return nullptr;
    return this;
}

SUBROZPOCET *SUBROZPOCET::SUMAROZP()
{
    // The work table from the accounting data and the documents; each step reports its
    // own failure and the next one runs. The remaining-sum commands move the agenda to
    // their own table; the user's agenda comes back afterwards.
    const ZachovajHodnotu agenda(G_AGENDA_TABLE);
    const int zlyhaneDosial = zlyhaneBehy();
    bool aktualne = AKTUALIZUJPOMROZPOCET();
    aktualne = ROZPOCETCERPANIE() && aktualne;
    // Without the orders' remaining-sum command their remaining sums stay as stored: the
    // committed sums made from them are not current.
    if (const auto zvysky = rozsirenia().prikazyTlacidiel.value(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY")))
        zvysky();
    else
        aktualne = false;
    aktualne = AKTUALIZUJOZPR(QStringLiteral("finkontrola")) && aktualne;
    aktualne = ROZPOCETCERPANIE1105() && aktualne;
    // A failed run of the remaining sums (reported where it failed) leaves the committed sums
    // as old as it.
    nieAktualne_ = !aktualne || zlyhaneBehy() != zlyhaneDosial;
    if (nieAktualne_) {
        skryInfo();
        prazdnyZoznam();
        // A run whose wait the clerk stopped has been told once, by the stop's box.
        if (!CakanieNaDatabazu::zastaveneTeraz())
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Rozpočet sa nepodarilo prepočítať, jeho sumy preto nie sú aktuálne a "
                                                              "nezobrazujú sa.\nSkúste Aktualizáciu rozpočtu znova."));
        return nullptr;
    }
    CAKAJ(QStringLiteral("Čakaj"));

    const QString table = G_BUDGET_HELPER_TABLE;
    // perc_cerpanie is numeric(9,1): a line with a tiny budget and a large drawing would
    // overflow it, and on the server the whole update would fail (podielCerpania holds it).
    if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set zvysok=rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne ")
              + QStringLiteral(",perc_cerpanie=") + podielCerpania())) {
        nieAktualne_ = true;
        skryInfo();
        if (G_SHELL)
            G_SHELL->ROLLBACK();
        return nullptr;
    }
    if (!G_SHELL->COMMIT()) {
        skryInfo();
        return nullptr;
    }

    const FiltreRozpoctu f = filtre();
    return vypisZoznam(zoznamPrepoctu(f), suctyPrepoctu(f), false);
}

void SUBROZPOCET::BTNAKTUALIZUJROZPOCET()
{
    const CakanieNaDatabazu cakanie(QStringLiteral("Aktualizácia rozpočtu"), CakanieNaDatabazu::Citanie, this);
    CAKAJ(QStringLiteral("Čakaj pracujem"));
    // The refill covers every line the user may see (it reads the user's restriction,
    // never the page's choice); the page then lists its own choice again. The clerk asked
    // for current figures: every run is made, whatever the change counters say.
    {
        const CelyPrepocet cely;
        SUMAROZP();
    }
    REFRESHROZPOCET();
    skryCakaj();
}

// ---------------------------------------------------------------------------------------
// The lists and the choices in them

bool SUBROZPOCET::naplnZoznam(gui::Control &list, const QString &statement, const QString &all)
{
    const auto select = citajRozpocet(statement);
    if (!select)
        return false;
    list.clearItems();
    for (bool more = select->recCount() > 0 && select->first(); more && !select->eof(); more = select->next())
        list.addItem(select->value(1).toString());
    select->close();
    list.addItem(all);
    list.setValue(all);
    vybrane_[list.name().toUpper()] = all;
    return true;
}

bool SUBROZPOCET::NAPLNCMBHS()
{
    Window &w = *this;
    w["CMBROZPOCET"].clearItems();
    QString centres = QStringLiteral("select hs+' '+nazstr as riadrozp from ") + G_ACCOUNTING_DATABASE
        + QStringLiteral(".dbo.stred where rok=") + sql::quote(G_YEAR);
    if (!G_RESTRICTION_LIST.isEmpty() && jeObmedzenieStredisk())
        centres += QStringLiteral(" and hs in(") + G_RESTRICTION_LIST + u')';
    centres += QStringLiteral(" order by nazstr");
    if (!naplnZoznam(w["CMBHS"], centres, vsetkyStrediska))
        return false;

    return naplnZoznam(w["CMBROZPOCET"], stmtZoznamuRozpoctu(true, QString(), QStringLiteral("pol")), vsetkyPolozky);
}

bool SUBROZPOCET::NAPLNCMBPROGRAM()
{
    Window &w = *this;
    w["CMBROZPOCET"].clearItems();
    const QString programmes = QStringLiteral("select kod+' '+popis as popis from ") + G_ACCOUNTING_DATABASE
        + QStringLiteral(".dbo.pr_program where rok=") + sql::quote(G_YEAR) + QStringLiteral(" order by 1");
    if (!naplnZoznam(w["CMBPROGRAM"], programmes, vsetkyProgramy))
        return false;
    return naplnZoznam(w["CMBROZPOCET"], stmtZoznamuRozpoctu(true, QString(), QStringLiteral("pol")), vsetkyPolozky);
}

bool SUBROZPOCET::overVyber(gui::Control &list, const QString &chosen)
{
    for (int i = 0; i < list.itemCount(); ++i)
        if (list.itemText(i) == chosen) {
            vybrane_[list.name().toUpper()] = chosen;
            return true;
        }
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Zvolená hodnota nie je v zozname: ") + chosen);
    list.setValue(vybrane_.value(list.name().toUpper()));
    return false;
}

void SUBROZPOCET::LISTBOXSELECT(const gui::Event &event)
{
    const QString name = event.name.toUpper();
    if (name != QLatin1String("CMBPROGRAM") && name != QLatin1String("CMBHS") && name != QLatin1String("CMBROZPOCET"))
        return;
    Window &w = *this;
    Control &list = w[name];
    const QString chosen = event.value.toString();
    if (!overVyber(list, chosen))
        return;
    const bool all = chosen.startsWith(QLatin1String("xxxx"));

    if (name == QLatin1String("CMBPROGRAM")) {
        if (all) {
            w["PROGRAM"].setValue(QString());
            stav_.PROGRAM.clear();
        } else {
            stav_.PROGRAM = filterProgramu(chosen.left(7));
        }
        stav_.PODMIENKA = obmedzeniePoPrograme(stav_);
        REFRESHROZPOCET();
        return;
    }

    if (name == QLatin1String("CMBHS")) {
        // The centre list names centres; a restriction of another kind keeps it shut.
        if (!jeObmedzenieStredisk())
            return;
        if (all) {
            stav_.OBMEDZENIE = G_RESTRICTION_LIST;
        } else {
            const QString code = sql::quote(chosen.left(4));
            if (!kodPovoleny(code)) {
                OZT(QStringLiteral("Upozornenie"), QStringLiteral("Stredisko ") + chosen.left(4) + QStringLiteral(" nemáte povolené."));
                list.setValue(vsetkyStrediska);
                vybrane_[name] = vsetkyStrediska;
                return;
            }
            stav_.OBMEDZENIE = code;
        }
        stav_.PODMIENKA = obmedzeniePoStredisku(stav_);
        REFRESHROZPOCET();
        return;
    }

    // A budget line.
    const KodyRozpoctu riadok = KodyRozpoctu::zRiadku(chosen);
    if (all) {
        w["HS"].setValue(QString());
        w["CMBHS"].setValue(vsetkyStrediska);
        vybrane_[QStringLiteral("CMBHS")] = vsetkyStrediska;
        stav_.OBMEDZENIE = G_RESTRICTION_LIST;
        if (jeObmedzenieStredisk())
            w["CMBHS"].enable();
        w["PROGRAM"].setValue(QString());
        w["CMBPROGRAM"].setValue(vsetkyProgramy);
        vybrane_[QStringLiteral("CMBPROGRAM")] = vsetkyProgramy;
        stav_.PROGRAM.clear();
        w["CMBPROGRAM"].enable();
    } else {
        const QString code = riadok.kodObmedzenia();
        w["HS"].setValue(code);
        stav_.OBMEDZENIE = sql::quote(code);
        w["CMBPROGRAM"].setValue(vsetkyProgramy);
        vybrane_[QStringLiteral("CMBPROGRAM")] = vsetkyProgramy;
        w["CMBPROGRAM"].disable();
        w["CMBHS"].setValue(vsetkyStrediska);
        vybrane_[QStringLiteral("CMBHS")] = vsetkyStrediska;
        w["CMBHS"].disable();
    }
    stav_.PODMIENKA = podmienkaDruhu(stav_.OBMEDZENIE);

    for (const char *n : {"OD", "SK", "TR", "PT", "POL", "UCET", "ZDROJ", "PROGRAM"})
        w[QString::fromLatin1(n)].setValue(QString());
    G_SELECTED_OD.clear();
    G_SELECTED_SK.clear();
    G_SELECTED_TR.clear();
    G_SELECTED_PT.clear();
    G_SELECTED_POL.clear();
    G_SELECTED_UCET.clear();
    G_SELECTED_ZDROJ.clear();
    G_SELECTED_KODEU.clear();

    if (!all) {
        G_SELECTED_ITEM_TEXT = riadok.POPIS;
        const struct {
            const QString &code;
            const char *field;
            QString *variable;
            const char *column;
        } codes[] = {
            {riadok.OD, "OD", &G_SELECTED_OD, "od"},          {riadok.SK, "SK", &G_SELECTED_SK, "sk"},
            {riadok.TR, "TR", &G_SELECTED_TR, "tr"},          {riadok.PT, "PT", &G_SELECTED_PT, "pt"},
            {riadok.POL, "POL", &G_SELECTED_POL, "pol"},      {riadok.UCET, "UCET", &G_SELECTED_UCET, "ucet"},
            {riadok.ZDROJ, "ZDROJ", &G_SELECTED_ZDROJ, "zdroj"}, {riadok.KODEU, "PROGRAM", &G_SELECTED_KODEU, "kodeu"},
        };
        for (const auto &c : codes) {
            w[QString::fromLatin1(c.field)].setValue(c.code);
            *c.variable = c.code;
            stav_.PODMIENKA += QStringLiteral(" and ") + QLatin1String(c.column) + QStringLiteral(" =") + sql::quote(c.code);
        }
    }
    REFRESHROZPOCET();
}

void SUBROZPOCET::BUTTONCLICK(const gui::Event &event)
{
    const QString name = event.name.toUpper();
    Window &w = *this;
    if (name == QLatin1String("RBPRECERP") || name == QLatin1String("RBNEVYCERP") || name == QLatin1String("RBVSETKY")
        || name == QLatin1String("CHKNULROZP") || name.contains(QLatin1String("RBTRIED"))) {
        REFRESHROZPOCET();
        return;
    }
    if (name != QLatin1String("CHKIBAHS"))
        return;

    stav_.ibaHs = w["CHKIBAHS"].isChecked();
    if (stav_.ibaHs) {
        w["CMBROZPOCET"].disable();
        w["BTNPOLOZKY"].hide();
    } else {
        w["CMBROZPOCET"].enable();
        if (G_ACCOUNTING_CONTROL)
            w["BTNPOLOZKY"].show();
    }
    if (jeObmedzenieStredisk())
        w["CMBHS"].enable();
    stav_.OBMEDZENIE = G_RESTRICTION_LIST;
    w["CMBHS"].setValue(vsetkyStrediska);
    vybrane_[QStringLiteral("CMBHS")] = vsetkyStrediska;
    w["CMBROZPOCET"].setValue(vsetkyPolozky);
    vybrane_[QStringLiteral("CMBROZPOCET")] = vsetkyPolozky;
    // The programme choice goes with the others: the condition is rebuilt from the
    // restriction alone.
    w["CMBPROGRAM"].setValue(vsetkyProgramy);
    vybrane_[QStringLiteral("CMBPROGRAM")] = vsetkyProgramy;
    w["CMBPROGRAM"].enable();
    stav_.PROGRAM.clear();
    stav_.PODMIENKA = podmienkaDruhu(stav_.OBMEDZENIE);
    for (const char *n : kodovePolia)
        w[QString::fromLatin1(n)].setValue(QString());
    REFRESHROZPOCET();
}

// ---------------------------------------------------------------------------------------
// Drill-down, payment checks and the report

void SUBROZPOCET::BTNPOLOZKY()
{
    // Without a listed line there is nothing to show.
    if (!zoznamSel_ || ZOZNAM->browser()->recCount() == 0)
        return;
    G_SELECTED_OD = LEFTJUSTIFY(ZOZNAM->OD().toString(), 2);
    G_SELECTED_SK = LEFTJUSTIFY(ZOZNAM->SK().toString(), 1);
    G_SELECTED_TR = LEFTJUSTIFY(ZOZNAM->TR().toString(), 1);
    G_SELECTED_PT = LEFTJUSTIFY(ZOZNAM->PT().toString(), 1);
    G_SELECTED_POL = LEFTJUSTIFY(ZOZNAM->POL().toString(), 6);
    G_SELECTED_HS = LEFTJUSTIFY(ZOZNAM->HS().toString(), 4);
    G_SELECTED_UCET = LEFTJUSTIFY(ZOZNAM->UCET().toString(), 6);
    G_SELECTED_ZDROJ = LEFTJUSTIFY(ZOZNAM->ZDROJ().toString(), 4);
    G_SELECTED_KODEU = LEFTJUSTIFY(ZOZNAM->KODEU().toString(), 7);
    if (const PrikazyRozpoctu *p = NaMieste<PrikazyRozpoctu>::aktualne())
        p->POLOZKYOKNO(this, false);
    else
        nedostupne(QStringLiteral("Predpisy a účtovné položky"));
}

bool SUBROZPOCET::BTNTLAC()
{
    if (!G_SHELL)
        return false;
    // The report prints current figures: the page is brought up to date first, every run made.
    BTNAKTUALIZUJROZPOCET();
    // Figures a failed recompute left are not printed as if they were current.
    if (nieAktualne_) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Sumy rozpočtu nie sú aktuálne, zostava sa preto netlačí.\n"
                                                          "Skúste Aktualizáciu rozpočtu znova."));
        return false;
    }
    // PomTlacRozpocet is one table for every user. Its rows are replaced and read by the
    // report in one transaction, so another user's print waits instead of putting its
    // lines (perhaps of centres this user may not see) into this user's report. A failed
    // copy leaves the previous rows.
    if (!STMT(QStringLiteral("delete from PomTlacRozpocet")) || !STMT(kopiaZostavy(stav_)) || !G_READ_CONNECTION) {
        G_SHELL->ROLLBACK();
        return false;
    }

    zoznamSql_ = QStringLiteral("select * from ") + G_BUDGET_HELPER_TABLE;
    {
        sql::Select select(*G_READ_CONNECTION, zoznamSql_);
        select.execute();
        if (!SHOWSELERROR(select, false, false)) {
            G_SHELL->COMMIT();
            OZT(QStringLiteral("Chyba pri čítaní z databázy"),
                QStringLiteral("Pripravený zoznam rozpočtu sa nepodarilo prečítať."));
            return false;
        }
        if (select.recCount() == 0) {
            select.close();
            G_SHELL->COMMIT();
            OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Žiadne úhrady"));
            return false;
        }
        select.close();
    }

    // The report's title and header count for this preview only; the next report starts
    // from the values it found.
    const ZachovajHodnotu nadpis(G_REPORT_TITLE);
    const ZachovajHodnotu hlavicka(G_REPORT_HEADER);
    G_REPORT_TITLE = QStringLiteral("Zostava rozpočtu");
    // The column header a payment check of the page left behind is not this report's.
    G_REPORT_HEADER.clear();
    const QString title = QStringLiteral("Zostava rozpočtu");
    // The preview reads the rows inside the transaction and ends it.
    if (stav_.ibaHs)
        return G_SHELL->prezeranieZostavyZapisu(G_TEMPLATE_DIR + QStringLiteral("\\rozpocet_hs.rpt"), QString(), QString(), title);
    const QString path = G_TEMPLATE_DIR + QStringLiteral("\\rozpocet_pol.rpt");
    if (!QFileInfo::exists(os::mapPath(path))) {
        if (!G_SHELL->COMMIT())
            return false;
        OZT(QStringLiteral("Chyba"), QStringLiteral("Zostava ") + path + QStringLiteral(" sa nenašla"));
        return false;
    }
    return G_SHELL->prezeranieZostavyZapisu(path, QString(), QString(), title);
}

// ---------------------------------------------------------------------------------------
// The window

const ControlSpec FINKONTROLA::controls[] = {
    {100, "TabControl1", TabControl, "", {0, 0, 660, 380}, StretchWidth | StretchHeight, {.font = ZALOZKY}},
};

FINKONTROLA::FINKONTROLA(QWidget *owner, int controlId, gui::DataServer *server)
    : DataWindow(owner, QStringLiteral("FINKONTROLA"), {664, 386})
{
    Q_UNUSED(controlId);
    createControls(controls);
    setCaption(QStringLiteral("Finančná kontrola"));
    setMenu(OBJEDMENU::items());
    setToolBar(OBJEDMENU::toolbar());
    setAccelerators(OBJEDMENU_ACCELERATOR::items());
    setContextMenu(SHELLCONTMENU::items());
    // "PDF" of the shared menu belongs to the register window.
    disableCommand(6785);

    on(QStringLiteral("RÔZNE_DOPREDU"), &FINKONTROLA::RÔZNE_DOPREDU);
    on(QStringLiteral("RÔZNE_SPÄŤ"), &FINKONTROLA::RÔZNE_SPÄŤ);
    on(QStringLiteral("RÔZNE_ZAČIATOK"), &FINKONTROLA::RÔZNE_ZAČIATOK);
    on(QStringLiteral("RÔZNE_KONIEC"), &FINKONTROLA::RÔZNE_KONIEC);
    on(QStringLiteral("_TLAČ"), &FINKONTROLA::_TLAČ);
    on(QStringLiteral("_KONIEC"), &FINKONTROLA::_KONIEC);
    on(QStringLiteral("TABSELECT"), &FINKONTROLA::TABSELECT);
    on(QStringLiteral("TLACPDF"), [] {});

    if (server)
        use(server);
    viewAsForm();
    if (mdiFrame())
        mdiFrame()->resize(mdiFrame()->sizeHint().expandedTo(designSize()));

    strana_ = new SUBROZPOCET(this, 0);
    Control &tab = (*this)["TabControl1"];
    tab.addPage(QStringLiteral("SUBROZPOCET"), QStringLiteral("Rozpočet"), strana_);
    tab.selectPage(QStringLiteral("SUBROZPOCET"));
    // The list's columns are declared wider than the place the form gives the list: the
    // window opens as much wider, so that no column is cut or hidden behind a scroll bar.
    // No wider than the shell's area, though: its right side and close box stay in sight, and
    // the list scrolls the columns it cannot show.
    if (mdiFrame())
        if (const int sirsie = sirkaNaStlpce(); sirsie > 0) {
            int sirka = mdiFrame()->width() + sirsie;
            // An area not yet shown has no size of its own to go by.
            if (QMdiArea *plocha = mdiFrame()->mdiArea(); plocha && plocha->isVisible())
                sirka = qMax(mdiFrame()->width(), qMin(sirka, plocha->viewport()->width()));
            mdiFrame()->resize(sirka, mdiFrame()->height());
        }
    // The keys go to the list when the window is shown: Down and Enter work at once.
    if (strana_->ZOZNAM)
        strana_->ZOZNAM->browser()->setFocus(Qt::OtherFocusReason);
}

int FINKONTROLA::sirkaNaStlpce() const
{
    if (!strana_ || !strana_->ZOZNAM)
        return 0;
    gui::Browse *b = strana_->ZOZNAM->browser();
    const int potrebna = b->horizontalHeader()->length() + 2 * b->frameWidth()
                         + (b->verticalHeader()->isVisible() ? b->verticalHeader()->sizeHint().width() : 0)
                         + b->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, b);
    return potrebna - strana_->ZOZNAM->width();
}

gui::DataWindow *FINKONTROLA::zoznamStrany() const
{
    if (!strana_ || (*this)["TabControl1"].currentPage().compare(QLatin1String("SUBROZPOCET"), Qt::CaseInsensitive) != 0)
        return nullptr;
    if (!strana_->ZOZNAMSEL())
        return nullptr;
    return strana_->ZOZNAM;
}

void FINKONTROLA::RÔZNE_DOPREDU()
{
    if (gui::DataWindow *z = zoznamStrany())
        z->browser()->skip(1);
}

void FINKONTROLA::RÔZNE_SPÄŤ()
{
    if (gui::DataWindow *z = zoznamStrany())
        z->browser()->skip(-1);
}

void FINKONTROLA::RÔZNE_ZAČIATOK()
{
    if (gui::DataWindow *z = zoznamStrany())
        z->browser()->goTop();
}

void FINKONTROLA::RÔZNE_KONIEC()
{
    if (gui::DataWindow *z = zoznamStrany())
        z->browser()->goBottom();
}

void FINKONTROLA::_TLAČ()
{
    if (strana_ && (*this)["TabControl1"].currentPage().compare(QLatin1String("SUBROZPOCET"), Qt::CaseInsensitive) == 0)
        strana_->BTNTLAC();
}

void FINKONTROLA::_KONIEC() { closeWindow(); }

// With its one page the selection never changes after the window is built.
void FINKONTROLA::TABSELECT(const gui::Event &event) { Q_UNUSED(event); }

void registrujFinKontrolu()
{
    rozsirenia().FINKONTROLA = [](QWidget *owner) -> QWidget * { return new FINKONTROLA(owner); };
}
