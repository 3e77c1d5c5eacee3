#include "window.h"

#include "browse.h"
#include "images.h"
#include "menu.h"
#include "presenter.h"
#include "screen_placement.h"
#include "shell_window.h"
#include "status_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QAbstractItemView>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QScreen>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace gui {

namespace {
// The dynamic property of a placed window naming the id of the control it stands in.
constexpr const char *placeholderProperty = "placeholderId";
} // namespace

DataServer::~DataServer() = default;

namespace {
// The surface the controls stand on; it asks for the size the control table was made for.
class FormSurface : public QWidget
{
public:
    explicit FormSurface(QSize design) : design_(design) {}
    QSize sizeHint() const override { return design_; }

private:
    QSize design_;
};

} // namespace

Window::Window(QWidget *owner, const QString &name, QSize sizeDu, const FontSpec &dialogFont, Placement placement,
               int placeholderId)
    : QWidget(nullptr), name_(name), owner_(owner), placement_(placement), placeholderId_(placeholderId)
{
    setObjectName(name);
    dialogFont_ = makeFont(dialogFont.isSet() ? dialogFont : FontSpec{"MS Shell Dlg", 8, false});
    du_ = DialogUnits(dialogFont_);
    designSize_ = du_.size(sizeDu.width(), sizeDu.height());
    setFont(dialogFont_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedLayout;
    layout->addLayout(stack_, 1);
    form_ = new FormSurface(designSize_);
    form_->setObjectName(name + QStringLiteral("_form"));
    form_->setAutoFillBackground(true);
    stack_->addWidget(form_);
    form_->resize(designSize_); // until the layout places it

    auto *shell = qobject_cast<ShellWindow *>(owner);
    if (placement_ == Placement::Auto)
        placement_ = shell ? Placement::MdiChild : Placement::TopLevel;
    if (placement_ == Placement::MdiChild && !shell)
        placement_ = Placement::TopLevel;
    if (placement_ == Placement::Placeholder && !qobject_cast<Window *>(owner))
        placement_ = Placement::TopLevel;

    switch (placement_) {
    case Placement::MdiChild:
        mdiFrame_ = shell->mdiArea()->addSubWindow(this);
        mdiFrame_->setAttribute(Qt::WA_DeleteOnClose);
        // Ctrl+F4 closes the child window in front on every desktop, as its close box does
        // (some desktops give the frame's "Close" only Ctrl+W).
        if (QMenu *menu = mdiFrame_->systemMenu())
            for (QAction *a : menu->actions())
                if (!a->shortcuts().isEmpty() && a->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close)
                    && !a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                    a->setShortcuts(a->shortcuts() << QKeySequence(Qt::CTRL | Qt::Key_F4));
        mdiFrame_->resize(mdiFrame_->sizeHint());
        break;
    case Placement::TopLevel:
        setParent(owner, Qt::Window);
        keepSizeWhileShown(this);
        break;
    case Placement::Placeholder: {
        auto *ow = static_cast<Window *>(owner);
        setParent(ow->form_);
        if (Control *c = ow->control(placeholderId))
            placeholderGeometry_ = c->designGeometry();
        else
            placeholderGeometry_ = QRect(QPoint(0, 0), designSize_);
        ownerDesignSize_ = ow->designSize_;
        setGeometry(placeholderGeometry_);
        // The control it stands in, by which the Tab key finds it (see declaredTabStops).
        setProperty(placeholderProperty, placeholderId);
        break;
    }
    case Placement::Auto: break;
    }
    resize(placement_ == Placement::Placeholder ? placeholderGeometry_.size() : designSize_);
    connect(qApp, &QApplication::focusChanged, this, &Window::onFocusChanged);
}

Window::~Window()
{
    disconnect(qApp, nullptr, this, nullptr);
    delete menu_;
    menu_ = nullptr;
    delete toolBar_;
    toolBar_ = nullptr;
    delete contextMenu_;
    contextMenu_ = nullptr;
    delete accelerators_;
    accelerators_ = nullptr;
}

Window *Window::ownerWindow() const { return qobject_cast<Window *>(owner_.data()); }

Dispatcher *Window::commandOwner() const { return dynamic_cast<Dispatcher *>(owner_.data()); }

// ---------------------------------------------------------------------------------------
// Controls

void Window::createControls(std::span<const ControlSpec> specs)
{
    std::vector<const ControlSpec *> sorted;
    for (const ControlSpec &s : specs)
        sorted.push_back(&s);
    // The tab order is the order of the ids.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->id < b->id; });
    for (const ControlSpec *s : sorted)
        createControl(*s);
    finishRadioGroups();
}

Control *Window::createControl(const ControlSpec &spec)
{
    auto *c = Control::create(this, spec, form_);
    const QString key = c->name().toUpper();
    if (!key.isEmpty())
        byName_.insert(key, c);
    if (spec.id)
        byId_.insert(spec.id, c);
    ordered_.append(c);
    QWidget *w = c->widget();
    byWidget_.insert(w, c);
    w->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    c->placeWidget();
    if (spec.kind == GroupBox || spec.kind == RadioGroup)
        w->lower();
    w->setVisible(c->isVisible());
    return c;
}

void Window::finishRadioGroups()
{
    QButtonGroup *loose = nullptr;
    for (Control *c : ordered_) {
        if (c->kind() != RadioButton)
            continue;
        auto *button = static_cast<QAbstractButton *>(c->widget());
        if (button->group())
            continue;
        Control *group = c->groupName().isEmpty() ? nullptr : control(c->groupName());
        if (group && group->kind() == RadioGroup) {
            group->addGroupButton(c);
        } else {
            if (!loose) {
                loose = new QButtonGroup(this);
                loose->setExclusive(true);
            }
            loose->addButton(button);
        }
        button->setCheckable(true);
    }
    for (Control *c : ordered_)
        if (c->kind() == GroupBox || c->kind() == RadioGroup)
            c->widget()->lower();
}

Control *Window::control(const QString &name) const { return byName_.value(name.toUpper()); }
Control *Window::control(int id) const { return byId_.value(id); }

Control &Window::operator[](const QString &name) const
{
    if (Control *c = control(name))
        return *c;
    qWarning("gui: window %s has no control %s", qPrintable(name_), qPrintable(name));
    // A hidden stand-in, so a misspelt name shows in the log instead of crashing. It lives
    // as long as the program.
    static Control *missing = nullptr;
    if (!missing) {
        auto *holder = new Window(nullptr, QStringLiteral("missing"), QSize(10, 10));
        missing = holder->createControl(ControlSpec{0, "", FixedText, "", {}, Hidden});
    }
    return *missing;
}

Control *Window::controlOf(QWidget *w) const
{
    for (; w; w = w->parentWidget()) {
        if (w == form_ || w == this)
            return nullptr;
        if (Control *c = byWidget_.value(w))
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Caption, geometry, anchoring

QString Window::caption() const { return caption_; }

int titleBarWidth(const QString &caption)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + 120;
}

void Window::setCaption(const QString &caption)
{
    caption_ = caption;
    setWindowTitle(caption);
    if (mdiFrame_)
        mdiFrame_->setWindowTitle(caption);
    // A small dialog is made as wide as its title, so the window manager does not cut it.
    if (placement_ == Placement::TopLevel && qobject_cast<DialogWindow *>(this)) {
        int room = titleBarWidth(caption);
        if (QScreen *screen = this->screen())
            room = qMin(room, screen->availableGeometry().width());
        if (maximumWidth() < room)
            setMaximumWidth(room);
        if (minimumWidth() < room)
            setMinimumWidth(room);
        if (width() < room)
            resize(room, height());
    }
}

void Window::setMinimumSizeDu(int widthDu, int heightDu)
{
    const QSize s = du_.size(widthDu, heightDu);
    setMinimumSize(s);
    if (mdiFrame_)
        mdiFrame_->setMinimumSize(mdiFrame_->sizeHint().expandedTo(s));
}

void Window::useDesignSizeAsMinimum()
{
    form_->setMinimumSize(designSize_);
    if (mdiFrame_)
        mdiFrame_->setMinimumSize(mdiFrame_->minimumSizeHint());
}

void Window::placeAtDu(const DuRect &r)
{
    Window *ow = ownerWindow();
    if (placement_ != Placement::Placeholder || !ow)
        return;
    placeholderGeometry_ = ow->dialogUnits().rect(r.x, r.y, r.width, r.height);
    ow->applyAnchors();
}

void Window::moveTo(int x, int y)
{
    if (mdiFrame_)
        mdiFrame_->move(x, y);
    else
        move(x, y);
}

void Window::setBackground(const Color &color)
{
    QPalette p = form_->palette();
    p.setColor(QPalette::Window, color.toQColor());
    form_->setPalette(p);
    for (Control *c : ordered_)
        c->applyLook();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyAnchors();
}

void Window::applyAnchors()
{
    // A window the program sizes below its design (a narrow viewer) takes its anchored
    // controls along as one that grows does, so a button anchored to the right stays in it.
    const int dx = form_->width() - designSize_.width();
    const int dy = form_->height() - designSize_.height();
    // The place of something laid out at `r` once the form has grown (or shrunk) by dx and dy.
    const auto anchored = [dx, dy](QRect r, Options o) {
        if (o & AnchorRight)
            r.translate(dx, 0);
        if (o & AnchorBottom)
            r.translate(0, dy);
        if (o & StretchWidth)
            r.setWidth(qMax(0, r.width() + dx));
        if (o & StretchHeight)
            r.setHeight(qMax(0, r.height() + dy));
        return r;
    };
    for (Control *c : ordered_) {
        if (c->widget())
            c->widget()->setGeometry(anchored(c->designGeometry(), c->options()));
    }
    for (QObject *child : form_->children()) {
        auto *w = qobject_cast<Window *>(child);
        if (w && w->placement_ == Placement::Placeholder)
            w->setGeometry(anchored(w->placeholderGeometry_, w->anchor_));
    }
}

// ---------------------------------------------------------------------------------------
// Showing and closing

void Window::showWindow()
{
    keepOnScreen();
    if (mdiFrame_) {
        mdiFrame_->show();
        mdiFrame_->raise();
        if (auto *shell = qobject_cast<ShellWindow *>(owner_.data()))
            shell->mdiArea()->setActiveSubWindow(mdiFrame_);
    } else {
        show();
        if (isWindow())
            raise();
    }
    takeKeyboard();
}

void Window::showMaximizedWindow()
{
    if (mdiFrame_) {
        mdiFrame_->showMaximized();
        if (auto *shell = qobject_cast<ShellWindow *>(owner_.data()))
            shell->mdiArea()->setActiveSubWindow(mdiFrame_);
    } else {
        showMaximized();
    }
    takeKeyboard();
}

void Window::showActive()
{
    // Only the first showing says where the keys go back: a wait window shown again by the
    // next step of the same work is already the active one.
    if (!shownActive_ || !isVisible()) {
        QWidget *active = QApplication::activeWindow();
        // A notice over a wait window gives the keys back where the wait window would.
        if (auto *up = qobject_cast<Window *>(active); up && up != this && up->isVisible() && up->activeBefore_)
            active = up->activeBefore_;
        activeBefore_ = active != this ? active : nullptr;
    }
    shownActive_ = true;
    showWindow();
    activateWindow();
    setFocus();
}

void Window::keepOnScreen() { placeOnScreen(false); }

void Window::placeOnScreen(bool centre)
{
    if (mdiFrame_)
        ScreenPlacement::intoArea(mdiFrame_);
    else
        ScreenPlacement::ontoScreen(this, owner_, centre, [this](QSize room) { fitInto(room); });
}

// The window is made no larger than `room`. A form that would get less room than it is drawn
// for keeps that size in a scroll area, so that no control is cut off or pushed over another.
void Window::fitInto(QSize room)
{
    const QSize now = size();
    if (now.width() <= room.width() && now.height() <= room.height())
        return;
    const QSize needs = sizeHint();
    if (needs.width() > room.width() || needs.height() > room.height())
        scrollForm();
    setMinimumSize(minimumSize().boundedTo(room));
    resize(now.boundedTo(room));
}

void Window::scrollForm()
{
    if (scroll_)
        return;
    const bool current = stack_->currentWidget() == form_;
    const int index = stack_->indexOf(form_);
    stack_->removeWidget(form_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(name_ + QStringLiteral("_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    // The form keeps the size it is drawn for and still grows with the window.
    form_->setMinimumSize(form_->minimumSize().expandedTo(designSize_));
    scroll_->setWidget(form_);
    form_->show();
    stack_->insertWidget(index, scroll_);
    if (current)
        stack_->setCurrentWidget(scroll_);
}

QWidget *Window::formPage() const { return scroll_ ? static_cast<QWidget *>(scroll_) : form_; }

void returnKeyboard(QWidget *preferred, QWidget *owner)
{
    QWidget *home = firstShownWindow(preferred);
    if (!home)
        home = firstShownWindow(owner);
    // A modal dialog still running keeps the keys wherever they were meant to go.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible() && modal != home
        && !modal->isAncestorOf(home))
        home = modal;
    if (!home)
        return;
    QWidget *active = QApplication::activeWindow();
    if (active && active != home && active->isVisible())
        return; // the user or the work has moved on to another shown window
    if (active != home) {
        home->activateWindow();
        // A window hidden while it was the active one leaves the program with no active
        // window, whatever the window system says. When the window system's focus is back in
        // the window already, no activation follows, and the keys would go nowhere until a
        // click: the program takes the window as the active one itself.
        const auto takeOver = [](QWidget *w) {
            if (QWindow *handle = w->windowHandle(); handle && QGuiApplication::focusWindow() == handle)
                QApplication::setActiveWindow(w);
        };
        takeOver(home);
        // The window manager answers later, and may have given the focus to none of the
        // program's windows meanwhile (the window that went had it): asked once more then.
        QTimer::singleShot(250, home, [home = QPointer<QWidget>(home), takeOver] {
            QWidget *now = QApplication::activeWindow();
            if (!home || !home->isVisible() || (now && now->isVisible()) || QApplication::activeModalWidget())
                return;
            home->activateWindow();
            takeOver(home);
        });
    }
    // The control that had the keys gets them again; in the shell, the active child window's.
    if (auto *shell = qobject_cast<ShellWindow *>(home)) {
        if (QMdiSubWindow *child = shell->mdiArea()->activeSubWindow())
            if (auto *w = qobject_cast<Window *>(child->widget())) {
                w->takeKeyboard();
                return;
            }
    }
    if (auto *w = qobject_cast<Window *>(home)) {
        w->takeKeyboard();
        return;
    }
    if (QWidget *focus = home->focusWidget(); focus && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

// The widgets the Tab key may stop at, in the order the window declares them (see
// Window::controlsInTabOrder), with a window placed in a control standing where that control
// is (its list, when it shows its list) and the pages of a tab control right after it.
void declaredTabStops(Window *w, QList<QWidget *> &out)
{
    const QList<Control *> controls = w->controlsInTabOrder();
    QList<Window *> placed;
    for (Window *child : w->form()->findChildren<Window *>(Qt::FindDirectChildrenOnly))
        if (child->placement() == Placement::Placeholder)
            placed << child;
    const auto addPlaced = [&out](Window *child) {
        if (!child->form()->isHidden()) {
            declaredTabStops(child, out);
            return;
        }
        for (QAbstractItemView *list : child->findChildren<QAbstractItemView *>(Qt::FindDirectChildrenOnly))
            if (!list->isHidden())
                out << list;
    };
    for (Control *c : controls) {
        QWidget *widget = c->widget();
        if (!widget)
            continue;
        if (c->kind() == Placeholder) {
            // A placed window stands where the control it was made for is, by the control's
            // id; one made without an id, where it lies over the control (a window grown
            // past its design size moves a stretched child's middle off the control).
            for (auto it = placed.begin(); it != placed.end();) {
                const int id = (*it)->property(placeholderProperty).toInt();
                if (id ? id == c->id()
                       : (c->designGeometry().contains((*it)->geometry().center())
                          || widget->geometry().contains((*it)->geometry().center()))) {
                    addPlaced(*it);
                    it = placed.erase(it);
                } else {
                    ++it;
                }
            }
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            // A tab control takes the keys in its row of tabs.
            out << (widget->focusProxy() ? widget->focusProxy() : widget);
            if (auto *tabs = qobject_cast<QTabWidget *>(widget))
                for (int i = 0; i < tabs->count(); ++i)
                    if (auto *page = qobject_cast<Window *>(tabs->widget(i)))
                        declaredTabStops(page, out);
        }
    }
    for (Window *child : placed)
        addPlaced(child);
}

} // namespace

void Window::setTabSequence(std::span<const char *const> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    setTabSequence(list);
}

void Window::setTabSequence(const QStringList &names)
{
    tabSequence_.clear();
    for (const QString &name : names)
        tabSequence_ << name.toUpper();
}

QList<Control *> Window::controlsInTabOrder() const
{
    QList<Control *> controls = ordered_;
    const auto rank = [this](Control *c) {
        const qsizetype i = tabSequence_.indexOf(c->name().toUpper());
        return i < 0 ? tabSequence_.size() : i;
    };
    std::stable_sort(controls.begin(), controls.end(), [&rank](Control *a, Control *b) {
        const qsizetype ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a->id() < b->id();
    });
    return controls;
}

void Window::takeKeyboard()
{
    if (placement_ == Placement::Placeholder)
        return;
    // Tab follows the table, also into the windows placed in it, which are made later.
    QList<QWidget *> stops;
    declaredTabStops(this, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    if (!isVisible())
        return;
    if (QWidget *top = window(); top->isVisible() && QApplication::activeWindow() != top)
        top->activateWindow();
    if (isAncestorOf(QApplication::focusWidget()))
        return;
    // The control the window chose before it was shown, else the first field by id (a tab
    // sequence of the window leaves the field it opens in as it was): a command button only
    // when the window has nothing else to type or choose in, so that no key pressed on
    // opening a window presses a command.
    QWidget *target = focusWidget();
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) {
        target = nullptr;
        QWidget *firstButton = nullptr;
        for (Control *c : ordered_) {
            QWidget *w = c->widget();
            if (!w || !w->isEnabled() || !w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (c->kind() == PushButton) {
                if (!firstButton)
                    firstButton = w;
                continue;
            }
            target = w;
            break;
        }
        if (!target)
            target = firstButton;
    }
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A notice or wait window that took the keyboard gives it back when it goes: to the
    // window active before its first showing, or to the window that owns that one (a dialog
    // that closed meanwhile), or to its own owner's window; never to a hidden window.
    if (!event->spontaneous() && shownActive_) {
        shownActive_ = false;
        QPointer<QWidget> before = activeBefore_;
        activeBefore_ = nullptr;
        if (QApplication::activeWindow() == this || !QApplication::activeWindow()
            || !QApplication::activeWindow()->isVisible())
            returnKeyboard(before, owner_);
        // A window manager's late "take the focus" for the notice, sent while it was shown
        // for a moment, would hand the keys to the hidden notice and leave the window below
        // without them; with its native window gone nothing can take them (the next showing
        // makes a new one).
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                destroy(true, true);
        });
    }
    activeBefore_ = nullptr;
}

void Window::closeWindow()
{
    if (mdiFrame_) {
        QPointer<ShellWindow> shell = qobject_cast<ShellWindow *>(owner_.data());
        mdiFrame_->close();
        // The keys go to the child window the shell shows next (the register a form was
        // opened from), once the closed one has gone.
        if (shell)
            QTimer::singleShot(0, shell, [shell] {
                if (shell)
                    returnKeyboard(shell);
            });
    } else {
        close();
    }
}

bool Window::askToClose()
{
    if (!closing_ && !queryClose())
        return false;
    closing_ = true;
    return true;
}

void Window::closeEvent(QCloseEvent *event)
{
    if (!closing_ && !queryClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
    Q_EMIT closed();
}

// ---------------------------------------------------------------------------------------
// Events

Event Window::eventOf(Control *c)
{
    Event e;
    e.name = c->name();
    e.id = c->id();
    e.control = c;
    e.window = this;
    e.value = c->value();
    return e;
}

void Window::controlClicked(Control *c)
{
    const Event e = eventOf(c);
    if (!dispatch(c->name(), e))
        dispatch(QStringLiteral("BUTTONCLICK"), e);
}

void Window::comboSelected(Control *c)
{
    dispatch(QStringLiteral("LISTBOXSELECT"), eventOf(c));
}

void Window::controlEvent(Control *c, const QString &handlerName, const QString &item, bool expanded)
{
    Event e = eventOf(c);
    e.item = item;
    e.expanded = expanded;
    dispatch(handlerName, e);
}

void Window::onFocusChanged(QWidget *old, QWidget *now)
{
    // A form that scrolls shows the whole control the keys go to, once it is laid out.
    if (scroll_ && now && form_->isAncestorOf(now))
        QTimer::singleShot(0, scroll_, [this, control = QPointer<QWidget>(now)] {
            if (!control || !form_->isAncestorOf(control))
                return;
            const QRect r(control->mapTo(form_, QPoint(0, 0)), control->size());
            constexpr int margin = 8;
            scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margin, r.height() / 2 + margin);
        });
    Control *oc = controlOf(old);
    Control *nc = controlOf(now);
    if (oc == nc)
        return;
    const auto isEdit = [](Control *c) { return c && (c->kind() == Edit || c->kind() == MultiLineEdit); };
    const auto isChecked = [&isEdit](Control *c) {
        return isEdit(c) && (c->fieldSpec().isDate() || (c->fieldSpec().isNumeric() && !c->isReadOnly()));
    };
    const auto isWayOut = [](Control *c) { return c && c->kind() == PushButton && (c->options() & CancelButton); };
    // A field left for the way out ("Návrat") with a text it refuses was not checked then:
    // it is checked when the focus goes on from there to anything but the field itself.
    const bool within = now && isAncestorOf(now);
    if (within && !isWayOut(nc)) {
        if (Control *waiting = controlOf(uncheckedField_); waiting && !isChecked(oc) && nc != waiting)
            oc = waiting;
        uncheckedField_ = nullptr;
    }
    // A date field does not let an impossible date go, nor a number field a text it cannot
    // read or an amount too wide for it: the box says why and the focus goes back to the
    // field, which keeps the text for correcting. Nothing else sees the text.
    // Only a move within the window is refused: a box or another window taking the focus
    // (the save's own refusal among them) leaves the field as it is, and so does the way
    // out, which leaves whatever the field holds.
    const bool checked = isChecked(oc) && within;
    if (checked && !refusingDate_) {
        const QString error = oc->validationError();
        if (!error.isEmpty()) {
            if (isWayOut(nc)) {
                uncheckedField_ = oc->widget();
                return;
            }
            refusingDate_ = true;
            messageBox(error, QStringLiteral("Chyba"), Icon::Warning, Buttons::Ok, Answer::Ok, this);
            refusingDate_ = false;
            QPointer<QWidget> field = oc->widget();
            QTimer::singleShot(0, this, [field] {
                if (!field)
                    return;
                field->setFocus(Qt::OtherFocusReason);
                // The refused text is selected, so that what the clerk types replaces it, also
                // where the window manager gives the window the keys back only after this.
                if (auto *e = qobject_cast<QLineEdit *>(field.data()))
                    e->selectAll();
            });
            return;
        }
    }
    if (isEdit(oc)) {
        const bool changed = oc->isModified();
        Event e = eventOf(oc);
        e.changed = changed;
        if (changed) {
            oc->setModified(false);
            dispatch(QStringLiteral("PREVALIDATE"), e);
            // A number typed and left within the window shows as the field shows every
            // number, in its format ("11" as "11.00"): what stands in the field is what the
            // window reads and stores. A field left empty stays empty.
            QString typed = oc->text();
            typed.remove(u' ').remove(u'.').remove(u',');
            if (checked && oc->fieldSpec().isNumeric() && !typed.isEmpty() && oc->validationError().isEmpty())
                oc->setValue(oc->value());
        }
        e.value = oc->value();
        e.gotFocus = false;
        dispatch(QStringLiteral("EDITFOCUSCHANGE"), e);
    }
    if (isEdit(nc)) {
        Event e = eventOf(nc);
        e.gotFocus = true;
        dispatch(QStringLiteral("EDITFOCUSCHANGE"), e);
    }
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's accelerators come before an edit's own keys (Ctrl+Home, Ctrl+D).
        auto *ke = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(ke->keyCombination());
        for (Menu *m : {menu_, contextMenu_, accelerators_})
            if (m)
                for (QAction *a : m->shortcutActions())
                    if (a->isEnabled() && a->shortcut() == pressed)
                        return true;
    }
    if (event->type() == QEvent::KeyPress
        && handleKey(static_cast<QKeyEvent *>(event), controlOf(qobject_cast<QWidget *>(watched))))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Window::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event, nullptr))
        QWidget::keyPressEvent(event);
}

Control *Window::buttonWith(Option option) const
{
    for (Control *c : ordered_)
        if (c->kind() == PushButton && (c->options() & option) && c->widget() && c->widget()->isEnabled()
            && c->widget()->isVisibleTo(const_cast<Window *>(this)))
            return c;
    return nullptr;
}

bool Window::pressButton(Control *button)
{
    if (!button)
        return false;
    auto *b = static_cast<QAbstractButton *>(button->widget());
    // The field being typed is left first, as a click on the button leaves it.
    b->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() && QApplication::focusWidget() != b && isActiveWindow())
        return true; // the field kept the focus: its check refused the value
    b->click();
    return true;
}

