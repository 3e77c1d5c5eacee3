// The real program on the demo office under a virtual X server with a window manager, driven
// from outside with the real keyboard and mouse events of the X test extension: what a clerk
// sees of the keyboard focus when dialogs come and go (the register's question, the order
// form's supplier picker and the partner dialog over it, the save's budget check and the
// wait window of the refresh after it, the wait window of a delete that waits for another
// workstation's lock), which no offscreen window shows.

#include "officedata.h"
#include "platform/sql/sql.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

namespace {

// A process of the test's own, ended when the test ends.
struct Started
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Started()
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
};

class WindowManagerDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "setxkbmap", "openbox", "xdotool", "xprop"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is not installed (the package list of ./test installs it)";
        ASSERT_TRUE(folder_.isValid());

        // A display of its own: the server picks a free number and writes it to its output.
        // It never resets, so the keyboard layout set below stays (see there).
        x_.process->start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                           QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(x_.process->waitForStarted(5000));
        // A loaded machine may take the server a while to start; it is waited for, not timed.
        QDeadlineTimer deadline(90000);
        while (!x_.process->canReadLine() && !deadline.hasExpired())
            x_.process->waitForReadyRead(200);
        const QString number = QString::fromLatin1(x_.process->readLine()).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "the X server gave no display";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), u':' + number);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.remove(QStringLiteral("XAUTHORITY"));
        // The Slovak layout, as the clerks' keyboards have it: its letters with accents stand on
        // keys of their own, so a key such as Alt+á is sent as it is typed. (A letter missing
        // from the layout makes xdotool map a spare key for the moment of the press and take
        // the map back at once; the program, reading the changed map a moment later, finds the
        // key empty and the press is lost.) The server keeps the layout because it never
        // resets: by default it would reset, and take its first keyboard map back, as soon as
        // setxkbmap, its only client then, disconnects.
        QProcess layout;
        layout.setProcessEnvironment(env_);
        layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("sk")});
        ASSERT_TRUE(layout.waitForFinished(10000) && layout.exitCode() == 0)
            << "setxkbmap: " << layout.readAllStandardError().toStdString();
        layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
        ASSERT_TRUE(layout.waitForFinished(10000));
        ASSERT_TRUE(QString::fromUtf8(layout.readAllStandardOutput())
                        .contains(QRegularExpression(QStringLiteral("layout: +sk\\b"))))
            << "the X server did not keep the Slovak layout";

        wm_.process->setProcessEnvironment(env_);
        wm_.process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm_.process->waitForStarted(5000));

        QProcess demo;
        demo.start(testpaths::binaryDir() + QStringLiteral("/tools/demo/make-demo"), {folder_.path()});
        ASSERT_TRUE(demo.waitForFinished(60000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    }

    // xdotool with the arguments; its output, empty when it failed.
    QString xdotool(const QStringList &args) { return x11(QStringLiteral("xdotool"), args); }

    // A tool of the display with the arguments; its output, empty when it failed.
    QString x11(const QString &tool, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(tool, args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(1000);
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window whose name matches, waiting for it; empty when none came.
    QString waitForWindow(const QString &name, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        do {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), name});
            if (!ids.isEmpty())
                return ids.split(u'\n').first();
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return QString();
    }

    // Waits until no visible window has the name; false when one is still there.
    bool waitForNoWindow(const QString &name, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        do {
            if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
                    .isEmpty())
                return true;
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return false;
    }

    // The window that has the keyboard, waiting until it is the one expected.
    QString waitForActive(const QString &id, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        QString active;
        do {
            active = xdotool({QStringLiteral("getactivewindow")});
            if (active == id)
                break;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return active;
    }

    // The real program on the demo office with the register of orders open: the demo office
    // logs its administrator in from its file; a box at the start ("Oznam") is answered with
    // Enter, and the shell comes up with the keyboard. The register comes from the menu bar, with the mouse. The shell's window, empty
    // when it did not come.
    QString startWithTheRegister()
    {
        program_.process->setProcessEnvironment(env_);
        program_.process->setWorkingDirectory(folder_.path());
        program_.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.process->start(testpaths::binaryDir() + QStringLiteral("/src/objednavky"), {});
        if (!program_.process->waitForStarted(5000))
            return QString();
        QString shell;
        QDeadlineTimer deadline(30000);
        while (shell.isEmpty() && !deadline.hasExpired()) {
            const QString notice = waitForWindow(QStringLiteral("^Oznam$"), 500);
            if (!notice.isEmpty() && waitForActive(notice) == notice)
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            shell = waitForWindow(QStringLiteral("SPRAVCA"), 500);
        }
        if (shell.isEmpty())
            return shell;
        EXPECT_EQ(waitForActive(shell), shell);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), shell, QStringLiteral("24"),
                 QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(2000);
        EXPECT_EQ(waitForActive(shell), shell) << "the wait window kept the keyboard";
        return shell;
    }

    // How much deeper the window manager's frame is under the window than at its sides, in
    // pixels: a resize handle drawn along the bottom edge, a strip that looks like a second
    // frame under the window (0: the frame is as thin below as at the sides; -1: unknown).
    int stripBelow(const QString &window)
    {
        const std::optional<QMargins> frame = frameExtents(window);
        return frame ? frame->bottom() - frame->left() : -1;
    }

    // The window manager's frame around the window, when it tells it.
    std::optional<QMargins> frameExtents(const QString &window)
    {
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const QStringList extents =
            x11(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")})
                .section(u'=', 1)
                .split(u',');
        if (extents.size() != 4)
            return std::nullopt;
        return QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                        extents[3].trimmed().toInt());
    }

    // The window on the screen, without the window manager's frame; empty when unknown.
    QRect geometry(const QString &window)
    {
        // "X=…", "Y=…", "WIDTH=…", "HEIGHT=…", one a line
        QMap<QString, int> g;
        for (const QString &line :
             xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n'))
            g.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        if (!g.contains(QStringLiteral("WIDTH")))
            return {};
        return QRect(g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")), g.value(QStringLiteral("WIDTH")),
                     g.value(QStringLiteral("HEIGHT")));
    }

    // The middle of the window on the screen; (-1, -1) when unknown.
    std::pair<int, int> middle(const QString &window)
    {
        const QRect g = geometry(window);
        if (g.isEmpty())
            return {-1, -1};
        return {g.x() + g.width() / 2, g.y() + g.height() / 2};
    }

    // The window with the window manager's title bar and borders, as the clerk sees it on the
    // screen; empty when unknown.
    QRect framed(const QString &window)
    {
        const std::optional<QMargins> frame = frameExtents(window);
        const QRect g = geometry(window);
        return frame && !g.isEmpty() ? g.marginsAdded(*frame) : QRect();
    }

    // Presses the keys (xdotool's names) with no modifier held from before.
    void keys(const QString &keys) { xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }

    // The keys bring up the window of that name with the keyboard; then `close` (keys) takes
    // it away and the keyboard is back with `below`. Twice, so the second time shows that
    // the keys reach the window below.
    void opensAndClosesTwice(const QString &open, const QString &name, const QString &close, const QString &below,
                             bool noStripBelow = false)
    {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            keys(open);
            const QString window = waitForWindow(name, 10000);
            ASSERT_FALSE(window.isEmpty()) << open.toStdString() << " did not reach the window below";
            EXPECT_EQ(waitForActive(window), window) << name.toStdString() << " did not get the keyboard";
            if (noStripBelow) {
                EXPECT_EQ(stripBelow(window), 0) << name.toStdString() << " has a strip under its bottom edge";
            }
            keys(close);
            ASSERT_TRUE(waitForNoWindow(name)) << close.toStdString() << " did not reach " << name.toStdString();
            EXPECT_EQ(waitForActive(below), below);
        }
    }

    // The keys bring up the question of that name; Enter answers "Nie" and the keyboard is
    // back with `below`, nothing done; the keys again and "Áno" (Alt+á) answers it.
    void enterKeepsThenYesGoes(const QString &open, const QString &name, const QString &below)
    {
        for (const char *answer : {"Return", "alt+aacute"}) {
            SCOPED_TRACE(answer);
            keys(open);
            const QString window = waitForWindow(name, 10000);
            ASSERT_FALSE(window.isEmpty()) << open.toStdString() << " did not bring up " << name.toStdString();
            EXPECT_EQ(waitForActive(window), window);
            keys(QString::fromLatin1(answer));
            const bool answered = waitForNoWindow(name);
            ASSERT_TRUE(answered) << answer << " did not answer " << name.toStdString() << "; " << whereTheKeysGo().toStdString();
            QThread::msleep(1000);
            EXPECT_EQ(waitForActive(below), below);
        }
    }

    // Which window the window manager made active and which one the X server gives the keys
    // to, by name: what a failure needs to tell whose the lost key was.
    QString whereTheKeysGo()
    {
        const QString active = xdotool({QStringLiteral("getactivewindow")});
        const QString focus = xdotool({QStringLiteral("getwindowfocus")});
        return QStringLiteral("active %1 \"%2\", keyboard %3 \"%4\"")
            .arg(active, xdotool({QStringLiteral("getwindowname"), active}), focus,
                 xdotool({QStringLiteral("getwindowname"), focus}));
    }

    // A number the office's database gives for the select, read on a connection of the test's
    // own; -1 when it cannot be read.
    qlonglong number(const QString &select)
    {
        const std::optional<QVariant> v = value(select);
        return v ? v->toLongLong() : -1;
    }

    // The value the office's database gives for the select, read on a connection of the
    // test's own (invalid for NULL); none when it cannot be read.
    std::optional<QVariant> value(const QString &select)
    {
        if (!db_) {
            db_ = std::make_unique<sql::Connection>(officedata::systemSettings(folder_.path()));
            if (!db_->connect())
                return std::nullopt;
        }
        sql::Select s(*db_, select);
        if (!s.execute() || s.recCount() == 0)
            return std::nullopt;
        return s.value(1);
    }

    // A statement another workstation runs on the office's database, on the test's own
    // connection; false when it failed.
    bool exec(const QString &statement)
    {
        if (!db_) {
            db_ = std::make_unique<sql::Connection>(officedata::systemSettings(folder_.path()));
            if (!db_->connect())
                return false;
        }
        sql::Statement s(*db_, statement);
        return s.execute() && (db_->autoCommit() || db_->commit());
    }

    // The year's table of orders, or its deleted rows ("_delete").
    static QString orders(const char *tail = "")
    {
        return QStringLiteral("objednavky")
               + officedata::YearNames::forYear(officedata::YearNames::currentYear()).suffix + QLatin1String(tail);
    }

    void deleteWaitsAndStopsBy(const QString &stop);

    // A new order (Alt+N) in the shell, with the keyboard in the supplier's number: the number
    // typed and left (Tab) brings up the address book's picker ("^ADRESY$"), which has the keys.
    void newOrderUpToThePicker(const QString &shell, const QString &supplier, const char *failure, QString &picker)
    {
        keys(QStringLiteral("alt+n"));
        QThread::msleep(2000);
        ASSERT_EQ(waitForActive(shell), shell);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), supplier});
        keys(QStringLiteral("Tab"));
        picker = waitForWindow(QStringLiteral("^ADRESY$"), 10000);
        ASSERT_FALSE(picker.isEmpty()) << failure;
        EXPECT_EQ(waitForActive(picker), picker);
    }

    // A new order (Alt+N) as a clerk begins it: the supplier's IČO, taken over from the
    // picker ("Prenos", Alt+P), which leaves the keyboard in the budget-line list; Down takes
    // its first line.
    void newOrderOnTheFirstBudgetLine(const QString &shell)
    {
        QString picker;
        ASSERT_NO_FATAL_FAILURE(newOrderUpToThePicker(shell, QStringLiteral("46123457"),
                                                      "the number typed did not reach the order form", picker));
        const QString adresy = QStringLiteral("^ADRESY$");
        keys(QStringLiteral("alt+p"));
        ASSERT_TRUE(waitForNoWindow(adresy)) << "Alt+P did not reach the picker";
        EXPECT_EQ(waitForActive(shell), shell);
        keys(QStringLiteral("Down"));
        QThread::msleep(500);
    }

    QTemporaryDir folder_;
    std::unique_ptr<sql::Connection> db_;
    QProcessEnvironment env_;
    Started x_, wm_, program_;
};

} // namespace

