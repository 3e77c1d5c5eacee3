/*
 * Keeps payment-schedule templates through two dialogs: a list that reads the whole table, and a
 * modal editor that the list opens for one template. The caption the list hands over carries the
 * editor's mode, and the row's tmst is the key on which loading, updating and deleting all rest.
 * After a successful save the editor makes the list reload and select the saved key, then closes
 * and returns the focus. Dates travel as dd.MM.yyyy text, with blanks for an instalment that is
 * not set.
 */
#include "documents/W_SplatkovyKalendar.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <QDate>

using namespace gui;

namespace {

constexpr Color c7 = Color::number(7);
constexpr Color zoznamFarba{235, 234, 203};

const QString kalendar = QStringLiteral("Splátkový kalendár");

// Joins a base and a number, so g("DATSPL", 3) is "DATSPL3". It serves control names, list columns
// and database columns alike, which ties the loops from 1 to 12 to the names in the control table.
QString g(const char *base, int n) { return QLatin1String(base) + QString::number(n); }

} // namespace

// The instalments' dates stand in two columns of six, one below another at 16 units; the
// edits of a column have ids one after another.
#define DATUM_EDIT(id, n, x, y)                                                                                        \
    {id, "DATSPL" #n, Edit, "", {x, y, 48, 12}, NoOption, {.background = c7, .format = "DATUM", .textLimit = 10}}
// The first id and the x position fix the whole column: id 102 with x 52 gives DATSPL1 to DATSPL6
// the ids 102 to 107 at y 34 to 114. The numbers must be plain literals, because DATUM_EDIT turns
// them into text for the control's name.
#define STLPEC_DATUMOV(id, x, n1, n2, n3, n4, n5, n6)                                                                  \
    DATUM_EDIT(id, n1, x, 34), DATUM_EDIT(id + 1, n2, x, 50), DATUM_EDIT(id + 2, n3, x, 66),                           \
        DATUM_EDIT(id + 3, n4, x, 82), DATUM_EDIT(id + 4, n5, x, 98), DATUM_EDIT(id + 5, n6, x, 114)

// The two date columns use up ids 102 to 113, so the labels start at 114. A label stands 2 units
// lower than its edit, for example 36 against 34, to line up with the text.
const ControlSpec SPLKALENDAR::controls[] = {
    {101, "FIXEDTEXT1", FixedText, "Popis", {8, 4, 40, 9}},
    {100, "POPIS", Edit, "", {8, 14, 193, 12}, NoOption, {.background = c7, .textLimit = 40}},
    STLPEC_DATUMOV(102, 52, 1, 2, 3, 4, 5, 6),
    STLPEC_DATUMOV(108, 153, 7, 8, 9, 10, 11, 12),
    {114, "TXTSPL1", FixedText, "1. splátka ", {4, 36, 46, 9}, RightAligned},
    {115, "TXTSPL2", FixedText, "2. splátka ", {4, 52, 46, 9}, RightAligned},
    {116, "TXTSPL3", FixedText, "3. splátka ", {4, 68, 46, 9}, RightAligned},
    {117, "TXTSPL4", FixedText, "4. splátka ", {4, 84, 46, 9}, RightAligned},
    {118, "TXTSPL5", FixedText, "5. splátka ", {4, 100, 46, 9}, RightAligned},
    {119, "TXTSPL6", FixedText, "6. splátka ", {4, 116, 46, 9}, RightAligned},
    {120, "TXTSPL12", FixedText, "12. splátka ", {103, 116, 48, 9}, RightAligned},
    {121, "TXTSPL7", FixedText, "7. splátka ", {103, 36, 48, 9}, RightAligned},
    {122, "TXTSPL11", FixedText, "11. splátka ", {103, 100, 48, 9}, RightAligned},
    {123, "TXTSPL10", FixedText, "10. splátka ", {103, 84, 48, 9}, RightAligned},
    {124, "TXTSPL9", FixedText, "9. splátka ", {103, 68, 48, 9}, RightAligned},
    {125, "TXTSPL8", FixedText, "8. splátka ", {103, 52, 48, 9}, RightAligned},
    {126, "BTNOK", PushButton, "O&K", {105, 160, 46, 14}, DefaultButton},
    {127, "BTNNAVRAT", PushButton, "&Návrat", {155, 160, 46, 14}, CancelButton},
};

#undef STLPEC_DATUMOV
#undef DATUM_EDIT

const ControlSpec KALENDARLIST::controls[] = {
    {104, "KALENDARLISTVIEW", ListView, "", {4, 4, 444, 190}, FullRowSelect | GridLines | ShowSelectionAlways | StretchWidth | StretchHeight,
     {.background = zoznamFarba}},
    {103, "BTNPRIDAT", PushButton, "&Pridať", {4, 202, 50, 14}, AnchorBottom},
    {100, "BTNUPRAVIT", PushButton, "&Upraviť", {58, 202, 50, 14}, AnchorBottom},
    {102, "BTNVYMAZAT", PushButton, "&Vymazať", {112, 202, 50, 14}, AnchorBottom},
    {101, "BTNOPUSTIT", PushButton, "&Návrat", {398, 202, 50, 14}, AnchorBottomRight | CancelButton},
};

// ---------------------------------------------------------------------------------------
// The editor

SPLKALENDAR::SPLKALENDAR(KALENDARLIST *owner, const QString &key, gui::DataServer *server, const QString &caption)
    : DialogWindow(owner, QStringLiteral("SplKalendar"), {209, 182}, FontSpec{"MS Shell Dlg", 8, false}), owner_(owner)
{
    createControls(controls);
    setCaption(kalendar);
    setEnterMovesToNext(true);
    if (server)
        use(server);
    on("BTNOK", &SPLKALENDAR::BTNOK);
    on("BTNNAVRAT", &SPLKALENDAR::BTNNAVRAT);
    // Comes last because it writes into the controls created above; it also replaces the plain
    // caption with the one that carries the mode.
    POSTINIT(key, caption);
}

// The caption has to be set before NAPLNOKNO runs, since that method reads it to tell a new
// template from a stored one.
void SPLKALENDAR::POSTINIT(const QString &key, const QString &caption)
{
    if (!key.isEmpty())
        key_ = key;
    setCaption(caption);
    NAPLNOKNO();
}

// Fills the fields according to the mode. A new template gets blank fields and needs no key, which
// is why the caption is tested before the key; otherwise the row is read by its tmst, and an empty
// key ends in a message.
void SPLKALENDAR::NAPLNOKNO()
{
    if (caption().contains(QStringLiteral("nový záznam"))) {
        fieldPut(QStringLiteral("POPIS"), QString());
        for (int n = 1; n <= 12; ++n)
            fieldPut(g("DATSPL", n), QDate());
        return;
    }
    if (key_.isEmpty()) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neoznačená položka"));
        return;
    }
    sql::Select sel(*G_READ_CONNECTION,
                    QStringLiteral("select * from SplatkovyKalendar where tmst = ") + sql::quote(key_));
    sel.execute();
    if (!SHOWSELERROR(sel, false, false)) {
        sel.close();
        return;
    }
    if (sel.recCount() > 0) {
        fieldPut(QStringLiteral("POPIS"), sel.value(QStringLiteral("popis")).toString().trimmed());
        // The ten blanks stored for an unset instalment trim to an empty text, which parses to an
        // invalid QDate, so the unset state survives loading and saving.
        for (int n = 1; n <= 12; ++n)
            fieldPut(g("DATSPL", n), QDate::fromString(sel.value(g("DatSpl", n)).toString().trimmed(),
                                                       QStringLiteral("dd.MM.yyyy")));
    }
    sel.close();
}

