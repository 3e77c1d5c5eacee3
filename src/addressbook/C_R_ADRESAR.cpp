/*
 * Keeps one partner of the address book as an array of values and writes it to the ADRESAR table
 * with generated SQL. The column table Stlpce() ties it together: a position in it is the value's
 * index in polia_, its place in the INSERT and its assignment text in the UPDATE. nacitaj() or the
 * field setters fill the values, INSERT() and UPDATE() pass them through KONTROLA() and turn them
 * into SQL text with hodnota(), and dokonci() ends the transaction. When rezimGdpr() is on, two
 * street columns are stored in the table KIRT under three times the partner's key, and nacitaj()
 * takes them from there.
 */
#include "addressbook/C_R_ADRESAR.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

namespace {

// Blanks count as empty, so a field holding only spaces is treated like an untouched one.
bool prazdne(const QString &text) { return text.trimmed().isEmpty(); }

// One value of the first row of a select on the connection; false after a failure (shown).
bool jednaHodnota(sql::Connection *connection, const QString &statement, QVariant *out)
{
    // Without a connection the select can't even be built, so this is reported first and answered
    // as a failed read.
    if (!connection) {
        ukazBox(nullptr, QStringLiteral("Chyba"), QStringLiteral("Program nie je spojený s databázou."), TypBoxu::Chyba);
        return false;
    }
    // A select without rows succeeds and leaves an invalid QVariant in *out; only a failure
    // answers false, and *out is then unchanged.
    sql::Select select(*connection, statement);
    if (!select.execute()) {
        monitorStmt(QStringLiteral("Chyba pri čítaní z databázy"), statement);
        ukazBox(nullptr, QStringLiteral("Chyba pri čítaní z databázy"),
                textChyby(QStringLiteral("Adresár sa z databázy nepodarilo prečítať."), select.errorInfo()), TypBoxu::Chyba);
        return false;
    }
    *out = select.recCount() > 0 ? select.value(1) : QVariant();
    select.close();
    return true;
}

// A new partner's key is the highest plus one; when another workstation took the same key
// between the read and the insert, the insert is undone and the key read again.
constexpr int pokusy = 50;

} // namespace

// The order must be the column order of ADRESAR, because INSERT() sends its values without a
// column list; a swapped pair would store values in the wrong columns. KONTROLA() also walks a
// stretch of it by position. The flag marks numbers, which go into SQL unquoted. ID_ADR has no
// assignment text since UPDATE() starts at position 1 and names the key only in its WHERE.
const std::array<C_R_ADRESAR::Stlpec, C_R_ADRESAR::pocetStlpcov> &C_R_ADRESAR::Stlpce()
{
    static const std::array<Stlpec, pocetStlpcov> stlpce = {{
        {"ID_ADR", true, ""},
        {"DRUH", false, "DRUH = "},
        {"TYP", false, "TYP = "},
        {"T_Z", false, "T_Z = "},
        {"T_OBCAN", false, "T_obcan = "},
        {"T_POPL", false, "T_POPL = "},
        {"SKUPINA", false, "SKUPINA = "},
        {"NAZFIR1", false, "NAZFIR1 = "},
        {"NAZFIR2", false, "NAZFIR2 = "},
        {"ULICA", false, "ULICA = "},
        {"PSCMES", false, "PSCMES = "},
        {"PRIEZVISKO", false, "PRIEZVISKO = "},
        {"MENO", false, "MENO = "},
        {"PREDCH_PRIEZV", false, "PREDCH_PRIEZV = "},
        {"RODCIS", false, "RODCIS = "},
        {"DAT_NAR", false, "DAT_NAR = "},
        {"TITUL_PRED", false, "Titul_pred = "},
        {"TITUL_ZA", false, "titul_za = "},
        {"ULICA_BC", false, "Ulica_bc = "},
        {"CISLO_OR", false, "cislo_or = "},
        {"CISLO_SU", false, "cislo_su = "},
        {"CISLO_ORZ", false, "cislo_orz = "},
        {"PSC", false, "psc = "},
        {"MESTO", false, "mesto = "},
        {"ULICA_BC1", false, "Ulica_bc1 = "},
        {"CISLO_OR1", false, "cislo_or1 = "},
        {"CISLO_SU1", false, "cislo_su1 = "},
        {"CISLO_ORZ1", false, "cislo_orz1 = "},
        {"PSC1", false, "psc1 = "},
        {"MESTO1", false, "mesto1 = "},
        {"ADR_POSTOVA", false, "Adr_postova = "},
        {"ICO_ORG", false, "ICO_ORG = "},
        {"DICO", false, "DICO = "},
        {"DANICO", false, "DANICO = "},
        {"KONATEL", false, "KONATEL = "},
        {"FAX", false, "FAX = "},
        {"TEL", false, "TEL = "},
        {"EMAIL", false, "email = "},
        {"POZN", false, "POZN = "},
        {"B_UCET", false, "B_UCET = "},
        {"B_SIDLO", false, "B_SIDLO = "},
        {"B_KOD", false, "B_KOD = "},
        {"SIDLO_DU", false, "SIDLO_DU = "},
        {"ZPROGRAMU", false, "zPROGRAMU = "},
        {"DOPLNIL", false, "Doplnil = "},
        {"UKONCENA", false, "Ukoncena = "},
        {"RABAT", false, "RABAT = "},
        {"VYBER", false, "VYBER = "},
        {"DAP_RODCIS", true, "DAP_RODCIS = "},
        {"DAP_RODCIS2", true, "DAP_RODCIS2 = "},
        {"ICO", false, "ICO = "},
        {"ROZNE", false, "ROZNE = "},
    }};
    return stlpce;
}

