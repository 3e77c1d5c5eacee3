// The system's forms and dialogs as a clerk meets them: Tab walks the fields in the order the
// control table declares, passing by what cannot be typed; every text is drawn whole inside
// its window, in the fonts the system uses, and no field lies over another.

#include "orders/order_fixture.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "addressbook/C_R_ADRESAR.h"
#include "addressbook/W_ADRESAR_POD.h"
#include "admin/W_Kody.h"
#include "core/UTILITY.h"
#include "documents/Korekcia.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "reconciliation/PolozkyOkno.h"
#include "reconciliation/W_Faktury.h"
#include "register/ZaklOknoFilter.h"
#include "support/window_drawing.h"

#include <QApplication>

#include <algorithm>

namespace gt = gui::testing;
using drawing::drawingFaults;
using drawing::placedChildren;
using drawing::takesInput;

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class FormDesktop;

struct Form
{
    const char *name;
    // Opens the form on the fixture's office.
    gui::Window *(*open)(FormDesktop &office);
};

class FormDesktop : public OrderFormFixture<W_OBJEDNAVKY>, public ::testing::WithParamInterface<Form>
{
protected:
    void SetUp() override
    {
        OrderFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        buildBudgetTable(false);
        REGISTRUJDODZMLUVY();
        REGISTRUJROZNEPLATOBNE();
        window_ = GetParam().open(*this);
        ASSERT_NE(window_, nullptr);
        if (!window_->isVisible())
            window_->showWindow();
        gt::activate(window_);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (window_ && !window_->mdiFrame() && window_->isWindow())
            delete window_.data();
        OrderFormFixture::TearDown();
    }

public:
    // Friends of the table below.
    template <class F>
    F *document(const char *agenda)
    {
        agenda_ = QString::fromLatin1(agenda);
        G_AGENDA_TABLE = agenda_;
        return openDirect<F>(QStringLiteral("novy"));
    }
    ZAKLREGISTER registerOfTest() { return reg(); }
    // The demo's order of that number as "Zmena" on the register opens it.
    W_OBJEDNAVKY *existingOrder(int cislo) { return openRow(cislo, false); }
    // The fifteen-line office's own order.
    W_OBJEDNAVKY *existingFifteenLineOrder() { return fifteenLines() && insertFifteenLineOrder() ? openRow(1, false) : nullptr; }
    // The pairing window of an agenda; for the orders, opened on the demo's order 1 as the
    // register hands it over.
    W_FAKTURY *pairing(const char *agenda)
    {
        W_FAKTURY::DOKLAD d;
        d.agenda = QString::fromLatin1(agenda);
        if (d.agenda == u"objednavky") {
            const QString where = QStringLiteral("cislo=1");
            d.cislo = col(QStringLiteral("cislo"), where).toString();
            d.partner = col(QStringLiteral("rodcis"), where).toString().trimmed();
            d.tmst = col(QStringLiteral("tmst"), where).toString().trimmed();
            d.suma = col(QStringLiteral("p_dan"), where).toDouble();
            d.hs = col(QStringLiteral("hs"), where).toString();
            d.pol = col(QStringLiteral("pol"), where).toString();
            d.ucet = col(QStringLiteral("ucet"), where).toString();
            d.zdroj = col(QStringLiteral("zdroj"), where).toString();
            d.kodeu = col(QStringLiteral("kodeu"), where).toString();
        }
        return new W_FAKTURY(G_SHELL, reg(), d);
    }
    // The correction dialog on the demo's order 1 with the correction its row holds.
    W_KOREKCIA *correction()
    {
        const QVariant korekcia = col(QStringLiteral("korekcia"), QStringLiteral("cislo=1"));
        auto *d = new W_KOREKCIA(G_SHELL, korekcia);
        d->NAPLN(col(QStringLiteral("tmst"), QStringLiteral("cislo=1")).toString(), QStringLiteral("objednavky"));
        return d;
    }
    // The partner dialog: a new partner, or the demo's partner with that key.
    W_ADRESAR_POD *partner(qlonglong key)
    {
        partner_ = std::make_unique<C_R_ADRESAR>();
        partner_->AKCIA(key ? QStringLiteral("ZMENA_ZAZNAM") : QStringLiteral("NOVY_ZAZNAM"));
        if (key)
            partner_->ID_ADR(key);
        return new W_ADRESAR_POD(G_SHELL, QVariant(), nullptr, partner_.get());
    }
    bool fifteenLines()
    {
        G_OFFICE_NAME = QStringLiteral("Harvino");
        if (!runScript(skriptSchemy(QStringLiteral("orders15_year.sql"))))
            return false;
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
        return true;
    }

protected:
    QPointer<gui::Window> window_;
    std::unique_ptr<C_R_ADRESAR> partner_;
};

