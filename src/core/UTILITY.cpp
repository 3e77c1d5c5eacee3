/*
 * Pads texts and turns values into text, shows message boxes and wait windows, and runs the small
 * modal dialogs for a value, a period, a set of centres or the working year. Messages given to OZT
 * become text through oztText, take their icon from the caption through druhBoxu and end in the
 * gui presenter. The dialogs hand their answers over in globals: FDIALOG1, FDIALOG2 and
 * FDIALOGODDO put these into the cancelled state, show the dialog modally, and the caller reads
 * them afterwards. VYBERHS and VYBEROBDOBIA change state the wider program works with, the centre
 * restriction and the open year with its table suffix. They run the optional AKTUALIZUJPOMROZPOCET
 * hook only after the new values are set.
 */
#include "core/UTILITY.h"

#include "core/ArchivRoka.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/StrukturaTabuliek.h"
#include "platform/gui/presenter.h"
#include "platform/os/desktop.h"
#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTime>

// ---------------------------------------------------------------------------------------
namespace {

// The text cut or filled to the width, the fill (its first character, a blank where empty)
// after it (vlavo) or before it.
QString zarovnaj(const QString &text, int width, const QString &fill, bool vlavo)
{
    // QString::left returns the whole text for a negative width, so such a width has to be caught
    // here.
    if (width <= 0)
        return {};
    // Both justifications cut from the right, so RIGHTJUSTIFY too keeps the beginning of a long
    // text: "abcdef" at width 4 gives "abcd".
    if (text.size() >= width)
        return text.left(width);
    // Only the first character of the fill is used. "7" at width 3 with the fill "0" becomes "700"
    // from LEFTJUSTIFY and "007" from RIGHTJUSTIFY.
    const QString doplnok(width - text.size(), fill.isEmpty() ? QChar(u' ') : fill.at(0));
    return vlavo ? text + doplnok : doplnok + text;
}

} // namespace

QString LEFTJUSTIFY(const QString &text, int width, const QString &fill)
{
    return zarovnaj(text, width, fill, true);
}

QString RIGHTJUSTIFY(const QString &text, int width, const QString &fill)
{
    return zarovnaj(text, width, fill, false);
}

// Builds the name of a global temporary table, which SQL Server shows to every session. The login
// and the process id therefore keep two users, or two running programs of one user, apart. For the
// base "pom", the login "user-1" and the process 4120 the name is "##pom_user1_4120".
QString tabulkaProcesu(const QString &zaklad)
{
    QString login;
    // Only ASCII letters, digits and the underscore pass, so the name can stand in a statement
    // without brackets. Letters with diacritics are dropped, not replaced, and an empty login
    // leaves two underscores side by side.
    for (const QChar c : G_LOGGED_USER.trimmed())
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')
            login += c;
    return QStringLiteral("##") + zaklad + u'_' + login + u'_' + QString::number(QCoreApplication::applicationPid());
}

double ZAOKRDUALSK(double value)
{
    return rt::round(value, 0);
}

// Gives a text as it is and marks other values with their kind: [N] before a number, [D] before a
// date. A date with a time loses the time, and a type not listed in the switch, a bool for
// instance, shows as [?].
QString oztText(const QVariant &value)
{
    // Tested before the type, so that a value without content reads NIL and does not reach the
    // switch.
    if (rt::isNil(value))
        return QStringLiteral("NIL");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return QStringLiteral("[N]") + rt::numberToText(value.toDouble());
    case QMetaType::QDate:
        return QStringLiteral("[D]") + rt::dateToText(value.toDate());
    case QMetaType::QDateTime:
        return QStringLiteral("[D]") + rt::dateToText(value.toDateTime().date());
    default:
        return QStringLiteral("[?]");
    }
}

// ---------------------------------------------------------------------------------------
void ukazBox(QWidget *owner, const QString &caption, const QString &text, TypBoxu icon)
{
    gui::MessageBox box;
    box.caption = caption;
    box.text = text;
    // Information is the fallback: a new member of TypBoxu gets that icon until it has a branch
    // here.
    box.icon = icon == TypBoxu::Otazka        ? gui::Icon::Question
               : icon == TypBoxu::Upozornenie ? gui::Icon::Warning
               : icon == TypBoxu::Chyba       ? gui::Icon::Error
                                              : gui::Icon::Information;
    box.owner = owner;
    gui::presenter().messageBox(box);
}

