#include "legacy/C_IMPORT.h"

#include "core/UTILITY.h"
#include "platform/os/paths.h"
#include "platform/rt/codepage.h"
#include "platform/sql/sql.h"
#include "platform/rt/files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace {

const QString kChybaSpojenia = QStringLiteral("Chyba spojenia  - výber z tabuľky R_IMPORT ");
const QString kVyber = QStringLiteral("Výber z tabuľky R_IMPORT ");
const QString kZalozenie = QStringLiteral("Založenie spisu poplatníka z agendy Korvat");

void infoBox(const QString &caption, const QString &text) { ukazBox(nullptr, caption, text, TypBoxu::Informacia); }
void errorBox(const QString &caption, const QString &text) { ukazBox(nullptr, caption, text, TypBoxu::Chyba); }

// One record: every field followed by "|", the line ended by CR LF. A value never carries a
// line break or a field separator into the file, so it cannot make records of its own.
QString zaznam(const QStringList &fields)
{
    QString line;
    for (QString f : fields) {
        f.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('|'), QLatin1Char(' '));
        line += f + QLatin1Char('|');
    }
    return line + QStringLiteral("\r\n");
}

QString text(const sql::Select &s, const char *column) { return s.value(QLatin1String(column)).toString().trimmed(); }
QString cut(const sql::Select &s, const char *column, int n) { return text(s, column).left(n); }
QString cisloText(const sql::Select &s, const char *column) { return QString::number(s.value(QLatin1String(column)).toLongLong()); }

// The row's values that the records share.
struct Riadok {
    QString vs, id, pid, d, y, p, adr, note, org, kind, type, env;
    bool platnyDatum = false;
};

Riadok hodnoty(const sql::Select &s)
{
    Riadok r;
    r.vs = cisloText(s, "VARSYM");
    r.id = cisloText(s, "ID");
    r.pid = QStringLiteral("Z") + r.id.rightJustified(11, QLatin1Char('0'));
    const QString datum = s.value(QStringLiteral("DATUM")).toString();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = iso.match(datum);
    r.platnyDatum = m.hasMatch();
    if (r.platnyDatum) {
        r.d = m.captured(3) + m.captured(2) + m.captured(1);
        r.y = m.captured(1);
    }
    r.p = text(s, "ODOSIELATEL");
    r.adr = text(s, "PRIJEMCA_PRIEZVISKO") + QStringLiteral(" ") + text(s, "PRIJEMCA_MENO") + QStringLiteral(", ")
            + text(s, "PRIJEMCA_ULICA") + QStringLiteral(" ") + text(s, "PRIJEMCA_CISLO_OR") + QStringLiteral(", ")
            + text(s, "PRIJEMCA_PSC") + QStringLiteral(" ") + text(s, "PRIJEMCA_MESTO");
    r.note = cut(s, "POZNAMKA", 50);
    r.org = QStringLiteral("CSD_ID_") + text(s, "ORGANIZACIA_CSD_ID");
    const bool pravnicka = s.value(QStringLiteral("PRIJEMCA_PRAV")).toString() == QStringLiteral("A");
    r.kind = pravnicka ? QStringLiteral("10") : QStringLiteral("20");
    r.type = pravnicka ? QStringLiteral("99") : QStringLiteral("70");
    const qlonglong obalka = s.value(QStringLiteral("OBALKA_GINIS")).toLongLong();
    r.env = obalka == 0 ? QStringLiteral("41") : QString::number(obalka).rightJustified(2, QLatin1Char(' '));
    return r;
}

