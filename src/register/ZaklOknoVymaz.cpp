#include "register/ZaklOknoVymaz.h"

#include "budget/W_CerpRozp.h"
#include "budget/ZapisPenazi.h"
#include "core/CakanieNaDatabazu.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/StrukturaTabuliek.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/gui/browse.h"
#include "platform/gui/window.h"
#include "platform/os/paths.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <optional>

namespace {

QString agenda(const ZaklRegister &reg) { return reg.agendaOkna().trimmed().toLower(); }
QString zivaTabulka(const ZaklRegister &reg) { return tabulkaAgendy(reg.agendaOkna()); }

// The statement that moves the rows of the condition from one of the agenda's tables to the
// other (the live one and its _delete table), naming the columns the description gives the
// live table as it stands: the two tables need not hold them in one order. Empty when the
// table could not be read (shown).
QString presunAgendy(const ZaklRegister &reg, const QString &ciel, const QString &zdroj, const QString &podmienka)
{
    bool ok = true;
    const std::optional<TvarTabulky> tvar =
        tvarTabulkyRoka(*G_READ_CONNECTION, agenda(reg), zivaTabulka(reg), G_YEAR, &ok);
    if (!tvar) {
        if (ok)
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Tabuľka ") + zivaTabulka(reg) + QStringLiteral(" neexistuje."));
        return QString();
    }
    return presunRiadkov(ciel, zdroj, agenda(reg), *tvar, podmienka);
}

// Installation Sedlava lets only privileged users delete and restore; a user who may only
// read does neither anywhere.
bool blokovane(const QString &text)
{
    const bool lenPrivilegovany = profilInstalacie().zmenyLenPrivilegovany;
    if ((lenPrivilegovany && !G_PRIVILEGED_USER) || G_READ_ONLY_USER) {
        OZT(QStringLiteral("Upozornenie"), text);
        return true;
    }
    return false;
}

QString cisloRiadku(const ZaklRegister &reg)
{
    const QVariant c = reg.hodnotaPola(QStringLiteral("CISLO"));
    return rt::isNil(c) ? QString() : citanie::orezane(rt::valueToText(c));
}

// Where the list stands after the move: the row above the moved one, "Z" (the first row)
// when the moved row was the first.
QVariant poziciaPoPresune(const ZaklRegister &reg)
{
    gui::Browse *b = reg.ZOZNAM ? reg.ZOZNAM() : nullptr;
    if (!b || b->recNo() <= 1)
        return QStringLiteral("Z");
    b->skip(-1);
    return b->fieldValue(QStringLiteral("TMST"));
}

// The opening of a delete or a restore: the current row's key; nothing after the box
// "Neoznačená položka" or the installation's block.
std::optional<QString> klucRiadku(const ZaklRegister &reg, const QString &blokovanie)
{
    const QVariant tmst = reg.oznacenyKluc();
    if (rt::isNil(tmst) || blokovane(blokovanie))
        return std::nullopt;
    return tmst.toString();
}

// A question whose Yes deletes waits on "Nie": Enter alone keeps the document.
bool otazka(const ZaklRegister &reg, const QString &caption, const QString &text, bool yesDefault = false)
{
    return otazkaBox(reg.oknoRegistra.data(), caption, text, yesDefault);
}

} // namespace

StavZverejnenia &stavZverejnenia()
{
    static StavZverejnenia stav;
    return stav;
}

void vymazObnov(const ZaklRegister &reg)
{
    if (reg.RBVYMAZANE && reg.RBVYMAZANE())
        obnovZaznam(reg);
    else
        vymazZaznam(reg);
}

