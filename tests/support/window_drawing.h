#pragma once

// How a window of the system is drawn, as the tests look at it: every shown label inside its
// window with its text drawn whole (the same ink as the same text drawn where nothing cuts
// it) and not covered by anything drawn above it, every shown read-only edit's text drawn
// whole, every caption of a button, check box, radio button or group box within its room,
// and no field lying over another; in the window, in the windows placed in it and on the
// open pages of its tab controls.

#include "platform/gui/window.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QPainter>
#include <QStringList>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextDocument>

namespace drawing {

// The windows placed in the controls of the window (and in theirs), by the control they
// stand in.
inline QList<gui::Window *> placedChildren(gui::Window *w)
{
    QList<gui::Window *> children;
    for (gui::Window *c : w->form()->findChildren<gui::Window *>(Qt::FindDirectChildrenOnly))
        if (c->placement() == gui::Placement::Placeholder)
            children << c;
    return children;
}

// The windows shown as the open pages of the window's tab controls.
inline QList<gui::Window *> shownPages(gui::Window *w)
{
    QList<gui::Window *> pages;
    for (gui::Control *c : w->allControls())
        if (auto *tabs = qobject_cast<QTabWidget *>(c->widget()))
            if (auto *page = qobject_cast<gui::Window *>(tabs->currentWidget()); page && page->isVisibleTo(w))
                pages << page;
    return pages;
}

// A control the clerk types into, chooses in or presses.
inline bool takesInput(gui::ControlKind kind)
{
    switch (kind) {
    case gui::Edit:
    case gui::MultiLineEdit:
    case gui::ComboBox:
    case gui::CheckBox:
    case gui::RadioButton:
    case gui::PushButton:
    case gui::ListView:
    case gui::TreeView:
    case gui::TabControl: return true;
    default: return false;
    }
}

// Where the pixels differ from the background: the ink of the text drawn.
inline QRect inkBox(const QImage &image, const QRect &within, QColor background)
{
    QRect box;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue()) > 120)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The text drawn where nothing cuts it, in the box's font and pen, laid out in a box as wide
// (and, for one line, as high) as the given one, with the flags given: the size of its ink.
inline QSize freeInk(const QString &text, const QFont &font, QColor pen, QColor background, QSize box, int flags)
{
    const int margin = 4 * box.height() + 200;
    QImage free(box.width() + 2 * margin, box.height() + 2 * margin, QImage::Format_RGB32);
    free.fill(background);
    QPainter p(&free);
    p.setFont(font);
    p.setPen(pen);
    p.drawText(QRect(QPoint(margin, margin), box), flags | Qt::TextDontClip, text);
    p.end();
    return inkBox(free, free.rect(), background).size();
}

// The size of the ink of a rich text (a link, a bold word) laid out where nothing cuts it, in
// the font and pen given, as wide as the box when it wraps and on its own lines when not.
inline QSize freeRichInk(const QString &html, const QFont &font, const QPalette &palette, QColor background, QSize box,
                         bool wraps)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(wraps ? box.width() : -1);
    const int margin = 4 * box.height() + 200;
    const QSize size = doc.size().toSize().expandedTo(box);
    QImage free(size.width() + 2 * margin, size.height() + 2 * margin, QImage::Format_RGB32);
    free.fill(background);
    QPainter p(&free);
    p.translate(margin, margin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    doc.documentLayout()->draw(&p, context);
    p.end();
    return inkBox(free, free.rect(), background).size();
}

// What is wrong with the fixed text: outside its window, or its text drawn cut. Where its
// text is drawn, in its window's coordinates, goes to `ink`.
inline QString labelFault(gui::Control *c, QRect &ink)
{
    auto *label = static_cast<QLabel *>(c->widget());
    QWidget *surface = label->parentWidget();
    if (!surface->rect().contains(label->geometry()))
        return QStringLiteral("lies outside its window: %1,%2 %3x%4 in %5x%6")
            .arg(label->x()).arg(label->y()).arg(label->width()).arg(label->height())
            .arg(surface->width()).arg(surface->height());
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return {};
    const QColor background = label->palette().color(label->backgroundRole());
    QImage shown(label->size(), QImage::Format_RGB32);
    shown.fill(background);
    label->render(&shown);
    const QRect box = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QSize free = rich ? freeRichInk(label->text(), label->font(), label->palette(), background, box.size(),
                                          label->wordWrap())
                            : freeInk(label->text(), label->font(), label->palette().color(label->foregroundRole()),
                                      background, box.size(), flags);
    // Accents above capitals are drawn above the line's box, in the room the label leaves
    // above it; a frame is no ink of the text.
    const int edge = label->frameWidth();
    ink = inkBox(shown, label->rect().marginsRemoved({edge, edge, edge, edge}), background);
    const QSize drawn = ink.size();
    ink.translate(label->pos());
    if (qAbs(drawn.width() - free.width()) > 1 || drawn.height() != free.height())
        return QStringLiteral("\"%1\" drawn cut: ink %2x%3 of %4x%5 in %6x%7")
            .arg(label->text()).arg(drawn.width()).arg(drawn.height()).arg(free.width()).arg(free.height())
            .arg(box.width()).arg(box.height());
    return {};
}

