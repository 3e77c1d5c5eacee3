#include "publication/DMS.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/Zoznamy.h"
#include "publication/WebSluzby.h"
#include "publication/Zverejnenie.h"
#include "platform/gui/control.h"
#include "platform/os/paths.h"
#include "platform/sql/sql.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString tabulkaDms()
{
    return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.DMS_METADATA");
}

void trace(const QString &text1, const QString &text2 = QString())
{
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("HladajDokumentDMS"), text1, text2);
}

// True when the file exists inside the archive root this workstation names: neither ".."
// parts of a stored name nor a link inside the archive that leads out of it get past, and the
// office database's rows do not choose the root.
bool podKorenomArchivu(const QString &cesta)
{
    return QFileInfo::exists(os::mapPath(cesta)) && jeVPriecinku(cesta, archivStanice());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The metadata row

int SELECTIDENTITY()
{
    sql::Select s(*G_WRITE_CONNECTION, QStringLiteral("SELECT @@IDENTITY AS 'Identity'"));
    s.execute();
    if (!SHOWSELERROR(s, false, false))
        return 0;
    const int id = s.value(QStringLiteral("Identity")).toInt();
    s.close();
    return id;
}

int NAPLN_DMS_METADATA(const QString &tmst, const QString &vznik, const QString &druh, const QString &typ,
                       const QString &nazov, const QString &popis, const QString &evc, const QString &subor,
                       const QString &cesta, const QString &pozn, const QVariant &rok, const QVariant &suma,
                       const QVariant &uzivatel, const QVariant &autor, const QVariant &autorIdAdr,
                       const QString &vystavovatel, const QString &vybavuje)
{
    const double sumaN = suma.toDouble();
    // The partner's number as a whole number; anything that is not one counts as 0.
    static const QRegularExpression cele(QStringLiteral("^-?[0-9]{1,9}$"));
    const QString idadrText = autorIdAdr.toString().trimmed();
    const qlonglong idadr = cele.match(idadrText).hasMatch() ? idadrText.toLongLong() : 0;
    const qlonglong rokN = qlonglong(rok.toDouble());

    const QString stmt = QStringLiteral("INSERT INTO ") + tabulkaDms() + QStringLiteral(" Values(")
        + sql::quote(tmst.left(24)) + u',' + sql::quote(vznik) + u',' + sql::quote(druh) + u','
        + sql::quote(typ.trimmed()) + u',' + sql::quote(nazov.left(40)) + u',' + sql::quote(popis.left(60)) + u','
        + sql::quote(evc.left(20)) + QStringLiteral(",'F',") + sql::quote(subor.left(100)) + u','
        + sql::quote(cesta.left(100)) + QStringLiteral(",GETDATE(),") + sql::quote(uzivatel.toString().left(30))
        + QStringLiteral(",1,") + sql::number(sumaN, 2) + u',' + sql::quote(autor.toString()) + u','
        + sql::number(idadr) + QStringLiteral(",'xxxx','',") + sql::quote(pozn.left(100)) + u','
        + sql::quote(vystavovatel.left(20)) + u',' + sql::quote(vybavuje.left(20)) + u',' + sql::number(rokN) + u','
        + sql::quote(RIGHTJUSTIFY(evc.trimmed(), 20)) + QStringLiteral(",'','','',0") + QStringLiteral(")");

    Transakcia t;
    if (!G_SHELL->STMTEXEC(stmt)) {
        t.ROLLBACK();
        OZT(QStringLiteral("Chyba pri zápise spisu do pošty"), QStringLiteral("Spis sa do pošty nezapísal."));
        return 0;
    }
    const int id = SELECTIDENTITY();
    if (!t.COMMIT())
        return 0;
    return id;
}

// ---------------------------------------------------------------------------------------
// The dialog of archived copies

const gui::ControlSpec DMS_METADATA::controls[] = {
    {100, "BTNZOBRAZIT", gui::PushButton, "&Zobraz existujúci dokument", {324, 99, 66, 37}, gui::MultiLineCaption},
    {101, "BTNNAVRAT", gui::PushButton, "&Návrat", {184, 114, 53, 18}, gui::CancelButton},
    {102, "BTNNOVY", gui::PushButton, "&Vytvor nový dokument", {248, 99, 66, 37}, gui::MultiLineCaption},
    {103, "BBROWSERDMS", gui::ListView, "", {20, 18, 372, 59}, gui::FullRowSelect},
    {104, "BTNHELP", gui::PushButton, "&Help", {4, 118, 53, 18}},
};

DMS_METADATA::DMS_METADATA(QWidget *owner, sql::Select *dotaz)
    : gui::DialogWindow(owner, QStringLiteral("DMS_METADATA"), {416, 147}), dotaz_(dotaz)
{
    createControls(controls);
    // Tab walks the window as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"BBROWSERDMS", "BTNHELP", "BTNNAVRAT", "BTNNOVY", "BTNZOBRAZIT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Existujúce objednávky"));
    on(QStringLiteral("BTNNAVRAT"), &DMS_METADATA::BTNNAVRAT);
    on(QStringLiteral("BTNZOBRAZIT"), &DMS_METADATA::BTNZOBRAZIT);
    on(QStringLiteral("BTNNOVY"), &DMS_METADATA::BTNNOVY);
    on(QStringLiteral("BTNHELP"), &DMS_METADATA::BTNHELP);
    if (dotaz_ && dotaz_->recNo() > 0)
        najnovsie_ = dotaz_->value(QStringLiteral("ID")).toInt();
    ZADEFINUJBBROWSERDMS();
}

bool DMS_METADATA::ZADEFINUJBBROWSERDMS()
{
    gui::Control &list = (*this)[QStringLiteral("BBROWSERDMS")];
    static const StlpecOkna stlpce[] = {
        {"EVC", "Číslo", 4},        {"AUTOR_NAZ", "Podnik", 19}, {"POPIS", "Popis", 20},
        {"ZAR_DATUM", "Dátum", 8}, {"SUMA", "Suma", 10},       {"ID", "ID", 0},
    };
    pridajStlpce(list, stlpce);
    list.setBackground(gui::Color(235, 234, 203));
    list.clearRows();
    if (!dotaz_)
        return true;
    for (bool ok = dotaz_->recNo() > 0; ok && !dotaz_->eof(); ok = dotaz_->next()) {
        const int r = list.addRow();
        list.setCell(r, QStringLiteral("EVC"), dotaz_->value(QStringLiteral("EVC")).toString().trimmed());
        list.setCell(r, QStringLiteral("AUTOR_NAZ"), dotaz_->value(QStringLiteral("autor_naz")).toString().trimmed());
        list.setCell(r, QStringLiteral("POPIS"), dotaz_->value(QStringLiteral("nazov")).toString().trimmed());
        list.setCell(r, QStringLiteral("ZAR_DATUM"), dotaz_->value(QStringLiteral("zar_datum")).toString().trimmed());
        list.setCell(r, QStringLiteral("SUMA"),
                     RIGHTJUSTIFY(sql::number(dotaz_->value(QStringLiteral("suma")).toDouble(), 2), 12));
        list.setCell(r, QStringLiteral("ID"), QString::number(dotaz_->value(1).toLongLong()));
    }
    dotaz_->close();
    return true;
}

void DMS_METADATA::BTNNAVRAT()
{
    tlacidlo_ = true;
    E_RETURN = -1;
    E_NAVRAT = QStringLiteral("Návrat");
    endDialog(0);
}

void DMS_METADATA::BTNZOBRAZIT()
{
    vyber(QStringLiteral("Zobraziť"), 1);
}

void DMS_METADATA::BTNNOVY()
{
    vyber(QStringLiteral("Nový"), 2);
}

void DMS_METADATA::vyber(const QString &navrat, int vysledok)
{
    tlacidlo_ = true;
    E_RETURN = najnovsie_;
    E_NAVRAT = navrat;
    endDialog(vysledok);
    E_CLOSE.clear();
}

void DMS_METADATA::BTNHELP()
{
    const QString crlf = QStringLiteral("\r\n");
    const QStringList riadky = {
        QStringLiteral("  Objednávka bola už vytlačená a uložená do DMS "),
        QString(),
        QStringLiteral("  Zobraz existujúci dokument"),
        QStringLiteral("  ---------------------------------"),
        QStringLiteral("      Zobrazí sa objednávka vytvorená pri poslednej tlači."),
        QString(),
        QStringLiteral("  Vytvor nový dokument"),
        QStringLiteral("  ---------------------------"),
        QStringLiteral("      Vytlačí sa nová objednávka na základe aktuálnych údajov, "),
        QStringLiteral("      nová objednávka prepíše pôvodnú objednávku v DMS"),
        QString(),
        QStringLiteral("  Návrat"),
        QStringLiteral("  ---------------------------------"),
        QStringLiteral("      Nevykoná sa žiadna činnosť "),
        QString(),
    };
    OZT(QStringLiteral("Pomoc"), riadky.join(crlf));
}

void DMS_METADATA::closeEvent(QCloseEvent *event)
{
    gui::DialogWindow::closeEvent(event);
    if (event->isAccepted() && !tlacidlo_)
        E_CLOSE = QStringLiteral("close");
}

// ---------------------------------------------------------------------------------------
// The lookup

bool HLADAJDOKUMENTDMS(const QString &vzor, const QVariant &cislo, const QString &druh, bool ibaHladaj)
{
    if (G_DMS.trimmed().isEmpty())
        return false;
    if (!cislo.isValid() || cislo.isNull() || cislo.toString().trimmed().isEmpty())
        return false;

    trace(QStringLiteral("TlacVzor:") + vzor + QStringLiteral(" Cislo:") + cislo.toString().trimmed()
              + QStringLiteral(" druh:") + druh,
          QStringLiteral("IbaHladaj:") + (ibaHladaj ? QStringLiteral("áno") : QStringLiteral("nie")));

    QString stmt = QStringLiteral("SELECT ID,EVC,POPIS,nazov,autor_naz,typ_uloz")
        + QStringLiteral(",convert(char(10),zar_datum,104) as zar_datum") + QStringLiteral(",subor_fs")
        + QStringLiteral(",suma,ID FROM ") + tabulkaDms() + u' ';
    const bool poukaz = profilInstalacie().poukazyAkoPlatobnePrikazy && vzor.toLower().contains(QStringLiteral("poukaz"));
    if (poukaz) {
        stmt += QStringLiteral(" WHERE rtrim(ltrim(evc))=") + sql::quote(cislo.toString().trimmed())
            + QStringLiteral(" and DRUH = 'Platobný príkaz' ");
    } else {
        stmt += QStringLiteral(" WHERE rtrim(ltrim(evc))=") + sql::quote(QString::number(qlonglong(cislo.toDouble())))
            + QStringLiteral(" and DRUH = 'Objednávka' ");
    }
    stmt += QStringLiteral(" AND ROK=") + sql::number(qlonglong(G_YEAR.toInt()));
    // Offices with different cost centres number their documents each on its own, and the
    // rows here carry no centre: the document's key, taken from this workstation's table,
    // tells its rows from another centre's of the same number.
    const QString tabulka = tabulkaAgendy(poukaz ? QStringLiteral("platobne") : QStringLiteral("objednavky"));
    const QString kluc = SELECTVALUESTRING(tabulka, QStringLiteral("tmst"),
                                           QStringLiteral("cislo=") + (poukaz ? sql::quote(cislo.toString().trimmed())
                                                                             : sql::number(qlonglong(cislo.toDouble()))))
                             .trimmed();
    if (!kluc.isEmpty())
        stmt += QStringLiteral(" and ID_EXT_APP=") + sql::quote(kluc);
    if (G_DOCUMENT_CIRCULATION.trimmed().toUpper() == QLatin1String("ANO")) {
        if (druh == QLatin1String("ziadanka"))
            stmt += QStringLiteral(" and (subor_fs like '%ziadanka%')");
        else if (druh == QLatin1String("prednosta"))
            stmt += QStringLiteral(" and (subor_fs like '%objednavkas%' or subor_fs like '%objednavkats%')");
        else if (druh == QLatin1String("starosta"))
            stmt += QStringLiteral(" and (subor_fs like '%objednavkab%' or subor_fs like '%objednavkatb%')");
        else
            stmt += QStringLiteral(" and (subor_fs like '%objednavka[_]%' or subor_fs like '%objednavkat[_]%')");
    }
    stmt += QStringLiteral(" ORDER BY ZAR_DATUM DESC ");

    auto dotaz = std::make_unique<sql::Select>(*G_READ_CONNECTION, stmt);
    dotaz->execute();
    if (!SHOWSELERROR(*dotaz, false, false))
        return false;
    if (dotaz->recCount() == 0) {
        dotaz->close();
        trace(QStringLiteral("dokument sa nenašiel"));
        return false;
    }
    if (ibaHladaj) {
        trace(QStringLiteral("dokument sa našiel - return true"));
        return true;
    }
    trace(QStringLiteral("dokument sa našiel - pokračuj"));
    dotaz->first();
    const QString typUloz = dotaz->value(QStringLiteral("typ_uloz")).toString().trimmed();
    const qint64 najnovsieId = dotaz->value(1).toLongLong();

    DMS_METADATA dialog(G_SHELL.data(), dotaz.get());
    dialog.showModal();

    if (dialog.E_RETURN == -1)
        return true;
    if (dialog.E_CLOSE == QLatin1String("close"))
        return true;
    if (dialog.E_NAVRAT == QStringLiteral("Nový")) {
        // The new document replaces the archived one: a read-only user may not delete it.
        if (!mozeZapisovat())
            return true;
        const QString del = QStringLiteral("delete from ") + tabulkaDms() + QStringLiteral(" where ID=")
            + sql::number(qlonglong(dialog.E_RETURN));
        Transakcia t;
        if (!G_SHELL->STMTEXEC(del)) {
            t.ROLLBACK();
            OZT(QStringLiteral("Chyba pri zápise"),
                QStringLiteral("Pôvodný dokument sa z archívu dokumentov nepodarilo odstrániť."));
            return true;
        }
        if (!t.COMMIT())
            return true;
        trace(QStringLiteral("nový dokument - return false"));
        return false;
    }
    if (dialog.E_NAVRAT != QStringLiteral("Zobraziť"))
        return true; // ended without any of the buttons
    if (typUloz == QLatin1String("S")) {
        WS_ZOBRAZDMS(najnovsieId);
        trace(QStringLiteral("WS_ZobrazDMS"), QStringLiteral("return true"));
        return true;
    }
    const QString cesta = SELECTVALUESTRING(tabulkaDms(), QStringLiteral("cesta_fs+'\\'+subor_fs as subor_fs"),
                                            QStringLiteral("ID=") + sql::number(qlonglong(dialog.E_RETURN)))
                              .trimmed();
    // Only a file inside the archive root is opened; anything else counts as missing.
    if (!cesta.isEmpty() && podKorenomArchivu(cesta) && QFileInfo::exists(os::mapPath(cesta))) {
        if (rozsirenia().RUNWORD)
            rozsirenia().RUNWORD(cesta, QStringLiteral("TlacHromadna"), QVariant(), false);
        else
            nedostupne(QStringLiteral("Otvorenie dokumentu z archívu"));
    } else {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Dokument ") + cesta + QStringLiteral(" neexistuje") + chybaArchivuStanice());
    }
    return true;
}