// Returns true only for the answer Yes; whatever else the presenter reports counts as No.
// yesDefault chooses the preselected button and does not change how the answer is read.
bool otazkaBox(QWidget *owner, const QString &caption, const QString &text, bool yesDefault)
{
    gui::MessageBox box;
    box.caption = caption;
    box.text = text;
    box.icon = gui::Icon::Question;
    box.buttons = gui::Buttons::YesNo;
    box.defaultButton = yesDefault ? gui::Answer::Yes : gui::Answer::No;
    box.owner = owner;
    return gui::presenter().messageBox(box) == gui::Answer::Yes;
}

void schranka(const QString &text)
{
    os::setClipboardText(text);
}

void OZT(const QVariant &caption, const QVariant &text)
{
    const QString c = oztText(caption);
    const QString t = oztText(text);
    if (jeAno(G_MESSAGE_QUIT_OPTION))
        otazkaBox(nullptr, c, t, false);
    else
        ukazBox(nullptr, c, t, druhBoxu(c));
}

// Compares only the beginning of the trimmed, upper-cased caption: "Chyba pri zápise" starts with
// CHYB and gives the error icon, while the same word later in a caption gives plain information.
// It does not return Otazka, so questions must set their icon themselves, as otazkaBox does.
TypBoxu druhBoxu(const QString &caption)
{
    // The question mark belongs to questions; a plain box takes its icon from what its
    // caption says it is.
    const QString c = caption.trimmed().toUpper();
    if (c.startsWith(QStringLiteral("CHYB")))
        return TypBoxu::Chyba;
    if (c.startsWith(QStringLiteral("UPOZORNENIE")) || c.startsWith(QStringLiteral("POZOR")))
        return TypBoxu::Upozornenie;
    return TypBoxu::Informacia;
}

// The explicit QVariants select the other overload; bare strings would match this one again and it
// would call itself without end.
void OZT(const QString &caption, const QString &text)
{
    OZT(QVariant(caption), QVariant(text));
}

// Returns true once the desktop has taken the document over, which is not yet proof that it
// opened: a later failure comes through the callback as a box, after the caller already has its
// true. An empty path returns false with no box, so a caller that wants a message for it must show
// its own.
bool otvorUlozenySubor(const QString &path, const QString &caption)
{
    // The trimmed path with native separators serves the messages only; the check and the opening
    // get the path as it was stored.
    const QString meno = QDir::toNativeSeparators(path.trimmed());
    QString dovod;
    switch (os::checkStoredPath(path)) {
    case os::StoredPath::Document:
        // The text is complete before the opening starts because the callback copies it together
        // with the caption. It may run after this function has returned, so it must not capture
        // them by reference.
        dovod = QStringLiteral("Dokument ") + meno + QStringLiteral(" sa nedá otvoriť");
        // The desktop may find only later that no program opens it.
        if (os::openStoredDocument(path, [caption, dovod] { OZT(caption, dovod); }))
            return true;
        break;
    case os::StoredPath::Empty: return false;
    case os::StoredPath::Address:
        dovod = meno + QStringLiteral(" nie je súbor na disku - otvoriť sa dá len dokument zo súboru");
        break;
    case os::StoredPath::Missing: dovod = QStringLiteral("Súbor ") + meno + QStringLiteral(" sa nenašiel"); break;
    case os::StoredPath::NotAFile: dovod = meno + QStringLiteral(" nie je súbor"); break;
    case os::StoredPath::NotADocument:
        dovod = QStringLiteral("Súbor ") + meno +
                QStringLiteral(" nie je dokument (program, skript alebo neznámy typ súboru) - nebude otvorený");
        break;
    }
    // Reached by a document the desktop refused at once and by the paths that are not documents;
    // each of these has set its reason above. A new StoredPath case must set dovod too, or the box
    // comes up without a text.
    OZT(caption, dovod);
    return false;
}

// Yes is the preselected button here, so a question about a step that cannot be undone is better
// asked through otazkaBox with yesDefault false.
bool OZNAMOTAZKA(const QString &caption, const QString &text)
{
    return otazkaBox(G_SHELL.data(), caption, text, true);
}

