#pragma once

// DokladoveOkno: what every document form of the system shares (contracts, miscellaneous
// documents, payment vouchers, and the order forms as they come onto it).
//
// A document form edits one row of its agenda's year table. The register window opens it
// through its edit-window protocol in the mode "novy" or "zmena" (the order forms also
// "kopia"); the form prepares itself (the mode check, the edit menu, the conversion block,
// the caption, the load, the read-only disable), keeps its balance and crown equivalents
// current, looks the supplier up in the address book and takes it over, takes the budget
// line from the user's budget list, and on "O&K" checks and saves through its own insert or
// update, refreshes the register and closes. A form's own class gives its control table, its
// loading, its insert and update statements and the rules only it has.
//
// The form keeps the mode it was opened with (its protocol object answers it), so a later
// record command of the register cannot turn an open change into an insert.
//
// Its files, one idea each: DokladoveOkno.cpp the form (set-up, the budget line, editing,
// the supplier, leaving), DokladoveOknoZapis.cpp the save (its checks, the budget check and
// its seam, the insert and the change through the routine of every money write, the verdict),
// DokladoveOknoMedzitym.cpp a change another workstation made meanwhile (the question and the
// stored document taken into the form).

#include "addressbook/ADRESAVLASTNIK.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/Zoznamy.h"
#include "platform/gui/window.h"
#include "register/ZaklOknoZaznam.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

class ZaklProtokol;
namespace sql {
class Connection;
class Select;
} // namespace sql

// The one seam through which a test puts another budget check in place of the system's for the
// forms of one agenda: it gets the form, the document's key (none for one just written) and the
// amount it commits, and answers through the form's ZAKAZZAPISU. An empty one is a check nobody
// filled: every save of the agenda is then refused with a message. obnovKontroluRozpoctu gives
// the agenda the system's check again (a test's teardown does).
using KontrolaRozpoctu = std::function<void(gui::Window *form, const QVariant &tmst, double amount)>;
void nahradKontroluRozpoctu(const QString &agenda, KontrolaRozpoctu kontrola);
void obnovKontroluRozpoctu(const QString &agenda);
// The system's check in that form, for a document form (DokladoveOkno::kontrolujRozpocet).
void kontrolujDoklad(gui::Window *form, const QVariant &tmst, double amount);

// A new document's statement for a key, built by a save's write step for each key it tries; and
// what the form writes with the row (false when it failed). Both write and read through the
// step's statements, inside the routine's transaction (budget/ZapisPenazi.h).
using VlozenieDokladu = std::function<QString(PrikazyKroku &krok, const QString &kluc)>;
using DalsieKDokladu = std::function<bool(PrikazyKroku &krok, const QString &kluc)>;

// The next number of a year's table: the statement's column maxcislo (the highest number
// counted) plus one, 1 when it is empty, read on the given connection (a save reads it on
// the write connection, inside its transaction); the statement's column inecisla, where
// asked, into `ine`. Nothing after a failure (shown with the statement).
std::optional<qlonglong> dalsieCisloDokladu(sql::Connection &connection, const QString &stmt, qlonglong *ine = nullptr);

// True, after a box with the message, when the row with the key is no longer in the table
// (another workstation deleted it) or cannot be looked for. Read on the write connection,
// within the save's transaction, right after the update that named the row.
bool dokladChyba(const QString &tabulka, const QString &kluc, const QString &sprava);

// The values of the statement's column in the order read, on the read connection: a form's
// list offers them. Nothing after a failure (shown, the notice window hidden).
std::optional<QStringList> hodnotyZoznamu(const QString &statement, const QString &stlpec);

