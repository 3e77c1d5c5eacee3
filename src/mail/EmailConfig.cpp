/*
 * Keeps the mail settings row of table EmailConfig and a process-wide copy of it, and runs the
 * mail client's SQL. Start-up fills the copy with empty items; GETEMAILCONFIG then replaces it
 * with the row, opening the two passwords on the way and sealing older forms in the table
 * afterwards. Statements go out through EMAILSQLSEL for reading and EMAILSTMTEXEC for writing. A
 * write stays pending until the caller ends it with EMAILCOMMIT or EMAILROLLBACK, so each path
 * that writes must reach one of them.
 */
#include "mail/EmailConfig.h"

#include "core/Funkcie.h"
#include "core/KlucHesiel.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "mail/Container.h"
#include "mail/EmailStore.h"
#include "platform/gui/presenter.h"
#include "platform/net/dialer.h"
#include "platform/rt/seal.h"
#include "platform/sql/sql.h"

namespace {

// Must match the last number of MailSettingItem and the number of values GETEMAILCONFIG puts in
// its list, because items are found by position alone.
constexpr int settingsCount = 14;

sql::Connection *writeConnection()
{
    // Without a connection of its own, mail writes on the program's general one, and then
    // EMAILCOMMIT and EMAILROLLBACK end whatever else is pending there too.
    return G_MAIL_WRITE_CONNECTION ? G_MAIL_WRITE_CONNECTION : G_WRITE_CONNECTION;
}

sql::Connection *readConnection()
{
    return G_MAIL_READ_CONNECTION ? G_MAIL_READ_CONNECTION : G_READ_CONNECTION;
}

void monitor(const QString &statement)
{
    // The box only shows the statement: its answer is dropped, and the caller goes on the same way
    // for Yes and No.
    if (G_SQL_MONITOR)
        gui::messageBox(statement, QStringLiteral("Monitor"), gui::Icon::Question, gui::Buttons::YesNo,
                        gui::Answer::Yes);
}

// The password of the default row: the setting EMAIL_HESLO. The program knows no password
// of its own: without the setting the row has none, as the office's new database has, and
// the user fills it in with the other mail settings.
QString defaultPassword()
{
    return nastavenie(QStringLiteral("EMAIL_HESLO"));
}

} // namespace

QVariant mailSetting(int item)
{
    // Items count from 1 and the list from 0: mailPassword is 6 and reads at(5). Item 0, or one
    // past the end of a list not yet filled, gives an invalid QVariant, which converts to an empty
    // text, false or 0.
    return item >= 1 && item <= G_MAIL_SETTINGS.size() ? G_MAIL_SETTINGS.at(item - 1) : QVariant();
}

CONTAINER *mailWindows()
{
    // The shared pointer keeps ownership; a caller must not delete the result or hold it after the
    // global is reset.
    return G_MAIL_WINDOWS.get();
}

MYSTORAGE *mailAttachmentStore()
{
    return G_MAIL_ATTACHMENT_STORE.get();
}

net::Dialer *mailDialer()
{
    return G_MAIL_DIALER.get();
}

QString emailKluc()
{
    return klucHesiel(QStringLiteral("KLUC_EMAIL"));
}

namespace {

QString miestoHesla(const QString &column)
{
    // The place a password is sealed for. Upper-casing makes the spellings agree: the settings
    // dialog passes "SmtpPasswd" and GETEMAILCONFIG "SMTPPASSWD", and both give
    // "EmailConfig.SMTPPASSWD". With two different places, what one sealed the other could not
    // open.
    return QStringLiteral("EmailConfig.") + column.trimmed().toUpper();
}

// The seals, older and current, of the settings row's passwords: a key they refuse is not
// the office's.
QStringList starsiePecatePosty()
{
    QStringList pecate;
    sql::Connection *connection = readConnection();
    // No connection or a failed read gives an empty list without a message, so callers cannot tell
    // it from a row that holds no seals.
    if (!connection)
        return pecate;
    sql::Select select(*connection, QStringLiteral("select PASSWORD, SMTPPASSWD from EmailConfig"));
    if (!select.execute())
        return pecate;
    // Select columns count from 1: 1 is PASSWORD, 2 is SMTPPASSWD. Plain or empty values are left
    // out, as they say nothing about the key.
    for (bool riadok = select.first(); riadok; riadok = select.next())
        for (int i = 1; i <= 2; ++i)
            if (rt::isOlderSeal(select.value(i).toString()) || rt::isSealed(select.value(i).toString()))
                pecate << select.value(i).toString();
    return pecate;
}

} // namespace

