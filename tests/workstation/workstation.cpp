// A workstation that saves new documents through the real forms, one after another:
//
//   workstation <office folder> <year> <table suffix> <station> <count> <kinds> [<amount>]
//
// kinds is a comma-separated list of "objednavky", "dod_zmluvy", "rozne" and "platobne",
// taken in turn. With an amount, every save is of that amount and runs the system's budget
// check; when the check's dialog shows, the workstation writes "CHECK <kind>" and waits for
// a line on its standard input before the dialog closes, so that a test can look at the
// database from another process while the clerk reads the verdict. For every save the form reported as done (it closed and the register was asked to
// show the new row) one line goes to standard output at once:
//
//   SAVED <kind> <key> <amount>
//
// and for a save that kept the form open: FAILED <kind> <boxes shown>. The amounts differ
// from station to station and from save to save, so that sums can be compared.
//
// With the kinds "pomrozpocet" the workstation only starts: it fills its budget work table
// as the start-up does, writes "HOLDING" when the fill of the budget lines is about to be
// committed and waits for a line on its standard input before that commit; then it writes
// "BUDGET OK" (or "NOBUDGET ...") and ends.
//
//   workstation <office folder> <year> <table suffix> <station> jeden novy|zmena|prevezmi <kind> <key>|- <amount> <line>
//
// makes one save of a new document, or a change of the stored document with the key, of
// that amount on the budget line that begins with <line> ("-": the change keeps its line),
// when the test says so (see jedenZapis). A change's amount "-" keeps the amount, and a
// <line> "pozn:<text>" types the text into the note instead of choosing a line. "prevezmi"
// is a change that, refused because another workstation changed the document meanwhile,
// takes the stored document into the form (the question's default) and saves once more.
// With OBJEDNAVKY_STANICA_CAKA set, once that save begins every box and dialog waits as its
// clerk would, away from the desk: "WAITS <caption or dialog>" goes out and it is answered
// only once a line comes on standard input.

#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "fieldformats/SPEC.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "platform/sql/trace.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOknoZaznam.h"
#include "support/demo_user.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTime>

#include <cstdio>
#include <memory>

