/*
 * Builds the SQL text of the register's list from the filters and the process-wide settings, and
 * passes a matching condition to the recomputation of the agenda's sums. The term functions return
 * either nothing or text beginning with " and", so they can be appended in a row once a WHERE
 * clause has its first condition. zdrojZoznamu() joins them for the list; podmienkaPrepoctu()
 * joins a different set for the recomputation, which NASTAVZVYSOK() dispatches by agenda. The
 * settings are read at each call, so a change of user rights or rate shows in the next query
 * built.
 */
#include "register/ZaklOknoDotaz.h"

#include "budget/SpojeUctovnictva.h"
#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/NaMieste.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <QStringList>
#include <QUuid>

namespace {

const QString A = QStringLiteral(" and ");

// Only the first three characters count, in either case: whatever follows "xxx" in the box, no
// budget term results.
bool jeVsetky(const QString &choice) { return choice.left(3).compare(QLatin1String("xxx"), Qt::CaseInsensitive) == 0; }

// The characters from..to (1-based, both included) of the text; what lies beyond its end
// is left out.
QString pozicie(const QString &text, int from, int to) { return text.mid(from - 1, to - from + 1); }

// The status radios and their conditions on the list. The publication's two also bound the
// recomputation; the overdraw's two ask the user's budget lines.
struct StavZoznamu {
    // Must be in upper case, since najdiStav() upper-cases the chosen status before comparing.
    const char *radio;
    // Has no leading "and". For the prehladRozpoctu rows it is not a condition on the document but
    // the tail of a query, to be put after a table name.
    const char *podmienka;
    bool zverejnenie = false;
    bool prehladRozpoctu = false;
};
const StavZoznamu stavyZoznamu[] = {
    {"RBVYFAKT", "zvysp_dan=0"},
    {"RBNEVYFAKT", "zvysp_dan<>0 and p_dan=zvysp_dan"},
    {"RBCIASTOCNE", "zvysp_dan<>0 and p_dan <> zvysp_dan"},
    {"RBZVEREJNENE", "chkzverejnit='.T.'", true},
    {"RBNEZVEREJNENE", "chkzverejnit='.F.'", true},
    {"RBFAKTUROVANE", "sumafakt<>0"},
    {"RBNEFAKTUROVANE", "sumafakt=0"},
    {"RBSCHVALENE", "len(cmbvybavuje)>0"},
    {"RBNESCHVALENE", "len(cmbvybavuje)=0"},
    {"RBPRECERPANE", " where cerpanie+objednavky>rozpocet", false, true},
    {"RBNEPRECERPANE", " where cerpanie+objednavky<=rozpocet", false, true},
};

// An unknown or empty status gives nullptr, which the callers take as no status filter.
const StavZoznamu *najdiStav(const FiltreZakl &f)
{
    const QString s = f.STAV.toUpper();
    for (const StavZoznamu &stav : stavyZoznamu)
        if (s == QLatin1String(stav.radio))
            return &stav;
    return nullptr;
}

} // namespace

// Finds the agenda from a piece of its table name, after trimming and lower-casing the piece. When
// the piece fits several names, the order of agendy decides; blank or unmatched input gives an
// empty text.
QString rozpoznajAgendu(const QString &agenda)
{
    const QString a = agenda.trimmed().toLower();
    if (a.isEmpty())
        return {};
    for (const Agenda &known : agendy) {
        const QString k = QLatin1String(known.tabulka);
        if (k.contains(a))
            return k;
    }
    return {};
}

QString termRozpocet(const FiltreZakl &f)
{
    const QString choice = f.CMBROZP;
    if (choice.isEmpty() || jeVsetky(choice))
        return {};
    // The chosen line is a fixed-width text, and the key is cut from its columns, leaving out the
    // separators between them: 6+2+1+1+1+4+6+4+7 = 32 characters. A change in the box's layout
    // must be followed here, or the key matches no line. A centre is taken as it stands.
    QString key;
    if (f.STRED)
        key = choice;
    else
        key = pozicie(choice, 1, 6) + pozicie(choice, 49, 50) + pozicie(choice, 52, 52) + pozicie(choice, 54, 54)
              + pozicie(choice, 56, 56) + pozicie(choice, 58, 61) + pozicie(choice, 63, 68) + pozicie(choice, 70, 73)
              + pozicie(choice, 75, 81);
    if (key.isEmpty())
        return {};
    if (f.STRED)
        return QStringLiteral(" and hs=") + sql::quote(key.left(4));
    return QStringLiteral(" and ") + kodyRiadkuSpolu() + u'=' + sql::quote(key);
}

