// The register window of each agenda as the administrator opens it from the shell's menu,
// with the office's accounting control on (every button shown) and the documents in its
// list: every text drawn whole inside the window, nothing drawn over it, no field over
// another; Tab walks its fields and its list in the order the window declares, and that
// order follows the screen.

#include "register_window_fixture.h"

#include "core/Agendy.h"
#include "support/tab_order.h"
#include "support/window_drawing.h"

#include <QCoreApplication>

#include <vector>

namespace {

// Every agenda's register, in the order core/Agendy.h gives them.
std::vector<const char *> stemsOfAgendas()
{
    std::vector<const char *> stems;
    for (const Agenda &a : agendy)
        stems.push_back(a.tabulka);
    return stems;
}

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

// So also in a register grown well past its design size, as on a large screen: the list
// stays where it stands, between "Výber" and the buttons under it.
TEST_P(RegisterDrawing, TabOrderFollowsTheDeclaredOrderInALargeWindow)
{
    W_ZAKL *w = openAsAdministrator();
    ASSERT_NE(w, nullptr) << boxes();
    ASSERT_NE(w->mdiFrame(), nullptr);
    w->mdiFrame()->resize(1800, 1300);
    QCoreApplication::processEvents();
    w->takeKeyboard();
    const tabbing::Walk walk = tabbing::walk(w);
    const qsizetype list = walk.walked.indexOf(QStringLiteral("W_ZAKL_SUB"));
    ASSERT_GT(list, 0) << walk.walked.join(u' ').toStdString();
    EXPECT_EQ(walk.walked.at(list - 1), QStringLiteral("BTNOBNOVIT")) << walk.walked.join(u' ').toStdString();
    EXPECT_EQ(walk.walked.join(u' ').toStdString(), walk.declared.join(u' ').toStdString());
    // The filter's and the sort order's radio buttons are each one stop, on the chosen one.
    for (const QStringList *group : {&W_ZAKL::stavy, &W_ZAKL::triedenia}) {
        QStringList chosen;
        for (const QString &name : *group)
            if ((*w)[name].isChecked())
                chosen << name;
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(walk.walked.count(chosen.first()), 1) << chosen.first().toStdString();
    }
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
                         ::testing::ValuesIn(stemsOfAgendas()),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
