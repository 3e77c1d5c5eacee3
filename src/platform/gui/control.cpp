#include "control.h"

#include "images.h"
#include "window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValidator>

namespace gui {

namespace {

constexpr int ValueRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;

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

// Breaks a caption into two lines so each fits the width, as a multi-line button shows it.
QString wrapCaption(const QString &caption, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    QString plain = caption;
    plain.remove(u'&');
    if (fm.horizontalAdvance(plain) <= width - 6 || !caption.contains(u' '))
        return caption;
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    QString first, best = caption;
    int bestWidth = INT_MAX;
    for (int i = 1; i < words.size(); ++i) {
        const QString a = words.mid(0, i).join(u' '), b = words.mid(i).join(u' ');
        QString pa = a, pb = b;
        pa.remove(u'&');
        pb.remove(u'&');
        const int w = qMax(fm.horizontalAdvance(pa), fm.horizontalAdvance(pb));
        if (w < bestWidth) {
            bestWidth = w;
            best = a + u'\n' + b;
        }
    }
    return best;
}

// A fixed text whose lines are drawn without the clip at their box: accents above capitals
// reach above the font's ascent, and the control leaves room for them above the first line
// (see Control::fitTextHeight) instead of cutting them off.
class TextLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Room above the first line, inside the frame.
    void setRoomAbove(int pixels)
    {
        roomAbove_ = pixels;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!pixmap().isNull() || Qt::mightBeRichText(text())) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        drawFrame(&p);
        style()->drawItemText(&p, contentsRect().adjusted(0, roomAbove_, 0, 0),
                              int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextDontClip
                                  | (wordWrap() ? Qt::TextWordWrap : 0),
                              palette(), isEnabled(), text(), foregroundRole());
    }

private:
    int roomAbove_ = 0;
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

// A single-line edit as the clerk's desktop has it. Reached with the keyboard, its whole
// text is selected, so typing replaces it, in a field with a picture as in any other. A click
// into an empty field with a picture starts the typing at its first place, wherever the
// click landed among the blanks.
class FieldEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason r = event->reason();
        if (!inputMask().isEmpty()
            && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason))
            selectAll();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && !inputMask().isEmpty() && isBlank(this))
            setCursorPosition(firstTypedPlace(inputMask()));
    }
};

// Tab passes by a field the clerk cannot change (read-only, or left out of the tab order);
// a click still reaches it, so its text can be selected and copied.
void applyFocusPolicy(QWidget *widget, ControlKind kind, Options options)
{
    if (!widget)
        return;
    if (kind == Edit || kind == MultiLineEdit)
        widget->setFocusPolicy((options & (NoTabStop | ReadOnly)) ? Qt::ClickFocus : Qt::StrongFocus);
    else if (options & NoTabStop)
        widget->setFocusPolicy(Qt::NoFocus);
}