bool Window::handleKey(QKeyEvent *ke, Control *c)
{
    if (ke->modifiers() != Qt::NoModifier && ke->modifiers() != Qt::KeypadModifier)
        return false;
    if (ke->key() == Qt::Key_Escape) {
        if (auto *combo = c ? qobject_cast<QComboBox *>(c->widget()) : nullptr; combo && combo->view()->isVisible())
            return false;
        // The way out leaves whatever the fields hold: its button is pressed where the focus
        // is, without leaving the field (and so without the field's check).
        Control *wayOut = buttonWith(CancelButton);
        if (wayOut) {
            static_cast<QAbstractButton *>(wayOut->widget())->click();
            return true;
        }
        if (escapeCommand_) {
            // The window's way out when it is offered (a form whose menu is not set up yet,
            // or one that cannot be left now, takes no Escape).
            if (isCommandEnabled(escapeCommand_))
                runCommand(escapeCommand_);
            return true;
        }
        if (qobject_cast<DialogWindow *>(this)) {
            close();
            return true;
        }
        return false;
    }
    // The arrow keys do not walk along the command buttons: a clerk who reaches for the list
    // with them would otherwise stand on "Výmaz" two presses later.
    if (c && c->kind() == PushButton
        && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Left
            || ke->key() == Qt::Key_Right))
        return true;
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return false;
    if (c && c->kind() == PushButton) {
        static_cast<QAbstractButton *>(c->widget())->click();
        return true;
    }
    const bool keepsEnter = c
                            && ((c->kind() == MultiLineEdit && (c->options() & WantReturn)) || c->kind() == ListView
                                || c->kind() == TreeView);
    if (keepsEnter)
        return false;
    if (auto *combo = c ? qobject_cast<QComboBox *>(c->widget()) : nullptr; combo && combo->view()->isVisible())
        return false;
    Control *defaultButton = buttonWith(DefaultButton);
    if (enterMovesToNext_ && c) {
        // From the last field before the buttons, Enter is the default button's.
        QWidget *next = c->widget()->nextInFocusChain();
        while (next && next != c->widget() && !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        const bool nextIsButton = next && qobject_cast<QAbstractButton *>(next) && controlOf(next)
                                  && controlOf(next)->kind() == PushButton;
        if (!(defaultButton && nextIsButton)) {
            focusNextChild();
            return true;
        }
    }
    return pressButton(defaultButton);
}

