/*
 * Lets the user find a partner in the address book, add or change one, and hand the chosen one to
 * the form that opened the picker. The constructor attaches the list and then starts the first
 * search by partner key, IČO or name, depending on what the caller passed. Reading the list again
 * goes through one query builder, which has a second form for the GDPR mode. Both edit buttons
 * share one path that shows the detail dialog and then lists the partner concerned. The two small
 * edit windows at the end only adapt constructor arguments for their common base.
 */
#include "addressbook/Adresar.h"

#include "addressbook/ADRESAVLASTNIK.h"
#include "addressbook/C_R_ADRESAR.h"
#include "addressbook/W_ADRESAR_POD.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/sql/sql.h"

namespace {
constexpr gui::FontSpec nadpis14{"MS Sans Serif", 14, true};
} // namespace

// clang-format off
const gui::ControlSpec W_ADRESAR::controls[] = {
    {100, "ZOZNAMADRES", gui::Placeholder, "", {12, 84, 448, 192}},
    {101, "FILT_PODNIK", gui::Edit, "", {290, 17, 100, 12}},
    {102, "FILT_MESTO",  gui::Edit, "", {290, 32, 100, 12}},
    {103, "BTNNOVY",     gui::PushButton, "&Nové IČO, RČ", {468, 103, 53, 14}},
    {104, "BTNZMENA",    gui::PushButton, "&Zmena", {468, 157, 53, 14}},
    {105, "BTNVYMAZ",    gui::PushButton, "&Výmaz", {468, 174, 53, 14}, gui::Hidden},
    {106, "ZOTR",        gui::RadioGroup, " Zotriedenie ", {408, 4, 69, 48}, gui::NoOption, {.background = gui::Color::number(6)}},
    {107, "ZOTR_N",      gui::RadioButton, "Meno", {416, 17, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "N"}},
    {108, "BTNPRENOS",   gui::PushButton, "&Prenos", {468, 211, 53, 20}, gui::DefaultButton},
    {109, "ZOTR_M",      gui::RadioButton, "Mesto", {416, 28, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "M"}},
    {110, "ZOTR_I",      gui::RadioButton, "IČO", {416, 39, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "I"}},
    {111, "BTNNOVYINT",  gui::PushButton, "Nové &int. číslo", {468, 123, 53, 14}, gui::Disabled},
    {112, "GROUPBOX2",   gui::GroupBox, "Filtrovanie ", {253, 4, 147, 73}, gui::NoOption, {.background = gui::Color::number(6)}},
    {113, "FIXEDTEXT1",  gui::FixedText, "Meno:", {258, 19, 28, 10}, gui::RightAligned},
    {114, "FIXEDTEXT2",  gui::FixedText, "Mesto:", {258, 34, 28, 10}, gui::RightAligned},
    {115, "FIXEDTEXT3",  gui::FixedText, "  ADRESÁR", {90, 7, 86, 22}, gui::SunkenEdge, {.textColor = gui::Color::Blue, .font = nadpis14}},
    {116, "BTNOPUSTI",   gui::PushButton, "&Opusti", {468, 256, 53, 19}, gui::CancelButton},
    {117, "SKIPTOP",     gui::PushButton, "", {16, 46, 16, 15}, gui::NoOption, {.tooltip = "Prvý záznam", .image = "IMGSKIPTOP"}},
    {118, "SKIPPREV",    gui::PushButton, "", {34, 46, 16, 15}, gui::NoOption, {.tooltip = "Predchádzajúci záznam", .image = "IMGSKIPPREV"}},
    {119, "SKIPNEXT",    gui::PushButton, "", {53, 46, 16, 15}, gui::NoOption, {.tooltip = "Nasledujúci záznam", .image = "IMGSKIPNEXT"}},
    {120, "SKIPBOTTOM",  gui::PushButton, "", {72, 46, 16, 15}, gui::NoOption, {.tooltip = "Posledný záznam", .image = "IMGSKIPBOTTOM"}},
    {121, "FILT_ICO",    gui::Edit, "", {290, 49, 100, 12}},
    {122, "FIXEDTEXT4",  gui::FixedText, "IČO:", {260, 51, 26, 10}, gui::RightAligned},
};

