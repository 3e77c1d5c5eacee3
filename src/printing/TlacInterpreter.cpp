/*
 * Runs one line of a print template: an activity code with up to three text parameters becomes a
 * database read, a variable assignment, a move of the query's position, a dialog or a message.
 * VYKONAJPRO gathers the call in a Volanie, has the parameters' placeholders filled in, and hands
 * it to the function for its code. That function leaves its value in the Volanie and tells by its
 * result whether the receiver may stand in for a missing value. Calls share the named variables,
 * the current query and the G_EVAL_ERROR_ pair. The template's statements pass through one gate
 * that admits a single select.
 */
#include "TlacInterpreter.h"

#include "SlovomSuma.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/report/expression.h"
#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTime>


#include <functional>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------
// Named variables

struct Globalna
{
    // Both functions reach the process-wide variable when they are called, so the table holds no
    // copies and cannot go stale.
    std::function<QVariant()> citaj;
    std::function<void(const QVariant &)> zapis;
};

// Dates are formatted before the general conversion because the result goes into statements,
// messages and variables, where one date form is needed throughout.
QString text(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QDate)
        return rt::dateToText(v.toDate());
    return rt::valueToText(v);
}

// A value that is not a QDate is read through its text, so a template may assign a period limit as
// written text.
QDate datum(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : rt::textToDate(v.toString());
}

