#include "documents/W_SplatkovyKalendar.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/workstation_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

// The template list and editor on the demo office's database, with a test presenter and
// an owner window that records the message the list sends it on leaving.
class ScheduleTest : public WorkstationFixture {
protected:
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (HasFatalFailure())
            return;
        owner_ = new gui::Window(nullptr, QStringLiteral("VLASTNIK"), {200, 100}, {}, gui::Placement::TopLevel);
        owner_->on(QStringLiteral("NAPLNSPLKALENDAR"), [this] { ++spravy; });
    }
    void TearDown() override
    {
        list_.reset();
        delete owner_.data();
        WorkstationFixture::TearDown();
    }

    void ulozSablonu(const QString &key, const QString &popis, const QString &d1, const QString &d2 = QString(10, u' '))
    {
        QStringList v = {sql::quote(key), QStringLiteral("''"), sql::quote(popis), sql::quote(d1), sql::quote(d2)};
        for (int n = 3; n <= 12; ++n)
            v << sql::quote(QString(10, u' '));
        exec(QStringLiteral("insert into SplatkovyKalendar values (") + v.join(u',') + u')');
    }
    KALENDARLIST &list()
    {
        if (!list_) {
            list_ = std::make_unique<KALENDARLIST>(owner_.data());
            gui::testing::activate(list_.get());
        }
        return *list_;
    }
    QVariant stlpec(const QString &column, const QString &where)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from SplatkovyKalendar where ") + where);
    }
    QStringList popisy()
    {
        QStringList p;
        gui::Control &l = list().ZOZNAM();
        for (int r = 0; r < l.rowCount(); ++r)
            p << l.cellText(r, QStringLiteral("POPIS"));
        return p;
    }
    QString vybrany() { return list().ZOZNAM().cellText(list().ZOZNAM().selectedRow(), QStringLiteral("POPIS")); }
    static void type(gui::Window &w, const QString &name, const QString &text)
    {
        gui::testing::type(w[name], text);
        gui::testing::tab();
    }

    int spravy = 0;
    QPointer<gui::Window> owner_;
    std::unique_ptr<KALENDARLIST> list_;
};

TEST_F(ScheduleTest, ListShowsTemplatesInTheOrderOfTheirDescriptions)
{
    EXPECT_EQ(list().caption(), QStringLiteral("Splátkový kalendár"));
    EXPECT_EQ(list().ZOZNAM().rowCount(), 0); // empty table, no message
    EXPECT_TRUE(presenter_->boxes().empty());
    list_.reset();
    ulozSablonu(QStringLiteral("02 Jan 2026 10:00:00:000"), QStringLiteral("Štvrťročne"), QStringLiteral("31.03.2026"),
                QStringLiteral("30.06.2026"));
    ulozSablonu(QStringLiteral("01 Jan 2026 10:00:00:000"), QStringLiteral("Polročne"), QStringLiteral("30.06.2026"));
    gui::Control &l = list().ZOZNAM();
    EXPECT_EQ(popisy(), (QStringList{QStringLiteral("Polročne"), QStringLiteral("Štvrťročne")}));
    EXPECT_EQ(l.columnNames().size(), 14);
    EXPECT_EQ(l.columnCaption(QStringLiteral("DATSPL12")), QStringLiteral("12. splátka"));
    EXPECT_TRUE(l.isColumnHidden(QStringLiteral("TMST")));
    EXPECT_EQ(l.cellText(1, QStringLiteral("DATSPL2")), QStringLiteral("30.06.2026"));
    EXPECT_EQ(l.cellText(0, QStringLiteral("DATSPL2")), QString()); // empty later dates show empty
    EXPECT_EQ(l.selectedRow(), 0);
}

