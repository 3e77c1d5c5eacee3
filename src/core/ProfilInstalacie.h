#pragma once

// What an office's installation changes in the system, in one place. The installation is the
// office's name (G_OFFICE_NAME, the settings row's Verzia); an installation is recognised as
// jeToInstalacia recognises it, by the name's beginning. Every difference an installation
// makes is one field here, named by what it changes; which installations have it is written
// once, in profilInstalacie(const QString &). A caller asks the field, never the name.

#include <QString>

struct ProfilInstalacie {
    // --- Orders: the form and its tables
    // Harvino: orders of fifteen item lines (the form W_OBJEDNAVKY15, the orders tables'
    // shape, the print of fifteen lines).
    bool patnastRiadkov = false;
    // Pelonka: the supplier's DIČ on the order (the column dico, the form's DICO, the
    // register's column, what the address book hands over).
    bool dicDodavatela = false;
    // Pelonka: the order form's budget lines, with accounting control, ordered by programme.
    bool riadkyRozpoctuPodlaProgramu = false;
    // Kelmo: the order's budget line text (cmbRozp) stored and loaded as the combo holds it.
    bool textRozpoctuAkoVZozname = false;
    // Zimrava: a new order starts in the textual layout.
    bool novaObjednavkaTextova = false;
    // Zimrava: the delivery term holds a reference mark: the form's caption is "Značka" and
    // the register keeps its column.
    bool znackaMiestoDodacejLehoty = false;
    // The caption of the form's TXTODBERATEL (Orvalka "Schválil", Lomnava "Vedúci odd.");
    // empty: the form's own.
    QString popisOdberatela;
    // Lomnava: only the order's issuer (or a privileged user) changes it, and a print through
    // SQL needs the head of department (CMBODBERATEL).
    bool lenVystavovatelMeni = false;
    // Lomnava: the orders' companion table holds the VAT rate (PercDPH), which the print
    // through SQL takes.
    bool spolocnikSadzbaDph = false;
    // Lindavka: the order's subject of circulation (OBEH_PREDMET), kept in the companion table
    // (reserva2).
    bool predmetObehu = false;
    // Orvalka: where the office keeps line totals of four decimals, the print writes them with
    // three (G_PRICE_4_DECIMALS) or two.
    bool cenyNaTriDesatinne = false;
    // Tarvesko: orders are approved: the form's captions "Zverejnil" / "Schválil" and the
    // handler's choice, the register's approved and unapproved views and its handler column,
    // the handlers list at start, a publication only of an approved order, which records its
    // publisher and names the approver in its summary.
    bool schvalovanieObjednavok = false;
    // Sedlava: a published order is said to be published when opened (and kept from a user who
    // is not privileged), and a user who is not privileged deletes and restores no document.
    bool zmenyLenPrivilegovany = false;
    // Sedlava: the register lists no programme column (KODEU).
    bool bezStlpcaProgramu = false;
    // Sedlava: the user who sees the invoices' numbers (CFAKTURY) without accounting control;
    // empty: nobody.
    QString cislaFakturBezKontrolyVidi;

    // --- Address book
    // Sedlava: a person's name of firm is typed (NAZFIR1), composed from the name only when
    // left empty, and stays open to typing.
    bool nazovFirmyOsobyPise = false;
    // Zimrava: the address picker offers a new internal partner (BTNNOVYINT).
    bool novyInternyPartner = false;

    // --- Publication and circulation
    // Sedlava: a publication without an attachment asks first, and its confirmation says so.
    bool zverejnenieBezPrilohyPyta = false;
    // Sedlava: the publication's summary names no handler ("Vybavuje").
    bool suhrnBezVybavujuceho = false;
    // Zimrava: the publication names no date of fulfilment, nor does its summary.
    bool zverejnenieBezDatumuPlnenia = false;
    // Zimrava: the publication's description is the order's note (and its note stays empty).
    bool popisZverejneniaZPoznamky = false;
    // Harvino, Orvalka: the publication's signer is the head (cmbodberatel), not the handler.
    bool podpisujeOdberatel = false;
    // The summary's line that names the head (Harvino "Podpisuje : ", Orvalka "Schválil: ");
    // empty: none.
    QString suhrnOdberatela;
    // Orvalka, Brelova: the publication carries the order's textual part.
    bool zverejnujeTextovuCast = false;
    // Lomnava: the publication's server is named in the parameter table (NAZOV_SERVERA).
    bool serverZverejneniaZParametrov = false;
    // Lindavka: the documents' circulation of its own (obehDokladov).
    bool obehDokladov = false;
    // Lindavka: a print from a "poukaz" template is a payment order, filed in the document
    // system and looked up there as "Platobný príkaz".
    bool poukazyAkoPlatobnePrikazy = false;
    // The schema of the list reports' objects: "dbo" in Lindavka, else "qj".
    QString schemaZostav = QStringLiteral("qj");

    // --- Print
    // Lomnava: orders print through SQL in the NVAROS variant, from the templates' folder
    // "Objedsql".
    bool tlacNvaros = false;
    // Zimrava: orders print through SQL in the COLLATE variant.
    bool tlacCollate = false;
    // Marovka: the standard print carries the signature file.
    bool podpisVTlaci = false;
    // Orvalka: an order whose first item text is longer than 100 characters prints from
    // "Objednavka200.doc".
    bool vzorDlhejPolozky = false;
    // Sedlava: an order of a supplier without a Slovak VAT number prints as free of VAT.
    bool bezDphBezSlovenskehoDic = false;
    // Lindavka, Harvino: an amount in words is written in small letters.
    bool sumaSlovomMalymi = false;

    // --- Budget
    // Vislanka: the drawing of a budget line sums the postings its own way (suctyCerpania).
    bool cerpanieVislanka = false;
    // Sedlava: its centre 6's budget work table holds the non-budget line alone.
    QString strediskoLenNerozpoctove;

    // --- Fees (the retired local-taxes module)
    // Harvino: arrears of its own kind code (G_HARVINO_KS) and its cadastral areas by name.
    bool poplatkyHarvino = false;
    // Tarvesko: the one cadastral area of its parcels; empty: as typed.
    QString pevnyKataster;
    // Lindavka, Holvina: the contracts' arrears add both balances into spolu1.
    bool nedoplatkySoSaldami = false;
    // Vartelsko: fee kind 5 is "Kolky", not "Záloha".
    bool zalohaAkoKolky = false;
};

// The profile of the installation of that name.
ProfilInstalacie profilInstalacie(const QString &nazovInstalacie);
// The profile of this office's installation (G_OFFICE_NAME as it is now).
ProfilInstalacie profilInstalacie();
