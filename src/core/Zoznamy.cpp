/*
 * Turns a window's column table into the columns of a browse or a list view, and runs the command
 * behind a button or says that it is not available.
 */
#include "core/Zoznamy.h"

#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/control.h"
#include "platform/gui/field_spec.h"
#include "platform/gui/window.h"

void pridajStlpce(gui::Browse &browse, std::span<const StlpecOkna> columns)
{
    for (const StlpecOkna &s : columns) {
        gui::BrowseColumn c;
        c.name = QString::fromLatin1(s.name);
        c.caption = QString::fromUtf8(s.caption);
        c.widthChars = s.width;
        // A format name that FieldSpec::named does not know leaves the column's default spec,
        // without a message.
        if (s.format)
            if (const auto spec = gui::FieldSpec::named(QString::fromLatin1(s.format)))
                c.spec = *spec;
        c.textColor = s.text;
        c.background = s.background;
        browse.addColumn(c);
    }
}

void pridajStlpce(gui::Control &list, std::span<const StlpecOkna> columns)
{
    for (const StlpecOkna &s : columns) {
        const QString name = QString::fromUtf8(s.name);
        list.addColumn(name, QString::fromUtf8(s.caption), s.width);
        if (s.width == 0)
            list.setColumnHidden(name, true);
    }
}

void spustiPrikaz(const std::function<void()> &command, const gui::Window &window, const QString &name)
{
    if (command) {
        command();
        return;
    }
    // The & of the access key is taken out of the caption, so "&Návrat" is shown as "Návrat".
    const gui::Control *c = window.control(name);
    nedostupne(c && !c->caption().isEmpty() ? c->caption().remove(u'&') : name);
}
