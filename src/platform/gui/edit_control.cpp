#include "edit_control.h"

#include "text_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QFocusEvent>
#include <QKeyEvent>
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

// The places of an input mask: which of them the user types into, what each takes (the
// mask character of a typed place, the literal itself of the others), the case a typed
// place turns its character to ('>' upper, '<' lower, ' ' as typed), and the character
// that stands for an empty place.
struct MaskPlaces
{
    QList<bool> editable;
    QString chars;
    QString cases;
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
    static const QString noPlace = QStringLiteral("{}[]");
    QChar caseMode = u' ';
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'>' || c == u'<' || c == u'!') {
            caseMode = c == u'!' ? QChar(u' ') : c;
        } else if (c == u'\\' && i + 1 < mask.size()) {
            m.editable << false;
            m.chars += mask.at(++i);
            m.cases += u' ';
        } else if (!noPlace.contains(c)) {
            m.editable << typed.contains(c);
            m.chars += c;
            m.cases += caseMode;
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

// Whether a typed place of an input mask takes the character; the blank stands for a place
// left empty, which a place that need not be filled takes (every place of the program's
// pictures).
bool placeTakes(QChar mask, QChar c, QChar blank)
{
    if (c == blank)
        return mask.isLower() || mask == u'0' || mask == u'#';
    switch (mask.unicode()) {
    case 'A':
    case 'a': return c.isLetter();
    case 'N':
    case 'n': return c.isLetterOrNumber();
    case 'X':
    case 'x': return c.isPrint();
    case '9':
    case '0': return c.isDigit();
    case 'D': return c.isDigit() && c != u'0';
    case 'd': return c.isDigit();
    case '#': return c.isDigit() || c == u'+' || c == u'-';
    case 'H':
    case 'h': return c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c);
    case 'B':
    case 'b': return c == u'0' || c == u'1';
    default: return false;
    }
}

// The picture as the clerk reads it in a message: 9 a digit, A a letter, N a letter or digit,
// X any character, the literals as they stand ("999 99", "99.99.9999").
QString pictureShape(const MaskPlaces &m)
{
    QString shape;
    for (int i = 0; i < m.chars.size(); ++i) {
        if (!m.editable[i]) {
            shape += m.chars[i];
            continue;
        }
        switch (m.chars[i].toLower().unicode()) {
        case 'a': shape += u'A'; break;
        case 'n': shape += u'N'; break;
        case 'x': shape += u'X'; break;
        case '#': shape += u'#'; break;
        default: shape += u'9';
        }
    }
    return shape;
}

// Every kind of blank (a no-break or thin space of a web page, a tab, a line break) is the
// blank a clerk types.
QString readBlanks(QString text)
{
    for (QChar &c : text)
        if (c.isSpace())
            c = u' ';
    return text;
}

// A text entered into a picture: the edit's text after it (what the picture shows, a place
// left empty as the blank), the places it changed [from, to), where the cursor stands, or
// why the text was refused (the edit then stays as it was).
struct PictureEntry
{
    QString shown;
    int from = 0;
    int to = 0;
    int cursor = 0;
    QString refusal;
};

