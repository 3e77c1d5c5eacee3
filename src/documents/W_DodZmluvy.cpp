#include "documents/W_DodZmluvy.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "documents/UlozenieDokladu.h"
#include "platform/gui/presenter.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>

using namespace gui;

namespace {

const QString OPRAVA = QStringLiteral("[Dodávateľské zmluvy - oprava]");

constexpr FontSpec SYSTEM10B{"System", 10, true};
constexpr FontSpec SYSTEM8B{"System", 8, true};
constexpr FontSpec MSSANS8B{"MS Sans Serif", 8, true};
constexpr FontSpec MICROSANS10B{"Microsoft Sans Serif", 10, true};
constexpr FontSpec COURIER8{"Courier New", 8, false};

constexpr Color C0 = Color::number(0);
constexpr Color C1 = Color::number(1);
constexpr Color C4 = Color::number(4);
constexpr Color C6 = Color::number(6);
constexpr Color C7 = Color::number(7);
constexpr Color EUR{255, 255, 193};

KONTROLAZMLUVY &kontrola()
{
    static KONTROLAZMLUVY k;
    return k;
}

// A flag column's value.
QString lg(bool on) { return sql::quote(on ? QStringLiteral(".T.") : QStringLiteral(".F.")); }

// A date as the contract table keeps it: dd.mm.yyyy, ten blanks for no date.
QString dt(const QVariant &value)
{
    const QDate d = value.toDate();
    return sql::quote(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, u' '));
}

QDate datumZTextu(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")); }

int rok() { return G_YEAR.toInt(); }

QString tabulka() { return TABULKAAGENDY(QStringLiteral("dod_zmluvy")); }

const char *const HLAVICKY[] = {"TXTPOPIS", "TXTOD", "TXTSK", "TXTTR", "TXTPT", "TXTPOL", "TXTHS"};
const char *const EURBLOK[] = {"BOXEUR", "EP_DAN", "EUHRFAKT", "EZVYSP_DAN", "TXTEP_DAN", "TXTEUHRFAKT", "TXTEZVYSP_DAN"};

} // namespace