TEST_F(ScheduleTest, NewTemplateIsStoredAndSelected)
{
    ulozSablonu(QStringLiteral("01 Jan 2026 10:00:00:000"), QStringLiteral("Polročne"), QStringLiteral("30.06.2026"));
    QString caption;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        caption = d.caption();
        type(d, QStringLiteral("POPIS"), QStringLiteral("Mesačne 'A'"));
        type(d, QStringLiteral("DATSPL1"), QStringLiteral("31.01.2026"));
        type(d, QStringLiteral("DATSPL3"), QStringLiteral("31.03.2026")); // a gap is kept as entered
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    gui::testing::click(list()[QStringLiteral("BTNPRIDAT")]);
    EXPECT_EQ(caption, QStringLiteral("Splátkový kalendár - nový záznam"));
    EXPECT_TRUE(presenter_->boxes().empty());
    const QString w = QStringLiteral("popis='Mesačne ''A'''");
    ASSERT_EQ(count(QStringLiteral("SplatkovyKalendar"), w), 1);
    EXPECT_EQ(stlpec(QStringLiteral("tmst"), w).toString().size(), 24);
    EXPECT_EQ(stlpec(QStringLiteral("druh"), w).toString(), QString());
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl1"), w).toString(), QStringLiteral("31.01.2026"));
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl2"), w).toString(), QString(10, u' '));
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl3"), w).toString(), QStringLiteral("31.03.2026"));
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl12"), w).toString(), QString(10, u' '));
    // The list is reloaded and stands on the new template, found by its key.
    EXPECT_EQ(popisy(), (QStringList{QStringLiteral("Mesačne 'A'"), QStringLiteral("Polročne")}));
    EXPECT_EQ(vybrany(), QStringLiteral("Mesačne 'A'"));
}

TEST_F(ScheduleTest, MissingDescriptionOrFirstDateIsRefusedAndNothingWritten)
{
    struct Case {
        const char *popis;
        const char *datum;
        const char *text;
    };
    const Case cases[] = {{"   ", "", "Nezadaný popis!"}, {"   ", "31.01.2026", "Nezadaný popis!"},
                          {"Ročne", "", "Nezadaná 1. splátka!"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        presenter_->clear();
        bool focusRight = false;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            type(d, QStringLiteral("POPIS"), QString::fromUtf8(k.popis));
            if (*k.datum)
                type(d, QStringLiteral("DATSPL1"), QString::fromUtf8(k.datum));
            type(d, QStringLiteral("DATSPL2"), QStringLiteral("28.02.2026"));
            gui::testing::click(d[QStringLiteral("BTNOK")]);
            EXPECT_TRUE(d.isRunning()); // stays open with its values
            focusRight = d[QString::fromUtf8(*k.popis == ' ' ? "POPIS" : "DATSPL1")].hasFocus();
            gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
        });
        list().BTNPRIDAT();
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
        EXPECT_EQ(presenter_->boxes()[0].text, QString::fromUtf8(k.text));
        EXPECT_TRUE(focusRight);
        EXPECT_EQ(count(QStringLiteral("SplatkovyKalendar")), 0);
    }
}

TEST_F(ScheduleTest, ChangeKeepsTheKeyRewritesTheTemplateAndFollowsItInTheList)
{
    const QString key = QStringLiteral("01 Jan 2026 10:00:00:000");
    ulozSablonu(key, QStringLiteral("Aaa polročne"), QStringLiteral("30.06.2026"), QStringLiteral("31.12.2026"));
    ulozSablonu(QStringLiteral("02 Jan 2026 10:00:00:000"), QStringLiteral("Mesačne"), QStringLiteral("31.01.2026"));
    list().ZOZNAM().selectRow(0);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        EXPECT_EQ(d.caption(), QStringLiteral("Splátkový kalendár - úprava záznamu"));
        EXPECT_EQ(d.fieldGet(QStringLiteral("POPIS")).toString(), QStringLiteral("Aaa polročne"));
        EXPECT_EQ(d.fieldGet(QStringLiteral("DATSPL2")).toDate(), QDate(2026, 12, 31));
        EXPECT_FALSE(d.fieldGet(QStringLiteral("DATSPL3")).toDate().isValid());
        type(d, QStringLiteral("POPIS"), QStringLiteral("Zzz polročne"));
        gui::testing::type(d[QStringLiteral("DATSPL2")], QString());
        gui::testing::tab();
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    gui::testing::click(list()[QStringLiteral("BTNUPRAVIT")]);
    EXPECT_TRUE(presenter_->boxes().empty());
    const QString w = QStringLiteral("tmst=") + sql::quote(key);
    EXPECT_EQ(stlpec(QStringLiteral("popis"), w).toString(), QStringLiteral("Zzz polročne"));
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl1"), w).toString(), QStringLiteral("30.06.2026"));
    EXPECT_EQ(stlpec(QStringLiteral("DatSpl2"), w).toString(), QString(10, u' '));
    EXPECT_EQ(count(QStringLiteral("SplatkovyKalendar")), 2);
    EXPECT_EQ(popisy(), (QStringList{QStringLiteral("Mesačne"), QStringLiteral("Zzz polročne")}));
    EXPECT_EQ(vybrany(), QStringLiteral("Zzz polročne"));
}

