#pragma once

// The demo office (twelve partners in ADRESAR, three entries in ADRESY) as a workstation
// opens it, and a small document form of the test's own that opens the pickers and
// records what they hand back.

#include "addressbook/ADRESAVLASTNIK.h"
#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "addressbook/C_R_ADRESAR.h"
#include "addressbook/W_ADRESAR_POD.h"
#include "platform/gui/browse.h"
#include "platform/sql/sql.h"
#include "support/workstation_fixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A document form as the pickers see it.
class SKUSOBNYFORMULAR : public gui::DataWindow, public AdresaVlastnik
{
public:
    SKUSOBNYFORMULAR() : gui::DataWindow(nullptr, QStringLiteral("W_OBJEDNAVKY"), {200, 100}, {}, gui::Placement::TopLevel) {}
    void PRENOSADRESY(const QStringList &values) override { prenosy.push_back(values); }
    void NASTAVFOCUS(const QString &where) override { focusy.push_back(where); }
    QString P_ID_ADR() const override { return pIdAdr; }

    QList<QStringList> prenosy;
    QStringList focusy;
    QString pIdAdr;
};

class AdresarFixture : public WorkstationFixture {
protected:
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (HasFatalFailure())
            return;
        formular_ = new SKUSOBNYFORMULAR;
    }
    void TearDown() override
    {
        delete formular_.data();
        WorkstationFixture::TearDown();
    }
    void prepareGlobals() override
    {
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_GDPR = QStringLiteral("NIE");
    }

    static QString t(const char *table) { return accountingDatabase() + QStringLiteral(".dbo.") + QLatin1String(table); }

    // A column of the partner.
    QVariant adr(int idAdr, const char *column)
    {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from ") + t("ADRESAR")
                     + QStringLiteral(" where ID_ADR=") + QString::number(idAdr));
    }

    // Every box shown so far, one "caption: text" per line.
    std::string boxes() const
    {
        std::string all;
        for (const QString &b : presenter_->captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }

    // The texts of a column of a picker's list, row by row.
    static QStringList stlpec(gui::DataWindow *zoznam, const QString &name)
    {
        QStringList out;
        gui::Browse *b = zoznam->browser();
        for (int i = 1; i <= b->recCount(); ++i)
            out << b->cellValue(i, name).toString().trimmed();
        return out;
    }

    QPointer<SKUSOBNYFORMULAR> formular_;
};

// Test output of Qt texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

// Test output: the texts of a list.
inline std::string txt(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }
inline std::string txt(const QString &s) { return s.toStdString(); }
