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

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>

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

// A control the clerk types into, chooses in or presses.
bool takesInput(gui::ControlKind kind)
{
    switch (kind) {
    case gui::Edit:
    case gui::MultiLineEdit:
    case gui::ComboBox:
    case gui::CheckBox:
    case gui::RadioButton:
    case gui::PushButton:
    case gui::ListView:
    case gui::TreeView:
    case gui::TabControl: return true;
    default: return false;
    }
}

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

// Where the pixels differ from the background: the ink of the text drawn.
QRect inkBox(const QImage &image, const QRect &within, QColor background)
{
    QRect box;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue()) > 120)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The text drawn where nothing cuts it, in the box's font and pen, laid out in a box as wide
// (and, for one line, as high) as the given one, with the flags given: the size of its ink.
QSize freeInk(const QString &text, const QFont &font, QColor pen, QColor background, QSize box, int flags)
{
    const int margin = 4 * box.height() + 200;
    QImage free(box.width() + 2 * margin, box.height() + 2 * margin, QImage::Format_RGB32);
    free.fill(background);
    QPainter p(&free);
    p.setFont(font);
    p.setPen(pen);
    p.drawText(QRect(QPoint(margin, margin), box), flags | Qt::TextDontClip, text);
    p.end();
    return inkBox(free, free.rect(), background).size();
}

// What is wrong with the fixed text: outside its window, or its text drawn cut. Where its
// text is drawn, in its window's coordinates, goes to `ink`.
QString labelFault(gui::Control *c, QRect &ink)
{
    auto *label = static_cast<QLabel *>(c->widget());
    QWidget *surface = label->parentWidget();
    if (!surface->rect().contains(label->geometry()))
        return QStringLiteral("lies outside its window: %1,%2 %3x%4 in %5x%6")
            .arg(label->x()).arg(label->y()).arg(label->width()).arg(label->height())
            .arg(surface->width()).arg(surface->height());
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return {};
    const QColor background = label->palette().color(label->backgroundRole());
    QImage shown(label->size(), QImage::Format_RGB32);
    shown.fill(background);
    label->render(&shown);
    const QRect box = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QSize free = freeInk(label->text(), label->font(), label->palette().color(label->foregroundRole()),
                               background, box.size(), flags);
    // Accents above capitals are drawn above the line's box, in the room the label leaves
    // above it; a frame is no ink of the text.
    const int edge = label->frameWidth();
    ink = inkBox(shown, label->rect().marginsRemoved({edge, edge, edge, edge}), background);
    const QSize drawn = ink.size();
    ink.translate(label->pos());
    if (qAbs(drawn.width() - free.width()) > 1 || drawn.height() != free.height())
        return QStringLiteral("\"%1\" drawn cut: ink %2x%3 of %4x%5 in %6x%7")
            .arg(label->text()).arg(drawn.width()).arg(drawn.height()).arg(free.width()).arg(free.height())
            .arg(box.width()).arg(box.height());
    return {};
}

// What is wrong with the read-only edit: its text cut at the edge or the edit's top or bottom.
QString editFault(gui::Control *c)
{
    auto *e = static_cast<QLineEdit *>(c->widget());
    const QString text = e->displayText();
    if (text.trimmed().isEmpty())
        return {};
    // The place the edit draws its text in, as it works it out.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const QColor background = e->palette().color(QPalette::Base);
    QImage shown(e->size(), QImage::Format_RGB32);
    shown.fill(background);
    e->render(&shown);
    const QSize drawn = inkBox(shown, r, background).size();
    const QSize free = freeInk(text, e->font(), e->palette().color(QPalette::Text), background,
                               QSize(4 * r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter);
    if (qAbs(drawn.width() - free.width()) > 1 || drawn.height() != free.height())
        return QStringLiteral("\"%1\" drawn cut: ink %2x%3 of %4x%5 in %6x%7")
            .arg(text).arg(drawn.width()).arg(drawn.height()).arg(free.width()).arg(free.height())
            .arg(r.width()).arg(r.height());
    return {};
}

// The faults of the window's drawing and of the windows placed in it, one line each.
QStringList drawingFaults(gui::Window *w)
{
    QStringList faults;
    struct Field
    {
        QString name;
        QRect place;
    };
    QList<Field> fields;
    QHash<QWidget *, QRect> texts; // where each label's text is drawn
    for (gui::Control *c : w->allControls()) {
        if (!c->widget() || !c->widget()->isVisibleTo(w))
            continue;
        QString fault;
        if (c->kind() == gui::FixedText) {
            QRect ink;
            fault = labelFault(c, ink);
            if (!ink.isEmpty())
                texts.insert(c->widget(), ink);
        } else if (c->kind() == gui::Edit && c->isReadOnly())
            fault = editFault(c);
        if (!fault.isEmpty())
            faults << w->name() + u'.' + c->name() + u' ' + fault;
        if (takesInput(c->kind()))
            fields << Field{c->name(), c->widget()->geometry()};
    }
    for (gui::Window *child : placedChildren(w)) {
        if (!child->isVisibleTo(w))
            continue;
        fields << Field{child->name(), child->geometry()};
        faults << drawingFaults(child);
    }
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            if (fields[i].place.intersects(fields[j].place))
                faults << w->name() + u'.' + fields[i].name + QStringLiteral(" lies over ") + fields[j].name;
    // A text that something drawn above it covers: a field, a placed window, a filled area or
    // another text.
    QHash<QWidget *, gui::Control *> controlOf;
    for (gui::Control *c : w->allControls())
        controlOf.insert(c->widget(), c);
    const QObjectList stacking = w->form()->children();
    for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
        const qsizetype below = stacking.indexOf(t.key());
        for (QObject *o : stacking.mid(below + 1)) {
            auto *above = qobject_cast<QWidget *>(o);
            if (!above || !above->isVisibleTo(w))
                continue;
            gui::Control *c = controlOf.value(above);
            const bool draws = c ? (takesInput(c->kind()) || c->kind() == gui::Picture || above->autoFillBackground()
                                    || texts.value(above).intersects(t.value()))
                                 : qobject_cast<gui::Window *>(above) != nullptr;
            if (draws && above->geometry().intersects(t.value()))
                faults << w->name() + u'.' + t.key()->objectName() + QStringLiteral(" text lies under ")
                              + above->objectName();
        }
    }
    return faults;
}

class WindowDrawing : public FormDesktop
{};

} // namespace

TEST_P(WindowDrawing, TextIsDrawnWholeInsideItsWindowAndNoFieldLiesOverAnother)
{
    EXPECT_EQ(drawingFaults(window_), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowDrawing, ::testing::ValuesIn(windows),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });
