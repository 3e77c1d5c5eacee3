/*
 * Runs the register window of one agenda: a form of filters, sort buttons and commands around a
 * child browse that lists the documents. Construction builds the controls, creates the browse and
 * lets POSTINIT hide or show what settings and rights allow. A change of filter or order leads to
 * METREFRES, which takes the controls' state from filtre, recomputes the sums, runs the list query
 * and hands the result to the browse. zoznamSel_ owns the rows the browse reads, so the browse has
 * to be switched over before that object is freed. Several globals, such as G_AGENDA_TABLE and
 * G_REGISTER_FILTER, are shared with code outside the window, which is why it keeps its own
 * agenda_.
 */
#include "register/ZaklOkno.h"

#include "budget/SubRozpocet.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/PrepocetPriZmene.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "admin/W_Kody.h"
#include "platform/gui/browse.h"
#include "platform/gui/field_spec.h"
#include "platform/gui/menu.h"
#include "platform/sql/sql.h"
#include "register/FarbyBuniek.h"
#include "register/ZaklOknoFilter.h"
#include "register/ZaklOknoVymaz.h"
#include "register/ZaklOknoZaznam.h"
#include "register/ZaklOknoZostava.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using namespace gui;

constexpr FontSpec tucnePismo{"Microsoft Sans Serif", 8, true};
constexpr FontSpec arial{"Arial", 8, false};
constexpr FontSpec mono{"Courier New", 8, false};
constexpr Color headText = Color::number(7);
constexpr Color headBack = Color(128, 128, 128);
constexpr Color c4 = Color::number(4);
constexpr Color c0 = Color::number(0);
constexpr Color lightBlue = Color(215, 242, 255);

constexpr Options B = AnchorBottom;
constexpr Options br = AnchorBottomRight;

} // namespace

