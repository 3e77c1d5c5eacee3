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
constexpr gui::FontSpec SYSTEM8{"System", 8, false};
constexpr gui::FontSpec NADPIS14{"MS Sans Serif", 14, true};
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
    {108, "BTNPRENOS",   gui::PushButton, "&Prenos", {468, 211, 53, 20}},
    {109, "ZOTR_M",      gui::RadioButton, "Mesto", {416, 28, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "M"}},
    {110, "ZOTR_I",      gui::RadioButton, "IČO", {416, 39, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "I"}},
    {111, "BTNNOVYINT",  gui::PushButton, "Nové &int. číslo", {468, 123, 53, 14}, gui::Disabled},
    {112, "GROUPBOX2",   gui::GroupBox, "Filtrovanie ", {253, 4, 147, 73}, gui::NoOption, {.background = gui::Color::number(6)}},
    {113, "FIXEDTEXT1",  gui::FixedText, "Meno:", {258, 19, 28, 10}, gui::RightAligned},
    {114, "FIXEDTEXT2",  gui::FixedText, "Mesto:", {258, 34, 28, 10}, gui::RightAligned},
    {115, "FIXEDTEXT3",  gui::FixedText, "  ADRESÁR", {90, 7, 86, 22}, gui::SunkenEdge, {.textColor = gui::Color::Blue, .font = NADPIS14}},
    {116, "BTNOPUSTI",   gui::PushButton, "&Opusti", {468, 256, 53, 19}},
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
    : gui::DataWindow(owner, QStringLiteral("W_ADRESAR_SUB"), {333, 131}, SYSTEM8, gui::Placement::Placeholder,
                      placeholderId)
{
    createControls(controls);
    setCaption(QStringLiteral("DataWindow Caption"));
    gui::Browse *b = browser();
    b->setFont(gui::makeFont(SYSTEM8));
    b->addColumn({.name = QStringLiteral("ICO_ORG"), .caption = QStringLiteral("IČO / RČ"), .widthChars = 11,
                  .textColor = gui::Color::Blue});
    b->addColumn({.name = QStringLiteral("NAZFIR1"), .caption = QStringLiteral("Meno/Firma"), .widthChars = 23,
                  .textColor = gui::Color::Black, .background = gui::Color::Cyan});
    b->addColumn(QStringLiteral("ULICA"), QStringLiteral("Ulica, číslo"), 15);
    b->addColumn(QStringLiteral("PSCMES"), QStringLiteral("Sídlo"), 22);
    b->addColumn(QStringLiteral("ID_ADR"), QStringLiteral("ID_ADR"), 11);
    b->addColumn(QStringLiteral("ID"), QString(), 1);
    b->addColumn(QStringLiteral("DICO"), QString(), 17);
    viewAsBrowse();
}

W_ADRESAR::W_ADRESAR(QWidget *owner, const QString &name, gui::DataServer *server, const QString &key)
    : VYBERADRESY(owner, QStringLiteral("W_ADRESAR"), {532, 292})
{
    createControls(controls);
    setCaption(QStringLiteral("ADRESY"));
    if (server)
        use(server);
    viewAsForm();
    sub_ = new W_ADRESAR_SUB(this, 100);
    nastavZoznam(sub_);
    sub_->showWindow();
    on(QStringLiteral("BTNNOVY"), &W_ADRESAR::BTNNOVY);
    on(QStringLiteral("BTNNOVYINT"), &W_ADRESAR::BTNNOVYINT);
    on(QStringLiteral("BTNZMENA"), &W_ADRESAR::BTNZMENA);
    on(QStringLiteral("BTNPRENOS"), &W_ADRESAR::BTNPRENOS);
    on(QStringLiteral("BTNOPUSTI"), &W_ADRESAR::BTNOPUSTI);
    on(QStringLiteral("SKIPTOP"), &W_ADRESAR::SKIPTOP);
    on(QStringLiteral("SKIPPREV"), &W_ADRESAR::SKIPPREV);
    on(QStringLiteral("SKIPNEXT"), &W_ADRESAR::SKIPNEXT);
    on(QStringLiteral("SKIPBOTTOM"), &W_ADRESAR::SKIPBOTTOM);
    on(QStringLiteral("BUTTONCLICK"), &W_ADRESAR::BUTTONCLICK);
    on(QStringLiteral("EDITFOCUSCHANGE"), &W_ADRESAR::EDITFOCUSCHANGE);
    // The legacy edit dialog's call after a save, with the key of the ADRESY row it wrote.
    onEvent(QStringLiteral("BTNREFRES"), [this](const gui::Event &e) { BTNREFRES(e.value.toString()); });
    POSTINIT(owner, name, server, key);
}