QString stripMnemonic(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += u'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

Control::Control(Window *window, const ControlSpec &spec, QWidget *parent)
    : QObject(window), window_(window), id_(spec.id), name_(QString::fromUtf8(spec.name)), kind_(spec.kind),
      options_(spec.options), caption_(QString::fromUtf8(spec.caption ? spec.caption : "")), rect_(spec.rect),
      textColor_(spec.extra.textColor), background_(spec.extra.background), font_(spec.extra.font)
{
    setObjectName(name_);
    if (spec.extra.picture)
        ownPicture_ = QString::fromUtf8(spec.extra.picture);
    textLimit_ = spec.extra.textLimit;
    if (spec.extra.value)
        radioValue_ = QString::fromUtf8(spec.extra.value);
    if (spec.extra.group)
        groupName_ = QString::fromUtf8(spec.extra.group);
    createWidget(spec, parent);
    if (spec.extra.format) {
        if (auto fs = FieldSpec::named(QString::fromUtf8(spec.extra.format)))
            spec_ = *fs;
        else
            qWarning("gui: control %s names an unknown field format %s", spec.name, spec.extra.format);
    }
    if (spec.extra.tooltip)
        setTooltip(QString::fromUtf8(spec.extra.tooltip));
    if (spec.extra.image)
        setImage(QString::fromUtf8(spec.extra.image));
    applyEditSpec();
    applyLook();
    connectEvents();
    shown_ = !(options_ & Hidden) && kind_ != Placeholder;
    if (options_ & Disabled)
        widget_->setEnabled(false);
    if (options_ & ReadOnly)
        setReadOnly(true);
    applyFocusPolicy(widget_, kind_, options_);
}

Control::~Control() = default;

void Control::createWidget(const ControlSpec &spec, QWidget *parent)
{
    const QString caption = caption_;
    switch (kind_) {
    case PushButton: {
        auto *b = new QPushButton(parent);
        b->setAutoDefault(false);
        b->setDefault(options_ & DefaultButton); // drawn as the one Enter presses
        b->setFocusPolicy(Qt::StrongFocus);
        widget_ = b;
        break;
    }
    case FixedText: {
        auto *l = new TextLabel(parent);
        l->setWordWrap(true);
        Qt::Alignment a = Qt::AlignTop;
        a |= (options_ & Centered) ? Qt::AlignHCenter : (options_ & RightAligned) ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(a);
        if (options_ & SunkenEdge) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setLineWidth(1);
        }
        widget_ = l;
        break;
    }
    case GroupBox:
    case RadioGroup: {
        auto *g = new QGroupBox(parent);
        g->setFocusPolicy(Qt::NoFocus);
        widget_ = g;
        if (kind_ == RadioGroup) {
            buttonGroup_ = new QButtonGroup(this);
            buttonGroup_->setExclusive(true);
            connect(buttonGroup_, &QButtonGroup::buttonToggled, this, [this] { keepTabStopOnChosen(); });
        }
        break;
    }
    case Edit: {
        auto *e = new FieldEdit(parent);
        if (options_ & Password)
            e->setEchoMode(QLineEdit::Password);
        e->setAlignment(Qt::AlignVCenter
                        | ((options_ & RightAligned) ? Qt::AlignRight
                           : (options_ & Centered)   ? Qt::AlignHCenter
                                                     : Qt::AlignLeft));
        e->setFrame(!(options_ & NoBorder));
        e->setTextMargins(1, 0, 1, 0);
        widget_ = e;
        break;
    }
    case MultiLineEdit: {
        auto *e = new QPlainTextEdit(parent);
        e->setLineWrapMode((options_ & NoWrap) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setTabChangesFocus(true);
        e->setVerticalScrollBarPolicy((options_ & VerticalScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        widget_ = e;
        break;
    }
    case ComboBox: {
        auto *c = new QComboBox(parent);
        c->setEditable(options_ & DropDown);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(qMax(5, spec.rect.height / 10));
        widget_ = c;
        break;
    }
    case CheckBox: widget_ = new QCheckBox(parent); break;
    case RadioButton: {
        auto *r = new QRadioButton(parent);
        r->setAutoExclusive(false);
        widget_ = r;
        break;
    }
    case ListView:
    case TreeView: {
        auto *t = new QTreeWidget(parent);
        t->setColumnCount(kind_ == TreeView ? 1 : 0);
        t->setRootIsDecorated(kind_ == TreeView);
        t->setUniformRowHeights(true);
        t->setAllColumnsShowFocus(true);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode((options_ & MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
        if (kind_ == TreeView) {
            t->setHeaderHidden(true);
            t->setItemsExpandable(true);
        } else {
            t->header()->setStretchLastSection(false);
            t->header()->setSectionsMovable(false);
            t->setHeaderHidden(options_ & NoHeader);
            if (options_ & GridLines)
                t->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d4d4d4; "
                                                "border-bottom: 1px solid #d4d4d4; }"));
        }
        if (options_ & NoBorder)
            t->setFrameShape(QFrame::NoFrame);
        widget_ = t;
        break;
    }
    case TabControl: widget_ = new QTabWidget(parent); break;
    case ProgressBar: {
        auto *p = new QProgressBar(parent);
        p->setTextVisible(false);
        p->setRange(0, 100);
        p->setValue(0);
        widget_ = p;
        break;
    }
    case StatusBar: {
        auto *s = new QStatusBar(parent);
        s->setSizeGripEnabled(false);
        widget_ = s;
        break;
    }
    case Picture: {
        auto *l = new QLabel(parent);
        l->setScaledContents(false);
        l->setAlignment(Qt::AlignCenter);
        widget_ = l;
        break;
    }
    case Placeholder: widget_ = new QWidget(parent); break;
    }
    widget_->setObjectName(name_);
    widget_->setProperty("gui_control_name", name_);
    setCaption(caption);
}

void Control::connectEvents()
{
    switch (kind_) {
    case PushButton:
    case CheckBox:
    case RadioButton:
        connect(static_cast<QAbstractButton *>(widget_.data()), &QAbstractButton::clicked, this, [this] {
            if (!settingFromCode_)
                window_->controlClicked(this);
        });
        break;
    case ComboBox: {
        auto *c = static_cast<QComboBox *>(widget_.data());
        connect(c, &QComboBox::activated, this, [this] {
            if (!settingFromCode_)
                window_->comboSelected(this);
        });
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { modified_ = true; });
        break;
    }
    case Edit:
        connect(static_cast<QLineEdit *>(widget_.data()), &QLineEdit::textEdited, this, [this](const QString &text) {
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
        break;
    case MultiLineEdit: {
        auto *e = static_cast<QPlainTextEdit *>(widget_.data());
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
        break;
    }
    case ListView: {
        auto *t = static_cast<QTreeWidget *>(widget_.data());
        connect(t, &QTreeWidget::itemSelectionChanged, this, [this] {
            window_->controlEvent(this, QStringLiteral("LISTVIEWITEMCHANGED"), QString::number(selectedRow()));
        });
        connect(t, &QTreeWidget::itemDoubleClicked, this, [this, t](QTreeWidgetItem *item) {
            window_->controlEvent(this, QStringLiteral("LISTVIEWMOUSEBUTTONDOUBLECLICK"),
                                  QString::number(t->indexOfTopLevelItem(item)));
        });
        break;
    }
    case TreeView: {
        auto *t = static_cast<QTreeWidget *>(widget_.data());
        const auto nameOf = [](QTreeWidgetItem *i) { return i ? i->data(0, NameRole).toString() : QString(); };
        connect(t, &QTreeWidget::currentItemChanged, this,
                [this, nameOf](QTreeWidgetItem *now, QTreeWidgetItem *before) {
                    window_->controlEvent(this, QStringLiteral("TREEVIEWSELECTIONCHANGING"), nameOf(before));
                    window_->controlEvent(this, QStringLiteral("TREEVIEWSELECTIONCHANGED"), nameOf(now));
                });
        connect(t, &QTreeWidget::itemExpanded, this, [this, nameOf](QTreeWidgetItem *i) {
            window_->controlEvent(this, QStringLiteral("TREEVIEWITEMEXPANDED"), nameOf(i), true);
        });
        connect(t, &QTreeWidget::itemCollapsed, this, [this, nameOf](QTreeWidgetItem *i) {
            window_->controlEvent(this, QStringLiteral("TREEVIEWITEMEXPANDED"), nameOf(i), false);
        });
        break;
    }
    case TabControl:
        connect(static_cast<QTabWidget *>(widget_.data()), &QTabWidget::currentChanged, this,
                [this] { window_->controlEvent(this, QStringLiteral("TABSELECT")); });
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// Look

void Control::applyLook()
{
    if (!widget_)
        return;
    widget_->setFont(lookFont());
    QPalette pal = widget_->parentWidget() ? widget_->parentWidget()->palette() : widget_->palette();
    pal.setResolveMask(0);
    const QColor text = textColor_.toQColor(), back = background_.toQColor();
    const bool editLike = kind_ == Edit || kind_ == MultiLineEdit || kind_ == ListView || kind_ == TreeView
                          || kind_ == ComboBox;
    if (text.isValid()) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(role, text);
        pal.setColor(QPalette::Disabled, QPalette::Text, text);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, text);
    }
    if (back.isValid()) {
        pal.setColor(editLike ? QPalette::Base : QPalette::Window, back);
        if (kind_ == PushButton || kind_ == ComboBox)
            pal.setColor(QPalette::Button, back);
        if (editLike)
            pal.setColor(QPalette::Disabled, QPalette::Base, back);
    } else if (editLike && isReadOnly()) {
        // A read-only edit looks like the dialog's face, as on the desktop it was made for.
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    }
    widget_->setPalette(pal);
    widget_->setAutoFillBackground(back.isValid() && !editLike);
    if (kind_ == PushButton && (options_ & MultiLineCaption))
        setCaption(caption_);
    if (placed_ && (kind_ == FixedText || kind_ == CheckBox || kind_ == RadioButton))
        placeWidget();
}

// The control's own font, or the window's.
QFont Control::lookFont() const
{
    QFont f = font_.isSet() ? makeFont(font_) : window_->dialogFont();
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

void Control::setImage(const QString &imageName)
{
    const QPixmap pm = gui::image(imageName);
    if (kind_ == PushButton) {
        auto *b = static_cast<QPushButton *>(widget_.data());
        b->setIcon(QIcon(pm));
        if (!pm.isNull()) {
            const QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
            b->setIconSize(pm.size().boundedTo(r.size() - QSize(6, 6)));
        }
    } else if (kind_ == Picture) {
        static_cast<QLabel *>(widget_.data())->setPixmap(pm);
    }
}

// ---------------------------------------------------------------------------------------
// State

void Control::show() { setVisible(true); }
void Control::hide() { setVisible(false); }

void Control::setVisible(bool visible)
{
    if (kind_ == Placeholder)
        return;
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
    if (auto *e = qobject_cast<QLineEdit *>(widget_); e && kind_ == Edit) {
        // A field the clerk cannot type into has no picture to type within: an empty date
        // shows empty, not the picture's dots.
        const QString maskBefore = e->inputMask();
        const bool wasModified = modified_;
        const bool blank = isBlank(e);
        const bool parsed = validationError().isEmpty();
        const QVariant keep = value();
        const QString shown = text();
        e->setReadOnly(readOnly);
        applyEditSpec();
        if (e->inputMask() != maskBefore) {
            // Changing the picture clears the edit: the value goes back in, in the new form.
            if (blank) {
                const QSignalBlocker block(e);
                e->clear();
            } else if (parsed) {
                setValue(keep);
            } else {
                const QSignalBlocker block(e);
                e->setText(shown);
            }
            modified_ = wasModified;
        }
    } else if (auto *e = qobject_cast<QLineEdit *>(widget_)) {
        e->setReadOnly(readOnly);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(widget_))
        m->setReadOnly(readOnly);
    else if (auto *c = qobject_cast<QComboBox *>(widget_); c && c->lineEdit())
        c->lineEdit()->setReadOnly(readOnly);
    applyFocusPolicy(widget_, kind_, options_);
    applyLook();
}

bool Control::isReadOnly() const { return options_ & ReadOnly; }

QString Control::shownCaption(const QString &caption) const
{
    if (kind_ == FixedText)
        return stripMnemonic(caption);
    return caption;
}

QString Control::caption() const { return caption_; }

void Control::setCaption(const QString &caption)
{
    caption_ = caption;
    if (!widget_)
        return;
    switch (kind_) {
    case PushButton: {
        QString c = caption;
        if (options_ & MultiLineCaption) {
            const QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
            c = wrapCaption(caption, widget_->font(), r.width());
        }
        static_cast<QPushButton *>(widget_.data())->setText(c);
        break;
    }
    case CheckBox:
    case RadioButton: static_cast<QAbstractButton *>(widget_.data())->setText(caption); break;
    case FixedText: static_cast<QLabel *>(widget_.data())->setText(shownCaption(caption)); break;
    case GroupBox:
    case RadioGroup: static_cast<QGroupBox *>(widget_.data())->setTitle(stripMnemonic(caption)); break;
    case StatusBar: static_cast<QStatusBar *>(widget_.data())->showMessage(caption); break;
    default: break;
    }
    if (placed_ && (kind_ == FixedText || kind_ == CheckBox || kind_ == RadioButton))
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
    QRect r = window_->dialogUnits().rect(rect_.x, rect_.y, rect_.width, rect_.height);
    if (kind_ == ComboBox)
        fitComboHeight(r);
    fitCaption(r);
    fitTextHeight(r);
    keepInsideWindow(r);
    design_ = r;
    placed_ = true;
    window_->applyAnchors();
}

// A one-line caption that the stand-in font sets wider than the table's width would be
// cut off; the control grows away from the edge its text is aligned to, so the text stays
// whole and the aligned edge stays where the table puts it.
void Control::fitCaption(QRect &r) const
{
    if (kind_ != FixedText && kind_ != CheckBox && kind_ != RadioButton)
        return;
    if (kind_ == FixedText)
        widget_->setFont(lookFont()); // as the caption before may have left it
    const QFontMetrics fm(widget_->font());
    QString text = caption_;
    text.remove(u'&');
    if (text.isEmpty())
        return;
    int needed = fm.horizontalAdvance(text) + 2;
    if (kind_ != FixedText) {
        QStyle *st = widget_->style();
        const bool check = kind_ == CheckBox;
        needed += st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth)
                  + st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
        // A box wider than its button and caption would take the clicks meant for the
        // control beside it: it ends where its caption does.
        if (needed < r.width()) {
            r.setWidth(needed);
            return;
        }
    } else {
        auto *l = static_cast<QLabel *>(widget_.data());
        const bool oneLine = r.height() < 2 * fm.height();
        l->setWordWrap(!oneLine);
        if (!oneLine || (options_ & SunkenEdge))
            return;
    }
    if (needed <= r.width())
        return;
    const int grow = needed - r.width();
    QRect grown = r;
    if (kind_ == FixedText && (options_ & RightAligned))
        grown.setLeft(r.left() - grow);
    else if (kind_ == FixedText && (options_ & Centered))
        grown.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else
        grown.setWidth(needed);
    const int room = window_->designSize().width();
    if (kind_ != FixedText || room <= 0 || (grown.left() >= 0 && grown.right() < room)) {
        r = grown;
        return;
    }
    // No room on the line inside the window: the text takes the line as far as the window's
    // edge and wraps there.
    r = grown.intersected(QRect(0, r.top(), room, r.height()));
    wrapCaptionWithin(r, text);
}

// The caption in lines as wide as the box, broken between words; the box grows upwards by
// the lines added, so its last line stays beside the field it names (downwards where the
// window's top stops it). A word wider than the box, or more lines than the room above
// holds, take the font smaller, to a legible least, until the text fits.
void Control::wrapCaptionWithin(QRect &r, const QString &text) const
{
    auto *l = static_cast<QLabel *>(widget_.data());
    l->setWordWrap(true);
    const int flags = int(l->alignment()) | Qt::TextWordWrap;
    QFont f = lookFont();
    QRect lines;
    for (;;) {
        const QFontMetrics fm(f);
        lines = fm.boundingRect(QRect(0, 0, r.width() - 2, 10000), flags, text);
        // What the accents above the first line need comes on top (see fitTextHeight).
        const bool fits = lines.width() <= r.width() - 2 && lines.height() + fm.height() / 4 <= r.bottom() + 1;
        if (fits || f.pointSizeF() <= 6.5)
            break;
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    widget_->setFont(f);
    const int added = lines.height() - QFontMetrics(f).height();
    if (added > 0)
        r.setTop(qMax(0, r.top() - added));
    if (r.height() < lines.height())
        r.setHeight(lines.height());
}

// Accents above capitals (Č, Ď, Ľ, Š, Ť, Ž) reach above the font's ascent, and a label
// sized to the dialog font's height cuts them, or a bold line's descenders, off. A one-line
// label grows upwards by what the accents need, with its text kept where it was, and
// downwards by what the descenders need; a label of lines likewise, as far as the window's
// top, and downwards by the lines its text takes; a sunken label keeps its edge where it is
// and its text below the room for the accents.
void Control::fitTextHeight(QRect &r) const
{
    if (kind_ != FixedText && kind_ != CheckBox && kind_ != RadioButton)
        return;
    QString text = caption_;
    text.remove(u'&');
    if (text.isEmpty() && kind_ == FixedText) {
        // A line or a coloured area keeps the box the table gives it; a text set later
        // places the label anew.
        static_cast<TextLabel *>(widget_.data())->setRoomAbove(0);
        return;
    }
    if (text.isEmpty())
        text = QStringLiteral("ČĎĽŠŤŽÁÉÍÓÚÝ gjpqy");
    const QFontMetrics fm(widget_->font());
    // Relative to the baseline; a pixel more each way for the anti-aliased edge.
    const QRect ink = fm.tightBoundingRect(text);
    const int above = qMax(fm.ascent(), -ink.top() + 2);
    const int below = qMax(fm.descent(), ink.bottom() + 2);
    if (kind_ == FixedText) {
        auto *l = static_cast<TextLabel *>(widget_.data());
        const int rise = above - fm.ascent();
        l->setRoomAbove(rise);
        if (options_ & SunkenEdge) {
            // Inside the edge, below the room for the accents.
            const int needed = 2 * l->frameWidth() + rise + fm.ascent() + below;
            if (r.height() < needed)
                r.setHeight(needed);
            return;
        }
        if (!l->wordWrap()) {
            r.setTop(r.top() - rise);
            if (r.height() < rise + fm.ascent() + below)
                r.setHeight(rise + fm.ascent() + below);
            return;
        }
        // Lines in a box: the room goes above the first, inside the window.
        const int bottom = r.bottom();
        r.setTop(qMax(0, r.top() - rise));
        const int lines =
            fm.boundingRect(QRect(0, 0, r.width(), 10000), int(l->alignment()) | Qt::TextWordWrap, text).height();
        r.setBottom(qMax(bottom, r.top() + rise + lines - 1));
    } else {
        // A check box or radio button stands as high as its caption and button, in the middle
        // of its box: it neither cuts them off nor reaches the control above or below.
        QStyle *st = widget_->style();
        const int button = st->pixelMetric(kind_ == CheckBox ? QStyle::PM_IndicatorHeight
                                                             : QStyle::PM_ExclusiveIndicatorHeight);
        const int change = qMax(above + below, button) - r.height();
        r.adjust(0, -change / 2, 0, change - change / 2);
    }
}

// A fixed text that the table lets reach past the window's right edge (a banner a unit
// wider than its window) ends at the edge: past it nothing is seen, and a text aligned to
// its right end would be cut off there.
void Control::keepInsideWindow(QRect &r) const
{
    const int room = window_->designSize().width();
    if (kind_ == FixedText && room > 0 && r.left() >= 0 && r.left() < room && r.right() >= room)
        r.setRight(room - 1);
}

// The table's height of a combo box includes its dropped-down list; closed, it stands as
// high as the system's one-line fields, twelve dialog units, and higher only where its
// font needs more for its text.
void Control::fitComboHeight(QRect &r) const
{
    auto *c = static_cast<QComboBox *>(widget_.data());
    const int fontHeight = QFontMetrics(c->font()).height();
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    const int most = qMax(window_->dialogUnits().y(12), c->sizeHint().height());
    for (int h = window_->dialogUnits().y(12); h <= most; ++h) {
        o.rect = QRect(0, 0, r.width(), h);
        if (h == most
            || c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).height() >= fontHeight) {
            r.setHeight(h);
            return;
        }
    }
}

void Control::setFocus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const
{
    QWidget *f = QApplication::focusWidget();
    return f && widget_ && (f == widget_ || widget_->isAncestorOf(f));
}

// ---------------------------------------------------------------------------------------
// Values

QString Control::text() const
{
    if (!widget_)
        return {};
    switch (kind_) {
    case Edit: {
        auto *e = static_cast<QLineEdit *>(widget_.data());
        return e->inputMask().isEmpty() ? e->text() : e->displayText();
    }
    case MultiLineEdit: return static_cast<QPlainTextEdit *>(widget_.data())->toPlainText();
    case ComboBox: return static_cast<QComboBox *>(widget_.data())->currentText();
    case StatusBar: return static_cast<QStatusBar *>(widget_.data())->currentMessage();
    case ProgressBar: return QString::number(position());
    default: return caption_;
    }
}

QString Control::validationError() const
{
    if ((kind_ == Edit || kind_ == MultiLineEdit) && !spec_.isNull()) {
        const ParseResult r = editSpec().parse(text());
        return r.ok ? QString() : r.error;
    }
    return {};
}

QVariant Control::value() const
{
    switch (kind_) {
    case Edit:
    case MultiLineEdit: {
        FieldSpec s = spec_;
        if (s.isNull())
            return text();
        if (!ownPicture_.isEmpty())
            s.setPicture(ownPicture_);
        const ParseResult r = s.parse(text());
        if (r.ok || r.overflow)
            return r.value; // an amount too wide stays what it is; the field refuses it
        return s.emptyValue();
    }
    case ComboBox: return text();
    case CheckBox:
    case RadioButton: return isChecked();
    case RadioGroup:
        for (Control *b : groupButtons_)
            if (b->isChecked())
                return b->radioValue_;
        return QString();
    case ListView: return selectedRow();
    case TreeView: return treeItemValue(selectedTreeItem());
    case TabControl: return currentPage();
    case ProgressBar: return position();
    case StatusBar: return statusText();
    default: return caption_;
    }
}

void Control::setValue(const QVariant &value)
{
    settingFromCode_ = true;
    switch (kind_) {
    case Edit: {
        auto *e = static_cast<QLineEdit *>(widget_.data());
        const QSignalBlocker block(e);
        const FieldSpec s = editSpec();
        const QString text = s.isNull() ? value.toString() : s.formatTrimmed(value);
        // The program's value is never cut to the limit the user types within.
        codeLength_ = e->inputMask().isEmpty() ? int(text.size()) : 0;
        fitMaxLength();
        e->setText(text);
        e->setCursorPosition(0);
        break;
    }
    case MultiLineEdit: {
        auto *e = static_cast<QPlainTextEdit *>(widget_.data());
        const QSignalBlocker block(e);
        const QString text = spec_.isNull() ? value.toString() : spec_.formatTrimmed(value);
        codeLength_ = int(text.size());
        e->setPlainText(text);
        break;
    }
    case ComboBox: {
        auto *c = static_cast<QComboBox *>(widget_.data());
        const QSignalBlocker block(c);
        const int i = c->findText(value.toString(), Qt::MatchFixedString);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(value.toString());
        else
            c->setCurrentIndex(-1);
        break;
    }
    case CheckBox:
    case RadioButton: setChecked(value.toBool()); break;
    case RadioGroup:
        for (Control *b : groupButtons_)
            b->setChecked(b->radioValue_.compare(value.toString(), Qt::CaseInsensitive) == 0);
        break;
    case ListView: selectRow(value.toInt()); break;
    case TreeView: selectTreeItem(value.toString()); break;
    case TabControl: selectPage(value.toString()); break;
    case ProgressBar: setPosition(value.toInt()); break;
    case StatusBar: setStatusText(value.toString()); break;
    default: setCaption(value.toString()); break;
    }
    modified_ = false;
    settingFromCode_ = false;
}

void Control::setFieldSpec(const FieldSpec &spec)
{
    const QVariant v = value();
    spec_ = spec;
    applyEditSpec();
    if (kind_ == Edit || kind_ == MultiLineEdit)
        setValue(v);
}

bool Control::setFormat(const QString &registeredName)
{
    const auto fs = FieldSpec::named(registeredName);
    if (!fs)
        return false;
    setFieldSpec(*fs);
    return true;
}

void Control::setPicture(const QString &picture)
{
    ownPicture_ = picture;
    applyEditSpec();
}

void Control::setTextLimit(int limit)
{
    textLimit_ = limit;
    applyEditSpec();
}

// The field specification an edit formats with: its own, with the edit's own picture.
FieldSpec Control::editSpec() const
{
    FieldSpec s = spec_;
    if (!ownPicture_.isEmpty()) {
        if (s.isNull())
            s = FieldSpec(name_, u'C', 0);
        s.setPicture(ownPicture_);
    }
    return s;
}

// How many characters the user may type into an edit without an input mask; 0 for no limit.
int Control::typingLimit(const FieldSpec &s) const
{
    if (s.isNumeric())
        return 0;
    if (textLimit_ > 0)
        return textLimit_;
    return s.isNull() ? 0 : s.maxInputLength();
}

void Control::fitMaxLength()
{
    auto *e = qobject_cast<QLineEdit *>(widget_);
    if (!e || kind_ != Edit || !e->inputMask().isEmpty())
        return;
    const int limit = typingLimit(editSpec());
    e->setMaxLength(limit > 0 ? qMax(limit, codeLength_) : 32767);
}

void Control::applyEditSpec()
{
    auto *e = qobject_cast<QLineEdit *>(widget_);
    if (!e || kind_ != Edit)
        return;
    const FieldSpec s = editSpec();
    const bool digits = options_ & DigitsOnly;
    QString mask = s.isNull() || (options_ & ReadOnly) ? QString() : s.inputMask(digits);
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
    e->setInputMask(mask);
    if (mask.isEmpty()) {
        fitMaxLength();
        e->setValidator((digits || s.isNumeric()) ? new SpecValidator(s, digits, e) : nullptr);
    } else {
        e->setValidator(nullptr);
    }
}

bool Control::isChecked() const
{
    if (auto *b = qobject_cast<QAbstractButton *>(widget_))
        return b->isChecked();
    return false;
}

void Control::setChecked(bool checked)
{
    auto *b = qobject_cast<QAbstractButton *>(widget_);
    if (!b)
        return;
    b->setCheckable(true);
    const bool was = settingFromCode_;
    settingFromCode_ = true;
    const QSignalBlocker block(b);
    if (checked && buttonGroup_ == nullptr && b->group()) {
        b->setChecked(true);
    } else if (!checked && b->group() && b->group()->exclusive() && b->isChecked()) {
        // An exclusive group cannot uncheck its pressed button directly.
        QButtonGroup *g = b->group();
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
    } else {
        b->setChecked(checked);
    }
    settingFromCode_ = was;
}

QList<Control *> Control::groupButtons() const { return groupButtons_; }

void Control::addGroupButton(Control *button)
{
    if (!buttonGroup_ || !button)
        return;
    groupButtons_.append(button);
    buttonGroup_->addButton(static_cast<QAbstractButton *>(button->widget()));
    keepTabStopOnChosen();
}

// The buttons of a group are one stop of the Tab key: the chosen one (the first while none
// is), also when the program chose it, as on the desktop the system was made for; the
// arrow keys move among them.
void Control::keepTabStopOnChosen()
{
    if (groupButtons_.isEmpty())
        return;
    const QAbstractButton *chosen = buttonGroup_->checkedButton();
    if (!chosen)
        chosen = static_cast<QAbstractButton *>(groupButtons_.first()->widget());
    for (Control *c : groupButtons_) {
        QWidget *b = c->widget();
        if (c->options() & NoTabStop)
            continue;
        const int policy = b == chosen ? b->focusPolicy() | Qt::TabFocus : b->focusPolicy() & ~Qt::TabFocus;
        b->setFocusPolicy(Qt::FocusPolicy(policy));
    }
}

// ---------------------------------------------------------------------------------------
// Combo boxes

void Control::addItem(const QString &text, const QVariant &value)
{
    auto *c = qobject_cast<QComboBox *>(widget_);
    if (!c)
        return;
    const QSignalBlocker block(c);
    int at = c->count();
    if (options_ & Sorted) {
        at = 0;
        while (at < c->count() && QString::localeAwareCompare(c->itemText(at), text) <= 0)
            ++at;
    }
    const QString keep = c->currentText();
    const bool hadCurrent = c->currentIndex() >= 0;
    c->insertItem(at, text, value);
    if (!hadCurrent && !c->isEditable())
        c->setCurrentIndex(-1);
    else if (c->isEditable())
        c->setEditText(keep);
}

void Control::clearItems()
{
    if (auto *c = qobject_cast<QComboBox *>(widget_)) {
        const QSignalBlocker block(c);
        c->clear();
    }
}

int Control::itemCount() const
{
    if (auto *c = qobject_cast<QComboBox *>(widget_))
        return c->count();
    return 0;
}

QString Control::itemText(int index) const
{
    if (auto *c = qobject_cast<QComboBox *>(widget_))
        return c->itemText(index);
    return {};
}

QVariant Control::itemValue(int index) const
{
    if (auto *c = qobject_cast<QComboBox *>(widget_))
        return c->itemData(index);
    return {};
}

int Control::currentIndex() const
{
    if (auto *c = qobject_cast<QComboBox *>(widget_))
        return c->currentIndex();
    if (auto *t = qobject_cast<QTabWidget *>(widget_))
        return t->currentIndex();
    return -1;
}

void Control::setCurrentIndex(int index)
{
    if (auto *c = qobject_cast<QComboBox *>(widget_)) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
    } else if (auto *t = qobject_cast<QTabWidget *>(widget_)) {
        t->setCurrentIndex(index);
    }
}

int Control::findItem(const QString &text) const
{
    if (auto *c = qobject_cast<QComboBox *>(widget_))
        return c->findText(text, Qt::MatchFixedString);
    return -1;
}

// ---------------------------------------------------------------------------------------
// List views

static int columnIndex(QTreeWidget *t, const QString &name)
{
    if (!t)
        return -1;
    QTreeWidgetItem *h = t->headerItem();
    for (int i = 0; i < t->columnCount(); ++i)
        if (h->data(i, NameRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Control::addColumn(const QString &name, const QString &caption, int widthChars, Qt::Alignment alignment)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || kind_ != ListView)
        return;
    const int i = t->columnCount();
    t->setColumnCount(i + 1);
    QTreeWidgetItem *h = t->headerItem();
    h->setText(i, caption);
    h->setData(i, NameRole, name);
    h->setTextAlignment(i, alignment | Qt::AlignVCenter);
    h->setData(i, ValueRole, int(alignment));
    t->setColumnWidth(i, widthChars * DialogUnits::charWidth(t->font()) + 8);
}

void Control::removeColumn(const QString &name)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int i = columnIndex(t, name);
    if (i < 0)
        return;
    // QTreeWidget has no column removal: rebuild the header and shift the cells.
    const int n = t->columnCount();
    QTreeWidgetItem *h = t->headerItem();
    QList<int> widths;
    for (int c = 0; c < n; ++c)
        widths << t->columnWidth(c);
    for (int c = i; c < n - 1; ++c) {
        h->setText(c, h->text(c + 1));
        h->setData(c, NameRole, h->data(c + 1, NameRole));
        h->setData(c, ValueRole, h->data(c + 1, ValueRole));
        h->setTextAlignment(c, Qt::Alignment(h->textAlignment(c + 1)));
        for (int r = 0; r < t->topLevelItemCount(); ++r) {
            QTreeWidgetItem *it = t->topLevelItem(r);
            it->setText(c, it->text(c + 1));
            it->setData(c, ValueRole, it->data(c + 1, ValueRole));
            it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c + 1)));
            it->setIcon(c, it->icon(c + 1));
        }
    }
    t->setColumnCount(n - 1);
    for (int c = i; c < n - 1; ++c)
        t->setColumnWidth(c, widths[c + 1]);
}

