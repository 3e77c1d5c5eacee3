#include "register/ZaklOknoZaznam.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/window.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoFilter.h"
#include "register/ZaklOknoVymaz.h"

#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QHash>

namespace {

QHash<QString, TvorbaFormulara> &formulare()
{
    static QHash<QString, TvorbaFormulara> f;
    return f;
}


// A user who may only read starts no command that writes.
bool lenCitanie()
{
    if (!G_READ_ONLY_USER)
        return false;
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Používateľ má právo len na čítanie - zápis je blokovaný"));
    return true;
}

// The executed row query of the current record; a failed query has shown its box and the
// form is opened all the same (it finds no row in the object).
std::shared_ptr<sql::Select> riadok(const ZaklRegister &reg)
{
    const QString key = reg.hodnotaPola(QStringLiteral("TMST")).toString();
    const bool deleted = reg.RBVYMAZANE && reg.RBVYMAZANE();
    auto select = std::make_shared<sql::Select>(*G_READ_CONNECTION, selectRiadku(reg.agendaOkna(), key, deleted));
    select->execute();
    SHOWSELERROR(*select, false, false);
    return select;
}

// Creates the form of the class for the mode, places it at the shell's origin and shows it
// maximised; the row query is closed after the form has been shown (its row stays
// readable for the form).
void otvor(const ZaklRegister &reg, const QString &trieda, const QString &mode, std::shared_ptr<sql::Select> row)
{
    const TvorbaFormulara tvorba = formulare().value(trieda);
    if (!tvorba) {
        nedostupne(QStringLiteral("Formulár dokladu"));
        if (row)
            row->close();
        return;
    }
    const bool deleted = reg.RBVYMAZANE && reg.RBVYMAZANE();
    auto protokol = std::make_shared<ZaklProtokol>(reg, mode, deleted);
    gui::Window *form = tvorba(G_SHELL.data(), protokol, nullptr, row);
    if (form) {
        form->moveTo(0, 0);
        form->showMaximizedWindow();
    }
    if (row)
        row->close();
}

} // namespace

// ---------------------------------------------------------------------------------------

QString ZaklRegister::agendaOkna() const { return menoAgendy ? menoAgendy() : G_AGENDA_TABLE; }

QVariant ZaklRegister::hodnotaPola(const QString &name) const
{
    gui::Browse *b = ZOZNAM ? ZOZNAM() : nullptr;
    if (!b || b->recNo() < 1)
        return {};
    return b->fieldValue(name);
}

QHash<QString, QVariant> ZaklRegister::VERZIA() const
{
    QHash<QString, QVariant> v;
    gui::Browse *b = ZOZNAM ? ZOZNAM() : nullptr;
    sql::Select *sel = ZOZNAMSEL ? ZOZNAMSEL() : nullptr;
    if (!b || !sel || b->recNo() < 1)
        return v;
    for (int i = 1; i <= sel->fieldCount(); ++i) {
        const QString name = sel->fieldName(i);
        v.insert(name.toLower(), b->fieldValue(name));
    }
    return v;
}

QVariant ZaklRegister::oznacenyKluc() const
{
    const QVariant tmst = hodnotaPola(QStringLiteral("TMST"));
    if (rt::isNil(tmst))
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
    return tmst;
}

QString ZISTICIJENOVY()
{
    if (G_RECORD_ACTION == u"novy" || G_RECORD_ACTION == u"zmena" || G_RECORD_ACTION == u"kopia")
        return G_RECORD_ACTION;
    return QString();
}

ZaklProtokol::ZaklProtokol(ZaklRegister reg, const QString &mode, bool deleted)
    : reg_(std::move(reg)), mode_(mode), deleted_(deleted)
{
    if (mode_ != u"novy" && mode_ != u"zmena" && mode_ != u"kopia")
        mode_.clear();
}

// A copy of a deleted order is written as a new live order, so it may be saved; a change of
// a deleted row would find no live row to take it.
bool ZaklProtokol::mozeZapisovat() const { return (!deleted_ || mode_ == u"kopia") && !G_READ_ONLY_USER; }

void ZaklProtokol::NASTAVVSETKYCMB()
{
    if (reg_.jeOtvoreny() && reg_.NASTAVVSETKYCMB)
        reg_.NASTAVVSETKYCMB();
}

void ZaklProtokol::METREFRES(const QVariant &position)
{
    if (reg_.jeOtvoreny() && reg_.METREFRES)
        reg_.METREFRES(position);
}

void ZaklProtokol::klavesnicaZoznamu() const
{
    if (!reg_.jeOtvoreny() || !reg_.ZOZNAM)
        return;
    QPointer<QWidget> zoznam = reg_.ZOZNAM();
    // Only while the register is what the clerk has in front of him: a form or window opened
    // meanwhile keeps its keys.
    const auto daj = [zoznam] {
        if (!zoznam || !zoznam->isVisible())
            return;
        if (QWidget *active = QApplication::activeWindow();
            active && active->isVisible() && active != zoznam->window())
            return;
        for (QWidget *w = zoznam; w; w = w->parentWidget())
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                    return;
                break;
            }
        zoznam->setFocus(Qt::OtherFocusReason);
    };
    daj();
    // Once more when the closed form has gone: the shell hands a closing child's keys back to
    // the control that had them before the form opened (the button that opened it).
    if (zoznam)
        QTimer::singleShot(0, zoznam, daj);
}

