/*
 * Holds what the kinds of control share: creation from a table row, look, state, place and value.
 * The constructor only copies the row; build then makes the widget and brings it in line with the
 * stored settings, calling virtual methods where the kinds differ. Later changes are stored in the
 * members first, then colours, fonts and the read-only state go through applyLook, and places
 * through placeWidget, which ends in the window's anchoring.
 */
#include "control.h"

#include "window.h"

#include <QApplication>
#include <QLineEdit>

namespace gui {

// The window is the QObject parent and so deletes the control. A null caption counts as empty.
Control::Control(Window *window, const ControlSpec &spec)
    : QObject(window), window_(window), caption_(QString::fromUtf8(spec.caption ? spec.caption : "")),
      rect_(spec.rect), id_(spec.id), name_(QString::fromUtf8(spec.name)), kind_(spec.kind), options_(spec.options),
      textColor_(spec.extra.textColor), background_(spec.extra.background), font_(spec.extra.font)
{
    setObjectName(name_);
}

// The widget is made here rather than in the constructor, so the kind's own class makes it.
void Control::build(const ControlSpec &spec, QWidget *parent)
{
    widget_ = createWidget(spec, parent);
    widget_->setObjectName(name_);
    widget_->setProperty("gui_control_name", name_);
    // The constructor has stored the caption already; setting it again shows it, now that there is
    // a widget.
    setCaption(caption_);
    if (spec.extra.format) {
        // An unknown name is only logged, and the control goes on with the default field
        // specification.
        if (auto fs = FieldSpec::named(QString::fromUtf8(spec.extra.format)))
            spec_ = *fs;
        else
            qWarning("gui: control %s names an unknown field format %s", spec.name, spec.extra.format);
    }
    if (spec.extra.tooltip)
        setTooltip(QString::fromUtf8(spec.extra.tooltip));
    if (spec.extra.image)
        setImage(QString::fromUtf8(spec.extra.image));
    // The format has to be in spec_ by now, as this makes the widget follow it. Signals are
    // connected only after the caption and look are in place.
    applyFieldSpec();
    applyLook();
    connectEvents();
    // Only noted here; the widget itself is neither shown nor hidden by this line.
    shown_ = !(options_ & Hidden);
    if (options_ & Disabled)
        widget_->setEnabled(false);
    // The option is set already, but the widget and its look still have to follow it.
    if (options_ & ReadOnly)
        setReadOnly(true);
    applyFocusPolicy();
}

Control::~Control() = default;

// ---------------------------------------------------------------------------------------
// Look

void Control::applyLook()
{
    if (!widget_)
        return;
    widget_->setFont(lookFont());
    // Starting from the parent's palette drops colours left by an earlier call, so a colour set
    // back to the default one really goes away. With the resolve mask cleared, only the roles set
    // below count as the control's own.
    QPalette pal = widget_->parentWidget() ? widget_->parentWidget()->palette() : widget_->palette();
    pal.setResolveMask(0);
    const QColor text = textColor_.toQColor(), back = background_.toQColor();
    const bool editLike = drawsOnBase();
    // The text colour holds for the disabled state too, in place of the usual grey.
    if (text.isValid()) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(role, text);
        pal.setColor(QPalette::Disabled, QPalette::Text, text);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, text);
    }
    if (back.isValid()) {
        // Edit-like controls paint their content on Base, the others stand on Window. The latter
        // need the automatic fill switched on below for their colour to show.
        pal.setColor(editLike ? QPalette::Base : QPalette::Window, back);
        if (hasButtonFace())
            pal.setColor(QPalette::Button, back);
        if (editLike)
            pal.setColor(QPalette::Disabled, QPalette::Base, back);
    } else if (editLike && isReadOnly()) {
        // A read-only edit looks like the dialog's face, as on the desktop it was made for.
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    }
    widget_->setPalette(pal);
    widget_->setAutoFillBackground(back.isValid() && !editLike);
    lookApplied();
    // A new font can change the room the caption needs. Before the first placing there is no place
    // to correct.
    if (placed_ && placedByCaption())
        placeWidget();
}

// The control's own font, or the window's.
QFont Control::lookFont() const
{
    QFont f = font_.isSet() ? makeFont(font_) : window_->dialogFont();
    // Bold is added to whichever font was chosen; without the option, a font that is bold itself
    // stays so.
    if (options_ & Bold)
        f.setBold(true);
    return f;
}