int Control::columnCount() const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    return t && kind_ == ListView ? t->columnCount() : 0;
}

QStringList Control::columnNames() const
{
    QStringList names;
    if (auto *t = qobject_cast<QTreeWidget *>(widget_); t && kind_ == ListView)
        for (int i = 0; i < t->columnCount(); ++i)
            names << t->headerItem()->data(i, NameRole).toString();
    return names;
}

void Control::setColumnCaption(const QString &name, const QString &caption)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (const int i = columnIndex(t, name); i >= 0)
        t->headerItem()->setText(i, caption);
}

QString Control::columnCaption(const QString &name) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int i = columnIndex(t, name);
    return i >= 0 ? t->headerItem()->text(i) : QString();
}

void Control::setColumnHidden(const QString &name, bool hidden)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (const int i = columnIndex(t, name); i >= 0)
        t->setColumnHidden(i, hidden);
}

bool Control::isColumnHidden(const QString &name) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int i = columnIndex(t, name);
    return i >= 0 && t->isColumnHidden(i);
}

int Control::columnWidthPixels(const QString &name) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int i = columnIndex(t, name);
    return i >= 0 ? t->columnWidth(i) : 0;
}

int Control::addRow(const QStringList &texts)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || kind_ != ListView)
        return -1;
    auto *item = new QTreeWidgetItem(t);
    for (int c = 0; c < t->columnCount(); ++c) {
        if (c < texts.size())
            item->setText(c, texts[c]);
        item->setTextAlignment(c, Qt::Alignment(t->headerItem()->data(c, ValueRole).toInt()) | Qt::AlignVCenter);
    }
    return t->topLevelItemCount() - 1;
}

