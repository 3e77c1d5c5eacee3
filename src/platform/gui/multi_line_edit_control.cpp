#include "multi_line_edit_control.h"

#include "text_entry.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <functional>

namespace gui {

namespace {

// A multi-line edit as the clerk's desktop has it. Every way text enters it (a key, Enter, a
// paste by Ctrl+V, Shift+Insert, the context menu or the middle button, a drop, an input
// method) goes through one rule, the single-line edit's: a text that would make the field
// longer than its limit is refused whole with a note under the field, and the field keeps its
// text, its cursor and its undo; nothing is cut to fit. A pasted or dropped text comes in as
// plain text, as the field shows it.
class TextEdit : public QPlainTextEdit
{
public:
    TextEdit(QWidget *parent, std::function<int()> limit) : QPlainTextEdit(parent), limit_(std::move(limit))
    {
        // The next change the field takes puts the note away (a drop it refused still ends an
        // edit of the text, which changes nothing).
        connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
            if (removed > 0 || added > 0)
                note_.hide();
        });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isReadOnly()) {
            const bool newLine = event->matches(QKeySequence::InsertParagraphSeparator)
                                 || event->matches(QKeySequence::InsertLineSeparator);
            const QString entered = newLine ? QStringLiteral("\n") : typesText(*event) ? event->text() : QString();
            if (!entered.isEmpty() && !takes(entered, selected())) {
                event->accept();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!isReadOnly() && !event->commitString().isEmpty()
            && !takes(event->commitString(), selected() + qMax(0, event->replacementLength()))) {
            event->accept();
            return;
        }
        QPlainTextEdit::inputMethodEvent(event);
    }
    // A text dropped from elsewhere goes in where it is let go, over no selection; one the field
    // refuses leaves the cursor where it stood.
    void dropEvent(QDropEvent *event) override
    {
        const bool fromHere = event->source() == this || event->source() == viewport();
        if (!isReadOnly() && !fromHere && event->mimeData()->hasText() && !takes(event->mimeData()->text(), 0)) {
            event->ignore();
            return;
        }
        QPlainTextEdit::dropEvent(event);
    }
    // A paste (by any key, the context menu or the middle button) and a drop come here, the
    // cursor standing where the text goes; a text moved within the field has left its place
    // already, so it always fits again.
    void insertFromMimeData(const QMimeData *source) override
    {
        const QString text = source ? source->text() : QString();
        if (text.isEmpty() || !takes(text, selected()))
            return;
        insertPlainText(text);
        ensureCursorVisible();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        note_.hide();
        QPlainTextEdit::focusOutEvent(event);
    }

private:
    qsizetype selected() const { return textCursor().selectedText().size(); }
    // Whether the field takes the text in place of `replaced` of its characters; a text it
    // refuses gets the note.
    bool takes(QString entered, qsizetype replaced)
    {
        entered.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // one line break, as the field holds it
        const QString why = lengthRefusal(toPlainText().size(), replaced, entered.size(), limit_());
        if (why.isEmpty())
            return true;
        note_.show(why);
        return false;
    }

    std::function<int()> limit_;
    RefusalNote note_{this};
};

} // namespace

QWidget *MultiLineEditControl::createWidget(const ControlSpec &, QWidget *parent)
{
    auto *e = new TextEdit(parent, [this] { return typingLimit(); });
    e->setLineWrapMode((options() & NoWrap) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy((options() & VerticalScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    edit_ = e;
    return e;
}

// How long the clerk may make the text; 0 for no limit. A longer text the program set stays
// whole, and the clerk may shorten it but not make it longer again.
int MultiLineEditControl::typingLimit() const
{
    const int limit = textLimit_ > 0 ? textLimit_ : spec_.maxInputLength();
    return limit > 0 ? qMax(limit, codeLength_) : 0;
}

void MultiLineEditControl::connectEvents()
{
    QPlainTextEdit *e = edit_;
    connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
        if (settingFromCode_)
            return;
        // The program's longer text, shortened, keeps only what is left of it above the limit
        // (undo may bring it back whole).
        const int limit = textLimit_ > 0 ? textLimit_ : spec_.maxInputLength();
        if (limit > 0 && codeLength_ > limit)
            codeLength_ = int(e->toPlainText().size());
        modified_ = true;
    });
}

QString MultiLineEditControl::shownText() const { return edit_->toPlainText(); }

void MultiLineEditControl::showValue(const QVariant &value)
{
    const QSignalBlocker block(edit_);
    const QString text = spec_.isNull() ? value.toString() : spec_.formatTrimmed(value);
    codeLength_ = int(text.size());
    edit_->setPlainText(text);
}

void MultiLineEditControl::applyReadOnly(bool readOnly)
{
    if (edit_)
        edit_->setReadOnly(readOnly);
}

} // namespace gui
