/*
 * Turns a column, an operator and a typed value into one SQL condition, and runs the dialog that
 * collects them for the register's list. The free functions do the checking and the building
 * without touching the window; the dialog passes them its fields and the column's type, length and
 * decimals, and shows the reason when they refuse. An accepted condition goes into the shared
 * G_REGISTER_FILTER, and the register is refreshed after that. Opening reads the list's current
 * cell, so the column's description must be in the dialog before it is shown.
 */
#include "register/ZaklOknoFilter.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/field_spec.h"
#include "platform/rt/dates.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"

#include <QRegularExpression>

// The order matters: zoznamOperatorov takes entries 0 to 5 as the comparisons and 6 to 8 as the
// text patterns. In a pattern, %1 is the place QString::arg fills and the other percent signs are
// SQL wildcards, so "%%1%" with "abc" gives "%abc%" and "%1%" gives "abc%".
const OperatorFiltra operatoryFiltra[9] = {
    {"rovná sa", "=", nullptr},
    {"nerovná sa", "<>", nullptr},
    {"je väčší ako", ">", nullptr},
    {"je väčší alebo rovná sa", ">=", nullptr},
    {"je menší ako", "<", nullptr},
    {"je menší alebo rovná sa", "<=", nullptr},
    {"začína na", "like", "%1%"},
    {"obsahuje", "like", "%%1%"},
    {"neobsahuje", "not like", "%%1%"},
};

namespace {

// The match is exact, so the text must be the one the combo box was filled with. The result points
// into the static table and is null for an unknown or empty text.
const OperatorFiltra *najdiOperator(const QString &text)
{
    for (const OperatorFiltra &o : operatoryFiltra)
        if (text == QString::fromUtf8(o.text))
            return &o;
    return nullptr;
}

// Dates are recognised in character columns by two signs together: a length of 10 and a value that
// reads as a date. The same column with other text is treated as plain text.
bool jeDatumovyStlpec(const QString &typ, int dlzka, const QString &hodnota)
{
    return typ == u"C" && dlzka == 10 && jeDatum(hodnota);
}

// Callers may pass no place for the reason; the refusal then shows only in the empty result.
void odmietni(Odmietnutie *o, const QString &caption, const QString &text, bool vlastnik = false)
{
    if (o)
        *o = Odmietnutie{caption, text, vlastnik};
}

} // namespace

bool jeDatum(const QString &text) { return rt::textToDate(text).isValid(); }

QStringList zoznamOperatorov(const QString &typ, int dlzka, const QString &hodnota)
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << QString::fromUtf8(operatoryFiltra[i].text);
    // Pattern operators are left out for a date because it is compared as a datetime, not as text.
    if (typ == u"C" && !(dlzka == 10 && jeDatum(hodnota)))
        for (int i = 6; i < 9; ++i)
            list << QString::fromUtf8(operatoryFiltra[i].text);
    return list;
}