TEST_F(WindowManagerDesktop, KeysReachTheWindowBelowWhenADialogCloses)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";

    // Výmaz (Alt+V) asks before it deletes; Escape answers No and the box goes.
    opensAndClosesTwice(QStringLiteral("alt+v"), QStringLiteral("maz OBJEDN"), QStringLiteral("Escape"), shell);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

// The list's preview ("Tlač", Alt+T) takes the keyboard; when it closes (Escape, then its
// "Zatvoriť" by Alt+O) the register has the keys again at once, with no click: Alt+V reaches
// its "Výmaz".
TEST_F(WindowManagerDesktop, KeysReachTheRegisterWhenThePreviewCloses)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    for (const char *close : {"Escape", "alt+o"}) {
        SCOPED_TRACE(close);
        keys(QStringLiteral("alt+t"));
        const QString preview = waitForWindow(QStringLiteral("^Zostava$"), 30000);
        ASSERT_FALSE(preview.isEmpty()) << "Alt+T did not bring up the preview; " << whereTheKeysGo().toStdString();
        EXPECT_EQ(waitForActive(preview), preview);
        // Wholly on the screen, its title bar and close box too.
        const QRect frame = framed(preview);
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(frame))
            << "the preview stands at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        keys(QString::fromLatin1(close));
        ASSERT_TRUE(waitForNoWindow(QStringLiteral("^Zostava$"), 30000)) << close << " did not close the preview";
        EXPECT_EQ(waitForActive(shell), shell) << whereTheKeysGo().toStdString();
        keys(QStringLiteral("alt+v"));
        const QString question = waitForWindow(QStringLiteral("maz OBJEDN"), 10000);
        ASSERT_FALSE(question.isEmpty()) << "the keys went nowhere after the preview; " << whereTheKeysGo().toStdString();
        keys(QStringLiteral("Escape"));
        ASSERT_TRUE(waitForNoWindow(QStringLiteral("maz OBJEDN")));
        EXPECT_EQ(waitForActive(shell), shell);
    }
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