// The user's restriction holds whatever the budget-line box shows: the box takes typed
// text, and a line or centre typed there must not open another centre's documents. For a
// line or centre of the user's own the term changes nothing.
QString termObmedzenie(const FiltreZakl &)
{
    const QString obmedzenie = obmedzenieUzivatela();
    if (obmedzenie.isEmpty())
        return {};
    // No blank is added after "and", so the restriction's text has to begin with one or with a
    // bracket.
    return QStringLiteral(" and") + obmedzenie;
}

QString termVystavovatel()
{
    if (G_PRIVILEGED_USER || !G_ISSUER_OPTION)
        return {};
    const QString self = QStringLiteral("vystavovatel=") + sql::quote(G_USER_NAME);
    if (!G_USER_CONDITIONS_ON)
        return A + self;
    // G_USER_CONDITION is the list of further names ready to stand between the quotes of
    // an IN list (apostrophes doubled, "','" between names); each name is quoted afresh
    // here, so the list can hold nothing but names.
    QStringList names;
    // For example A','B''C splits into A and B''C; the second becomes B'C and is then quoted
    // again.
    for (QString name : G_USER_CONDITION.split(QStringLiteral("','"))) {
        name.replace(QStringLiteral("''"), QStringLiteral("'"));
        names << sql::quote(name.trimmed());
    }
    // The outer brackets keep the "or" inside this term, so it cannot widen the terms joined
    // around it.
    return QStringLiteral(" and (") + self + QStringLiteral(" or vystavovatel in (") + names.join(u',')
           + QStringLiteral("))");
}

// Filters by the beginning of the codes: a filled field becomes a "like" with % at its end, a
// blank one adds nothing. OD, SK, TR and PT are joined into one text, so FFK may end in the middle
// of any of them.
QString termKlasifikacia(const FiltreZakl &f)
{
    QString out;
    auto like = [&](const char *column, const QString &value) {
        const QString t = value.trimmed();
        if (!t.isEmpty())
            out += A + QLatin1String(column) + QStringLiteral(" like ") + sql::quote(t + u'%');
    };
    like("OD+SK+TR+PT", f.FFK);
    like("POL", f.FEK);
    like("UCET", f.FANA);
    like("ZDROJ", f.FZD);
    // The three parts are right-aligned to widths 3, 2 and 2, as KODEU is compared by position.
    // With FPR1 "7", FPR2 "1" and FPR3 empty the text is "  7 1  ".
    if (!QString(f.FPR1 + f.FPR2 + f.FPR3).trimmed().isEmpty()) {
        QString program = f.FPR1.trimmed().rightJustified(3, u' ') + f.FPR2.trimmed().rightJustified(2, u' ')
                          + f.FPR3.trimmed().rightJustified(2, u' ');
        // Without this the blanks of unfilled last parts would have to match too; "  7 1  "
        // becomes "  7 1", which takes in whatever follows. The loop stops because at least one
        // part is not blank.
        while (program.endsWith(u' '))
            program.chop(1);
        out += QStringLiteral(" and KODEU like ") + sql::quote(program + u'%');
    }
    return out;
}

QString termStav(const FiltreZakl &f)
{
    const StavZoznamu *stav = najdiStav(f);
    if (!stav)
        return {};
    QString c = QString::fromLatin1(stav->podmienka);
    // The helper table's name and the stored tail make the query of budget lines;
    // riadokMedziRiadkami() turns it into a condition on the document's own line.
    if (stav->prehladRozpoctu)
        c = riadokMedziRiadkami(G_BUDGET_HELPER_TABLE + c);
    return A + c;
}

