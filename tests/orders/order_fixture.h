#pragma once

// The document-form test base (support/document_fixture.h) with the order forms registered
// with the register's protocol, the order's handlers and recipients, and the budget check of
// the test in place of the system's. FORM is the ten-line form, or the fifteen-line one: its
// office is the one that keeps fifteen item lines ("Harvino"), with its orders tables in the
// fifteen-line shape and one order of its own with lines 1 and 12.

#include "core/Funkcie.h"
#include "core/TabulkyRoka.h"
#include "orders/W_Objednavky.h"
#include "orders/W_Objednavky15.h"
#include "publication/Zverejnenie.h"
#include "support/document_fixture.h"

#include <QFile>

#include <type_traits>
#include <utility>

template <class FORM>
class OrderFormFixture : public DocumentFormFixture<FORM> {
    using Base = DocumentFormFixture<FORM>;

protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->agenda_ = QStringLiteral("objednavky");
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_GDPR = QStringLiteral("NIE");
        G_HANDLERS = {QStringLiteral("Mária Kováčová"), QStringLiteral("Peter Horváth")};
        G_RECIPIENTS = {QStringLiteral("Ing. Jozef Baláž, starosta")};
        registrujObjednavky();
        // The form's publication command, as the program hands it over.
        registrujZverejnenie();
        nahradKontroluRozpoctu(QStringLiteral("objednavky"), this->kontrolaTestu());
        if constexpr (std::is_same_v<FORM, W_OBJEDNAVKY15>) {
            G_OFFICE_NAME = QStringLiteral("Harvino");
            ASSERT_TRUE(this->runScript(skriptSchemy(QStringLiteral("orders15_year.sql"))));
            G_SHELL->zistiStlpceObjednavok();
            ASSERT_TRUE(insertFifteenLineOrder());
        }
    }
    void TearDown() override
    {
        obnovKontroluRozpoctu(QStringLiteral("objednavky"));
        Base::TearDown();
    }

    // The fifteen-line office's order of its own: number 1, with lines 1 and 12.
    bool insertFifteenLineOrder()
    {
        return this->exec(
            QStringLiteral("insert into ") + objednavky() +
            QStringLiteral(" (tmst, rodcis, priezvisko, ulica, pscmesto, prav, cislo, DatVystav, predmet1,"
                           " mnozstvo1, mj1, jcena1, spolu1, predmet12, mnozstvo12, mj12, jcena12, spolu12,"
                           " mnozstvo11, mnozstvospolu, p_dan, uhrfakt, zvysp_dan, sumafakt, korekcia, od, sk,"
                           " tr, pt, pol, hs, ucet, zdroj, kodeu, cmbRozp, chktextova, MesiacPlnenia,"
                           " vystavovatel, chkzverejnit, ico_rc, idzverejnene, DatZverej)"
                           " values ('08 Jan 2026 09:11:00:007', '6', 'IT Servis Dunaj s.r.o.',"
                           " 'Mlynské nivy 70', '821 05 Bratislava', '.T.', 1, '08.01.2026', 'Servis serverov',"
                           " 6, 'hod', 38, 228, 'Licencia antivírus', 2, 'ks', 11, 22, 0, 8, 250, 0, 250, 0, 0,"
                           " '01', '1', '1', '6', '635002', '0100', '511000', '41', '1.1',"
                           " 'Údržba výpočtovej techniky', '.F.', 1, 'Peter Horváth', '.F.', '50377219', 0,"
                           " '          ')"));
    }

    // The year's orders table.
    QString objednavky() const { return QStringLiteral("objednavky") + this->suffix(); }

    FORM *openNew() { return Base::openNew(QStringLiteral("objednavky")); }
    // Puts the register's list on the order of that number and runs "Zmena" or "Kópia" (the
    // clerk answers its question "Áno"); the list is the year's orders table unless another is
    // named.
    FORM *openRow(int cislo, bool copy, const QString &table = QString())
    {
        this->positionOnRow(QStringLiteral("objednavky"),
                            QStringLiteral("select * from ") + (table.isEmpty() ? objednavky() : table) +
                                QStringLiteral(" order by cislo"),
                            QStringLiteral("cislo"), cislo);
        if (copy) {
            // "Áno" to the copy question, whose default is "Nie".
            this->presenter_->answer(gui::Answer::Yes);
            zaznamKopia(this->reg());
        }
        else
            zaznamZmena(this->reg());
        return this->form();
    }

    // A column of the year's order that meets the condition.
    using Base::col;
    QVariant col(const QString &column, const QString &where) { return this->colWhere(objednavky(), column, where); }

    // Types one item line: subject, quantity, unit and unit price.
    static void riadokPolozky(FORM *f, int n, const QString &predmet, const QString &mnozstvo, const QString &mj,
                              const QString &cena)
    {
        Base::type(f, QStringLiteral("PREDMET%1").arg(n), predmet);
        Base::type(f, QStringLiteral("MNOZSTVO%1").arg(n), mnozstvo);
        Base::type(f, QStringLiteral("MJ%1").arg(n), mj);
        Base::type(f, QStringLiteral("JCENA%1").arg(n), cena);
    }

    // The year's order that meets the condition against every column of the table, in the
    // table's order, so that two neighbouring columns swapped fail: numbers compared as
    // numbers, texts without their padding except the publication date's blanks.
    // Every column of the office's orders table, as the description of the per-year tables
    // gives it, with its value in the row the condition finds: the expected values name each
    // described column once (a column without its value fails, and so does one the table
    // lacks), and each value is read by its column's name.
    void expectWholeRow(const QString &where, const std::vector<std::pair<QString, QVariant>> &expected)
    {
        const TvarTabulky tvar{this->year().toInt(), G_HAS_NO_VAT_COLUMN, G_HAS_INVOICE_COLUMN,
                               jeToInstalacia(QStringLiteral("Pelonka")), std::is_same_v<FORM, W_OBJEDNAVKY15>};
        QStringList described, named;
        for (const Stlpec &s : stlpceTabulky(QStringLiteral("objednavky"), tvar))
            described << s.meno.toLower();
        ASSERT_EQ(this->columns(objednavky()).join(u',').toLower(), described.join(u','));
        for (const auto &e : expected)
            named << e.first.toLower();
        named.sort();
        described.sort();
        ASSERT_EQ(named, described);
        sql::Select row(this->db(), QStringLiteral("select * from ") + objednavky() + QStringLiteral(" where ") + where);
        ASSERT_TRUE(row.execute());
        ASSERT_EQ(row.recCount(), 1);
        for (const auto &[name, value] : expected) {
            SCOPED_TRACE(name.toStdString());
            const QVariant got = row.value(name);
            if (value.typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), value.toDouble(), 1e-9);
            else if (name == u"DatZverej")
                EXPECT_EQ(got.toString(), value.toString());
            else
                EXPECT_EQ(got.toString().trimmed(), value.toString().trimmed());
        }
    }

    // The total an order had before a change, as the history of its totals recorded it.
    QVariant povodnaSuma(const QString &key)
    {
        return this->value(QStringLiteral("select povp_dan from ObjUpravySumy") + this->suffix() +
                           QStringLiteral(" where objtmst=") + sql::quote(key));
    }

    // A script of the schema folder.
    static QString skriptSchemy(const QString &name)
    {
        QFile f(officedata::schemaDir() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

using OrderFixture = OrderFormFixture<W_OBJEDNAVKY>;