// The fonts and colours of the document forms' control tables, and the values of their
// tables as the statements write them and the loads read them.
namespace doklad {
QString lg(bool on);                    // a flag column: '.T.' or '.F.'
QString dt(const QVariant &value);      // a date column: 'dd.mm.yyyy', ten blanks for no date
QDate datumZTextu(const QString &text); // a stored date text
int rok();                              // the working year
// What a changed document still commits, as the value of its zvysp_dan in the update: the
// new amount less what is paid on it as the row stores it (uhrfakt), to the cent; never the
// paid sum the form loaded, which another workstation's recomputation may have changed since.
QString zvysokPoZmene(const Suma &amount);
// Columns filled from the form's fields of the same name in upper case ("rodcis" from
// RODCIS): the field's text quoted, trimmed when `orez`.
void hodnotyPoli(HodnotyRiadku &v, const gui::DataWindow &form, std::initializer_list<const char *> stlpce, bool orez);
// The budget codes of a document (od, sk, tr, pt, pol, hs, ucet, zdroj) from its fields.
void kodyZPoli(HodnotyRiadku &v, const gui::DataWindow &form);

inline constexpr gui::FontSpec system10b{"System", 10, true};
inline constexpr gui::FontSpec system8b{"System", 8, true};
inline constexpr gui::FontSpec courier8{"Courier New", 8, false};
inline constexpr gui::FontSpec msSans8b{"MS Sans Serif", 8, true};
inline constexpr gui::FontSpec msSans10b{"MS Sans Serif", 10, true};
inline constexpr gui::FontSpec msSans12b{"MS Sans Serif", 12, true};
inline constexpr gui::FontSpec microSans10b{"Microsoft Sans Serif", 10, true};
inline constexpr gui::FontSpec microSans8b{"Microsoft Sans Serif", 8, true};

inline constexpr gui::Color farbaCierna = gui::Color::number(0);
inline constexpr gui::Color farbaModra = gui::Color::number(1);
inline constexpr gui::Color farbaCervena = gui::Color::number(4);
inline constexpr gui::Color farbaZlta = gui::Color::number(6);
inline constexpr gui::Color farbaBiela = gui::Color::number(7);
// The background of the crown-equivalent block.
inline constexpr gui::Color EUR{255, 255, 193};

// A control table from its parts in their order: rows written out and rows made from a
// description.
template <std::size_t... N>
constexpr std::array<gui::ControlSpec, (N + ...)> Tabulka(const std::array<gui::ControlSpec, N> &...casti)
{
    std::array<gui::ControlSpec, (N + ...)> t{};
    auto *koniec = t.begin();
    ((koniec = std::copy(casti.begin(), casti.end(), koniec)), ...);
    return t;
}

// The captions of the budget line's key parts, in the order the miscellaneous forms and the
// ten-line order form create them, with the ids from `id` on: Hs and Pol beside their fields,
// the headings of the budget-line list (hidden: they show with the list; `hs` is the
// centre's), and Od, Sk, Tr, Pt beside their fields. `skryte` hides the captions beside the
// fields too. `miesta` gives each its box.
struct PopiskyKodov {
    int id;
    const char *hs;
    bool skryte;
    gui::DuRect miesta[13];
};
constexpr std::array<gui::ControlSpec, 13> ovladacePopisov(const PopiskyKodov &p)
{
    struct Popiska {
        const char *meno;
        const char *text;
        bool hlavicka;
    };
    constexpr Popiska popisky[13] = {
        {"FIXEDTEXT11", "Hs", false}, {"FIXEDTEXT12", "Pol", false}, {"TXTOD", "Od", true},
        {"TXTSK", "Sk", true},        {"TXTTR", "Tr", true},         {"TXTPT", "Pt", true},
        {"TXTPOL", "Pol", true},      {"TXTHS", nullptr, true},      {"TXTPOPIS", "Popis", true},
        {"FIXEDTEXT13", "Od", false}, {"FIXEDTEXT14", "Sk", false},  {"FIXEDTEXT15", "Tr", false},
        {"FIXEDTEXT16", "Pt", false}};
    std::array<gui::ControlSpec, 13> t{};
    for (int i = 0; i < 13; ++i) {
        const Popiska &q = popisky[i];
        t[i] = {p.id + i, q.meno, gui::FixedText, q.text ? q.text : p.hs, p.miesta[i],
                (q.hlavicka || p.skryte) ? gui::Hidden : gui::NoOption};
    }
    return t;
}
} // namespace doklad

class DokladoveOkno : public gui::DataWindow, public AdresaVlastnik
{
    Q_OBJECT
public:
    // What tells one document form from another, beyond its control table.
    struct DRUH {
        const char *meno;     // the window's name ("W_ROZNE")
        const char *agenda;   // the stem of the year's table and the agenda of the budget check
        const char *titulok;  // the caption while the form is built
        const char *oprava;   // the caption of a ready form
        const char *poAdrese; // the control that takes the focus after a supplier is taken over
        // Prepares the user's budget list before the budget-line combo is filled; false when
        // it could not (shown). None: the list is ready.
        bool (*pripravRozpocet)() = nullptr;
        // Emptying both the supplier's key and name blanks the street and the town.
        bool prazdnaAdresa = false;
        // The dialog in dialog units.
        QSize rozmer{663, 361};
        // The balance is worked out from the stored amounts after the load and again before
        // a save. Off: what was stored stands until the user edits a field.
        bool prepocet = true;
        // A save sets the register's budget-line filter back to all lines.
        bool vsetkyRiadky = true;
    };

