// A box a clerk reads when something fails says in the system's own words what was not
// done: no statement, table, column or routine of the program reaches it (a failed
// statement goes to the SQL trace, where the administrator looks for it).

#include "register_window_fixture.h"

#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "orders/DokladoveOkno.h"
#include "register/ZaklOknoZaznam.h"

#include <QRegularExpression>

#include <functional>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// What in a box's caption or text reads as the program's insides: a statement, a table of
// the database or a file of its tables, a routine's call or a name put together as the
// program names things (with underscores, or words run together in capitals).
QStringList technicalParts(const QString &text)
{
    static const QRegularExpression parts[] = {
        QRegularExpression(QStringLiteral("\\b(select|insert|update|delete)\\b.*\\b(from|into|set|where)\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\bdbo\\.\\w+|\\w+\\.dbf\\b"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\w+\\(\\s*\\)")),
        QRegularExpression(QStringLiteral("\\b[A-Za-z]+_[A-Za-z_]+\\b")),
        QRegularExpression(QStringLiteral("\\b[A-Z]+[a-z]+[A-Z][A-Za-z]*\\b")),
    };
    QStringList found;
    for (const QRegularExpression &p : parts)
        for (auto it = p.globalMatch(text); it.hasNext();)
            found << it.next().captured();
    return found;
}

class ClerkTextsTest : public RegisterWindowFixture
{};

} // namespace

TEST_F(ClerkTextsTest, NoFailureBoxNamesAStatementATableOrARoutine)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr) << boxes();
    struct Case
    {
        const char *route;
        std::function<void()> fail;
        const char *box; // the box the route ends with, "caption: text"
    };
    const std::vector<Case> cases = {
        {"a value read from a table the database lacks",
         [] { SELECTVALUENUMERIC(QStringLiteral("nosuchtable"), QStringLiteral("cislo"), QString()); },
         "Chyba pri čítaní: Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené."},
        {"a new document's number the database does not give",
         [] {
             dalsieCisloDokladu(*G_READ_CONNECTION, QStringLiteral("select maxcislo=max(cislo) from nosuchtable"));
         },
         "Chyba: Číslo nového dokladu sa nepodarilo zistiť."},
        {"the register's budget list of a kind it does not know",
         [w] { w->NAPLNCMBROZP(QStringLiteral("nosuchkind")); },
         "Upozornenie: Zoznam rozpočtu sa nedá naplniť: neznámy druh zoznamu."},
        {"an empty write", [] { G_SHELL->STMTEXEC(QStringLiteral("   ")); },
         "Chyba pri zápise: Do databázy nie je čo zapísať; nič nebolo zapísané."},
        {"a new record in a register of a kind the command does not handle",
         [w] {
             ZaklRegister reg = zaklRegisterZOkna(*w);
             reg.menoAgendy = [] { return QStringLiteral("finkontrola"); };
             zaznamNovy(reg);
         },
         "UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        presenter_->clear();
        c.fail();
        const std::vector<QString> shown = presenter_->captionsAndTexts();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), QString::fromUtf8(c.box));
        EXPECT_EQ(technicalParts(shown.back()), QStringList());
    }
    // What the test looks for is what the boxes showed before.
    EXPECT_FALSE(technicalParts(QStringLiteral("RunWord_DMSSQL: WS_ZapisDoDMS - Chyba pri zápise do DMS")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("NaplnCmbRozp( ): Neznáma činnosť")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("Chyba: select maxcislo=max(cislo) from objednavky_2026")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("SelectValueNumeric-zadaná tabuľka neexistuje")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("StmtExec: Nulové stmt")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("PAR_FK.dbf: Chyba pri otvorení")).isEmpty());
    EXPECT_FALSE(technicalParts(QStringLiteral("Platba TRANS_RO sa nenašla")).isEmpty());
}
