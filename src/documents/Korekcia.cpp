#include "documents/Korekcia.h"

#include "budget/W_CerpRozp.h"
#include "budget/ZapisPenazi.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "fieldformats/SPEC.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

using namespace gui;

const ControlSpec W_KOREKCIA::controls[] = {
    {100, "SUMA", Edit, "", {98, 17, 53, 13}, NoOption, {.format = "NUM14_2"}},
    {101, "FIXEDTEXT1", FixedText, "Zadaj sumu:", {34, 18, 47, 12}},
    {102, "BTNOK", PushButton, "O&K", {107, 50, 53, 18}, DefaultButton},
    {103, "BTNNAVRAT", PushButton, "&Návrat", {168, 50, 53, 18}, CancelButton},
};

W_KOREKCIA::W_KOREKCIA(QWidget *owner, const QVariant &korekcia, std::function<void(const QVariant &)> refresh)
    : DialogWindow(owner, QStringLiteral("W_KOREKCIA"), {228, 78}, FontSpec{"MS Shell Dlg", 8, false}),
      refresh_(std::move(refresh))
{
    createControls(controls);
    setCaption(QStringLiteral("Korekcia"));
    on("BTNOK", &W_KOREKCIA::BTNOK);
    on("BTNNAVRAT", &W_KOREKCIA::BTNNAVRAT);
    POSTINIT(korekcia);
}

namespace {

// An amount in a message as the document forms show it, in groups of thousands ("1,500.00").
QString sumaVSprave(const Suma &suma)
{
    return fieldformats::fieldSpec(QStringLiteral("SK14"))->formatTrimmed(suma.cislo());
}

} // namespace

void W_KOREKCIA::POSTINIT(const QVariant &korekcia) { SUMA(rt::isNil(korekcia) ? QVariant(0.0) : korekcia); }

void W_KOREKCIA::NAPLN(const QString &key, const QString &stem)
{
    key_ = key;
    stem_ = stem.trimmed().toLower();
}

QString W_KOREKCIA::Tabulka() const { return tabulkaKorekcie(stem_); }

QString tabulkaKorekcie(const QString &stem)
{
    return tabulkaAgendy(stem);
}

void W_KOREKCIA::BTNOK()
{
    // A text the field cannot read, or an amount too wide for it, is not written as 0.
    const QString chyba = (*this)[QStringLiteral("SUMA")].validationError();
    if (!chyba.isEmpty()) {
        OZT(QStringLiteral("Chyba"), chyba);
        (*this)[QStringLiteral("SUMA")].setFocus();
        return;
    }
    const Suma suma = Suma::zHodnoty(SUMA(), Suma::Doklady);
    // The document's amount and what its invoices paid are read inside the write's
    // transaction, after its sums were worked out from the accounting rows. A correction above
    // what then remains of the document asks first; the question is asked with the
    // transaction rolled back, so no lock waits on the answer, and the write is made again
    // on what the rows say then (the answer holds for what it was asked on).
    std::optional<Suma> potvrdenyZostatok;
    for (;;) {
        bool opytat = false;
        Suma sumaDokladu, zostatok;
        ZapisPenazi z;
        z.agenda = stem_;
        z.kluc = key_;
        z.coSaCaka = QStringLiteral("Zápis korekcie");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            sql::Select sel(krok.spojenie(), QStringLiteral("select p_dan, uhrfakt, korekcia from ") + Tabulka()
                                                     + QStringLiteral(" where tmst=") + sql::quote(key_));
            sel.execute();
            if (!SHOWSELERROR(sel, false, false))
                return QString();
            if (sel.recCount() == 0) {
                OZT(QStringLiteral("Korekcia"),
                    QStringLiteral("Doklad medzitým vymazal iný používateľ - korekcia nie je zapísaná."));
                return QString();
            }
            sumaDokladu = Suma::zHodnoty(sel.value(QStringLiteral("p_dan")), Suma::Doklady);
            // What the invoices paid: the paid sum holds the stored correction too.
            const Suma zaplatene = (Suma::zHodnoty(sel.value(QStringLiteral("uhrfakt")), Suma::Databaza)
                                    - Suma::zHodnoty(sel.value(QStringLiteral("korekcia")), Suma::Databaza))
                                       .zaokruhlena(Suma::Doklady);
            sel.close();
            zostatok = sumaDokladu - zaplatene;
            if (suma > zostatok && potvrdenyZostatok != zostatok) {
                // The routine rolls the write back before the question.
                opytat = true;
                return QString();
            }
            if (!krok.STMTEXEC(QStringLiteral("update ") + Tabulka() + QStringLiteral(" set korekcia=")
                                   + suma.text() + QStringLiteral(" where tmst=") + sql::quote(key_)))
                return QString();
            return key_;
        };
        // Every correction, higher or lower, is checked against the document's budget line as
        // a changed document is, and a refusal writes nothing.
        const VerdiktZapisu verdikt = zapisPenazi(z, kontextPenazi(z.agenda));
        if (opytat) {
            if (!otazkaBox(this, QStringLiteral("Korekcia"),
                           QStringLiteral("Korekcia ") + sumaVSprave(suma)
                               + QStringLiteral(" je vyššia ako zostatok dokladu ") + sumaVSprave(zostatok)
                               + QStringLiteral(" (suma dokladu ") + sumaVSprave(sumaDokladu)
                               + QStringLiteral(").\nZapísať ju?"),
                           false)) {
                (*this)[QStringLiteral("SUMA")].setFocus(); // the keys back in the amount asked about
                return; // the dialog stays with the amount typed
            }
            potvrdenyZostatok = zostatok;
            continue;
        }
        // The check's dialog shows once the transaction has ended.
        ukazVerdikt(this, verdikt);
        if (!verdikt.ulozeny())
            return; // nothing stored; the dialog stays with the amount typed
        break;
    }
    endDialog(1);
    if (refresh_)
        refresh_(key_);
}

void W_KOREKCIA::BTNNAVRAT() { endDialog(0); }

void korekciaZRegistra(const ZaklRegister &reg)
{
    G_RECORD_ACTION = QStringLiteral("zmena");
    const QString stem = reg.agendaOkna().trimmed().toLower();
    G_AGENDA_TABLE = stem;
    const QVariant tmst = reg.hodnotaPola(QStringLiteral("TMST"));
    if (rt::isNil(tmst)) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    // A user who may only read writes no correction either.
    if (G_READ_ONLY_USER) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Používateľ má právo len na čítanie - zápis je blokovaný"));
        return;
    }
    const QString key = tmst.toString();
    sql::Select sel(*G_READ_CONNECTION, QStringLiteral("select korekcia from ") + tabulkaKorekcie(stem) +
                                            QStringLiteral(" where tmst=") + sql::quote(key));
    sel.execute();
    SHOWSELERROR(sel, false, false);
    const QVariant korekcia = sel.recCount() > 0 ? sel.value(QStringLiteral("korekcia")) : QVariant();
    const ZaklRegister r = reg;
    W_KOREKCIA dialog(reg.oknoRegistra.data(), korekcia, [r](const QVariant &position) {
        if (r.jeOtvoreny() && r.METREFRES)
            r.METREFRES(position);
    });
    dialog.NAPLN(key, stem);
    dialog.moveTo(0, 0);
    dialog.Show();
    sel.close();
}