const gui::ControlSpec W_ADRESAR_SUB::controls[] = {
    {100, "SC_ICO",  gui::FixedText, "Ico:", {4, 4, 30, 10}},
    {101, "ICO_ORG", gui::Edit, "", {36, 4, 60, 12}, gui::NoOption, {.textColor = gui::Color::Blue, .tooltip = "IČO / RČ"}},
};
// clang-format on

W_ADRESAR_SUB::W_ADRESAR_SUB(gui::Window *owner, int placeholderId)
    : ZoznamAdries(owner, QStringLiteral("W_ADRESAR_SUB"), {333, 131}, placeholderId, controls,
                   QStringLiteral("ICO_ORG"), 22)
{
    gui::Browse *b = browser();
    b->addColumn(QStringLiteral("ID_ADR"), QStringLiteral("ID_ADR"), 11);
    b->addColumn(QStringLiteral("ID"), QString(), 1);
    b->addColumn(QStringLiteral("DICO"), QString(), 17);
    viewAsBrowse();
}

W_ADRESAR::W_ADRESAR(QWidget *owner, const QString &name, gui::DataServer *server, const QString &key)
    : VyberAdresy(owner, QStringLiteral("W_ADRESAR"), {532, 292}, {"ico_org", "ID_ADR", "ID_ADR"})
{
    createControls(controls);
    // Tab walks the picker as it reads: the moves and the filters above the list, the list, the buttons
    // under it.
    static const char *const tabOrder[] = {
        "SKIPTOP", "SKIPPREV", "SKIPNEXT", "SKIPBOTTOM", "FILT_PODNIK", "FILT_MESTO", "FILT_ICO", "ZOTR_N",
        "ZOZNAMADRES", "BTNNOVY", "BTNZMENA", "BTNPRENOS", "BTNOPUSTI",
    };
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("ADRESY"));
    if (server)
        use(server);
    viewAsForm();
    // 100 is the id of the ZOZNAMADRES placeholder in the controls above, the place the list
    // takes; the two numbers must change together.
    pripojZoznam(new W_ADRESAR_SUB(this, 100));
    on(QStringLiteral("BTNNOVY"), &W_ADRESAR::BTNNOVY);
    on(QStringLiteral("BTNZMENA"), &W_ADRESAR::BTNZMENA);
    // Kept last: the first search needs the list attached above.
    POSTINIT(owner, name, server, key);
}

// The key argument has three meanings. The literal text "ID_ADR" is no value but a request to ask
// the owner for its current supplier's key, which is empty when the owner has none to give. Any
// other text that is not blank is an IČO, so " 12345678 " searches for 12345678. A blank key falls
// back to the name.
void W_ADRESAR::POSTINIT(QWidget *owner, const QString &name, gui::DataServer *, const QString &key)
{
    const QString kluc = key.trimmed();
    if (kluc == QLatin1String("ID_ADR"))
        zacni(kluc, pIdAdrVlastnika(owner));
    else if (!kluc.isEmpty())
        zacni(QStringLiteral("ICO"), kluc);
    else
        zacni(QStringLiteral("NAZOV"), name.trimmed());
}

// Both forms of the query end inside an open WHERE clause, so further conditions can be appended
// with " and ...", the shape podmienkaKluca returns. Keep that when changing either text.
W_ADRESAR *W_ADRESAR::BTNREFRES(const QString &position, const QString &keyKind, const QString &value)
{
    const QString db = G_ACCOUNTING_DATABASE;
    QString query;
    if (!C_R_ADRESAR::rezimGdpr()) {
        query = QStringLiteral("select * from ") + db + QStringLiteral(".dbo.ADRESAR where id_adr>0");
    } else {
        // The street of KIRT is listed and transferred under the name ULICA. The columns
        // are named one by one, so no reader meets two columns of that name.
        QStringList stlpce;
        for (const C_R_ADRESAR::Stlpec &s : C_R_ADRESAR::Stlpce())
            stlpce << (qstrcmp(s.meno, "ULICA") == 0 ? QStringLiteral("k.ua as ULICA")
                                                     : QStringLiteral("a.") + QLatin1String(s.meno));
        // The join is an inner one on three times the partner's key: partner 14 needs the KIRT row
        // with kiri 42, and a partner without such a row is not listed in this mode.
        query = QStringLiteral("SELECT ") + stlpce.join(u',') + QStringLiteral(" FROM ") + db
                + QStringLiteral(".dbo.ADRESAR A,") + db + QStringLiteral(".dbo.KIRT K  WHERE ID_ADR>0")
                + QStringLiteral(" and k.kiri=a.id_adr*3");
    }
    obnov(query, position, keyKind, value);
    return this;
}

