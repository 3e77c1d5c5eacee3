// A form whose edits name the formats the windows use most, as the system's control tables
// do: values set from code show through the format, typed text is read back by it.

#include "fieldformats/SPEC.h"
#include "platform/gui/gui.h"
#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <vector>

namespace gt = gui::testing;

namespace {

class W_FORMATY : public gui::DataWindow
{
public:
    static const gui::ControlSpec controls[];
    W_FORMATY();
};

// clang-format off
const gui::ControlSpec W_FORMATY::controls[] = {
    {101, "SUMA",       gui::Edit, "", {4, 4, 70, 12},    gui::RightAligned, {.format = "SK14"}},
    {102, "ROZPOCET",   gui::Edit, "", {4, 18, 70, 12},   gui::RightAligned, {.format = "SK15"}},
    {103, "EUR",        gui::Edit, "", {4, 32, 70, 12},   gui::RightAligned, {.format = "EURO"}},
    {104, "CISLO",      gui::Edit, "", {4, 46, 40, 12},   gui::RightAligned, {.format = "NUM8"}},
    {105, "JCENA1",     gui::Edit, "", {4, 60, 70, 12},   gui::RightAligned, {.format = "NUM12_4"}},
    {106, "DATUM",      gui::Edit, "", {4, 74, 50, 12},   gui::NoOption,     {.format = "DATUM"}},
    {107, "PRIEZVISKO", gui::Edit, "", {4, 88, 180, 12},  gui::NoOption,     {.format = "PRIEZVISKO"}},
    {108, "JCENA2",     gui::Edit, "", {4, 102, 70, 12},  gui::RightAligned, {.format = "PICTURE_NUM10_4"}},
};
// clang-format on

W_FORMATY::W_FORMATY() : DataWindow(nullptr, QStringLiteral("W_FORMATY"), QSize(200, 140))
{
    registerFieldFormats();
    createControls(controls);
}

struct TypedCase {
    const char *control;
    const char *typed;
    QVariant value; // what the window reads from the edit afterwards
    bool refused = false; // the field keeps the text and refuses it when left
};

} // namespace

TEST(FieldFormatsOnAForm, EditsTakeTheFormatTheirTableNames)
{
    W_FORMATY w;
    for (const auto &[control, format] : {std::pair{"SUMA", "SK14"}, {"ROZPOCET", "SK15"}, {"EUR", "EURO"},
                                          {"DATUM", "DATUM"}, {"JCENA2", "PICTURE_NUM10_4"}}) {
        const gui::FieldSpec &spec = w[QString::fromUtf8(control)].fieldSpec();
        EXPECT_EQ(spec.name(), QString::fromUtf8(format));
        EXPECT_EQ(spec.picture(), fieldformats::find(QString::fromUtf8(format))->picture);
    }
    EXPECT_EQ(w[QStringLiteral("EUR")].fieldSpec().hyperLabel().caption, QStringLiteral("Euro"));
}

TEST(FieldFormatsOnAForm, AValueSetFromCodeShowsThroughTheFormat)
{
    W_FORMATY w;
    const std::pair<const char *, QVariant> values[] = {
        {"SUMA", 1234567.5},         {"ROZPOCET", 1234567890.12}, {"EUR", 99.5},
        {"CISLO", 20260042.0},       {"JCENA1", 1234.5},          {"DATUM", QDate(2026, 3, 5)},
        {"PRIEZVISKO", QStringLiteral("Nováková")}, {"JCENA2", 12345.6789},
    };
    const char *shown[] = {"1,234,567.50", "1234,567,890.12", "99.50",    "20260042",
                           "1,234.5000",   "05.03.2026",      "Nováková", "12 345.6789"};
    for (size_t i = 0; i < std::size(values); ++i) {
        gui::Control &edit = w[QString::fromUtf8(values[i].first)];
        SCOPED_TRACE(values[i].first);
        edit.setValue(values[i].second);
        EXPECT_EQ(edit.text(), QString::fromUtf8(shown[i]));
        EXPECT_EQ(edit.value(), values[i].second); // and reads back as the same value
    }
}

