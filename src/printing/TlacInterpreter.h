#pragma once

// The print-template command interpreter (SQLSELECT:VYKONAJPRO): one line of a print
// template, an activity code and up to three text parameters, run against a query object.
// Expressions in parameters are evaluated by the report definitions' evaluator
// (platform/report/expression.h: numbers, texts in quotes, .T./.F., the interpreter's named
// variables, operators and its functions, VAL, CTOD, ALLTRIM and UPPER among them), with
// values that keep their kind; nothing else of a template is ever run as code. A parameter
// that compares or joins conditions ("1=1", "SUMA>1000", "a and b") is a text of the
// template, an SQL condition as often as not, and stays that text unless the template asks
// for its evaluation by "&" before it ("&SUMA>1000" gives .T. or .F.).

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace sql {
class Select;
}

// ---------------------------------------------------------------------------------------
// Named variables through which the lines of a template pass values to each other. Names
// are case-insensitive. The process-wide variables the interpreter knows (G_YEAR,
// G_DIALOG_RESULT1, G_PERIOD_FROM, G_TAXPAYER_NAME, ...) are read and assigned under their
// names; any other name lives in the interpreter's own store.
QVariant premennaTlac(const QString &name, bool *exists = nullptr);
// False when the name is no valid variable name (letters, digits and "_", not a digit
// first).
bool nastavPremennuTlac(const QString &name, const QVariant &value);
// Empties the interpreter's own store and closes the current query DBTLAC.
void zrusPremenneTlac();
// The current query opened by SelectAktual / SelectEAktual; nullptr when none.
sql::Select *DBTLAC();

// Error codes of the evaluator, kept in G_EVAL_ERROR_CODE.
inline constexpr int chybaSyntax = 2;       // the text is no expression
inline constexpr int chybaTyp = 3;          // an operator or function on a wrong type
inline constexpr int chybaMeno = 4;         // no valid variable name / no such column
inline constexpr int chybaNeexistuje = 14;  // a variable that does not exist

// Evaluates an expression text. On failure G_EVAL_ERROR_CODE / G_EVAL_ERROR_TEXT hold the
// error; quiet gives the expression text itself, otherwise a box is shown and nil returned.
QVariant EVALMAKRO(const QString &expression, const QString &caller, bool quiet = false);
// Records an error as the interpreter's trap does.
void MYERROR(int code, const QString &description);

// What a call returned: a value, nil, or the receiver (the query object).
struct VysledokPro
{
    QVariant hodnota;       // the value when not nil
    bool prijemca = false;  // true: the call returned the receiver
    bool isNil() const { return !prijemca && !hodnota.isValid(); }
};

// A sub-program of "Program" that a subsystem above printing carries (the fee register's,
// legacy/ProgramyPoplatkov): it runs when the call's first parameter begins with the name it
// was registered under, sets the call's value (left invalid: nil) and returns true when the
// call goes on to its end rule (the receiver is returned unless a value was set). A name
// registered again replaces its sub-program. "SLOVNE" is the interpreter's own.
using ProgramTlace = std::function<bool(QVariant &vysledok)>;
void registrujProgramTlace(const QString &meno, ProgramTlace program);
// The template's own statement on the read connection, as the interpreter runs its selects:
// only one select that reads, a failure shown; nullptr after a failure.
std::unique_ptr<sql::Select> vyberVzoru(const QString &statement);
// A variable's or a column's value as the interpreter puts it into a text.
QString textTlace(const QVariant &value);

// SQLSELECT:VYKONAJPRO. receiverName is the query object's name (the default table name).
VysledokPro VYKONAJPRO(sql::Select *receiver, const QString &receiverName, const QVariant &navrat,
                       const QVariant &kod, const QVariant &x1 = QVariant(), const QVariant &x2 = QVariant(),
                       const QVariant &x3 = QVariant(), sql::Select *dotaz = nullptr,
                       const QVariant &tabulka = QVariant(), const QVariant &dlzka = QVariant());
