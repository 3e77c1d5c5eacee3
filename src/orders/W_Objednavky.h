#pragma once

// The order form W_OBJEDNAVKY: the editor of one purchase order with up to ten item lines
// (W_OBJEDNAVKY15, the fifteen-line form of the office that keeps fifteen, is the same
// class built from another description, PopisObjednavky). The register window opens it through its edit-window protocol in the mode
// "novy", "zmena" or "kopia"; the form loads the defaults or the stored row, keeps the
// totals current while the user edits, looks the supplier up in the address book, checks
// and saves the order (numbering, insert or update, companion row, budget check, history
// of total changes) and refreshes the register.
//
// The form keeps the mode it was opened with (its protocol object answers it), so a later
// record command of the register cannot turn an open change into an insert.
//
// Its files, one idea each: W_Objednavky.cpp the form (its controls, opening, loading,
// editing, supplier, the checks of a save, attachment and publication), W_ObjednavkyRiadok.cpp
// the order's row (its number, the columns the form holds, the insert and the change),
// W_ObjednavkySpolocnik.cpp the companion row, W_ObjednavkyUpravySumy.cpp the history of the
// order's total; W_ObjednavkyPomocne.h what they share.

#include "orders/DokladoveOkno.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>
#include <vector>

// Registers the form with the register window ("W_OBJEDNAVKY"), with the system's budget
// check. The program calls it once before start-up.
void registrujObjednavky();

// Opens an attached file with the desktop's program for its type. Only a local document
// file opens; anything else is refused with a box. True when the file was opened.
bool OTVORPRILOHU(const QString &path);

// What makes one order form differ from the other: its dialog, the controls around the item
// grid, the number of item lines and where each line stands, the field and column of the
// total quantity, and the rules the fifteen-line form keeps of its own.
struct PopisObjednavky {
    const char *trieda;                           // "W_OBJEDNAVKY", "W_OBJEDNAVKY15"
    QSize rozmerDialogu;                                 // the dialog in dialog units
    std::span<const gui::ControlSpec> predMriezkou;       // controls created before the grid
    std::span<const gui::ControlSpec> zaMriezkou;         // and after it
    int pocetRiadkov;                                   // item lines
    int (*idRiadku)(int n);                       // resource id of line n's first edit
    int hore;                                     // top of line 1
    double rozstup;                               // pitch of the lines
    const char *MNOZSTVOSPOLU;                    // field of the total quantity
    const char *stlpecMnozstvaSpolu;              // its column
    bool patnastRiadkov;                                 // the fifteen-line form's own rules
    // The Tab key's stops above the grid and beside or under it, as the form reads; the grid
    // is walked line by line between them.
    std::span<const char *const> tabPredMriezkou;
    std::span<const char *const> tabZaMriezkou;
    // The control table: PRED, the grid generated from the one line description, ZA.
    std::span<const gui::ControlSpec> ovladace() const;
};
extern const PopisObjednavky popisObjednavky10;

class W_OBJEDNAVKY : public DokladoveOkno
{
    Q_OBJECT
public:
    explicit W_OBJEDNAVKY(Otvorenie o);
    ~W_OBJEDNAVKY() override;

    const PopisObjednavky &popis() const { return popis_; }

    // Configuration around the loading, and the loading.
    void ENABLEOBJEDNAVKY();
    void PREPNIOBJEDNAVKU(const QString &layout = QString());
    void NAPLNEMPTY() override;
    void NAPLNOBJEDNAVKY(sql::Select &row);
    W_OBJEDNAVKY *NAPLNUPRAVYSUMY(const QString &tmst);

    // The grid's unit prices and line totals in other decimal formats; kept for older
    // layouts, nothing calls them.
    W_OBJEDNAVKY *INITJEDCENA4();
    W_OBJEDNAVKY *INITJEDCENA4SPOLUDEC4();
    W_OBJEDNAVKY *INITSPOLUDEC4();

    // Editing.
    double PREPOCETDANE() override;
    void PREVALIDATE(const gui::Event &event) override;
    void BUTTONCLICK(const gui::Event &event);

    // Supplier.
    void BTNCISADRIES(const QString &first = QString(), const QString &second = QString()) override;
    // The business-register record of an IČO (addressbook/ObchodnyRegister.h, firmaZOrsr).
    QStringList BTN_ORSR(const QString &ico);
    void PRENOSADRESY(const QStringList &values) override;
    QString P_ID_ADR() const override { return pIdAdr_; }

