/*
 * Everything that waits for the user passes through the three public calls of the base class,
 * which run the shared hook first and then the virtual method of the presenter in place. The Qt
 * versions block until the user has answered; after a message box or a dialog they also give the
 * keyboard back to the window that had it. The free functions at the end look the presenter up on
 * each call, so a replacement takes effect from the next question on.
 */
#include "presenter.h"

#include "window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace gui {

Presenter::~Presenter() = default;

static QMessageBox::StandardButton toQt(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

std::unique_ptr<QMessageBox> QtPresenter::buildMessageBox(const MessageBox &box)
{
    // The parent is the owner's top-level window, so a control inside a window may be passed as
    // owner.
    auto mb = std::make_unique<QMessageBox>(box.owner ? box.owner->window() : nullptr);
    mb->setWindowTitle(box.caption);
    mb->setText(box.text);
    switch (box.icon) {
    case Icon::None: mb->setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: mb->setIcon(QMessageBox::Information); break;
    case Icon::Warning: mb->setIcon(QMessageBox::Warning); break;
    case Icon::Error: mb->setIcon(QMessageBox::Critical); break;
    case Icon::Question: mb->setIcon(QMessageBox::Question); break;
    }
    switch (box.buttons) {
    case Buttons::Ok: mb->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: mb->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: mb->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        mb->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The lookup works only once the standard buttons are set. A default that is not among them
    // (Ok on a Yes/No box) finds no button, and the choice is left to Qt.
    if (QAbstractButton *b = mb->button(toQt(box.defaultButton)))
        mb->setDefaultButton(static_cast<QPushButton *>(b));
    if (QAbstractButton *y = mb->button(QMessageBox::Yes))
        y->setText(QStringLiteral("&Áno"));
    if (QAbstractButton *n = mb->button(QMessageBox::No))
        n->setText(QStringLiteral("&Nie"));
    if (QAbstractButton *c = mb->button(QMessageBox::Cancel))
        c->setText(QStringLiteral("&Zrušiť"));
    // A short text would make the box narrower than its caption, and the title bar would
    // cut it; a spanning spacer keeps the box as wide as the caption with the title bar's
    // own buttons.
    const int captionWidth = titleBarWidth(box.caption);
    // The spacer gets a row of its own below the last one and spans all columns, so it widens the
    // box without moving what is already laid out. The grid owns it.
    if (auto *grid = qobject_cast<QGridLayout *>(mb->layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return mb;
}

Answer QtPresenter::showBox(const MessageBox &box)
{
    const std::unique_ptr<QMessageBox> mb = buildMessageBox(box);
    // Taken before exec, while the box is not yet the active window; the pointer turns null if
    // that window is destroyed during the wait.
    const QPointer<QWidget> before = QApplication::activeWindow();
    const int answer = mb->exec();
    mb->hide();
    returnKeyboard(before, box.owner);
    switch (answer) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result counts as Ok where the box has an Ok button and as Cancel on the Yes/No
    // kinds, so askYesNo reads it as false.
    default: return box.buttons == Buttons::Ok ? Answer::Ok : (box.buttons == Buttons::OkCancel ? Answer::Ok : Answer::Cancel);
    }
}

int QtPresenter::showModal(DialogWindow &dialog)
{
    dialog.beginRun();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // The dialog may already be active here. It must not be remembered as the window to return to,
    // so null is kept and its parent serves instead.
    const QPointer<QWidget> before = QApplication::activeWindow() != &dialog ? QApplication::activeWindow() : nullptr;
    dialog.takeKeyboard();
    dialog.waitForEnd();
    // The keys go back to the window that had them before, or to the one that opened the
    // dialog, never to the dialog that is gone.
    returnKeyboard(before, dialog.parentWidget());
    return dialog.result();
}

QStringList QtPresenter::showPicker(FilePick what, const FileDialog &d)
{
    QString chosen;
    switch (what) {
    case FilePick::Open:
        chosen = QFileDialog::getOpenFileName(d.owner, d.caption, d.directory, d.filter);
        break;
    case FilePick::OpenMany:
        return QFileDialog::getOpenFileNames(d.owner, d.caption, d.directory, d.filter);
    case FilePick::Save: {
        QString dir = d.directory;
        // The save picker takes folder and suggested name as one path: "docs" and "a.pdf" give
        // "docs/a.pdf", and without a folder the name stands alone.
        if (!d.fileName.isEmpty())
            dir = dir.isEmpty() ? d.fileName : dir + u'/' + d.fileName;
        chosen = QFileDialog::getSaveFileName(d.owner, d.caption, dir, d.filter);
        break;
    }
    case FilePick::Folder:
        chosen = QFileDialog::getExistingDirectory(d.owner, d.caption, d.directory);
        break;
    }
    // A cancelled picker gives an empty string, turned into an empty list so that callers test one
    // thing for every kind.
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

static Presenter *g_presenter = nullptr;

static std::function<void()> &beforeWaiting()
{
    // Built on first use, so the hook can be set even while other statics are being initialised.
    static std::function<void()> hook;
    return hook;
}

void setBeforeWaitingOnUser(std::function<void()> hook) { beforeWaiting() = std::move(hook); }

// The hook before the user is waited on; a box the hook itself shows does not call it again.
static void beforeWaitingOnUser()
{
    static bool running = false;
    if (running || !beforeWaiting())
        return;
    running = true;
    beforeWaiting()();
    running = false;
}

// Not virtual, like runModal and pick: a presenter overrides only the showing and cannot leave out
// the hook.
Answer Presenter::messageBox(const MessageBox &box)
{
    beforeWaitingOnUser();
    return showBox(box);
}

int Presenter::runModal(DialogWindow &dialog)
{
    beforeWaitingOnUser();
    return showModal(dialog);
}

QStringList Presenter::pick(FilePick what, const FileDialog &dialog)
{
    beforeWaitingOnUser();
    return showPicker(what, dialog);
}

Presenter &presenter()
{
    static QtPresenter qt;
    return g_presenter ? *g_presenter : qt;
}

// The caller keeps the presenter alive until another one or nullptr is set.
void setPresenter(Presenter *p) { g_presenter = p; }

Answer messageBox(const QString &text, const QString &caption, Icon icon, Buttons buttons, Answer defaultButton,
                  QWidget *owner)
{
    // The struct takes the caption first, the parameters the text first; both are strings, so a
    // swap would still compile.
    return presenter().messageBox(MessageBox{caption, text, icon, buttons, defaultButton, owner});
}

bool askYesNo(const QString &text, const QString &caption, Answer defaultButton, QWidget *owner)
{
    return presenter().messageBox(MessageBox{caption, text, Icon::Question, Buttons::YesNo, defaultButton, owner})
           == Answer::Yes;
}

} // namespace gui