QString davka1Zaznamy(const Riadok &r, const C_R_IMPORT::Konstanty &k)
{
    const QString e;
    const QString zsd = QStringLiteral("#TZSD") + r.vs, ts = QStringLiteral("#TS") + r.vs;
    const QString d0 = r.d + QStringLiteral("000000");
    return zaznam({QStringLiteral("SS0/@"), zsd, QStringLiteral("V"), e, e, kZalozenie, d0, r.p})
           + zaznam({QStringLiteral("SS2/@"), zsd, QStringLiteral("10"), e, e, kZalozenie, e, QStringLiteral("1"), QStringLiteral("0"),
                     QStringLiteral("0"), QStringLiteral("0"), k.idRegistra, e, e, e})
           + zaznam({QStringLiteral("SS6/@"), zsd, k.kodOrganizacie, r.y, e, e, e, e, QStringLiteral("0")})
           + zaznam({QStringLiteral("SS0/@"), ts, QStringLiteral("S"), e, e, r.adr.left(50), d0, r.p})
           + zaznam({QStringLiteral("SS2/@"), ts, QStringLiteral("10"), e, e, r.adr, e, QStringLiteral("1"), QStringLiteral("0"),
                     QStringLiteral("0"), QStringLiteral("0"), k.idRegistra, e, e, e})
           + zaznam({QStringLiteral("SS3/@"), ts, k.kodOddelenia, r.y, r.vs, e, e, e, e, e, e, e})
           + zaznam({QStringLiteral("SS4/@"), ts, zsd, QStringLiteral("I"), e, r.d, e});
}

// The six batch 2 records of a row; the older writer's variant when `stara`.
QString davka2Zaznamy(const sql::Select &s, const Riadok &r, const C_R_IMPORT::Konstanty &k, bool stara)
{
    const QString e;
    const QString td = QStringLiteral("#TD") + r.id;
    const QString d0 = r.d + QStringLiteral("000000");
    const bool fyzicka = r.type == QStringLiteral("70");
    const QString vec = text(s, "VEC");
    QStringList esu{QStringLiteral("ESU/@"),
                    stara ? QString(QStringLiteral("#VS") + r.vs) : QString(QStringLiteral("#") + r.org),
                    QStringLiteral("I"),
                    r.kind,
                    QString(text(s, "PRIJEMCA_PRIEZVISKO") + QStringLiteral(" ") + text(s, "PRIJEMCA_MENO")).left(25),
                    stara ? e : r.vs,
                    e,
                    QStringLiteral("10"),
                    cut(s, "PRIJEMCA_STAT", 3),
                    s.value(QStringLiteral("PRIJEMCA_PSC")).toString(),
                    cut(s, "PRIJEMCA_MESTO", 48),
                    cut(s, "PRIJEMCA_MESTO_CAST", 48),
                    cut(s, "PRIJEMCA_ULICA", 48),
                    cut(s, "PRIJEMCA_CISLO_OR", 6),
                    cut(s, "PRIJEMCA_CISLO_SUP", 8),
                    e,
                    e,
                    cut(s, "PRIJEMCA_TELEFON", 33),
                    cut(s, "PRIJEMCA_MAIL", 50),
                    cut(s, "PRIJEMCA_FAX", 33),
                    cut(s, "PRIJEMCA_PRIEZVISKO", 255),
                    r.type,
                    cut(s, "PRIJEMCA_ICO", 8),
                    e,
                    fyzicka ? text(s, "PRIJEMCA_RODCIS") : e,
                    fyzicka ? text(s, "PRIJEMCA_MENO") : e,
                    fyzicka ? text(s, "PRIJEMCA_PRIEZVISKO") : e,
                    text(s, "PRIJEMCA_TITULPRED"),
                    text(s, "PRIJEMCA_TITULZA")};
    const QStringList dokument = stara ? QStringList{QStringLiteral("SS0/@"), td, QStringLiteral("V"), QStringLiteral(" "),
                                                     QStringLiteral(" "), vec, d0, r.p}
                                       : QStringList{QStringLiteral("SS0/@"), td, QStringLiteral("V"), vec, QStringLiteral(" "),
                                                     r.note, d0, r.p};
    return zaznam(esu) + zaznam(dokument)
           + zaznam({QStringLiteral("SS2/@"), td, QStringLiteral("10"), e, e, stara ? vec : r.note, e, QStringLiteral("1"),
                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), k.idRegistra, e, e, e})
           + zaznam({QStringLiteral("SS6/@"), td, k.kodOrganizacie, r.y, e, e, e, e, QStringLiteral("0")})
           + zaznam({QStringLiteral("SS4/@"), QString(QStringLiteral("#TS") + r.vs), td, QStringLiteral("S"), e, r.d})
           + zaznam({QStringLiteral("SS5/@"), td, e, QStringLiteral("10"), e, e, e, e, QStringLiteral("10"), QStringLiteral("60"),
                     stara ? QStringLiteral("40") : r.env, r.pid, stara ? QString(QStringLiteral("#VS") + r.vs) : QString(QStringLiteral("#") + r.org),
                     QStringLiteral("SK"), k.psc, r.p, k.idRegistra, r.p, k.idRegistra, e, QStringLiteral("0"), e, e,
                     QStringLiteral("0"), e, d0, QString(QStringLiteral("  VS ") + r.vs), stara ? vec : r.note});
}

