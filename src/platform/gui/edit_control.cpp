#include "edit_control.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>

namespace gui {

namespace {

// Refuses keystrokes that the field specification would refuse.
class SpecValidator : public QValidator
{
public:
    SpecValidator(const FieldSpec &spec, bool digitsOnly, QObject *parent)
        : QValidator(parent), spec_(spec), digitsOnly_(digitsOnly)
    {}
    State validate(QString &input, int &) const override
    {
        if (digitsOnly_) {
            for (QChar c : input)
                if (!c.isDigit() && c != u' ')
                    return Invalid;
        }
        if (spec_.isNull())
            return Acceptable;
        if (spec_.isNumeric()) {
            // Whatever is typed stays in the field as typed: a text the field cannot read
            // is refused with its reason when the field is left, never cut or read otherwise.
            return spec_.parse(input).ok ? Acceptable : Intermediate;
        }
        return Acceptable;
    }

private:
    FieldSpec spec_;
    bool digitsOnly_;
};

// The places of an input mask: which of them the user types into, and the character that
// stands for an empty place.
struct MaskPlaces
{
    QList<bool> editable;
    QChar blank = u' ';
};

MaskPlaces maskPlaces(const QString &inputMask)
{
    MaskPlaces m;
    const qsizetype delimiter = inputMask.indexOf(u';');
    const QString mask = delimiter < 0 ? inputMask : inputMask.left(delimiter);
    if (delimiter >= 0 && delimiter + 1 < inputMask.size())
        m.blank = inputMask.at(delimiter + 1);
    static const QString typed = QStringLiteral("AaNnXx90Dd#HhBb");
    static const QString noPlace = QStringLiteral("!<>{}[]");
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && i + 1 < mask.size()) {
            m.editable << false;
            ++i;
        } else if (!noPlace.contains(c)) {
            m.editable << typed.contains(c);
        }
    }
    return m;
}

// Nothing typed: an empty edit, or one whose picture shows only its blanks and separators.
bool isBlank(const QLineEdit *e)
{
    if (e->inputMask().isEmpty())
        return e->text().isEmpty();
    const MaskPlaces m = maskPlaces(e->inputMask());
    const QString shown = e->displayText();
    for (int i = 0; i < m.editable.size(); ++i)
        if (m.editable[i] && i < shown.size() && shown[i] != m.blank)
            return false;
    return true;
}

// The first place of an input mask the user types into; 0 when there is none.
int firstTypedPlace(const QString &inputMask)
{
    const MaskPlaces m = maskPlaces(inputMask);
    const int i = int(m.editable.indexOf(true));
    return i < 0 ? 0 : i;
}

// A single-line edit as the clerk's desktop has it. Reached with the keyboard, by its window
// opening, or put there by the program (back into a field a question asked about), its whole
// text is selected, so typing replaces it, in a field with a picture as in any other. A field
// that had the keys when its window went behind another (a wait or notice window, another
// window of the desktop) gets them back as it left them, so that typing goes on where it
// stopped. A click places the cursor where it lands; in an empty field with a picture it
// starts the typing at its first place, wherever the click landed among the blanks.
class FieldEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason r = event->reason();
        const bool cameBack = r == Qt::ActiveWindowFocusReason && hadFocus_;
        if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && !cameBack)
            selectAll();
        hadFocus_ = true;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && !inputMask().isEmpty() && isBlank(this))
            setCursorPosition(firstTypedPlace(inputMask()));
    }

private:
    bool hadFocus_ = false;
};

} // namespace

QWidget *EditControl::createWidget(const ControlSpec &, QWidget *parent)
{
    auto *e = new FieldEdit(parent);
    if (options() & Password)
        e->setEchoMode(QLineEdit::Password);
    e->setAlignment(Qt::AlignVCenter
                    | ((options() & RightAligned) ? Qt::AlignRight
                       : (options() & Centered)   ? Qt::AlignHCenter
                                                  : Qt::AlignLeft));
    e->setFrame(!(options() & NoBorder));
    e->setTextMargins(1, 0, 1, 0);
    edit_ = e;
    return e;
}

void EditControl::connectEvents()
{
    connect(edit_.data(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (settingFromCode_)
            return;
        modified_ = true;
        // A longer text the program set may be shortened; what is removed cannot be
        // typed back past the limit.
        if (codeLength_ > 0 && text.size() < codeLength_) {
            codeLength_ = int(text.size());
            fitMaxLength();
        }
    });
}

QString EditControl::shownText() const { return edit_->inputMask().isEmpty() ? edit_->text() : edit_->displayText(); }

void EditControl::showValue(const QVariant &value)
{
    const QSignalBlocker block(edit_);
    const FieldSpec s = editSpec();
    const QString text = s.isNull() ? value.toString() : s.formatTrimmed(value);
    // The program's value is never cut to the limit the user types within.
    codeLength_ = edit_->inputMask().isEmpty() ? int(text.size()) : 0;
    fitMaxLength();
    edit_->setText(text);
    edit_->setCursorPosition(0);
}

void EditControl::applyReadOnly(bool readOnly)
{
    if (!edit_)
        return;
    // A field the clerk cannot type into has no picture to type within: an empty date
    // shows empty, not the picture's dots.
    const QString maskBefore = edit_->inputMask();
    const bool wasModified = modified_;
    const bool blank = isBlank(edit_);
    const bool parsed = validationError().isEmpty();
    const QVariant keep = value();
    const QString shown = text();
    edit_->setReadOnly(readOnly);
    applyFieldSpec();
    if (edit_->inputMask() != maskBefore) {
        // Changing the picture clears the edit: the value goes back in, in the new form.
        if (blank) {
            const QSignalBlocker block(edit_);
            edit_->clear();
        } else if (parsed) {
            setValue(keep);
        } else {
            const QSignalBlocker block(edit_);
            edit_->setText(shown);
        }
        modified_ = wasModified;
    }
}

// How many characters the user may type into an edit without an input mask; 0 for no limit.
int EditControl::typingLimit(const FieldSpec &s) const
{
    if (s.isNumeric())
        return 0;
    if (textLimit_ > 0)
        return textLimit_;
    return s.isNull() ? 0 : s.maxInputLength();
}

void EditControl::fitMaxLength()
{
    if (!edit_ || !edit_->inputMask().isEmpty())
        return;
    const int limit = typingLimit(editSpec());
    edit_->setMaxLength(limit > 0 ? qMax(limit, codeLength_) : 32767);
}

void EditControl::applyFieldSpec()
{
    if (!edit_)
        return;
    const FieldSpec s = editSpec();
    const bool digits = options() & DigitsOnly;
    QString mask = s.isNull() || (options() & ReadOnly) ? QString() : s.inputMask(digits);
    if (!mask.isEmpty() && textLimit_ > 0 && s.type() == u'C') {
        // A text limit below the picture's width cuts the picture.
        const QString tmpl = s.templateText();
        if (textLimit_ < tmpl.size()) {
            FieldSpec cut = s;
            cut.setPicture(s.functions().isEmpty() ? tmpl.left(textLimit_)
                                                   : u'@' + s.functions() + u' ' + tmpl.left(textLimit_));
            mask = cut.inputMask(digits);
        }
    }
    edit_->setInputMask(mask);
    if (mask.isEmpty()) {
        fitMaxLength();
        edit_->setValidator((digits || s.isNumeric()) ? new SpecValidator(s, digits, edit_) : nullptr);
    } else {
        edit_->setValidator(nullptr);
    }
}

} // namespace gui
