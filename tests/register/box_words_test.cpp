// The boxes a clerk reads say in Slovak words what happened and what to do: the
// lock of another workstation past the time limit, and the tables of an
// accounting year not yet opened; the database's own text stands only as the
// last line, "Text databázy: ...".

#include "register_window_fixture.h"

#include "platform/sql/sql.h"
#include "support/wait_window_closer.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A box a clerk reads says what happened in Slovak words; a code or the
// database's own text stands only as its last line, "Text databázy: ...".
::testing::AssertionResult vSlovach(const QString &text) {
  static const QRegularExpression kod(QStringLiteral(
      "\\[[0-9A-Z]{5}\\]|Invalid object name|database is locked"));
  const QStringList riadky = text.split(u'\n');
  for (qsizetype i = 0; i + 1 < riadky.size(); ++i)
    if (kod.match(riadky.at(i)).hasMatch())
      return ::testing::AssertionFailure()
             << "a code above the last line: " << text.toStdString();
  if (kod.match(riadky.constLast()).hasMatch() &&
      !riadky.constLast().startsWith(QStringLiteral("Text databázy: ")))
    return ::testing::AssertionFailure()
           << "the database's text not as \"Text databázy:\": "
           << text.toStdString();
  return ::testing::AssertionSuccess();
}

namespace gt = gui::testing;

class BoxWords : public RegisterWindowFixture {};

TEST_F(BoxWords, ABoxSaysWhatHappenedInWords) {
  // The lock: the refresh held past this workstation's time limit of two
  // seconds.
  {
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    const QString o = QStringLiteral("objednavky") + suffix();
    sql::ConnectionSettings kratko = G_WRITE_CONNECTION->settings();
    kratko.statementTimeoutSeconds = 2;
    ASSERT_TRUE(G_WRITE_CONNECTION->connect(kratko));
    ASSERT_TRUE(G_WRITE_CONNECTION->setAutoCommit(false));
    exec(QStringLiteral("update ") + o +
         QStringLiteral(" set uhrfakt=0 where cislo=3"));
    presenter_->clear();
    WaitWindowCloser pozorovatel(WaitWindowCloser::Nechat);
    ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), pozorovatel, [&] {
      gt::click((*w)[QStringLiteral("BTNOBNOVIT")]);
    }));
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].caption,
              QStringLiteral("Databáza je obsadená"));
    EXPECT_TRUE(vSlovach(presenter_->boxes()[0].text));
  }
}

// A year whose accounting tables the accounting system has not made yet: the
// box names them and says that the accounting year must be opened first.
TEST_F(BoxWords, ABoxSaysWhatHappenedInWordsOfTheMissingYearTables) {
  sKontrolou();
  const QString dc = QStringLiteral("trans_dc") + year();
  exec(QStringLiteral("drop table ") + accountingDatabase() +
       QStringLiteral(".dbo.") + dc);
  presenter_->clear();
  if (start(QStringLiteral("SPRAVCA")))
    open();
  QCoreApplication::processEvents();
  bool pomenovane = false;
  for (const auto &b : presenter_->boxes()) {
    EXPECT_TRUE(vSlovach(b.text)) << b.caption.toStdString();
    pomenovane = pomenovane ||
                 (b.text.contains(dc) &&
                  b.text.contains(QStringLiteral("Účtovný rok ") + year() +
                                  QStringLiteral(" treba najprv otvoriť")));
  }
  EXPECT_TRUE(pomenovane) << boxes();
}

} // namespace