// ---------------------------------------------------------------------------------------
// Menus

Menu *Window::setMenu(std::span<const MenuItemSpec> items)
{
    delete menu_;
    menu_ = new Menu(this, items);
    attachActions();
    if (auto *shell = qobject_cast<ShellWindow *>(owner_.data()); shell && mdiFrame_) {
        shell->refreshMenus();
    } else if (placement_ == Placement::TopLevel) {
        auto *bar = findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar) {
            bar = new QMenuBar(this);
            static_cast<QVBoxLayout *>(layout())->insertWidget(0, bar);
        }
        bar->clear();
        menu_->fillMenuBar(bar);
    }
    return menu_;
}

ToolBar *Window::setToolBar(std::span<const ToolBarSpec> buttons)
{
    delete toolBar_;
    toolBar_ = new ToolBar(this, menu_, buttons);
    if (auto *shell = qobject_cast<ShellWindow *>(owner_.data()); shell && mdiFrame_) {
        shell->adoptToolBar(toolBar_);
    } else {
        auto *l = static_cast<QVBoxLayout *>(layout());
        const bool hasBar = findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
        l->insertWidget(hasBar ? 1 : 0, toolBar_->widget());
    }
    return toolBar_;
}

Menu *Window::setContextMenu(std::span<const MenuItemSpec> items)
{
    delete contextMenu_;
    contextMenu_ = new Menu(this, items);
    form_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form_, &QWidget::customContextMenuRequested, contextMenu_,
            [this](const QPoint &p) { contextMenu_->popup()->popup(form_->mapToGlobal(p)); });
    attachActions();
    return contextMenu_;
}