TEST(FieldFormatsOnAForm, TypedTextIsReadBackAsAValueOfTheFormatsType)
{
    gt::TestPresenter presenter;
    W_FORMATY w;
    w.showWindow();
    gt::activate(&w);
    const bool refused = true;
    // clang-format off
    const TypedCase cases[] = {
        {"SUMA",       "1234567.5",   1234567.5},
        {"SUMA",       "1 234 567,50", 1234567.5},
        {"SUMA",       "12a",         0.0,          refused},  // no number: nothing is read
        {"SUMA",       "1234567890",  1234567890.0, refused},  // nine digits before the point, no more
        {"SUMA",       "12.345",      0.0,          refused},  // two decimals, no more
        {"SUMA",       "-250",        -250.0},
        {"ROZPOCET",   "1234567890",  1234567890.0},           // SK15 takes ten
        {"EUR",        "0,5",         0.5},
        {"CISLO",      "123456789",   123456789.0,  refused},
        {"CISLO",      "12,5",        0.0,          refused},  // whole numbers: no decimal comma
        {"JCENA1",     "1234,5678",   1234.5678},
        {"JCENA1",     "1234.56789",  0.0,          refused},
        {"DATUM",      "05032026",    QDate(2026, 3, 5)},
        {"PRIEZVISKO", "Ján Novák",   QStringLiteral("Ján Novák")},
        {"JCENA2",     "12345.6789",  12345.6789},
        {"JCENA2",     "123456",      123456.0,     refused},
    };
    // clang-format on
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.typed + "\"");
        gui::Control &edit = w[QString::fromUtf8(c.control)];
        gt::type(edit, QString::fromUtf8(c.typed));
        if (c.value.typeId() == QMetaType::Double) {
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed)); // nothing typed into an amount is dropped
        }
        EXPECT_EQ(edit.validationError().isEmpty(), !c.refused) << edit.validationError().toStdString();
        const QVariant v = edit.value();
        if (c.value.typeId() == QMetaType::Double) {
            ASSERT_EQ(v.typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(v.toDouble(), c.value.toDouble());
        } else {
            EXPECT_EQ(v, c.value);
        }
        if (c.refused)
            gt::type(edit, QString());
    }
    EXPECT_TRUE(presenter.boxes().empty());

    // Leaving a field that holds a refused amount: the box says why and the field keeps the
    // focus and the text.
    gt::type(w[QStringLiteral("SUMA")], QStringLiteral("1234567890"));
    gt::tab();
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter.boxes()[0].text,
              QStringLiteral("Číslo je príliš veľké: pole má miesto najviac pre 9 číslic pred desatinnou čiarkou."));
    EXPECT_TRUE(w[QStringLiteral("SUMA")].hasFocus());
    EXPECT_EQ(w[QStringLiteral("SUMA")].text(), QStringLiteral("1234567890"));
}

TEST(FieldFormatsOnAForm, TheNameEditTakesFortyFiveCharacters)
{
    W_FORMATY w;
    w.showWindow();
    gt::activate(&w);
    gt::type(w[QStringLiteral("PRIEZVISKO")], QString(50, u'x'));
    EXPECT_EQ(w[QStringLiteral("PRIEZVISKO")].value().toString(), QString(45, u'x'));
}

