/*
 * Reads and writes the accounting address book ADRESY and runs the two windows over it: a picker
 * that lists partners and an edit dialog that creates or changes one. The picker's filters, sort
 * buttons and opening search all end in obnov, which builds one select, and zobraz, which runs it
 * and places the cursor. The edit dialog copies values out of the row, checks them, writes through
 * ZAPISADRESY or ZMENAADRESY and then sends its owner a BTNREFRES event carrying the row's key, so
 * the list opens again on that partner. Internal partner numbers come from the series table ACIS:
 * a number is reserved when the dialog opens and has to be released if the dialog closes without
 * saving.
 */
#include "addressbook/Adresy.h"

#include "addressbook/ADRESAVLASTNIK.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/sql/sql.h"

#include <QKeyEvent>

namespace {

// The name goes into statements as it is, without quoting, so pass only fixed table names: "ACIS"
// becomes the accounting database's name followed by .dbo.ACIS.
QString tabulka(const char *table) { return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.") + QLatin1String(table); }

// A prefix test, so a kind such as ICO_ORG counts as well as plain ICO.
bool jeIco(const QString &kind) { return kind.startsWith(QLatin1String("ICO")); }

// Numbers are right-aligned text: 57 becomes nine blanks and 57 for an IČO kind, eight blanks and
// 57 for the others. A number longer than the width is kept whole. The IČO width has to match the
// padding in W_ADR_EDIT::upravIco, or typed and assigned numbers would compare as different.
QString zarovnaj(const QString &kind, qlonglong n)
{
    return QString::number(n).rightJustified(jeIco(kind) ? 11 : 10, u' ');
}

// A number of the series taken by another workstation between the read and the write is
// read again.
constexpr int pokusy = 50;

// A select on the write connection, inside the writer's transaction; null after a failure
// (shown by the result check).
std::unique_ptr<sql::Select> citajNaZapis(const QString &statement)
{
    return vyberNaSpojeni(G_WRITE_CONNECTION, statement);
}

// Called at the end of both paths of zobraz, so the notice goes away whether or not rows were
// found. The window may not exist, hence the test.
void skryInfo()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

} // namespace

// ---------------------------------------------------------------------------------------
// List functions

QString datumAdresy(const QDate &date)
{
    // The date is stored as text; an invalid date becomes a blank pattern of the same ten
    // characters, so the column keeps its layout.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

// Not a plain query: it also tells the user. Call it once at the start of an operation and leave
// when it returns true.
bool zapisBlokovany()
{
    if (!G_READ_ONLY_USER)
        return false;
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Používateľ má právo len na čítanie - zápis je blokovaný"));
    return true;
}

// Reserves a number of the series and returns it padded by zarovnaj, or an empty string after a
// failure. The lowest released number (PRIZNAK 'F') is reused first; only when none is free is the
// series extended by one. The caller owns the number from then on and gives it back through
// ACIS_UVOLNI if it is not used.
QString ACIS_OBSAD(const QString &kind)
{
    if (!G_SHELL)
        return QString();
    const QString t = tabulka("ACIS");
    const QString dd = sql::quote(kind);
    // Each pass opens its own transaction, so a lost race is rolled back whole and the next pass
    // reads the series afresh.
    for (int pokus = 0; pokus < pokusy; ++pokus) {
        Transakcia transakcia;
        auto volne = citajNaZapis(QStringLiteral("select * from ") + t + QStringLiteral(" where dd=") + dd
                                  + QStringLiteral(" AND PRIZNAK='F' ORDER BY DOKLAD"));
        if (!volne)
            return QString();
        qlonglong n = 0;
        if (volne->recCount() > 0) {
            volne->first();
            n = volne->value(QStringLiteral("DOKLAD")).toLongLong();
            // The select is closed before the update runs; n already holds what is needed from it.
            volne->close();
            // Only a number that is still free is taken.
            if (!G_SHELL->STMTEXEC(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET PRIZNAK='U' WHERE DD=") + dd
                                   + QStringLiteral(" AND DOKLAD=") + sql::number(n) + QStringLiteral(" AND PRIZNAK='F'")))
                return QString();
            // @@ROWCOUNT speaks of the last statement on the connection, so this must stay
            // directly after the update and on the write connection. Any statement put between
            // them would change the answer.
            auto zmenene = citajNaZapis(QStringLiteral("select pocet=@@ROWCOUNT"));
            if (!zmenene)
                return QString();
            // If two workstations both read 57 as free, the condition PRIZNAK='F' lets only the
            // first update change a row. The second one sees 0 here, rolls back and looks for
            // another number.
            if (zmenene->value(1).toInt() != 1) {
                transakcia.ROLLBACK();
                continue;
            }
        } else {
            volne->close();
            auto vsetky = citajNaZapis(QStringLiteral("Select * from ") + t + QStringLiteral(" where DD=") + dd
                                       + QStringLiteral(" ORDER BY DOKLAD"));
            if (!vsetky)
                return QString();
            // An empty series starts at 1. Otherwise the rows are ordered by DOKLAD, so the last
            // one holds the highest number: with 1 to 7 all taken, the new number is 8.
            n = 1;
            if (vsetky->recCount() > 0) {
                vsetky->last();
                n = vsetky->value(QStringLiteral("DOKLAD")).toLongLong() + 1;
            }
            vsetky->close();
            // A number another workstation took first is refused by the series' unique index.
            const QString vloz = QStringLiteral("INSERT INTO ") + t + QStringLiteral(" VALUES (") + dd
                                 + QStringLiteral(",'',''," ) + sql::number(n) + QStringLiteral(",'U')");
            // The error is judged here: a duplicate means another workstation was faster and leads
            // to a silent new pass, while any other error is shown and ends the reservation.
            if (!G_SHELL->STMTEXEC(vloz, false)) {
                if (jeDuplicita(G_SHELL->poslednaChyba())) {
                    transakcia.ROLLBACK();
                    continue;
                }
                SHOWERROR(G_SHELL->poslednaChyba());
                OZT(QStringLiteral("Chyba"), QStringLiteral("Nové číslo dokladu sa nepodarilo zapísať."));
                return QString();
            }
            // Reads the number back inside the same transaction; anything but exactly one row is
            // rolled back and tried again.
            auto pocet = citajNaZapis(QStringLiteral("select pocet=count(*) from ") + t + QStringLiteral(" where DD=") + dd
                                      + QStringLiteral(" AND DOKLAD=") + sql::number(n));
            if (!pocet)
                return QString();
            if (pocet->value(1).toInt() != 1) {
                transakcia.ROLLBACK();
                continue;
            }
        }
        // The number is handed out only after the commit. Before that it could still be lost, and
        // the caller would be using a number that the series regards as free.
        if (!transakcia.COMMIT())
            return QString();
        return zarovnaj(kind, n);
    }
    // Reached only when all the passes lost their race; the other failures have returned earlier.
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Číslo sa nepodarilo prideliť, opakujte operáciu ..."));
    return QString();
}

// Gives a reserved number back to its series by setting PRIZNAK to 'F', which makes it a candidate
// for the next ACIS_OBSAD. It takes the padded text that ACIS_OBSAD returned. Text that is not a
// plain number is ignored without a message.
void ACIS_UVOLNI(const QString &kind, const QString &number)
{
    const QString cislo = number.trimmed();
    bool ok = false;
    const qlonglong n = cislo.toLongLong(&ok);
    // toLongLong would accept "+57" and "-57", so signs are refused separately; the series is
    // addressed by bare digits only.
    if (cislo.isEmpty() || !ok || cislo.contains(u'+') || cislo.contains(u'-') || !G_READ_CONNECTION || !G_SHELL)
        return;
    const QString t = tabulka("ACIS");
    sql::Select s(*G_READ_CONNECTION, QStringLiteral("Select * from ") + t + QStringLiteral(" where DD=") + sql::quote(kind)
                                          + QStringLiteral(" AND DOKLAD=") + sql::number(n));
    s.execute();
    if (!SHOWSELERROR(s, false, false)) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Číslo dokladu sa nepodarilo uvoľniť."));
        return;
    }
    const bool je = s.recCount() > 0;
    s.close();
    // A number that the series does not hold is nothing to release, so no update and no commit
    // take place.
    if (!je)
        return;
    if (!G_SHELL->STMTEXEC(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET PRIZNAK='F' where DD=") + sql::quote(kind)
                           + QStringLiteral(" AND DOKLAD=") + sql::number(n))) {
        G_SHELL->ROLLBACK();
        return;
    }
    G_SHELL->COMMIT(); // a failed commit is shown; the number simply stays taken
}

// Returns the first row's value of an expression as text, or a single blank when there is no row.
// A failed read gives the same blank, so a caller to whom the difference matters must pass ok.
// Table, expression and condition are pasted in as SQL; the caller quotes the values, as
// W_ADR_EDIT::uloz does with the IČO.
QString SQLNAJDI(const QString &table, const QString &expression, const QString &condition, bool *ok)
{
    // Set to false first, so that every early way out reports a failure.
    if (ok)
        *ok = false;
    if (!G_READ_CONNECTION)
        return QStringLiteral(" ");
    sql::Select s(*G_READ_CONNECTION, QStringLiteral("select hodn=") + expression + QStringLiteral(" from ") + table
                                          + QStringLiteral(" where ") + condition);
    s.execute();
    if (!SHOWSELERROR(s, false, false))
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Hľadaný údaj sa nepodarilo prečítať."));
    else if (ok)
        *ok = true;
    // Callers trim the answer to test for "nothing found", so this blank and an empty column look
    // alike to them. A value that is not text comes back right-aligned to ten characters: 57
    // becomes eight blanks and 57.
    QString odpoved = QStringLiteral(" ");
    if (s.isExecuted() && !s.hasError() && s.recCount() > 0) {
        s.first();
        const QVariant v = s.value(1);
        if (v.typeId() == QMetaType::QString)
            odpoved = v.toString();
        else if (v.isValid())
            odpoved = QString::number(v.toDouble()).rightJustified(10, u' ');
    }
    s.close();
    return odpoved;
}

// Inserts a partner and commits it. The key the caller proposes is tried first; if the insert
// helper asks for the statement again, the fresh key it supplies is used instead. The key that
// really went in is returned through stored, and the caller should use that one from then on.
bool ZAPISADRESY(const QString &key, const QString &ico, const QString &dico, const QString &druh,
                 const QString &nazfir1, const QString &nazfir2, const QString &ulica, const QString &pscmes,
                 const QDate &datPo, QString *stored)
{
    if (!G_SHELL)
        return false;
    // The insert names no columns, so the values must follow the table's column order and count
    // exactly. A column added to ADRESY, or a reordered one, has to be matched here.
    QString values;
    for (const QString &v : {ico, dico, druh, nazfir1, nazfir2, ulica, pscmes})
        values += u',' + sql::quote(v);
    values += QStringLiteral(",' ',' ',' ',' ',' ',");
    values += sql::quote(datumAdresy(datPo)) + QStringLiteral(",' ',' ',' ',' ',' ',' ',0,' ',' ',' '") + QStringLiteral(",' ')");
    // The key taken when the dialog opened goes first; a row never goes in without a key.
    QString used;
    // A blank proposed key is never tried; the first statement then already uses the helper's key.
    bool prvy = !key.trimmed().isEmpty();
    const QString inserted = vlozNovyRiadokAUloz([&](const QString &fresh) -> QString {
        used = prvy ? key : fresh;
        prvy = false;
        return QStringLiteral("INSERT INTO ") + tabulka("ADRESY") + QStringLiteral(" VALUES (") + sql::quote(used) + values;
    });
    if (inserted.isEmpty())
        return false;
    // Written last, because a caller may pass the same variable as key and stored, as the edit
    // dialog does with kluc_.
    if (stored)
        *stored = used;
    return true;
}

// Changes only the fields that were given; one without a value keeps what the row holds. An empty
// string counts as given and clears the column.
bool ZMENAADRESY(const QString &key, const std::optional<QString> &ico, const std::optional<QString> &dico,
                 const std::optional<QString> &druh, const std::optional<QString> &nazfir1,
                 const std::optional<QString> &nazfir2, const std::optional<QString> &ulica,
                 const std::optional<QString> &pscmes)
{
    if (!G_SHELL)
        return false;
    QString stmt = QStringLiteral("UPDATE ") + tabulka("ADRESY") + QStringLiteral(" SET ");
    const std::pair<const char *, const std::optional<QString> *> polia[] = {
        {"ICO=", &ico},         {"DICO=", &dico},       {"DRUH=", &druh},    {"NAZFIR1=", &nazfir1},
        {"NAZFIR2=", &nazfir2}, {"ULICA=", &ulica},     {"PSCMES=", &pscmes},
    };
    for (const auto &[stlpec, hodnota] : polia)
        if (hodnota->has_value())
            stmt += QLatin1String(stlpec) + sql::quote(**hodnota) + u',';
    // The date of the last change is set on every update. It also closes the list: each field
    // above ends with a comma, so with only the IČO given the text reads ICO='...',DAT_PO='...'
    // and stays valid even when no field is given.
    stmt += QStringLiteral("DAT_PO=") + sql::quote(datumAdresy(QDate::currentDate()));
    stmt += QStringLiteral(" where ID=") + sql::quote(key);
    // A failed statement is rolled back at once so that it leaves no open transaction on the
    // shared write connection.
    if (!G_SHELL->STMTEXEC(stmt)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return G_SHELL->COMMIT();
}

// ---------------------------------------------------------------------------------------
// VyberAdresy

namespace {
constexpr gui::FontSpec system8{"System", 8, false};
} // namespace

// Builds the four columns common to the address lists. The name of the IČO column and the width of
// the seat column vary by list; a derived list adds its own columns afterwards and then switches
// to the browse view.
ZoznamAdries::ZoznamAdries(gui::Window *owner, const QString &name, QSize sizeDu, int placeholderId,
                           std::span<const gui::ControlSpec> controls, const QString &icoColumn, int seatWidth)
    : gui::DataWindow(owner, name, sizeDu, system8, gui::Placement::Placeholder, placeholderId)
{
    createControls(controls);
    setCaption(QStringLiteral("DataWindow Caption"));
    gui::Browse *b = browser();
    b->setFont(gui::makeFont(system8));
    b->addColumn({.name = icoColumn, .caption = QStringLiteral("IČO / RČ"), .widthChars = 11,
                  .textColor = gui::Color::Blue});
    b->addColumn({.name = QStringLiteral("NAZFIR1"), .caption = QStringLiteral("Meno/Firma"), .widthChars = 23,
                  .textColor = gui::Color::Black, .background = gui::Color::Cyan});
    b->addColumn(QStringLiteral("ULICA"), QStringLiteral("Ulica, číslo"), 15);
    b->addColumn(QStringLiteral("PSCMES"), QStringLiteral("Sídlo"), seatWidth);
}

VyberAdresy::VyberAdresy(QWidget *owner, const QString &name, QSize sizeDu, const Stlpce &stlpce)
    : gui::DialogWindow(owner, name, sizeDu), stlpce_(stlpce)
{
    // Closing destroys the object, so whatever is needed after zatvor() has to be copied into
    // local variables first.
    setAttribute(Qt::WA_DeleteOnClose);
}

VyberAdresy::~VyberAdresy() = default;

// Turns Enter in a filter field into leaving the field. The event is swallowed, because BTNPRENOS
// is the default button and Enter is meant to filter here, not to transfer a partner. Other keys
// and other widgets go on to the base class.
bool VyberAdresy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && zoznam_) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries KeypadModifier, so it has to be accepted beside the
        // unmodified key.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier);
        if (enter)
            for (const char *pole : {"FILT_PODNIK", "FILT_MESTO", "FILT_ICO"})
                if (gui::Control *c = control(QLatin1String(pole)); c && c->widget() == watched) {
                    // Leaving the field lists anew by it.
                    gui::Browse *list = zoznam_->browser();
                    // After a search without rows the list is hidden and cannot take the focus;
                    // moving to the next control still leaves the field, and so still starts the
                    // new listing.
                    if (list->isVisible())
                        list->setFocus(Qt::TabFocusReason);
                    else
                        focusNextChild();
                    return true;
                }
    }
    return gui::DialogWindow::eventFilter(watched, event);
}