void Control::setCell(int row, const QString &column, const QString &text, const QVariant &value)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int c = columnIndex(t, column);
    if (c < 0 || row < 0 || row >= t->topLevelItemCount())
        return;
    QTreeWidgetItem *item = t->topLevelItem(row);
    item->setText(c, text);
    item->setData(c, ValueRole, value);
}

QString Control::cellText(int row, const QString &column) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int c = columnIndex(t, column);
    if (c < 0 || row < 0 || row >= t->topLevelItemCount())
        return {};
    return t->topLevelItem(row)->text(c);
}

QVariant Control::cellValue(int row, const QString &column) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    const int c = columnIndex(t, column);
    if (c < 0 || row < 0 || row >= t->topLevelItemCount())
        return {};
    return t->topLevelItem(row)->data(c, ValueRole);
}

int Control::rowCount() const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    return t && kind_ == ListView ? t->topLevelItemCount() : 0;
}

void Control::removeRow(int row)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (t && row >= 0 && row < t->topLevelItemCount())
        delete t->takeTopLevelItem(row);
}

void Control::clearRows()
{
    if (auto *t = qobject_cast<QTreeWidget *>(widget_))
        t->clear();
}

int Control::selectedRow() const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || kind_ != ListView)
        return -1;
    const auto sel = t->selectedItems();
    if (sel.isEmpty())
        return -1;
    return t->indexOfTopLevelItem(sel.first());
}

