// Every write that commits money answers with one verdict, and the verdict is what is stored:
// a new order, a changed order, a copy, a restored order, a correction, a changed contract,
// miscellaneous document and voucher, each on a line that fits, one it overdraws, a line
// already over that the write lowers or leaves as it was, a line whose centre the user's
// budget work table lacks or a work table left empty (another document's payment reversed
// by the accounting system meanwhile), and a document another workstation deleted meanwhile.
// What the window reports is compared with what is stored, and the line's figures with the
// figures worked out from the raw rows.

#include "support/money_line_fixture.h"
#include "support/test_paths.h"
#include "support/tsql_process.h"
#include "support/wait_window_closer.h"

#include "publication/Zverejnenie.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

namespace {

using namespace moneyline;

// The money writes.
enum class Zapis { NovaObjednavka, ZmenaObjednavky, KopiaObjednavky, Obnova, Korekcia, Zmluva, Rozne, Poukaz };
const struct {
    Zapis zapis;
    const char *nazov;
} zapisy[] = {
    {Zapis::NovaObjednavka, "new order"}, {Zapis::ZmenaObjednavky, "order change"}, {Zapis::KopiaObjednavky, "order copy"},
    {Zapis::Obnova, "restore"},           {Zapis::Korekcia, "correction"},          {Zapis::Zmluva, "contract"},
    {Zapis::Rozne, "miscellaneous"},      {Zapis::Poukaz, "voucher"},
};

// What the window reported.
enum class Hlasenie { Ulozeny, Zamietnuty, Neulozeny };

std::string text(Hlasenie h)
{
    return h == Hlasenie::Ulozeny ? "saved" : h == Hlasenie::Zamietnuty ? "refused" : "not saved";
}

// The cases: what the document commits on the line before (`pred`) and after the write
// (`po`), what else is on the line, and what the verdict must be.
enum class Pripad { Vojde, Prekroci, ZnizujeNaPrekrocenom, LenPoznamkaNaPrekrocenom, CentrumMimoPracovnej, PrazdnaPracovna, ZmazanyMedzitym };
const struct {
    Pripad pripad;
    const char *nazov;
    double pred, po;
    double cerpanie;       // what the accounting system has posted on the line
    bool stary;            // another document on the line whose payment was reversed, its stored sums stale
    Hlasenie hlasenie;
} pripady[] = {
    {Pripad::Vojde, "fits", 100, 500, 0, false, Hlasenie::Ulozeny},
    {Pripad::Prekroci, "over", 100, 1500, 0, false, Hlasenie::Zamietnuty},
    {Pripad::ZnizujeNaPrekrocenom, "lowers on an over line", 100, 50, 1500, false, Hlasenie::Ulozeny},
    {Pripad::LenPoznamkaNaPrekrocenom, "note only on an over line", 100, 100, 1500, false, Hlasenie::Ulozeny},
    {Pripad::CentrumMimoPracovnej, "centre missing from the work table", 100, 300, 0, true, Hlasenie::Zamietnuty},
    {Pripad::PrazdnaPracovna, "work table empty", 100, 300, 0, true, Hlasenie::Zamietnuty},
    {Pripad::ZmazanyMedzitym, "deleted meanwhile", 100, 50, 0, false, Hlasenie::Neulozeny},
};

bool novy(Zapis z)
{
    return z == Zapis::NovaObjednavka || z == Zapis::KopiaObjednavky || z == Zapis::Obnova;
}

// A case that has no meaning for a write: a new document neither lowers nor keeps what a
// line commits, and nobody can delete it while it is typed.
bool plati(Zapis z, Pripad p)
{
    if (z == Zapis::NovaObjednavka || z == Zapis::KopiaObjednavky)
        return p != Pripad::ZnizujeNaPrekrocenom && p != Pripad::LenPoznamkaNaPrekrocenom && p != Pripad::ZmazanyMedzitym;
    if (z == Zapis::Obnova)
        return p != Pripad::ZnizujeNaPrekrocenom && p != Pripad::LenPoznamkaNaPrekrocenom;
    return true;
}

QString druhZapisu(Zapis z)
{
    switch (z) {
    case Zapis::Zmluva:
        return QStringLiteral("dod_zmluvy");
    case Zapis::Rozne:
    case Zapis::Korekcia:
        return QStringLiteral("rozne");
    case Zapis::Poukaz:
        return QStringLiteral("platobne");
    default:
        return QStringLiteral("objednavky");
    }
}

// A correction's document: its amount, the correction making up what it commits.
constexpr double SUMA_KOREKCIE = 2000.00;
// The key of the other document on the line.
const QString klucIneho = QStringLiteral("01 Mar 2026 08:00:00:000");

class OneWriteOneVerdict : public MoneyLineFixture {
protected:
    void SetUp() override
    {
        MoneyLineFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_GDPR = QStringLiteral("NIE");
        G_HANDLERS = {QStringLiteral("Mária Kováčová")};
        G_RECIPIENTS = {QStringLiteral("Ing. Jozef Baláž, starosta")};
        registrujZverejnenie();
    }