void registrujFormular(const QString &trieda, TvorbaFormulara tvorba)
{
    if (tvorba)
        formulare().insert(trieda.toUpper(), std::move(tvorba));
    else
        formulare().remove(trieda.toUpper());
}

void zrusFormulare() { formulare().clear(); }

QString triedaFormulara(const QString &agendaName)
{
    return textAgendy(agendaName, {{"objednavky", profilInstalacie().patnastRiadkov ? "W_OBJEDNAVKY15" : "W_OBJEDNAVKY"},
                                   {"dod_zmluvy", "W_DODZMLUVY"},
                                   {"rozne", "W_ROZNE"},
                                   {"platobne", "W_PLATOBNE"}});
}

QString selectRiadku(const QString &agenda, const QString &key, bool deleted)
{
    return QStringLiteral("select * from ") + tabulkaAgendy(agenda)
           + (deleted ? QStringLiteral("_delete") : QString()) + QStringLiteral(" where tmst=") + sql::quote(key);
}

// ---------------------------------------------------------------------------------------

void zaznamNovy(const ZaklRegister &reg)
{
    if (lenCitanie())
        return;
    if (G_YEAR.toInt() < QDate::currentDate().year()) {
        const QString text = QStringLiteral("Rok ") + G_YEAR
                             + QStringLiteral(" je menší ako aktuálny rok - nová objednávka je blokovaná\r\n"
                                              "Chceš naozaj novú objednávku ?");
        if (!OZNAMOTAZKA(QStringLiteral("Upozornenie"), text))
            return;
    }
    G_RECORD_ACTION = QStringLiteral("novy");
    const QString trieda = triedaFormulara(reg.agendaOkna());
    if (trieda.isEmpty()) {
        neznamyDruhDokladov();
        return;
    }
    otvor(reg, trieda, G_RECORD_ACTION, nullptr);
}

void zaznamZmena(const ZaklRegister &reg)
{
    G_RECORD_ACTION = QStringLiteral("zmena");
    if (rt::isNil(reg.oznacenyKluc()))
        return;
    std::shared_ptr<sql::Select> row = riadok(reg);
    const QString trieda = triedaFormulara(reg.agendaOkna());
    if (trieda.isEmpty()) {
        row->close();
        neznamyDruhDokladov();
        return;
    }
    otvor(reg, trieda, G_RECORD_ACTION, row);
}

void zaznamKopia(const ZaklRegister &reg)
{
    G_RECORD_ACTION = QStringLiteral("kopia");
    if (lenCitanie())
        return;
    if (rt::isNil(reg.oznacenyKluc()))
        return;
    std::shared_ptr<sql::Select> row = riadok(reg);
    if (reg.agendaOkna().trimmed().toLower() != u"objednavky") {
        row->close();
        neznamyDruhDokladov();
        return;
    }
    const QVariant c = row->value(QStringLiteral("CISLO"));
    const QString cislo = rt::isNil(c) ? QString() : rt::valueToText(c).remove(u' ');
    // A copy is a second order against the budget: Enter alone never makes one.
    if (!otazkaBox(G_SHELL.data(), QStringLiteral("Kópia objednávky"),
                   QStringLiteral("Chceš naozaj vytvoriť kópiu objednávky ") + cislo + QStringLiteral(" ?"), false)) {
        row->close();
        return;
    }
    otvor(reg, triedaFormulara(reg.agendaOkna()), G_RECORD_ACTION, row);
}

// ---------------------------------------------------------------------------------------

ZaklRegister zaklRegisterZOkna(W_ZAKL &okno)
{
    const QPointer<W_ZAKL> w(&okno);
    ZaklRegister reg;
    reg.oknoRegistra = &okno;
    reg.ZOZNAM = [w]() -> gui::Browse * { return w && w->ZOZNAM ? w->ZOZNAM->browser() : nullptr; };
    reg.ZOZNAMSEL = [w]() -> sql::Select * { return w ? w->ZOZNAMSEL() : nullptr; };
    reg.RBVYMAZANE = [w] { return w && w->ZISTICIJERBVYMAZANE(); };
    reg.NASTAVVSETKYCMB = [w] {
        if (w)
            w->NASTAVVSETKYCMB();
    };
    reg.METREFRES = [w](const QVariant &position) {
        if (w)
            w->METREFRES(position);
    };
    reg.menoAgendy = [w] { return w ? w->menoAgendy() : G_AGENDA_TABLE; };
    return reg;
}

void neznamyDruhDokladov()
{
    OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("S týmto druhom dokladov sa tu nedá pracovať."));
}
