// No statement's text grows with the year. An office whose year holds 50 invoices naming a
// framework contract beside orders or lists of orders (12 orders), and one whose year holds
// 2,000 (500 orders), each
// worked through a whole run of every agenda, a change of an order on the contract's line, a
// budget update and a new contract's save, every statement traced: at 2,000 no statement is
// longer than the longest of the same operation at 50 but for a constant, and on the embedded
// engine each operation runs and stores what it says. A batch of rows of values into a work
// table is the one statement whose rows may be more at the larger year, never more than 500.

#include "budget/CerpanieRozpoctu.h"
#include "budget/DoplnenieRozpoctu.h"
#include "budget/ZapisPenazi.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/Shell.h"
#include "core/VykonavacPrikazov.h"
#include "platform/sql/trace.h"
#include "support/posting_rows.h"

#include <QRegularExpression>

#include <map>

namespace {

using namespace moneyline;

const QString ZMLUVA = QStringLiteral("Z-RAMCOVA");

QString kluc(int i)
{
    return QStringLiteral("%1 Mar 2026 %2:%3:00:000")
        .arg(1 + i / 1440, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// What one operation sent: the longest statement that is no batch of values, and the most rows
// of values one batch held.
struct Dlzky {
    qsizetype najdlhsi = 0;
    QString ktory;
    qsizetype najviacRiadkov = 0;
};

class StatementGrowth : public PostingRowsFixture {
public:
    // The contract on the line of "0100" and n/4 orders 9301... beside it (a framework
    // contract's orders); `n` paid invoices of 10.00 naming the contract, every other one an
    // order too and every other one a list of an order and a number of its own, each paid by a
    // posting of 10.00 on the line.
    void rok(int n)
    {
        const int objednavky = n / 4;
        ulozDokladNa(QStringLiteral("dod_zmluvy"), kluc(0), ZMLUVA, 5000, QStringLiteral("0100"));
        for (int i = 1; i <= objednavky; ++i)
            ulozDokladNa(QStringLiteral("objednavky"), kluc(i), QString::number(9300 + i), 100, QStringLiteral("0100"));
        QString s;
        for (int i = 1; i <= n; ++i) {
            const QString objednavka = QString::number(9301 + i % objednavky);
            const QString objed = i % 2 ? objednavka : QString::number(70000 + i) + u',' + objednavka;
            s += faktura(QStringLiteral("F%1").arg(i), objed, 10, ZMLUVA) + riadok(QStringLiteral("R%1").arg(i), QStringLiteral("F%1").arg(i), 10);
        }
        inyProcesMusi(s);
        rozpocty(1000000, 1000);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    }

    // The statements `operacia` sends.
    Dlzky sledovane(const std::function<void()> &operacia)
    {
        static const QRegularExpression davka(QStringLiteral(R"(^\s*insert into #\w+ \([^)]*\) values )"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression riadokHodnot(QStringLiteral(R"(\)\s*,\s*\()"));
        Dlzky d;
        sql::setStatementTrace([&d](const sql::Connection &, sql::TraceKind druh, const QString &text) {
            if (druh != sql::TraceKind::Select && druh != sql::TraceKind::Statement)
                return;
            if (davka.match(text).hasMatch()) {
                d.najviacRiadkov = std::max(d.najviacRiadkov, qsizetype(text.count(riadokHodnot)) + 1);
                return;
            }
            if (text.size() > d.najdlhsi) {
                d.najdlhsi = text.size();
                d.ktory = text;
            }
        });
        operacia();
        sql::setStatementTrace({});
        return d;
    }

    // The four operations on a year of `n` invoices naming the contract, each run and stored.
    std::map<QString, Dlzky> operacie(int n)
    {
        std::map<QString, Dlzky> out;
        rok(n);
        if (HasFatalFailure())
            return out;
        out[QStringLiteral("a whole run of every agenda")] = sledovane([&] {
            for (const char *druh : {"objednavky", "dod_zmluvy", "rozne", "platobne"})
                EXPECT_TRUE(prepocitaj(QLatin1String(druh))) << druh << boxy();
        });
        // Order 9302 (paid 10.00 by each invoice naming it alone and each list naming it) raised.
        out[QStringLiteral("a change of an order on the contract's line")] = sledovane([&] {
            presenter_->clear();
            const VerdiktZapisu v = zmen(QStringLiteral("objednavky"), kluc(2), 5000);
            EXPECT_EQ(v.stav, VerdiktZapisu::Ulozeny) << boxy();
            EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), kluc(2)).toDouble(), 5000, 0.001);
        });
        out[QStringLiteral("a budget update")] = sledovane([&] {
            EXPECT_TRUE(AKTUALIZUJPOMROZPOCET()) << boxy();
            EXPECT_TRUE(ROZPOCETCERPANIE()) << boxy();
            EXPECT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola"))) << boxy();
        });
        out[QStringLiteral("a new contract's save")] = sledovane([&] {
            const QString novy = kluc(n);
            ZapisPenazi z;
            z.agenda = QStringLiteral("dod_zmluvy");
            z.coSaCaka = QStringLiteral("Zápis");
            z.zapis = [&](PrikazyKroku &krok) -> QString {
                return krok.STMTEXEC(novyDoklad(z.agenda, 700, 0, novy, QStringLiteral("Z-NOVA")))
                               && krok.STMTEXEC(QStringLiteral("update ") + tabulka(z.agenda) + QStringLiteral(" set hs='0100' where tmst=") + sql::quote(novy))
                           ? novy
                           : QString();
            };
            presenter_->clear();
            const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(z.agenda));
            EXPECT_EQ(v.stav, VerdiktZapisu::Ulozeny) << boxy();
            EXPECT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(z.agenda) + QStringLiteral(" where tmst=") + sql::quote(novy)).toInt(), 1);
        });
        vycistiRiadky();
        return out;
    }
};

TEST_F(StatementGrowth, NoStatementGrowsWithTheYear)
{
    const std::map<QString, Dlzky> malo = operacie(50);
    ASSERT_FALSE(HasFailure());
    const std::map<QString, Dlzky> vela = operacie(2000);
    ASSERT_EQ(malo.size(), 4u);
    ASSERT_EQ(vela.size(), 4u);
    for (const auto &[operacia, d] : vela) {
        SCOPED_TRACE(operacia.toStdString());
        // A few characters for numbers written with more digits (a round of a closure, a count).
        EXPECT_LE(d.najdlhsi, malo.at(operacia).najdlhsi + 64)
            << "at 50 invoices the longest: " << malo.at(operacia).najdlhsi << "; at 2,000:\n" << d.ktory.left(2000).toStdString();
        EXPECT_LE(d.najviacRiadkov, 500);
    }
}

} // namespace
