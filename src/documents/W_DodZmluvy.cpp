/*
 * Shows, fills and stores one supplier contract, on top of the shared document form DokladoveOkno.
 * NAPLNEMPTY clears the fields for a new contract, NAPLNDODZMLUVY copies a database row into them.
 * On a save hodnotyZmluvy turns the fields into SQL values; INSDODZMLUVY adds the starting values
 * of a new row, UPDDODZMLUVY the remaining commitment, and the shared document code writes them.
 * The key tmst_, kept when a row is loaded, tells a change which row to write.
 */
#include "documents/W_DodZmluvy.h"

#include "budget/SubRozpocet.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CakanieNaDatabazu.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "documents/UlozenieDokladu.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>

using namespace gui;
using namespace doklad;

namespace {

// The stem dod_zmluvy is repeated as plain text in registrujDodZmluvy and in both save methods, so
// a change of it must be made there too.
const DokladoveOkno::DRUH ZMLUVA{"W_DODZMLUVY", "dod_zmluvy", "[Zmluvy]", "[Dodávateľské zmluvy - oprava]", "CISLO",
                            pripravPomrozpocet, true};

} // namespace

// Fields are looked up by these names as text, so the compiler does not catch a renamed control.
// ULICA, PSCMESTO and KS are hidden on one spot and carry values between the row and a save.
const ControlSpec W_DODZMLUVY::controls[] = {
    // Supplier block.
    {128, "GROUPBOX17", GroupBox, "", {3, 3, 657, 45}, NoOption, {.font = msSans8b}},
    {102, "BTNCISADRIES", PushButton, "&Číselník adries", {8, 10, 33, 31}, MultiLineCaption},
    {119, "SC_RODCIS1", FixedText, "RČ / IČO", {46, 13, 36, 9}, NoOption, {.font = msSans8b}},
    {169, "ICO_RC", Edit, "", {84, 11, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {100, "RODCIS", Edit, "", {152, 11, 46, 13}, ReadOnly | NoTabStop, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    {125, "PRAV", CheckBox, "Právn. osoba", {204, 12, 60, 11}, Disabled, {.textColor = farbaCierna}},
    {120, "SC_NAZOV1", FixedText, "Názov", {46, 30, 36, 9}, NoOption, {.font = msSans8b}},
    {101, "PRIEZVISKO", Edit, "", {84, 28, 176, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .format = "PRIEZVISKO", .font = system10b}},
    {129, "NAZOVULICA", FixedText, "Ulica", {270, 13, 40, 9}, Hidden, {.font = msSans8b}},
    {130, "NAZOVPSC", FixedText, "PSČ, mesto", {270, 30, 42, 9}, Hidden, {.font = msSans8b}},
    {147, "FIXEDTEXT_ULICA", FixedText, "", {314, 12, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {146, "FIXEDTEXT_PSC", FixedText, "", {314, 29, 340, 11}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {165, "ULICA", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {166, "PSCMESTO", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {131, "KS", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly | NoTabStop, {.background = farbaBiela}},
    // Contract block: number, budget line, dates.
    {121, "TXTCISLO", FixedText, "Číslo", {8, 58, 24, 9}},
    {103, "CISLO", Edit, "", {34, 56, 90, 14}, ReadOnly, {.textColor = farbaZlta, .background = farbaCervena, .textLimit = 20, .font = system8b}},
    {141, "TXTPOPIS", FixedText, "Popis", {168, 60, 30, 8}, Hidden},
    {135, "TXTOD", FixedText, "Od", {361, 60, 12, 8}, Hidden},
    {136, "TXTSK", FixedText, "Sk", {375, 60, 10, 8}, Hidden},
    {137, "TXTTR", FixedText, "Tr", {384, 60, 10, 8}, Hidden},
    {138, "TXTPT", FixedText, "Pt", {394, 60, 10, 8}, Hidden},
    {139, "TXTPOL", FixedText, "Pol", {135, 60, 20, 8}, Hidden},
    {140, "TXTHS", FixedText, "HS", {403, 60, 14, 8}, Hidden},
    {104, "CMBROZP", ComboBox, "", {132, 70, 410, 200}, Hidden | DropDown | Sorted | VerticalScroll, {.font = courier8}},
    {132, "FIXEDTEXT_POL", FixedText, "Pol", {132, 88, 30, 8}},
    {109, "POL", Edit, "", {132, 97, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {133, "FIXEDTEXT_OD", FixedText, "Od", {172, 88, 14, 8}},
    {105, "OD", Edit, "", {172, 97, 14, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 2}},
    {134, "FIXEDTEXT_SK", FixedText, "Sk", {190, 88, 10, 8}},
    {106, "SK", Edit, "", {190, 97, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {142, "FIXEDTEXT_TR", FixedText, "Tr", {204, 88, 10, 8}},
    {107, "TR", Edit, "", {204, 97, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {143, "FIXEDTEXT_PT", FixedText, "Pt", {218, 88, 10, 8}},
    {108, "PT", Edit, "", {218, 97, 10, 12}, ReadOnly | NoTabStop | Centered, {.textLimit = 1}},
    {144, "FIXEDTEXT_HS", FixedText, "Hs", {232, 88, 24, 8}},
    {110, "HS", Edit, "", {232, 97, 24, 12}, ReadOnly | NoTabStop, {.textLimit = 4}},
    {150, "FIXEDTEXT_UCET", FixedText, "Účet", {260, 88, 36, 8}},
    {149, "UCET", Edit, "", {260, 97, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {152, "FIXEDTEXT_ZDROJ", FixedText, "Zdroj", {300, 88, 30, 8}},
    {151, "ZDROJ", Edit, "", {300, 97, 30, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {168, "FIXEDTEXT_PROGRAM", FixedText, "Program", {334, 88, 36, 8}},
    {167, "PROGRAM", Edit, "", {334, 97, 36, 12}, ReadOnly | NoTabStop, {.textLimit = 7}},
    {122, "TXTDATVYSTAV", FixedText, "Dátum vystavenia", {550, 72, 60, 9}},
    {111, "DATVYSTAV", Edit, "", {610, 70, 48, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {124, "TXTPLATNDO", FixedText, "Platnosť do", {550, 86, 60, 9}},
    {113, "PLATNDO", Edit, "", {610, 84, 48, 12}, NoOption, {.format = "DATUM"}},
    {157, "TXTZVYS_SPLATNE", FixedText, "Mesiac plnenia", {550, 100, 60, 9}},
    {156, "ZVYS_SPLATNE", Edit, "", {610, 98, 18, 12}, ReadOnly | NoTabStop, {.background = farbaBiela, .format = "NUM2"}},
    // Subject.
    {118, "GROUPBOX15", GroupBox, "Predmet zmluvy", {3, 118, 440, 126}, NoOption, {.font = msSans8b}},
    {112, "PREDMET", MultiLineEdit, "", {10, 130, 426, 108}, VerticalScroll | WantReturn, {.textLimit = 300}},
    // Amounts.
    {126, "TXTP_DAN", FixedText, "Zmluvná suma", {456, 130, 60, 9}},
    {114, "P_DAN", Edit, "", {520, 128, 70, 12}, ReadOnly | RightAligned, {.format = "SK14"}},
    {123, "TXTSUMAFAKT", FixedText, "Vyfakturované", {596, 130, 60, 9}, Hidden},
    {115, "SUMAFAKT", Edit, "", {596, 140, 60, 12}, Hidden | ReadOnly | RightAligned, {.format = "SK14"}},
    {145, "TXTUHRFAKT", FixedText, "Uhradené", {456, 146, 60, 9}},
    {148, "UHRFAKT", Edit, "", {520, 144, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.format = "SK14"}},
    {154, "TXTKOREKCIA", FixedText, "Korekcia", {456, 162, 60, 9}},
    {153, "KOREKCIA", Edit, "", {520, 160, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.format = "SK14"}},
    {155, "TXTZVYSP_DAN", FixedText, "Saldo", {456, 178, 60, 11}, NoOption, {.font = microSans10b}},
    {116, "ZVYSP_DAN", Edit, "", {520, 176, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.textColor = farbaZlta, .background = farbaCervena, .format = "SK14", .font = msSans8b}},
    // The conversion block.
    {164, "BOXEUR", GroupBox, "Sk", {452, 196, 150, 60}, NoOption, {.background = EUR}},
    {159, "TXTEP_DAN", FixedText, "Suma", {458, 208, 56, 9}},
    {163, "EP_DAN", Edit, "", {520, 206, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.background = EUR, .format = "SK15"}},
    {160, "TXTEUHRFAKT", FixedText, "Uhradené", {458, 222, 56, 9}},
    {161, "EUHRFAKT", Edit, "", {520, 220, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.background = EUR, .format = "EURO"}},
    {162, "TXTEZVYSP_DAN", FixedText, "Saldo", {458, 236, 56, 9}},
    {158, "EZVYSP_DAN", Edit, "", {520, 234, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.background = EUR, .format = "SK15"}},
    // Note.
    {127, "TXTPOZN", FixedText, "Poznámka", {8, 254, 40, 9}},
    {117, "POZN", Edit, "", {50, 252, 604, 12}, ReadOnly, {.background = farbaBiela, .textLimit = 140}},
};

// ---------------------------------------------------------------------------------------

void registrujDodZmluvy()
{
    obnovKontroluRozpoctu(QStringLiteral("dod_zmluvy"));
    registrujDoklad<W_DODZMLUVY>(QStringLiteral("W_DODZMLUVY"));
}

// ---------------------------------------------------------------------------------------

W_DODZMLUVY::W_DODZMLUVY(Otvorenie o)
    : DokladoveOkno(std::move(o), ZMLUVA, controls)
{
    // Tab walks the form as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"BTNCISADRIES", "ICO_RC", "PRIEZVISKO", "CISLO", "CMBROZP", "DATVYSTAV",
                                                "PLATNDO", "PREDMET", "P_DAN", "POZN"};
    setTabSequence(tabOrder);
    // The button has its own handler, which runs BUTTONCLICK first, so the balance is worked out
    // from the present fields before BTNCISADRIES does its work.
    on("BTNCISADRIES", [this] {
        BUTTONCLICK(gui::Event{.name = QStringLiteral("BTNCISADRIES")});
        BTNCISADRIES();
    });
    on("BUTTONCLICK", &W_DODZMLUVY::BUTTONCLICK);
    POSTINIT();
}

W_DODZMLUVY::~W_DODZMLUVY() = default;

// Opens the fields a clerk may type in, several of which the controls table starts as read-only.
// ICO_RC, RODCIS and the budget codes are not in the list, so this call leaves them as they are.
void W_DODZMLUVY::ENABLEDODZMLUVY()
{
    enablePolia({"PRIEZVISKO", "ULICA", "PSCMESTO", "CISLO", "DATVYSTAV", "PREDMET", "PLATNDO", "P_DAN", "POZN"});
}

// Works out the balance again from the form's fields, whichever event came. KOREKCIA is not
// subtracted, because the paid sum already holds the stored correction and it would count twice.
void W_DODZMLUVY::BUTTONCLICK(const gui::Event &event)
{
    Q_UNUSED(event);
    // The difference is taken at database precision and rounded to document precision only at the
    // end: 1,500.00 agreed and 400.00 paid give 1,100.00.
    ZVYSP_DAN((suma(QStringLiteral("P_DAN"), Suma::Databaza) - suma(QStringLiteral("UHRFAKT"), Suma::Databaza)).zaokruhlena(Suma::Doklady).cislo());
}

// ---------------------------------------------------------------------------------------
// Loading

void W_DODZMLUVY::NAPLNEMPTY()
{
    ENABLEDODZMLUVY();
    NAPLNCMBROZP();
    for (const char *name : {"ICO_RC", "KS", "UCET", "ZDROJ", "PROGRAM"})
        fieldPut(QLatin1String(name), QString());
    // These fields get a single blank, unlike the empty ones above, so a test whether one of them
    // is blank has to trim the text first.
    for (const char *name : {"RODCIS", "PRIEZVISKO", "ULICA", "PSCMESTO", "PREDMET", "OD", "SK", "TR", "PT", "POL",
                             "HS", "POZN", "CMBROZP"})
        fieldPut(QLatin1String(name), QStringLiteral(" "));
    DATVYSTAV(QDate());
    PLATNDO(QDate());
    PRAV(false);
    CISLO(QStringLiteral("0"));
    for (const char *name : {"P_DAN", "SUMAFAKT", "UHRFAKT", "ZVYSP_DAN"})
        fieldPut(QLatin1String(name), 0.0);
    ZVYS_SPLATNE(G_MONTH.toInt());
}

void W_DODZMLUVY::NAPLNDODZMLUVY(sql::Select &row)
{
    const auto str = [&row](const char *name) { return row.value(QLatin1String(name)).toString(); };
    const auto cis = [&row](const char *name) { return row.value(QLatin1String(name)).toDouble(); };

    ENABLEDODZMLUVY();
    // The list is filled before CMBROZP is set near the end, so the stored budget line can be
    // found among its items.
    NAPLNCMBROZP();
    // UPDDODZMLUVY uses this key when it is called without a row, so a change goes to the contract
    // loaded last.
    tmst_ = str("tmst");
    (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(str("ulica").trimmed());
    // The address goes to two places: the captions are what the user sees, the hidden ULICA and
    // PSCMESTO are what a save reads.
    ULICA(str("ulica").trimmed());
    PSCMESTO(str("pscmesto").trimmed());
    (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(str("pscmesto"));
    // For years before 2011 ICO_RC is not filled from the row. From 2011 on it takes ico_rc with
    // the address book on and rodcis with it off, the same choice hodnotyZmluvy makes between the
    // two fields.
    if (rok() >= 2011)
        ICO_RC(citanie::orezane(G_ADDRESS_BOOK ? str("ico_rc") : str("rodcis")));
    RODCIS(citanie::orezane(str("rodcis")));
    PRIEZVISKO(str("priezvisko").trimmed());
    CISLO(citanie::orezane(str("cislo")));
    PREDMET(str("predmet").trimmed());
    POZN(str("pozn").trimmed());
    PRAV(jeTrue(row.value(QStringLiteral("prav"))));
    KS(str("ks"));
    DATVYSTAV(datumZTextu(str("DatVystav")));
    PLATNDO(datumZTextu(str("PlatnDo")));
    P_DAN(cis("p_dan"));
    SUMAFAKT(cis("SumaFakt"));
    UHRFAKT(cis("UhrFakt"));
    KOREKCIA(cis("korekcia"));
    // The balance is shown as stored, not worked out from the amounts above; BUTTONCLICK replaces
    // it with the computed one.
    ZVYSP_DAN(cis("zvysp_dan"));
    const QString riadok = naplnKody(row);
    ZVYS_SPLATNE(cis("zvys_splatne"));
    CMBROZP(riadok);
    prepocitajEur();
}

// ---------------------------------------------------------------------------------------
// Saving

// The columns a new contract and a changed one take from the form alike.
HodnotyRiadku W_DODZMLUVY::hodnotyZmluvy() const
{
    const auto ts = [this](const char *name) { return sql::quote(citanie::orezane(text(name))); };
    // Values go into v as finished SQL text, so a column added here needs its own sql::quote,
    // sql::number or the like; raw text would end up in the statement as SQL.
    HodnotyRiadku v;
    const auto set = [&v](const char *column, const QString &value) { v.nastav(QLatin1String(column), value); };
    // Without the address book RODCIS supplies both rodcis and ico_rc, and what ICO_RC shows is
    // not stored.
    hodnotyPoli(v, *this, {"rodcis"}, true);
    set("ico_rc", G_ADDRESS_BOOK ? ts("ICO_RC") : ts("RODCIS"));
    hodnotyPoli(v, *this, {"priezvisko", "ulica", "pscmesto"}, true);
    set("prav", lg((*this)[QStringLiteral("PRAV")].isChecked()));
    set("cislo", ts("CISLO"));
    set("DatVystav", dt(DATVYSTAV()));
    set("predmet", ts("PREDMET"));
    set("PlatnDo", dt(PLATNDO()));
    set("p_dan", sql::number(num("P_DAN"), 2));
    set("pozn", ts("POZN"));
    // The two columns after the codes have sources of another name: kodeu takes PROGRAM, and
    // cmbRozp takes the global G_SELECTED_ITEM_TEXT rather than the CMBROZP control, so that
    // global must hold the chosen line's text before a save.
    kodyZPoli(v, *this);
    set("kodeu", sql::quote(fieldGet(QStringLiteral("PROGRAM")).toString()));
    set("cmbRozp", sql::quote(G_SELECTED_ITEM_TEXT));
    return v;
}

// The shape of the working year's contracts table.
TvarTabulky W_DODZMLUVY::tvarTabulky() const { return {rok(), false, G_HAS_INVOICE_COLUMN}; }

// Stores the form as a new contract and returns its key. The values are read from the form before
// the recomputation runs, so the balance stored is the one the form held when the save began.
QString W_DODZMLUVY::INSDODZMLUVY()
{
    HodnotyRiadku v = hodnotyZmluvy();
    const auto set = [&v](const char *column, const QString &value) { v.nastav(QLatin1String(column), value); };
    // The columns from here on are set for a new row; of them UPDDODZMLUVY sets only zvysp_dan,
    // and works it out from the stored paid sum instead of taking the form's balance.
    hodnotyPoli(v, *this, {"ks"}, true);
    set("SumaFakt", QStringLiteral("0"));
    set("UhrFakt", QStringLiteral("0"));
    set("zvysp_dan", sql::number(num("ZVYSP_DAN"), 2));
    // A new contract has no instalments yet.
    v.nastavRiadky(QStringLiteral("spl"), 1, QStringList(12, QStringLiteral("0")));
    v.nastavRiadky(QStringLiteral("datspl"), 1, QStringList(12, QStringLiteral("''")));
    // Further down zvys_splatne is rounded before the cast to qlonglong, because the cast cuts
    // decimals off: 4.9999999 is stored as 5, not as 4.
    v.nastavRiadky(QStringLiteral("splzvys"), 1, QStringList(12, QStringLiteral("0")));
    set("splkalendar", QStringLiteral("''"));
    set("zvys_splatne", sql::number(qlonglong(rt::round(num("ZVYS_SPLATNE"), 0))));
    set("pocetsplatok", QStringLiteral("0"));
    set("chksplatky", QStringLiteral("'.F.'"));
    set("korekcia", QStringLiteral("0"));
    set("cfaktury", QStringLiteral("''"));
    set("StavObehu", QStringLiteral("''"));

    // The sums of the stored contracts are brought up to date as a new contract's save does;
    // a run that failed or ended at its time limit has said so and the contract is not
    // saved (nothing is stored after a box that says nothing was). The budget check does not
    // rely on it: the routine works the line's sums out again inside the insert's transaction.
    // A wait for another workstation's lock, in the recomputation or the save, can be seen
    // and stopped; a stop saves nothing and says so once.
    const CakanieNaDatabazu cakanie(QStringLiteral("Uloženie zmluvy"), CakanieNaDatabazu::Zapis, this);
    // Without a current PrepoctyZakl the pointer is null and the save goes on with no
    // recomputation. The waiting object cakanie is a named local, so it lives through both this
    // step and the insert.
    if (const PrepoctyZakl *p = NaMieste<PrepoctyZakl>::aktualne(); p && !p->NASTAVZVYSOKZMLUVY(QString()))
        return QString();
    const QString key = vlozDoklad(tabulka(),
        [&](PrikazyKroku &, const QString &kluc) -> QString {
            // The key is known only once vlozDoklad calls back, so tmst is set here and not with
            // the other columns. Setting it on a copy leaves v itself without a key.
            HodnotyRiadku riadok = v;
            riadok.nastav(QStringLiteral("tmst"), sql::quote(kluc));
            return vlozRiadok(tabulka(), QStringLiteral("dod_zmluvy"), tvarTabulky(), riadok);
        },
        true);
    // Neither an empty text nor "BAD" is a key, so no change is reported for them; both are still
    // returned, and a caller must test for both.
    if (!key.isEmpty() && key != u"BAD")
        zmenaZapisana();
    return key;
}

// Stores the form over an existing contract. With 1,800.00 typed and 400.00 stored as paid,
// zvysp_dan becomes 1,400.00, even if the form was loaded when only 300.00 had been paid.
QString W_DODZMLUVY::UPDDODZMLUVY(sql::Select *row)
{
    // A row given by the caller wins over the key remembered at loading; without one, a contract
    // must have been loaded before.
    const QString key = row ? row->value(QStringLiteral("tmst")).toString() : tmst_;
    HodnotyRiadku v = hodnotyZmluvy();
    // The invoiced and paid sums stay as stored (another workstation's recomputation may
    // have brought them up to date since the form loaded them); what the contract still
    // commits moves with its amount: the new amount less what is paid on it as stored.
    v.nastav(QStringLiteral("zvysp_dan"), zvysokPoZmene(suma(QStringLiteral("P_DAN"))));

    // The budget check runs after the update in its transaction; a contract another
    // workstation deleted or changed meanwhile takes no change: the save fails and the form
    // keeps what was typed.
    return zapisZmenu(tabulka(), key, v.priradenia(QStringLiteral("dod_zmluvy"), tvarTabulky()),
                      QStringLiteral("Zmluva už neexistuje, medzitým ju vymazal iný používateľ - zmena nie je zapísaná"));
}

