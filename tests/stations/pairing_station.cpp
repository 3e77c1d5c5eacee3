// A workstation adding its order to one invoice, a process of its own (the pairing window's
// tests start several at once): the database in PAROVANIE_DB, its order's number in
// PAROVANIE_CISLO, the partner in PAROVANIE_ICO and a folder in PAROVANIE_SYNC. It opens the
// pairing window of that order, says it is ready and, when the file "go" appears, adds the
// order to invoice X2, or with PAROVANIE_UCET pairs the internal posting on order 5's line.

#include "reconciliation/pairing_window.h"
#include "reconciliation/reconciliation_fixture.h"
#include "support/station.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Points this workstation's data source at another office folder's database.
bool useDatabase(const QString &iniPath, const QString &db)
{
    QFile ini(iniPath);
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(ini.readAll()).split(QStringLiteral("\n"));
    ini.close();
    for (QString &l : lines)
        if (l.startsWith(QLatin1String("DSN=")))
            l = QStringLiteral("DSN=") + db;
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(lines.join(QStringLiteral("\n")).toUtf8());
    return true;
}

class ParovanieStanica : public stanica::VProstredi<ReconciliationFixture>
{
protected:
    void cast() override
    {
        const QString db = qEnvironmentVariable("PAROVANIE_DB");
        ASSERT_FALSE(db.isEmpty()) << "PAROVANIE_DB names no database";
        ASSERT_TRUE(useDatabase(filePath(QStringLiteral("PARAMEUR.INI")), db));
        ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
        const QString cislo = qEnvironmentVariable("PAROVANIE_CISLO");
        // Pairing the internal posting, the workstation takes order 5's line for its number.
        const bool posting = !qEnvironmentVariable("PAROVANIE_UCET").isEmpty();
        sql::Select row(*G_READ_CONNECTION, QStringLiteral("select * from objednavky") + G_TABLE_SUFFIX + QStringLiteral(" where cislo=")
                                                + (posting ? QStringLiteral("5") : cislo));
        ASSERT_TRUE(row.execute());
        ASSERT_GT(row.recCount(), 0);
        row.first();
        W_FAKTURY::DOKLAD d;
        d.agenda = QStringLiteral("objednavky");
        d.cislo = cislo;
        d.tmst = row.value(QStringLiteral("tmst")).toString().trimmed();
        d.partner = qEnvironmentVariable("PAROVANIE_ICO");
        for (auto [to, name] : {std::pair{&d.hs, "hs"}, {&d.pol, "pol"}, {&d.od, "od"}, {&d.sk, "sk"}, {&d.tr, "tr"}, {&d.pt, "pt"},
                                {&d.ucet, "ucet"}, {&d.zdroj, "zdroj"}, {&d.kodeu, "kodeu"}})
            *to = row.value(QString::fromLatin1(name)).toString();
        auto *f = new W_FAKTURY(G_SHELL, ZaklRegister{}, d);
        f->showWindow();
        ASSERT_TRUE(naFakturu(*f, QStringLiteral("X2")));
        presenter_->clear();
        const QDir sync(qEnvironmentVariable("PAROVANIE_SYNC"));
        QFile ready(sync.filePath(QStringLiteral("ready_") + cislo));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        for (int i = 0; i < 120000 && !QFile::exists(sync.filePath(QStringLiteral("go"))); ++i)
            QThread::msleep(1);
        ASSERT_TRUE(QFile::exists(sync.filePath(QStringLiteral("go"))));
        if (posting) {
            gui::Control &list = (*f)[QStringLiteral("LSTUCTPOLOZKY")];
            ASSERT_EQ(list.rowCount(), 1);
            list.selectRow(0);
            f->BTNPARUJUCT();
            EXPECT_THAT(boxes(), ::testing::Not(::testing::HasSubstr("Chyba pri zápise")));
            return;
        }
        // The orders on other lines than the invoice's are asked about and answered Yes.
        f->BTNPARUJ1();
        EXPECT_THAT(boxes(), ::testing::Not(::testing::HasSubstr("Chyba pri zápise")));
        EXPECT_THAT(boxes(), ::testing::Not(::testing::HasSubstr("Chyba pri čítaní z databázy")));
    }
};

} // namespace

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] { ParovanieStanica().vykonaj(); });
}
