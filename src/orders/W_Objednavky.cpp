#include "orders/W_Objednavky.h"
#include "orders/W_Objednavky15.h"
#include "orders/W_ObjednavkyPomocne.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "addressbook/ObchodnyRegister.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CitanieCisla.h"
#include "core/DesatinyObjednavky.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/presenter.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoVymaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

using namespace gui;
using namespace doklad;
using namespace objednavky;


namespace {

// The ten-line form's controls before the item grid and after it (the grid itself is
// generated from the line description below).
const ControlSpec pred10[] = {
    // Supplier block.
    {100, "ICO_RC", Edit, "", {84, 11, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {101, "PRIEZVISKO", Edit, "", {84, 28, 176, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .format = "PRIEZVISKO", .font = system10b}},
    {102, "ULICA", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 60, .font = system10b}},
    {103, "PSCMESTO", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 60, .font = system10b}},
    {104, "KS", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly | NoTabStop | SunkenEdge, {.textColor = farbaCierna, .background = farbaBiela, .font = msSans10b}},
    {105, "PRAV", CheckBox, "Právn. osoba", {204, 12, 60, 11}, Disabled, {.textColor = farbaCierna}},
    // Order block: number, budget line, contacts, dates.
    {106, "CISLO", Edit, "", {34, 57, 61, 17}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "NUM8", .textLimit = 8, .font = system8b}},
    {107, "CMBROZP", ComboBox, "", {100, 70, 540, 265}, Hidden | DropDown | VerticalScroll, {.font = courier8}},
    {108, "CMBVYBAVUJE", ComboBox, "", {184, 102, 124, 103}, Hidden | DropDown | Sorted, {.font = courier8}},
    {109, "CMBODBERATEL", ComboBox, "", {352, 102, 144, 104}, Hidden | DropDown | Sorted, {.font = courier8}},
    {110, "DATVYSTAV", Edit, "", {568, 102, 50, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {111, "MESIACPLNENIA", Edit, "", {438, 117, 18, 12}, ReadOnly | DigitsOnly, {.background = farbaBiela, .format = "NUM2", .textLimit = 2}},
    {112, "DODLEHOTA", Edit, "", {486, 152, 144, 12}, NoOption, {.textLimit = 50}},
    {113, "ZMLUVA", Edit, "", {486, 178, 144, 12}, NoOption, {.textLimit = 20}},
    {114, "CHKTEXTOVA", CheckBox, "Textová objednávka", {8, 118, 80, 10}},
    {115, "CHKBEZDPH", CheckBox, "Bez DPH", {92, 118, 44, 10}},
    {116, "POL", Edit, "", {100, 84, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {117, "OD", Edit, "", {140, 84, 14, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 2}},
    {118, "SK", Edit, "", {158, 84, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {119, "TR", Edit, "", {172, 84, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {120, "PT", Edit, "", {186, 84, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {121, "HS", Edit, "", {200, 84, 24, 12}, ReadOnly | NoTabStop, {.textLimit = 4}},
    {122, "ZDROJ", Edit, "", {268, 84, 30, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {123, "PROGRAM", Edit, "", {302, 84, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 7}},
    {124, "UCET", Edit, "", {228, 84, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    // Item area: the text part over the grid, the ten lines, the order total.
    {125, "TEXTOVACAST", MultiLineEdit, "", {24, 155, 442, 125}, Hidden | ReadOnly | VerticalScroll | WantReturn, {.background = farbaBiela}},
};

constexpr auto za10 = Tabulka(
    std::to_array<ControlSpec>({
    {177, "P_DAN", Edit, "", {410, 282, 56, 11}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "SK14"}},
    {178, "POZN", Edit, "", {50, 316, 604, 12}, ReadOnly, {.background = farbaBiela, .textLimit = 80}},
    // Frames and captions.
    {179, "SC_NAZOV1", FixedText, "Názov", {46, 30, 36, 9}, NoOption, {.font = msSans8b}},
    {180, "SC_RODCIS1", FixedText, "RČ / IČO", {46, 13, 36, 9}, NoOption, {.font = msSans8b}},
    {181, "GROUPBOX16", GroupBox, "", {3, 3, 657, 45}, NoOption, {.textColor = farbaCervena, .font = msSans8b}},
    {182, "GROUPBOX6", GroupBox, "Objednávka", {3, 48, 657, 284}, NoOption, {.textColor = farbaCierna, .font = msSans8b}},
    {183, "TXTCISLO", FixedText, "Číslo", {8, 61, 24, 9}},
    {184, "TXTPOZN", FixedText, "Poznámka", {8, 318, 40, 9}},
    {185, "TXTDATVYSTAV", FixedText, "Dátum vystavenia", {502, 104, 64, 9}},
    {186, "TXTMNOZSTVO", FixedText, "Množstvo", {300, 147, 34, 8}},
    {187, "TXTJEDCENA", FixedText, "Jedn. cena", {364, 147, 38, 8}},
    {188, "TXTSPOLU", FixedText, "Spolu", {428, 147, 24, 8}},
    }),
    // Hs, Pol; the headings Od, Sk, Tr, Pt, Pol, Hs, Popis; Od, Sk, Tr, Pt.
    ovladacePopisov({189, "Hs", true,
             {{200, 96, 20, 8}, {100, 96, 20, 8}, {311, 60, 12, 8}, {324, 60, 10, 8}, {333, 60, 10, 8},
              {342, 60, 10, 8}, {102, 60, 20, 8}, {351, 60, 14, 8}, {133, 60, 30, 8},
              {140, 96, 14, 8}, {158, 96, 10, 8}, {172, 96, 10, 8}, {186, 96, 10, 8}}}),
    std::to_array<ControlSpec>({
    {202, "TXTMNOZSTVO1", FixedText, "Predmet objednávky", {25, 146, 69, 9}},
    {203, "MNOZSTVO11", Edit, "", {301, 282, 32, 11}, ReadOnly | RightAligned | NoTabStop, {.format = "NUM8"}},
    {204, "TXTSPOLU1", FixedText, "Spolu:", {272, 284, 24, 8}},
    {205, "GROUPBOX3", GroupBox, "", {20, 140, 460, 156}},
    {206, "BTNCISADRIES", PushButton, "&Číselník adries", {8, 10, 33, 31}, MultiLineCaption},
    {207, "NAZOVULICA", FixedText, "Ulica", {270, 13, 28, 9}, Hidden, {.font = msSans8b}},
    {208, "NAZOVPSC", FixedText, "PSČ, mesto", {270, 30, 42, 9}, Hidden, {.font = msSans8b}},
    {209, "FIXEDTEXT_PSC", FixedText, "", {314, 29, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {210, "FIXEDTEXT_ULICA", FixedText, "", {314, 12, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {211, "TXTDODLEHOTA", FixedText, "Dodacia lehota", {486, 143, 100, 9}},
    {213, "TXTAN", FixedText, "Analytika", {228, 96, 36, 8}, Hidden},
    {214, "UPRAVYSUMYVIEW", ListView, "", {486, 206, 168, 69}, NoTabStop | FullRowSelect},
    {215, "FIXEDTEXT30", FixedText, "Zdroj", {268, 96, 30, 8}, Hidden},
    {216, "TXTDATVYSTAV1", FixedText, "Mesiac plnenia", {384, 119, 52, 9}},
    {217, "VYSTAVOVATEL", Edit, "", {54, 102, 88, 12}, ReadOnly | NoTabStop, {.textLimit = 40}},
    {218, "FIXEDTEXT31", FixedText, "Vystavovateľ", {8, 104, 44, 9}},
    {219, "FIXEDTEXT32", FixedText, "Program", {302, 96, 36, 8}, Hidden},
    {220, "TXTHS1", FixedText, "Zdroj", {268, 96, 30, 8}, Hidden},
    {221, "TXTHS2", FixedText, "Program", {302, 96, 36, 8}, Hidden},
    {222, "BTNPRIPOJIT", PushButton, "&Pripojiť  scan", {184, 336, 40, 21}, MultiLineCaption},
    {223, "BTNZOBRAZIT", PushButton, "Zo&braziť scan", {228, 336, 40, 21}, MultiLineCaption},
    {224, "BTNZVEREJNIT", PushButton, "&Zverejniť", {8, 336, 40, 21}, Hidden | MultiLineCaption},
    {225, "LOCATION", Edit, "", {272, 340, 370, 12}, ReadOnly | NoTabStop, {.textLimit = 150}},
    {226, "BTNNULUJLOCATION", PushButton, "&X", {645, 339, 13, 13}},
    {227, "CHKZVEREJNIT", CheckBox, "Zverejnené", {52, 341, 56, 10}, Disabled | NoTabStop, {.textColor = farbaCierna, .font = microSans8b}},
    {228, "GROUPBOX17", GroupBox, "", {3, 331, 657, 28}, NoOption, {.font = msSans8b}},
    {229, "TXTDODLEHOTA1", FixedText, "Zmeny sumy objednávky", {486, 196, 100, 9}},
    {230, "IDZVEREJNENE", Edit, "", {110, 340, 68, 12}, ReadOnly | NoTabStop | DigitsOnly, {.background = farbaBiela, .format = "NUM11"}},
    {231, "TXTVYBAVUJE", FixedText, "Vybavuje", {148, 104, 34, 9}, Hidden},
    {232, "TXTODBERATEL", FixedText, "Odberatel", {314, 104, 36, 9}, Hidden},
    {233, "TXTDATVYSTAV2", FixedText, "Zmluva", {486, 169, 60, 9}},
    {234, "RODCIS", Edit, "", {152, 11, 46, 13}, ReadOnly | NoTabStop, {.textLimit = 11, .font = system10b}},
    {235, "DATZVEREJ", Edit, "", {568, 117, 50, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {236, "TXTDATVYSTAV3", FixedText, "Dátum zverejnenia", {502, 119, 64, 9}},
    {237, "STAVOBEHU", Edit, "", {50, 299, 120, 12}, Hidden | NoTabStop, {.textLimit = 50}},
    {238, "TXTSTAVOBEHU", FixedText, "StavObehu", {8, 301, 40, 9}, Hidden},
    {239, "PERCDPH", Edit, "", {172, 117, 20, 12}, Hidden | NoTabStop | RightAligned, {.format = "NUM2"}},
    {240, "TXTPERCDPH", FixedText, "DPH", {150, 119, 20, 9}, Hidden},
    {241, "OBEH_PREDMET", Edit, "", {240, 299, 300, 12}, Hidden | ReadOnly, {.background = farbaBiela, .textLimit = 50}},
    {242, "TXTOBEH_PREDMET", FixedText, "Predmet pre Obeh", {178, 301, 60, 9}, Hidden},
    {243, "DICO", Edit, "", {582, 299, 74, 12}, Hidden, {.textLimit = 50}},
    {244, "TXTDICO", FixedText, "IČO DPH", {546, 301, 34, 9}, Hidden},
    {212, "TXTMJ", FixedText, "MJ", {340, 147, 12, 8}},
    }));

// One item line: subject, quantity, unit, unit price, line total, at these columns.
struct StlpecRiadku {
    const char *meno;
    int left;
    int width;
    Options options;
    ControlExtra extra;
};
const StlpecRiadku Riadok[] = {
    {"PREDMET", 24, 272, NoOption, {.textLimit = 200}},
    {"MNOZSTVO", 301, 32, RightAligned, {.format = "NUM5"}},
    {"MJ", 336, 20, NoOption, {.textLimit = 5}},
    {"JCENA", 360, 47, RightAligned, {.format = "SK10"}},
    {"SPOLU", 410, 56, RightAligned | ReadOnly | NoTabStop, {.format = "SK14"}},
};

// Ids of the ten lines step by five from 126, past the unused 157.
int idRiadku10(int n)
{
    const int id = 126 + 5 * (n - 1);
    return id >= 157 ? id + 1 : id;
}

// The text of a text order and its amount follow the check box that makes the order textual
// (hidden or read-only in an itemised order, Tab passes them by).
const char *const tabPred10[] = {"BTNCISADRIES", "ICO_RC",      "PRIEZVISKO", "CISLO",     "CMBROZP",
                                 "CMBVYBAVUJE",  "CMBODBERATEL", "DATVYSTAV", "CHKTEXTOVA", "TEXTOVACAST",
                                 "P_DAN",        "CHKBEZDPH",   "DATZVEREJ"};
const char *const tabZa10[] = {"DODLEHOTA", "ZMLUVA", "POZN", "BTNPRIPOJIT", "BTNZOBRAZIT", "BTNNULUJLOCATION"};

} // namespace

const PopisObjednavky popisObjednavky10 = {"W_OBJEDNAVKY", {663, 360}, pred10, za10, 10, idRiadku10, 157, 37.0 / 3,
                                            "MNOZSTVO11", "mnozstvo11", false, tabPred10, tabZa10};

std::span<const ControlSpec> PopisObjednavky::ovladace() const
{
    // Built once per description; the generated names live as long as the program.
    static std::map<const PopisObjednavky *, std::vector<ControlSpec>> tables;
    static std::deque<QByteArray> names;
    std::vector<ControlSpec> &t = tables[this];
    if (!t.empty())
        return t;
    t.assign(predMriezkou.begin(), predMriezkou.end());
    for (int n = 1; n <= pocetRiadkov; ++n) {
        // Rows are placed to the nearest unit on a pitch of thirds.
        const int top = hore + int(std::lround((n - 1) * rozstup));
        int id = idRiadku(n);
        for (const StlpecRiadku &c : Riadok) {
            // A line's edits are consecutive; neither dialog uses the id 157.
            if (id == 157)
                ++id;
            names.push_back(QByteArray(c.meno) + QByteArray::number(n));
            ControlSpec spec;
            spec.id = id++;
            spec.name = names.back().constData();
            spec.kind = Edit;
            spec.rect = {c.left, top, c.width, 11};
            spec.options = c.options;
            spec.extra = c.extra;
            t.push_back(spec);
        }
    }
    t.insert(t.end(), zaMriezkou.begin(), zaMriezkou.end());
    return t;
}

namespace {

const char *const gridColumns[] = {"PREDMET", "MNOZSTVO", "MJ", "JCENA", "SPOLU"};
const char *const budgetCodes[] = {"POL", "OD", "SK", "TR", "PT", "HS", "ZDROJ", "PROGRAM", "UCET"};
const char *const budgetCaptions[] = {"TXTPOL", "TXTPOPIS", "TXTOD", "TXTSK", "TXTTR", "TXTPT", "TXTHS", "TXTHS1",
                                       "TXTHS2", "FIXEDTEXT11", "FIXEDTEXT12", "FIXEDTEXT13", "FIXEDTEXT14",
                                       "FIXEDTEXT15", "FIXEDTEXT16", "TXTAN", "FIXEDTEXT30", "FIXEDTEXT32"};
const char *const scanRow[] = {"BTNPRIPOJIT", "BTNZOBRAZIT", "BTNZVEREJNIT", "CHKZVEREJNIT", "BTNNULUJLOCATION",
                                "LOCATION"};

} // namespace

// ---------------------------------------------------------------------------------------

void registrujObjednavky()
{
    // The order forms run the system's budget check.
    obnovKontroluRozpoctu(QStringLiteral("objednavky"));
    registrujDoklad<W_OBJEDNAVKY>(QStringLiteral("W_OBJEDNAVKY"));
    registrujObjednavky15();
}

bool OTVORPRILOHU(const QString &path) { return otvorUlozenySubor(path, QStringLiteral("Príloha")); }

// ---------------------------------------------------------------------------------------

W_OBJEDNAVKY::W_OBJEDNAVKY(Otvorenie o) : W_OBJEDNAVKY(popisObjednavky10, std::move(o))
{
}

namespace {

// The order forms among the document forms: the orders' agenda, their captions, the focus on
// the budget line after a supplier is taken over, and an address blanked with the supplier.
DokladoveOkno::DRUH druhObjednavky(const PopisObjednavky &popis)
{
    DokladoveOkno::DRUH d{popis.trieda, "objednavky", "[[Objednávky]", "[Objednávky-oprava]", "CMBROZP", nullptr, true};
    d.rozmer = popis.rozmerDialogu;
    // An order's stored totals stand until a field is edited.
    d.prepocet = false;
    // The ten-line form leaves the register's budget-line filter as it is.
    d.vsetkyRiadky = popis.patnastRiadkov;
    return d;
}

} // namespace

W_OBJEDNAVKY::W_OBJEDNAVKY(const PopisObjednavky &popis, Otvorenie o)
    : DokladoveOkno(std::move(o), druhObjednavky(popis), popis.ovladace()), popis_(popis)
{
    QStringList tab;
    for (const char *name : popis.tabPredMriezkou)
        tab << QString::fromLatin1(name);
    for (int n = 1; n <= popis.pocetRiadkov; ++n)
        for (const char *stlpec : {"PREDMET", "MNOZSTVO", "MJ", "JCENA"})
            tab << QString::fromLatin1(stlpec) + QString::number(n);
    tab << QString::fromLatin1(popis.MNOZSTVOSPOLU);
    for (const char *name : popis.tabZaMriezkou)
        tab << QString::fromLatin1(name);
    setTabSequence(tab);
    for (const QString &h : G_HANDLERS)
        (*this)[QStringLiteral("CMBVYBAVUJE")].addItem(h);
    for (const QString &r : G_RECIPIENTS)
        (*this)[QStringLiteral("CMBODBERATEL")].addItem(r);
    // The browse view: supplier, number, total and balance ("Saldo"). The form never
    // switches to it and has no server, so it stays empty.
    static const StlpecOkna stlpce[] = {{"RODCIS", "IČO", 15},
                                        {"PRIEZVISKO", "Názov", 27, "PRIEZVISKO", farbaBiela, farbaModra},
                                        {"CISLO", "číslo", 14, "NUM8", farbaZlta, farbaCervena},
                                        {"P_DAN", "Poplatok", 18, "SK14", farbaZlta, farbaCervena},
                                        {"SPOLU", "Saldo", 18, "SK14", farbaZlta, farbaCervena}};
    pridajStlpce(*browser(), stlpce);
    viewAsForm();

    on("BTNPRIPOJIT", &W_OBJEDNAVKY::BTNPRIPOJIT);
    on("BTNZOBRAZIT", &W_OBJEDNAVKY::BTNZOBRAZIT);
    on("BTNNULUJLOCATION", &W_OBJEDNAVKY::BTNNULUJLOCATION);
    on("BTNZVEREJNIT", &W_OBJEDNAVKY::BTNZVEREJNIT);
    on("BUTTONCLICK", &W_OBJEDNAVKY::BUTTONCLICK);

    Control &view = (*this)[QStringLiteral("UPRAVYSUMYVIEW")];
    view.addColumn(QStringLiteral("POVSUMA"), QStringLiteral("Pôv.suma"), 10, Qt::AlignRight);
    view.addColumn(QStringLiteral("DATUM"), QStringLiteral("Dátum zmeny"), 10);
    POSTINIT();
}

W_OBJEDNAVKY::~W_OBJEDNAVKY() = default;

QString W_OBJEDNAVKY::zmazana()
{
    return QStringLiteral("Objednávka už neexistuje, medzitým ju vymazal iný používateľ - zmena nie je zapísaná");
}

bool W_OBJEDNAVKY::jeTextova() const { return (*this)[QStringLiteral("CHKTEXTOVA")].isChecked(); }

QString W_OBJEDNAVKY::kodyRozpoctu() const
{
    QString kluc;
    for (const char *name : budgetCodes)
        kluc += fieldGet(QLatin1String(name)).toString() + u'|';
    return kluc;
}

bool W_OBJEDNAVKY::jeMimoRozpoctu() const
{
    return HS().toString() == u"9999" && POL().toString() == u"999999";
}

// ---------------------------------------------------------------------------------------
// Opening

void W_OBJEDNAVKY::predNacitanim()
{
    if (profilInstalacie().predmetObehu) {
        (*this)[QStringLiteral("OBEH_PREDMET")].show();
        (*this)[QStringLiteral("TXTOBEH_PREDMET")].show();
    }
    // Quantities as the order prints them: every line's, and the fifteen-line form's total.
    if (G_QUANTITY_DECIMALS == 2) {
        for (int n = 1; n <= (patnast() ? popis_.pocetRiadkov : 11); ++n)
            (*this)[g("MNOZSTVO", n)].setPicture(QStringLiteral("@R 99999.99"));
        if (patnast())
            (*this)[QString::fromLatin1(popis_.MNOZSTVOSPOLU)].setPicture(QStringLiteral("@R 99999.99"));
    }
    const int cena = desatinyJednotkovychCien();
    for (int n = 1; n <= popis_.pocetRiadkov; ++n) {
        Control &c = (*this)[g("JCENA", n)];
        if (cena == 4) {
            c.setFormat(QStringLiteral("NUM12_4"));
            c.setPicture(QStringLiteral("@R 999,999.9999"));
        } else if (cena == 3) {
            c.setFormat(QStringLiteral("NUM12_3"));
            c.setPicture(QStringLiteral("@R 9999,999.999"));
        }
        if (desatinySpoluRiadkov() == 4)
            (*this)[g("SPOLU", n)].setFormat(QStringLiteral("PICTURE_NUM14_4"));
    }
    // The prices are not rounded behind the clerk's back to what the table can keep: the
    // form says so once, and takes them as the table keeps them.
    if (ziadaneDesatinyJednotkovychCien() > cena)
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Nastavenie jednotkových cien žiada %1 desatinné miesta, tabuľka objednávok ich má len %2. "
                           "Ceny sa zadávajú a ukladajú na %2 desatinné miesta.")
                .arg(ziadaneDesatinyJednotkovychCien())
                .arg(cena));
    if (G_BLOCK_PUBLICATION)
        for (const char *name : scanRow)
            (*this)[QLatin1String(name)].hide();
    if (BEZROZPOCTU()) {
        for (const char *name : budgetCodes)
            (*this)[QLatin1String(name)].hide();
        for (const char *name : budgetCaptions)
            (*this)[QLatin1String(name)].hide();
    }
    if (rok() >= 2019 && jeAno(G_DOCUMENT_CIRCULATION)) {
        (*this)[QStringLiteral("STAVOBEHU")].show();
        (*this)[QStringLiteral("TXTSTAVOBEHU")].show();
    }
    for (const char *name : {"CMBVYBAVUJE", "CMBODBERATEL", "TXTVYBAVUJE", "TXTODBERATEL"})
        (*this)[QLatin1String(name)].show();
    const ProfilInstalacie profil = profilInstalacie();
    if (!profil.popisOdberatela.isEmpty())
        (*this)[QStringLiteral("TXTODBERATEL")].setCaption(profil.popisOdberatela);
    if (profil.znackaMiestoDodacejLehoty)
        (*this)[QStringLiteral("TXTDODLEHOTA")].setCaption(QStringLiteral("Značka"));
    // The address-book id stays out of sight, ICO_RC shows the IČO in its place. Hidden
    // rather than moved: the layout places every control again when the form is shown.
    if (G_ADDRESS_BOOK && patnast())
        (*this)[QStringLiteral("RODCIS")].hide();
}

bool W_OBJEDNAVKY::poNacitani()
{
    const ProfilInstalacie profil = profilInstalacie();
    if (profil.schvalovanieObjednavok) {
        (*this)[QStringLiteral("TXTODBERATEL")].setCaption(QStringLiteral("Zverejnil"));
        (*this)[QStringLiteral("TXTVYBAVUJE")].setCaption(QStringLiteral("Schválil"));
        // The approver and the issuer are the clerk exactly where the database's = holds the
        // names equal, as the register's filter of the clerk's own orders and the handlers'
        // codebook compare them (sql::collationKey); a name of blanks alone is none, as the
        // register's "schválené" reads it.
        const QString user = sql::collationKey(G_USER_NAME);
        const QString approver = sql::collationKey(CMBVYBAVUJE().toString());
        if (!approver.isEmpty() && user != approver)
            disableCommand(26624);
        const QString issuer = sql::collationKey(VYSTAVOVATEL().toString());
        if (!issuer.isEmpty() && user != issuer && !G_PRIVILEGED_USER) {
            // A handler of the office changes it too; a count that failed (shown) proves none.
            const std::optional<int> count = SELECTPOCET(QStringLiteral("vybavuje"), QStringLiteral("meno=") + sql::quote(G_USER_NAME));
            if (!count || *count < 1)
                disableCommand(26624);
        }
    }
    if (profil.zmenyLenPrivilegovany && (*this)[QStringLiteral("CHKZVEREJNIT")].isChecked()) {
        if (G_PRIVILEGED_USER) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka bola zverejnená"));
        } else {
            disableCommand(26624);
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Zmena zverejnenej objednávky je blokovaná"));
        }
    }
    if (profil.lenVystavovatelMeni) {
        const QString issuer = VYSTAVOVATEL().toString();
        if (!G_PRIVILEGED_USER && !issuer.startsWith(G_USER_NAME)) {
            OZT(QStringLiteral("Vyhotovil:") + issuer,
                QStringLiteral("Prihlásený používateľ ") + G_USER_NAME +
                    QStringLiteral(" nie je vystavovateľ tejto objednávky - zmena objednávky je blokovaná"));
            zatvor();
            return false;
        }
        (*this)[QStringLiteral("PERCDPH")].show();
        (*this)[QStringLiteral("TXTPERCDPH")].show();
        // The order's rate, 0 while it has none. A stored order's rate that could not be read
        // (shown) is not shown as 0, which a save would store over the order's own: the form
        // closes. A new order has no rate stored: the clerk types it.
        const std::optional<QVariant> sadzba =
            SELECTVALUENUMERIC(QStringLiteral("Objednavky") + G_TABLE_SUFFIX + QStringLiteral("_1"), QStringLiteral("PercDPH"),
                               QStringLiteral("cislo=") + sql::number(qlonglong(num(QStringLiteral("CISLO")))));
        if (sadzba)
            PERCDPH(*sadzba);
        else if (rezim() != u"novy") {
            zatvor();
            return false;
        }
    }
    if (profil.dicDodavatela) {
        (*this)[QStringLiteral("DICO")].show();
        (*this)[QStringLiteral("TXTDICO")].show();
    }
    if (!G_HAS_NO_VAT_COLUMN)
        (*this)[QStringLiteral("CHKBEZDPH")].hide();
    // Who may not save may not attach or publish either.
    if (lenNaCitanie())
        for (const char *name : {"BTNPRIPOJIT", "BTNZOBRAZIT", "BTNZVEREJNIT"})
            (*this)[QLatin1String(name)].disable();
    return true;
}

void W_OBJEDNAVKY::ENABLEOBJEDNAVKY()
{
    enablePolia({"PRIEZVISKO", "ULICA", "PSCMESTO", "DATVYSTAV", "POZN", "DODLEHOTA", "TEXTOVACAST", "ZMLUVA"});
    (*this)[QStringLiteral("CISLO")].setReadOnly(mode_ == u"novy");
    // Without the address book the fifteen-line form takes the supplier's key as typed.
    if (!G_ADDRESS_BOOK && patnast())
        (*this)[QStringLiteral("RODCIS")].setReadOnly(false);
    // The publication date is typed in the ten-line form only; the fifteen-line form keeps
    // what publication wrote.
    if (!patnast())
        (*this)[QStringLiteral("DATZVEREJ")].setReadOnly(false);
    for (int n = 1; n <= popis_.pocetRiadkov; ++n)
        for (const char *c : {"PREDMET", "MNOZSTVO", "MJ", "JCENA"})
            (*this)[g(c, n)].setReadOnly(false);
    if (profilInstalacie().predmetObehu)
        (*this)[QStringLiteral("OBEH_PREDMET")].setReadOnly(false);
}

void W_OBJEDNAVKY::PREPNIOBJEDNAVKU(const QString &layout)
{
    const bool textova = layout.startsWith(QStringLiteral("TEXTOVA"));
    (*this)[QStringLiteral("TEXTOVACAST")].setVisible(textova);
    for (int n = 1; n <= popis_.pocetRiadkov; ++n)
        for (const char *c : gridColumns)
            (*this)[g(c, n)].setVisible(!textova);
    for (const char *name : {popis_.MNOZSTVOSPOLU, "TXTMNOZSTVO", "TXTMJ", "TXTJEDCENA", "TXTSPOLU"})
        (*this)[QLatin1String(name)].setVisible(!textova);
    (*this)[QStringLiteral("P_DAN")].setReadOnly(!textova);
}

void W_OBJEDNAVKY::BUTTONCLICK(const gui::Event &event)
{
    if (event.name.toUpper() == u"CHKTEXTOVA") {
        PREPNIOBJEDNAVKU(jeTextova() ? QStringLiteral("TEXTOVA") : QString());
        // An order that is itemised again totals its lines, not what was typed while it
        // was textual.
        if (!jeTextova())
            PREPOCETDANE();
    }
}

// ---------------------------------------------------------------------------------------
// Loading

void W_OBJEDNAVKY::NAPLNEMPTY()
{
    ENABLEOBJEDNAVKY();
    NAPLNCMBROZP();
    for (const char *name : {"RODCIS", "PRIEZVISKO", "ICO_RC", "ULICA", "PSCMESTO", "KS"})
        fieldPut(QLatin1String(name), QString());
    IDZVEREJNENE(0);
    PRAV(false);
    CISLO(ZISTIMAXCISLO());
    for (const char *name : budgetCodes)
        fieldPut(QLatin1String(name), QString());
    DATVYSTAV(QDate::currentDate());
    MESIACPLNENIA(G_MONTH.toInt());
    if (BEZROZPOCTU()) {
        POL(QStringLiteral("999999"));
        HS(QStringLiteral("9999"));
    }
    for (int n = 1; n <= popis_.pocetRiadkov; ++n) {
        fieldPut(g("PREDMET", n), QString());
        fieldPut(g("MJ", n), QString());
        fieldPut(g("MNOZSTVO", n), 0.0);
        fieldPut(g("JCENA", n), 0.0);
        fieldPut(g("SPOLU", n), 0.0);
    }
    fieldPut(QLatin1String(popis_.MNOZSTVOSPOLU), 0.0);
    P_DAN(0.0);
    for (const char *name : {"POZN", "CMBROZP", "DODLEHOTA", "ZMLUVA"})
        fieldPut(QLatin1String(name), QString());
    if (profilInstalacie().novaObjednavkaTextova) {
        CHKTEXTOVA(true);
        PREPNIOBJEDNAVKU(QStringLiteral("TEXTOVA"));
    } else {
        CHKTEXTOVA(false);
    }
    TEXTOVACAST(QString());
    VYSTAVOVATEL(G_USER_NAME);
    LOCATION(QString());
    CHKZVEREJNIT(false);
    CMBVYBAVUJE(QString());
    CMBODBERATEL(QString());
    CHKBEZDPH(false);
    DATZVEREJ(QDate());
    if (rok() >= 2019)
        STAVOBEHU(QString());
    if (profilInstalacie().dicDodavatela)
        DICO(QString());
}

void W_OBJEDNAVKY::NAPLNOBJEDNAVKY(sql::Select &row)
{
    const bool kopia = mode_ == u"kopia";
    const auto col = [&row](const char *name) { return row.value(QLatin1String(name)); };
    const auto str = [&row](const char *name) { return row.value(QLatin1String(name)).toString(); };

    ENABLEOBJEDNAVKY();
    NAPLNCMBROZP();
    tmst_ = str("tmst");
    RODCIS(citanie::orezane(str("rodcis")));
    PRIEZVISKO(str("priezvisko").trimmed());
    ULICA(str("ulica"));
    (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(str("ulica").trimmed());
    PSCMESTO(str("pscmesto"));
    (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(str("pscmesto").trimmed());
    if (!str("ulica").trimmed().isEmpty())
        (*this)[QStringLiteral("NAZOVULICA")].show();
    if (!str("pscmesto").trimmed().isEmpty())
        (*this)[QStringLiteral("NAZOVPSC")].show();
    KS(str("ks"));
    PRAV(jeTrue(col("prav")));
    if (!kopia) {
        CISLO(col("cislo").toDouble());
        DATZVEREJ(datumZTextu(str("DatZverej")));
        DATVYSTAV(datumZTextu(str("DatVystav")));
        // A name as the database compares it: blanks after it aside, nothing else.
        VYSTAVOVATEL(citanie::vpravoOrezane(str("vystavovatel")));
        MESIACPLNENIA(col("MesiacPlnenia").toDouble());
        // A month stored outside 1 to 12 (0 in older rows) could never be saved again
        // from a read-only field: the clerk may correct it.
        const double mesiac = col("MesiacPlnenia").toDouble();
        if (mesiac < 1 || mesiac > 12)
            (*this)[QStringLiteral("MESIACPLNENIA")].setReadOnly(false);
    } else {
        CISLO(ZISTIMAXCISLO());
        DATZVEREJ(QDate());
        CHKZVEREJNIT(false);
        DATVYSTAV(QDate::currentDate());
        VYSTAVOVATEL(G_USER_NAME);
        MESIACPLNENIA(G_MONTH.toInt());
        IDZVEREJNENE(0);
        LOCATION(QString());
    }
    QString popisText;
    const QString text = naplnKody(row, &popisText);
    const QString stored = str("cmbRozp");
    kodyNacitane_ = kodyRozpoctu();
    ulozenyPopis_ = stored;
    if (patnast()) {
        // A stored bare description shows as its full line; any other text as it stands.
        CMBROZP((stored.trimmed() != popisText.trimmed() || BEZROZPOCTU()) ? stored : text);
    } else if ((POL().toString().startsWith(QStringLiteral("999999")) && stored.left(6) != u"999999") || BEZROZPOCTU())
        CMBROZP(stored);
    else if (profilInstalacie().textRozpoctuAkoVZozname)
        CMBROZP(stored);
    else
        CMBROZP(text);

    for (int n = 1; n <= popis_.pocetRiadkov; ++n) {
        fieldPut(g("PREDMET", n), row.value(g("predmet", n)).toString().trimmed());
        fieldPut(g("MJ", n), row.value(g("mj", n)).toString().trimmed());
        fieldPut(g("JCENA", n), row.value(g("jcena", n)).toDouble());
        fieldPut(g("SPOLU", n), row.value(g("spolu", n)).toDouble());
        fieldPut(g("MNOZSTVO", n), row.value(g("mnozstvo", n)).toDouble());
    }
    fieldPut(QLatin1String(popis_.MNOZSTVOSPOLU), row.value(QLatin1String(popis_.stlpecMnozstvaSpolu)).toDouble());
    P_DAN(col("p_dan").toDouble());
    cPovSuma_ = cislo14(col("p_dan").toDouble());
    POZN(str("pozn").trimmed());
    DODLEHOTA(str("DodLehota").trimmed());
    ZMLUVA(citanie::orezane(str("zmluva")));
    const bool textova = jeTrue(col("chktextova"));
    CHKTEXTOVA(textova);
    PREPNIOBJEDNAVKU(textova ? QStringLiteral("TEXTOVA") : QString());
    TEXTOVACAST(str("textovacast").trimmed());
    // The list of the order's total changes: a copy is a new order, whose total was never
    // changed; the source's changes are not the copy's.
    if (!kopia)
        NAPLNUPRAVYSUMY(tmst_);
    if (rok() >= 2011) {
        ICO_RC(citanie::orezane(G_ADDRESS_BOOK ? str("ico_rc") : str("rodcis")));
        if (!kopia) {
            LOCATION(str("location").trimmed());
            IDZVEREJNENE(col("idzverejnene").toDouble());
            CHKZVEREJNIT(jeTrue(col("chkzverejnit")));
        }
    }
    CMBVYBAVUJE(citanie::vpravoOrezane(str("cmbVybavuje")));
    CMBODBERATEL(str("cmbOdberatel").trimmed());
    if (G_HAS_NO_VAT_COLUMN)
        CHKBEZDPH(jeTrue(col("chkbezDPH")));
    if (rok() >= 2019)
        STAVOBEHU(str("StavObehu").trimmed());
    if (profilInstalacie().predmetObehu)
        OBEH_PREDMET(SELECTVALUESTRING(QStringLiteral("Objednavky") + G_TABLE_SUFFIX + QStringLiteral("_1"),
                                       QStringLiteral("reserva2"),
                                       QStringLiteral("cislo=") + sql::number(qlonglong(num(QStringLiteral("CISLO")))))
                         .trimmed());
    if (profilInstalacie().dicDodavatela)
        DICO(str("dico").trimmed());
}

// With accounting control the user's work table, else the year's accounting budget (an
// office without a budget then lists none), in the order of the programme codes at Pelonka;
// the non-budget line closes the list where the user's restriction allows it.
DokladoveOkno::ZOZNAM W_OBJEDNAVKY::zoznamRiadkov() const
{
    ZOZNAM z;
    z.pracovna = G_ACCOUNTING_CONTROL;
    z.naplnit = z.pracovna || !BEZROZPOCTU();
    if (z.pracovna && profilInstalacie().riadkyRozpoctuPodlaProgramu)
        z.poradie = QStringLiteral("kodeu");
    z.mimoRozpoctu = obmedzeniePovoluje(QStringLiteral("9999"));
    return z;
}

// ---------------------------------------------------------------------------------------
// Editing

double W_OBJEDNAVKY::PREPOCETDANE()
{
    if (jeTextova())
        return num(QStringLiteral("P_DAN"));
    // Each line total is the quantity times the unit price, exactly, rounded to the decimals
    // it is stored with, so the order total is the sum of the line totals the clerk sees and
    // the row keeps. The grid's figures are read with the most decimals any of them has: as
    // the fields hold them.
    const int dec = desatinySpoluRiadkov();
    Suma mnozstvo = Suma::zJednotiek(0, Suma::Databaza);
    Suma spolu = Suma::zJednotiek(0, Suma::Databaza);
    for (int n = 1; n <= popis_.pocetRiadkov; ++n) {
        const Suma m = suma(g("MNOZSTVO", n), Suma::Databaza);
        mnozstvo += m;
        fieldPut(g("SPOLU", n), m.krat(suma(g("JCENA", n), Suma::Databaza), dec).cislo());
        spolu += suma(g("SPOLU", n), Suma::Databaza);
    }
    fieldPut(QLatin1String(popis_.MNOZSTVOSPOLU), mnozstvo.zaokruhlena(2).cislo());
    P_DAN(spolu.zaokruhlena(Suma::Doklady).cislo());
    return num(QStringLiteral("P_DAN"));
}

void W_OBJEDNAVKY::PREVALIDATE(const gui::Event &event)
{
    if (caption() != opravaText() || saving_)
        return;
    DokladoveOkno::PREVALIDATE(event);
    // An order's blanked address hides its captions too.
    if (citanie::prazdne(RODCIS().toString()) && PRIEZVISKO().toString().trimmed().isEmpty()) {
        (*this)[QStringLiteral("NAZOVULICA")].hide();
        (*this)[QStringLiteral("NAZOVPSC")].hide();
    }
}

// ---------------------------------------------------------------------------------------
// Supplier

void W_OBJEDNAVKY::BTNCISADRIES(const QString &first, const QString &second)
{
    QString meno, ico;
    hladanyDodavatel(first, second, meno, ico);
    if (!G_ADDRESS_BOOK)
        return ukazAdresar(meno, ico);
    if (first.isEmpty() && second.isEmpty()) {
        pIdAdr_.clear();
        const QString id = citanie::orezane(RODCIS().toString());
        if (!id.isEmpty()) {
            bool ok = false;
            const qlonglong n = id.toLongLong(&ok);
            // A count that failed (shown) finds nothing and opens nothing.
            const std::optional<int> count =
                ok ? SELECTPOCET(G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.adresar"), QStringLiteral("id_adr=") + sql::number(n))
                   : std::optional<int>(0);
            if (!count)
                return;
            if (*count > 0) {
                pIdAdr_ = id;
                ico = QStringLiteral("ID_ADR");
            }
        }
    }
    if (!patnast() && second.toLower() == u"ico" && G_NEW_HELPER_DLL_DATE.isValid() &&
        G_NEW_HELPER_DLL_DATE >= QDate(2020, 10, 7)) {
        const std::optional<int> count =
            SELECTPOCET(G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.adresar"), QStringLiteral("ico_org=") + sql::quote(ico));
        if (!count)
            return;
        if (*count == 0) {
            const QStringList firma = BTN_ORSR(ico);
            if (firma.isEmpty()) {
                OZT(QStringLiteral("Upozornenie"),
                    QStringLiteral("Zadané IČO sa nenašlo v centrálnom adresári ani v obchodnom registri"));
            } else if (const std::optional<QStringList> adresa = zaradFirmuZOrsr(ico, firma)) {
                if (!adresa->isEmpty())
                    PRENOSADRESY(*adresa);
                return;
            }
        }
    }
    ukazAdresar(meno, ico);
}

QStringList W_OBJEDNAVKY::BTN_ORSR(const QString &ico) { return firmaZOrsr(ico); }

void W_OBJEDNAVKY::PRENOSADRESY(const QStringList &v)
{
    DokladoveOkno::PRENOSADRESY(v);
    // An order keeps the supplier's VAT number too.
    DICO(v.value(6));
}

// Without a budget the order asks for no budget line; with one the line needs its item.
bool W_OBJEDNAVKY::BEZROZPOCTU() const { return G_NO_BUDGET; }

bool W_OBJEDNAVKY::kontrolaPoli()
{
    if (!BEZROZPOCTU() && POL().toString().trimmed().isEmpty()) {
        OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Nezadaná položka z rozpočtu!"));
        return false;
    }
    const double mesiac = num(QStringLiteral("MESIACPLNENIA"));
    if (mesiac < 1 || mesiac > 12) {
        OZT(QStringLiteral("Mesiac plnenia"), QStringLiteral("Nepovolená hodnota"));
        return false;
    }
    if (jeTextova())
        return true;
    // An itemised order is stored with its lines' sum, whatever total it was given while it
    // was textual.
    Suma spolu = Suma::zJednotiek(0, Suma::Databaza);
    for (int n = 1; n <= popis_.pocetRiadkov; ++n)
        spolu += suma(g("SPOLU", n), Suma::Databaza);
    P_DAN(spolu.zaokruhlena(Suma::Doklady).cislo());
    // A total worked out from the lines that its field cannot hold is not stored as 0.
    const auto nezmesti = [this](const QString &name, const QString &what) {
        Control &c = (*this)[name];
        const QString chyba = c.validationError();
        if (chyba.isEmpty())
            return false;
        OZT(QStringLiteral("Chyba"), what.arg(c.text().trimmed()) + u' ' + chyba);
        return true;
    };
    for (int n = 1; n <= popis_.pocetRiadkov; ++n)
        if (nezmesti(g("SPOLU", n), QStringLiteral("Riadok %1: suma riadku %2 sa do poľa Spolu nezmestí.").arg(n)))
            return false;
    if (nezmesti(QStringLiteral("P_DAN"), QStringLiteral("Suma objednávky %1 sa do poľa Spolu nezmestí.")))
        return false;
    return true;
}

bool W_OBJEDNAVKY::kontrolaUlozenia()
{
    if (!patnast() && !DATZVEREJ().toDate().isValid() && num(QStringLiteral("IDZVEREJNENE")) != 0) {
        OZT(QStringLiteral("Nezadaný dátum zverejnenia"),
            QStringLiteral("Pre zverejnenú objednávku nie je možné nastaviť prázdny dátum zverejnenia"));
        return false;
    }
    if (profilInstalacie().lenVystavovatelMeni && G_PRINT_THROUGH_SQL) {
        if (CMBODBERATEL().toString().trimmed().isEmpty()) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaný vedúci oddelenia"));
            return false;
        }
        // The handler's contacts by the name as chosen, as the codebook's = finds it.
        const QString meno = citanie::vpravoOrezane(CMBVYBAVUJE().toString());
        if (citanie::prazdne(meno)) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaná položka Vybavuje"));
            return false;
        }
        const QString cond = QStringLiteral("meno=") + sql::quote(meno);
        const QString tel = SELECTVALUESTRING(QStringLiteral("vybavuje"), QStringLiteral("telefon"), cond);
        const QString mail = SELECTVALUESTRING(QStringLiteral("vybavuje"), QStringLiteral("email"), cond);
        if (tel.trimmed().isEmpty()) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaný telefón pre ") + meno + QStringLiteral(" v číselníku Vybavuje"));
            return false;
        }
        if (mail.trimmed().isEmpty()) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaná emailová  adresa pre ") + meno +
                                                   QStringLiteral(" v adresa v číselníku Vybavuje"));
            return false;
        }
    }
    if (rezim() == u"novy" || rezim() == u"kopia")
        return true;
    // A change keeps a number no other order of the year has; a new order or a copy takes
    // the next number when it is inserted.
    const qlonglong cislo = qlonglong(rt::round(num(QStringLiteral("CISLO")), 0));
    const QString stmt = QStringLiteral("select cislo from Objednavky") + G_TABLE_SUFFIX + QStringLiteral(" where cislo=") +
                         sql::number(cislo) + QStringLiteral(" and tmst<>") + sql::quote(tmst_);
    sql::Select sel(*G_READ_CONNECTION, stmt);
    sel.execute();
    if (!SHOWSELERROR(sel, false, false))
        return false;
    const bool existuje = sel.recCount() > 0;
    sel.close();
    if (existuje) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Číslo objednávky:") + QString::number(cislo) + QStringLiteral(" už existuje"));
        return false;
    }
    return true;
}

QString W_OBJEDNAVKY::prikazUpdate()
{
    NASTAVFOCUS(QStringLiteral("rodcis"));
    return UPDOBJEDNAVKY();
}

// ---------------------------------------------------------------------------------------
// Attachment and publication

void W_OBJEDNAVKY::BTNPRIPOJIT()
{
    FileDialog d;
    d.caption = QStringLiteral("Výber prílohy ...");
    // The publication sends a scan only from the workstation's attachment folder (PRILOHY).
    d.directory = os::mapPath(priecinokPriloh());
    d.filter = QStringLiteral("*.*");
    d.fileName = QStringLiteral("*.*");
    d.owner = this;
    const QString path = presenter().openFileName(d);
    if (path.isEmpty())
        return;
    LOCATION(path);
    G_ATTACHMENT_FILE = path;
}

void W_OBJEDNAVKY::BTNZOBRAZIT()
{
    const QString path = LOCATION().toString().trimmed();
    if (!path.isEmpty())
        OTVORPRILOHU(path);
}

void W_OBJEDNAVKY::BTNNULUJLOCATION() { LOCATION(QString()); }

ZverejnenieFormulara &zverejnenieFormulara()
{
    static ZverejnenieFormulara zverejnenie;
    return zverejnenie;
}

void W_OBJEDNAVKY::BTNZVEREJNIT()
{
    const ZverejnenieFormulara &zverejnenie = zverejnenieFormulara();
    spustiPrikaz(zverejnenie ? std::function<void()>([&] { zverejnenie(*this); }) : nullptr, *this,
                 QStringLiteral("BTNZVEREJNIT"));
}

bool W_OBJEDNAVKY::ulozena() const
{
    return mode_ == u"zmena" && !tmst_.isEmpty() && rok() >= 2011;
}

bool W_OBJEDNAVKY::zapisZverejnenie(qint64 id, const std::function<bool()> &sNimi)
{
    if (!ulozena())
        return true;
    Transakcia t;
    if (!G_SHELL->STMTEXEC(QStringLiteral("update objednavky") + G_TABLE_SUFFIX + QStringLiteral(" set idzverejnene=") +
                           sql::number(qlonglong(id)) + QStringLiteral(",chkzverejnit=") + lg(true) +
                           QStringLiteral(" where tmst=") + sql::quote(tmst_)))
        return false;
    if (sNimi && !sNimi())
        return false;
    if (dokladChyba(tabulka(), tmst_, zmazana()))
        return false;
    if (!t.COMMIT())
        return false;
    // The form's own write: a later change of the order is not refused for it.
    prijmiVlastnyZapis(QStringLiteral("idzverejnene"), double(id));
    prijmiVlastnyZapis(QStringLiteral("chkzverejnit"), QStringLiteral(".T."));
    return true;
}