// A batch file written in the Windows code page; false (the caller tells the user) when the
// bytes did not all reach the disk.
bool zapis(QFile &file, const QString &records)
{
    const QByteArray bytes = rt::toCp1250(records);
    return file.write(bytes) == bytes.size();
}

bool otvor(QFile &file, const QString &path)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly) && QFileInfo::exists(path);
}

// The connection's own transaction for a run: autocommit off until the object is done.
class BezAutocommit
{
public:
    explicit BezAutocommit(sql::Connection *c) : c_(c)
    {
        if (c_ && c_->autoCommit()) {
            c_->setAutoCommit(false);
            restore_ = true;
        }
    }
    ~BezAutocommit()
    {
        if (restore_)
            c_->setAutoCommit(true);
    }

private:
    sql::Connection *c_;
    bool restore_ = false;
};

// The answer records of a ".503" file: every line whose first field is the tag "SS5/@", each
// handed on from the rest of its tag ("/@") to the end of its line. Lines end in CR LF as the
// registry writes them; a file saved with LF alone and a last line without an end read alike.
// "SS5" inside a field is text of that field, never the start of a record.
QStringList zaznamySS5(const QString &obsah)
{
    QStringList zaznamy;
    for (QStringView riadok : QStringView(obsah).split(QLatin1Char('\n'))) {
        if (riadok.endsWith(QLatin1Char('\r')))
            riadok.chop(1);
        if (riadok.startsWith(u"SS5/@|"))
            zaznamy << riadok.mid(3).toString();
    }
    return zaznamy;
}

// Files a processed answer into the folder of processed answers. An earlier answer of the same
// name stays as it is: this one takes the first free name of the form "name_2.503", "name_3.503".
// The rename never replaces a file, so a name taken meanwhile is passed over too.
bool odlozSpracovany(const QString &subor, const QString &priecinok)
{
    if (!QDir().mkpath(priecinok))
        return false;
    const QFileInfo info(subor);
    const QString meno = info.completeBaseName(), pripona = info.suffix();
    for (int n = 1; n <= 1000; ++n) {
        const QString ciel = priecinok + QLatin1Char('/')
                             + (n == 1 ? info.fileName() : meno + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + pripona);
        if (QFile::rename(subor, ciel))
            return true;
        if (!QFileInfo::exists(ciel) || !QFileInfo::exists(subor))
            return false;
    }
    return false;
}

} // namespace

C_R_IMPORT::C_R_IMPORT(sql::Connection *connection)
{
    if (connection && connection->isConnected()) {
        conn_ = connection;
        exec_ = std::make_unique<SQL_MICRO>(connection);
    }
}

C_R_IMPORT::~C_R_IMPORT() = default;

QString C_R_IMPORT::tabulka() const { return kontrola_ ? QStringLiteral("R_IMPORT_KONTROLA") : QStringLiteral("R_IMPORT"); }

QString C_R_IMPORT::cesta(const QString &name) const { return os::mapPath(miesto_ + QStringLiteral("\\") + name); }

bool C_R_IMPORT::pripojene() const
{
    if (!conn_ || !conn_->isConnected()) {
        infoBox(kChybaSpojenia, QStringLiteral("Opakujte operáciu ..."));
        return false;
    }
    return true;
}

std::unique_ptr<sql::Select> C_R_IMPORT::vyber(const QString &statement)
{
    auto s = std::make_unique<sql::Select>(*conn_, statement);
    if (!s->execute() || s->hasError()) {
        errorBox(kVyber + s->errorInfo().message, s->errorInfo().message);
        return nullptr;
    }
    s->first();
    return s;
}

int C_R_IMPORT::CISLODAVKY()
{
    cisloChyba_ = true;
    if (!pripojene())
        return 0;
    auto s = vyber(QStringLiteral("SELECT MAX(CISLO_DAVKY) AS CISLO FROM ") + tabulka());
    if (!s)
        return 0;
    cisloChyba_ = false;
    const int n = s->recCount() > 0 && !s->isNull(QStringLiteral("CISLO")) ? s->value(QStringLiteral("CISLO")).toInt() : 0;
    s->close();
    return n;
}

