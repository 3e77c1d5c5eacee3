// The register window of each agenda as the administrator opens it from the shell's menu,
// with the office's accounting control on (every button shown) and the documents in its
// list: every text drawn whole inside the window, nothing drawn over it, no field over
// another; Tab walks its fields and its list in the order the window declares, and that
// order follows the screen.

#include "register_window_fixture.h"

#include "support/tab_order.h"
#include "support/window_drawing.h"

#include <QCoreApplication>

namespace {

class RegisterDrawing : public RegisterWindowFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    // The agenda's register as the administrator opens it, with the keyboard.
    W_ZAKL *openAsAdministrator()
    {
        sKontrolou();
        if (!start(QStringLiteral("SPRAVCA")))
            return nullptr;
        W_ZAKL *w = open(QString::fromLatin1(GetParam()));
        if (w) {
            gui::testing::activate(w);
            QCoreApplication::processEvents();
        }
        return w;
    }
};

} // namespace

TEST_P(RegisterDrawing, TextIsDrawnWholeInsideTheWindowAndNoFieldLiesOverAnother)
{
    W_ZAKL *w = openAsAdministrator();
    ASSERT_NE(w, nullptr) << boxes();
    const QStringList faults = drawing::drawingFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_P(RegisterDrawing, TabOrderFollowsTheDeclaredOrder)
{
    W_ZAKL *w = openAsAdministrator();
    ASSERT_NE(w, nullptr) << boxes();
    const tabbing::Walk walk = tabbing::walk(w);
    ASSERT_FALSE(walk.declared.isEmpty());
    EXPECT_EQ(walk.walked.join(u' ').toStdString(), walk.declared.join(u' ').toStdString());
    EXPECT_EQ(walk.afterLast.toStdString(), walk.declared.first().toStdString());
}

TEST_P(RegisterDrawing, TabOrderFollowsTheScreen)
{
    W_ZAKL *w = openAsAdministrator();
    ASSERT_NE(w, nullptr) << boxes();
    const tabbing::Walk walk = tabbing::walk(w);
    // The filter's buttons and boxes at its left edge are read down as a column, and so are
    // the codes with their "Výber" under them.
    const QList<QStringList> columns = {
        {"BTNFILTER", "BTNFILTERZRUS", "STRED", "RBVYMAZANE"},
        {"FFK", "FEK", "FANA", "FZD", "FPR1", "FPR2", "FPR3", "FORG", "FFKU", "BTNOBNOVIT"},
    };
    EXPECT_EQ(walk.walked.join(u' ').toStdString(), tabbing::readingOrder(walk, columns).join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Agendas, RegisterDrawing,
                         ::testing::Values("objednavky", "dod_zmluvy", "rozne", "platobne"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