Menu *Window::setAccelerators(std::span<const MenuItemSpec> keys)
{
    std::vector<MenuItemSpec> rows;
    for (const MenuItemSpec &k : keys)
        if (k.key)
            rows.push_back({k.id, nullptr, k.method, k.key, nullptr, 0});
    delete accelerators_;
    accelerators_ = new Menu(this, rows);
    attachActions();
    return accelerators_;
}

void Window::attachActions()
{
    // Accelerators work while the focus is in this window (an MDI child's only while it is
    // the active one). A key is held by one command only: a key that a menu item already
    // carries is not added again from the accelerator table, as two actions of one key make
    // the key ambiguous and neither runs.
    QList<QKeySequence> keys;
    for (Menu *m : {menu_, contextMenu_, accelerators_})
        if (m)
            for (QAction *a : m->shortcutActions()) {
                if (keys.contains(a->shortcut())) {
                    removeAction(a);
                    continue;
                }
                keys << a->shortcut();
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                addAction(a);
            }
}

void Window::enableCommand(int id, bool enabled)
{
    for (Menu *m : {menu_, contextMenu_, accelerators_})
        if (m)
            m->enableItem(id, enabled);
    if (toolBar_)
        toolBar_->enableButton(id, enabled);
}

bool Window::isCommandEnabled(int id) const
{
    if (menu_ && menu_->hasItem(id))
        return menu_->isItemEnabled(id);
    if (toolBar_ && toolBar_->button(id))
        return toolBar_->isButtonEnabled(id);
    if (contextMenu_ && contextMenu_->hasItem(id))
        return contextMenu_->isItemEnabled(id);
    return accelerators_ && accelerators_->isItemEnabled(id);
}

