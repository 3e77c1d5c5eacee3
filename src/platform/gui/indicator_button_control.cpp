#include "indicator_button_control.h"

#include "caption_text.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>

namespace gui {

void IndicatorButtonControl::showCaption(const QString &caption) { button_->setText(caption); }

// A box wider than its button and caption would take the clicks meant for the control beside
// it, and a caption wider than its box would be cut off: the box ends where its caption does.
// It stands as high as its caption and button, in the middle of its box: it neither cuts them
// off nor reaches the control above or below.
void IndicatorButtonControl::fitPlace(QRect &r) const
{
    QStyle *st = widget_->style();
    const Indicator ind = indicator();
    const QFontMetrics fm(widget_->font());
    QString text = caption_;
    text.remove(u'&');
    if (!text.isEmpty())
        r.setWidth(fm.horizontalAdvance(text) + 2 + st->pixelMetric(ind.width) + st->pixelMetric(ind.spacing));
    else
        text = QStringLiteral("ČĎĽŠŤŽÁÉÍÓÚÝ gjpqy");
    const TextReach reach = textReach(fm, text);
    const int change = qMax(reach.above + reach.below, st->pixelMetric(ind.height)) - r.height();
    r.adjust(0, -change / 2, 0, change - change / 2);
}

QAbstractButton *CheckBoxControl::createButton(QWidget *parent) { return new QCheckBox(parent); }

IndicatorButtonControl::Indicator CheckBoxControl::indicator() const
{
    return {QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight, QStyle::PM_CheckBoxLabelSpacing};
}

RadioButtonControl::RadioButtonControl(Window *window, const ControlSpec &spec)
    : IndicatorButtonControl(window, spec)
{
    if (spec.extra.value)
        radioValue_ = QString::fromUtf8(spec.extra.value);
    if (spec.extra.group)
        groupName_ = QString::fromUtf8(spec.extra.group);
}

QAbstractButton *RadioButtonControl::createButton(QWidget *parent)
{
    auto *r = new QRadioButton(parent);
    r->setAutoExclusive(false);
    return r;
}

IndicatorButtonControl::Indicator RadioButtonControl::indicator() const
{
    return {QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
            QStyle::PM_RadioButtonLabelSpacing};
}

} // namespace gui
