#pragma once

// The closure of a bounded ledger of payments (reconciliation/KnihaPlatieb.h): from the numbers
// asked for, the numbers, invoices and journal lines the payments reaching their documents
// reach in turn, round by round, in work tables of the write connection that bound the ledger's
// reads; each looked up by what names it. The work tables go with the closure.

#include "budget/KontextPenazi.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Where a bounded ledger's numbers come from a statement: `dotaz` selects them (one column named
// c, trimmed of blanks as the database trims), and `pokryte` are those of them (as the collation
// weighs them, kniha::klucCisla) it gives as the ledger takes them; the closure's work table
// takes these from the statement, not as values written out, and any other number as a value.
struct ZdrojCisel {
    QString dotaz;
    QSet<QString> pokryte;
    // The statement may give numbers the ledger is not handed (a write's lines): they are read
    // back, so that the invoices naming them in lists are followed too.
    bool ineCisla = false;
};

namespace kniha {

// The year's invoices naming lists, contracts or numbers after blanks (the numbers the index of
// objed does not find), each id with the numbers it names, into `zoznamy` where it holds none
// yet: a write reads them once, since it changes no invoice. False after a failed read
// (reported).
bool precitajZoznamy(const KontextPenazi &kontext, std::optional<QHash<QString, QStringList>> &zoznamy);

class Uzaver
{
public:
    // `agendy` the agendas' names in their order (MiestoAgendy); `zoznamy`, where given, keeps
    // the year's invoices naming lists, contracts or numbers after blanks for the next ledger of
    // the same write; `zdroj`, where given, is where most numbers come from.
    Uzaver(const KontextPenazi &kontext, const QStringList &agendy, std::optional<QHash<QString, QStringList>> *zoznamy, const ZdrojCisel *zdroj)
        : kontext_(kontext), agendy_(agendy), zdroj_(zdroj), zoznamy_(zoznamy)
    {
    }
    Uzaver(const Uzaver &) = delete;
    Uzaver &operator=(const Uzaver &) = delete;
    ~Uzaver();

    // The numbers, invoices and journal lines the payments reaching the documents of `cisla`
    // reach in turn, into the work tables the reads below are bounded by.
    bool uzavri(const QSet<QString> &cisla);
    // The condition bounding a read of the documents of the agenda in place `a` of agendy (as
    // d), of the invoices (their id `id`), of the postings (of `ro`): empty where every row is
    // read (no closure made).
    QString lenDoklady(int a) const;
    QString lenFaktury(const QString &id) const;
    QString lenRozpisy(const QString &ro) const;
    // The same of the journal lines (of `dc`): those of the postings read.
    QString lenRiadkyDennika(const QString &dc) const;

protected:
    const KontextPenazi &kontext_; // the year, its tables and the accounting database
    QStringList agendy_;
    bool ohranicene_ = false; // the reads are bounded by the work tables

private:
    // The work table `tabulka` of the columns `stlpce` ("c, k": k the int, the others texts),
    // made where it is not yet, with the rows `riadky` ("('x',0)") added.
    bool naplnTabulku(const QString &tabulka, const QString &stlpce, const QStringList &riadky);

    const ZdrojCisel *zdroj_;         // where most numbers of a bounded ledger come from, or none
    std::optional<QHash<QString, QStringList>> *zoznamy_; // the write's read of the invoices naming lists, contracts or numbers after blanks, or none
    bool textoveCisla_ = false;       // a number of them may be an order's as a text alone
    QStringList tabulky_;             // the work tables made, dropped at the end
};

} // namespace kniha
