#pragma once

// The demo office with both connections and the shell open, and a small register window of
// the test's own: a data window with the check box RBVYMAZANE and the nine classification
// edits, and a real browse over the year's table of the agenda (the live table, or the
// delete table when RBVYMAZANE is ticked). Its refresh records the positions it is asked
// for; the record commands, the delete and restore and the user filter work on it through
// ZaklRegister as they do on the register window.

#include "budget/KontrolaVRozpocte.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/gui/window.h"
#include "platform/sql/sql.h"
#include "publication/Zverejnenie.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"
#include "support/office_fixture.h"
#include "support/stored_sums.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class SKUSOBNYREGISTER : public gui::DataWindow
{
public:
    explicit SKUSOBNYREGISTER(QWidget *owner)
        : gui::DataWindow(owner, QStringLiteral("W_ZAKL"), {300, 200}, {}, gui::Placement::TopLevel)
    {
        static const gui::ControlSpec specs[] = {
            {126, "RBVYMAZANE", gui::CheckBox, "Vymazané", {8, 77, 48, 12}},
            {157, "FFK", gui::Edit, "", {10, 10, 28, 11}},
            {158, "FEK", gui::Edit, "", {40, 10, 28, 11}},
            {159, "FANA", gui::Edit, "", {70, 10, 28, 11}},
            {160, "FZD", gui::Edit, "", {100, 10, 28, 11}},
            {161, "FPR1", gui::Edit, "", {130, 10, 28, 11}},
            {162, "FPR2", gui::Edit, "", {160, 10, 28, 11}},
            {163, "FPR3", gui::Edit, "", {190, 10, 28, 11}},
            {164, "FORG", gui::Edit, "", {220, 10, 28, 11}},
            {165, "FFKU", gui::Edit, "", {250, 10, 28, 11}},
        };
        createControls(specs);
        zoznam = new gui::Browse(form());
        zoznam->setGeometry(0, 100, 600, 300);
        for (const char *c : {"TMST", "CISLO", "PRIEZVISKO", "DATVYSTAV", "P_DAN", "HS", "TEXTOVACAST"})
            zoznam->addColumn(QString::fromLatin1(c), QString::fromLatin1(c), 12);
    }

    // The list query of the test: the agenda's table (or its delete table) in number
    // order, positioned on a key, on the first row ("Z") or, by default, on the first row.
    void refresh(const QVariant &position = QVariant())
    {
        pozicie.push_back(position);
        const bool deleted = (*this)[QStringLiteral("RBVYMAZANE")].isChecked();
        auto s = std::make_unique<sql::Select>(*G_READ_CONNECTION,
                                               QStringLiteral("select * from ") + G_AGENDA_TABLE
                                                   + G_TABLE_SUFFIX + (deleted ? QStringLiteral("_delete") : QString())
                                                   + QStringLiteral(" order by cislo"));
        zoznam->setSelect(nullptr);
        sel.reset();
        if (!s->execute() || s->recCount() == 0)
            return; // ZOZNAMSEL nil, as after a refresh that found no row
        sel = std::move(s);
        zoznam->setSelect(sel.get());
        if (position.toString() == u"Z" || !position.isValid())
            zoznam->goTop();
        else
            for (int i = 1; i <= zoznam->recCount(); ++i)
                if (zoznam->cellValue(i, QStringLiteral("TMST")).toString() == position.toString())
                    zoznam->goTo(i);
    }

    // Puts the cursor on the row with that number.
    bool naCislo(int cislo)
    {
        for (int i = 1; i <= zoznam->recCount(); ++i)
            if (zoznam->cellValue(i, QStringLiteral("CISLO")).toInt() == cislo)
                return zoznam->goTo(i);
        return false;
    }
    QString tmstCisla(int cislo) const
    {
        for (int i = 1; i <= zoznam->recCount(); ++i)
            if (zoznam->cellValue(i, QStringLiteral("CISLO")).toInt() == cislo)
                return zoznam->cellValue(i, QStringLiteral("TMST")).toString();
        return QString();
    }

    ZaklRegister reg()
    {
        ZaklRegister r;
        r.oknoRegistra = this;
        r.ZOZNAM = [this] { return zoznam; };
        r.ZOZNAMSEL = [this] { return sel.get(); };
        r.RBVYMAZANE = [this] { return (*this)[QStringLiteral("RBVYMAZANE")].isChecked(); };
        r.NASTAVVSETKYCMB = [this] { ++resetyCmb; };
        r.METREFRES = [this](const QVariant &position) { refresh(position); };
        return r;
    }

    gui::Browse *zoznam = nullptr;
    std::unique_ptr<sql::Select> sel;
    std::vector<QVariant> pozicie;
    int resetyCmb = 0;
};

class RegisterFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        NAPLNGLOBAL();
        // The publication's parts of the register (a delete asks whether the order is being
        // published), as the program hands them over.
        registrujZverejnenie();
        // These tests set the documents' sums by hand, and a restore keeps them as stored.
        sumy_.emplace();
        g_dataSource = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_LOGGED_USER = QStringLiteral("NOVAK");
        ASSERT_TRUE(pripoj());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        okno_ = new SKUSOBNYREGISTER(nullptr);
        okno_->refresh();
        okno_->pozicie.clear();
    }
    void TearDown() override
    {
        delete okno_.data();
        zrusFormulare();
        shell_.reset();
        sumy_.reset();
        NAPLNGLOBAL();
        DemoOfficeFixture::TearDown();
    }

    std::optional<PenazeAkoUlozene> sumy_;

    QString tabulka() const { return QStringLiteral("objednavky") + suffix(); }

    static std::string boxes(const gui::testing::TestPresenter &p)
    {
        std::string all;
        for (const QString &b : p.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }

    std::unique_ptr<SHELLOKNO> shell_;
    QPointer<SKUSOBNYREGISTER> okno_;
    gui::testing::TestPresenter presenter_;
};
