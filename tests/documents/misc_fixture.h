#pragma once

// The demo office with both connections and the shell open, the field formats registered,
// the budget work table of the logged-in user built, a test presenter, the miscellaneous and
// voucher forms registered with the register's protocol, and a small register of the
// test's own: a browse over the year's rows of an agenda whose current row the record
// commands take, and a record of every refresh the forms and the correction ask for.

#include "budget/SubRozpocet.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "documents/Korekcia.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoZaznam.h"
#include "support/office_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

class DocumentsFixture : public DemoOfficeFixture {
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
        G_ADDRESS_BOOK = true;
        G_EURO = false;
        G_EURO_RATE = 30.126;
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
        // The budget lines the forms offer come from the user's work table.
        G_ACCOUNTING_CONTROL = true;
        G_BUDGET_HELPER_TABLE = MENOPOMROZPOCET(G_USER_CODE, QTime::currentTime());
        ASSERT_TRUE(SERVIS_VYTVOR_POMROZPOCET(false));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        G_ACCOUNTING_CONTROL = false;
        // The payment kinds of the cash desk.
        exec(QStringLiteral("create table druhplatby (druhplatby varchar(30) NULL)"));
        exec(QStringLiteral("insert into druhplatby values ('Hotovosť')"));
        exec(QStringLiteral("insert into druhplatby values ('Bankový prevod')"));
        ZRUSFORMULARE();
        REGISTRUJROZNEPLATOBNE();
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
        r.NASTAVVSETKYCMB = [this] { ++comboResets; };
        r.METREFRES = [this](const QVariant &position) { refreshes.push_back(position); };
        r.AGENDA = [this] { return agenda_; };
        return r;
    }

    // The form just opened by a record command (the newest MDI child of the shell).
    W_ROZNEPLATOBNE *form()
    {
        W_ROZNEPLATOBNE *found = nullptr;
        for (QMdiSubWindow *w : shell_->findChildren<QMdiSubWindow *>())
            if (auto *f = qobject_cast<W_ROZNEPLATOBNE *>(w->widget()); f && !f->jeZatvoreny())
                found = f;
        if (found)
            gui::testing::activate(found);
        return found;
    }

    W_ROZNEPLATOBNE *openNew(const QString &agenda)
    {
        agenda_ = agenda;
        ZAZNAMNOVY(reg());
        return form();
    }
    // Puts the register's list on the row of that key (no row: nothing current).
    void positionOn(const QString &agenda, const QString &tmst)
    {
        agenda_ = agenda;
        const QString table = agenda + (agenda == u"objednavky" ? suffix() : year());
        list_ = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from ") + table);
        EXPECT_TRUE(list_->execute());
        browse_->setSelect(list_.get());
        if (browse_->columnCount() == 0)
            browse_->addColumn(QStringLiteral("TMST"), QStringLiteral("tmst"), 24);
        for (int r = 1; r <= list_->recCount(); ++r) {
            browse_->goTo(r);
            if (browse_->fieldValue(QStringLiteral("tmst")).toString().trimmed() == tmst.trimmed())
                break;
        }
    }
    W_ROZNEPLATOBNE *openRow(const QString &agenda, const QString &tmst)
    {
        positionOn(agenda, tmst);
        ZAZNAMZMENA(reg());
        return form();
    }

    // The first combo row that begins with the text.
    static QString riadok(W_ROZNEPLATOBNE *f, const QString &begin)
    {
        gui::Control &combo = (*f)[QStringLiteral("CMBROZP")];
        for (int i = 0; i < combo.itemCount(); ++i)
            if (combo.itemText(i).startsWith(begin))
                return combo.itemText(i);
        return QString();
    }
    static gui::Control &c(W_ROZNEPLATOBNE *f, const QString &name) { return (*f)[name]; }
    static void type(W_ROZNEPLATOBNE *f, const QString &name, const QString &text)
    {
        gui::testing::type(c(f, name), text);
        gui::testing::tab();
    }
    QVariant col(const QString &agenda, const QString &column, const QString &key)
    {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from ") + agenda + year() +
                     QStringLiteral(" where tmst=") + sql::quote(key));
    }
    // Runs a statement on the system's write connection and commits it (the budget work
    // table is the connections' own).
    void writeExec(const QString &statement)
    {
        ASSERT_TRUE(G_SHELL->STMTEXEC(statement));
        G_SHELL->COMMIT();
    }
    // The row's columns against the expected values (numbers compared as numbers).
    struct Expect {
        const char *column;
        QVariant value;
    };
    void expectRow(const QString &agenda, const QString &key, const std::vector<Expect> &expected)
    {
        for (const Expect &e : expected) {
            SCOPED_TRACE(e.column);
            const QVariant got = col(agenda, QLatin1String(e.column), key);
            if (e.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), e.value.toDouble());
            else if (e.value.typeId() == QMetaType::Int)
                EXPECT_EQ(got.toInt(), e.value.toInt());
            else
                EXPECT_EQ(got.toString(), e.value.toString());
        }
    }
    void screenshot(W_ROZNEPLATOBNE *f, const QString &name)
    {
        shell_->resize(1200, 800);
        shell_->show();
        f->showMaximizedWindow();
        QCoreApplication::processEvents();
        EXPECT_TRUE(gui::testing::savePng(shell_.get(), QStringLiteral(OBJEDNAVKY_BINARY_DIR) + u'/' + name));
    }

    QString agenda_ = QStringLiteral("rozne");
    bool deleted_ = false;
    int comboResets = 0;
    std::vector<QVariant> refreshes;
    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    QPointer<gui::Window> register_;
    QPointer<gui::Browse> browse_;
    std::unique_ptr<sql::Select> list_;
};

// A supplier as the address-book picker hands it over.
inline const QStringList DODAVATEL = {QStringLiteral("1"),          QStringLiteral("Kancelária Plus s.r.o."),
                                      QStringLiteral("Hlavná 45"),  QStringLiteral("040 01 Košice"),
                                      QStringLiteral("P"),          QStringLiteral("46123457"),
                                      QStringLiteral("SK2023456789")};