    // What the register window opens a document form with: the owner (the shell window),
    // the form's protocol object (its mode and its register), the data server (none: the
    // form loads and saves by its own statements) and the register's row.
    struct Otvorenie {
        QWidget *owner = nullptr;
        std::shared_ptr<ZaklProtokol> reg;
        gui::DataServer *server = nullptr;
        std::shared_ptr<sql::Select> row;
    };

    ~DokladoveOkno() override;

    // Set-up after construction: the mode check, menus, conversion block, caption, the load
    // and the read-only disable.
    void POSTINIT();
    virtual void NAPLNEMPTY() = 0;
    bool NAPLNCMBROZP();

    // Editing. The balance (and the crown equivalents) of a form's amounts; a form with
    // amounts of its own works them out in its own way.
    virtual double PREPOCETDANE();
    virtual void PREVALIDATE(const gui::Event &event);
    void EDITFOCUSCHANGE(const gui::Event &event);
    void LISTBOXSELECT(const gui::Event &event);
    void ZAKAZZAPISU(bool forbid) { lZakazZapisu_ = forbid; }
    // The system's budget check of the document being saved: the verdict on the line in
    // G_SELECTED_POL ... G_SELECTED_KODEU, read on the write connection inside the save's
    // transaction (the form's own document counts as written, its stored commitment left out
    // for a change with the key, the amount in its place), told to ZAKAZZAPISU and kept for
    // its dialog, which shows once the transaction has ended.
    void kontrolujRozpocet(const QVariant &tmst, const Suma &amount);

    // Supplier.
    virtual void BTNCISADRIES(const QString &byName = QString(), const QString &byIco = QString());
    void PRENOSADRESY(const QStringList &values) override;
    void NASTAVFOCUS(const QString &where = QString()) override;

    // Saving and leaving.
    void OBJOK();
    void OBJOPUSTIŤ();
    // Any other way of closing the form (Ctrl+F4, Alt+F4, the window's close button, the
    // program's end) asks as "Návrat" does before the typing is thrown away.
    bool queryClose() override;

    // State.
    QString rezim() const { return mode_; }
    QString TMST() const { return tmst_; }
    bool LZMENA() const { return lZmena_; }
    bool LZAKAZZAPISU() const { return lZakazZapisu_; }
    bool jeZatvoreny() const { return closed_; }
    // The caption of a ready form.
    QString opravaText() const { return oprava_; }

    // The fields every document form has.
    POLEOKNA(RODCIS)
    POLEOKNA(ICO_RC)
    POLEOKNA(PRIEZVISKO)
    POLEOKNA(PRAV)
    POLEOKNA(ULICA)
    POLEOKNA(PSCMESTO)
    POLEOKNA(KS)
    POLEOKNA(CISLO)
    POLEOKNA(CMBROZP)
    POLEOKNA(OD)
    POLEOKNA(SK)
    POLEOKNA(TR)
    POLEOKNA(PT)
    POLEOKNA(POL)
    POLEOKNA(HS)
    POLEOKNA(UCET)
    POLEOKNA(ZDROJ)
    POLEOKNA(PROGRAM)
    POLEOKNA(DATVYSTAV)
    POLEOKNA(PREDMET)
    POLEOKNA(POZN)
    POLEOKNA(P_DAN)
    POLEOKNA(SUMAFAKT)
    POLEOKNA(UHRFAKT)
    POLEOKNA(KOREKCIA)
    POLEOKNA(ZVYSP_DAN)
    POLEOKNA(EP_DAN)
    POLEOKNA(EUHRFAKT)
    POLEOKNA(EZVYSP_DAN)

protected:
    DokladoveOkno(Otvorenie o, const DRUH &druh, std::span<const gui::ControlSpec> controls);