void W_ADRESAR::POSTINIT(QWidget *owner, const QString &name, gui::DataServer *, const QString &key)
{
    const QString kluc = key.trimmed();
    QString hodnota;
    if (!kluc.isEmpty()) {
        fieldPut(QStringLiteral("ZOTR"), QStringLiteral("I"));
        if (kluc == QLatin1String("ID_ADR")) {
            TRIED = QStringLiteral("ID_ADR");
            hodnota = P_ID_ADRVLASTNIKA(owner);
        } else {
            TRIED = QStringLiteral("ICO");
            hodnota = kluc;
        }
    } else {
        TRIED = QStringLiteral("NAZOV");
        fieldPut(QStringLiteral("ZOTR"), QStringLiteral("N"));
        hodnota = name.trimmed();
    }
    if (INSTALACIA(QStringLiteral("Zimrava")))
        (*this)[QStringLiteral("BTNNOVYINT")].enable();
    // The address book is shared with the accounting: a user who may only read changes
    // no partner in it.
    if (G_READ_ONLY_USER)
        for (const char *n : {"BTNNOVY", "BTNNOVYINT", "BTNZMENA"})
            (*this)[QLatin1String(n)].disable();
    BTNREFRES(QStringLiteral("Z"), TRIED, hodnota);
}

W_ADRESAR *W_ADRESAR::BTNREFRES(const QString &position, const QString &keyKind, const QString &value)
{
    const QString pozicia = position.isEmpty() ? QStringLiteral("K") : position;
    const QString db = G_ACCOUNTING_DATABASE;
    QString query;
    if (!C_R_ADRESAR::REZIMGDPR()) {
        query = QStringLiteral("select * from ") + db + QStringLiteral(".dbo.ADRESAR where id_adr>0");
    } else {
        // The street of KIRT is listed and transferred under the name ULICA. The columns
        // are named one by one, so no reader meets two columns of that name.
        QStringList stlpce;
        for (const C_R_ADRESAR::STLPEC &s : C_R_ADRESAR::STLPCE())
            stlpce << (qstrcmp(s.meno, "ULICA") == 0 ? QStringLiteral("k.ua as ULICA")
                                                     : QStringLiteral("a.") + QLatin1String(s.meno));
        query = QStringLiteral("SELECT ") + stlpce.join(u',') + QStringLiteral(" FROM ") + db
                + QStringLiteral(".dbo.ADRESAR A,") + db + QStringLiteral(".dbo.KIRT K  WHERE ID_ADR>0")
                + QStringLiteral(" and k.kiri=a.id_adr*3");
    }
    const QString meno = FILTER(QStringLiteral("FILT_PODNIK"));
    const QString mesto = FILTER(QStringLiteral("FILT_MESTO"));
    const QString ico = FILTER(QStringLiteral("FILT_ICO"));
    QString podmienky;
    if (keyKind == QLatin1String("ICO")) {
        podmienky = QStringLiteral(" and ltrim(rtrim(ico_org)) like ") + sql::quote(value + u'%');
    } else if (keyKind == QLatin1String("ID_ADR")) {
        // The key is a number; any other text finds no partner.
        bool ok = false;
        const qlonglong kluc = value.trimmed().toLongLong(&ok);
        podmienky = ok ? QStringLiteral(" and id_adr=") + sql::number(kluc) : QStringLiteral(" and 1=0");
    }
    if (!meno.isEmpty())
        podmienky += QStringLiteral(" and NAZFIR1 like ") + sql::quote(u'%' + meno + u'%');
    if (!mesto.isEmpty())
        podmienky += QStringLiteral(" and PSCMES like ") + sql::quote(u'%' + mesto + u'%');
    if (!ico.isEmpty())
        podmienky += QStringLiteral(" and rtrim(ltrim(ico_org)) like ") + sql::quote(u'%' + ico + u'%');
    query += podmienky;
    // The name search narrows the same rows: the street row of personal-data mode and the
    // filters hold for it too.
    const QString predpona = keyKind == QLatin1String("NAZOV") ? PREDPONA(query, value) : QString();
    const QString zotr = fieldGet(QStringLiteral("ZOTR")).toString();
    QString poradie;
    if (zotr == QLatin1String("N") || keyKind == QLatin1String("NAZOV"))
        poradie = QStringLiteral(" ORDER BY NAZFIR1");
    else if (zotr == QLatin1String("I") || keyKind == QLatin1String("ICO"))
        poradie = QStringLiteral(" ORDER BY ID_ADR");
    else if (zotr == QLatin1String("M"))
        poradie = QStringLiteral(" ORDER BY substring(PSCMES,9,21)");
    query = predpona.isEmpty() ? query + poradie : predpona;
    ZOBRAZ(query, pozicia, QStringLiteral("ID_ADR"));
    return this;
}

