#pragma once

// The demo office with the administration's hooks handed to start-up, and the means to
// start the program, to write the INI files a test needs and to add users of its own.

#include "admin/Servis.h"
#include "admin/W_Kody.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/office_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class AdminFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        registrujAdmin();
    }
    void TearDown() override
    {
        app_.reset();
        DemoOfficeFixture::TearDown();
    }

    // Starts the program on the working folder; false when start-up ended it.
    bool start()
    {
        app_ = std::make_unique<APP>();
        return app_->spustenie();
    }
    APP &app() { return *app_; }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // uziv.ini: the code in columns 1-20, the password in 21-28.
    void writeUziv(const QString &code, const QString &password)
    {
        writeFile(QStringLiteral("uziv.ini"), (LEFTJUSTIFY(code, 20) + password + QStringLiteral("\r\n")).toUtf8());
    }
    // The start-up without uziv.ini: objednavky.ini with SQL_KOD set to the code, or
    // without the key when the code is empty.
    void useObjednavkyIni(const QString &code)
    {
        ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("uziv.ini"))));
        QFile f(filePath(QStringLiteral("objednavky.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        text.remove(QRegularExpression(QStringLiteral("^SQL_KOD=[^\\r\\n]*\\r?\\n"), QRegularExpression::MultilineOption));
        if (!code.isEmpty())
            text.prepend(QStringLiteral("SQL_KOD=") + code + QStringLiteral("\n"));
        writeFile(QStringLiteral("objednavky.ini"), text.toUtf8());
    }

    // A user of the test's own, the password kept in the table's form (a null password
    // leaves HESLO NULL).
    void addUser(const QString &code, const QString &name, const QString &password, const QString &privileg = ".F.",
                 const QString &citanie = ".F.", const QString &obmedzenie = QString(), const QString &druh = QString(),
                 const QString &podmienka = QString())
    {
        exec(QStringLiteral("insert into fin_kody (KOD, MENO, HESLO, PRIVILEG, CITANIE, OBMEDZENIE, DRUH_OBMEDZENIA,"
                            " PODMIENKA, triedenie) values (")
             + sql::quote(code) + u',' + sql::quote(name) + u','
             + (password.isNull() ? QStringLiteral("NULL") : sql::quote(hesloTvar(code, password))) + u','
             + sql::quote(privileg) + u',' + sql::quote(citanie) + u',' + sql::quote(obmedzenie) + u','
             + sql::quote(druh) + u',' + sql::quote(podmienka) + QStringLiteral(",'')"));
    }

    // The dialog's answer: types the code (unless null) and the password and presses OK.
    static void answerLogin(gui::DialogWindow &d, const QString &code, const QString &password)
    {
        ASSERT_EQ(d.name(), QStringLiteral("DLGPRIHLASENIE"));
        if (!code.isNull())
            gui::testing::type(*gui::testing::find(d, QStringLiteral("KOD")), code);
        gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), password);
        gui::testing::click(*gui::testing::find(d, QStringLiteral("OK")));
    }

    static std::string boxes(const gui::testing::TestPresenter &p)
    {
        std::string all;
        for (const QString &b : p.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }

private:
    std::unique_ptr<APP> app_;
};
