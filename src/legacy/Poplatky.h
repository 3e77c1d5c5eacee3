#pragma once

// The fee register block: the account operations of a municipal register of local taxes
// and fees that the shell window carries for a host fee environment. Nothing in this
// system's menus or windows calls them; the host selects the taxpayer, fills the named
// values below and calls the operations.
//
// The operations belong to the shell window. They run every change through
// G_SHELL->STMTEXEC with G_SHELL->COMMIT / ROLLBACK and every query on
// G_READ_CONNECTION.

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>

#include <memory>

namespace sql {
class Select;
}

// ---------------------------------------------------------------------------------------
// The host's named values (OEVIDOKNOBR, G_INDKS, EVIDSTMT, G_ZURNAL, G_MAXSTART, G_DANZNEHN,
// ...). The host or a caller fills them; naplnPremenne() empties the store.
//
// Beside the register's own values the host sets, at the Harvino installation only:
//   G_HARVINO_KS  text, that office's five-digit register code. The object update keeps the
//                 date of the last tax payment (datuhrady) for this code alone; without the
//                 value no register keeps that date.
// The instalment calendar takes the due dates of instalments 5 to 12 from G_DATSPL5 to
// G_DATSPL12 (item [1], like G_DATSPL1 to G_DATSPL4) where the host sets them.
QVariantHash &g_premenne();
void naplnPremenne();
QVariant prem(const QString &name);
void premNastav(const QString &name, const QVariant &value);
// Item [1] of an array value (the value itself when it is not an array; invalid when the
// array is empty).
QVariant prem1(const QString &name);
QString prem1Text(const QString &name);
double prem1Cislo(const QString &name);
bool premLog(const QString &name);

// The block's text equality: the left text matches when it begins with the right one,
// case-sensitively.
bool rovnake(const QString &left, const QString &right);

// ---------------------------------------------------------------------------------------
// Statement pieces. Every outside value goes through sql::quote / sql::number.

// An amount as the block writes it: two decimals, "." separator, rounded half away from zero.
QString suma2(double amount);
// A taxpayer key given as text, read as a whole number; false (with a box) when it is not one.
bool klucPoplatnika(const QString &text, qlonglong *key);
// " substring(ltrim(<column>),1,5)='K1' or ..." over every code of G_INDKS.
QString skupinaKodov(const QString &column = QStringLiteral("ks"));
// The host's selection as an IN list: "(" + EVIDSTMT + ")". EVIDSTMT is the host's own select
// of taxpayer keys and stands in the statement as it is.
QString vyberPoplatnikov();

// True for a plain table name (letters, digits, "_", "."): the only names that may stand
// in a statement as the host's object tables.
bool jeMenoTabulky(const QString &name);

// The select on the read connection, executed and checked without the empty-result box;
// nothing after a failure (the box has been shown). A select inside a chain of changes runs
// on the write connection (naZapise), so that it sees the chain's own pending rows.
std::unique_ptr<sql::Select> poplSelect(const QString &statement, bool naZapise = false);

// A chain of changes is one transaction: its steps run through poplKrok, which on a failure
// hides the notice window, rolls the whole chain back and gives false; poplCommit ends it
// and gives false (the box shown, the work rolled back) when the database refused the commit.
bool poplKrok(const QString &statement);
bool poplCommit();

// The notice window of the long operations: the two texts, and hidden again.
void poplOznam(const QString &text1, const QString &text2 = QString());
void poplSkry();

// ---------------------------------------------------------------------------------------
// Context and journal

// SHELLOKNO:ZISTIIDENTUDAJE: the current taxpayer into G_RODCIS, G_TAXPAYER_NAME, G_PRAV,
// G_ULICA and G_FEE_KIND_CODE. The host's taxpayer window stands in the named value
// OEVIDOKNOBR as a map of its server's fields (RODCIS, PRIEZVISKO, PRAV, ULICA).
bool ZISTIIDENTUDAJE();
// SHELLOKNO:ZISTIWHERE: the condition of an SQL text, or empty text.
QString ZISTIWHERE(const QString &statement);
// SHELLOKNO:ZISTIORDER: the sort list of an SQL text, or empty text.
QString ZISTIORDER(const QString &statement);
// SHELLOKNO:JEPOMOCNA: true for the names of the auxiliary views ("[Splátky]", ...).
bool JEPOMOCNA(const QString &name);
// SHELLOKNO:P_ZURNAL: one row of the activity journal p_zurnal; no commit of its own.
// An empty register code stands for G_INDKS item [1].
bool P_ZURNAL(const QString &tmstpov, const QString &kod, qlonglong rodcis, const QString &cinnost,
              const QString &skupina, const QString &objekt, double saldo, const QString &ks = QString());

