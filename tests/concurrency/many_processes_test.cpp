// Workstations saving new documents at the same moment on one office, each a process of its
// own running the real forms (tests/workstation). What every workstation reports as saved
// must be stored, once, under a key and a number no other document holds, and the sums of
// the registers must be the sums the workstations report.

#include "support/office_fixture.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Ulozenie {
    QString druh;
    QString kluc;
    double suma = 0;
};

struct Stanica {
    std::unique_ptr<QProcess> proces;
    QByteArray vystup;
};

} // namespace

class ManyProcesses : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The payment kinds of the cash desk, as an office keeps them.
        exec(QStringLiteral("create table druhplatby (druhplatby varchar(30) NULL)"));
        exec(QStringLiteral("insert into druhplatby values ('Hotovosť')"));
    }

    static QString tabulka(const QString &druh, const QString &suffix, const QString &year)
    {
        return druh + (druh == u"objednavky" ? suffix : year);
    }

    std::unique_ptr<QProcess> spusti(int stanica, int pocet, const QString &druhy)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(testpaths::binaryDir() + QStringLiteral("/tests/workstation/workstation"));
        p->setArguments({folder(), year(), suffix(), QString::number(stanica), QString::number(pocet), druhy});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        return p;
    }

    static std::vector<Ulozenie> ulozenia(const QByteArray &vystup, QStringList *zlyhania = nullptr)
    {
        std::vector<Ulozenie> u;
        for (const QByteArray &riadok : vystup.split('\n')) {
            const QString r = QString::fromUtf8(riadok);
            const QStringList casti = r.split(u' ');
            if (casti.size() == 4 && casti[0] == u"SAVED")
                u.push_back({casti[1], QString(casti[2]).replace(u'_', u' '), casti[3].toDouble()});
            else if (zlyhania && !r.trimmed().isEmpty())
                *zlyhania << r;
        }
        return u;
    }

    // Every reported save is stored exactly once with its amount; no key or number repeats.
    void overUlozenia(const std::vector<Ulozenie> &ulozene)
    {
        for (const Ulozenie &u : ulozene) {
            SCOPED_TRACE(QString(u.druh + u' ' + u.kluc).toStdString());
            const QString t = tabulka(u.druh, suffix(), year());
            const QString kde = QStringLiteral("tmst=") + sql::quote(u.kluc);
            ASSERT_EQ(count(t, kde), 1);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select p_dan from ") + t + QStringLiteral(" where ") + kde).toDouble(),
                             u.suma);
        }
        for (const char *druh : {"objednavky", "dod_zmluvy", "platobne"}) {
            const QString t = tabulka(QLatin1String(druh), suffix(), year());
            SCOPED_TRACE(t.toStdString());
            EXPECT_EQ(value(QStringLiteral("select count(*) - count(distinct tmst) from ") + t).toInt(), 0);
            if (QLatin1String(druh) != QLatin1String("dod_zmluvy")) {
                EXPECT_EQ(value(QStringLiteral("select count(*) - count(distinct cislo) from ") + t).toInt(), 0);
            }
        }
    }
};

TEST_F(ManyProcesses, EverySaveReportedByAnyWorkstationIsStoredOnceUnderItsOwnKeyAndNumber)
{
    const QStringList druhy = {QStringLiteral("objednavky"), QStringLiteral("dod_zmluvy"), QStringLiteral("platobne")};
    QHash<QString, int> pred;
    QHash<QString, double> sumaPred;
    for (const QString &d : druhy) {
        const QString t = tabulka(d, suffix(), year());
        pred[d] = count(t);
        sumaPred[d] = value(QStringLiteral("select isnull(sum(p_dan),0) from ") + t).toDouble();
    }

    constexpr int stanic = 4;
    constexpr int ulozeni = 24;
    std::vector<Stanica> stanice(stanic);
    for (int i = 0; i < stanic; ++i)
        stanice[i].proces = spusti(i + 1, ulozeni, druhy.join(u','));
    std::vector<Ulozenie> vsetky;
    for (int i = 0; i < stanic; ++i) {
        QProcess &p = *stanice[i].proces;
        ASSERT_TRUE(p.waitForFinished(240000)) << "station " << i + 1;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList zlyhania;
        const std::vector<Ulozenie> u = ulozenia(p.readAllStandardOutput(), &zlyhania);
        // Nothing waits longer than the engine's lock timeout here: every save goes through.
        EXPECT_TRUE(zlyhania.isEmpty()) << zlyhania.join(u'\n').toStdString();
        EXPECT_EQ(int(u.size()), ulozeni);
        vsetky.insert(vsetky.end(), u.begin(), u.end());
    }
    overUlozenia(vsetky);
    for (const QString &d : druhy) {
        SCOPED_TRACE(d.toStdString());
        int n = 0;
        double suma = 0;
        for (const Ulozenie &u : vsetky)
            if (u.druh == d) {
                ++n;
                suma += u.suma;
            }
        const QString t = tabulka(d, suffix(), year());
        EXPECT_EQ(count(t), pred[d] + n);
        EXPECT_NEAR(value(QStringLiteral("select isnull(sum(p_dan),0) from ") + t).toDouble() - sumaPred[d], suma, 0.005);
    }
}

