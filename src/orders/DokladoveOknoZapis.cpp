// The save of a document form: the checks of a save, the budget check the forms run (and the
// seam a test puts another in through), and the insert or change of the document through the
// routine of every money write, with its verdict as the form answers it.

#include "orders/DokladoveOkno.h"

#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>
#include <QHash>

#include <utility>

using namespace gui;

namespace {

// The checks put in place of the system's, by agenda.
QHash<QString, KontrolaRozpoctu> &nahradyKontroly()
{
    static QHash<QString, KontrolaRozpoctu> nahrady;
    return nahrady;
}

} // namespace

void nahradKontroluRozpoctu(const QString &agenda, KontrolaRozpoctu kontrola)
{
    nahradyKontroly().insert(agenda, std::move(kontrola));
}

void obnovKontroluRozpoctu(const QString &agenda) { nahradyKontroly().remove(agenda); }

void kontrolujDoklad(gui::Window *form, const QVariant &tmst, double amount)
{
    if (auto *doklad = dynamic_cast<DokladoveOkno *>(form))
        doklad->kontrolujRozpocet(tmst, Suma::zCisla(amount, Suma::Doklady));
}

void DokladoveOkno::kontrolujRozpocet(const QVariant &tmst, const Suma &amount)
{
    const KontextPenazi kontext = kontextPenazi(agenda());
    if (!kontext.spojenie) {
        OZT(QStringLiteral("Chyba pri overovaní v rozpočte"), QStringLiteral("Program nie je spojený s databázou - zápis nie je vykonaný."));
        verdikt_.reset();
        ZAKAZZAPISU(true);
        return;
    }
    verdikt_ = overRozpocet(RiadokRozpoctu::vybrany(), {agenda(), tmst.toString(), amount}, *kontext.spojenie, kontext);
    ZAKAZZAPISU(verdikt_->zakaz);
}

InaKontrola DokladoveOkno::kontrolaFormulara()
{
    // The system's check: the routine runs it on the line of the row written.
    if (!nahradyKontroly().contains(agenda()))
        return {};
    // A check put in place for the agenda answers through ZAKAZZAPISU.
    return [this](const RiadokRozpoctu &, const KontrolovanyDoklad &doklad, std::optional<VerdiktRozpoctu> *verdikt) {
        const bool zakaz = ZAKAZANE(doklad.tmst.isEmpty() ? QVariant() : QVariant(doklad.tmst), doklad.suma);
        *verdikt = std::exchange(verdikt_, std::nullopt);
        return zakaz;
    };
}

QString DokladoveOkno::vysledokZapisu(const VerdiktZapisu &verdikt)
{
    // The check's dialog shows once the transaction has ended; it shows what was stored.
    ukazVerdikt(this, verdikt);
    verdikt_.reset();
    lZakazZapisu_ = verdikt.stav == VerdiktZapisu::Zamietnuty;
    switch (verdikt.stav) {
    case VerdiktZapisu::Ulozeny:
        return verdikt.kluc;
    case VerdiktZapisu::Zamietnuty:
        return QStringLiteral("BAD");
    case VerdiktZapisu::Neulozeny:
        break;
    }
    return QString();
}

QString DokladoveOkno::vlozDoklad(const QString &, const VlozenieDokladu &insert, bool kontrola, const DalsieKDokladu &dalsie)
{
    return vlozDoklad(kontextPenazi(agenda()), insert, kontrola, dalsie);
}

QString DokladoveOkno::vlozDoklad(const KontextPenazi &kontext, const VlozenieDokladu &insert, bool kontrola,
                                  const DalsieKDokladu &dalsie)
{
    ZapisPenazi z;
    z.agenda = agenda();
    z.kontrola = kontrola;
    z.inaKontrola = kontrolaFormulara();
    z.coSaCaka = QStringLiteral("Zápis nového dokladu");
    z.zapis = [&](PrikazyKroku &krok) -> QString {
        const QString key = vlozNovyRiadok(krok, [&](const QString &kluc) { return insert(krok, kluc); });
        if (key.isEmpty() || (dalsie && !dalsie(krok, key)))
            return QString();
        return key;
    };
    return vysledokZapisu(zapisPenazi(z, kontext));
}