// Returns a code for the first rule broken, or an empty string when the input may be saved. Only
// the description and the first instalment are required; instalments 2 to 12 may be blank, and
// neither gaps nor the order of the dates are checked.
QString SPLKALENDAR::overenie() const
{
    if (fieldGet(QStringLiteral("POPIS")).toString().trimmed().isEmpty())
        return QStringLiteral("NO_POPIS");
    if (!fieldGet(QStringLiteral("DATSPL1")).toDate().isValid())
        return QStringLiteral("NO_SPL");
    return QString();
}

// Gives the quoted SQL value of one instalment: 5 March 2024 becomes '05.03.2024', and an unset
// date becomes ten blanks, the same width.
QString SPLKALENDAR::hodnotaDatumu(int n) const
{
    const QDate d = fieldGet(g("DATSPL", n)).toDate();
    return sql::quote(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, u' '));
}

// Returns a code from overenie or the outcome of the insert; BTNOK tells them apart by value.
QString SPLKALENDAR::INSSPLKALENDAR()
{
    const QString chyba = overenie();
    if (!chyba.isEmpty())
        return chyba;
    QStringList stlpce{QStringLiteral("tmst"), QStringLiteral("druh"), QStringLiteral("popis")};
    QStringList v;
    // The values start at druh, which is stored empty, because the key is put in front of them
    // later. Columns and values must stay in step: 3 + 12 names against the key, 2 values and 12
    // dates.
    v << QStringLiteral("''") << sql::quote(fieldGet(QStringLiteral("POPIS")).toString());
    for (int n = 1; n <= 12; ++n) {
        stlpce << QStringLiteral("DatSpl") + QString::number(n);
        v << hodnotaDatumu(n);
    }
    // The statement is built inside the lambda because the key is known only when the helper calls
    // it.
    return vlozNovyRiadokAUloz([&](const QString &kluc) -> QString {
        return QStringLiteral("insert into SplatkovyKalendar (") + stlpce.join(u',') + QStringLiteral(") values (")
               + sql::quote(kluc) + u',' + v.join(u',') + u')';
    });
}