bool C_R_IMPORT::EXISTUJEVARSYM(qlonglong varsym)
{
    if (!pripojene())
        return false;
    auto s = vyber(QStringLiteral("SELECT VARSYM FROM R_IMPORT WHERE VARSYM = ") + sql::number(varsym) + QStringLiteral(" AND STAV <> ''"));
    if (!s)
        return false;
    const bool found = s->recCount() > 0;
    s->close();
    return found;
}

bool C_R_IMPORT::OZNACENIESPRACOVANYCHZAZNAMOV(const QString &id)
{
    if (!exec_)
        return false;
    QString statement = QStringLiteral("UPDATE ") + tabulka() + QStringLiteral(" SET STAV = '1', CISLO_DAVKY = ")
                        + QString::number(IPORADOVECISLO).rightJustified(10, QLatin1Char(' '));
    if (!id.isEmpty()) {
        bool ok = false;
        const qlonglong n = id.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        statement += QStringLiteral(" WHERE ID = ") + sql::number(n);
    } else {
        statement += QStringLiteral(" WHERE STAV = '' AND VARSYM <> 0 ");
        if (!pidGinis_.isEmpty())
            statement += QStringLiteral(" AND ODOSIELATEL = ") + sql::quote(pidGinis_);
        // Only rows that went into this batch's files: those of the source filter, and
        // inside an export only the rows its select read, so that a row another
        // workstation adds meanwhile is never marked sent without being sent.
        if (!zdroj_.isEmpty())
            statement += QStringLiteral(" AND ZDROJ = ") + sql::quote(zdroj_);
        if (vDavke_)
            statement += QStringLiteral(" AND ID IN (") + (idDavky_.isEmpty() ? QStringLiteral("NULL") : idDavky_.join(QLatin1Char(',')))
                         + QStringLiteral(")");
    }
    if (!exec_->STMTEXEC(statement)) {
        exec_->ROLLBACK();
        return false;
    }
    // Inside an export the marks wait for its one commit, so that an abandoned batch
    // leaves every row unsent.
    return vDavke_ ? true : exec_->COMMIT();
}

bool C_R_IMPORT::VYTVOR_DAVKU(bool kontrola, bool lenDavka1)
{
    kontrola_ = kontrola;
    QString statement = QStringLiteral("SELECT * FROM ") + tabulka() + QStringLiteral(" WHERE VARSYM <> 0 AND STAV = '' ");
    if (!zdroj_.isEmpty())
        statement += QStringLiteral(" AND ZDROJ = ") + sql::quote(zdroj_);
    tabImport_.reset();
    davka1_.clear();
    davka2_.clear();
    if (!pripojene())
        return false;
    tabImport_ = vyber(statement);
    if (!tabImport_)
        return false;
    if (tabImport_->recCount() == 0) {
        tabImport_->close();
        tabImport_.reset();
        return false;
    }
    idDavky_.clear();
    for (tabImport_->first(); !tabImport_->eof(); tabImport_->next())
        idDavky_ << sql::number(tabImport_->value(QStringLiteral("ID")).toLongLong());
    tabImport_->first();
    BezAutocommit transakcia(conn_);
    vDavke_ = true;
    IPORADOVECISLO = CISLODAVKY() + 1;
    // A batch number that could not be read (the error has been shown) would repeat an
    // earlier batch's number: nothing is written.
    if (cisloChyba_) {
        vDavke_ = false;
        exec_->ROLLBACK();
        return false;
    }
    auto zmazSubory = [this] {
        for (const QString &path : {davka1_, davka2_}) {
            if (path.isEmpty() || !QFileInfo::exists(path))
                continue;
            if (!QFile::remove(path))
                OZT(QStringLiteral("Dávka - chyba"), QStringLiteral("Súbor dávky sa nepodarilo zmazať: ") + path);
        }
    };
    if (!VYTVOR_DAVKA_3(lenDavka1)) {
        exec_->ROLLBACK();
        vDavke_ = false;
        infoBox(QStringLiteral("Vytvorenie súboru"), QStringLiteral("Chyba pri vytvorení dávky číslo 1 a 2, spracovanie bude prerušené."));
        zmazSubory();
        return false;
    }
    if (!OZNACENIESPRACOVANYCHZAZNAMOV(QString())) {
        vDavke_ = false;
        infoBox(QStringLiteral("Vytvorenie súboru"),
                QStringLiteral("Chyba pri označení spracovaných záznamov, spracovanie bude prerušené."));
        zmazSubory();
        return false;
    }
    vDavke_ = false;
    if (!exec_->COMMIT()) {
        zmazSubory();
        return false;
    }
    return true;
}

