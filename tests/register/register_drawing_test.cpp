// The register window of each agenda as the administrator opens it from the shell's menu,
// with the office's accounting control on (every button shown) and the documents in its
// list: every text drawn whole inside the window, nothing drawn over it, no field over
// another.

#include "register_window_fixture.h"

#include "support/window_drawing.h"

#include <QCoreApplication>

namespace {

class RegisterDrawing : public RegisterWindowFixture, public ::testing::WithParamInterface<const char *>
{};

} // namespace

TEST_P(RegisterDrawing, TextIsDrawnWholeInsideTheWindowAndNoFieldLiesOverAnother)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open(QString::fromLatin1(GetParam()));
    ASSERT_NE(w, nullptr);
    gui::testing::activate(w);
    QCoreApplication::processEvents();
    const QStringList faults = drawing::drawingFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Agendas, RegisterDrawing,
                         ::testing::Values("objednavky", "dod_zmluvy", "rozne", "platobne"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