// Rewrites the description and all twelve dates of the row key_ names. It returns that unchanged
// key on success, an overenie code on bad input and an empty string when the statement or the
// commit fails.
QString SPLKALENDAR::UPDATESPLKALENDAR()
{
    const QString chyba = overenie();
    if (!chyba.isEmpty())
        return chyba;
    QStringList s;
    s << QStringLiteral("popis=") + sql::quote(fieldGet(QStringLiteral("POPIS")).toString());
    for (int n = 1; n <= 12; ++n)
        s << g("DatSpl", n) + u'=' + hodnotaDatumu(n);
    Transakcia t;
    if (!G_SHELL->STMTEXEC(QStringLiteral("update SplatkovyKalendar set ") + s.join(u',') +
                           QStringLiteral(" where tmst=") + sql::quote(key_)))
        return QString();
    if (!t.COMMIT())
        return QString();
    return key_;
}

// Chooses insert or update from the caption, so the wording set by the list's buttons must keep
// "nový" or "úprava". The result is then sorted out in turn: empty means a database failure, the
// two codes mean missing input, and anything else is the saved row's key. Every failure leaves the
// dialog open with the input intact.
void SPLKALENDAR::BTNOK()
{
    QString result;
    bool insert = false;
    if (caption().contains(QStringLiteral("nový"))) {
        insert = true;
        result = INSSPLKALENDAR();
    } else if (caption().contains(QStringLiteral("úprava"))) {
        result = UPDATESPLKALENDAR();
    } else {
        OZT(caption(), QStringLiteral("Neznámy druh činnosti"));
        return;
    }
    if (result.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), insert ? QStringLiteral("Chyba pri insert!") : QStringLiteral("Chyba pri update!"));
        return;
    }
    if (result == u"NO_POPIS") {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaný popis!"));
        (*this)[QStringLiteral("POPIS")].setFocus();
        return;
    }
    if (result == u"NO_SPL") {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nezadaná 1. splátka!"));
        (*this)[QStringLiteral("DATSPL1")].setFocus();
        return;
    }
    // Reloads by key and not by position, because the list is sorted by description and a new or
    // renamed template may land on any row.
    if (owner_)
        owner_->NAPLNLISTVIEW(-1, result);
    endDialog(1);
    if (owner_)
        owner_->NASTAVFOCUSVLASTNIKA(QStringLiteral("kalendarlistview"));
}

void SPLKALENDAR::BTNNAVRAT()
{
    endDialog(0);
    if (owner_)
        owner_->NASTAVFOCUSVLASTNIKA(QStringLiteral("kalendarlistview"));
}

// ---------------------------------------------------------------------------------------
// The list

KALENDARLIST::KALENDARLIST(QWidget *owner, int id, gui::DataServer *server, const QVariant &extra)
    : DialogWindow(owner, QStringLiteral("KalendarList"), {452, 222}, FontSpec{"MS Shell Dlg", 8, false}), owner_(owner)
{
    Q_UNUSED(id);
    Q_UNUSED(extra);
    createControls(controls);
    // Tab walks the list, then its buttons from the left.
    static const char *const tabOrder[] = {"KALENDARLISTVIEW", "BTNPRIDAT", "BTNUPRAVIT", "BTNVYMAZAT",
                                                "BTNOPUSTIT"};
    setTabSequence(tabOrder);
    setCaption(kalendar);
    if (server)
        use(server);
    on("BTNPRIDAT", &KALENDARLIST::BTNPRIDAT);
    on("BTNUPRAVIT", &KALENDARLIST::BTNUPRAVIT);
    on("BTNVYMAZAT", &KALENDARLIST::BTNVYMAZAT);
    on("BTNOPUSTIT", &KALENDARLIST::BTNOPUSTIT);
    // Runs after createControls, as it adds columns to the list control and loads the rows.
    POSTINIT();
}

void KALENDARLIST::POSTINIT()
{
    Control &list = ZOZNAM();
    PRIDAJCOLUMN(this, list, QStringLiteral("POPIS"), 25, QStringLiteral("Popis"));
    for (int n = 1; n <= 12; ++n)
        PRIDAJCOLUMN(this, list, g("DATSPL", n), 8, QString::number(n) + QStringLiteral(". splátka"));
    // A column of width 0 keeps each row's key out of sight; BTNUPRAVIT and BTNVYMAZAT read it
    // back from the selected row.
    PRIDAJCOLUMN(this, list, QStringLiteral("TMST"), 0, QString());
    list.setBackground(zoznamFarba);
    NAPLNLISTVIEW(1);
}

