#pragma once

// The demo office with both connections and the shell open, the field formats registered,
// a test presenter, the order form registered with the register's protocol and a small
// register of the test's own: a browse over the year's orders whose current row the record
// commands take, and a record of every refresh the forms ask for.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoZaznam.h"
#include "support/office_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

class OrderFixture : public DemoOfficeFixture {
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
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_ADDRESS_BOOK = true;
        G_GDPR = QStringLiteral("NIE");
        G_HANDLERS = {QStringLiteral("Mária Kováčová"), QStringLiteral("Peter Horváth")};
        G_RECIPIENTS = {QStringLiteral("Ing. Jozef Baláž, starosta")};
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
        ZRUSFORMULARE();
        REGISTRUJOBJEDNAVKY();
        // The budget check of the test: forbids the save while `zakaz` is set and records
        // what it was asked.
        NASTAVKONTROLUROZPOCTU([this](gui::Window *form, const QVariant &tmst, double amount) {
            kontroly.push_back({tmst.toString(), amount});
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
        NASTAVKONTROLUROZPOCTU({});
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
        r.NASTAVVSETKYCMB = [] {};
        r.METREFRES = [this](const QVariant &position) { refreshes.push_back(position); };
        r.AGENDA = [] { return QStringLiteral("objednavky"); };
        return r;
    }

    // The form just opened by a record command (the newest MDI child of the shell).
    W_OBJEDNAVKY *form()
    {
        W_OBJEDNAVKY *found = nullptr;
        for (QMdiSubWindow *w : shell_->findChildren<QMdiSubWindow *>())
            if (auto *f = qobject_cast<W_OBJEDNAVKY *>(w->widget()); f && !f->jeZatvoreny())
                found = f;
        if (found)
            gui::testing::activate(found);
        return found;
    }

    W_OBJEDNAVKY *openNew()
    {
        ZAZNAMNOVY(reg());
        return form();
    }
    // Puts the register's list on the order of that number and runs "Zmena" or "Kópia"; the
    // list is the year's orders table unless another is named.
    W_OBJEDNAVKY *openRow(int cislo, bool copy, const QString &table = QString())
    {
        list_ = std::make_unique<sql::Select>(*G_READ_CONNECTION,
                                              QStringLiteral("select * from ") +
                                                  (table.isEmpty() ? QStringLiteral("objednavky") + suffix() : table) +
                                                  QStringLiteral(" order by cislo"));
        EXPECT_TRUE(list_->execute());
        browse_->setSelect(list_.get());
        if (browse_->columnCount() == 0)
            browse_->addColumn(QStringLiteral("CISLO"), QStringLiteral("číslo"), 8);
        for (int r = 1; r <= list_->recCount(); ++r) {
            browse_->goTo(r);
            if (browse_->fieldValue(QStringLiteral("cislo")).toInt() == cislo)
                break;
        }
        if (copy)
            ZAZNAMKOPIA(reg());
        else
            ZAZNAMZMENA(reg());
        return form();
    }

    static gui::Control &c(W_OBJEDNAVKY *f, const QString &name) { return (*f)[name]; }
    static void type(W_OBJEDNAVKY *f, const QString &name, const QString &text)
    {
        gui::testing::type(c(f, name), text);
        gui::testing::tab();
    }
    QVariant col(const QString &column, const QString &where)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from objednavky") + suffix() +
                     QStringLiteral(" where ") + where);
    }

    struct Kontrola {
        QString tmst;
        double amount;
    };
    std::vector<Kontrola> kontroly;
    bool zakaz = false;
    bool deleted_ = false;
    std::vector<QVariant> refreshes;
    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    QPointer<gui::Window> register_;
    QPointer<gui::Browse> browse_;
    std::unique_ptr<sql::Select> list_;
};
