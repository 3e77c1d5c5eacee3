// Whether a recomputation run reads before it takes the office's lock of money is the run's own
// parameter. A whole run the wrapper leaves the lock to is told so; a run made inside it (part of
// it, in its transaction) is told to take the lock first, whichever of the two reads first. A
// run inside that read before the lock would end the transaction of the run around it (the
// commit before its lock) and leave it to read under a lock it no longer needs.

#include "core/PrepocetPriZmene.h"
#include "reconciliation/Kontroly.h"
#include "platform/sql/trace.h"
#include "support/posting_rows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace moneyline;

class ReadBeforeLock : public PostingRowsFixture {};

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000");

// What the write connection does while a run is made, into `kroky`: the lock taken, a run's
// work table filled, a commit.
void sledujKroky(std::vector<std::string> &kroky)
{
    sql::setStatementTrace([&kroky](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION)
            return;
        if (kind == sql::TraceKind::Commit)
            kroky.push_back("commit");
        else if (kind == sql::TraceKind::Statement && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive))
            kroky.push_back("lock");
        else if (kind == sql::TraceKind::Statement && text.contains(QLatin1String("into #prepocet"), Qt::CaseInsensitive))
            kroky.push_back("read");
    });
}

TEST_F(ReadBeforeLock, ARunInsideARunThatReadsBeforeItsLockTakesTheLockFirstWhicheverReadsFirst)
{
    ulozDokladNa(QStringLiteral("rozne"), K1, QStringLiteral("N-91"), 500.00, QStringLiteral("0100"));
    inyProcesMusi(faktura(QStringLiteral("XP1"), QStringLiteral("N-91"), 200.00) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 200.00));

    for (const bool vnutornyPrvy : {false, true}) {
        SCOPED_TRACE(vnutornyPrvy ? "the run inside reads first" : "the run around it reads first");
        // What the write connection does while the run around is made: the lock taken, the run
        // inside filling its work table, a commit.
        std::vector<std::string> kroky;
        sledujKroky(kroky);
        std::optional<bool> predZamkomVonkajsi;
        const bool ok = [&] {
            CelyPrepocet cely;
            return prepocitajPriZmene(
                QStringLiteral("READ_BEFORE_LOCK_TEST"), {QString::number(vnutornyPrvy)},
                [&](bool predZamkom) {
                    if (!vnutornyPrvy)
                        predZamkomVonkajsi = predZamkom;
                    const bool vnutorny = prepocitajAgendu(QStringLiteral("rozne"), QString());
                    if (vnutornyPrvy)
                        predZamkomVonkajsi = predZamkom;
                    return vnutorny;
                },
                nullptr, true);
        }();
        sql::setStatementTrace({});
        ASSERT_TRUE(ok) << boxy();

        EXPECT_EQ(predZamkomVonkajsi, std::optional<bool>(true));
        std::string vsetky;
        for (const std::string &k : kroky)
            vsetky += k + ' ';
        ASSERT_FALSE(kroky.empty());
        const auto prve = [&kroky](const char *co) { return std::find(kroky.begin(), kroky.end(), co) - kroky.begin(); };
        ASSERT_LT(prve("read"), std::ptrdiff_t(kroky.size())) << vsetky;
        EXPECT_LT(prve("lock"), prve("read")) << "the run inside read before the lock: " << vsetky;
        // One commit, the wrapper's at the end: nothing inside ended the transaction. The lock is
        // taken once in it: the wrapper does not take again what the run inside holds.
        EXPECT_EQ(std::count(kroky.begin(), kroky.end(), "commit"), 1) << vsetky;
        EXPECT_EQ(kroky.back(), "commit") << vsetky;
        EXPECT_EQ(std::count(kroky.begin(), kroky.end(), "lock"), 1) << vsetky;
    }
}

TEST_F(ReadBeforeLock, AWholeRunThatReadsBeforeItsLockTakesItOnceAfterItsRead)
{
    std::vector<std::string> kroky;
    sledujKroky(kroky);
    const bool ok = [&] {
        CelyPrepocet cely;
        return NASTAVZVYSOKOBJEDNAVKY(QString());
    }();
    sql::setStatementTrace({});
    ASSERT_TRUE(ok) << boxy();

    std::string vsetky;
    for (const std::string &k : kroky)
        vsetky += k + ' ';
    const auto prve = [&kroky](const char *co) { return std::find(kroky.begin(), kroky.end(), co) - kroky.begin(); };
    ASSERT_LT(prve("read"), std::ptrdiff_t(kroky.size())) << vsetky;
    EXPECT_LT(prve("read"), prve("lock")) << "the whole run took the lock before it read: " << vsetky;
    // Taken once, by the run once it has read; the run's result is committed under it.
    EXPECT_EQ(std::count(kroky.begin(), kroky.end(), "lock"), 1) << vsetky;
    EXPECT_EQ(kroky.back(), "commit") << vsetky;
}

} // namespace
