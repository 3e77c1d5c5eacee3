// The retired copies of the register window's publish and workflow commands: nothing
// calls them, and each still does its work on the current row.

#include "register/register_window_fixture.h"

#include "platform/services/loopback_server.h"
#include "publication/ObehDokladov.h"
#include "publication/Zverejnenie.h"
#include "support/named_servers.h"

#include <QDate>

// Opens the register window, takes the key of its current row and calls the old command functions
// directly with that window. Both publishing copies run against a loopback server, and their
// effect is read from the order's row; the workflow copy is recognised by the box it shows.
TEST_F(RegisterWindowFixture, TheRetiredPublicationAndWorkflowCopiesWorkOnTheCurrentRow)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    const QString tmst = w->ZOZNAM->TMST().toString();
    LoopbackServer server({{200, R"({"ok":true,"identifier":321})"}});
    // The publication goes only to a host and port listed in SLUZBY_SERVERY, so the server's port
    // is added first.
    NamedTestServers::pridaj(QStringLiteral("SLUZBY_SERVERY"), server.port());
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (auto copy : {&XXX20210920_BTNZVEREJNIT, &XXX20210303_BTNZVEREJNIT}) {
        // The old date is put back before each copy, so the second cannot pass on the date the
        // first one wrote.
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set datzverej='03.02.2021' where tmst=")
             + sql::quote(tmst));
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        presenter_->answer(gui::Answer::Yes);
        copy(*w);
        EXPECT_EQ(value(QStringLiteral("select datzverej from objednavky") + suffix() + QStringLiteral(" where tmst=")
                        + sql::quote(tmst))
                      .toString()
                      .trimmed(),
                  today);
        EXPECT_EQ(value(QStringLiteral("select idzverejnene from objednavky") + suffix() + QStringLiteral(" where tmst=")
                        + sql::quote(tmst))
                      .toInt(),
                  321);
    }
    EXPECT_EQ(server.received().size(), 2);

    presenter_->clear();
    XXX20211108_BTNOBEHDOKLADOV(*w);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Obeh dokladov nie je zapnutý"));
}
