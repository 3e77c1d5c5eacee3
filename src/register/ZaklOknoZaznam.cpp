#include "register/ZaklOknoZaznam.h"

#include "core/Funkcie.h"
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

QHash<QString, TVORBAFORMULARA> &formulare()
{
    static QHash<QString, TVORBAFORMULARA> f;
    return f;
}

void neznamyFormat(const QString &agenda)
{
    OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Neznámy formát: ") + agenda);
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
std::shared_ptr<sql::Select> riadok(const ZAKLREGISTER &reg)
{
    const QString key = reg.POLE(QStringLiteral("TMST")).toString();
    const bool deleted = reg.RBVYMAZANE && reg.RBVYMAZANE();
    auto select = std::make_shared<sql::Select>(*G_READ_CONNECTION, SELECTRIADKU(reg.AGENDAOKNA(), key, deleted));
    select->execute();
    SHOWSELERROR(*select, false, false);
    return select;
}

// Creates the form of the class for the mode, places it at the shell's origin and shows it
// maximised; the row query is closed after the form has been shown (its row stays
// readable for the form).
void otvor(const ZAKLREGISTER &reg, const QString &trieda, const QString &mode, std::shared_ptr<sql::Select> row)
{
    const TVORBAFORMULARA tvorba = formulare().value(trieda);
    if (!tvorba) {
        NEDOSTUPNE(trieda);
        if (row)
            row->close();
        return;
    }
    const bool deleted = reg.RBVYMAZANE && reg.RBVYMAZANE();
    auto protokol = std::make_shared<ZAKLPROTOKOL>(reg, mode, deleted);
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

QString ZAKLREGISTER::AGENDAOKNA() const { return AGENDA ? AGENDA() : G_AGENDA_TABLE; }

QVariant ZAKLREGISTER::POLE(const QString &name) const
{
    gui::Browse *b = ZOZNAM ? ZOZNAM() : nullptr;
    if (!b || b->recNo() < 1)
        return {};
    return b->fieldValue(name);
}

QHash<QString, QVariant> ZAKLREGISTER::VERZIA() const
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

QVariant ZAKLREGISTER::OZNACENYKLUC() const
{
    const QVariant tmst = POLE(QStringLiteral("TMST"));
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

ZAKLPROTOKOL::ZAKLPROTOKOL(ZAKLREGISTER reg, const QString &mode, bool deleted)
    : reg_(std::move(reg)), mode_(mode), deleted_(deleted)
{
    if (mode_ != u"novy" && mode_ != u"zmena" && mode_ != u"kopia")
        mode_.clear();
}

bool ZAKLPROTOKOL::MOZEZAPISOVAT() const { return !deleted_ && !G_READ_ONLY_USER; }

void ZAKLPROTOKOL::NASTAVVSETKYCMB()
{
    if (reg_.JEOTVORENY() && reg_.NASTAVVSETKYCMB)
        reg_.NASTAVVSETKYCMB();
}

void ZAKLPROTOKOL::METREFRES(const QVariant &position)
{
    if (reg_.JEOTVORENY() && reg_.METREFRES)
        reg_.METREFRES(position);
}

void ZAKLPROTOKOL::KLAVESNICAZOZNAMU() const
{
    if (!reg_.JEOTVORENY() || !reg_.ZOZNAM)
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

void REGISTRUJFORMULAR(const QString &trieda, TVORBAFORMULARA tvorba)
{
    if (tvorba)
        formulare().insert(trieda.toUpper(), std::move(tvorba));
    else
        formulare().remove(trieda.toUpper());
}

void ZRUSFORMULARE() { formulare().clear(); }

QString TRIEDAFORMULARA(const QString &agendaName)
{
    const QString a = agendaName.trimmed().toLower();
    if (a == u"objednavky")
        return INSTALACIA(QStringLiteral("Harvino")) ? QStringLiteral("W_OBJEDNAVKY15")
                                                                                    : QStringLiteral("W_OBJEDNAVKY");
    if (a == u"dod_zmluvy")
        return QStringLiteral("W_DODZMLUVY");
    if (a == u"rozne")
        return QStringLiteral("W_ROZNE");
    if (a == u"platobne")
        return QStringLiteral("W_PLATOBNE");
    return QString();
}

QString SELECTRIADKU(const QString &agenda, const QString &key, bool deleted)
{
    return QStringLiteral("select * from ") + TABULKAAGENDY(agenda)
           + (deleted ? QStringLiteral("_delete") : QString()) + QStringLiteral(" where tmst=") + sql::quote(key);
}

// ---------------------------------------------------------------------------------------

void ZAZNAMNOVY(const ZAKLREGISTER &reg)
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
    const QString trieda = TRIEDAFORMULARA(reg.AGENDAOKNA());
    if (trieda.isEmpty()) {
        neznamyFormat(reg.AGENDAOKNA());
        return;
    }
    otvor(reg, trieda, G_RECORD_ACTION, nullptr);
}

void ZAZNAMZMENA(const ZAKLREGISTER &reg)
{
    G_RECORD_ACTION = QStringLiteral("zmena");
    if (rt::isNil(reg.OZNACENYKLUC()))
        return;
    std::shared_ptr<sql::Select> row = riadok(reg);
    const QString trieda = TRIEDAFORMULARA(reg.AGENDAOKNA());
    if (trieda.isEmpty()) {
        row->close();
        neznamyFormat(reg.AGENDAOKNA());
        return;
    }
    otvor(reg, trieda, G_RECORD_ACTION, row);
}

void ZAZNAMKOPIA(const ZAKLREGISTER &reg)
{
    G_RECORD_ACTION = QStringLiteral("kopia");
    if (lenCitanie())
        return;
    if (rt::isNil(reg.OZNACENYKLUC()))
        return;
    std::shared_ptr<sql::Select> row = riadok(reg);
    if (reg.AGENDAOKNA().trimmed().toLower() != u"objednavky") {
        row->close();
        neznamyFormat(reg.AGENDAOKNA());
        return;
    }
    const QVariant c = row->value(QStringLiteral("CISLO"));
    const QString cislo = rt::isNil(c) ? QString() : rt::valueToText(c).remove(u' ');
    if (!OZNAMOTAZKA(QStringLiteral("Kópia objednávky"),
                     QStringLiteral("Chceš naozaj vytvoriť kópiu objednávky ") + cislo + QStringLiteral(" ?"))) {
        row->close();
        return;
    }
    otvor(reg, TRIEDAFORMULARA(reg.AGENDAOKNA()), G_RECORD_ACTION, row);
}

// ---------------------------------------------------------------------------------------

ZAKLREGISTER ZAKLREGISTERZOKNA(W_ZAKL &okno)
{
    const QPointer<W_ZAKL> w(&okno);
    ZAKLREGISTER reg;
    reg.OKNO = &okno;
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
    reg.AGENDA = [w] { return w ? w->AGENDA() : G_AGENDA_TABLE; };
    return reg;
}

void REGISTRUJPRIKAZYZAZNAMOV()
{
    auto &p = PRIKAZYZAKL();
    p.insert(QStringLiteral("BTNNOVY"), [](W_ZAKL &w) { ZAZNAMNOVY(ZAKLREGISTERZOKNA(w)); });
    p.insert(QStringLiteral("BTNZMENA"), [](W_ZAKL &w) { ZAZNAMZMENA(ZAKLREGISTERZOKNA(w)); });
    p.insert(QStringLiteral("BTNKOPIA"), [](W_ZAKL &w) { ZAZNAMKOPIA(ZAKLREGISTERZOKNA(w)); });
    p.insert(QStringLiteral("BTNVYMAZ"), [](W_ZAKL &w) { VYMAZOBNOV(ZAKLREGISTERZOKNA(w)); });
    p.insert(QStringLiteral("BTNFILTER"), [](W_ZAKL &w) { FILTEROTVOR(ZAKLREGISTERZOKNA(w)); });
    p.insert(QStringLiteral("BTNFILTERZRUS"), [](W_ZAKL &w) { FILTERZRUS(ZAKLREGISTERZOKNA(w)); });
}
