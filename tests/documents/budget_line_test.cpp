// The budget line of a contract, a miscellaneous document and a voucher, through the real
// forms: an office without accounting control lists and saves its lines, a change of a
// document whose line has left the budget keeps the description it was stored with, and a
// change of a document another workstation deleted meanwhile is not reported as saved.

#include "misc_fixture.h"

#include "core/Agendy.h"

#include "document_forms.h"

#include <vector>

namespace {

const QString STARY = QStringLiteral("07 Mar 2026 09:00:00:000");

class BudgetLineTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        if (HasFatalFailure())
            return;
        registrujDodZmluvy();
    }

    gui::DataWindow *formular() { return otvorenyDoklad(shell_.get()); }

    // A stored document of the agenda on a line of centre 0100 whose item 637999 the
    // budget does not hold (any more), with the description it was stored with.
    void ulozMimoRozpoctu(const QString &agenda)
    {
        exec(QStringLiteral("insert into ") + agenda + year() +
             QStringLiteral(" (tmst, cislo, priezvisko, rodcis, ico_rc, datvystav, predmet, pol, od, sk, tr, pt, hs, ucet, "
                            "zdroj, kodeu, p_dan, uhrfakt, sumafakt, zvysp_dan, korekcia, cmbRozp) values (") +
             sql::quote(STARY) + QStringLiteral(",'P7','Kancelária Plus s.r.o.','1','46123457','07.03.2026','Servis',") +
             QStringLiteral("'637999','01','1','1','6','0100','501000','41','1.1',80,0,0,80,0,'Starý popis riadku')"));
    }
};

// Every agenda of core/Agendy.h but the orders, whose form has tests of its own.
std::vector<const char *> ineAkoObjednavky()
{
    std::vector<const char *> stems;
    for (const Agenda &a : agendy)
        if (a.miesto != MiestoAgendy::Objednavky)
            stems.push_back(a.tabulka);
    return stems;
}

TEST_F(BudgetLineTest, WithoutAccountingControlEveryFormListsTheBudgetAndSaves)
{
    // Start-up without accounting control makes no work table for the user.
    G_ACCOUNTING_CONTROL = false;
    G_BUDGET_HELPER_TABLE = menoPomrozpocet(QStringLiteral("REFERENT"), QTime::currentTime());
    for (const char *a : ineAkoObjednavky()) {
        const QString agenda = QLatin1String(a);
        SCOPED_TRACE(a);
        presenter_->clear();
        refreshes.clear();
        agenda_ = agenda;
        zaznamNovy(reg());
        gui::DataWindow *f = formular();
        ASSERT_NE(f, nullptr);
        const QString line = riadokRozpoctu(f, QStringLiteral("633006 Všeobecný materiál "));
        ASSERT_FALSE(line.isEmpty()) << presenter_->captionsAndTexts().size();
        prenesDodavatela(f, DODAVATEL);
        gui::testing::choose((*f)[QStringLiteral("CMBROZP")], line);
        if (agenda != u"platobne")
            napisDo(f, "CISLO", QStringLiteral("D-1"));
        napisDo(f, "DATVYSTAV", QStringLiteral("09.03.2026"));
        napisDo(f, "PREDMET", QStringLiteral("Kancelársky papier"));
        napisDo(f, "P_DAN", QStringLiteral("120"));
        f->runCommand(26624);
        EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->boxes().front().text.toStdString();
        ASSERT_TRUE(jeZatvoreny(f));
        ASSERT_EQ(refreshes.size(), 1u);
        const QString key = refreshes[0].toString();
        expectRow(agenda, key,
                  {{"pol", "633006"}, {"od", "01"}, {"hs", "0100"}, {"p_dan", 120.0}});
        EXPECT_EQ(col(agenda, QStringLiteral("cmbRozp"), key).toString().trimmed(), QStringLiteral("Všeobecný materiál"));
    }
}