std::optional<qlonglong> dalsieCisloDokladu(sql::Connection &connection, const QString &stmt, qlonglong *ine)
{
    sql::Select sel(connection, stmt);
    sel.execute();
    if (!SHOWSELERROR(sel, false, false)) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Číslo nového dokladu sa nepodarilo zistiť."));
        return std::nullopt;
    }
    const QVariant max = sel.value(QStringLiteral("maxcislo"));
    if (ine)
        *ine = sel.value(QStringLiteral("inecisla")).toLongLong();
    sel.close();
    return (max.isValid() && !max.isNull()) ? qlonglong(rt::round(max.toDouble(), 0)) + 1 : 1;
}

bool DokladoveOkno::ZAKAZANE(const QVariant &tmst, const Suma &amount)
{
    lZakazZapisu_ = false;
    verdikt_.reset();
    const Suma suma = amount.zaokruhlena(Suma::Doklady);
    const auto nahrada = nahradyKontroly().constFind(agenda());
    if (nahrada == nahradyKontroly().cend()) {
        kontrolujRozpocet(tmst, suma);
    } else if (*nahrada) {
        (*nahrada)(this, tmst, suma.cislo());
    } else {
        // A check put in place and left empty checks nothing: the save is refused.
        OZT(QStringLiteral("Chyba pri overovaní v rozpočte"),
            QStringLiteral("Kontrola v rozpočte nie je nastavená - zápis nie je vykonaný."));
        lZakazZapisu_ = true;
    }
    return lZakazZapisu_;
}

QString DokladoveOkno::zapisZmenu(const QString &tabulka, const QString &kluc, const QString &priradenia,
                             const QString &sprava, const std::function<bool(PrikazyKroku &krok)> &dalsie, bool kontrola)
{
    ZapisPenazi z;
    z.agenda = agenda();
    z.kluc = kluc;
    z.kontrola = kontrola;
    z.inaKontrola = kontrolaFormulara();
    z.coSaCaka = QStringLiteral("Zápis zmeny dokladu");
    // The change is made on the row as the form loaded it: a row another workstation deleted
    // or changed since is refused, never overwritten. The step only notes it: the routine rolls
    // its transaction back, and the box, which reads the row as it is stored, shows after.
    std::optional<StavDokladu> medzitym;
    z.zapis = [&](PrikazyKroku &krok) -> QString {
        switch (const StavDokladu stav = overVerziu(krok, tabulka, kluc, verzia_)) {
        case StavDokladu::Chyba:
            return QString();
        case StavDokladu::Zmazany:
        case StavDokladu::Zmeneny:
            medzitym = stav;
            return QString();
        case StavDokladu::Nezmeneny:
            break;
        }
        if (!krok.STMTEXEC(QStringLiteral("update ") + tabulka + QStringLiteral(" set ") + priradenia +
                           QStringLiteral(" where tmst=") + sql::quote(kluc)))
            return QString();
        if (dalsie && !dalsie(krok))
            return QString();
        return kluc;
    };
    // The routine counts the changed row as it is now written, with its paid and remaining
    // sums worked out from the accounting rows (never those the form loaded), inside the
    // write's transaction: another workstation's change of the same line waits for its end
    // and then counts this one.
    const VerdiktZapisu verdikt = zapisPenazi(z, kontextPenazi(z.agenda));
    if (medzitym == StavDokladu::Zmazany)
        OZT(QStringLiteral("Chyba"), sprava);
    else if (medzitym == StavDokladu::Zmeneny)
        ukazZmenyMedzitym(tabulka, kluc, sprava);
    const QString vysledok = vysledokZapisu(verdikt);
    if (!vysledok.isEmpty() && vysledok != u"BAD")
        zmenaZapisana();
    return vysledok;
}