void Control::setTextColor(const Color &color)
{
    textColor_ = color;
    applyLook();
}

void Control::setBackground(const Color &color)
{
    background_ = color;
    applyLook();
}

void Control::setFont(const FontSpec &font)
{
    font_ = font;
    applyLook();
}

// ---------------------------------------------------------------------------------------
// State

void Control::show() { setVisible(true); }
void Control::hide() { setVisible(false); }

void Control::setVisible(bool visible)
{
    // Kept apart from the widget's own state, because Qt reports a widget as not visible while its
    // window is hidden.
    shown_ = visible;
    if (widget_)
        widget_->setVisible(visible);
}

bool Control::isVisible() const { return shown_; }

void Control::setEnabled(bool enabled)
{
    if (widget_)
        widget_->setEnabled(enabled);
}

bool Control::isEnabled() const { return widget_ && widget_->isEnabled(); }

void Control::setReadOnly(bool readOnly)
{
    if (readOnly)
        options_ |= ReadOnly;
    else
        options_ &= ~quint64(ReadOnly);
    // The option has to change before applyLook runs, since that picks the read-only background by
    // isReadOnly.
    applyReadOnly(readOnly);
    applyFocusPolicy();
    applyLook();
}

bool Control::isReadOnly() const { return options_ & ReadOnly; }

// Tab passes by a control left out of the tab order.
void Control::applyFocusPolicy()
{
    // NoFocus also keeps a mouse click from giving the widget the keys.
    if (widget_ && (options_ & NoTabStop))
        widget_->setFocusPolicy(Qt::NoFocus);
}

QString Control::caption() const { return caption_; }

void Control::setCaption(const QString &caption)
{
    caption_ = caption;
    if (!widget_)
        return;
    showCaption(caption);
    if (placed_ && placedByCaption())
        placeWidget();
}

QString Control::tooltip() const { return widget_ ? widget_->toolTip() : QString(); }
void Control::setTooltip(const QString &text)
{
    if (widget_)
        widget_->setToolTip(text);
}

void Control::setRectDu(const DuRect &rect)
{
    rect_ = rect;
    placeWidget();
}

void Control::move(int xDu, int yDu) { setRectDu({xDu, yDu, rect_.width, rect_.height}); }
void Control::resize(int widthDu, int heightDu) { setRectDu({rect_.x, rect_.y, widthDu, heightDu}); }

void Control::placeWidget()
{
    // Turns dialog units into pixels and lets the kind adjust the result; a combo box, for
    // example, replaces the height of its dropped-down list by that of its closed field. The
    // widget is not moved here: the place is stored as the design geometry, which must be done
    // before applyAnchors is called.
    QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
    fitPlace(r);
    design_ = r;
    placed_ = true;
    window_->applyAnchors();
}

void Control::setFocus()
{
    if (!widget_)
        return;
    widget_->setFocus(Qt::OtherFocusReason);
    // The keys put back into a field that kept them (after a box about what it holds) find
    // its text selected, as a field the keys come to does.
    if (auto *e = qobject_cast<QLineEdit *>(widget_))
        e->selectAll();
}

bool Control::hasFocus() const
{
    QWidget *f = QApplication::focusWidget();
    // The keys may be in a child of the widget, as with the line edit inside an editable combo
    // box.
    return f && widget_ && (f == widget_ || widget_->isAncestorOf(f));
}

// ---------------------------------------------------------------------------------------
// Values

QString Control::text() const { return widget_ ? shownText() : QString(); }

void Control::setValue(const QVariant &value)
{
    // The flag tells signal handlers, such as the combo box's, that the program is setting the
    // value. modified_ is cleared after showValue, so a change noted while showing doesn't count
    // as the user's.
    settingFromCode_ = true;
    showValue(value);
    modified_ = false;
    settingFromCode_ = false;
}

bool Control::setFormat(const QString &registeredName)
{
    const auto fs = FieldSpec::named(registeredName);
    // An unknown name leaves the present specification in force. A known one goes through the
    // virtual setFieldSpec, so the kind can react to it.
    if (!fs)
        return false;
    setFieldSpec(*fs);
    return true;
}

} // namespace gui
