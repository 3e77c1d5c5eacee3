#pragma once

// The user filter of the register window: the dialog "Vlastný filter" (FILTER1), preset
// with the column and the value of the list's current cell, builds one condition on that
// column and either replaces the condition in force ("Nový filter") or joins it with "a"
// or "alebo" ("Pridaj filter"). The condition is kept in G_REGISTER_FILTER; the list
// query takes it in as one parenthesised term (podmienkaPouzivatela), so whatever it
// says, it only narrows what the user's rights let the list show.
//
// What the user types never reaches SQL as typed: a character value is quoted, a number
// value must read as a number, a date value is written back as dd.mm.yyyy; the column
// and the operator can only be those of the dialog's lists.

#include "platform/gui/window.h"
#include "register/ZaklOknoDotaz.h" // podmienkaPouzivatela
#include "register/ZaklOknoZaznam.h"

#include <QString>
#include <QStringList>

// The operator texts of the dialog, in the order of its list, with their SQL operators.
struct OperatorFiltra {
    const char *text;
    const char *sql;
    const char *vzor; // pattern around the value for like / not like ("%1%"), or nullptr
};
extern const OperatorFiltra operatoryFiltra[9];

// True when the text reads as a date in the date format (dd.mm.yyyy).
bool jeDatum(const QString &text);

// The operator texts offered for a column: the six comparisons, and for a character column
// that is not a date (length 10 and the value a date) also the three pattern operators.
QStringList zoznamOperatorov(const QString &typ, int dlzka, const QString &hodnota);

// Why a condition was refused: the box the dialog shows (caption, text). `vlastnik` true
// means the owner window's warning (the caption is the type letter).
struct Odmietnutie {
    QString caption;
    QString text;
    bool vlastnik = false;
};

// The condition on one column: column name, operator text of the list, the value as typed
// (blanks around it are removed), the column's type letter and length. "" when refused,
// with the reason in *odmietnutie. `stlpce`, when given, are the columns the condition
// may name (the list's columns). A number is read as every numeric field reads it, by the
// column's decimals (`desatinne`).
QString vytvorPodmienku(const QString &stlpec, const QString &operatorText, const QString &hodnota,
                        const QString &typ, int dlzka, Odmietnutie *odmietnutie = nullptr,
                        const QStringList &stlpce = QStringList(), int desatinne = 2);

class FILTER1 : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit FILTER1(QWidget *owner, ZaklRegister reg = ZaklRegister());
    static const gui::ControlSpec controls[];

    // The column, the value text, the type letter and the length of the current cell.
    FILTER1 *NAPLNPRIOPEN(const QString &pole, const QString &hodnota, const QString &typ, int dlzka);
    FILTER1 *NAPLNCOMBOOPERATOR(const QString &hodnota);
    // The columns the condition may name (the list's columns); empty: any column name.
    void nastavStlpce(const QStringList &stlpce) { stlpce_ = stlpce; }
    // The condition, or "" after a refusal (shown).
    QString VYTVORFILTER();

    void BTNNOVY();
    void BTNPRIDAJ();
    void BTNNAVRAT();

    QString FOPERATOR() const;
    QString FTEXT() const;
    QString FPOLE() const;
    QString RADIOBUTTONGROUP1() const;

    QString TYPPOLA;
    int DLZKAPOLA = 0;
    int desatinnePola = 2;

private:
    void POSTINIT();
    void obnov();

    ZaklRegister reg_;
    QStringList stlpce_;
};

// BTNFILTER: opens the dialog on the list's current cell.
void filterOtvor(const ZaklRegister &reg);
// BTNFILTERZRUS: clears the user's condition and the nine classification edits, refreshes.
void filterZrus(const ZaklRegister &reg);