void vymazZaznam(const ZaklRegister &reg)
{
    const std::optional<QString> kluc = klucRiadku(reg, QStringLiteral("Vymazanie objednávky je blokované"));
    if (!kluc)
        return;
    const QString key = *kluc;
    const QString cislo = cisloRiadku(reg);

    QString caption, text;
    const QString a = agenda(reg);
    if (a == u"objednavky") {
        caption = QStringLiteral("Výmaz OBJEDNÁVKY");
        text = QStringLiteral("OBJEDNÁVKA č. --> ");
    } else if (a == u"dod_zmluvy") {
        caption = QStringLiteral("Výmaz DODÁVATEĽSKEJ ZMLUVY");
        text = QStringLiteral("DOD. ZMLUVA č. --> ");
    } else if (a == u"rozne") {
        caption = QStringLiteral("Výmaz Rôzne");
        text = QStringLiteral("ROZNE č. --> ");
    } else if (a == u"platobne") {
        caption = QStringLiteral("Výmaz Platobné");
        text = QStringLiteral("Platobné č. --> ");
    } else {
        neznamyDruhDokladov();
        return;
    }
    if (!otazka(reg, caption, text + cislo))
        return;
    // Every wait of the delete for another workstation shows over the register and can be stopped.
    const CakanieNaDatabazu cakanie(QStringLiteral("Výmaz dokladu"), CakanieNaDatabazu::Zapis, reg.oknoRegistra.data());

    const QString tabulka = zivaTabulka(reg);
    const QString podmienka = QStringLiteral("tmst=") + sql::quote(key);
    if (a == u"objednavky"
        && SELECTVALUESTRING(tabulka, QStringLiteral("chkzverejnit"), podmienka).trimmed() == u".T.") {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka bola zverejnená, vymazanie je blokované"));
        return;
    }
    const QString vymaz = presunAgendy(reg, tabulka + QStringLiteral("_delete"), tabulka, podmienka);
    if (vymaz.isEmpty())
        return;

    // The delete is a write of money like any other: the documents that shared a payment with
    // the deleted one take their shares anew in it, and a line their shares raised that it
    // leaves below 0 refuses it, named in the check's dialog (centre 1105 and the office's
    // setting only warn). A delete that only frees money passes.
    QString sprava;
    bool zverejnuje = false, zacaty = false, odstraneny = false;
    // The move runs on the connection and through the executor the delete's write runs on.
    const KontextPenazi kontext = kontextPenazi(a);
    ZapisPenazi z;
    z.agenda = a;
    z.kluc = key;
    z.vymaz = true;
    z.coSaCaka = QStringLiteral("Výmaz dokladu");
    z.zapis = [&](PrikazyKroku &krok) -> QString {
        zacaty = true;
        // The row is taken and compared with the list's current row: a row another workstation
        // changed or moved since is not moved (the box says so after the rollback and the list
        // shows what is stored).
        switch (overVerziu(krok, tabulka, key, reg.VERZIA())) {
        case StavDokladu::Chyba:
            return QString();
        case StavDokladu::Zmeneny:
            sprava = QStringLiteral("Doklad č. ") + cislo
                     + QStringLiteral(" medzitým zmenil iný používateľ - výmaz nie je vykonaný.\nPozrite si ho, ako je uložený, a vymažte ho znova.");
            return QString();
        case StavDokladu::Zmazany:
            sprava = QStringLiteral("Doklad č. ") + cislo + QStringLiteral(" už neexistuje, medzitým ho vymazal iný používateľ.");
            return QString();
        case StavDokladu::Nezmeneny:
            break;
        }
        if (!krok.STMTEXEC(vymaz))
            return QString();
        // An order whose publication its row does not show yet (under way, cut off, or the
        // register's answer not written) is not deleted: the answer would have no row to go
        // to, and a restored order would be published a second time. Asked inside the
        // delete's transaction, after its first write, so that no publication starts in between.
        if (a == u"objednavky") {
            const StavZverejnenia &rozpracovane = stavZverejnenia();
            const int stav = rozpracovane ? rozpracovane(key) : 0;
            zverejnuje = stav == 1;
            if (stav != 0)
                return QString();
        }
        odstraneny = true;
        if (!krok.STMTEXEC(QStringLiteral("delete from ") + tabulka + QStringLiteral(" where ") + podmienka))
            return QString();
        return key;
    };
    const VerdiktZapisu verdikt = zapisPenazi(z, kontext);
    const bool presunuty = verdikt.ulozeny();
    if (!sprava.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), sprava);
        if (reg.METREFRES)
            reg.METREFRES(key);
        return;
    }
    // A step before the move or after it that failed (its own box says why) undid the whole
    // delete: the clerk is told that the document stays, as it was.
    if ((!zacaty || odstraneny) && verdikt.stav == VerdiktZapisu::Neulozeny && !CakanieNaDatabazu::zastaveneTeraz())
        OZT(QStringLiteral("Chyba pri výmaze"),
            QStringLiteral("Výmaz sa neuskutočnil, nič z neho nebolo uložené: doklad zostáva, ako bol."));
    // The check's dialog shows once the delete's transaction has ended.
    ukazVerdikt(reg.oknoRegistra.data(), verdikt);
    if (presunuty) {
        const QVariant pozicia = poziciaPoPresune(reg);
        if (reg.METREFRES)
            reg.METREFRES(pozicia);
    }
    if (zverejnuje)
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Objednávka sa zverejňuje alebo sa odpoveď registra do nej ešte nezapísala, vymazanie je "
                           "blokované"));
    if (presunuty && a == u"objednavky")
        vymazDokumentyDms(cislo, key);
}

