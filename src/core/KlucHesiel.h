#pragma once

// The keys that seal stored passwords. The program has no key of its own, and the office
// database holds none: the key is a setting of the workstation's INI file. The office keeps
// a check record of each key (parameter KONTROLA_<setting>, rt::newSealCheck): a keyed hash
// and the derivation's parameters, never the key. Every stored password of the office (the
// parameter table's, the mail settings row's) is sealed and opened here, and only by a
// workstation whose key gives the office's check value: a workstation with another key seals
// nothing, writes no older form again and says that its key differs from the office's.

#include <QString>
#include <QStringList>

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
// A stored password in clear: a seal opened for its place, an older seal or the older
// scrambled form read with the key text. Empty when it cannot be read. The older scrambled
// form, which opens into garbage under a wrong key, is read only while the key gives the
// office's check value, or the office has none and no older seal of it (olderSeals) refuses
// the key.
QString otvorHeslo(const QString &setting, const QString &place, const QString &stored,
                   const QStringList &olderSeals = {});
// The stored form to write in place of an older one (an older seal, or the older scrambled
// form); empty when the form needs no new seal or this workstation may not write one: without
// a key, with another key than the office's, or, while the office has no check record, with
// a key its seals refuse (olderSeals, as chybaKlucaUradu).
QString prepecatHeslo(const QString &setting, const QString &place, const QString &stored,
                      const QStringList &olderSeals = {});

// The message for a password parameter (ZVER_HESLO, SLUZBY_HESLO, ...) that holds a
// stored password while no key KLUC_HESIEL is set, the key differs from the office's, or a
// sealed one that key does not open; empty when it can be read.
QString necitatelneHeslo(const QString &parameter);
// Seals the stored passwords of the parameter table that still have an older form (read once
// with the key and written back sealed). Nothing is written without the key or with another
// key than the office's; a row another workstation changed meanwhile is left to it. The text
// says what kept a password from being sealed (empty when nothing did).
QString zapecatHeslaParametrov();