const ControlSpec W_DODZMLUVY::controls[] = {
    // Supplier block.
    {128, "GROUPBOX17", GroupBox, "", {3, 3, 657, 45}, NoOption, {.font = MSSANS8B}},
    {102, "BTNCISADRIES", PushButton, "Číselník adries", {8, 10, 33, 31}, MultiLineCaption},
    {119, "SC_RODCIS1", FixedText, "RČ / IČO", {46, 13, 36, 9}, NoOption, {.font = MSSANS8B}},
    {169, "ICO_RC", Edit, "", {84, 11, 64, 13}, ReadOnly, {.textColor = C7, .background = C1, .textLimit = 11, .font = SYSTEM10B}},
    {100, "RODCIS", Edit, "", {152, 11, 46, 13}, ReadOnly | NoTabStop, {.textColor = C7, .background = C1, .textLimit = 11, .font = SYSTEM10B}},
    {125, "PRAV", CheckBox, "Právn. osoba", {204, 12, 60, 11}, Disabled, {.textColor = C0}},
    {120, "SC_NAZOV1", FixedText, "Názov", {46, 30, 36, 9}, NoOption, {.font = MSSANS8B}},
    {101, "PRIEZVISKO", Edit, "", {84, 28, 176, 13}, ReadOnly, {.textColor = C7, .background = C1, .format = "PRIEZVISKO", .font = SYSTEM10B}},
    {129, "NAZOVULICA", FixedText, "Ulica", {270, 13, 40, 9}, Hidden, {.font = MSSANS8B}},
    {130, "NAZOVPSC", FixedText, "PSČ, mesto", {270, 30, 42, 9}, Hidden, {.font = MSSANS8B}},
    {147, "FIXEDTEXT_ULICA", FixedText, "", {314, 12, 340, 11}, NoOption, {.textColor = C1, .font = MICROSANS10B}},
    {146, "FIXEDTEXT_PSC", FixedText, "", {314, 29, 340, 11}, NoOption, {.textColor = C1, .font = MICROSANS10B}},
    {165, "ULICA", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = C7, .background = C1, .textLimit = 30, .font = SYSTEM10B}},
    {166, "PSCMESTO", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly, {.textColor = C7, .background = C1, .textLimit = 30, .font = SYSTEM10B}},
    {131, "KS", Edit, "", {640, 4, 12, 12}, Hidden | ReadOnly | NoTabStop, {.background = C7}},
    // Contract block: number, budget line, dates.
    {121, "TXTCISLO", FixedText, "Číslo", {8, 58, 24, 9}},
    {103, "CISLO", Edit, "", {34, 56, 90, 14}, ReadOnly, {.textColor = C6, .background = C4, .textLimit = 20, .font = SYSTEM8B}},
    {141, "TXTPOPIS", FixedText, "Popis", {168, 60, 30, 8}, Hidden},
    {135, "TXTOD", FixedText, "Od", {361, 60, 12, 8}, Hidden},
    {136, "TXTSK", FixedText, "Sk", {375, 60, 10, 8}, Hidden},
    {137, "TXTTR", FixedText, "Tr", {384, 60, 10, 8}, Hidden},
    {138, "TXTPT", FixedText, "Pt", {394, 60, 10, 8}, Hidden},
    {139, "TXTPOL", FixedText, "Pol", {135, 60, 20, 8}, Hidden},
    {140, "TXTHS", FixedText, "HS", {403, 60, 14, 8}, Hidden},
    {104, "CMBROZP", ComboBox, "", {132, 70, 410, 200}, Hidden | DropDown | Sorted | VerticalScroll, {.font = COURIER8}},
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
    {111, "DATVYSTAV", Edit, "", {610, 70, 48, 12}, ReadOnly, {.background = C7, .format = "DATUM"}},
    {124, "TXTPLATNDO", FixedText, "Platnosť do", {550, 86, 60, 9}},
    {113, "PLATNDO", Edit, "", {610, 84, 48, 12}, NoOption, {.format = "DATUM"}},
    {157, "TXTZVYS_SPLATNE", FixedText, "Mesiac plnenia", {550, 100, 60, 9}},
    {156, "ZVYS_SPLATNE", Edit, "", {610, 98, 18, 12}, ReadOnly | NoTabStop, {.background = C7, .format = "NUM2"}},
    // Subject.
    {118, "GROUPBOX15", GroupBox, "Predmet zmluvy", {3, 118, 440, 126}, NoOption, {.font = MSSANS8B}},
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
    {155, "TXTZVYSP_DAN", FixedText, "Saldo", {456, 178, 60, 11}, NoOption, {.font = MICROSANS10B}},
    {116, "ZVYSP_DAN", Edit, "", {520, 176, 70, 12}, ReadOnly | RightAligned | NoTabStop, {.textColor = C6, .background = C4, .format = "SK14", .font = MSSANS8B}},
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
    {117, "POZN", Edit, "", {50, 252, 604, 12}, ReadOnly, {.background = C7, .textLimit = 140}},
};

// ---------------------------------------------------------------------------------------

void NASTAVKONTROLUZMLUVY(KONTROLAZMLUVY k) { kontrola() = std::move(k); }

void REGISTRUJDODZMLUVY()
{
    // The verdict comes while the check is built, inside the save's transaction; the
    // dialog shows once the transaction has ended.
    NASTAVKONTROLUZMLUVY(KONTROLUJDOKLAD);
    REGISTRUJFORMULAR(QStringLiteral("W_DODZMLUVY"),
                      [](QWidget *owner, std::shared_ptr<ZAKLPROTOKOL> reg, gui::DataServer *server,
                         std::shared_ptr<sql::Select> row) -> gui::Window * {
                          auto *form = new W_DODZMLUVY(owner, std::move(reg), server, std::move(row));
                          if (form->jeZatvoreny())
                              return nullptr;
                          return form;
                      });
}

// ---------------------------------------------------------------------------------------