// Takes the list and connects the events common to the pickers. It must run before zacni, since
// listing, moving and deleting all go through zoznam_.
void VyberAdresy::pripojZoznam(gui::DataWindow *list)
{
    zoznam_ = list;
    list->showWindow();
    on(QStringLiteral("BTNNOVYINT"), &VyberAdresy::BTNNOVYINT);
    on(QStringLiteral("BTNPRENOS"), &VyberAdresy::BTNPRENOS);
    on(QStringLiteral("BTNOPUSTI"), &VyberAdresy::BTNOPUSTI);
    on(QStringLiteral("SKIPTOP"), &VyberAdresy::SKIPTOP);
    on(QStringLiteral("SKIPPREV"), &VyberAdresy::SKIPPREV);
    on(QStringLiteral("SKIPNEXT"), &VyberAdresy::SKIPNEXT);
    on(QStringLiteral("SKIPBOTTOM"), &VyberAdresy::SKIPBOTTOM);
    on(QStringLiteral("BUTTONCLICK"), &VyberAdresy::BUTTONCLICK);
    on(QStringLiteral("EDITFOCUSCHANGE"), &VyberAdresy::EDITFOCUSCHANGE);
    // The edit dialog's call after a save, with the key of the row it wrote.
    onEvent(QStringLiteral("BTNREFRES"), [this](const gui::Event &e) { obnovPo(e.value.toString()); });
}

