#pragma once

// The keys that seal stored passwords. The program has no key of its own, and the office
// database holds none: the key is a setting of the workstation's INI file. The office keeps
// a check record of each key (parameter KONTROLA_<setting>, rt::newSealCheck): a keyed hash
// and the derivation's parameters, never the key. Every stored password of the office (the
// parameter table's, the mail settings row's) is sealed and opened here, and only by a
// workstation whose key gives the office's check value: a workstation with another key seals
// nothing, writes no older form again and says that its key differs from the office's.

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

// The key by the setting's name (KLUC_HESIEL for the parameter table's passwords, KLUC_EMAIL
// for the mail settings row's): from objednavky.ini, or from PARAMEUR.INI [GENERAL] when the
// program started with uziv.ini; never from the database. Empty when the file has none.
QString klucHesiel(const QString &setting);
// What to tell the user when a stored password cannot be used for want of the key setting:
// names the setting and what the password is for.
QString chybaKlucaHesiel(const QString &setting, const QString &password);
// Why this workstation cannot seal or open passwords under the setting: no key set, or a key
// that does not give the office's check value; empty when it can. Without a check record a
// key is another one when it does not open an older seal of the office (olderSeals, the
// office's "$zap1$" and "$zap2$" forms), and no key can be checked when the office holds a
// seal whose record is gone; otherwise the first sealing makes the record.
QString chybaKlucaUradu(const QString &setting, const QStringList &olderSeals = {});

// A password sealed for its place ("PARAMSAM.ZVER_HESLO", "EmailConfig.PASSWORD"); empty
// for an empty password and when this workstation cannot seal (chybaKlucaUradu). Makes the
// office's check record from this workstation's key when the office has none and its key
// opens the office's older seals (olderSeals).
QString zapecatHeslo(const QString &setting, const QString &place, const QString &password,
                     const QStringList &olderSeals = {});
// Whether the stored value is in an older form (an older seal, or the older scrambled form):
// not empty and not sealed.
bool jeStarsiTvar(const QString &stored);
// A stored password in clear: a seal opened for its place, or, only while the office is moved
// to seals (it has no check record of the key yet, no seal of it refuses the key, and this
// workstation's INI asks for the move with PRESUN_STARYCH_HESIEL=ano), an older
// seal or the older scrambled form read with the key text. Empty when it cannot be read. Once
// the office keeps its check record a value of the database in an older form is refused, never
// read: it is someone's write, and a scrambled one read with the key would give the key away.
// `zoStanice`: the value comes from the workstation's own INI, whose older forms are read as
// before.
QString otvorHeslo(const QString &setting, const QString &place, const QString &stored,
                   const QStringList &olderSeals = {}, bool zoStanice = false);
// What to tell the user of a password of the database (`password` names it, "z parametra
// ZVER_HESLO") stored in an older form after the office recorded its key, or while it keeps no
// record and this workstation's INI does not ask for the move: it is not read, sent or shown
// and must be stored again (or the move asked for). Empty when the value is not such a form.
QString odmietnutyStarsiTvar(const QString &setting, const QString &password, const QString &stored);
// The move of an office to seals, all its older forms at once (pairs of place and stored form):
// the seals to write in their places, in their order, empty for a value that needs none or
// may not be moved. Nothing is moved once the office has a check record of its key, without a
// key, when a seal of the office refuses the key, or unless the workstation's INI asks for the
// move (PRESUN_STARYCH_HESIEL=ano). The first seal records the office's key
// (its check record). A key that no older seal of the office proves (only scrambled forms,
// which open under any key) moves the values only after their older forms were kept in
// stare_hesla.ini in the working folder (its owner's alone), from where an administrator puts
// them back, with the check record deleted, should the key have been another one. `oznam`
// gets what to tell the clerk when this move made the office's check record. A workstation
// remembers, in its working folder, the offices it saw keep a check record (per key setting):
// for such an office a missing record is said (chybaKlucaUradu), and nothing of an older form
// is read, moved or sent.
QStringList prepecatHesla(const QString &setting, const QList<std::pair<QString, QString>> &hesla,
                          const QStringList &olderSeals = {}, QString *oznam = nullptr);

// The message for a password parameter (ZVER_HESLO, SLUZBY_HESLO, ...) that holds a
// stored password while no key KLUC_HESIEL is set, the key differs from the office's, or a
// sealed one that key does not open; empty when it can be read.
QString necitatelneHeslo(const QString &parameter);
// Seals the stored passwords of the parameter table that still have an older form (read once
// with the key and written back sealed). Nothing is written without the key or with another
// key than the office's; a row another workstation changed meanwhile is left to it. The text
// says that this start moved the office to seals, and what kept a password from being sealed
// (empty when neither happened).
QString zapecatHeslaParametrov();