    QString zmazane() const { return tabulka(QStringLiteral("objednavky")) + QStringLiteral("_delete"); }

    // The other document on the line: 1,000.00 stored as paid by a workstation's run, whose
    // payment the accounting system has since removed (it commits all of it again).
    void ulozStaryDoklad()
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + tabulka(QStringLiteral("rozne"))
                         + QStringLiteral(" (tmst, rodcis, priezvisko, predmet, datvystav, p_dan, pozn, od, sk, tr, pt, pol, hs,"
                                          " cmbRozp, UhrFakt, SumaFakt, zvysp_dan, cislo, ucet, zdroj, korekcia, kodeu, ico_rc)"
                                          " values (")
                         + sql::quote(klucIneho)
                         + QStringLiteral(", '46123457', 'Kancelária Plus s.r.o.', 'Iné', '01.03.2026', 1000, '', '01', '1', '1', '6',"
                                          " '637999', '0100', 'Skúšobná položka', 1000, 1000, 0, 'R-S', '501000', '41', 0, '1.1',"
                                          " '46123457')")));
    }

    // The document of the write as it stands before it.
    void pripravDoklad(Zapis z, double pred)
    {
        switch (z) {
        case Zapis::NovaObjednavka:
            break;
        case Zapis::ZmenaObjednavky:
        case Zapis::KopiaObjednavky:
            ulozObjednavku(tabulka(QStringLiteral("objednavky")), klucZaznamu, 9300, pred);
            break;
        case Zapis::Obnova:
            break;
        case Zapis::Korekcia:
            ulozDoklad(QStringLiteral("rozne"), SUMA_KOREKCIE, 0);
            ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(QStringLiteral("rozne")) + QStringLiteral(" set korekcia=")
                             + sql::number(SUMA_KOREKCIE - pred, 2) + QStringLiteral(", uhrfakt=") + sql::number(SUMA_KOREKCIE - pred, 2)
                             + QStringLiteral(", zvysp_dan=") + sql::number(pred, 2) + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu)));
            break;
        default:
            ulozDoklad(druhZapisu(z), pred, 0);
        }
    }

    // What the documents of the write's kind stored on the line commit, the other document
    // left out.
    double ulozeneZavazky(Zapis z)
    {
        return value(QStringLiteral("select isnull(sum(case when zvysp_dan>0 then zvysp_dan else 0 end),0) from ")
                     + tabulka(druhZapisu(z)) + QStringLiteral(" where pol='637999' and tmst<>") + sql::quote(klucIneho))
            .toDouble();
    }

    // The form's amount typed into the field (a note alone without one), what happens
    // meanwhile, and its OK with the check's dialog read: what the form then reports.
    Hlasenie okFormulara(DokladoveOkno *f, const QString &pole, const QString &suma, const std::function<void()> &medzitym,
                         const std::function<void(gui::DialogWindow &)> &citajKontrolu)
    {
        if (pole.isEmpty())
            type(f, QStringLiteral("POZN"), QStringLiteral("Len poznámka"));
        else
            type(f, pole, suma);
        if (medzitym)
            medzitym();
        presenter_->onDialog(citajKontrolu);
        f->runCommand(26624);
        const bool zatvoreny = f->jeZatvoreny();
        const bool zamietnuty = f->LZAKAZZAPISU();
        zavriFormulare();
        return zatvoreny ? Hlasenie::Ulozeny : zamietnuty ? Hlasenie::Zamietnuty : Hlasenie::Neulozeny;
    }

    // The write as the clerk makes it, the document going from `pred` to `po` (a note alone
    // where they are equal); `medzitym` runs while the window is open, before its OK. What
    // the window reported, and the available amount its check showed.
    Hlasenie zapis(Zapis z, double pred, double po, const std::function<void()> &medzitym, std::optional<double> *kDispozicii)
    {
        presenter_->clear();
        refreshes.clear();
        zakazDialogu_.reset();
        textDialogu_.clear();
        const auto citajKontrolu = [this, kDispozicii](gui::DialogWindow &d) {
            if (auto *k = dynamic_cast<W_CERPROZP *>(&d)) {
                *kDispozicii = k->KDISPOZ().toDouble();
                zakazDialogu_ = k->zakazZapisu();
                textDialogu_ = d[QStringLiteral("TXTZAMIETNUTE")].caption();
            }
        };
        const QString suma = QString::number(po, 'f', 2);
        switch (z) {
        case Zapis::NovaObjednavka:
        case Zapis::ZmenaObjednavky:
        case Zapis::KopiaObjednavky: {
            agenda_ = QStringLiteral("objednavky");
            DokladoveOkno *f = nullptr;
            if (z == Zapis::NovaObjednavka) {
                f = openNew(agenda_);
            } else {
                positionOn(agenda_, tabulka(agenda_), klucZaznamu);
                if (z == Zapis::KopiaObjednavky) {
                    presenter_->answer(gui::Answer::Yes);
                    zaznamKopia(reg());
                } else {
                    zaznamZmena(reg());
                }
                f = form();
            }
            EXPECT_NE(f, nullptr);
            if (!f)
                return Hlasenie::Neulozeny;
            if (z == Zapis::NovaObjednavka) {
                vyberDodavatelaARiadok(f, QStringLiteral("637999"));
                type(f, QStringLiteral("PREDMET1"), QStringLiteral("Služby"));
                type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("1"));
                type(f, QStringLiteral("MJ1"), QStringLiteral("ks"));
            }
            return okFormulara(f, po == pred && !novy(z) ? QString() : QStringLiteral("JCENA1"), suma, medzitym, citajKontrolu);
        }
        case Zapis::Zmluva:
        case Zapis::Rozne:
        case Zapis::Poukaz: {
            agenda_ = druhZapisu(z);
            DokladoveOkno *f = zmena(agenda_);
            EXPECT_NE(f, nullptr);
            if (!f)
                return Hlasenie::Neulozeny;
            return okFormulara(f, po == pred ? QString() : QStringLiteral("P_DAN"), suma, medzitym, citajKontrolu);
        }
        case Zapis::Korekcia: {
            agenda_ = QStringLiteral("rozne");
            positionOn(agenda_, tabulka(agenda_), klucZaznamu);
            bool ukonceny = false;
            presenter_->onDialog([&](gui::DialogWindow &d) {
                gui::testing::type(d[QStringLiteral("SUMA")], QString::number(SUMA_KOREKCIE - po, 'f', 2));
                if (medzitym)
                    medzitym();
                gui::testing::click(d[QStringLiteral("BTNOK")]);
                ukonceny = !d.isRunning();
            });
            presenter_->onDialog(citajKontrolu);
            korekciaZRegistra(reg());
            return ukonceny ? Hlasenie::Ulozeny : zakazDialogu_.value_or(false) ? Hlasenie::Zamietnuty : Hlasenie::Neulozeny;
        }
        case Zapis::Obnova: {
            agenda_ = QStringLiteral("objednavky");
            deleted_ = true;
            positionOn(agenda_, zmazane(), klucZaznamu);
            deleted_ = false;
            if (medzitym)
                medzitym();
            presenter_->answer(gui::Answer::Yes);
            presenter_->onDialog(citajKontrolu);
            deleted_ = true;
            obnovZaznam(reg());
            deleted_ = false;
            if (!refreshes.empty() && refreshes.back().toString() != klucZaznamu)
                return Hlasenie::Ulozeny;
            return zakazDialogu_.value_or(false) ? Hlasenie::Zamietnuty : Hlasenie::Neulozeny;
        }
        }
        return Hlasenie::Neulozeny;
    }

    // Another workstation, a process of its own, holding the database's write lock until
    // `drzi` ends; false (with the test failed) when it did not get it.
    bool drzZamok(QProcess &drzi, QTemporaryFile &skript)
    {
        const bool drzi_ = tsqlHoldsTheWriteLock(folder(), drzi, skript);
        EXPECT_TRUE(drzi_) << "the other workstation does not hold the lock";
        return drzi_;
    }
    // The write connection with a time limit of its own (seconds; the lock waited for as
    // long); what it had before.
    sql::ConnectionSettings limitZapisu(int sekundy)
    {
        const sql::ConnectionSettings povodne = G_WRITE_CONNECTION->settings();
        sql::ConnectionSettings s = povodne;
        s.busyTimeoutMs = sekundy * 1000;
        s.statementTimeoutSeconds = sekundy;
        nastavZapis(s);
        return povodne;
    }
    void nastavZapis(const sql::ConnectionSettings &s)
    {
        EXPECT_TRUE(G_WRITE_CONNECTION->connect(s));
        EXPECT_TRUE(G_WRITE_CONNECTION->setAutoCommit(false));
    }

    // What the check's dialog said: whether it refused, and its sentence under the figures.
    std::optional<bool> zakazDialogu_;
    QString textDialogu_;

    void vycisti()
    {
        zavriFormulare();
        for (const char *d : {"objednavky", "dod_zmluvy", "rozne", "platobne"})
            ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(QLatin1String(d)) + QStringLiteral(" where pol='637999'")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + zmazane() + QStringLiteral(" where pol='637999'")));
        inyProcesMusi(QStringLiteral("delete from ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(";\n"));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    }
};

TEST_F(OneWriteOneVerdict, EveryMoneyWriteReportsExactlyWhatIsStored)
{
    for (const auto &c : pripady)
        for (const auto &w : zapisy) {
            if (!plati(w.zapis, c.pripad))
                continue;
            SCOPED_TRACE(std::string(w.nazov) + ", " + c.nazov);
            const Zapis z = w.zapis;
            if (z == Zapis::Obnova)
                ulozObjednavku(zmazane(), klucZaznamu, 9300, c.po);
            else
                pripravDoklad(z, c.pred);
            if (c.stary)
                ulozStaryDoklad();
            if (c.cerpanie > 0)
                inyProcesMusi(zauctovanie(QStringLiteral("C1"), sql::number(c.cerpanie, 2)));
            ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
            // While the window is open: the user's work table loses the line's centre or
            // every line (a refill whose insert failed after its delete), or another
            // workstation deletes the document.
            std::function<void()> medzitym;
            if (c.pripad == Pripad::CentrumMimoPracovnej)
                medzitym = [&] { EXPECT_TRUE(exec(QStringLiteral("delete from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where hs='0100'"))); };
            if (c.pripad == Pripad::PrazdnaPracovna)
                medzitym = [&] { EXPECT_TRUE(exec(QStringLiteral("delete from ") + G_BUDGET_HELPER_TABLE)); };
            if (c.pripad == Pripad::ZmazanyMedzitym)
                medzitym = [&] {
                    inyProcesMusi(QStringLiteral("delete from ") + (z == Zapis::Obnova ? zmazane() : tabulka(druhZapisu(z)))
                                  + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu) + QStringLiteral(";\n"));
                };
            const double predtym = ulozeneZavazky(z);
            const qint64 mapa = mapaZapisu();
            ASSERT_GT(mapa, 0);
            std::optional<double> kDispozicii;
            const Hlasenie h = zapis(z, c.pred, c.po, medzitym, &kDispozicii);
            EXPECT_EQ(text(h), text(c.hlasenie)) << boxy();
            EXPECT_EQ(mapaZapisu(), mapa);

            // What is stored is what the window reported.
            const double zmena = novy(z) ? c.po : c.po - c.pred;
            const double ulozene = ulozeneZavazky(z);
            if (c.pripad == Pripad::ZmazanyMedzitym)
                EXPECT_EQ(count(z == Zapis::Obnova ? tabulka(QStringLiteral("objednavky")) : tabulka(druhZapisu(z)),
                                QStringLiteral("tmst=") + sql::quote(klucZaznamu)),
                          0);
            else if (h == Hlasenie::Ulozeny)
                EXPECT_DOUBLE_EQ(ulozene, predtym + zmena);
            else
                EXPECT_DOUBLE_EQ(ulozene, predtym);
            if (h == Hlasenie::Ulozeny && c.po == c.pred && !novy(z) && z != Zapis::Korekcia) {
                EXPECT_EQ(col(druhZapisu(z), QStringLiteral("pozn"), klucZaznamu).toString().trimmed(), QStringLiteral("Len poznámka"));
            }

            // The check's figures are the raw rows' with the document as written.
            const double volne = ROZPOCET - cerpanieZRiadkov() - zavazkyZRiadkov();
            if (c.pripad != Pripad::ZmazanyMedzitym) {
                ASSERT_TRUE(kDispozicii.has_value()) << boxy();
                EXPECT_NEAR(*kDispozicii, h == Hlasenie::Ulozeny ? volne : volne - zmena, 0.001);
            }
            // A write that passes on an over line says the line stays over; a refusal says
            // the document was not written.
            if (h == Hlasenie::Ulozeny && volne < 0) {
                EXPECT_TRUE(textDialogu_.contains(QStringLiteral("prekročená"))) << textDialogu_.toStdString();
            }
            if (h == Hlasenie::Zamietnuty) {
                EXPECT_EQ(textDialogu_, QStringLiteral("Doklad nebol zapísaný, lebo prekračuje rozpočet položky."));
            }
            // The line's sums, refreshed, are the raw rows'.
            porovnajPracovnuSRiadkami();
            vycisti();
        }
}