namespace {

// The pictures the windows give their edits of their own, each with the format the edit
// names beside it (none: the edit has only the picture).
struct OwnPicture {
    const char *format;
    const char *picture;
};
const OwnPicture ownPictures[] = {
    {"PICTURE_CHAR6", "XXX XX"},         // the partner's postal codes
    {"PICTURE_CHAR11", "999999/9999"},   // the partner's birth number
    {"PICTURE_DATUM", "@D"},             // the partner's and the address list's dates
    {"", "@D"},                          // the period dialog's dates
    {"NUM5", "@R 99999.99"},             // an order's quantities
    {"NUM12_4", "@R 999,999.9999"},      // unit prices of four decimals
    {"NUM12_3", "@R 9999,999.999"},      // and of three
};

// Every picture the program's windows give an edit of their own, as their sources spell it.
QSet<QString> picturesInTheSources()
{
    static const QRegularExpression given(
        QStringLiteral(R"re((?:\.picture = "|setPicture\(QStringLiteral\(")([^"]*)")re"));
    QSet<QString> found;
    QDirIterator it(testpaths::sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/src/platform/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto m = given.globalMatch(QString::fromUtf8(file.readAll()));
        while (m.hasNext())
            found << m.next().captured(1);
    }
    return found;
}

// A window with one edit of the format and picture, as a control table gives them, shown and
// active.
class W_PREDLOHA : public gui::DataWindow
{
public:
    W_PREDLOHA(const QByteArray &format, const QByteArray &picture)
        : DataWindow(nullptr, QStringLiteral("W_PREDLOHA"), QSize(300, 40))
    {
        registerFieldFormats();
        gui::ControlSpec edit{101, "POLE", gui::Edit, "", {4, 4, 290, 12}};
        if (!format.isEmpty())
            edit.extra.format = format.constData();
        if (!picture.isEmpty())
            edit.extra.picture = picture.constData();
        const gui::ControlSpec controls[] = {edit};
        createControls(controls);
        showWindow();
        gt::activate(this);
    }
};

// How one value of the field is typed, with the picture's literals and without them.
struct Typing {
    QString withLiterals;
    QString withoutLiterals;
    QVariant stored;
};

// A value that fills every place of the field: digits before the point as many as the picture
// holds, decimals as many as it has; letters, blanks and signs in a text as long as the field.
// An edit with a picture and no format gives the window its text as shown.
Typing typingOf(const QByteArray &format, const QByteArray &picture)
{
    gui::FieldSpec spec = format.isEmpty() ? gui::FieldSpec(QStringLiteral("POLE"), u'C', 0)
                                           : *gui::FieldSpec::named(QString::fromUtf8(format));
    if (!picture.isEmpty())
        spec.setPicture(QString::fromUtf8(picture));
    if (spec.isDate())
        return {QStringLiteral("15.11.1985"), QStringLiteral("15111985"),
                format.isEmpty() ? QVariant(QStringLiteral("15.11.1985")) : QVariant(QDate(1985, 11, 15))};
    if (spec.type() == u'L')
        return {QStringLiteral("T"), QStringLiteral("T"), true};
    if (spec.isNumeric()) {
        const QString digits = QStringLiteral("98765432109876543210");
        int whole = 1;
        while (spec.fits(QString(digits.left(whole + 1)).toDouble()))
            ++whole;
        const QString zero = spec.format(0.0);
        const int decimals = zero.contains(u'.') ? int(zero.section(u'.', 1).size()) : 0;
        const QString plain = digits.left(whole) + (decimals > 0 ? u'.' + QStringLiteral("1234").left(decimals) : QString());
        return {spec.formatTrimmed(plain.toDouble()), plain, plain.toDouble()};
    }
    if (spec.picture() == u"XXX XX")
        return {QStringLiteral("949 01"), QStringLiteral("94901"), QStringLiteral("949 01")};
    if (spec.picture() == u"999999/9999")
        return {QStringLiteral("851115/1234"), QStringLiteral("8511151234"), QStringLiteral("851115/1234")};
    const QString text = QStringLiteral("Ľubomír Šťastný, Hlavná 5/A - 949 01 Nitra ").repeated(12).left(spec.length());
    return {text, text, text};
}

QLabel *refusalNote(gui::Control &edit) { return edit.widget()->findChild<QLabel *>(QStringLiteral("refusedKey")); }

// Every format of the catalogue, and every picture the windows give an edit of their own with
// the format beside it; a picture a window binds that the list lacks fails the test.
std::vector<std::pair<QByteArray, QByteArray>> everyBinding()
{
    QSet<QString> listed;
    for (const OwnPicture &p : ownPictures)
        listed << QString::fromUtf8(p.picture);
    const QSet<QString> inTheSources = picturesInTheSources();
    EXPECT_FALSE(inTheSources.isEmpty());
    for (const QString &picture : inTheSources)
        EXPECT_TRUE(listed.contains(picture)) << "a window binds the picture \"" << picture.toStdString()
                                              << "\", which the list of pictures lacks";
    std::vector<std::pair<QByteArray, QByteArray>> bindings;
    for (const fieldformats::Format &f : fieldformats::all())
        bindings.emplace_back(f.name.toUtf8(), QByteArray());
    for (const OwnPicture &p : ownPictures)
        bindings.emplace_back(p.format, p.picture);
    return bindings;
}

// Runs `check` on a form of each binding: its edit, and how the binding's text is typed and
// what it stores.
void onEveryBinding(const std::function<void(gui::Control &edit, const Typing &typing)> &check)
{
    for (const auto &[format, picture] : everyBinding()) {
        SCOPED_TRACE(format.toStdString() + " " + picture.toStdString());
        W_PREDLOHA w(format, picture);
        check(w[QStringLiteral("POLE")], typingOf(format, picture));
    }
}

// The field took the text without an error and gives the window what the binding stores.
void expectStored(gui::Control &edit, const Typing &typing)
{
    EXPECT_TRUE(edit.validationError().isEmpty()) << edit.validationError().toStdString();
    if (typing.stored.typeId() == QMetaType::Double)
        EXPECT_DOUBLE_EQ(edit.value().toDouble(), typing.stored.toDouble()) << edit.text().toStdString();
    else
        EXPECT_EQ(edit.value(), typing.stored) << "stored \"" << edit.value().toString().toStdString()
                                               << "\", shown \"" << edit.text().toStdString() << '"';
}

} // namespace

