#include "budget/W_CerpRozp.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/gui/images.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QPainter>
#include <QPixmap>

namespace {

using namespace gui;

constexpr FontSpec VELKE{"Times New Roman", 12, true};
constexpr FontSpec MALE{"Times New Roman", 8, true};
// The longest label a point smaller, so it fits its place at the left edge.
constexpr FontSpec STREDNE{"Times New Roman", 11, true};
constexpr Options HODNOTA = RightAligned | ReadOnly;
constexpr Color CERVENA = Color(207, 5, 81);

// The warning picture "ImgVystraha": a red disc with a white diagonal cross on grey.
void REGISTRUJVYSTRAHU()
{
    if (gui::hasImage(QStringLiteral("ImgVystraha")))
        return;
    QPixmap pixmap(43, 44);
    pixmap.fill(QColor(192, 192, 192));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 0, 0));
    p.drawEllipse(QRectF(2.5, 3, 38, 38));
    QPen cross(Qt::white, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(13, 14), QPointF(30, 31));
    p.drawLine(QPointF(30, 14), QPointF(13, 31));
    p.end();
    gui::registerImage(QStringLiteral("ImgVystraha"), pixmap);
}

// The value of the first row's first column as an amount; NULL and no row count as 0.
// False when the select failed (its box has been shown). The check reads on the write
// connection: a save runs it inside its own transaction, so the document being saved
// counts and nobody else sees it before the verdict.
bool SUMA(const QString &statement, double *value)
{
    *value = 0;
    if (!G_WRITE_CONNECTION)
        return false;
    sql::Select select(*G_WRITE_CONNECTION, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    if (select.recCount() > 0)
        *value = rt::round(select.value(1).toDouble(), 2);
    select.close();
    return true;
}

QString KOD(const QString &code, int width)
{
    return code.leftJustified(width, u' ', false);
}

// The selected line's nine codes, each compared with its own column: the documents whose
// joined key is the line's (every code column is as wide as its code), found through the
// columns' indexes instead of a key joined for every document.
QString podmienkaVybranehoRiadku()
{
    const std::pair<const char *, QString> kody[] = {
        {"pol", KOD(G_SELECTED_POL, 6)},  {"od", KOD(G_SELECTED_OD, 2)},     {"sk", KOD(G_SELECTED_SK, 1)},
        {"tr", KOD(G_SELECTED_TR, 1)},    {"pt", KOD(G_SELECTED_PT, 1)},     {"hs", KOD(G_SELECTED_HS, 4)},
        {"ucet", KOD(G_SELECTED_UCET, 6)}, {"zdroj", KOD(G_SELECTED_ZDROJ, 4)}, {"kodeu", KOD(G_SELECTED_KODEU, 7)}};
    QStringList out;
    for (const auto &[stlpec, kod] : kody)
        out << QLatin1String(stlpec) + u'=' + sql::quote(kod);
    return u' ' + out.join(QStringLiteral(" and "));
}

} // namespace

std::function<bool(const QString &agenda, const QString &condition)> &PREPOCETDOKLADOVRIADKU()
{
    static std::function<bool(const QString &, const QString &)> f;
    return f;
}

QString KLUCVYBRANEHORIADKU()
{
    return KOD(G_SELECTED_POL, 6) + KOD(G_SELECTED_OD, 2) + KOD(G_SELECTED_SK, 1) + KOD(G_SELECTED_TR, 1)
        + KOD(G_SELECTED_PT, 1) + KOD(G_SELECTED_HS, 4) + KOD(G_SELECTED_UCET, 6) + KOD(G_SELECTED_ZDROJ, 4)
        + KOD(G_SELECTED_KODEU, 7);
}