// The form of the register (dialog units of "MS Shell Dlg" 8). The classification edits
// take digits only, up to their length.
// The Alt letters are the window's own, each once, in every agenda and view; the shell's
// orders keep Alt+O beside the register, as a clerk is used to from the shell, so "Korekcia",
// which writes, underlines its last letter (and "Tlač prednosta", shown with it, another).
const ControlSpec W_ZAKL::controls[] = {
    {100, "BTNNOVY", PushButton, "&Nová", {76, 288, 36, 21}, B},
    {101, "BTNZMENA", PushButton, "Zm&ena", {112, 288, 36, 21}, B},
    {102, "BTNVYMAZ", PushButton, "&Výmaz", {148, 288, 36, 21}, B},
    {103, "GROUPBOX2", GroupBox, " Obdobie ", {4, 0, 74, 36}},
    {104, "ZOZNAM", Placeholder, "", {4, 96, 748, 184}},
    {105, "SUMA", Edit, "", {236, 295, 60, 12}, Bold | RightAligned | B | ReadOnly,
     {.textColor = c4, .format = "SK14", .font = tucnePismo}},
    {106, "FIXEDTEXT8", FixedText, "Deň", {12, 11, 28, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {107, "FIXEDTEXT22", FixedText, "Mesiac", {44, 11, 28, 9}, Centered,
     {.textColor = headText, .background = headBack}},
    {108, "MESIAC", ComboBox, "", {44, 22, 29, 150}, DropDownList | Sorted},
    {109, "DEN", ComboBox, "", {12, 22, 29, 240}, DropDownList | Sorted},
    {110, "BTNTLAC", PushButton, "Tlač objedn&ávky", {464, 288, 43, 21}, MultiLineCaption | br},
    {111, "CMBROZP", ComboBox, "", {84, 22, 420, 108}, DropDown, {.font = mono}},
    {112, "GROUPBOX3", GroupBox, " Rozpočet ", {80, 0, 428, 36}},
    {113, "FIXEDTEXT23", FixedText, "Položka    Popis", {84, 11, 80, 9}, NoOption,
     {.textColor = headText, .background = headBack}},
    {114, "FIXEDTEXT24", FixedText, "         Od  Sk Tr  Pt    HS Účet        Zdroj    Program ", {256, 11, 164, 9},
     RightAligned, {.textColor = headText, .background = headBack}},
    {115, "STRED", CheckBox, "Strediská", {8, 66, 44, 12}},
    {116, "BTNFILTER", PushButton, "", {8, 45, 21, 20}, NoOption,
     {.tooltip = "Nový filter / Pridaj filter", .image = "IMGFILTER"}},
    {117, "BTNFILTERZRUS", PushButton, "", {32, 45, 21, 20}, NoOption, {.tooltip = "Zruš filter", .image = "IMGZRUSFILTER"}},
    {118, "FILTER", RadioGroup, "Filter", {4, 36, 504, 56}, NoOption, {.textColor = c0}},
    {119, "BTNASC", PushButton, "", {632, 7, 16, 28}, NoOption, {.tooltip = "Zotrieď vzostupne", .image = "IMGASC"}},
    {120, "BTNDESC", PushButton, "", {632, 36, 16, 29}, NoOption, {.tooltip = "Zotrieď zostupne", .image = "IMGDESC"}},
    {121, "TRIEDENIE1", RadioGroup, "", {628, 0, 24, 70}, NoOption, {.textColor = c0}},
    {122, "BTNPARUJ", PushButton, "&Párovanie", {4, 288, 36, 21}, B},
    {123, "BTNVSETKYUHRADY", PushButton, "Všetky ú&hrady", {634, 288, 37, 21}, MultiLineCaption | br},
    {124, "BTNNESPARUHRADY", PushButton, "Ne&spár. úhrady", {597, 288, 37, 21}, MultiLineCaption | br},
    {125, "BTNKOREKCIA", PushButton, "Korekci&a", {40, 288, 36, 21}, B},
    {126, "RBVYMAZANE", CheckBox, "V&ymazané", {8, 77, 48, 12}},
    {127, "BTNPOLOZKYZAKL", PushButton, "Po&ložky", {672, 288, 30, 21}, MultiLineCaption | br},
    {128, "ESUMA", Edit, "", {536, 73, 10, 13}, Bold | RightAligned | Hidden | ReadOnly, {.format = "SK14", .font = tucnePismo}},
    {129, "SUMAUHRAD", Edit, "", {300, 295, 60, 12}, Bold | RightAligned | B | ReadOnly,
     {.textColor = c4, .format = "SK14", .font = tucnePismo}},
    {130, "ZOSTATOK", Edit, "", {364, 295, 60, 12}, Bold | RightAligned | B | ReadOnly,
     {.textColor = c4, .format = "SK14", .font = tucnePismo}},
    {131, "GROUPBOX4", GroupBox, "      Suma                  Uhradené               Zostatok", {232, 286, 192, 26}, B},
    {132, "ESUMAUHRAD", Edit, "", {512, 73, 12, 13}, Bold | RightAligned | Hidden | ReadOnly,
     {.format = "SK14", .font = tucnePismo}},
    {133, "EZOSTATOK", Edit, "", {524, 73, 12, 13}, Bold | RightAligned | Hidden | ReadOnly,
     {.format = "SK14", .font = tucnePismo}},
    {134, "RADIOBUTTONGROUP4", RadioGroup, "Zoradenie", {508, 0, 120, 70}},
    {135, "RBZAPIS", RadioButton, "Zápis", {512, 11, 48, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbZAPIS"}},
    {136, "RBDATUM", RadioButton, "Dát. vystavenia", {564, 11, 61, 11}, NoOption,
     {.group = "RADIOBUTTONGROUP4", .value = "rbDATUM"}},
    {137, "RBSUMA", RadioButton, "Suma", {512, 25, 48, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbSUMA"}},
    {138, "RBICO", RadioButton, "IČO / RČ", {564, 25, 52, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbICO"}},
    {139, "RBMENO", RadioButton, "Meno", {512, 40, 48, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbMENO"}},
    {140, "RBCISLO", RadioButton, "Číslo", {564, 40, 48, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbCislo"}},
    {141, "RBHS", RadioButton, "Hs", {512, 55, 24, 11}, NoOption, {.group = "RADIOBUTTONGROUP4", .value = "rbHS"}},
    {142, "RBPROGRAM", RadioButton, "Program", {564, 55, 48, 11}, NoOption,
     {.group = "RADIOBUTTONGROUP4", .value = "rbProgram"}},
    {143, "RBVSETKY", RadioButton, "Všetky", {68, 77, 40, 11}, NoOption, {.group = "FILTER", .value = "RBVsetky"}},
    {144, "RBCIASTOCNE", RadioButton, "Čiastočne uhradené", {68, 66, 80, 11}, NoOption,
     {.group = "FILTER", .value = "RBCiastocne"}},
    {145, "RBNEZVEREJNENE", RadioButton, "Nezverejnené", {144, 55, 60, 11}, Hidden,
     {.group = "FILTER", .value = "RBnezverejnene"}},
    {146, "RBZVEREJNENE", RadioButton, "Zverejnené", {144, 44, 48, 11}, Hidden,
     {.group = "FILTER", .value = "RBzverejnene"}},
    {147, "RBNEVYFAKT", RadioButton, "Neuhradené", {68, 55, 56, 11}, NoOption, {.group = "FILTER", .value = "RBNevyfakt"}},
    {148, "RBVYFAKT", RadioButton, "Uhradené", {68, 44, 48, 11}, NoOption, {.group = "FILTER", .value = "RBVyfakt"}},
    {149, "BTNZVEREJNIT", PushButton, "Zverejnenie ob&jednávky", {508, 288, 43, 21}, MultiLineCaption | br},
    {150, "BTNZRUSZVEREJNIT", PushButton, "Zrušenie zverejnen&ia", {552, 288, 43, 21}, MultiLineCaption | br},
    {151, "RBNEFAKTUROVANE", RadioButton, "Nefakturované", {144, 77, 60, 11}, Hidden,
     {.group = "FILTER", .value = "RBnefakturovane"}},
    {152, "RBFAKTUROVANE", RadioButton, "Fakturované", {144, 66, 60, 11}, Hidden,
     {.group = "FILTER", .value = "RBfakturovane"}},
    {153, "RBNESCHVALENE", RadioButton, "Neschválené", {200, 55, 56, 11}, Hidden,
     {.group = "FILTER", .value = "RBneschvalene"}},
    {154, "RBSCHVALENE", RadioButton, "Schválené", {200, 44, 48, 11}, Hidden, {.group = "FILTER", .value = "RBschvalene"}},
    {155, "RBPRECERPANE", RadioButton, "Prečerpané", {200, 66, 56, 11}, Hidden,
     {.group = "FILTER", .value = "RBprecerpane"}},
    {156, "RBNEPRECERPANE", RadioButton, "Neprečerpané", {200, 77, 56, 11}, Hidden,
     {.group = "FILTER", .value = "RBneprecerpane"}},
    {157, "FFK", Edit, "", {256, 55, 28, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 5, .font = tucnePismo}},
    {158, "FEK", Edit, "", {288, 55, 36, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 6, .font = tucnePismo}},
    {159, "FANA", Edit, "", {328, 55, 36, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 6, .font = tucnePismo}},
    {160, "FZD", Edit, "", {368, 55, 28, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 4, .font = tucnePismo}},
    {161, "FPR1", Edit, "", {400, 55, 20, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 3, .font = tucnePismo}},
    {162, "FPR2", Edit, "", {420, 55, 16, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 2, .font = tucnePismo}},
    {163, "FPR3", Edit, "", {436, 55, 16, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 2, .font = tucnePismo}},
    {164, "FORG", Edit, "", {456, 55, 20, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 2, .font = tucnePismo}},
    {165, "FFKU", Edit, "", {480, 55, 20, 11}, Bold | RightAligned | DigitsOnly, {.textLimit = 2, .font = tucnePismo}},
    {166, "FIXEDTEXT9", FixedText, "FK", {256, 44, 28, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {167, "GROUPBOX5", GroupBox, "", {508, 66, 144, 26}},
    {168, "FIXEDTEXT10", FixedText, "EK", {288, 44, 36, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {169, "FIXEDTEXT11", FixedText, "ANA", {328, 44, 36, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {170, "FIXEDTEXT12", FixedText, "ZDROJ", {368, 44, 28, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {171, "FIXEDTEXT13", FixedText, "PROGRAM", {400, 44, 52, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {172, "FIXEDTEXT14", FixedText, "ORG", {456, 44, 20, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {173, "FIXEDTEXT15", FixedText, "FKU", {480, 44, 20, 9}, Centered,
     {.textColor = headText, .background = headBack, .font = arial}},
    {174, "BTNOBNOVIT", PushButton, "Vý&ber ", {280, 70, 196, 18}, NoOption, {.tooltip = "Výber "}},
    {175, "BTNOBEHDOKLADOV", PushButton, "Obe&h dokladov", {597, 288, 37, 21}, MultiLineCaption | br | Hidden},
    {176, "BTNTLAC1", PushButton, "Tlač &žiadanky", {428, 288, 36, 21}, MultiLineCaption | br | Hidden},
    {177, "BTNKOPIA", PushButton, "&Kópia", {192, 288, 36, 21}, B | Hidden},
};

// Tab walks the register as it reads: the period, the budget line, the sort order, then the
// filter (its buttons and boxes at the left edge, its radio buttons, the codes with their
// "Výber"), the list, and the buttons under it from the left.
const char *const W_ZAKL::tabOrder[] = {
    "DEN", "MESIAC", "CMBROZP", "RBZAPIS", "RBDATUM", "RBSUMA", "RBICO", "RBMENO", "RBCISLO", "RBHS", "RBPROGRAM",
    "BTNASC", "BTNDESC", "BTNFILTER", "BTNFILTERZRUS", "STRED", "RBVYMAZANE", "RBVYFAKT", "RBNEVYFAKT", "RBCIASTOCNE",
    "RBVSETKY", "RBZVEREJNENE", "RBNEZVEREJNENE", "RBFAKTUROVANE", "RBNEFAKTUROVANE", "RBSCHVALENE", "RBNESCHVALENE",
    "RBPRECERPANE", "RBNEPRECERPANE", "FFK", "FEK", "FANA", "FZD", "FPR1", "FPR2", "FPR3", "FORG", "FFKU", "BTNOBNOVIT",
    "ZOZNAM", "BTNPARUJ", "BTNKOREKCIA", "BTNNOVY", "BTNZMENA", "BTNVYMAZ", "BTNKOPIA", "BTNTLAC1", "BTNTLAC",
    "BTNZVEREJNIT", "BTNZRUSZVEREJNIT", "BTNNESPARUHRADY", "BTNOBEHDOKLADOV", "BTNVSETKYUHRADY", "BTNPOLOZKYZAKL",
};

// The names of the state radio buttons in the FILTER group. BUTTONCLICK refreshes the list for a
// name found here, and filtre walks the list in this order and takes the first checked one. A new
// state button has to be entered here as well as in the control table, in upper case, because the
// clicked name is converted to upper case before the lookup.
const QStringList W_ZAKL::stavy = {
    QStringLiteral("RBVYFAKT"),      QStringLiteral("RBNEVYFAKT"),     QStringLiteral("RBCIASTOCNE"),
    QStringLiteral("RBVSETKY"),      QStringLiteral("RBZVEREJNENE"),   QStringLiteral("RBNEZVEREJNENE"),
    QStringLiteral("RBFAKTUROVANE"), QStringLiteral("RBNEFAKTUROVANE"), QStringLiteral("RBSCHVALENE"),
    QStringLiteral("RBNESCHVALENE"), QStringLiteral("RBPRECERPANE"),   QStringLiteral("RBNEPRECERPANE")};

// The names of the sort buttons, in upper case. They are also what is stored as the user's
// parameter 1, and POSTINIT accepts a stored value only if it is in this list, so renaming one
// makes users who had chosen it fall back to RBDATUM.
const QStringList W_ZAKL::triedenia = {QStringLiteral("RBZAPIS"), QStringLiteral("RBDATUM"), QStringLiteral("RBSUMA"),
                                       QStringLiteral("RBICO"),   QStringLiteral("RBMENO"),  QStringLiteral("RBCISLO"),
                                       QStringLiteral("RBHS"),    QStringLiteral("RBPROGRAM")};

namespace {

// The work of a later subsystem's button through what is in place now, on the window; empty
// with nothing in place.
template <class Rozhranie>
std::function<void()> prikazZ(W_ZAKL &okno, void (Rozhranie::*metoda)(W_ZAKL &) const)
{
    // The lookup happens when the command is run, not when the window is built, since
    // registerCommand asks for the command on each click. An implementation put in place later is
    // therefore found by windows already open.
    const Rozhranie *r = NaMieste<Rozhranie>::aktualne();
    if (!r)
        return {};
    // The callable holds the window by reference and the implementation by plain pointer, so it
    // must be run at once and not kept beyond either of them.
    return [r, metoda, &okno] { (r->*metoda)(okno); };
}

// A command of the register module's own, on the window's register.
std::function<void()> vlastny(W_ZAKL &okno, void (*prikaz)(const ZaklRegister &))
{
    // The register description is taken from the window when the command runs, so it reflects the
    // window as it is at that moment.
    return [&okno, prikaz] { prikaz(zaklRegisterZOkna(okno)); };
}

// The command of the button or menu method `meno` (upper case) on the window; empty for one
// that nothing in place does.
std::function<void()> prikazZakl(W_ZAKL &okno, const QString &meno)
{
    // The comparisons are exact and against upper-case names, so a caller has to convert the name
    // first, as registerCommand does. New, change and copy go to separate record commands, while
    // BTNVYMAZ has one command for both deleting and restoring.
    if (meno == u"BTNNOVY")
        return vlastny(okno, zaznamNovy);
    if (meno == u"BTNZMENA")
        return vlastny(okno, zaznamZmena);
    if (meno == u"BTNKOPIA")
        return vlastny(okno, zaznamKopia);
    if (meno == u"BTNVYMAZ")
        return vlastny(okno, vymazObnov);
    if (meno == u"BTNFILTER")
        return vlastny(okno, filterOtvor);
    if (meno == u"BTNFILTERZRUS")
        return vlastny(okno, filterZrus);
    if (meno == u"_TLAČ")
        return [&okno] { tlacZoznamu(okno); };
    if (meno == u"TLACPDF")
        return [&okno] { tlacPdfZoznamu(okno); };
    if (meno == u"BTNPARUJ")
        return prikazZ(okno, &PrikazyKontrolZakl::BTNPARUJ);
    if (meno == u"BTNPOLOZKYZAKL")
        return prikazZ(okno, &PrikazyKontrolZakl::BTNPOLOZKYZAKL);
    if (meno == u"BTNNESPARUHRADY")
        return prikazZ(okno, &PrikazyKontrolZakl::BTNNESPARUHRADY);
    if (meno == u"BTNVSETKYUHRADY") {
        // Both possible actions are looked up beforehand. Without a print subsystem the payments
        // command is returned as it is, and if that is empty too, the caller gets an empty
        // function and treats the button as a missing command.
        std::function<void()> uhrady = prikazZ(okno, &PrikazyKontrolZakl::BTNVSETKYUHRADY);
        const PrikazyTlaceZakl *tlac = NaMieste<PrikazyTlaceZakl>::aktualne();
        if (!tlac)
            return uhrady;
        // While document circulation is on the button prints the head-of-office copy.
        return [&okno, tlac, uhrady] {
            // A true result means the print subsystem has dealt with the click, so the payments
            // command must not run after it. On false the button keeps its ordinary meaning.
            if (tlac->tlacPrednostu(okno))
                return;
            // The returned function is not empty, so spustiPrikaz cannot notice that the payments
            // part is missing; the notice has to be given here.
            if (uhrady)
                uhrady();
            else
                nedostupne(QStringLiteral("Všetky úhrady"));
        };
    }
    if (meno == u"BTNTLAC")
        return prikazZ(okno, &PrikazyTlaceZakl::BTNTLAC);
    if (meno == u"BTNTLAC1")
        return prikazZ(okno, &PrikazyTlaceZakl::BTNTLAC1);
    if (meno == u"BTNZVEREJNIT")
        return prikazZ(okno, &PrikazyZverejneniaZakl::BTNZVEREJNIT);
    if (meno == u"BTNZRUSZVEREJNIT")
        return prikazZ(okno, &PrikazyZverejneniaZakl::BTNZRUSZVEREJNIT);
    if (meno == u"BTNOBEHDOKLADOV")
        return prikazZ(okno, &PrikazyZverejneniaZakl::BTNOBEHDOKLADOV);
    if (meno == u"BTNKOREKCIA")
        return prikazZ(okno, &PrikazKorekcieZakl::BTNKOREKCIA);
    // An unknown name gives an empty function, the same result as a subsystem that is not in
    // place, so the caller handles both in one way.
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

W_ZAKL::W_ZAKL(QWidget *owner) : DataWindow(owner, QStringLiteral("W_ZAKL"), {758, 313})
{
    // The window's agenda is the one it was opened with.
    agenda_ = G_AGENDA_TABLE.trimmed().toLower();

    createControls(controls);
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("[Evidencia objednávok]"));
    setEnterMovesToNext(true);
    setMenu(OBJEDMENU::items());
    setToolBar(OBJEDMENU::toolbar());
    setAccelerators(OBJEDMENU_ACCELERATOR::items());
    setContextMenu(SHELLMANKONTMENU::items());

    on(QStringLiteral("BUTTONCLICK"), &W_ZAKL::BUTTONCLICK);
    on(QStringLiteral("LISTBOXSELECT"), &W_ZAKL::LISTBOXSELECT);
    on(QStringLiteral("PREVALIDATE"), &W_ZAKL::PREVALIDATE);
    on(QStringLiteral("BTNOBNOVIT"), &W_ZAKL::BTNOBNOVIT);
    on(QStringLiteral("BTNASC"), &W_ZAKL::BTNASC);
    on(QStringLiteral("BTNDESC"), &W_ZAKL::BTNDESC);
    // STAVRIADOK returns the window pointer, which the lambda drops; the handlers around it return
    // nothing.
    on(QStringLiteral("STAVRIADOK"), [this] { STAVRIADOK(); });
    on(QStringLiteral("RÔZNE_DOPREDU"), &W_ZAKL::RÔZNE_DOPREDU);
    on(QStringLiteral("RÔZNE_SPÄŤ"), &W_ZAKL::RÔZNE_SPÄŤ);
    on(QStringLiteral("RÔZNE_ZAČIATOK"), &W_ZAKL::RÔZNE_ZAČIATOK);
    on(QStringLiteral("RÔZNE_KONIEC"), &W_ZAKL::RÔZNE_KONIEC);
    on(QStringLiteral("_KONIEC"), &W_ZAKL::_KONIEC);
    on(QStringLiteral("NASTAVVSETKYCMB"), &W_ZAKL::NASTAVVSETKYCMB);
    // These names share one path: registerCommand binds each to a handler that looks it up in
    // prikazZakl. A name added here needs a branch there, otherwise a click finds no command.
    for (const char *name : {"BTNNOVY", "BTNZMENA", "BTNVYMAZ", "BTNKOPIA", "BTNTLAC", "BTNTLAC1", "BTNFILTER",
                             "BTNFILTERZRUS", "BTNPARUJ", "BTNKOREKCIA", "BTNPOLOZKYZAKL", "BTNVSETKYUHRADY",
                             "BTNNESPARUHRADY", "BTNZVEREJNIT", "BTNZRUSZVEREJNIT", "BTNOBEHDOKLADOV", "_TLAČ", "TLACPDF"})
        registerCommand(QString::fromUtf8(name));

    viewAsForm();
    // The list is a window of its own, placed on control 104, the ZOZNAM placeholder of the form.
    // It reads this window's agenda in its constructor, so agenda_ has to be set before this line.
    ZOZNAM = new W_ZAKL_SUB(this, 104);
    ZOZNAM->show();
    // The caption tells the row the clerk sees highlighted, however it was reached: the arrow
    // keys and a click move it as the commands do.
    connect(ZOZNAM->browser(), &gui::Browse::recordChanged, this, [this] {
        // STAVRIADOK shows a warning box when the caption has no brackets. Without this test such
        // a caption would bring up the box on every move of the highlighted row.
        if (caption().contains(u'[') && caption().contains(u']'))
            STAVRIADOK();
    });
    // This stays last: POSTINIT ends in a first METREFRES, which uses the browse of ZOZNAM and the
    // controls created above.
    POSTINIT();
}

// The select object is a member and is freed right after this body, while the browse may still
// exist until the base class removes the child windows. Detaching it here keeps it from reading
// freed rows in between.
W_ZAKL::~W_ZAKL()
{
    // The browse reads the select object's rows: it lets go of them first.
    if (ZOZNAM)
        ZOZNAM->useSelect(nullptr);
}

// Hands the values of the current row to a caller that passes pointers for what it wants; a null
// pointer is skipped. Without a list window the texts come back empty and the amount as an invalid
// variant, so a caller can't take leftovers of its own variables for row data.
W_ZAKL *W_ZAKL::POSLIPARAMOBJ(QString *partner, QVariant *amount, QString *key, QString *number, QString *hs, QString *pol,
                              QString *od, QString *sk, QString *tr, QString *pt)
{
    // Partner, key and number are trimmed, as the trim flag says. The budget codes hs to pt are
    // passed with their blanks, so a caller comparing them with trimmed text has to trim them
    // itself.
    auto put = [](QString *to, const QVariant &v, bool trim) {
        if (to)
            *to = trim ? v.toString().trimmed() : v.toString();
    };
    put(partner, ZOZNAM ? ZOZNAM->RODCIS() : QVariant(), true);
    // The amount bypasses the helper because it stays a variant, with no conversion to text on the
    // way.
    if (amount)
        *amount = ZOZNAM ? ZOZNAM->P_DAN() : QVariant();
    put(key, ZOZNAM ? ZOZNAM->TMST() : QVariant(), true);
    put(number, ZOZNAM ? ZOZNAM->CISLO() : QVariant(), true);
    put(hs, ZOZNAM ? ZOZNAM->HS() : QVariant(), false);
    put(pol, ZOZNAM ? ZOZNAM->POL() : QVariant(), false);
    put(od, ZOZNAM ? ZOZNAM->OD() : QVariant(), false);
    put(sk, ZOZNAM ? ZOZNAM->SK() : QVariant(), false);
    put(tr, ZOZNAM ? ZOZNAM->TR() : QVariant(), false);
    put(pt, ZOZNAM ? ZOZNAM->PT() : QVariant(), false);
    return this;
}

// Binds one command name to a handler that resolves the command anew on each click. The name is
// copied into the handler, so the caller's string may be temporary.
void W_ZAKL::registerCommand(const QString &name)
{
    on(name, [this, name] {
        // The box of a missing command names what the user clicked: the button's caption.
        spustiPrikaz(prikazZakl(*this, name.toUpper()), *this, name);
    });
}

// ---------------------------------------------------------------------------------------
// Set-up

void W_ZAKL::POSTINIT()
{
    // 1. Size: at least 1000 × 630 and the form's own size, else most of the shell.
    QSize minimum = QSize(1000, 630).expandedTo(designSize());
    // Inside the shell the frame is sized, otherwise the window itself. In an area of 1600 × 800
    // the frame becomes 1568 × 720. In one of 1000 × 600 the shares would be 980 × 540, and
    // expandedTo raises them to the minimum again, so the frame can then exceed the area.
    if (mdiFrame()) {
        QSize area = minimum;
        if (auto *area_ = mdiFrame()->mdiArea())
            area = QSize(int(area_->width() * 0.98), int(area_->height() * 0.9));
        mdiFrame()->setMinimumSize(minimum);
        mdiFrame()->resize(area.expandedTo(minimum));
    } else {
        setMinimumSize(minimum);
        resize(minimum);
    }

    Window &w = *this;
    // 3.-7. Settings.
    if (G_BLOCK_PUBLICATION) {
        w["BTNZVEREJNIT"].hide();
        w["BTNZRUSZVEREJNIT"].hide();
    }
    if (!G_ACCOUNTING_CONTROL)
        for (const char *n : {"BTNPARUJ", "BTNKOREKCIA", "BTNNESPARUHRADY", "BTNVSETKYUHRADY", "BTNPOLOZKYZAKL"})
            w[QString::fromLatin1(n)].hide();
    // Without a budget the payment states, the budget sort orders and the budget combo go away
    // together. The sum box then keeps just the total, which is why its three-part caption is cut
    // down to "Suma".
    if (G_NO_BUDGET) {
        for (const char *n : {"RBVYFAKT", "RBNEVYFAKT", "RBCIASTOCNE", "RBHS", "RBPROGRAM", "GROUPBOX3", "CMBROZP",
                              "FIXEDTEXT24", "FIXEDTEXT23", "SUMAUHRAD", "ZOSTATOK"})
            w[QString::fromLatin1(n)].hide();
        w["GROUPBOX4"].setCaption(QStringLiteral("Suma"));
    }
    if (!G_EURO) {
        w["ESUMA"].hide();
        w["ESUMAUHRAD"].hide();
        w["EZOSTATOK"].hide();
    }
    // BTNOBEHDOKLADOV has the same position and size as BTNNESPARUHRADY, so just one of the two
    // may be visible. The new caption of BTNVSETKYUHRADY matches its branch in prikazZakl, where
    // the print subsystem gets the click first.
    if (G_DOCUMENT_CIRCULATION.compare(QLatin1String("ANO"), Qt::CaseInsensitive) == 0) {
        w["BTNNESPARUHRADY"].hide();
        w["BTNOBEHDOKLADOV"].show();
        w["BTNVSETKYUHRADY"].setCaption(QStringLiteral("Tlač predno&sta"));
    }

    // 8.-9. The agenda: controls and title.
    const QString agenda = rozpoznajAgendu(agenda_);
    QString title;
    // The buttons shown in this branch are marked Hidden in the control table, so the other
    // agendas don't get them without having to hide them. The invoicing, overdraw and approval
    // filters each need their own setting as well.
    if (agenda == QLatin1String("objednavky")) {
        w["RBZVEREJNENE"].show();
        w["RBNEZVEREJNENE"].show();
        if (G_ACCOUNTING_CONTROL) {
            w["RBFAKTUROVANE"].show();
            w["RBNEFAKTUROVANE"].show();
        }
        if (G_NO_OVERDRAW_BLOCK) {
            w["RBPRECERPANE"].show();
            w["RBNEPRECERPANE"].show();
        }
        if (profilInstalacie().schvalovanieObjednavok) {
            w["RBSCHVALENE"].show();
            w["RBNESCHVALENE"].show();
        }
        w["BTNKOPIA"].show();
        title = QStringLiteral("[Evidencia objednávok]");
    } else if (agenda == QLatin1String("dod_zmluvy")) {
        w["BTNTLAC"].hide();
        title = QStringLiteral("[Evidencia dodávateľských zmlúv]");
    } else if (agenda == QLatin1String("rozne")) {
        w["BTNTLAC"].hide();
        title = QStringLiteral("[Rôzne]");
    } else if (agenda == QLatin1String("platobne")) {
        w["BTNTLAC"].setCaption(QStringLiteral("Tla&č plat.pouk."));
        title = QStringLiteral("[Platobné poukazy]");
    } else {
        neznamyDruhDokladov();
    }
    // The title has to carry its square brackets: STAVRIADOK keeps the bracketed part and rebuilds
    // the rest of the caption behind it.
    setCaption(title);

    // 10.
    if (!jeObmedzenieStredisk())
        w["STRED"].hide();

    // 11.-13.
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"));
    // The combos and the default state must be in place before the first METREFRES, because filtre
    // reads their values for the query.
    NAPLNCISELNIKY();
    w["RBVSETKY"].setChecked(true);
    // Each window starts ascending; the direction isn't stored with the sort order, so a
    // descending choice ends with the window.
    VZOSTUPNE = true;

    // 14. Rights.
    if (G_READ_ONLY_USER)
        for (const char *n : {"BTNNOVY", "BTNVYMAZ", "BTNPARUJ", "BTNKOPIA", "BTNZVEREJNIT", "BTNZRUSZVEREJNIT"})
            w[QString::fromLatin1(n)].hide();

    // 15. The sort order the user chose last.
    for (const QString &n : triedenia)
        w[n].setChecked(false);
    // The stored text is accepted only if it names a known sort button. An empty parameter, as for
    // a user who has never chosen, or an unknown name selects RBDATUM, so exactly one button is
    // checked when the list is first read.
    const QString stored = READPARAMMEM(1).trimmed().toUpper();
    w[triedenia.contains(stored) ? stored : QStringLiteral("RBDATUM")].setChecked(true);

    // 16.
    if (!G_PRIVILEGED_USER)
        w["BTNKOREKCIA"].hide();

    // 17.-18.
    METREFRES(QStringLiteral("K"));
    // The clerk starts in the list, on its current row; the command buttons are reached by
    // Tab or their Alt letters, never by the keys that move in the rows. An empty list
    // leaves the keys to the first field of the filter.
    if (gui::Browse *browse = ZOZNAM->browser(); !browse->isHidden())
        browse->setFocus();
    else
        w["DEN"].setFocus();
    // The wait window has been up since before the lists were filled and goes away only now, after
    // the first list has been read and the focus set.
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
}

// Fills the budget, day and month combos and puts each back to its neutral entry, so calling it
// again drops the user's choice in all three.
void W_ZAKL::NAPLNCISELNIKY()
{
    NAPLNCMBROZP();
    Control &den = (*this)["DEN"];
    den.clearItems();
    // Two digits with a leading zero are needed because the combo sorts its items as text: "02"
    // comes before "10", while "2" would come after it.
    for (int d = 1; d <= 31; ++d)
        den.addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    // The entry "xx" sorts behind the digits and is also the starting value, so it has to be both
    // an item and the value set below.
    den.addItem(QStringLiteral("xx"));
    den.setValue(QStringLiteral("xx"));
    Control &mesiac = (*this)["MESIAC"];
    mesiac.clearItems();
    for (int m = 1; m <= 12; ++m)
        mesiac.addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    mesiac.addItem(QStringLiteral("xx"));
    mesiac.setValue(QStringLiteral("xx"));
}

// Refills the budget combo. An empty kind lists budget lines, "stred" lists centres, and another
// kind gives a warning. False means that there was no read connection or the query failed; an
// installation without a budget counts as success.
bool W_ZAKL::NAPLNCMBROZP(const QString &what)
{
    Control &cmb = (*this)["CMBROZP"];
    // The combo is hidden in this case, but filtre still reads it, so its text is emptied rather
    // than left with an old choice.
    if (G_NO_BUDGET) {
        cmb.setValue(QString());
        return true;
    }
    // Tested before the items are cleared, so without a connection the combo keeps its previous
    // list.
    if (!G_READ_CONNECTION)
        return false;
    cmb.clearItems();
    // An unknown kind is noticed only further down, after the clearing, so the combo is then left
    // without items.
    const bool stred = what == QLatin1String("stred");
    QString statement;
    if (what.isEmpty()) {
        // With accounting control on, lines are limited to those with a budget above zero;
        // otherwise the condition is empty and the list is not narrowed. The result is expected to
        // have a column named riadrozp, which is read below.
        statement = stmtZoznamuRozpoctu(G_ACCOUNTING_CONTROL,
                                        G_ACCOUNTING_CONTROL ? QStringLiteral(" and rozpocet>0") : QString(),
                                        QStringLiteral("pol,popis"));
    } else if (stred) {
        // Code and name are joined in the database under the column name riadrozp, so the loop
        // below can read both kinds of list in the same way. A centre with hs 0102 and the name
        // Škola becomes "0102 Škola".
        statement = QStringLiteral("select hs+' '+nazstr as riadrozp from ") + G_ACCOUNTING_DATABASE
                    + QStringLiteral(".dbo.stred where rok=") + sql::quote(G_YEAR);
        // The centre list names centres: a restriction of another kind leaves it whole.
        const QString obmedzenie = obmedzenieUzivatela();
        if (!obmedzenie.isEmpty() && jeObmedzenieStredisk())
            statement += QStringLiteral(" and") + obmedzenie;
        statement += QStringLiteral(" order by hs, nazstr");
    } else {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Zoznam rozpočtu sa nedá naplniť: neznámy druh zoznamu."));
        return true;
    }

    sql::Select select(*G_READ_CONNECTION, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    // The position is looked up once, since it is the same for every row.
    const int pos = select.fieldPos(QStringLiteral("riadrozp"));
    // An empty result skips the loop without calling first. The step to the next row also ends it
    // when next fails before the end is reported.
    for (bool more = select.recCount() > 0 && select.first(); more && !select.eof(); more = select.next())
        cmb.addItem(select.value(pos).toString());
    select.close();

    // The off-budget entry isn't in the queried tables, so it is added by hand, only for orders
    // and only where the user's restriction admits 9999. A user limited to other centres is not
    // offered it.
    if (agenda_ == QLatin1String("objednavky")
        && obmedzeniePovoluje(QStringLiteral("9999"))) {
        // In the centre list the code 9999 leads the line. In the budget list it comes last,
        // behind a description padded to 40 characters, so it keeps a fixed column in the combo's
        // monospaced font.
        if (stred)
            cmb.addItem(QStringLiteral("9999 Nerozpočtová položka"));
        else
            cmb.addItem(QStringLiteral("999999 ") + LEFTJUSTIFY(QStringLiteral("Nerozpočtová položka"), 40)
                        + QStringLiteral("          9999"));
    }
    // Added after the queried rows and selected at once: every refill ends on "all", because a
    // line chosen from the budget list would mean nothing among the centres.
    cmb.addItem(QStringLiteral("xxx všetky"));
    cmb.setValue(QStringLiteral("xxx všetky"));
    return true;
}

// Changes only the value; it doesn't call METREFRES itself.
void W_ZAKL::NASTAVVSETKYCMB() { (*this)["CMBROZP"].setValue(QStringLiteral("xxx všetky")); }

bool W_ZAKL::ZISTICIJERBVYMAZANE() const { return (*this)["RBVYMAZANE"].isChecked(); }

// ---------------------------------------------------------------------------------------
// Handlers

void W_ZAKL::BUTTONCLICK(const gui::Event &event)
{
    // Sorts the clicks into groups by the button's name: sort order, kind of budget list, document
    // state, and last the switch to deleted documents. Other names leave the method without effect
    // here.
    const QString name = event.name.toUpper();
    Window &w = *this;
    // The list is read again in the new order and positioned on its last row. The choice is stored
    // afterwards for POSTINIT of the next window.
    if (triedenia.contains(name)) {
        METREFRES(QStringLiteral("K"));
        WRITEPARAMMEM(1, name);
        return;
    }
    // The combo has to be refilled before the refresh, because filtre takes both the STRED flag
    // and the combo text, and the two must speak of the same kind of list.
    if (name == QLatin1String("STRED")) {
        if (w["STRED"].isChecked())
            NAPLNCMBROZP(QStringLiteral("stred"));
        else
            NAPLNCMBROZP();
        METREFRES();
        return;
    }
    if (stavy.contains(name)) {
        METREFRES();
        return;
    }
    if (name != QLatin1String("RBVYMAZANE"))
        return;

    // What follows changes the captions and buttons for one of two views, live or deleted
    // documents. The filter itself needs no step here, because filtre reads the check box when
    // METREFRES runs at the end.
    const QString agenda = rozpoznajAgendu(agenda_);
    const bool orders = agenda == QLatin1String("objednavky");
    // With orders the delete button stays and becomes "Obnov"; its command is the same vymazObnov
    // in both views. The other agendas offer no restoring, so there the button disappears.
    if (w["RBVYMAZANE"].isChecked()) {
        if (orders)
            w["BTNVYMAZ"].setCaption(QStringLiteral("Obno&v"));
        else
            w["BTNVYMAZ"].hide();
        // Only the caption changes: the button still runs the command zaznamZmena.
        w["BTNZMENA"].setCaption(QStringLiteral("&Zobraz"));
        for (const char *n : {"BTNNOVY", "BTNKOREKCIA", "BTNPARUJ", "BTNTLAC", "BTNNESPARUHRADY", "BTNVSETKYUHRADY",
                              "BTNPOLOZKYZAKL"})
            w[QString::fromLatin1(n)].hide();
    } else {
        // Back to the live documents: the buttons the user's rights hid at set-up stay
        // hidden (a read-only user gets no new, delete or pairing back).
        w["BTNZMENA"].setCaption(QStringLiteral("Zm&ena"));
        // For orders this view switch did not hide the button, so putting the caption back is
        // enough. In the other agendas it was hidden, and it returns only to users who may write.
        if (orders)
            w["BTNVYMAZ"].setCaption(QStringLiteral("&Výmaz"));
        else if (!G_READ_ONLY_USER)
            w["BTNVYMAZ"].show();
        w["BTNZMENA"].show();
        if (!G_READ_ONLY_USER)
            w["BTNNOVY"].show();
        // Shown for everyone first, then hidden again for supplier contracts and the "rozne"
        // agenda, which had no print button from set-up on either.
        w["BTNTLAC"].show();
        if (agenda == QLatin1String("dod_zmluvy") || agenda == QLatin1String("rozne"))
            w["BTNTLAC"].hide();
        // With accounting control off, set-up hid all these buttons for good, so none is brought
        // back. The correction button also needs a privileged user, as at set-up.
        if (G_ACCOUNTING_CONTROL) {
            if (G_PRIVILEGED_USER)
                w["BTNKOREKCIA"].show();
            // METREFRES below has the last word on this button and hides it again if the list
            // turns out empty.
            if (!G_READ_ONLY_USER)
                w["BTNPARUJ"].show();
            // With document circulation on, "Obeh dokladov" stands in the place of
            // "Nespár. úhrady", which set-up hid.
            if (G_DOCUMENT_CIRCULATION.compare(QLatin1String("ANO"), Qt::CaseInsensitive) != 0)
                w["BTNNESPARUHRADY"].show();
            // This button has no condition of its own: with circulation on it keeps the changed
            // caption set-up gave it.
            w["BTNVSETKYUHRADY"].show();
            w["BTNPOLOZKYZAKL"].show();
        }
    }
    // Comes after the buttons are set, so that the refresh can still correct the pairing button
    // for the rows it finds.
    METREFRES();
}

// A choice in the day, month or budget combo reads the list again at once and goes to its last
// row; selections in other lists are ignored.
void W_ZAKL::LISTBOXSELECT(const gui::Event &event)
{
    const QString name = event.name.toUpper();
    if (name == QLatin1String("DEN") || name == QLatin1String("MESIAC") || name == QLatin1String("CMBROZP"))
        METREFRES(QStringLiteral("K"));
}

// Takes a snapshot of the form's filters in one structure. The recomputation, the list query, the
// order and the positioning all work from that copy, so they agree with each other within one
// refresh.
FiltreZakl W_ZAKL::filtre(const QVariant &position) const
{
    const Window &w = *this;
    FiltreZakl f;
    f.menoAgendy = agenda_;
    // The position is "Z" for the first row, "K" for the last, or the key of a row to find again.
    // An invalid, null or empty value becomes "K", so METREFRES doesn't have to deal with an empty
    // key.
    f.pozicia = position.isValid() && !position.isNull() ? position.toString() : QString();
    if (f.pozicia.isEmpty())
        f.pozicia = QStringLiteral("K");
    f.MESIAC = w["MESIAC"].value().toString();
    f.DEN = w["DEN"].value().toString();
    f.CMBROZP = w["CMBROZP"].value().toString();
    f.STRED = w["STRED"].isChecked();
    f.RBVYMAZANE = w["RBVYMAZANE"].isChecked();
    // Cleared first so that an empty text reliably means that no state is checked. The loop stops
    // at the first checked button, in the order of stavy.
    f.STAV.clear();
    for (const QString &n : stavy)
        if (w[n].isChecked()) {
            f.STAV = n;
            break;
        }
    // If no sort button is checked, the field keeps the value the structure was created with.
    for (const QString &n : triedenia)
        if (w[n].isChecked()) {
            f.stlaceneTriedenie = n;
            break;
        }
    f.VZOSTUPNE = VZOSTUPNE;
    // The classification codes go in as text, so a leading zero survives. FORG and FFKU are not
    // taken over, because the query has no filter for them; METREFRES reads those two itself to
    // tell the user.
    f.FFK = w["FFK"].text();
    f.FEK = w["FEK"].text();
    f.FANA = w["FANA"].text();
    f.FZD = w["FZD"].text();
    f.FPR1 = w["FPR1"].text();
    f.FPR2 = w["FPR2"].text();
    f.FPR3 = w["FPR3"].text();
    return f;
}

// ---------------------------------------------------------------------------------------
// The list query

W_ZAKL *W_ZAKL::METREFRES(const QVariant &position)
{
    // Reads the list anew for the current filters and returns the window, or null when there is no
    // connection, the query or the freezing failed, or no row was found. A null result therefore
    // need not mean an error.
    Window &w = *this;
    if (!G_READ_CONNECTION || !G_SHELL)
        return nullptr;
    // Taken before the recomputation, so the sums and the list are made for the same filters.
    const FiltreZakl f = filtre(position);
    // A wait for another workstation's lock shows the wait window over the register; a stop
    // ends the refresh, told once that nothing was written.
    const CakanieNaDatabazu cakanie(QStringLiteral("Obnovenie zoznamu dokladov"), CakanieNaDatabazu::Citanie, this);

    // B.-C. The recomputation of the agenda's sums within the filters.
    const QString condition = podmienkaPrepoctu(f);
    // The number of failed runs is noted now and compared after the recomputation. This also
    // catches a run that failed inside a call whose own result was true.
    const int zlyhaneDosial = zlyhaneBehy();
    bool prepocitane = true;
    if (agenda_ == QLatin1String("objednavky")) {
        if (G_ACCOUNTING_CONTROL) {
            // Each made only when something it read changed since it was last made: the
            // order totals alone would leave a payment booked meanwhile uncounted.
            prepocitane = ROZPOCETCERPANIE();
            // The call stands on the left of && on purpose: with prepocitane first, a failed
            // earlier step would short-circuit the expression and this one would not run at all.
            // The same holds for the next line.
            prepocitane = NASTAVZVYSOK(agenda_, condition) && prepocitane;
            prepocitane = AKTUALIZUJOZPR(QStringLiteral("objednavky")) && prepocitane;
        }
    } else {
        // Agendas other than orders need just this one step, whatever the accounting setting.
        prepocitane = NASTAVZVYSOK(agenda_, condition);
    }
    // The global is shared by all register windows and other code, so it is set to this window's
    // agenda before the rest of the refresh.
    G_AGENDA_TABLE = agenda_;
    // A recomputation that failed (reported where it failed, rolled back whole) leaves the
    // sums as the last one stored them: the list says so rather than show them as current.
    if ((!prepocitane || zlyhaneBehy() != zlyhaneDosial) && !cakanie.zastavene())
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Prepočet súm sa nepodaril - fakturované a uhradené sumy a zostatky v zozname "
                                                          "nie sú aktuálne."));

    // D. The list query, kept by the window for its own list report.
    zoznamSql_ = zakladZoznamu(f);
    G_LIST_SQL = zoznamSql_;
    // The message is only a notice: the query goes on, and its rows are not narrowed by this
    // field. Text of blanks alone counts as empty.
    if (!w["FORG"].text().trimmed().isEmpty())
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Filtrovanie podľa ORG nie je implementované."));
    if (!w["FFKU"].text().trimmed().isEmpty())
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Filtrovanie podľa FKU nie je implementované."));
    zoradenie_ = zoradenieZoznamu(f);
    G_LIST_ORDER_BY = zoradenie_;

    // E. Running it. The list reads the keys of its rows in their order, each with the three
    // sums it adds to the totals, in one statement: the totals are of the very rows listed,
    // whatever another workstation commits meanwhile. A row's values are read by key when the
    // browse shows it or a command reads it, a page of rows around it at a time, so a year of
    // any size costs the few screens seen.
    const QString source = zdrojZoznamu(f);
    // Created without a statement, because executePaged supplies its own. The new object stays
    // local until the list is known to be good; until then the browse goes on reading the old one.
    auto select = std::make_unique<sql::Select>(*G_READ_CONNECTION, QString());
    // The order of the columns matters: total(2), total(3) and total(4) below mean p_dan, uhrfakt
    // and zvysp_dan by position, with tmst as the first. A column inserted between them would
    // shift the totals.
    select->executePaged(QStringLiteral("select tmst, p_dan, uhrfakt, zvysp_dan ") + source + zoradenie_,
        stlpceZoznamu(f) + QStringLiteral("from ") + tabulkaZoznamu(f), QStringLiteral("tmst"), stranaZoznamu);
    // On failure the previous list, its totals and its rows stay as they were, since nothing of
    // the window has been replaced yet.
    if (!SHOWSELERROR(*select, false, false))
        return nullptr;
    gui::Browse *browse = ZOZNAM->browser();
    browse->show();
    if (select->recCount() == 0) {
        // An empty list is an empty grid under its column captions, not a blank.
        select->close();
        // With no row there is nothing to pair; the next refresh that finds rows shows the button
        // again if the rights allow it.
        w["BTNPARUJ"].hide();
        // The browse lets go before reset frees the rows it was reading; in the reverse order it
        // would hold a dangling pointer.
        ZOZNAM->useSelect(nullptr);
        zoznamSel_.reset();
        // An empty list has no sums: the previous list's would stand beside no rows.
        for (const char *n : {"SUMA", "SUMAUHRAD", "ZOSTATOK", "ESUMA", "ESUMAUHRAD", "EZOSTATOK"})
            w[QString::fromLatin1(n)].setValue(0.0);
        // Called after the reset, so the caption shows "Veta: 0/0" rather than the position in the
        // previous list.
        STAVRIADOK();
        return nullptr;
    }
    // This only ever shows the button, under three conditions: a user who may write, live
    // documents, and accounting control. Hiding it is the task of the empty list above, of set-up
    // and of the switch to deleted documents.
    if (!G_READ_ONLY_USER && !f.RBVYMAZANE && G_ACCOUNTING_CONTROL)
        w["BTNPARUJ"].show();

    // The frozen list: the keys of the listed rows, in one statement, committed so that the
    // next refresh's list query on the read connection sees them; compared with the agenda's
    // keys by the database's collation, not by the temporary database's.
    const bool freeze = zmrazit(G_REGISTER_FILTER);
    if (freeze) {
        // The result is not looked at, because on the first freezing there is no table to drop.
        G_SHELL->STMTEXEC(QStringLiteral("drop table ") + tmstTabulka(), false);
        if (!G_SHELL->STMTEXEC(QStringLiteral("create table ") + tmstTabulka() + QStringLiteral(" (tmst char(24) collate database_default)"))
            || !G_SHELL->STMTEXEC(QStringLiteral("insert into ") + tmstTabulka() + QStringLiteral(" (tmst) select tmst ")
                                  + source)) {
            // Leaving here, the window still has its former rows and sums, because the new select
            // has not been handed over yet. G_REGISTER_FILTER is unchanged too, so the next
            // refresh tries to freeze again.
            G_SHELL->ROLLBACK();
            return nullptr;
        }
        if (!G_SHELL->COMMIT())
            return nullptr;
    }
    // The totals were computed with the keys, so they can be read without fetching the pages of
    // rows.
    const double tSuma = select->total(2);
    const double tUhrady = select->total(3);
    const double tZvysok = select->total(4);
    w["SUMA"].setValue(tSuma);
    w["SUMAUHRAD"].setValue(tUhrady);
    w["ZOSTATOK"].setValue(tZvysok);
    // Done only after the commit and after source was built from the old filter. From now on the
    // register is limited to the stored keys, so later refreshes keep to the same set of
    // documents.
    if (freeze)
        G_REGISTER_FILTER = podmienkaTmst();
    // The second set of fields repeats the three totals, each multiplied by the rate first and
    // rounded afterwards. The totals are converted, not the rows, so rounding happens once per
    // field.
    if (G_EURO) {
        w["ESUMA"].setValue(ZAOKRDUALSK(tSuma * G_EURO_RATE));
        w["ESUMAUHRAD"].setValue(ZAOKRDUALSK(tUhrady * G_EURO_RATE));
        w["EZOSTATOK"].setValue(ZAOKRDUALSK(tZvysok * G_EURO_RATE));
    }

    // Anything other than "Z" and "K" is the key of a document, as findKey searches the tmst
    // values. It is looked up before the browse takes the rows over; without a search the position
    // is 0 and goes unused.
    const bool search = f.pozicia != QLatin1String("Z") && f.pozicia != QLatin1String("K");
    const int found = search ? select->findKey(f.pozicia) : 0;
    select->first();
    // The browse gets the new rows first, and only then does the assignment below free the old
    // select. Swapping the two lines would leave the browse with freed rows for a moment. Moving
    // the pointer keeps the object at its address, so what the browse holds stays valid.
    ZOZNAM->useSelect(select.get());
    zoznamSel_ = std::move(select);
    // The focus is taken only if this window is in front. A refresh started from another window,
    // for instance after saving a record, must not pull the keyboard away from it.
    const bool klavesy = vPopredi();
    if (klavesy)
        browse->setFocus();
    // "Z" goes to the first row and "K" to the last, whatever the direction of the order. With a
    // key the row found above is made current again, so the user returns to the same document.
    if (f.pozicia == QLatin1String("Z"))
        browse->goTop();
    else if (f.pozicia == QLatin1String("K"))
        browse->goBottom();
    else
        browse->goTo(found);
    // The list window's keys are its browse's: the arrow keys move in the rows.
    if (klavesy)
        browse->setFocus();
    // The caption is rewritten last, when both the row number and the number of rows belong to the
    // new list.
    STAVRIADOK();
    return this;
}

// Tells whether the register may take the keyboard focus. Without a frame, with a frame not yet
// visible or with no area around it, the answer is yes, which covers a window that is just being
// opened. Otherwise it must be the active window of the area, or there must be no active one.
bool W_ZAKL::vPopredi() const
{
    QMdiSubWindow *frame = mdiFrame();
    if (!frame || !frame->isVisible() || !frame->mdiArea())
        return true;
    QMdiSubWindow *active = frame->mdiArea()->activeSubWindow();
    return !active || active == frame;
}

// ---------------------------------------------------------------------------------------
// Status line, sort order, navigation

W_ZAKL *W_ZAKL::STAVRIADOK()
{
    // Rebuilds the caption from its first bracketed part, so repeated calls replace the old status
    // instead of adding to it. From "[Rôzne]  Veta: 3/20  [z-a]" only "[Rôzne]" is kept; on row 4
    // in ascending order the result is "[Rôzne]  Veta: 4/20".
    const QString old = caption();
    const int open = old.indexOf(u'[');
    const int close = old.indexOf(u']');
    if (open < 0 || close < 0) {
        ukazBox(this, QStringLiteral("Upozornenie"),
                QStringLiteral("Stavový riadok sa nedá zobraziť: názov okna nemá tvar [...]."), TypBoxu::Upozornenie);
        return nullptr;
    }
    QString text = open <= close ? old.mid(open, close - open + 1) : old.left(close + 1);
    // METREFRES drops the select for an empty list, so a missing one is a normal state here and
    // not an error.
    if (!zoznamSel_)
        text += QStringLiteral("  Veta: 0/0");
    else
        text += QStringLiteral("  Veta: ") + QString::number(zoznamSel_->recNo()) + u'/'
                + QString::number(zoznamSel_->recCount());
    // Only the descending direction is marked; a caption without the mark means ascending.
    if (!VZOSTUPNE)
        text += QStringLiteral("  [z-a]");
    // The filter goes last. It may contain brackets of its own, and since the search above finds
    // the first pair, those don't disturb the title.
    if (!G_REGISTER_FILTER.isEmpty())
        text += QStringLiteral("  [Filter: ") + G_REGISTER_FILTER + u']';
    setCaption(text);
    return this;
}

void W_ZAKL::BTNASC()
{
    // The flag has to be set before the refresh, which passes it on through filtre to the order of
    // the query. Pressing the button again simply reads the list anew.
    VZOSTUPNE = true;
    METREFRES();
}

void W_ZAKL::BTNDESC()
{
    VZOSTUPNE = false;
    METREFRES();
}

void W_ZAKL::RÔZNE_DOPREDU()
{
    // The four movement commands work alike: the row moves only if there is a list, and the
    // caption is rewritten in either case, so it shows "0/0" when there is none.
    if (zoznamSel_)
        ZOZNAM->browser()->skip(1);
    STAVRIADOK();
}

void W_ZAKL::RÔZNE_SPÄŤ()
{
    // A step of -1 moves one row towards the start of the list.
    if (zoznamSel_)
        ZOZNAM->browser()->skip(-1);
    STAVRIADOK();
}

void W_ZAKL::RÔZNE_ZAČIATOK()
{
    // Start and end are those of the list as ordered now, so in descending order this reaches the
    // highest value.
    if (zoznamSel_)
        ZOZNAM->browser()->goTop();
    STAVRIADOK();
}

void W_ZAKL::RÔZNE_KONIEC()
{
    if (zoznamSel_)
        ZOZNAM->browser()->goBottom();
    STAVRIADOK();
}

void W_ZAKL::_KONIEC() { closeWindow(); }

// ---------------------------------------------------------------------------------------
// The browse

const W_ZAKL_SUB::Stlpec W_ZAKL_SUB::stlpce[] = {
    {"HS", "HS", 5, nullptr, {}, {}},
    {"POL", "Pol", 7, nullptr, {}, {}},
    {"OD", "Od", 3, nullptr, {}, {}},
    {"SK", "Sk", 3, nullptr, {}, {}},
    {"TR", "Tr", 3, nullptr, {}, {}},
    {"PT", "Pt", 3, nullptr, {}, {}},
    {"UCET", "Ana", 7, nullptr, {}, {}}, // six digits whole
    {"ZDROJ", "Zdroj", 6, nullptr, {}, {}},
    {"KODEU", "Program", 8, nullptr, {}, {}},
    {"RODCIS", "IČO / RČ", 11, nullptr, {}, lightBlue},
    {"ICO_RC", "IČO / RČ", 10, nullptr, {}, lightBlue},
    {"DICO", "IČO DPH", 16, nullptr, {}, lightBlue},
    {"PRIEZVISKO", "Podnik", 27, nullptr, {}, {}},
    {"CISLO", "Číslo obj.", 12, nullptr, {}, {}},
    {"VYSTAVOVATEL", "Vyhotovil", 16, nullptr, {}, {}},
    {"CMBVYBAVUJE", "Schválil", 16, nullptr, {}, {}},
    {"DATVYSTAV", "Dát. vystav.", 11, "DATUM", {}, {}},
    {"P_DAN", "Suma", 12, "SK14", Color::number(1), {}},
    {"CHKZVEREJNIT", "Zver.", 5, "PRIEZVISKO", {}, {}},
    {"STAVOBEHU", "Obeh", 6, nullptr, {}, {}},
    {"SUMAFAKT", "Fakturované", 11, "SK14", Color::number(4), {}},
    {"CFAKTURY", "Č.fakt.", 6, nullptr, {}, lightBlue},
    {"UHRFAKT", "Uhradené", 11, "SK14", Color::number(4), {}},
    {"KS", "", 2, nullptr, {}, {}},
    {"ZVYSP_DAN", "Zvyšok", 11, "SK14", {}, {}},
    {"DODLEHOTA", "Značka", 14, nullptr, {}, {}},
    {"POZN", "Poznámka", 18, nullptr, {}, {}},
    {"CMBROZP", "Popis", 52, nullptr, {}, {}},
    {"PRAV", "PO", 6, "LOGIK", {}, {}},
    {"TMST", "", 5, nullptr, {}, {}},
    {"KOREKCIA", "korekcia", 18, nullptr, {}, {}},
};

// The list window takes the place of one control in its owner's form, given by controlId.
W_ZAKL_SUB::W_ZAKL_SUB(W_ZAKL *owner, int controlId)
    : DataWindow(owner, QStringLiteral("W_ZAKL_SUB"), {713, 321}, {}, gui::Placement::Placeholder, controlId)
{
    // With an owner its agenda is taken over, so both windows agree even if the global has changed
    // since. Without one the global is trimmed and lowered in the same way as in W_ZAKL, because
    // the comparisons below are with lower-case names.
    agenda_ = owner ? owner->menoAgendy() : G_AGENDA_TABLE.trimmed().toLower();
    // All columns are added first and POSTINIT then removes those that don't apply, so the order
    // in the table is the order on screen in every agenda.
    pridajStlpce(*browser(), stlpce);
    viewAsBrowse();
    POSTINIT();
}

void W_ZAKL_SUB::POSTINIT()
{
    setAnchor(gui::StretchWidth | gui::StretchHeight);
    gui::Browse *b = browser();
    // The column object can be a local one: pravidlo gives the browse a callable with its own copy
    // of the colours, which outlives this method.
    const COLORCOLUMN farby;
    b->setCellRule(QStringLiteral("CHKZVEREJNIT"), farby.pravidlo(QStringLiteral("VALIDCHKZVEREJNIT")));
    // The limit is the same as in the colouring rule: in 2018 the column is missing altogether,
    // from 2019 on it is shown with its rule. Both places have to change together.
    if (G_YEAR.toInt() >= 2019)
        b->setCellRule(QStringLiteral("STAVOBEHU"), farby.pravidlo(QStringLiteral("VALIDSTAVOBEHU")));
    else
        b->removeColumn(QStringLiteral("STAVOBEHU"));
    // A name can come up more than once, such as TMST without a budget and again below. The calls
    // thus rely on removeColumn accepting a column that is already gone.
    auto remove = [b](std::initializer_list<const char *> names) {
        for (const char *n : names)
            b->removeColumn(QString::fromLatin1(n));
    };
    if (G_NO_BUDGET)
        remove({"HS", "POL", "OD", "SK", "TR", "PT", "UCET", "ZDROJ", "KODEU", "PRAV", "KOREKCIA", "TMST"});
    const ProfilInstalacie profil = profilInstalacie();
    if (!profil.schvalovanieObjednavok)
        remove({"CMBVYBAVUJE"});
    if (profil.bezStlpcaProgramu)
        remove({"KODEU"});
    // Publication concerns orders alone. The colour rule was set above for every agenda, and here
    // it goes away with its column.
    if (agenda_ != QLatin1String("objednavky"))
        remove({"CHKZVEREJNIT"});
    remove({"TMST"});
    // The document number is captioned per agenda in this and the following blocks. Orders also
    // get a numeric format for it, if a specification of that name exists; otherwise the column
    // keeps its own.
    if (agenda_ == QLatin1String("objednavky")) {
        b->setColumnCaption(QStringLiteral("CISLO"), QStringLiteral("Číslo obj."));
        if (const auto spec = gui::FieldSpec::named(QStringLiteral("NUM8")))
            b->setColumnSpec(QStringLiteral("CISLO"), *spec);
    } else {
        remove({"KS"});
    }
    if (agenda_ == QLatin1String("dod_zmluvy"))
        b->setColumnCaption(QStringLiteral("CISLO"), QStringLiteral("Číslo zml."));
    if (agenda_ == QLatin1String("rozne")) {
        b->setColumnCaption(QStringLiteral("CISLO"), QStringLiteral("Číslo rôzne"));
        remove({"PRAV"});
    }
    if (agenda_ == QLatin1String("platobne")) {
        b->setColumnCaption(QStringLiteral("CISLO"), QStringLiteral("Číslo plat."));
        remove({"PRAV"});
    }
    // Three outcomes for one column: with the profile flag set it stays as "Značka"; without the
    // flag it is captioned "Dod.lehota" where there is no budget, and removed where there is one.
    if (!profil.znackaMiestoDodacejLehoty) {
        if (G_NO_BUDGET)
            b->setColumnCaption(QStringLiteral("DODLEHOTA"), QStringLiteral("Dod.lehota"));
        else
            remove({"DODLEHOTA"});
    }
    // RODCIS and ICO_RC have the same caption, and exactly one of them stays, depending on the
    // address book. The profile's say over DICO applies only with the address book; without it the
    // column remains.
    if (G_ADDRESS_BOOK) {
        remove({"RODCIS"});
        if (!profil.dicDodavatela)
            remove({"DICO"});
    } else {
        remove({"ICO_RC"});
    }
    if (!G_HAS_INVOICE_COLUMN)
        remove({"CFAKTURY"});
    // Without accounting control no invoiced or paid sums are kept, so their columns go. The
    // invoice numbers stay for a single user code named in the profile. Only the user's code is
    // lowered, so the profile has to give it in lower case, and an empty profile entry matches
    // nobody.
    if (!G_ACCOUNTING_CONTROL) {
        remove({"SUMAFAKT", "UHRFAKT", "ZVYSP_DAN", "KS"});
        if (profil.cislaFakturBezKontrolyVidi.isEmpty() || G_USER_CODE.toLower() != profil.cislaFakturBezKontrolyVidi)
            remove({"CFAKTURY"});
    }
}

// ---------------------------------------------------------------------------------------

void registrujZaklOkno()
{
    // Registers the window as functions in the shared extension table, so that the shell can open
    // it without knowing the class. This must have been called before the first attempt to open
    // the register. The window is created with new and given its owner.
    rozsirenia().W_ZAKL = [](QWidget *owner) -> QWidget * { return new W_ZAKL(owner); };
    // Answers with the agenda of a register window and with empty text for any other. A null
    // pointer also gives empty text, because dynamic_cast turns it into null.
    rozsirenia().agendaRegistra = [](const QWidget *window) {
        const auto *zakl = dynamic_cast<const W_ZAKL *>(window);
        return zakl ? zakl->menoAgendy() : QString();
    };
}
