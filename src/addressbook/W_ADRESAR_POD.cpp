/*
 * Runs the dialog that enters, changes, deletes or shows one partner, moving data between the form
 * and a C_R_ADRESAR record the caller passes in. The record's AKCIA steers it: POSTINIT clears the
 * form or loads the row through SELECT, and BTN_OK picks the write by the same text. On saving,
 * UPDATE copies the form into the record, KONTROLA and upozorneniaIco may stop the save, then the
 * record writes itself and FILEEXIT hands back the result. The two check boxes for person and
 * company decide which fields are open and which are required.
 */
#include "addressbook/W_ADRESAR_POD.h"

#include "addressbook/Adresy.h"
#include "addressbook/C_R_ADRESAR.h"
#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/gui/field_spec.h"
#include "platform/sql/sql.h"

namespace {

// Shared by the window and by the labels, headings and kind check boxes on it, so they blend into
// the form; a new shade has to stay one value for them.
constexpr gui::Color pozadie(227, 239, 255);
constexpr gui::Color pozadieId(230, 237, 247);
constexpr gui::Color CIARA(55, 141, 200);
constexpr gui::FontSpec tucne{"System", 8, true};
constexpr gui::FontSpec druhOsoby{"Microsoft Sans Serif", 10, true};

// Label, heading and rule rows of the control table.
constexpr gui::ControlExtra napis{.background = pozadie};
constexpr gui::ControlExtra NADPIS{.textColor = gui::Color::Blue, .background = pozadie, .font = tucne};
constexpr gui::ControlExtra ciaraX{.background = CIARA};

// Blanks alone count as empty, so a field holding only spaces does not satisfy a required entry.
bool prazdne(const QString &text) { return text.trimmed().isEmpty(); }

// The fields NULUJ empties for a new partner, the key included. The check boxes are missing here
// because they take a state and not a text, so NULUJ sets them one by one. A new input field in
// the control table belongs here too, or it would not be cleared.
const char *const edity[] = {"NAZFIR1", "NAZFIR2", "ICO_ORG", "DICO", "DANICO", "TITUL_PRED", "MENO",
                             "PRIEZVISKO", "PREDCH_PRIEZV", "TITUL_ZA", "RODCIS", "DAT_NAR", "ULICA_BC",
                             "CISLO_OR", "CISLO_ORZ", "CISLO_SU", "PSC", "MESTO", "TEL", "FAX", "EMAIL",
                             "KONATEL", "POZN", "ID_ADR", "CISLO_OR1", "ULICA_BC1", "CISLO_ORZ1",
                             "CISLO_SU1", "PSC1", "MESTO1"};

} // namespace