// ---------------------------------------------------------------------------------------
// Instalment calendar and payments

// The instalment split by the count code G_POCETSPL into G_SUMASPL (named values).
bool ZISTISUMY1(double dan, const QString &prav);
// SHELLOKNO:AKTPOCETSPLATOK: brings the taxpayer's row of splatky into line with the tax.
// The recomputation, the redistribution of the payments and the journal row are one
// transaction; false when any of it failed (nothing of it kept) or the user may only read.
bool AKTPOCETSPLATOK(const QString &rodcis);
// The update operations below are each one transaction; they give false when a step failed
// and everything was rolled back, true when done (or nothing to do for a read-only user).
// SHELLOKNO:AKTUALIZUJSPLATKY: distributes the tax payments over the instalments. An empty
// key works on the host's selection.
bool AKTUALIZUJSPLATKY(const QString &rodcis = QString(), bool nedoplAno = true);
// SHELLOKNO:AKTUALIZUJNEDOPLATOK / PENALE / POKUTU / UROK: paid and remaining amounts of
// arrears, penalties, fines and interest. An invalid key works on the host's selection.
bool AKTUALIZUJNEDOPLATOK(const QVariant &rodcis = QVariant());
bool AKTUALIZUJPENALE(const QVariant &rodcis = QVariant());
bool AKTUALIZUJPOKUTU(const QVariant &rodcis = QVariant());
bool AKTUALIZUJUROK(const QVariant &rodcis = QVariant());
// SHELLOKNO:AKTUALIZUJPOPLATOK: the amounts of the taxed objects in G_FEE_TABLES item [1].
bool AKTUALIZUJPOPLATOK(const QVariant &rodcis = QVariant());
// The steps of the distribution and of the arrears update inside a caller's chain: no
// commit of their own; false after a failure, the chain rolled back.
bool splatkyKroky(const QString &rodcis, bool nedoplAno);
bool nedoplatokKroky(const QVariant &rodcis);

// ---------------------------------------------------------------------------------------
// Account sums (read only)

// A two-row result {{a},{b}}.
using DvaRiadky = QVariantList;
double SUMAUHRAD(const QVariant &rodcis = QVariant(), const QVariant &druh = QVariant(),
                 const QVariant &rodcis1 = QVariant());
QVariantList SUMANEDOPL(const QVariant &rodcis = QVariant(), const QVariant &rodcis1 = QVariant(),
                        const QVariant &lenZaporne = QVariant());
DvaRiadky SUMAPENALE(const QVariant &rodcis = QVariant(), const QVariant &rodcis1 = QVariant());
DvaRiadky SUMAPOKUTY(const QVariant &rodcis = QVariant(), const QVariant &rodcis1 = QVariant());
DvaRiadky SUMAPOPLATOK(qlonglong rodcis, const QVariant &rodcis1 = QVariant());
DvaRiadky SUMADANZOSPLATOK(const QVariant &rodcis = QVariant());
// The tax of the taxed objects (of one register code when kod is given); 0 and *ok false
// when a table could not be read or none is named, so that a tax not known is never taken
// for a tax of 0.
double SUMADANZOBJEKTOV(qlonglong rodcis, bool *ok = nullptr, const QString &kod = QString());
// Whether the host has named at least one object table for the tax sums.
bool maObjektoveTabulky();
DvaRiadky SUMAUROK(const QVariant &rodcis = QVariant());
bool JEOBJEKT(const QString &name);
// Reads row r (1 or 2) of a two-row result.
double dvaRiadok(const DvaRiadky &result, int row);

// The select class of the sum family: its accessors return their initial values.
class SQL_SUMA
{
public:
    int POPLSUMA() const { return 0; }
    int UHRSUMA() const { return 0; }
    int POKUTASUMA() const { return 0; }
    int NEDOPLSUMA() const { return 0; }
    int PENALESUMA() const { return 0; }
    int PRESNASUMA() const { return 0; }
    int POCETVIET() const { return 0; }
    QString SELECTCHAR() const { return QString(); }
    int SELECTINT() const { return 0; }
    int SPLZVYS1() const { return 0; }
    int SPLZVYS2() const { return 0; }
    int SPLZVYS3() const { return 0; }
    int SPLZVYS4() const { return 0; }
};
