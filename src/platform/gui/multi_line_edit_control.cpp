#include "multi_line_edit_control.h"

#include <QPlainTextEdit>

namespace gui {

QWidget *MultiLineEditControl::createWidget(const ControlSpec &, QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setLineWrapMode((options() & NoWrap) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy((options() & VerticalScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    edit_ = e;
    return e;
}

void MultiLineEditControl::connectEvents()
{
    QPlainTextEdit *e = edit_;
    connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
        if (settingFromCode_)
            return;
        // A longer text the program set stays whole; typing may not make it longer.
        int limit = textLimit_ > 0 ? textLimit_ : spec_.maxInputLength();
        if (limit > 0 && codeLength_ > limit)
            limit = codeLength_ = qMin(codeLength_, int(e->toPlainText().size()));
        if (limit > 0 && e->toPlainText().size() > limit) {
            const QSignalBlocker block(e);
            QTextCursor cur = e->textCursor();
            const int pos = cur.position();
            e->setPlainText(e->toPlainText().left(limit));
            cur = e->textCursor();
            cur.setPosition(qMin(pos, limit));
            e->setTextCursor(cur);
        }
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
