// The order form's publication command: the publication subsystem's part of the order form,
// which this subsystem hands to the form at start-up (zverejnenieFormulara), so that the form
// needs nothing of the publication's.

#include "orders/W_Objednavky.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "publication/WebSluzby.h"
#include "publication/Zverejnenie.h"

#include <QDate>

using namespace doklad;

void zverejnitZFormulara(W_OBJEDNAVKY &f)
{
    const auto num = [&f](const char *pole) { return f.hodnotaPola(QString::fromLatin1(pole)).toDouble(); };
    if (G_ZVER_URL.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
        return;
    }
    const qlonglong cislo = qlonglong(rt::round(num("CISLO"), 0));
    const QString table = tabulkaAgendy(QStringLiteral("objednavky"));
    const QString cond = QStringLiteral("cislo=") + sql::number(cislo);
    QVariant bezDph;
    if (G_HAS_NO_VAT_COLUMN)
        bezDph = SELECTVALUESTRING(table, QStringLiteral("chkbezDPH"), cond).trimmed() == u".T."
                     ? QStringLiteral("T")
                     : QStringLiteral("F");
    const QString ulica = SELECTVALUESTRING(table, QStringLiteral("rtrim(ULICA) as ULICA"), cond);
    const QString pscMesto = SELECTVALUESTRING(table, QStringLiteral("rtrim(pscmesto) as PSCMESTO"), cond);
    const QString adresa = SELECTVALUESTRING(table, QStringLiteral("rtrim(ULICA)+','+rtrim(pscmesto) as ADRESA"), cond);
    QString predmet = SELECTVALUESTRING(table, QStringLiteral("rtrim(cmbrozp) AS CMBROZP"), cond);
    if (predmet.isEmpty())
        predmet = f.CMBROZP().toString().mid(7, 40);
    const double id = num("IDZVEREJNENE");
    const bool ano = (f[QStringLiteral("CHKZVEREJNIT")].isChecked() && id > 0)
                         ? OZNAMOTAZKA(QStringLiteral("Upozornenie"),
                                       QStringLiteral("Objednávka už bola zverejnená, chceš naozaj zmenu zverejnených údajov ?"))
                         : OZNAMOTAZKA(QStringLiteral("Objednávka č.") + QString::number(cislo),
                                       QStringLiteral("Chceš naozaj zverejnenie tejto objednávky ?"));
    if (!ano)
        return;
    const QDate vystav = f.DATVYSTAV().toDate();
    QVariantList hodnoty = {qlonglong(rt::round(id, 0)),
                            cislo,
                            vystav.toString(QStringLiteral("dd.MM.yyyy")),
                            vystav.addDays(14).toString(QStringLiteral("dd.MM.yyyy")),
                            predmet,
                            f.ICO_RC().toString(),
                            f.PRIEZVISKO().toString().trimmed(),
                            adresa,
                            rt::round(num("P_DAN"), 2),
                            f.POZN().toString().trimmed(),
                            f.LOCATION().toString().trimmed(),
                            bezDph,
                            f.ZMLUVA().toString().trimmed(),
                            f.CMBVYBAVUJE().toString().trimmed(),
                            ulica,
                            pscMesto.left(6),
                            pscMesto.mid(7)};
    // A stored order is marked as being published for the other workstations, as the
    // register's command does it; a new one is not in the database yet.
    QString znacka;
    const qint64 vysledok = f.ulozena()
                                ? zverejnenieZFormulara(f.TMST(), cislo, qlonglong(rt::round(id, 0)), hodnoty, znacka)
                                : ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (vysledok > 0) {
        f.IDZVEREJNENE(double(vysledok));
        f.CHKZVEREJNIT(true);
        // The stored order takes the identifier at once: leaving the form without saving
        // must not lose it, or the next publication would make a second entry.
        if (!f.zapisZverejnenie(vysledok, [&] { return zmazZnackuZverejnenia(f.TMST(), znacka); }))
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
                QStringLiteral("Objednávka bola zverejnená, ale identifikátor zverejnenia ") + QString::number(vysledok) +
                    QStringLiteral(" sa nepodarilo zapísať - zapíše sa uložením objednávky"));
        else
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Objednávka bola zverejnená"));
    }
}