// Compares names without regard to case, so "ulica" and "ULICA" both give 9. An unknown name gives
// -1, which callers must test before using it as an index.
int C_R_ADRESAR::pozicia(const QString &column)
{
    const auto &s = Stlpce();
    for (int i = 0; i < pocetStlpcov; ++i)
        if (column.compare(QLatin1String(s[i].meno), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Numbers start as 0 and texts as empty strings, so a partner that was never loaded already gives
// a complete set of SQL values.
C_R_ADRESAR::C_R_ADRESAR() : micro_(std::make_unique<SQL_MICRO>(G_WRITE_CONNECTION))
{
    const auto &s = Stlpce();
    for (int i = 0; i < pocetStlpcov; ++i)
        polia_[i] = s[i].cislo ? QVariant(0) : QVariant(QString());
}

C_R_ADRESAR::~C_R_ADRESAR() = default;

// An unknown column answers an invalid QVariant.
QVariant C_R_ADRESAR::hodnotaPola(const QString &column) const
{
    const int i = pozicia(column);
    return i < 0 ? QVariant() : polia_[i];
}

// Converts to the column's kind on the way in, so hodnota() can rely on it: a text that is no
// number becomes 0 in a number column, an invalid value becomes an empty text in a text column. An
// unknown column changes nothing and reports nothing.
void C_R_ADRESAR::hodnotaPola(const QString &column, const QVariant &value)
{
    const int i = pozicia(column);
    if (i < 0)
        return;
    if (Stlpce()[i].cislo)
        polia_[i] = int(value.toLongLong());
    else
        polia_[i] = value.isValid() ? value.toString() : QString();
}

bool C_R_ADRESAR::rezimGdpr() { return G_GDPR == QLatin1String("ANO"); }

QString C_R_ADRESAR::Tabulka(const QString &table) { return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.") + table; }

// Brings the values into the form the table gets: blank-only texts become empty, missing codes get
// their defaults, long names and streets are cut. It changes the object itself, so the caller sees
// the adjusted values even when the write fails later. The answer is false only for the action
// "update" with the key 0, which stands for a partner not yet stored.
bool C_R_ADRESAR::KONTROLA(const QString &akcia)
{
    auto vyprazdni = [this](const char *column) {
        if (prazdne(TEXT(QLatin1String(column))))
            hodnotaPola(QLatin1String(column), QString());
    };
    auto predvolba = [this](const char *column, const char *value) {
        if (prazdne(TEXT(QLatin1String(column))))
            hodnotaPola(QLatin1String(column), QString::fromUtf8(value));
    };
    // Cut to `width` characters from the first one, when the significant text is longer.
    auto orez = [this](const char *column, int width) {
        // The length is measured without outer blanks but the cut counts from the first character.
        // With a width of 30, a street of 28 letters and 10 trailing blanks stays whole, while one
        // of 35 letters keeps its first 30.
        const QString v = TEXT(QLatin1String(column));
        if (v.trimmed().size() > width)
            hodnotaPola(QLatin1String(column), v.left(width));
    };

    predvolba("DRUH", "F");
    predvolba("TYP", "O");
    predvolba("T_Z", "SK");
    for (const char *c : {"T_OBCAN", "T_POPL", "SKUPINA", "NAZFIR1"})
        vyprazdni(c);
    orez("NAZFIR1", 50);
    vyprazdni("NAZFIR2");
    vyprazdni("ULICA");
    orez("ULICA", 30);
    vyprazdni("PSCMES");
    orez("PSCMES", 30);
    for (const char *c : {"PRIEZVISKO", "MENO", "PREDCH_PRIEZV"})
        vyprazdni(c);
    // An untouched birth-number mask leaves only "/".
    if (RODCIS().trimmed().size() < 5)
        RODCIS(QString());
    // Covers the columns from DAT_NAR to SIDLO_DU by their positions in Stlpce(). The stretch
    // holds only text columns; a number column placed inside it would be handled as text here.
    for (int i = pozicia(QStringLiteral("DAT_NAR")); i <= pozicia(QStringLiteral("SIDLO_DU")); ++i)
        vyprazdni(Stlpce()[i].meno);
    predvolba("ZPROGRAMU", "OBJEDNAVKY");
    predvolba("DOPLNIL", "doplnil");
    for (const char *c : {"UKONCENA", "RABAT", "VYBER", "ICO", "ROZNE"})
        vyprazdni(c);
    return !(ID_ADR() == 0 && akcia == QLatin1String("update"));
}

// Answers -1 for a failed read and 0 for an empty table, so INSERT() can tell an error from the
// first partner.
int C_R_ADRESAR::SQLMAX_ID_ADR()
{
    QVariant max;
    if (!jednaHodnota(micro_->OCONN(), QStringLiteral("Select hodn=max(ID_ADR) from ") + Tabulka(QStringLiteral("ADRESAR")),
                      &max))
        return -1;
    return max.isValid() ? max.toInt() : 0;
}

// Number columns give bare digits and text columns a quoted literal, ready to be joined into a
// statement.
QString C_R_ADRESAR::hodnota(int position) const
{
    if (Stlpce()[position].cislo)
        return sql::number(polia_[position].toLongLong());
    return sql::quote(polia_[position].toString());
}

// Stores ULICA and ULICA_BC in the KIRT row whose KIRI is the key times three: partner 14 has the
// row 42. It neither commits nor rolls back; the caller hands the result to dokonci().
bool C_R_ADRESAR::zapisKirt(qlonglong key)
{
    const QString kiri = sql::number(key * 3);
    QVariant pocet;
    if (!jednaHodnota(micro_->OCONN(),
                      QStringLiteral("select pocet=count(*) from ") + Tabulka(QStringLiteral("KIRT"))
                          + QStringLiteral(" WHERE KIRI = ") + kiri,
                      &pocet))
        return false;
    // A partner written while the mode was off has no street row yet: it gets one, so the
    // street is kept and the partner stays listed.
    if (pocet.toInt() > 0)
        return micro_->STMTEXEC(QStringLiteral("UPDATE ") + Tabulka(QStringLiteral("KIRT")) + QStringLiteral(" SET ")
                                + QStringLiteral("Ua = ") + sql::quote(ULICA()) + QStringLiteral(",")
                                + QStringLiteral("Ubc = ") + sql::quote(ULICA_BC()) + QStringLiteral(" WHERE KIRI = ")
                                + kiri);
    return micro_->STMTEXEC(QStringLiteral("INSERT INTO ") + Tabulka(QStringLiteral("KIRT")) + QStringLiteral(" (KIRI,Ua,Ubc) Values(")
                            + kiri + QStringLiteral(",") + sql::quote(ULICA()) + QStringLiteral(",")
                            + sql::quote(ULICA_BC()) + QStringLiteral(")"));
}

// Answers how many ADRESAR rows hold the key. On -1 the transaction is already rolled back, so
// callers just return.
int C_R_ADRESAR::pocetKluca(qlonglong key)
{
    QVariant pocet;
    if (jednaHodnota(micro_->OCONN(),
                     QStringLiteral("select pocet=count(*) from ") + Tabulka(QStringLiteral("ADRESAR"))
                         + QStringLiteral(" WHERE ID_ADR = ") + sql::number(key),
                     &pocet))
        return pocet.toInt();
    micro_->ROLLBACK();
    return -1;
}

// Commits when all steps succeeded; a failed step or a failed commit rolls everything back, so the
// ADRESAR and KIRT rows change together or not at all.
bool C_R_ADRESAR::dokonci(bool ok)
{
    if (ok && micro_->COMMIT())
        return true;
    micro_->ROLLBACK();
    return false;
}

// Repeats read, insert and check until the new key is held by exactly one row, at most 50 times.
// The answer of KONTROLA() is not needed, as the key is assigned here.
bool C_R_ADRESAR::INSERT()
{
    KONTROLA();
    // Read once before the loop, so the blanked streets in the ADRESAR row and the decision to
    // write KIRT agree.
    const bool gdpr = rezimGdpr();
    const int ulica = pozicia(QStringLiteral("ULICA"));
    const int ulicaBc = pozicia(QStringLiteral("ULICA_BC"));
    for (int pokus = 0; pokus < pokusy; ++pokus) {
        // A failed read is -1; an empty address book reads 0 and its first partner gets 1.
        const int max = SQLMAX_ID_ADR();
        if (max < 0) {
            micro_->ROLLBACK();
            ukazBox(nullptr, QStringLiteral("Číslo adresy sa nepodarilo zistiť, zápis bude ukončený."), QString(),
                    TypBoxu::Informacia);
            return false;
        }
        const qlonglong key = qlonglong(max) + 1;
        QString stmt = QStringLiteral("INSERT INTO ") + Tabulka(QStringLiteral("ADRESAR")) + QStringLiteral(" Values(")
                       + sql::number(key);
        // Starts at 1 because the key is already in the statement. With the mode on, ULICA and
        // ULICA_BC go in as empty literals and their real texts follow through zapisKirt().
        for (int i = 1; i < pocetStlpcov; ++i)
            stmt += QStringLiteral(",")
                    + ((gdpr && (i == ulica || i == ulicaBc)) ? QStringLiteral("''") : hodnota(i));
        stmt += QStringLiteral(")");
        // A key another workstation stored first is refused by the table's unique index:
        // undo and read the highest key again.
        if (!micro_->STMTEXEC(stmt, false)) {
            const bool duplicita = micro_->najdenaDuplicita();
            micro_->ROLLBACK();
            if (duplicita)
                continue;
            // Checked before the error box, so that a failure this function answers true for gets
            // no second message here.
            if (povedaneZastavenie(micro_->chybaPrikazu()))
                return false;
            ukazBox(nullptr, QStringLiteral("Chyba pri zápise"),
                    micro_->chyba() + QStringLiteral("\n\nAdresa sa do adresára nezapísala."), TypBoxu::Chyba);
            return false;
        }
        // Counted inside the still open transaction, so a doubled key can be undone before the
        // commit.
        const int pocet = pocetKluca(key);
        if (pocet < 0)
            return false;
        if (pocet != 1) { // the key was taken meanwhile: undo and read it again
            micro_->ROLLBACK();
            continue;
        }
        // A street row left behind by a deleted partner of the same key goes first.
        if (!dokonci(!gdpr
                     || (micro_->STMTEXEC(QStringLiteral("DELETE ") + Tabulka(QStringLiteral("KIRT"))
                                          + QStringLiteral(" WHERE KIRI = ") + sql::number(key * 3))
                         && zapisKirt(key))))
            return false;
        // Set only after the commit, so a failed insert leaves the object with its former key.
        ID_ADR(key);
        return true;
    }
    ukazBox(nullptr, QStringLiteral("Adresár"), QStringLiteral("Číslo adresy sa nepodarilo prideliť, opakujte operáciu ..."),
            TypBoxu::Upozornenie);
    return false;
}

// Rewrites every column but the key from the object's values, so the partner should be loaded in
// full first; a column left at its default overwrites what the row held.
bool C_R_ADRESAR::UPDATE()
{
    if (!KONTROLA(QStringLiteral("update")))
        return false;
    const bool gdpr = rezimGdpr();
    const qlonglong key = ID_ADR();
    const int pocet = pocetKluca(key);
    if (pocet < 0)
        return false;
    // An UPDATE that matches no row is not an SQL error, so a partner deleted meanwhile would
    // otherwise look saved.
    if (pocet == 0) {
        micro_->ROLLBACK();
        ukazBox(nullptr, QStringLiteral("Adresár"),
                QStringLiteral("Adresa ") + QString::number(key) + QStringLiteral(" v adresári už nie je, zmena nebola zapísaná."),
                TypBoxu::Upozornenie);
        return false;
    }
    const int ulica = pozicia(QStringLiteral("ULICA"));
    const int ulicaBc = pozicia(QStringLiteral("ULICA_BC"));
    QStringList priradenia;
    for (int i = 1; i < pocetStlpcov; ++i) {
        // With the mode on, the two street columns of the ADRESAR row stay as they are and the new
        // texts go to KIRT.
        if (gdpr && (i == ulica || i == ulicaBc))
            continue;
        priradenia << QLatin1String(Stlpce()[i].priradenie) + hodnota(i);
    }
    const QString stmt = QStringLiteral("UPDATE ") + Tabulka(QStringLiteral("ADRESAR")) + QStringLiteral(" SET ")
                         + priradenia.join(QStringLiteral(",")) + QStringLiteral(" WHERE ID_ADR = ") + sql::number(key);
    return dokonci(micro_->STMTEXEC(stmt) && (!gdpr || zapisKirt(key)));
}

// The KIRT row is deleted whatever the mode is now, since it may date from a time when the mode
// was on.
bool C_R_ADRESAR::DELETE()
{
    const qlonglong key = ID_ADR();
    // The table is named with its database: the write connection's current database is
    // the accounting one on the server, and the embedded engine has no "use".
    return dokonci(micro_->STMTEXEC(QStringLiteral("DELETE ") + Tabulka(QStringLiteral("ADRESAR"))
                                    + QStringLiteral(" WHERE ID_ADR = ") + sql::number(key))
                   && micro_->STMTEXEC(QStringLiteral("DELETE ") + Tabulka(QStringLiteral("KIRT"))
                                       + QStringLiteral(" WHERE KIRI = ") + sql::number(key * 3)));
}

// Copies the columns the select contains, by name, so their order there doesn't matter. A column
// it lacks keeps its present value, which matters when one object is reused for several rows.
void C_R_ADRESAR::nacitaj(const sql::Select &row)
{
    const auto &s = Stlpce();
    for (int i = 0; i < pocetStlpcov; ++i) {
        const QString column = QLatin1String(s[i].meno);
        if (row.fieldPos(column) <= 0)
            continue;
        const QVariant v = row.value(column);
        polia_[i] = s[i].cislo ? QVariant(int(v.toLongLong())) : QVariant(v.isValid() ? v.toString() : QString());
    }
    // Runs after the loop so that the KIRT streets replace those read from ADRESAR. When the
    // select has no Ua, or Ua is invalid in this row, the ADRESAR streets remain.
    if (rezimGdpr() && row.fieldPos(QStringLiteral("Ua")) > 0 && row.value(QStringLiteral("Ua")).isValid()) {
        ULICA(row.value(QStringLiteral("Ua")).toString());
        ULICA_BC(row.value(QStringLiteral("Ubc")).toString());
    }
}
