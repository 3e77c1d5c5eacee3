// A form whose edits name the formats the windows use most, as the system's control tables
// do: values set from code show through the format, typed text is read back by it.

#include "fieldformats/SPEC.h"
#include "platform/gui/gui.h"
#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>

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