void obnovZaznam(const ZaklRegister &reg)
{
    const std::optional<QString> kluc = klucRiadku(reg, QStringLiteral("Obnovenie objednávky je blokované"));
    if (!kluc)
        return;
    if (agenda(reg) != u"objednavky") {
        neznamyDruhDokladov();
        return;
    }
    const QString key = *kluc;
    if (!otazka(reg, QStringLiteral("Obnoviť objednávku?"), QStringLiteral("OBJEDNÁVKA č. --> ") + cisloRiadku(reg), true))
        return;
    // Every wait of the restore for another workstation shows over the register and can be stopped.
    const CakanieNaDatabazu cakanie(QStringLiteral("Obnovenie objednávky"), CakanieNaDatabazu::Zapis, reg.oknoRegistra.data());

    const QString tabulka = zivaTabulka(reg);
    const QString podmienka = QStringLiteral("tmst=") + sql::quote(key);
    {
        sql::Select dupl(*G_READ_CONNECTION, QStringLiteral("select CISLO from ") + tabulka
                                                 + QStringLiteral("_delete where ") + podmienka
                                                 + QStringLiteral(" and CISLO in (select CISLO from ") + tabulka
                                                 + QStringLiteral(")"));
        dupl.execute();
        if (!SHOWSELERROR(dupl, false, false))
            return;
        if (dupl.recCount() > 0) {
            dupl.close();
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka s týmto číslom už existuje."));
            return;
        }
        dupl.close();
    }

    const QString obnov = presunAgendy(reg, tabulka, tabulka + QStringLiteral("_delete"), podmienka);
    if (obnov.isEmpty())
        return;
    const QString cislo = cisloRiadku(reg);
    // The restored order commits its amount again: it is written through the routine of every
    // money write, as a new order on its line (checked inside the move's transaction, its
    // sums worked out with it), and a refusal leaves the order deleted.
    QString sprava;
    QVariant pozicia;
    ZapisPenazi z;
    z.agenda = agenda(reg);
    z.coSaCaka = QStringLiteral("Obnovenie objednávky");
    z.zapis = [&](PrikazyKroku &krok) -> QString {
        // The row is taken and compared with the list's current row: a row another
        // workstation changed or restored since is not moved (the routine rolls back).
        switch (overVerziu(krok, tabulka + QStringLiteral("_delete"), key, reg.VERZIA())) {
        case StavDokladu::Chyba:
            return QString();
        case StavDokladu::Zmeneny:
            sprava = QStringLiteral("Objednávku č. ") + cislo
                     + QStringLiteral(" medzitým zmenil iný používateľ - obnovenie nie je vykonané.\nPozrite si ju, ako je uložená, a obnovte ju znova.");
            return QString();
        case StavDokladu::Zmazany:
            sprava = QStringLiteral("Objednávka č. ") + cislo + QStringLiteral(" už nie je medzi vymazanými, medzitým ju obnovil iný používateľ.");
            return QString();
        case StavDokladu::Nezmeneny:
            break;
        }
        if (!krok.STMTEXEC(obnov, false)) {
            // Another workstation gave the number to a new order since the check above.
            if (jeDuplicita(krok.poslednaChyba())) {
                OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka s týmto číslom už existuje."));
            } else if (sql::waitWasStopped(krok.poslednaChyba()) || sql::endedWaitingForLock(krok.poslednaChyba())) {
                // A stopped wait, or one past the time limit: said once, in the work's words.
                SHOWERROR(krok.poslednaChyba());
            } else {
                SHOWERROR(krok.poslednaChyba());
                OZT(QStringLiteral("Obnovenie - chyba"), QStringLiteral("Doklad sa nepodarilo obnoviť."));
            }
            return QString();
        }
        if (!krok.STMTEXEC(QStringLiteral("delete from ") + tabulka + QStringLiteral("_delete where ") + podmienka))
            return QString();
        return key;
    };
    const VerdiktZapisu verdikt = zapisPenazi(z, kontextPenazi(z.agenda));
    if (!sprava.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), sprava);
        if (reg.METREFRES)
            reg.METREFRES(key);
        return;
    }
    // The check's dialog shows once the move's transaction has ended.
    ukazVerdikt(reg.oknoRegistra.data(), verdikt);
    if (verdikt.ulozeny()) {
        pozicia = poziciaPoPresune(reg);
        if (reg.METREFRES)
            reg.METREFRES(pozicia);
    }
}