// A picture of n "X" only limits the length; it is given as a text limit, so a name is typed
// as free text.
// clang-format off
const gui::ControlSpec W_ADRESAR_POD::controls[] = {
    // Natural person
    {100, "MENO",          gui::Edit, "", {85, 62, 162, 12}},
    {101, "PRIEZVISKO",    gui::Edit, "", {85, 76, 162, 12}, gui::NoOption, {.format = "PICTURE_CHAR30", .font = tucne}},
    {102, "PREDCH_PRIEZV", gui::Edit, "", {85, 90, 162, 12}, gui::NoOption, {.format = "PICTURE_CHAR30", .font = tucne}},
    {103, "RODCIS",        gui::Edit, "", {85, 104, 62, 12}, gui::NoOption, {.format = "PICTURE_CHAR11", .picture = "999999/9999"}},
    {104, "DAT_NAR",       gui::Edit, "", {85, 118, 62, 12}, gui::NoOption, {.format = "PICTURE_DATUM", .picture = "@D"}},
    {105, "TITUL_PRED",    gui::Edit, "", {85, 48, 72, 12}, gui::NoOption, {.format = "PICTURE_CHAR20", .textLimit = 20, .font = tucne}},
    {106, "TITUL_ZA",      gui::Edit, "", {175, 48, 72, 12}, gui::NoOption, {.format = "PICTURE_CHAR20", .textLimit = 20, .font = tucne}},
    // Legal person
    {107, "NAZFIR1",       gui::Edit, "", {85, 183, 200, 12}, gui::NoOption, {.format = "PICTURE_CHAR50", .textLimit = 50, .font = tucne}},
    {108, "NAZFIR2",       gui::Edit, "", {85, 197, 200, 12}, gui::NoOption, {.format = "PICTURE_CHAR50", .textLimit = 30, .font = tucne}},
    {109, "ICO_ORG",       gui::Edit, "", {85, 211, 62, 12}, gui::NoOption, {.format = "PICTURE_CHAR10", .textLimit = 10, .font = tucne}},
    {110, "DICO",          gui::Edit, "", {85, 225, 80, 12}, gui::NoOption, {.format = "PICTURE_CHAR15", .textLimit = 14}},
    {111, "DANICO",        gui::Edit, "", {85, 239, 80, 12}, gui::NoOption, {.format = "PICTURE_CHAR15", .textLimit = 14}},
    {112, "KONATEL",       gui::Edit, "", {85, 253, 162, 12}, gui::NoOption, {.format = "PICTURE_CHAR30", .textLimit = 30}},
    // Last address
    {113, "ULICA_BC",      gui::Edit, "", {420, 48, 167, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR30", .font = tucne}},
    {114, "CISLO_OR",      gui::Edit, "", {420, 62, 42, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR10", .font = tucne}},
    {115, "CISLO_ORZ",     gui::Edit, "", {465, 62, 14, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR1", .font = tucne}},
    {116, "CISLO_SU",      gui::Edit, "", {545, 62, 42, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR6", .font = tucne}},
    {117, "PSC",           gui::Edit, "", {420, 76, 36, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR6", .picture = "XXX XX", .font = tucne}},
    {118, "MESTO",         gui::Edit, "", {459, 76, 128, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR30", .font = tucne}},
    // Second address
    {119, "ULICA_BC1",     gui::Edit, "", {420, 126, 167, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR30"}},
    {120, "CISLO_OR1",     gui::Edit, "", {420, 140, 42, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR10"}},
    {121, "CISLO_ORZ1",    gui::Edit, "", {465, 140, 14, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR1"}},
    {122, "CISLO_SU1",     gui::Edit, "", {545, 140, 42, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR6"}},
    {123, "PSC1",          gui::Edit, "", {420, 154, 36, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR6", .picture = "XXX XX"}},
    {124, "MESTO1",        gui::Edit, "", {459, 154, 128, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::White, .format = "PICTURE_CHAR30"}},
    // Other data
    {125, "TEL",           gui::Edit, "", {420, 203, 100, 12}, gui::NoOption, {.format = "PICTURE_CHAR20"}},
    {126, "FAX",           gui::Edit, "", {420, 217, 100, 12}, gui::NoOption, {.format = "PICTURE_CHAR20"}},
    {127, "EMAIL",         gui::Edit, "", {420, 231, 200, 12}, gui::NoOption, {.format = "PICTURE_CHAR50"}},
    {128, "POZN",          gui::MultiLineEdit, "", {420, 247, 228, 37}, gui::SunkenEdge | gui::NoWrap | gui::VerticalScroll | gui::WantReturn, {.format = "PICTURE_CHAR100", .textLimit = 80}},
    {129, "BTN_OK",        gui::PushButton, "&Uložiť", {502, 332, 92, 17}},
    {130, "FILEEXIT",      gui::PushButton, "&Návrat", {600, 332, 43, 17}, gui::CancelButton},
    // Labels of the natural person
    {131, "FIXEDTEXT1",    gui::FixedText, "Titul pred / za:", {12, 49, 70, 11}, gui::NoOption, napis},
    {132, "FIXEDTEXT2",    gui::FixedText, "/", {159, 49, 14, 11}, gui::Centered, napis},
    {133, "FIXEDTEXT3",    gui::FixedText, "Meno:", {12, 63, 70, 11}, gui::NoOption, napis},
    {134, "FIXEDTEXT4",    gui::FixedText, "Priezvisko:", {12, 77, 70, 11}, gui::NoOption, napis},
    {135, "FIXEDTEXT5",    gui::FixedText, "Predchádzajúce:", {12, 91, 70, 11}, gui::NoOption, napis},
    {136, "FIXEDTEXT6",    gui::FixedText, "Rodné číslo:", {12, 105, 70, 11}, gui::NoOption, napis},
    {137, "FIXEDTEXT7",    gui::FixedText, "Dátum narodenia:", {12, 119, 70, 11}, gui::NoOption, napis},
    {138, "FIXEDTEXT8",    gui::FixedText, " Interné číslo adresy:", {470, 11, 90, 11}, gui::NoOption, napis},
    {139, "ID_ADR",        gui::Edit, "", {563, 10, 62, 12}, gui::Disabled, {.textColor = gui::Color(0, 0, 128), .background = pozadieId, .format = "PICTURE_NUM8", .font = tucne}},
    // Labels of the legal person
    {140, "FIXEDTEXT9",    gui::FixedText, " Firma:", {12, 184, 70, 11}, gui::NoOption, napis},
    {141, "FIXEDTEXT10",   gui::FixedText, " IČO:", {12, 212, 70, 11}, gui::NoOption, napis},
    {142, "FIXEDTEXT11",   gui::FixedText, "IČ DPH:", {12, 226, 70, 11}, gui::NoOption, napis},
    {143, "FIXEDTEXT12",   gui::FixedText, "DIČ:", {12, 240, 70, 11}, gui::NoOption, napis},
    {144, "FIXEDTEXT13",   gui::FixedText, "Konateľ:", {12, 254, 70, 11}, gui::NoOption, napis},
    // Labels of the two addresses
    {145, "FIXEDTEXT14",   gui::FixedText, "Ulica , číslo", {345, 49, 72, 11}, gui::NoOption, napis},
    {146, "FIXEDTEXT15",   gui::FixedText, "Orientačné číslo:", {345, 63, 72, 11}, gui::NoOption, napis},
    {147, "FIXEDTEXT16",   gui::FixedText, "Súpisné číslo:", {486, 63, 57, 11}, gui::NoOption, napis},
    {148, "FIXEDTEXT17",   gui::FixedText, "PSČ, mesto:", {345, 77, 72, 11}, gui::NoOption, napis},
    {149, "FIXEDTEXT18",   gui::FixedText, "Ulica , číslo", {345, 127, 72, 11}, gui::NoOption, napis},
    {150, "FIXEDTEXT19",   gui::FixedText, "Orientačné číslo:", {345, 141, 72, 11}, gui::NoOption, napis},
    {151, "FIXEDTEXT20",   gui::FixedText, "Súpisné číslo:", {486, 141, 57, 11}, gui::NoOption, napis},
    {152, "FIXEDTEXT21",   gui::FixedText, "PSČ, mesto:", {345, 155, 72, 11}, gui::NoOption, napis},
    // Labels of the other data
    {153, "FIXEDTEXT22",   gui::FixedText, "Telefón:", {345, 204, 72, 11}, gui::NoOption, napis},
    {154, "FIXEDTEXT23",   gui::FixedText, "Fax:", {345, 218, 72, 11}, gui::NoOption, napis},
    {155, "FIXEDTEXT24",   gui::FixedText, "Email:", {345, 232, 72, 11}, gui::NoOption, napis},
    {156, "FIXEDTEXT25",   gui::FixedText, "Poznámka", {345, 248, 72, 11}, gui::NoOption, napis},
    // Headings and rules
    {157, "FIXEDTEXT26",   gui::FixedText, "Fyzická osoba:", {10, 32, 120, 10}, gui::NoOption, NADPIS},
    {158, "FIXEDTEXT27",   gui::FixedText, "", {10, 43, 247, 1}, gui::NoOption, ciaraX},
    {159, "FIXEDTEXT28",   gui::FixedText, "Právnická osoba:", {10, 167, 120, 10}, gui::NoOption, NADPIS},
    {160, "FIXEDTEXT29",   gui::FixedText, "", {10, 178, 247, 1}, gui::NoOption, ciaraX},
    {161, "FIXEDTEXT30",   gui::FixedText, " Adresa  - posledná:", {343, 32, 120, 10}, gui::NoOption, NADPIS},
    {162, "FIXEDTEXT31",   gui::FixedText, "", {343, 43, 246, 1}, gui::NoOption, ciaraX},
    {163, "FIXEDTEXT32",   gui::FixedText, "Adresa 1:", {343, 110, 120, 10}, gui::NoOption, NADPIS},
    {164, "FIXEDTEXT33",   gui::FixedText, "", {343, 121, 246, 1}, gui::NoOption, ciaraX},
    {165, "CHB_ZOMREL",    gui::CheckBox, "Zomrel", {160, 118, 60, 12}},
    {166, "FIXEDTEXT34",   gui::FixedText, "Ostatné údaje:", {343, 187, 120, 10}, gui::NoOption, NADPIS},
    {167, "FIXEDTEXT35",   gui::FixedText, "", {343, 198, 246, 1}, gui::NoOption, ciaraX},
    {168, "FIXEDTEXT36",   gui::FixedText, "", {10, 324, 631, 2}, gui::NoOption, ciaraX},
    {169, "CHB_PRAVNICKA", gui::CheckBox, "Právnická osoba", {79, 19, 130, 12}, gui::NoOption, {.background = pozadie, .font = druhOsoby}},
    {170, "CHB_FYZICKA",   gui::CheckBox, "Fyzická osoba", {79, 6, 130, 12}, gui::NoOption, {.background = pozadie, .font = druhOsoby}},
};
// clang-format on

W_ADRESAR_POD::W_ADRESAR_POD(QWidget *owner, const QVariant &controlId, gui::DataServer *server, C_R_ADRESAR *record)
    : gui::DialogWindow(owner, QStringLiteral("W_ADRESAR_POD"), {666, 357})
{
    // The controls have to exist first: the tab order, the handlers and POSTINIT below address
    // them by name. POSTINIT comes last because it fills, locks and focuses them.
    createControls(controls);
    // Tab walks the left column (the kind of partner, the person, the company) down, then the right one
    // (the addresses, the contacts, the note), then the buttons.
    static const char *const tabOrder[] = {"CHB_FYZICKA", "CHB_PRAVNICKA", "TITUL_PRED", "TITUL_ZA", "MENO",
                                                "PRIEZVISKO", "PREDCH_PRIEZV", "RODCIS", "DAT_NAR", "CHB_ZOMREL",
                                                "NAZFIR1", "NAZFIR2", "ICO_ORG", "DICO", "DANICO", "KONATEL",
                                                "ULICA_BC", "CISLO_OR", "CISLO_ORZ", "CISLO_SU", "PSC", "MESTO",
                                                "ULICA_BC1", "CISLO_OR1", "CISLO_ORZ1", "CISLO_SU1", "PSC1",
                                                "MESTO1", "TEL", "FAX", "EMAIL", "POZN", "BTN_OK", "FILEEXIT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Partner"));
    setBackground(pozadie);
    if (server)
        use(server);
    on(QStringLiteral("BTN_OK"), &W_ADRESAR_POD::BTN_OK);
    on(QStringLiteral("FILEEXIT"), &W_ADRESAR_POD::FILEEXIT);
    on(QStringLiteral("BUTTONCLICK"), &W_ADRESAR_POD::BUTTONCLICK);
    POSTINIT(owner, controlId, server, record);
}

void W_ADRESAR_POD::POSTINIT(QWidget *, const QVariant &, gui::DataServer *, C_R_ADRESAR *record)
{
    // Only the pointer is kept, so the caller's record must live as long as the dialog; the loaded
    // row and the key of a new partner end up in it. A null record gives an empty action, and then
    // the form is neither cleared nor loaded.
    record_ = record;
    const QString akcia = record_ ? record_->AKCIA() : QString();
    // The title says what the dialog does with the partner.
    if (akcia == QLatin1String("NOVY_ZAZNAM"))
        setCaption(QStringLiteral("Nový partner"));
    else if (akcia == QLatin1String("ZMENA_ZAZNAM"))
        setCaption(QStringLiteral("Zmena partnera"));
    else if (akcia == QLatin1String("VYMAZ_ZAZNAM"))
        setCaption(QStringLiteral("Výmaz partnera"));
    // A new partner starts as a person. NULUJ only empties the form, so the two calls after it are
    // needed to open the person's fields and to close the company's name.
    if (akcia == QLatin1String("NOVY_ZAZNAM")) {
        NULUJ();
        ZAKAZ_POVOL_FYZICKA(QStringLiteral("P"));
        ZAKAZ_POVOL_PRAVNICKA(QStringLiteral("Z"));
        (*this)[QStringLiteral("CHB_FYZICKA")].setChecked(true);
        (*this)[QStringLiteral("MENO")].setFocus();
    } else if (akcia == QLatin1String("ZMENA_ZAZNAM") || akcia == QLatin1String("VYMAZ_ZAZNAM")
               || akcia == QLatin1String("POHLAD")) {
        // A partner that could not be read is not saved over: what the screen holds then
        // is not the partner.
        if (!SELECT() || akcia == QLatin1String("POHLAD"))
            (*this)[QStringLiteral("BTN_OK")].disable();
    }
    // This step can only disable the save button, so it does not reopen one that a failed load or
    // the action POHLAD has closed.
    AUTORIZACIA();
}

W_ADRESAR_POD *W_ADRESAR_POD::AUTORIZACIA()
{
    // A read-only user can still open and read a partner; only the button that writes is taken
    // away.
    if (G_READ_ONLY_USER)
        (*this)[QStringLiteral("BTN_OK")].disable();
    return this;
}

W_ADRESAR_POD *W_ADRESAR_POD::NULUJ()
{
    (*this)[QStringLiteral("CHB_FYZICKA")].setChecked(true);
    (*this)[QStringLiteral("CHB_PRAVNICKA")].setChecked(false);
    // Works on the form alone and leaves the record as it is. ID_ADR is emptied as well, so no
    // internal number shows until the insert has given the partner one.
    for (const char *e : edity)
        hodnotaPola(QLatin1String(e), QString());
    (*this)[QStringLiteral("CHB_ZOMREL")].setChecked(false);
    return this;
}

bool W_ADRESAR_POD::SELECT()
{
    // The key is padded on the left to ten characters, so 42 becomes eight blanks and "42". Blanks
    // before a number mean nothing to SQL, and the value stays a number in the statement.
    const QString kluc = sql::number(qlonglong(record_->ID_ADR())).rightJustified(10, u' ');
    QString stmt;
    // The street row's key is three times the partner's, so partner 42 is joined with kiri 126.
    // ID_ADR in the WHERE carries no table prefix, which works only while KIRT has no column of
    // that name.
    if (C_R_ADRESAR::rezimGdpr())
        // A partner written while the mode was off has no street row yet; it is read with
        // its own street, and saving gives it the row.
        stmt = QStringLiteral("SELECT * FROM ") + C_R_ADRESAR::Tabulka(QStringLiteral("ADRESAR"))
               + QStringLiteral(" A LEFT JOIN ") + C_R_ADRESAR::Tabulka(QStringLiteral("KIRT"))
               + QStringLiteral(" K ON k.kiri=a.id_adr*3 WHERE ID_ADR = ") + kluc;
    else
        stmt = QStringLiteral("SELECT * FROM ") + C_R_ADRESAR::Tabulka(QStringLiteral("ADRESAR"))
               + QStringLiteral("  WHERE ID_ADR = ") + kluc;
    // Every early return from here on gives false, and POSTINIT then disables saving.
    std::unique_ptr<sql::Select> select = SQLSEL(stmt);
    if (!select)
        return false;
    // The message is read from the select, so the select is closed only after the box.
    if (select->hasError()) {
        ukazBox(this, QStringLiteral("Chyba"), QStringLiteral("Načítanie záznamu - ") + select->errorInfo().message,
                TypBoxu::Chyba);
        select->close();
        return false;
    }
    // A query that ran but found no row, for example because the partner was deleted meanwhile, is
    // a failed load too. Nothing more is read from the select, so it is closed before the box
    // waits for the clerk.
    if (select->recCount() == 0) {
        select->close();
        ukazBox(this, QStringLiteral("Chyba"), QStringLiteral("Načítanie záznamu - "), TypBoxu::Chyba);
        return false;
    }
    select->first();
    // The whole row goes into the record, so the change writes back what the dialog does
    // not show (bank, group, codes of the accounting system) as it was.
    record_->nacitaj(*select);
    // Kept so that upozorneniaIco can tell an IČO the clerk has changed from the one the partner
    // came with.
    nacitaneIco_ = record_->TEXT(QStringLiteral("ICO_ORG")).trimmed();
    hodnotaPola(QStringLiteral("ID_ADR"), record_->ID_ADR());

    // Only "F" means a person; another value, an empty one included, is shown as a company.
    const bool fyzicka = record_->DRUH().trimmed() == QLatin1String("F");
    (*this)[QStringLiteral("CHB_FYZICKA")].setChecked(fyzicka);
    (*this)[QStringLiteral("CHB_PRAVNICKA")].setChecked(!fyzicka);
    // The letters passed here are switches, not the kind of partner: "Z" closes a group of fields
    // and "P" opens it, although "P" in DRUH stands for a company. The two check boxes are
    // disabled afterwards, so the kind of a stored partner cannot be changed in this dialog.
    ZAKAZ_POVOL_FYZICKA(fyzicka ? QStringLiteral("P") : QStringLiteral("Z"));
    ZAKAZ_POVOL_PRAVNICKA(fyzicka ? QStringLiteral("Z") : QStringLiteral("P"));
    (*this)[QStringLiteral("CHB_FYZICKA")].disable();
    (*this)[QStringLiteral("CHB_PRAVNICKA")].disable();

    for (const char *c : {"NAZFIR1", "NAZFIR2", "ICO_ORG", "DICO", "DANICO", "TITUL_PRED", "MENO", "PRIEZVISKO",
                          "PREDCH_PRIEZV", "TITUL_ZA", "RODCIS"})
        hodnotaPola(QLatin1String(c), record_->TEXT(QLatin1String(c)).trimmed());
    // The record keeps the date as text such as "05.03.1980", while the field works with a date
    // value. Text that does not parse to a real day leaves the field empty.
    const QDate narodenie = QDate::fromString(record_->DAT_NAR().trimmed(), QStringLiteral("dd.MM.yyyy"));
    hodnotaPola(QStringLiteral("DAT_NAR"), narodenie.isValid() ? QVariant(narodenie) : QVariant(QString()));
    for (const char *c : {"ULICA_BC", "CISLO_OR", "CISLO_ORZ", "CISLO_SU", "PSC", "MESTO", "TEL", "FAX", "EMAIL",
                          "KONATEL", "POZN", "CISLO_OR1", "ULICA_BC1", "CISLO_ORZ1", "CISLO_SU1", "PSC1", "MESTO1"})
        hodnotaPola(QLatin1String(c), record_->TEXT(QLatin1String(c)).trimmed());
    (*this)[QStringLiteral("CHB_ZOMREL")].setChecked(record_->UKONCENA().trimmed() == QLatin1String("1"));
    select->close();
    return true;
}

W_ADRESAR_POD *W_ADRESAR_POD::UPDATE()
{
    // Copies the form into the record and touches no database; the write is the record's own
    // method of the same name. It fills only what the form shows or derives, so the columns loaded
    // by SELECT and not set here keep their values.
    C_R_ADRESAR &r = *record_;
    const bool fyzicka = (*this)[QStringLiteral("CHB_FYZICKA")].isChecked();
    // Set before the name below, which reads DRUH back from the record to choose between the typed
    // and the composed name.
    r.DRUH(fyzicka ? QStringLiteral("F") : QStringLiteral("P"));
    r.T_Z(QStringLiteral("SK"));
    r.T_OBCAN(QString());
    r.T_POPL(QString());

    // Surname first, then first name and the two titles, joined by single blanks. A missing part
    // still leaves its blank: without a title in front, two blanks stand between the first name
    // and the title behind.
    const QString zlozene = TEXT(QStringLiteral("PRIEZVISKO")).trimmed() + u' ' + TEXT(QStringLiteral("MENO")).trimmed()
                            + u' ' + TEXT(QStringLiteral("TITUL_PRED")).trimmed() + u' '
                            + TEXT(QStringLiteral("TITUL_ZA")).trimmed();
    // With this profile setting the typed company name is kept for a person too, and the composed
    // name only fills an empty one. Without it a person always gets the composed name, whatever
    // NAZFIR1 holds on the form.
    if (profilInstalacie().nazovFirmyOsobyPise) {
        r.NAZFIR1(TEXT(QStringLiteral("NAZFIR1")).trimmed());
        if (r.DRUH() == QLatin1String("F") && r.NAZFIR1().isEmpty())
            r.NAZFIR1(zlozene);
    } else {
        r.NAZFIR1(r.DRUH() == QLatin1String("P") ? TEXT(QStringLiteral("NAZFIR1")).trimmed() : zlozene);
    }
    for (const char *c : {"NAZFIR2", "TITUL_PRED", "MENO", "PRIEZVISKO", "PREDCH_PRIEZV", "TITUL_ZA", "RODCIS"})
        r.hodnotaPola(QLatin1String(c), TEXT(QLatin1String(c)).trimmed());
    // Blanks inside these numbers go as well, not only the outer ones. upozorneniaIco searches
    // with the same stripped form, so the number it compares is the number that gets stored.
    for (const char *c : {"ICO_ORG", "DICO", "DANICO"})
        r.hodnotaPola(QLatin1String(c), cisloBezMedzier(QLatin1String(c)));
    // Back from the date value to the text form that SELECT parses; both formats must stay the
    // same, or a saved date would come up empty the next time.
    const QDate narodenie = hodnotaPola(QStringLiteral("DAT_NAR")).toDate();
    r.DAT_NAR(narodenie.isValid() ? narodenie.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    for (const char *c : {"ULICA_BC", "CISLO_OR", "CISLO_ORZ", "CISLO_SU", "PSC", "MESTO", "TEL", "FAX", "KONATEL", "POZN",
                          "EMAIL", "CISLO_OR1", "ULICA_BC1", "CISLO_ORZ1", "CISLO_SU1", "PSC1", "MESTO1"})
        r.hodnotaPola(QLatin1String(c), TEXT(QLatin1String(c)).trimmed());
    r.UKONCENA((*this)[QStringLiteral("CHB_ZOMREL")].isChecked() ? QStringLiteral("1") : QString());
    // Postcode and town are joined by two blanks, as in "811 01  Bratislava".
    r.PSCMES(TEXT(QStringLiteral("PSC")).left(30) + QStringLiteral("  ") + TEXT(QStringLiteral("MESTO")));

    const QString cisloOr = TEXT(QStringLiteral("CISLO_OR")).trimmed();
    const QString cisloSu = TEXT(QStringLiteral("CISLO_SU")).trimmed();
    const QString cisloOrz = TEXT(QStringLiteral("CISLO_ORZ")).trimmed();
    // Builds the one-line street from its parts. "Hlavná" with 12, 345 and "A" gives "Hlavná
    // 12/345 A"; without the orientation number the slash becomes a blank, "Hlavná 345 A". Empty
    // parts add nothing, so no stray slash or blank is left between the others.
    QString ulica = TEXT(QStringLiteral("ULICA_BC")).trimmed();
    if (!cisloOr.isEmpty())
        ulica += u' ' + cisloOr;
    if (!cisloSu.isEmpty())
        ulica += (cisloOr.isEmpty() ? QStringLiteral(" ") : QStringLiteral("/")) + cisloSu;
    if (!cisloOrz.isEmpty())
        ulica += u' ' + cisloOrz;
    r.ULICA(ulica);
    return this;
}

// An IČO, IČ DPH or DIČ as the clerk types or pastes it ("12 345 679", "SK 2020 123 456"):
// its blanks only group the digits.
QString W_ADRESAR_POD::cisloBezMedzier(const QString &pole)
{
    QString cislo = TEXT(pole);
    // isSpace also matches tabs and no-break spaces, which pasted text can carry and which
    // trimmed() would leave standing inside the number.
    cislo.removeIf([](QChar c) { return c.isSpace(); });
    return cislo;
}

bool W_ADRESAR_POD::KONTROLA()
{
    // The checks read the form and not the record, so their result does not depend on what UPDATE
    // has copied. Name rules apply by kind of partner, address rules to both kinds.
    const bool fyzicka = (*this)[QStringLiteral("CHB_FYZICKA")].isChecked();
    const bool pravnicka = (*this)[QStringLiteral("CHB_PRAVNICKA")].isChecked();
    auto e = [this](const char *name) { return prazdne(TEXT(QLatin1String(name))); };
    // In their order; each with the field it asks for.
    const struct {
        // True when the rule is broken and the warning is due. The conditions are worked out while
        // the table is built; the loop below then reports only the first broken one, so the order
        // of the rows is the order in which the clerk is led through the form.
        bool plati;
        const char *pole;
        const char *text;
    } kontroly[] = {
        {fyzicka && e("MENO"), "MENO", "Nie je zadané meno, opakujte operáciu ..."},
        {fyzicka && e("PRIEZVISKO"), "PRIEZVISKO", "Nie je zadané priezvisko, opakujte operáciu ..."},
        {pravnicka && e("NAZFIR1"), "NAZFIR1", "Firma - nie je zadaný názov, opakujte operáciu ..."},
        {pravnicka && e("ICO_ORG"), "ICO_ORG", "Nie je zadané ičo, opakujte operáciu ..."},
        {e("CISLO_OR") && e("CISLO_SU") && e("ULICA_BC"), "ULICA_BC", "Nie je zadaná ulica, opakujte operáciu ..."},
        {e("CISLO_OR") && e("CISLO_SU") && !e("ULICA_BC"), "CISLO_OR",
         "Nie je zadané orientačné číslo, opakujte operáciu ..."},
        {!e("CISLO_OR") && e("ULICA_BC"), "ULICA_BC", "Nie je zadaná ulica, opakujte operáciu ..."},
        {e("PSC"), "PSC", "Nie je zadané PSČ, opakujte operáciu ..."},
        {e("MESTO"), "MESTO", "Nie je zadané mesto, opakujte operáciu ..."},
    };
    for (const auto &k : kontroly) {
        if (!k.plati)
            continue;
        ukazBox(this, QStringLiteral("Adresár"), QString::fromUtf8(k.text), TypBoxu::Upozornenie);
        // The keys go to the field the warning asks for (it holds nothing to keep): what the
        // clerk types next lands there, and no other field's text is typed into or over.
        (*this)[QLatin1String(k.pole)].setFocus();
        return false;
    }
    return true;
}

QString chybaIco(const QString &text)
{
    // An empty answer means there is nothing to object to, which includes an empty IČO; whether
    // one is required is decided in KONTROLA. Otherwise the text is a sentence without its full
    // stop, which the caller adds.
    const QString ico = text.trimmed();
    if (ico.isEmpty())
        return {};
    bool digits = ico.size() <= 8;
    // isDigit also accepts the digits of other scripts, so the limit to codes below 128 narrows it
    // to 0 to 9.
    for (QChar c : ico)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits)
        return QStringLiteral("IČO ") + ico + QStringLiteral(" nemá tvar IČO (najviac 8 číslic)");
    // Eight digits, a shorter one with zeros in front; the last is the check digit of the
    // first seven weighted 8 down to 2, modulo 11.
    const QString d = ico.rightJustified(8, u'0');
    // For 12345679 the sum is 8+14+18+20+20+18+14 = 112, the remainder by 11 is 2, and 11 - 2 = 9
    // matches the last digit.
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += d.at(i).digitValue() * (8 - i);
    const int r = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they map to 1 and
    // 0. A number of zeros alone therefore fails: its sum is 0 and the expected digit is 1.
    const int expected = r == 0 ? 1 : (r == 1 ? 0 : 11 - r);
    if (d.at(7).digitValue() != expected)
        return QStringLiteral("IČO ") + ico + QStringLiteral(" má nesprávnu kontrolnú číslicu");
    return {};
}

bool W_ADRESAR_POD::upozorneniaIco()
{
    // True lets the save go on, false stops it. Deleting a partner passes without a question,
    // since the IČO is not being written.
    const QString akcia = record_->AKCIA();
    if (akcia != QLatin1String("NOVY_ZAZNAM") && akcia != QLatin1String("ZMENA_ZAZNAM"))
        return true;
    const QString ico = cisloBezMedzier(QStringLiteral("ICO_ORG"));
    // A change warns only of an IČO the clerk typed, not of the one the partner had.
    if (ico.isEmpty() || (akcia == QLatin1String("ZMENA_ZAZNAM") && ico == nacitaneIco_))
        return true;
    QStringList upozornenia;
    const QString chyba = chybaIco(ico);
    if (!chyba.isEmpty())
        upozornenia << chyba + u'.';
    // Another partner with the same IČO: named, so the clerk sees whom he would double.
    QString stmt = QStringLiteral("select top 1 NAZFIR1 from ") + C_R_ADRESAR::Tabulka(QStringLiteral("ADRESAR"))
                   + QStringLiteral(" where rtrim(ltrim(ICO_ORG))=") + sql::quote(ico);
    // On a change the partner's own row is left out, so he is not named as his own double. A new
    // partner has no row yet, and nothing needs leaving out.
    if (akcia == QLatin1String("ZMENA_ZAZNAM"))
        stmt += QStringLiteral(" and ID_ADR<>") + sql::number(qlonglong(record_->ID_ADR()));
    std::unique_ptr<sql::Select> select = SQLSEL(stmt);
    if (!select)
        return false;
    // When the comparison cannot be made, the save stops instead of going on unchecked; the clerk
    // can press the button again.
    if (select->hasError()) {
        ukazBox(this, QStringLiteral("Adresár"),
                QStringLiteral("IČO ") + ico + QStringLiteral(" sa nepodarilo porovnať s ostatnými partnermi.\n")
                    + select->errorInfo().message,
                TypBoxu::Chyba);
        return false;
    }
    // The query asks for one row at most, so a single partner is named even when several share the
    // IČO.
    if (select->recCount() > 0) {
        select->first();
        upozornenia << QStringLiteral("IČO ") + ico + QStringLiteral(" už má partner ")
                           + select->value(QStringLiteral("NAZFIR1")).toString().trimmed() + u'.';
    }
    select->close();
    if (upozornenia.isEmpty())
        return true;
    // The clerk may still save (a partner abroad, a number the register gave so); Enter
    // alone goes back to the form.
    if (otazkaBox(this, QStringLiteral("Adresár"), upozornenia.join(u'\n') + QStringLiteral("\n\nZapísať partnera aj tak?"),
                  false))
        return true;
    (*this)[QStringLiteral("ICO_ORG")].setFocus();
    return false;
}

void W_ADRESAR_POD::BTN_OK()
{
    // Reset at each press, so that closing the dialog after an unsuccessful attempt does not
    // report a saved partner.
    saved_ = false;
    if (zapisBlokovany())
        return;
    // The record is filled before the checks. When a check then refuses, the record already holds
    // the refused values, but nothing is written, and the next press copies the form again.
    UPDATE();
    if (!KONTROLA() || !upozorneniaIco())
        return;
    // Every wait of the save for another workstation shows over the dialog and can be stopped.
    const CakanieNaDatabazu cakanie(QStringLiteral("Uloženie partnera"), CakanieNaDatabazu::Zapis, this);
    const QString akcia = record_->AKCIA();
    bool zapisane = true; // nothing to write counts as done
    if (akcia == QLatin1String("NOVY_ZAZNAM")) {
        zapisane = record_->INSERT();
    } else if (akcia == QLatin1String("ZMENA_ZAZNAM")) {
        zapisane = record_->UPDATE();
    } else if (akcia == QLatin1String("VYMAZ_ZAZNAM")) {
        // A clerk who says no leaves the dialog as well; saved_ is still false, so the caller
        // learns that nothing was deleted.
        if (!OZNAMOTAZKA(QStringLiteral("Zrušenie úkonu"), QStringLiteral("Skutočne chcete zrušiť označený záznam ?"))) {
            FILEEXIT();
            return;
        }
        zapisane = record_->DELETE();
    } else {
        // An action that writes nothing just closes the dialog.
        FILEEXIT();
        return;
    }
    // A write that failed leaves the dialog open with what the user typed; the failure has
    // been shown.
    if (!zapisane)
        return;
    // saved_ becomes true only after the commit has been accepted. A refused commit leaves the
    // dialog open, with its fields as they are.
    if (!record_->OSQL_MICRO()->COMMIT())
        return;
    saved_ = true;
    FILEEXIT();
}

void W_ADRESAR_POD::FILEEXIT()
{
    // While the dialog runs modally its caller receives 1 for a saved change and 0 for anything
    // else; otherwise there is no result to hand back and the window is simply closed.
    if (isRunning())
        endDialog(saved_ ? 1 : 0);
    else
        closeWindow();
}

void W_ADRESAR_POD::BUTTONCLICK(const gui::Event &event)
{
    // Receives the clicks of the form's buttons in general, so an event without a control is
    // dropped, and names other than the two check boxes fall through without effect.
    if (!event.control)
        return;
    const QString meno = event.control->name();
    gui::Control &fyzicka = (*this)[QStringLiteral("CHB_FYZICKA")];
    gui::Control &pravnicka = (*this)[QStringLiteral("CHB_PRAVNICKA")];
    // Makes the two boxes behave as one choice: whatever was clicked, exactly one ends up checked
    // and its group is open. The fields are enabled before the focus moves, because a disabled
    // field cannot take it. Text already typed in the group being closed is not erased.
    auto nastav = [&](bool fyzickaOsoba) {
        ZAKAZ_POVOL_FYZICKA(fyzickaOsoba ? QStringLiteral("P") : QStringLiteral("Z"));
        ZAKAZ_POVOL_PRAVNICKA(fyzickaOsoba ? QStringLiteral("Z") : QStringLiteral("P"));
        fyzicka.setChecked(fyzickaOsoba);
        pravnicka.setChecked(!fyzickaOsoba);
        (*this)[fyzickaOsoba ? QStringLiteral("MENO") : QStringLiteral("NAZFIR1")].setFocus();
    };
    // The box's state after the click decides. Ticking CHB_FYZICKA chooses the person; clearing it
    // chooses the company, so the form is never left without a kind. The other box works the same
    // way with the meaning reversed.
    if (meno.compare(QLatin1String("CHB_FYZICKA"), Qt::CaseInsensitive) == 0)
        nastav(fyzicka.isChecked());
    else if (meno.compare(QLatin1String("CHB_PRAVNICKA"), Qt::CaseInsensitive) == 0)
        nastav(!pravnicka.isChecked());
}

W_ADRESAR_POD *W_ADRESAR_POD::ZAKAZ_POVOL_FYZICKA(const QString &letter)
{
    // Only "Z" closes the fields; any other letter opens them. The box for a deceased partner
    // belongs to this group, as it makes sense for a person only.
    const bool povol = letter != QLatin1String("Z");
    for (const char *c : {"TITUL_PRED", "MENO", "PRIEZVISKO", "PREDCH_PRIEZV", "TITUL_ZA", "RODCIS", "DAT_NAR", "CHB_ZOMREL"})
        (*this)[QLatin1String(c)].setEnabled(povol);
    return this;
}

W_ADRESAR_POD *W_ADRESAR_POD::ZAKAZ_POVOL_PRAVNICKA(const QString &letter)
{
    const bool povol = letter != QLatin1String("Z");
    // Under this profile setting a person may carry a typed company name, which UPDATE then keeps,
    // so the request to close the fields is ignored and they stay as they were.
    if (!povol && profilInstalacie().nazovFirmyOsobyPise)
        return this;
    // Only the two name fields depend on the kind. IČO, DIČ, IČ DPH and KONATEL are not switched
    // here, so they can be filled in for a person too.
    for (const char *c : {"NAZFIR1", "NAZFIR2"})
        (*this)[QLatin1String(c)].setEnabled(povol);
    return this;
}

QDate datumZrodnehoCisla(const QString &birthNumber)
{
    // The number starts with year, month and day in two digits each; what follows the sixth
    // character is not read. An invalid date is returned for a blank or unreadable start.
    if (birthNumber.left(6).trimmed().isEmpty())
        return {};
    bool ok = false;
    const int den = birthNumber.mid(4, 2).toInt(&ok);
    if (!ok)
        return {};
    int mesiac = birthNumber.mid(2, 2).toInt(&ok);
    // Month 50 is refused here, as it would become month 0 once the offset is taken off.
    if (!ok || mesiac == 50)
        return {};
    // A woman's birth number has 50 added to the month, so 54 means April. Values that are still
    // no month, such as 13 or 63, are caught by the invalid date at the end.
    if (mesiac > 50)
        mesiac -= 50;
    const int rr = birthNumber.left(2).toInt(&ok);
    if (!ok)
        return {};
    // Two digits of the year are placed in the hundred years that begin with the epoch. With an
    // epoch of 1930, 85 gives 1985, while 25 first gives 1925, which lies before the epoch and so
    // becomes 2025.
    const int epocha = gui::FieldSpec::centuryEpoch();
    int rok = (epocha / 100) * 100 + rr;
    if (rok < epocha)
        rok += 100;
    return QDate(rok, mesiac, den); // invalid when the digits give no date
}

W_ADRESAR_POD *W_ADRESAR_POD::NAPLNDATUMNARODENIA()
{
    const QString rc = TEXT(QStringLiteral("RODCIS"));
    // Without this return a blank birth number would count as an invalid date and wipe out a birth
    // date the clerk had typed by hand.
    if (rc.left(6).trimmed().isEmpty())
        return this;
    const QDate d = datumZrodnehoCisla(rc);
    // A filled birth number overrules the date field: a readable one replaces the date, one that
    // gives no real day empties it.
    hodnotaPola(QStringLiteral("DAT_NAR"), d.isValid() ? QVariant(d) : QVariant(QString()));
    return this;
}

bool LDATUM_NAR::PERFORMVALIDATIONS()
{
    // The birth date is derived only from a number that passed the control's own validation. A
    // missing control counts as valid, and without an owner there is no form to fill, so only the
    // verdict is returned.
    const bool ok = !control_ || control_->validationError().isEmpty();
    if (ok && owner_)
        owner_->NAPLNDATUMNARODENIA();
    return ok;
}
