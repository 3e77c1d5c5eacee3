/*
 * Holds the process-wide store of named values and the small helpers that turn those values into
 * SQL text, run it and journal it. Values enter through premNastav or the store reference and are
 * read back by prem and its typed variants, so the statement pieces and the journal depend on what
 * was stored before they are called. Queries go through poplSelect. Changes run step by step
 * through poplKrok and become permanent with poplCommit, while P_ZURNAL hands its row straight to
 * the shell window.
 */
#include "legacy/Poplatky.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

// ---------------------------------------------------------------------------------------
// Named values

QVariantHash &g_premenne()
{
    // Keys are upper case because prem and premNastav fold them. Code that inserts through this
    // reference directly must use upper-case names, or prem will not find them.
    static QVariantHash store;
    return store;
}

void naplnPremenne() { g_premenne().clear(); }

QVariant prem(const QString &name) { return g_premenne().value(name.toUpper()); }

void premNastav(const QString &name, const QVariant &value) { g_premenne().insert(name.toUpper(), value); }

QVariant prem1(const QString &name)
{
    const QVariant v = prem(name);
    // Both list types are unpacked to their first item and any other type passes through whole. An
    // empty list gives an invalid value, which prem1Text reads as empty text and prem1Cislo as 0.
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        const QVariantList list = v.toList();
        return list.isEmpty() ? QVariant() : list.first();
    }
    return v;
}

QString prem1Text(const QString &name) { return prem1(name).toString(); }
double prem1Cislo(const QString &name) { return prem1(name).toDouble(); }
bool premLog(const QString &name) { return prem(name).toBool(); }

// The order of arguments matters: "[Penále] 1" matches "[Penále]" but not the reverse, and an
// empty right side matches every text.
bool rovnake(const QString &left, const QString &right) { return left.startsWith(right, Qt::CaseSensitive); }

// ---------------------------------------------------------------------------------------
// Statement pieces

QString suma2(double amount) { return sql::number(amount, 2); }

bool klucPoplatnika(const QString &text, qlonglong *key)
{
    bool ok = false;
    const qlonglong k = text.trimmed().toLongLong(&ok);
    // Empty text fails here as well. *key is left unwritten on failure, so the caller must test
    // the result before using it.
    if (!ok) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neplatné rodné číslo poplatníka: ") + text);
        return false;
    }
    *key = k;
    return true;
}

QString skupinaKodov(const QString &column)
{
    QStringList parts;
    const QVariant codes = prem(QStringLiteral("G_INDKS"));
    for (const QVariant &code : codes.toList())
        parts << QStringLiteral(" substring(ltrim(") + column + QStringLiteral("),1,5)=") + sql::quote(code.toString());
    // The alternatives are joined without brackets, so a caller that adds further conditions with
    // "and" has to bracket the result. With no codes the text is empty, not a condition that is
    // always true.
    return parts.join(QStringLiteral(" or "));
}

QString vyberPoplatnikov() { return QStringLiteral("(") + prem(QStringLiteral("EVIDSTMT")).toString() + QStringLiteral(")"); }

bool jeMenoTabulky(const QString &name)
{
    // The first character must be a letter or an underscore. Dots are allowed after it, so
    // "owner.table" passes, while an empty name or one with a quote or semicolon does not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return plain.match(name).hasMatch();
}

std::unique_ptr<sql::Select> poplSelect(const QString &statement, bool naZapise)
{
    sql::Connection *connection = naZapise ? G_WRITE_CONNECTION : G_READ_CONNECTION;
    // A missing connection and a failed select both reach the caller as a null pointer, so the
    // result must be tested before use.
    if (!connection) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Program nie je spojený s databázou."));
        return nullptr;
    }
    return vyberNaSpojeni(connection, statement);
}

bool poplKrok(const QString &statement)
{
    if (G_SHELL && G_SHELL->STMTEXEC(statement))
        return true;
    // The notice window is hidden before the rollback. After false the earlier steps are undone
    // too, so the caller must stop and not run the remaining ones.
    poplSkry();
    if (G_SHELL)
        G_SHELL->ROLLBACK();
    return false;
}

bool poplCommit()
{
    if (!G_SHELL || !G_WRITE_CONNECTION)
        return false;
    // A refused commit shows its box and rolls the work back.
    return G_SHELL->COMMIT();
}

void poplOznam(const QString &text1, const QString &text2)
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(text1, text2);
}

void poplSkry()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

// ---------------------------------------------------------------------------------------
// Context

