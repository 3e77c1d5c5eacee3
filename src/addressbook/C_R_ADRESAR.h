#pragma once

// The partner record of the common address book ADRESAR (shared with the accounting
// system): one field per column in the table's order, the requested action, and the
// writes of one partner (with its street row in KIRT in the personal-data mode).

#include "addressbook/SQL_MICRO.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

namespace sql {
class Select;
}

class C_R_ADRESAR
{
public:
    // The 52 columns of ADRESAR in their order; `cislo` marks the numeric ones, `priradenie`
    // is the assignment text of the update.
    struct Stlpec {
        const char *meno;
        bool cislo;
        const char *priradenie;
    };
    static constexpr int pocetStlpcov = 52;
    static const std::array<Stlpec, pocetStlpcov> &Stlpce();
    static int pozicia(const QString &column); // 0-based; -1 when unknown

    C_R_ADRESAR();
    ~C_R_ADRESAR();
    C_R_ADRESAR(const C_R_ADRESAR &) = delete;
    C_R_ADRESAR &operator=(const C_R_ADRESAR &) = delete;

    SQL_MICRO *OSQL_MICRO() const { return micro_.get(); }

    const QString &AKCIA() const { return akcia_; }
    void AKCIA(const QString &akcia) { akcia_ = akcia; }

    // A column by name: text for the text columns, a whole number for ID_ADR, DAP_RODCIS
    // and DAP_RODCIS2.
    QVariant hodnotaPola(const QString &column) const;
    void hodnotaPola(const QString &column, const QVariant &value);
    QString TEXT(const QString &column) const { return hodnotaPola(column).toString(); }

    int ID_ADR() const { return hodnotaPola(QStringLiteral("ID_ADR")).toInt(); }
    void ID_ADR(qlonglong key) { hodnotaPola(QStringLiteral("ID_ADR"), key); }

#define ADRESAR_TEXT(n)                                                                          \
    QString n() const { return TEXT(QStringLiteral(#n)); }                                       \
    void n(const QString &v) { hodnotaPola(QStringLiteral(#n), v); }
    ADRESAR_TEXT(DRUH) ADRESAR_TEXT(TYP) ADRESAR_TEXT(T_Z) ADRESAR_TEXT(T_OBCAN) ADRESAR_TEXT(T_POPL)
    ADRESAR_TEXT(SKUPINA) ADRESAR_TEXT(NAZFIR1) ADRESAR_TEXT(NAZFIR2) ADRESAR_TEXT(ULICA) ADRESAR_TEXT(PSCMES)
    ADRESAR_TEXT(PRIEZVISKO) ADRESAR_TEXT(MENO) ADRESAR_TEXT(PREDCH_PRIEZV) ADRESAR_TEXT(RODCIS)
    ADRESAR_TEXT(DAT_NAR) ADRESAR_TEXT(TITUL_PRED) ADRESAR_TEXT(TITUL_ZA) ADRESAR_TEXT(ULICA_BC)
    ADRESAR_TEXT(CISLO_OR) ADRESAR_TEXT(CISLO_SU) ADRESAR_TEXT(CISLO_ORZ) ADRESAR_TEXT(PSC) ADRESAR_TEXT(MESTO)
    ADRESAR_TEXT(ULICA_BC1) ADRESAR_TEXT(CISLO_OR1) ADRESAR_TEXT(CISLO_SU1) ADRESAR_TEXT(CISLO_ORZ1)
    ADRESAR_TEXT(PSC1) ADRESAR_TEXT(MESTO1) ADRESAR_TEXT(ADR_POSTOVA) ADRESAR_TEXT(ICO_ORG) ADRESAR_TEXT(DICO)
    ADRESAR_TEXT(DANICO) ADRESAR_TEXT(KONATEL) ADRESAR_TEXT(FAX) ADRESAR_TEXT(TEL) ADRESAR_TEXT(EMAIL)
    ADRESAR_TEXT(POZN) ADRESAR_TEXT(B_UCET) ADRESAR_TEXT(B_SIDLO) ADRESAR_TEXT(B_KOD) ADRESAR_TEXT(SIDLO_DU)
    ADRESAR_TEXT(ZPROGRAMU) ADRESAR_TEXT(DOPLNIL) ADRESAR_TEXT(UKONCENA) ADRESAR_TEXT(RABAT) ADRESAR_TEXT(VYBER)
    ADRESAR_TEXT(ICO) ADRESAR_TEXT(ROZNE)
#undef ADRESAR_TEXT
    int DAP_RODCIS() const { return hodnotaPola(QStringLiteral("DAP_RODCIS")).toInt(); }
    void DAP_RODCIS(qlonglong v) { hodnotaPola(QStringLiteral("DAP_RODCIS"), v); }
    int DAP_RODCIS2() const { return hodnotaPola(QStringLiteral("DAP_RODCIS2")).toInt(); }
    void DAP_RODCIS2(qlonglong v) { hodnotaPola(QStringLiteral("DAP_RODCIS2"), v); }

    // Normalises the fields (defaults, cuts); false only for an update without a key.
    bool KONTROLA(const QString &akcia = QString());
    // The highest ID_ADR of ADRESAR on the write connection (inside the writer's
    // transaction), 0 for an empty table; -1 after a failed select (shown).
    int SQLMAX_ID_ADR();
    // Writes a new partner under the next key and sets ID_ADR; committed, or rolled back
    // as a whole (partner and street row together).
    bool INSERT();
    // Writes every column of the record over the partner's row (and its street row in the
    // personal-data mode); committed or rolled back as a whole.
    bool UPDATE();
    // Deletes the partner and its street row.
    bool DELETE();

    // Takes every column of the current row of a select of ADRESAR (joined with KIRT in the
    // personal-data mode: its street then comes from KIRT when the partner has a street
    // row), so an update keeps what no window shows.
    void nacitaj(const sql::Select &row);

    static bool rezimGdpr();
    static QString Tabulka(const QString &table); // "<accounting db>.dbo.<table>"

private:
    // The column's value as a literal of the statement.
    QString hodnota(int position) const;
    bool zapisKirt(qlonglong key); // the street row of the key: updated, or inserted when missing
    // The ADRESAR rows of the key, read inside the write's transaction; -1 after a failed
    // read, the write rolled back.
    int pocetKluca(qlonglong key);
    // Commits the write when every step of it went through; otherwise, and after a failed
    // commit, rolls it back. True when the write holds.
    bool dokonci(bool ok);

    std::unique_ptr<SQL_MICRO> micro_;
    QString akcia_;
    std::array<QVariant, pocetStlpcov> polia_;
};
