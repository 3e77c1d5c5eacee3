/*
 * Describes the order form with fifteen item lines as data and hands it to the common order form.
 * Two control tables, a rule for the ids of the lines and two Tab lists meet in one constant
 * description; the constructor passes that to the base class, which loads, edits and saves by it.
 * The save reads values by the same names the tables give the controls, such as ZMLUVA or P_DAN,
 * so a control renamed here must be renamed there too. The description's last flag also steers the
 * save: it stores fifteen quantities and a separate total, and picks this form's own budget-line
 * text.
 */
#include "orders/W_Objednavky15.h"

#include "register/ZaklOknoZaznam.h"

using namespace gui;

namespace {

using namespace doklad;

// The dialog above the fifteen item lines, top to bottom: supplier, number and budget
// line, classification and dates, issuer and contacts, switches and delivery term, the
// headings of the lines.
const ControlSpec pred15[] = {
    {171, "GROUPBOX16", GroupBox, "", {3, 4, 657, 45}, NoOption, {.textColor = farbaCervena, .font = msSans8b}},
    {222, "BTNCISADRIES", PushButton, "&Číselník adries", {8, 10, 33, 31}, MultiLineCaption},
    {170, "SC_RODCIS1", FixedText, "RČ / IČO", {46, 13, 36, 9}, NoOption, {.font = msSans8b}},
    {100, "RODCIS", Edit, "", {84, 11, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {249, "ICO_RC", Edit, "", {84, 11, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {169, "SC_NAZOV1", FixedText, "Názov", {46, 30, 36, 9}, NoOption, {.font = msSans8b}},
    {101, "PRIEZVISKO", Edit, "", {84, 28, 176, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .format = "PRIEZVISKO", .font = system10b}},
    {105, "PRAV", CheckBox, "Právn. osoba", {204, 12, 60, 11}, Disabled, {.textColor = farbaCierna}},
    {223, "NAZOVULICA", FixedText, "Ulica", {270, 13, 28, 9}, Hidden, {.font = msSans8b}},
    {224, "NAZOVPSC", FixedText, "PSČ, mesto", {270, 30, 42, 9}, Hidden, {.font = msSans8b}},
    {226, "FIXEDTEXT_ULICA", FixedText, "", {314, 12, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {225, "FIXEDTEXT_PSC", FixedText, "", {314, 29, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {102, "ULICA", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 60, .font = system10b}},
    {103, "PSCMESTO", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 60, .font = system10b}},
    {104, "KS", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly | NoTabStop | SunkenEdge, {.textColor = farbaCierna, .background = farbaBiela, .font = msSans12b}},
    {263, "DICO", Edit, "", {640, 4, 12, 12}, Hidden, {.textLimit = 50}},
    {172, "GROUPBOX6", GroupBox, "Objednávka", {3, 51, 657, 296}, NoOption, {.textColor = farbaCierna, .font = msSans8b}},
    {173, "TXTCISLO", FixedText, "Číslo", {8, 66, 24, 9}},
    {107, "CISLO", Edit, "", {34, 62, 61, 17}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "NUM8", .textLimit = 8, .font = system8b}},
    {108, "CMBROZP", ComboBox, "", {100, 67, 540, 265}, Hidden | DropDown | Sorted | VerticalScroll, {.font = courier8}},
    {185, "TXTPOL", FixedText, "Pol", {102, 58, 20, 8}, Hidden},
    {187, "TXTPOPIS", FixedText, "Popis", {133, 58, 30, 8}, Hidden},
    {181, "TXTOD", FixedText, "Od", {311, 58, 12, 8}, Hidden},
    {182, "TXTSK", FixedText, "Sk", {324, 58, 10, 8}, Hidden},
    {183, "TXTTR", FixedText, "Tr", {333, 58, 10, 8}, Hidden},
    {184, "TXTPT", FixedText, "Pt", {342, 58, 10, 8}, Hidden},
    {186, "TXTHS", FixedText, "HS", {351, 58, 14, 8}, Hidden},
    {241, "TXTHS1", FixedText, "Zdroj", {367, 58, 20, 8}, Hidden},
    {242, "TXTHS2", FixedText, "Program", {389, 58, 30, 8}, Hidden},
    {180, "FIXEDTEXT12", FixedText, "Pol", {100, 80, 20, 8}},
    {113, "POL", Edit, "", {100, 88, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {188, "FIXEDTEXT13", FixedText, "Od", {140, 80, 14, 8}},
    {109, "OD", Edit, "", {140, 88, 14, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 2}},
    {189, "FIXEDTEXT14", FixedText, "Sk", {158, 80, 10, 8}},
    {110, "SK", Edit, "", {158, 88, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {190, "FIXEDTEXT15", FixedText, "Tr", {172, 80, 10, 8}},
    {111, "TR", Edit, "", {172, 88, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {191, "FIXEDTEXT16", FixedText, "Pt", {186, 80, 10, 8}},
    {112, "PT", Edit, "", {186, 88, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {179, "FIXEDTEXT11", FixedText, "Hs", {200, 80, 20, 8}},
    {114, "HS", Edit, "", {200, 88, 24, 12}, ReadOnly | NoTabStop, {.textLimit = 4}},
    {233, "FIXEDTEXT30", FixedText, "Zdroj", {228, 80, 30, 8}},
    {232, "ZDROJ", Edit, "", {228, 88, 30, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {240, "FIXEDTEXT32", FixedText, "Program", {262, 80, 36, 8}},
    {239, "PROGRAM", Edit, "", {262, 88, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 7}},
    {229, "TXTAN", FixedText, "Analytika", {302, 80, 36, 8}},
    {230, "UCET", Edit, "", {302, 88, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {175, "TXTDATVYSTAV", FixedText, "Dátum vystavenia", {350, 90, 64, 9}},
    {115, "DATVYSTAV", Edit, "", {416, 88, 50, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {260, "TXTDATVYSTAV3", FixedText, "Dátum zverejnenia", {480, 90, 64, 9}},
    {259, "DATZVEREJ", Edit, "", {546, 88, 50, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {238, "FIXEDTEXT31", FixedText, "Vystavovateľ", {8, 109, 44, 9}},
    {237, "VYSTAVOVATEL", Edit, "", {54, 107, 88, 12}, ReadOnly | NoTabStop, {.textLimit = 40}},
    {253, "TXTVYBAVUJE", FixedText, "Vybavuje", {148, 109, 34, 9}, Hidden},
    {252, "CMBVYBAVUJE", ComboBox, "", {184, 107, 124, 103}, Hidden | DropDown | Sorted, {.font = courier8}},
    {255, "TXTODBERATEL", FixedText, "Schválil", {314, 109, 36, 9}, Hidden},
    {254, "CMBODBERATEL", ComboBox, "", {352, 107, 144, 104}, Hidden | DropDown | Sorted, {.font = courier8}},
    {106, "CHKTEXTOVA", CheckBox, "Textová objednávka", {8, 121, 80, 10}},
    {256, "CHKBEZDPH", CheckBox, "Bez DPH", {92, 121, 44, 10}},
    {227, "TXTDODLEHOTA", FixedText, "Dodacia lehota", {150, 122, 56, 9}},
    {219, "DODLEHOTA", Edit, "", {208, 121, 144, 12}, NoOption, {.textLimit = 50}},
    {220, "TXTMNOZSTVO1", FixedText, "Predmet objednávky", {25, 136, 69, 9}},
    {176, "TXTMNOZSTVO", FixedText, "Množstvo", {300, 136, 34, 8}},
    {228, "TXTMJ", FixedText, "MJ", {340, 136, 12, 8}},
    {177, "TXTJEDCENA", FixedText, "Jedn. cena", {364, 136, 38, 8}},
    {178, "TXTSPOLU", FixedText, "Spolu", {428, 136, 24, 8}},
    {236, "TXTDATVYSTAV1", FixedText, "Mesiac plnenia", {504, 138, 52, 9}},
    {234, "MESIACPLNENIA", Edit, "", {558, 136, 18, 12}, ReadOnly | DigitsOnly, {.background = farbaBiela, .format = "NUM2", .textLimit = 2}},
    {116, "TEXTOVACAST", MultiLineEdit, "", {24, 146, 442, 183}, Hidden | ReadOnly | VerticalScroll | WantReturn, {.background = farbaBiela}},
};

// Below the lines: totals, the history of totals, contract and publication at the right,
// the note and the attachment row.
const ControlSpec za15[] = {
    {221, "TXTSPOLU1", FixedText, "Spolu:", {272, 334, 24, 8}},
    {217, "MNOZSTVOSPOLU", Edit, "", {301, 332, 32, 11}, RightAligned, {.format = "NUM5"}},
    {158, "P_DAN", Edit, "", {410, 332, 56, 11}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "SK14"}},
    {250, "TXTDODLEHOTA1", FixedText, "Zmeny sumy objednávky", {504, 156, 100, 9}},
    {231, "UPRAVYSUMYVIEW", ListView, "", {504, 166, 126, 69}, NoTabStop | FullRowSelect},
    {257, "TXTDATVYSTAV2", FixedText, "Zmluva", {504, 242, 60, 9}},
    {235, "ZMLUVA", Edit, "", {504, 251, 126, 12}, NoOption, {.textLimit = 20}},
    {262, "TXTSTAVOBEHU", FixedText, "StavObehu", {504, 272, 40, 9}, Hidden},
    {261, "STAVOBEHU", Edit, "", {504, 282, 126, 12}, Hidden | NoTabStop, {.textLimit = 50}},
    {245, "BTNZVEREJNIT", PushButton, "&Zverejniť", {504, 302, 40, 19}, Hidden | MultiLineCaption},
    {248, "CHKZVEREJNIT", CheckBox, "Zverejnené", {548, 302, 56, 10}, Disabled | NoTabStop, {.textColor = farbaCierna, .font = microSans8b}},
    {251, "IDZVEREJNENE", Edit, "", {548, 314, 68, 12}, ReadOnly | NoTabStop | DigitsOnly, {.background = farbaBiela, .format = "NUM11"}},
    {174, "TXTPOZN", FixedText, "Poznámka", {8, 352, 40, 9}},
    {218, "POZN", Edit, "", {50, 350, 604, 12}, ReadOnly, {.background = farbaBiela, .textLimit = 80}},
    {258, "TXTSCAN", FixedText, "Scan:", {8, 369, 24, 9}},
    {243, "BTNPRIPOJIT", PushButton, "&Pripojiť", {34, 366, 40, 14}},
    {244, "BTNZOBRAZIT", PushButton, "Zo&braziť", {78, 366, 40, 14}},
    {246, "LOCATION", Edit, "", {122, 367, 518, 12}, ReadOnly | NoTabStop, {.textLimit = 150}},
    {247, "BTNNULUJLOCATION", PushButton, "&X", {645, 366, 13, 13}},
};

// Lines 1 to 8 from 117, lines 9 and 10 from 159, lines 11 to 15 from 192, five ids each.
int idRiadku15(int n)
{
    if (n <= 8)
        return 117 + 5 * (n - 1);
    if (n <= 10)
        return 159 + 5 * (n - 9);
    return 192 + 5 * (n - 11);
}

// The text of a text order and its amount follow the check box that makes the order textual.
const char *const tabPred15[] = {"BTNCISADRIES", "ICO_RC",     "PRIEZVISKO", "CISLO", "CMBROZP",
                                 "DATVYSTAV",    "CMBVYBAVUJE", "CMBODBERATEL", "CHKTEXTOVA", "TEXTOVACAST",
                                 "P_DAN",        "CHKBEZDPH",  "DODLEHOTA"};
// These stops come after the last item line, so ZMLUVA is reached after the grid although it
// stands beside it. Each entry must match a control name of the tables letter for letter, as the
// compiler checks only that it is a string. LOCATION and IDZVEREJNENE, marked NoTabStop in the
// table, are in neither list.
const char *const tabZa15[] = {"ZMLUVA", "POZN", "BTNPRIPOJIT", "BTNZOBRAZIT", "BTNNULUJLOCATION"};

} // namespace

const PopisObjednavky popisObjednavky15 = {"W_OBJEDNAVKY15", {663, 383}, pred15, za15, 15, idRiadku15, 146,
                                            172.0 / 14, "MNOZSTVOSPOLU", "mnozstvospolu", true, tabPred15, tabZa15};

// Uses the base's protected constructor, which takes a description; the public one has no
// parameter for it. The base keeps the description as a reference, not a copy, so it must outlive
// the form, which a constant at namespace scope does. The opening data is moved on to the base, so
// code added to this body must not read o.
W_OBJEDNAVKY15::W_OBJEDNAVKY15(Otvorenie o) : W_OBJEDNAVKY(popisObjednavky15, std::move(o)) {}

// The name given here is the same text as the first member of popisObjednavky15; change the two
// together, along with whatever opens the form by that name.
void registrujObjednavky15() { registrujDoklad<W_OBJEDNAVKY15>(QStringLiteral("W_OBJEDNAVKY15")); }