void DokladoveOkno::OBJOK()
{
    if (saving_ || closed_ || mode_.isEmpty() || !isCommandEnabled(prikazOk))
        return;
    // The field the user is still in counts as left: the balance is worked out and a
    // lookup starts before the checks, as on Tab, so a command from the menu or the tool
    // bar saves what the form shows.
    dokonciRozpisanePole();
    const QString mode = reg_ ? reg_->ZISTICIJENOVY() : mode_;
    // A refused or failed save keeps the form and what the user typed, and leaving it
    // afterwards still asks.
    if (!kontroluj())
        return;

    // The balance stored is the one of the amounts stored.
    if (druh_.prepocet)
        PREPOCETDANE();
    G_SELECTED_POL = POL().toString();
    G_SELECTED_HS = HS().toString();
    // Without a budget the rest of the line keeps what the last save with one wrote.
    if (!BEZROZPOCTU()) {
        G_SELECTED_OD = OD().toString();
        G_SELECTED_SK = SK().toString();
        G_SELECTED_TR = TR().toString();
        G_SELECTED_PT = PT().toString();
        G_SELECTED_UCET = UCET().toString();
        G_SELECTED_ZDROJ = ZDROJ().toString();
        G_SELECTED_KODEU = PROGRAM().toString();
        G_SELECTED_ITEM_TEXT = CMBROZP().toString().mid(7, 40);
    }
    // The budget check sums the other documents of the form's own agenda, whatever window
    // set the agenda last; the caller's agenda comes back when the save ends.
    const ZachovajHodnotu agendaVolajuceho(G_AGENDA_TABLE);
    G_AGENDA_TABLE = agenda();

    const bool zmena = lZmena_;
    lZmena_ = false;
    saving_ = true;
    // A copy is a new document: it never overwrites the document it was made from.
    const QString result = (mode == u"novy" || mode == u"kopia") ? prikazInsert() : prikazUpdate();
    saving_ = false;
    if (result.isEmpty() || result.toUpper() == u"BAD") {
        lZmena_ = zmena;
        return;
    }
    lZmena_ = false;
    if (reg_) {
        if (druh_.vsetkyRiadky)
            reg_->NASTAVVSETKYCMB();
        reg_->METREFRES(result);
    }
    zatvor();
    if (reg_)
        reg_->klavesnicaZoznamu();
}

bool DokladoveOkno::kontroluj()
{
    // A field holding what its format refuses (an impossible date, a text that is no number,
    // an amount too wide for its field) is not saved as empty or as 0.
    for (Control *c : allControls())
        if (c->kind() == Edit && (c->fieldSpec().isDate() || (c->fieldSpec().isNumeric() && !c->isReadOnly()))) {
            const QString chyba = c->validationError();
            if (!chyba.isEmpty()) {
                OZT(QStringLiteral("Chyba"), chyba);
                c->setFocus();
                return false;
            }
        }
    const auto chyba = [](const char *caption, const char *text) {
        OZT(QString::fromUtf8(caption), QString::fromUtf8(text));
        return false;
    };
    if (text("PRIEZVISKO").trimmed().isEmpty())
        return chyba("Chyba", "Nezadaný názov");
    if (citanie::prazdne(text("RODCIS")))
        return chyba("Chyba", "Dodávateľ neexistuje v číselníku adries");
    if (!BEZROZPOCTU() && CMBROZP().toString().trimmed().isEmpty())
        return chyba("UPOZORNENIE", "Nezadaná položka z rozpočtu!");
    if (!kontrolaPoli())
        return false;
    const QDate vystav = DATVYSTAV().toDate();
    if (vystav.isValid() && vystav < QDate(2000, 1, 1)) {
        OZT(QStringLiteral("Dátum vystavenia:") + vystav.toString(QStringLiteral("dd.MM.yyyy")),
            QStringLiteral("Neplatný dátum vystavenia"));
        return false;
    }
    return kontrolaUlozenia();
}
