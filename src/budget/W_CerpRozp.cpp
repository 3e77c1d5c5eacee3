#include "budget/W_CerpRozp.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "platform/gui/images.h"
#include "platform/sql/sql.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

using namespace gui;

constexpr FontSpec velke{"Times New Roman", 12, true};
constexpr FontSpec male{"Times New Roman", 8, true};
// The longest label a point smaller, so it fits its place at the left edge.
constexpr FontSpec stredne{"Times New Roman", 11, true};
constexpr Options HODNOTA = RightAligned | ReadOnly;
constexpr Color cervena = Color(207, 5, 81);

// The warning picture "ImgVystraha": a red disc with a white diagonal cross on grey.
void registrujVystrahu()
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

} // namespace

const ControlSpec W_CERPROZP::controls[] = {
    {100, "BTNOK", PushButton, "O&K", {156, 158, 46, 13}, DefaultButton | CancelButton},
    {101, "ROZP", Edit, "", {136, 9, 69, 13}, HODNOTA, {.format = "SK14", .font = velke}},
    {102, "FIXEDTEXT1", FixedText, "Rozpočtované na položku:", {13, 9, 117, 13}, RightAligned, {.font = velke}},
    {109, "FIXEDTEXT5", FixedText, "_____________________________________________________", {10, 22, 195, 10},
     RightAligned, {.font = male}},
    {103, "CERP", Edit, "", {136, 39, 69, 12}, HODNOTA, {.format = "SK14", .font = velke}},
    {104, "FIXEDTEXT2", FixedText, "Vyčerpané na položku:", {13, 39, 117, 12}, RightAligned, {.font = velke}},
    {105, "OBJED", Edit, "", {136, 56, 69, 12}, HODNOTA, {.format = "SK14", .font = velke}},
    {106, "FIXEDTEXT3", FixedText, "Objednávky na položku:", {13, 56, 117, 12}, RightAligned, {.font = velke}},
    {107, "ZMLUVY", Edit, "", {136, 73, 69, 13}, HODNOTA, {.format = "SK14", .font = velke}},
    {108, "FIXEDTEXT4", FixedText, "Zmluvy na položku:", {13, 73, 117, 13}, RightAligned, {.font = velke}},
    {118, "PLATOBNE", Edit, "", {136, 89, 69, 13}, HODNOTA, {.format = "SK14", .font = velke}},
    {117, "FIXEDTEXT9", FixedText, "Platobné poukazy na položku:", {0, 90, 131, 12}, RightAligned, {.font = stredne}},
    {115, "ROZNE", Edit, "", {136, 105, 69, 12}, HODNOTA, {.format = "SK14", .font = velke}},
    {116, "FIXEDTEXT8", FixedText, "Rôzne na položku:", {13, 105, 117, 12}, RightAligned, {.font = velke}},
    {112, "FIXEDTEXT7", FixedText, "_____________________________________________________", {10, 118, 195, 10},
     RightAligned, {.font = male}},
    {113, "FIXEDBITMAP1", Picture, "", {11, 132, 43, 39}, NoOption, {.image = "ImgVystraha"}},
    {111, "FIXEDTEXT6", FixedText, "K dispozícii:", {71, 140, 59, 13}, RightAligned, {.font = velke}},
    {114, "TXTKDISPOZ", FixedText, "", {136, 140, 69, 12}, RightAligned, {.font = velke}},
    {110, "KDISPOZ", Edit, "", {71, 157, 59, 15}, HODNOTA | Hidden, {.format = "SK14", .font = velke}},
    // What a refusal means for the document, in one sentence under the figures.
    {119, "TXTZAMIETNUTE", FixedText, "", {10, 175, 200, 10}, Centered | Hidden,
     {.textColor = cervena, .font = male}},
    // The other lines the write changes, one a line (shown below the figures where there are any).
    {120, "TXTINEPOLOZKY", FixedText, "", {10, 188, 200, 40}, Hidden, {.font = male}},
};