// The variable's own spelling becomes its key. Writing converts to text: after 2024 is assigned to
// G_YEAR as a number, reading gives a text and not a number.
#define TEXTOVA(meno)                                                                              \
    {                                                                                              \
        QStringLiteral(#meno), { [] { return QVariant(meno); }, [](const QVariant &v) { meno = text(v); } } \
    }

// Keys must be in upper case, because lookups fold the asked name to upper case before searching.
// The error code is handed out as a double, so expressions see it as an ordinary number.
const QHash<QString, Globalna> &globalne()
{
    static const QHash<QString, Globalna> tabulka = {
        TEXTOVA(G_YEAR),
        TEXTOVA(G_APP_TITLE),
        TEXTOVA(G_USER_NAME),
        TEXTOVA(G_TAXPAYER_NAME),
        TEXTOVA(G_TAXPAYER_PRINT_NAME),
        TEXTOVA(G_FEE_KIND_CODE),
        TEXTOVA(G_VYMERC_VALUE),
        TEXTOVA(G_DIALOG_RESULT1),
        TEXTOVA(G_DIALOG_RESULT2),
        TEXTOVA(G_EVAL_ERROR_TEXT),
        {QStringLiteral("G_PERIOD_FROM"),
         {[] { return QVariant(G_PERIOD_FROM); }, [](const QVariant &v) { G_PERIOD_FROM = datum(v); }}},
        {QStringLiteral("G_PERIOD_TO"),
         {[] { return QVariant(G_PERIOD_TO); }, [](const QVariant &v) { G_PERIOD_TO = datum(v); }}},
        {QStringLiteral("G_EVAL_ERROR_CODE"),
         {[] { return QVariant(double(G_EVAL_ERROR_CODE)); },
          [](const QVariant &v) { G_EVAL_ERROR_CODE = v.toInt(); }}},
    };
    return tabulka;
}

// Holds the variables that have no entry in globalne(), under trimmed upper-case names. Values
// keep their type here, unlike those assigned to the process-wide variables.
QHash<QString, QVariant> &store()
{
    static QHash<QString, QVariant> s;
    return s;
}

// Owns the query opened by SelectAktual or SelectEAktual. It is returned by reference so that
// callers can replace or reset it, and either act destroys the query held before.
std::unique_ptr<sql::Select> &aktualny()
{
    static std::unique_ptr<sql::Select> dbtlac;
    return dbtlac;
}

bool platneMeno(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A number of any numeric type, as the reports tell one.
bool jeCislo(const QVariant &v) { return report::isNumber(v); }

// ---------------------------------------------------------------------------------------
// Expressions: the report definitions' evaluator (platform/report/expression.h), with the
// interpreter's variables for names and values that keep their kind (a text is never taken
// for a number, nor a number for a text), so that a parameter that is no expression of
// values of the right kinds fails and, asked quietly, stays the text it is.

// False when the text compares or joins conditions: a comparison (= == <> != < > <= >= # $)
// or a logical operator (and, or, not, .AND., .OR., .NOT.) outside its quoted texts and
// outside the arguments of a function, such as "1=1" or "SUMA>1000". Such a parameter is a
// text of the template, an SQL condition as often as not, and it stays that text unless the
// template asks for it to be evaluated. A function's condition ("IIF({p_dan} > 100, ...)")
// is the function's own: the function is a value and is evaluated.
bool parameterovyVyraz(const QString &t)
{
    const qsizetype n = t.size();
    // For each open bracket, whether it holds a function's arguments.
    QList<bool> zatvorky;
    // One function bracket anywhere on the stack is enough, so plain brackets inside arguments are
    // covered too: in "IIF((A > 1), 2, 3)" the ">" sits in a plain bracket within the function's.
    const auto vFunkcii = [&zatvorky] { return zatvorky.contains(true); };
    bool poMene = false; // the last thing read was a name
    for (qsizetype i = 0; i < n;) {
        const QChar c = t.at(i);
        // A quoted text is skipped whole, so an operator or the word "and" inside it does not
        // count.
        if (c == u'\'' || c == u'"') {
            const qsizetype koniec = t.indexOf(c, i + 1);
            if (koniec < 0)
                return true; // no expression at all: the parser says so
            i = koniec + 1;
            poMene = false;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (t.at(j).isLetterOrNumber() || t.at(j) == u'_'))
                ++j;
            const QString meno = t.mid(i, j - i).toUpper();
            // The dotted forms need no case of their own: in ".AND." the dot is passed over as an
            // ordinary character and the word after it is found here. Whole words are compared, so
            // a name such as ORDER is not taken for OR.
            if ((meno == u"AND" || meno == u"OR" || meno == u"NOT") && !vFunkcii())
                return false;
            i = j;
            poMene = true;
        } else if (c == u'(') {
            zatvorky.append(poMene);
            poMene = false;
            ++i;
        } else if (c == u')') {
            // A closing bracket without an opening one is passed over; judging the syntax is left
            // to the parser.
            if (!zatvorky.isEmpty())
                zatvorky.removeLast();
            poMene = false;
            ++i;
        } else if (QStringLiteral("=<>!#$").contains(c) && !vFunkcii()) {
            // Looking at single characters also catches the two-character operators, since "<=",
            // ">=", "<>", "==" and "!=" each begin with one from this set.
            return false;
        } else {
            // Blanks leave the flag alone, so "IIF (" still opens a function's arguments.
            if (!c.isSpace())
                poMene = false;
            ++i;
        }
    }
    return true;
}

// On success fills *value and returns true. On failure records the code and text through MYERROR,
// returns false and leaves *value untouched.
bool vyhodnot(const QString &parameter, QVariant *value)
{
    // "&" before a parameter asks for it to be evaluated whatever it holds (a comparison
    // gives .T. or .F.); without it a condition stays the text it is.
    const QString zaciatok = parameter.trimmed();
    const bool ziadany = zaciatok.startsWith(u'&');
    const QString expression = ziadany ? zaciatok.mid(1) : parameter;
    report::Expression vyraz;
    QString chyba;
    // The condition test comes first, so a plain SQL condition is turned away before it is parsed.
    // An empty expression counts as a syntax error as well.
    if ((!ziadany && !parameterovyVyraz(expression)) || !vyraz.parse(expression, &chyba) || vyraz.isEmpty()) {
        MYERROR(chybaSyntax, QStringLiteral("Syntax error"));
        return false;
    }
    report::EvalContext context;
    context.strictTypes = true;
    // An empty optional means that the name is unknown, while a variable that exists but holds nil
    // gives an optional with an invalid QVariant. The two must stay apart, because only an unknown
    // name should lead to chybaNeexistuje.
    context.lookup = [](const QString &name) -> std::optional<QVariant> {
        bool existuje = false;
        const QVariant v = premennaTlac(name, &existuje);
        return existuje ? std::optional<QVariant>(v) : std::nullopt;
    };
    report::EvalFailure preco = report::EvalFailure::None;
    const QVariant v = vyraz.evaluate(context, &chyba, &preco);
    switch (preco) {
    case report::EvalFailure::None:
        *value = v;
        return true;
    case report::EvalFailure::UnknownName:
        MYERROR(chybaNeexistuje, QStringLiteral("Variable does not exist"));
        return false;
    case report::EvalFailure::Type:
        MYERROR(chybaTyp, QStringLiteral("Argument error"));
        return false;
    case report::EvalFailure::Value:
    case report::EvalFailure::TooLong:
        // These two kinds have no fixed message; they leave the switch and are recorded as
        // chybaTyp with the evaluator's own text.
        break;
    }
    MYERROR(chybaTyp, chyba);
    return false;
}

QString cisloVPravo(double cislo)
{
    return rt::numberToText(cislo, 10, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------

QVariant premennaTlac(const QString &name, bool *exists)
{
    // The process-wide table is searched before the store, so a stored value cannot hide one of
    // its names. A missing name and a variable holding nil both return an invalid QVariant; only
    // *exists tells them apart.
    const QString kluc = name.trimmed().toUpper();
    const auto g = globalne().constFind(kluc);
    if (g != globalne().constEnd()) {
        if (exists)
            *exists = true;
        return g->citaj();
    }
    const auto s = store().constFind(kluc);
    if (exists)
        *exists = s != store().constEnd();
    return s != store().constEnd() ? *s : QVariant();
}

// The name is trimmed and folded before it is checked, so " suma1 " is accepted and becomes SUMA1,
// while "1suma" is refused and nothing is written.
bool nastavPremennuTlac(const QString &name, const QVariant &value)
{
    const QString kluc = name.trimmed().toUpper();
    if (!platneMeno(kluc))
        return false;
    const auto g = globalne().constFind(kluc);
    if (g != globalne().constEnd())
        g->zapis(value);
    else
        store().insert(kluc, value);
    return true;
}

// Process-wide variables such as G_YEAR keep their values. A pointer obtained earlier from
// DBTLAC() must not be used after this call.
void zrusPremenneTlac()
{
    store().clear();
    aktualny().reset();
}

// The pointer is borrowed: it ends with the next SelectAktual or SelectEAktual, with CloseAktual
// and with zrusPremenneTlac.
sql::Select *DBTLAC()
{
    return aktualny().get();
}

void MYERROR(int code, const QString &description)
{
    G_EVAL_ERROR_CODE = code;
    G_EVAL_ERROR_TEXT = description;
}

QVariant EVALMAKRO(const QString &expression, const QString &caller, bool quiet)
{
    // The code is cleared first, so that after the call it speaks of this expression and not of an
    // earlier one. The error text is not cleared here, so test the code.
    G_EVAL_ERROR_CODE = 0;
    QVariant value;
    if (vyhodnot(expression, &value))
        return value;
    // The caller gets its text back unchanged, with a leading "&" still on it, and the error code
    // stays set. "&SUMA>1000" with no variable SUMA comes back as it is, with code 14.
    if (quiet)
        return expression;
    if (G_EVAL_ERROR_CODE == chybaNeexistuje)
        OZT(caller, QStringLiteral("Globálna premenná ") + expression + QStringLiteral(" neexistuje"));
    else
        OZT(caller + QStringLiteral("/") + expression,
            QStringLiteral("Chyba pri evaluate:") + cisloVPravo(G_EVAL_ERROR_CODE));
    return QVariant();
}

// ---------------------------------------------------------------------------------------
// The interpreter

namespace {

// Codes whose parameters end up in a statement. Membership makes priprav double the apostrophes in
// the values it inserts, so a further command that builds SQL from its parameters has to be listed
// here too.
const QStringList &sqlPrikazy()
{
    static const QStringList p = {
        QStringLiteral("SelectSuma"),      QStringLiteral("SelectAktual"),     QStringLiteral("SelectEAktual"),
        QStringLiteral("SumaSPodmienkou"), QStringLiteral("SumaESPodmienkou"), QStringLiteral("SumaPreRodcis"),
        QStringLiteral("SumaCelkom"),      QStringLiteral("SumaECelkom"),      QStringLiteral("PocetViet"),
        QStringLiteral("EPocetViet"),      QStringLiteral("SelectPreRodcis"),  QStringLiteral("SelectPreRodcis1"),
    };
    return p;
}

// A value put into the text of a statement inside the template's own quotes.
QString doLiteralu(const QString &value)
{
    // Doubling keeps an apostrophe in the value from ending the template's literal: A'B becomes
    // A''B. The surrounding quotes are not added here, and NUL characters are dropped.
    QString v = value;
    v.remove(QChar(0));
    return v.replace(QStringLiteral("'"), QStringLiteral("''"));
}

// The working state of one VYKONAJPRO call. Slot 0 of x and ev is unused, so that indexes match
// the parameter numbers.
struct Volanie
{
    // Whether the caller wants the value back; most commands fill vysledok only then.
    bool navrat = false;
    QString kod;
    QString x[4]; // 1..3
    // The evaluated parameters, with their types kept. Nil means not evaluated yet, which is what
    // the commands test before calling EVALMAKRO.
    QVariant ev[4];
    // Borrowed from the caller; it supplies the columns for {name} placeholders and the row that
    // the row commands work on.
    sql::Select *dotaz = nullptr;
    QString tabulka;
    QVariant dlzka;
    // Left invalid, it means that no value was set, which is not the same as an empty text.
    QVariant vysledok;

    // parameter() marks a missing parameter with the text "x1", "x2" or "x3", so a template cannot
    // pass that very text as data. A parameter whose placeholder was replaced by nothing is an
    // empty text and still counts as given.
    bool dane(int n) const { return x[n] != QStringLiteral("x") + QString::number(n); }
};

// Nil and blank texts both become the placeholder that dane() recognises. Other texts keep their
// outer blanks, which matters where parts of a statement are joined without a separator.
QString parameter(const QVariant &v, int n)
{
    const QString t = rt::isNil(v) ? QString() : text(v);
    return t.trimmed().isEmpty() ? QStringLiteral("x") + QString::number(n) : t;
}

// The template's own statement on the read connection. Only a select may run there; the
// check shows a failure as the query check does. nullptr after a failure.
std::unique_ptr<sql::Select> vyber(const QString &statement)
{
    // One select that reads only: a batch such as "select 1 delete from t" begins with select
    // too, and SQL Server runs all of it.
    if (!sql::isSingleSelect(statement)) {
        // The template's statement for its author in the SQL trace; the box says what is wrong.
        monitorStmt(QStringLiteral("Vzor tlače - chyba"), statement);
        OZT(QStringLiteral("Vzor tlače - chyba"),
            QStringLiteral("Dotaz vo vzore tlače smie údaje z databázy len čítať, a to jedným výberom bez akejkoľvek zmeny."));
        return nullptr;
    }
    return vyberNaSpojeni(G_READ_CONNECTION, statement);
}

// Builds a bracketed chain of "or" terms on the first five characters of the symbol column. The
// caller's text must end with "(", since the closing bracket is added here; the brackets keep the
// terms together beside the other "and" conditions. Two values in G_INDKS give " and (", a term, "
// or ", a term and ")".
QString indksPodmienka(const QString &otvor, bool uhrady)
{
    const QVariant indks = premennaTlac(QStringLiteral("G_INDKS"));
    QVariantList prvky = indks.typeId() == QMetaType::QVariantList ? indks.toList() : QVariantList();
    // A single value is treated as a list of one.
    if (indks.isValid() && indks.typeId() != QMetaType::QVariantList)
        prvky << indks;
    QString s = otvor;
    for (int i = 0; i < prvky.size(); ++i) {
        s += (uhrady ? QStringLiteral(" substring(ltrim(kspopl),1,5)=") : QStringLiteral(" substring(ltrim(ks),1,5)="))
             + sql::quote(text(prvky[i]));
        if (i + 1 < prvky.size())
            s += QStringLiteral(" or ");
    }
    return s + QStringLiteral(")");
}

// The content of EVIDSTMT is inserted as it stands, so it has to be something that may stand
// inside IN (...). The text begins with "and", so the statement must already have a where clause.
QString evidstmt()
{
    return QStringLiteral(" and rodcis IN (") + text(premennaTlac(QStringLiteral("EVIDSTMT"))) + QStringLiteral(")");
}

QString cisloText(const QVariant &v)
{
    return rt::numberToText(v.toDouble());
}

// Delivers a command's value to both places that may want it: the variable named by the third
// parameter and, when the caller asked for it, the call's result.
void ukazPolozku(Volanie &c, const QVariant &hodnota, bool nastavitAjVysledok = true)
{
    if (c.dane(3))
        nastavPremennuTlac(c.x[3], hodnota);
    if (c.navrat && nastavitAjVysledok)
        c.vysledok = hodnota;
}

// Steps 2 and 3 of the preparation for one parameter.
void priprav(Volanie &c, int n, bool preSql)
{
    QString &x = c.x[n];
    // A parameter that starts with G_ is evaluated whole and lands in ev with its type, while x
    // keeps the written text. The names below are replaced only in parameters that start
    // otherwise.
    if (x.startsWith(QStringLiteral("G_"))) {
        c.ev[n] = EVALMAKRO(x, QStringLiteral("VykonajPro"), true);
    } else if (x.contains(QStringLiteral("G_")) || x.contains(QStringLiteral("CLIP_")) || x.contains(u'|')) {
        // Only values bound for a statement are escaped. The replacements are plain case-sensitive
        // text substitutions made one after another, so a value already inserted is searched by
        // the later ones too.
        auto hodnota = [preSql](const QString &v) { return preSql ? doLiteralu(v) : v; };
        x.replace(QStringLiteral("G_ROK"), hodnota(G_YEAR));
        x.replace(QStringLiteral("G_KSYMBOL"), hodnota(G_FEE_KIND_CODE));
        x.replace(QStringLiteral("G_VYMERC"), hodnota(G_VYMERC_VALUE));
        x.replace(QStringLiteral("G_DATUMOD"), rt::dateToText(G_PERIOD_FROM));
        x.replace(QStringLiteral("G_DATUMDO"), rt::dateToText(G_PERIOD_TO));
        x.replace(QStringLiteral("CLIP_DIALOG1"), hodnota(G_DIALOG_RESULT1));
        x.replace(QStringLiteral("CLIP_DIALOG2"), hodnota(G_DIALOG_RESULT2));
        // Done last, so a "|" that came in with one of the values turns into a comma as well:
        // "IIF(a|b|c)" becomes "IIF(a,b,c)".
        x.replace(u'|', u',');
    }
    if (!x.contains(u'{'))
        return;
    const bool prazdnyKod = c.kod.trimmed().isEmpty();
    // Each pass fills one placeholder. The limit ends the loop when an inserted value itself
    // contains braces, which could otherwise go on without end.
    for (int pass = 0; pass < 20; ++pass) {
        const int zac = x.indexOf(u'{');
        const int kon = x.indexOf(u'}');
        // No complete pair is left, or the first "}" stands before the first "{"; the rest of the
        // text stays as it is.
        if (zac < 0 || kon < zac)
            break;
        const QString meno = x.mid(zac + 1, kon - zac - 1);
        QVariant v;
        // Without a query or a column of that name the value stays invalid, and the placeholder is
        // replaced by nothing.
        if (c.dotaz && c.dotaz->fieldPos(meno) > 0)
            v = c.dotaz->value(meno);
        QString r;
        if (jeCislo(v)) {
            const QString t = rt::numberToText(v.toDouble()).trimmed();
            // With an activity code the parameter may be evaluated later, so a number is wrapped
            // to come back as a number. With an empty code the parameter is the output itself and
            // the bare digits are used.
            if (!prazdnyKod)
                r = QStringLiteral("VAL('") + t + QStringLiteral("')");
            else if (n == 1 && meno.startsWith(QStringLiteral("psc"), Qt::CaseInsensitive)) {
                // A numeric postal code is set five wide, with blanks turned into zeros, and split
                // after the third digit: 81101 becomes "811 01".
                const QString p = rt::numberToText(v.toDouble(), 5, 0).replace(u' ', u'0');
                r = p.left(3) + QStringLiteral(" ") + p.mid(3);
            } else
                r = t;
        } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
            const QString d = rt::dateToText(v.toDate());
            // In the first parameter the date is wrapped so that evaluation gives a date again; in
            // the others it is plain text. This does not depend on the activity code.
            r = n == 1 ? QStringLiteral("CTOD('") + d + QStringLiteral("')") : d;
        } else if (v.isValid()) {
            // a column's text put into a statement stands inside the template's quotes
            r = preSql ? doLiteralu(text(v).trimmed()) : text(v).trimmed();
        }
        x = x.left(zac) + r + x.mid(kon + 1);
    }
}

// ---------------------------------------------------------------------------------------
// The commands. Each returns true when the call goes on to the end rule, false when it
// returns early with the value in c.vysledok (nil included).

bool selectSuma(Volanie &c)
{
    // The first parameter is the whole statement and the second is joined on without a separator,
    // so it must bring its own leading blank. The select has to name its column PoplSuma.
    QString stmt = c.x[1];
    if (c.dane(2))
        stmt += c.x[2];
    QVariant hodnota = 0.0;
    auto sel = vyber(stmt);
    // Returning false with nil lets the caller tell a failed query from a sum of zero.
    if (!sel) {
        c.vysledok = QVariant();
        return false;
    }
    // SUM over no rows is NULL in SQL; the preset 0.0 then stands, so the template gets a number.
    if (!sel->isNull(QStringLiteral("PoplSuma")) && sel->recCount() > 0)
        hodnota = sel->value(QStringLiteral("PoplSuma"));
    sel->close();
    ukazPolozku(c, hodnota);
    return true;
}

bool selectAktual(Volanie &c, bool eFilter)
{
    QString stmt = c.x[1];
    if (c.dane(2)) {
        // Already filled when the parameter starts with G_. Quiet evaluation leaves a condition as
        // text, which is then appended without a separator.
        if (rt::isNil(c.ev[2]))
            c.ev[2] = EVALMAKRO(c.x[2], c.kod, true);
        stmt += text(c.ev[2]);
    }
    if (eFilter) {
        const bool uhrady = stmt.toUpper().contains(QStringLiteral("UHRADY"));
        // Only a lower-case "where" is recognised, so the template has to write the keyword that
        // way. Either opening gives the statement a where clause, on which the "and" parts added
        // below depend.
        stmt += indksPodmienka(stmt.contains(QStringLiteral("where")) ? QStringLiteral(" and (")
                                                                      : QStringLiteral(" where ("),
                               uhrady);
        if (uhrady)
            stmt += QStringLiteral(" and (okruh='DA' or okruh='PO')");
        stmt += evidstmt();
    }
    if (c.dane(3)) {
        if (rt::isNil(c.ev[3]))
            c.ev[3] = EVALMAKRO(c.x[3], c.kod, true);
        // Added after the filters, so this parameter can carry a closing clause such as an "order
        // by".
        stmt += QStringLiteral(" ") + text(c.ev[3]);
    }
    // The previous current query is destroyed whether or not the new one opens; after a failure
    // DBTLAC() gives nullptr. No value is set, so in both cases the call returns the receiver.
    aktualny() = vyber(stmt);
    return true;
}

// Builds the statement for the code and then reads it in one of two ways: an aggregate from a
// fixed alias, or one column of the first row. In the sum commands x1 is the expression to add up,
// in the row commands the name of the column to read.
bool sqlPrikaz(Volanie &c)
{
    const QString &k = c.kod;
    const QString t = c.tabulka;
    const bool uhrady = t.toUpper().startsWith(QStringLiteral("UHRADY"));
    const QString oblast = uhrady ? QStringLiteral(" and (okruh='DA' or okruh='PO')") : QString();
    const QString n = cisloText(premennaTlac(QStringLiteral("G_RODCIS")));
    const QString n1 = cisloText(premennaTlac(QStringLiteral("G_RODCIS1")));
    const QString suma = QStringLiteral("select PoplSuma = SUM(") + c.x[1] + QStringLiteral(") ")
                         + QStringLiteral(" from ") + t;
    // Ends with "and" so that the key condition can follow directly. With x1 = SUMA, table T and
    // G_RODCIS = 123, SumaPreRodcis gives "select PoplSuma = SUM(SUMA)  from T where rodcis=123"
    // and then the filters.
    const QString podm2 = c.dane(2) ? c.x[2] + QStringLiteral(" and ") : QString();
    QString stmt;
    bool pocet = false;
    bool riadok = false;
    if (k == u"SumaSPodmienkou" || k == u"SumaESPodmienkou") {
        stmt = suma + QStringLiteral(" where ") + c.x[2];
        if (k == u"SumaESPodmienkou")
            stmt += indksPodmienka(QStringLiteral(" and ("), uhrady) + oblast + evidstmt();
    } else if (k == u"SumaPreRodcis" || k == u"SelectPreRodcis") {
        stmt = (k == u"SumaPreRodcis" ? suma : QStringLiteral("select * from ") + t) + QStringLiteral(" where ")
               + podm2 + QStringLiteral("rodcis=") + n + oblast;
        if (!stmt.contains(QStringLiteral("G_VYMERC")))
            stmt += indksPodmienka(QStringLiteral(" and ("), uhrady);
        if (k == u"SelectPreRodcis") {
            riadok = true;
            // priprav does not replace this name, so it is filled in once the statement is
            // complete. A number goes in bare and a text has its apostrophes doubled.
            const QVariant d = premennaTlac(QStringLiteral("G_TLAC_CISDOKL"));
            const QString dt = jeCislo(d) ? cisloText(d) : doLiteralu(text(d).trimmed());
            stmt.replace(QStringLiteral("G_TLAC_CISDOKL"), dt);
        }
    } else if (k == u"SumaCelkom" || k == u"SumaECelkom") {
        stmt = suma;
        if (k == u"SumaECelkom")
            stmt += indksPodmienka(QStringLiteral(" where ("), uhrady) + oblast + evidstmt();
    } else if (k == u"PocetViet" || k == u"EPocetViet") {
        pocet = true;
        // Without a condition only rodcis from 1 to 99989 is counted (for whole numbers). Both
        // forms contain "where", which the "and" part of EPocetViet needs.
        stmt = QStringLiteral("select PocetViet = count(*)") + QStringLiteral(" from ") + t
               + (c.dane(2) ? QStringLiteral(" where ") + c.x[2] : QStringLiteral(" where rodcis>0 and rodcis<99990"));
        if (k == u"EPocetViet")
            stmt += evidstmt();
    } else { // SelectPreRodcis1
        // Reached by every code not tested above, which relies on VYKONAJPRO sending only the
        // listed ones here.
        riadok = true;
        stmt = QStringLiteral("select * from ") + t + QStringLiteral(" where ") + podm2 + QStringLiteral("rodcis=") + n
               + QStringLiteral(" and rodcis1=") + n1 + oblast + indksPodmienka(QStringLiteral(" and ("), uhrady);
    }
    auto sel = vyber(stmt);
    if (!sel) {
        c.vysledok = QVariant();
        return false;
    }
    if (riadok) {
        const bool ma = sel->recCount() > 0 && sel->fieldPos(c.x[1]) > 0;
        const QVariant v = ma ? sel->value(c.x[1]) : QVariant();
        if (ma && !sel->isNull(c.x[1])) {
            ukazPolozku(c, v);
        } else {
            // For a NULL the variable gets a blank if the column is of type C and otherwise 0; a
            // missing row or column gives 0 too. The returned value is a blank in each of these
            // cases.
            const bool znak = ma && sel->fieldType(c.x[1]) == u'C';
            if (c.dane(3))
                nastavPremennuTlac(c.x[3], znak ? QVariant(QStringLiteral(" ")) : QVariant(0.0));
            if (c.navrat)
                c.vysledok = QStringLiteral(" ");
        }
        sel->close();
        return true;
    }
    const QString stlpec = pocet ? QStringLiteral("PocetViet") : QStringLiteral("PoplSuma");
    QVariant hodnota = 0.0;
    if (sel->recCount() > 0 && !sel->isNull(stlpec))
        hodnota = sel->value(stlpec);
    sel->close();
    ukazPolozku(c, hodnota);
    return true;
}

bool seekRodcis(Volanie &c)
{
    // Evaluated without the quiet flag, so a bad expression shows its own box before the search
    // starts.
    if (rt::isNil(c.ev[1]))
        c.ev[1] = EVALMAKRO(c.x[1], c.kod);
    sql::Select *q = c.dotaz;
    if (!q)
        return true;
    const double hladane = c.ev[1].toDouble();
    // Zero stands for not found, which relies on a found row having a record number other than 0.
    int najdeny = 0;
    for (bool ok = q->first(); ok && !q->eof(); ok = q->next()) {
        // A nil key converts to 0; the second test keeps it from matching a row whose rodcis is 0.
        if (q->value(QStringLiteral("rodcis")).toDouble() == hladane && !rt::isNil(c.ev[1])) {
            najdeny = q->recNo();
            break;
        }
    }
    if (najdeny == 0) {
        OZT(cisloVPravo(hladane), QStringLiteral("Rodné číslo sa nenašlo"));
        // The scan has moved the query, so after a failed search it is put back on the first row
        // and not left at the end.
        q->first();
    } else {
        q->goTo(najdeny);
    }
    return true;
}

bool fieldGet(Volanie &c)
{
    // Cleared first, so that a later template line can test G_EVAL_ERROR_CODE for this read.
    G_EVAL_ERROR_CODE = 0;
    if (!c.dotaz || c.dotaz->fieldPos(c.x[1]) == 0) {
        MYERROR(chybaMeno, QStringLiteral("No such column"));
        OZT(c.kod, QStringLiteral("Chyba pri FieldGet:") + c.x[1]);
        return true;
    }
    const QVariant v = c.dotaz->value(c.x[1]);
    // With an unusable variable name the command ends before the value is set, so the call returns
    // the receiver even if a value was asked for.
    if (c.dane(2) && !nastavPremennuTlac(c.x[2], v)) {
        MYERROR(chybaMeno, QStringLiteral("Invalid variable name"));
        OZT(c.kod, QStringLiteral("Chyba pri FieldGet:") + c.x[1]);
        return true;
    }
    if (c.navrat)
        c.vysledok = v;
    return true;
}

bool getRodcis(Volanie &c)
{
    sql::Select *q = c.dotaz;
    // Without a query the variables keep what an earlier line left in them, and the lookup below
    // uses that G_RODCIS.
    if (q) {
        nastavPremennuTlac(QStringLiteral("G_RODCIS"), q->value(QStringLiteral("RODCIS")));
        G_TAXPAYER_NAME = text(q->value(QStringLiteral("PRIEZVISKO"))).trimmed();
        nastavPremennuTlac(QStringLiteral("G_PRAV"), q->value(QStringLiteral("PRAV")));
    }
    if (c.x[1].toUpper().startsWith(QStringLiteral("IDENT"))) {
        const QString n = cisloText(premennaTlac(QStringLiteral("G_RODCIS")));
        auto sel = vyber(QStringLiteral("select * from evidpopl where rodcis=") + n);
        if (!sel) {
            // Marks a failed lookup. The result is read from G_RODCIS further down, so a caller
            // that asked for a value gets -1.
            nastavPremennuTlac(QStringLiteral("G_RODCIS"), -1.0);
        } else {
            auto pole = [&](const char *meno) { return text(sel->value(QString::fromLatin1(meno))).trimmed(); };
            G_USER_NAME = pole("MENO");
            nastavPremennuTlac(QStringLiteral("G_TITUL"), pole("TITUL"));
            nastavPremennuTlac(QStringLiteral("G_RC"), pole("RC"));
            nastavPremennuTlac(QStringLiteral("G_ULICA"), pole("ULICA"));
            nastavPremennuTlac(QStringLiteral("G_PSC"), pole("PSC"));
            nastavPremennuTlac(QStringLiteral("G_MESTO"), pole("NAZOV"));
            const QString titul = pole("TITUL");
            // When G_PRAV reads as ".T.", the printed name is G_TAXPAYER_NAME alone. Otherwise
            // G_USER_NAME follows it, and then the title if there is one, so that an empty title
            // leaves no trailing blank.
            if (text(premennaTlac(QStringLiteral("G_PRAV"))).trimmed() == u".T.")
                G_TAXPAYER_PRINT_NAME = G_TAXPAYER_NAME;
            else if (!titul.isEmpty())
                G_TAXPAYER_PRINT_NAME = G_TAXPAYER_NAME + u' ' + G_USER_NAME + u' ' + titul;
            else
                G_TAXPAYER_PRINT_NAME = G_TAXPAYER_NAME + u' ' + G_USER_NAME;
            sel->close();
        }
    }
    if (c.navrat)
        c.vysledok = premennaTlac(QStringLiteral("G_RODCIS"));
    return true;
}

// The three codes differ in how they read the text "1+2": StoreVar evaluates it to the number 3,
// StoreChar keeps the text, and StoreNum passes it to the text-to-number conversion. What StoreVar
// cannot evaluate is stored as text.
bool store(Volanie &c)
{
    QVariant hodnota;
    if (c.kod == u"StoreVar") {
        if (rt::isNil(c.ev[1]))
            c.ev[1] = EVALMAKRO(c.x[1], c.kod, true);
        hodnota = c.ev[1];
    } else if (c.kod == u"StoreNum") {
        hodnota = rt::textToNumber(c.x[1]);
    } else {
        hodnota = c.x[1];
    }
    if (c.dane(2))
        nastavPremennuTlac(c.x[2], hodnota);
    if (c.navrat)
        c.vysledok = hodnota;
    return true;
}

bool screen(Volanie &c)
{
    // Quiet evaluation lets a plain message text be shown as written, while an expression is shown
    // by its value.
    for (int n : {1, 2})
        if (rt::isNil(c.ev[n]))
            c.ev[n] = EVALMAKRO(c.x[n], c.kod, true);
    auto ukaz = [](const QVariant &v) {
        return jeCislo(v) || v.typeId() == QMetaType::QDate ? oztText(v) : text(v);
    };
    OZT(ukaz(c.ev[1]), ukaz(c.ev[2]));
    return true;
}

// The window is made at the first Info and reused afterwards; ZrušInfo only hides it.
INFOZNAM *notice()
{
    if (!G_NOTICE_WINDOW)
        G_NOTICE_WINDOW = new INFOZNAM(G_SHELL.data());
    return G_NOTICE_WINDOW.data();
}

// Whether the value a column write returned is the value written: numbers by value, texts
// without the padding of a fixed-width column.
bool rovnake(const QVariant &zapisana, const QVariant &hodnota)
{
    // Also the case of a write without a query, which passes an invalid value: it matches only if
    // nil was to be written.
    if (!zapisana.isValid() || zapisana.isNull())
        return rt::isNil(hodnota);
    if (jeCislo(zapisana) || jeCislo(hodnota)) {
        bool ok1 = jeCislo(zapisana);
        bool ok2 = jeCislo(hodnota);
        // A number and a text compare by value, so 12.5 equals "12.50". A text that does not
        // convert clears its flag and the two count as different.
        const double a = ok1 ? zapisana.toDouble() : text(zapisana).trimmed().toDouble(&ok1);
        const double b = ok2 ? hodnota.toDouble() : text(hodnota).trimmed().toDouble(&ok2);
        return ok1 && ok2 && a == b;
    }
    if (zapisana.typeId() == QMetaType::QDate || hodnota.typeId() == QMetaType::QDate)
        return datum(zapisana) == datum(hodnota);
    // A logical value matches only another logical value; no conversion from a number or text is
    // tried.
    if (zapisana.typeId() == QMetaType::Bool || hodnota.typeId() == QMetaType::Bool)
        return zapisana.typeId() == hodnota.typeId() && zapisana.toBool() == hodnota.toBool();
    QString a = text(zapisana);
    QString b = text(hodnota);
    // Only trailing blanks are dropped, since those may come from the column's padding; leading
    // blanks still count.
    while (a.endsWith(u' '))
        a.chop(1);
    while (b.endsWith(u' '))
        b.chop(1);
    return a == b;
}

// The sub-programs a subsystem above printing carries, by the name a call's first parameter
// begins with, in the order they were registered.
QList<std::pair<QString, ProgramTlace>> &programy()
{
    // Built at first use, so a registration made during the start-up of another module finds the
    // list ready.
    static QList<std::pair<QString, ProgramTlace>> p;
    return p;
}

bool program(Volanie &c)
{
    const QString &p = c.x[1];
    // Tested before the registered names, so a registration under this name would not be reached.
    // The result goes back as it is, without the end rule.
    if (c.x[1].startsWith(QStringLiteral("SLOVNE"))) {
        if (rt::isNil(c.ev[2]))
            c.ev[2] = EVALMAKRO(c.x[2], c.kod);
        c.vysledok = slovomSuma(c.ev[2], c.x[3], c.dlzka);
        return false;
    }
    // The first registered name that begins the parameter wins: with "AB" registered before "ABC",
    // a call of "ABC" runs the program of "AB".
    for (const auto &[meno, spusti] : std::as_const(programy()))
        if (p.startsWith(meno))
            return spusti(c.vysledok);
    OZT(c.x[1], QStringLiteral("Neznámy program"));
    c.vysledok = QStringLiteral("Neznámy program");
    return false;
}

// With no activity code the first parameter, its placeholders filled in, is the value itself. It
// is stored and returned as text, without evaluation.
bool prazdnyKod(Volanie &c)
{
    if (c.dane(2)) {
        G_EVAL_ERROR_CODE = 0;
        if (!nastavPremennuTlac(c.x[2], c.x[1])) {
            MYERROR(chybaMeno, QStringLiteral("Invalid variable name"));
            OZT(QStringLiteral("Prázdny kód činnosti/") + cisloVPravo(G_EVAL_ERROR_CODE),
                c.kod + u',' + c.x[1] + u',' + c.x[2]);
        }
    }
    if (c.navrat)
        c.vysledok = c.x[1];
    return true;
}

} // namespace

void registrujProgramTlace(const QString &meno, ProgramTlace program)
{
    // A replacement keeps its place in the list, so it does not change which name is matched
    // first.
    for (auto &[m, p] : programy())
        if (m == meno) {
            p = std::move(program);
            return;
        }
    programy().append({meno, std::move(program)});
}

std::unique_ptr<sql::Select> vyberVzoru(const QString &statement)
{
    return vyber(statement);
}

QString textTlace(const QVariant &value)
{
    return text(value);
}

VysledokPro VYKONAJPRO(sql::Select *receiver, const QString &receiverName, const QVariant &navrat,
                       const QVariant &kod, const QVariant &x1, const QVariant &x2, const QVariant &x3,
                       sql::Select *dotaz, const QVariant &tabulka, const QVariant &dlzka)
{
    Volanie c;
    c.navrat = navrat.typeId() == QMetaType::Bool ? navrat.toBool() : rt::textToLogical(text(navrat));
    c.kod = rt::isNil(kod) ? QString() : text(kod);
    // An explicit query takes precedence over the receiver for columns and rows; the receiver is
    // still what the end rule refers to.
    c.dotaz = dotaz ? dotaz : receiver;
    c.tabulka = rt::isNil(tabulka) ? receiverName : text(tabulka);
    if (c.tabulka.contains(QStringLiteral("G_")))
        c.tabulka.replace(QStringLiteral("G_VYMERC"), G_VYMERC_VALUE);
    c.dlzka = dlzka;
    const QVariant xs[4] = {QVariant(), x1, x2, x3};
    // The code is compared exactly, including case. It is settled before the parameters are
    // prepared, because it decides how inserted values are escaped.
    const bool preSql = sqlPrikazy().contains(c.kod);
    for (int n = 1; n <= 3; ++n)
        c.x[n] = parameter(xs[n], n);
    for (int n = 1; n <= 3; ++n)
        priprav(c, n, preSql);

    const QString &k = c.kod;
    bool koniec = true;
    if (k == u"SelectSuma")
        koniec = selectSuma(c);
    else if (k == u"SelectAktual" || k == u"SelectEAktual")
        koniec = selectAktual(c, k == u"SelectEAktual");
    else if (k == u"CloseAktual") {
        if (aktualny())
            aktualny()->close();
        aktualny().reset();
        // An empty text is a valid value, so this call returns it and not the receiver.
        c.vysledok = QString();
    } else if (k == u"Cas") {
        const QString cas = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        if (c.dane(1))
            nastavPremennuTlac(c.x[1], cas);
        if (c.navrat)
            c.vysledok = cas;
    } else if (k == u"Info") {
        notice()->INFO(c.x[1], c.x[2]);
    } else if (k == u"ZrušInfo") {
        if (G_NOTICE_WINDOW)
            G_NOTICE_WINDOW->HIDE();
    } else if (k == u"EvidPoplSkip") {
        const QVariant opak = premennaTlac(QStringLiteral("G_OPAK_TLAC"));
        // Moves on only if the variable holds a logical true; a text or number does not count.
        // Otherwise nil is returned at once, past the end rule.
        if (!(opak.typeId() == QMetaType::Bool && opak.toBool()))
            return VysledokPro{};
        if (c.dotaz)
            c.dotaz->next();
    } else if (k == u"SeekRodcis" || k == u"Seek")
        koniec = seekRodcis(c);
    else if (k == u"FieldPut") {
        // The value goes into the current row of the merge record; what the row holds
        // afterwards (converted to the column's type) must be what was written.
        if (rt::isNil(c.ev[1]))
            c.ev[1] = EVALMAKRO(c.x[1], c.kod, true);
        // Without a query nothing is written, and the invalid value makes the comparison report an
        // error for anything but nil.
        const QVariant zapisana = c.dotaz ? c.dotaz->fieldPut(c.x[2], c.ev[1]) : QVariant();
        if (!rovnake(zapisana, c.ev[1]))
            OZT(c.x[2], QStringLiteral("Chyba pri FieldPut"));
    } else if (k == u"FieldGet")
        koniec = fieldGet(c);
    else if (k == u"GetRodcis")
        koniec = getRodcis(c);
    else if (k == u"SumaSPodmienkou" || k == u"SumaESPodmienkou" || k == u"PocetViet" || k == u"EPocetViet"
             || k == u"SumaPreRodcis" || k == u"SelectPreRodcis" || k == u"SelectPreRodcis1"
             || k == u"SumaCelkom" || k == u"SumaECelkom")
        koniec = sqlPrikaz(c);
    else if (k == u"StoreVar" || k == u"StoreNum" || k == u"StoreChar")
        koniec = store(c);
    else if (k == u"Screen")
        koniec = screen(c);
    else if (k == u"Dialog1") {
        // Cleared so that an earlier answer cannot pass for this one. The parameters were prepared
        // before, so a CLIP_DIALOG1 in the prompt still shows the earlier answer.
        G_DIALOG_RESULT1.clear();
        FDIALOG1(c.dane(1) ? c.x[1] : QString());
    } else if (k == u"Dialog2") {
        G_DIALOG_RESULT1.clear();
        G_DIALOG_RESULT2.clear();
        FDIALOG2(c.x[1], c.x[2]);
    } else if (k == u"DialogOdDo") {
        G_PERIOD_FROM = QDate();
        G_PERIOD_TO = QDate();
        FDIALOGODDO();
    } else if (k == u"Program")
        koniec = program(c);
    else if (k.trimmed().isEmpty())
        koniec = prazdnyKod(c);
    else
        OZT(k, QStringLiteral("Neznámy kód činnosti"));

    VysledokPro v;
    v.hodnota = c.vysledok;
    // The end rule: a command that ran to its end without setting a value returns the receiver.
    // SelectAktual therefore gives the receiver, while a failed SelectSuma, which returned false,
    // gives nil.
    if (koniec && !c.vysledok.isValid())
        v.prijemca = true;
    return v;
}
