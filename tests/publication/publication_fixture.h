#pragma once

// The office as a workstation of the user NOVAK opens it to publish: the user by login and
// by code, the office's name and its login at the publication service.

#include "support/workstation_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

class PublicationFixture : public WorkstationFixture {
protected:
    void prepareGlobals() override
    {
        G_USER_CODE = QStringLiteral("NOVAK");
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_PUBLICATION_LOGIN = QStringLiteral("obec");
        G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
    }
    void TearDown() override
    {
        g_objednavkyIni.remove(QStringLiteral("PRILOHY"));
        g_objednavkyIni.remove(QStringLiteral("DMS"));
        WorkstationFixture::TearDown();
    }

    // The folders the workstation's INI names for the files it sends, in the working folder:
    // the attachments "prilohy" (PRILOHY) with a scan, and the archive "archiv" (DMS) with a
    // document; beside them a folder of other files "ine", a folder "PRILOHY" whose name
    // differs only in case, key files inside "prilohy", and links from it to a file outside,
    // to the INI and to the database, and into it from "ine". The files none of them may send
    // are odmietnute().
    void priecinkyStanice()
    {
        for (const char *name : {"prilohy", "archiv", "ine", "PRILOHY"})
            ASSERT_TRUE(QDir(folder()).mkpath(QString::fromLatin1(name)));
        g_objednavkyIni.insert(QStringLiteral("PRILOHY"), filePath(QStringLiteral("prilohy")));
        g_objednavkyIni.insert(QStringLiteral("DMS"), filePath(QStringLiteral("archiv")));
        for (const char *name : {"prilohy/sken.pdf", "archiv/zmluva.pdf", "ine/cudzi.pdf", "PRILOHY/vedla.pdf",
                                 "prilohy/aktualizacia.pub", "prilohy/kluc.pem"})
            ASSERT_TRUE(writeFile(QString::fromLatin1(name), "%PDF-1.4"));
        for (const auto &[target, link] : {std::pair{"ine/cudzi.pdf", "prilohy/odkaz.pdf"},
                                           std::pair{"objednavky.ini", "prilohy/nastavenia.pdf"},
                                           std::pair{"objednavky.db", "prilohy/databaza.pdf"},
                                           std::pair{"prilohy", "ine/prilohy"}})
            ASSERT_TRUE(QFile::link(filePath(QString::fromLatin1(target)), filePath(QString::fromLatin1(link))));
    }
    static QStringList odmietnute()
    {
        return {
            QStringLiteral("objednavky.ini"),           // the workstation's INI
            QStringLiteral("prilohy/nastavenia.pdf"),   // a link to it from inside the attachment folder
            QStringLiteral("prilohy/aktualizacia.pub"), // key files, even inside it
            QStringLiteral("prilohy/kluc.pem"),
            QStringLiteral("objednavky.db"), // the office's database
            QStringLiteral("objednavky.db-wal"),
            QStringLiteral("prilohy/databaza.pdf"),
            QStringLiteral("ine/cudzi.pdf"),            // outside every named folder
            QStringLiteral("prilohy/odkaz.pdf"),        // a link out of one
            QStringLiteral("prilohy/../ine/cudzi.pdf"), // a way out of one
            QStringLiteral("PRILOHY/vedla.pdf"),        // a folder whose name differs only in case
        };
    }
};
