#pragma once

// What a recomputation run leaves for the next one (Kontroly.cpp): the summaries of the
// tables it read and wrote and the rows it read, by the run's key. A new process of the same
// workstation finds them in a file of the user's cache folder, so that its first run, too,
// is made only when (and for what) something changed since the last run kept them.
//
// The file is one per database, year, agenda and user (`rodina`): the summaries of that
// family's last runs by key (a few of them), each image of rows once. It is written
// atomically by a thread of its own after a run's work was committed, readable and
// writable by the user only, with a format version and a checksum of its content, and read
// on the family's first need in a process. A missing file, one of another version, another
// family or with a wrong checksum or bounds is not taken: the run is then made over every
// document, as with nothing kept.
//
// A kept summary says: when the tables summed up so, the documents' stored sums were those
// the run works out of them. That holds of the moment it was taken wherever it is kept, and
// whatever changed since (on any workstation, in the accounting system, a database file put
// back) shows in the summaries and rows compared with the tables now.

#include "core/ObrazRiadkov.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Obrazy = std::vector<std::shared_ptr<const Obraz>>;

// The summaries a run leaves for the next run of the same key.
struct Odtlacok {
    QString citane;      // the documents' read columns
    QString ostatne;     // the documents of the condition, the user's lines
    QStringList uctovne; // each accounting table's summary (under accounting control)
    QString vysledky;    // the documents' sums and marks the run writes
    Obrazy obrazy;       // the accounting tables' rows, where they were read
    std::shared_ptr<const Obraz> obrazDokumentov; // the documents' rows as the run left them
    bool platny() const { return !citane.isEmpty() && !vysledky.isEmpty(); }
    bool operator==(const Odtlacok &o) const
    {
        return citane == o.citane && ostatne == o.ostatne && uctovne == o.uctovne && vysledky == o.vysledky;
    }
};

// The database the write connection works on, as the connection's settings name it (a
// database file by its canonical path with the files attached to it; a data source by its
// text without a password, with its login and accounting database); empty when it cannot
// be told (a database in memory, a file not found): nothing is then kept in a file.
QString IDENTITADATABAZY();

// The summaries last kept for the run `kluc` of the family `rodina`: this process's, or on
// the family's first need those of the file; none (not valid) when nothing is kept. An empty
// family keeps nothing in a file.
Odtlacok ODTLACOK(const QString &rodina, const QString &kluc);
// Keeps the summaries of a run whose work was committed, for this process and in the
// family's file (written in the background).
void ZAPAMATAJODTLACOK(const QString &rodina, const QString &kluc, const Odtlacok &o);
// Drops the summaries of the run, here and in the family's file.
void ZABUDNIODTLACOK(const QString &rodina, const QString &kluc);

// The family's file (whether it exists or not); empty for an empty family.
QString SUBORODTLACKOV(const QString &rodina);
// Waits until every file handed over is written.
void DOKONCIZAPISODTLACKOV();