TEST_F(BudgetLineTest, AChangeKeepsTheDescriptionOfALineThatLeftTheBudget)
{
    for (const bool kontrola : {false, true}) {
        G_ACCOUNTING_CONTROL = kontrola;
        for (const char *a : ineAkoObjednavky()) {
            const QString agenda = QLatin1String(a);
            SCOPED_TRACE(std::string(a) + (kontrola ? " with accounting control" : " without"));
            exec(QStringLiteral("delete from ") + agenda + year());
            ulozMimoRozpoctu(agenda);
            presenter_->clear();
            refreshes.clear();
            positionOn(agenda, STARY);
            zaznamZmena(reg());
            gui::DataWindow *f = formular();
            ASSERT_NE(f, nullptr);
            // The lookup says the line is gone; the form still shows what the document says.
            ASSERT_FALSE(presenter_->boxes().empty());
            EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("Neexistuje v ")));
            EXPECT_TRUE((*f)[QStringLiteral("CMBROZP")].text().startsWith(QStringLiteral("637999 Starý popis riadku ")));
            napisDo(f, "POZN", QStringLiteral("Doplnené"));
            // A change that adds nothing to a line outside the budget passes: with accounting
            // control the check says the line is not in the budget; without it nothing is
            // checked.
            presenter_->clear();
            f->runCommand(26624);
            ASSERT_TRUE(jeZatvoreny(f));
            if (kontrola) {
                ASSERT_FALSE(presenter_->boxes().empty());
                EXPECT_EQ(presenter_->boxes().back().caption, QStringLiteral("Kontrola v rozpočte"));
                EXPECT_TRUE(presenter_->boxes().back().text.contains(QStringLiteral("nezaťažuje viac ako doteraz")))
                    << presenter_->boxes().back().text.toStdString();
            }
            EXPECT_EQ(col(agenda, QStringLiteral("pozn"), STARY).toString().trimmed(), QStringLiteral("Doplnené"));
            EXPECT_EQ(col(agenda, QStringLiteral("cmbRozp"), STARY).toString().trimmed(),
                      QStringLiteral("Starý popis riadku"));
        }
    }
}

TEST_F(BudgetLineTest, AChangeOfADocumentDeletedMeanwhileIsNotReportedSaved)
{
    const struct {
        const char *agenda;
        const char *message;
    } cases[] = {
        {"dod_zmluvy", "Zmluva už neexistuje, medzitým ju vymazal iný používateľ - zmena nie je zapísaná"},
        {"rozne", "Doklad už neexistuje, medzitým ho vymazal iný používateľ - zmena nie je zapísaná"},
        {"platobne", "Poukaz už neexistuje, medzitým ho vymazal iný používateľ - zmena nie je zapísaná"},
    };
    for (const auto &c : cases) {
        const QString agenda = QLatin1String(c.agenda);
        SCOPED_TRACE(c.agenda);
        exec(QStringLiteral("delete from ") + agenda + year());
        ulozMimoRozpoctu(agenda);
        positionOn(agenda, STARY);
        zaznamZmena(reg());
        gui::DataWindow *f = formular();
        ASSERT_NE(f, nullptr);
        presenter_->clear();
        refreshes.clear();
        // Another workstation deletes the document while this one edits it.
        exec(QStringLiteral("delete from ") + agenda + year());
        napisDo(f, "POZN", QStringLiteral("Zmena"));
        f->runCommand(26624);
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(presenter_->boxes()[0].text, QString::fromUtf8(c.message));
        EXPECT_FALSE(jeZatvoreny(f));
        EXPECT_TRUE(refreshes.empty());
        EXPECT_EQ(count(agenda + year()), 0);
        // What was typed is still there, and leaving still asks.
        EXPECT_EQ((*f)[QStringLiteral("POZN")].text(), QStringLiteral("Zmena"));
        presenter_->answer(gui::Answer::Yes);
        f->runCommand(26623);
        EXPECT_TRUE(jeZatvoreny(f));
        EXPECT_EQ(presenter_->boxes().size(), 2u);
    }
}

} // namespace
