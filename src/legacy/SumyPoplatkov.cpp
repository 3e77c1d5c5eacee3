// The account sums of a taxpayer: payments, arrears, penalties, fines, the tax of the
// taxed objects, the instalment plan and its interest. Read only.

#include "legacy/Poplatky.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

namespace {

// Not given means an invalid or a null QVariant; a 0 that was passed in counts as given and still
// filters.
bool dany(const QVariant &v) { return v.isValid() && !v.isNull(); }

// The value passes through a 64-bit integer, so the statement gets digits only; a text that is no
// number becomes 0.
QString cislo(const QVariant &v) { return sql::number(v.toLongLong()); }

// Builds the two-row result, each row a list of one number rounded to cents; dvaRiadok reads it
// back by row.
DvaRiadky dvaRiadky(double a = 0, double b = 0)
{
    return {QVariant(QVariantList{rt::round(a, 2)}), QVariant(QVariantList{rt::round(b, 2)})};
}

// Every part starts with " and", so the statement must already hold a condition before it. Without
// a taxpayer the filter is not dropped: it falls back to the taxpayer selection of
// vyberPoplatnikov.
QString chvost(const QVariant &rodcis, const QVariant &rodcis1 = QVariant())
{
    QString s;
    if (dany(rodcis1))
        s += QStringLiteral(" and rodcis1=") + cislo(rodcis1);
    if (dany(rodcis))
        s += QStringLiteral(" and rodcis=") + cislo(rodcis);
    else
        s += QStringLiteral(" and rodcis IN ") + vyberPoplatnikov();
    return s;
}

// Runs the select on the read connection. A failed read is the reader's own failure: the
// caller's open work on the write connection is left as it is.
std::unique_ptr<sql::Select> spusti(const QString &statement) { return poplSelect(statement); }

// Shared reader of the two-column sums. A failed select gives two zeros, the same as an account
// with nothing in it, so a caller cannot tell them apart.
DvaRiadky dvojica(const QString &caption, const QVariant &rodcis, const QString &statement, const QString &a, const QString &b,
                  bool obaPodlaPrvej)
{
    MONITOR(caption, rodcis);
    DvaRiadky result = dvaRiadky();
    auto select = spusti(statement);
    if (!select)
        return result;
    const bool aNull = select->isNull(a);
    // With obaPodlaPrvej the first column decides for both: suma NULL and splzvysok 50 give 0 and
    // 0. It is used for plain row selects, which may return no row, hence the row count. The other
    // branch is for sum() selects, where each column has its own NULL: PenaleSuma NULL and
    // PoplSuma 12.5 give 0 and 12.5.
    if (obaPodlaPrvej) {
        if (!aNull && select->recCount() > 0)
            result = dvaRiadky(select->value(a).toDouble(), select->value(b).toDouble());
    } else {
        const double va = aNull ? 0 : select->value(a).toDouble();
        const double vb = select->isNull(b) ? 0 : select->value(b).toDouble();
        result = dvaRiadky(va, vb);
    }
    select->close();
    return result;
}

// Whether an object table's name may stand in a statement. A name that may not is a failed
// read (shown), never a table without tax.
bool menoObjektu(const QString &name)
{
    if (jeMenoTabulky(name))
        return true;
    OZT(QStringLiteral("Chyba"), QStringLiteral("Neplatný názov tabuľky objektov: ") + name);
    return false;
}

// The object tables named in the fee list, in its order.
QStringList objektoveTabulky()
{
    QStringList tabulky;
    // A table counts only while both lists have an entry at its position: with five fees and three
    // tables only the first three are looked at. Blank names are skipped below.
    const int n = qMin(G_FEE_LIST.size(), G_FEE_TABLES.size());
    for (int i = 0; i < n; ++i) {
        const QString name = G_FEE_TABLES.at(i).toString().trimmed();
        if (!name.isEmpty())
            tabulky << name;
    }
    return tabulky;
}

} // namespace

// Row is counted from 1: for {[120.5],[30]} row 2 gives 30. A row outside the result, or an empty
// one, reads as 0.
double dvaRiadok(const DvaRiadky &result, int row)
{
    if (row < 1 || row > result.size())
        return 0;
    const QVariantList inner = result.at(row - 1).toList();
    return inner.isEmpty() ? 0 : inner.first().toDouble();
}

