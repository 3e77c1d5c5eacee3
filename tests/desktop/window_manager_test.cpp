// The real program on the demo office under a virtual X server with a window manager, driven
// from outside with the real keyboard and mouse events of the X test extension: what a clerk
// sees of the keyboard focus when dialogs come and go (the register's question, the order
// form's supplier picker and the partner dialog over it), which no offscreen window shows.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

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
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is not installed (the package list of ./test installs it)";
        ASSERT_TRUE(folder_.isValid());

        // A display of its own: the server picks a free number and writes it to its output.
        x_.process->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                   QStringLiteral("-screen"), QStringLiteral("0"),
                                                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                   QStringLiteral("tcp")});
        ASSERT_TRUE(x_.process->waitForStarted(5000));
        QDeadlineTimer deadline(10000);
        while (!x_.process->canReadLine() && !deadline.hasExpired())
            x_.process->waitForReadyRead(200);
        const QString number = QString::fromLatin1(x_.process->readLine()).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "the X server gave no display";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), u':' + number);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.remove(QStringLiteral("XAUTHORITY"));

        wm_.process->setProcessEnvironment(env_);
        wm_.process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm_.process->waitForStarted(5000));

        QProcess demo;
        demo.start(QStringLiteral(MAKE_DEMO_PROGRAM), {folder_.path()});
        ASSERT_TRUE(demo.waitForFinished(60000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    }

    // xdotool with the arguments; its output, empty when it failed.
    QString xdotool(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("xdotool"), args);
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
    // logs its administrator in from its file; on a new office the start tells that it made
    // the user's budget work table, Enter answers the box, and the shell comes up with the
    // keyboard. The register comes from the menu bar, with the mouse. The shell's window, empty
    // when it did not come.
    QString startWithTheRegister()
    {
        program_.process->setProcessEnvironment(env_);
        program_.process->setWorkingDirectory(folder_.path());
        program_.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.process->start(QStringLiteral(OBJEDNAVKY_PROGRAM), {});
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

    // Presses the keys (xdotool's names) with no modifier held from before.
    void keys(const QString &keys) { xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }

    // The keys bring up the window of that name with the keyboard; then `close` (keys) takes
    // it away and the keyboard is back with `below`. Twice, so the second time shows that
    // the keys reach the window below.
    void opensAndClosesTwice(const QString &open, const QString &name, const QString &close, const QString &below)
    {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            keys(open);
            const QString window = waitForWindow(name, 10000);
            ASSERT_FALSE(window.isEmpty()) << open.toStdString() << " did not reach the window below";
            EXPECT_EQ(waitForActive(window), window) << name.toStdString() << " did not get the keyboard";
            keys(close);
            ASSERT_TRUE(waitForNoWindow(name)) << close.toStdString() << " did not reach " << name.toStdString();
            EXPECT_EQ(waitForActive(below), below);
        }
    }

    QTemporaryDir folder_;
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

TEST_F(WindowManagerDesktop, KeysReachTheOrderFormAndThePickerWhenTheirDialogsClose)
{
    const QString shell = startWithTheRegister();
    ASSERT_FALSE(shell.isEmpty()) << "the program's main window did not appear";

    // Nová (Alt+N): a new order in the shell, with the keyboard in the supplier's number.
    keys(QStringLiteral("alt+n"));
    QThread::msleep(2000);
    ASSERT_EQ(waitForActive(shell), shell);
    // A number typed and left: the address book's picker comes up with the keyboard.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("1")});
    keys(QStringLiteral("Tab"));
    const QString adresy = QStringLiteral("^ADRESY$");
    const QString picker = waitForWindow(adresy, 10000);
    ASSERT_FALSE(picker.isEmpty()) << "the number typed did not reach the order form";
    EXPECT_EQ(waitForActive(picker), picker);

    // "Nové IČO, RČ" (Alt+N) opens the partner dialog, which the window manager's close
    // (Alt+F4) ends.
    opensAndClosesTwice(QStringLiteral("alt+n"), QStringLiteral("^DataDialog Caption$"), QStringLiteral("alt+F4"),
                        picker);

    // "Opusti" (Alt+O) closes the picker, and the order form has the keys again: "Návrat"
    // (Alt+N) asks before it leaves without saving; Escape answers No.
    keys(QStringLiteral("alt+o"));
    ASSERT_TRUE(waitForNoWindow(adresy)) << "Alt+O did not reach the picker";
    EXPECT_EQ(waitForActive(shell), shell);
    opensAndClosesTwice(QStringLiteral("alt+n"), QStringLiteral("^Varovanie$"), QStringLiteral("Escape"), shell);
    EXPECT_EQ(program_.process->state(), QProcess::Running);
}