W_DODZMLUVY::W_DODZMLUVY(QWidget *owner, std::shared_ptr<ZAKLPROTOKOL> reg, gui::DataServer *server,
                         std::shared_ptr<sql::Select> row)
    : DataWindow(owner, QStringLiteral("W_DODZMLUVY"), {663, 361}, FontSpec{"MS Shell Dlg", 8, false}),
      reg_(std::move(reg)), row_(std::move(row))
{
    createControls(controls);
    setCaption(QStringLiteral("[Zmluvy]"));
    setEnterMovesToNext(true);
    if (server)
        use(server);
    viewAsForm();

    on("BTNCISADRIES", [this] {
        // Every button of the form first brings the balance up to date.
        gui::Event e;
        e.name = QStringLiteral("BTNCISADRIES");
        BUTTONCLICK(e);
        BTNCISADRIES();
    });
    on("OBJOK", &W_DODZMLUVY::OBJOK);
    on("OBJOPUSTIŤ", &W_DODZMLUVY::OBJOPUSTIŤ);
    on("BUTTONCLICK", &W_DODZMLUVY::BUTTONCLICK);
    on("LISTBOXSELECT", &W_DODZMLUVY::LISTBOXSELECT);
    on("EDITFOCUSCHANGE", &W_DODZMLUVY::EDITFOCUSCHANGE);
    on("PREVALIDATE", &W_DODZMLUVY::PREVALIDATE);
    onEvent("ZAKAZZAPISU", [this](const gui::Event &e) { ZAKAZZAPISU(e.value.toBool()); });

    POSTINIT();
}

W_DODZMLUVY::~W_DODZMLUVY() = default;

QString W_DODZMLUVY::text(const char *name) const { return (*this)[QLatin1String(name)].text(); }
double W_DODZMLUVY::num(const char *name) const { return fieldGet(QLatin1String(name)).toDouble(); }

void W_DODZMLUVY::zatvor()
{
    closed_ = true;
    closeWindow();
}

// ---------------------------------------------------------------------------------------
// Set-up

void W_DODZMLUVY::POSTINIT()
{
    mode_ = reg_ ? reg_->ZISTICIJENOVY() : QString();
    if (mode_.isEmpty()) {
        OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Neznámy stav"));
        return;
    }
    viewAsForm();
    setMenu(OBJEDITMENU::items());
    setToolBar(OBJEDITMENU::toolbar());
    if (!G_EURO)
        for (const char *name : EURBLOK)
            (*this)[QLatin1String(name)].hide();
    setBackground(Color(190, 190, 190));
    setCaption(OPRAVA);
    if (mode_ == u"novy") {
        NAPLNEMPTY();
    } else if (row_) {
        NAPLNDODZMLUVY(*row_);
        PREPOCETDANE();
    }
    // A read-only user and a contract shown from the deleted view can look and type but
    // not save: the update works on the live table by key, and a deleted contract has no
    // row there to take the change.
    if (G_READ_ONLY_USER || (reg_ && !reg_->MOZEZAPISOVAT()))
        disableCommand(26624);
    if (!G_ADDRESS_BOOK)
        (*this)[QStringLiteral("ICO_RC")].hide();
}

void W_DODZMLUVY::ENABLEDODZMLUVY()
{
    if (G_ADDRESS_BOOK)
        (*this)[QStringLiteral("ICO_RC")].setReadOnly(false);
    for (const char *name : {"PRIEZVISKO", "ULICA", "PSCMESTO", "CISLO", "DATVYSTAV", "PREDMET", "PLATNDO", "P_DAN", "POZN"})
        (*this)[QLatin1String(name)].setReadOnly(false);
    (*this)[QStringLiteral("CMBROZP")].show();
    for (const char *name : HLAVICKY)
        (*this)[QLatin1String(name)].show();
}

void W_DODZMLUVY::NASTAVFOCUS(const QString &where)
{
    if (where == u"cislo")
        (*this)[QStringLiteral("CISLO")].setFocus();
    else if (where == u"rodcis")
        (*this)[QStringLiteral("RODCIS")].setFocus();
}

void W_DODZMLUVY::BUTTONCLICK(const gui::Event &event)
{
    Q_UNUSED(event);
    ZVYSP_DAN(rt::round(num("P_DAN") - num("UHRFAKT"), 2));
}