// Sums the payments in uhrady for one taxpayer, or for the whole table within the register codes
// when none is given; unlike chvost it adds no taxpayer selection. A failed read returns 0, just
// as no payments do.
double SUMAUHRAD(const QVariant &rodcis, const QVariant &druh, const QVariant &rodcis1)
{
    MONITOR(QStringLiteral("SumaUhrad(p_rodcis,p_druh,p_rodcis1)"), rodcis);
    QString s = dany(rodcis) ? QStringLiteral("select UhrSuma=sum(suma) from uhrady where rodcis=") + cislo(rodcis) + QStringLiteral(" and (")
                             : QStringLiteral("select UhrSuma=sum(suma) from uhrady where (");
    // Payments keep their register code in kspopl, not in ks as the calendars do, so the column is
    // named here.
    s += skupinaKodov(QStringLiteral("kspopl")) + QStringLiteral(")");
    s += QStringLiteral(" and (okruh='DA' or okruh='PO') ");
    const bool zaloha = premLog(QStringLiteral("G_ZALOHA_DO_DANE"));
    // The kind has three cases. None given takes every kind, but leaves out '5' unless
    // G_ZALOHA_DO_DANE is on. Kind "6" also takes the blank kind, and '5' when that switch is on,
    // which is the same set splatkyKroky pays the calendars from. Any other kind must match
    // exactly.
    if (!dany(druh)) {
        if (!zaloha)
            s += QStringLiteral(" and druh<>'5'");
    } else if (rovnake(druh.toString(), QStringLiteral("6"))) {
        s += zaloha ? QStringLiteral(" and (druh='6' or druh='5' or druh=' ')") : QStringLiteral(" and (druh='6' or druh=' ')");
    } else {
        s += QStringLiteral(" and druh=") + sql::quote(druh.toString());
    }
    if (dany(rodcis1))
        s += QStringLiteral(" and rodcis1=") + cislo(rodcis1);
    auto select = spusti(s);
    if (!select)
        return 0;
    const double suma = select->isNull(QStringLiteral("UhrSuma")) ? 0 : rt::round(select->value(QStringLiteral("UhrSuma")).toDouble(), 2);
    select->close();
    return suma;
}

// Returns three values in a fixed order: the sums of nedopl, zvysok and preplatok. A failed read
// returns an empty list, so the size must be checked before indexing.
QVariantList SUMANEDOPL(const QVariant &rodcis, const QVariant &rodcis1, const QVariant &lenZaporne)
{
    MONITOR(QStringLiteral("SumaNedopl(p_rodcis,p_rodcis1)"), rodcis);
    const QString s = QStringLiteral("select SumaNedopl=sum(nedopl),PoplSuma=sum(zvysok),PresnaSuma=sum(preplatok) from nedopl ")
                      + QStringLiteral(" where (") + skupinaKodov() + QStringLiteral(")")
                      + (dany(lenZaporne) && lenZaporne.toBool() ? QStringLiteral(" and nedopl < 0 ") : QString())
                      + chvost(rodcis, rodcis1);
    auto select = spusti(s);
    if (!select)
        return {};
    QVariantList result;
    // A NULL first sum stays an invalid QVariant, which keeps "no arrears rows" apart from arrears
    // that add up to 0; the other two sums turn NULL into 0.
    result << (select->isNull(QStringLiteral("SumaNedopl")) ? QVariant() : QVariant(select->value(QStringLiteral("SumaNedopl")).toDouble()));
    result << (select->isNull(QStringLiteral("PoplSuma")) ? 0.0 : select->value(QStringLiteral("PoplSuma")).toDouble());
    result << (select->isNull(QStringLiteral("PresnaSuma")) ? 0.0 : select->value(QStringLiteral("PresnaSuma")).toDouble());
    select->close();
    return result;
}

DvaRiadky SUMAPENALE(const QVariant &rodcis, const QVariant &rodcis1)
{
    return dvojica(QStringLiteral("SumaPenale(p_rodcis,p_rodcis1)"), rodcis,
                   QStringLiteral("select PenaleSuma=sum(sumapen),PoplSuma=sum(zvysok) from penale  where (") + skupinaKodov()
                       + QStringLiteral(")") + chvost(rodcis, rodcis1),
                   QStringLiteral("PenaleSuma"), QStringLiteral("PoplSuma"), false);
}

DvaRiadky SUMAPOKUTY(const QVariant &rodcis, const QVariant &rodcis1)
{
    return dvojica(QStringLiteral("SumaPokuty(p_rodcis,p_rodcis1)"), rodcis,
                   QStringLiteral("select PokutaSuma=sum(pokuta),PoplSuma=sum(zvysok) from pokuty  where (") + skupinaKodov()
                       + QStringLiteral(")") + chvost(rodcis, rodcis1),
                   QStringLiteral("PokutaSuma"), QStringLiteral("PoplSuma"), false);
}

