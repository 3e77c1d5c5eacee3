#pragma once

// The older address list ADRESY of the accounting database with its number series ACIS:
// the list functions, the legacy picker W_ADRBRO and the legacy edit dialog W_ADR_EDIT_ZD;
// and VyberAdresy, what the legacy picker and the address-book picker share.

#include "platform/gui/window.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <span>

namespace sql {
class Select;
}
namespace gui {
class Browse;
}

// ---------------------------------------------------------------------------------------
// List functions

// Hands out the lowest free number of the series, or a new one (the highest plus one);
// the number right-aligned in 11 characters for a kind beginning with "ICO", in 10 for any
// other. A null text when a statement failed (shown). Taking the number and marking it run
// in one transaction on the write connection, so two workstations never get the same one.
QString ACIS_OBSAD(const QString &kind);
// Gives a handed-out number back to the free ones. A number text that is not a whole
// number changes nothing.
void ACIS_UVOLNI(const QString &kind, const QString &number);
// The expression's value in the first row of "select hodn=<expression> from <table> where
// <condition>" as text; a single blank when no row matches. The caller builds the
// condition with quoted values. A select that failed (shown) answers a blank as well, and
// false in *ok.
QString SQLNAJDI(const QString &table, const QString &expression, const QString &condition, bool *ok = nullptr);
// Inserts an ADRESY row (25 values in the table's order); committed, or rolled back and
// false after a failure (shown). A blank key, and a key that another workstation stored
// first, give way to a fresh server time stamp; the key the row went in under is left in
// *stored.
bool ZAPISADRESY(const QString &key, const QString &ico, const QString &dico, const QString &druh,
                 const QString &nazfir1, const QString &nazfir2, const QString &ulica, const QString &pscmes,
                 const QDate &datPo, QString *stored = nullptr);
// Changes the ADRESY row of the key: every value given (an empty text too), and DAT_PO
// today. Committed, or rolled back and false.
bool ZMENAADRESY(const QString &key, const std::optional<QString> &ico, const std::optional<QString> &dico = {},
                 const std::optional<QString> &druh = {}, const std::optional<QString> &nazfir1 = {},
                 const std::optional<QString> &nazfir2 = {}, const std::optional<QString> &ulica = {},
                 const std::optional<QString> &pscmes = {});
// DAT_PO as the list keeps it: dd/mm/yyyy, blanks in place of the digits for no date.
QString datumAdresy(const QDate &date);
// A user who may only read writes no address: he is told so, and the answer is true.
bool zapisBlokovany();

// ---------------------------------------------------------------------------------------
// What both pickers share: the list window in the place of control 100, its filters, sort
// order and name-prefix search, the select of the last search that found rows,
// positioning, navigation, the transfer to the form and closing. Each picker names its
// table's query, key and IČO column, and its own list columns.

// The list under a picker: the IČO, name, street and seat columns both lists begin with.
class ZoznamAdries : public gui::DataWindow
{
    Q_OBJECT
public:
    ZoznamAdries(gui::Window *owner, const QString &name, QSize sizeDu, int placeholderId,
                 std::span<const gui::ControlSpec> controls, const QString &icoColumn, int seatWidth);
};

class VyberAdresy : public gui::DialogWindow
{
    Q_OBJECT
public:
    // The list's columns: the IČO column (searched by the IČO key and the IČO filter), the
    // key that a position names, and the order of the "IČO" sort.
    struct Stlpce {
        const char *ico;
        const char *kluc;
        const char *poradieIco;
    };

    VyberAdresy(QWidget *owner, const QString &name, QSize sizeDu, const Stlpce &stlpce);
    ~VyberAdresy() override;

    // The search the picker opened with: "ICO", "ID_ADR" or "NAZOV".
    QString TRIED;

    gui::DataWindow *ZOZNAM() const { return zoznam_; }
    sql::Select *VYBER() const { return vyber_.get(); }
    const QString &dotaz() const { return query_; }

