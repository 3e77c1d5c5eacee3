#pragma once

// The record commands of the register window ("Nová", "Zmena"/"Zobraz", "Kópia") and the
// register's side of the edit-window protocol with the document forms.
//
// The commands are free functions over ZaklRegister, the few things they need of the
// register window (the window, its agenda, its list, its deleted-view switch, its
// budget-line reset and its refresh). zaklRegisterZOkna() takes them from W_ZAKL, whose
// buttons run the record commands, the delete and restore and the user filter under their
// names.
//
// The document forms belong to later subsystems; each registers how it is created
// (registrujFormular) and the register opens it by its class name. A form that is not
// registered yet is reported in a box and nothing opens.
//
// Every form gets a protocol object of its own (ZaklProtokol) in place of the register
// window: it answers the mode and the deleted-view flag as they were when the form was
// opened, so a later record command cannot turn an open change into an insert or a new
// record into an update, and it forwards the budget-line reset and the refresh to the
// register while the register window is open.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace gui {
class Browse;
class DataServer;
class Window;
} // namespace gui
namespace sql {
class Select;
}
class W_ZAKL;

// What the record commands, the delete and restore and the user filter need of the
// register window.
struct ZaklRegister {
    // The register window: the owner of its boxes and dialogs.
    QPointer<gui::Window> oknoRegistra;
    // The browse of the list (W_ZAKL_SUB's browser); its current row is the selected
    // document. nullptr while there is none.
    std::function<gui::Browse *()> ZOZNAM;
    // The select object of the list (ZOZNAMSEL), nullptr after a refresh that found no row.
    std::function<sql::Select *()> ZOZNAMSEL;
    // The deleted-records view (check box RBVYMAZANE).
    std::function<bool()> RBVYMAZANE;
    // Resets the budget-line combo box to "xxx všetky".
    std::function<void()> NASTAVVSETKYCMB;
    // Re-runs the list query and positions the list: a record key, "Z" for the first row,
    // or nothing for the default position.
    std::function<void(const QVariant &position)> METREFRES;
    // The agenda the window lists; G_AGENDA_TABLE when not given.
    std::function<QString()> menoAgendy;

    QString agendaOkna() const;

    // The current row's field of that name; nil without a current row.
    QVariant hodnotaPola(const QString &name) const;
    // The current row's key (TMST); without a current row nil, after the box
    // "Upozornenie" / "Neoznačená položka". Every command on the selected document opens
    // with it.
    QVariant oznacenyKluc() const;
    // The current row as the list read it, every column of the list's select by its name
    // in lower case; empty without a current row. A delete or restore is made on it.
    QHash<QString, QVariant> VERZIA() const;
    // True when the register window is still open.
    bool jeOtvoreny() const { return !oknoRegistra.isNull(); }
};

// The mode of the last record command when it is "novy", "zmena" or "kopia"; "" otherwise.
QString ZISTICIJENOVY();

// What a document form holds in place of the register window and calls back on.
class ZaklProtokol
{
public:
    ZaklProtokol(ZaklRegister reg, const QString &mode, bool deleted);

    // The mode the form was opened with ("novy", "zmena", "kopia"; "" when unknown).
    QString ZISTICIJENOVY() const { return mode_; }
    // True when the row handed over comes from the delete table.
    bool ZISTICIJERBVYMAZANE() const { return deleted_; }
    // True when the form may save: not a deleted row (a copy of one may) and not a
    // read-only user. A form disables its OK command otherwise.
    bool mozeZapisovat() const;
    // Resets the register's budget-line filter; nothing when the register has closed.
    void NASTAVVSETKYCMB();
    // Refreshes the register's list on the saved record's key, or on the default
    // position without one; nothing when the register has closed.
    void METREFRES(const QVariant &position = QVariant());
    // The register window (nullptr once it has closed).
    gui::Window *oknoRegistra() const { return reg_.oknoRegistra.data(); }
    // Once the form that saved has closed, the keys go to the register's list, where the
    // refresh after the save put them; nothing when the register has closed.
    void klavesnicaZoznamu() const;

private:
    ZaklRegister reg_;
    QString mode_;
    bool deleted_;
};

// How a document form is created: owner (the shell), the register's protocol object, a
// data server (always none from the register) and the row object (none for a new
// record; for change and copy an executed select standing on the row, already closed, its
// row still readable). The form builds itself and runs its POSTINIT; the register then
// places it at 0,0 and shows it maximised.
using TvorbaFormulara = std::function<gui::Window *(QWidget *owner, std::shared_ptr<ZaklProtokol> reg,
                                                    gui::DataServer *server, std::shared_ptr<sql::Select> row)>;

// Registers the creation of a form class ("W_OBJEDNAVKY", "W_OBJEDNAVKY15", "W_DODZMLUVY",
// "W_ROZNE", "W_PLATOBNE"); an empty function removes it.
void registrujFormular(const QString &trieda, TvorbaFormulara tvorba);
// Forgets every registered form (tests).
void zrusFormulare();
// The form class of an agenda (compared in lower case, blanks removed): "" for an agenda
// that has none.
QString triedaFormulara(const QString &agenda);

// The row query of a change or copy: the agenda's live table, or its delete table in the
// deleted-records view.
QString selectRiadku(const QString &agenda, const QString &key, bool deleted);

// "Nová": a new record of the agenda.
void zaznamNovy(const ZaklRegister &reg);
// The box for a window or command that does not handle the register's kind of documents.
void neznamyDruhDokladov();
// "Zmena" ("Zobraz" in the deleted view): the current record in its form.
void zaznamZmena(const ZaklRegister &reg);
// "Kópia": a new order from the current one.
void zaznamKopia(const ZaklRegister &reg);

// What W_ZAKL offers of itself to the commands above (its buttons BTNNOVY, BTNZMENA,
// BTNKOPIA, BTNVYMAZ, BTNFILTER and BTNFILTERZRUS run them on it).
ZaklRegister zaklRegisterZOkna(W_ZAKL &okno);