// Where overdrafts only warn (the office's setting), a write that raises an over line passes
// with the warning; a line the accounting system no longer holds refuses only a write that
// adds to it.
TEST_F(OneWriteOneVerdict, AnOverdraftOnlyWarnsWhereTheOfficeSaysSoAndALineNoLongerHeldRefusesOnlyMore)
{
    const struct {
        const char *nazov;
        bool lenVarovat;
        bool nedrzany;
        double po;
        Hlasenie hlasenie;
    } pripadyLinky[] = {
        {"raises over the budget, overdrafts warn", true, false, 1500, Hlasenie::Ulozeny},
        {"line no longer held, lower", false, true, 50, Hlasenie::Ulozeny},
        {"line no longer held, note only", false, true, 100, Hlasenie::Ulozeny},
        {"line no longer held, more", false, true, 300, Hlasenie::Zamietnuty},
        {"line no longer held, more, overdrafts warn", true, true, 300, Hlasenie::Ulozeny},
    };
    for (const auto &c : pripadyLinky) {
        SCOPED_TRACE(c.nazov);
        G_NO_OVERDRAW_BLOCK = c.lenVarovat;
        ulozDoklad(QStringLiteral("platobne"), 100, 0);
        if (c.nedrzany)
            inyProcesMusi(QStringLiteral("delete from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999';\n"));
        std::optional<double> kDispozicii;
        const Hlasenie h = zapis(Zapis::Poukaz, 100, c.po, {}, &kDispozicii);
        EXPECT_EQ(text(h), text(c.hlasenie)) << boxy();
        EXPECT_DOUBLE_EQ(col(QStringLiteral("platobne"), QStringLiteral("p_dan"), klucZaznamu).toDouble(),
                         h == Hlasenie::Ulozeny ? c.po : 100.0);
        if (c.nedrzany) {
            EXPECT_TRUE(ukazalBox(QStringLiteral("Kontrola v rozpočte"), QStringLiteral("nie je v rozpočte roku"))) << boxy();
        }
        G_NO_OVERDRAW_BLOCK = false;
        vycisti();
        if (c.nedrzany) {
            ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())));
        }
    }
}