QStringList vymazDokumentyDms(const QString &cislo, const QString &tmst)
{
    QStringList vymazane;
    if (G_DMS.trimmed().isEmpty())
        return vymazane;

    // The archive keeps the working year in rok; the table suffix carries the cost centre
    // too where one is configured, so the year is taken from G_YEAR.
    const QString tabulka = G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.DMS_METADATA");
    QString podmienka = QStringLiteral("rok=") + sql::number(qlonglong(G_YEAR.toInt()))
                        + QStringLiteral(" and Druh='Objednávka'  and RTrim(LTrim(evc))=") + sql::quote(citanie::orezane(cislo));
    // Another cost centre's order of the same number has documents of its own here, under
    // its own key; rows that carry no key go by the number as before.
    if (!tmst.trimmed().isEmpty())
        podmienka += QStringLiteral(" and (ID_EXT_APP is null or len(ID_EXT_APP)=0 or ID_EXT_APP=") + sql::quote(tmst) + u')';

    // Every file the rows name, read before the rows go.
    QStringList subory;
    {
        sql::Select s(*G_READ_CONNECTION,
                      QStringLiteral("select SUBOR_FS, CESTA_FS from ") + tabulka + QStringLiteral(" where ") + podmienka);
        s.execute();
        if (!SHOWSELERROR(s, false, false))
            return vymazane;
        QSet<QString> videne;
        for (int i = 1; i <= s.recCount(); ++i) {
            s.goTo(i);
            const QString subor = s.value(QStringLiteral("SUBOR_FS")).toString().trimmed();
            const QString cesta = s.value(QStringLiteral("CESTA_FS")).toString().trimmed();
            if (subor.isEmpty())
                continue;
            const QString plna = cesta + QStringLiteral("/") + subor;
            if (!videne.contains(plna.toLower())) {
                videne.insert(plna.toLower());
                subory << plna;
            }
        }
        s.close();
    }

    {
        Transakcia t;
        if (!G_SHELL->STMTEXEC(QStringLiteral("delete from ") + tabulka + QStringLiteral(" where ") + podmienka)
            || !t.COMMIT())
            return vymazane;
    }

    // The archive root is the one this workstation's INI names: the office's setting is a row
    // of the database, and a row must not choose which of this computer's files go.
    const QString koren = archivStanice();
    for (const QString &plna : std::as_const(subory)) {
        const QString path = os::mapPath(plna);
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        // Only a file of the archive is erased; a row that names anything else (another
        // folder, a folder itself) leaves it in place and says so.
        if (!info.isFile() || !jeVPriecinku(path, koren) || !QFile::remove(path)) {
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Chyba pri vymazaní Dokumentu ") + plna + chybaArchivuStanice());
            continue;
        }
        vymazane << path;
    }
    return vymazane;
}
