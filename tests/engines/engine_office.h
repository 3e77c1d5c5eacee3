#pragma once

// The demo office of the engine tests, in a folder of its own whose settings name the
// embedded engine or the ODBC driver manager (the SQLite ODBC driver with the program's
// T-SQL rewriting in front of it), and the program started in it; shared by the tests and
// their workstation processes (tests/stations/odbc-station).

#include "app/Registracia.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "officedata.h"
#include "support/office_cache.h"
#include "orders/W_Objednavky.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZaznam.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const QString ODBC = QStringLiteral("odbc_tsql");
inline const QString EMBEDDED = QStringLiteral("sqlite");

inline const QStringList DODAVATEL = {QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."),
                                      QStringLiteral("Hlavná 45"), QStringLiteral("040 01 Košice"), QStringLiteral("P"),
                                      QStringLiteral("46123457"), QStringLiteral("SK2023456789")};

// A demo office in a folder of its own whose settings name the engine's data source, and
// the program started in it.
class Office {
public:
    explicit Office(const QString &engine) : engine_(engine)
    {
        names_ = officedata::YearNames::forYear(officedata::YearNames::currentYear());
        QString error;
        ok_ = dir_.isValid() && officedata::copyIniFiles(dir_.path(), &error)
            && officedata::copyTemplates(dir_.path(), &error);
        officedata::BuildOptions options;
        options.names = names_;
        options.demoData = true;
        ok_ = ok_ && officecache::buildDatabases(dir_.path(), options, &error);
        EXPECT_TRUE(ok_) << error.toStdString();
        if (ok_ && engine == ODBC)
            ok_ = pointAtOdbc(dir_.path());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    // A workstation of the office in `office`: a folder of its own with the INI files (its
    // own uziv.ini), whose data source is the office's database through the ODBC driver.
    Office(const QString &office, const QString &year) : engine_(ODBC)
    {
        names_ = officedata::YearNames::forYear(year.toInt());
        QString error;
        ok_ = dir_.isValid() && officedata::copyIniFiles(dir_.path(), &error) && pointAtOdbc(office);
        EXPECT_TRUE(ok_) << error.toStdString();
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~Office()
    {
        for (QMdiSubWindow *w : G_SHELL ? G_SHELL->findChildren<QMdiSubWindow *>() : QList<QMdiSubWindow *>())
            delete w;
        app_.reset();
        zrusFormulare();
        NAPLNGLOBAL();
        db_.reset();
        QDir::setCurrent(previous_);
    }

    bool ok() const { return ok_; }
    QString folder() const { return dir_.path(); }
    QString year() const { return names_.year; }
    QString orders() const { return QStringLiteral("objednavky") + names_.suffix; }
    QString acc(const QString &table) const
    {
        return QLatin1String(officedata::accountingDatabaseName) + QStringLiteral(".dbo.") + table;
    }

    // The test's own connection, on the embedded engine whatever the program uses.
    sql::Connection &db()
    {
        if (!db_) {
            db_ = std::make_unique<sql::Connection>(officedata::systemSettings(dir_.path()));
            EXPECT_TRUE(db_->connect()) << db_->lastError().text().toStdString();
        }
        return *db_;
    }
    bool exec(const QString &statement)
    {
        sql::Statement s(db(), statement);
        const bool done = s.execute();
        EXPECT_TRUE(done) << s.errorInfo().text().toStdString() << "\nin: " << statement.toStdString();
        return done;
    }

    // The program started as the user of the demo office (password: the code in lower case).
    bool start(const QString &user)
    {
        QFile ini(QDir(dir_.path()).filePath(QStringLiteral("uziv.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ini.write((user.leftJustified(20, u' ') + user.toLower()).toUtf8() + "\r\n");
        ini.close();
        registrujSubsystemy();
        app_ = std::make_unique<APP>();
        if (!app_->spustenie())
            return false;
        // The program really runs on the engine of the case.
        EXPECT_EQ(G_READ_CONNECTION->engineName(), engine_ == ODBC ? QStringLiteral("odbc") : EMBEDDED);
        return true;
    }

    // The register of orders opened through the shell's menu command.
    W_ZAKL *register_()
    {
        G_SHELL->_OBJEDNÁVKY();
        return dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
    }

    // A new order typed into its form, opened by the register's button, and saved.
    // Returns the form (nullptr when none opened).
    W_OBJEDNAVKY *newOrder(W_ZAKL &w, const QString &subject, const QString &price = QStringLiteral("12.34"))
    {
        w.dispatch(QStringLiteral("BTNNOVY"));
        QCoreApplication::processEvents();
        QMdiSubWindow *sub = G_SHELL->mdiArea()->activeSubWindow();
        auto *f = sub ? qobject_cast<W_OBJEDNAVKY *>(sub->widget()) : nullptr;
        if (!f)
            return nullptr;
        gui::testing::activate(f);
        f->PRENOSADRESY(DODAVATEL);
        gui::testing::chooseBeginning((*f)[QStringLiteral("CMBROZP")], QStringLiteral("633006"));
        const auto type = [f](const char *name, const QString &value) {
            gui::testing::type((*f)[QLatin1String(name)], value);
            gui::testing::tab();
        };
        type("PREDMET1", subject);
        type("MNOZSTVO1", QStringLiteral("2.5"));
        type("MJ1", QStringLiteral("bal."));
        type("JCENA1", price);
        type("PREDMET2", QStringLiteral("Mydlo „Ľalia“ – 0,5 l"));
        type("MNOZSTVO2", QStringLiteral("3"));
        type("MJ2", QStringLiteral("ks"));
        type("JCENA2", QStringLiteral("0.99"));
        type("POZN", QStringLiteral("Dodať do podateľne, p. O'Neil"));
        f->runCommand(26624);
        return f;
    }

private:
    // PARAMEUR.INI's data source: the SQLite ODBC driver on the office's database, loading
    // the program's extension.
    bool pointAtOdbc(const QString &office)
    {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QString ini = QString::fromUtf8(f.readAll());
        f.close();
        const QString dsn = QStringLiteral("DSN=DRIVER=SQLite3;Database=")
            + QDir(office).filePath(QLatin1String(officedata::systemDatabaseFile))
            + QStringLiteral(";Timeout=15000;LoadExt=") + testpaths::binaryDir()
            + QStringLiteral("/tools/sqlite_odbc_ext/objednavky_sqlite_ext.so");
        const qsizetype at = ini.indexOf(QStringLiteral("DSN="));
        if (at < 0)
            return false;
        ini.replace(at, ini.indexOf(u'\n', at) - at, dsn);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(ini.toUtf8());
        return true;
    }

    QString engine_;
    QTemporaryDir dir_;
    officedata::YearNames names_;
    bool ok_ = false;
    QString previous_;
    std::unique_ptr<sql::Connection> db_;
    std::unique_ptr<APP> app_;
};

inline std::string boxes(const gui::testing::TestPresenter &p)
{
    std::string all;
    for (const QString &b : p.captionsAndTexts())
        all += b.toStdString() + "\n";
    return all;
}
