#pragma once

// What the work of a column of the budget work table (the committed sums of a kind of
// document) left, kept beyond the process. The work table is made anew in each process, so
// a new process's first work of the column would be the whole grouped run even when nothing
// it is made of changed since the workstation's last process made it. Instead, when the
// sources sum up as they did then and the lines' codes as they did then, the values the
// work left are written back line by line, and taken only when the column then sums up as
// it did after the work.
//
// Kept in a family's file of the user's cache folder as the recomputation keeps its runs
// (StavPrepoctu.h: atomic write on its own thread, user-only, version, fingerprint of the
// family and the program, checksum), in the same form: `citane` the sources' summary the
// work was made of, `ostatne` the summary of the lines' nine codes, `vysledky` the summary
// of the lines' codes with the column as the work left them, and the lines whose column it
// left other than 0, each with its codes and value, as the image of rows.

#include <QString>
#include <QStringList>

#include <functional>

// One column's work of the budget work table.
struct STLPECPRACE {
    QString rodina;   // the family's file (RODINASTLPCA); empty: nothing kept beyond the process
    QString kluc;     // the work's key, as the process keeps it
    QString pracovna; // the work table
    QString stlpec;   // its column
    QStringList kody; // the nine codes of a line
    QString kolacia;  // how the codes compare (" COLLATE ...")
    QString riadky;   // the lines the work writes, a condition ("hs<>'9999'"), or empty: all
};

// The family of a column's work: the database, what the work is (`praca`), the sources'
// table and the columns read of it, the year and the user. Empty when the database cannot
// be told.
QString RODINASTLPCA(const QString &praca, const QString &tabulka, const QStringList &stlpce);

// Writes the values kept for the work `s` into its column, when they were kept after a work
// made of lines whose codes summed up as they do now and of sources that summed up as they
// do now (`zdroj`, read only when the lines match), and commits them when the column then
// sums up (`ciel`) as it did after that work. False (nothing written) otherwise.
bool OBNOVSTLPEC(const STLPECPRACE &s, const std::function<QString()> &zdroj, const std::function<QString()> &ciel);

// Keeps what the column holds after the work `s`, made of sources that summed up as `zdroj`,
// the column then summing up as `ciel`.
void UCHOVAJSTLPEC(const STLPECPRACE &s, const QString &zdroj, const QString &ciel);