using Office = FormDesktop;
FormDesktop &desk(Office &o) { return o; }

// clang-format off
const Form forms[] = {
    {"W_OBJEDNAVKY",   [](Office &o) -> gui::Window * { return desk(o).document<W_OBJEDNAVKY>("objednavky"); }},
    {"W_OBJEDNAVKY15", [](Office &o) -> gui::Window * {
         return desk(o).fifteenLines() ? desk(o).document<W_OBJEDNAVKY15>("objednavky") : nullptr; }},
    {"W_DODZMLUVY",    [](Office &o) -> gui::Window * { return desk(o).document<W_DODZMLUVY>("dod_zmluvy"); }},
    {"W_ROZNE",        [](Office &o) -> gui::Window * { return desk(o).document<W_ROZNE>("rozne"); }},
    {"W_PLATOBNE",     [](Office &o) -> gui::Window * { return desk(o).document<W_PLATOBNE>("platobne"); }},
    {"W_ADR_EDIT",     [](Office &) -> gui::Window * { return new W_ADR_EDIT(G_SHELL); }},
    {"W_KOREKCIA",     [](Office &) -> gui::Window * { return new W_KOREKCIA(G_SHELL, 0.0, {}); }},
    {"DLGPRIHLASENIE", [](Office &) -> gui::Window * { return new DLGPRIHLASENIE(G_SHELL, QStringLiteral("SPRAVCA")); }},
    {"FILTER1",        [](Office &o) -> gui::Window * { return new FILTER1(G_SHELL, desk(o).registerOfTest()); }},
    {"DIALOGODDO",     [](Office &) -> gui::Window * { return new DIALOGODDO(G_SHELL); }},
    {"VYBEROBDOBIA",   [](Office &) -> gui::Window * { return new VYBEROBDOBIA(G_SHELL); }},
    {"W_FAKTURY",      [](Office &) -> gui::Window * {
         W_FAKTURY::DOKLAD d;
         d.agenda = QStringLiteral("objednavky");
         return new W_FAKTURY(G_SHELL, ZAKLREGISTER{}, d); }},
};
// clang-format on

// A control the Tab key stops at, as the table declares it: a control that takes input,
// shown, enabled, not read-only and not left out of the tab order.
bool declaredStop(gui::Window *w, gui::Control *c)
{
    if (!takesInput(c->kind()))
        return false;
    if ((c->kind() == gui::Edit || c->kind() == gui::MultiLineEdit) && c->isReadOnly())
        return false;
    return !(c->options() & gui::NoTabStop) && c->widget()->isVisibleTo(w) && c->widget()->isEnabled();
}

// A place the Tab key stops at: the control's widget, or a placed window's list.
struct Stop
{
    QString name;
    QWidget *widget;
};

// The stops of the window in the declared order: by id, a placed window's stops where the
// control it stands in is (a placed window showing its list is one stop).
QList<Stop> declaredOrder(gui::Window *w)
{
    QList<gui::Control *> controls = w->allControls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](gui::Control *a, gui::Control *b) { return a->id() < b->id(); });
    const QList<gui::Window *> children = placedChildren(w);
    QList<Stop> order;
    for (gui::Control *c : controls) {
        if (c->kind() == gui::Placeholder) {
            for (gui::Window *child : children) {
                if (!child->isVisibleTo(w) || child->geometry().center() != c->designGeometry().center())
                    continue;
                auto *data = qobject_cast<gui::DataWindow *>(child);
                if (data && data->isBrowseView())
                    order << Stop{child->name(), data->browser()};
                else
                    order << declaredOrder(child);
            }
            continue;
        }
        if (declaredStop(w, c))
            order << Stop{c->name(), c->widget()};
    }
    return order;
}