bool Window::runCommand(int id)
{
    for (Menu *m : {menu_, contextMenu_, accelerators_})
        if (m && m->hasItem(id))
            return m->trigger(id);
    return toolBar_ && toolBar_->trigger(id);
}

StatusLine *Window::statusBar()
{
    if (!statusBar_) {
        statusBar_ = new StatusLine(this);
        static_cast<QVBoxLayout *>(layout())->addWidget(statusBar_);
        const int taller = height() + statusBar_->sizeHint().height();
        if (maximumHeight() < taller) // a shown window that keeps its size
            setFixedHeight(taller);
        resize(width(), taller);
        if (mdiFrame_)
            mdiFrame_->resize(mdiFrame_->sizeHint());
    }
    return statusBar_;
}

// ---------------------------------------------------------------------------------------
// Data windows

DataWindow::~DataWindow() = default;

void DataWindow::use(DataServer *server)
{
    server_ = server;
    ownServer_.reset();
}

void DataWindow::useSelect(sql::Select *select)
{
    ownServer_.reset(select ? new SelectServer(select) : nullptr);
    server_ = ownServer_.get();
    browser()->setSelect(select);
}

QVariant DataWindow::fieldGet(const QString &name) const
{
    if (server_ && server_->hasField(name))
        return server_->fieldGet(name);
    if (Control *c = control(name))
        return c->value();
    return {};
}

