#pragma once

// The test fixture of an office: every test gets a fresh working folder (a temporary
// directory, also made the current directory) with the demo office's INI files and fresh
// databases built from data/schema for the current year. DemoOfficeFixture adds the demo
// office's data; others add data of their own through exec() or runScript(). Tests never
// share a folder or a database.
//
//   class BudgetTest : public OfficeFixture {};
//   TEST_F(BudgetTest, ...) {
//       exec("insert into uctovnictvo.dbo.stred values ('" + year() + "','0100','Úrad')");
//       EXPECT_EQ(count("uctovnictvo.dbo.stred"), 1);
//   }

#include "officedata.h"
#include "platform/sql/sql.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

class OfficeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What SetUp builds; a fixture class may override these.
    virtual officedata::YearNames officeNames() const;
    virtual bool withDemoData() const { return false; }

    // The working folder and paths in it.
    QString folder() const;
    QString filePath(const QString &name) const;
    // A file of the working folder written with the content, its folders made; false (and the
    // failure reported) when it cannot be written.
    bool writeFile(const QString &name, const QByteArray &content = QByteArray());

    // The year of the office ("2026") and the orders' table suffix.
    QString year() const { return names_.year; }
    QString suffix() const { return names_.suffix; }
    // The accounting database's name, as statements write it before ".dbo.".
    static QString accountingDatabase() { return QString::fromLatin1(officedata::accountingDatabaseName); }

    // A connection to the system's database with the accounting database attached; opened
    // on first use, autocommit on, closed by TearDown.
    sql::Connection &db();
    // Settings for a connection of the code under test.
    sql::ConnectionSettings connectionSettings() const;

    // A statement that must succeed (the failure is reported to the test).
    bool exec(const QString &statement);
    // Statements run by another process on the office's databases (the tsql tool, whose
    // target the test binary depends on), as the accounting system or another workstation
    // writes them with plain SQL; each ends a line with ';'. Its output, a failed statement
    // as an "ERROR: ..." line.
    QString inyProces(const QString &script) const;
    // A script with GO / ';' batches and the {YEAR} and {SUFFIX} placeholders.
    bool runScript(const QString &script);
    // The first column of the first row, invalid when there is no row or the select fails.
    QVariant value(const QString &select);
    // Rows of a table, optionally with a condition.
    int count(const QString &table, const QString &where = QString());
    // The column names of a table in their order.
    QStringList columns(const QString &table);
    // The statement that moves the rows of the condition between a year table of the office
    // and its _delete table by the columns' names, as the register's delete and restore move
    // them; `popis` names the table without its year ("objednavky", "rozne").
    QString presun(const QString &popis, const QString &ciel, const QString &zdroj, const QString &podmienka);
    // The cash desk's payment kinds, as an office keeps them in its own table.
    void paymentKinds(const QStringList &kinds);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<sql::Connection> db_;
    officedata::YearNames names_;
    QString previousDir_;
};

// The office with the demo data: users, budget, suppliers, invoices and orders.
class DemoOfficeFixture : public OfficeFixture {
protected:
    bool withDemoData() const override { return true; }
};