// Another workstation (a process of its own) holds the database's write lock past this
// workstation's time limit: every money write says it was not saved, and nothing of it is.
TEST_F(OneWriteOneVerdict, AWriteLockHeldByAnotherProcessPastTheTimeLimitSavesNothingAndSaysSo)
{
    for (const auto &w : zapisy) {
        SCOPED_TRACE(w.nazov);
        const Zapis z = w.zapis;
        if (z == Zapis::Obnova)
            ulozObjednavku(zmazane(), klucZaznamu, 9300, 300);
        else
            pripravDoklad(z, 100);
        const double predtym = ulozeneZavazky(z);
        const int obnovene = count(tabulka(QStringLiteral("objednavky")), QStringLiteral("tmst=") + sql::quote(klucZaznamu));

        // This workstation waits for a lock a second at most.
        const sql::ConnectionSettings povodne = limitZapisu(1);
        const qint64 mapa = mapaZapisu();
        ASSERT_GT(mapa, 0);
        QProcess drzi;
        QTemporaryFile skript;
        std::optional<double> kDispozicii;
        const Hlasenie h = zapis(z, 100, 300, [&] { drzZamok(drzi, skript); }, &kDispozicii);
        EXPECT_EQ(mapaZapisu(), mapa);
        drzi.closeWriteChannel();
        EXPECT_TRUE(drzi.waitForFinished(30000));
        nastavZapis(povodne);

        EXPECT_EQ(text(h), text(Hlasenie::Neulozeny)) << boxy();
        EXPECT_FALSE(presenter_->boxes().empty());
        EXPECT_DOUBLE_EQ(ulozeneZavazky(z), predtym);
        EXPECT_EQ(count(tabulka(QStringLiteral("objednavky")), QStringLiteral("tmst=") + sql::quote(klucZaznamu)), obnovene);
        porovnajPracovnuSRiadkami();
        vycisti();
    }
}