// "Tlač objednávky" underlines "á", a letter of its own key on the clerk's keyboard: Alt+á
// prints the register's order, and the box that says where the document was saved comes.
TEST_F(WindowManagerDesktop, AltAacutePrintsTheOrder)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    keys(QStringLiteral("alt+aacute"));
    const QString saved = waitForWindow(QStringLiteral("^Dokument je ulo"), 60000);
    ASSERT_FALSE(saved.isEmpty()) << "Alt+á did not print the order; " << whereTheKeysGo().toStdString();
    EXPECT_EQ(waitForActive(saved), saved);
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(QStringLiteral("^Dokument je ulo")));
    EXPECT_EQ(waitForActive(shell), shell);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

TEST_F(WindowManagerDesktop, KeysReachTheOrderFormAndThePickerWhenTheirDialogsClose)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";

    // Nová (Alt+N): a new order in the shell, with the keyboard in the supplier's number; a
    // number typed and left: the address book's picker comes up with the keyboard.
    const QString adresy = QStringLiteral("^ADRESY$");
    QString picker;
    ASSERT_NO_FATAL_FAILURE(
        newOrderUpToThePicker(shell, QStringLiteral("1"), "the number typed did not reach the order form", picker));

    // "Nové IČO, RČ" (Alt+N) opens the partner dialog, which the window manager's close
    // (Alt+F4) ends. Its controls keep their places, so its frame has no resize strip below.
    opensAndClosesTwice(QStringLiteral("alt+n"), QStringLiteral("^Nový partner$"), QStringLiteral("alt+F4"),
                        picker, true);

    // "Opusti" (Alt+O) closes the picker, and the order form has the keys again: "Návrat"
    // (Alt+N) asks before it leaves without saving; Escape answers No.
    keys(QStringLiteral("alt+o"));
    ASSERT_TRUE(waitForNoWindow(adresy)) << "Alt+O did not reach the picker";
    EXPECT_EQ(waitForActive(shell), shell);
    opensAndClosesTwice(QStringLiteral("alt+n"), QStringLiteral("^Varovanie$"), QStringLiteral("Escape"), shell);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

