// The login at start-up: the three ways in (uziv.ini, objednavky.ini, the dialog), right
// and wrong passwords, the limited tries that end the program, and the stored form of the
// password.

#include "admin_fixture.h"

#include "platform/gui/control.h"

#include <QLineEdit>

namespace {

using gui::testing::TestPresenter;

class LoginTest : public AdminFixture {};

TEST_F(LoginTest, UzivIniWithTheRightPasswordLogsInWithoutADialog)
{
    TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_EQ(presenter.dialogsRun(), 0);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    EXPECT_EQ(G_USER_CODE, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(G_LOGGED_USER, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(G_USER_NAME, QStringLiteral("Mária Kováčová"));
    EXPECT_TRUE(G_PRIVILEGED_USER);
    // The password of uziv.ini is not kept once it was checked.
    EXPECT_TRUE(g_userPassword.isEmpty());
    EXPECT_TRUE(app().shell()->windowTitle().endsWith(QStringLiteral("  SPRAVCA")));
}

TEST_F(LoginTest, UzivIniWithAWrongPasswordIsRefusedAndTheDialogAsksAgain)
{
    writeUziv(QStringLiteral("REFERENT"), QStringLiteral("spravca"));
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        // The code of uziv.ini stands in the dialog; the password field hides what is typed.
        EXPECT_EQ(gui::testing::find(d, QStringLiteral("KOD"))->text(), QStringLiteral("REFERENT"));
        auto *edit = qobject_cast<QLineEdit *>(gui::testing::find(d, QStringLiteral("HESLO"))->widget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(edit->text().isEmpty());
        answerLogin(d, QString(), QStringLiteral("referent"));
    });
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_EQ(presenter.dialogsRun(), 1);
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Nesprávny kód používateľa alebo heslo."));
    EXPECT_EQ(G_USER_CODE, QStringLiteral("REFERENT"));
    EXPECT_EQ(G_USER_NAME, QStringLiteral("Peter Horváth"));
}

TEST_F(LoginTest, ObjednavkyIniGivesTheCodeAndTheDialogAsksForThePassword)
{
    useObjednavkyIni(QStringLiteral("REFERENT"));
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        EXPECT_EQ(gui::testing::find(d, QStringLiteral("KOD"))->text(), QStringLiteral("REFERENT"));
        EXPECT_EQ(d.caption(), QStringLiteral("Prihlásenie"));
        answerLogin(d, QString(), QStringLiteral("referent"));
    });
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_EQ(presenter.dialogsRun(), 1);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    EXPECT_EQ(G_USER_CODE, QStringLiteral("REFERENT"));
    EXPECT_EQ(G_LOGGED_USER, QStringLiteral("REFERENT"));
    EXPECT_EQ(G_RESTRICTION_LIST, QStringLiteral("'0300','0400'"));
}

TEST_F(LoginTest, WithoutAConfiguredCodeTheDialogTakesCodeAndPassword)
{
    useObjednavkyIni(QString());
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        EXPECT_TRUE(gui::testing::find(d, QStringLiteral("KOD"))->text().isEmpty());
        // The code is matched as the table's text columns are, without regard to case.
        answerLogin(d, QStringLiteral("referent"), QStringLiteral("referent"));
    });
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    // The code as typed; what start-up derived from the code follows it.
    EXPECT_EQ(G_USER_CODE, QStringLiteral("referent"));
    EXPECT_EQ(G_LOGGED_USER, QStringLiteral("referent"));
    EXPECT_EQ(G_BUDGET_HELPER_TABLE, QStringLiteral("##PomRozpocet_referent"));
    EXPECT_EQ(G_USER_NAME, QStringLiteral("Peter Horváth"));
    EXPECT_FALSE(G_PRIVILEGED_USER);
    EXPECT_TRUE(app().shell()->windowTitle().endsWith(QStringLiteral("  referent")));
}

TEST_F(LoginTest, ThreeRefusedTriesEndTheProgram)
{
    useObjednavkyIni(QStringLiteral("SPRAVCA"));
    TestPresenter presenter;
    // A wrong password, an unknown code, the right code with the other user's password.
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QString(), QStringLiteral("Spravca")); });
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QStringLiteral("NIKTO"), QStringLiteral("spravca")); });
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QStringLiteral("SPRAVCA"), QStringLiteral("referent")); });
    EXPECT_FALSE(start());
    EXPECT_EQ(presenter.dialogsRun(), 3);
    ASSERT_EQ(presenter.boxes().size(), 3u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter.boxes()[1].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter.boxes()[2].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter.boxes()[2].text,
              QStringLiteral("Nesprávny kód používateľa alebo heslo.\nPrihlásenie sa nepodarilo, program sa ukončí."));
    // The boxes say the same whatever was wrong, and name no password; no right was given.
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Nesprávny kód používateľa alebo heslo."));
    EXPECT_EQ(presenter.boxes()[1].text, QStringLiteral("Nesprávny kód používateľa alebo heslo."));
    EXPECT_FALSE(G_PRIVILEGED_USER);
    EXPECT_TRUE(G_USER_NAME.isEmpty());
    // Start-up went no further: no start record.
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year(),
                    QStringLiteral("akcia='Start Objednávky'")),
              0);
}

