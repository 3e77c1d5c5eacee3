// The order form's publication command: the publication subsystem's part of the order form,
// which the form declares and this subsystem carries, so that the form needs nothing of the
// publication's.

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

void W_OBJEDNAVKY::BTNZVEREJNIT()
{
    if (G_ZVER_URL.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
        return;
    }
    const qlonglong cislo = qlonglong(rt::round(num(QStringLiteral("CISLO")), 0));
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
        predmet = CMBROZP().toString().mid(7, 40);
    const double id = num(QStringLiteral("IDZVEREJNENE"));
    const bool ano = ((*this)[QStringLiteral("CHKZVEREJNIT")].isChecked() && id > 0)
                         ? OZNAMOTAZKA(QStringLiteral("Upozornenie"),
                                       QStringLiteral("Objednávka už bola zverejnená, chceš naozaj zmenu zverejnených údajov ?"))
                         : OZNAMOTAZKA(QStringLiteral("Objednávka č.") + QString::number(cislo),
                                       QStringLiteral("Chceš naozaj zverejnenie tejto objednávky ?"));
    if (!ano)
        return;
    const QDate vystav = DATVYSTAV().toDate();
    QVariantList hodnoty = {qlonglong(rt::round(id, 0)),
                            cislo,
                            vystav.toString(QStringLiteral("dd.MM.yyyy")),
                            vystav.addDays(14).toString(QStringLiteral("dd.MM.yyyy")),
                            predmet,
                            ICO_RC().toString(),
                            PRIEZVISKO().toString().trimmed(),
                            adresa,
                            rt::round(num(QStringLiteral("P_DAN")), 2),
                            POZN().toString().trimmed(),
                            LOCATION().toString().trimmed(),
                            bezDph,
                            ZMLUVA().toString().trimmed(),
                            CMBVYBAVUJE().toString().trimmed(),
                            ulica,
                            pscMesto.left(6),
                            pscMesto.mid(7)};
    // A stored order is marked as being published for the other workstations, as the
    // register's command does it; a new one is not in the database yet.
    QString znacka;
    const qint64 vysledok = ulozena()
                                ? zverejnenieZFormulara(tmst_, cislo, qlonglong(rt::round(id, 0)), hodnoty, znacka)
                                : ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (vysledok > 0) {
        IDZVEREJNENE(double(vysledok));
        CHKZVEREJNIT(true);
        // The stored order takes the identifier at once: leaving the form without saving
        // must not lose it, or the next publication would make a second entry.
        if (!zapisZverejnenie(vysledok, znacka))
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
                QStringLiteral("Objednávka bola zverejnená, ale identifikátor zverejnenia ") + QString::number(vysledok) +
                    QStringLiteral(" sa nepodarilo zapísať - zapíše sa uložením objednávky"));
        else
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Objednávka bola zverejnená"));
    }
}

bool W_OBJEDNAVKY::ulozena() const
{
    return mode_ == u"zmena" && !tmst_.isEmpty() && rok() >= 2011;
}

// Writes the publication identifier and the published mark into the stored order, and
// removes the order's mark of the publication (`znacka`) with them; true when they were
// committed, and for an order not stored yet (its insert writes them).
bool W_OBJEDNAVKY::zapisZverejnenie(qint64 id, const QString &znacka)
{
    if (!ulozena())
        return true;
    Transakcia t;
    if (!G_SHELL->STMTEXEC(QStringLiteral("update objednavky") + G_TABLE_SUFFIX + QStringLiteral(" set idzverejnene=") +
                           sql::number(qlonglong(id)) + QStringLiteral(",chkzverejnit=") + lg(true) +
                           QStringLiteral(" where tmst=") + sql::quote(tmst_)))
        return false;
    if (!zmazZnackuZverejnenia(tmst_, znacka))
        return false;
    if (dokladChyba(tabulka(), tmst_, zmazana()))
        return false;
    if (!t.COMMIT())
        return false;
    // The form's own write: a later change of the order is not refused for it.
    prijmiVlastnyZapis(QStringLiteral("idzverejnene"), double(id));
    prijmiVlastnyZapis(QStringLiteral("chkzverejnit"), QStringLiteral(".T."));
    return true;
}
