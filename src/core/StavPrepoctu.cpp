#include "core/StavPrepoctu.h"

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The file's first bytes and its format: a change of what is written, or of how the rows'
// texts and the tables' summaries are made, takes a new version.
constexpr char ZNACKA[8] = {'O', 'B', 'J', 'P', 'R', 'E', 'P', '1'};
constexpr quint32 VERZIA = 1;
// The summaries of a family's last runs a file holds.
constexpr int NAJVIAC_BEHOV = 8;
// A file larger than this is not read.
constexpr qint64 NAJVIAC_BAJTOV = qint64(1) << 30;

QByteArray odtlacokRodiny(const QString &rodina)
{
    return QCryptographicHash::hash(rodina.toUtf8(), QCryptographicHash::Blake2b_256);
}

// The program that wrote a file: another build (its statements may work the sums out
// otherwise) does not take what this one kept, nor this one what another kept. Empty when
// the program's file cannot be told.
QString program()
{
    static const QString p = []() -> QString {
        const QFileInfo f(QCoreApplication::applicationFilePath());
        if (!f.exists())
            return QString();
        return f.canonicalFilePath() + u'\n' + QString::number(f.size()) + u'\n'
               + QString::number(f.lastModified().toMSecsSinceEpoch());
    }();
    return p;
}

// What a family's file must name to be taken: the family, written by this program.
QByteArray odtlacokSuboru(const QString &rodina)
{
    return odtlacokRodiny(rodina + u'\n' + program());
}

// This process's summaries by family and key; the keys of each family, the latest first.
struct Pamat {
    QHash<QString, Odtlacok> odtlacky;
    QHash<QString, QStringList> poradie;
    QSet<QString> nacitane; // families whose file was read
};
Pamat &pamat()
{
    static Pamat p;
    return p;
}
QString klucPamate(const QString &rodina, const QString &kluc)
{
    return rodina + u'\n' + kluc;
}

// ---------------------------------------------------------------------------------------
// The file

using Zoznam = QList<QPair<QString, Odtlacok>>;

void zapisObraz(QDataStream &s, const Obraz &o)
{
    s << o.suhrn << quint8(o.jasne) << quint32(o.riadky.size());
    for (const auto &r : o.riadky)
        s << quint32(r.second);
    for (std::size_t i = 0; i < o.riadky.size(); ++i) {
        const std::string_view r = o.riadok(i);
        s.writeRawData(r.data(), int(r.size()));
    }
}

std::shared_ptr<const Obraz> citajObraz(QDataStream &s, qint64 zostava)
{
    auto o = std::make_shared<Obraz>();
    quint8 jasne = 0;
    quint32 pocet = 0;
    s >> o->suhrn >> jasne >> pocet;
    if (s.status() != QDataStream::Ok || qint64(pocet) * 4 > zostava)
        return {};
    o->jasne = jasne != 0;
    o->riadky.reserve(pocet);
    quint64 spolu = 0;
    for (quint32 i = 0; i < pocet; ++i) {
        quint32 dlzka = 0;
        s >> dlzka;
        o->riadky.emplace_back(std::uint32_t(spolu), dlzka);
        spolu += dlzka;
    }
    if (s.status() != QDataStream::Ok || qint64(spolu) > zostava || spolu > std::numeric_limits<std::uint32_t>::max())
        return {};
    o->texty.resize(std::size_t(spolu));
    if (spolu > 0 && s.readRawData(o->texty.data(), int(spolu)) != int(spolu))
        return {};
    // The rows in their order, as an image keeps them.
    for (std::size_t i = 1; i < o->riadky.size(); ++i)
        if (o->riadok(i) < o->riadok(i - 1))
            return {};
    return o;
}