bool C_R_IMPORT::VYTVOR_DAVKA_3(bool lenDavka1)
{
    sql::Select *s = tabImport_.get();
    if (!s || !exec_)
        return false;
    s->first();
    const Riadok prvy = hodnoty(*s);
    const QString n = QString::number(IPORADOVECISLO);
    davka1_ = cesta(konstanty.predponaSuboru + QStringLiteral("D1_Korvat_") + n + QStringLiteral("_") + prvy.d + QStringLiteral(".500"));
    davka2_ = cesta(konstanty.predponaSuboru + QStringLiteral("D2_Korvat_") + n + QStringLiteral("_") + prvy.d + QStringLiteral(".500"));
    if (!prvy.platnyDatum) {
        infoBox(QStringLiteral("Export"), QStringLiteral("Neplatný dátum záznamu ID ") + prvy.id + QStringLiteral(", spracovanie bude prerušené."));
        return false;
    }
    QFile f1, f2;
    if (!lenDavka1 && !otvor(f2, davka2_)) {
        exec_->ROLLBACK();
        infoBox(QStringLiteral("Export"), QStringLiteral("Súbor ") + davka2_ + QStringLiteral(" sa nevytvoril, spracovanie bude prerušené."));
        return false;
    }
    int spracovane = 0;
    for (; !s->eof() && s->recCount() > 0; s->next(), ++spracovane) {
        if (vlastnik_)
            vlastnik_->setWindowTitle(QString::number(spracovane));
        const Riadok r = hodnoty(*s);
        if (r.p.isEmpty()) {
            infoBox(QStringLiteral("Vytvorenie dávky číslo 1"), QStringLiteral("Nie je zadaný PID v GINIS "));
            return false;
        }
        if (!r.platnyDatum) {
            infoBox(QStringLiteral("Export"), QStringLiteral("Neplatný dátum záznamu ID ") + r.id + QStringLiteral(", spracovanie bude prerušené."));
            return false;
        }
        if (r.pid.size() != 12)
            infoBox(QStringLiteral("Vytvorenie dávky číslo 2"), QStringLiteral("PID k dokumentu - chybná dľžka"));
        if (!EXISTUJEVARSYM(s->value(QStringLiteral("VARSYM")).toLongLong())) {
            if (!f1.isOpen() && !otvor(f1, davka1_)) {
                infoBox(QStringLiteral("Vytvorenie súboru"), QStringLiteral("Súbor ") + davka1_ + QStringLiteral(" sa nevytvoril"));
                return false;
            }
            if (!zapis(f1, davka1Zaznamy(r, konstanty)))
                return false;
        }
        if (!OZNACENIESPRACOVANYCHZAZNAMOV(r.id))
            return false;
        if (!lenDavka1 && !zapis(f2, davka2Zaznamy(*s, r, konstanty, false)))
            return false;
    }
    const bool ok1 = !f1.isOpen() || f1.flush();
    const bool ok2 = !f2.isOpen() || f2.flush();
    return ok1 && ok2;
}

sql::Select *C_R_IMPORT::zaciatokDavky(const QString &predpona, QString *subor)
{
    sql::Select *s = tabImport_.get();
    if (!s || !exec_ || s->recCount() == 0)
        return nullptr;
    s->first();
    *subor = cesta(predpona + QString::number(IPORADOVECISLO) + QStringLiteral("_") + hodnoty(*s).d + QStringLiteral(".500"));
    return s;
}