QList<int> Control::selectedRows() const
{
    QList<int> rows;
    if (auto *t = qobject_cast<QTreeWidget *>(widget_); t && kind_ == ListView)
        for (QTreeWidgetItem *it : t->selectedItems())
            rows << t->indexOfTopLevelItem(it);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Control::selectRow(int row)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || kind_ != ListView)
        return;
    t->clearSelection();
    if (row >= 0 && row < t->topLevelItemCount()) {
        t->setCurrentItem(t->topLevelItem(row));
        t->topLevelItem(row)->setSelected(true);
    }
}

void Control::setImageList(const QStringList &imageNames) { imageList_ = imageNames; }

void Control::setRowImage(int row, int imageIndex)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return;
    QTreeWidgetItem *item = t->topLevelItem(row);
    item->setData(0, ImageRole, imageIndex);
    item->setIcon(0, imageIndex > 0 && imageIndex <= imageList_.size() ? gui::icon(imageList_[imageIndex - 1])
                                                                        : QIcon());
}

int Control::rowImage(int row) const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return 0;
    return t->topLevelItem(row)->data(0, ImageRole).toInt();
}

// ---------------------------------------------------------------------------------------
// Tree views

static QTreeWidgetItem *findTreeItem(QTreeWidget *t, const QString &name)
{
    if (!t || name.isEmpty())
        return nullptr;
    QTreeWidgetItemIterator it(t);
    while (*it) {
        if ((*it)->data(0, NameRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
        ++it;
    }
    return nullptr;
}

bool Control::addTreeItem(const QString &parentName, const QString &name, const QString &text,
                          const QVariant &value, bool bold)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || kind_ != TreeView)
        return false;
    QTreeWidgetItem *parent = findTreeItem(t, parentName);
    if (!parentName.isEmpty() && !parent)
        return false;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
    item->setText(0, text);
    item->setData(0, NameRole, name);
    item->setData(0, ValueRole, value);
    if (bold) {
        QFont f = t->font();
        f.setBold(true);
        item->setFont(0, f);
    }
    return true;
}

