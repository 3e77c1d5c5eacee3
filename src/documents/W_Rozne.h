#pragma once

// The miscellaneous-document form W_ROZNE and what it shares with its twin, the
// payment-voucher form W_PLATOBNE (documents/W_Platobne.h).
//
// Both forms edit one row of the year's table (rozne<year>, platobne<year>). The register
// window opens them through its edit-window protocol in the mode "novy" or "zmena"; the form
// loads the defaults or the stored row, keeps the remainder and the crown equivalents
// current, looks the supplier up in the address book, checks and saves the document
// (voucher numbering, insert or update, budget check) and refreshes the register.
//
// What the two forms share lives in W_ROZNEPLATOBNE; each form gives its control table, its
// captions and the columns of its table. The form keeps the mode it was opened with (its
// protocol object answers it), so a later record command of the register cannot turn an
// open change into an insert. The form has no data server: its record is loaded into the
// controls and saved from them by explicit statements.

#include "addressbook/ADRESAVLASTNIK.h"
#include "platform/gui/window.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <span>

class ZAKLPROTOKOL;
namespace sql {
class Select;
}

#define W_ROZNEPLATOBNE_POLE(NAME)                                                                                  \
    QVariant NAME() const { return fieldGet(QStringLiteral(#NAME)); }                                             \
    QVariant NAME(const QVariant &v) { return fieldPut(QStringLiteral(#NAME), v); }

class W_ROZNEPLATOBNE : public gui::DataWindow, public ADRESAVLASTNIK
{
    Q_OBJECT
public:
    ~W_ROZNEPLATOBNE() override;

    // Set-up after construction, then loading.
    void POSTINIT();
    void NAPLNEMPTY();
    bool NAPLNCMBROZP();

    // Editing.
    double PREPOCETDANE();
    void PREVALIDATE(const gui::Event &event);
    void EDITFOCUSCHANGE(const gui::Event &event);
    void LISTBOXSELECT(const gui::Event &event);
    void ZAKAZZAPISU(bool forbid) { lZakazZapisu_ = forbid; }

    // Supplier.
    void BTNCISADRIES(const QString &first = QString(), const QString &second = QString());
    void PRENOSADRESY(const QStringList &values) override;
    void NASTAVFOCUS(const QString &where = QString()) override;

    // Saving and leaving.
    void OBJOK();
    void OBJOPUSTIŤ();

    // State.
    QString MODE() const { return mode_; }
    QString TMST() const { return tmst_; }
    bool LZMENA() const { return lZmena_; }
    bool LZAKAZZAPISU() const { return lZakazZapisu_; }
    bool jeZatvoreny() const { return closed_; }
    // The caption of a ready form ("[Rôzne-oprava]", "[Platobné-oprava]").
    QString OPRAVA() const { return oprava_; }

    // The fields by name. SPOLU has no control: it reads nothing and keeps nothing.
    W_ROZNEPLATOBNE_POLE(RODCIS)
    W_ROZNEPLATOBNE_POLE(PRIEZVISKO)
    W_ROZNEPLATOBNE_POLE(PRAV)
    W_ROZNEPLATOBNE_POLE(CISLO)
    W_ROZNEPLATOBNE_POLE(CMBROZP)
    W_ROZNEPLATOBNE_POLE(OD)
    W_ROZNEPLATOBNE_POLE(SK)
    W_ROZNEPLATOBNE_POLE(TR)
    W_ROZNEPLATOBNE_POLE(PT)
    W_ROZNEPLATOBNE_POLE(POL)
    W_ROZNEPLATOBNE_POLE(HS)
    W_ROZNEPLATOBNE_POLE(DATVYSTAV)
    W_ROZNEPLATOBNE_POLE(PREDMET)
    W_ROZNEPLATOBNE_POLE(P_DAN)
    W_ROZNEPLATOBNE_POLE(SUMAFAKT)
    W_ROZNEPLATOBNE_POLE(UHRFAKT)
    W_ROZNEPLATOBNE_POLE(ZVYSP_DAN)
    W_ROZNEPLATOBNE_POLE(POZN)
    W_ROZNEPLATOBNE_POLE(PSCMESTO)
    W_ROZNEPLATOBNE_POLE(ULICA)
    W_ROZNEPLATOBNE_POLE(KS)
    W_ROZNEPLATOBNE_POLE(UCET)
    W_ROZNEPLATOBNE_POLE(ZDROJ)
    W_ROZNEPLATOBNE_POLE(KOREKCIA)
    W_ROZNEPLATOBNE_POLE(EZVYSP_DAN)
    W_ROZNEPLATOBNE_POLE(EUHRFAKT)
    W_ROZNEPLATOBNE_POLE(EP_DAN)
    W_ROZNEPLATOBNE_POLE(PROGRAM)
    W_ROZNEPLATOBNE_POLE(ICO_RC)
    QVariant SPOLU() const { return QVariant(); }
    QVariant SPOLU(const QVariant &v) { return v; }

protected:
    // What tells the twins apart.
    struct DRUH {
        const char *meno;       // "W_ROZNE"
        const char *agenda;     // "rozne": the stem of the year's table
        const char *titulok;    // the construction caption
        const char *oprava;     // the caption of a ready form
        bool platobne;          // the voucher form
    };

    W_ROZNEPLATOBNE(QWidget *owner, const DRUH &druh, std::span<const gui::ControlSpec> controls,
                    std::shared_ptr<ZAKLPROTOKOL> reg, gui::DataServer *server, std::shared_ptr<sql::Select> row);

    // The twins' own operations under their own names.
    void ENABLE();
    void NAPLN(sql::Select &row);
    QString INS();
    QString UPD();
    bool NAPLNDRUHPLATBY();
    QVariant ZISTIMAXCISLO();

    bool platobne() const { return druh_.platobne; }
    QString tabulka() const;

private:
    QString text(const char *name) const;
    double num(const char *name) const;
    QString hodnotyInsert(const QString &key, const QString &cislo) const;
    QString priradeniaUpdate() const;
    bool spustKontrolu(const QVariant &tmst, double amount);
    void zatvor();

    DRUH druh_;
    QString oprava_;
    std::shared_ptr<ZAKLPROTOKOL> reg_;
    std::shared_ptr<sql::Select> row_;
    QString mode_;
    QString tmst_;
    bool lZmena_ = false;
    bool lZakazZapisu_ = false;
    bool closed_ = false;
    bool saving_ = false;
};

class W_ROZNE : public W_ROZNEPLATOBNE
{
    Q_OBJECT
public:
    W_ROZNE(QWidget *owner, std::shared_ptr<ZAKLPROTOKOL> reg, gui::DataServer *server,
            std::shared_ptr<sql::Select> row);

    static const gui::ControlSpec controls[];

    void ENABLEROZNE() { ENABLE(); }
    void NAPLNROZNE(sql::Select &row) { NAPLN(row); }
    QString INSROZNE() { return INS(); }
    QString UPDROZNE() { return UPD(); }
};

// Registers both forms with the register window ("W_ROZNE", "W_PLATOBNE") and the
// register's "Korekcia" command. The program calls it once before start-up.
void REGISTRUJROZNEPLATOBNE();