// Gives the condition for a search by partner key, and an empty text for the other kinds of key. "
// 42 " gives " and id_adr=42"; "abc" or an empty text gives " and 1=0", an empty list instead of
// an SQL error. Only the parsed number goes into the statement, not the text itself.
QString W_ADRESAR::podmienkaKluca(const QString &keyKind, const QString &value) const
{
    if (keyKind != QLatin1String("ID_ADR"))
        return QString();
    // The key is a number; any other text finds no partner.
    bool ok = false;
    const qlonglong kluc = value.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral(" and id_adr=") + sql::number(kluc) : QStringLiteral(" and 1=0");
}

// Without a key the dialog works on a new partner, with one on that partner. The record is
// declared outside the inner block because the dialog holds a pointer to it and its key is still
// read after the dialog is gone. The result of showModal is not looked at, so the list is read
// again after a cancel as well. For a change of partner 42 the refresh looks for 42, whatever the
// record holds by then.
void W_ADRESAR::detailAdresy(const QString &akcia, std::optional<qlonglong> key)
{
    C_R_ADRESAR zaznam;
    zaznam.AKCIA(akcia);
    if (key)
        zaznam.ID_ADR(*key);
    {
        W_ADRESAR_POD dialog(this, QVariant(), nullptr, &zaznam);
        dialog.showModal();
    }
    // A new partner is listed under the key its save took.
    BTNREFRES(QStringLiteral("Z"), QStringLiteral("ID_ADR"), QString::number(key.value_or(zaznam.ID_ADR())));
}

void W_ADRESAR::BTNNOVY()
{
    if (!zapisBlokovany())
        detailAdresy(QStringLiteral("NOVY_ZAZNAM"), std::nullopt);
}

void W_ADRESAR::BTNZMENA()
{
    // The marked row is checked before its key is read, since the key comes from the list's
    // current row.
    if (!zapisBlokovany() && oznacena())
        detailAdresy(QStringLiteral("ZMENA_ZAZNAM"), ZOZNAM()->fieldGet(QStringLiteral("ID_ADR")).toLongLong());
}

// The receiver tells these seven texts apart by position alone, so their order and number are
// fixed by PRENOSADRESY. A field without a value still fills its place: the street becomes an
// empty text, the key "0". In the GDPR mode ULICA already holds the street taken from KIRT.
QStringList W_ADRESAR::prenasane() const
{
    auto hodnota = [this](const char *c) { return ZOZNAM()->fieldGet(QLatin1String(c)); };
    return {QString::number(hodnota("ID_ADR").toLongLong()),
            hodnota("NAZFIR1").toString(),
            hodnota("ULICA").isValid() ? hodnota("ULICA").toString() : QString(),
            hodnota("PSCMES").toString(),
            hodnota("DRUH").toString(),
            hodnota("ICO_ORG").toString().trimmed(),
            hodnota("DICO").toString().trimmed()};
}

// The second and fourth arguments are accepted but not used; the window goes by its own fixed
// name.
W_ADRESAR_EDIT::W_ADRESAR_EDIT(QWidget *owner, const QVariant &, gui::DataServer *server, const QVariant &)
    : W_ADR_EDIT(owner, QStringLiteral("W_ADRESAR_EDIT"), server)
{
}

// Unlike W_ADRESAR_EDIT, this one passes the caller's control id on to the base in place of a
// fixed name. The last argument is ignored.
W_ADRESAR_EDIT_ZD::W_ADRESAR_EDIT_ZD(QWidget *owner, const QVariant &controlId, gui::DataServer *row, const QString &)
    : W_ADR_EDIT(owner, controlId, row)
{
}
