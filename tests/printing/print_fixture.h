#pragma once

// The demo office as a workstation opens it (support/workstation_fixture.h), the print
// engines handed to the shell, templates under a template folder of the test's own and
// the scratch folder c:\tlac on the test's drive c:. Documents "shown" are recorded
// instead of being opened on the desktop.

#include "core/UTILITY.h"
#include "platform/office/office.h"
#include "platform/office/zip_archive.h"
#include "platform/os/paths.h"
#include "platform/rt/crypt.h"
#include "platform/sql/sql.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "support/docx_text.h"
#include "support/workstation_fixture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include "support/test_paths.h"

// Records the documents the desktop was asked to open.
class OTVORENE : public QObject
{
    Q_OBJECT
public:
    QStringList files;
public Q_SLOTS:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};

// The shipped order templates copied into a template folder of a test's own.
inline void kopirujVzoryObjednavok(const QString &to)
{
    const QString from = (testpaths::sourceDir() + QStringLiteral("/data/templates/Objed/"));
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + name, QDir(to).filePath(name));
}

class PrintFixture : public WorkstationFixture {
protected:
    void prepareGlobals() override
    {
        os::clearDriveRoots();
        os::setDriveRoot(u'c', filePath(QStringLiteral("drive_c")));
        kopirujVzoryObjednavok(filePath(QStringLiteral("drive_c/vzory/Objed")));
        QDir().mkpath(filePath(QStringLiteral("drive_c/tlac")));
        G_LOGGED_USER = QStringLiteral("SPRAVCA");
        G_USER_CODE = QStringLiteral("SPRAVCA");
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_APP_TITLE = G_OFFICE_NAME + QString::fromUtf8(appNazov);
        G_ADDRESS_BOOK = true;
        G_PRINT_THROUGH_SQL = true;
        G_TEMPLATE_DIR = QStringLiteral("c:\\vzory");
        G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
        G_PRINT_DEPARTMENT = QStringLiteral("Ekonomické oddelenie");
    }
    void SetUp() override
    {
        WorkstationFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_SHELL->zistiStlpceObjednavok();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
        rozsirenia() = ShellRozsirenia();
        registrujTlac();
        // The archive's database login as an office keeps it: the password scrambled under the
        // workstation's key of the stored passwords.
        const QString kluc = QStringLiteral("Kluc uradu");
        g_objednavkyIni.insert(QStringLiteral("KLUC_HESIEL"), kluc);
        // This workstation is the one the administrator asked to move the older forms to seals.
        g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('DMS_LOGIN', 'qj')"));
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('DMS_HESLO', ")
             + sql::quote(rt::crypt(QStringLiteral("Db-Heslo-9"), kluc)) + u')');
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        rozsirenia() = ShellRozsirenia();
        g_objednavkyIni.remove(QStringLiteral("KLUC_HESIEL"));
        g_objednavkyIni.remove(QStringLiteral("PRESUN_STARYCH_HESIEL"));
        WorkstationFixture::TearDown();
        os::clearDriveRoots();
    }

    // The work table's one row, column by column, as the read connection returns it.
    QVariantMap pracovnyRiadok()
    {
        QVariantMap out;
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
        if (!s.execute() || s.recCount() != 1)
            return out;
        for (int i = 1; i <= s.fieldCount(); ++i)
            out.insert(s.fieldName(i), s.value(i));
        return out;
    }
    int pracovnePocet()
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
        return s.execute() ? s.recCount() : -1;
    }
    QStringList pracovneStlpce()
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
        QStringList out;
        if (s.execute())
            for (int i = 1; i <= s.fieldCount(); ++i)
                out << s.fieldName(i);
        return out;
    }

    QStringList boxes() const
    {
        QStringList out;
        for (const QString &b : presenter_->captionsAndTexts())
            out << b;
        return out;
    }

    OTVORENE shown_;
};