TEST_F(ScheduleTest, LeavingTheEditorWritesNothing)
{
    ulozSablonu(QStringLiteral("01 Jan 2026 10:00:00:000"), QStringLiteral("Polročne"), QStringLiteral("30.06.2026"));
    list().ZOZNAM().selectRow(0);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        type(d, QStringLiteral("POPIS"), QStringLiteral("Iné"));
        gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
    });
    list().BTNUPRAVIT();
    EXPECT_EQ(stlpec(QStringLiteral("popis"), QStringLiteral("1=1")).toString(), QStringLiteral("Polročne"));
    EXPECT_EQ(list().ZOZNAM().selectedRow(), 0);
    EXPECT_TRUE(list().ZOZNAM().hasFocus());
}

TEST_F(ScheduleTest, DeleteAsksAndSelectsTheRowAbove)
{
    const char *const names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        ulozSablonu(QStringLiteral("0%1 Jan 2026 10:00:00:000").arg(i + 1), QLatin1String(names[i]),
                    QStringLiteral("31.01.2026"));
    gui::Control &l = list().ZOZNAM();
    // No keeps everything and the selection.
    l.selectRow(2);
    presenter_->answer(gui::Answer::No);
    gui::testing::click(list()[QStringLiteral("BTNVYMAZAT")]);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Vymazanie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Skutočne chceš vymazať ?"));
    EXPECT_EQ(count(QStringLiteral("SplatkovyKalendar")), 4);
    EXPECT_EQ(l.selectedRow(), 2);
    // Row 3 goes, row 2 is selected; row 1 goes, the new first row is selected.
    presenter_->answer(gui::Answer::Yes);
    list().BTNVYMAZAT();
    EXPECT_EQ(popisy(), (QStringList{"A", "B", "D"}));
    EXPECT_EQ(vybrany(), QStringLiteral("B"));
    l.selectRow(0);
    presenter_->answer(gui::Answer::Yes);
    list().BTNVYMAZAT();
    EXPECT_EQ(popisy(), (QStringList{"B", "D"}));
    EXPECT_EQ(vybrany(), QStringLiteral("B"));
    presenter_->answer(gui::Answer::Yes);
    list().BTNVYMAZAT();
    presenter_->answer(gui::Answer::Yes);
    list().BTNVYMAZAT();
    EXPECT_EQ(l.rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SplatkovyKalendar")), 0);
}

TEST_F(ScheduleTest, ChangeAndDeleteWithoutASelectedRowSayNothingIsMarked)
{
    for (const char *button : {"BTNUPRAVIT", "BTNVYMAZAT"}) {
        SCOPED_TRACE(button);
        presenter_->clear();
        gui::testing::click(list()[QLatin1String(button)]);
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neoznačená položka"));
        EXPECT_EQ(presenter_->dialogsRun(), 0);
    }
}

TEST_F(ScheduleTest, EditorWithoutKeyOrModeRefuses)
{
    // A change without a key.
    SPLKALENDAR bez(&list(), QString(), nullptr, QStringLiteral("Splátkový kalendár - úprava záznamu"));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neoznačená položka"));
    // A caption that names no mode writes nothing.
    presenter_->clear();
    SPLKALENDAR iny(&list(), QStringLiteral("x"), nullptr, QStringLiteral("Kalendár"));
    presenter_->clear();
    iny.fieldPut(QStringLiteral("POPIS"), QStringLiteral("Ročne"));
    iny.fieldPut(QStringLiteral("DATSPL1"), QDate(2026, 12, 31));
    iny.BTNOK();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Kalendár"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neznámy druh činnosti"));
    EXPECT_EQ(count(QStringLiteral("SplatkovyKalendar")), 0);
}

TEST_F(ScheduleTest, LeavingTheListTellsItsOwner)
{
    list();
    EXPECT_EQ(spravy, 0);
    gui::testing::click(list()[QStringLiteral("BTNOPUSTIT")]);
    EXPECT_EQ(spravy, 1);
}
