#pragma once

// A statement of this workstation that waits for another workstation's lock, on a connection
// the workstation watches (sleduj: the read and the write connection), shows the wait window
// once the wait has lasted a moment: over the window the clerk works in, saying what is
// waited for and how long, with "Zastaviť". Closing the window is "Zastaviť" too. Stopping
// ends the wait: the statement ends as at its time limit, its transaction rolled back, and
// every further wait of the same work ends at once, so the work ends without waiting on. A
// wait that reached the office's time limit ends the work's further waits alike: nothing
// waits a second time limit. The window goes when the wait ends (or is stopped).
//
// The work is what one of these names while it lives; a wait outside any names the clerk's
// action it belongs to in general words and lasts until the program waits for the clerk
// again. One of these within another names the inner work while it lives and leaves the
// window and the stop to the outer one. The clerk is told once what a stop or a time limit
// did, by the box of the failed statement (SHOWERROR, SHOWSELERROR), in the words of the work:
// a read that was stopped says that nothing was written. A wait shows no other window and
// lets no timer or network reply of the program run: only the wait window takes the clerk's
// keys and clicks meanwhile.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace sql {
class Connection;
struct ErrorInfo;
} // namespace sql

class CakanieNaDatabazu
{
public:
    enum Druh {
        Citanie, // the work only reads (a list, a page of figures): a stop writes nothing
        Zapis,   // the work writes: a stop rolls its write back
        Praca,   // a clerk's action not named: what it did not finish is not stored
    };
    // `coSaCaka`: what the work is, as the window names it ("Otvorenie registra"); `vlastnik`:
    // the window the wait window stands over (the active window when not given).
    explicit CakanieNaDatabazu(const QString &coSaCaka, Druh druh = Zapis, QWidget *vlastnik = nullptr);
    ~CakanieNaDatabazu();
    CakanieNaDatabazu(const CakanieNaDatabazu &) = delete;
    CakanieNaDatabazu &operator=(const CakanieNaDatabazu &) = delete;

    // Every wait of the connection for another workstation's lock, made on the clerk's
    // thread, shows the wait window and can be stopped (the connection keeps it across
    // reconnections). Without a window system, or on another thread, a wait only waits.
    // From then on, too, no box, dialog or picker waits for the clerk while a transaction of
    // the program's connections holds the office's lock of money (see ukonciZapisPredOknom).
    static void sleduj(sql::Connection *spojenie);

    // The clerk stopped a wait of this work (or of the outer work it belongs to), or one of
    // its waits reached the time limit: the work ends without waiting on.
    bool zastavene() const;
    // The same for the work that lives now (false when none lives): a step deep in the work
    // tells so without being handed the work.
    static bool zastaveneTeraz();

    // For a statement's error: when it ended a wait of the work that lives (stopped, or at
    // the time limit), the box the clerk is told by (caption, text) the first time, an empty
    // caption (no box) after; nothing for any other error, or when no work lives (the box
    // says what the database said).
    static std::optional<std::pair<QString, QString>> slovaPoCakani(const sql::ErrorInfo &chyba);

private:
    class Okno;
    class Nepomenovane;
    bool cakaj(int cakal);
    void skry();
    static CakanieNaDatabazu *vonkajsie();

    QString coSaCaka_;
    Druh druh_;
    QWidget *vlastnik_ = nullptr;
    CakanieNaDatabazu *vonkajsie_ = nullptr;
    QPointer<QWidget> okno_;
    bool zastavene_ = false;
    bool poLimite_ = false;
    bool povedane_ = false;
    // The innermost work when the wait ended: what the box names when this one has no name.
    QString coSaZastavilo_;
    Druh druhZastaveneho_ = Praca;
};

// Before the program waits for the clerk (a box, a dialog, a picker): a transaction of the
// write or the read connection that holds the office's lock of money (core/ZamokPenazi.h) is
// rolled back there, so that no other workstation's write of money waits while the clerk
// reads; the work it belonged to is not stored, and its commit says so. True when one was.
// A write that took no lock of money keeps its transaction across a box (its caller may go
// on and commit it).
bool ukonciZapisPredOknom();

// While one lives, boxes leave the write as it is: the SQL trace's question before each
// statement, by which the administrator steps through a write on purpose.
class ZapisPocasOkna
{
public:
    ZapisPocasOkna();
    ~ZapisPocasOkna();
    ZapisPocasOkna(const ZapisPocasOkna &) = delete;
    ZapisPocasOkna &operator=(const ZapisPocasOkna &) = delete;
};