    void SKIPTOP();
    void SKIPPREV();
    void SKIPNEXT();
    void SKIPBOTTOM();
    // A sort button lists anew at the last row; leaving a changed filter lists anew.
    void BUTTONCLICK(const gui::Event &event);
    void EDITFOCUSCHANGE(const gui::Event &event);
    // A new partner under an internal number of the ACIS series, in the legacy edit dialog.
    void BTNNOVYINT();
    // The marked partner goes to the form that opened the picker.
    void BTNPRENOS();
    void BTNOPUSTI();
    // Closes the picker (a modal run ends first).
    void zatvor();

protected:
    // Enter in a filter field lists anew and puts the keys into the list, where Enter takes
    // the marked partner ("&Prenos", the default button) and Escape leaves ("&Opusti").
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Puts the list in its place and registers the handlers both pickers have.
    void pripojZoznam(gui::DataWindow *list);
    // The opening search: its sort button, the buttons the installation and the user's
    // rights allow, and the list positioned on the first row.
    void zacni(const QString &kind, const QString &value);
    // Lists the rows of the base query (its table and conditions) under the filters, the
    // search of the kind and value and the sort order, positioned on "Z" (first), "K"
    // (last, also for an empty position) or the row of that key.
    void obnov(const QString &base, const QString &position, const QString &keyKind, const QString &value);
    // The condition of a search by a kind the picker has of its own; empty for none.
    virtual QString podmienkaKluca(const QString &keyKind, const QString &value) const;
    // The values the form takes over from the marked row.
    virtual QStringList prenasane() const = 0;
    // True when a row is marked; otherwise says so.
    bool oznacena() const;
    // Deletes the marked ADRESY row (asked first) and lists anew on the row above it.
    void vymaz();
    // A filter field's text, trimmed and in upper case.
    QString FILTER(const QString &field) const;
    // The name-prefix search over the rows of the base query (its table, join and
    // conditions): the query of the longest prefix of the value that begins some NAZFIR1
    // among them, else the one-character query; empty for an empty value.
    QString predponaHodnoty(const QString &base, const QString &value);
    // Runs the query and shows its rows positioned on "Z" (first), "K" (last) or the row
    // whose key column equals the position; a search without rows hides the list and keeps
    // the rows of the last search that found some.
    void zobraz(const QString &query, const QString &position, const QString &keyColumn);
    // Lists anew: BTNREFRES of the picker.
    virtual void obnovPo(const QString &position, const QString &keyKind = QString(), const QString &value = QString()) = 0;

private:
    Stlpce stlpce_;
    gui::DataWindow *zoznam_ = nullptr;
    std::unique_ptr<sql::Select> vyber_;
    QString query_;
};

// ---------------------------------------------------------------------------------------
// The legacy picker over ADRESY.
class W_ADRBRO_SUB : public ZoznamAdries
{
    Q_OBJECT
public:
    W_ADRBRO_SUB(gui::Window *owner, int placeholderId);
    static const gui::ControlSpec controls[];
};

class W_ADRBRO : public VyberAdresy
{
    Q_OBJECT
public:
    // owner (the form), the typed name, no data server, the typed IČO.
    W_ADRBRO(QWidget *owner, const QString &name, gui::DataServer *server, const QString &ico);
    static const gui::ControlSpec controls[];

    void POSTINIT(QWidget *owner, const QString &name, gui::DataServer *server, const QString &ico);
    W_ADRBRO *BTNREFRES(const QString &position = QString(), const QString &keyKind = QString(),
                        const QString &value = QString());
    void BTNNOVY();
    void BTNZMENA();
    void BTNVYMAZ();

protected:
    QStringList prenasane() const override;
    void obnovPo(const QString &position, const QString &keyKind, const QString &value) override
    {
        BTNREFRES(position, keyKind, value);
    }
};

// ---------------------------------------------------------------------------------------
// The legacy edit dialog: its layout W_ADR_EDIT and its logic W_ADR_EDIT_ZD.
class W_ADR_EDIT : public gui::DialogWindow
{
    Q_OBJECT
public:
    W_ADR_EDIT(QWidget *owner, const QVariant &controlId = QVariant(), gui::DataServer *server = nullptr,
               const QVariant &extra = QVariant());
    static const gui::ControlSpec controls[];

    QVariant hodnotaPola(const QString &name) const { return fieldGet(name); }
    QVariant hodnotaPola(const QString &name, const QVariant &value) { return fieldPut(name, value); }

    const QString &AKCIA() const { return akcia_; }
    const QString &klucZaznamu() const { return kluc_; }
    const QString &rezervovane() const { return rezervovane_; }

protected:
    W_ADR_EDIT(QWidget *owner, const QString &windowName, gui::DataServer *server);

    // The logic, shared by the live dialog and its retired copy (which names the IČO column
    // of the address book).
    void nastav(gui::DataServer *row, const QString &akcia, const QString &icoColumn);
    void uloz(const QString &icoColumn);
    void opusti();
    void upravIco(const gui::Event &event);
    // Closing by the frame gives a reserved number back, as "&Opusti" does.
    bool queryClose() override;

private:
    void vytvor(const QString &windowName, gui::DataServer *server);

    QString akcia_;
    QString kluc_;
    QString rezervovane_;
    bool hotovo_ = false;
};

class W_ADR_EDIT_ZD : public W_ADR_EDIT
{
    Q_OBJECT
public:
    // owner (a picker), control id (empty), the row to change (action "E"), the action
    // "N", "I" or "E".
    W_ADR_EDIT_ZD(QWidget *owner, const QVariant &controlId, gui::DataServer *row, const QString &akcia);
    void EDITFOCUSCHANGE(const gui::Event &event) { upravIco(event); }
    void BTNOPUSTI() { opusti(); }
    void BTNOK() { uloz(QStringLiteral("ICO")); }
};