void nedostupne(const QString &command)
{
    ukazBox(G_SHELL.data(), QStringLiteral("Upozornenie"),
            QStringLiteral("Funkcia ") + command + QStringLiteral(" nie je v tejto verzii programu k dispozícii."),
            TypBoxu::Upozornenie);
}

// ---------------------------------------------------------------------------------------
namespace {

// A wait line given no text shows the current time, so repeated INFO calls visibly change it while
// the work goes on.
QString text1OrTime(const QVariant &value)
{
    return rt::isEmptyValue(value) ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) : oztText(value);
}

} // namespace

// Finds the visible window the work belongs to. From the given widget it goes to its top-level
// window, and while that one is hidden, on to the owner of that window. With a null start, or when
// the chain ends at a hidden window, the active window is returned, which may be null as well.
QWidget *oknoPrace(QWidget *vlastnik)
{
    for (QWidget *w = vlastnik; w;) {
        QWidget *okno = w->window();
        if (okno->isVisible())
            return okno;
        auto *gw = qobject_cast<gui::Window *>(okno);
        w = gw ? gw->owner() : nullptr;
    }
    return QApplication::activeWindow();
}

// Centres okno over nad, or on the clerk's screen when nad is null or hidden.
void postavDoStredu(QWidget *okno, QWidget *nad)
{
    QRect plocha;
    if (nad && nad->isVisible())
        plocha = nad->frameGeometry();
    else if (const QScreen *screen = gui::clerksScreen(nullptr))
        plocha = screen->availableGeometry();
    // With neither a visible window nor a screen there is nothing to centre on, and the window
    // keeps its place.
    if (plocha.isEmpty())
        return;
    const QSize rozmer = okno->frameGeometry().size();
    // A window of 200 x 100 over an area at (100,100) of 400 x 300 goes to (199,199): QRect counts
    // the right edge as left + width - 1, so the centre is (299,249), less half the window's size.
    okno->move(plocha.center() - QPoint(rozmer.width() / 2, rozmer.height() / 2));
}

// The strings such as HORNY are the keys under which the methods look the controls up, so a
// control renamed here must be renamed in each lookup too.
const gui::ControlSpec INFOZNAM::controls[] = {
    {100, "HORNY", gui::MultiLineEdit, "", {5, 5, 150, 36}, gui::ReadOnly | gui::NoTabStop},
    {101, "DOLNY", gui::FixedText, "", {5, 45, 150, 10}, gui::Centered},
    {102, "EXIT", gui::PushButton, "&Zavrieť", {55, 59, 50, 14}},
};

INFOZNAM::INFOZNAM(QWidget *owner)
    : gui::Window(owner, QStringLiteral("INFOZNAM"), {160, 78}, {}, gui::Placement::TopLevel)
{
    createControls(controls);
    setCaption(QStringLiteral("Čakaj - pracujem"));
    on(QStringLiteral("EXIT"), &INFOZNAM::EXIT);
}

// The texts go in crosswise: text1 to the lower line, text2 to the upper box. An empty text1 shows
// the time, an empty text2 today's date. The window itself is returned, so that a caller can
// create and fill it in one expression.
INFOZNAM *INFOZNAM::INFO(const QVariant &text1, const QVariant &text2)
{
    (*this)[QStringLiteral("DOLNY")].setCaption(text1OrTime(text1));
    (*this)[QStringLiteral("HORNY")].setValue(rt::isEmptyValue(text2) ? rt::dateToText(QDate::currentDate()) : oztText(text2));
    // The point is measured from the owner's corner where there is an owner, otherwise from the
    // screen's: an owner at (300,100) puts the window at (500,300). Each call places the window
    // again, unlike HODINYOKNO, which stays where it stands.
    QPoint origin(200, 200);
    if (QWidget *o = owner())
        origin = o->mapToGlobal(origin);
    move(origin);
    showActive();
    return this;
}

QString INFOZNAM::upperText() const { return (*this)[QStringLiteral("HORNY")].value().toString(); }
QString INFOZNAM::lowerText() const { return (*this)[QStringLiteral("DOLNY")].caption(); }

