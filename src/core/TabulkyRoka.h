#pragma once

// The columns of the per-year tables (orders, their companion rows, the history of total
// changes, contracts, vouchers, miscellaneous documents), of the fee register's
// instalment calendar and of the two system tables the program makes where an office lacks
// them (the orders being published ObjZverejnenie, the mail settings EmailConfig), each
// table described once: the column's name, its type as the
// table's DDL declares it, and which offices' tables hold it (the years, the optional
// columns an office added, the installation, the ten- or fifteen-line orders). The inserts
// name their columns from it, the orders' update sets those of its columns the table has,
// rows move to and from the _delete tables by its names, the year roll-over makes a
// fifteen-line orders table by it, and the schema scripts' tables are kept to it.
//
// An office's table keeps the column order its first year had (the year roll-over copies
// it), so a statement never relies on the order: an insert names every column it fills.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The shape of one office's tables in one year: what the year and the office's settings
// and installation give them.
struct TvarTabulky {
    int rok = 0;
    bool bezDph = false;          // chkbezDPH, added by a service command (G_HAS_NO_VAT_COLUMN)
    bool cislaFaktur = false;     // cfaktury, added by a service command (G_HAS_INVOICE_COLUMN)
    bool dic = false;             // the supplier's DIČ (installation "Pelonka")
    bool patnastRiadkov = false;  // the orders of fifteen item lines
};

// One column, or a numbered run of them (predmet1 .. predmet10) when od > 0.
struct StlpecRoka {
    // What a table must have for the column to be there (all of them).
    enum Potrebuje : unsigned {
        vzdy = 0,
        od2011 = 1u << 0,  // the supplier's IČO and the publication data
        od2019 = 1u << 1,  // the document's workflow state
        bezDph = 1u << 2,
        cislaFaktur = 1u << 3,
        dic = 1u << 4,
        desatRiadkov = 1u << 5,
        patnastRiadkov = 1u << 6,
    };

    const char *meno;
    const char *typ;  // as the DDL declares it; " NULL" follows unless it says NULL itself
    unsigned potrebuje = vzdy;
    int od = 0;
    int po = 0;
    // In a fifteen-line table made from a ten-line year: the ten-line column it is made
    // from (the lines 11 to 15 as line 10, the total quantity as mnozstvo11).
    const char *zDesatRiadkov = nullptr;
};

struct Stlpec {
    QString meno;
    QString typ;
    QString zDesatRiadkov;
    // A column added to the description while the program runs: the value an insert gives
    // it when the row sets none.
    QString bezHodnoty;
};

// Adds a column to the end of a table's description while the program runs, as a later
// version describes one (a test's fixture does, to follow such a column through the tables
// of every year): the year tables get it like any described column, and an insert that sets
// no value for it gives it stlpec.bezHodnoty. odoberPridaneStlpce takes them away again.
void pridajStlpec(const QString &tabulka, const Stlpec &stlpec);
void odoberPridaneStlpce();

// The tables by their name without the suffix ("objednavky", "objednavky_1",
// "ObjUpravySumy", "dod_zmluvy", "platobne", "rozne", "splatky", "ObjZverejnenie",
// "EmailConfig"; case does not matter); the
// _delete tables have their live table's columns.
QList<Stlpec> stlpceTabulky(const QString &tabulka, const TvarTabulky &tvar);

// The column definitions of the table's CREATE TABLE, one a line as the schema scripts
// write them ("    tmst char(24) NOT NULL,").
QString ddlStlpcov(const QString &tabulka, const TvarTabulky &tvar);

// The values of one row, by column name (case does not matter), in the order they were set.
class HodnotyRiadku
{
public:
    // Sets a column's value; a column set again keeps its place.
    void nastav(const QString &stlpec, const QString &hodnota);
    // Line columns: the values of stlpec + from .. stlpec + from + count - 1.
    void nastavRiadky(const QString &stlpec, int from, const QStringList &hodnoty);
    const QString *hodnota(const QString &stlpec) const;
    // "column=value,..." for an update, in the order set, of the columns the table of the
    // shape holds.
    QString priradenia(const QString &tabulka, const TvarTabulky &tvar) const;

private:
    QList<std::pair<QString, QString>> hodnoty_;
    QHash<QString, qsizetype> poradie_;
};

// "insert into <target> (<columns>) values (<values>)" with the columns the table of the
// shape holds, in its order, each with its value; a value for a column the table does not
// hold is left out. Empty when a column of the table has no value (an added column's is
// its bezHodnoty): the row would not be whole; a box "Chyba pri zápise" then names the
// column and says that nothing was written, so a caller adds no word of its own.
QString vlozRiadok(const QString &ciel, const QString &tabulka, const TvarTabulky &tvar, const HodnotyRiadku &hodnoty);

// "insert into <ciel> (<columns>) select <columns> from <zdroj> where <podmienka>" with
// every column the table of the shape holds, each by name: a row moves whole between a
// table and its _delete table also where the two hold their columns in different orders.
QString presunRiadkov(const QString &ciel, const QString &zdroj, const QString &tabulka, const TvarTabulky &tvar,
                      const QString &podmienka);
