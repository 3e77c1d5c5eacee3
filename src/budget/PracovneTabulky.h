#pragma once

// The work tables of a money write's or a run's statements: values they need by the hundred
// (documents' keys, numbers) reach them from a table of the transaction, never pasted into their
// text, so that no statement grows with the rows a payment group or a year holds.

#include <QString>
#include <QStringList>

#include <optional>

struct KontextPenazi;

// The rows `riadky` ("('x',0)") into the work table `tabulka` of the columns `stlpce`, in
// statements of at most 500 rows each. False after a failed statement (reported).
bool vlozDoTabulky(const KontextPenazi &kontext, const QString &tabulka, const QString &stlpce, const QStringList &riadky);

// The condition "<stlpec> in (...)" of those values (each as SQL writes it: texts quoted, of up
// to 200 characters, or `cisla`, whole numbers as they stand): a few as values; more, where the
// context carries a write's or a run's reads (KontextPenazi::citania), from the work table of
// those reads, made in the transaction where first needed (each set of values by its number), so
// that the condition's text is the same however many they are. Nothing after a failed statement
// (reported).
std::optional<QString> podlaHodnot(const KontextPenazi &kontext, const QString &stlpec, const QStringList &hodnoty, bool cisla = false);
// The condition "tmst in (...)" of the documents of those keys (each quoted), as podlaHodnot.
std::optional<QString> dokladyKlucov(const KontextPenazi &kontext, const QStringList &kluce);
// The work table of the keys gone, where the context's reads made one: before the transaction
// that made it commits (a rollback takes it with it). False after a failed statement (reported).
bool koniecKlucov(const KontextPenazi &kontext);
