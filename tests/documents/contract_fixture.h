#pragma once

// The demo office with both connections and the shell open, the field formats registered,
// the logged-in user's budget work table filled, a test presenter, the contract form
// registered with the register's protocol and a small register of the test's own: a
// browse over the year's contracts whose current row the record commands take, and a
// record of every refresh the form asks for.

#include "budget/SubRozpocet.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "documents/W_DodZmluvy.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"
#include "support/office_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

class ContractFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        NAPLNGLOBAL();
        NASTAVFORMATY();
        registerFieldFormats();
        REGISTRUJOBRAZKY();
        G_DATA_SOURCE = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        NASTAVROK(QDate::currentDate());
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_LOGGED_USER = QStringLiteral("SPRAVCA");
        G_USER_CODE = QStringLiteral("SPRAVCA");
        G_USER_NAME = QStringLiteral("Mária Kováčová");
        G_PRIVILEGED_USER = true;
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_AGENDA_TABLE = QStringLiteral("dod_zmluvy");
        G_ADDRESS_BOOK = true;
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
        G_BUDGET_HELPER_TABLE = MENOPOMROZPOCET(G_USER_CODE, QTime::currentTime());
        ASSERT_TRUE(SERVIS_VYTVOR_POMROZPOCET(false));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ZRUSFORMULARE();
        REGISTRUJDODZMLUVY();
        // The budget check of the test: forbids the save while `zakaz` is set and records
        // what it was asked.
        NASTAVKONTROLUZMLUVY([this](gui::Window *form, const QVariant &tmst, double amount) {
            kontroly.push_back({tmst.toString(), amount, zmluvyNaZapisovom()});
            gui::Event e;
            e.value = zakaz;
            form->dispatch(QStringLiteral("ZAKAZZAPISU"), e);
        });
        register_ = new gui::Window(nullptr, QStringLiteral("W_ZAKL"), {200, 100}, {}, gui::Placement::TopLevel);
        browse_ = new gui::Browse(register_);
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : shell_ ? shell_->findChildren<QMdiSubWindow *>() : QList<QMdiSubWindow *>())
            delete w;
        list_.reset();
        delete register_.data();
        NASTAVKONTROLUZMLUVY({});
        PREPOCTY().NASTAVZVYSOKZMLUVY = {};
        ZRUSFORMULARE();
        presenter_.reset();
        shell_.reset();
        NAPLNGLOBAL();
        DemoOfficeFixture::TearDown();
    }

    ZAKLREGISTER reg()
    {
        ZAKLREGISTER r;
        r.OKNO = register_.data();
        r.ZOZNAM = [this] { return browse_.data(); };
        r.ZOZNAMSEL = [this] { return list_.get(); };
        r.RBVYMAZANE = [this] { return deleted_; };
        r.NASTAVVSETKYCMB = [this] { ++resetyCmb; };
        r.METREFRES = [this](const QVariant &position) { refreshes.push_back(position); };
        r.AGENDA = [] { return QStringLiteral("dod_zmluvy"); };
        return r;
    }

    // The form just opened by a record command (the newest MDI child of the shell).
    W_DODZMLUVY *form()
    {
        W_DODZMLUVY *found = nullptr;
        for (QMdiSubWindow *w : shell_->findChildren<QMdiSubWindow *>())
            if (auto *f = qobject_cast<W_DODZMLUVY *>(w->widget()); f && !f->jeZatvoreny())
                found = f;
        if (found)
            gui::testing::activate(found);
        return found;
    }

    W_DODZMLUVY *openNew()
    {
        ZAZNAMNOVY(reg());
        return form();
    }
    // Puts the register's list on the contract with that key and runs "Zmena".
    W_DODZMLUVY *openRow(const QString &key)
    {
        const QString table = QStringLiteral("dod_zmluvy") + year() + (deleted_ ? QStringLiteral("_delete") : QString());
        list_ = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from ") + table);
        EXPECT_TRUE(list_->execute());
        browse_->setSelect(list_.get());
        if (browse_->columnCount() == 0)
            browse_->addColumn(QStringLiteral("CISLO"), QStringLiteral("číslo"), 8);
        for (int r = 1; r <= list_->recCount(); ++r) {
            browse_->goTo(r);
            if (browse_->fieldValue(QStringLiteral("tmst")).toString() == key)
                break;
        }
        ZAZNAMZMENA(reg());
        return form();
    }

    // A stored contract of the year (in the delete table when asked).
    QString ulozZmluvu(bool vymazana = false)
    {
        const QString key = QStringLiteral("01 Mar 2026 10:00:00:000");
        QStringList v = {sql::quote(key), "'7'", "'Stavby Juh s.r.o.'", "'Južná 3'", "'040 11 Košice'", "'X1'",
                         "'.T.'", "'Z-2026/4'", "'15.03.2026'", "'Oprava strechy'", "'31.12.2026'", "1000.00",
                         "300.00", "250.00", "750.00", "'Pozn.'", "'01'", "'1'", "'1'", "'6'", "'633006'", "'0100'"};
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("5");
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("'01.01.2026'");
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("6");
        v << "'Stará položka'" << "'vzor'" << "4" << "2" << "'.T.'" << "'501000'" << "'41  '" << "10.00" << "'1.1    '"
          << "'36111111'" << "'F1'" << "'schválená'";
        exec(QStringLiteral("insert into dod_zmluvy") + year() + (vymazana ? QStringLiteral("_delete") : QString()) +
             QStringLiteral(" values (") + v.join(u',') + u')');
        return key;
    }

    static gui::Control &c(W_DODZMLUVY *f, const QString &name) { return (*f)[name]; }
    static void type(W_DODZMLUVY *f, const QString &name, const QString &text)
    {
        gui::testing::type(c(f, name), text);
        gui::testing::tab();
    }
    // The combo row of the budget line that begins so.
    static QString riadok(W_DODZMLUVY *f, const QString &start)
    {
        gui::Control &combo = c(f, QStringLiteral("CMBROZP"));
        for (int i = 0; i < combo.itemCount(); ++i)
            if (combo.itemText(i).startsWith(start))
                return combo.itemText(i);
        return QString();
    }
    QVariant col(const QString &column, const QString &key)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from dod_zmluvy") + year() +
                     QStringLiteral(" where tmst=") + sql::quote(key));
    }
    int zmluvy() { return count(QStringLiteral("dod_zmluvy") + year()); }

    // The contracts of the year as the save's own (write) connection sees them: with the
    // uncommitted new row of a save in progress.
    int zmluvyNaZapisovom()
    {
        sql::Select sel(*G_WRITE_CONNECTION, QStringLiteral("select pocet=count(*) from dod_zmluvy") + year());
        return sel.execute() ? sel.value(QStringLiteral("pocet")).toInt() : -1;
    }
    struct Kontrola {
        QString tmst;
        double amount;
        int rows; // contracts the save's own connection saw while the check ran
    };
    std::vector<Kontrola> kontroly;
    bool zakaz = false;
    bool deleted_ = false;
    int resetyCmb = 0;
    std::vector<QVariant> refreshes;
    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    QPointer<gui::Window> register_;
    QPointer<gui::Browse> browse_;
    std::unique_ptr<sql::Select> list_;
};