// Opens the picker with its first search. The kind also picks the initial order: NAZOV sorts by
// name, anything else by IČO.
void VyberAdresy::zacni(const QString &kind, const QString &value)
{
    TRIED = kind;
    fieldPut(QStringLiteral("ZOTR"), kind == QLatin1String("NAZOV") ? QStringLiteral("N") : QStringLiteral("I"));
    // The profile may enable this button, but the read-only test below comes later and wins.
    if (profilInstalacie().novyInternyPartner)
        (*this)[QStringLiteral("BTNNOVYINT")].enable();
    // The addresses are shared with the accounting: a user who may only read changes no
    // partner in them.
    if (G_READ_ONLY_USER)
        for (const char *n : {"BTNNOVY", "BTNNOVYINT", "BTNZMENA", "BTNVYMAZ"})
            (*this)[QLatin1String(n)].disable();
    // Must come last: obnov reads the sort order from ZOTR, which was set above. "Z" puts the
    // cursor on the first row.
    obnovPo(QStringLiteral("Z"), kind, value);
}

QString VyberAdresy::podmienkaKluca(const QString &, const QString &) const { return QString(); }

// Builds the select from the base, the opening search, the filters and the order. The base must
// already contain a where clause, because every condition is added with "and". The position is "Z"
// for the first row, "K" for the last, or the key of a row; an empty one means "K".
void VyberAdresy::obnov(const QString &base, const QString &position, const QString &keyKind, const QString &value)
{
    const QString pozicia = position.isEmpty() ? QStringLiteral("K") : position;
    const QString ico = QLatin1String(stlpce_.ico);
    const QString meno = FILTER(QStringLiteral("FILT_PODNIK"));
    const QString mesto = FILTER(QStringLiteral("FILT_MESTO"));
    const QString filtIco = FILTER(QStringLiteral("FILT_ICO"));
    QString query = base;
    // The stored IČO is padded with blanks on the left, so it is trimmed before the comparison.
    // The search is by beginning: 123 finds 12345678, while the filter field below finds the
    // digits anywhere in the number.
    if (keyKind == QLatin1String("ICO"))
        query += QStringLiteral(" and ltrim(rtrim(") + ico + QStringLiteral(")) like ") + sql::quote(value + u'%');
    else
        query += podmienkaKluca(keyKind, value);
    if (!meno.isEmpty())
        query += QStringLiteral(" and NAZFIR1 like ") + sql::quote(u'%' + meno + u'%');
    if (!mesto.isEmpty())
        query += QStringLiteral(" and PSCMES like ") + sql::quote(u'%' + mesto + u'%');
    if (!filtIco.isEmpty())
        query += QStringLiteral(" and rtrim(ltrim(") + ico + QStringLiteral(")) like ") + sql::quote(u'%' + filtIco + u'%');
    // The name search narrows the same rows: the filters hold for it too.
    const QString predpona = keyKind == QLatin1String("NAZOV") ? predponaHodnoty(query, value) : QString();
    // The name search forces the order by name whatever ZOTR says. In the order by town, the text
    // is taken from the ninth character on: "811 01  Bratislava" sorts as "Bratislava", which
    // relies on the form that W_ADR_EDIT::uloz demands.
    const QString zotr = fieldGet(QStringLiteral("ZOTR")).toString();
    QString poradie;
    if (zotr == QLatin1String("N") || keyKind == QLatin1String("NAZOV"))
        poradie = QStringLiteral(" ORDER BY NAZFIR1");
    else if (zotr == QLatin1String("I") || keyKind == QLatin1String("ICO"))
        poradie = QStringLiteral(" ORDER BY ") + QLatin1String(stlpce_.poradieIco);
    else if (zotr == QLatin1String("M"))
        poradie = QStringLiteral(" ORDER BY substring(PSCMES,9,21)");
    // predponaHodnoty returns a complete statement with its own order, so it replaces the query
    // rather than extending it. It is empty for other searches and for an empty name; the full
    // list is then shown.
    zobraz(predpona.isEmpty() ? query + poradie : predpona, pozicia, QLatin1String(stlpce_.kluc));
}

