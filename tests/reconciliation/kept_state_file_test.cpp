// The file in which a workstation keeps what its recomputation runs left, as a new process
// reads it: one whose checksum is right but whose counts or images are not those a run leaves is not
// taken, and is read no further than its bytes.

#include "core/StavPrepoctu.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The run the writer below keeps: the summaries of its documents and of its four accounting
// tables.
Odtlacok beh()
{
    Odtlacok o;
    o.citane = QStringLiteral("3:11,12,13");
    o.ostatne = QStringLiteral("2:7");
    o.uctovne = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    o.vysledky = QStringLiteral("21,22");
    for (const QString &u : o.uctovne) {
        auto obraz = std::make_shared<Obraz>();
        obraz->suhrn = u;
        o.obrazy.push_back(std::move(obraz));
    }
    return o;
}

} // namespace

// Another process of the workstation (this test binary) keeps that run in the file of each
// family OBJEDNAVKY_STAV_RODINY names (separated by commas), and prints each file's path.
TEST(RecomputationStateFile, DISABLED_KeepsARun)
{
    const QStringList rodiny = qEnvironmentVariable("OBJEDNAVKY_STAV_RODINY").split(u',', Qt::SkipEmptyParts);
    if (rodiny.isEmpty())
        GTEST_SKIP() << "run by AFileWhoseCountsNoRunLeavesIsNotTakenThoughItsChecksumIsRight";
    for (const QString &r : rodiny)
        ZAPAMATAJODTLACOK(r, QStringLiteral("k"), beh());
    DOKONCIZAPISODTLACKOV();
    for (const QString &r : rodiny)
        std::printf("FILE %s\n", qPrintable(SUBORODTLACKOV(r)));
}

TEST(RecomputationStateFile, AFileWhoseCountsNoRunLeavesIsNotTakenThoughItsChecksumIsRight)
{
    struct Pripad {
        const char *co;
        QString rodina;
        quint32 pocet;     // of the accounting tables' summaries, written over the file's
        bool bezObrazu;    // the first accounting table's rows named as no image
        bool vzaty;
    };
    const Pripad pripady[] = {
        {"the count as written", QStringLiteral("ako-zapisany"), 4, false, true},
        {"a count no bytes can hold", QStringLiteral("bez-hranic"), 0xffffffffu, false, false},
        {"one more than written", QStringLiteral("o-jeden-viac"), 5, false, false},
        {"an accounting table without its rows", QStringLiteral("bez-obrazu"), 4, true, false},
    };
    QStringList rodiny;
    for (const Pripad &p : pripady)
        rodiny << p.rodina;
    QProcess pisar;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OBJEDNAVKY_STAV_RODINY"), rodiny.join(u','));
    pisar.setProcessEnvironment(env);
    pisar.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=RecomputationStateFile.DISABLED_KeepsARun")});
    ASSERT_TRUE(pisar.waitForFinished(120000));
    const QString vystup = QString::fromUtf8(pisar.readAllStandardOutput());
    ASSERT_EQ(pisar.exitCode(), 0) << vystup.toStdString();
    // The writer's files, in the order of its families (this process, started under another
    // name by the tests before, may have another cache folder).
    QStringList subory;
    for (const QString &r : vystup.split(u'\n'))
        if (r.startsWith(QLatin1String("FILE ")))
            subory << r.mid(5).trimmed();
    ASSERT_EQ(subory.size(), rodiny.size()) << vystup.toStdString();

    // The summaries' list as the file holds it: its count, then each summary.
    QByteArray zoznam;
    {
        QDataStream s(&zoznam, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << beh().uctovne;
    }
    // What stands before the run's images of the accounting tables: its results and their count.
    QByteArray predObrazmi;
    {
        QDataStream s(&predObrazmi, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << beh().vysledky << qint32(beh().obrazy.size());
    }
    for (qsizetype i = 0; i < rodiny.size(); ++i) {
        const Pripad &p = pripady[i];
        // The count written over, and the checksum at the file's end made right again.
        QFile zapisany(subory.at(i));
        ASSERT_TRUE(zapisany.open(QIODevice::ReadOnly)) << p.co;
        QByteArray telo = zapisany.readAll();
        telo.chop(32);
        const qsizetype kde = telo.indexOf(zoznam);
        ASSERT_GT(kde, 0) << p.co;
        qToBigEndian(p.pocet, telo.data() + kde);
        if (p.bezObrazu) {
            const qsizetype obrazy = telo.indexOf(predObrazmi, kde);
            ASSERT_GT(obrazy, 0) << p.co;
            qToBigEndian(qint32(-1), telo.data() + obrazy + predObrazmi.size());
        }
        const QString cesta = SUBORODTLACKOV(p.rodina);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cesta).path()));
        QFile f(cesta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << p.co;
        ASSERT_TRUE(f.write(telo + QCryptographicHash::hash(telo, QCryptographicHash::Blake2b_256)) == telo.size() + 32);
        f.close();
        const Odtlacok o = ODTLACOK(p.rodina, QStringLiteral("k"));
        EXPECT_EQ(o.platny(), p.vzaty) << p.co;
        if (p.vzaty) {
            EXPECT_TRUE(o == beh()) << p.co;
            ASSERT_EQ(o.obrazy.size(), beh().obrazy.size()) << p.co;
            for (const auto &obraz : o.obrazy)
                EXPECT_TRUE(obraz) << p.co;
        }
    }
}