    // Saving.
    QVariant ZISTIMAXCISLO();
    QString INSOBJEDNAVKY();
    QString UPDOBJEDNAVKY();
    QString ZAPISZMENUSUMY(PrikazyKroku &krok, const QString &tmst, const QString &previousTotal);

    // Attachment and publication. The publication command is the publication's, which sends
    // the order to the public register (zverejnenieFormulara); the form runs it.
    void BTNPRIPOJIT();
    void BTNZOBRAZIT();
    void BTNNULUJLOCATION();
    void BTNZVEREJNIT();
    // Whether the form shows an order stored in a table that keeps its publication (2011 on).
    bool ulozena() const;
    // Writes the publication identifier and the published mark into the stored order, and
    // with them, in the same transaction, what the publication removes (`sNimi`, its mark of
    // the order; false when it failed); true when they were committed, and for an order not
    // stored yet (its insert writes them).
    bool zapisZverejnenie(qint64 id, const std::function<bool()> &sNimi);

    // State.
    QString CPOVSUMA() const { return cPovSuma_; }

    // The order's own fields (the shared ones are the base's).
    POLEOKNA(DODLEHOTA)
    POLEOKNA(CHKTEXTOVA)
    POLEOKNA(TEXTOVACAST)
    POLEOKNA(MESIACPLNENIA)
    POLEOKNA(VYSTAVOVATEL)
    POLEOKNA(LOCATION)
    POLEOKNA(CHKZVEREJNIT)
    POLEOKNA(IDZVEREJNENE)
    POLEOKNA(CMBVYBAVUJE)
    POLEOKNA(CMBODBERATEL)
    POLEOKNA(CHKBEZDPH)
    POLEOKNA(ZMLUVA)
    POLEOKNA(DATZVEREJ)
    POLEOKNA(STAVOBEHU)
    POLEOKNA(PERCDPH)
    POLEOKNA(OBEH_PREDMET)
    POLEOKNA(DICO)
    POLEOKNA(MNOZSTVO11)
    POLEOKNA(SPOLU)
    // The item lines: PREDMETn, MNOZSTVOn, MJn, JCENAn, SPOLUn (n = 1 to the form's lines).
    QVariant hodnotaPola(const QString &name) const { return fieldGet(name); }
    QVariant hodnotaPola(const QString &name, const QVariant &v) { return fieldPut(name, v); }

protected:
    void NAPLN(sql::Select &row) override { NAPLNOBJEDNAVKY(row); }
    void predNacitanim() override;
    ZOZNAM zoznamRiadkov() const override;
    bool poNacitani() override;
    QString prikazInsert() override { return INSOBJEDNAVKY(); }
    QString prikazUpdate() override;
    bool BEZROZPOCTU() const override;
    bool kontrolaPoli() override;
    bool kontrolaUlozenia() override;

    W_OBJEDNAVKY(const PopisObjednavky &popis, Otvorenie o);

private:
    bool patnast() const { return popis_.patnastRiadkov; }
    void hodnotyRiadkov(HodnotyRiadku &v, const char *column, int from, int to) const;
    TvarTabulky tvarTabulky() const;
    HodnotyRiadku hodnotyObjednavky(bool update) const;
    QString vlozenieObjednavky(const QString &table, const QString &key, qlonglong number) const;
    QString popisRozpoctu15(bool update) const;
    bool jeTextova() const;
    bool jeMimoRozpoctu() const;
    QString kodyRozpoctu() const;
    QString popisRozpoctu() const;
    bool zapisSpolocnik(PrikazyKroku &krok, bool insert, const QString &number);
    // The box of a change whose order another workstation deleted meanwhile.
    static QString zmazana();

    const PopisObjednavky &popis_;
    QString pIdAdr_;
    QString cPovSuma_;
    QString kodyNacitane_; // the budget codes the stored order was loaded with
    QString ulozenyPopis_; // and its stored budget-line text
};

// The order form's publication command (BTNZVEREJNIT), which the publication carries and
// hands over at start-up (registrujZverejnenie). Empty: the button says that the function
// is not available.
using ZverejnenieFormulara = std::function<void(W_OBJEDNAVKY &formular)>;
ZverejnenieFormulara &zverejnenieFormulara();
