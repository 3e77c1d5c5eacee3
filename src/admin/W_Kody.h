#pragma once

// The login against the user-code table fin_kody, the rights it loads into the
// process-wide variables, and the per-user parameter memory (the stored sort choice).

#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

// How many times a user may give a code and password before the program ends.
inline constexpr int prihlaseniePokusy = 3;

// ---------------------------------------------------------------------------------------
// Passwords

// The form in which fin_kody.HESLO keeps a password: a salted, deliberately slow hash
// (Argon2id, in its self-describing text "$argon2id$v=19$m=...,t=...,p=...$salt$hash"), so
// that a copy of the table gives no password back cheaply. Empty when the hash cannot be
// made.
QString hesloTvar(const QString &userCode, const QString &password);
// True when the password typed for the user code matches the stored value. An empty or
// NULL stored value stands for an empty password. Besides the form above, the older form
// "sha256:" + the lower-case hex SHA-256 of the upper-cased, trimmed user code, ":" and the
// password is still accepted; `zastarany` is then set (also for a hash made with weaker
// settings than hesloTvar uses now), so that the login stores the password again in the
// current form. Any other value matches nothing.
bool hesloSezhoduje(const QString &userCode, const QString &password, const QVariant &stored,
                    bool *zastarany = nullptr);

// ---------------------------------------------------------------------------------------
// Rights

// The restriction codes of fin_kody.OBMEDZENIE ("0300,0400") as the quoted list that
// stands inside an SQL IN list ("'0300','0400'"); blanks around a code and empty items are
// dropped; empty when nothing is left.
QString zoznamObmedzenia(const QString &codes);
// The further issuers of fin_kody.PODMIENKA ("A,B") as the text that stands between the
// quotes of an SQL IN list ("A','B"), each name with its apostrophes doubled.
QString zoznamPodmienky(const QString &names);

enum class Overenie {
    Prihlaseny, // code and password match; the rights are loaded
    Odmietnuty, // unknown code or wrong password
    Chyba,      // the user-code table cannot be read (shown)
};

// Checks the code and the password against fin_kody. On success sets the user's name,
// the privileged and read-only flags, the restriction list, its kind, the active
// restriction and its condition, the user condition (when the settings row asks for it)
// and the logged-in user; nothing of the rights changes otherwise.
Overenie overPouzivatela(const QString &userCode, const QString &password);

// The application login, run by start-up after the settings are read and before the
// schema upgrade: the user code and password of uziv.ini, or the login dialog (with the
// code of objednavky.ini SQL_KOD filled in). A refused code or password is said and asked
// again up to prihlaseniePokusy tries in all. False when the program must end.
bool prihlasenie();

// The login dialog "Prihlásenie": user code and password.
class DLGPRIHLASENIE : public gui::DialogWindow
{
    Q_OBJECT
public:
    DLGPRIHLASENIE(QWidget *owner, const QString &userCode);
    static const gui::ControlSpec controls[];

    void OK();
    void NÁVRAT();

    // What was typed, once the dialog ended with OK.
    QString KOD() const { return kod_; }
    QString HESLO() const { return heslo_; }
    void zabudni();

private:
    QString kod_;
    QString heslo_;
};

// ---------------------------------------------------------------------------------------
// Parameter memory of the logged-in user

// True when the login found the column triedenie in fin_kody: the parameter memory is
// then kept there, else in PAR_FK.dbf.
bool paramMemVTabulke();

// The text stored in slot n for the logged-in user: fin_kody.triedenie ("RBCISLO" when
// empty), or field POPIS of record n of PAR_FK.dbf (working folder, else c:\). Without
// the file, or when it cannot be opened, the program ends after a box.
QString READPARAMMEM(int n);
// Stores the text in slot n; true when it was stored.
bool WRITEPARAMMEM(int n, const QString &text);

// Ends the program: the shell window closes (with its end record) and the event loop
// stops.
void ukonciProgram();
