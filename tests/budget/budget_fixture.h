#pragma once

// The demo office with accounting control on and a few more rows than the demo has
// (postings in every state, accounting documents of the social-benefit accounts, contracts,
// vouchers, miscellaneous documents, orders on the non-budget line and in another month),
// started as a given user; and a model of the budget work table computed in C++ from the
// raw rows of the accounting and document tables.

#include "core/Shell.h"
#include "platform/gui/testing.h"
#include "support/office_fixture.h"
#include "support/stored_sums.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class APP;

namespace budgettest {

// One budget line as the work table holds it.
struct Riadok {
    QString hs, ucet, popis, od, sk, tr, pt, pol, zdroj, kodeu;
    double rozpocet = 0, cerpanie = 0, objednavky = 0, zmluvy = 0, platobne = 0, rozne = 0;
    bool cerpanieNull = false;
    // The 32-character budget key pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu, upper-cased.
    QString kluc() const;
    // One readable line: key, description and the six amounts.
    QString text() const;
};

// What to model: the restriction (centre codes; empty for none), and which of the
// operations have run after the refill.
struct Model {
    QStringList strediska;
    bool cerpanie = true;   // the drawing ran after the refill
    bool zavazky = false;   // the committed sums of all four kinds ran
    bool cerpanie1105 = false;
    int mesiac = 0;         // the provisional budget's month for the committed sums; 0 annual
};

// Pads a code on the right to its width (the column's fixed width).
QString pad(const QString &text, int width);

} // namespace budgettest

class BudgetFixture : public DemoOfficeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as the user of the demo office (uziv.ini with the user's code and
    // password); the login loads the user's rights and restriction. False when start-up
    // failed.
    bool start(const QString &user);
    // Accounting control off for the next start.
    void bezKontroly();

    // The rows of a work table, and of the model.
    QList<budgettest::Riadok> pracovna(const QString &table);
    QList<budgettest::Riadok> model(const budgettest::Model &m);
    // Compares the two line by line; the differences are reported to the test.
    void porovnaj(const QList<budgettest::Riadok> &actual, const QList<budgettest::Riadok> &expected);

    // The current month of the run and another month.
    int mesiac() const { return QDate::currentDate().month(); }
    int inyMesiac() const { return mesiac() % 12 + 1; }

    std::unique_ptr<APP> app_;

private:
    ShellRozsirenia savedShell_;
    // The budget check counts the sums as these tests stored them.
    std::optional<PenazeAkoUlozene> sumy_;
};

// BudgetFixture for the tests of the budget windows: the field formats registered and a test
// presenter that answers the boxes of start-up and of the windows (a test may put its own in
// front of it).
class BudgetWindowFixture : public BudgetFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<gui::testing::TestPresenter> presenter_;
};

// The boxes the presenter showed, caption and text, one a line (for a failure's message).
std::string boxes(const gui::testing::TestPresenter &p);
// Chooses the list's line that begins with the text, as a user picks it; a failure of the
// test when no line does.
void vyber(gui::Control &list, const QString &begin);
// The budget line a document form has chosen, as the budget check reads it: its codes in the
// key's order pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu (a missing one is empty).
void nastavVybranyRiadok(const QStringList &kody);
