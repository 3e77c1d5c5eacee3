// The record commands "Nová", "Zmena" ("Zobraz") and "Kópia" and the register's side of
// the edit-window protocol, with a form class of the test's own registered in place of
// the document forms: it does at its creation what every form does (asks the mode, loads
// the row) and records what the register handed over.

#include "core/Agendy.h"
#include "register/ZaklOknoZaznam.h"
#include "zaznam_fixture.h"

#include <QMdiSubWindow>

namespace {

using gui::Answer;

// Keeps what it was given, so a test can look at it long after the command has returned. It shares
// ownership of the protocol and of the row: the protocol still answers after the register window
// is gone, and the row can still be read although the register has closed it.
class SKUSOBNYFORMULAR : public gui::Window
{
public:
    SKUSOBNYFORMULAR(QWidget *owner, const QString &trieda, std::shared_ptr<ZaklProtokol> reg,
                     gui::DataServer *server, std::shared_ptr<sql::Select> row)
        : gui::Window(owner, trieda, {200, 100}), reg(std::move(reg)), server(server), row(std::move(row))
    {
        // The parameter reg hides the member of the same name and is empty after the move, so the
        // work is done in a method of its own, where reg means the member.
        POSTINIT();
    }
    void POSTINIT()
    {
        // The mode decides what happens with the row: an empty one brings up a message box, which
        // the tests that expect no boxes would notice; "novy" leaves cislo invalid; another mode
        // takes CISLO from the row, if one was handed over.
        mode = reg->ZISTICIJENOVY();
        if (mode.isEmpty())
            OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Neznámy stav"));
        else if (mode != u"novy" && row)
            cislo = row->value(QStringLiteral("CISLO"));
    }
    // What the forms do after a save: the budget-line reset (all but the ten-line order
    // form), then the refresh on the saved key, or without a position after a failure.
    void poUlozeni(const QString &vysledok, bool resetCmb)
    {
        // The comparison ignores case, so "bad" counts as well, and it comes before both calls: a
        // refused save neither resets the budget line nor refreshes.
        if (vysledok.toUpper() == u"BAD")
            return;
        if (resetCmb)
            reg->NASTAVVSETKYCMB();
        // An empty key goes on as an invalid QVariant, not as an empty string, so "no position"
        // can be told from a key.
        reg->METREFRES(vysledok.isEmpty() ? QVariant() : QVariant(vysledok));
    }

    std::shared_ptr<ZaklProtokol> reg;
    gui::DataServer *server;
    std::shared_ptr<sql::Select> row;
    QString mode;
    QVariant cislo;
};

class RecordCommandsTest : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        for (const char *t : {"W_OBJEDNAVKY", "W_OBJEDNAVKY15", "W_DODZMLUVY", "W_ROZNE", "W_PLATOBNE"})
            registruj(QString::fromLatin1(t));
    }
    void registruj(const QString &trieda)
    {
        // The factory runs when a command opens a form, after registruj has returned, so trieda is
        // captured by value.
        registrujFormular(trieda, [this, trieda](QWidget *owner, std::shared_ptr<ZaklProtokol> reg,
                                                 gui::DataServer *server, std::shared_ptr<sql::Select> row) {
            owners.push_back(owner);
            auto *f = new SKUSOBNYFORMULAR(owner, trieda, std::move(reg), server, std::move(row));
            formy.push_back(f);
            return f;
        });
    }
    SKUSOBNYFORMULAR *posledny() const { return formy.empty() ? nullptr : formy.back().data(); }

    // A destroyed form turns its entry null but does not remove it, so size() counts the forms
    // opened since the last clear(), not the ones still alive.
    std::vector<QPointer<SKUSOBNYFORMULAR>> formy;
    std::vector<QWidget *> owners;
};

// Needs neither window nor database and so no fixture; the office name is global, though, and has
// to be emptied at the end for the tests that follow.
TEST(RecordFormClassTest, FormClassByAgendaAndInstallation)
{
    struct Case {
        const char *agenda, *office, *trieda;
    };
    // Case and outer blanks of the agenda do not matter: " Objednavky " finds the order form. Of
    // these pairs only orders at Harvino give the fifteen-line form; contracts there keep theirs.
    // An unknown or empty agenda gives an empty class name.
    const Case cases[] = {
        {"objednavky", "", "W_OBJEDNAVKY"},     {" Objednavky ", "Lomnava", "W_OBJEDNAVKY"},
        {"objednavky", "Harvino", "W_OBJEDNAVKY15"}, {"dod_zmluvy", "Harvino", "W_DODZMLUVY"},
        {"rozne", "", "W_ROZNE"},               {"platobne", "", "W_PLATOBNE"},
        {"finkontrola", "", ""},                {"", "", ""},
    };
    for (const Case &c : cases) {
        G_OFFICE_NAME = QString::fromUtf8(c.office);
        EXPECT_EQ(triedaFormulara(QString::fromUtf8(c.agenda)), QString::fromUtf8(c.trieda)) << c.agenda << c.office;
    }
    G_OFFICE_NAME.clear();
}

