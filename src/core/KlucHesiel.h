#pragma once

// The keys that scramble stored passwords. The program has no key of its own: the key is a
// setting, and the schema's default rows of the office's parameter table fill it.

#include <QString>

// The key by the setting's name (KLUC_HESIEL for the parameter table's passwords, KLUC_EMAIL
// for the mail settings row's): the setting (objednavky.ini, or the parameters when started
// with uziv.ini), else the office's parameter row of that name. Empty when neither holds one.
QString KLUCHESIEL(const QString &setting);
// What to tell the user when a stored password cannot be used for want of the key setting:
// names the setting and what the password is for.
QString CHYBAKLUCAHESIEL(const QString &setting, const QString &password);
// The message for a password parameter (ZVER_HESLO, SLUZBY_HESLO, ...) that holds a
// scrambled password while no key KLUC_HESIEL is set; empty when it can be read.
QString NECITATELNEHESLO(const QString &parameter);