TEST_F(ManyProcesses, AWorkstationKilledInTheMiddleOfSavesLeavesEverySaveItReportedAndNoHalfOrder)
{
    const int predMax = value(QStringLiteral("select max(cislo) from objednavky") + suffix()).toInt();
    auto druha = spusti(2, 30, QStringLiteral("objednavky"));
    auto zabita = spusti(1, 500, QStringLiteral("objednavky"));
    QByteArray vystup;
    QElapsedTimer cas;
    cas.start();
    while (ulozenia(vystup).size() < 8 && cas.elapsed() < 120000) {
        zabita->waitForReadyRead(200);
        vystup += zabita->readAllStandardOutput();
    }
    ASSERT_GE(ulozenia(vystup).size(), 8u);
    zabita->kill();
    ASSERT_TRUE(zabita->waitForFinished(30000));
    vystup += zabita->readAllStandardOutput();
    ASSERT_TRUE(druha->waitForFinished(240000));
    std::vector<Ulozenie> vsetky = ulozenia(vystup);
    const std::vector<Ulozenie> druhej = ulozenia(druha->readAllStandardOutput());
    EXPECT_EQ(druhej.size(), 30u);
    vsetky.insert(vsetky.end(), druhej.begin(), druhej.end());
    overUlozenia(vsetky);
    // An order is its row with what it commits; the killed save left nothing half written.
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(),
                    QStringLiteral("cislo>") + QString::number(predMax) +
                        QStringLiteral(" and (zvysp_dan is null or zvysp_dan<>p_dan-isnull(uhrfakt,0))")),
              0);
}

TEST_F(ManyProcesses, AWorkstationFillingItsBudgetWorkTableHoldsUpNoOtherWorkstationsSave)
{
    // One workstation's start-up has filled its budget work table and not yet committed.
    auto plni = spusti(1, 0, QStringLiteral("pomrozpocet"));
    QByteArray plniVystup;
    QElapsedTimer cas;
    cas.start();
    while (!plniVystup.contains("HOLDING") && plni->state() != QProcess::NotRunning && cas.elapsed() < 120000) {
        plni->waitForReadyRead(200);
        plniVystup += plni->readAllStandardOutput();
    }
    ASSERT_TRUE(plniVystup.contains("HOLDING")) << plniVystup.toStdString() << plni->readAllStandardError().toStdString();

    // Another saves orders meanwhile: every save is stored while the first still holds its
    // transaction open (it goes on only when told to below).
    const int pred = count(QStringLiteral("objednavky") + suffix());
    auto uklada = spusti(2, 2, QStringLiteral("objednavky"));
    ASSERT_TRUE(uklada->waitForFinished(240000));
    QStringList zlyhania;
    const std::vector<Ulozenie> ulozene = ulozenia(uklada->readAllStandardOutput(), &zlyhania);
    EXPECT_TRUE(zlyhania.isEmpty()) << zlyhania.join(u'\n').toStdString();
    EXPECT_EQ(ulozene.size(), 2u);
    EXPECT_EQ(plni->state(), QProcess::Running) << "the first workstation still holds its transaction";
    overUlozenia(ulozene);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), pred + 2);

    // Then the first workstation's commit goes through as well.
    plni->write("\n");
    plni->closeWriteChannel();
    ASSERT_TRUE(plni->waitForFinished(120000));
    plniVystup += plni->readAllStandardOutput();
    EXPECT_TRUE(plniVystup.contains("BUDGET OK")) << plniVystup.toStdString();
    EXPECT_EQ(plni->exitCode(), 0);
}
