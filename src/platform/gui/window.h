#pragma once

#include "control.h"
#include "control_spec.h"
#include "dispatcher.h"
#include "font.h"
#include "screen_placement.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <span>

class QScreen;
class QScrollArea;
class QStackedLayout;

namespace sql {
class Select;
}
class QMdiSubWindow;

namespace gui {

class Browse;
class DataServer;
class Menu;
class ShellWindow;
class StatusLine;
class ToolBar;
struct MenuItemSpec;
struct ToolBarSpec;

// Where a window appears.
enum class Placement {
    Auto,        // an MDI child when the owner is the shell, else a top-level window
    MdiChild,    // a child of the shell's MDI area
    TopLevel,    // a window of its own (owned by its owner)
    Placeholder, // inside the owner, in the place and size of one of its controls
};

// The base of every window of the system: a form of controls created from a control table
// (dialog units of the window's dialog font), handlers by name, menu, toolbar, accelerators,
// context menu, anchoring and "Enter moves to the next control".
//
//   class W_ZAKL : public gui::DataWindow {
//   public:
//       explicit W_ZAKL(gui::ShellWindow *owner) : DataWindow(owner, "W_ZAKL", {758, 313}) {
//           createControls(controls);
//           on("BTNNOVY", &W_ZAKL::BTNNOVY);
//       }
//       static const gui::ControlSpec controls[];
//       void BTNNOVY();
//   };
class Window : public QWidget, public Dispatcher
{
    Q_OBJECT
public:
    // owner: the owning window (nullptr for none); shell: the shell when the owner is the
    // shell. sizeDu: the size of the window's form in dialog units.
    Window(QWidget *owner, const QString &name, QSize sizeDu, const FontSpec &dialogFont = {},
           Placement placement = Placement::Auto, int placeholderId = 0);
    ~Window() override;

    const QString &name() const { return name_; }
    QWidget *owner() const { return owner_; }
    Window *ownerWindow() const;
    Placement placement() const { return placement_; }

    // Controls.
    void createControls(std::span<const ControlSpec> specs);
    Control *createControl(const ControlSpec &spec);
    Control *control(const QString &name) const;  // nullptr when there is none
    Control *control(int id) const;
    Control &operator[](const QString &name) const; // a dummy hidden control when missing
    QList<Control *> allControls() const { return ordered_; }
    // The order the Tab key walks the window where the ids do not give it: the names of its
    // controls as the clerk reads the window, rows from the top and each row from the left (a
    // placeholder stands for the window placed in it); a control the list leaves out follows
    // them by its id.
    void setTabSequence(std::span<const char *const> names);
    void setTabSequence(const QStringList &names);
    // The controls in the order the Tab key walks them.
    QList<Control *> controlsInTabOrder() const;

    // Caption, place and size.
    QString caption() const;
    void setCaption(const QString &caption);
    const DialogUnits &dialogUnits() const { return du_; }
    QFont dialogFont() const { return dialogFont_; }
    QSize designSize() const { return designSize_; }
    void setMinimumSizeDu(int widthDu, int heightDu);
    void useDesignSizeAsMinimum();
    // Moves the window (its MDI frame for an MDI child) to x, y in pixels of its parent.
    void moveTo(int x, int y);
    void setAnchor(Options anchor) { anchor_ = anchor; } // for a placeholder child
    // A placeholder child placed by the owner's dialog units, for an owner whose table
    // leaves the placeholder control out.
    void placeAtDu(const DuRect &rectInOwner);
    Options anchor() const { return anchor_; }
    void setBackground(const Color &color);