// Reads the columns of a calendar row as they stand, with no sum() over several rows. The
// remainder carries a sign: splatkyKroky stores money left over as a negative splzvysok and unpaid
// instalments as a positive one.
DvaRiadky SUMADANZOSPLATOK(const QVariant &rodcis)
{
    return dvojica(QStringLiteral("SumaDanZoSplatok(p_rodcis)"), rodcis,
                   QStringLiteral("select suma,splzvysok from splatky  where (") + skupinaKodov() + QStringLiteral(")") + chvost(rodcis),
                   QStringLiteral("suma"), QStringLiteral("splzvysok"), true);
}

DvaRiadky SUMAUROK(const QVariant &rodcis)
{
    return dvojica(QStringLiteral("SumaUrok(p_rodcis)"), rodcis,
                   QStringLiteral("select urokcelkom,urokzvysok from splatky  where (") + skupinaKodov() + QStringLiteral(")")
                       + chvost(rodcis),
                   QStringLiteral("urokcelkom"), QStringLiteral("urokzvysok"), true);
}

// Adds p_dan and zvysp_dan over the object tables. The loop ends at the first table that is
// refused or cannot be read, and the sums gathered so far are returned; SUMADANZOBJEKTOV is the
// variant that reports such a failure.
DvaRiadky SUMAPOPLATOK(qlonglong rodcis, const QVariant &rodcis1)
{
    MONITOR(QStringLiteral("SumaPoplatok(p_rodcis)"), rodcis);
    double a = 0, b = 0;
    for (const QString &name : objektoveTabulky()) {
        // The name goes into the statement unquoted, so it has to pass this check first.
        if (!menoObjektu(name))
            break;
        auto select = spusti(QStringLiteral("select PoplSuma=SUM(p_dan),PresnaSuma=SUM(zvysp_dan) from ") + name
                             + QStringLiteral(" where rodcis=") + sql::number(rodcis)
                             + (dany(rodcis1) ? QStringLiteral(" and rodcis1=") + cislo(rodcis1) : QString()));
        if (!select)
            break;
        if (!select->isNull(QStringLiteral("PoplSuma")))
            a += select->value(QStringLiteral("PoplSuma")).toDouble();
        if (!select->isNull(QStringLiteral("PresnaSuma")))
            b += select->value(QStringLiteral("PresnaSuma")).toDouble();
        select->close();
    }
    return dvaRiadky(rt::round(a, 2), rt::round(b, 2));
}

// Lets AKTPOCETSPLATOK stop with its own message when no table is named, before it asks for the
// tax.
bool maObjektoveTabulky() { return !objektoveTabulky().isEmpty(); }

// The tax of a taxpayer's objects, limited to one register code when kod is not empty. The return
// value is meaningful only together with ok: a 0 with ok true is a real tax of 0, a 0 with ok
// false is an unknown one.
double SUMADANZOBJEKTOV(qlonglong rodcis, bool *ok, const QString &kod)
{
    MONITOR(QStringLiteral("SumaDanZObjektov(p_rodcis)"), rodcis);
    // Cleared first, so that each early return below leaves it false; it turns true only after the
    // loop has gone through without a failure.
    if (ok)
        *ok = false;
    double total = 0;
    bool citana = false;
    for (const QString &name : objektoveTabulky()) {
        // A table that cannot be read gives no tax at all rather than a tax without it.
        if (!menoObjektu(name))
            return 0;
        auto select = spusti(QStringLiteral("select PoplSuma=SUM(p_dan) from ") + name + QStringLiteral(" where rodcis=") + sql::number(rodcis)
                             + (kod.isEmpty() ? QString() : QStringLiteral(" and substring(ltrim(ks),1,5)=") + sql::quote(kod)));
        if (!select)
            return 0;
        // A taxpayer without objects in this table gives a NULL sum. That adds nothing, but the
        // table still counts as read.
        if (select->recCount() > 0 && !select->isNull(QStringLiteral("PoplSuma")))
            total += select->value(QStringLiteral("PoplSuma")).toDouble();
        select->close();
        citana = true;
    }
    // Without any object table read the tax is not known, whatever the sum reads.
    if (ok)
        *ok = citana;
    return rt::round(total, 2);
}

bool JEOBJEKT(const QString &name)
{
    static const char *const objekty[] = {"byt", "chaty", "garaze", "podnik", "pozemky", "obytne", "ostatne"};
    for (const char *o : objekty)
        if (rovnake(name, QLatin1String(o)))
            return true;
    return false;
}
