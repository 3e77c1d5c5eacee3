#pragma once

// While one of these lives, a statement of this workstation that waits for another
// workstation's lock, on the read or the write connection, shows the wait window once the
// wait has lasted a moment: over the window the clerk works in, saying what is waited for
// and how long, with "Zastaviť". Closing the window is "Zastaviť" too. Stopping ends the
// wait: the statement ends as at its time limit, its transaction rolled back, and every
// further wait of the same work ends at once, so the work ends without waiting on. The window
// goes when the wait ends (or is stopped); the time limit of the office still bounds a wait.
//
// One of these within another names the inner work while it lives and leaves the window and
// the stop to the outer one. The clerk is told once what a stop did, by the box of the
// failed statement (SHOWERROR, SHOWSELERROR), in the words of the work given here: a read
// that was stopped says that nothing was written.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CakanieNaDatabazu
{
public:
    enum Druh {
        Citanie, // the work only reads (a list, a page of figures): a stop writes nothing
        Zapis,   // the work writes: a stop rolls its write back
    };
    // `coSaCaka`: what the work is, as the window names it ("Otvorenie registra"); `vlastnik`:
    // the window the wait window stands over (the active window when not given).
    explicit CakanieNaDatabazu(const QString &coSaCaka, Druh druh = Zapis, QWidget *vlastnik = nullptr);
    ~CakanieNaDatabazu();
    CakanieNaDatabazu(const CakanieNaDatabazu &) = delete;
    CakanieNaDatabazu &operator=(const CakanieNaDatabazu &) = delete;

    // The clerk stopped a wait of this work (or of the outer work it belongs to).
    bool zastavene() const;
    // The clerk stopped a wait of the work that lives now (false when none lives): a step
    // deep in the work tells so without being handed the work.
    static bool zastaveneTeraz();

    // What the box of a statement the clerk stopped says, for the stopped work that lives: its
    // words the first time, an empty text (no box) after; nothing when no stopped work lives
    // (the box says what the database said).
    static std::optional<QString> slovaPoZastaveni();
    // The caption of that box.
    static QString nadpisPoZastaveni();

private:
    class Okno;
    bool cakaj(int cakal);
    void skry();

    QString coSaCaka_;
    Druh druh_;
    QWidget *vlastnik_ = nullptr;
    CakanieNaDatabazu *vonkajsie_ = nullptr;
    QPointer<QWidget> okno_;
    bool zastavene_ = false;
    bool povedane_ = false;
};