    // The form's own parts.
    virtual void NAPLN(sql::Select &row) = 0;          // the stored row into the fields
    virtual QString prikazInsert() = 0;                          // the key, "BAD" or nothing
    virtual QString prikazUpdate() = 0;                          // the key, "BAD" or nothing
    // The form's own checks of a save, each after a box: those that come before the issue
    // date's, and those that come after it.
    virtual bool kontrolaPoli() { return true; }
    virtual bool kontrolaUlozenia() { return true; }
    // The office works without a budget: the form asks for no budget line, hands the budget
    // check only the item and the centre, and charges the non-budget line.
    virtual bool BEZROZPOCTU() const { return false; }
    virtual QString podmienkaRozpoctu() const;          // the budget-line list's term
    // What the budget-line list holds.
    struct ZOZNAM {
        bool naplnit = true;  // false: the list stays empty
        bool pracovna = true; // the user's work table, else the year's accounting budget
        QString podmienka;    // further terms, each beginning " and "
        QString poradie = QStringLiteral("pol,popis");
        // The non-budget line closes the list, unless the work table lists one of its own.
        bool mimoRozpoctu = false;
    };
    // The user's work table with the form's term.
    virtual ZOZNAM zoznamRiadkov() const;
    // The form's own set-up around the load: before it (once the menu is set), and after it
    // (false when the form closed itself).
    virtual void predNacitanim() {}
    virtual bool poNacitani() { return true; }

    // Runs the form's budget check; true when it forbade the save. The flag is cleared
    // first, so the verdict is always this check's: a check that fails forbids the save
    // itself.
    bool ZAKAZANE(const QVariant &tmst, const Suma &amount);
    // The insert of a new document into `tabulka` through the routine of every money write
    // (budget/ZapisPenazi.h): the row goes in under a key no other workstation holds
    // (vlozNovyRiadok builds the statement with `insert` for each key it tries), what the
    // form writes with it (`dalsie`, with the new key; false when it failed) follows, and with
    // `kontrola` and accounting control on the budget check of the row as written runs in the
    // same transaction; a refusal or any failure rolls the whole save back, and other
    // workstations never see or count a refused document. The key on success, "BAD" after a
    // refusal, an empty text when nothing was saved; the check's dialog has been shown once
    // the transaction ended.
    QString vlozDoklad(const QString &tabulka, const VlozenieDokladu &insert, bool kontrola, const DalsieKDokladu &dalsie = {});
    // The same with the money path's context the save took when it began: a save that asks the
    // office's switches before it writes reads each of them once.
    QString vlozDoklad(const KontextPenazi &kontext, const VlozenieDokladu &insert, bool kontrola, const DalsieKDokladu &dalsie = {});
    // The check the routine runs for this form: the system's (nothing) or the one a test put
    // in place for the agenda.
    InaKontrola kontrolaFormulara();
    // The routine's verdict as the form's save answers: the key, "BAD" or nothing, the check's
    // dialog shown.
    QString vysledokZapisu(const VerdiktZapisu &verdikt);
    // The change of the row with the key, in one transaction on the write connection: the
    // stored row is taken and compared with the version the form loaded (a row another
    // workstation deleted or changed since takes no change: the box with the message, and
    // the save fails), then the update with the assignments, what the form writes with it
    // (`dalsie`; false when it failed) and, with `kontrola` and accounting control on, the
    // budget check of the row as now written, its paid and remaining sums worked out from the
    // accounting rows first (never those the form loaded), its own old commitment left out. A veto rolls
    // everything back. The key, "BAD" after a veto, or an empty text after a failure
    // (rolled back); the check's dialog has been shown once the transaction ended.
    QString zapisZmenu(const QString &tabulka, const QString &kluc, const QString &priradenia, const QString &sprava,
                       const std::function<bool(PrikazyKroku &krok)> &dalsie = {}, bool kontrola = true);
    // The question of a change refused because another workstation changed the document:
    // what the other changed (the columns, each as loaded and as stored now), and whether to
    // take the stored document into the form.
    QString zmenenyMedzitym(const QStringList &zmeny) const;
    // The caption a clerk knows a column of the document by (never the column's name).
    QString popisStlpca(const QString &stlpec) const;
    // The form in front of the shell's other windows, with the keys.
    void doPopredia();
    // The stored document (the select on its row) taken into the open form: the fields take
    // what is stored now, except those the clerk changed and the other did not, which keep
    // what the clerk typed; the next save is made on this version, with the check as usual.
    void prevezmiUlozeny(sql::Select &row);
    // A write of the form's own outside the save (a publication) took the column to that
    // value: the version the next change is made on has it too.
    void prijmiVlastnyZapis(const QString &column, const QVariant &value) { verzia_.insert(column.toLower(), value); }
    // A form being filled: the given fields (and the IČO with the address book) become
    // writable, the budget-line combo and, with a budget, its headings show.
    void enablePolia(std::initializer_list<const char *> names);
    // What the supplier look-up searches by: the name and the IČO (the key without the
    // address book); "priezv" searches by the name alone, "ico" by the IČO alone.
    void hladanyDodavatel(const QString &byName, const QString &byIco, QString &meno, QString &ico) const;
    // The address book's picker on the name and the IČO.
    void ukazAdresar(const QString &meno, const QString &ico);
    // The crown equivalents of the amount, the paid sum and the balance.
    void prepocitajEur();
    // The budget line's key parts from a stored row; returns the line as the budget list
    // shows it, and its description where asked. A line the lookup cannot find (it has left
    // the budget) keeps the description the document was stored with, so a change does not
    // write blanks over it.
    QString naplnKody(sql::Select &row, QString *popis = nullptr);
    // The budget line's key parts from the chosen line of the budget list.
    void nastavRiadok(const QString &riadok);
    // The year's table of the form's agenda.
    QString tabulka() const;
    QString agenda() const { return QString::fromLatin1(druh_.agenda); }
    QString text(const char *name) const;
    double num(const QString &name) const;
    // A field's figure as an exact amount of `desatinne` decimals (the field's own or more).
    Suma suma(const QString &name, int desatinne = Suma::Doklady) const;
    void zmenaZapisana() { lZmena_ = false; }
    // The user may not save here: a read-only user, or a row of the deleted documents.
    bool lenNaCitanie() const;
    void zatvor();
    // The edit the user is still typing in: it has the focus and a change not yet left.
    gui::Control *rozpisanePole() const;
    // That edit counts as left: the edit hook runs for it, as on Tab.
    void dokonciRozpisanePole();