// ---------------------------------------------------------------------------------------
// Loading

void W_DODZMLUVY::NAPLNEMPTY()
{
    ENABLEDODZMLUVY();
    NAPLNCMBROZP();
    for (const char *name : {"ICO_RC", "KS", "UCET", "ZDROJ", "PROGRAM"})
        fieldPut(QLatin1String(name), QString());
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
    NAPLNCMBROZP();
    tmst_ = str("tmst");
    (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(str("ulica").trimmed());
    ULICA(str("ulica").trimmed());
    PSCMESTO(str("pscmesto").trimmed());
    (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(str("pscmesto"));
    if (rok() >= 2011)
        ICO_RC(G_ADDRESS_BOOK ? str("ico_rc").trimmed() : str("rodcis").trimmed());
    RODCIS(str("rodcis").trimmed());
    PRIEZVISKO(str("priezvisko").trimmed());
    CISLO(str("cislo").trimmed());
    PREDMET(str("predmet").trimmed());
    POZN(str("pozn").trimmed());
    PRAV(JETRUE(row.value(QStringLiteral("prav"))));
    KS(str("ks"));
    DATVYSTAV(datumZTextu(str("DatVystav")));
    PLATNDO(datumZTextu(str("PlatnDo")));
    P_DAN(cis("p_dan"));
    SUMAFAKT(cis("SumaFakt"));
    UHRFAKT(cis("UhrFakt"));
    KOREKCIA(cis("korekcia"));
    ZVYSP_DAN(cis("zvysp_dan"));
    OD(str("od"));
    SK(str("sk"));
    TR(str("tr"));
    PT(str("pt"));
    POL(str("pol"));
    HS(str("hs"));
    UCET(str("ucet"));
    ZDROJ(str("zdroj"));
    PROGRAM(str("kodeu"));

    const QVariant popis = NAPLNPOPIS(OD().toString(), SK().toString(), TR().toString(), PT().toString(),
                                      POL().toString(), HS().toString(), UCET().toString(), ZDROJ().toString(),
                                      PROGRAM().toString());
    ZVYS_SPLATNE(cis("zvys_splatne"));
    CMBROZP(RIADOKROZPOCTU(POL().toString(), POPISDOKLADU(popis, str("cmbRozp")),
                           OD().toString(), SK().toString(), TR().toString(), PT().toString(), HS().toString(),
                           UCET().toString(), ZDROJ().toString(), PROGRAM().toString()));
    if (G_EURO) {
        EP_DAN(ZAOKRDUALSK(num("P_DAN") * G_EURO_RATE));
        EUHRFAKT(ZAOKRDUALSK(num("UHRFAKT") * G_EURO_RATE));
        EZVYSP_DAN(ZAOKRDUALSK(num("ZVYSP_DAN") * G_EURO_RATE));
    }
}

bool W_DODZMLUVY::NAPLNCMBROZP()
{
    Control &combo = (*this)[QStringLiteral("CMBROZP")];
    if (!PRIPRAVPOMROZPOCET())
        return false;
    const QString stmt = STMTZOZNAMUROZPOCTU(true, QStringLiteral(" and rozpocet>0"), QStringLiteral("pol,popis"));

    sql::Select sel(*G_READ_CONNECTION, stmt);
    sel.execute();
    if (!SHOWSELERROR(sel, false, false)) {
        if (G_NOTICE_WINDOW)
            G_NOTICE_WINDOW->hide();
        return false;
    }
    if (sel.recCount() > 0) {
        sel.first();
        while (!sel.eof()) {
            combo.addItem(sel.value(QStringLiteral("riadrozp")).toString());
            if (!sel.next())
                break;
        }
    }
    sel.close();
    return true;
}

// ---------------------------------------------------------------------------------------
// Editing

double W_DODZMLUVY::PREPOCETDANE()
{
    ZVYSP_DAN(rt::round(num("P_DAN") - num("UHRFAKT"), 2));
    if (G_EURO) {
        EP_DAN(ZAOKRDUALSK(num("P_DAN") * G_EURO_RATE));
        EUHRFAKT(ZAOKRDUALSK(num("UHRFAKT") * G_EURO_RATE));
        EZVYSP_DAN(ZAOKRDUALSK(num("ZVYSP_DAN") * G_EURO_RATE));
    }
    return num("P_DAN");
}

void W_DODZMLUVY::PREVALIDATE(const gui::Event &event)
{
    Q_UNUSED(event);
    if (caption() != OPRAVA || saving_)
        return;
    PREPOCETDANE();
    lZmena_ = true;
    const QString pole = G_LAST_FOCUS_FIELD.toLower();
    if (pole == u"rodcis" && !RODCIS().toString().trimmed().isEmpty())
        BTNCISADRIES();
    else if (pole == u"ico_rc" && !ICO_RC().toString().trimmed().isEmpty())
        BTNCISADRIES(QString(), QStringLiteral("ico"));
    else if (pole == u"priezvisko" && !PRIEZVISKO().toString().trimmed().isEmpty())
        BTNCISADRIES(QStringLiteral("priezv"));
    if (RODCIS().toString().trimmed().isEmpty() && PRIEZVISKO().toString().trimmed().isEmpty()) {
        ULICA(QStringLiteral(" "));
        PSCMESTO(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(QStringLiteral(" "));
        (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(QStringLiteral(" "));
    }
}

void W_DODZMLUVY::EDITFOCUSCHANGE(const gui::Event &event)
{
    if (event.gotFocus && event.control)
        G_LAST_FOCUS_FIELD = event.control->name();
}

void W_DODZMLUVY::LISTBOXSELECT(const gui::Event &event)
{
    if (event.name.toUpper() != u"CMBROZP")
        return;
    const KODYROZPOCTU v = KODYROZPOCTU::ZRIADKU(CMBROZP().toString());
    OD(v.OD);
    SK(v.SK);
    TR(v.TR);
    PT(v.PT);
    POL(v.POL);
    HS(v.HS);
    UCET(v.UCET);
    ZDROJ(v.ZDROJ);
    PROGRAM(v.KODEU);
    (*this)[QStringLiteral("DATVYSTAV")].setFocus();
}

void W_DODZMLUVY::ZAKAZZAPISU(bool forbid) { lZakazZapisu_ = forbid; }

// ---------------------------------------------------------------------------------------
// Supplier

void W_DODZMLUVY::BTNCISADRIES(const QString &byName, const QString &byIco)
{
    QString ico = (G_ADDRESS_BOOK ? ICO_RC() : RODCIS()).toString().trimmed();
    QString meno = PRIEZVISKO().toString().trimmed();
    if (byName.toLower() == u"priezv")
        ico.clear();
    if (byIco.toLower() == u"ico")
        meno.clear();
    if (G_ADDRESS_BOOK) {
        W_ADRESAR picker(this, meno, nullptr, ico);
        picker.showModal();
    } else {
        W_ADRBRO picker(this, meno, nullptr, ico);
        picker.showModal();
    }
}

void W_DODZMLUVY::PRENOSADRESY(const QStringList &v)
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
    (*this)[QStringLiteral("CISLO")].setFocus();
}

// ---------------------------------------------------------------------------------------
// Saving and leaving

QString W_DODZMLUVY::INSDODZMLUVY()
{
    const auto tt = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString().trimmed()); };
    const auto ts = [this](const char *name) { return sql::quote(text(name).trimmed()); };
    const auto tx = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString()); };
    const auto amount = [this](const char *name) { return sql::number(num(name), 2); };
    const QString nuly = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0");
    const QString prazdne = QStringLiteral("'','','','','','','','','','','',''");

    QStringList v;
    v << tt("RODCIS") << tt("PRIEZVISKO") << tt("ULICA") << tt("PSCMESTO") << tt("KS")
      << lg((*this)[QStringLiteral("PRAV")].isChecked()) << ts("CISLO") << dt(DATVYSTAV()) << ts("PREDMET")
      << dt(PLATNDO()) << amount("P_DAN") << QStringLiteral("0,0") << amount("ZVYSP_DAN") << ts("POZN") << tx("OD")
      << tx("SK") << tx("TR") << tx("PT") << tx("POL") << tx("HS") << nuly << prazdne << nuly
      << sql::quote(G_SELECTED_ITEM_TEXT) << QStringLiteral("''")
      << sql::number(qlonglong(rt::round(num("ZVYS_SPLATNE"), 0))) << QStringLiteral("0") << QStringLiteral("'.F.'")
      << tx("UCET") << tx("ZDROJ") << QStringLiteral("0") << tx("PROGRAM");
    if (rok() >= 2011)
        v << (G_ADDRESS_BOOK ? ts("ICO_RC") : ts("RODCIS"));
    if (G_HAS_INVOICE_COLUMN)
        v << QStringLiteral("''");
    if (rok() >= 2019)
        v << QStringLiteral("''");

    // The sums of the stored contracts are brought up to date first, so the check counts
    // what they still commit.
    NASTAVZVYSOK(QStringLiteral("dod_zmluvy"), QString());
    const QString key = VLOZDOKLAD(
        [&](const QString &kluc) -> QString {
            return QStringLiteral("insert into ") + tabulka() + QStringLiteral(" values(") + sql::quote(kluc) + u',' +
                   v.join(u',') + u')';
        },
        [this] {
            lZakazZapisu_ = false;
            if (kontrola())
                kontrola()(this, QVariant(), 0.0);
            return lZakazZapisu_;
        });
    if (!key.isEmpty() && key != u"BAD")
        lZmena_ = false;
    return key;
}