TEST_F(LoginTest, AWrongPasswordInUzivIniCountsAsTheFirstTry)
{
    writeUziv(QStringLiteral("SPRAVCA"), QStringLiteral("zle"));
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QString(), QStringLiteral("zle2")); });
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QString(), QStringLiteral("zle3")); });
    presenter.onDialog([](gui::DialogWindow &d) { answerLogin(d, QString(), QStringLiteral("spravca")); });
    EXPECT_FALSE(start());
    EXPECT_EQ(presenter.dialogsRun(), 2);
    EXPECT_EQ(presenter.boxes().size(), 3u) << boxes(presenter);
}

TEST_F(LoginTest, LeavingTheDialogEndsTheProgram)
{
    useObjednavkyIni(QStringLiteral("SPRAVCA"));
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), QStringLiteral("spravca"));
        gui::testing::click(*gui::testing::find(d, QStringLiteral("NÁVRAT")));
    });
    EXPECT_FALSE(start());
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    EXPECT_FALSE(G_PRIVILEGED_USER);
}

// An empty password gets in only where the table keeps an empty one.
TEST_F(LoginTest, AnEmptyPasswordPassesOnlyForAUserWithoutOne)
{
    addUser(QStringLiteral("BEZHESLA"), QStringLiteral("Bez Hesla"), QString());
    addUser(QStringLiteral("PRAZDNE"), QStringLiteral("Prázdne Heslo"), QStringLiteral(""));
    exec(QStringLiteral("insert into fin_kody (KOD, MENO, HESLO) values ('CISTE', 'Čisté Heslo', 'tajne')"));

    struct Case {
        const char *code;
        const char *password;
        bool in;
    } cases[] = {
        {"BEZHESLA", "", true},      // HESLO NULL: no password
        {"BEZHESLA", "x", false},    // ... and no other
        {"PRAZDNE", "", true},       // the stored form of an empty password
        {"PRAZDNE", "prazdne", false},
        {"SPRAVCA", "", false},      // a user with a password never gets in without it
        {"SPRAVCA", "spravca ", true}, // the dialog drops blanks around what is typed, as uziv.ini does
        {"CISTE", "tajne", false},   // a value not in the stored form matches nothing
        {"CISTE", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / '" + c.password + "'");
        writeUziv(QString(), QString());
        TestPresenter presenter;
        presenter.onDialog([&c](gui::DialogWindow &d) {
            answerLogin(d, QString::fromUtf8(c.code), QString::fromUtf8(c.password));
        });
        EXPECT_EQ(start(), c.in) << boxes(presenter);
        EXPECT_EQ(presenter.dialogsRun(), c.in ? 1 : 2);
        if (c.in) {
            EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
        }
    }
}

TEST_F(LoginTest, ACodeWithAnApostropheCannotChangeTheLookup)
{
    const int users = count(QStringLiteral("fin_kody"));
    useObjednavkyIni(QString());
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        answerLogin(d, QStringLiteral("x' or '1'='1"), QStringLiteral("spravca"));
    });
    presenter.onDialog([](gui::DialogWindow &d) {
        answerLogin(d, QStringLiteral("SPRAVCA'--"), QStringLiteral(""));
    });
    presenter.onDialog([](gui::DialogWindow &d) {
        gui::testing::click(*gui::testing::find(d, QStringLiteral("NÁVRAT")));
    });
    EXPECT_FALSE(start());
    // Refused as any unknown code: no SQL error, the table as it was.
    ASSERT_EQ(presenter.boxes().size(), 2u) << boxes(presenter);
    for (const auto &b : presenter.boxes())
        EXPECT_EQ(b.caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(count(QStringLiteral("fin_kody")), users);
}