// Checks run in a fixed order: operator, column name, then the value by its type. An empty result
// always means a refusal, so callers need no other flag.
QString vytvorPodmienku(const QString &stlpec, const QString &operatorText, const QString &hodnotaZadana,
                        const QString &typ, int dlzka, Odmietnutie *odmietnutie, const QStringList &stlpce,
                        int desatinne)
{
    const QString hodnota = hodnotaZadana.trimmed();
    const OperatorFiltra *op = najdiOperator(operatorText);
    if (operatorText.isEmpty() || !op) {
        odmietni(odmietnutie, QStringLiteral("UPOZORNENIE"), QStringLiteral("Nezadaný operátor!"));
        return QString();
    }
    // The column comes from the list: a plain name of one of its columns.
    static const QRegularExpression meno(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The column name goes into the SQL unquoted, so it must be a plain identifier even when no
    // column list is given to check it against.
    if (!meno.match(stlpec).hasMatch() || (!stlpce.isEmpty() && !stlpce.contains(stlpec, Qt::CaseInsensitive))) {
        odmietni(odmietnutie, QStringLiteral("UPOZORNENIE"), QStringLiteral("Neplatné pole: ") + stlpec);
        return QString();
    }
    const QString sqlOp = QString::fromUtf8(op->sql);

    // Both sides are converted so that the order is by calendar: as text, "02.01.2024" would sort
    // after "01.12.2024", though January comes first.
    if (jeDatumovyStlpec(typ, dlzka, hodnota)) {
        // The date is written back in the date format, whatever separators were typed.
        return QStringLiteral("convert(datetime,") + stlpec + QStringLiteral(",103) ") + sqlOp
               + QStringLiteral(" convert(datetime,") + sql::quote(rt::dateToText(rt::textToDate(hodnota)))
               + QStringLiteral(",103)");
    }
    if (typ == u"C") {
        // The value is put into the pattern before quoting, so the wildcards end up inside the SQL
        // literal.
        if (op->vzor)
            return stlpec + u' ' + sqlOp + u' ' + sql::quote(QString::fromUtf8(op->vzor).arg(hodnota));
        return stlpec + u' ' + sqlOp + u' ' + sql::quote(hodnota);
    }
    if (typ == u"N") {
        // The one reading of a typed number (a decimal comma, thousands in groups of three);
        // the column's width does not limit a condition.
        const int dec = qMax(desatinne, 0);
        const gui::ParseResult cislo = gui::FieldSpec(stlpec, u'N', 40, dec).parse(hodnota);
        // An empty value is refused here whatever the parser makes of it; a character column
        // accepts one.
        if (hodnota.isEmpty() || !cislo.ok) {
            odmietni(odmietnutie, QStringLiteral("UPOZORNENIE"),
                     cislo.twoReadings ? cislo.error : QStringLiteral("Hodnota nie je číslo!"));
            return QString();
        }
        return stlpec + u' ' + sqlOp + u' ' + sql::number(cislo.value.toDouble(), dec);
    }
    odmietni(odmietnutie, typ, QStringLiteral("Neplatný typ poľa"), true);
    return QString();
}

// ---------------------------------------------------------------------------------------

const gui::ControlSpec FILTER1::controls[] = {
    {100, "FOPERATOR", gui::ComboBox, "", {120, 34, 138, 106}, gui::DropDownList},
    {101, "FTEXT", gui::Edit, "", {13, 61, 245, 13}},
    {102, "BTNNOVY", gui::PushButton, "N&ový filter", {5, 130, 53, 12}},
    {103, "BTNNAVRAT", gui::PushButton, "&Návrat", {210, 128, 54, 12}, gui::CancelButton},
    {104, "GROUPBOX1", gui::GroupBox, "Zobraziť vety, kde:", {5, 4, 259, 94}, gui::NoOption,
     {.textColor = gui::Color::rgb(0, 0, 128), .font = {"MS Sans Serif", 8, true}}},
    {105, "FIXEDTEXT1", gui::FixedText, "Pole", {13, 22, 19, 9}},
    {106, "FIXEDTEXT2", gui::FixedText, "Operátor", {122, 22, 54, 9}},
    {107, "FPOLE", gui::Edit, "", {13, 34, 104, 13}, gui::ReadOnly, {.font = {"Microsoft Sans Serif", 8, true}}},
    {108, "BTNPRIDAJ", gui::PushButton, "&Pridaj filter", {68, 129, 53, 12}},
    {109, "RB_AND", gui::RadioButton, "a", {10, 108, 22, 11}, gui::NoOption,
     {.group = "RADIOBUTTONGROUP1", .value = "RB_and"}},
    {110, "RB_OR", gui::RadioButton, "alebo", {37, 108, 32, 12}, gui::NoOption,
     {.group = "RADIOBUTTONGROUP1", .value = "RB_or"}},
    {111, "RADIOBUTTONGROUP1", gui::RadioGroup, "", {5, 98, 75, 27}, gui::NoBorder},
};

FILTER1::FILTER1(QWidget *owner, ZaklRegister reg)
    : gui::DialogWindow(owner, QStringLiteral("Filter1"), {269, 150}, gui::FontSpec{"MS Shell Dlg", 8}),
      reg_(std::move(reg))
{
    createControls(controls);
    setCaption(QStringLiteral("Vlastný filter"));
    setEnterMovesToNext(true);
    on(QStringLiteral("BTNNOVY"), &FILTER1::BTNNOVY);
    on(QStringLiteral("BTNPRIDAJ"), &FILTER1::BTNPRIDAJ);
    on(QStringLiteral("BTNNAVRAT"), &FILTER1::BTNNAVRAT);
    // Must come after createControls, since it looks the controls up by name.
    POSTINIT();
}

void FILTER1::POSTINIT()
{
    // With no condition in force there is nothing to join, so only replacing is offered.
    if (G_REGISTER_FILTER.trimmed().isEmpty()) {
        (*this)[QStringLiteral("BTNPRIDAJ")].hide();
        (*this)[QStringLiteral("RB_AND")].hide();
        (*this)[QStringLiteral("RB_OR")].hide();
    }
    (*this)[QStringLiteral("RB_AND")].setChecked(true);
}

FILTER1 *FILTER1::NAPLNPRIOPEN(const QString &pole, const QString &hodnota, const QString &typ, int dlzka)
{
    (*this)[QStringLiteral("FPOLE")].setValue(pole);
    (*this)[QStringLiteral("FTEXT")].setValue(hodnota);
    // Type and length are set before the combo box is filled, because NAPLNCOMBOOPERATOR reads
    // them to choose the operators.
    TYPPOLA = typ;
    DLZKAPOLA = dlzka;
    return NAPLNCOMBOOPERATOR(hodnota);
}

FILTER1 *FILTER1::NAPLNCOMBOOPERATOR(const QString &hodnota)
{
    gui::Control &combo = (*this)[QStringLiteral("FOPERATOR")];
    combo.clearItems();
    for (const QString &text : zoznamOperatorov(TYPPOLA, DLZKAPOLA, hodnota))
        combo.addItem(text);
    combo.setCurrentIndex(0);
    return this;
}

QString FILTER1::FOPERATOR() const
{
    const gui::Control &combo = (*this)[QStringLiteral("FOPERATOR")];
    const int i = combo.currentIndex();
    // No selection gives an empty text, which vytvorPodmienku refuses as a missing operator.
    return i >= 0 ? combo.itemText(i) : QString();
}
QString FILTER1::FTEXT() const { return (*this)[QStringLiteral("FTEXT")].text(); }
QString FILTER1::FPOLE() const { return (*this)[QStringLiteral("FPOLE")].text(); }
QString FILTER1::RADIOBUTTONGROUP1() const
{
    return (*this)[QStringLiteral("RADIOBUTTONGROUP1")].value().toString();
}

QString FILTER1::VYTVORFILTER()
{
    Odmietnutie o;
    const QString podmienka = vytvorPodmienku(FPOLE(), FOPERATOR(), FTEXT(), TYPPOLA, DLZKAPOLA, &o, stlpce_, desatinnePola);
    if (podmienka.isEmpty()) {
        if (o.vlastnik)
            ukazBox(owner(), o.caption, o.text, TypBoxu::Upozornenie);
        else
            OZT(o.caption, o.text);
    }
    return podmienka;
}

void FILTER1::obnov()
{
    if (reg_.jeOtvoreny() && reg_.METREFRES)
        reg_.METREFRES(QVariant());
}

void FILTER1::BTNNOVY()
{
    const QString podmienka = VYTVORFILTER();
    // After a refusal the dialog stays open and the condition in force is unchanged.
    if (podmienka.isEmpty())
        return;
    G_REGISTER_FILTER = podmienka;
    obnov();
    endDialog(1);
}

void FILTER1::BTNPRIDAJ()
{
    const QString podmienka = VYTVORFILTER();
    if (podmienka.isEmpty())
        return;
    if (G_REGISTER_FILTER.trimmed().isEmpty())
        G_REGISTER_FILTER = podmienka;
    else if ((*this)[QStringLiteral("RB_AND")].isChecked())
        G_REGISTER_FILTER = G_REGISTER_FILTER + QStringLiteral(" and ") + podmienka;
    else
        G_REGISTER_FILTER = QStringLiteral("(") + G_REGISTER_FILTER + QStringLiteral(" or ") + podmienka
                            + QStringLiteral(")");
    obnov();
    endDialog(1);
}

void FILTER1::BTNNAVRAT() { endDialog(0); }

// ---------------------------------------------------------------------------------------

void filterOtvor(const ZaklRegister &reg)
{
    gui::Browse *b = reg.ZOZNAM ? reg.ZOZNAM() : nullptr;
    const QString pole = b ? b->currentColumnName() : QString();
    const QVariant v = b ? b->currentValue() : QVariant();
    const QString hodnota = rt::isNil(v) ? QString() : rt::valueToText(v);

    sql::Select *sel = reg.ZOZNAMSEL ? reg.ZOZNAMSEL() : nullptr;
    if (!sel) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Prázdny výber - zruš filter"));
        return;
    }
    QString typ;
    int dlzka = 0;
    QStringList stlpce;
    // Fields are numbered from 1, so the loop includes fieldCount itself.
    for (int i = 1; i <= sel->fieldCount(); ++i)
        stlpce << sel->fieldName(i);
    int desatinne = 0;
    // If the column is unknown to the select, the type stays empty and vytvorPodmienku refuses any
    // condition on it.
    if (!pole.isEmpty() && sel->fieldPos(pole) > 0) {
        typ = QString(sel->fieldType(pole));
        dlzka = sel->fieldLength(pole);
        desatinne = sel->fieldDecimals(pole);
    }

    FILTER1 dialog(reg.oknoRegistra.data(), reg);
    dialog.nastavStlpce(stlpce);
    dialog.NAPLNPRIOPEN(pole, hodnota, typ, dlzka);
    // Set before showModal, because the condition is built while the dialog is running.
    dialog.desatinnePola = desatinne;
    dialog.showModal();
}

void filterZrus(const ZaklRegister &reg)
{
    G_REGISTER_FILTER.clear();
    if (gui::Window *w = reg.oknoRegistra.data()) {
        // A name the window has no control for is skipped. The edits are emptied before the
        // refresh so that it no longer finds their old values.
        for (const char *name : {"FFK", "FEK", "FANA", "FZD", "FPR1", "FPR2", "FPR3", "FORG", "FFKU"})
            if (gui::Control *c = w->control(QString::fromLatin1(name)))
                c->setValue(QString());
    }
    if (reg.METREFRES)
        reg.METREFRES(QVariant());
}
