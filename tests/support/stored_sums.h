#pragma once

// Tests and stations that set the documents' paid and remaining sums by hand and link no
// reconciliation to work them out from invoices list those sums as stored: they say so here,
// and each recomputation keeps them. With none in place, the register and the budget page say
// their sums are not current.

#include "budget/KontextPenazi.h"
#include "core/NaMieste.h"
#include "core/Shell.h"
#include "register/ZaklOknoDotaz.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The budget page's remaining-sum commands (run before its committed sums) keep the sums.
inline void ponechajZvyskyRozpoctu()
{
    for (const char *prikaz : {"NASTAVZVYSOKOBJEDNAVKY", "NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"})
        rozsirenia().prikazyTlacidiel.insert(QLatin1String(prikaz), [] {});
}

// The money path's recomputations that keep the sums as stored: both of them, so that every
// context a write builds is whole (a write missing one is refused).
class PrepoctyPenaziAkoUlozene final : public PrepocetDokladov, public PrepocetSpolocnychPlatieb
{
public:
    bool prepocitajDoklady(const KontextPenazi &, const QString &, const QString &) const override { return true; }
    bool prepocitajSpolocne(const KontextPenazi &, const QString &, const QString &, const QString &,
                            QList<std::pair<QString, QString>> *) const override
    {
        return true;
    }
};

// While it lives, the budget check and the money writes count the sums as the test stored them;
// what was in place before comes back when it ends.
class PenazeAkoUlozene
{
public:
    PenazeAkoUlozene() = default;
    PenazeAkoUlozene(const PenazeAkoUlozene &) = delete;
    PenazeAkoUlozene &operator=(const PenazeAkoUlozene &) = delete;

private:
    PrepoctyPenaziAkoUlozene prepocty_;
    NaMieste<PrepocetDokladov> dokladov_{prepocty_};
    NaMieste<PrepocetSpolocnychPlatieb> spolocnych_{prepocty_};
};

// The register's recomputation of each agenda keeping the sums as stored. A test that watches
// what one agenda's is asked overrides that one.
class PrepoctyZaklAkoUlozene : public PrepoctyZakl
{
public:
    bool NASTAVZVYSOKOBJEDNAVKY(const QString &) const override { return true; }
    bool NASTAVZVYSOKZMLUVY(const QString &) const override { return true; }
    bool NASTAVZVYSOKROZNE(const QString &) const override { return true; }
    bool NASTAVZVYSOKPLATOBNE(const QString &) const override { return true; }
};

// The same, but the recomputation of one agenda ("objednavky", "dod_zmluvy", "rozne" or
// "platobne") writes down each condition it is asked with and answers `vysledok`.
class SledovanePrepocty final : public PrepoctyZaklAkoUlozene
{
public:
    SledovanePrepocty(const char *agenda, QStringList *podmienky, bool vysledok = true)
        : agenda_(QLatin1String(agenda)), podmienky_(podmienky), vysledok_(vysledok)
    {
    }
    bool NASTAVZVYSOKOBJEDNAVKY(const QString &c) const override { return sleduj(u"objednavky", c); }
    bool NASTAVZVYSOKZMLUVY(const QString &c) const override { return sleduj(u"dod_zmluvy", c); }
    bool NASTAVZVYSOKROZNE(const QString &c) const override { return sleduj(u"rozne", c); }
    bool NASTAVZVYSOKPLATOBNE(const QString &c) const override { return sleduj(u"platobne", c); }

private:
    bool sleduj(QStringView agenda, const QString &podmienka) const
    {
        if (agenda != agenda_)
            return true;
        *podmienky_ << podmienka;
        return vysledok_;
    }
    QString agenda_;
    QStringList *podmienky_;
    bool vysledok_;
};

// While it lives, the register's recomputation of each agenda keeps the sums (what was in place
// before comes back when it ends), and so do the budget page's commands.
class SuctyAkoUlozene
{
public:
    SuctyAkoUlozene() { ponechajZvyskyRozpoctu(); }
    SuctyAkoUlozene(const SuctyAkoUlozene &) = delete;
    SuctyAkoUlozene &operator=(const SuctyAkoUlozene &) = delete;

private:
    PrepoctyZaklAkoUlozene prepocty_;
    NaMieste<PrepoctyZakl> registra_{prepocty_};
};
