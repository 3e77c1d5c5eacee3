#pragma once

// The accounting system's keys and joins, each stated once. The system's documents and budget
// lines meet the accounting system's invoices (predpisy), journal lines (trans_dc<year>),
// budget postings (trans_ro<year>) and hand pairs (trans_dc_fk) only through what is written
// here: the budget key column by column, the pairing columns, the links from an invoice to its
// journal lines and postings and from a hand pair to its postings. Every statement that joins
// them takes its join condition or its "reaches" fragment (x in (select y from t)) from here,
// and the row-log mapping names the tables and the columns they log from here too.

#include <QString>
#include <QStringList>

struct KontextPenazi;
struct RiadokRozpoctu;
namespace sql {
class Select;
} // namespace sql

// ---------------------------------------------------------------------------------------
// The tables

// The invoice table of the accounting database (G_ACCOUNTING_DATABASE + ".dbo.predpisy").
QString PREDPISY();
// The invoices of the working year: " where Right(dat_pln,4)='" + G_YEAR + "'".
QString rokPredpisu();
// The same condition without its "where", to follow others.
QString podmienkaRokuPredpisu();
// A journal table of the working year: the name followed by G_YEAR ("trans_ro2021").
QString transRoku(const char *name);
// The same of the money path's context (its accounting database and year, KontextPenazi).
QString PREDPISY(const KontextPenazi &kontext);
QString rokPredpisu(const KontextPenazi &kontext);
QString podmienkaRokuPredpisu(const KontextPenazi &kontext);
QString transRoku(const KontextPenazi &kontext, const char *name);

// The accounting system's tables the links join (their list, with the list of the keys, after
// the links below).
enum class TabulkaUctovnictva { Faktury, RiadkyDennika, Rozpisy, RucnePary };
// The table as the statements name it (the invoices with their database, the journal tables
// of the working year).
QString tabulkaUctovnictva(TabulkaUctovnictva tabulka);
QString tabulkaUctovnictva(const KontextPenazi &kontext, TabulkaUctovnictva tabulka);
// The table as the row log names it: without its database.
QString logovanaTabulka(const KontextPenazi &kontext, TabulkaUctovnictva tabulka);
// The columns of the links the table's rows take part in (and a posting's header and line
// number, which its hand pairs name), as the row log keeps them.
QStringList stlpceSpojov(TabulkaUctovnictva tabulka);

// ---------------------------------------------------------------------------------------
// The budget key: a budget line's nine codes (pol od sk tr pt hs ucet zdroj kodeu, 6, 2, 1, 1,
// 1, 4, 6, 4 and 7 characters) against a posting's six key columns. Each of the postings'
// columns is as wide as the codes it stands for (FKro is od+sk+tr+pt), so the nine codes
// joined equal the six columns joined exactly when each column equals its codes.

// The nine codes in their order.
extern const char *const kodyRiadku[9];

struct KodKluca {
    const char *stlpec;
    int sirka;
    QString RiadokRozpoctu::*pole;
};
// Each of the postings' six key columns, the column the drawing's sums name it by, and the
// line's codes it stands for with their widths; the unused codes without a column.
struct StlpecKluca {
    const char *rozpis;
    const char *sucet;
    KodKluca kody[4];
};
extern const StlpecKluca klucRozpisu[6];

// The nine codes of a line joined: "pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu", each column of
// `t` where given ("t.pol+t.od+...").
QString kodyRiadkuSpolu(const QString &t = QString());
// A posting's six key columns of `ro` as a select's or a grouping's list:
// "ro.EKro, ro.FKro, ro.HSro, ro.ANAro, ro.ZDROJro, ro.PROGro".
QString stlpceKlucaRozpisu(const QString &ro);
// A posting's key joined: "EKro+FKro+HSro+ANAro+ZDROJro+PROGro", each column of `ro` where given;
// with `sMedzerami` a blank between the columns, as the lists show a posting's key.
QString klucRozpisuSpolu(const QString &ro = QString(), bool sMedzerami = false);
// The condition that the line's codes (the columns of `t`) are the key of a posting (the
// columns of `ro`), column by column as stored: no text joined for every row, an index of a
// column can serve it, and a NULL on either side matches nothing. Either name may be empty
// for unqualified columns.
QString rovnakyKluc(const QString &t, const QString &ro);
// The same against the drawing's sums of the postings (ek_ro ... prog_ro of `ro`).
QString rovnakyKlucSuctu(const QString &t, const QString &ro);
// The condition that a posting's key (its columns of `ro`, unqualified where empty) is that
// of the line's codes, each code padded to its width and quoted: "EKro='...' and FKro='...'".
QString klucRiadku(const RiadokRozpoctu &riadok, const QString &ro = QString());
// Whether the posting at the select's row (its six key columns, by name) is of the line, as
// klucRiadku's condition holds it: each column as the statements' = compares it with the line's
// codes padded to their widths (citanie::rovnakyKod: the case of letters and blanks after it
// aside, those before it counting); a NULL column is of no line.
bool rozpisJeRiadku(const sql::Select &rozpis, const RiadokRozpoctu &riadok);