namespace {

// "xx" stands for any month. The month is characters 4 and 5 of the day-first date text and is
// compared as text, so March must come as "03".
QString termMesiac(const FiltreZakl &f)
{
    return f.MESIAC == QLatin1String("xx") ? QString()
                                           : QStringLiteral(" and substring(datvystav,4,2)=") + sql::quote(f.MESIAC);
}

QString termDen(const FiltreZakl &f)
{
    return f.DEN == QLatin1String("xx") ? QString() : QStringLiteral(" and substring(datvystav,1,2)=") + sql::quote(f.DEN);
}

} // namespace

// The user's condition is one parenthesised term, so an "or" in it cannot reach past the
// terms of the user's rights that follow it. A condition of blanks alone is none.
QString podmienkaPouzivatela()
{
    if (G_REGISTER_FILTER.trimmed().isEmpty())
        return QString();
    return A + QStringLiteral("(") + G_REGISTER_FILTER + QStringLiteral(")");
}

// Bounds the recomputation to the documents the list may need. For the list of deleted documents
// it returns the bezAktualizacie mark instead of a condition.
QString podmienkaPrepoctu(const FiltreZakl &f)
{
    if (f.RBVYMAZANE)
        return bezAktualizacie;
    QString c;
    // A position of 24 characters is a record key and narrows the work to that document; "K" and
    // "Z" are list positions and add nothing.
    if (f.pozicia.size() == 24)
        c += QStringLiteral(" and tmst=") + sql::quote(f.pozicia);
    c += termMesiac(f);
    c += termDen(f);
    c += termRozpocet(f);
    // Other statuses stay out, so the recomputation reaches beyond the list. With RBVYFAKT the
    // list wants zvysp_dan=0, yet a document whose stored value is not yet 0 must still be
    // recomputed to get there.
    if (const StavZoznamu *stav = najdiStav(f); stav && stav->zverejnenie)
        c += termStav(f);
    c += termVystavovatel();
    c += podmienkaPouzivatela();
    c += termKlasifikacia(f);
    c += termObmedzenie(f);
    return c;
}

QString tabulkaZoznamu(const FiltreZakl &f)
{
    const QString table = tabulkaAgendy(f.menoAgendy);
    return f.RBVYMAZANE ? table + QStringLiteral("_delete") : table;
}

QString stlpceZoznamu(const FiltreZakl &f)
{
    // The rate goes into the SQL as it stands, so it has to be a numeral with a decimal point.
    // Deleted documents are listed without the two converted columns.
    if (!f.RBVYMAZANE && G_EURO)
        return QStringLiteral("select round(p_dan*") + G_EURO_RATE_TEXT + QStringLiteral(",0) as ep_dan ")
               + QStringLiteral(",round(zvysp_dan*") + G_EURO_RATE_TEXT + QStringLiteral(",0) as ezvysp_dan,* ")
               + QStringLiteral("  ");
    return QStringLiteral("select * ");
}

QString zdrojZoznamu(const FiltreZakl &f)
{
    // The len(tmst) test leaves out rows without a key and also gives the WHERE clause its first
    // condition, on which the " and" terms below rely.
    QString q = QStringLiteral("from ") + tabulkaZoznamu(f) + QStringLiteral(" where len(tmst)>0 ");
    if (G_PROVISIONAL_BUDGET) {
        // The conversion drops a leading zero, "03" becoming 3, because the month is compared here
        // as a number, unquoted.
        const QString month = QString::number(G_MONTH.toInt());
        if (f.menoAgendy == QLatin1String("objednavky") || f.menoAgendy == QLatin1String("platobne"))
            q += QStringLiteral(" and MesiacPlnenia=") + month;
        else if (f.menoAgendy == QLatin1String("dod_zmluvy"))
            q += QStringLiteral(" and zvys_splatne=") + month;
    }
    q += termDen(f);
    q += termMesiac(f);
    q += termObmedzenie(f);
    q += termVystavovatel();
    q += termRozpocet(f);
    q += termKlasifikacia(f);
    q += podmienkaPouzivatela();
    q += termStav(f);
    return q;
}

QString zakladZoznamu(const FiltreZakl &f) { return stlpceZoznamu(f) + zdrojZoznamu(f); }