TEST_F(WindowManagerDesktop, KeyboardAfterSaveReachesTheNextOrderAndTheRegister)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    const qlonglong before = number(QStringLiteral("select count(*) from ") + orders());
    ASSERT_GT(before, 1);

    // A new order on the first budget line: O&K saves, and the budget check's dialog takes Enter.
    newOrderOnTheFirstBudgetLine(shell);
    if (HasFatalFailure())
        return;
    const QString adresy = QStringLiteral("^ADRESY$");
    keys(QStringLiteral("alt+k"));
    const QString kontrola = QStringLiteral("^Kontrola v rozpo");
    const QString check = waitForWindow(kontrola, 10000);
    ASSERT_FALSE(check.isEmpty()) << "O&K did not save the order";
    EXPECT_EQ(waitForActive(check), check);
    EXPECT_EQ(stripBelow(check), 0) << "the budget check has a strip under its bottom edge";
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(kontrola)) << "Enter did not reach the budget check";
    QDeadlineTimer saved(10000);
    while (number(QStringLiteral("select count(*) from ") + orders()) != before + 1 && !saved.hasExpired())
        QThread::msleep(200);
    ASSERT_EQ(number(QStringLiteral("select count(*) from ") + orders()), before + 1) << "the order was not saved";
    const qlonglong savedNumber = number(QStringLiteral("select max(cislo) from ") + orders());
    // The refresh after the save showed and hid its wait window.
    QThread::msleep(2000);
    EXPECT_EQ(waitForActive(shell), shell) << "the keyboard did not come back to the program after the save";

    // The next new order takes the keys: a number typed and left brings the picker up, which
    // Alt+O closes; "Návrat" (Alt+N) asks before it leaves what was typed.
    QString again;
    ASSERT_NO_FATAL_FAILURE(newOrderUpToThePicker(shell, QStringLiteral("1"),
                                                  "after the save, the number typed did not reach the next order", again));
    keys(QStringLiteral("alt+o"));
    ASSERT_TRUE(waitForNoWindow(adresy)) << "Alt+O did not reach the picker";
    EXPECT_EQ(waitForActive(shell), shell);
    // Enter answers "Nie" and the form stays; "Áno" (Alt+Á) leaves.
    enterKeepsThenYesGoes(QStringLiteral("alt+n"), QStringLiteral("^Varovanie$"), shell);

    // The register stands on the saved order, its last row; Up moves to the row before, and
    // "Výmaz" (Alt+V) asks: Enter answers "Nie" and deletes nothing, "Áno" (Alt+Á) deletes
    // that one, not the saved order.
    keys(QStringLiteral("Up"));
    QThread::msleep(500);
    enterKeepsThenYesGoes(QStringLiteral("alt+v"), QStringLiteral("maz OBJEDN"), shell);
    QDeadlineTimer deleted(10000);
    while (number(QStringLiteral("select count(*) from ") + orders("_delete")) != 1 && !deleted.hasExpired())
        QThread::msleep(200);
    ASSERT_EQ(number(QStringLiteral("select count(*) from ") + orders("_delete")), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders() + QStringLiteral(" where cislo=")
                     + QString::number(savedNumber)),
              1)
        << "the arrow key did not move in the register: the saved order was deleted";
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