TEST_F(RecordCommandsTest, NewOpensTheAgendasFormInModeNovy)
{
    for (const Agenda &a : agendy) {
        SCOPED_TRACE(a.tabulka);
        G_AGENDA_TABLE = QString::fromLatin1(a.tabulka);
        zaznamNovy(okno_->reg());
        SKUSOBNYFORMULAR *f = posledny();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->name(), triedaFormulara(G_AGENDA_TABLE));
        EXPECT_EQ(f->mode, QStringLiteral("novy"));
        EXPECT_EQ(G_RECORD_ACTION, QStringLiteral("novy"));
        EXPECT_FALSE(f->row);
        EXPECT_EQ(f->server, nullptr);
        // The form belongs to the shell and not to the register window, so it can outlive the
        // register when that is closed.
        EXPECT_EQ(owners.back(), G_SHELL.data());
        EXPECT_EQ(f->reg->oknoRegistra(), okno_.data());
        EXPECT_FALSE(f->reg->ZISTICIJERBVYMAZANE());
        EXPECT_TRUE(f->reg->mozeZapisovat());
        ASSERT_TRUE(f->mdiFrame());
        EXPECT_TRUE(f->mdiFrame()->isMaximized());
    }
    EXPECT_EQ(formy.size(), 4u);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(RecordCommandsTest, ChangeAndCopyHandTheSelectedRowOver)
{
    ASSERT_TRUE(okno_->naCislo(3));
    zaznamZmena(okno_->reg());
    SKUSOBNYFORMULAR *f = posledny();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mode, QStringLiteral("zmena"));
    EXPECT_EQ(f->cislo.toInt(), 3);
    ASSERT_TRUE(f->row);
    // Closed by the register once the form was shown, and still readable for the form's
    // save, which takes the key from it.
    EXPECT_TRUE(f->row->isClosed());
    EXPECT_EQ(f->row->value(QStringLiteral("TMST")).toString(), okno_->tmstCisla(3));
    EXPECT_EQ(f->row->value(QStringLiteral("PRIEZVISKO")).toString(), QStringLiteral("Čistota obcí s.r.o."));
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    ASSERT_TRUE(okno_->naCislo(4));
    // With No the count of forms stays at one, yet the action is already "kopia": the copy sets it
    // before it asks.
    presenter_.answer(Answer::No);
    zaznamKopia(okno_->reg());
    EXPECT_EQ(formy.size(), 1u);
    EXPECT_EQ(G_RECORD_ACTION, QStringLiteral("kopia"));
    presenter_.answer(Answer::Yes);
    zaznamKopia(okno_->reg());
    ASSERT_EQ(formy.size(), 2u);
    EXPECT_EQ(posledny()->mode, QStringLiteral("kopia"));
    EXPECT_EQ(posledny()->cislo.toInt(), 4);
    EXPECT_EQ(presenter_.captionsAndTexts(),
              (std::vector<QString>{QStringLiteral("Kópia objednávky: Chceš naozaj vytvoriť kópiu objednávky 4 ?"),
                                    QStringLiteral("Kópia objednávky: Chceš naozaj vytvoriť kópiu objednávky 4 ?")}));
}

