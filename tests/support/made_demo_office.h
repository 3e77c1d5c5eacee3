#pragma once

// The demo office exactly as make-demo creates it, in a fresh working folder made the current
// directory (its drive c: a folder in it), with everything registered that the program
// registers before its start. The registries and the process-wide values are put back
// afterwards; the implementations the program puts in place stay, as they do in the program. A fixture that starts the program (APP) ends it in its own TearDown before it
// calls this one's.

#include "app/Registracia.h"
#include "budget/FinKontrola.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "documents/W_DodZmluvy.h"
#include "officedata.h"
#include "orders/W_Objednavky.h"
#include "platform/os/paths.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoZaznam.h"

#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class MadeDemoOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        names_ = officedata::YearNames::forYear(officedata::YearNames::currentYear());
        QString error;
        ASSERT_TRUE(officedata::createDemoOffice(dir_.path(), names_, &error)) << error.toStdString();
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        os::clearDriveRoots();
        os::setDriveRoot(u'c', QDir(dir_.path()).filePath(QStringLiteral("drive_c")));
        savedExtensions_ = rozsirenia();
        registrujSubsystemy();
    }
    void TearDown() override
    {
        zrusFormulare();
        obnovKontroluRozpoctu(QStringLiteral("objednavky"));
        obnovKontroluRozpoctu(QStringLiteral("dod_zmluvy"));
        rozsirenia() = savedExtensions_;
        NAPLNGLOBAL();
        os::clearDriveRoots();
        QDir::setCurrent(previous_);
    }

    QTemporaryDir dir_;
    officedata::YearNames names_;

private:
    QString previous_;
    ShellRozsirenia savedExtensions_;
};