QString emailChybaKluca()
{
    // A missing key is reported first; only an existing key is worth comparing with the seals in
    // the table.
    if (emailKluc().isEmpty())
        return chybaKlucaHesiel(QStringLiteral("KLUC_EMAIL"), QStringLiteral("heslo pošty"));
    return chybaKlucaUradu(QStringLiteral("KLUC_EMAIL"), starsiePecatePosty());
}

QString emailStarsiTvar(const QString &column)
{
    // Reads directly and not through EMAILSQLSEL, so a failure shows no message and just gives an
    // empty text. The column goes into the statement unquoted and must be a column name from the
    // code, not typed text.
    const std::unique_ptr<sql::Select> select = readConnection() ? std::make_unique<sql::Select>(
                                                    *readConnection(), QStringLiteral("select %1 from EmailConfig").arg(column))
                                                                 : nullptr;
    if (!select || !select->execute() || !select->first())
        return {};
    return odmietnutyStarsiTvar(QStringLiteral("KLUC_EMAIL"), QStringLiteral("pošty ") + column, select->value(1).toString());
}

QString emailZasifruj(const QString &column, const QString &password)
{
    // The seals are read from the table again at each call, so the key is checked against what the
    // office stores now.
    return zapecatHeslo(QStringLiteral("KLUC_EMAIL"), miestoHesla(column), password, starsiePecatePosty());
}

QString emailOdsifruj(const QString &column, const QString &stored, const QStringList &olderSeals)
{
    return otvorHeslo(QStringLiteral("KLUC_EMAIL"), miestoHesla(column), stored, olderSeals);
}

bool emailSirokeHesla()
{
    // An older office keeps the passwords in char(20), too narrow for a sealed one.
    const std::unique_ptr<sql::Select> select = EMAILSQLSEL(QStringLiteral("SELECT PASSWORD, SMTPPASSWD FROM EmailConfig"));
    if (!select)
        return false;
    // One narrow column is enough to widen both; the select is closed before the table it reads is
    // altered.
    const bool uzke = select->fieldLength(QStringLiteral("PASSWORD")) < sirkaHesla
                      || select->fieldLength(QStringLiteral("SMTPPASSWD")) < sirkaHesla;
    select->close();
    if (!uzke)
        return true;
    for (const char *column : {"PASSWORD", "SMTPPASSWD"})
        if (!EMAILSTMTEXEC(QStringLiteral("alter table EmailConfig alter column %1 varchar(%2) NOT NULL")
                               .arg(QLatin1String(column))
                               .arg(sirkaHesla))) {
            // Both columns are widened under one commit, so a failure at the second takes back the
            // first as well.
            EMAILROLLBACK();
            return false;
        }
    return EMAILCOMMIT();
}

namespace {

// Seals the passwords of an older form once they are read, both at once (the move of the
// office to seals): only the form read is replaced, so a password another workstation stored
// meanwhile stays. A workstation whose key is not the office's writes nothing; a table that
// cannot be widened or written keeps the older form.
void zapecatHeslaPosty(const QString &pop, const QString &smtp, const QStringList &olderSeals)
{
    // The order here, PASSWORD then SMTPPASSWD, must be the same as in stlpce below: the results
    // are matched by index only.
    const QList<std::pair<QString, QString>> hesla{{miestoHesla(QStringLiteral("PASSWORD")), pop},
                                                   {miestoHesla(QStringLiteral("SMTPPASSWD")), smtp}};
    QString oznam;
    const QStringList sealed = prepecatHesla(QStringLiteral("KLUC_EMAIL"), hesla, olderSeals, &oznam);
    if (!oznam.isEmpty())
        OZT(QStringLiteral("Upozornenie"), oznam);
    // An empty entry means there is nothing to replace in that column. The table is widened only
    // when at least one new seal has to be stored.
    if ((sealed.at(0).isEmpty() && sealed.at(1).isEmpty()) || !emailSirokeHesla())
        return;
    const std::pair<const char *, QString> stlpce[] = {{"PASSWORD", pop}, {"SMTPPASSWD", smtp}};
    // Each column has its own update and its own commit, so a failure at one does not undo the
    // other. It is not shown to the user, since the older form stays in place.
    for (int i = 0; i < 2; ++i) {
        if (sealed.at(i).isEmpty())
            continue;
        const QString column = QLatin1String(stlpce[i].first);
        // The old value in the condition is what protects a newer password: if another workstation
        // has changed PASSWORD since it was read, the condition matches no row and the update
        // changes nothing.
        const QString update = QStringLiteral("update EmailConfig set %1=").arg(column) + sql::quote(sealed.at(i))
                               + QStringLiteral(" where %1=").arg(column) + sql::quote(stlpce[i].second);
        if (!EMAILSTMTEXEC(update, false))
            EMAILROLLBACK();
        else
            EMAILCOMMIT();
    }
}

} // namespace

