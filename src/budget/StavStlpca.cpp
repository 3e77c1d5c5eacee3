#include "budget/StavStlpca.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "platform/sql/sql.h"
#include "core/StavPrepoctu.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What separates a line's codes and its value in the image's row.
constexpr char ODDELOVAC = '\x1f';

QString kde(const QString &riadky)
{
    return riadky.isEmpty() ? QString() : QStringLiteral(" and ") + riadky;
}

bool prikaz(const QString &statement)
{
    return G_SHELL && G_SHELL->STMTEXEC(statement, false);
}

// A value as the image keeps it: the column's number in full, in fixed notation.
QString hodnota(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString().trimmed();
}

} // namespace

QString RODINASTLPCA(const QString &praca, const QString &tabulka, const QStringList &stlpce)
{
    const QString databaza = IDENTITADATABAZY();
    if (databaza.isEmpty())
        return {};
    return QStringList{databaza, praca, tabulka.toLower(), stlpce.join(u','), G_YEAR, G_USER_CODE}.join(u'|');
}

bool OBNOVSTLPEC(const STLPECPRACE &s, const std::function<QString()> &zdroj, const std::function<QString()> &ciel)
{
    if (s.rodina.isEmpty() || !G_SHELL)
        return false;
    const Odtlacok o = ODTLACOK(s.rodina, s.kluc);
    if (!o.platny() || !o.obrazDokumentov || o.obrazDokumentov->suhrn != o.vysledky)
        return false;
    // The lines first: their summary costs little beside the sources'.
    const QString kody = SUHRNRIADKOV(s.pracovna, {s.kody});
    if (kody.isEmpty() || kody != o.ostatne)
        return false;
    const QString z = zdroj();
    if (z.isEmpty() || z != o.citane)
        return false;
    // The lines' values as the work leaves them: 0, then the kept values joined to the lines
    // by their nine codes as the grouped run joins its sums, each code compared as the
    // lines' codes compare. 25 kept lines to a statement: a statement a line, or more lines
    // to one statement, cost the emulation more.
    static const QRegularExpression cislo(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const auto zlyhanie = [] {
        G_SHELL->ROLLBACK();
        return false;
    };
    if (!prikaz(QStringLiteral("update ") + s.pracovna + QStringLiteral(" set ") + s.stlpec + QStringLiteral("=0")
                + (s.riadky.isEmpty() ? QString() : QStringLiteral(" where ") + s.riadky)))
        return zlyhanie();
    QStringList zhoda;
    for (const QString &k : s.kody)
        zhoda << QStringLiteral("zv.") + k + QStringLiteral("_zv=") + s.pracovna + u'.' + k;
    const QString pripoj = QStringLiteral(") zv where ") + zhoda.join(QStringLiteral(" and ")) + kde(s.riadky);
    const Obraz &obraz = *o.obrazDokumentov;
    constexpr std::size_t NARAZ = 25;
    for (std::size_t od = 0; od < obraz.riadky.size(); od += NARAZ) {
        QStringList vyber;
        for (std::size_t i = od; i < std::min(obraz.riadky.size(), od + NARAZ); ++i) {
            const QStringList casti = QString::fromUtf8(obraz.riadok(i)).split(QLatin1Char(ODDELOVAC));
            if (casti.size() != s.kody.size() + 1 || !cislo.match(casti.last()).hasMatch())
                return zlyhanie();
            QStringList stlpce;
            for (qsizetype k = 0; k < s.kody.size(); ++k)
                stlpce << sql::quote(casti.at(k)) + s.kolacia + QStringLiteral(" as ") + s.kody.at(k) + QStringLiteral("_zv");
            stlpce << casti.last() + QStringLiteral(" as suma_zv");
            vyber << QStringLiteral("select ") + stlpce.join(u',');
        }
        if (!prikaz(QStringLiteral("update ") + s.pracovna + QStringLiteral(" set ") + s.stlpec + QStringLiteral("=zv.suma_zv from (")
                    + vyber.join(QStringLiteral(" union all ")) + pripoj))
            return zlyhanie();
    }
    // Taken only when the column is then as the work left it.
    if (ciel() != o.vysledky)
        return zlyhanie();
    return G_SHELL->COMMIT();
}

void UCHOVAJSTLPEC(const STLPECPRACE &s, const QString &zdroj, const QString &ciel)
{
    if (s.rodina.isEmpty() || !G_WRITE_CONNECTION)
        return;
    Odtlacok o;
    o.citane = zdroj;
    o.vysledky = ciel;
    o.ostatne = SUHRNRIADKOV(s.pracovna, {s.kody});
    if (!o.platny() || o.ostatne.isEmpty())
        return;
    sql::Select r(*G_WRITE_CONNECTION, QStringLiteral("select ") + s.kody.join(u',') + u',' + s.stlpec + QStringLiteral(" from ")
                                           + s.pracovna + QStringLiteral(" where ") + s.stlpec + QStringLiteral("<>0")
                                           + kde(s.riadky));
    bool ok = r.execute();
    std::vector<std::string> riadky;
    for (r.first(); ok && !r.eof(); r.next()) {
        QStringList casti;
        for (int i = 1; i <= r.fieldCount(); ++i) {
            // A line no code names cannot be written back alone.
            ok = ok && !r.value(i).isNull();
            casti << (i < r.fieldCount() ? r.value(i).toString() : hodnota(r.value(i)));
            ok = ok && !casti.last().contains(QLatin1Char(ODDELOVAC));
        }
        riadky.push_back(casti.join(QLatin1Char(ODDELOVAC)).toStdString());
    }
    r.close();
    if (!ok) {
        ZABUDNIODTLACOK(s.rodina, s.kluc);
        return;
    }
    std::sort(riadky.begin(), riadky.end());
    auto obraz = std::make_shared<Obraz>();
    obraz->suhrn = ciel;
    for (const std::string &t : riadky) {
        obraz->riadky.emplace_back(std::uint32_t(obraz->texty.size()), std::uint32_t(t.size()));
        obraz->texty += t;
    }
    o.obrazDokumentov = std::move(obraz);
    ZAPAMATAJODTLACOK(s.rodina, s.kluc, o);
}