// An order's changed total and the history row of the change are stored together or not at
// all, while another workstation (a process of its own) takes the database's write lock: before
// the clerk's OK (held past this workstation's time limit: nothing is stored and the window says
// so), or once the check's dialog shows, after the write's commit (the change and its history
// are both stored and the window says saved).
TEST_F(OneWriteOneVerdict, AChangedTotalAndItsHistoryRowAreStoredTogetherWhileAnotherProcessHoldsTheLock)
{
    const struct {
        const char *nazov;
        bool predOk; // the lock taken before the OK, else once the check's dialog shows
        Hlasenie hlasenie;
    } pripadyZamku[] = {
        {"lock taken before the OK", true, Hlasenie::Neulozeny},
        {"lock taken once the check's dialog shows", false, Hlasenie::Ulozeny},
    };
    const QString zmeny = QStringLiteral("ObjUpravySumy") + suffix();
    for (const auto &c : pripadyZamku) {
        SCOPED_TRACE(c.nazov);
        ulozObjednavku(tabulka(QStringLiteral("objednavky")), klucZaznamu, 9300, 100);
        const sql::ConnectionSettings povodne = limitZapisu(1);
        QProcess drzi;
        QTemporaryFile skript;
        agenda_ = QStringLiteral("objednavky");
        DokladoveOkno *f = zmena(agenda_);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("JCENA1"), QStringLiteral("300.00"));
        presenter_->clear();
        if (c.predOk)
            drzZamok(drzi, skript);
        else
            presenter_->onDialog([&](gui::DialogWindow &d) {
                if (dynamic_cast<W_CERPROZP *>(&d))
                    drzZamok(drzi, skript);
            });
        f->runCommand(26624);
        const Hlasenie h = f->jeZatvoreny() ? Hlasenie::Ulozeny : Hlasenie::Neulozeny;
        zavriFormulare();
        // The window's verdict, with the other process still holding the lock.
        EXPECT_EQ(text(h), text(c.hlasenie)) << boxy();
        drzi.closeWriteChannel();
        EXPECT_TRUE(drzi.waitForFinished(30000));
        nastavZapis(povodne);

        const bool ulozene = col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), klucZaznamu).toDouble() == 300.00;
        const int historia = count(zmeny, QStringLiteral("objtmst=") + sql::quote(klucZaznamu));
        EXPECT_EQ(ulozene, h == Hlasenie::Ulozeny);
        EXPECT_EQ(historia, h == Hlasenie::Ulozeny ? 1 : 0);
        if (h == Hlasenie::Ulozeny) {
            EXPECT_FALSE(ukazalBox(QStringLiteral("Upozornenie"), QStringLiteral("Chyba pri zápise zmenenej sumy"))) << boxy();
        }
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + zmeny + QStringLiteral(" where objtmst=") + sql::quote(klucZaznamu)));
        vycisti();
    }
}

