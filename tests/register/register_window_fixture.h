#pragma once

// The demo office started as one of its users, with the register window handed to the
// shell, a few more documents than the demo has (orders paid, partly paid, published and
// queued; contracts, miscellaneous documents and vouchers), a read-only user of the
// test's own, and the means to open the register of an agenda through the shell's menu
// command.

#include "admin/Servis.h"
#include "admin/W_Kody.h"
#include "budget/FinKontrola.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "fieldformats/SPEC.h"
#include "register/ZaklOknoDotaz.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "publication/Zverejnenie.h"
#include "register/ZaklOkno.h"
#include "support/office_fixture.h"
#include "support/stored_sums.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class RegisterWindowFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        registerFieldFormats();
        registrujAdmin();
        registrujRozpocet();
        registrujZaklOkno();
        // The publication's parts of the register ("PDF"), as the program hands them over.
        registrujZverejnenie();
        // What a test hands over to the shell beyond this is taken back when it ends.
        savedShell_ = rozsirenia();
        // These tests set the documents' sums by hand: a restore, the budget check of a save
        // and their registers and budget page keep them as stored (a test that recomputes
        // puts the reconciliation's run in place).
        sumy_.emplace();
        sucty_.emplace();
        presenter_ = std::make_unique<gui::testing::TestPresenter>();

        const QString o = QStringLiteral("objednavky") + suffix();
        // Order 3 paid, order 5 partly paid, order 1 published, order 2 queued.
        exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=1480, sumafakt=1480, zvysp_dan=0 where cislo=3"));
        exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=800, sumafakt=800, zvysp_dan=1004 where cislo=5"));
        exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='.T.' where cislo=1"));
        exec(QStringLiteral("update ") + o + QStringLiteral(" set StavObehu='V schvaľovaní' where cislo=4"));

        const QString y = year();
        const QString k = QStringLiteral(" (tmst, cislo, priezvisko, rodcis, datvystav, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, uhrfakt, zvysp_dan) values ");
        exec(QStringLiteral("insert into dod_zmluvy") + suffix() + k
             + QStringLiteral("('01 Feb ") + y + QStringLiteral(" 10:00:00:000','Z-1','Čistota obcí s.r.o.','47255103','01.02.") + y
             + QStringLiteral("','637004','05','1','0',' ','0300','518000','41','3.1',1000,200,800)"));
        exec(QStringLiteral("insert into dod_zmluvy") + suffix() + k
             + QStringLiteral("('02 Feb ") + y + QStringLiteral(" 10:00:00:000','Z-2','IT Servis Dunaj s.r.o.','50377219','02.02.") + y
             + QStringLiteral("','635002','01','1','1','6','0100','511000','41','1.1',2400,0,2400)"));
        exec(QStringLiteral("insert into rozne") + suffix() + k
             + QStringLiteral("('03 Feb ") + y + QStringLiteral(" 10:00:00:000','R-1','Tlačiareň Javor s.r.o.','36688450','03.02.") + y
             + QStringLiteral("','633006','08','2','0',' ','0400','501000','41','4.1',250,0,250)"));
        exec(QStringLiteral("insert into platobne") + suffix() + k
             + QStringLiteral("('04 Feb ") + y + QStringLiteral(" 10:00:00:000','P2','Eva Lukáčová','','04.02.") + y
             + QStringLiteral("','633006','08','2','0',' ','0400','501000','41','4.1',45.50,45.50,0)"));
        exec(QStringLiteral("insert into platobne") + suffix() + k
             + QStringLiteral("('05 Feb ") + y + QStringLiteral(" 10:00:00:000','P10','Peter Horváth','','05.02.") + y
             + QStringLiteral("','633006','05','1','0',' ','0300','501000','41','3.1',12,0,12)"));

        // A user who may only read.
        exec(QStringLiteral("insert into fin_kody (KOD, MENO, HESLO, PRIVILEG, CITANIE, OBMEDZENIE, DRUH_OBMEDZENIA, PODMIENKA, triedenie) values ('CITATEL', 'Jana Malá', ")
             + sql::quote(hesloTvar(QStringLiteral("CITATEL"), QStringLiteral("citatel"))) + QStringLiteral(", '.F.', '.T.', '', '', '', '')"));
    }

    void TearDown() override
    {
        windows_.clear();
        app_.reset();
        presenter_.reset();
        rozsirenia() = savedShell_;
        sucty_.reset();
        sumy_.reset();
        DemoOfficeFixture::TearDown();
    }

    // Accounting control on for the next start.
    void sKontrolou()
    {
        exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')"));
    }

    // Starts the program as the user (password: the code in lower case).
    bool start(const QString &user)
    {
        QFile ini(filePath(QStringLiteral("uziv.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ini.write((user.leftJustified(20, u' ') + user.toLower()).toUtf8() + "\r\n");
        ini.close();
        app_ = std::make_unique<APP>();
        return app_->spustenie();
    }

    // Puts the register's list on the document of that number; false when it lists none.
    static bool naCislo(W_ZAKL &w, const QString &cislo)
    {
        gui::Browse *b = w.ZOZNAM->browser();
        for (int r = 1; r <= b->recCount(); ++r)
            if (b->cellText(r, QStringLiteral("CISLO")).trimmed() == cislo)
                return b->goTo(r);
        return false;
    }

    // Opens the register of the agenda through the shell's menu command.
    W_ZAKL *open(const QString &agenda = QStringLiteral("objednavky"))
    {
        if (agenda == QLatin1String("objednavky"))
            G_SHELL->_OBJEDNÁVKY();
        else if (agenda == QLatin1String("dod_zmluvy"))
            G_SHELL->_DODÁVATEĽSKÉ_ZMLUVY();
        else if (agenda == QLatin1String("rozne"))
            G_SHELL->_RÔZNE();
        else
            G_SHELL->_PLATOBNÉ_POUKAZY();
        auto *w = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
        if (w)
            windows_.push_back(w);
        return w;
    }

    // The texts of a column, row by row, as the browse shows them.
    static QStringList column(W_ZAKL &w, const QString &name)
    {
        QStringList out;
        gui::Browse *b = w.ZOZNAM->browser();
        for (int r = 1; r <= b->recCount(); ++r)
            out << b->cellText(r, name).trimmed();
        return out;
    }

    std::string boxes() const
    {
        std::string all;
        for (const QString &b : presenter_->captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }

    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    std::unique_ptr<APP> app_;
    std::vector<QPointer<W_ZAKL>> windows_;

private:
    ShellRozsirenia savedShell_;
    std::optional<PenazeAkoUlozene> sumy_;
    std::optional<SuctyAkoUlozene> sucty_;
};

// The same office with a cost centre ("Stredisko" 3): the year's document tables carry the
// centre in their name. Base is the register fixture or one built on it.
template <class Base = RegisterWindowFixture>
class CostCentreFixture : public Base {
protected:
    officedata::YearNames officeNames() const override
    {
        return officedata::YearNames::forYear(officedata::YearNames::currentYear(), QStringLiteral("3"));
    }
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('Stredisko', '3', 'Stredisko')"));
    }
};
