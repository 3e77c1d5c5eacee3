#pragma once

// Publication of an order of the year's orders table from the register window, its
// withdrawal, and the automatic publication of one order.

#include <QString>
#include <QVariantList>

class W_OBJEDNAVKY;
class W_ZAKL;

// Publishes the order with the record key: reads its row, checks it, asks for
// confirmation (not for an automatic publication, apart from the questions every
// publication asks), calls the publication service and writes the returned identifier,
// the flag ".T." and the publication date into the row. TRUE when the service gave an
// identifier and the row was written and committed. Before the service is called the order
// is marked in the office database (ObjZverejnenie) as being published, by this user at
// this workstation, only where no other workstation has marked it; the mark takes the
// register's answer and goes with the row's write. An answer the row could not take is
// kept in the mark and in the working folder (ZVEREJNENIE.INI) and written into the row at
// the next publication, withdrawal or automatic run on any workstation: an order is never
// sent twice. An order marked by a publication whose answer nobody knows (under way, cut
// off, or a first publication whose answer was lost on the way) is sent only after the
// clerk, told who started it and when, says so.
bool ZVEREJNITFUNCTION(bool automaticky, const QString &tmst);
// Whether an order is being published, which the register's delete asks (stavZverejnenia,
// register/ZaklOknoVymaz.h, tells the answers).
int zverejnenieRozpracovane(const QString &tmst);
// ZVEREJNITFUNCTION(TRUE, tmst) followed by the protocol record "AutZverejnenie".
bool AUTOMATICKYZVEREJNIT(const QString &tmst);
// The automatic publication run at the opening of the orders agenda: every order marked
// due (its flag begins with ">") is published once. An order is taken over by setting its
// flag back to ".F." in a commit of its own before the service is called, so of several
// workstations opening the agenda at once only one publishes it; an order whose
// publication failed is marked due again at the next opening. The register's answers the
// rows have not taken yet are written first, and an order whose answer is still kept, or
// whose publication some workstation started, is not published again; those whose answer
// nobody knows are told to the clerk in one message. Nothing runs while
// publication is blocked, has no service address, or for a read-only user. Returns how
// many orders were published.
int AUTZVEREJNENIE();

// Whether the user may change data; a read-only user is told so under the caption.
bool mozeZapisovat(const QString &caption = QStringLiteral("Upozornenie"));

// The retired copies of the publish command; nothing calls them. They publish the current
// row with the confirmation always asked and today's date written, with 18 values
// (without the stored publication date) and 17 values (without the subject, the text
// mode only at the installations that publish the order's text).
void XXX20210920_BTNZVEREJNIT(W_ZAKL &okno);
void XXX20210303_BTNZVEREJNIT(W_ZAKL &okno);

// The register window's commands "Zverejnenie objednávky" and "Zrušenie zverejnenia".
void BTNZVEREJNIT(W_ZAKL &okno);
void BTNZRUSZVEREJNIT(W_ZAKL &okno);

// The withdrawal of the order with the record key, the work of BTNZRUSZVEREJNIT: checks,
// the summary and its question, the service call and the reset of the row. zrusenieStop
// when it ended before or after the call without a refresh (nothing to withdraw, a
// question answered No, a failed write rolled back), else whether the service withdrew it.
enum { zrusenieStop = -1, zrusenieNezrusene = 0, zrusenieZrusene = 1 };
int zrusZverejnenie(const QString &tmst);

// The order form's publish command for a stored order: marks the order as being published
// as the register's command does (asking first when a publication whose answer nobody
// knows holds it; refusing while an answer of the register is not in the row), sends the
// values and keeps the answer in the mark. The identifier, 0 when nothing was published
// (told); `znacka` the mark that the form's write of the identifier removes with
// zmazZnackuZverejnenia in its transaction.
qint64 zverejnenieZFormulara(const QString &tmst, qlonglong cislo, qlonglong idFormulara, const QVariantList &hodnoty,
                             QString &znacka);
bool zmazZnackuZverejnenia(const QString &tmst, const QString &znacka);

// The order form's command "Zverejniť" (BTNZVEREJNIT): asks, publishes the order the form
// shows (a stored one marked as above, a new one sent as it is), and gives the form the
// identifier, which a stored order takes at once.
void zverejnitZFormulara(W_OBJEDNAVKY &formular);

// Hands the publication's parts of the register window and the order form to them: whether
// an order is being published (asked by the delete), the orders PDF service ("PDF") and the
// form's publication command. The program calls it once before start-up.
void registrujZverejnenie();