// The clerk waiting on a lock another process holds sees a wait window that says what is
// waited for, and stops the wait: the write is rolled back and said not saved.
TEST_F(OneWriteOneVerdict, AClerkWaitingOnALockSeesWhatIsWaitedForAndMayStopTheWrite)
{
    ulozDoklad(QStringLiteral("platobne"), 100, 0);
    const sql::ConnectionSettings povodne = limitZapisu(120);
    QProcess drzi;
    QTemporaryFile skript;
    // Once the wait window shows, its "Zastaviť" is clicked.
    std::optional<WaitWindowCloser> zastav;
    std::optional<double> kDispozicii;
    const Hlasenie h = zapis(Zapis::Poukaz, 100, 300,
                             [&] {
                                 drzZamok(drzi, skript);
                                 zastav.emplace(WaitWindowCloser::Tlacidlom);
                             },
                             &kDispozicii);
    ASSERT_TRUE(zastav.has_value());
    const QString caption = zastav->nadpis, riadok = zastav->riadok;
    zastav.reset();
    drzi.closeWriteChannel();
    EXPECT_TRUE(drzi.waitForFinished(30000));
    nastavZapis(povodne);
    EXPECT_EQ(caption, QStringLiteral("Čakanie na databázu"));
    EXPECT_EQ(riadok, QStringLiteral("Zápis zmeny dokladu čaká, kým iná pracovná stanica dokončí svoj zápis."));
    EXPECT_EQ(text(h), text(Hlasenie::Neulozeny)) << boxy();
    EXPECT_TRUE(ukazalBox(QStringLiteral("Zápis zastavený"), QStringLiteral("nič z neho nebolo uložené"))) << boxy();
    EXPECT_DOUBLE_EQ(col(QStringLiteral("platobne"), QStringLiteral("p_dan"), klucZaznamu).toDouble(), 100.00);
    // Nothing of the stopped write is left pending: the next save stores.
    std::optional<double> znova;
    EXPECT_EQ(text(zapis(Zapis::Poukaz, 100, 300, {}, &znova)), text(Hlasenie::Ulozeny)) << boxy();
    EXPECT_DOUBLE_EQ(col(QStringLiteral("platobne"), QStringLiteral("p_dan"), klucZaznamu).toDouble(), 300.00);
}