QString W_DODZMLUVY::UPDDODZMLUVY(sql::Select *row)
{
    const QString key = row ? row->value(QStringLiteral("tmst")).toString() : tmst_;
    if (G_ACCOUNTING_CONTROL) {
        lZakazZapisu_ = false;
        if (kontrola())
            kontrola()(this, key, rt::round(num("ZVYSP_DAN"), 2));
        UKAZKONTROLUDOKLADU();
        if (lZakazZapisu_)
            return QStringLiteral("BAD");
    }
    const auto tt = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString().trimmed()); };
    const auto ts = [this](const char *name) { return sql::quote(text(name).trimmed()); };
    const auto tx = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString()); };
    const auto amount = [this](const char *name) { return sql::number(num(name), 2); };

    QStringList s;
    const auto set = [&s](const char *column, const QString &value) { s << QLatin1String(column) + u'=' + value; };
    set("rodcis", tt("RODCIS"));
    // The tables of 2009 and 2010 have no ico_rc column.
    if (rok() >= 2011)
        set("ico_rc", G_ADDRESS_BOOK ? ts("ICO_RC") : ts("RODCIS"));
    set("priezvisko", tt("PRIEZVISKO"));
    set("ulica", tt("ULICA"));
    set("pscmesto", tt("PSCMESTO"));
    set("prav", lg((*this)[QStringLiteral("PRAV")].isChecked()));
    set("cislo", ts("CISLO"));
    set("DatVystav", dt(DATVYSTAV()));
    set("predmet", ts("PREDMET"));
    set("PlatnDo", dt(PLATNDO()));
    set("p_dan", amount("P_DAN"));
    set("SumaFakt", amount("SUMAFAKT"));
    set("UhrFakt", amount("UHRFAKT"));
    set("zvysp_dan", amount("ZVYSP_DAN"));
    set("pozn", ts("POZN"));
    set("od", tx("OD"));
    set("sk", tx("SK"));
    set("tr", tx("TR"));
    set("pt", tx("PT"));
    set("pol", tx("POL"));
    set("hs", tx("HS"));
    set("ucet", tx("UCET"));
    set("zdroj", tx("ZDROJ"));
    set("kodeu", tx("PROGRAM"));
    set("cmbRozp", sql::quote(G_SELECTED_ITEM_TEXT));

    TRANSAKCIA t;
    if (!G_SHELL->STMTEXEC(QStringLiteral("update ") + tabulka() + QStringLiteral(" set ") + s.join(u',') +
                           QStringLiteral(" where tmst=") + sql::quote(key)))
        return QString();
    // A contract another workstation deleted meanwhile has no row to change: the save fails
    // and the form keeps what was typed.
    if (DOKLADCHYBA(tabulka(), key,
                    QStringLiteral("Zmluva už neexistuje, medzitým ju vymazal iný používateľ - zmena nie je zapísaná")))
        return QString();
    if (!t.COMMIT())
        return QString();
    lZmena_ = false;
    return key;
}

