/*
 * Looks up a company in the business register by its IČO, flattens the answer into a list of texts
 * and, when the clerk agrees, stores it as a partner. ORSR searches and loads the extract,
 * firmaZOrsr turns the result into ten positions, and zaradFirmuZOrsr shows that list, asks, and
 * hands its items to INSERTADRESAR. Those positions bind the steps together, so a new order in
 * firmaZOrsr must be carried into the functions that index the list. A failed lookup travels on as
 * an empty optional or list, a failed insert as an empty key.
 */
#include "addressbook/ObchodnyRegister.h"

#include "addressbook/C_R_ADRESAR.h"
#include "core/Funkcie.h"
#include "core/PomocneSluzby.h"
#include "core/UTILITY.h"

std::optional<services::BusinessRegisterEntry> ORSR(const QString &ico)
{
    const services::ServiceSettings settings = pomocneSluzby();
    const QString problem = problemPomocnychSluzieb(settings);
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Chyba pri inicializácii volania pre Obchodný register SR - ") + problem);
        return std::nullopt;
    }
    const services::BusinessRegisterClient client(settings);
    // The register's own "not found" or error stays silent (the caller says that nothing was
    // found); a register that cannot be reached is named.
    const services::BusinessRegisterSearch search = client.searchByCompanyNumber(ico);
    if (!search.ok) {
        if (!search.serviceRefused)
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Obchodný register SR: ") + search.error);
        return std::nullopt;
    }
    if (search.hits.isEmpty())
        return std::nullopt;
    services::BusinessRegisterEntry hit = search.hits.last();
    // A hit without a business name goes back as the search gave it. With one, a second call loads
    // the extract, which replaces the hit; if that call fails, the whole lookup gives nothing
    // rather than the shorter hit.
    if (!hit.value(QStringLiteral("OBCHODNEMENO")).isEmpty()) {
        const services::BusinessRegisterExtract extract = client.loadExtract(hit);
        if (!extract.ok) {
            if (!extract.serviceRefused)
                OZT(QStringLiteral("Upozornenie"), QStringLiteral("Obchodný register SR: ") + extract.error);
            return std::nullopt;
        }
        hit = extract.entry;
    }
    return hit;
}

QStringList firmaZOrsr(const QString &ico)
{
    const std::optional<services::BusinessRegisterEntry> e = ORSR(ico);
    if (!e)
        return {};
    const auto f = [&e](const char *name) { return e->value(QLatin1String(name)).trimmed(); };
    const QString psc = f("SIDLO_PSC");
    const QString mesto = f("SIDLO_MESTO");
    // Position 6 is filled only when both postcode and town are present; a lone one is still found
    // at position 8 or 9.
    return {f("ICO"),
            f("OBCHODNEMENO"),
            f("PRAVNAFORMA"),
            f("SIDLO_ULICA"),
            f("SIDLO_CISLO_SUPISNE"),
            f("SIDLO_CISLO_ORIENTACNE"),
            (!psc.isEmpty() && !mesto.isEmpty()) ? psc + u' ' + mesto : QString(),
            f("DEN_ZAPISU"),
            psc,
            mesto};
}

QString pscSMedzerou(const QString &psc)
{
    QString cislice = psc;
    cislice.remove(u' ');
    if (cislice.isEmpty())
        return QString();
    return cislice.left(3) + u' ' + cislice.mid(3);
}

QString ZOBRAZFIRMAORSR(const QStringList &firma)
{
    static const char *const popisy[] = {"IČO: ", "Obchodné meno: ", "Právna forma: ", "Ulica: ",
                                         "Súpisné číslo: ", "Orientačné číslo: ", "PSČ Mesto: ", "Deň zápisu: "};
    QString text;
    // Only positions 0 to 7 are read, and a shorter list yields its label with nothing after it,
    // so an empty list does not index out of range.
    for (int i = 0; i < 8; ++i)
        text += QString::fromUtf8(popisy[i]) + (i < firma.size() ? firma.at(i) : QString()) + QStringLiteral("\r\n");
    return text;
}

QString INSERTADRESAR(const QString &ico, const QString &nazov, const QString &ulica, const QString &psc,
                      const QString &mesto, const QString &cisloSupisne)
{
    // The street text splits at its last blank or dot before the final character into the
    // street name and the house number; without one the whole text is the street name.
    int p = 0;
    // "Hlavná 12" has its blank at index 6, so p becomes 7: the number is "12" and the street the
    // first 6 characters, "Hlavná". The separator itself belongs to neither part. For a text
    // shorter than two characters the loop does not run and p stays 0.
    for (int i = int(ulica.size()) - 2; i >= 0; --i)
        if (ulica.at(i) == u' ' || ulica.at(i) == u'.') {
            p = i + 1;
            break;
        }
    const QString cisloOr = p > 0 ? ulica.mid(p) : QString();
    const QString ulicaBc = p > 0 ? ulica.left(p - 1) : ulica;
    const QString pscKratke = pscSMedzerou(psc);

    // The partner record allocates the key, re-checks it and writes the street row of the
    // personal-data mode in the same transaction.
    C_R_ADRESAR r;
    r.AKCIA(QStringLiteral("NOVY_ZAZNAM"));
    r.DRUH(QStringLiteral("P"));
    r.TYP(QStringLiteral("O"));
    r.T_Z(QStringLiteral("SK"));
    r.NAZFIR1(nazov);
    r.ULICA(ulica);
    r.PSCMES(QString(pscKratke + u' ' + mesto).trimmed());
    r.ULICA_BC(ulicaBc);
    r.CISLO_OR(cisloOr);
    r.CISLO_SU(cisloSupisne);
    r.PSC(pscKratke);
    r.MESTO(mesto);
    r.ICO_ORG(ico);
    r.POZN(QStringLiteral("ORSR"));
    r.ZPROGRAMU(QStringLiteral("OBJEDNAVKY"));
    r.DOPLNIL(G_LOGGED_USER);
    r.DAP_RODCIS(0);
    r.DAP_RODCIS2(0);
    if (!r.INSERT())
        return QString();
    return QString::number(r.ID_ADR());
}

std::optional<QStringList> zaradFirmuZOrsr(const QString &ico, const QStringList &firma)
{
    if (!OZNAMOTAZKA(QStringLiteral("Nová firma z obchodného registra"),
                     ZOBRAZFIRMAORSR(firma) + QStringLiteral("\r\n\r\n") +
                         QStringLiteral("Chceš zaradiť do centrálneho číselníka adries ?")))
        return std::nullopt;
    // The items read with at() must exist, so the caller passes a list that firmaZOrsr filled, not
    // its empty one; value() below gives an empty text past the end instead.
    const QString ulica = firma.at(3) + u' ' + firma.at(5);
    // The postcode and the town come from the register's own fields, not cut from the
    // joined text by position.
    const QString psc = pscSMedzerou(firma.value(8));
    const QString mesto = firma.value(9);
    const QString id = INSERTADRESAR(ico, firma.at(1), ulica, psc, mesto, firma.at(4));
    if (id.isEmpty()) {
        OZT(QStringLiteral("Chyba pri zápise do adresára"), QStringLiteral("IČO:") + ico);
        return QStringList();
    }
    return QStringList{id, firma.at(1), ulica, QString(psc + u' ' + mesto).trimmed(), QStringLiteral("P"), ico};
}