void EMAILSETUSERINFO()
{
    G_MAIL_SETTINGS = QVariantList();
    for (int i = 0; i < settingsCount; ++i)
        G_MAIL_SETTINGS.append(QVariant());
}

void EMAILINITIALISEAPPLICATION() {}

void emailStartup()
{
    EMAILINITIALISEAPPLICATION();
    EMAILSETUSERINFO();
    G_MAIL_WINDOWS = std::make_shared<CONTAINER>();
    G_MAIL_ATTACHMENT_STORE = std::make_shared<MYSTORAGE>();
    // The lambda captures nothing and hands the dialer on as a pointer, since emailNotify also
    // accepts null.
    G_MAIL_DIALER =
        std::make_shared<net::Dialer>([](int code, net::Dialer &dialer) { return emailNotify(code, &dialer); });
}

bool emailNotify(int code, net::Dialer *dialer)
{
    switch (code) {
    case 1: {
        // With no dialer, or one without a description, a general text is shown so that the box is
        // not blank.
        QString text = dialer ? dialer->errorDescription() : QString();
        if (text.isEmpty())
            text = QStringLiteral("No internet connection available!");
        gui::messageBox(text, QStringLiteral("Connection error"), gui::Icon::Error);
        return false;
    }
    case 2:
        return gui::messageBox(QStringLiteral("Shall the modem internet connection be hanged up now?"),
                               QStringLiteral("Hang up"), gui::Icon::Question, gui::Buttons::YesNo, gui::Answer::Yes)
               == gui::Answer::Yes;
    case 5:
        return gui::messageBox(QStringLiteral("Shall all modem internet connections be hanged up now?"),
                               QStringLiteral("Hang up all"), gui::Icon::Question, gui::Buttons::YesNo,
                               gui::Answer::Yes)
               == gui::Answer::Yes;
    default:
        // An unhandled code counts as agreed and asks nothing.
        return true;
    }
}

std::unique_ptr<sql::Select> EMAILSQLSEL(const QString &statement)
{
    // The result of first() is not checked: an empty table gives a select standing at eof, not
    // null. Callers must test both, as GETEMAILCONFIG does.
    monitor(statement);
    sql::Connection *connection = readConnection();
    if (!connection) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Program nie je spojený s databázou."));
        return nullptr;
    }
    auto select = std::make_unique<sql::Select>(*connection, statement);
    if (!select->execute()) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"), select->errorInfo().text());
        return nullptr;
    }
    select->first();
    return select;
}

bool EMAILSTMTEXEC(const QString &statement, bool showErrors)
{
    // A blank statement counts as a failure, so a caller does not go on to commit as if something
    // had been written.
    if (statement.trimmed().isEmpty()) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Do databázy nie je čo zapísať; nič nebolo zapísané."));
        return false;
    }
    monitor(statement);
    return vykonajNaSpojeni(writeConnection(), statement, showErrors);
}

// A commit the database refuses is rolled back at once: left pending, what it did not store
// would hold the other workstations' writes and be stored, or lost, with the next commit.
bool EMAILCOMMIT()
{
    if (ukonciNaSpojeni(writeConnection(), &sql::Connection::commit))
        return true;
    // The rollback goes straight to the connection and its result is ignored: the caller gets
    // false either way.
    if (sql::Connection *spojenie = writeConnection())
        spojenie->rollback();
    return false;
}

void EMAILROLLBACK()
{
    ukonciNaSpojeni(writeConnection(), &sql::Connection::rollback);
}