    std::shared_ptr<ZaklProtokol> reg_;
    std::shared_ptr<sql::Select> row_;
    QString tmst_;
    QString mode_;
    bool lZmena_ = false;
    bool saving_ = false;

private:
    bool pustitBezZapisu();
    // The command "O&K" of the edit menu.
    static constexpr int prikazOk = 26624;
    // The checks of a save in their order; false after the box of the first that fails.
    bool kontroluj();
    // A change refused because another workstation changed the document (rolled back): the
    // register shows the stored document, the question says what the other changed and, on
    // yes, the form takes the stored document; the form stays in front with the keys. The
    // box with `sprava` when the document is no longer stored.
    void ukazZmenyMedzitym(const QString &tabulka, const QString &kluc, const QString &sprava);

    DRUH druh_;
    QString oprava_;
    // The stored row as the form loaded it for a change (empty otherwise).
    VerziaDokladu verzia_;
    // What the fields showed once that row was loaded, by control name (captions of fixed
    // texts apart): what tells the clerk's changes from what a new load brings.
    QHash<QString, QVariant> nacitane_;
    QHash<QString, QString> nacitanePopisy_;
    // The fields' values and the fixed texts' captions as they are now.
    void stavPoli(QHash<QString, QVariant> &hodnoty, QHash<QString, QString> &popisy) const;

    bool lZakazZapisu_ = false;
    // The verdict of this save's budget check, until its dialog shows.
    std::optional<VerdiktRozpoctu> verdikt_;
    bool closed_ = false;
};

// Registers a document form class with the register window under its name: the register
// builds the form with its protocol object and the row; a form that closed itself while it
// set itself up gives none.
template <class FORM>
void registrujDoklad(const QString &trieda)
{
    registrujFormular(trieda, [](QWidget *owner, std::shared_ptr<ZaklProtokol> reg, gui::DataServer *server,
                                 std::shared_ptr<sql::Select> row) -> gui::Window * {
        auto *form = new FORM(DokladoveOkno::Otvorenie{owner, std::move(reg), server, std::move(row)});
        if (form->jeZatvoreny())
            return nullptr;
        return form;
    });
}