// ---------------------------------------------------------------------------------------
const gui::ControlSpec HODINYOKNO::controls[] = {
    {100, "RIADOK1", gui::FixedText, "", {5, 5, 130, 10}, gui::Centered},
    {101, "RIADOK2", gui::FixedText, "", {5, 18, 130, 10}, gui::Centered},
};

HODINYOKNO::HODINYOKNO(QWidget *owner)
    : gui::Window(owner, QStringLiteral("HODINYOKNO"), {140, 33}, {}, gui::Placement::TopLevel)
{
    createControls(controls);
    setCaption(QStringLiteral("Čakaj pracujem"));
}

HODINYOKNO *HODINYOKNO::INFO(const QVariant &text1, const QVariant &text2)
{
    (*this)[QStringLiteral("RIADOK1")].setCaption(text1OrTime(text1));
    (*this)[QStringLiteral("RIADOK2")].setCaption(text1OrTime(text2));
    // Over the window the clerk sees as the work begins; the next steps of the same work
    // leave it where it stands (the clerk may have moved it).
    if (!isVisible()) {
        // The active window may be this one, hidden or none at all; then the visible window is
        // sought along the owners. If that finds nothing either, postavDoStredu takes the screen.
        QWidget *nad = QApplication::activeWindow();
        if (!nad || nad == this || !nad->isVisible())
            nad = oknoPrace(owner());
        postavDoStredu(this, nad);
    }
    showActive();
    return this;
}

QString HODINYOKNO::line1() const { return (*this)[QStringLiteral("RIADOK1")].caption(); }
QString HODINYOKNO::line2() const { return (*this)[QStringLiteral("RIADOK2")].caption(); }

// ---------------------------------------------------------------------------------------
const gui::ControlSpec HODINYTEST::controls[] = {
    {100, "RIADOK1", gui::FixedText, "", {5, 5, 150, 10}},
    {101, "RIADOK2", gui::FixedText, "", {5, 18, 150, 10}},
};

HODINYTEST::HODINYTEST(QWidget *owner)
    : gui::Window(owner, QStringLiteral("HODINYTEST"), {160, 33}, {}, gui::Placement::TopLevel)
{
    createControls(controls);
    setCaption(QStringLiteral("Čakaj pracujem"));
}

// Here a nil text leaves its line blank instead of showing the time, so a caller can use one line
// alone.
HODINYTEST *HODINYTEST::INFO(const QVariant &text1, const QVariant &text2)
{
    (*this)[QStringLiteral("RIADOK1")].setCaption(rt::isNil(text1) ? QString() : oztText(text1));
    (*this)[QStringLiteral("RIADOK2")].setCaption(rt::isNil(text2) ? QString() : oztText(text2));
    showWindow();
    return this;
}

