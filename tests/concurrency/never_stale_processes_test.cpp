// The accounting system books postings on a budget line while a workstation, a process of
// its own running the real forms (tests/workstation), has a change of an order on the same
// line open and then saves it: the save's budget check counts the postings booked up to
// its own transaction, never the drawing the workstation drew at its start, so the line
// (its postings and what its documents commit, worked out here from the raw rows) is never
// overdrawn by the save, and a change that still fits is stored.

#include "support/tsql_process.h"
#include "support/workstation_process.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double ROZPOCET = 1200.00;

class NeverStaleProcesses : public BudgetLineProcessOffice {
protected:
    static QString acc(const QString &table) { return accountingDatabase() + QStringLiteral(".dbo.") + table; }
    QString objednavky() const { return QStringLiteral("objednavky") + suffix(); }

    // One workstation's save of an order: "novy" on the line, or "zmena" of the key.
    WorkstationProcess spusti(int stanica, const QString &rezim, const QString &kluc, const QString &suma)
    {
        return startSave(stanica, rezim, QStringLiteral("objednavky"), kluc, suma);
    }
    // Tells the workstation to save and waits for its end; its output.
    QByteArray uloz(WorkstationProcess &s)
    {
        s.process->write("\n");
        EXPECT_TRUE(s.process->waitForFinished(120000)) << s.describe();
        s.output += s.process->readAllStandardOutput();
        EXPECT_EQ(s.process->exitCode(), 0) << s.describe();
        return s.output;
    }
    // The accounting system's postings on the line, each its own statement.
    void zauctuj(const QString &id, int pocet, double suma)
    {
        QString script;
        for (int i = 0; i < pocet; ++i)
            script += QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year()) +
                      QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values ('") +
                      id + QString::number(i) + QStringLiteral("', 'H', 1, '637999', '01116', '0100', '501000', '41', '1.1', ") +
                      sql::number(suma, 2) + QStringLiteral(", 'U');\n");
        const QString out = tsqlProcess(folder(), script);
        ASSERT_FALSE(out.contains(QStringLiteral("ERROR"))) << out.toStdString();
    }
    // Drawn and committed on the line, worked out from the raw rows.
    double naRiadku()
    {
        return value(QStringLiteral("select isnull(sum(sumaro),0) from ") + acc(QStringLiteral("trans_ro") + year()) +
                     QStringLiteral(" where EKro='637999' and STAVro in ('N','V','U')"))
                   .toDouble() +
               value(QStringLiteral("select isnull(sum(p_dan-isnull(uhrfakt,0)),0) from ") + objednavky() +
                     QStringLiteral(" where pol='637999'"))
                   .toDouble();
    }
    QString suma(const QString &key)
    {
        return value(QStringLiteral("select p_dan from ") + objednavky() + QStringLiteral(" where tmst=") + sql::quote(key)).toString();
    }
};

TEST_F(NeverStaleProcesses, PostingsBookedWhileAnotherProcessSavesOnTheLineNeverLetItOverdraw)
{
    // An order of 100.00 on the empty line.
    WorkstationProcess prva = spusti(9, QStringLiteral("novy"), QStringLiteral("-"), QStringLiteral("100.00"));
    ASSERT_TRUE(prva.waitFor("READY")) << prva.describe();
    const QByteArray vystup = uloz(prva);
    QString kluc;
    for (const QByteArray &r : vystup.split('\n'))
        if (r.startsWith("SAVED "))
            kluc = QString::fromUtf8(r).split(u' ').value(2).replace(u'_', u' ');
    ASSERT_FALSE(kluc.isEmpty()) << vystup.toStdString();

    struct Krok {
        const char *suma;  // the order's new amount
        int postingy;      // postings booked while the change is open
        double posting;
        bool ulozena;
    };
    // 400.00 posted while a raise to 900.00 is open: 1,300.00 on 1,200.00, refused. 50.00 more
    // posted while a change to 750.00 is open: exactly 1,200.00, stored.
    const Krok kroky[] = {{"900.00", 4, 100.00, false}, {"750.00", 1, 50.00, true}};
    int n = 0;
    for (const Krok &k : kroky) {
        SCOPED_TRACE(k.suma);
        WorkstationProcess s = spusti(++n, QStringLiteral("zmena"), kluc, QString::fromLatin1(k.suma));
        ASSERT_TRUE(s.waitFor("READY")) << s.describe();
        zauctuj(QStringLiteral("K") + QString::number(n) + u'_', k.postingy, k.posting);
        const QByteArray out = uloz(s);
        EXPECT_EQ(out.contains("SAVED "), k.ulozena) << out.toStdString();
        EXPECT_EQ(out.contains(" VETO "), !k.ulozena) << out.toStdString();
        EXPECT_DOUBLE_EQ(suma(kluc).toDouble(), k.ulozena ? QString::fromLatin1(k.suma).toDouble() : 100.00);
        EXPECT_LE(naRiadku(), ROZPOCET + 0.001);
    }
    EXPECT_NEAR(naRiadku(), ROZPOCET, 0.001);
}

} // namespace
