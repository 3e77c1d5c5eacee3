#pragma once

// The keys that seal stored passwords. The program has no key of its own, and the office
// database holds none: the key is a setting of the workstation's INI file.

#include <QString>

// The key by the setting's name (KLUC_HESIEL for the parameter table's passwords, KLUC_EMAIL
// for the mail settings row's): from objednavky.ini, or from PARAMEUR.INI [GENERAL] when the
// program started with uziv.ini; never from the database. Empty when the file has none.
QString klucHesiel(const QString &setting);
// What to tell the user when a stored password cannot be used for want of the key setting:
// names the setting and what the password is for.
QString chybaKlucaHesiel(const QString &setting, const QString &password);
// The message for a password parameter (ZVER_HESLO, SLUZBY_HESLO, ...) that holds a
// stored password while no key KLUC_HESIEL is set, or a sealed one that key does not open;
// empty when it can be read.
QString necitatelneHeslo(const QString &parameter);
// Seals the stored passwords of the parameter table that still have the older scrambled form
// (under KLUC_HESIEL, read once with the older routine and written back sealed). Nothing
// happens without the key; a row another workstation changed meanwhile is left to it.
void zapecatHeslaParametrov();