bool ZISTIIDENTUDAJE()
{
    // When OEVIDOKNOBR is absent or not a map, the map is empty: the previous taxpayer's values
    // are overwritten with invalid ones and the result is still true.
    const QVariantMap server = prem(QStringLiteral("OEVIDOKNOBR")).toMap();
    premNastav(QStringLiteral("G_RODCIS"), server.value(QStringLiteral("RODCIS")));
    G_TAXPAYER_NAME = server.value(QStringLiteral("PRIEZVISKO")).toString().left(35);
    premNastav(QStringLiteral("G_PRAV"), server.value(QStringLiteral("PRAV")));
    premNastav(QStringLiteral("G_ULICA"), server.value(QStringLiteral("ULICA")));
    G_FEE_KIND_CODE = prem1Text(QStringLiteral("G_INDKS"));
    return true;
}

QString ZISTIWHERE(const QString &statement)
{
    const QString upper = statement.toUpper();
    const int w = upper.indexOf(QStringLiteral("WHERE")) + 1; // 1-based
    if (w == 0)
        return QString();
    const int o = upper.indexOf(QStringLiteral("ORDER BY")) + 1;
    // For "select a from t where x=1 order by b", w is 17 and o is 27, so four characters are
    // taken: " x=1", with the blank after WHERE kept. qMax matters when ORDER BY stands too close
    // to WHERE or before it, since a negative length would make mid run to the end of the text.
    if (o > 0) // from W+5 up to and including O-2
        return statement.mid(w + 5 - 1, qMax(0, (o - 2) - (w + 5) + 1));
    // Without ORDER BY the start is one character later, so the blank after WHERE is dropped:
    // "where x=1" gives "x=1".
    return statement.mid(w + 6 - 1);
}

QString ZISTIORDER(const QString &statement)
{
    const int o = statement.toUpper().indexOf(QStringLiteral("ORDER BY"));
    if (o < 0)
        return QString();
    // "ORDER BY" is 8 characters; the list starts at the third character after "BY".
    return statement.mid(o + 8 + 1);
}

bool JEPOMOCNA(const QString &name)
{
    static const char16_t *const views[] = {u"[Splátky]", u"[Penále]", u"[Úhrady]", u"[Pokuty]",
                                            u"[Nedoplatok]", u"[Dovyrubený predpis]", u"[Doklady]"};
    // The match is by prefix, so a name with further text after the closing bracket also counts.
    for (const char16_t *view : views)
        if (rovnake(name, QString::fromUtf16(view)))
            return true;
    return false;
}

bool P_ZURNAL(const QString &tmstpov, const QString &kod, qlonglong rodcis, const QString &cinnost,
              const QString &skupina, const QString &objekt, double saldo, const QString &ks)
{
    // A journal that is switched off gives the same false as a failed insert, so false alone does
    // not prove an error.
    if (!premLog(QStringLiteral("G_ZURNAL")))
        return false;
    MONITOR(QStringLiteral("P_Zurnal(tmstpov,kod,rodcis,cinnost,skupina,OBJEkt,saldo)"), cinnost);
    const QString start = QStringLiteral("Š");
    // A start row, with "Š" as both activity and group, ignores the saldo passed in and stores a
    // running number per kod instead. If the highest stored number is 7, G_MAXSTART becomes 8 and
    // 8.00 is written.
    if (cinnost == start && skupina == start) {
        auto select = poplSelect(QStringLiteral("select SelectInt=max(saldo) from p_zurnal where kod=") + sql::quote(kod)
                                 + QStringLiteral(" and cinnost='Š' and skupina='Š'"));
        if (!select)
            return false;
        // max() over no rows is NULL. G_MAXSTART then keeps the value it already had, and that
        // value is written as the number.
        if (!select->isNull(QStringLiteral("SelectInt")))
            premNastav(QStringLiteral("G_MAXSTART"), select->value(QStringLiteral("SelectInt")).toLongLong() + 1);
        select->close();
        saldo = prem(QStringLiteral("G_MAXSTART")).toDouble();
    }
    const QString code = ks.isEmpty() ? prem1Text(QStringLiteral("G_INDKS")) : ks;
    const QString statement = QStringLiteral("insert into p_zurnal (tmstpov,datum,cas,kod,rodcis,cinnost,skupina,objekt,saldo,ks) Values (") + sql::quote(tmstpov) + QStringLiteral(",")
                              + sql::quote(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))) + QStringLiteral(",")
                              + sql::quote(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))) + QStringLiteral(",")
                              + sql::quote(kod) + QStringLiteral(",") + sql::number(rodcis) + QStringLiteral(",")
                              + sql::quote(cinnost) + QStringLiteral(",") + sql::quote(skupina) + QStringLiteral(",")
                              + sql::quote(objekt) + QStringLiteral(",") + suma2(saldo) + QStringLiteral(",")
                              + sql::quote(code) + QStringLiteral(")");
    // Unlike poplKrok, this does not roll back on failure, so a caller that runs it inside a chain
    // has to end the chain itself.
    return G_SHELL && G_SHELL->STMTEXEC(statement);
}