// The direction applies to the column just before it; the tie-breaking column after the comma
// stays ascending.
QString zoradenieZoznamu(const FiltreZakl &f)
{
    const QString d = f.VZOSTUPNE ? QStringLiteral("asc") : QStringLiteral("desc");
    const QString t = f.stlaceneTriedenie.toUpper();
    const QString o = QStringLiteral(" ORDER BY ");
    // Style 103 reads the text as day/month/year, so the order is by time; as text, the day would
    // sort first.
    if (t == QLatin1String("RBDATUM"))
        return o + QStringLiteral("convert(datetime,datvystav,103) ") + d + QStringLiteral(", priezvisko");
    if (t == QLatin1String("RBSUMA"))
        return o + QStringLiteral("p_dan ") + d + QStringLiteral(", priezvisko");
    if (t == QLatin1String("RBICO"))
        return o + (f.menoAgendy == QLatin1String("objednavky") ? QStringLiteral("ico_rc ") : QStringLiteral("rodcis ")) + d;
    if (t == QLatin1String("RBMENO"))
        return o + QStringLiteral("priezvisko ") + d + QStringLiteral(", rodcis");
    // Voucher numbers are sorted by the number in characters 2 to 6, so 9 comes before 10. Text
    // that is not a number there makes the conversion, and with it the query, fail.
    if (t == QLatin1String("RBCISLO"))
        return o
               + (f.menoAgendy == QLatin1String("platobne") ? QStringLiteral("convert(int,substring(cislo,2,5)) ")
                                                        : QStringLiteral("cislo "))
               + d + QStringLiteral(", rodcis");
    if (t == QLatin1String("RBHS"))
        return o + QStringLiteral("hs,pol,od,sk,tr,pt,ucet ") + d + QStringLiteral(", rodcis");
    if (t == QLatin1String("RBPROGRAM"))
        return o + QStringLiteral("kodeu,pol,od,sk,tr,pt,ucet,hs ") + d + QStringLiteral(", rodcis");
    // Reached with an unknown or empty sort radio, so the list has an order in any case.
    return o + QStringLiteral("convert(datetime,tmst,103) ") + d;
}

// The name is made at the first call and kept for the rest of the run, so whoever fills the table
// and podmienkaTmst() mean the same one.
QString tmstTabulka()
{
    // One name per running instance: a server's global temporary tables are seen by every
    // connection to it, so a name of its own keeps two workstations' frozen lists apart.
    static const QString name = QStringLiteral("##tmst_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    return name;
}

QString podmienkaTmst() { return QStringLiteral("tmst in (select tmst from ") + tmstTabulka() + u')'; }

// Tells whether a condition mentions one of the sums. It is a plain text search, so a longer name
// such as ezvysp_dan counts as well.
bool zmrazit(const QString &userCondition)
{
    const QString c = userCondition.toLower();
    return c.contains(QLatin1String("zvysp_dan")) || c.contains(QLatin1String("uhrfakt"))
           || c.contains(QLatin1String("sumafakt"));
}

bool NASTAVZVYSOK(const QString &agenda, const QString &condition)
{
    // A pointer to the agenda's method, so the choice is made once and the call below is shared.
    // An agenda outside the four has nothing to recompute and succeeds.
    bool (PrepoctyZakl::*prepocet)(const QString &) const = nullptr;
    if (agenda == QLatin1String("objednavky"))
        prepocet = &PrepoctyZakl::NASTAVZVYSOKOBJEDNAVKY;
    else if (agenda == QLatin1String("dod_zmluvy"))
        prepocet = &PrepoctyZakl::NASTAVZVYSOKZMLUVY;
    else if (agenda == QLatin1String("rozne"))
        prepocet = &PrepoctyZakl::NASTAVZVYSOKROZNE;
    else if (agenda == QLatin1String("platobne"))
        prepocet = &PrepoctyZakl::NASTAVZVYSOKPLATOBNE;
    if (!prepocet)
        return true;
    if (const PrepoctyZakl *p = NaMieste<PrepoctyZakl>::aktualne())
        return (p->*prepocet)(condition);
    // With no implementation in place, the call succeeds only for the bezAktualizacie mark or a
    // condition that zmrazit() recognises; any other gives false.
    return condition == bezAktualizacie || zmrazit(condition);
}
