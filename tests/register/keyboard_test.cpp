// Right after start-up the keyboard works: the wait windows of the start and of the
// register's opening hand the keys back, the register takes them as it opens, and so does
// an order form opened from it, with no box or click needed first.

#include "register_window_fixture.h"

#include "alt_letters.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "addressbook/C_R_ADRESAR.h"
#include "addressbook/W_ADRESAR_POD.h"
#include "budget/W_CerpRozp.h"
#include "core/UTILITY.h"
#include "documents/Korekcia.h"
#include "documents/W_SplatkovyKalendar.h"
#include "publication/DMS.h"
#include "reconciliation/PolozkyOkno.h"
#include "register/ZaklOknoFilter.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "orders/W_Objednavky.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOknoZaznam.h"
#include "support/window_drawing.h"
#include "platform/gui/menu.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

namespace gt = gui::testing;

class KeyboardTest : public RegisterWindowFixture {
protected:
    void TearDown() override
    {
        zrusFormulare();
        RegisterWindowFixture::TearDown();
    }
    // The child window of the shell the clerk has in front.
    static gui::Window *inFront()
    {
        QMdiSubWindow *s = G_SHELL->mdiArea()->currentSubWindow();
        return s ? qobject_cast<gui::Window *>(s->widget()) : nullptr;
    }
    static QString typeIntoFocus(const QString &text)
    {
        for (QChar ch : text)
            gt::pressKeyInFocus(Qt::Key(ch.toUpper().unicode()));
        return text;
    }
};

TEST_F(KeyboardTest, KeysReachTheRegisterAndTheOrderFormAfterStartUp)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    EXPECT_FALSE(G_WAIT_WINDOW->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), G_SHELL.data());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));

    // Tab order brings the user to the filter fields; no click activates anything first.
    gui::Control &ffk = (*w)[QStringLiteral("FFK")];
    ffk.widget()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), ffk.widget());
    typeIntoFocus(QStringLiteral("42"));
    EXPECT_EQ(ffk.text(), QStringLiteral("42"));

    // "Nová": the order form takes the keys in the field it starts in.
    registrujObjednavky();
    presenter_->clear();
    w->dispatch(QStringLiteral("BTNNOVY"));
    QCoreApplication::processEvents();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    auto *form = qobject_cast<gui::Window *>(G_SHELL->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->name(), QStringLiteral("W_OBJEDNAVKY"));
    EXPECT_TRUE(form->isAncestorOf(focused));
    gui::Control *field = nullptr;
    for (gui::Control *c : form->allControls())
        if (c->hasFocus())
            field = c;
    ASSERT_NE(field, nullptr);
    const QString before = field->text();
    typeIntoFocus(QStringLiteral("ab"));
    EXPECT_NE(field->text(), before) << field->name().toStdString();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

} // namespace

// ---------------------------------------------------------------------------------------
// A change refused because another workstation changed the order meanwhile, taken over into
// the form: the form stays in front with the keys, so that the clerk's next keys (Alt+K, the
// form's "O&K", and Enter for the budget check) save the order once and reach no command of
// the register (its "&Kópia" is Alt+K too).

