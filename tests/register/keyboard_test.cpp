// Right after start-up the keyboard works: the wait windows of the start and of the
// register's opening hand the keys back, the register takes them as it opens, and so does
// an order form opened from it, with no box or click needed first.

#include "register_window_fixture.h"

#include "orders/W_Objednavky.h"
#include "register/ZaklOknoZaznam.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

namespace gt = gui::testing;

class KeyboardTest : public RegisterWindowFixture {
protected:
    void TearDown() override
    {
        zrusFormulare();
        RegisterWindowFixture::TearDown();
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
