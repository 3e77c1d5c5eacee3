#include "core/ProfilInstalacie.h"

#include "core/Funkcie.h"

ProfilInstalacie profilInstalacie(const QString &nazovInstalacie)
{
    const QString nazov = nazovInstalacie.trimmed();
    const auto je = [&nazov](const char *meno) { return nazov.startsWith(QLatin1String(meno)); };
    ProfilInstalacie p;
    if (je("Harvino")) {
        p.patnastRiadkov = true;
        p.podpisujeOdberatel = true;
        p.suhrnOdberatela = QStringLiteral("Podpisuje : ");
        p.sumaSlovomMalymi = true;
        p.poplatkyHarvino = true;
    }
    if (je("Pelonka")) {
        p.dicDodavatela = true;
        p.riadkyRozpoctuPodlaProgramu = true;
    }
    if (je("Kelmo"))
        p.textRozpoctuAkoVZozname = true;
    if (je("Zimrava")) {
        p.novaObjednavkaTextova = true;
        p.znackaMiestoDodacejLehoty = true;
        p.novyInternyPartner = true;
        p.zverejnenieBezDatumuPlnenia = true;
        p.popisZverejneniaZPoznamky = true;
        p.tlacCollate = true;
    }
    if (je("Orvalka")) {
        p.popisOdberatela = QStringLiteral("Schválil");
        p.cenyNaTriDesatinne = true;
        p.podpisujeOdberatel = true;
        p.suhrnOdberatela = QStringLiteral("Schválil: ");
        p.zverejnujeTextovuCast = true;
        p.vzorDlhejPolozky = true;
    }
    if (je("Lomnava")) {
        p.popisOdberatela = QStringLiteral("Vedúci odd.");
        p.lenVystavovatelMeni = true;
        p.spolocnikSadzbaDph = true;
        p.serverZverejneniaZParametrov = true;
        p.tlacNvaros = true;
    }
    if (je("Lindavka")) {
        p.predmetObehu = true;
        p.obehDokladov = true;
        p.poukazyAkoPlatobnePrikazy = true;
        p.schemaZostav = QStringLiteral("dbo");
        p.sumaSlovomMalymi = true;
        p.nedoplatkySoSaldami = true;
    }
    if (je("Tarvesko")) {
        p.schvalovanieObjednavok = true;
        p.pevnyKataster = QStringLiteral("870001");
    }
    if (je("Sedlava")) {
        p.zmenyLenPrivilegovany = true;
        p.bezStlpcaProgramu = true;
        p.cislaFakturBezKontrolyVidi = QStringLiteral("velmarova");
        p.nazovFirmyOsobyPise = true;
        p.zverejnenieBezPrilohyPyta = true;
        p.suhrnBezVybavujuceho = true;
        p.bezDphBezSlovenskehoDic = true;
        p.strediskoLenNerozpoctove = QStringLiteral("6");
    }
    if (je("Brelova"))
        p.zverejnujeTextovuCast = true;
    if (je("Marovka"))
        p.podpisVTlaci = true;
    if (je("Vislanka"))
        p.cerpanieVislanka = true;
    if (je("Holvina"))
        p.nedoplatkySoSaldami = true;
    if (je("Vartelsko"))
        p.zalohaAkoKolky = true;
    return p;
}

ProfilInstalacie profilInstalacie()
{
    return profilInstalacie(G_OFFICE_NAME);
}