// "Reaches" fragments of the budget key, each "x in (select y from <zdroj>)", where `zdroj`
// is the table with what follows it (a where):
// the postings (their columns of `ro`) whose key is a line of `zdroj`;
QString rozpisNaRiadkoch(const QString &zdroj, const QString &ro = QString());
// the lines (the columns of `t`) that are a line of `zdroj`;
QString riadokMedziRiadkami(const QString &zdroj, const QString &t = QString());
// the lines (the columns of `t`) that are the key of a posting of `zdroj`.
QString riadokRozpisov(const QString &zdroj, const QString &t = QString());

// ---------------------------------------------------------------------------------------
// The pairing: an invoice and a hand pair name their documents by the numbers in their
// pairing column; an invoice names a contract by its contract column.

// "objed", for contracts "zmluva".
QString parovaciStlpec(bool zmluvy = false);

// ---------------------------------------------------------------------------------------
// The links by which the documents reach the accounting system's rows. Each names the columns
// of the row that names another (`z`) and of the row named (`na`), in one order: the row names
// the other when its columns joined into one text are the other's joined. A number column
// joins as str() writes it.
struct StlpecSpoja {
    const char *meno = nullptr; // none: the list has ended
    bool cislo = false;
};
struct Spoj {
    StlpecSpoja z[3];
    StlpecSpoja na[3];
};
// A journal line (trans_dc<year>) settles the invoice (predpisy) that its IDPAR names.
extern const Spoj riadokFaktury;
// A posting (trans_ro<year>) belongs to the journal line that its IDPOLro names.
extern const Spoj rozpisRiadku;
// A hand pair (trans_dc_fk) names the postings whose header and line number joined into one
// text (str() writes the number) are its own id and line number joined, and with its posting
// id filled the one of them whose id it is as well.
extern const Spoj parRozpisov;
extern const Spoj parRozpisu;

// ---------------------------------------------------------------------------------------
// The lists of the tables and of the keys

// Every accounting table, in the order of the enum: what goes over the tables (the row log)
// goes over this list, and the build fails where it leaves one out (SpojeUctovnictva.cpp).
inline constexpr TabulkaUctovnictva tabulkyUctovnictva[] = {TabulkaUctovnictva::Faktury, TabulkaUctovnictva::RiadkyDennika,
                                                            TabulkaUctovnictva::Rozpisy, TabulkaUctovnictva::RucnePary};

// A key by which the program's rows meet the accounting system's: a link (the columns of the
// row that names and of the row named), or a column of the budget key (a posting's column, the
// drawing's sum of it and the line's codes it stands for).
struct KlucUctovnictva {
    const Spoj *spoj = nullptr;
    const StlpecKluca *stlpecKluca = nullptr;
};
// Every key, each once: the links, then the budget key's columns in their order. What goes
// over the keys (the checks that every statement joining by a key takes its join from here)
// goes over this list; a link or a key column left out of it is looked at by nobody, so a new
// `Spoj` goes in here (the build fails where a key column is left out: SpojeUctovnictva.cpp).
inline constexpr KlucUctovnictva kluceUctovnictva[] = {
    {&riadokFaktury},         {&rozpisRiadku},          {&parRozpisov},           {&parRozpisu},
    {nullptr, &klucRozpisu[0]}, {nullptr, &klucRozpisu[1]}, {nullptr, &klucRozpisu[2]},
    {nullptr, &klucRozpisu[3]}, {nullptr, &klucRozpisu[4]}, {nullptr, &klucRozpisu[5]},
};