    // Showing and closing. An MDI child appears in the shell, inside its area; a top-level
    // window is shown modeless, wholly on the screen of the clerk's window (keepOnScreen).
    // Either takes the keyboard at once: it becomes the active window and its focus control
    // (the first one that takes focus, unless the window chose one) gets the keys. close()
    // ends it (for a dialog see DialogWindow::endDialog).
    virtual void showWindow();
    // Shows a top-level window (a notice or wait window) active and with the focus; when it
    // is hidden again, the window that was active before its first showing gets the keyboard
    // back (see returnKeyboard). Showing it again while it is up keeps that window.
    void showActive();
    // Makes the window active and gives the keys to its focus control (see showWindow);
    // the presenters call it for a modal dialog they show.
    void takeKeyboard();
    // Brings a window that is about to open wholly into the room the clerk sees: a child
    // window into the shell's area (one wider than the area at its left edge), a window of its
    // own onto the screen of the clerk's window (placed over the middle of that window when
    // the program has not placed it), where one larger than the screen is made as large as
    // the screen, its form keeping the size it is drawn for and scrolling (see
    // isFormScrolled). A window of its own already shown stays where it stands.
    void keepOnScreen();
    // Whether the form stands in a scroll area, the window having less room than it is drawn for.
    bool isFormScrolled() const { return scroll_ != nullptr; }
    void showMaximizedWindow();
    void closeWindow();
    // Whether the window may close, asked as its close asks (queryClose): true, and its
    // close that follows asks no more; keepOpen() after it, when the close does not come,
    // makes a later close ask again.
    bool askToClose();
    void keepOpen() { closing_ = false; }
    QMdiSubWindow *mdiFrame() const { return mdiFrame_; }

    // Keyboard. Enter on a focused push button presses it; Enter elsewhere moves to the
    // next control when enterMovesToNext is on, else presses the default button (option
    // DefaultButton), which also takes Enter from the last control before the buttons.
    // Escape presses the button with option CancelButton.
    void setEnterMovesToNext(bool on) { enterMovesToNext_ = on; }
    // Escape in a window without such a button runs this command of its menu (a form's way
    // out, which asks before it leaves what was typed); a dialog without either closes as
    // its close box does.
    void setEscapeCommand(int id) { escapeCommand_ = id; }
    int escapeCommand() const { return escapeCommand_; }
    bool enterMovesToNext() const { return enterMovesToNext_; }

    // Menu, toolbar, accelerators, context menu (from tables; see menu.h).
    Menu *setMenu(std::span<const MenuItemSpec> items);
    Menu *menu() const { return menu_; }
    ToolBar *setToolBar(std::span<const ToolBarSpec> buttons);
    ToolBar *toolBar() const { return toolBar_; }
    Menu *setContextMenu(std::span<const MenuItemSpec> items);
    Menu *contextMenu() const { return contextMenu_; }
    // An accelerator table: rows with an id, a method and a key (captions are ignored).
    Menu *setAccelerators(std::span<const MenuItemSpec> keys);
    Menu *accelerators() const { return accelerators_; }
    // Enables or disables a command's menu item, toolbar button and accelerator together.
    void enableCommand(int id, bool enabled = true);
    void disableCommand(int id) { enableCommand(id, false); }
    bool isCommandEnabled(int id) const;
    // Runs the command of that id as if chosen from the menu; false when nobody handles it.
    bool runCommand(int id);

    // A status bar at the window's bottom edge.
    StatusLine *statusBar();

    Dispatcher *commandOwner() const override;

    // Raised by the controls.
    void controlClicked(Control *control);
    void comboSelected(Control *control);
    void controlEvent(Control *control, const QString &handlerName, const QString &item = {},
                      bool expanded = false);
    void applyAnchors();

    QWidget *form() const { return form_; }

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QStackedLayout *stack() const { return stack_; }
    // The page of the stack that shows the form: the form, or the scroll area it stands in.
    QWidget *formPage() const;
    // Brings the window wholly onto the screen as keepOnScreen does; centre: over the middle
    // of the clerk's window even where the program has placed it.
    void placeOnScreen(bool centre);
    virtual bool queryClose() { return true; }
    // An event raised by the control: its name, id and value, and this window.
    Event eventOf(Control *control);

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    Control *buttonWith(Option option) const;
    bool pressButton(Control *button);
    bool handleKey(QKeyEvent *event, Control *focused);
    Control *controlOf(QWidget *w) const;
    void finishRadioGroups();
    void attachActions();
    void fitInto(QSize room);
    void scrollForm();