namespace {

const QStringList DODAVATEL = {QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."),
                               QStringLiteral("Hlavná 45"), QStringLiteral("040 01 Košice"), QStringLiteral("P"),
                               QStringLiteral("46123457"), QStringLiteral("SK2023456789")};

void line(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

template <class FORM>
FORM *otvorenyFormular(SHELLOKNO &shell)
{
    FORM *found = nullptr;
    for (QMdiSubWindow *w : shell.findChildren<QMdiSubWindow *>())
        if (auto *f = qobject_cast<FORM *>(w->widget()); f && !f->jeZatvoreny())
            found = f;
    if (found)
        gui::testing::activate(found);
    return found;
}

void napis(gui::Window &form, const char *name, const QString &text)
{
    gui::testing::type(form[QLatin1String(name)], text);
    gui::testing::tab();
}

// The first budget line of the combo that begins with the text (the item 633006 unless
// another line is named).
void vyberRiadok(gui::Window &form, const QString &riadok = QStringLiteral("633006"))
{
    gui::testing::chooseBeginning(form[QStringLiteral("CMBROZP")], riadok);
}

// A new document of the agenda filled in as a clerk fills it: the supplier, the budget line,
// what the form asks for and the amount. The open form, nothing when none opened.
DokladoveOkno *vyplnNovy(SHELLOKNO &shell, const QString &agenda, int station, int i, const QString &suma,
                    const QString &riadok)
{
    if (agenda == u"objednavky") {
        auto *f = otvorenyFormular<W_OBJEDNAVKY>(shell);
        if (f) {
            f->PRENOSADRESY(DODAVATEL);
            vyberRiadok(*f, riadok);
            napis(*f, "PREDMET1", QStringLiteral("Tonery, stanica ") + QString::number(station));
            napis(*f, "MNOZSTVO1", QStringLiteral("1"));
            napis(*f, "MJ1", QStringLiteral("ks"));
            napis(*f, "JCENA1", suma);
        }
        return f;
    }
    if (agenda == u"dod_zmluvy") {
        auto *f = otvorenyFormular<W_DODZMLUVY>(shell);
        if (f) {
            f->PRENOSADRESY(DODAVATEL);
            vyberRiadok(*f, riadok);
            napis(*f, "CISLO", QStringLiteral("ZM-") + QString::number(station) + u'/' + QString::number(i));
            napis(*f, "DATVYSTAV", QStringLiteral("02.02.") + G_YEAR);
            napis(*f, "PLATNDO", QStringLiteral("31.12.") + G_YEAR);
            napis(*f, "PREDMET", QStringLiteral("Upratovanie"));
            napis(*f, "P_DAN", suma);
        }
        return f;
    }
    auto *f = otvorenyFormular<RoznePlatobneOkno>(shell);
    if (f) {
        f->PRENOSADRESY(DODAVATEL);
        vyberRiadok(*f, riadok);
        napis(*f, "DATVYSTAV", QStringLiteral("04.03.") + G_YEAR);
        napis(*f, "PREDMET", QStringLiteral("Poplatok"));
        napis(*f, "P_DAN", suma);
    }
    return f;
}

// The boxes and dialogs of the workstation; see OBJEDNAVKY_STANICA_CAKA above.
class PresenterStanice : public gui::testing::TestPresenter
{
public:
    bool caka = false;

protected:
    gui::Answer showBox(const gui::MessageBox &box) override
    {
        pockaj(box.caption);
        return TestPresenter::showBox(box);
    }
    int showModal(gui::DialogWindow &dialog) override
    {
        pockaj(dialog.name());
        return TestPresenter::showModal(dialog);
    }

private:
    void pockaj(const QString &co) const
    {
        if (!caka)
            return;
        line(QStringLiteral("WAITS ") + co);
        char answer[16];
        if (!std::fgets(answer, sizeof answer, stdin))
            return;
    }
};

QString boxy(const gui::testing::TestPresenter &presenter)
{
    const std::vector<QString> boxes = presenter.captionsAndTexts();
    return QStringList(boxes.begin(), boxes.end()).join(QStringLiteral(" | ")).replace(u'\n', u' ');
}

// One save at a moment the test chooses: the form is opened on a new document or on the
// stored document with the key and filled with the amount (an order in one item line)
// and, where given, the budget line; then "READY <kind>" goes out and the save waits for
// a line on standard input, so that several workstations save at once. The budget check
// runs; its dialog writes "CHECK <kind> <available>". The outcome is one line: SAVED as in
// the loop of saves, or "FAILED <kind> VETO|- <boxes shown>".
int jedenZapis(SHELLOKNO &shell, gui::Window &okno, gui::Browse &browse, PresenterStanice &presenter,
               int station, const QString &rezim, const QString &agenda, const QString &kluc, const QString &suma,
               const QString &riadok)
{
    G_AGENDA_TABLE = agenda;
    QVariant ulozene;
    std::unique_ptr<sql::Select> zoznam;
    ZaklRegister reg;
    reg.oknoRegistra = &okno;
    reg.ZOZNAM = [&browse] { return &browse; };
    reg.ZOZNAMSEL = [&zoznam] { return zoznam.get(); };
    reg.RBVYMAZANE = [] { return false; };
    reg.NASTAVVSETKYCMB = [] {};
    reg.METREFRES = [&ulozene](const QVariant &position) { ulozene = position; };
    reg.menoAgendy = [agenda] { return agenda; };

    DokladoveOkno *form = nullptr;
    if (rezim == u"zmena" || rezim == u"prevezmi") {
        // The register's list stands on the document; "Zmena" opens it as stored now.
        zoznam = std::make_unique<sql::Select>(*G_READ_CONNECTION, selectRiadku(agenda, kluc, false));
        zoznam->execute();
        browse.setSelect(zoznam.get());
        browse.addColumn(QStringLiteral("TMST"), QStringLiteral("tmst"), 24);
        browse.goTo(1);
        zaznamZmena(reg);
        form = otvorenyFormular<DokladoveOkno>(shell);
        if (form) {
            if (riadok.startsWith(QStringLiteral("pozn:")))
                napis(*form, "POZN", riadok.mid(5));
            else if (!riadok.isEmpty() && riadok != u"-")
                vyberRiadok(*form, riadok);
            if (suma != u"-" && agenda == u"objednavky") {
                napis(*form, "MNOZSTVO1", QStringLiteral("1"));
                napis(*form, "JCENA1", suma);
            } else if (suma != u"-") {
                napis(*form, "P_DAN", suma);
            }
        }
    } else {
        zaznamNovy(reg);
        form = vyplnNovy(shell, agenda, station, 0, suma, riadok);
    }
    if (!form) {
        line(QStringLiteral("FAILED ") + agenda + QStringLiteral(" - no form ") + boxy(presenter));
        return 0;
    }
    presenter.clear();
    presenter.onDialog([agenda](gui::DialogWindow &d) {
        const auto *kontrola = dynamic_cast<W_CERPROZP *>(&d);
        line(QStringLiteral("CHECK ") + agenda + u' ' +
             (kontrola ? QString::number(kontrola->KDISPOZ().toDouble(), 'f', 2) : QStringLiteral("?")));
    });
    line(QStringLiteral("READY ") + agenda);
    char answer[16];
    if (!std::fgets(answer, sizeof answer, stdin))
        return 5;
    presenter.caka = qEnvironmentVariableIsSet("OBJEDNAVKY_STANICA_CAKA");
    form->runCommand(26624);
    if (rezim == u"prevezmi" && !form->jeZatvoreny()) {
        line(QStringLiteral("REFUSED ") + agenda + u' ' + boxy(presenter));
        presenter.clear();
        form->runCommand(26624);
    }
    if (form->jeZatvoreny() && ulozene.isValid())
        line(QStringLiteral("SAVED ") + agenda + u' ' + ulozene.toString().replace(u' ', u'_') + u' ' + suma);
    else
        line(QStringLiteral("FAILED ") + agenda + (form->LZAKAZZAPISU() ? QStringLiteral(" VETO ") : QStringLiteral(" - ")) +
             boxy(presenter));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool jeden = args.size() == 11 && args.at(5) == u"jeden";
    if (args.size() != 7 && args.size() != 8 && !jeden) {
        std::fputs("workstation <office folder> <year> <suffix> <station> <count> <kinds> [<amount>]\n"
                   "workstation <office folder> <year> <suffix> <station> jeden novy|zmena|prevezmi <kind> <key>|- <amount> <line>\n",
                   stderr);
        return 2;
    }
    const QString pevnaSuma = jeden ? args.at(9) : args.size() == 8 ? args.at(7) : QString();
    const QString folder = args.at(1);
    const int station = args.at(4).toInt();
    const int pocet = jeden ? 1 : args.at(5).toInt();
    const QStringList druhy = args.at(jeden ? 7 : 6).split(u',');
    QDir::setCurrent(folder);

    NAPLNGLOBAL();
    nastavFormaty();
    registerFieldFormats();
    PRIHLASSPRAVCUVZOROVEJOBCE();
    g_dataSource = QDir(folder).filePath(QStringLiteral("objednavky.db"));
    G_ACCOUNTING_DATABASE = QStringLiteral("uctovnictvo");
    nastavRok(QDate::currentDate());
    G_YEAR = args.at(2);
    G_TABLE_SUFFIX = args.at(3);
    G_HANDLERS = {QStringLiteral("Mária Kováčová")};
    G_RECIPIENTS = {QStringLiteral("Ing. Jozef Baláž, starosta")};
    PresenterStanice presenter;
    if (!pripoj()) {
        line(QStringLiteral("NOCONNECT"));
        return 3;
    }
    SHELLOKNO shell;
    G_SHELL = &shell;
    shell.zistiStlpceObjednavok();
    // The budget lines the forms offer come from this workstation's own work table.
    G_ACCOUNTING_CONTROL = true;
    G_BUDGET_HELPER_TABLE = menoPomrozpocet(G_USER_CODE, QTime::currentTime()) + QString::number(station);
    const bool drziPomRozpocet = druhy == QStringList{QStringLiteral("pomrozpocet")};
    if (drziPomRozpocet) {
        // The first insert into the work table is the fill of the budget lines; its commit waits.
        auto stav = std::make_shared<int>(0); // 0 before the fill, 1 filled, 2 held
        sql::setStatementTrace([stav](const sql::Connection &, sql::TraceKind kind, const QString &text) {
            if (*stav == 0 && kind == sql::TraceKind::Statement
                && text.trimmed().startsWith(QStringLiteral("insert into ##"), Qt::CaseInsensitive))
                *stav = 1;
            else if (*stav == 1 && kind == sql::TraceKind::Commit) {
                *stav = 2;
                line(QStringLiteral("HOLDING"));
                char answer[16];
                if (!std::fgets(answer, sizeof answer, stdin))
                    return;
            }
        });
    }
    if (!SERVIS_VYTVOR_POMROZPOCET(false) || !AKTUALIZUJPOMROZPOCET()) {
        const std::vector<QString> boxes = presenter.captionsAndTexts();
        line(QStringLiteral("NOBUDGET ") + QStringList(boxes.begin(), boxes.end()).join(QStringLiteral(" | ")).replace(u'\n', u' '));
        return 4;
    }
    if (drziPomRozpocet) {
        sql::setStatementTrace({});
        line(QStringLiteral("BUDGET OK"));
        return 0;
    }
    G_ACCOUNTING_CONTROL = !pevnaSuma.isEmpty();
    zrusFormulare();
    // The budget check works the line's documents' sums out as the program does.
    const KontrolyNaMieste kontroly;
    registrujKontroly();
    registrujObjednavky();
    registrujDodZmluvy();
    registrujRoznePlatobne();

    auto *okno = new gui::Window(nullptr, QStringLiteral("W_ZAKL"), {200, 100}, {}, gui::Placement::TopLevel);
    auto *browse = new gui::Browse(okno);
    if (jeden) {
        const int vysledok = jedenZapis(shell, *okno, *browse, presenter, station, args.at(6), druhy.at(0), args.at(8),
                                        pevnaSuma, args.at(10));
        for (QMdiSubWindow *w : shell.findChildren<QMdiSubWindow *>())
            delete w;
        delete okno;
        zrusFormulare();
        G_SHELL = nullptr;
        return vysledok;
    }
    QString agenda;
    QVariant ulozene;
    ZaklRegister reg;
    reg.oknoRegistra = okno;
    reg.ZOZNAM = [browse] { return browse; };
    reg.ZOZNAMSEL = [] { return static_cast<sql::Select *>(nullptr); };
    reg.RBVYMAZANE = [] { return false; };
    reg.NASTAVVSETKYCMB = [] {};
    reg.METREFRES = [&ulozene](const QVariant &position) { ulozene = position; };
    reg.menoAgendy = [&agenda] { return agenda; };

    for (int i = 0; i < pocet; ++i) {
        agenda = druhy.at(i % druhy.size());
        G_AGENDA_TABLE = agenda;
        ulozene = QVariant();
        presenter.clear();
        // Whole crowns and a station's own cents: every amount tells its save apart.
        const QString suma = !pevnaSuma.isEmpty()
                                 ? pevnaSuma
                                 : QString::number(10 + i) + u'.' + QString::number(station % 100).rightJustified(2, u'0');
        if (!pevnaSuma.isEmpty())
            presenter.onDialog([agenda](gui::DialogWindow &) {
                line(QStringLiteral("CHECK ") + agenda);
                char answer[16];
                if (!std::fgets(answer, sizeof answer, stdin))
                    return;
            });
        zaznamNovy(reg);
        DokladoveOkno *form = vyplnNovy(shell, agenda, station, i, suma, QStringLiteral("633006"));
        const std::function<bool()> zatvoreny = [form] { return form->jeZatvoreny(); };
        if (!form) {
            line(QStringLiteral("FAILED ") + agenda + QStringLiteral(" no form"));
            continue;
        }
        form->runCommand(26624);
        if (zatvoreny() && ulozene.isValid()) {
            line(QStringLiteral("SAVED ") + agenda + u' ' + ulozene.toString().replace(u' ', u'_') + u' ' + suma);
        } else {
            const std::vector<QString> boxes = presenter.captionsAndTexts();
            QStringList texts(boxes.begin(), boxes.end());
            line(QStringLiteral("FAILED ") + agenda + u' ' + texts.join(QStringLiteral(" | ")).replace(u'\n', u' '));
            for (QMdiSubWindow *w : shell.findChildren<QMdiSubWindow *>())
                delete w;
        }
    }
    for (QMdiSubWindow *w : shell.findChildren<QMdiSubWindow *>())
        delete w;
    delete okno;
    zrusFormulare();
    G_SHELL = nullptr;
    return 0;
}
