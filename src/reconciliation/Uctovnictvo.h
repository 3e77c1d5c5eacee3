#pragma once

// What the reconciliation windows, reports and recomputations share of the accounting
// system's tables: the reading of a query, the amounts and the column set-up of their lists,
// and the register's current document taken over into the current-document values. The
// tables' names of the working year and their keys and joins are budget/SpojeUctovnictva.h.

#include "budget/SpojeUctovnictva.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <span>

namespace gui {
class Control;
class Window;
} // namespace gui
namespace sql {
class Connection;
class Select;
} // namespace sql
struct ZaklRegister;

// The executed query on the connection (the read connection when none is given); nullptr,
// after the query's error box, when it failed.
std::unique_ptr<sql::Select> vyberUctov(const QString &statement, sql::Connection *connection = nullptr);

// An amount as the lists show it: two decimals; empty for a null value.
QString sumaVZozname(const QVariant &value);

// One column of a list: its name, width in characters (0 hides it) and heading.
struct StlpecZoznamu {
    const char *name;
    int width;
    const char *caption;
};
// Adds the columns, left-aligned, to a list of the window and gives the list the pale
// yellow background of the reconciliation lists.
void nastavZoznam(gui::Window *okno, gui::Control &list, std::span<const StlpecZoznamu> stlpce);

// The register's current document into the current-document values (G_SELECTED_...):
// partner, key and number trimmed, the amount, and the nine budget codes either as the
// row holds them, an empty pt one blank (zarovnat false: the pairing window), or each
// fitted to its width of the budget key (zarovnat true: the drill-down). False, after the
// box "Neoznačená položka", when the list has no current row.
bool vyberDokladZRegistra(const ZaklRegister &reg, bool zarovnat);
