#include "register/ZaklOknoZostava.h"

#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/Zoznamy.h"
#include "platform/os/paths.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"

#include <QFileInfo>

QString schemaZostavy()
{
    return profilInstalacie().schemaZostav;
}

ZostavaAgendy zostavaPreAgendu(const QString &agenda)
{
    // The report of the agenda's row: its source is the agenda's table, its report table the
    // stem's "_rpt".
    for (const Agenda &a : agendy)
        if (agenda == QLatin1String(a.tabulka))
            return {QLatin1String(a.tabulka), QLatin1String(a.tabulka) + QStringLiteral("_rpt"), QString::fromUtf8(a.suborZostavy),
                    QString::fromUtf8(a.nahladZostavy), QString::fromUtf8(a.nadpisZostavy)};
    return {};
}

QString podmienkyZoznamu(const QString &zoznam)
{
    const qsizetype at = zoznam.indexOf(QLatin1String("where "));
    return at < 0 ? QString() : zoznam.mid(at + 6);
}

QString zoradenieZostavy(const QString &zoradenie)
{
    return zoradenie.mid(10);
}

bool tlacZoznamu(W_ZAKL &okno)
{
    // This window's own list: another register window may have refreshed since.
    return tlacZoznamu(okno, okno.zoznamSql(), okno.zoradenieRegistra());
}

bool tlacZoznamu(W_ZAKL &okno, const QString &zoznam, const QString &zoradenieZoznamu)
{
    const QString schema = schemaZostavy();

    // The rows the register lists, as it lists them.
    const QString dotaz = zoznam + zoradenieZoznamu;
    if (!G_READ_CONNECTION) {
        OZT(QStringLiteral("Tlač zoznamu - chyba"),
            QStringLiteral("Zoznam sa nedá prečítať z databázy; zostava nie je vytlačená."));
        return false;
    }
    {
        sql::Select select(*G_READ_CONNECTION, dotaz);
        select.execute();
        if (!SHOWSELERROR(select, false, false)) {
            OZT(QStringLiteral("Tlač zoznamu - chyba"),
                QStringLiteral("Zoznam sa nedá prečítať z databázy; zostava nie je vytlačená."));
            return false;
        }
        if (select.bof() && select.eof()) {
            OZT(QStringLiteral("UPOZORNENIE"), QStringLiteral("Žiadne záznamy pre tlač"));
            select.close();
            return false;
        }
        select.close();
    }

    const QString podmienky = podmienkyZoznamu(zoznam);
    const QString zoradenie = zoradenieZostavy(zoradenieZoznamu);
    // The window's own agenda: another register or the financial-control window may have
    // changed the process-wide one since this window was opened.
    const QString agenda = okno.menoAgendy();
    const ZostavaAgendy z = zostavaPreAgendu(agenda);
    if (z.Tabulka.isEmpty())
        return false;

    // The title counts for this report only.
    const ZachovajHodnotu nadpis(G_REPORT_TITLE);
    G_REPORT_TITLE = z.nadpisZostavy;
    // The report table holds the rows of the table the list reads: the delete table when
    // the register shows deleted records.
    QString zdroj = tabulkaAgendy(z.ZDROJ);
    const QString vymazane = zdroj + QStringLiteral("_delete");
    if (zoznam.contains(QStringLiteral(" from ") + vymazane + QLatin1Char(' '), Qt::CaseInsensitive))
        zdroj = vymazane;

    const QString tabulka = schema + QLatin1Char('.') + z.Tabulka;
    // A missing table does no harm; the drop and the copy are one transaction, so a failed
    // copy leaves the previous report table as it was. The report table is one for all
    // workstations: the report reads it inside the same transaction, which holds every
    // other workstation's fill off until this one's rows are read.
    const QString zrus = QStringLiteral("drop table ") + tabulka;
    const QString kopia = QStringLiteral("select * into ") + tabulka + QStringLiteral(" from ") + zdroj
                          + QStringLiteral(" where ") + podmienky + QStringLiteral(" order by ") + zoradenie;
    G_SHELL->STMTEXEC(zrus, false);
    bool skopirovana = G_SHELL->STMTEXEC(kopia, false);
    if (!skopirovana && G_SHELL->poslednaChyba().sqlState == QLatin1String("42S01")) {
        // Another workstation made the table between the drop, which found none, and the
        // copy: the drop now finds it and holds the others off until this report is read.
        G_SHELL->STMTEXEC(zrus, false);
        skopirovana = G_SHELL->STMTEXEC(kopia, false);
    }
    if (!skopirovana) {
        SHOWERROR(G_SHELL->poslednaChyba());
        OZT(QStringLiteral("Tlač zoznamu - chyba"),
            QStringLiteral("Údaje pre zostavu sa nedajú pripraviť; zostava nie je vytlačená."));
        G_SHELL->ROLLBACK();
        return false;
    }

    const QString definicia = G_TEMPLATE_DIR + QLatin1Char('\\') + z.suborDefinicie;
    if (agenda == QLatin1String("objednavky") && !QFileInfo::exists(os::mapPath(definicia))) {
        if (!G_SHELL->COMMIT())
            return false;
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Zostava ") + definicia + QStringLiteral(" sa nenašla"));
        return false;
    }
    return G_SHELL->prezeranieZostavyZapisu(definicia, QVariant(), QVariant(), z.NADPIS);
}

QString dotazPdfObjednavok(const QDate &od, const QDate &do_)
{
    // The dates as literals of their own (style 112); an empty date gives NULL, so no row.
    return QStringLiteral("select *,") + sql::quote(PARAMSAM(QStringLiteral("PDF_ADRESA"), true))
           + QStringLiteral(" as 'nf1' from ") + tabulkaAgendy(QStringLiteral("objednavky"))
           + QStringLiteral(" where convert(datetime,datvystav,103)>=convert(datetime,") + sql::date(od)
           + QStringLiteral(",112) and convert(datetime,datvystav,103)<=convert(datetime,") + sql::date(do_)
           + QStringLiteral(",112)");
}

void tlacPdfZoznamu(W_ZAKL &okno)
{
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    {
        DIALOGODDO dialog(G_SHELL.data());
        dialog.NAPLNODDO(QDate::currentDate(), QDate::currentDate());
        dialog.showModal();
    }
    if (!G_PERIOD_FROM.isValid())
        return;
    const QString od = G_PERIOD_FROM.toString(QStringLiteral("dd.MM.yyyy"));
    const QString do_ = G_PERIOD_TO.isValid() ? G_PERIOD_TO.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    const QString dotaz = dotazPdfObjednavok(G_PERIOD_FROM, G_PERIOD_TO);
    if (okno.menoAgendy() == QLatin1String("objednavky")) {
        const SluzbaPdfObjednavok &sluzba = sluzbaPdfObjednavok();
        spustiPrikaz(sluzba ? std::function<void()>([&] { sluzba(dotaz, od, do_, false); }) : nullptr, okno,
                     QStringLiteral("TLACPDF"));
    } else
        OZT(QStringLiteral("Oznámenie"), QStringLiteral("Tlač PDF pre tento druh dokladov nie je zapojená."));
}

SluzbaPdfObjednavok &sluzbaPdfObjednavok()
{
    static SluzbaPdfObjednavok sluzba;
    return sluzba;
}