// obnov reads the chosen order from ZOTR itself, so the handler only has to recognise the three
// sort buttons and list again. Names are compared in lower case.
void VyberAdresy::BUTTONCLICK(const gui::Event &event)
{
    const QString meno = event.name.toLower();
    if (meno == QLatin1String("zotr_n") || meno == QLatin1String("zotr_m") || meno == QLatin1String("zotr_i"))
        obnovPo(QStringLiteral("K"));
}

void VyberAdresy::EDITFOCUSCHANGE(const gui::Event &event)
{
    const QString meno = event.name.toLower();
    // Lists again only when the field is left with a changed text, so walking through the filters
    // with Tab runs no select.
    if (!event.gotFocus && event.changed
        && (meno == QLatin1String("filt_podnik") || meno == QLatin1String("filt_mesto") || meno == QLatin1String("filt_ico")))
        obnovPo(QString());
}

namespace {

// The partner's editing dialog beside the list (akcia "I" a new one from the picker, "N" a new
// one, "E" the row's change).
void otvorUpravu(QWidget *owner, gui::DataServer *riadok, const QString &akcia)
{
    // No pointer is kept: the dialog deletes itself on closing, and reports a save through the
    // owner's BTNREFRES event.
    auto *d = new W_ADR_EDIT_ZD(owner, QVariant(), riadok, akcia);
    d->moveTo(240, 30);
    d->showWindow();
}

} // namespace

void VyberAdresy::BTNNOVYINT()
{
    if (zapisBlokovany())
        return;
    otvorUpravu(this, nullptr, QStringLiteral("I"));
}

// Tells the user when the list has no data behind it; the caller only has to stop.
bool VyberAdresy::oznacena() const
{
    if (zoznam_->server())
        return true;
    OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
    return false;
}

// Deletes the marked partner after a question and lists again near the same place.
void VyberAdresy::vymaz()
{
    if (zapisBlokovany())
        return;
    const QString id = zoznam_->server() ? zoznam_->fieldGet(QStringLiteral("ID")).toString() : QString();
    if (id.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    if (!otazkaBox(this, QStringLiteral("Výmaz adresy"),
                   QStringLiteral("Adresa --> ") + zoznam_->fieldGet(QStringLiteral("NAZFIR1")).toString(), false))
        return;
    // The statement is built with the key read before the cursor moves; after the skip below the
    // list stands on another row.
    const QString stmt = QStringLiteral("DELETE from ") + tabulka("ADRESY") + QStringLiteral(" WHERE ID=") + sql::quote(id);
    gui::Browse *b = zoznam_->browser();
    QString pozicia = QStringLiteral("Z");
    // The row above takes over the cursor after the delete: removing row 5 returns to the partner
    // of row 4. The first row has none above it, so the list then opens at the top.
    if (b->recNo() > 1) {
        b->skip(-1);
        pozicia = zoznam_->fieldGet(QStringLiteral("ID")).toString();
    }
    if (!G_SHELL->STMTEXEC(stmt)) {
        G_SHELL->ROLLBACK();
        return;
    }
    if (!G_SHELL->COMMIT())
        return;
    obnovPo(pozicia);
}

// Hands the marked partner to the form that opened the picker. With no data in the list it
// explains why, closes and only returns the focus.
void VyberAdresy::BTNPRENOS()
{
    // Owner and values are fetched while the window is still open, since zatvor() ends its life.
    QWidget *vlastnik = owner();
    if (!zoznam_->server()) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Dodávateľ neexistuje v číselníku adries - prenos nie je možný"));
        zatvor();
        nastavFocusVlastnikovi(vlastnik);
        return;
    }
    const QStringList hodnoty = prenasane();
    zatvor();
    prenosAdresyVlastnikovi(vlastnik, hodnoty);
}