TEST_F(RecordCommandsTest, TheDeletedViewHandsOverTheRowOfTheDeleteTable)
{
    // Puts order 3 into the delete table; the next statement changes the name there only, so
    // PRIEZVISKO shows from which of the two tables a row was read.
    exec(presun(QStringLiteral("objednavky"), tabulka() + QStringLiteral("_delete"), tabulka(), QStringLiteral("cislo=3")));
    exec(QStringLiteral("update ") + tabulka() + QStringLiteral("_delete set priezvisko='z výmazu'"));
    (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(true);
    okno_->refresh();
    ASSERT_TRUE(okno_->naCislo(3));

    zaznamZmena(okno_->reg());
    ASSERT_TRUE(posledny());
    EXPECT_EQ(posledny()->row->value(QStringLiteral("PRIEZVISKO")).toString(), QStringLiteral("z výmazu"));
    EXPECT_TRUE(posledny()->reg->ZISTICIJERBVYMAZANE());
    EXPECT_FALSE(posledny()->reg->mozeZapisovat());

    presenter_.answer(Answer::Yes);
    zaznamKopia(okno_->reg());
    ASSERT_EQ(formy.size(), 2u);
    EXPECT_EQ(posledny()->row->value(QStringLiteral("PRIEZVISKO")).toString(), QStringLiteral("z výmazu"));
    // A copy is written as a new live order: its form may save, a change of the deleted row not.
    EXPECT_TRUE(posledny()->reg->mozeZapisovat());
    EXPECT_FALSE(formy[0]->reg->mozeZapisovat());

    // Leaving the deleted view does not change what an open form was given.
    (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(false);
    EXPECT_TRUE(formy[0]->reg->ZISTICIJERBVYMAZANE());
}

TEST_F(RecordCommandsTest, AnOpenFormKeepsTheModeItWasOpenedWith)
{
    ASSERT_TRUE(okno_->naCislo(2));
    zaznamZmena(okno_->reg());
    // The earlier forms stay open, so the global action ends with the last command while each
    // form's protocol has to remember its own.
    zaznamNovy(okno_->reg());
    presenter_.answer(Answer::Yes);
    zaznamKopia(okno_->reg());
    ASSERT_EQ(formy.size(), 3u);
    EXPECT_EQ(G_RECORD_ACTION, QStringLiteral("kopia"));
    EXPECT_EQ(ZISTICIJENOVY(), QStringLiteral("kopia"));
    // Asked again at OK, each form still gets its own mode.
    EXPECT_EQ(formy[0]->reg->ZISTICIJENOVY(), QStringLiteral("zmena"));
    EXPECT_EQ(formy[1]->reg->ZISTICIJENOVY(), QStringLiteral("novy"));
    EXPECT_EQ(formy[2]->reg->ZISTICIJENOVY(), QStringLiteral("kopia"));
}

TEST_F(RecordCommandsTest, ASaveRefreshesTheRegisterWhileItIsOpen)
{
    // The register stands on order 2 while the saved key is that of order 5, so a refresh that
    // ignored the key would be noticed.
    ASSERT_TRUE(okno_->naCislo(2));
    zaznamZmena(okno_->reg());
    SKUSOBNYFORMULAR *f = posledny();
    ASSERT_TRUE(f);
    const QString key = okno_->tmstCisla(5);

    f->poUlozeni(QStringLiteral("bad"), true); // the budget check refused: no call
    EXPECT_TRUE(okno_->pozicie.empty());
    EXPECT_EQ(okno_->resetyCmb, 0);

    f->poUlozeni(key, false); // the ten-line order form keeps the budget-line filter
    ASSERT_EQ(okno_->pozicie.size(), 1u);
    EXPECT_EQ(okno_->pozicie[0].toString(), key);
    EXPECT_EQ(okno_->zoznam->fieldValue(QStringLiteral("CISLO")).toInt(), 5);
    EXPECT_EQ(okno_->resetyCmb, 0);

    f->poUlozeni(QString(), true); // a failed save: refresh without a position
    ASSERT_EQ(okno_->pozicie.size(), 2u);
    EXPECT_FALSE(okno_->pozicie[1].isValid());
    EXPECT_EQ(okno_->resetyCmb, 1);

    // The register window closed meanwhile: the form's calls reach nothing.
    delete okno_.data();
    // The form keeps the protocol alive, which has to answer null for a deleted window; its two
    // calls must then pass without a message box.
    EXPECT_EQ(f->reg->oknoRegistra(), nullptr);
    f->poUlozeni(key, true);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(RecordCommandsTest, AtHarvinoEveryOrderCommandOpensTheFifteenLineForm)
{
    G_OFFICE_NAME = QStringLiteral("Harvino");
    ASSERT_TRUE(okno_->naCislo(1));
    zaznamNovy(okno_->reg());
    zaznamZmena(okno_->reg());
    presenter_.answer(Answer::Yes);
    zaznamKopia(okno_->reg());
    ASSERT_EQ(formy.size(), 3u);
    for (const auto &f : formy)
        EXPECT_EQ(f->name(), QStringLiteral("W_OBJEDNAVKY15"));
}

TEST_F(RecordCommandsTest, AnOlderWorkingYearAsksBeforeANewRecord)
{
    G_YEAR = QString::number(QDate::currentDate().year() - 1);
    const QString otazka = QStringLiteral("Upozornenie: Rok ") + G_YEAR
                           + QStringLiteral(" je menší ako aktuálny rok - nová objednávka je blokovaná\r\n"
                                            "Chceš naozaj novú objednávku ?");
    for (const char *a : {"objednavky", "platobne"}) {
        SCOPED_TRACE(a);
        G_AGENDA_TABLE = QString::fromLatin1(a);
        G_RECORD_ACTION.clear();
        presenter_.clear();
        formy.clear();
        presenter_.answer(Answer::No);
        zaznamNovy(okno_->reg());
        EXPECT_TRUE(formy.empty());
        // Here the question comes before the action is set, the reverse of the copy: after No the
        // action is still empty.
        EXPECT_EQ(G_RECORD_ACTION, QString());
        presenter_.answer(Answer::Yes);
        zaznamNovy(okno_->reg());
        ASSERT_EQ(formy.size(), 1u);
        EXPECT_EQ(formy[0]->mode, QStringLiteral("novy"));
        EXPECT_EQ(presenter_.captionsAndTexts(), (std::vector<QString>{otazka, otazka}));
    }
}

TEST_F(RecordCommandsTest, RefusalsOpenNothing)
{
    struct Case {
        const char *name;
        std::function<void()> setup;
        void (*command)(const ZaklRegister &);
        std::vector<QString> expected;
        // The action expected to remain after the refusal. It shows how far the command got: an
        // empty one means it was refused before setting it.
        const char *action;
    };
    const QString bezRiadku = QStringLiteral("Upozornenie: Neoznačená položka");
    const QString lenCitanie = QStringLiteral("Upozornenie: Používateľ má právo len na čítanie - zápis je blokovaný");
    // The cases share one database, and the orders deleted in the first stay deleted in the later
    // ones. The last case, a copy by a read-only user, therefore has no order to copy either, yet
    // expects only the read-only message: that check comes before the one for a row.
    const std::vector<Case> cases = {
        {"change without a row", [this] { exec(QStringLiteral("delete from ") + tabulka()); }, zaznamZmena,
         {bezRiadku}, "zmena"},
        {"copy without a row", [this] { exec(QStringLiteral("delete from ") + tabulka()); }, zaznamKopia,
         {bezRiadku}, "kopia"},
        {"new in an unknown agenda", [] { G_AGENDA_TABLE = QStringLiteral("finkontrola"); }, zaznamNovy,
         {QStringLiteral("UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať.")}, "novy"},
        {"copy of a contract",
         [this] {
             // The contract gives the copy a row to work on; without it the refusal could come
             // from the missing row instead of the agenda.
             G_AGENDA_TABLE = QStringLiteral("dod_zmluvy");
             exec(QStringLiteral("insert into dod_zmluvy") + year()
                  + QStringLiteral(" (tmst, cislo) values ('01 Feb 2026 10:00:00:001', 'Z-1')"));
         },
         zaznamKopia, {QStringLiteral("UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať.")}, "kopia"},
        {"form not in this build", [] { registrujFormular(QStringLiteral("W_OBJEDNAVKY"), {}); }, zaznamNovy,
         {QStringLiteral("Upozornenie: Funkcia Formulár dokladu nie je v tejto verzii programu k dispozícii.")}, "novy"},
        {"new by a read-only user", [] { G_READ_ONLY_USER = true; }, zaznamNovy, {lenCitanie}, ""},
        {"copy by a read-only user", [] { G_READ_ONLY_USER = true; }, zaznamKopia, {lenCitanie}, "kopia"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_READ_ONLY_USER = false;
        G_RECORD_ACTION.clear();
        // Puts the form back in each round, because one of the cases registers an empty factory
        // under this name.
        registruj(QStringLiteral("W_OBJEDNAVKY"));
        c.setup();
        // The list has to be read again after the setup, and the boxes are emptied after that, so
        // that only what the command itself shows is compared.
        okno_->refresh();
        presenter_.clear();
        formy.clear();
        c.command(okno_->reg());
        EXPECT_TRUE(formy.empty());
        EXPECT_EQ(presenter_.captionsAndTexts(), c.expected) << boxes(presenter_);
        EXPECT_EQ(G_RECORD_ACTION, QString::fromLatin1(c.action));
    }
}

TEST_F(RecordCommandsTest, AReadOnlyUserSeesARecordWithoutSaving)
{
    // This user is refused new records and copies, but a change still opens the form; the protocol
    // then tells it that it may not save.
    G_READ_ONLY_USER = true;
    ASSERT_TRUE(okno_->naCislo(1));
    zaznamZmena(okno_->reg());
    ASSERT_TRUE(posledny());
    EXPECT_EQ(posledny()->mode, QStringLiteral("zmena"));
    EXPECT_FALSE(posledny()->reg->mozeZapisovat());
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

} // namespace