void HODINYTEST::setFlag(Qt::WindowType flag, bool on)
{
    // Qt honours the single title-bar hints only with CustomizeWindowHint, which also switches the
    // default ones off; the title hint is therefore added back.
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(flag, on);
    // Read before setWindowFlags, because that call hides the window. Without showing it again a
    // visible window would vanish when a button is switched on or off.
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void HODINYTEST::ENABLEMAXBOX(bool on) { setFlag(Qt::WindowMaximizeButtonHint, on); }
void HODINYTEST::ENABLEMINBOX(bool on) { setFlag(Qt::WindowMinimizeButtonHint, on); }
void HODINYTEST::ENABLESYSTEMMENU(bool on) { setFlag(Qt::WindowSystemMenuHint, on); }
// The object is deleted only when control is back in the event loop, so a handler of this very
// window may call it. The caller must not use its pointer afterwards.
void HODINYTEST::ENDWINDOW()
{
    close();
    deleteLater();
}
QString HODINYTEST::line1() const { return (*this)[QStringLiteral("RIADOK1")].caption(); }
QString HODINYTEST::line2() const { return (*this)[QStringLiteral("RIADOK2")].caption(); }

// ---------------------------------------------------------------------------------------
const gui::ControlSpec INFOPANEL::controls[] = {
    {100, "TEXT", gui::MultiLineEdit, "", {5, 5, 390, 200},
     gui::ReadOnly | gui::StretchWidth | gui::StretchHeight | gui::NoWrap | gui::VerticalScroll,
     {.background = gui::Color(255, 255, 225), .font = {"Courier New", 8}}},
    {101, "OK", gui::PushButton, "O&K", {5, 211, 60, 14}, gui::AnchorBottom | gui::DefaultButton},
    {102, "ZOBRAZCEZWRITE", gui::PushButton, "&Zobraz cez write", {170, 211, 70, 14}, gui::AnchorBottom},
    {103, "NÁVRAT", gui::PushButton, "&Návrat", {335, 211, 60, 14}, gui::AnchorBottomRight | gui::CancelButton},
};

INFOPANEL::INFOPANEL(QWidget *owner) : gui::DialogWindow(owner, QStringLiteral("INFOPANEL"), {400, 230})
{
    createControls(controls);
    on(QStringLiteral("OK"), &INFOPANEL::OK);
    on(QStringLiteral("NÁVRAT"), &INFOPANEL::NÁVRAT);
    // ZOBRAZCEZWRITE returns the path of the file it wrote; the button has no use for it, so the
    // lambda drops it.
    on(QStringLiteral("ZOBRAZCEZWRITE"), [this] { ZOBRAZCEZWRITE(); });
}

void INFOPANEL::NAPLN(const QString &caption, const QString &text)
{
    setCaption(caption);
    (*this)[QStringLiteral("TEXT")].setValue(text);
}

QString INFOPANEL::text() const { return (*this)[QStringLiteral("TEXT")].value().toString(); }

// ---------------------------------------------------------------------------------------
const gui::ControlSpec DIALOG1::controls[] = {
    {100, "EDIT", gui::Edit, "", {7, 7, 186, 12}},
    {101, "OK", gui::PushButton, "&Ok", {7, 27, 50, 14}, gui::DefaultButton},
    {102, "NÁVRAT", gui::PushButton, "&Návrat", {143, 27, 50, 14}, gui::CancelButton},
};

// The one text is both the caption and the starting value of the field, so confirming without
// typing returns that text, trimmed.
DIALOG1::DIALOG1(QWidget *owner, const QString &text) : gui::DialogWindow(owner, QStringLiteral("DIALOG1"), {200, 48})
{
    createControls(controls);
    setCaption(text);
    (*this)[QStringLiteral("EDIT")].setValue(text);
    on(QStringLiteral("OK"), &DIALOG1::OK);
    on(QStringLiteral("NÁVRAT"), &DIALOG1::NÁVRAT);
}

void DIALOG1::OK()
{
    const QString value = (*this)[QStringLiteral("EDIT")].text().trimmed();
    // An empty entry gives the same mark as Návrat, so a caller has one value to test and a plain
    // result is not empty.
    G_DIALOG_RESULT1 = value.isEmpty() ? QStringLiteral("_NAVRAT") : value;
    endDialog(1);
}

void DIALOG1::NÁVRAT()
{
    G_DIALOG_RESULT1 = QStringLiteral("_NAVRAT");
    endDialog(0);
}

void FDIALOG1(const QString &text)
{
    // Closing the window without a button counts as "Návrat".
    G_DIALOG_RESULT1 = QStringLiteral("_NAVRAT");
    DIALOG1 dialog(G_SHELL.data(), text);
    // Returns only after the dialog has closed, so the dialog can live on the stack and the result
    // is ready for the caller.
    dialog.showModal();
}

const gui::ControlSpec DIALOG2::controls[] = {
    {100, "EDIT1", gui::Edit, "", {7, 7, 120, 12}},
    {101, "EDIT2", gui::Edit, "", {7, 23, 120, 12}},
    {102, "NÁVRAT", gui::PushButton, "&Návrat", {7, 42, 50, 14}, gui::CancelButton},
    {103, "OK", gui::PushButton, "O&K", {77, 42, 50, 14}, gui::DefaultButton},
};

DIALOG2::DIALOG2(QWidget *owner, const QString &value1, const QString &value2)
    : gui::DialogWindow(owner, QStringLiteral("DIALOG2"), {134, 63})
{
    createControls(controls);
    setCaption(QStringLiteral("Zadaj parcelu"));
    (*this)[QStringLiteral("EDIT1")].setValue(value1);
    (*this)[QStringLiteral("EDIT2")].setValue(value2);
    on(QStringLiteral("OK"), &DIALOG2::OK);
    on(QStringLiteral("NÁVRAT"), &DIALOG2::NÁVRAT);
}

// Unlike DIALOG1 there is no mark for cancelling: Návrat leaves both results empty, and so does OK
// with both fields empty.
void DIALOG2::OK()
{
    G_DIALOG_RESULT1 = (*this)[QStringLiteral("EDIT1")].text().trimmed();
    G_DIALOG_RESULT2 = (*this)[QStringLiteral("EDIT2")].text().trimmed();
    endDialog(1);
}

void DIALOG2::NÁVRAT()
{
    G_DIALOG_RESULT1.clear();
    G_DIALOG_RESULT2.clear();
    endDialog(0);
}

void FDIALOG2(const QString &value1, const QString &value2)
{
    // Cleared first, so that closing the window without a button counts as Návrat. The parameters
    // are references, so a caller must not pass these two globals themselves as starting values:
    // they would be empty before the dialog reads them.
    G_DIALOG_RESULT1.clear();
    G_DIALOG_RESULT2.clear();
    DIALOG2 dialog(G_SHELL.data(), value1, value2);
    dialog.showModal();
}

const gui::ControlSpec DIALOGODDO::controls[] = {
    {100, "TXTOD", gui::FixedText, "Od dátumu:", {7, 9, 50, 8}},
    {101, "ODDATUM", gui::Edit, "", {60, 7, 60, 12}, gui::NoOption, {.picture = "@D"}},
    {102, "TXTPO", gui::FixedText, "Po dátum:", {7, 25, 50, 8}},
    {103, "PODATUM", gui::Edit, "", {60, 23, 60, 12}, gui::NoOption, {.picture = "@D"}},
    {104, "OK", gui::PushButton, "O&K", {7, 44, 50, 14}, gui::DefaultButton},
    {105, "NÁVRAT", gui::PushButton, "&Návrat", {70, 44, 50, 14}, gui::CancelButton},
};

DIALOGODDO::DIALOGODDO(QWidget *owner) : gui::DialogWindow(owner, QStringLiteral("DIALOGODDO"), {127, 65})
{
    createControls(controls);
    setCaption(QStringLiteral("Zadaj obdobie"));
    on(QStringLiteral("OK"), &DIALOGODDO::OK);
    on(QStringLiteral("NÁVRAT"), &DIALOGODDO::NÁVRAT);
}

void DIALOGODDO::NAPLNODDO(const QDate &from, const QDate &to)
{
    (*this)[QStringLiteral("ODDATUM")].setValue(from);
    (*this)[QStringLiteral("PODATUM")].setValue(to);
}

namespace {
// A field may hold a real date or only typed text; a date is taken directly and anything else is
// parsed from what the field shows.
QDate datumZ(const gui::Control &control)
{
    const QVariant v = control.value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return rt::textToDate(control.text());
}
} // namespace

void DIALOGODDO::OK()
{
    G_PERIOD_FROM = datumZ((*this)[QStringLiteral("ODDATUM")]);
    G_PERIOD_TO = datumZ((*this)[QStringLiteral("PODATUM")]);
    endDialog(1);
}

void DIALOGODDO::NÁVRAT()
{
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    endDialog(0);
}

void FDIALOGODDO()
{
    // Two invalid dates are the sign of a cancelled choice. They are set beforehand because
    // closing the window by its frame runs neither button's handler.
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    DIALOGODDO dialog(G_SHELL.data());
    dialog.showModal();
}

// ---------------------------------------------------------------------------------------
gui::Window *PRIDAJCOLUMN(gui::Window *window, gui::Control &list, const QString &name, int width,
                          const QString &caption, bool right)
{
    // The column's key is upper-cased, so "hs" and "HS" add the same key; cells should be
    // addressed by the upper-case form.
    list.addColumn(name.toUpper(), caption, width, right ? Qt::AlignRight : Qt::AlignLeft);
    // A column of zero width is still added and only hidden, so that it can carry a value for the
    // code, such as a row's key, without the clerk seeing it.
    if (width <= 0)
        list.setColumnHidden(name.toUpper(), true);
    return window;
}

// Selects the row whose TMST equals the key exactly and returns its number counted from 1: a match
// in the third row, index 2, returns 3. Without a match it selects the first row, says so in a box
// and returns 1. The list must have a TMST column, which may be hidden.
int MYSEEK(gui::Control &list, const QString &key)
{
    // The list is hidden while it is walked, so the user does not see the selection move.
    const bool visible = list.isVisible();
    list.hide();
    const int rows = list.rowCount();
    if (rows > 0)
        list.selectRow(0);
    for (int row = 0; row < rows; ++row) {
        if (list.cellText(row, QStringLiteral("TMST")) == key) {
            list.selectRow(row);
            list.setVisible(visible);
            return row + 1;
        }
    }
    // Shown again before the box comes up, so the clerk does not face an empty place while he
    // reads it.
    list.setVisible(visible);
    if (rows > 0)
        list.selectRow(0);
    OZT(key, QStringLiteral("Zadaná hodnota sa nenašla"));
    return 1;
}

// ---------------------------------------------------------------------------------------
QString INFOPANEL::ZOBRAZCEZWRITE()
{
    // A file of its own with a name nobody can foresee, made new (never one that a link or
    // another user's file stands in for) and readable by its owner only; it stays for the
    // viewer, which opens it after this returns.
    QTemporaryFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                            .absoluteFilePath(QStringLiteral("infopanel-XXXXXX.txt")));
    // With automatic removal the file would go when this method ends, before the viewer has read
    // it. This also means the failure branch below has to remove the file itself.
    file.setAutoRemove(false);
    // Without an opened file there is no final name yet, so the message shows the template.
    if (!file.open()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Súbor sa nedá zapísať: ") + file.fileTemplate());
        return {};
    }
    const QString path = file.fileName();
    const QByteArray bytes = text().toUtf8();
    // The rights are narrowed before the first byte is written. The count is compared in bytes, as
    // UTF-8 takes two for a letter like á, and the flush brings out a failure, a full disk for
    // instance, that buffered writing would hide. Any of the three failing returns an empty path.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        file.remove();
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Súbor sa nedá zapísať: ") + path);
        return {};
    }
    file.close();
    os::openDocument(path);
    return path;
}

