// The report preview on one screen: the test starts this program on an offscreen screen of
// the size it asks about (PREVIEW_SCREEN, "1440x900"), where it opens the preview of a
// landscape list as the register opens its list, lets the preview's events run until its
// layout has stood still for a while (or gives up after a bound), and presses Escape as the
// clerk does. It writes what it saw on its output:
//   screen 1440x900 window 1080x810 layout events 12 rounds 41 settled 1 closed 1

#include "platform/gui/testing.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"
#include "support/station.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const listDefinition = R"RPT(; a list of orders, as the register prints its list
[report]
name = Zostava objednávok
orientation = landscape
font = Arial, 8

[data]
sql = select cislo, datum, dodavatel, predmet, suma from objednavky

[variables]
nadpis = "Zostava objednávok"

[page header]
title = nadpis

[columns]
column = Číslo      | cislo     | 8  | right
column = Dátum      | datum     | 10 | | @D
column = Dodávateľ  | dodavatel | 30
column = Predmet    | predmet   | 42
column = Suma s DPH | suma      | 14 | | 999,999,999.99

[totals]
label = "Spolu"
sum = suma
)RPT";

// Counts what changes a window's layout: a widget of the window resized, shown or hidden, or
// asking its layout to be worked out again.
class LayoutEvents : public QObject
{
public:
    explicit LayoutEvents(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~LayoutEvents() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == window_ && ++count_ > bound) {
                // A layout that loops may never give the event loop back (its events post
                // more of themselves): the verdict is written and the program ends here.
                std::printf("layout events beyond %d: the preview's layout loops\n", bound);
                std::fflush(stdout);
                std::_Exit(2);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int bound = 5000;
    QWidget *window_;
    int count_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        sql::Connection connection(sql::ConnectionSettings::fromDataSource(dir.filePath(QStringLiteral("zoznam.db"))));
        ASSERT_TRUE(connection.connect());
        {
            sql::Statement create(connection, QStringLiteral("create table objednavky (cislo int, datum datetime, "
                                                             "dodavatel varchar(60), predmet varchar(100), "
                                                             "suma numeric(14,2))"));
            ASSERT_TRUE(create.execute()) << create.errorInfo().text().toStdString();
        }
        for (int i = 1; i <= 6; ++i) {
            sql::Statement insert(connection, QStringLiteral("insert into objednavky values (%1, %2, %3, %4, %5)")
                                                  .arg(i)
                                                  .arg(sql::date(QDate(2026, 1, 5).addDays(i)),
                                                       sql::quote(QStringLiteral("Kancelárske potreby Žilina s.r.o.")),
                                                       sql::quote(QStringLiteral("Papier A4, tonery do tlačiarní")),
                                                       sql::number(1234.5 * (i % 7) + 99.99, 2)));
            ASSERT_TRUE(insert.execute()) << insert.errorInfo().text().toStdString();
        }
        report::Report r;
        ASSERT_TRUE(r.load(QString::fromUtf8(listDefinition), QStringLiteral("objednavky.rpt")))
            << r.errorText().toStdString();
        r.setConnection(&connection);

        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString asked = QString::fromLocal8Bit(qgetenv("PREVIEW_SCREEN"));
        EXPECT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), asked)
            << "the offscreen platform did not take the screen's size";

        gui::testing::TestPresenter presenter;
        presenter.onDialog([&](gui::DialogWindow &dialog) {
            // Rounds of the event loop until the layout has stood still for `still` rounds in a
            // row; a layout that loops never does, and is given up on after `bound` rounds (or
            // after so many layout events, above).
            constexpr int still = 50, bound = 400;
            LayoutEvents events(&dialog);
            int quiet = 0, round = 0;
            for (; round < bound && quiet < still; ++round) {
                const int before = events.count();
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                quiet = events.count() == before ? quiet + 1 : 0;
            }
            gui::testing::pressKeyInFocus(Qt::Key_Escape);
            std::printf("screen %dx%d window %dx%d layout events %d rounds %d settled %d closed %d\n", screen.width(),
                        screen.height(), dialog.width(), dialog.height(), events.count(), round, quiet >= still ? 1 : 0,
                        dialog.isRunning() ? 0 : 1);
            std::fflush(stdout);
            EXPECT_GE(quiet, still) << "the preview's layout still changed after " << bound << " rounds";
            EXPECT_FALSE(dialog.isRunning()) << "Escape did not close the preview";
        });
        EXPECT_TRUE(r.preview(nullptr, {.caption = QStringLiteral("Zostava"), .facingPages = true}));
        EXPECT_EQ(presenter.dialogsRun(), 1);
    });
}