namespace {

// An amount as the dialog's figures show it: two decimals, a decimal comma.
QString suma(const Suma &x)
{
    return x.zaokruhlena(Suma::Doklady).text().replace(u'.', u',');
}

// The dialog's height: with the other lines below the figures where there are any.
QSize velkost(const VerdiktRozpoctu *verdikt)
{
    return {220, verdikt && !verdikt->ine.empty() ? 232 : 190};
}

} // namespace

QString inePolozky(const VerdiktRozpoctu &verdikt)
{
    const QString co = verdikt.vymaz ? QStringLiteral("výmaz") : QStringLiteral("zápis");
    QStringList out;
    for (const VerdiktRozpoctu::InaPolozka &p : verdikt.ine) {
        QString r = QStringLiteral("Položka ") + p.riadok;
        r += p.kDispozicii ? QStringLiteral(": k dispozícii ") + suma(*p.kDispozicii) : QStringLiteral(" (mimo vašich položiek)");
        if (p.zakaz)
            r += QStringLiteral(" - ") + co + QStringLiteral(" ju zaťažuje nad rozpočet.");
        else if (p.prekrocena)
            r += p.zvysuje ? QStringLiteral(" - je prekročená; prekročenie sa len oznamuje.")
                           : QStringLiteral(" - zostáva prekročená; ") + co + QStringLiteral(" ju nezaťažuje viac ako doteraz.");
        else
            r += QStringLiteral(" - ") + co + (p.zvysuje ? QStringLiteral(" ju zaťažuje viac.") : QStringLiteral(" ju zaťažuje menej."));
        out << r;
    }
    return out.join(u'\n');
}

W_CERPROZP::W_CERPROZP(QWidget *owner, const QVariant &tmst, gui::DataServer *server, const QVariant &amount)
    : DialogWindow(owner, QStringLiteral("W_CERPROZP"), {220, 190}, {"MS Shell Dlg", 8, false})
{
    vytvor();
    if (server)
        use(server);
    POSTINIT(tmst, amount);
}

W_CERPROZP::W_CERPROZP(QWidget *owner, const VerdiktRozpoctu &verdikt)
    : DialogWindow(owner, QStringLiteral("W_CERPROZP"), velkost(&verdikt), {"MS Shell Dlg", 8, false})
{
    vytvor();
    ukaz(verdikt);
    zakaz_ = verdikt.zakaz;
}

void W_CERPROZP::vytvor()
{
    registrujVystrahu();
    createControls(controls);
    setCaption(QStringLiteral("Kontrola v rozpočte"));
    on(QStringLiteral("BTNOK"), &W_CERPROZP::BTNOK);
}

void W_CERPROZP::POSTINIT(const QVariant &tmst, const QVariant &amount)
{
    const QString key = tmst.isValid() && !tmst.isNull() ? tmst.toString() : QString();
    OVERVROZPOCTE(Suma::zHodnoty(amount, Suma::Doklady), key);
}

void W_CERPROZP::BTNOK() { endDialog(1); }

void W_CERPROZP::povedzVlastnikovi(bool forbid)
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

QVariant W_CERPROZP::OVERVROZPOCTE(const Suma &amount, const QString &tmst)
{
    // The office's switches read once: whether the check runs, and what it counts.
    const KontextPenazi kontext = kontextPenazi(G_AGENDA_TABLE);
    if (!kontext.kontrolaUcto)
        return true;
    VerdiktRozpoctu verdikt;
    if (G_WRITE_CONNECTION) {
        // Asked outside a write, the check's own work (the line's sums worked out under the
        // office's lock of money) ends with it: nothing of it is the clerk's to store, and a
        // transaction left open would hold every other workstation's write.
        const bool vZapise = G_WRITE_CONNECTION->holdsWriteLock();
        verdikt = overRozpocet(RiadokRozpoctu::vybrany(), {G_AGENDA_TABLE, tmst, amount}, *G_WRITE_CONNECTION, kontext);
        if (!vZapise && G_WRITE_CONNECTION->holdsWriteLock())
            G_WRITE_CONNECTION->rollback();
    } else {
        // Not logged in to the office: nothing can be counted, and nothing is enough budget.
        OZT(QStringLiteral("Chyba pri overovaní v rozpočte"), QString());
        verdikt.zakaz = verdikt.zlyhala = true;
    }
    ukaz(verdikt);
    povedzVlastnikovi(verdikt.zakaz);
    if (verdikt.zlyhala)
        return QVariant();
    return QVariant::fromValue(static_cast<QObject *>(this));
}