bool C_R_IMPORT::VYTVOR_DAVKA_1()
{
    sql::Select *s = zaciatokDavky(QStringLiteral("D1_Korvat_"), &davka1_);
    if (!s)
        return false;
    QFile f1;
    bool result = true;
    for (; !s->eof(); s->next()) {
        const Riadok r = hodnoty(*s);
        const bool novy = !EXISTUJEVARSYM(s->value(QStringLiteral("VARSYM")).toLongLong());
        if (novy && !f1.isOpen() && !otvor(f1, davka1_)) {
            infoBox(QStringLiteral("Vytvorenie súboru"), QStringLiteral("Súbor ") + davka1_ + QStringLiteral(" sa nevytvoril"));
            return false;
        }
        if (r.p.isEmpty() || !r.platnyDatum) {
            infoBox(QStringLiteral("Vytvorenie dávky číslo 1"), QStringLiteral("Nie je zadaný PID v GINIS "));
            continue;
        }
        if (novy && !zapis(f1, davka1Zaznamy(r, konstanty)))
            return false;
        if (!OZNACENIESPRACOVANYCHZAZNAMOV(r.id))
            result = false;
    }
    return result;
}

bool C_R_IMPORT::VYTVOR_DAVKA_2(const QVariant &)
{
    sql::Select *s = zaciatokDavky(QStringLiteral("D2_Korvat_"), &davka2_);
    if (!s)
        return false;
    QFile f2;
    if (!otvor(f2, davka2_)) {
        exec_->ROLLBACK();
        infoBox(QStringLiteral("Export"), QStringLiteral("Súbor ") + davka2_ + QStringLiteral(" sa nevytvoril, spracovanie bude prerušené."));
        return false;
    }
    for (; !s->eof(); s->next()) {
        const Riadok r = hodnoty(*s);
        if (r.p.isEmpty() || !r.platnyDatum) {
            infoBox(QStringLiteral("Vytvorenie dávky číslo 1"), QStringLiteral("Nie je zadaný PID v GINIS "));
            continue;
        }
        if (!zapis(f2, davka2Zaznamy(*s, r, konstanty, true)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Request and answer batches

bool C_R_IMPORT::VYTVOR_DAVKU_060(const QString &condition)
{
    const QString statement = QStringLiteral("SELECT CISPOSTA FROM DOKLADY where ") + condition + QStringLiteral(" ORDER BY CISPOSTA");
    if (!pripojene())
        return false;
    auto s = vyber(statement);
    if (!s)
        return false;
    if (s->recCount() == 0) {
        s->close();
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Žiaden doklad Ginis s prázdnym dátumom doručenia vo výbere"));
        return false;
    }
    int k = 0;
    QFile file;
    auto otvorSubor = [&]() {
        ++k;
        const QDateTime now = QDateTime::currentDateTime();
        davka1_ = cesta(konstanty.predponaSuboru + QStringLiteral("P_") + now.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("_")
                        + now.toString(QStringLiteral("HHmmss")) + QStringLiteral("_") + QString::number(k) + QStringLiteral(".060"));
        if (!otvor(file, davka1_)) {
            if (exec_)
                exec_->ROLLBACK();
            infoBox(QStringLiteral("Export"), QStringLiteral("Súbor ") + davka1_ + QStringLiteral(" sa nevytvoril, spracovanie bude prerušené."));
            return false;
        }
        return zapis(file, zaznam({QStringLiteral("PDT/@"), QStringLiteral("503")}));
    };
    if (!otvorSubor())
        return false;
    int pocet = 0, vSubore = 0;
    for (; !s->eof(); s->next()) {
        if (vSubore == 10) {
            file.close();
            if (!otvorSubor())
                return false;
            vSubore = 0;
        }
        const qlonglong id = s->value(QStringLiteral("CISPOSTA")).toString().trimmed().mid(1).toLongLong();
        if (!zapis(file, zaznam({QStringLiteral("PDP/@"), QStringLiteral("SSL_ixp"), QString(QStringLiteral("#TD") + QString::number(id))}))) {
            infoBox(QStringLiteral("Export"), QStringLiteral("Súbor ") + davka1_ + QStringLiteral(" sa nevytvoril, spracovanie bude prerušené."));
            return false;
        }
        ++pocet;
        ++vSubore;
    }
    file.close();
    s->close();
    infoBox(QStringLiteral("Ginis"), QStringLiteral("Požiadavková dávka (.060) bola vytvorená - počet požiadaviek:") + QString::number(pocet));
    return true;
}

bool C_R_IMPORT::SPRACUJ_DAVKU_503()
{
    const QString export_ = cesta(QStringLiteral("EXPORT"));
    const QStringList files = QDir(export_).entryList({QStringLiteral("*.503")}, QDir::Files, QDir::NoSort);
    for (const QString &name : files) {
        if (!SPRACUJ_SUBOR_503(name))
            return false;
        if (!odlozSpracovany(export_ + QLatin1Char('/') + name, cesta(QStringLiteral("EXPORT\\NACTENO")))) {
            infoBox(QStringLiteral("Spracovanie dávky 503"), QStringLiteral("Chyba pri presune súboru do adresara nacteno ..."));
            return false;
        }
    }
    return true;
}

bool C_R_IMPORT::SPRACUJ_SUBOR_503(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Only a file of the answer folder itself: a name never leads out of it.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QStringLiteral("..")
        || name == QStringLiteral(".")) {
        infoBox(QStringLiteral("Spracovanie dávky 503"), QStringLiteral("Chyba otvorenie súboru ") + name);
        return false;
    }
    const QString path = cesta(QStringLiteral("EXPORT\\") + name);
    // A file that cannot be read is not processed: it stays in the answer folder for the next run.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        infoBox(QStringLiteral("Spracovanie dávky 503"), QStringLiteral("Chyba otvorenie súboru ") + path);
        return false;
    }
    const QByteArray bajty = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        infoBox(QStringLiteral("Spracovanie dávky 503"), QStringLiteral("Chyba otvorenie súboru ") + path);
        return false;
    }
    file.close();
    const QStringList zaznamy = zaznamySS5(rt::fromCp1250(bajty));
    // Not an answer of the registry (or not the whole of one): nothing of it can be taken, and
    // it is not filed away as processed.
    if (zaznamy.isEmpty()) {
        infoBox(QStringLiteral("Spracovanie dávky 503"),
                QStringLiteral("Súbor ") + path + QStringLiteral(" neobsahuje žiadny záznam SS5, spracovanie bude prerušené."));
        return false;
    }
    if (!exec_)
        return false;
    // The file's updates are one transaction: all of them or none. Every record of the file
    // is read, however many it holds, before the file counts as processed.
    BezAutocommit transakcia(conn_);
    for (const QString &record : zaznamy) {
        if (!SPRACUJSS5(record, path)) {
            exec_->ROLLBACK();
            return false;
        }
    }
    if (!exec_->COMMIT()) {
        conn_->rollback();
        return false;
    }
    infoBox(QStringLiteral("Spracovanie dávky 503"), QStringLiteral("Spracovanie dávky 503 bole úspešne ukončené ..."));
    return true;
}

bool C_R_IMPORT::SPRACUJSS5(const QString &record, const QString &)
{
    // Fields closed by "|"; a field without its closing "|" does not count.
    QStringList fields = record.split(QLatin1Char('|'));
    fields.removeLast();
    const QString dokument = fields.size() >= 12 ? fields.at(11) : QString();
    const QString datum = fields.size() >= 20 ? fields.at(19) : QString();
    if (dokument.isEmpty() || datum.isEmpty())
        return true;
    // A delivery date that is not a date of the form DDMMYYYY makes the answer file
    // unusable: nothing of it is taken.
    if (!QDate::fromString(datum, QStringLiteral("ddMMyyyy")).isValid()) {
        infoBox(QStringLiteral("Spracovanie dávky 503"),
                QStringLiteral("Chybný dátum doručenia ") + datum + QStringLiteral(" dokladu ") + dokument);
        return false;
    }
    return UPDATE_DOKLADY(dokument, datum);
}

bool C_R_IMPORT::UPDATE_DOKLADY(const QString &document, const QString &date)
{
    if (!exec_)
        return false;
    const QString datdor = date.mid(0, 2) + QStringLiteral(".") + date.mid(2, 2) + QStringLiteral(".") + date.mid(4, 4);
    return exec_->STMTEXEC(QStringLiteral("UPDATE DOKLADY SET DATDOR = ") + sql::quote(datdor) + QStringLiteral("  where cisposta=")
                           + sql::quote(document) + QStringLiteral("  and len(DATDOR)=0"));
}