// ---------------------------------------------------------------------------------------
const gui::ControlSpec VYBERHS::controls[] = {
    {100, "ZOZNAMHS", gui::ListView, "", {7, 7, 186, 120}, gui::FullRowSelect | gui::MultiSelect | gui::StretchHeight},
    {101, "BTNOK", gui::PushButton, "O&K", {7, 133, 60, 14}, gui::AnchorBottom | gui::DefaultButton},
    {102, "BTNZRUSVYBER", gui::PushButton, "&Zruš výber", {133, 133, 60, 14}, gui::AnchorBottom},
};

VYBERHS::VYBERHS(QWidget *owner) : gui::DialogWindow(owner, QStringLiteral("VYBERHS"), {200, 154})
{
    createControls(controls);
    setCaption(QStringLiteral("Výber hospodárskych stredísk"));
    on(QStringLiteral("BTNOK"), &VYBERHS::BTNOK);
    on(QStringLiteral("BTNZRUSVYBER"), &VYBERHS::BTNZRUSVYBER);
    gui::Control &list = (*this)[QStringLiteral("ZOZNAMHS")];
    PRIDAJCOLUMN(this, list, QStringLiteral("HS"), 6, QStringLiteral("HS"));
    PRIDAJCOLUMN(this, list, QStringLiteral("NAZSTR"), 30, QStringLiteral("Názov strediska"));

    // The centres of the year; a user restricted to centres sees only his own.
    QString statement = QStringLiteral("select hs, nazstr from ") + G_ACCOUNTING_DATABASE
                        + QStringLiteral(".dbo.stred where rok=") + sql::quote(G_YEAR);
    // The list goes into the statement as it stands, so it must already be a comma-separated run
    // of SQL literals, in the form BTNOK builds.
    if (!G_RESTRICTION_LIST.isEmpty() && jeObmedzenieStredisk())
        statement += QStringLiteral(" and hs IN (") + G_RESTRICTION_LIST + u')';
    statement += QStringLiteral(" order by hs");
    // Without a connection, or after a failed select, the dialog still opens with an empty list;
    // OK then acts as the reset button.
    if (!G_READ_CONNECTION)
        return;
    sql::Select select(*G_READ_CONNECTION, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return;
    // The result's columns count from 1 in the order of the select, so hs is 1 and nazstr 2;
    // changing the select's column list means changing these numbers.
    for (select.first(); !select.eof(); select.next()) {
        const int row = list.addRow();
        list.setCell(row, QStringLiteral("HS"), select.value(1).toString().trimmed());
        list.setCell(row, QStringLiteral("NAZSTR"), select.value(2).toString().trimmed());
    }
}

// Turns the selected rows into the active restriction. The codes are quoted one by one, so the
// joined list can stand directly inside IN (...): the rows 12 and 15 give hs IN ('12','15').
void VYBERHS::BTNOK()
{
    gui::Control &list = (*this)[QStringLiteral("ZOZNAMHS")];
    QStringList codes;
    for (int row : list.selectedRows())
        codes << sql::quote(list.cellText(row, QStringLiteral("HS")));
    // Nothing selected means no narrowing. The reset ends the dialog itself, with the result 0, so
    // this handler must leave without calling endDialog again.
    if (codes.isEmpty()) {
        BTNZRUSVYBER();
        return;
    }
    G_ACTIVE_RESTRICTION = codes.join(u',');
    G_RESTRICTION_WHERE = QStringLiteral(" hs IN (") + G_ACTIVE_RESTRICTION + u')';
    // The hook is optional and is tested before the call. It comes after both globals are set, so
    // that it can work with the new restriction.
    if (G_ACCOUNTING_CONTROL && rozsirenia().AKTUALIZUJPOMROZPOCET)
        rozsirenia().AKTUALIZUJPOMROZPOCET();
    endDialog(1);
}

// Goes back to the user's own restriction, not to all centres: a user limited to certain centres
// stays limited to them.
void VYBERHS::BTNZRUSVYBER()
{
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    G_RESTRICTION_WHERE = podmienkaObmedzenia(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
    if (G_ACCOUNTING_CONTROL && rozsirenia().AKTUALIZUJPOMROZPOCET)
        rozsirenia().AKTUALIZUJPOMROZPOCET();
    endDialog(0);
}

const gui::ControlSpec VYBEROBDOBIA::controls[] = {
    {100, "TXTROK", gui::FixedText, "Rok:", {7, 9, 30, 8}},
    {101, "ROK", gui::Edit, "", {40, 7, 40, 12}, gui::DigitsOnly, {.textLimit = 4}},
    {102, "BTNOK", gui::PushButton, "O&K", {90, 6, 50, 14}, gui::DefaultButton},
};

VYBEROBDOBIA::VYBEROBDOBIA(QWidget *owner) : gui::DialogWindow(owner, QStringLiteral("VYBEROBDOBIA"), {147, 28})
{
    createControls(controls);
    setCaption(QStringLiteral("Výber obdobia"));
    (*this)[QStringLiteral("ROK")].setValue(G_YEAR);
    on(QStringLiteral("BTNOK"), &VYBEROBDOBIA::BTNOK);
}

void VYBEROBDOBIA::BTNOK()
{
    // An empty field converts to 0 and so fails the same test as a year that is too early.
    const int year = (*this)[QStringLiteral("ROK")].text().trimmed().toInt();
    if (year < 2009) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Rok nesmie byť menší ako 2009"));
        // The dialog stays open and no global has changed yet, so the clerk can correct the year.
        return;
    }
    // The year and the table suffix made from it must change together, otherwise statements would
    // join one year's condition with another year's tables. The steps below come after both
    // because they prepare the newly opened year.
    G_YEAR = QString::number(year);
    G_TABLE_SUFFIX = sufixRoka(G_YEAR);
    adresarDmsRoka();
    // An older year's tables were left as they were when the start-up upgraded this year's
    // and the next one's: they get the columns the program describes now.
    doplnStlpceOtvorenehoRoka(G_YEAR);
    // Comes after the missing columns were added, so that the shell meets the tables in their
    // final shape. The shell may not exist, hence the test.
    if (G_SHELL)
        G_SHELL->zistiStlpceObjednavok();
    if (G_ACCOUNTING_CONTROL && rozsirenia().AKTUALIZUJPOMROZPOCET)
        rozsirenia().AKTUALIZUJPOMROZPOCET();
    endDialog(1);
}
