#include "legacy/ProgramyPoplatkov.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "core/Shell.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "printing/TlacInterpreter.h"

#include <QCoreApplication>

#include <cmath>
#include <utility>

namespace {

// The first fee-kind code of G_INDKS, whole; empty when the variable holds none.
QString prvyKodPoplatku()
{
    const QVariant indks = premennaTlac(QStringLiteral("G_INDKS"));
    if (indks.typeId() == QMetaType::QVariantList) {
        const QVariantList prvky = indks.toList();
        return prvky.isEmpty() ? QString() : textTlace(prvky.first());
    }
    return rt::isNil(indks) ? QString() : textTlace(indks);
}

QVariant premenna(const char *meno)
{
    return premennaTlac(QString::fromLatin1(meno));
}

void nastav(const QString &meno, const QVariant &hodnota)
{
    nastavPremennuTlac(meno, hodnota);
}

// "SPLÁTKY": the sums of the taxpayer's first four instalments into G_SUMASPL (twelve
// elements, 5 to 12 stay 0). Nil on every path.
bool splatky(QVariant &vysledok)
{
    QVariantList sumy(12, QVariant(0.0));
    nastav(QStringLiteral("G_SUMASPL"), sumy);
    auto sel = vyberVzoru(QStringLiteral("select SplZvys1 = SUM(spl1),SplZvys2 = SUM(spl2),SplZvys3 = SUM(spl3),"
                                    "SplZvys4 = SUM(spl4) ")
                     + QStringLiteral("from splatky where rodcis=") + rt::numberToText(premennaTlac(QStringLiteral("G_RODCIS")).toDouble())
                     + QStringLiteral(" and substring(ltrim(ks),1,5)=") + sql::quote(prvyKodPoplatku()));
    vysledok = QVariant();
    if (!sel)
        return false;
    if (sel->recCount() > 0) {
        for (int i = 1; i <= 4; ++i) {
            const QString stlpec = QStringLiteral("SplZvys") + QString::number(i);
            if (!sel->isNull(stlpec))
                sumy[i - 1] = sel->value(stlpec).toDouble();
        }
    }
    sel->close();
    nastav(QStringLiteral("G_SUMASPL"), sumy);
    return false;
}

// "ÚHRADY": the dates and amounts of the taxpayer's first four payments, oldest first,
// into G_DATUMUHR and G_SUMAUHR. Nil on every path.
bool uhrady(QVariant &vysledok)
{
    QVariantList sumy(4, QVariant(0.0));
    QVariantList datumy(4, QVariant(QString(10, u' ')));
    nastav(QStringLiteral("G_SUMAUHR"), sumy);
    nastav(QStringLiteral("G_DATUMUHR"), datumy);
    vysledok = QVariant();
    const QVariant zaloha = premenna("G_ZALOHA_DO_DANE");
    const bool sosZalohou = zaloha.typeId() == QMetaType::Bool ? zaloha.toBool() : rt::textToLogical(textTlace(zaloha));
    auto sel = vyberVzoru(QStringLiteral("select * from uhrady where rodcis=") + rt::numberToText(premennaTlac(QStringLiteral("G_RODCIS")).toDouble())
                     + QStringLiteral(" and substring(ltrim(kspopl),1,5)=") + sql::quote(prvyKodPoplatku())
                     + QStringLiteral(" and (okruh='DA' or okruh='PO')")
                     + (sosZalohou ? QStringLiteral(" and (druh='6' or druh='5' or druh=' ')")
                                   : QStringLiteral(" and (druh='6' or druh=' ')"))
                     + QStringLiteral(" order by convert(DATEtime,datuhr,103)"));
    if (!sel)
        return false;
    int i = 0;
    for (bool ok = sel->first(); ok && !sel->eof() && i < 4; ok = sel->next(), ++i) {
        datumy[i] = textTlace(sel->value(QStringLiteral("datuhr")));
        sumy[i] = sel->value(QStringLiteral("suma")).toDouble();
    }
    sel->close();
    nastav(QStringLiteral("G_SUMAUHR"), sumy);
    nastav(QStringLiteral("G_DATUMUHR"), datumy);
    return false;
}

// "PREPLATOK": an overpayment (PUB5 below zero) set against the instalments PUB1 to PUB4,
// shares into PUB11 to PUB14. Nil when the overpayment is used up within them.
bool preplatok(QVariant &vysledok)
{
    for (int i = 1; i <= 4; ++i)
        nastav(QStringLiteral("PUB1") + QString::number(i), 0.0);
    const double pub5 = premenna("PUB5").toDouble();
    if (pub5 >= 0)
        return true;
    double zvysok = std::abs(pub5);
    for (int i = 1; i <= 4; ++i) {
        const double splatka = premennaTlac(QStringLiteral("PUB") + QString::number(i)).toDouble();
        const QString podiel = QStringLiteral("PUB1") + QString::number(i);
        if (zvysok <= splatka) {
            nastav(podiel, zvysok);
            vysledok = QVariant();
            return false;
        }
        nastav(podiel, splatka);
        zvysok -= splatka;
    }
    return true;
}

// "NAZOV_KS": the name of the fee kind G_INDKS names; the real-estate tax's kinds share one
// name. Nil when the kind is not found.
bool nazovKs(QVariant &vysledok)
{
    vysledok = QVariant();
    auto sel = vyberVzoru(QStringLiteral("select pristup,popis from cispristup where ksymbol =")
                     + sql::quote(prvyKodPoplatku()));
    if (!sel)
        return false;
    if (sel->recCount() > 0) {
        static const QStringList nehnutelnosti = {QStringLiteral("GAR"), QStringLiteral("CHT"), QStringLiteral("OBY"),
                                                  QStringLiteral("OST"), QStringLiteral("POD"), QStringLiteral("POZ"),
                                                  QStringLiteral("BYT")};
        const QString pristup = textTlace(sel->value(QStringLiteral("pristup"))).trimmed();
        vysledok = nehnutelnosti.contains(pristup) ? QStringLiteral("Daň z nehnuteľností")
                                                     : textTlace(sel->value(QStringLiteral("popis"))).trimmed();
    }
    sel->close();
    return false;
}

// "ULICE": the taxed properties whose street begins with the prefix the first input dialog
// left, with the house number cut off the street and right-aligned in five characters, in
// the street-list work table. Nil on every path.
bool ulice(QVariant &vysledok)
{
    vysledok = QVariant();
    if (!G_SHELL)
        return false;
    const QString tabulka = uliceTabulka();
    auto stmt = [](const QString &text) {
        nastavPremennuTlac(QStringLiteral("STMT"), text);
        return text;
    };
    if (!G_SHELL->STMTEXEC(stmt(QStringLiteral("delete from ") + tabulka + u' '), false)) {
        G_SHELL->ROLLBACK();
        if (!G_SHELL->STMTEXEC(stmt(QStringLiteral("create table ") + tabulka
                                    + QStringLiteral(" (ulica char(32),popisne char(5), supis char(9),")
                                    + QStringLiteral("popis char(60),rodcis int,priezvisko char(40),plocha numeric(10,0)")
                                    + QStringLiteral(",p_dan numeric(14,2))")))) {
            G_SHELL->ROLLBACK();
            return false;
        }
    }
    G_SHELL->COMMIT();
    // The prefix as typed, quoted: "%" and "_" in it stay wildcards of the pattern.
    const QString vzor = sql::quote(G_DIALOG_RESULT1 + u'%');
    static const std::pair<const char *, const char *> zdroje[] = {
        {"garaze", "r15"}, {"chaty", "r15"}, {"obytne", "r17"}, {"ostatne", "r17"}, {"podnik", "r17"}, {"byt", "r19"}};
    for (const auto &[zdroj, plocha] : zdroje) {
        if (!G_SHELL->STMTEXEC(stmt(QStringLiteral("insert into ") + tabulka
                                    + QStringLiteral(" (ulica,popisne,supis,popis,rodcis,priezvisko,plocha,p_dan)")
                                    + QStringLiteral(" select ulica,ks,supis,popis,rodcis,priezvisko,")
                                    + QString::fromLatin1(plocha) + QStringLiteral(",p_dan ") + QStringLiteral(" from ")
                                    + QString::fromLatin1(zdroj) + QStringLiteral(" where ulica like ") + vzor))) {
            G_SHELL->ROLLBACK();
            return false;
        }
    }
    G_SHELL->COMMIT();
    QString update = QStringLiteral("update ") + tabulka + QStringLiteral(" set popisne=CASE ")
                     + QStringLiteral(" when DATALENGTH(LTrim(ulica))<= 2 then '     '");
    const QString dlzka = QStringLiteral("DATALENGTH(rtrim(ulica))");
    // A blank before the number is tested as a character that trims to nothing: a position
    // before the street's first character gives an empty text, which the server takes for a
    // blank, and so must every database the list is built in.
    for (int k = 1; k <= 3; ++k) {
        const QString vysledok = QString(5 - k, u' ');
        const QString znak = QStringLiteral("substring(ulica,") + dlzka + u'-' + QString::number(k) + QStringLiteral(",1)");
        for (const char *oddelovac : {" ", ",", "-"})
            update += QStringLiteral(" when ")
                      + (*oddelovac == ' ' ? QString(QStringLiteral("ltrim(") + znak + QStringLiteral(")=''"))
                                           : QString(znak + QStringLiteral("='") + QString::fromLatin1(oddelovac) + u'\''))
                      + QStringLiteral(" then '") + vysledok
                      + QStringLiteral("'+substring(ulica,") + dlzka
                      + (k == 1 ? QString() : u'-' + QString::number(k - 1)) + u',' + QString::number(k)
                      + QStringLiteral(") ");
    }
    update += QStringLiteral(" ELSE '    0' END");
    if (!G_SHELL->STMTEXEC(stmt(update))) {
        G_SHELL->ROLLBACK();
        return false;
    }
    G_SHELL->COMMIT();
    return false;
}

} // namespace

QString uliceTabulka()
{
    return tabulkaProcesu(QStringLiteral("ulice"));
}

void registrujProgramyPoplatkov()
{
    registrujProgramTlace(QStringLiteral("SPLÁTKY"), splatky);
    registrujProgramTlace(QStringLiteral("ÚHRADY"), uhrady);
    registrujProgramTlace(QStringLiteral("ULICE"), ulice);
    registrujProgramTlace(QStringLiteral("PREPLATOK"), preplatok);
    registrujProgramTlace(QStringLiteral("NAZOV_KS"), nazovKs);
}