// What is wrong with the read-only edit: its text cut at the edge or the edit's top or bottom.
inline QString editFault(gui::Control *c)
{
    auto *e = static_cast<QLineEdit *>(c->widget());
    const QString text = e->displayText();
    if (text.trimmed().isEmpty())
        return {};
    // The place the edit draws its text in, as it works it out.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    const QColor background = e->palette().color(QPalette::Base);
    QImage shown(e->size(), QImage::Format_RGB32);
    shown.fill(background);
    e->render(&shown);
    const QSize drawn = inkBox(shown, r, background).size();
    const QSize free = freeInk(text, e->font(), e->palette().color(QPalette::Text), background,
                               QSize(4 * r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter);
    if (qAbs(drawn.width() - free.width()) > 1 || drawn.height() != free.height())
        return QStringLiteral("\"%1\" drawn cut: ink %2x%3 of %4x%5 in %6x%7")
            .arg(text).arg(drawn.width()).arg(drawn.height()).arg(free.width()).arg(free.height())
            .arg(r.width()).arg(r.height());
    return {};
}

// What is wrong with the caption of a button, check box, radio button or group box: a line of
// it wider than the room the control leaves for it, or more lines than its height holds.
inline QString captionFault(gui::Control *c)
{
    QWidget *w = c->widget();
    QString text;
    int room = w->width();
    int height = w->height();
    QStyle *st = w->style();
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (!b->icon().isNull())
            return {};
        text = b->text();
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = text;
        const QRect r = st->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        room = r.width();
        height = r.height();
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        text = g->title();
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = text;
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.textAlignment = g->alignment();
        o.rect = g->rect();
        room = g->width() - st->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g).left();
    } else if (auto *a = qobject_cast<QAbstractButton *>(w)) {
        text = a->text();
        const bool check = c->kind() == gui::CheckBox;
        room -= st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, a)
            + st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, a);
    }
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    if (text.trimmed().isEmpty())
        return {};
    const QFontMetrics fm(w->font());
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        if (fm.horizontalAdvance(line) > room)
            return QStringLiteral("caption \"%1\" cut: %2 wide in %3").arg(line).arg(fm.horizontalAdvance(line)).arg(room);
    if (int(lines.size()) * fm.height() > height + 2)
        return QStringLiteral("caption \"%1\" cut: %2 lines of %3 in %4").arg(text).arg(lines.size()).arg(fm.height()).arg(height);
    return {};
}

// What is wrong with the place of a field: part of it outside its window, where the clerk
// does not see it whole (a field parked wholly outside, as the system hides one, is not
// seen at all and takes no keys).
inline QString fieldFault(gui::Control *c)
{
    const QWidget *field = c->widget();
    const QRect surface = field->parentWidget()->rect();
    if (!surface.intersects(field->geometry()) || surface.contains(field->geometry()))
        return {};
    return QStringLiteral("lies partly outside its window: %1,%2 %3x%4 in %5x%6")
        .arg(field->x()).arg(field->y()).arg(field->width()).arg(field->height())
        .arg(surface.width()).arg(surface.height());
}

// The faults of the window's drawing and of the windows placed in it, one line each.
inline QStringList drawingFaults(gui::Window *w)
{
    QStringList faults;
    struct Field
    {
        QString name;
        QRect place;
    };
    QList<Field> fields;
    QHash<QWidget *, QRect> texts; // where each label's text is drawn
    for (gui::Control *c : w->allControls()) {
        if (!c->widget() || !c->widget()->isVisibleTo(w))
            continue;
        QString fault;
        if (c->kind() == gui::FixedText) {
            QRect ink;
            fault = labelFault(c, ink);
            if (!ink.isEmpty())
                texts.insert(c->widget(), ink);
        } else if (c->kind() == gui::Edit && c->isReadOnly())
            fault = editFault(c);
        else if (c->kind() == gui::PushButton || c->kind() == gui::CheckBox || c->kind() == gui::RadioButton
                 || c->kind() == gui::GroupBox || c->kind() == gui::RadioGroup)
            fault = captionFault(c);
        if (!fault.isEmpty())
            faults << w->name() + u'.' + c->name() + u' ' + fault;
        if (!takesInput(c->kind()))
            continue;
        fields << Field{c->name(), c->widget()->geometry()};
        if (const QString place = fieldFault(c); !place.isEmpty())
            faults << w->name() + u'.' + c->name() + u' ' + place;
    }
    for (gui::Window *child : placedChildren(w)) {
        if (!child->isVisibleTo(w))
            continue;
        fields << Field{child->name(), child->geometry()};
        faults << drawingFaults(child);
    }
    // An open page lies inside its tab control, which the fields above already hold.
    for (gui::Window *page : shownPages(w))
        faults << drawingFaults(page);
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            if (fields[i].place.intersects(fields[j].place))
                faults << w->name() + u'.' + fields[i].name + QStringLiteral(" lies over ") + fields[j].name;
    // A text that something drawn above it covers: a field, a placed window, a filled area or
    // another text.
    QHash<QWidget *, gui::Control *> controlOf;
    for (gui::Control *c : w->allControls())
        controlOf.insert(c->widget(), c);
    const QObjectList stacking = w->form()->children();
    for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
        const qsizetype below = stacking.indexOf(t.key());
        for (QObject *o : stacking.mid(below + 1)) {
            auto *above = qobject_cast<QWidget *>(o);
            if (!above || !above->isVisibleTo(w))
                continue;
            gui::Control *c = controlOf.value(above);
            const bool draws = c ? (takesInput(c->kind()) || c->kind() == gui::Picture || above->autoFillBackground()
                                    || texts.value(above).intersects(t.value()))
                                 : qobject_cast<gui::Window *>(above) != nullptr;
            if (draws && above->geometry().intersects(t.value()))
                faults << w->name() + u'.' + t.key()->objectName() + QStringLiteral(" text lies under ")
                              + above->objectName();
        }
    }
    return faults;
}

} // namespace drawing
