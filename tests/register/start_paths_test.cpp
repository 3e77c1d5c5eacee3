// The demo office exactly as make-demo creates it, started both ways its README gives: with
// uziv.ini, and without it through the login dialog and objednavky.ini. Both starts check
// money alike: the same accounting control, and the same overdrawing order refused.

#include "budget/FinKontrola.h"
#include "budget/KontextPenazi.h"
#include "budget/W_CerpRozp.h"
#include "documents/W_Rozne.h"
#include "printing/ZaklOknoTlac.h"
#include "publication/DMS.h"
#include "reconciliation/PrikazyKontrol.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "officedata.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"
#include "support/made_demo_office.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What one start gave: its accounting control, the notices of the start, and what the
// budget check said of the order.
struct Start {
    bool kontrola = false;
    QStringList boxy;
    bool ulozena = true;
    bool zakaz = false;
    double kDispozicii = 0;
    int objednavok = 0;
};

class DemoOfficeStart : public MadeDemoOffice {
protected:
    void TearDown() override
    {
        app_.reset();
        MadeDemoOffice::TearDown();
    }

    // The clerk REFERENT starts the program (through uziv.ini, or through the dialog),
    // opens the orders register and saves a new order of the amount on the line of
    // material for cultural events (633006 of centre 0400).
    Start spusti(bool uziv, const QString &suma)
    {
        Start s;
        const QString uzivIni = QDir(dir_.path()).filePath(QStringLiteral("uziv.ini"));
        QFile::remove(uzivIni);
        if (uziv) {
            QFile f(uzivIni);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("REFERENT            referent\r\n");
        }
        gui::testing::TestPresenter presenter;
        if (!uziv)
            presenter.onDialog([](gui::DialogWindow &d) {
                EXPECT_EQ(d.caption(), QStringLiteral("Prihlásenie"));
                gui::testing::type(*gui::testing::find(d, QStringLiteral("KOD")), QStringLiteral("REFERENT"));
                gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), QStringLiteral("referent"));
                gui::testing::click(*gui::testing::find(d, QStringLiteral("OK")));
            });
        app_ = std::make_unique<APP>();
        EXPECT_TRUE(app_->spustenie());
        s.kontrola = G_ACCOUNTING_CONTROL;
        for (const QString &b : presenter.captionsAndTexts())
            s.boxy << b;
        EXPECT_EQ(G_USER_CODE.trimmed(), QStringLiteral("REFERENT"));

        G_SHELL->_OBJEDNÁVKY();
        auto *w = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
        EXPECT_NE(w, nullptr);
        const QString tabulka = QStringLiteral("objednavky") + names_.suffix;
        if (w) {
            gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNNOVY")));
            W_OBJEDNAVKY *f = nullptr;
            for (QMdiSubWindow *m : G_SHELL->findChildren<QMdiSubWindow *>())
                if (auto *o = qobject_cast<W_OBJEDNAVKY *>(m->widget()); o && !o->jeZatvoreny())
                    f = o;
            EXPECT_NE(f, nullptr);
            if (f) {
                gui::testing::activate(f);
                f->PRENOSADRESY({QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."),
                                 QStringLiteral("Hlavná 45"), QStringLiteral("040 01 Košice"), QStringLiteral("P"),
                                 QStringLiteral("46123457"), QStringLiteral("SK2023456789")});
                gui::Control &combo = (*f)[QStringLiteral("CMBROZP")];
                for (int i = 0; i < combo.itemCount(); ++i)
                    if (combo.itemText(i).startsWith(QStringLiteral("633006 Materiál - kultúrne podujatia")))
                        gui::testing::choose(combo, combo.itemText(i));
                EXPECT_EQ(f->HS().toString(), QStringLiteral("0400"));
                const auto napis = [f](const char *pole, const QString &text) {
                    gui::testing::type((*f)[QLatin1String(pole)], text);
                    gui::testing::tab();
                };
                napis("PREDMET1", QStringLiteral("Kostýmy na fašiangy"));
                napis("MNOZSTVO1", QStringLiteral("1"));
                napis("MJ1", QStringLiteral("ks"));
                napis("JCENA1", suma);
                presenter.onDialog([&s](gui::DialogWindow &d) {
                    if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
                        s.kDispozicii = k->KDISPOZ().toDouble();
                });
                f->runCommand(26624);
                s.ulozena = f->jeZatvoreny();
                s.zakaz = f->LZAKAZZAPISU();
            }
        }
        sql::Select pocet(*G_READ_CONNECTION, QStringLiteral("select pocet=count(*) from ") + tabulka +
                                                  QStringLiteral(" where predmet1='Kostýmy na fašiangy'"));
        pocet.execute();
        s.objednavok = pocet.value(1).toInt();
        for (QMdiSubWindow *m : G_SHELL->findChildren<QMdiSubWindow *>())
            delete m;
        app_.reset();
        return s;
    }

    std::unique_ptr<APP> app_;
};

