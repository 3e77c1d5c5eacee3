// Windows on a desktop of several screens: the test starts this program on an offscreen
// desktop of the screens it asks about (SCREENS, "1280x1024+1920x1080", side by side from the
// left). On each screen in turn a clerk's window stands in the middle, at the left edge and at
// the bottom right corner, and over it open the windows the program opens: a dialog, a window
// of its own, a wait window the program places over the middle of the clerk's window, a dialog
// larger than the screen and the report preview. Each must open wholly on the clerk's screen;
// one that fits over a clerk's window in the middle stands over its middle; the large dialog is
// as large as the screen and scrolls its form to its last field; the preview takes its size from
// the clerk's screen. It writes a line per window:
//   screen 2 1920x1080 middle: dialog 1360,390 480x300

#include "platform/gui/testing.h"
#include "platform/gui/window.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"
#include "support/station.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const char *const listDefinition = R"RPT([report]
name = Zoznam
orientation = portrait

[data]
sql = select cislo, nazov from zoznam

[columns]
column = Číslo | cislo | 8  | right
column = Názov | nazov | 40
)RPT";

// The frame of the window `w` once it is shown, as the clerk sees it.
QRect shownFrame(QWidget *w)
{
    QCoreApplication::processEvents();
    return w->frameGeometry();
}

} // namespace

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QStringList asked = QString::fromLocal8Bit(qgetenv("SCREENS")).split(u'+');
        const QList<QScreen *> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), asked.size()) << "the offscreen platform did not take the screens";

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        sql::Connection connection(sql::ConnectionSettings::fromDataSource(dir.filePath(QStringLiteral("zoznam.db"))));
        ASSERT_TRUE(connection.connect());
        for (const char *statement : {"create table zoznam (cislo int, nazov varchar(40))",
                                      "insert into zoznam values (1, 'Kancelárske potreby')"}) {
            sql::Statement s(connection, QString::fromUtf8(statement));
            ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        }
        report::Report list;
        ASSERT_TRUE(list.load(QString::fromUtf8(listDefinition), QStringLiteral("zoznam.rpt")))
            << list.errorText().toStdString();
        list.setConnection(&connection);

        gui::testing::TestPresenter presenter;
        for (int n = 0; n < screens.size(); ++n) {
            QScreen *screen = screens[n];
            const QRect room = screen->availableGeometry();
            ASSERT_EQ(QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height()), asked[n]);
            const struct
            {
                const char *where;
                std::function<QPoint(QSize)> at; // the clerk's window's place for its size
            } places[] = {
                {"middle", [&](QSize s) { return room.center() - QPoint(s.width() / 2, s.height() / 2); }},
                {"left edge", [&](QSize s) { return QPoint(room.left(), room.center().y() - s.height() / 2); }},
                // A few pixels in, for the frame the window gets when it shows.
                {"bottom right", [&](QSize s) { return room.bottomRight() - QPoint(s.width() + 10, s.height() + 10); }},
            };
            for (const auto &place : places) {
                const std::string trace =
                    QStringLiteral("screen %1 %2 %3").arg(n + 1).arg(asked[n], QLatin1String(place.where)).toStdString();
                SCOPED_TRACE(trace);
                gui::Window clerks(nullptr, QStringLiteral("PRACA"), {200, 120}, {}, gui::Placement::TopLevel);
                clerks.move(place.at(clerks.size()));
                clerks.showWindow();
                gui::testing::activate(&clerks);
                const QRect clerksFrame = shownFrame(&clerks);
                ASSERT_TRUE(room.contains(clerksFrame)) << "the clerk's window itself stands off its screen";
                const bool middle = place.where == std::string("middle");

                // Whether the window opened wholly on the clerk's screen, and over the middle
                // of the clerk's window where it could.
                const auto check = [&](const char *kind, QWidget *w, bool fits) {
                    const QRect frame = shownFrame(w);
                    std::printf("%s: %s %d,%d %dx%d\n", trace.c_str(), kind, frame.x(), frame.y(), frame.width(),
                                frame.height());
                    EXPECT_TRUE(room.contains(frame)) << kind << " at " << frame.x() << "," << frame.y() << " "
                                                      << frame.width() << "x" << frame.height();
                    if (middle && fits) {
                        const QPoint off = frame.center() - clerksFrame.center();
                        EXPECT_LE(off.manhattanLength(), 4)
                            << kind << " off the middle by " << off.x() << "," << off.y();
                    }
                };

                {
                    gui::DialogWindow dialog(&clerks, QStringLiteral("DIALOG"), {240, 140});
                    presenter.onDialog([&](gui::DialogWindow &d) {
                        check("dialog", &d, true);
                        d.endDialog(1);
                    });
                    EXPECT_EQ(dialog.showModal(), 1);
                }
                {
                    gui::Window own(&clerks, QStringLiteral("VLASTNE"), {260, 150}, {}, gui::Placement::TopLevel);
                    own.showWindow();
                    check("window", &own, true);
                }
                {
                    // Placed as the wait window is, over the middle of the clerk's window.
                    gui::Window wait(&clerks, QStringLiteral("CAKANIE"), {140, 33}, {}, gui::Placement::TopLevel);
                    wait.move(clerksFrame.center() - QPoint(wait.width() / 2, wait.height() / 2));
                    wait.showWindow();
                    check("wait window", &wait, true);
                }
                {
                    // Larger than any screen: as large as the screen, its form as drawn and
                    // scrolled to the field the keys go to.
                    const QSize large(room.width() * 2, room.height() * 2);
                    const gui::DialogUnits &du = clerks.dialogUnits();
                    const QSize designDu(large.width() * 4 / du.baseX() + 1, large.height() * 8 / du.baseY() + 1);
                    gui::DialogWindow big(&clerks, QStringLiteral("VELKY"), designDu);
                    const gui::ControlSpec fields[] = {
                        {100, "PRVE", gui::Edit, "", {5, 5, 60, 12}},
                        {101, "POSLEDNE", gui::Edit, "", {designDu.width() - 65, designDu.height() - 17, 60, 12}},
                    };
                    big.createControls(fields);
                    presenter.onDialog([&](gui::DialogWindow &d) {
                        check("large dialog", &d, false);
                        EXPECT_TRUE(d.isFormScrolled());
                        EXPECT_GE(d.form()->width(), d.designSize().width());
                        EXPECT_GE(d.form()->height(), d.designSize().height());
                        auto *scroll = d.findChild<QScrollArea *>();
                        ASSERT_NE(scroll, nullptr);
                        for (const char *name : {"POSLEDNE", "PRVE"}) {
                            gui::Control *field = gui::testing::find(d, QString::fromLatin1(name));
                            gui::testing::focus(*field);
                            QCoreApplication::processEvents();
                            QWidget *widget = field->widget();
                            const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
                            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name << " scrolled out of sight";
                        }
                        d.endDialog(1);
                    });
                    EXPECT_EQ(big.showModal(), 1);
                }
                {
                    ASSERT_TRUE(list.run()) << list.errorText().toStdString();
                    presenter.onDialog([&](gui::DialogWindow &d) {
                        check("preview", &d, true);
                        // Most of the clerk's screen, not of another one.
                        EXPECT_GE(d.width(), room.width() * 3 / 4 - 1);
                        EXPECT_LE(d.width(), room.width());
                        d.endDialog(0);
                    });
                    EXPECT_TRUE(list.preview(&clerks)) << list.errorText().toStdString();
                }
            }
        }
        std::fflush(stdout);
    });
}