TEST_F(WindowManagerDesktop, KeyboardAfterTakeoverSavesTheFormsOrderOnceAndCopiesNothing)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    const qlonglong before = number(QStringLiteral("select count(*) from ") + orders());
    ASSERT_GT(before, 1);

    // "Zmena" (Alt+E) opens the register's order; meanwhile another workstation changes the
    // delivery term of every order, that one's too.
    keys(QStringLiteral("alt+e"));
    QThread::msleep(2000);
    ASSERT_EQ(waitForActive(shell), shell);
    ASSERT_TRUE(exec(QStringLiteral("update ") + orders() + QStringLiteral(" set DodLehota='do 30 dní'")));

    // O&K (Alt+K) is refused with the question whether to take the stored order over; Enter
    // takes it, and the form has the keys again.
    keys(QStringLiteral("alt+k"));
    const QString otazka = waitForWindow(QStringLiteral("^Upozornenie$"), 10000);
    ASSERT_FALSE(otazka.isEmpty()) << "Alt+K did not reach the order form";
    EXPECT_EQ(waitForActive(otazka), otazka);
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(QStringLiteral("^Upozornenie$")));
    QThread::msleep(1000);
    EXPECT_EQ(waitForActive(shell), shell);

    // The clerk's next keys: Alt+K saves the form's order (the budget check's dialog comes,
    // not the register's copy question), Enter closes the dialog.
    keys(QStringLiteral("alt+k"));
    const QString kontrola = QStringLiteral("^Kontrola v rozpo");
    const QString check = waitForWindow(kontrola, 10000);
    EXPECT_TRUE(waitForWindow(QStringLiteral("pia objedn"), 500).isEmpty()) << "Alt+K reached the register's copy";
    ASSERT_FALSE(check.isEmpty()) << "Alt+K after the take-over did not save the order";
    EXPECT_EQ(waitForActive(check), check);
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(kontrola)) << "Enter did not reach the budget check";
    QThread::msleep(2000);
    EXPECT_EQ(waitForActive(shell), shell);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders()), before) << "an order was copied";

    // The form closed with the save: the register has the keys ("Výmaz", Alt+V, asks; Escape
    // answers No).
    keys(QStringLiteral("alt+v"));
    const QString vymaz = waitForWindow(QStringLiteral("maz OBJEDN"), 10000);
    ASSERT_FALSE(vymaz.isEmpty()) << "the order form stayed open after the save";
    keys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForNoWindow(QStringLiteral("maz OBJEDN")));
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders()), before);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders() + QStringLiteral(" where DodLehota='do 30 dní'")),
              before)
        << "the other workstation's change was not kept";
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