TEST_F(DemoOfficeStart, BothStartPathsCheckTheBudgetAlikeAndRefuseTheSameOverdrawingOrder)
{
    // The line's budget is 1,200.00: an order of 1,619.00 overdraws it whatever else it
    // carries.
    const QString suma = QStringLiteral("1619.00");
    const Start cezUziv = spusti(true, suma);
    const Start cezDialog = spusti(false, suma);

    EXPECT_TRUE(cezUziv.kontrola);
    EXPECT_EQ(cezDialog.kontrola, cezUziv.kontrola);
    // Neither start lacked the setting.
    for (const Start *s : {&cezUziv, &cezDialog})
        for (const QString &b : s->boxy)
            EXPECT_FALSE(b.contains(QStringLiteral("KontrolaUcto"))) << b.toStdString();

    for (const Start *s : {&cezUziv, &cezDialog}) {
        EXPECT_FALSE(s->ulozena);
        EXPECT_TRUE(s->zakaz);
        EXPECT_LT(s->kDispozicii, 0.0);
        EXPECT_EQ(s->objednavok, 0);
    }
    EXPECT_DOUBLE_EQ(cezDialog.kDispozicii, cezUziv.kDispozicii);
}

// What the program puts in place before its start is each later subsystem's own work: the
// reconciliation's recomputations and commands, printing's, publication's and the documents'
// buttons of the register.
TEST_F(DemoOfficeStart, TheProgramPutsEachSubsystemsWorkInPlace)
{
    const auto je = [](const auto *implementacia, const auto *ocakavana) {
        return implementacia && dynamic_cast<decltype(ocakavana)>(implementacia) != nullptr;
    };
    const PrikazyKontrol *kontroly = nullptr;
    EXPECT_TRUE(je(NaMieste<PrepocetDokladov>::aktualne(), kontroly));
    EXPECT_TRUE(je(NaMieste<PrepocetSpolocnychPlatieb>::aktualne(), kontroly));
    EXPECT_TRUE(je(NaMieste<PrepoctyZakl>::aktualne(), kontroly));
    EXPECT_TRUE(je(NaMieste<PrikazyKontrolZakl>::aktualne(), kontroly));
    EXPECT_TRUE(je(NaMieste<PrikazyRozpoctu>::aktualne(), kontroly));
    EXPECT_TRUE(je(NaMieste<PrikazyTlaceZakl>::aktualne(), static_cast<const PrikazyTlace *>(nullptr)));
    EXPECT_TRUE(je(NaMieste<PrikazyZverejneniaZakl>::aktualne(), static_cast<const PrikazyZverejnenia *>(nullptr)));
    EXPECT_TRUE(je(NaMieste<PrikazKorekcieZakl>::aktualne(), static_cast<const PrikazKorekcie *>(nullptr)));
    // A money write's context takes the recomputations in place.
    const KontextPenazi k = kontextPenazi(QStringLiteral("objednavky"));
    EXPECT_EQ(k.prepocty.dokladov, NaMieste<PrepocetDokladov>::aktualne());
    EXPECT_EQ(k.prepocty.spolocnych, NaMieste<PrepocetSpolocnychPlatieb>::aktualne());
}

TEST_F(DemoOfficeStart, ObjednavkyIniLackingTheSettingTakesTheOfficesAndSaysSo)
{
    // An objednavky.ini of an older workstation, without the key.
    const QString ini = QDir(dir_.path()).filePath(QStringLiteral("objednavky.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    text.remove(QStringLiteral("KontrolaUcto=ano\n"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();

    const Start cezDialog = spusti(false, QStringLiteral("1619.00"));
    EXPECT_TRUE(cezDialog.kontrola);
    EXPECT_TRUE(cezDialog.boxy.contains(
        QStringLiteral("Upozornenie: Nastavenie KontrolaUcto chýba v objednavky.ini, platí hodnota z parametrov programu: ano.")))
        << cezDialog.boxy.join(u'\n').toStdString();
    EXPECT_TRUE(cezDialog.zakaz);
    EXPECT_EQ(cezDialog.objednavok, 0);
}

} // namespace