bool GETEMAILCONFIG()
{
    const QString statement = QStringLiteral("SELECT * FROM EmailConfig ");
    std::unique_ptr<sql::Select> select = EMAILSQLSEL(statement);
    bool created = false;
    if (!select) {
        // Any failed read leads here, not just a missing table, so the user decides. If the table
        // does exist, the create fails and is rolled back.
        if (!OZNAMOTAZKA(QStringLiteral("Chyba pri čítaní nastavení pošty"),
                         QStringLiteral("Chceš vytvoriť nové nastavenia pošty?")))
            return false;
        // The sealed password may hold any printable character, a quote too: every value goes
        // through the quoting helper. Sealed before the table is made: sealing may record the
        // office's key, which commits on its own.
        const QString password = sql::quote(emailZasifruj(QStringLiteral("PASSWORD"), defaultPassword()));
        const QString smtpPassword = sql::quote(emailZasifruj(QStringLiteral("SMTPPASSWD"), defaultPassword()));
        const QString create = QStringLiteral("create table dbo.EmailConfig (\n")
                               + ddlStlpcov(QStringLiteral("EmailConfig"), {}) + QStringLiteral("\n)");
        if (!EMAILSTMTEXEC(create)) {
            EMAILROLLBACK();
            return false;
        }
        // Fourteen columns, and the values follow their order: the run ",0,0,0,0," fills HEADERS,
        // DELETEMAIL, DELAY and SMTPAUTH, the final 0 STARTINBOX. The address, servers and names
        // are placeholders the user must replace.
        const QString insert =
            QStringLiteral("insert into EmailConfig (ADDRESS,SMTPSERVER,POPSERVER,FULLNAME,ACCOUNT,PASSWORD,ATTACHPATH,")
            + QStringLiteral("HEADERS,DELETEMAIL,DELAY,SMTPAUTH,SMTPNAME,SMTPPASSWD,STARTINBOX) values (")
            + sql::quote(QStringLiteral("obec@example.com")) + u','
            + sql::quote(QStringLiteral("smtp.example.com")) + u',' + sql::quote(QStringLiteral("pop3.example.com"))
            + u',' + sql::quote(QStringLiteral("Meno Priezvisko")) + u',' + sql::quote(QStringLiteral("obec")) + u','
            + password + u',' + sql::quote(QStringLiteral("c:\\posta")) + QStringLiteral(",0,0,0,0,")
            + sql::quote(QStringLiteral("Meno Priezvisko")) + u',' + smtpPassword + QStringLiteral(",0)");
        if (!EMAILSTMTEXEC(insert)) {
            EMAILROLLBACK();
            return false;
        }
        if (!EMAILCOMMIT())
            return false;
        // Read again from the table, so a new row takes the same path below as an existing one.
        select = EMAILSQLSEL(statement);
        if (!select)
            return false;
        created = true;
    }
    if (created)
        OZT(QStringLiteral("UPOZORNENIE"),
            QStringLiteral("Boli vytvorené nové nastavenia pošty s preddefinovanými údajmi,\n"
                           "pred zaslaním emailu je nutné nastaviť poštu v súlade\n"
                           " s parametrami Vašej organizácie"));
    // The table can be read but has no row. No default row is offered in this case.
    if (select->eof()) {
        select->close();
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nastavenia pošty v databáze sú prázdne; správca ich musí vytvoriť znova."));
        return false;
    }
    // Kept exactly as read, without trimming, because zapecatHeslaPosty later looks for these same
    // values in its condition.
    const QString pop = select->fieldGet(QStringLiteral("PASSWORD")).toString();
    const QString smtp = select->fieldGet(QStringLiteral("SMTPPASSWD")).toString();
    QStringList olderSeals;
    for (const QString &stored : {pop, smtp})
        if (rt::isOlderSeal(stored) || rt::isSealed(stored))
            olderSeals << stored;
    // Trimmed because char columns come back padded with spaces to their width.
    auto text = [&](const char *column) { return select->fieldGet(QLatin1String(column)).toString().trimmed(); };
    // Only a stored 1 is true; a null, 0 or any other number is false.
    auto logic = [&](const char *column) {
        const QVariant value = select->fieldGet(QLatin1String(column));
        return value.isValid() && value.toLongLong() == 1;
    };
    // The order is that of MailSettingItem: the sixth value is mailPassword, the tenth mailDelay.
    // A value added or moved here needs the same change in the enum.
    QVariantList settings;
    settings << text("ADDRESS") << text("SMTPSERVER") << text("POPSERVER") << text("FULLNAME") << text("ACCOUNT")
             << emailOdsifruj(QStringLiteral("PASSWORD"), pop, olderSeals) << text("ATTACHPATH")
             << logic("HEADERS") << logic("DELETEMAIL") << select->fieldGet(QStringLiteral("DELAY"))
             << logic("SMTPAUTH") << text("SMTPNAME")
             << emailOdsifruj(QStringLiteral("SMTPPASSWD"), smtp, olderSeals) << logic("STARTINBOX");
    G_MAIL_SETTINGS = settings;
    select->close();
    // Comes last, with the select closed and the settings in place: whether the sealing succeeds
    // does not change the result, as the opened passwords are already in the array.
    zapecatHeslaPosty(pop, smtp, olderSeals);
    return true;
}

void registrujEmail()
{
    // Only stores the function pointers; nothing starts here. The slot EMAILINITIALISEAPPLICATION
    // gets emailStartup, which calls the function of that name as its first step.
    rozsirenia().EMAILINITIALISEAPPLICATION = &emailStartup;
    rozsirenia().zrusEmailObjekty = &zrusEmailObjekty;
}
