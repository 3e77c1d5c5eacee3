/*
 * Runs the reconciliation queries, formats their amounts and list columns, and passes the
 * register's current document to other code through the G_SELECTED_ globals. Those globals are the
 * shared state here: vyberDokladZRegistra overwrites them as a set, so each successful call
 * replaces the document chosen before. The other functions keep nothing between calls.
 */
#include "reconciliation/Uctovnictvo.h"

#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/gui/window.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoZaznam.h"

std::unique_ptr<sql::Select> vyberUctov(const QString &statement, sql::Connection *connection)
{
    return vyberNaSpojeni(connection ? connection : G_READ_CONNECTION, statement);
}

QString sumaVZozname(const QVariant &value)
{
    // A null has to stay distinguishable from zero: null gives an empty text, while 0 gives
    // "0.00".
    if (!value.isValid() || value.isNull())
        return {};
    return QString::number(value.toDouble(), 'f', 2);
}

void nastavZoznam(gui::Window *okno, gui::Control &list, std::span<const StlpecZoznamu> stlpce)
{
    for (const StlpecZoznamu &s : stlpce)
        PRIDAJCOLUMN(okno, list, QString::fromLatin1(s.name), s.width, QString::fromUtf8(s.caption));
    list.setBackground(gui::Color::rgb(235, 234, 203));
}

bool vyberDokladZRegistra(const ZaklRegister &reg, bool zarovnat)
{
    const QVariant tmst = reg.oznacenyKluc();
    // Tested before any global is written, so a register without a current row leaves the previous
    // selection whole.
    if (rt::isNil(tmst))
        return false;
    auto pole = [&](const char *n) { return reg.hodnotaPola(QString::fromLatin1(n)).toString(); };
    G_SELECTED_PARTNER = citanie::orezane(pole("RODCIS"));
    G_SELECTED_AMOUNT = reg.hodnotaPola(QStringLiteral("P_DAN")).toDouble();
    G_SELECTED_TMST = tmst.toString().trimmed();
    G_SELECTED_NUMBER = citanie::orezane(pole("CISLO"));
    // The budget key's parts and their widths.
    struct Kod {
        QString *hodnota;
        const char *stlpec;
        int sirka;
    };
    const Kod kody[] = {{&G_SELECTED_POL, "POL", 6},  {&G_SELECTED_OD, "OD", 2},     {&G_SELECTED_SK, "SK", 1},
                        {&G_SELECTED_TR, "TR", 1},    {&G_SELECTED_PT, "PT", 1},     {&G_SELECTED_HS, "HS", 4},
                        {&G_SELECTED_UCET, "UCET", 6}, {&G_SELECTED_ZDROJ, "ZDROJ", 4}, {&G_SELECTED_KODEU, "KODEU", 7}};
    for (const Kod &k : kody)
        *k.hodnota = zarovnat ? LEFTJUSTIFY(pole(k.stlpec), k.sirka) : pole(k.stlpec);
    // An empty pt becomes one blank even where the codes are not fitted to their widths.
    if (G_SELECTED_PT.isEmpty())
        G_SELECTED_PT = QStringLiteral(" ");
    return true;
}