TEST_F(LoginTest, AMissingUserTableEndsTheProgramWithAnError)
{
    exec(QStringLiteral("drop table fin_kody"));
    TestPresenter presenter;
    EXPECT_FALSE(start());
    ASSERT_FALSE(presenter.boxes().empty());
    EXPECT_EQ(presenter.boxes().front().caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_EQ(presenter.boxes().back().caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(presenter.boxes().back().text.contains(QStringLiteral("program sa ukončí")));
    EXPECT_EQ(presenter.dialogsRun(), 0);
}

TEST(PasswordForm, IsASaltedSlowHashAndTheOlderDigestStillFits)
{
    const QString stored = hesloTvar(QStringLiteral("SPRAVCA"), QStringLiteral("spravca"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    // Salted: the same password gives another text every time.
    EXPECT_NE(hesloTvar(QStringLiteral("SPRAVCA"), QStringLiteral("spravca")), stored);
    // The older form: the SHA-256 of the upper-cased code, ":" and the password.
    const QString older = QStringLiteral("sha256:2ac2f6a0dc692de0b67cdfd3c7f43fae822d48fc48a95958ca35659f234e5c70");
    const struct {
        const char *code;
        const char *password;
        QVariant stored;
        bool fits;
        bool old;
    } cases[] = {
        {"SPRAVCA", "spravca", stored, true, false},
        {"SPRAVCA", "SPRAVCA", stored, false, false},
        {"SPRAVCA", "", stored, false, false},
        {"Spravca", "spravca", older, true, true},
        {"SPRAVCA", "spravca", QVariant(older.toUpper() + QStringLiteral("  ")), true, true},
        // The code was part of the older form: another user's stored value does not fit.
        {"REFERENT", "spravca", older, false, false},
        {"SPRAVCA", "spravca", QStringLiteral("sha256:"), false, false},
        {"SPRAVCA", "spravca", QStringLiteral("spravca"), false, false},
        {"SPRAVCA", "", QVariant(), true, false},
    };
    for (const auto &c : cases) {
        bool old = !c.old;
        EXPECT_EQ(hesloSezhoduje(QString::fromUtf8(c.code), QString::fromUtf8(c.password), c.stored, &old), c.fits)
            << c.code << " " << c.password << " " << c.stored.toString().toStdString();
        if (c.fits) {
            EXPECT_EQ(old, c.old) << c.stored.toString().toStdString();
        }
    }
}

// A user whose password is kept in the older form logs on with it once more, and the log-on
// stores it in the new form; a wrong password changes nothing.
TEST_F(LoginTest, AnOlderPasswordDigestLogsOnAndIsStoredInTheNewForm)
{
    const QString older = QStringLiteral("sha256:2ac2f6a0dc692de0b67cdfd3c7f43fae822d48fc48a95958ca35659f234e5c70");
    ASSERT_TRUE(exec(QStringLiteral("update fin_kody set HESLO='%1' where KOD='SPRAVCA'").arg(older)));
    writeUziv(QStringLiteral("SPRAVCA"), QStringLiteral("nespravne"));
    {
        TestPresenter presenter;
        presenter.onDialog([](gui::DialogWindow &d) { gui::testing::click(*gui::testing::find(d, QStringLiteral("NÁVRAT"))); });
        start();
    }
    EXPECT_EQ(value(QStringLiteral("select HESLO from fin_kody where KOD='SPRAVCA'")).toString(), older);
    writeUziv(QStringLiteral("SPRAVCA"), QStringLiteral("spravca"));
    TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    const QVariant stored = value(QStringLiteral("select HESLO from fin_kody where KOD='SPRAVCA'"));
    EXPECT_TRUE(stored.toString().startsWith(QStringLiteral("$argon2id$"))) << stored.toString().toStdString();
    bool old = true;
    EXPECT_TRUE(hesloSezhoduje(QStringLiteral("SPRAVCA"), QStringLiteral("spravca"), stored, &old));
    EXPECT_FALSE(old);
}

} // namespace

// The keyboard alone: Enter in the code moves to the password, Enter there logs in;
// Escape is "Návrat".
TEST_F(LoginTest, EnterLogsInFromThePassword)
{
    useObjednavkyIni(QString());
    TestPresenter presenter;
    presenter.onDialog([](gui::DialogWindow &d) {
        gui::testing::type(*gui::testing::find(d, QStringLiteral("KOD")), QStringLiteral("REFERENT"));
        gui::testing::pressKeyInFocus(Qt::Key_Return);
        ASSERT_TRUE(gui::testing::find(d, QStringLiteral("HESLO"))->hasFocus());
        gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), QStringLiteral("referent"));
        gui::testing::pressKeyInFocus(Qt::Key_Return);
    });
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_EQ(G_USER_CODE, QStringLiteral("REFERENT"));
}

TEST_F(LoginTest, EscapeLeavesTheDialog)
{
    useObjednavkyIni(QStringLiteral("SPRAVCA"));
    TestPresenter escape;
    escape.onDialog([](gui::DialogWindow &d) {
        gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), QStringLiteral("spravca"));
        gui::testing::pressKeyInFocus(Qt::Key_Escape);
    });
    EXPECT_FALSE(start());
    EXPECT_EQ(escape.dialogsRun(), 1);
    EXPECT_TRUE(escape.boxes().empty()) << boxes(escape);
}