QVariant DataWindow::fieldPut(const QString &name, const QVariant &value)
{
    if (server_ && server_->hasField(name) && server_->fieldPut(name, value))
        return value;
    if (Control *c = control(name))
        c->setValue(value);
    return value;
}

Browse *DataWindow::browser()
{
    if (!browse_) {
        browse_ = new Browse;
        browse_->setFont(dialogFont());
        stack()->addWidget(browse_);
    }
    return browse_;
}

void DataWindow::viewAsForm() { stack()->setCurrentWidget(formPage()); }

void DataWindow::viewAsBrowse() { stack()->setCurrentWidget(browser()); }

bool DataWindow::isBrowseView() const { return browse_ && stack()->currentWidget() == browse_; }

// ---------------------------------------------------------------------------------------
// Dialog windows

DialogWindow::DialogWindow(QWidget *owner, const QString &name, QSize sizeDu, const FontSpec &dialogFont)
    : DataWindow(owner, name, sizeDu, dialogFont, Placement::TopLevel)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(designSize());
}

int DialogWindow::showModal() { return presenter().runModal(*this); }

void DialogWindow::beginRun()
{
    result_ = 0;
    ended_ = false;
    running_ = true;
    // Over the middle of the window the clerk opened it from, wholly on that window's screen.
    placeOnScreen(true);
}

void DialogWindow::endDialog(int result)
{
    if (!running_) {
        result_ = result;
        hide();
        return;
    }
    result_ = result;
    running_ = false;
    ended_ = true;
    hide();
    Q_EMIT ended(result);
}

void DialogWindow::waitForEnd()
{
    if (ended_)
        return;
    QEventLoop loop;
    connect(this, &DialogWindow::ended, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

void DialogWindow::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (running_)
        endDialog(0);
    Q_EMIT closed();
}

} // namespace gui
