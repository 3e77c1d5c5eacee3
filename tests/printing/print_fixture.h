#pragma once

// The demo office with both connections and the shell open, the print engines handed to
// the shell, a test presenter, templates under a template folder of the test's own and
// the scratch folder c:\tlac on the test's drive c:. Documents "shown" are recorded
// instead of being opened on the desktop.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/testing.h"
#include "platform/office/office.h"
#include "platform/office/zip_archive.h"
#include "platform/os/paths.h"
#include "platform/sql/sql.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "support/office_fixture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// Records the documents the desktop was asked to open.
class OTVORENE : public QObject
{
    Q_OBJECT
public:
    QStringList files;
public Q_SLOTS:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};

class PrintFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        NAPLNGLOBAL();
        os::clearDriveRoots();
        os::setDriveRoot(u'c', filePath(QStringLiteral("drive_c")));
        QDir().mkpath(filePath(QStringLiteral("drive_c/vzory/Objed")));
        QDir().mkpath(filePath(QStringLiteral("drive_c/tlac")));
        for (const QString &name : QDir(QStringLiteral(OBJEDNAVKY_SOURCE_DIR "/data/templates/Objed")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(OBJEDNAVKY_SOURCE_DIR "/data/templates/Objed/") + name,
                        filePath(QStringLiteral("drive_c/vzory/Objed/")) + name);
        G_DATA_SOURCE = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        NASTAVROK(QDate::currentDate());
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_LOGGED_USER = QStringLiteral("SPRAVCA");
        G_USER_CODE = QStringLiteral("SPRAVCA");
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_APP_TITLE = G_OFFICE_NAME + QString::fromUtf8(APP_NAZOV);
        G_ADDRESS_BOOK = true;
        G_PRINT_THROUGH_SQL = true;
        G_TEMPLATE_DIR = QStringLiteral("c:\\vzory");
        G_DOCUMENT_CIRCULATION = QStringLiteral("NIE");
        G_PRINT_DEPARTMENT = QStringLiteral("Ekonomické oddelenie");
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
        ROZSIRENIA() = SHELLROZSIRENIA();
        REGISTRUJTLAC();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ROZSIRENIA() = SHELLROZSIRENIA();
        presenter_.reset();
        shell_.reset();
        NAPLNGLOBAL();
        os::clearDriveRoots();
        DemoOfficeFixture::TearDown();
    }

    // The order's key by its number.
    QString tmst(int cislo)
    {
        return value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=")
                     + QString::number(cislo))
            .toString();
    }

    // The work table's one row, column by column, as the read connection returns it.
    QVariantMap pracovnyRiadok()
    {
        QVariantMap out;
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + TLACTABULKA());
        if (!s.execute() || s.recCount() != 1)
            return out;
        for (int i = 1; i <= s.fieldCount(); ++i)
            out.insert(s.fieldName(i), s.value(i));
        return out;
    }
    int pracovnePocet()
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + TLACTABULKA());
        return s.execute() ? s.recCount() : -1;
    }
    QStringList pracovneStlpce()
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + TLACTABULKA());
        QStringList out;
        if (s.execute())
            for (int i = 1; i <= s.fieldCount(); ++i)
                out << s.fieldName(i);
        return out;
    }

    // The text of a .docx's body: the runs' texts, paragraphs on lines of their own.
    static QString docxText(const QString &path)
    {
        QList<office::ZipEntry> entries;
        if (!office::readZip(path, &entries))
            return QStringLiteral("<unreadable>");
        const office::ZipEntry *doc = office::findEntry(entries, QStringLiteral("word/document.xml"));
        if (!doc)
            return QStringLiteral("<no body>");
        QString xml = QString::fromUtf8(doc->data);
        xml.replace(QStringLiteral("</w:p>"), QStringLiteral("\n"));
        xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        return xml.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }

    QStringList boxes() const
    {
        QStringList out;
        for (const QString &b : presenter_->captionsAndTexts())
            out << b;
        return out;
    }

    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    OTVORENE shown_;
};