// A new contract, miscellaneous document or voucher brings the documents' remaining sums up
// to date before the money write: another workstation's lock held meanwhile (a real second
// process) shows the wait window over the form from that step on, closing the window (as
// the window manager's close does) stops the save, nothing is stored and one box says so.
TEST_F(OneWriteOneVerdict, EveryWaitCanBeStoppedInANewDocumentsSave)
{
    const struct {
        const char *druh;
        const char *praca;
    } pripady[] = {
        {"dod_zmluvy", "Uloženie zmluvy"},
        {"rozne", "Uloženie dokladu"},
        {"platobne", "Uloženie poukazu"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.druh);
        const QString druh = QLatin1String(p.druh);
        agenda_ = druh;
        const QString ulozene = QStringLiteral("select count(*) from ") + tabulka(druh) + QStringLiteral(" where pol='637999'");
        const int pred = value(ulozene).toInt();
        DokladoveOkno *f = openNew(druh);
        ASSERT_NE(f, nullptr);
        vyberDodavatelaARiadok(f, QStringLiteral("637999"));
        type(f, QStringLiteral("CISLO"), QStringLiteral("N-1"));
        type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("04.03.2026"));
        if (druh == u"dod_zmluvy")
            type(f, QStringLiteral("PLATNDO"), QStringLiteral("31.12.2026"));
        type(f, QStringLiteral("PREDMET"), QStringLiteral("Služby"));
        type(f, QStringLiteral("P_DAN"), QStringLiteral("300"));
        presenter_->clear();

        // The wait window, once it shows, is closed as the window manager's close (Alt+F4) does.
        WaitWindowCloser zatvarac;
        ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), zatvarac, [f] { f->runCommand(26624); }));

        EXPECT_EQ(zatvarac.riadok, QString::fromUtf8(p.praca) + QStringLiteral(" čaká, kým iná pracovná stanica dokončí svoj zápis."));
        EXPECT_EQ(zatvarac.nad, f->window()) << "the wait window stands over no window of the clerk's";
        EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
        EXPECT_FALSE(f->jeZatvoreny()) << "the form closed as if saved";
        EXPECT_EQ(value(ulozene).toInt(), pred) << "the stopped save stored the document";
        ASSERT_EQ(presenter_->boxes().size(), 1u) << boxy();
        EXPECT_TRUE(ukazalBox(QStringLiteral("Zápis zastavený"), QStringLiteral("nič z neho nebolo uložené"))) << boxy();
        zavriFormulare();
    }
}

} // namespace
