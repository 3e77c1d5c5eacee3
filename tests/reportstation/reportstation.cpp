// A workstation that prints a list report again and again, started in its own working
// folder (uziv.ini with the user, PARAMEUR.INI with the office's data source, the report
// definitions in its template folder):
//
//   reportstation <folder> <report> <count>
//
// report is "objednavky" (the register's list of orders, "Tlač") or "rozpocet" (the
// financial-control window's budget report). Each print answers one line at once:
//
//   OK <rows>                     the preview showed exactly the rows this user listed
//   WRONG <listed> | <shown>      it showed other rows (the report's first columns)
//   FAILED <boxes shown>          no preview
//
// The first line is READY <rows listed> once the window is open; the prints begin when the
// file "start" appears in the folder above.

#include "admin/Servis.h"
#include "budget/FinKontrola.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"
#include "printing/Tlac.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZostava.h"
#include "support/stored_sums.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

void line(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// The detail lines of a report, each as its first `columns` cells.
QStringList riadky(const report::Report &r, int columns)
{
    QStringList out;
    for (const report::Page &page : r.pages())
        for (const report::Band &band : page.bands)
            // A row's lines that went on on the next page are the same row.
            if (band.kind == report::BandKind::Detail && !band.continued) {
                QStringList cells;
                for (int i = 0; i < columns && i < band.cells.size(); ++i)
                    cells << band.cells.at(i).text.trimmed();
                out << cells.join(u'|');
            }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("reportstation <folder> <objednavky|rozpocet> <count>\n", stderr);
        return 2;
    }
    QDir::setCurrent(args.at(1));
    const bool rozpocet = args.at(2) == u"rozpocet";
    const int pocet = args.at(3).toInt();

    NAPLNGLOBAL();
    nastavFormaty();
    registerFieldFormats();
    registrujObrazky();
    registrujAdmin();
    registrujRozpocet();
    registrujZaklOkno();
    registrujTlac();
    // The office's sums are as the test stored them, and the station links no reconciliation:
    // the register and the budget page list them as stored.
    const SuctyAkoUlozene sucty;
    gui::testing::TestPresenter presenter;
    APP program;
    if (!program.spustenie()) {
        const std::vector<QString> boxes = presenter.captionsAndTexts();
        line(QStringLiteral("NOSTART ") + QStringList(boxes.begin(), boxes.end()).join(QStringLiteral(" | ")));
        return 3;
    }

    // What this user lists: the register's rows, or the lines of the user's budget work table.
    QStringList zoznam;
    W_ZAKL *register_ = nullptr;
    FINKONTROLA *kontrola = nullptr;
    if (rozpocet) {
        program.shell()->runCommand(SHELLOKNO::idmFinKontrola);
        QCoreApplication::processEvents();
        kontrola = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
        if (kontrola) {
            sql::Select s(*G_READ_CONNECTION, QStringLiteral("select hs, pol from ") + G_BUDGET_HELPER_TABLE);
            if (s.execute())
                for (int r = 1; r <= s.recCount(); ++r)
                    zoznam << s.row(r).value(0).toString().trimmed() + u'|' + s.row(r).value(1).toString().trimmed();
        }
    } else {
        G_SHELL->_OBJEDNÁVKY();
        register_ = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
        if (register_) {
            gui::Browse *b = register_->ZOZNAM->browser();
            for (int r = 1; r <= b->recCount(); ++r)
                zoznam << b->cellText(r, QStringLiteral("CISLO")).trimmed();
        }
    }
    if ((!register_ && !kontrola) || zoznam.isEmpty()) {
        line(QStringLiteral("NOWINDOW"));
        return 4;
    }
    line(QStringLiteral("READY ") + QString::number(zoznam.size()));
    // Every station prints at the same time: they start when the file "start" appears in the
    // office folder, after all have said READY.
    QElapsedTimer cakanie;
    cakanie.start();
    while (!QFileInfo::exists(QStringLiteral("../start")) && cakanie.elapsed() < 120000)
        QThread::msleep(5);
    QStringList ocakavane = zoznam;
    if (rozpocet)
        std::sort(ocakavane.begin(), ocakavane.end());

    for (int i = 0; i < pocet; ++i) {
        presenter.clear();
        QStringList ukazane;
        bool videne = false;
        presenter.onDialog([&](gui::DialogWindow &d) {
            if (auto *preview = dynamic_cast<report::PreviewWindow *>(&d)) {
                videne = true;
                ukazane = riadky(preview->report(), rozpocet ? 2 : 1);
            }
        });
        if (rozpocet)
            kontrola->runCommand(6784); // Tlač
        else
            register_->dispatchCommand(QStringLiteral("_TLAČ"));
        if (rozpocet)
            std::sort(ukazane.begin(), ukazane.end());
        if (!videne) {
            const std::vector<QString> boxes = presenter.captionsAndTexts();
            line(QStringLiteral("FAILED ") + QStringList(boxes.begin(), boxes.end()).join(QStringLiteral(" | ")).replace(u'\n', u' '));
        } else if (ukazane != ocakavane) {
            line(QStringLiteral("WRONG ") + ocakavane.join(u',') + QStringLiteral(" | ") + ukazane.join(u','));
        } else {
            line(QStringLiteral("OK ") + QString::number(ukazane.size()));
        }
    }
    return 0;
}