// ---------------------------------------------------------------------------------------
// The conditions on the keys as values. A join is the two sides of one link, each of a table
// or alias (unqualified where empty), or a line's nine codes and a posting's key columns; a
// filter is one side (or a posting's key) compared with values as the statements write them
// (quoted, a number whole). Each is printed as SQL in one place (sqlPodmienky): a statement
// takes its conditions on the keys from there, never writes a key of its own.
struct SpojenieSpoja {
    const Spoj &spoj;
    QString z;  // the table or alias of the row that names
    QString na; // of the row named
};
struct FilterSpoja {
    enum Strana { Nazyvajuce, Nazvane };
    // Each column equal to its value, or filled in (not blank once trimmed, as the database
    // trims; no value).
    enum Porovnanie { Rovne, Vyplnene };
    const Spoj &spoj;
    Strana ktora;
    QStringList hodnoty; // in the order of the side's columns; a missing one is NULL
    Porovnanie porovnanie = Rovne;
};
struct SpojenieKluca {
    QString riadok;     // the table or alias of the line's codes
    QString rozpis;     // of the posting's key columns
    bool sucty = false; // the columns of the drawing's sums (ek_ro ... prog_ro) for the posting's
};
struct FilterKluca {
    const RiadokRozpoctu &riadok; // its codes, each padded to its width, are the values
    QString rozpis;
};
QString sqlPodmienky(const SpojenieSpoja &spojenie);
QString sqlPodmienky(const FilterSpoja &filter);
QString sqlPodmienky(const SpojenieKluca &spojenie);
QString sqlPodmienky(const FilterKluca &filter);

// The rows that name a row of `zdroj` (the table with its where): "z in (select na from zdroj)".
QString nazyva(const Spoj &spoj, const QString &zdroj);
// The rows that name some row: each naming column filled in, "LTrim(RTrim(IDPAR))<>''".
QString nazyvaNieco(const Spoj &spoj);
// The rows that a row of `zdroj` names: "na in (select z from zdroj)"; `ako`, where given, is
// what stands for the named column (a derived table's column).
QString nazvany(const Spoj &spoj, const QString &zdroj, const QString &ako = QString());
// The join of the row that names (`z`, a table or alias) with the row named (`na`), every
// column qualified: "z.Z=na.NA", "z.id+str(z.porro)=na.IDHLro+str(na.porro)".
QString spojene(const Spoj &spoj, const QString &z, const QString &na);
// The columns that name and the columns named, joined as the link compares them (of `t`
// where given): as a select's column or one side of a condition.
QString stlpecZ(const Spoj &spoj, const QString &t = QString());
QString stlpecNa(const Spoj &spoj, const QString &t = QString());
// The names of the columns that name, and of those named, in their order.
QStringList stlpceZ(const Spoj &spoj);
QStringList stlpceNa(const Spoj &spoj);
// The rows named by a row whose naming columns hold `hodnoty` (values as the statements write
// them, in the order of the columns): "NA1=v1 and NA2=v2", each column compared by itself.
QString nazvanyHodnotami(const Spoj &spoj, const QStringList &hodnoty);
// The rows that name a row whose named columns hold `hodnoty`: "Z1=v1 and Z2=v2".
QString nazyvaHodnotami(const Spoj &spoj, const QStringList &hodnoty);
// A row's values of the link's naming or named columns, as the statements write them (a text
// quoted as read, a number whole), for the two above.
QStringList hodnotyZ(const Spoj &spoj, const sql::Select &riadok);
QStringList hodnotyNa(const Spoj &spoj, const sql::Select &riadok);

// ---------------------------------------------------------------------------------------
// The rules of the accounting system's rows.

// A counted posting: its state is one of those that count ("STAVro IN ('N','V','U')"), of
// `ro` where given.
QString zapocitanyRozpis(const QString &ro = QString());

// The two kinds of hand pair: to the postings of a header and line number (no posting id),
// or to one posting (its id filled). The condition of the kind on trans_dc_fk's rows, and
// the link that kind names its postings by.
enum class DruhParu { NaRozpisy, NaRozpis };
QString druhParu(DruhParu druh);
const Spoj &spojParu(DruhParu druh);

// The cash-desk link: a journal line of the cash desk names the voucher whose number is "P"
// and the line's variable symbol. The number the line names (of `dc` where given), as SQL:
// "'P'+LTrim(RTrim(varsymdc))"; and the number a variable symbol read from a line names.
QString cisloPokladne(const QString &dc = QString());
QString cisloZVarSymbolu(const QString &varsym);
// The lines that name the number `cislo` (an SQL expression or a quoted value).
QString pokladnaNazyva(const QString &cislo);
// The numbers (`cislo`, an SQL expression) that a cash-desk line of `zdroj` names:
// "cislo in (select 'P'+LTrim(RTrim(varsymdc)) from zdroj)".
QString pokladnouNazvane(const QString &cislo, const QString &zdroj);
// The journal lines of the cash desk: those whose header (trans_hl<year>) is of its circuit.
QString riadokPokladne();

// The user's restriction (G_RESTRICTION_KIND: "OD", "PROGRAM", else the centre) on the
// documents, by the postings of `zdroj` (the table with its where): "hs in (select HSro from
// zdroj)", "od in (select ODro ...)", "kodeu in (select PROGro ...)".
QString obmedzenieNaRozpisoch(const QString &druh, const QString &zdroj);