TEST_F(KeyboardTest, KeyboardAfterTakeoverSavesTheFormsOrderOnceAndCopiesNothing)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    const QString o = QStringLiteral("objednavky") + suffix();
    const int orders = count(o);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
    const QString ulozena = value(QStringLiteral("select DodLehota from ") + o + QStringLiteral(" where cislo=5")).toString().trimmed();
    const QString lehota = ulozena.isEmpty() ? QStringLiteral("(prázdne)") : u'"' + ulozena + u'"';
    w->dispatch(QStringLiteral("BTNZMENA"));
    QCoreApplication::processEvents();
    QPointer<W_OBJEDNAVKY> form = qobject_cast<W_OBJEDNAVKY *>(inFront());
    ASSERT_FALSE(form.isNull());

    // The clerk writes a note; another workstation changes the delivery term and commits.
    gt::type((*form)[QStringLiteral("POZN")], QStringLiteral("Dodať do piatku"));
    const QString vystup = inyProces(QStringLiteral("update ") + o + QStringLiteral(" set DodLehota='do 30 dní' where cislo=5;\n"));
    ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();

    // Alt+K: refused, with the field named by its caption; Enter takes the stored order over.
    presenter_->clear();
    gt::pressKeyInFocus(Qt::Key_K, Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_TRUE(presenter_->boxes()[0].text.contains(QStringLiteral("Dodacia lehota: ") + lehota
                                                     + QStringLiteral(" -> \"do 30 dní\"")))
        << boxes();
    EXPECT_FALSE(presenter_->boxes()[0].text.contains(QStringLiteral("dodlehota"), Qt::CaseInsensitive)) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].defaultButton, gui::Answer::Yes);
    EXPECT_EQ(inFront(), form.data()) << "the refresh of the register took the form's place";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form->DODLEHOTA().toString().trimmed(), QStringLiteral("do 30 dní"));
    EXPECT_EQ(form->POZN().toString().trimmed(), QStringLiteral("Dodať do piatku"));

    // Alt+K again saves; Enter closes the budget check's dialog.
    presenter_->clear();
    bool checked = false;
    presenter_->onDialog([&checked](gui::DialogWindow &d) {
        checked = dynamic_cast<W_CERPROZP *>(&d) != nullptr;
        gt::pressKeyInFocus(Qt::Key_Return);
    });
    gt::pressKeyInFocus(Qt::Key_K, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked) << "Alt+K did not reach the form's save";
    EXPECT_TRUE(form.isNull() || form->jeZatvoreny()) << boxes();
    for (const gui::MessageBox &b : presenter_->boxes())
        EXPECT_NE(b.caption, QStringLiteral("Kópia objednávky"));
    // Once: one order more or less there is not, and order 5 holds the clerk's note beside
    // the other workstation's term.
    EXPECT_EQ(count(o), orders);
    EXPECT_EQ(count(o, QStringLiteral("cislo=5")), 1);
    EXPECT_EQ(value(QStringLiteral("select pozn from ") + o + QStringLiteral(" where cislo=5")).toString().trimmed(),
              QStringLiteral("Dodať do piatku"));
    EXPECT_EQ(value(QStringLiteral("select DodLehota from ") + o + QStringLiteral(" where cislo=5")).toString().trimmed(),
              QStringLiteral("do 30 dní"));
}