void VyberAdresy::BTNOPUSTI()
{
    QWidget *vlastnik = owner();
    zatvor();
    nastavFocusVlastnikovi(vlastnik);
}

QString VyberAdresy::FILTER(const QString &field) const { return fieldGet(field).toString().trimmed().toUpper(); }

// Finds the longest beginning of the name that matches some partner and returns the statement for
// it. For "NOVAK" it tries "NOVAK%", then "NOVA%", and so on down to "N%", running one select per
// step. If even one letter finds nothing, the last statement is returned and zobraz finds it
// empty. An empty value returns an empty string.
QString VyberAdresy::predponaHodnoty(const QString &base, const QString &value)
{
    QString query;
    for (int n = int(value.size()); n >= 1; --n) {
        query = base + QStringLiteral(" and NAZFIR1 like ") + sql::quote(value.left(n) + u'%')
                + QStringLiteral(" order by NAZFIR1");
        sql::Select s(*G_READ_CONNECTION, query);
        s.execute();
        SHOWSELERROR(s, false, false);
        const bool riadok = s.isExecuted() && !s.hasError() && s.recCount() > 0;
        s.close();
        if (riadok)
            break;
    }
    return query;
}

// Runs the statement and shows its rows, with the cursor placed by position. No rows and a failed
// read end the same way: the list is hidden.
void VyberAdresy::zobraz(const QString &query, const QString &position, const QString &keyColumn)
{
    query_ = query;
    auto s = std::make_unique<sql::Select>(*G_READ_CONNECTION, query);
    s->execute();
    SHOWSELERROR(*s, false, false);
    gui::Browse *b = zoznam_->browser();
    if (!s->isExecuted() || s->hasError() || s->recCount() == 0) {
        b->hide();
        s->close();
        skryInfo();
        return;
    }
    b->show();
    // Zero stands for "not found", as rows count from 1. A key that the current filters leave out
    // of the rows therefore ends on the first row.
    int ciel = 0;
    if (position != QLatin1String("Z") && position != QLatin1String("K")) {
        // ADRESAR is keyed by a number, ADRESY by a text, which is the row the statements'
        // ID= finds (blanks after it and the case of letters aside); a position of the other
        // kind matches no row.
        bool cislo = false;
        const qlonglong kluc = position.trimmed().toLongLong(&cislo);
        for (int i = 1; i <= s->recCount() && ciel == 0; ++i) {
            s->goTo(i);
            const QVariant v = s->value(keyColumn);
            const bool rovne = v.typeId() == QMetaType::QString ? citanie::rovnakyKod(v.toString(), position)
                                                                 : (cislo && v.toLongLong() == kluc);
            if (rovne)
                ciel = i;
        }
    }
    // The search for the key has moved the select, so it is set back to the first row before the
    // list takes it over.
    s->first();
    // The list lets go of the earlier select before that one is closed.
    zoznam_->useSelect(s.get());
    vyber_ = std::move(s);
    b->setFocus();
    if (position == QLatin1String("Z"))
        b->goTop();
    else if (position == QLatin1String("K"))
        b->goBottom();
    else if (ciel > 0)
        b->goTo(ciel);
    else
        b->goTop();
    skryInfo();
}

void VyberAdresy::SKIPTOP() { zoznam_->browser()->goTop(); }
void VyberAdresy::SKIPPREV() { zoznam_->browser()->skip(-1); }
void VyberAdresy::SKIPNEXT() { zoznam_->browser()->skip(1); }
void VyberAdresy::SKIPBOTTOM() { zoznam_->browser()->goBottom(); }

// Ends the modal loop first if the window runs in one, then closes it. Treat the object as gone
// after this call.
void VyberAdresy::zatvor()
{
    if (isRunning())
        endDialog(0);
    closeWindow();
}

// ---------------------------------------------------------------------------------------
// W_ADRBRO

namespace {
constexpr gui::FontSpec nadpis14{"MS Sans Serif", 14, true};
} // namespace

// clang-format off
const gui::ControlSpec W_ADRBRO::controls[] = {
    {100, "ZOZNAMADRES", gui::Placeholder, "", {10, 66, 388, 174}},
    {101, "FILT_PODNIK", gui::Edit, "", {290, 17, 100, 12}},
    {102, "FILT_MESTO",  gui::Edit, "", {290, 32, 100, 12}},
    {103, "BTNNOVY",     gui::PushButton, "&Nové IČO, RČ", {416, 66, 53, 14}},
    {104, "BTNZMENA",    gui::PushButton, "&Zmena", {416, 120, 53, 14}},
    {105, "BTNVYMAZ",    gui::PushButton, "&Výmaz", {416, 137, 53, 14}},
    {106, "ZOTR",        gui::RadioGroup, " Zotriedenie ", {408, 4, 69, 48}, gui::NoOption, {.background = gui::Color::number(6)}},
    {107, "ZOTR_N",      gui::RadioButton, "Meno", {416, 17, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "N"}},
    {108, "BTNPRENOS",   gui::PushButton, "&Prenos", {416, 174, 53, 20}, gui::DefaultButton},
    {109, "ZOTR_M",      gui::RadioButton, "Mesto", {416, 28, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "M"}},
    {110, "ZOTR_I",      gui::RadioButton, "IČO", {416, 39, 50, 10}, gui::NoOption, {.group = "ZOTR", .value = "I"}},
    {111, "BTNNOVYINT",  gui::PushButton, "Nové &int. číslo", {416, 86, 53, 14}, gui::Disabled},
    {112, "GROUPBOX2",   gui::GroupBox, "Filtrovanie ", {253, 4, 147, 48}, gui::NoOption, {.background = gui::Color::number(6)}},
    {113, "FIXEDTEXT1",  gui::FixedText, "Meno:", {258, 19, 28, 10}, gui::RightAligned},
    {114, "FIXEDTEXT2",  gui::FixedText, "Mesto:", {258, 34, 28, 10}, gui::RightAligned},
    {115, "FIXEDTEXT3",  gui::FixedText, "  ADRESY ", {90, 7, 76, 22}, gui::SunkenEdge, {.textColor = gui::Color::Blue, .font = nadpis14}},
    {116, "BTNOPUSTI",   gui::PushButton, "&Opusti", {416, 219, 53, 19}, gui::CancelButton},
    {117, "SKIPTOP",     gui::PushButton, "", {16, 46, 16, 15}, gui::NoOption, {.tooltip = "Prvý záznam", .image = "IMGSKIPTOP"}},
    {118, "SKIPPREV",    gui::PushButton, "", {34, 46, 16, 15}, gui::NoOption, {.tooltip = "Predchádzajúci záznam", .image = "IMGSKIPPREV"}},
    {119, "SKIPNEXT",    gui::PushButton, "", {53, 46, 16, 15}, gui::NoOption, {.tooltip = "Nasledujúci záznam", .image = "IMGSKIPNEXT"}},
    {120, "SKIPBOTTOM",  gui::PushButton, "", {72, 46, 16, 15}, gui::NoOption, {.tooltip = "Posledný záznam", .image = "IMGSKIPBOTTOM"}},
};

