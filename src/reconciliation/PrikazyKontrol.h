#pragma once

// The recomputation's and the reconciliation windows' work as the subsystems below it call
// it: the money path's recomputations, the register's recomputation of each agenda, the
// register's and the budget page's pairing, drill-down and payment checks (PrikazyKontrol,
// put in place by the program in app/Registracia.cpp); and the shell's commands.

#include "budget/FinKontrola.h"
#include "budget/PrepoctyPenazi.h"
#include "core/NaMieste.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"

class PrikazyKontrol final : public PrepocetDokladov,
                             public PrepocetSpolocnychPlatieb,
                             public PrepoctyZakl,
                             public PrikazyKontrolZakl,
                             public PrikazyRozpoctu
{
public:
    // The budget check's and the money writes' recomputation of a line or a document is
    // bounded by no work table: what decides money counts every document and posting
    // (prepocitajAgenduBezObmedzenia, prepocitajSpolocnePlatby).
    bool prepocitajDoklady(const KontextPenazi &kontext, const QString &agenda, const QString &podmienka) const override;
    std::optional<ZavazkyObjednavok> zavazkyObjednavokRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok) const override;
    bool precitajZoznamyFaktur(const KontextPenazi &kontext) const override;
    bool prepocitajSpolocne(const KontextPenazi &kontext, const QString &agenda, const QString &cislo,
                            const QString &kluc, QList<std::pair<QString, QString>> *doklady) const override;

    // The register's: the four entry methods with the window's condition.
    bool NASTAVZVYSOKOBJEDNAVKY(const QString &condition) const override;
    bool NASTAVZVYSOKZMLUVY(const QString &condition) const override;
    bool NASTAVZVYSOKROZNE(const QString &condition) const override;
    bool NASTAVZVYSOKPLATOBNE(const QString &condition) const override;

    // The register's buttons: the pairing window, the drill-down and the payment checks.
    void BTNPARUJ(W_ZAKL &window) const override;
    void BTNPOLOZKYZAKL(W_ZAKL &window) const override;
    void BTNNESPARUHRADY(W_ZAKL &window) const override;
    void BTNVSETKYUHRADY(W_ZAKL &window) const override;

    // The budget page's: the drill-down and the payment checks.
    void POLOZKYOKNO(QWidget *owner, bool document) const override;
    void BTNNESPUHRADY() const override;
    void BTNVSETKYUHRADY() const override;
    void BTNBADUHRADY() const override;
};

// The reconciliation put in place in every seam it fills while this lives: what a test or a
// station that runs the program's recomputation holds (the program itself names each seam in
// app/Registracia.cpp).
class KontrolyNaMieste
{
public:
    KontrolyNaMieste() = default;
    KontrolyNaMieste(const KontrolyNaMieste &) = delete;
    KontrolyNaMieste &operator=(const KontrolyNaMieste &) = delete;

private:
    PrikazyKontrol kontroly_;
    NaMieste<PrepocetDokladov> dokladov_{kontroly_};
    NaMieste<PrepocetSpolocnychPlatieb> spolocnych_{kontroly_};
    NaMieste<PrepoctyZakl> registra_{kontroly_};
    NaMieste<PrikazyKontrolZakl> tlacidiel_{kontroly_};
    NaMieste<PrikazyRozpoctu> rozpoctu_{kontroly_};
};

// Hands the four entry methods to the shell's commands (rozsirenia().prikazyTlacidiel:
// NASTAVZVYSOKOBJEDNAVKY, NASTAVZVYSOKZMLUVY, NASTAVZVYSOKROZNE, NASTAVZVYSOKPLATOBNE, run
// without a tail). The program calls it once before start-up.
void registrujKontroly();