void Control::clearTree()
{
    if (auto *t = qobject_cast<QTreeWidget *>(widget_))
        t->clear();
}

QString Control::treeItemText(const QString &name) const
{
    QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name);
    return i ? i->text(0) : QString();
}

QVariant Control::treeItemValue(const QString &name) const
{
    QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name);
    return i ? i->data(0, ValueRole) : QVariant();
}

void Control::setTreeItemImage(const QString &name, int imageIndex)
{
    if (QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name)) {
        i->setData(0, ImageRole, imageIndex);
        i->setIcon(0, imageIndex > 0 && imageIndex <= imageList_.size() ? gui::icon(imageList_[imageIndex - 1])
                                                                          : QIcon());
    }
}

int Control::treeItemImage(const QString &name) const
{
    QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name);
    return i ? i->data(0, ImageRole).toInt() : 0;
}

void Control::expandTreeItem(const QString &name, bool expand)
{
    if (QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name))
        i->setExpanded(expand);
}

bool Control::isTreeItemExpanded(const QString &name) const
{
    QTreeWidgetItem *i = findTreeItem(qobject_cast<QTreeWidget *>(widget_), name);
    return i && i->isExpanded();
}

void Control::selectTreeItem(const QString &name)
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (QTreeWidgetItem *i = findTreeItem(t, name))
        t->setCurrentItem(i);
}