const gui::ControlSpec W_ADRBRO_SUB::controls[] = {
    {100, "SC_ICO", gui::FixedText, "Ico:", {4, 4, 30, 10}},
    {101, "ICO",    gui::Edit, "", {36, 4, 60, 12}, gui::NoOption, {.textColor = gui::Color::Blue, .tooltip = "IČO / RČ"}},
};
// clang-format on

W_ADRBRO_SUB::W_ADRBRO_SUB(gui::Window *owner, int placeholderId)
    : ZoznamAdries(owner, QStringLiteral("W_ADRBRO_SUB"), {303, 131}, placeholderId, controls, QStringLiteral("ICO"), 24)
{
    // The key comes as the last column, one character wide and without a caption, so that it takes
    // hardly any room.
    browser()->addColumn(QStringLiteral("ID"), QString(), 1);
    viewAsBrowse();
}

// The three column names tell the base class which column holds the IČO, which one is the row key
// and by which one to sort for the IČO order.
W_ADRBRO::W_ADRBRO(QWidget *owner, const QString &name, gui::DataServer *server, const QString &ico)
    : VyberAdresy(owner, QStringLiteral("W_ADRBRO"), {487, 248}, {"ico", "ID", "ICO"})
{
    createControls(controls);
    // Tab walks the picker as it reads: the filters and moves above the list, the list, the buttons under
    // it.
    static const char *const tabOrder[] = {"FILT_PODNIK", "FILT_MESTO", "ZOTR_N", "SKIPTOP", "SKIPPREV", "SKIPNEXT",
                                                "SKIPBOTTOM", "ZOZNAMADRES", "BTNNOVY", "BTNZMENA", "BTNVYMAZ",
                                                "BTNPRENOS", "BTNOPUSTI"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("ADRESY"));
    if (server)
        use(server);
    viewAsForm();
    // 100 is the number of the ZOZNAMADRES placeholder in controls, so the controls have to exist
    // first.
    pripojZoznam(new W_ADRBRO_SUB(this, 100));
    on(QStringLiteral("BTNNOVY"), &W_ADRBRO::BTNNOVY);
    on(QStringLiteral("BTNZMENA"), &W_ADRBRO::BTNZMENA);
    on(QStringLiteral("BTNVYMAZ"), &W_ADRBRO::BTNVYMAZ);
    // Comes last because it already lists, and needs the connected list for that. It also belongs
    // in this constructor: listing goes through the virtual obnovPo, which would not reach a
    // derived override from the VyberAdresy constructor.
    POSTINIT(owner, name, server, ico);
}

// A typed IČO takes precedence; the name is searched only when the IČO is blank.
void W_ADRBRO::POSTINIT(QWidget *, const QString &name, gui::DataServer *, const QString &ico)
{
    const QString kluc = ico.trimmed();
    if (!kluc.isEmpty())
        zacni(QStringLiteral("ICO"), kluc);
    else
        zacni(QStringLiteral("NAZOV"), name.trimmed());
}

// The condition 1=1 selects everything and is there so that obnov can add each further condition
// with "and".
W_ADRBRO *W_ADRBRO::BTNREFRES(const QString &position, const QString &keyKind, const QString &value)
{
    obnov(QStringLiteral("select * from ") + tabulka("ADRESY") + QStringLiteral(" where 1=1"), position, keyKind, value);
    return this;
}

void W_ADRBRO::BTNNOVY()
{
    if (zapisBlokovany())
        return;
    otvorUpravu(this, nullptr, QStringLiteral("N"));
}

void W_ADRBRO::BTNZMENA()
{
    // The read-only test goes first and stops the evaluation, so the user sees one message at
    // most.
    if (zapisBlokovany() || !oznacena())
        return;
    otvorUpravu(this, ZOZNAM()->server(), QStringLiteral("E"));
}

void W_ADRBRO::BTNVYMAZ() { vymaz(); }

// The order of the six values is what the receiving side goes by, so do not rearrange them. DICO
// keeps its place as an empty string when the profile does not transfer it.
QStringList W_ADRBRO::prenasane() const
{
    auto text = [this](const char *c) { return ZOZNAM()->fieldGet(QLatin1String(c)).toString(); };
    return {text("ICO"), text("NAZFIR1"), text("ULICA"), text("PSCMES"), text("DRUH"),
            profilInstalacie().dicDodavatela ? text("DICO") : QString()};
}

// ---------------------------------------------------------------------------------------
// W_ADR_EDIT and W_ADR_EDIT_ZD

namespace {
constexpr gui::FontSpec tucne{"System", 8, true};
constexpr gui::Color seda(128, 128, 128);
constexpr gui::ControlExtra menove{.textColor = gui::Color::Black, .background = gui::Color::Cyan, .textLimit = 30, .font = tucne};
constexpr gui::ControlExtra HLAVICKA{.textColor = gui::Color::White, .background = seda};
} // namespace

