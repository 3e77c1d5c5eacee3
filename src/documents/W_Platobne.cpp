/*
 * Builds the voucher window out of a control table and a short constructor; loading, numbering,
 * checking and saving run in RoznePlatobneOkno. The table goes through a span to the base
 * constructor, together with the agenda name "platobne" and a flag that turns on the voucher
 * branches there. From then on the shared methods reach the fields by their names as text, so the
 * names in the table are the link between this layout and that code. The constructor then sets the
 * tab order, runs POSTINIT and, depending on G_ADDRESS_BOOK, moves one field away.
 */
#include "documents/W_Platobne.h"

#include "core/Funkcie.h"
#include "documents/UlozenieDokladu.h"

using namespace gui;
using namespace doklad;

// Renaming a control here also means changing the strings in RoznePlatobneOkno: NAPLN, vlozenie
// and priradeniaUpdate look fields up by name. ULICA and PSCMESTO are hidden fields that carry the
// values to be saved, while FIXEDTEXT_ULICA and FIXEDTEXT_PSC show the same text as captions;
// NAPLN fills both, and the update reads only the hidden ones. The thirteen rectangles of the
// middle part fit the ids 126 to 138, and the last part goes on at 139. Fields start read-only,
// and povolOvladace opens those the user types in.
constexpr auto ovladacePlatobne = Tabulka(
    std::to_array<ControlSpec>({
    {100, "RODCIS", Edit, "", {72, 14, 66, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {101, "PRIEZVISKO", Edit, "", {61, 29, 176, 12}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .format = "PRIEZVISKO", .font = system10b}},
    {102, "PRAV", CheckBox, "Právn. osoba", {156, 14, 58, 11}, Disabled},
    {103, "CISLO", Edit, "", {24, 70, 90, 17}, ReadOnly | SunkenEdge, {.textColor = farbaZlta, .background = farbaCervena, .textLimit = 20, .font = system8b}},
    {104, "CMBROZP", ComboBox, "", {116, 71, 396, 106}, Hidden | DropDown | Sorted | VerticalScroll, {.font = courier8}},
    {105, "OD", Edit, "", {29, 89, 13, 13}, ReadOnly | Centered | NoTabStop, {.textLimit = 2}},
    {106, "SK", Edit, "", {58, 89, 11, 13}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {107, "TR", Edit, "", {82, 89, 11, 13}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {108, "PT", Edit, "", {109, 89, 11, 13}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {109, "POL", Edit, "", {141, 89, 29, 13}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {110, "HS", Edit, "", {189, 89, 21, 13}, ReadOnly | NoTabStop, {.textLimit = 4}},
    {111, "DATVYSTAV", Edit, "", {461, 88, 43, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {112, "PREDMET", Edit, "", {98, 124, 280, 13}, ReadOnly, {.background = farbaBiela, .textLimit = 200}},
    {113, "P_DAN", Edit, "", {97, 145, 54, 15}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "SK14"}},
    {114, "SUMAFAKT", Edit, "", {416, 184, 53, 14}, Hidden | ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {115, "UHRFAKT", Edit, "", {96, 173, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {116, "ZVYSP_DAN", Edit, "", {96, 206, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {117, "POZN", Edit, "", {58, 241, 443, 13}, ReadOnly, {.background = farbaBiela, .textLimit = 80}},
    {118, "SC_NAZOV1", FixedText, "Názov", {18, 32, 32, 9}, NoOption, {.font = msSans8b}},
    {119, "SC_RODCIS1", FixedText, "RČ / IČO", {18, 17, 40, 10}, NoOption, {.font = msSans8b}},
    {120, "GROUPBOX16", GroupBox, "", {10, 4, 504, 45}, NoOption, {.textColor = farbaCervena, .font = msSans8b}},
    {121, "GROUPBOX6", GroupBox, "Platobný poukaz", {10, 51, 504, 8}, NoOption, {.textColor = farbaModra, .font = msSans8b}},
    {122, "TXTCISLO", FixedText, "Číslo", {4, 70, 21, 10}},
    {123, "TXTPOZN", FixedText, "Poznámka", {20, 242, 37, 10}},
    {124, "TXTDATVYSTAV", FixedText, "Dátum vystavenia", {400, 89, 58, 10}},
    {125, "TXTMNOZSTVO", FixedText, "", {186, 110, 35, 9}},
    }),
    // Hs, Pol; the headings Od, Sk, Tr, Pt, Pol, HS, Popis; Od, Sk, Tr, Pt.
    ovladacePopisov({126, "HS", false,
             {{176, 92, 10, 7}, {128, 92, 13, 10}, {356, 61, 10, 7}, {370, 61, 11, 7}, {386, 61, 11, 7},
              {400, 61, 11, 7}, {150, 62, 16, 8}, {421, 61, 11, 7}, {173, 61, 27, 10},
              {16, 92, 13, 7}, {48, 92, 10, 7}, {73, 92, 8, 7}, {99, 92, 9, 8}}}),
    std::to_array<ControlSpec>({
    {139, "TXTSPOLU1", FixedText, "Suma", {70, 149, 24, 9}},
    {140, "GROUPBOX3", GroupBox, "", {21, 103, 365, 125}},
    {141, "BTNCISADRIES", PushButton, "&Číselník adries", {469, 14, 37, 27}, MultiLineCaption},
    {142, "NAZOVULICA", FixedText, "Ulica", {245, 14, 32, 10}, Hidden, {.font = msSans8b}},
    {143, "NAZOVPSC", FixedText, "PSČ, mesto", {245, 27, 32, 17}, Hidden, {.font = msSans8b}},
    {144, "FIXEDTEXT_PSC", FixedText, "", {274, 28, 186, 13}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {145, "FIXEDTEXT_ULICA", FixedText, "", {274, 13, 186, 12}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {146, "FIXEDTEXT2", FixedText, "Predmet", {64, 124, 32, 13}},
    {147, "FIXEDTEXT7", FixedText, "Uhradené", {48, 173, 36, 12}},
    {148, "FIXEDTEXT28", FixedText, "Fakturované", {416, 169, 42, 13}, Hidden},
    {149, "FIXEDTEXT29", FixedText, "Zvyšok", {55, 206, 35, 12}},
    {150, "PSCMESTO", Edit, "", {485, 132, 14, 13}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {151, "ULICA", Edit, "", {485, 118, 15, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {152, "KS", Edit, "", {485, 103, 17, 12}, Hidden | ReadOnly | NoTabStop | SunkenEdge, {.textColor = farbaCierna, .background = farbaBiela, .font = msSans10b}},
    {154, "FIXEDTEXT30", FixedText, "Účet", {216, 89, 18, 13}},
    {155, "UCET", Edit, "", {237, 89, 29, 13}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {156, "CMBDRUHPLATBY", ComboBox, "", {292, 151, 78, 72}, DropDown | Sorted},
    {157, "ZDROJ", Edit, "", {296, 88, 30, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {158, "FIXEDTEXT31", FixedText, "Zdroj", {274, 90, 18, 12}},
    {159, "KOREKCIA", Edit, "", {416, 217, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {160, "FIXEDTEXT8", FixedText, "Korekcia", {420, 203, 36, 12}},
    {161, "MESIACPLNENIA", Edit, "", {462, 105, 18, 13}, ReadOnly | DigitsOnly, {.background = farbaBiela, .format = "NUM2", .textLimit = 2}},
    {162, "TXTDATVYSTAV1", FixedText, "Mesiac plnenia", {398, 106, 58, 10}},
    {163, "TXTEUHRFAKT", FixedText, "Uhradené", {168, 169, 36, 11}},
    {164, "TXTEZVYSP_DAN", FixedText, "Zvyšok", {180, 206, 24, 13}},
    {165, "EZVYSP_DAN", Edit, "", {208, 206, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.background = EUR, .format = "SK15"}},
    {166, "EUHRFAKT", Edit, "", {208, 169, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "EURO"}},
    {167, "EP_DAN", Edit, "", {208, 147, 54, 15}, ReadOnly | RightAligned, {.background = EUR, .format = "SK15"}},
    {168, "BOXEUR", GroupBox, "Sk", {164, 140, 108, 88}, NoOption, {.background = EUR}},
    {169, "TXTEP_DAN", FixedText, "Suma", {176, 151, 24, 9}},
    {170, "PROGRAM", Edit, "", {360, 88, 29, 12}, ReadOnly | NoTabStop, {.textLimit = 7}},
    {171, "FIXEDTEXT32", FixedText, "Program", {328, 88, 28, 12}},
    {172, "ICO_RC", Edit, "", {60, 14, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    }));

// The span owns nothing and only points at the table above. That table has static storage, so the
// view stays valid for every window opened; a table local to a function would leave it dangling.
// The length comes from the table, so adding a control needs no change in the header.
const std::span<const ControlSpec> W_PLATOBNE::controls = ovladacePlatobne;

// The argument true becomes platobne_, which makes the shared methods load the payment kinds,
// store the street and town, and take a "P" number inside the insert's transaction. W_ROZNE passes
// false to the same base. The opening data is moved into the base, so the body must ask rezim()
// and not read o.
W_PLATOBNE::W_PLATOBNE(Otvorenie o)
    : RoznePlatobneOkno(std::move(o),
                      {"W_PLATOBNE", "platobne", "[[Platobné poukazy]", "[Platobné-oprava]", "CMBROZP",
                       pripravPomrozpocet},
                      true, controls)
{
    // Tab walks the form as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"ICO_RC", "BTNCISADRIES", "PRIEZVISKO", "CISLO", "CMBROZP", "DATVYSTAV",
                                                "PREDMET", "P_DAN", "CMBDRUHPLATBY", "POZN", "RODCIS"};
    // RODCIS comes last although it lies in the top row: with the address book on it is moved away
    // from there, yet povolOvladace still makes it writable for vouchers. CMBDRUHPLATBY, which
    // W_ROZNE lacks, stands between the amount and the note.
    setTabSequence(tabOrder);
    // RODCIS spans x 72 to 138 and ICO_RC x 60 to 124 in the same row, so they overlap until the
    // step below moves RODCIS off. It is moved rather than emptied because both saves still write
    // rodcis from it. With an empty mode it stays in place.
    POSTINIT();
    // With the address book the voucher shows the IČO in place of the supplier's key.
    if (!rezim().isEmpty() && G_ADDRESS_BOOK)
        (*this)[QStringLiteral("RODCIS")].move(1010, 500);
}