// The one rule by which text enters a picture, typed key by key, pasted, dropped or set by a
// window: each character goes into the place at the cursor, past the literals standing
// there; a literal of the picture typed where the picture has it, or right after the cursor
// passed it by itself, is that literal (the picture's literal typed or left out gives the
// same text); a character that is a literal further on moves the cursor past it, leaving the
// places between as they are ("1.12.2026" into a date). A blank of any kind where the
// picture has a literal, or right after one ("1. 1. 2026"), stands for that literal, and
// one before anything is typed or after the last place is nothing; elsewhere it leaves its
// place empty. A character no place at the cursor takes refuses the whole text: nothing is
// put into another place or cut. A selection [selStart, selEnd) is emptied first.
PictureEntry enterIntoPicture(const QString &inputMask, const QString &shownBefore, int selStart, int selEnd,
                              const QString &text)
{
    const MaskPlaces m = maskPlaces(inputMask);
    const int places = int(m.chars.size());
    PictureEntry e;
    for (int i = 0; i < places; ++i)
        e.shown += !m.editable[i]                 ? m.chars[i]
                   : i < shownBefore.size() ? shownBefore[i]
                                            : m.blank;
    selStart = qBound(0, selStart, places);
    selEnd = qBound(selStart, selEnd, places);
    const QString unchanged = e.shown;
    for (int i = selStart; i < selEnd; ++i)
        if (m.editable[i])
            e.shown[i] = m.blank;
    e.from = selStart;
    e.to = selEnd;
    const auto pastLiterals = [&](int at) {
        while (at < places && !m.editable[at])
            ++at;
        return at;
    };
    const auto typedBefore = [&](int at) {
        for (int i = 0; i < at; ++i)
            if (m.editable[i] && e.shown[i] != m.blank)
                return true;
        return false;
    };
    int at = selStart;
    bool took = false;
    // Typing over a selection starts afresh: no literal has just been passed.
    bool passedOne = selStart == selEnd;
    for (QChar c : readBlanks(text)) {
        const bool blank = c == u' ';
        if (at < places && !m.editable[at] && (m.chars[at] == c || blank)) {
            ++at; // the literal where the picture has it
            took = passedOne = true;
            continue;
        }
        if (passedOne && at > 0 && at <= places && !m.editable[at - 1] && (m.chars[at - 1] == c || blank))
            continue; // the literal the cursor has just passed: nothing more to do
        if (blank && (at >= places || !typedBefore(at)))
            continue; // a blank before the text or after the last place
        const int place = pastLiterals(at);
        if (place < places && placeTakes(m.chars[place], c, m.blank)) {
            e.shown[place] = m.cases[place] == u'>' ? c.toUpper() : m.cases[place] == u'<' ? c.toLower() : c;
            at = place + 1;
            e.to = qMax(e.to, at);
            took = passedOne = true;
            continue;
        }
        int literal = at;
        while (literal < places && (m.editable[literal] || m.chars[literal] != c))
            ++literal;
        if (literal < places) {
            at = literal + 1;
            took = passedOne = true;
            continue;
        }
        e.shown = unchanged;
        e.refusal = place >= places
                        ? QStringLiteral("Pole je plné: znak „%1“ sa doň už nezmestí.").arg(c)
                        : QStringLiteral("Znak „%1“ nezodpovedá predlohe „%2“.").arg(c).arg(pictureShape(m));
        return e;
    }
    if (!took) {
        // Only blanks that mean nothing: the edit stays as it was, its selection too.
        e.shown = unchanged;
        e.from = e.to = selStart;
        e.cursor = -1;
        return e;
    }
    e.cursor = pastLiterals(at);
    return e;
}

// A single-line edit as the clerk's desktop has it. Reached with the keyboard, by its window
// opening, or put there by the program (back into a field a question asked about), its whole
// text is selected, so typing replaces it, in a field with a picture as in any other. A field
// that had the keys when its window went behind another (a wait or notice window, another
// window of the desktop) gets them back as it left them, so that typing goes on where it
// stopped. A click places the cursor where it lands; in an empty field with a picture it
// starts the typing at its first place, wherever the click landed among the blanks.
//
// Every way text enters the field (a key, a paste by Ctrl+V, Shift+Insert, the context menu or
// the middle button, a drop, an input method) goes through one rule (enterIntoPicture for a
// picture): what is typed into a picture is kept as typed (a postal code typed "949 01" into
// "XXX XX" stays "949 01", its blank never filling the next place), and a character that fits
// no place at the cursor, or comes when the picture is full, is refused with a note under the
// field, never put into a later place; a pasted or dropped text is taken whole or refused
// whole. A text longer than the field's length is refused the same way, never cut. Undo and
// redo only go back and forth between texts the rule made.
class FieldEdit : public QLineEdit
{
public:
    explicit FieldEdit(QWidget *parent) : QLineEdit(parent)
    {
        connect(this, &QLineEdit::inputRejected, this, [this] {
            if (inputMask().isEmpty())
                refuse(maxLength() > 0 && text().size() >= maxLength() ? tooLongNote(maxLength()) : QStringLiteral("Pole berie len číslice."));
        });
        connect(this, &QLineEdit::textEdited, this, [this] { hideNote(); });
    }