void W_CERPROZP::ukaz(const VerdiktRozpoctu &verdikt)
{
    const std::pair<const char *, const std::optional<Suma> &> polia[] = {
        {"ROZP", verdikt.rozpocet},     {"CERP", verdikt.cerpanie},   {"OBJED", verdikt.objednavky},
        {"ZMLUVY", verdikt.zmluvy},     {"PLATOBNE", verdikt.platobne}, {"ROZNE", verdikt.rozne},
        {"KDISPOZ", verdikt.kDispozicii}};
    for (const auto &[pole, hodnota] : polia)
        if (hodnota)
            fieldPut(QLatin1String(pole), hodnota->cislo());
    Control &zamietnute = (*this)["TXTZAMIETNUTE"];
    if (verdikt.zakaz) {
        zamietnute.setCaption(verdikt.zlyhala      ? QStringLiteral("Doklad nebol zapísaný, lebo rozpočet sa nepodarilo overiť.")
                              : verdikt.inaPolozka ? QStringLiteral("Doklad nebol zapísaný, lebo zaťažuje inú položku nad jej rozpočet.")
                              : verdikt.prekrocene ? QStringLiteral("Doklad nebol zapísaný, lebo prekračuje rozpočet položky.")
                                                   : QStringLiteral("Doklad nebol zapísaný."));
        zamietnute.show();
    } else if (!verdikt.varovanie.isEmpty()) {
        // A write that passed on an over line: the overdraft as a warning.
        zamietnute.setCaption(verdikt.varovanie);
        zamietnute.show();
    } else {
        zamietnute.hide();
    }
    Control &ine = (*this)["TXTINEPOLOZKY"];
    ine.setCaption(inePolozky(verdikt));
    ine.setVisible(!verdikt.ine.empty());
    if (!verdikt.kDispozicii)
        return;
    Control &text = (*this)["TXTKDISPOZ"];
    text.setCaption((*this)["KDISPOZ"].text().trimmed());
    if (verdikt.prekrocene) {
        text.setTextColor(cervena);
        (*this)["FIXEDBITMAP1"].show();
    } else {
        (*this)["FIXEDBITMAP1"].hide();
    }
}

void ukazKontroluVRozpocte(QWidget *owner, const std::optional<VerdiktRozpoctu> &verdikt)
{
    if (!verdikt)
        return;
    // A deleted document has no line of its own to show figures of: the lines the delete moves,
    // each with its own figure, when it was refused or leaves one of them over its budget.
    if (verdikt->vymaz) {
        const bool prekrocena = std::any_of(verdikt->ine.cbegin(), verdikt->ine.cend(),
                                            [](const VerdiktRozpoctu::InaPolozka &p) { return p.prekrocena; });
        if (verdikt->zlyhala)
            OZT(QStringLiteral("Kontrola v rozpočte"), QStringLiteral("Doklad nebol vymazaný, lebo rozpočet sa nepodarilo overiť."));
        else if (verdikt->zakaz)
            OZT(QStringLiteral("Kontrola v rozpočte"),
                QStringLiteral("Doklad nebol vymazaný, lebo výmaz zaťažuje položku nad jej rozpočet.\n") + inePolozky(*verdikt));
        else if (prekrocena)
            OZT(QStringLiteral("Kontrola v rozpočte"), QStringLiteral("Doklad je vymazaný.\n") + inePolozky(*verdikt));
        return;
    }
    // A line the accounting system no longer holds has no figures to show: the warning alone.
    if (!verdikt->rozpocet && !verdikt->zakaz && !verdikt->varovanie.isEmpty()) {
        OZT(QStringLiteral("Kontrola v rozpočte"),
            verdikt->ine.empty() ? verdikt->varovanie : verdikt->varovanie + u'\n' + inePolozky(*verdikt));
        return;
    }
    W_CERPROZP dialog(owner, *verdikt);
    dialog.Show();
}