// The copy question of the register keeps its default on "Nie": Enter alone makes no copy.
TEST_F(KeyboardTest, EnterOnTheCopyQuestionMakesNoCopy)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("4")));
    presenter_->clear();
    w->dispatch(QStringLiteral("BTNKOPIA"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Kópia objednávky"));
    EXPECT_EQ(presenter_->boxes()[0].defaultButton, gui::Answer::No);
    EXPECT_EQ(inFront(), w) << "the copy was opened on the default answer";
}

// ---------------------------------------------------------------------------------------
// Alt letters: every item of the menu bar and every push button with a caption that a window
// shows has its Alt letter, and no two of what the shell shows with the window in front share
// one (Alt would then reach neither); so also after the captions a window changes itself.

namespace {

// What the Alt key can reach while the window is in front: the shell's menu bar and the
// window's shown push buttons, in the windows placed in it and on the open pages of its tab
// controls too; each by where it is and its caption.
void altItems(gui::Window *w, QList<std::pair<QString, QString>> &items)
{
    for (gui::Control *c : w->allControls()) {
        auto *b = qobject_cast<QAbstractButton *>(c->widget());
        if (c->kind() == gui::PushButton && b && b->isVisibleTo(w) && !b->text().isEmpty())
            items << std::pair{w->name() + u'.' + c->name(), b->text()};
    }
    for (gui::Window *child : drawing::placedChildren(w))
        if (child->isVisibleTo(w))
            altItems(child, items);
    for (gui::Window *page : drawing::shownPages(w))
        altItems(page, items);
}

QStringList altFaults(gui::Window *w)
{
    QList<std::pair<QString, QString>> items;
    // A dialog or picker of its own holds the keys alone; the shell's menu is not reached.
    if (!w || w->mdiFrame())
        for (QAction *a : G_SHELL->menuBar()->actions())
            if (a->isVisible() && !a->isSeparator())
                items << std::pair{QStringLiteral("menu"), a->text()};
    if (w)
        altItems(w, items);
    return altLetterFaults(items);
}

// A dialog or picker shown as the system shows it.
gui::Window *dialog(gui::Window *w)
{
    w->showWindow();
    QCoreApplication::processEvents();
    return w;
}

} // namespace

TEST_F(KeyboardTest, AltLettersAreUniqueInEveryWindowAndSurviveItsCaptionChanges)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    registrujDodZmluvy();
    registrujRoznePlatobne();
    const KontrolyNaMieste kontroly;
    registrujKontroly();
    paymentKinds({QStringLiteral("Hotovosť")});
    presenter_->clear();

    const auto recordCommand = [this](const char *agenda, const char *command, const char *number) -> gui::Window * {
        W_ZAKL *w = open(QString::fromLatin1(agenda));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        if (number) {
            EXPECT_TRUE(naCislo(*w, QString::fromLatin1(number))) << column(*w, QStringLiteral("CISLO")).join(u' ').toStdString();
        }
        w->dispatch(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        return inFront();
    };
    const auto vymazane = [](gui::Window *w, bool on) {
        gt::tick((*w)[QStringLiteral("RBVYMAZANE")], on);
        QCoreApplication::processEvents();
    };
    struct Case {
        const char *window;
        std::function<gui::Window *()> open;
        // The caption changes the window makes itself, in turn; the letters are looked at
        // after each.
        std::vector<std::function<void(gui::Window *)>> changes;
    };
    std::unique_ptr<C_R_ADRESAR> partner;
    const std::vector<Case> cases = {
        {"the shell", [] { return static_cast<gui::Window *>(nullptr); }, {}},
        {"register of orders", [this] { return static_cast<gui::Window *>(open()); },
         {[&](gui::Window *w) { vymazane(w, true); }, [&](gui::Window *w) { vymazane(w, false); },
          [&](gui::Window *w) { vymazane(w, true); }, [&](gui::Window *w) { vymazane(w, false); }}},
        {"register of contracts", [this] { return static_cast<gui::Window *>(open(QStringLiteral("dod_zmluvy"))); },
         {[&](gui::Window *w) { vymazane(w, true); }, [&](gui::Window *w) { vymazane(w, false); }}},
        {"register of vouchers", [this] { return static_cast<gui::Window *>(open(QStringLiteral("platobne"))); },
         {[&](gui::Window *w) { vymazane(w, true); }, [&](gui::Window *w) { vymazane(w, false); }}},
        {"new order", [&] { return recordCommand("objednavky", "BTNNOVY", nullptr); }, {}},
        {"changed order", [&] { return recordCommand("objednavky", "BTNZMENA", "5"); }, {}},
        {"new contract", [&] { return recordCommand("dod_zmluvy", "BTNNOVY", nullptr); }, {}},
        {"new miscellaneous document", [&] { return recordCommand("rozne", "BTNNOVY", nullptr); }, {}},
        {"new voucher", [&] { return recordCommand("platobne", "BTNNOVY", nullptr); }, {}},
        {"invoice pairing", [&] { return recordCommand("objednavky", "BTNPARUJ", "5"); }, {}},
        {"financial control", [] {
             G_SHELL->_FINANČNÁ_KONTROLA();
             QCoreApplication::processEvents();
             return qobject_cast<gui::Window *>(G_FINCONTROL_WINDOW.data());
         }, {}},
        // The pickers and small dialogs a clerk meets daily, each a window of its own.
        {"partner picker", [] { return dialog(new W_ADRESAR(G_SHELL, QString(), nullptr, QString())); }, {}},
        {"older partner picker", [] { return dialog(new W_ADRBRO(G_SHELL, QString(), nullptr, QString())); }, {}},
        {"older partner editor", [] { return dialog(new W_ADR_EDIT(G_SHELL)); }, {}},
        {"partner dialog", [&partner] {
             partner = std::make_unique<C_R_ADRESAR>();
             partner->AKCIA(QStringLiteral("NOVY_ZAZNAM"));
             return dialog(new W_ADRESAR_POD(G_SHELL, QVariant(), nullptr, partner.get()));
         }, {}},
        {"postings of a budget line", [] { return dialog(new POLOZKYOKNO(G_SHELL, true)); }, {}},
        {"correction", [] { return dialog(new W_KOREKCIA(G_SHELL, QVariant())); }, {}},
        {"budget check", [] { return dialog(new W_CERPROZP(G_SHELL, QVariant(), nullptr, 100.0)); }, {}},
        {"user filter", [] { return dialog(new FILTER1(G_SHELL)); }, {}},
        {"period", [] { return dialog(new DIALOGODDO(G_SHELL)); }, {}},
        {"working year", [] { return dialog(new VYBEROBDOBIA(G_SHELL)); }, {}},
        {"centres", [] { return dialog(new VYBERHS(G_SHELL)); }, {}},
        {"number", [] { return dialog(new DIALOG1(G_SHELL, QStringLiteral("Zadaj číslo objednávky"))); }, {}},
        {"two numbers", [] { return dialog(new DIALOG2(G_SHELL, QStringLiteral("1234"), QStringLiteral("5"))); }, {}},
        {"archive's data of a document", [] { return dialog(new DMS_METADATA(G_SHELL, nullptr)); }, {}},
        {"scheduled payments", [] { return dialog(new KALENDARLIST(G_SHELL)); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        G_SHELL->closeAllChildren();
        QCoreApplication::processEvents();
        gui::Window *w = c.open();
        const std::unique_ptr<gui::Window> ownWindow(w && !w->mdiFrame() ? w : nullptr);
        if (qstrcmp(c.window, "the shell") != 0) {
            ASSERT_NE(w, nullptr) << boxes();
            if (w->mdiFrame()) {
                ASSERT_EQ(inFront(), w);
            }
        }
        EXPECT_EQ(altFaults(w), QStringList());
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            SCOPED_TRACE(i + 1);
            c.changes[i](w);
            EXPECT_EQ(altFaults(w), QStringList());
        }
    }
    G_SHELL->closeAllChildren();
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

// ---------------------------------------------------------------------------------------
// No key two presses from a delete: each register opens with the keys in its list on the
// current row, the arrow keys move in the rows (never along the command buttons), and the
// question of "Výmaz" waits on "Nie". A clerk who opens a register and presses ↓ ↓ Enter
// Enter has moved two rows down and deleted nothing; nor does Enter alone on the question.

namespace {

struct NoKeyCase
{
    const char *agenda;
    const char *user;
};

class NoKeyNearADelete : public RegisterWindowFixture, public ::testing::WithParamInterface<NoKeyCase>
{};

} // namespace

TEST_P(NoKeyNearADelete, DownDownEnterEnterDeletesNothingAndLeavesTheKeysInTheList)
{
    const QString agenda = QString::fromLatin1(GetParam().agenda);
    sKontrolou();
    ASSERT_TRUE(start(QString::fromLatin1(GetParam().user))) << boxes();
    const QString live = agenda + suffix();
    const QString deleted = live + QStringLiteral("_delete");
    const int rows = count(live), deletedRows = count(deleted);
    ASSERT_GE(rows, 1);
    W_ZAKL *w = open(agenda);
    ASSERT_NE(w, nullptr) << boxes();
    gt::activate(w);
    QCoreApplication::processEvents();
    gui::Browse *list = w->ZOZNAM->browser();
    const auto inList = [list] {
        QWidget *f = QApplication::focusWidget();
        return f && (f == list || list->isAncestorOf(f));
    };
    ASSERT_TRUE(inList()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    const int row = list->recNo();
    presenter_->clear();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return})
        gt::pressKeyInFocus(key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inList());
    EXPECT_EQ(list->recNo(), std::min(row + 2, list->recCount()));
    EXPECT_EQ(count(live), rows);
    EXPECT_EQ(count(deleted), deletedRows);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    // "Výmaz" by its Alt letter, then Enter: the question waits on "Nie".
    ASSERT_TRUE((*w)[QStringLiteral("BTNVYMAZ")].widget()->isVisibleTo(w));
    // A button's Alt letter presses it as a click does, a moment later.
    gt::pressKeyInFocus(Qt::Key_V, Qt::AltModifier);
    QElapsedTimer waited;
    waited.start();
    while (presenter_->boxes().empty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
    EXPECT_TRUE(presenter_->boxes()[0].caption.startsWith(QStringLiteral("Výmaz"))) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].defaultButton, gui::Answer::No);
    EXPECT_EQ(count(live), rows);
    EXPECT_EQ(count(deleted), deletedRows);
}

INSTANTIATE_TEST_SUITE_P(Registers, NoKeyNearADelete,
                         ::testing::Values(NoKeyCase{"objednavky", "SPRAVCA"}, NoKeyCase{"objednavky", "REFERENT"},
                                           NoKeyCase{"dod_zmluvy", "SPRAVCA"}, NoKeyCase{"dod_zmluvy", "REFERENT"},
                                           NoKeyCase{"rozne", "SPRAVCA"}, NoKeyCase{"rozne", "REFERENT"},
                                           NoKeyCase{"platobne", "SPRAVCA"}, NoKeyCase{"platobne", "REFERENT"}),
                         [](const ::testing::TestParamInfo<NoKeyCase> &info) {
                             return std::string(info.param.agenda) + "_" + info.param.user;
                         });

// ---------------------------------------------------------------------------------------
// The register's shortcuts: each key is declared once (a key declared twice does nothing)
// and reaches its command wherever the register has the keys, in its list as in a field of
// its filter; Ctrl+F4 closes the child window in front, an order form as the register;
// "Koniec" of the register's menu says that it closes the window.

TEST_F(KeyboardTest, EachShortcutReachesItsCommandFromTheListAndFromAField)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr) << boxes();
    gt::activate(w);
    QCoreApplication::processEvents();
    gui::Browse *list = w->ZOZNAM->browser();
    const int last = list->recCount();
    ASSERT_GE(last, 3);
    struct Case
    {
        const char *key;
        int from; // the current row before the key
        int to;   // and after it
    };
    const Case cases[] = {{"Ctrl+Home", last, 1}, {"Ctrl+End", 1, last}, {"Ctrl+D", 1, 2}, {"Ctrl+S", 2, 1}};
    const struct
    {
        const char *where;
        QWidget *widget;
    } places[] = {{"the list", list}, {"the field FFK", (*w)[QStringLiteral("FFK")].widget()}};
    // Each key once in what the window and the shell offer.
    QHash<QString, int> declared;
    for (QAction *a : w->actions())
        if (!a->shortcut().isEmpty())
            ++declared[a->shortcut().toString()];
    for (const Case &c : cases)
        EXPECT_EQ(declared.value(QString::fromLatin1(c.key)), 1) << c.key;
    for (const auto &p : places)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(p.where) + " " + c.key);
            ASSERT_TRUE(list->goTo(c.from));
            p.widget->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            const QKeyCombination k = QKeySequence::fromString(QString::fromLatin1(c.key))[0];
            gt::pressKeyInFocus(k.key(), k.keyboardModifiers());
            QCoreApplication::processEvents();
            EXPECT_EQ(list->recNo(), c.to);
            EXPECT_EQ(QApplication::focusWidget(), p.widget);
        }
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    // "Koniec" says what it does.
    ASSERT_NE(w->menu(), nullptr);
    EXPECT_EQ(w->menu()->action(6786)->statusTip(), QStringLiteral("Zatvorenie okna"));

    // Ctrl+F4 in a field of an order form closes the form, then in the list the register.
    w->dispatch(QStringLiteral("BTNNOVY"));
    QCoreApplication::processEvents();
    QPointer<gui::Window> form = inFront();
    ASSERT_FALSE(form.isNull());
    ASSERT_NE(form.data(), w);
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    gt::pressKeyInFocus(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << boxes();
    QPointer<W_ZAKL> reg = w;
    ASSERT_EQ(inFront(), w);
    list->setFocus(Qt::OtherFocusReason);
    gt::pressKeyInFocus(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(reg.isNull() || !reg->isVisible());
}

// "Kópia" in the view of the deleted orders copies the deleted order into a new live one:
// the copy form's "O&K" is offered and Alt+K saves it; the deleted order stays deleted.
TEST_F(KeyboardTest, CopyFromTheDeletedViewSavesANewLiveOrder)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujObjednavky();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr) << boxes();
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString predmet = value(QStringLiteral("select predmet1 from ") + o + QStringLiteral(" where cislo=2")).toString();
    ASSERT_TRUE(naCislo(*w, QStringLiteral("2")));
    presenter_->answer(gui::Answer::Yes);
    w->dispatch(QStringLiteral("BTNVYMAZ"));
    QCoreApplication::processEvents();
    ASSERT_EQ(count(o + QStringLiteral("_delete"), QStringLiteral("cislo=2")), 1) << boxes();
    const int live = count(o);

    gt::tick((*w)[QStringLiteral("RBVYMAZANE")], true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(naCislo(*w, QStringLiteral("2")));
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    w->dispatch(QStringLiteral("BTNKOPIA"));
    QCoreApplication::processEvents();
    QPointer<gui::Window> form = inFront();
    ASSERT_FALSE(form.isNull());
    ASSERT_NE(form.data(), w) << boxes();
    EXPECT_TRUE(form->isCommandEnabled(26624));
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    gt::pressKeyInFocus(Qt::Key_K, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << boxes();
    EXPECT_EQ(count(o), live + 1) << boxes();
    EXPECT_EQ(count(o, QStringLiteral("predmet1=") + sql::quote(predmet)), 1);
    EXPECT_EQ(count(o + QStringLiteral("_delete"), QStringLiteral("cislo=2")), 1);
}