void W_ADRESAR::BUTTONCLICK(const gui::Event &event)
{
    const QString meno = event.name.toLower();
    if (meno == QLatin1String("zotr_n") || meno == QLatin1String("zotr_m") || meno == QLatin1String("zotr_i"))
        BTNREFRES(QStringLiteral("K"));
}

void W_ADRESAR::EDITFOCUSCHANGE(const gui::Event &event)
{
    const QString meno = event.name.toLower();
    if (!event.gotFocus && event.changed
        && (meno == QLatin1String("filt_podnik") || meno == QLatin1String("filt_mesto") || meno == QLatin1String("filt_ico")))
        BTNREFRES();
}

void W_ADRESAR::BTNNOVY()
{
    if (ZAPISBLOKOVANY())
        return;
    C_R_ADRESAR zaznam;
    zaznam.AKCIA(QStringLiteral("NOVY_ZAZNAM"));
    {
        W_ADRESAR_POD dialog(this, QVariant(), nullptr, &zaznam);
        dialog.showModal();
    }
    BTNREFRES(QStringLiteral("Z"), QStringLiteral("ID_ADR"), QString::number(zaznam.ID_ADR()));
}

void W_ADRESAR::BTNZMENA()
{
    if (ZAPISBLOKOVANY())
        return;
    if (!sub_->server()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    const qlonglong kluc = sub_->fieldGet(QStringLiteral("ID_ADR")).toLongLong();
    C_R_ADRESAR zaznam;
    zaznam.AKCIA(QStringLiteral("ZMENA_ZAZNAM"));
    zaznam.ID_ADR(kluc);
    {
        W_ADRESAR_POD dialog(this, QVariant(), nullptr, &zaznam);
        dialog.showModal();
    }
    BTNREFRES(QStringLiteral("Z"), QStringLiteral("ID_ADR"), QString::number(kluc));
}

void W_ADRESAR::BTNNOVYINT()
{
    if (ZAPISBLOKOVANY())
        return;
    auto *d = new W_ADR_EDIT_ZD(this, QVariant(), nullptr, QStringLiteral("I"));
    d->moveTo(240, 30);
    d->showWindow();
}

void W_ADRESAR::BTNPRENOS()
{
    QWidget *vlastnik = owner();
    if (!sub_->server()) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Dodávateľ neexistuje v číselníku adries - prenos nie je možný"));
        ZATVOR();
        NASTAVFOCUSVLASTNIKOVI(vlastnik);
        return;
    }
    auto hodnota = [this](const char *c) { return sub_->fieldGet(QLatin1String(c)); };
    const QStringList hodnoty{QString::number(hodnota("ID_ADR").toLongLong()),
                              hodnota("NAZFIR1").toString(),
                              hodnota("ULICA").isValid() ? hodnota("ULICA").toString() : QString(),
                              hodnota("PSCMES").toString(),
                              hodnota("DRUH").toString(),
                              hodnota("ICO_ORG").toString().trimmed(),
                              hodnota("DICO").toString().trimmed()};
    ZATVOR();
    PRENOSADRESYVLASTNIKOVI(vlastnik, hodnoty);
}

void W_ADRESAR::BTNOPUSTI()
{
    QWidget *vlastnik = owner();
    ZATVOR();
    NASTAVFOCUSVLASTNIKOVI(vlastnik);
}

void W_ADRESAR::XXXBTNVYMAZ()
{
    const QString id = sub_->server() ? sub_->fieldGet(QStringLiteral("ID")).toString() : QString();
    if (id.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    if (!OTAZKABOX(this, QStringLiteral("Výmaz adresy"),
                   QStringLiteral("Adresa --> ") + sub_->fieldGet(QStringLiteral("NAZFIR1")).toString(), true))
        return;
    const QString stmt = QStringLiteral("DELETE from ") + G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.ADRESY WHERE ID=")
                         + sql::quote(id);
    gui::Browse *b = sub_->browser();
    QString pozicia = QStringLiteral("Z");
    if (b->recNo() > 1) {
        b->skip(-1);
        pozicia = sub_->fieldGet(QStringLiteral("ID")).toString();
    }
    if (!G_SHELL->STMTEXEC(stmt)) {
        G_SHELL->ROLLBACK();
        return;
    }
    if (!G_SHELL->COMMIT())
        return;
    BTNREFRES(pozicia);
}

W_ADRESAR_EDIT::W_ADRESAR_EDIT(QWidget *owner, const QVariant &, gui::DataServer *server, const QVariant &)
    : W_ADR_EDIT(owner, QStringLiteral("W_ADRESAR_EDIT"), server)
{
}

W_ADRESAR_EDIT_ZD::W_ADRESAR_EDIT_ZD(QWidget *owner, const QVariant &controlId, gui::DataServer *row, const QString &)
    : W_ADR_EDIT(owner, controlId, row)
{
}
