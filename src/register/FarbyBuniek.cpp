/*
 * Gives single register cells another text or background colour depending on their value. pravidlo
 * turns a method name into a callable that the browse runs for a cell. A rule writes to the look
 * only when its condition holds, so a null, invalid or unmatched value keeps the column's own
 * drawing.
 */
#include "register/FarbyBuniek.h"

#include "core/Funkcie.h"

#include <memory>

COLORCOLUMN::COLORCOLUMN()
    : publishedBackground(128, 128, 255), publishedText(gui::Color::number(7)), queuedBackground(255, 0, 0),
      workflowBackground(gui::Color::number(2)), smallText(0, 255, 64), smallBackground(gui::Color::number(7))
{}

void COLORCOLUMN::VALIDCHKZVEREJNIT(gui::CellLook &look, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return;
    const QString v = value.toString();
    if (v.startsWith(QLatin1String(".T."))) {
        look.background = publishedBackground;
        look.textColor = publishedText;
    } else if (v.startsWith(u'>')) {
        look.background = queuedBackground;
    }
}

void COLORCOLUMN::VALIDSTAVOBEHU(gui::CellLook &look, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return;
    // The year is read on each draw; a G_YEAR that is no number converts to 0 and leaves the cell
    // uncoloured.
    if (G_YEAR.toInt() >= 2019 && value.toString().startsWith(u'V'))
        look.background = workflowBackground;
}

void COLORCOLUMN::OVER_P_DAN(gui::CellLook &look, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return;
    // The bound is exclusive: 9999.99 is coloured, 10000 is not. Text that is no number converts
    // to 0 and is coloured too.
    if (value.toDouble() < 10000) {
        look.textColor = smallText;
        look.background = smallBackground;
    }
}

gui::CellRule COLORCOLUMN::pravidlo(const QString &method) const
{
    // The browse keeps the rule as long as its column; the column object may go first.
    const auto self = std::make_shared<COLORCOLUMN>(*this);
    const QString m = method.toUpper();
    if (m == QLatin1String("VALIDCHKZVEREJNIT"))
        return [self](gui::CellLook &look, const QVariant &value, int) { self->VALIDCHKZVEREJNIT(look, value); };
    if (m == QLatin1String("VALIDSTAVOBEHU"))
        return [self](gui::CellLook &look, const QVariant &value, int) { self->VALIDSTAVOBEHU(look, value); };
    if (m == QLatin1String("OVER_P_DAN"))
        return [self](gui::CellLook &look, const QVariant &value, int) { self->OVER_P_DAN(look, value); };
    return {};
}