// A delete that waits for another workstation's lock, stopped by the key: the wait window
// comes up over the clerk's window with the keyboard, the key stops the wait, one box says so,
// and nothing is deleted, nor once the other workstation has ended.
void WindowManagerDesktop::deleteWaitsAndStopsBy(const QString &stop)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    const qlonglong before = number(QStringLiteral("select count(*) from ") + orders());
    const qlonglong deletedBefore = number(QStringLiteral("select count(*) from ") + orders("_delete"));
    ASSERT_GT(before, 1);

    // Another workstation's change of an order, pending: it holds the office database's
    // write lock until it ends.
    sql::ConnectionSettings settings = officedata::systemSettings(folder_.path());
    settings.instance = QStringLiteral("another workstation");
    sql::Connection other(settings);
    ASSERT_TRUE(other.connect() && other.setAutoCommit(false)) << other.lastError().text().toStdString();
    sql::Statement hold(other, QStringLiteral("update ") + orders() + QStringLiteral(" set pozn=pozn where cislo=1"));
    ASSERT_TRUE(hold.execute()) << hold.errorInfo().text().toStdString();

    // "Výmaz" (Alt+V) asks, "Áno" (Alt+Á) deletes: the delete waits, and the wait window
    // comes up in the middle of the clerk's window, with the keyboard and without a strip
    // under its bottom edge.
    keys(QStringLiteral("alt+v"));
    const QString question = waitForWindow(QStringLiteral("maz OBJEDN"), 10000);
    ASSERT_FALSE(question.isEmpty()) << "Alt+V did not reach the register";
    EXPECT_EQ(waitForActive(question), question);
    keys(QStringLiteral("alt+aacute"));
    const QString name = QStringLiteral("^Čakanie na databázu$");
    const QString wait = waitForWindow(name, 15000);
    ASSERT_FALSE(wait.isEmpty()) << "no wait window while the delete waited; " << whereTheKeysGo().toStdString();
    EXPECT_EQ(waitForActive(wait), wait) << "the wait window did not get the keyboard";
    EXPECT_EQ(stripBelow(wait), 0) << "the wait window has a strip under its bottom edge";
    const auto [x, y] = middle(wait);
    const auto [shellX, shellY] = middle(shell);
    ASSERT_GE(x, 0);
    ASSERT_GE(shellX, 0);
    // The window manager's title bar stands above the window: the middles differ by about its height.
    EXPECT_LE(std::abs(x - shellX), 40) << x << " " << shellX;
    EXPECT_LE(std::abs(y - shellY), 40) << y << " " << shellY;

    // The key presses "Zastaviť" and stops the wait: the window goes, one box says the delete
    // was stopped, Enter closes it and the keyboard is back with the register.
    keys(stop);
    ASSERT_TRUE(waitForNoWindow(name)) << stop.toStdString() << " did not stop the wait; " << whereTheKeysGo().toStdString();
    const QString stopped = waitForWindow(QStringLiteral("^Zápis zastavený$"), 10000);
    ASSERT_FALSE(stopped.isEmpty()) << "no box said that the delete was stopped; " << whereTheKeysGo().toStdString();
    EXPECT_EQ(waitForActive(stopped), stopped);
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(QStringLiteral("^Zápis zastavený$"))) << "Enter did not reach the box";
    QThread::msleep(1000);
    EXPECT_EQ(waitForActive(shell), shell);
    EXPECT_TRUE(waitForWindow(QStringLiteral("zastaven|Chyba|Upozornenie"), 1000).isEmpty()) << "a second box came";

    // Nothing was deleted, nor is once the other workstation has ended.
    other.rollback();
    QThread::msleep(1000);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders()), before);
    EXPECT_EQ(number(QStringLiteral("select count(*) from ") + orders("_delete")), deletedBefore);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}

