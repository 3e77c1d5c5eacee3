// The history of an order's total (ObjUpravySumyRRRR): a changed total leaves the previous
// one with the day of the change, and the form lists them.

#include "orders/W_Objednavky.h"
#include "orders/W_ObjednavkyPomocne.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "platform/gui/window.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QDate>

using namespace gui;
using namespace doklad;
using namespace objednavky;

// Returns this when the select ran and nullptr when it failed. An order with no recorded changes
// counts as success and leaves an empty view.
W_OBJEDNAVKY *W_OBJEDNAVKY::NAPLNUPRAVYSUMY(const QString &tmst)
{
    // datum_zmeny is stored in the form dd.MM.yyyy, so the query converts it to sort by time,
    // newest first; sorted as text, 31.12.2024 would stand above 02.01.2025.
    sql::Select sel(*G_READ_CONNECTION, QStringLiteral("select * from ObjUpravySumy") + G_TABLE_SUFFIX +
                                            QStringLiteral(" where objtmst=") + sql::quote(tmst) +
                                            QStringLiteral(" order by convert(datetime,datum_zmeny,103) desc"));
    sel.execute();
    if (!SHOWSELERROR(sel, false, false))
        return nullptr;
    Control &view = (*this)[QStringLiteral("UPRAVYSUMYVIEW")];
    // Cleared only after the select succeeded, so a failed reading leaves the rows already listed.
    view.clearRows();
    if (sel.recCount() > 0) {
        sel.first();
        while (!sel.eof()) {
            const int r = view.addRow();
            view.setCell(r, QStringLiteral("POVSUMA"), cislo14(sel.value(QStringLiteral("povp_dan")).toDouble()));
            view.setCell(r, QStringLiteral("DATUM"), sel.value(QStringLiteral("datum_zmeny")).toString().trimmed());
            if (!sel.next())
                break;
        }
    }
    sel.close();
    return this;
}

// Returns "OK" once the row's insert ran and an empty text otherwise, which is how the caller
// learns that its transaction lacks the row.
QString W_OBJEDNAVKY::ZAPISZMENUSUMY(PrikazyKroku &krok, const QString &tmst, const QString &previousTotal)
{
    // Written through the step of the order's change, in its caller's transaction.
    if (G_SHELL->ZISTITIMESTAMP().isEmpty())
        return QString();
    HodnotyRiadku v;
    v.nastav(QStringLiteral("objtmst"), sql::quote(tmst));
    v.nastav(QStringLiteral("povp_dan"), sql::number(rt::textToNumber(previousTotal), 2));
    // The same day.month.year form that the conversion in NAPLNUPRAVYSUMY reads; the two must
    // change together.
    v.nastav(QStringLiteral("datum_zmeny"), sql::quote(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    const QString insert =
        vlozRiadok(QStringLiteral("ObjUpravySumy") + G_TABLE_SUFFIX, QStringLiteral("ObjUpravySumy"), tvarTabulky(), v);
    // An empty insert could not be built, so nothing is sent.
    if (insert.isEmpty() || !krok.STMTEXEC(insert))
        return QString();
    return QStringLiteral("OK");
}
