#pragma once

// The base of the document forms' tests: the demo office as a workstation opens it
// (support/workstation_fixture.h) with its administrator logged in, the user's budget work
// table built when asked, a small register of the test's own (a browse over the year's rows
// of an agenda whose current row the record commands take, and a record of every refresh
// the forms ask for), a budget check of the test's own for the forms that take one, and the
// helpers every form's tests use: the supplier of the picker, the budget-line choice, a
// stored row read back column by column and a picture of the filled form. FORM is the class
// of the form the tests open (a base class of several forms will do); a fixture of its own
// registers its forms and adds what only its forms need.

#include "budget/KontrolaVRozpocte.h"
#include "budget/SubRozpocet.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "demo_user.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"
#include "support/stored_sums.h"
#include "support/workstation_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "support/test_paths.h"

// A supplier as the address-book picker hands it over.
inline const QStringList DODAVATEL = {QStringLiteral("1"),          QStringLiteral("Kancelária Plus s.r.o."),
                                      QStringLiteral("Hlavná 45"),  QStringLiteral("040 01 Košice"),
                                      QStringLiteral("P"),          QStringLiteral("46123457"),
                                      QStringLiteral("SK2023456789")};

// The newest open form of the class among the owner's windows, made active (nothing when
// none is open).
template <class FORM>
FORM *otvorenyFormular(QWidget *owner)
{
    FORM *found = nullptr;
    for (QMdiSubWindow *w : owner->findChildren<QMdiSubWindow *>())
        if (auto *f = qobject_cast<FORM *>(w->widget()); f && !f->jeZatvoreny())
            found = f;
    if (found)
        gui::testing::activate(found);
    return found;
}

// Types the text into the field and leaves it with Tab.
inline void napisDo(gui::DataWindow *f, const QString &name, const QString &text)
{
    gui::testing::type((*f)[name], text);
    gui::testing::tab();
}

// The first entry of the budget-line combo that begins with the text.
inline QString riadokRozpoctu(gui::DataWindow *f, const QString &begin)
{
    gui::Control &combo = (*f)[QStringLiteral("CMBROZP")];
    for (int i = 0; i < combo.itemCount(); ++i)
        if (combo.itemText(i).startsWith(begin))
            return combo.itemText(i);
    return QString();
}

// Chooses the first entry of the budget-line combo that begins with the text.
inline void vyberRiadokRozpoctu(gui::DataWindow *f, const QString &begin)
{
    gui::testing::choose((*f)[QStringLiteral("CMBROZP")], riadokRozpoctu(f, begin));
}