// clang-format off
const gui::ControlSpec W_ADR_EDIT::controls[] = {
    {100, "MICO",       gui::Edit, "", {8, 14, 58, 12}, gui::NoOption, {.textColor = gui::Color::Black, .background = gui::Color::Cyan, .textLimit = 11, .font = tucne}},
    {101, "MDICO",      gui::Edit, "", {8, 38, 58, 12}, gui::NoOption, {.textLimit = 14}},
    {102, "MDRUH",      gui::RadioGroup, " Osoba ", {80, 2, 82, 49}, gui::NoOption, {.background = gui::Color::number(6)}},
    {103, "MDRUH_F",    gui::RadioButton, "Fyzická", {88, 13, 66, 10}, gui::NoTabStop, {.group = "MDRUH", .value = "F"}},
    {104, "MDRUH_P",    gui::RadioButton, "Právnická", {88, 25, 66, 10}, gui::NoTabStop, {.group = "MDRUH", .value = "P"}},
    {105, "MDRUH_Z",    gui::RadioButton, "Zamestnanec", {88, 37, 66, 10}, gui::NoTabStop, {.group = "MDRUH", .value = "Z"}},
    {106, "GROUPBOX1",  gui::GroupBox, " Adresa ", {8, 54, 248, 81}, gui::NoOption, {.background = gui::Color::number(6)}},
    {107, "MNAZFIR1",   gui::Edit, "", {68, 66, 180, 12}, gui::NoOption, menove},
    {108, "MNAZFIR2",   gui::Edit, "", {68, 82, 180, 12}, gui::NoOption, menove},
    {109, "MULICA",     gui::Edit, "", {68, 98, 180, 12}, gui::NoOption, menove},
    {110, "MPSCMES",    gui::Edit, "", {68, 114, 180, 12}, gui::NoOption, menove},
    {111, "FIXEDTEXT1", gui::FixedText, "IČO/RČ/INT Č", {8, 2, 58, 10}, gui::Centered, HLAVICKA},
    {112, "FIXEDTEXT2", gui::FixedText, "DIČO", {8, 27, 58, 10}, gui::Centered, HLAVICKA},
    {113, "FIXEDTEXT3", gui::FixedText, "Podnik / meno:", {12, 68, 52, 10}, gui::RightAligned},
    {114, "FIXEDTEXT4", gui::FixedText, "Ulica , číslo:", {12, 100, 52, 10}, gui::RightAligned},
    {115, "FIXEDTEXT5", gui::FixedText, "PSČ, mesto:", {12, 116, 52, 10}, gui::RightAligned},
    {116, "MDAT_PO",    gui::Edit, "", {178, 31, 58, 12}, gui::Disabled | gui::NoTabStop, {.format = "PICTURE_DATUM", .picture = "@D"}},
    {117, "FIXEDTEXT6", gui::FixedText, "Dátum posl. akt.", {178, 17, 58, 10}, gui::Centered, HLAVICKA},
    {118, "BTNOK",      gui::PushButton, "O&K", {226, 142, 30, 19}},
    {119, "BTNOPUSTI",  gui::PushButton, "&Opusti", {192, 142, 32, 19}, gui::CancelButton},
};
// clang-format on

W_ADR_EDIT::W_ADR_EDIT(QWidget *owner, const QVariant &, gui::DataServer *server, const QVariant &)
    : gui::DialogWindow(owner, QStringLiteral("W_ADR_EDIT"), {264, 167})
{
    vytvor(QStringLiteral("W_ADR_EDIT"), server);
}

W_ADR_EDIT::W_ADR_EDIT(QWidget *owner, const QString &windowName, gui::DataServer *server)
    : gui::DialogWindow(owner, windowName, {264, 167})
{
    vytvor(windowName, server);
}

void W_ADR_EDIT::vytvor(const QString &, gui::DataServer *server)
{
    // The picker opens this dialog with new and forgets it, so closing has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls(controls);
    // Tab reaches the buttons as they stand, "Opusti" left of "OK".
    static const char *const tabOrder[] = {"MICO", "MDICO", "MNAZFIR1", "MNAZFIR2", "MULICA", "MPSCMES",
                                                "BTNOPUSTI", "BTNOK"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("ADRESY EDIT"));
    // The dialog is attached to a given server, but no control is bound to a column: the
    // logic copies the values in and out, so the fields stay the controls.
    Q_UNUSED(server);
}

// Fills the dialog for one of three actions: "N" a new partner with a typed IČO, "I" a new one
// with a number reserved from the series, "E" a change of the given row. The row is only read here
// and not kept, so the list may run a new select while the dialog is open.
void W_ADR_EDIT::nastav(gui::DataServer *row, const QString &akcia, const QString &icoColumn)
{
    const QString cas = G_SHELL ? G_SHELL->ZISTITIMESTAMP() : QString();
    akcia_ = akcia;
    gui::Control &ico = (*this)[QStringLiteral("MICO")];
    if (akcia == QLatin1String("N") || akcia == QLatin1String("I")) {
        // A new partner's key is proposed from the shell's time stamp; ZAPISADRESY may replace it
        // when it inserts.
        kluc_ = cas;
        hodnotaPola(QStringLiteral("MDRUH"), QStringLiteral("F"));
        if (akcia == QLatin1String("N")) {
            ico.setValue(QString());
            ico.enable();
        } else {
            // The number is taken from the series now, before anything is saved. It is remembered
            // separately so that opusti or queryClose can release it, and the field is locked so
            // that it stays the number reserved.
            rezervovane_ = ACIS_OBSAD(QStringLiteral("ICO"));
            ico.setValue(rezervovane_);
            ico.disable();
        }
        for (const char *c : {"MDICO", "MNAZFIR1", "MNAZFIR2", "MULICA", "MPSCMES"})
            hodnotaPola(QLatin1String(c), QString());
        hodnotaPola(QStringLiteral("MDAT_PO"), QDate::currentDate());
    } else if (akcia == QLatin1String("E") && row) {
        auto text = [row](const QString &c) { return row->fieldGet(c).toString(); };
        kluc_ = text(QStringLiteral("ID"));
        hodnotaPola(QStringLiteral("MDRUH"), text(QStringLiteral("DRUH")).trimmed());
        ico.setValue(text(icoColumn));
        hodnotaPola(QStringLiteral("MDICO"), text(QStringLiteral("DICO")));
        hodnotaPola(QStringLiteral("MNAZFIR1"), text(QStringLiteral("NAZFIR1")));
        hodnotaPola(QStringLiteral("MNAZFIR2"), text(QStringLiteral("NAZFIR2")));
        hodnotaPola(QStringLiteral("MULICA"), text(QStringLiteral("ULICA")));
        hodnotaPola(QStringLiteral("MPSCMES"), text(QStringLiteral("PSCMES")));
        // The blank date pattern written by datumAdresy does not parse, and leaves the field empty
        // instead of showing a false date.
        const QDate d = QDate::fromString(text(QStringLiteral("DAT_PO")).trimmed(), QStringLiteral("dd/MM/yyyy"));
        hodnotaPola(QStringLiteral("MDAT_PO"), d.isValid() ? QVariant(d) : QVariant(QString()));
        ico.enable();
    } else {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neznáma akcia: ") + akcia);
    }
    if (G_READ_ONLY_USER)
        (*this)[QStringLiteral("BTNOK")].disable();
}

