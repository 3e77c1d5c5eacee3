#pragma once

// The rows of a table as a run read them, for telling which of them changed before the next
// run. The accounting system writes its tables with no word to this program: a run that
// finds a table's summary (SUHRNRIADKOV) changed compares the table's rows with those its
// last run read, and makes again only what the changed rows name.
//
// Each row is the checksum of the columns the runs read, then the columns that tie it to
// what they make of it (documents, budget lines), in one text; the rows are sorted, so that
// two images of a table tell which rows went away and which came (a changed row does both).
// The last image read of each table (with the same columns) is kept: whoever asks for the
// table's rows while it sums up the same takes that image, so that the runs made of one table (the budget drawing and
// the recomputation of the documents' sums, of the postings) read its rows once.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What separates the columns of a row's text.
constexpr char ODDELOVACOBRAZU = '\x1f';

// The rows of one table, as they sum up to `suhrn`.
struct Obraz {
    QString suhrn;                                               // the table's summary the rows belong to
    std::string texty;                                           // the rows' texts one after another
    std::vector<std::pair<std::uint32_t, std::uint32_t>> riadky; // each row's start and length, by text
    bool jasne = true;                                           // every row's columns could be told apart
    std::string_view riadok(std::size_t i) const { return {texty.data() + riadky[i].first, riadky[i].second}; }
};

// A table as the runs read it: the columns whose checksum a row's text begins with, and the
// columns that follow it.
struct Citane {
    QString tabulka;
    QStringList stlpce;
    QStringList vazby;
};

// The year's budget postings as the drawing of the budget lines and the recomputation read
// them: every column either reads, and the ties of a posting to its journal line, its header
// and its budget key (EKro, FKro, HSro, ANAro, ZDROJro, PROGro), in that order.
Citane ROZPISYROKU();

// The rows of table `c` as they sum up to `suhrn` (read on the write connection right after
// the summary, in the same transaction): the table's last image when it sums up the same,
// else read now and kept as the last. None when they could not be read.
std::shared_ptr<const Obraz> OBRAZRIADKOV(const Citane &c, const QString &suhrn);

// The last image read of table `c` while it sums up to `suhrn`, without reading; none when
// the last is of another summary.
std::shared_ptr<const Obraz> POSLEDNYOBRAZ(const Citane &c, const QString &suhrn);

// Adds the rows of table `c` that `podmienka` (" where ..." or empty) selects to `o`, in the
// order read; false when they could not be read.
bool CITAJRIADKYOBRAZU(const Citane &c, const QString &podmienka, Obraz &o);
// Sorts the rows of `o` (rows of table `c`) by their texts and keeps the image as the table's
// last. The rows before `zoradene` are in order already: the rest is sorted and merged with
// them.
std::shared_ptr<const Obraz> ZORADENYOBRAZ(const Citane &c, std::shared_ptr<Obraz> o, std::size_t zoradene = 0);

// The rows of `nove` not in `stare` and of `stare` not in `nove`, each as its tying columns;
// false when there are more than `najviac` or a row's columns cannot be told apart.
bool ZMENENERIADKY(const Obraz &stare, const Obraz &nove, std::size_t najviac, QList<QStringList> &out);