template <class FORM>
class DocumentFormFixture : public WorkstationFixture {
protected:
    void prepareGlobals() override { PRIHLASSPRAVCUVZOROVEJOBCE(); }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_SHELL->zistiStlpceObjednavok();
        zrusFormulare();
        // These forms' tests store the documents' paid and remaining sums themselves: a save
        // counts them as stored (the recomputation from the accounting rows is the
        // reconciliation's; a test that runs it registers it).
        sumy_.emplace();
        register_ = new gui::Window(nullptr, QStringLiteral("W_ZAKL"), {200, 100}, {}, gui::Placement::TopLevel);
        browse_ = new gui::Browse(register_);
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : shell_ ? shell_->findChildren<QMdiSubWindow *>() : QList<QMdiSubWindow *>())
            delete w;
        list_.reset();
        delete register_.data();
        zrusFormulare();
        sumy_.reset();
        WorkstationFixture::TearDown();
    }

    // The memory map of the office's file on the write connection (what PRAGMA mmap_size
    // says): a money write reads without it and gives it back however it ends.
    static qint64 mapaZapisu()
    {
        sql::Select s(*G_WRITE_CONNECTION, QStringLiteral("PRAGMA mmap_size"));
        const qint64 velkost = s.execute() && s.recCount() > 0 ? s.value(1).toLongLong() : -1;
        G_WRITE_CONNECTION->commit();
        return velkost;
    }

    // The logged-in user's budget work table, from which the forms offer their lines; built
    // under the accounting control when asked, which is then switched off again.
    void buildBudgetTable(bool underControl)
    {
        G_ACCOUNTING_CONTROL = underControl;
        G_BUDGET_HELPER_TABLE = menoPomrozpocet(G_USER_CODE, QTime::currentTime());
        ASSERT_TRUE(SERVIS_VYTVOR_POMROZPOCET(false));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        G_ACCOUNTING_CONTROL = false;
    }
    // The work table built under the accounting control, which stays on: the budget check
    // runs at every save.
    void underAccountingControl()
    {
        buildBudgetTable(true);
        G_ACCOUNTING_CONTROL = true;
    }

    // The budget check of the test, for a form that takes one: records what it was asked
    // (and what `rows` counts at that moment, when given) and forbids the save while `zakaz`
    // is set.
    struct Kontrola {
        QString tmst;
        double amount;
        int rows; // what `rows` counted while the check ran; -1 without it
    };
    std::function<void(gui::Window *, const QVariant &, double)> kontrolaTestu(std::function<int()> rows = {})
    {
        return [this, rows](gui::Window *form, const QVariant &tmst, double amount) {
            kontroly.push_back({tmst.toString(), amount, rows ? rows() : -1});
            gui::Event e;
            e.value = zakaz;
            form->dispatch(QStringLiteral("ZAKAZZAPISU"), e);
        };
    }

    ZaklRegister reg()
    {
        ZaklRegister r;
        r.oknoRegistra = register_.data();
        r.ZOZNAM = [this] { return browse_.data(); };
        r.ZOZNAMSEL = [this] { return list_.get(); };
        r.RBVYMAZANE = [this] { return deleted_; };
        r.NASTAVVSETKYCMB = [this] { ++comboResets; };
        r.METREFRES = [this](const QVariant &position) { refreshes.push_back(position); };
        r.menoAgendy = [this] { return agenda_; };
        return r;
    }

    // The form just opened by a record command (the newest open MDI child of the shell).
    FORM *form() { return otvorenyFormular<FORM>(shell_.get()); }

    // "Nová" on the agenda's register.
    FORM *openNew(const QString &agenda)
    {
        agenda_ = agenda;
        zaznamNovy(reg());
        return form();
    }
    // Puts the register's list over the table on the row of that key (no such row: the
    // last row is current).
    void positionOn(const QString &agenda, const QString &table, const QString &tmst)
    {
        positionOnRow(agenda, QStringLiteral("select * from ") + table, QStringLiteral("tmst"), tmst);
    }
    // Puts the register's list over the rows of the select on the first row whose column
    // holds the value (a number compares as a number; no such row: the last row is current).
    void positionOnRow(const QString &agenda, const QString &select, const QString &column, const QVariant &key)
    {
        agenda_ = agenda;
        list_ = std::make_unique<sql::Select>(*G_READ_CONNECTION, select);
        EXPECT_TRUE(list_->execute());
        browse_->setSelect(list_.get());
        if (browse_->columnCount() == 0)
            browse_->addColumn(column.toUpper(), column, 24);
        const bool number = key.typeId() == QMetaType::Int;
        for (int r = 1; r <= list_->recCount(); ++r) {
            browse_->goTo(r);
            const QVariant v = browse_->fieldValue(column);
            if (number ? v.toInt() == key.toInt() : v.toString().trimmed() == key.toString().trimmed())
                break;
        }
    }
    // "Zmena" on the row of that key of the table.
    FORM *openRow(const QString &agenda, const QString &table, const QString &tmst)
    {
        positionOn(agenda, table, tmst);
        zaznamZmena(reg());
        return form();
    }

    // A form of the class made straight, as the register makes it, in that mode ("novy",
    // "zmena", "kopia"; anything else is no mode) on the row.
    template <class F = FORM>
    F *openDirect(const QString &mode, std::shared_ptr<sql::Select> row = {})
    {
        return new F({shell_.get(), std::make_shared<ZaklProtokol>(reg(), mode, false), nullptr, std::move(row)});
    }
    // What a form made without a mode shows: the notice "Neznámy stav", its caption and no
    // menu.
    void expectUnknownMode(gui::Window *f, const QString &caption)
    {
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("UPOZORNENIE"));
        EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neznámy stav"));
        EXPECT_EQ(f->caption(), caption);
        EXPECT_EQ(f->menu(), nullptr);
    }

    // The first combo row of the budget lines that begins with the text.
    static QString riadok(FORM *f, const QString &begin) { return riadokRozpoctu(f, begin); }
    // Chooses it.
    static void vyberRiadok(FORM *f, const QString &begin) { vyberRiadokRozpoctu(f, begin); }
    // The supplier of the picker handed over and the budget line chosen, as a clerk begins a
    // new document.
    static void vyberDodavatelaARiadok(FORM *f, const QString &begin)
    {
        f->PRENOSADRESY(DODAVATEL);
        vyberRiadokRozpoctu(f, begin);
    }
    static gui::Control &c(FORM *f, const QString &name) { return (*f)[name]; }
    static void type(FORM *f, const QString &name, const QString &text) { napisDo(f, name, text); }
    // "O&K" refused by the form: exactly one box, with that caption and text, and the form
    // stays open.
    void expectSaveRefused(FORM *f, const QString &caption, const QString &text)
    {
        f->runCommand(26624);
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, caption);
        EXPECT_EQ(presenter_->boxes()[0].text, text);
        EXPECT_FALSE(f->jeZatvoreny());
    }
    // "O&K" vetoed by the test's budget check (`zakaz`): the check ran once, for the document
    // of that key (empty for a new one) at what it committed before, and the form stays open
    // with nothing refreshed.
    void expectBudgetVeto(FORM *f, const QString &tmst, double amount)
    {
        f->runCommand(26624);
        ASSERT_EQ(kontroly.size(), 1u);
        EXPECT_EQ(kontroly[0].tmst, tmst);
        EXPECT_DOUBLE_EQ(kontroly[0].amount, amount);
        EXPECT_FALSE(f->jeZatvoreny());
        EXPECT_TRUE(refreshes.empty());
    }
    // A number that reads at two magnitudes typed into a field of the form: refused where it
    // is typed with the message that names both readings, the field keeping the text and the
    // focus, and refused again by the save ("O&K"), the form staying open.
    void expectTwoReadingsRefused(FORM *f, const QString &field, const QString &typed, const QString &message)
    {
        presenter_->clear();
        type(f, field, typed);
        QCoreApplication::processEvents();
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(presenter_->boxes()[0].text, message);
        EXPECT_TRUE(c(f, field).hasFocus());
        EXPECT_EQ(c(f, field).text(), typed);
        f->runCommand(26624);
        ASSERT_EQ(presenter_->boxes().size(), 2u);
        EXPECT_EQ(presenter_->boxes()[1].text, message);
        EXPECT_FALSE(f->jeZatvoreny());
    }
    // A column of the year's row of the agenda with that key.
    QVariant col(const QString &agenda, const QString &column, const QString &key)
    {
        return colWhere(agenda + year(), column, QStringLiteral("tmst=") + sql::quote(key));
    }
    // A column of the first row of the table that meets the condition.
    QVariant colWhere(const QString &table, const QString &column, const QString &where)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                     where);
    }

    // The columns of the table's row that meets the condition against the expected values:
    // numbers compared as numbers, texts as they stand or, where asked, without their
    // padding.
    struct Expect {
        const char *column;
        QVariant value;
        bool trimmed = false;
    };
    void expectRowWhere(const QString &table, const QString &where, const std::vector<Expect> &expected)
    {
        for (const Expect &e : expected) {
            SCOPED_TRACE(e.column);
            const QVariant got = colWhere(table, QLatin1String(e.column), where);
            if (e.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), e.value.toDouble());
            else if (e.value.typeId() == QMetaType::Int)
                EXPECT_EQ(got.toInt(), e.value.toInt());
            else if (e.trimmed)
                EXPECT_EQ(got.toString().trimmed(), e.value.toString());
            else
                EXPECT_EQ(got.toString(), e.value.toString());
        }
    }
    // The same for the year's row of the agenda with that key.
    void expectRow(const QString &agenda, const QString &key, const std::vector<Expect> &expected)
    {
        expectRowWhere(agenda + year(), QStringLiteral("tmst=") + sql::quote(key), expected);
    }

    // A picture of the form filling the shell's window, in the build folder.
    void screenshot(FORM *f, const QString &name, QSize size = {1400, 900})
    {
        shell_->resize(size);
        shell_->show();
        f->showMaximizedWindow();
        QCoreApplication::processEvents();
        EXPECT_TRUE(gui::testing::savePng(shell_.get(), testpaths::binaryDir() + u'/' + name));
    }

    std::vector<Kontrola> kontroly;
    bool zakaz = false;
    QString agenda_;
    bool deleted_ = false;
    std::optional<PenazeAkoUlozene> sumy_;
    int comboResets = 0;
    std::vector<QVariant> refreshes;
    QPointer<gui::Window> register_;
    QPointer<gui::Browse> browse_;
    std::unique_ptr<sql::Select> list_;
};