// Pads the IČO when its field is left after a change: "12345678" gets three blanks in front to
// make 11 characters. SQL Server ignores trailing blanks when comparing but not leading ones, so
// without this the duplicate test in uloz would miss a stored number.
void W_ADR_EDIT::upravIco(const gui::Event &event)
{
    if (event.gotFocus || !event.changed || event.name.toLower() != QLatin1String("mico"))
        return;
    gui::Control &ico = (*this)[QStringLiteral("MICO")];
    ico.setValue(ico.text().trimmed().rightJustified(11, u' '));
}

// Checks the entries, writes them and, after a successful write, tells the owner and closes. Each
// refusal returns before the write and leaves the dialog open.
void W_ADR_EDIT::uloz(const QString &icoColumn)
{
    if (zapisBlokovany())
        return;
    const QString druh = hodnotaPola(QStringLiteral("MDRUH")).toString() == QLatin1String("P") ? QStringLiteral("P")
                                                                                         : QStringLiteral("F");
    const QString pscmes = (*this)[QStringLiteral("MPSCMES")].text();
    // Positions count from 1, and a position past the end reads as a blank, so a short text can be
    // tested without a range error.
    auto znak = [&pscmes](int position) { return position <= pscmes.size() ? pscmes.at(position - 1) : QChar(u' '); };
    // Blanks are required at positions 4, 7 and 8, so that the town starts at the ninth. "811 01
    // Bratislava" passes; "81101 Bratislava" has a 0 at position 4 and is refused. An empty field
    // is allowed.
    if (!pscmes.trimmed().isEmpty() && (znak(4) != u' ' || znak(7) != u' ' || znak(8) != u' ')) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("PSC a mesto  zadaj v tvare: 999 99  Mesto"));
        return;
    }
    const QString ico = (*this)[QStringLiteral("MICO")].text();
    auto text = [this](const char *c) { return (*this)[QLatin1String(c)].text(); };
    bool zapisane = false;
    if (akcia_ == QLatin1String("N") || akcia_ == QLatin1String("I")) {
        bool overene = false;
        // overene tells "no such IČO" from "could not be read"; the returned text alone is blank
        // in both cases.
        const QString najdene = SQLNAJDI(G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.ADRESY"), icoColumn,
                                         icoColumn + u'=' + sql::quote(ico), &overene);
        // A test that could not run lets no entry through.
        if (!overene) {
            OZT(QStringLiteral("Upozornenie"),
                QStringLiteral("IČO ") + ico + QStringLiteral(" sa nepodarilo overiť - adresa nie je zapísaná, opakujte operáciu ..."));
            return;
        }
        // A row found with a blank IČO also gives a blank answer, so partners without a number do
        // not block one another.
        if (!najdene.trimmed().isEmpty()) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("IČO ") + ico + QStringLiteral(" už existuje"));
            (*this)[QStringLiteral("MICO")].setFocus();
            return;
        }
        // kluc_ goes in as the proposed key and comes back as the one stored, which the event
        // below needs to find the new row.
        zapisane = ZAPISADRESY(kluc_, ico, text("MDICO"), druh, text("MNAZFIR1"), text("MNAZFIR2"), text("MULICA"),
                               pscmes, hodnotaPola(QStringLiteral("MDAT_PO")).toDate(), &kluc_);
    } else if (akcia_ == QLatin1String("E")) {
        zapisane = ZMENAADRESY(kluc_, ico, text("MDICO"), druh, text("MNAZFIR1"), text("MNAZFIR2"), text("MULICA"),
                               pscmes);
    }
    // A failed write has been shown; the dialog stays open with what the user typed.
    if (!zapisane)
        return;
    // Set before closing, otherwise queryClose would release the number that has just been saved
    // with the partner.
    hotovo_ = true;
    // An owner that does not handle events is skipped; the partner is saved either way. The picker
    // answers by listing again with the cursor on this key.
    if (auto *d = dynamic_cast<gui::Dispatcher *>(owner())) {
        gui::Event e;
        e.name = QStringLiteral("BTNREFRES");
        e.value = kluc_;
        d->dispatch(QStringLiteral("BTNREFRES"), e);
    }
    closeWindow();
}

// Leaves without saving. A number reserved for "I" goes back to the series, and hotovo_ then keeps
// queryClose from releasing it a second time. The reserved text is empty if the reservation
// failed, and then there is nothing to return.
void W_ADR_EDIT::opusti()
{
    if (akcia_ == QLatin1String("I") && !rezervovane_.isEmpty())
        ACIS_UVOLNI(QStringLiteral("ICO"), rezervovane_);
    hotovo_ = true;
    closeWindow();
}

// Covers closing by other ways than the two buttons, such as the window frame, so that a reserved
// number does not stay taken. It never prevents the closing.
bool W_ADR_EDIT::queryClose()
{
    if (!hotovo_ && akcia_ == QLatin1String("I") && !rezervovane_.isEmpty()) {
        ACIS_UVOLNI(QStringLiteral("ICO"), rezervovane_);
        hotovo_ = true;
    }
    return true;
}

// Passes no server to the base class: the row serves only nastav, which copies its values into the
// controls.
W_ADR_EDIT_ZD::W_ADR_EDIT_ZD(QWidget *owner, const QVariant &controlId, gui::DataServer *row, const QString &akcia)
    : W_ADR_EDIT(owner, controlId, nullptr)
{
    nastav(row, akcia, QStringLiteral("ICO"));
    on(QStringLiteral("BTNOK"), &W_ADR_EDIT_ZD::BTNOK);
    on(QStringLiteral("BTNOPUSTI"), &W_ADR_EDIT_ZD::BTNOPUSTI);
    on(QStringLiteral("EDITFOCUSCHANGE"), &W_ADR_EDIT_ZD::EDITFOCUSCHANGE);
}