// What a clerk types into a field is what the field gives the window, for every format and
// every picture the program binds, typed with the picture's literals and without them.
TEST(FieldFormatsOnAForm, TypingNeverLosesACharacter)
{
    gt::TestPresenter presenter;
    onEveryBinding([](gui::Control &edit, const Typing &typing) {
        for (const QString &typed : {typing.withLiterals, typing.withoutLiterals}) {
            SCOPED_TRACE("typed \"" + typed.toStdString() + "\"");
            gt::type(edit, typed);
            expectStored(edit, typing);
            QLabel *note = refusalNote(edit);
            EXPECT_FALSE(note && note->isVisible()) << note->text().toStdString();
        }
    });
    EXPECT_TRUE(presenter.boxes().empty());
}

// Types the text into the widget with the keyboard where its cursor stands, as gt::type does
// after it has emptied the field.
void typeOn(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// A key the picture has no place for at the cursor is refused where it is typed, with a note
// under the field, and nothing already typed moves: the character is never put into a later
// place, and the typing goes on where it stood.
TEST(FieldFormatsOnAForm, AKeyThePictureRefusesIsShownAndMovesNothing)
{
    struct Case {
        const char *format;
        const char *picture;
        const char *typed;  // its last key is refused
        const char *goesOn; // typed after it
        QVariant stored;
        const char *note;
    };
    const Case cases[] = {
        {"PICTURE_CHAR6", "XXX XX", "949 012", "", QStringLiteral("949 01"), "Pole je plné: znak „2“ sa doň už nezmestí."},
        {"PICTURE_CHAR11", "999999/9999", "85a", "1115/1234", QStringLiteral("851115/1234"),
         "Znak „a“ nezodpovedá predlohe „999999/9999“."},
        {"PICTURE_DATUM", "@D", "15.1x", "1.1985", QDate(1985, 11, 15), "Znak „x“ nezodpovedá predlohe „99.99.9999“."},
        {"PICTURE_CHAR20", "", "Ing. Ján Novák, CSc.,", "", QStringLiteral("Ing. Ján Novák, CSc."),
         "Pole berie najviac 20 znakov."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        W_PREDLOHA w(c.format, c.picture);
        gui::Control &edit = w[QStringLiteral("POLE")];
        gt::type(edit, QString::fromUtf8(c.typed));
        QLabel *note = refusalNote(edit);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        typeOn(edit.widget(), QString::fromUtf8(c.goesOn));
        EXPECT_EQ(edit.value(), c.stored) << "stored \"" << edit.value().toString().toStdString() << '"';
        // The next key the field takes puts the note away.
        gt::pressKey(edit, Qt::Key_Backspace);
        EXPECT_FALSE(note->isVisible());
    }
}

namespace {

// The ways a text comes into a field: typed key by key, pasted by Ctrl+V, by Shift+Insert, by
// the field's context menu and by the middle button, dropped, and set by its window.
enum class Way { Typed, CtrlV, ShiftInsert, ContextMenu, MiddleButton, Dropped, SetByWindow };

const char *nameOf(Way way)
{
    switch (way) {
    case Way::Typed: return "typed";
    case Way::CtrlV: return "pasted by Ctrl+V";
    case Way::ShiftInsert: return "pasted by Shift+Insert";
    case Way::ContextMenu: return "pasted from the context menu";
    case Way::MiddleButton: return "pasted by the middle button";
    case Way::Dropped: return "dropped";
    case Way::SetByWindow: return "set by the window";
    }
    return "";
}

QLineEdit *lineEdit(gui::Control &edit) { return qobject_cast<QLineEdit *>(edit.widget()); }

// Enters the text into the field the way given, the field holding what it holds (its whole
// text selected where the clerk pastes, at its first place where he drops). False when the
// way does not exist here (the middle button without a selection clipboard).
bool enterBy(Way way, gui::Control &edit, const QString &text)
{
    QLineEdit *le = lineEdit(edit);
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (way) {
    case Way::Typed:
        gt::type(edit, text);
        return true;
    case Way::SetByWindow:
        edit.setValue(text);
        return true;
    case Way::Dropped: {
        gt::dropTextAt(le, le->rect().center(), text);
        return true;
    }
    case Way::MiddleButton: {
        if (!clipboard->supportsSelection())
            return false;
        clipboard->setText(text, QClipboard::Selection);
        const QPointF at(le->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, le->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(le, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, le->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(le, &release);
        QCoreApplication::processEvents();
        return true;
    }
    default: break;
    }
    clipboard->setText(text);
    gt::focus(edit);
    le->selectAll();
    if (way == Way::CtrlV) {
        gt::pressKey(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (way == Way::ShiftInsert) {
        gt::pressKey(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        const QPoint at = le->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, le->mapToGlobal(at));
        QApplication::sendEvent(le, &menuEvent);
        QCoreApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr) << "no context menu";
        if (!menu)
            return true;
        QAction *paste = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == u"edit-paste")
                paste = a;
        EXPECT_NE(paste, nullptr) << "the context menu has no Paste";
        // The menu goes before its item runs, as a click on the item does it.
        menu->hide();
        QCoreApplication::processEvents();
        if (paste)
            paste->trigger();
        menu->close();
    }
    QCoreApplication::processEvents();
    return true;
}

// Empties the field as a clerk does: everything selected and deleted.
void empty(gui::Control &edit) { gt::type(edit, QString()); }

} // namespace

// Whatever way a text comes into a field, the field keeps the clerk's characters in their
// places, or refuses the text with a note and keeps what it held: every format and every
// picture the windows bind, the picture's literals typed and left out, its blanks written as a
// no-break space, a thin space or a tab (as web pages and tables write them), and a blank
// before the text.
TEST(FieldFormatsOnAForm, EveryWayIntoAFieldKeepsEveryCharacter)
{
    gt::TestPresenter presenter;
    onEveryBinding([](gui::Control &edit, const Typing &typing) {
        QLineEdit *le = lineEdit(edit);
        const bool withPicture = !le->inputMask().isEmpty();
        const bool plainText = !withPicture && edit.fieldSpec().type() == u'C';
        empty(edit);
        const QVariant nothing = edit.value();
        for (const QString &base : {typing.withLiterals, typing.withoutLiterals}) {
            struct Variant {
                QString text;
                bool typeable;
            };
            std::vector<Variant> variants = {{base, true}};
            if (base.contains(u' ')) {
                for (QChar blank : {QChar(0x00A0), QChar(0x2009)})
                    variants.push_back({QString(base).replace(u' ', blank), true});
                variants.push_back({QString(base).replace(u' ', u'\t'), false}); // a tab key leaves the field
            }
            variants.push_back({u' ' + base, true});
            for (const Variant &v : variants) {
                for (Way way : {Way::Typed, Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::MiddleButton,
                                Way::Dropped, Way::SetByWindow}) {
                    if ((way == Way::Typed && !v.typeable) || (way == Way::SetByWindow && !withPicture))
                        continue;
                    SCOPED_TRACE(std::string(nameOf(way)) + " \"" + v.text.toStdString() + "\"");
                    if (way != Way::Typed)
                        empty(edit);
                    if (!enterBy(way, edit, v.text))
                        continue;
                    QLabel *note = refusalNote(edit);
                    const bool noted = note && note->isVisible();
                    // A blank before a text as long as a field without a picture is one
                    // character too many: the last key, or the whole paste, is refused.
                    if (plainText && v.text.size() > le->maxLength() && way != Way::SetByWindow) {
                        EXPECT_TRUE(noted) << "refused without a word";
                        if (noted) {
                            EXPECT_EQ(note->text(), QStringLiteral("Pole berie najviac %1 znakov.").arg(le->maxLength()));
                        }
                        EXPECT_EQ(edit.value(), way == Way::Typed ? QVariant(v.text.left(le->maxLength())) : nothing);
                        continue;
                    }
                    EXPECT_FALSE(noted) << note->text().toStdString();
                    expectStored(edit, typing);
                }
            }
        }
    });
    EXPECT_TRUE(presenter.boxes().empty());
}

// A pasted or dropped text that fits nowhere in the picture is refused whole, with a note, and
// the field keeps what it held; undo takes a paste back whole.
TEST(FieldFormatsOnAForm, APasteThePictureRefusesChangesNothing)
{
    struct Case {
        const char *format;
        const char *picture;
        const char *held;
        const char *pasted;
        const char *note;
    };
    const Case cases[] = {
        {"PICTURE_CHAR6", "XXX XX", "040 01", "949 012", "Pole je plné: znak „2“ sa doň už nezmestí."},
        {"PICTURE_CHAR6", "XXX XX", "040 01", "SK-949 01", "Pole je plné: znak „9“ sa doň už nezmestí."},
        {"PICTURE_CHAR11", "999999/9999", "851115/1234", "80a101/1234", "Znak „a“ nezodpovedá predlohe „999999/9999“."},
        {"PICTURE_CHAR11", "999999/9999", "851115/1234", "800101-1234", "Znak „-“ nezodpovedá predlohe „999999/9999“."},
        {"PICTURE_DATUM", "@D", "15.11.1985", "15.11.1985 10:30", "Pole je plné: znak „1“ sa doň už nezmestí."},
    };
    gt::TestPresenter presenter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        W_PREDLOHA w(c.format, c.picture);
        gui::Control &edit = w[QStringLiteral("POLE")];
        gt::type(edit, QString::fromUtf8(c.held));
        const QVariant held = edit.value();
        for (Way way : {Way::CtrlV, Way::Dropped}) {
            SCOPED_TRACE(nameOf(way));
            enterBy(way, edit, QString::fromUtf8(c.pasted));
            QLabel *note = refusalNote(edit);
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            // A drop lands where the mouse lets it go, so its note names the character that
            // found no place from there.
            if (way == Way::CtrlV) {
                EXPECT_EQ(note->text(), QString::fromUtf8(c.note)) << note->text().toStdString();
            }
            EXPECT_EQ(edit.value(), held);
        }
        // What fits is taken, and Ctrl+Z takes it back whole.
        enterBy(Way::CtrlV, edit, QStringLiteral("1"));
        EXPECT_NE(edit.value(), held);
        gt::pressKey(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.value(), held);
    }
    EXPECT_TRUE(presenter.boxes().empty());
}

// A date typed as it is written ("1. 1. 2026": a blank after each dot), or pasted so, is that
// date in every date field the windows bind.
TEST(FieldFormatsOnAForm, ADateTypedWithBlanksAfterItsDotsIsThatDate)
{
    const std::pair<const char *, QDate> dates[] = {
        {"1. 1. 2026", QDate(2026, 1, 1)},     {"12. 1. 2026", QDate(2026, 1, 12)},
        {"1. 12. 2026", QDate(2026, 12, 1)},   {"01. 01. 2026", QDate(2026, 1, 1)},
        {"31.\u00a012.\u00a02026", QDate(2026, 12, 31)}, {"1.1.2026", QDate(2026, 1, 1)},
    };
    gt::TestPresenter presenter;
    for (const auto &[format, picture] : {std::pair{"DATUM", ""}, {"PICTURE_DATUM", "@D"}, {"", "@D"}}) {
        SCOPED_TRACE(std::string(format) + " " + picture);
        W_PREDLOHA w(format, picture);
        gui::Control &edit = w[QStringLiteral("POLE")];
        gui::FieldSpec dates_(QStringLiteral("POLE"), u'C', 0);
        dates_.setPicture(QStringLiteral("@D"));
        for (const auto &[text, date] : dates) {
            for (Way way : {Way::Typed, Way::CtrlV, Way::Dropped}) {
                SCOPED_TRACE(std::string(nameOf(way)) + " \"" + text + "\"");
                empty(edit);
                enterBy(way, edit, QString::fromUtf8(text));
                // A field without a format gives its window the text; the window reads it as a date.
                const QVariant read = *format ? edit.value() : dates_.parse(edit.text()).value;
                EXPECT_EQ(read, QVariant(date)) << "shown \"" << edit.text().toStdString() << '"';
                QLabel *note = refusalNote(edit);
                EXPECT_FALSE(note && note->isVisible()) << note->text().toStdString();
            }
        }
    }
    EXPECT_TRUE(presenter.boxes().empty());
}
