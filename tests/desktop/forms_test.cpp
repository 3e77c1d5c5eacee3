// The system's forms and dialogs as a clerk meets them: Tab walks the fields in the order the
// control table declares, passing by what cannot be typed.

#include "orders/order_fixture.h"

#include "addressbook/Adresy.h"
#include "admin/W_Kody.h"
#include "core/UTILITY.h"
#include "documents/Korekcia.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "reconciliation/W_Faktury.h"
#include "register/ZaklOknoFilter.h"

#include <QApplication>

#include <algorithm>

namespace gt = gui::testing;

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

// The windows placed in the controls of the window (and in theirs), by the control they
// stand in.
QList<gui::Window *> placedChildren(gui::Window *w)
{
    QList<gui::Window *> children;
    for (gui::Window *c : w->form()->findChildren<gui::Window *>(Qt::FindDirectChildrenOnly))
        if (c->placement() == gui::Placement::Placeholder)
            children << c;
    return children;
}

// A control the Tab key stops at, as the table declares it: a control that takes input,
// shown, enabled, not read-only and not left out of the tab order.
bool declaredStop(gui::Window *w, gui::Control *c)
{
    switch (c->kind()) {
    case gui::Edit:
    case gui::MultiLineEdit:
        if (c->isReadOnly())
            return false;
        break;
    case gui::ComboBox:
    case gui::CheckBox:
    case gui::RadioButton:
    case gui::PushButton:
    case gui::ListView:
    case gui::TreeView:
    case gui::TabControl: break;
    default: return false;
    }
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