const ControlSpec W_CERPROZP::controls[] = {
    {100, "BTNOK", PushButton, "O&K", {156, 158, 46, 13}, DefaultButton | CancelButton},
    {101, "ROZP", Edit, "", {136, 9, 69, 13}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {102, "FIXEDTEXT1", FixedText, "Rozpočtované na položku:", {13, 9, 117, 13}, RightAligned, {.font = VELKE}},
    {109, "FIXEDTEXT5", FixedText, "_____________________________________________________", {10, 22, 195, 10},
     RightAligned, {.font = MALE}},
    {103, "CERP", Edit, "", {136, 39, 69, 12}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {104, "FIXEDTEXT2", FixedText, "Vyčerpané na položku:", {13, 39, 117, 12}, RightAligned, {.font = VELKE}},
    {105, "OBJED", Edit, "", {136, 56, 69, 12}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {106, "FIXEDTEXT3", FixedText, "Objednávky na položku:", {13, 56, 117, 12}, RightAligned, {.font = VELKE}},
    {107, "ZMLUVY", Edit, "", {136, 73, 69, 13}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {108, "FIXEDTEXT4", FixedText, "Zmluvy na položku:", {13, 73, 117, 13}, RightAligned, {.font = VELKE}},
    {118, "PLATOBNE", Edit, "", {136, 89, 69, 13}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {117, "FIXEDTEXT9", FixedText, "Platobné poukazy na položku:", {0, 90, 131, 12}, RightAligned, {.font = STREDNE}},
    {115, "ROZNE", Edit, "", {136, 105, 69, 12}, HODNOTA, {.format = "SK14", .font = VELKE}},
    {116, "FIXEDTEXT8", FixedText, "Rôzne na položku:", {13, 105, 117, 12}, RightAligned, {.font = VELKE}},
    {112, "FIXEDTEXT7", FixedText, "_____________________________________________________", {10, 118, 195, 10},
     RightAligned, {.font = MALE}},
    {113, "FIXEDBITMAP1", Picture, "", {11, 132, 43, 39}, NoOption, {.image = "ImgVystraha"}},
    {111, "FIXEDTEXT6", FixedText, "K dispozícii:", {71, 140, 59, 13}, RightAligned, {.font = VELKE}},
    {114, "TXTKDISPOZ", FixedText, "", {136, 140, 69, 12}, RightAligned, {.font = VELKE}},
    {110, "KDISPOZ", Edit, "", {71, 157, 59, 15}, HODNOTA | Hidden, {.format = "SK14", .font = VELKE}},
};

W_CERPROZP::W_CERPROZP(QWidget *owner, const QVariant &tmst, gui::DataServer *server, const QVariant &amount)
    : DialogWindow(owner, QStringLiteral("W_CERPROZP"), {220, 182}, {"MS Shell Dlg", 8, false})
{
    REGISTRUJVYSTRAHU();
    createControls(controls);
    setCaption(QStringLiteral("Kontrola v rozpočte"));
    on(QStringLiteral("BTNOK"), &W_CERPROZP::BTNOK);
    if (server)
        use(server);
    POSTINIT(tmst, amount);
}

void W_CERPROZP::POSTINIT(const QVariant &tmst, const QVariant &amount)
{
    const double n = amount.isValid() && !amount.isNull() ? amount.toDouble() : 0.0;
    const QString key = tmst.isValid() && !tmst.isNull() ? tmst.toString() : QString();
    OVERVROZPOCTE(n, key);
}

void W_CERPROZP::BTNOK() { endDialog(1); }

void W_CERPROZP::POVEDZVLASTNIKOVI(bool forbid)
{
    zakaz_ = forbid;
    if (auto *form = dynamic_cast<gui::Dispatcher *>(owner())) {
        gui::Event e;
        e.name = QStringLiteral("ZAKAZZAPISU");
        e.window = this;
        e.value = forbid;
        form->dispatch(QStringLiteral("ZAKAZZAPISU"), e);
    }
}

QVariant W_CERPROZP::OVERVROZPOCTE(double amount, const QString &tmst)
{
    if (!G_ACCOUNTING_CONTROL)
        return true;

    // Centre 1105 only warns about an overdraft. That holds for this check alone: the
    // setting that lets every overdraft through stays as start-up read it.
    const bool centrum1105 = G_SELECTED_HS.trimmed() == QLatin1String("1105");
    const bool lenVarovat = G_NO_OVERDRAW_BLOCK || centrum1105;
    const double n = rt::round(amount, 2);
    const QString agenda = G_AGENDA_TABLE.trimmed().toLower();
    const QString kluc = QStringLiteral(" pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu=") + sql::quote(KLUCVYBRANEHORIADKU());

    // A failed select has shown its own box; the check names the query, shows the
    // statement and refuses the save: a failure is never enough budget.
    auto zlyhanie = [this](const QString &caption, const QString &statement) {
        OZT(caption, statement);
        POVEDZVLASTNIKOVI(true);
        return QVariant();
    };

    // The four kinds of document on the line.
    const QString mesiac = QString::number(G_MONTH.toInt());
    struct DRUH {
        const char *stem;
        const char *sucet;
        const char *monthColumn;
        QString caption;
        const char *field;
    };
    const DRUH druhy[] = {
        {"objednavky", "select obj=sum(zvysp_dan) from ", "MesiacPlnenia", QStringLiteral("Chyba pri overovaní v ") + G_AGENDA_TABLE, "OBJED"},
        {"dod_zmluvy", "select zml=sum(zvysp_dan) from ", "zvys_splatne", QStringLiteral("Chyba pri overovaní v dod. zmluvách"), "ZMLUVY"},
        {"rozne", "select zml=sum(zvysp_dan) from ", nullptr, QStringLiteral("Chyba pri overovaní v Rôzne"), "ROZNE"},
        {"platobne", "select zml=sum(zvysp_dan) from ", "MesiacPlnenia", QStringLiteral("Chyba pri overovaní v Platobné"), "PLATOBNE"},
    };

    // What the documents of the line have paid and still commit, worked out from the
    // accounting rows as they are now, inside the write's transaction: a payment booked or a
    // recomputation stored by another workstation since the documents' sums were last
    // written counts, and no stored remainder is taken on trust. In centre 1105 that is
    // every document of the centre on the line's sub-code, whose paid sums are its drawing.
    const QString dokladyRiadku = centrum1105 ? QStringLiteral(" and hs='1105' and ucet=") + sql::quote(G_SELECTED_UCET)
                                              : QStringLiteral(" and") + podmienkaVybranehoRiadku();
    // A kind without a document there has nothing to work out.
    if (const auto &prepocet = PREPOCETDOKLADOVRIADKU()) {
        for (const DRUH &druh : druhy) {
            const QString stem = QLatin1String(druh.stem);
            const QString pocet = QStringLiteral("select count(*) from ") + TABULKAAGENDY(stem) + QStringLiteral(" where 1=1")
                + dokladyRiadku;
            double doklady = 0;
            if (!SUMA(pocet, &doklady))
                return zlyhanie(druh.caption, pocet);
            if (doklady > 0 && !prepocet(stem, dokladyRiadku))
                return zlyhanie(druh.caption, TABULKAAGENDY(stem) + dokladyRiadku);
        }
    }

    // Budget of the line.
    const QString rozpocet = QStringLiteral("select rozpocet from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where ") + kluc;
    double b = 0;
    if (!SUMA(rozpocet, &b))
        return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), rozpocet);
    ROZP(b);

    // The drawing: in centre 1105 what the centre's documents on the account have paid,
    // elsewhere the line's postings as the drawing of every line sums them.
    double d = 0;
    if (centrum1105) {
        for (const char *stem : {"platobne", "rozne", "objednavky", "dod_zmluvy"}) {
            const QString statement = QStringLiteral("select sum(uhrfakt) as uhrfakt from ") + TABULKAAGENDY(QLatin1String(stem))
                + QStringLiteral(" where hs='1105' and ucet=") + sql::quote(G_SELECTED_UCET);
            double part = 0;
            if (!SUMA(statement, &part))
                return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), statement);
            d += part;
        }
    } else {
        const QStringList rozpis{KOD(G_SELECTED_POL, 6),
                                 KOD(G_SELECTED_OD, 2) + KOD(G_SELECTED_SK, 1) + KOD(G_SELECTED_TR, 1) + KOD(G_SELECTED_PT, 1),
                                 KOD(G_SELECTED_HS, 4),
                                 KOD(G_SELECTED_UCET, 6),
                                 KOD(G_SELECTED_ZDROJ, 4),
                                 KOD(G_SELECTED_KODEU, 7)};
        const QString statement = QStringLiteral("select sum(ro.suma_ro) from (")
            + SUCTYCERPANIA(INSTALACIA(QStringLiteral("Vislanka")), rozpis) + QStringLiteral(") ro");
        if (!SUMA(statement, &d))
            return zlyhanie(QStringLiteral("Chyba pri overovaní v rozpočte"), statement);
    }
    d = rt::round(d, 2);
    CERP(d);

    // What the four kinds of document commit on the line. The document being updated
    // leaves its own kind's sum; its new amount counts instead.
    double zavazky = 0;
    for (const DRUH &druh : druhy) {
        const bool vlastny = agenda == QLatin1String(druh.stem);
        QString statement = QLatin1String(druh.sucet) + TABULKAAGENDY(QLatin1String(druh.stem)) + QStringLiteral(" where") + podmienkaVybranehoRiadku();
        if (G_PROVISIONAL_BUDGET && druh.monthColumn)
            statement += QStringLiteral(" and ") + QLatin1String(druh.monthColumn) + u'=' + mesiac;
        if (!tmst.isEmpty() && vlastny)
            statement += QStringLiteral(" and tmst <> ") + sql::quote(tmst);
        double sum = 0;
        if (!SUMA(statement, &sum))
            return zlyhanie(druh.caption, statement);
        zavazky += sum;
        fieldPut(QLatin1String(druh.field), vlastny ? rt::round(sum + n, 2) : sum);
    }

    // What stays available, to the cent: 0 itself passes.
    const double a = rt::round(b - (d + zavazky + n), 2);
    KDISPOZ(a);
    Control &text = (*this)["TXTKDISPOZ"];
    text.setCaption((*this)["KDISPOZ"].text().trimmed());
    if (a < 0) {
        text.setTextColor(CERVENA);
        (*this)["FIXEDBITMAP1"].show();
        POVEDZVLASTNIKOVI(!lenVarovat);
    } else {
        (*this)["FIXEDBITMAP1"].hide();
        POVEDZVLASTNIKOVI(false);
    }
    return QVariant::fromValue(static_cast<QObject *>(this));
}
