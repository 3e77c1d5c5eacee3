#include "field_control.h"

#include <QWidget>

namespace gui {

FieldControl::FieldControl(Window *window, const ControlSpec &spec) : Control(window, spec)
{
    if (spec.extra.picture)
        ownPicture_ = QString::fromUtf8(spec.extra.picture);
    textLimit_ = spec.extra.textLimit;
}

QVariant FieldControl::value() const
{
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

QString FieldControl::validationError() const
{
    if (spec_.isNull())
        return {};
    const ParseResult r = editSpec().parse(text());
    return r.ok ? QString() : r.error;
}

void FieldControl::setFieldSpec(const FieldSpec &spec)
{
    const QVariant v = value();
    spec_ = spec;
    applyFieldSpec();
    setValue(v);
}

void FieldControl::setPicture(const QString &picture)
{
    ownPicture_ = picture;
    applyFieldSpec();
}

void FieldControl::setTextLimit(int limit)
{
    textLimit_ = limit;
    applyFieldSpec();
}

FieldSpec FieldControl::editSpec() const
{
    FieldSpec s = spec_;
    if (!ownPicture_.isEmpty()) {
        if (s.isNull())
            s = FieldSpec(name(), u'C', 0);
        s.setPicture(ownPicture_);
    }
    return s;
}

// Tab passes by a field the clerk cannot change (read-only, or left out of the tab order);
// a click still reaches it, so its text can be selected and copied.
void FieldControl::applyFocusPolicy()
{
    if (widget_)
        widget_->setFocusPolicy((options() & (NoTabStop | ReadOnly)) ? Qt::ClickFocus : Qt::StrongFocus);
}

} // namespace gui