void W_DODZMLUVY::OBJOK()
{
    if (saving_ || closed_ || !isCommandEnabled(26624))
        return;
    // The field the user is still in counts as left: the balance is worked out and a
    // lookup starts before the checks, as on Tab, so a command from the menu or the tool
    // bar saves what the form shows.
    for (Control *c : allControls())
        if ((c->kind() == Edit || c->kind() == MultiLineEdit) && c->hasFocus() && c->isModified()) {
            c->setModified(false);
            gui::Event e;
            e.name = c->name();
            e.id = c->id();
            e.control = c;
            e.window = this;
            e.changed = true;
            dispatch(QStringLiteral("PREVALIDATE"), e);
            break;
        }
    const QString mode = reg_ ? reg_->ZISTICIJENOVY() : mode_;
    const bool zmena = lZmena_;
    lZmena_ = false;
    // A refused or failed save keeps the form and what the user typed, and leaving it
    // afterwards still asks.
    const auto odmietni = [this, zmena](const QString &caption, const QString &message) {
        OZT(caption, message);
        lZmena_ = zmena;
    };
    if (text("PRIEZVISKO").trimmed().isEmpty())
        return odmietni(QStringLiteral("Chyba"), QStringLiteral("Nezadaný názov"));
    if (text("RODCIS").trimmed().isEmpty())
        return odmietni(QStringLiteral("Chyba"), QStringLiteral("Dodávateľ neexistuje v číselníku adries"));
    if (CMBROZP().toString().trimmed().isEmpty())
        return odmietni(QStringLiteral("UPOZORNENIE"), QStringLiteral("Nezadaná položka z rozpočtu!"));
    const QDate vystav = DATVYSTAV().toDate();
    if (vystav.isValid() && vystav < QDate(2000, 1, 1))
        return odmietni(QStringLiteral("Dátum vystavenia:") + vystav.toString(QStringLiteral("dd.MM.yyyy")),
                        QStringLiteral("Neplatný dátum vystavenia"));

    // The balance stored is the one of the amounts stored.
    PREPOCETDANE();
    G_SELECTED_OD = OD().toString();
    G_SELECTED_SK = SK().toString();
    G_SELECTED_TR = TR().toString();
    G_SELECTED_PT = PT().toString();
    G_SELECTED_POL = POL().toString();
    G_SELECTED_HS = HS().toString();
    G_SELECTED_UCET = UCET().toString();
    G_SELECTED_ZDROJ = ZDROJ().toString();
    G_SELECTED_KODEU = PROGRAM().toString();
    G_SELECTED_ITEM_TEXT = CMBROZP().toString().mid(7, 40);
    // The budget check sums the other documents of the form's own agenda, whatever window
    // set the agenda last; the caller's agenda comes back when the save ends.
    const ZACHOVAJHODNOTU agenda(G_AGENDA_TABLE);
    G_AGENDA_TABLE = QStringLiteral("dod_zmluvy");

    saving_ = true;
    // A copy is a new contract: it never overwrites the contract it was made from.
    const QString result = (mode == u"novy" || mode == u"kopia") ? INSDODZMLUVY() : UPDDODZMLUVY();
    saving_ = false;
    if (result.isEmpty() || result.toUpper() == u"BAD") {
        lZmena_ = zmena;
        return;
    }
    if (reg_) {
        reg_->NASTAVVSETKYCMB();
        reg_->METREFRES(result);
    }
    zatvor();
}

void W_DODZMLUVY::OBJOPUSTIŤ()
{
    if (lZmena_) {
        if (!OTAZKABOX(owner(), QStringLiteral("Varovanie"), QStringLiteral("Chceš skutočne návrat bez zápisu ?"), true))
            return;
        if (G_SHELL)
            G_SHELL->ROLLBACK();
    }
    zatvor();
}