    QString name_;
    QPointer<QWidget> owner_;
    Placement placement_;
    int placeholderId_ = 0;
    QFont dialogFont_;
    DialogUnits du_;
    QSize designSize_;
    QWidget *form_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QHash<QString, Control *> byName_;
    QHash<int, Control *> byId_;
    QList<Control *> ordered_;
    QHash<QWidget *, Control *> byWidget_;
    Options anchor_ = NoOption;
    QRect placeholderGeometry_;
    QSize ownerDesignSize_;
    bool enterMovesToNext_ = false;
    int escapeCommand_ = 0;
    QStringList tabSequence_;
    bool refusingDate_ = false;
    // A field left for the way out with a text it refuses, checked when the focus goes on.
    QPointer<QWidget> uncheckedField_;
    Menu *menu_ = nullptr;
    ToolBar *toolBar_ = nullptr;
    Menu *contextMenu_ = nullptr;
    Menu *accelerators_ = nullptr;
    StatusLine *statusBar_ = nullptr;
    QPointer<QMdiSubWindow> mdiFrame_;
    QString caption_;
    bool closing_ = false;
    QPointer<QWidget> activeBefore_; // the window to hand the keyboard back to on hide
    bool shownActive_ = false;       // shown by showActive and not hidden since

    friend class ShellWindow;
};

// How wide a window must be for the title bar to show the whole caption beside its own
// buttons.
int titleBarWidth(const QString &caption);

// Hands the keyboard back once a window that had it went (a modal dialog ended, a wait or
// notice window was hidden): to `preferred` when it is still shown, else to the window that
// owns it, or the one that owns that, the first of them shown; without any, to `owner`'s
// window in the same way. Never to a hidden window. The window chosen becomes the active one
// unless another shown window already is, and its keys go to the control that had them, or
// in the shell to the active child window's.
void returnKeyboard(QWidget *preferred, QWidget *owner = nullptr);


// A data server a data window can be attached to: the values of its current row by
// field name (the browse's select object, see browse.h).
class DataServer
{
public:
    virtual ~DataServer();
    virtual bool hasField(const QString &name) const = 0;
    virtual QVariant fieldGet(const QString &name) const = 0;
    virtual bool fieldPut(const QString &name, const QVariant &value)
    {
        Q_UNUSED(name);
        Q_UNUSED(value);
        return false;
    }
};

// A window with a form view and a browse view over a data server, whose fields are read
// and written by name: from the server's current row when it has the field, else from the
// control of that name.
class DataWindow : public Window
{
    Q_OBJECT
public:
    using Window::Window;
    ~DataWindow() override;

    void use(DataServer *server);
    // Attaches a select object: it becomes the server of the window's fields and the rows
    // of its browse (nullptr detaches both).
    void useSelect(sql::Select *select);
    DataServer *server() const { return server_; }
    QVariant fieldGet(const QString &name) const;
    QVariant fieldPut(const QString &name, const QVariant &value);

    void viewAsForm();
    void viewAsBrowse();
    bool isBrowseView() const;
    Browse *browser(); // created on first use

private:
    DataServer *server_ = nullptr;
    std::unique_ptr<DataServer> ownServer_;
    Browse *browse_ = nullptr;
};

// A modal dialog window: showModal() returns when the dialog ends, with the result given
// to endDialog (0 when it was closed otherwise). The modal run goes through the presenter,
// so tests drive dialogs with a callback.
class DialogWindow : public DataWindow
{
    Q_OBJECT
public:
    DialogWindow(QWidget *owner, const QString &name, QSize sizeDu, const FontSpec &dialogFont = {});

    int showModal();
    void endDialog(int result = 0);
    int result() const { return result_; }
    bool isRunning() const { return running_; }

    // Used by presenters.
    void beginRun();
    void waitForEnd();

Q_SIGNALS:
    void ended(int result);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int result_ = 0;
    bool running_ = false;
    bool ended_ = false;
};

} // namespace gui
