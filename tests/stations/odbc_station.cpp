// A workstation saving orders through the ODBC driver, a process of its own (the engine
// tests start several at once), started with
// OBJEDNAVKY_ODBC_STATION=<office folder>|<year>|<station>|<orders>: it saves new orders
// through their form on the office's database and writes "SAVED <subject>" for every save
// the form reported done, "FAILED <subject> <boxes>" for every other.

#include "engines/engine_office.h"
#include "support/station.h"

#include <cstdio>

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QStringList args = QString::fromUtf8(qgetenv("OBJEDNAVKY_ODBC_STATION")).split(u'|');
        ASSERT_EQ(args.size(), 4) << "OBJEDNAVKY_ODBC_STATION=<office folder>|<year>|<station>|<orders>";
        Office o(args.at(0), args.at(1));
        ASSERT_TRUE(o.ok());
        gui::testing::TestPresenter presenter;
        ASSERT_TRUE(o.start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
        W_ZAKL *w = o.register_();
        ASSERT_NE(w, nullptr) << boxes(presenter);
        const int station = args.at(2).toInt();
        for (int i = 0; i < args.at(3).toInt(); ++i) {
            presenter.clear();
            const QString subject = QStringLiteral("S%1-%2").arg(station).arg(i);
            const QString price = QString::number(10 + i) + u'.' + QString::number(station).rightJustified(2, u'0');
            W_OBJEDNAVKY *f = o.newOrder(*w, subject, price);
            if (f && f->jeZatvoreny()) {
                std::printf("SAVED %s\n", qPrintable(subject));
            } else {
                std::printf("FAILED %s %s\n", qPrintable(subject), boxes(presenter).c_str());
                for (QMdiSubWindow *sub : G_SHELL->findChildren<QMdiSubWindow *>())
                    if (qobject_cast<W_OBJEDNAVKY *>(sub->widget()))
                        delete sub;
            }
            std::fflush(stdout);
        }
    });
}