// Enter presses "Zastaviť", the wait window's default button.
TEST_F(WindowManagerDesktop, ADeleteThatWaitsForAnotherWorkstationShowsTheWaitWindowAndStopsByKeyboard)
{
    deleteWaitsAndStopsBy(QStringLiteral("Return"));
}

// Alt+Z, the letter "Zastaviť" underlines, stops the wait while it lasts.
TEST_F(WindowManagerDesktop, AltZStopsADeleteThatWaitsForAnotherWorkstation)
{
    deleteWaitsAndStopsBy(QStringLiteral("alt+z"));
}

// Escape, the way out of every window, stops the wait too.
TEST_F(WindowManagerDesktop, EscapeStopsADatabaseWait)
{
    deleteWaitsAndStopsBy(QStringLiteral("Escape"));
}

// An amount the field refuses is selected when the keys come back after the box, so that what
// the clerk types next replaces it: "1 00" typed as the first line's unit price and left by
// Tab is refused (a blank separates thousands only before a group of three digits), Enter
// closes the box, and "100" typed then is the price, not "1 00100", which the field would
// refuse again. The saved order's line holds 100 for a unit, 200 for its two units.
TEST_F(WindowManagerDesktop, ARefusedAmountIsReplacedByWhatIsTypedNext)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";
    const qlonglong before = number(QStringLiteral("select count(*) from ") + orders());
    ASSERT_GT(before, 1);
    // Text typed, then Tab, each key given time to move the keys on.
    const auto type = [this](const char *text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QString::fromLatin1(text)});
    };
    const auto tab = [this](int times = 1) {
        for (int i = 0; i < times; ++i) {
            keys(QStringLiteral("Tab"));
            QThread::msleep(300);
        }
    };

    // A new order on the first budget line: Tab goes on past the issue date, the check boxes,
    // the publication date and the first line's subject, quantity and unit to its unit price.
    newOrderOnTheFirstBudgetLine(shell);
    if (HasFatalFailure())
        return;
    tab(7);

    // The refused amount: a box says why, Enter closes it and the keys are back in the form.
    type("1 00");
    tab();
    const QString chyba = QStringLiteral("^Chyba$");
    const QString box = waitForWindow(chyba, 10000);
    ASSERT_FALSE(box.isEmpty()) << "\"1 00\" was not refused; " << whereTheKeysGo().toStdString();
    EXPECT_EQ(waitForActive(box), box);
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(chyba)) << "Enter did not reach the box";
    QThread::msleep(1000);
    EXPECT_EQ(waitForActive(shell), shell) << whereTheKeysGo().toStdString();

    // The amount typed again replaces the refused one and is taken: no second box.
    type("100");
    tab();
    ASSERT_TRUE(waitForWindow(chyba, 3000).isEmpty())
        << "the amount typed again was refused: it was added to the refused one";

    // O&K (Alt+K) saves; the budget check's dialog takes Enter.
    keys(QStringLiteral("alt+k"));
    const QString kontrola = QStringLiteral("^Kontrola v rozpo");
    const QString check = waitForWindow(kontrola, 10000);
    ASSERT_FALSE(check.isEmpty()) << "O&K did not save the order; " << whereTheKeysGo().toStdString();
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForNoWindow(kontrola)) << "Enter did not reach the budget check";
    QDeadlineTimer saved(10000);
    while (number(QStringLiteral("select count(*) from ") + orders()) != before + 1 && !saved.hasExpired())
        QThread::msleep(200);
    ASSERT_EQ(number(QStringLiteral("select count(*) from ") + orders()), before + 1) << "the order was not saved";
    const QString row = QStringLiteral(" from ") + orders() + QStringLiteral(" where cislo=(select max(cislo) from ")
                        + orders() + u')';
    EXPECT_EQ(value(QStringLiteral("select jcena1") + row).value_or(QVariant()).toDouble(), 100.0);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}