    // Enters the text where the cursor stands, over the selection; false when it was refused.
    bool enter(const QString &entered)
    {
        if (inputMask().isEmpty()) {
            const QString plain = readBlanks(entered);
            if (const QString why = lengthRefusal(text().size(), selectedText().size(), plain.size(), maxLength());
                !why.isEmpty()) {
                refuse(why);
                return false;
            }
            insert(plain);
            return true;
        }
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int end = hasSelectedText() ? selectionEnd() : start;
        const PictureEntry e = enterIntoPicture(inputMask(), displayText(), start, end, entered);
        if (!e.refusal.isEmpty()) {
            refuse(e.refusal);
            return false;
        }
        if (e.from < e.to) {
            setSelection(e.from, e.to - e.from);
            insert(e.shown.mid(e.from, e.to - e.from));
        }
        if (e.cursor >= 0)
            setCursorPosition(e.cursor);
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isReadOnly() && typesText(*event)
            && (!inputMask().isEmpty() || readBlanks(event->text()) != event->text())) {
            enter(event->text());
            event->accept();
            return;
        }
        if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
            enter(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!isReadOnly() && event->preeditString().isEmpty() && event->replacementLength() == 0
            && !event->commitString().isEmpty()) {
            enter(event->commitString());
            event->accept();
            return;
        }
        QLineEdit::inputMethodEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        // The edit's "Paste" names its key after a tab.
        const QString pasteKey = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *a : menu->actions())
            if (a->text().endsWith(pasteKey)) {
                a->setObjectName(QStringLiteral("edit-paste"));
                disconnect(a, &QAction::triggered, this, nullptr);
                connect(a, &QAction::triggered, this, [this] { enter(QGuiApplication::clipboard()->text()); });
            }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
            deselect();
            enter(QGuiApplication::clipboard()->text(QClipboard::Selection));
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }
    void dropEvent(QDropEvent *event) override
    {
        // A text moved within a field without a picture adds nothing: the edit moves it.
        if (isReadOnly() || !event->mimeData()->hasText() || (event->source() == this && inputMask().isEmpty())) {
            QLineEdit::dropEvent(event);
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        deselect();
        setCursorPosition(!inputMask().isEmpty() && isBlank(this) ? firstTypedPlace(inputMask())
                                                                  : cursorPositionAt(event->position().toPoint()));
        enter(event->mimeData()->text());
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason r = event->reason();
        const bool cameBack = r == Qt::ActiveWindowFocusReason && hadFocus_;
        if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && !cameBack)
            selectAll();
        hadFocus_ = true;
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        hideNote();
        QLineEdit::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && !inputMask().isEmpty() && isBlank(this))
            setCursorPosition(firstTypedPlace(inputMask()));
    }

private:
    // A refused key or text: a note under the field says why; nothing typed is changed.
    void refuse(const QString &why) { note_.show(why); }
    void hideNote() { note_.hide(); }

    bool hadFocus_ = false;
    RefusalNote note_{this};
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
    // A text goes into its picture by the rule, not laid over the picture's places by the
    // format (which would put a literal over the character standing there).
    const bool textIntoPicture = !pictureMask_.isEmpty() && s.type() == u'C' && !s.functions().contains(u'D');
    putText(s.isNull() || textIntoPicture ? value.toString() : s.formatTrimmed(value));
    edit_->setCursorPosition(0);
}

// The program's text goes into a picture by the rule typing follows; one that fits nowhere is
// shown as it stands, without the picture, and the field's check says why when it is left. A
// text without a picture is never cut to the limit the user types within.
void EditControl::putText(const QString &text)
{
    const QSignalBlocker block(edit_);
    if (!pictureMask_.isEmpty()) {
        const PictureEntry e = enterIntoPicture(pictureMask_, QString(), 0, 0, text);
        if (e.refusal.isEmpty()) {
            if (edit_->inputMask() != pictureMask_)
                edit_->setInputMask(pictureMask_);
            codeLength_ = 0;
            edit_->setText(e.shown);
            return;
        }
        edit_->setInputMask(QString());
    }
    codeLength_ = int(text.size());
    fitMaxLength();
    edit_->setText(text);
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
            putText(shown);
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
    pictureMask_ = mask;
    edit_->setInputMask(mask);
    if (mask.isEmpty()) {
        fitMaxLength();
        edit_->setValidator((digits || s.isNumeric()) ? new SpecValidator(s, digits, edit_) : nullptr);
    } else {
        edit_->setValidator(nullptr);
    }
}

} // namespace gui