QByteArray obsah(const QString &rodina, const Zoznam &zoznam)
{
    // Each image once, however many summaries hold it.
    std::vector<const Obraz *> obrazy;
    std::map<const Obraz *, qint32> poradie;
    const auto index = [&](const std::shared_ptr<const Obraz> &o) -> qint32 {
        if (!o)
            return -1;
        auto [it, novy] = poradie.emplace(o.get(), qint32(obrazy.size()));
        if (novy)
            obrazy.push_back(o.get());
        return it->second;
    };
    QByteArray telo;
    {
        QDataStream s(&telo, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        QByteArray behy;
        QDataStream b(&behy, QIODevice::WriteOnly);
        b.setVersion(QDataStream::Qt_6_0);
        b << qint32(zoznam.size());
        for (const auto &[kluc, o] : zoznam) {
            b << kluc << o.citane << o.ostatne << o.uctovne << o.vysledky << qint32(o.obrazy.size());
            for (const auto &x : o.obrazy)
                b << index(x);
            b << index(o.obrazDokumentov);
        }
        s.writeRawData(ZNACKA, sizeof ZNACKA);
        s << VERZIA;
        s.writeRawData(odtlacokSuboru(rodina).constData(), 32);
        s << qint32(obrazy.size());
        for (const Obraz *o : obrazy)
            zapisObraz(s, *o);
        s.writeRawData(behy.constData(), int(behy.size()));
    }
    telo += QCryptographicHash::hash(telo, QCryptographicHash::Blake2b_256);
    return telo;
}

// The summaries of the family's file; none when it is missing or not to be taken.
Zoznam citajSubor(const QString &rodina, const QString &cesta)
{
    const QFileInfo info(cesta);
    if (!info.isFile() || info.size() < qint64(sizeof ZNACKA) + 4 + 32 + 32 || info.size() > NAJVIAC_BAJTOV)
        return {};
    // Only a file no one else may write.
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return {};
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    if (data.size() < qsizetype(sizeof ZNACKA) + 4 + 32 + 32)
        return {};
    const QByteArrayView telo(data.constData(), data.size() - 32);
    if (QCryptographicHash::hash(telo, QCryptographicHash::Blake2b_256) != data.right(32))
        return {};
    QDataStream s(data.left(data.size() - 32));
    s.setVersion(QDataStream::Qt_6_0);
    char znacka[sizeof ZNACKA];
    quint32 verzia = 0;
    QByteArray odtlacok(32, '\0');
    if (s.readRawData(znacka, sizeof znacka) != int(sizeof znacka) || std::memcmp(znacka, ZNACKA, sizeof znacka) != 0)
        return {};
    s >> verzia;
    if (verzia != VERZIA || s.readRawData(odtlacok.data(), 32) != 32 || odtlacok != odtlacokSuboru(rodina))
        return {};
    qint32 pocet = 0;
    s >> pocet;
    if (s.status() != QDataStream::Ok || pocet < 0 || qint64(pocet) > telo.size())
        return {};
    std::vector<std::shared_ptr<const Obraz>> obrazy;
    for (qint32 i = 0; i < pocet; ++i) {
        auto o = citajObraz(s, telo.size() - s.device()->pos());
        if (!o)
            return {};
        obrazy.push_back(std::move(o));
    }
    const auto obraz = [&obrazy](qint32 i, bool &ok) -> std::shared_ptr<const Obraz> {
        if (i < -1 || i >= qint32(obrazy.size()))
            ok = false;
        return i >= 0 && i < qint32(obrazy.size()) ? obrazy[std::size_t(i)] : nullptr;
    };
    qint32 behov = 0;
    s >> behov;
    if (s.status() != QDataStream::Ok || behov < 0 || behov > NAJVIAC_BEHOV)
        return {};
    Zoznam out;
    bool ok = true;
    for (qint32 i = 0; i < behov && ok; ++i) {
        QString kluc;
        Odtlacok o;
        qint32 tabuliek = 0;
        // The accounting tables' summaries by their count first: a count no run leaves is
        // not taken (nor room made for it).
        quint32 uctovnych = 0;
        s >> kluc >> o.citane >> o.ostatne >> uctovnych;
        if (s.status() != QDataStream::Ok || uctovnych > 64)
            return {};
        for (quint32 u = 0; u < uctovnych; ++u)
            s >> o.uctovne.emplace_back();
        s >> o.vysledky >> tabuliek;
        if (s.status() != QDataStream::Ok || tabuliek < 0 || tabuliek > 64)
            return {};
        // A run keeps either no accounting table's rows or each table's: an image that is
        // not there is none a run leaves.
        for (qint32 t = 0; t < tabuliek; ++t) {
            qint32 x = -1;
            s >> x;
            ok = ok && x >= 0;
            o.obrazy.push_back(obraz(x, ok));
        }
        qint32 d = -1;
        s >> d;
        o.obrazDokumentov = obraz(d, ok);
        out.append({kluc, o});
    }
    if (!ok || s.status() != QDataStream::Ok || !s.atEnd())
        return {};
    return out;
}

bool zapisSubor(const QString &cesta, const QByteArray &data)
{
    const QFileInfo info(cesta);
    QDir priecinok = info.absoluteDir();
    if (!priecinok.exists() && !priecinok.mkpath(QStringLiteral(".")))
        return false;
    QFile::setPermissions(priecinok.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Writes the files handed over, one after another, on a thread of its own: the clerk does
// not wait for them. A file handed over again before it was written is written once, as
// it was handed over last. The files still waiting are written before the process ends.
class Zapisovac
{
public:
    ~Zapisovac()
    {
        {
            std::lock_guard<std::mutex> z(m_);
            koniec_ = true;
        }
        zmena_.notify_all();
        if (vlakno_.joinable())
            vlakno_.join();
    }
    void odovzdaj(const QString &cesta, const QString &rodina, Zoznam zoznam)
    {
        {
            std::lock_guard<std::mutex> z(m_);
            cakajuce_[cesta] = {rodina, std::move(zoznam)};
            if (!vlakno_.joinable())
                vlakno_ = std::thread([this] { pracuj(); });
        }
        zmena_.notify_all();
    }
    void pockaj()
    {
        std::unique_lock<std::mutex> z(m_);
        hotovo_.wait(z, [this] { return cakajuce_.empty() && !piseSa_; });
    }

private:
    void pracuj()
    {
        std::unique_lock<std::mutex> z(m_);
        for (;;) {
            zmena_.wait(z, [this] { return koniec_ || !cakajuce_.empty(); });
            if (cakajuce_.empty()) {
                if (koniec_)
                    return;
                continue;
            }
            auto it = cakajuce_.begin();
            const QString cesta = it->first;
            const auto [rodina, zoznam] = std::move(it->second);
            cakajuce_.erase(it);
            piseSa_ = true;
            z.unlock();
            if (zoznam.isEmpty())
                QFile::remove(cesta);
            else
                zapisSubor(cesta, obsah(rodina, zoznam));
            z.lock();
            piseSa_ = false;
            hotovo_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable zmena_, hotovo_;
    std::map<QString, std::pair<QString, Zoznam>> cakajuce_;
    bool piseSa_ = false;
    bool koniec_ = false;
    std::thread vlakno_;
};

Zapisovac &zapisovac()
{
    static Zapisovac z;
    return z;
}

// Hands the family's summaries, the latest first, to be written.
void zapisRodinu(const QString &rodina)
{
    const QString cesta = SUBORODTLACKOV(rodina);
    if (cesta.isEmpty())
        return;
    Zoznam zoznam;
    for (const QString &kluc : pamat().poradie.value(rodina)) {
        if (zoznam.size() == NAJVIAC_BEHOV)
            break;
        zoznam.append({kluc, pamat().odtlacky.value(klucPamate(rodina, kluc))});
    }
    zapisovac().odovzdaj(cesta, rodina, std::move(zoznam));
}

} // namespace

QString IDENTITADATABAZY()
{
    if (!G_WRITE_CONNECTION)
        return {};
    const sql::ConnectionSettings &s = G_WRITE_CONNECTION->settings();
    if (s.resolvedEngine() == QLatin1String("sqlite")) {
        QString subor = s.dataSource;
        if (subor.startsWith(u"sqlite:", Qt::CaseInsensitive))
            subor = subor.mid(7);
        if (subor == u":memory:")
            return {};
        QString priecinok = s.folder;
        if (QFileInfo(subor).isRelative() && !priecinok.isEmpty())
            subor = QDir(priecinok).filePath(subor);
        if (priecinok.isEmpty())
            priecinok = QFileInfo(subor).absolutePath();
        QStringList casti{QStringLiteral("sqlite"), QFileInfo(subor).canonicalFilePath()};
        for (const QString &meno : s.attach)
            if (!meno.trimmed().isEmpty())
                casti << meno.trimmed() + u'=' + QFileInfo(QDir(priecinok).filePath(meno.trimmed() + QStringLiteral(".db"))).canonicalFilePath();
        if (casti.contains(QString()) || casti.last().endsWith(u'='))
            return {};
        casti << G_ACCOUNTING_DATABASE;
        return casti.join(u'\n');
    }
    return QStringList{QStringLiteral("odbc"), ZDROJNAZOBRAZENIE(s.dataSource), s.user, G_ACCOUNTING_DATABASE}.join(u'\n');
}

QString SUBORODTLACKOV(const QString &rodina)
{
    if (rodina.isEmpty() || program().isEmpty())
        return {};
    const QString zaklad = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (zaklad.isEmpty())
        return {};
    return QDir(zaklad).filePath(QStringLiteral("prepocet/") + QString::fromLatin1(odtlacokRodiny(rodina).toHex().left(32))
                                 + QStringLiteral(".stav"));
}

namespace {

// The family's file read on its first need in the process: its summaries join this
// process's (which stay where it has its own).
Pamat &nacitana(const QString &rodina)
{
    Pamat &p = pamat();
    if (!rodina.isEmpty() && !p.nacitane.contains(rodina)) {
        p.nacitane.insert(rodina);
        QStringList &poradie = p.poradie[rodina];
        for (const auto &[k, o] : citajSubor(rodina, SUBORODTLACKOV(rodina))) {
            if (p.odtlacky.contains(klucPamate(rodina, k)) || !o.platny())
                continue;
            p.odtlacky.insert(klucPamate(rodina, k), o);
            poradie.append(k);
        }
    }
    return p;
}

} // namespace

Odtlacok ODTLACOK(const QString &rodina, const QString &kluc)
{
    return nacitana(rodina).odtlacky.value(klucPamate(rodina, kluc));
}

void ZAPAMATAJODTLACOK(const QString &rodina, const QString &kluc, const Odtlacok &o)
{
    Pamat &p = nacitana(rodina);
    p.odtlacky.insert(klucPamate(rodina, kluc), o);
    QStringList &poradie = p.poradie[rodina];
    poradie.removeAll(kluc);
    poradie.prepend(kluc);
    zapisRodinu(rodina);
}

void ZABUDNIODTLACOK(const QString &rodina, const QString &kluc)
{
    Pamat &p = nacitana(rodina);
    if (!p.odtlacky.remove(klucPamate(rodina, kluc)))
        return;
    p.poradie[rodina].removeAll(kluc);
    zapisRodinu(rodina);
}

void DOKONCIZAPISODTLACKOV()
{
    zapisovac().pockaj();
}