bool KALENDARLIST::NAPLNLISTVIEW(int position, const QString &key)
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(QStringLiteral("Načítavam splátkový kalendár"), QStringLiteral("Čakaj, pracujem"));
    const auto skryInfo = [] {
        if (G_NOTICE_WINDOW)
            G_NOTICE_WINDOW->hide();
    };
    sql::Select sel(*G_READ_CONNECTION, QStringLiteral("select * from SplatkovyKalendar order by popis"));
    sel.execute();
    // The old rows are cleared only after this check, so a failed query cannot empty the list.
    // Both exits hide the notice.
    if (!SHOWSELERROR(sel, false, false)) {
        sel.close();
        skryInfo();
        return false;
    }
    Control &list = ZOZNAM();
    list.clearRows();
    if (sel.recCount() > 0) {
        sel.first();
        while (!sel.eof()) {
            const int r = list.addRow();
            list.setCell(r, QStringLiteral("POPIS"), sel.value(QStringLiteral("popis")).toString().trimmed());
            for (int n = 1; n <= 12; ++n)
                list.setCell(r, g("DATSPL", n), sel.value(g("DatSpl", n)).toString().trimmed());
            list.setCell(r, QStringLiteral("TMST"), sel.value(QStringLiteral("tmst")).toString().trimmed());
            if (!sel.next())
                break;
        }
    }
    sel.close();
    skryInfo();
    if (position == -1)
        position = MYSEEK(list, key);
    // Positions count from 1 and selectRow from 0. A position outside the list, as with an empty
    // table, selects nothing.
    if (position >= 1 && position <= list.rowCount())
        list.selectRow(position - 1);
    list.setFocus();
    return true;
}

void KALENDARLIST::NASTAVFOCUSVLASTNIKA(const QString &name)
{
    if (name.toLower() != u"kalendarlistview")
        return;
    // The list gets the focus back from the editor that has just closed over it.
    if (QWidget *top = window(); top && top->isVisible())
        top->activateWindow();
    ZOZNAM().setFocus();
}

// The editor is a local object that lives only for the modal call. It refreshes the list itself
// after a save, so no result is examined here.
void KALENDARLIST::OPENSPLKALENDAR(const QString &caption, const QString &key)
{
    SPLKALENDAR editor(this, key, nullptr, caption);
    editor.showModal();
}

void KALENDARLIST::BTNPRIDAT() { OPENSPLKALENDAR(caption() + QStringLiteral(" - nový záznam")); }

void KALENDARLIST::BTNUPRAVIT()
{
    const int row = ZOZNAM().selectedRow();
    if (row < 0) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neoznačená položka"));
        return;
    }
    OPENSPLKALENDAR(caption() + QStringLiteral(" - úprava záznamu"), ZOZNAM().cellText(row, QStringLiteral("TMST")));
}

void KALENDARLIST::BTNVYMAZAT()
{
    Control &list = ZOZNAM();
    const int row = list.selectedRow();
    if (row < 0) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neoznačená položka"));
        return;
    }
    if (!otazkaBox(this, QStringLiteral("Vymazanie"), QStringLiteral("Skutočne chceš vymazať ?"), false)) {
        list.setFocus();
        return;
    }
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(kalendar, QStringLiteral("Vymazanie"));
    const QString key = list.cellText(row, QStringLiteral("TMST"));
    // The row above the deleted one is selected afterwards, the first row when it was first.
    const int position = row == 0 ? 1 : row;
    bool ok = false;
    {
        // The inner block ends the transaction object's life before the list is read again.
        Transakcia t;
        if (G_SHELL->STMTEXEC(QStringLiteral("delete from SplatkovyKalendar where tmst=") + sql::quote(key)))
            ok = t.COMMIT();
    }
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
    if (!ok)
        return;
    // The selected index counts from 0 but the position from 1: deleting index 3 passes 3, which
    // selects index 2.
    NAPLNLISTVIEW(position);
    // Needed when the reload fails, because NAPLNLISTVIEW then returns before it sets the focus.
    list.setFocus();
}

void KALENDARLIST::BTNOPUSTIT()
{
    endDialog(0);
    close();
    // owner_ is a QPointer, so an owner destroyed meanwhile reads as null and the cast yields
    // null; an owner that is not a gui::Window is passed over too.
    if (auto *w = qobject_cast<gui::Window *>(owner_.data()))
        w->dispatch(QStringLiteral("NAPLNSPLKALENDAR"));
}