// The stop that has the keyboard.
QString stopWithFocus(gui::Window *w)
{
    QWidget *focus = QApplication::focusWidget();
    QList<Stop> stops;
    for (gui::Control *c : w->allControls())
        stops << Stop{c->name(), c->widget()};
    for (gui::Window *child : placedChildren(w)) {
        if (auto *data = qobject_cast<gui::DataWindow *>(child); data && data->isBrowseView())
            stops << Stop{child->name(), data->browser()};
        for (gui::Control *c : child->allControls())
            stops << Stop{c->name(), c->widget()};
    }
    for (const Stop &s : stops)
        if (focus && s.widget && (s.widget == focus || s.widget->isAncestorOf(focus)))
            return s.name;
    return QStringLiteral("?") + (focus ? focus->metaObject()->className() : "none");
}

// Every control of the window and of the windows placed in it.
QList<gui::Control *> everyControl(gui::Window *w)
{
    QList<gui::Control *> all = w->allControls();
    for (gui::Window *child : placedChildren(w))
        all << everyControl(child);
    return all;
}

} // namespace

TEST_P(FormDesktop, TabOrderFollowsTheDeclaredOrder)
{
    const QList<Stop> declared = declaredOrder(window_);
    ASSERT_FALSE(declared.isEmpty());
    QStringList expected, walked;
    for (const Stop &s : declared)
        expected << s.name;
    declared.first().widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    presenter_->clear();
    for (int i = 0; i < expected.size(); ++i) {
        walked << stopWithFocus(window_);
        gt::tab();
    }
    EXPECT_EQ(walked, expected);
    // Round the last stop, Tab comes back to the first.
    EXPECT_EQ(stopWithFocus(window_), expected.first());
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>());
}

INSTANTIATE_TEST_SUITE_P(Forms, FormDesktop, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Drawing: every text whole inside its window, no field over another

namespace {

// clang-format off
const Form windows[] = {
    {"W_OBJEDNAVKY",     forms[0].open},
    {"W_OBJEDNAVKY_1",   [](Office &o) -> gui::Window * { return desk(o).existingOrder(1); }},
    {"W_OBJEDNAVKY15",   forms[1].open},
    {"W_OBJEDNAVKY15_1", [](Office &o) -> gui::Window * { return desk(o).existingFifteenLineOrder(); }},
    {"W_DODZMLUVY",      forms[2].open},
    {"W_ROZNE",          forms[3].open},
    {"W_PLATOBNE",       forms[4].open},
    {"W_ADR_EDIT",       forms[5].open},
    {"W_ADRESAR_POD",    [](Office &o) -> gui::Window * { return desk(o).partner(0); }},
    {"W_ADRESAR_POD_1",  [](Office &o) -> gui::Window * { return desk(o).partner(1); }},
    {"W_ADRESAR",        [](Office &) -> gui::Window * { return new W_ADRESAR(G_SHELL, QString(), nullptr, QString()); }},
    {"W_ADRBRO",         [](Office &) -> gui::Window * { return new W_ADRBRO(G_SHELL, QString(), nullptr, QString()); }},
    {"W_KOREKCIA",       [](Office &o) -> gui::Window * { return desk(o).correction(); }},
    {"DLGPRIHLASENIE",   forms[7].open},
    {"FILTER1",          forms[8].open},
    {"DIALOGODDO",       forms[9].open},
    {"VYBEROBDOBIA",     forms[10].open},
    {"VYBERHS",          [](Office &) -> gui::Window * { return new VYBERHS(G_SHELL); }},
    {"POLOZKYOKNO",      [](Office &) -> gui::Window * { return new POLOZKYOKNO(G_SHELL, true); }},
    {"W_FAKTURY_1",      [](Office &o) -> gui::Window * { return desk(o).pairing("objednavky"); }},
    {"W_FAKTURY_ZMLUVY", [](Office &o) -> gui::Window * { return desk(o).pairing("dod_zmluvy"); }},
    {"W_FAKTURY_ROZNE",  [](Office &o) -> gui::Window * { return desk(o).pairing("rozne"); }},
    {"W_FAKTURY_PLATOBNE", [](Office &o) -> gui::Window * { return desk(o).pairing("platobne"); }},
};
// clang-format on

class WindowDrawing : public FormDesktop
{};

} // namespace

TEST_P(WindowDrawing, TextIsDrawnWholeInsideItsWindowAndNoFieldLiesOverAnother)
{
    EXPECT_EQ(drawingFaults(window_), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowDrawing, ::testing::ValuesIn(windows),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });
