#include "documents/W_Rozne.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "budget/SubRozpocet.h"
#include "budget/ZoznamRozpoctu.h"
#include "core/CakanieNaDatabazu.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "documents/Korekcia.h"
#include "documents/UlozenieDokladu.h"
#include "documents/W_Platobne.h"
#include "platform/gui/browse.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>
#include <QRegularExpression>

using namespace gui;
using namespace doklad;

// ---------------------------------------------------------------------------------------

constexpr auto ovladaceRozne = Tabulka(
    std::to_array<ControlSpec>({
    {100, "RODCIS", Edit, "", {128, 14, 46, 13}, ReadOnly | NoTabStop, {.textLimit = 11, .font = system10b}},
    {101, "PRIEZVISKO", Edit, "", {61, 29, 176, 12}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .format = "PRIEZVISKO", .font = system10b}},
    {102, "PRAV", CheckBox, "Právn. osoba", {180, 14, 58, 11}, Disabled},
    {103, "CISLO", Edit, "", {36, 55, 90, 17}, ReadOnly | SunkenEdge, {.textColor = farbaZlta, .background = farbaCervena, .textLimit = 20, .font = system8b}},
    {104, "CMBROZP", ComboBox, "", {72, 77, 433, 107}, Hidden | DropDown | Sorted | VerticalScroll, {.font = courier8}},
    {105, "OD", Edit, "", {25, 98, 13, 12}, ReadOnly | Centered | NoTabStop, {.textLimit = 2}},
    {106, "SK", Edit, "", {54, 98, 11, 12}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {107, "TR", Edit, "", {78, 98, 11, 12}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {108, "PT", Edit, "", {105, 98, 11, 12}, ReadOnly | Centered | NoTabStop, {.textLimit = 1}},
    {109, "POL", Edit, "", {137, 98, 29, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {110, "HS", Edit, "", {185, 98, 21, 12}, ReadOnly | NoTabStop, {.textLimit = 4}},
    {111, "DATVYSTAV", Edit, "", {448, 98, 42, 12}, ReadOnly, {.background = farbaBiela, .format = "DATUM"}},
    {112, "PREDMET", Edit, "", {98, 134, 167, 13}, ReadOnly, {.background = farbaBiela, .textLimit = 30}},
    {113, "P_DAN", Edit, "", {97, 155, 54, 15}, ReadOnly | RightAligned, {.textColor = farbaZlta, .background = farbaCervena, .format = "SK14"}},
    {114, "SUMAFAKT", Edit, "", {296, 176, 53, 13}, Hidden | ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {115, "UHRFAKT", Edit, "", {96, 188, 53, 13}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {116, "ZVYSP_DAN", Edit, "", {98, 216, 53, 13}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {117, "POZN", Edit, "", {59, 251, 443, 13}, ReadOnly, {.background = farbaBiela, .textLimit = 80}},
    {118, "SC_NAZOV1", FixedText, "Názov", {18, 32, 32, 9}, NoOption, {.font = msSans8b}},
    {119, "SC_RODCIS1", FixedText, "RČ / IČO", {18, 17, 40, 10}, NoOption, {.font = msSans8b}},
    {120, "GROUPBOX16", GroupBox, "", {4, 3, 508, 45}, NoOption, {.textColor = farbaCervena, .font = msSans8b}},
    {121, "GROUPBOX6", GroupBox, "Rôzne", {4, 48, 510, 236}, NoOption, {.textColor = farbaModra, .font = msSans8b}},
    {122, "TXTCISLO", FixedText, "Číslo", {12, 59, 21, 9}},
    {123, "TXTPOZN", FixedText, "Poznámka", {20, 252, 37, 10}},
    {124, "TXTDATVYSTAV", FixedText, "Dátum vystavenia", {389, 100, 58, 10}},
    {125, "TXTMNOZSTVO", FixedText, "", {186, 120, 35, 9}},
    }),
    // Hs, Pol; the headings Od, Sk, Tr, Pt, Pol, HS, Popis; Od, Sk, Tr, Pt.
    ovladacePopisov({126, "HS", false,
             {{172, 100, 10, 8}, {124, 100, 13, 10}, {356, 61, 10, 7}, {370, 61, 11, 7}, {386, 61, 11, 7},
              {400, 61, 11, 7}, {132, 66, 18, 7}, {421, 61, 11, 7}, {156, 66, 28, 9},
              {12, 100, 13, 8}, {44, 100, 10, 8}, {69, 100, 8, 8}, {95, 100, 9, 9}}}),
    std::to_array<ControlSpec>({
    {139, "TXTSPOLU1", FixedText, "Suma", {70, 159, 24, 9}},
    {140, "GROUPBOX3", GroupBox, "", {20, 113, 336, 133}},
    {141, "BTNCISADRIES", PushButton, "&Číselník adries", {469, 14, 37, 27}, MultiLineCaption},
    {142, "NAZOVULICA", FixedText, "Ulica", {245, 14, 23, 10}, Hidden, {.font = msSans8b}},
    {143, "NAZOVPSC", FixedText, "PSČ, mesto", {245, 27, 27, 17}, Hidden, {.font = msSans8b}},
    {144, "FIXEDTEXT_PSC", FixedText, "", {274, 28, 186, 13}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {145, "FIXEDTEXT_ULICA", FixedText, "", {274, 13, 186, 12}, NoOption, {.textColor = farbaModra, .font = microSans10b}},
    {146, "FIXEDTEXT2", FixedText, "Predmet", {64, 134, 32, 13}},
    {147, "FIXEDTEXT7", FixedText, "Uhradené", {56, 188, 36, 11}},
    {148, "FIXEDTEXT28", FixedText, "Fakturované", {300, 161, 42, 12}, Hidden},
    {149, "FIXEDTEXT29", FixedText, "Zvyšok", {55, 216, 35, 12}},
    {150, "PSCMESTO", Edit, "", {485, 142, 14, 13}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {151, "ULICA", Edit, "", {485, 128, 15, 12}, Hidden | ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 30, .font = system10b}},
    {152, "KS", Edit, "", {485, 113, 17, 12}, Hidden | ReadOnly | NoTabStop | SunkenEdge, {.textColor = farbaCierna, .background = farbaBiela, .font = msSans10b}},
    {154, "FIXEDTEXT30", FixedText, "Účet", {212, 98, 18, 12}},
    {155, "UCET", Edit, "", {233, 98, 29, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {156, "ZDROJ", Edit, "", {294, 98, 29, 12}, ReadOnly | NoTabStop, {.textLimit = 6}},
    {157, "FIXEDTEXT31", FixedText, "Zdroj", {267, 98, 18, 12}},
    {158, "KOREKCIA", Edit, "", {292, 210, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "SK15"}},
    {159, "FIXEDTEXT8", FixedText, "Korekcia", {300, 195, 36, 13}},
    {160, "EZVYSP_DAN", Edit, "", {208, 216, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.background = EUR, .format = "SK15"}},
    {161, "EUHRFAKT", Edit, "", {208, 179, 53, 14}, ReadOnly | RightAligned | NoTabStop, {.format = "EURO"}},
    {162, "EP_DAN", Edit, "", {208, 157, 54, 15}, ReadOnly | RightAligned, {.background = EUR, .format = "SK15"}},
    {163, "TXTEZVYSP_DAN", FixedText, "Zvyšok", {180, 216, 24, 12}},
    {164, "TXTEUHRFAKT", FixedText, "Uhradené", {168, 179, 36, 11}},
    {165, "TXTEP_DAN", FixedText, "Suma", {184, 161, 24, 9}},
    {166, "BOXEUR", GroupBox, "Sk", {164, 150, 108, 88}, NoOption, {.background = EUR}},
    {167, "PROGRAM", Edit, "", {356, 98, 29, 12}, ReadOnly | NoTabStop, {.textLimit = 7}},
    {168, "FIXEDTEXT32", FixedText, "Program", {328, 98, 28, 12}},
    {169, "ICO_RC", Edit, "", {60, 14, 64, 13}, ReadOnly, {.textColor = farbaBiela, .background = farbaModra, .textLimit = 11, .font = system10b}},
    }));

const std::span<const ControlSpec> W_ROZNE::controls = ovladaceRozne;

// ---------------------------------------------------------------------------------------

void registrujRoznePlatobne()
{
    registrujDoklad<W_ROZNE>(QStringLiteral("W_ROZNE"));
    registrujDoklad<W_PLATOBNE>(QStringLiteral("W_PLATOBNE"));
}

void PrikazKorekcie::BTNKOREKCIA(W_ZAKL &window) const
{
    korekciaZRegistra(zaklRegisterZOkna(window));
}

// ---------------------------------------------------------------------------------------
// Construction

RoznePlatobneOkno::RoznePlatobneOkno(Otvorenie o, const DRUH &druh, bool platobne,
                                 std::span<const gui::ControlSpec> controls)
    : DokladoveOkno(std::move(o), druh, controls), platobne_(platobne)
{
    // The browse view is built as the window always had it; nothing shows it.
    Browse *b = browser();
    b->addColumn(QStringLiteral("RODCIS"), QStringLiteral("IČO"), 15);
    b->addColumn(QStringLiteral("PRIEZVISKO"), QStringLiteral("Názov"), 27);
    b->addColumn(QStringLiteral("CISLO"), QStringLiteral("číslo"), 14);
    b->addColumn(QStringLiteral("P_DAN"), platobne ? QStringLiteral("Poplatok") : QStringLiteral("Suma"), 18);
    b->addColumn(QStringLiteral("SPOLU"), QStringLiteral("Saldo"), 18);
    if (!platobne) {
        b->addColumn(QStringLiteral("EP_DAN"), QStringLiteral("Suma Eur"), 14);
        b->addColumn(QStringLiteral("EZVYSP_DAN"), QStringLiteral("Zvyšok"), 18);
    }
}

RoznePlatobneOkno::~RoznePlatobneOkno() = default;

W_ROZNE::W_ROZNE(Otvorenie o)
    : RoznePlatobneOkno(std::move(o),
                      {"W_ROZNE", "rozne", "[[Rôzne]", "[Rôzne-oprava]", "CMBROZP", pripravPomrozpocet},
                      false, controls)
{
    // Tab walks the form as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"ICO_RC", "BTNCISADRIES", "PRIEZVISKO", "CISLO", "CMBROZP", "DATVYSTAV",
                                                "PREDMET", "P_DAN", "POZN"};
    setTabSequence(tabOrder);
    POSTINIT();
}

void RoznePlatobneOkno::povolOvladace()
{
    enablePolia({"PRIEZVISKO", "CISLO", "PREDMET", "DATVYSTAV", "P_DAN", "POZN"});
    if (platobne())
        (*this)[QStringLiteral("RODCIS")].setReadOnly(false);
}

void RoznePlatobneOkno::NAPLNEMPTY()
{
    povolOvladace();
    NAPLNCMBROZP();
    if (platobne())
        NAPLNDRUHPLATBY();
    for (const char *name : {"ICO_RC", "RODCIS", "PRIEZVISKO", "HS", "PREDMET", "POZN", "OD", "SK", "TR", "PT", "POL",
                             "UCET", "ZDROJ", "PROGRAM"})
        fieldPut(QLatin1String(name), QString());
    for (const char *name : {"P_DAN", "UHRFAKT", "SUMAFAKT", "ZVYSP_DAN"})
        fieldPut(QLatin1String(name), 0.0);
    DATVYSTAV(QDate());
    if (platobne()) {
        const QVariant cislo = ZISTIMAXCISLO();
        CISLO(cislo.isValid() ? cislo.toString() : QString());
        fieldPut(QStringLiteral("MESIACPLNENIA"), G_MONTH.toInt());
    } else {
        CISLO(QString());
    }
    CMBROZP(QString());
}

void RoznePlatobneOkno::NAPLN(sql::Select &row)
{
    const auto str = [&row](const char *name) { return row.value(QLatin1String(name)).toString(); };
    const auto dbl = [&row](const char *name) { return row.value(QLatin1String(name)).toDouble(); };

    povolOvladace();
    NAPLNCMBROZP();
    if (platobne())
        NAPLNDRUHPLATBY();
    tmst_ = str("tmst");
    if (rok() >= 2011)
        ICO_RC(citanie::orezane(G_ADDRESS_BOOK ? str("ico_rc") : str("rodcis")));
    RODCIS(citanie::orezane(str("rodcis")));
    PRIEZVISKO(str("priezvisko"));
    if (platobne()) {
        ULICA(str("ulica"));
        PSCMESTO(str("pscmesto"));
    }
    PREDMET(str("predmet").trimmed());
    P_DAN(dbl("p_dan"));
    UHRFAKT(dbl("uhrfakt"));
    KOREKCIA(dbl("korekcia"));
    SUMAFAKT(dbl("sumafakt"));
    ZVYSP_DAN(dbl("zvysp_dan"));
    POZN(str("pozn").trimmed());
    DATVYSTAV(datumZTextu(str("datvystav")));
    if (platobne())
        fieldPut(QStringLiteral("MESIACPLNENIA"), row.value(QStringLiteral("mesiacplnenia")).toInt());
    const QString riadok = naplnKody(row);
    CMBROZP(riadok);
    CISLO(citanie::orezane(str("cislo")));
    CMBROZP(riadok.trimmed());
    if (platobne()) {
        (*this)[QStringLiteral("FIXEDTEXT_ULICA")].setCaption(str("ulica"));
        (*this)[QStringLiteral("FIXEDTEXT_PSC")].setCaption(str("pscmesto"));
        fieldPut(QStringLiteral("CMBDRUHPLATBY"), str("druhplatby"));
    }
    prepocitajEur();
}

QString RoznePlatobneOkno::podmienkaRozpoctu() const
{
    // Vouchers of the social-benefit centres also list their lines without a budget.
    if (!platobne())
        return DokladoveOkno::podmienkaRozpoctu();
    bool strediska = false;
    for (const char *hs : {"1105", "1102", "1103", "1104"})
        if (G_RESTRICTION_LIST.contains(QLatin1String(hs)))
            strediska = true;
    const bool rozpocet = G_ACCOUNTING_CONTROL || (!G_RESTRICTION_LIST.isEmpty() && !strediska);
    return rozpocet ? DokladoveOkno::podmienkaRozpoctu() : QString();
}

bool RoznePlatobneOkno::NAPLNDRUHPLATBY()
{
    Control &combo = (*this)[QStringLiteral("CMBDRUHPLATBY")];
    const std::optional<QStringList> druhy = hodnotyZoznamu(QStringLiteral("select druhplatby from druhplatby"), QStringLiteral("druhplatby"));
    if (!druhy)
        return false;
    for (const QString &druh : *druhy)
        combo.addItem(druh);
    combo.setValue(druhy->value(0));
    return true;
}

// ---------------------------------------------------------------------------------------
// Numbering and saving

namespace {

// The next voucher number of the year's table, read on the given connection: "P" and the
// highest number after the letter plus one; nothing after a failure (shown).
QVariant dalsiPoukaz(sql::Connection &connection)
{
    // Only the numbers in the system's own form, "P" and one to nine digits, are counted:
    // one other number (an older or restored row) would otherwise fail the conversion and
    // stop every new voucher. The conversion stands inside the CASE, so the server never
    // converts a number that is not in that form.
    const QString c = QStringLiteral("ltrim(rtrim(cislo))");
    const QString tvar = c + QStringLiteral(" like 'P[0-9]%' and len(") + c + QStringLiteral(")<=10 and substring(") + c
        + QStringLiteral(",2,9) not like '%[^0-9]%'");
    const QString table = tabulkaAgendy(QStringLiteral("platobne"));
    const QString stmt = QStringLiteral("select maxcislo=Max(CASE when ") + tvar + QStringLiteral(" then convert(numeric,substring(")
        + c + QStringLiteral(",2,9)) END),inecisla=sum(CASE when ") + tvar
        + QStringLiteral(" then 0 when len(isnull(cislo,''))=0 then 0 else 1 END) from ") + table;
    qlonglong ine = 0;
    const std::optional<qlonglong> n = dalsieCisloDokladu(connection, stmt, &ine);
    if (!n)
        return {};
    // Said once a run for each table, not at every new voucher.
    const QString oznam = QStringLiteral("cisla poukazov ") + table.toLower();
    if (ine > 0 && !g_noticesGiven.contains(oznam)) {
        g_noticesGiven << oznam;
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Tabuľka ") + table + QStringLiteral(" má ") + QString::number(ine)
                                               + QStringLiteral(" poukaz(ov) s číslom, ktoré nie je v tvare P a poradové číslo. ")
                                               + QStringLiteral("Číslovanie nových poukazov ich vynecháva."));
    }
    return QString(QStringLiteral("P") + QString::number(*n));
}

} // namespace

QVariant RoznePlatobneOkno::ZISTIMAXCISLO() { return dalsiPoukaz(*G_READ_CONNECTION); }

QString RoznePlatobneOkno::vlozenie(const QString &table, const QString &key, const QString &cislo) const
{
    const auto tt = [this](const char *name) { return sql::quote(citanie::orezane(fieldGet(QLatin1String(name)).toString())); };
    const auto tx = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString()); };
    HodnotyRiadku v;
    const auto set = [&v](const char *column, const QString &value) { v.nastav(QLatin1String(column), value); };
    set("tmst", sql::quote(key));
    // A miscellaneous document's table has no address: the voucher's alone takes it.
    hodnotyPoli(v, *this, {"rodcis", "priezvisko", "ulica", "pscmesto"}, true);
    set("predmet", tx("PREDMET"));
    set("datvystav", dt(DATVYSTAV()));
    set("p_dan", suma(QStringLiteral("P_DAN")).text());
    set("pozn", tx("POZN"));
    kodyZPoli(v, *this);
    set("cmbRozp", sql::quote(G_SELECTED_ITEM_TEXT));
    set("UhrFakt", suma(QStringLiteral("UHRFAKT")).text());
    set("SumaFakt", suma(QStringLiteral("SUMAFAKT")).text());
    set("zvysp_dan", suma(QStringLiteral("ZVYSP_DAN")).text());
    set("cislo", sql::quote(citanie::orezane(cislo)));
    set("korekcia", QStringLiteral("0"));
    set("kodeu", tx("PROGRAM"));
    set("ico_rc", G_ADDRESS_BOOK ? tt("ICO_RC") : tt("RODCIS"));
    set("cfaktury", QStringLiteral("''"));
    if (platobne()) {
        set("DruhPlatby", tx("CMBDRUHPLATBY"));
        set("MesiacPlnenia", sql::number(qlonglong(rt::round(fieldGet(QStringLiteral("MESIACPLNENIA")).toDouble(), 0))));
    } else {
        set("StavObehu", QStringLiteral("''"));
    }
    return vlozRiadok(table, platobne() ? QStringLiteral("platobne") : QStringLiteral("rozne"),
                      {rok(), false, G_HAS_INVOICE_COLUMN}, v);
}

QString RoznePlatobneOkno::priradeniaUpdate() const
{
    const auto tt = [this](const char *name) { return sql::quote(citanie::orezane(fieldGet(QLatin1String(name)).toString())); };
    const auto tx = [this](const char *name) { return sql::quote(fieldGet(QLatin1String(name)).toString()); };
    QStringList s;
    const auto set = [&s](const QString &column, const QString &value) { s << column + u'=' + value; };
    set(QStringLiteral("rodcis"), tt("RODCIS"));
    // Tables of the years before 2011 have no IČO column.
    if (rok() >= 2011)
        set(QStringLiteral("ico_rc"), sql::quote(citanie::orezane(G_ADDRESS_BOOK ? text("ICO_RC") : text("RODCIS"))));
    set(QStringLiteral("priezvisko"), tt("PRIEZVISKO"));
    if (platobne()) {
        set(QStringLiteral("ulica"), tt("ULICA"));
        set(QStringLiteral("pscmesto"), tt("PSCMESTO"));
    }
    set(QStringLiteral("predmet"), tx("PREDMET"));
    set(QStringLiteral("datvystav"), dt(DATVYSTAV()));
    set(QStringLiteral("p_dan"), suma(QStringLiteral("P_DAN")).text());
    // The invoiced and paid sums stay as stored (another workstation's recomputation may
    // have brought them up to date since the form loaded them); what the document still
    // commits moves with its amount: the new amount less what is paid on it as stored.
    set(QStringLiteral("zvysp_dan"), zvysokPoZmene(suma(QStringLiteral("P_DAN"))));
    set(QStringLiteral("pozn"), sql::quote(text("POZN")));
    for (const char *c : {"hs", "od", "sk", "tr", "pt", "pol", "ucet", "zdroj"})
        set(QLatin1String(c), tx(QByteArray(c).toUpper().constData()));
    set(platobne() ? QStringLiteral("KODEU") : QStringLiteral("kodeu"), tx("PROGRAM"));
    set(QStringLiteral("cislo"), platobne() ? sql::quote(text("CISLO")) : tx("CISLO"));
    set(QStringLiteral("cmbRozp"), sql::quote(G_SELECTED_ITEM_TEXT));
    if (platobne()) {
        set(QStringLiteral("DruhPlatby"), tx("CMBDRUHPLATBY"));
        set(QStringLiteral("MesiacPlnenia"),
            sql::number(qlonglong(rt::round(fieldGet(QStringLiteral("MESIACPLNENIA")).toDouble(), 0))));
    }
    return s.join(u',');
}

QString RoznePlatobneOkno::prikazInsert()
{
    const QString table = tabulka();
    // The agenda's invoiced, paid and remaining sums, when the reconciliation is present,
    // are brought up to date as a new document's save does; a run that failed or ended at its
    // time limit has said so and the document is not saved. The budget check does not rely
    // on it: the routine works the line's sums out again inside the insert's transaction.
    // A wait for another workstation's lock, in the recomputation or the save, can be seen
    // and stopped; a stop saves nothing and says so once.
    const CakanieNaDatabazu cakanie(platobne() ? QStringLiteral("Uloženie poukazu") : QStringLiteral("Uloženie dokladu"),
                                    CakanieNaDatabazu::Zapis, this);
    if (const PrepoctyZakl *p = NaMieste<PrepoctyZakl>::aktualne();
        p && !(platobne() ? p->NASTAVZVYSOKPLATOBNE(QString()) : p->NASTAVZVYSOKROZNE(QString())))
        return QString();

    // A voucher's number is taken and the row written in the save's transaction. The
    // table's unique indexes refuse a key or a voucher number that another workstation
    // stored first; the row is then built again with the next ones.
    QString cislo = text("CISLO");
    const QString key = vlozDoklad(table,
        [&](PrikazyKroku &krok, const QString &kluc) -> QString {
            if (platobne()) {
                const QVariant n = dalsiPoukaz(krok.spojenie());
                if (!n.isValid())
                    return QString();
                cislo = n.toString();
            }
            return vlozenie(table, kluc, cislo);
        },
        true);
    if (key.isEmpty() || key == u"BAD")
        return key;
    if (platobne())
        CISLO(cislo);
    zmenaZapisana();
    return key;
}

QString RoznePlatobneOkno::prikazUpdate()
{
    const QString key = tmst_;
    if (key.trimmed().isEmpty())
        return QString();
    const QString table = platobne() ? tabulkaAgendy(QStringLiteral("Platobne")) : tabulka();
    // The budget check runs after the update in its transaction; a document another
    // workstation deleted or changed meanwhile takes no change: the save fails and the form
    // keeps what was typed.
    return zapisZmenu(table, key, priradeniaUpdate(),
                      (platobne() ? QStringLiteral("Poukaz") : QStringLiteral("Doklad")) +
                          QStringLiteral(" už neexistuje, medzitým ho vymazal iný používateľ - zmena nie je zapísaná"));
}

bool RoznePlatobneOkno::kontrolaUlozenia()
{
    if (platobne() && rezim() != u"novy") {
        // A changed voucher number keeps the form "P" and digits, which the numbering of
        // the next vouchers reads as a number, and must not be another voucher's.
        const QString cislo = citanie::orezane(text("CISLO"));
        static const QRegularExpression tvar(QStringLiteral("^P[0-9]{1,9}$"));
        if (!tvar.match(cislo).hasMatch()) {
            OZT(QStringLiteral("Chyba"), QStringLiteral("Číslo poukazu:") + cislo +
                                             QStringLiteral(" nie je v tvare P a poradové číslo"));
            return false;
        }
        const std::optional<int> pocet =
            SELECTPOCET(tabulka(), QStringLiteral("cislo=") + sql::quote(cislo) + QStringLiteral(" and tmst<>") + sql::quote(tmst_));
        if (!pocet)
            return false;
        if (*pocet > 0) {
            OZT(QStringLiteral("Chyba"), QStringLiteral("Číslo poukazu:") + cislo + QStringLiteral(" už existuje"));
            return false;
        }
    }

    return true;
}