QString Control::selectedTreeItem() const
{
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t || !t->currentItem())
        return {};
    return t->currentItem()->data(0, NameRole).toString();
}

QStringList Control::treeChildren(const QString &parentName) const
{
    QStringList names;
    auto *t = qobject_cast<QTreeWidget *>(widget_);
    if (!t)
        return names;
    if (parentName.isEmpty()) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            names << t->topLevelItem(i)->data(0, NameRole).toString();
    } else if (QTreeWidgetItem *p = findTreeItem(t, parentName)) {
        for (int i = 0; i < p->childCount(); ++i)
            names << p->child(i)->data(0, NameRole).toString();
    }
    return names;
}

// ---------------------------------------------------------------------------------------
// Tabs, progress bars, status bars

void Control::addPage(const QString &name, const QString &caption, QWidget *page)
{
    auto *t = qobject_cast<QTabWidget *>(widget_);
    if (!t)
        return;
    if (!page)
        page = new QWidget;
    page->setProperty("gui_page_name", name);
    const QSignalBlocker block(t);
    t->addTab(page, caption);
}

int Control::pageCount() const
{
    auto *t = qobject_cast<QTabWidget *>(widget_);
    return t ? t->count() : 0;
}

void Control::selectPage(const QString &name)
{
    auto *t = qobject_cast<QTabWidget *>(widget_);
    if (!t)
        return;
    for (int i = 0; i < t->count(); ++i)
        if (t->widget(i)->property("gui_page_name").toString().compare(name, Qt::CaseInsensitive) == 0)
            t->setCurrentIndex(i);
}

QString Control::currentPage() const
{
    auto *t = qobject_cast<QTabWidget *>(widget_);
    return t && t->currentWidget() ? t->currentWidget()->property("gui_page_name").toString() : QString();
}

void Control::setRange(int minimum, int maximum)
{
    if (auto *p = qobject_cast<QProgressBar *>(widget_))
        p->setRange(minimum, maximum);
}

void Control::setPosition(int position)
{
    if (auto *p = qobject_cast<QProgressBar *>(widget_))
        p->setValue(position);
}

int Control::position() const
{
    auto *p = qobject_cast<QProgressBar *>(widget_);
    return p ? p->value() : 0;
}

void Control::setStatusText(const QString &text)
{
    if (auto *s = qobject_cast<QStatusBar *>(widget_))
        s->showMessage(text);
}

QString Control::statusText() const
{
    auto *s = qobject_cast<QStatusBar *>(widget_);
    return s ? s->currentMessage() : QString();
}

} // namespace gui
