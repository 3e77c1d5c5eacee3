/*
 * Keeps the office's mails as records of EMAIL.DBF and their attachments as files in a folder
 * beside it. The free functions settle and check that folder; every save checks it again, because
 * the setting behind it is read anew at each call. A save runs in one order: header, attachment
 * files, record, commit, and a step that fails before the commit takes back the new files made so
 * far. The reading, deleting and size methods work on the table's current record, so a caller
 * positions the table first, and the searches move that position.
 */
#include "mail/EmailStore.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "mail/EmailConfig.h"
#include "mail/MailCommon.h"
#include "platform/gui/presenter.h"
#include "platform/os/paths.h"
#include "platform/rt/files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace {

// The attachment store of the process (a store of its own when start-up has not run), on the
// folder the workstation's INI gives it now: the INI is read after the store is made.
net::Storage &attachmentStore()
{
    // Made on the first call and kept until the process ends, so the returned reference stays
    // valid after the call.
    static MYSTORAGE fallback;
    MYSTORAGE *store = mailAttachmentStore();
    if (!store)
        store = &fallback;
    // Set on each call, because the same store object serves the whole run while the configured
    // folder can change after it was made.
    store->setFolder(priecinokPrilohPosty());
    return *store;
}

// Whether the folder is the other one or holds it, as this computer sees them.
bool drzi(const QString &folder, const QString &other)
{
    // A path that resolves to nothing makes the answer false, so a caller for whom that case
    // matters has to test it itself, as chybaPriecinkaPosty does for the mail folder.
    const QString a = skutocnaCesta(folder);
    const QString b = skutocnaCesta(other);
    return !a.isEmpty() && !b.isEmpty() && (a.compare(b, os::fileNameCase()) == 0 || jeVPriecinku(other, folder));
}

// Shows the wait cursor for the life of a scope, so every return path of the caller takes it off
// again. The owner may be null, and must outlive the object otherwise. The end unsets the widget's
// cursor; it does not bring back one that was set before.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *owner) : owner_(owner)
    {
        if (owner_)
            owner_->setCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (owner_)
            owner_->unsetCursor();
    }

private:
    QWidget *owner_;
};

} // namespace

QString priecinokPosty()
{
    QString folder = nastavenieStanice(QStringLiteral("EMAIL_PRIECINOK"));
    if (folder.isEmpty())
        folder = QStringLiteral("posta");
    // A relative folder is joined to the current working directory at the time of the call:
    // "posta" with /srv/office current gives /srv/office/posta. An absolute one stays, only with
    // its "." and ".." steps removed.
    return QDir::cleanPath(QDir::current().absoluteFilePath(os::mapPath(folder)));
}

QString priecinokPrilohPosty()
{
    return QDir(priecinokPosty()).filePath(QStringLiteral("Data"));
}

// Runs two rounds, first the folders the program reads from, then those it prints to or sends
// from, each with its own message. The first reason found is returned.
QString chybaPriecinkaPosty()
{
    const QString posta = priecinokPosty();
    // The folders the program reads its settings, templates, keys and database from, and
    // its own folder.
    QStringList citane{QDir::currentPath(), QCoreApplication::applicationDirPath(), os::mapPath(QStringLiteral("C:\\")),
                       os::mapPath(G_TEMPLATE_DIR)};
    // The data source adds a folder only when it names an existing file; any other kind of value
    // adds nothing to the list.
    if (const QString databaza = os::mapPath(g_dataSource.trimmed()); QFileInfo(databaza).isFile())
        citane << QFileInfo(databaza).absolutePath();
    // A mail folder that cannot be resolved is refused at once, since drzi would answer false for
    // it and let it through.
    bool zakazany = skutocnaCesta(posta).isEmpty();
    // The test goes one way: the mail folder may lie inside a listed folder but may not be or
    // contain one. With /srv/office as the working folder, /srv/office/posta passes this test,
    // while /srv/office and /srv are refused.
    for (const QString &priecinok : std::as_const(citane))
        zakazany = zakazany || drzi(posta, priecinok);
    if (zakazany)
        return QStringLiteral("Priečinok pošty %1 (EMAIL_PRIECINOK v objednavky.ini, pri štarte s uziv.ini v PARAMEUR.INI) "
                              "je priečinok programu, jeho nastavení, vzorov alebo databázy, alebo ich obsahuje: pošta sa doň "
                              "neukladá ani sa z neho neposiela.\nNastavte priečinok, ktorý slúži len pošte.")
            .arg(QDir::toNativeSeparators(priecinokPosty()));
    // What a sender put into a mail is never one of the files the workstation prints or sends
    // out by their folder: the store is no such folder and holds none.
    for (const QString &priecinok : {priecinokPriloh(), tlacovyPriecinok(), archivStanice()})
        if (drzi(posta, priecinok))
            return QStringLiteral("Priečinok pošty %1 (EMAIL_PRIECINOK v objednavky.ini, pri štarte s uziv.ini v "
                                  "PARAMEUR.INI) je priečinok, do ktorého stanica tlačí alebo z ktorého posiela súbory "
                                  "(%2), alebo ho obsahuje: pošta sa doň neukladá ani sa z neho neposiela.\nNastavte "
                                  "priečinok, ktorý slúži len pošte.")
                .arg(QDir::toNativeSeparators(priecinokPosty()), QDir::toNativeSeparators(os::mapPath(priecinok)));
    return {};
}

// The pointer must not be null. Its text is overwritten on every call and is empty after success.
bool pripravPriecinokPosty(QString *chyba)
{
    *chyba = chybaPriecinkaPosty();
    if (!chyba->isEmpty())
        return false;
    // The order matters: the mail folder comes before "Data" inside it. The other way round,
    // mkpath would create the mail folder as a mere parent, without the owner-only permissions
    // given to mkdir.
    for (const QString &priecinok : {priecinokPosty(), priecinokPrilohPosty()}) {
        // A folder that already exists is taken as it is; its permissions are not changed.
        if (QFileInfo(priecinok).isDir())
            continue;
        // The store holds the office's mail: its owner's alone from the moment it exists.
        if (!QDir().mkpath(QFileInfo(priecinok).absolutePath()) || !QDir().mkdir(priecinok, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            *chyba = QStringLiteral("Priečinok pošty %1 sa nedá vytvoriť.").arg(QDir::toNativeSeparators(priecinok));
            return false;
        }
    }
    return true;
}

// The checks go from the folder to the file: a folder that may not be used stops every file in it,
// then the file must lie in the attachment folder, and only then is the general rule for sending
// asked.
QString dovodNeodoslaniaZPosty(const QString &storedPath)
{
    const QString meno = QDir::toNativeSeparators(storedPath.trimmed());
    if (const QString chyba = chybaPriecinkaPosty(); !chyba.isEmpty())
        return QStringLiteral("Súbor ") + meno + QStringLiteral(" sa neodošle. ") + chyba;
    if (!jeVPriecinku(storedPath, priecinokPrilohPosty()))
        return QStringLiteral("Súbor ") + meno
               + QStringLiteral(" nie je v priečinku príloh pošty tejto stanice, neodošle sa.");
    // The program's own files are never sent, wherever they lie.
    return dovodNeodoslania(storedPath, {priecinokPrilohPosty()});
}

MYSTORAGE::MYSTORAGE() = default;

// Used only when the table is created; an existing EMAIL.DBF keeps the fields it has, so a field
// added here does not appear in it. The widths of BOXID, E_DATE and E_TIME (5, 8 and 8) make up
// the 21 characters of the BOXDATE key.
QList<dbf::Field> emailStoreFields()
{
    return {
        {QStringLiteral("BOXID"), 'C', 5, 0},       {QStringLiteral("E_DATE"), 'D', 8, 0},
        {QStringLiteral("E_TIME"), 'C', 8, 0},      {QStringLiteral("E_USER"), 'C', 10, 0},
        {QStringLiteral("E_TO"), 'C', 120, 0},      {QStringLiteral("E_FROM"), 'C', 120, 0},
        {QStringLiteral("E_UNREAD"), 'L', 1, 0},    {QStringLiteral("E_SUBJECT"), 'C', 200, 0},
        {QStringLiteral("E_PRIORITY"), 'N', 2, 0},  {QStringLiteral("E_SIZE"), 'N', 10, 0},
        {QStringLiteral("E_HEADER"), 'M', 10, 0},   {QStringLiteral("E_BODY"), 'M', 10, 0},
        {QStringLiteral("E_BODYHTML"), 'M', 10, 0}, {QStringLiteral("E_ATCH"), 'L', 1, 0},
        {QStringLiteral("E_ATTACHS"), 'M', 10, 0},  {QStringLiteral("E_SENT"), 'L', 1, 0},
    };
}

EMAILSTORE::EMAILSTORE()
{
    QString chyba;
    // Returning here leaves the table unopened, so isOpen() is false, and findMail, sentMail and
    // mailKey then answer as if no mail were there.
    if (!pripravPriecinokPosty(&chyba)) {
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Uložené emaily sa nepodarilo otvoriť.\n\n") + chyba);
        return;
    }
    const QString path = QDir(priecinokPosty()).filePath(QStringLiteral("EMAIL.DBF"));
    bool ok = QFileInfo::exists(path) ? table_.open(path) : table_.create(path, emailStoreFields());
    if (ok)
        table_.setSkipDeleted(true);
    // The box order: the windows walk one box at a time by its scope. A table made before
    // the order existed gets it here.
    if (ok && table_.orderExpression(QStringLiteral("BOXDATE")).isEmpty())
        ok = table_.createOrder(QStringLiteral("BOXDATE"), QStringLiteral("BOXID+DTOS(E_DATE)+E_TIME"));
    // Each step runs only if the one before succeeded, so the error text shown below belongs to
    // the step that failed.
    if (ok)
        ok = table_.goTop();
    if (!ok)
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Uložené emaily sa nepodarilo otvoriť.\n\n") + table_.errorString());
}

EMAILSTORE::~EMAILSTORE()
{
    table_.close();
}

bool EMAILSTORE::headerAccepted(const CEmail &mail)
{
    // A line break inside a value would end its header line, and the rest would be read as a line
    // of its own.
    if (mail.headerProblem().isEmpty())
        return true;
    OZT(QStringLiteral("Pošta - chyba"),
        QStringLiteral("Email sa neuloží: adresa, predmet alebo názov prílohy obsahuje zalomenie riadku.\n"
                       "Opravte ho a uložte email znova."));
    return false;
}

namespace {

// The mail's attachment files that the last save of its attachments made (those not stored
// before it).
QStringList noveSubory(const CEmail &mail, const QStringList &predtym)
{
    // Compared by path: with a.pdf stored before and a.pdf and b.pdf now, only b.pdf is returned.
    // An undo therefore leaves alone the files that an earlier save made and another record may
    // still name.
    QStringList nove;
    for (const net::Attachment &attachment : mail.attachments)
        if (!attachment.storedPath.isEmpty() && !predtym.contains(attachment.storedPath))
            nove << attachment.storedPath;
    return nove;
}

QStringList ulozeneSubory(const CEmail &mail)
{
    // Has to be taken before ulozPrilohy runs, as the new paths cannot be told from the old ones
    // afterwards.
    QStringList subory;
    for (const net::Attachment &attachment : mail.attachments)
        if (!attachment.storedPath.isEmpty())
            subory << attachment.storedPath;
    return subory;
}

} // namespace

// The mail is passed by reference because storing its attachments fills in their paths, which
// putMail then writes into the record.
bool EMAILSTORE::ADDEMAIL(CEmail &mail, const QString &box, const QString &user, bool unread)
{
    // The attachments first, then the record: a mail is stored with all its attachments or
    // not at all.
    const QStringList predtym = ulozeneSubory(mail);
    if (!ulozPrilohy(mail))
        return false;
    const QStringList nove = noveSubory(mail, predtym);
    if (!table_.append()) {
        // No record was made, so only the new files have to go.
        for (const QString &subor : nove)
            QFile::remove(subor);
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Email \"%1\" sa neuložil.\n\n").arg(mail.subject)
                                                 + table_.errorString());
        return false;
    }
    // The reason is held in its own string, since the deletion and commit below could replace the
    // table's last error before the box is shown.
    if (const QString chyba = putMail(mail, box, user, unread); !chyba.isEmpty()) {
        // Nothing of the mail stays: the record is taken back, and the files it would name.
        table_.deleteRecord();
        table_.commit();
        for (const QString &subor : nove)
            QFile::remove(subor);
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Email \"%1\" sa neuložil.\n\n").arg(mail.subject) + chyba);
        return false;
    }
    return true;
}

bool EMAILSTORE::ulozPrilohy(CEmail &mail)
{
    // A mail without attachments never touches the folder, so it is not held up by a folder
    // problem here.
    if (mail.attachments.isEmpty())
        return true;
    // The first attachment can be read without a check because an empty list has already returned.
    if (mail.keptWhole)
        OZT(QStringLiteral("Pošta - chyba"),
            QStringLiteral("Časti správy \"%1\" sa nedajú od seba rozlíšiť (hranice jej častí sa zhodujú); správa sa "
                           "uložila celá ako jedna príloha %2.")
                .arg(mail.subject, mail.attachments.first().fileName));
    net::Storage &store = attachmentStore();
    const QString neulozeny = QStringLiteral("Email \"%1\" sa neuložil ani s prílohami; ").arg(mail.subject);
    // Checked again although the constructor did so, because the setting may name another folder
    // by now, or the folder may have been removed.
    if (QString chyba; !pripravPriecinokPosty(&chyba)) {
        OZT(QStringLiteral("Pošta - chyba"), neulozeny + QStringLiteral("priečinok pošty sa nedá použiť.\n\n") + chyba);
        return false;
    }
    // Both conditions are needed: a false result without failed() means that some part was
    // refused, not that the save broke. That case goes on to the box below and the mail is still
    // stored.
    if (!store.saveAttachments(mail) && store.failed()) {
        OZT(QStringLiteral("Pošta - chyba"), neulozeny + QStringLiteral("príloha sa nedala uložiť celá.\n\n") + store.error());
        return false;
    }
    // A part refused for a name that hides its type, and parts past the bound of their
    // count, are said; the mail is stored without them.
    if (!store.error().isEmpty())
        OZT(QStringLiteral("Pošta - chyba"), store.error());
    if (mail.partsLeftOut > 0)
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Správa \"%1\" má viac ako %2 príloh; ďalších %3 sa neuložilo.")
                                                 .arg(mail.subject)
                                                 .arg(net::Message::maxParts)
                                                 .arg(mail.partsLeftOut));
    return true;
}

// Fills the current record without committing, so the caller must have appended or positioned it,
// and has to undo it when a reason comes back.
QString EMAILSTORE::putMail(CEmail &mail, const QString &box, const QString &user, bool unread)
{
    // E_TO holds just the first recipient. GETEMAIL does not use this field; it reads the header
    // from E_HEADER instead.
    const QString recipient = mail.to.isEmpty() ? QString() : mail.to.first();
    // A mail that carries no size is turned into its full transmission text once to measure it.
    const qint64 size = mail.size > 0 ? mail.size : mail.toBytes().size();
    // Every field is put; the first failure is the one reported.
    QString chyba;
    const auto put = [&](const char *field, const QVariant &value) {
        if (!table_.put(QLatin1String(field), value) && chyba.isEmpty())
            chyba = table_.errorString();
    };
    put("BOXID", box);
    // Day and time are those of the save, not of the mail's own header. Both are part of mailKey,
    // so saving a mail anew changes its key.
    put("E_DATE", QDate::currentDate());
    put("E_TIME", QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    put("E_USER", user);
    put("E_TO", recipient);
    put("E_FROM", mail.fromName.isEmpty() ? mail.fromAddress : mail.fromName);
    put("E_UNREAD", unread);
    put("E_SUBJECT", mail.subject);
    put("E_PRIORITY", mail.priority);
    // The field has ten digits, and a double holds whole numbers of that length exactly.
    put("E_SIZE", double(size));
    put("E_HEADER", mail.mailHeader);
    put("E_BODY", mail.body.isEmpty() ? QVariant() : QVariant(mail.body));
    put("E_BODYHTML", mail.bodyHtml.isEmpty() ? QVariant() : QVariant(mail.bodyHtml));
    // GETEMAIL and DELETE look at this flag before they read E_ATTACHS, so the two fields must
    // always be written together.
    put("E_ATCH", !mail.attachments.isEmpty());
    put("E_ATTACHS", mail.attachments.isEmpty() ? QVariant() : QVariant(net::attachmentInfo(mail)));
    return chyba;
}

bool EMAILSTORE::ulozCely(CEmail &mail, const QString &box, bool unread)
{
    // Taken here as well as in ADDEMAIL, because the list made there is gone by the time the
    // commit fails.
    const QStringList predtym = ulozeneSubory(mail);
    // ADDEMAIL clears up after its own failure, so what remains to be undone here is the case of a
    // failed commit.
    if (!ADDEMAIL(mail, box, QStringLiteral("ADMIN"), unread))
        return false;
    if (commitShown())
        return true;
    // Not written: the record and the attachment files it would have named are taken back.
    table_.deleteRecord();
    table_.commit();
    for (const QString &subor : noveSubory(mail, predtym))
        QFile::remove(subor);
    return false;
}

bool EMAILSTORE::replaceEmail(int record, CEmail &mail)
{
    // The table is shared, so the record is read anew before its box and sent mark are judged;
    // another workstation may have sent the mail meanwhile.
    table_.refresh();
    // This exit leaves lastStored_ at its former value, so a caller goes by the return value.
    if (!table_.goTo(record) || table_.get(QStringLiteral("BOXID")).toString() != u"BOX02"
        || table_.get(QStringLiteral("E_SENT")).toBool())
        return false;
    const QStringList predtym = ulozeneSubory(mail);
    // The order saves work on a refusal: a header that is not accepted or cannot be built stops
    // the chain before any attachment file is written.
    lastStored_ = headerAccepted(mail) && mail.writeHeader() && ulozPrilohy(mail);
    if (!lastStored_)
        return false;
    if (const QString chyba = putMail(mail, QStringLiteral("BOX02"), QStringLiteral("ADMIN"), false); !chyba.isEmpty()) {
        // The stored mail stays as it was, without the files the change would have named.
        table_.revert();
        for (const QString &subor : noveSubory(mail, predtym))
            QFile::remove(subor);
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Zmena v uložených emailoch sa nezapísala.\n\n") + chyba);
        lastStored_ = false;
        return false;
    }
    lastStored_ = commitShown();
    return lastStored_;
}

bool EMAILSTORE::ADDEMAILFORTRANSMISSION(CEmail &mail)
{
    // The header must be built before the save, because putMail copies mailHeader into the record
    // as it stands.
    lastStored_ = headerAccepted(mail) && mail.writeHeader() && ulozCely(mail, QStringLiteral("BOX02"), false);
    return lastStored_;
}

EMAILSTORE *EMAILSTORE::ADDRECEIVEDEMAIL(CEmail &mail)
{
    // The returned pointer says nothing about success; the result is kept for lastStored().
    lastStored_ = ulozCely(mail, QStringLiteral("BOX01"), true);
    return this;
}

CEmail EMAILSTORE::GETEMAIL()
{
    // The cast holds because attachmentStore returns a MYSTORAGE in both of its cases.
    CEmail mail = static_cast<MYSTORAGE &>(attachmentStore()).CREATENEWEMAIL();
    // The stored text has to be in place before readHeader, which takes the header values from it.
    // The bodies come from their own fields.
    mail.mailHeader = table_.get(QStringLiteral("E_HEADER")).toString();
    mail.readHeader();
    mail.body = table_.get(QStringLiteral("E_BODY")).toString();
    mail.bodyHtml = table_.get(QStringLiteral("E_BODYHTML")).toString();
    if (table_.get(QStringLiteral("E_ATCH")).toBool())
        net::setAttachmentInfo(mail, table_.get(QStringLiteral("E_ATTACHS")).toString());
    mail.size = qint64(table_.get(QStringLiteral("E_SIZE")).toDouble());
    return mail;
}

bool EMAILSTORE::DELETE()
{
    if (table_.get(QStringLiteral("E_ATCH")).toBool()) {
        CEmail mail = static_cast<MYSTORAGE &>(attachmentStore()).CREATENEWEMAIL();
        // The files are known only from this record, so they are dealt with before it is deleted.
        // The loop counts down with numbers from 1, while the list counts from 0: three
        // attachments give n = 3, 2, 1 and positions 2, 1, 0, so removing one does not shift those
        // still to come.
        net::setAttachmentInfo(mail, table_.get(QStringLiteral("E_ATTACHS")).toString());
        // Only the store's own files are erased: a name that leads elsewhere is left alone.
        for (int n = int(mail.attachments.size()); n >= 1; --n)
            if (jeVPriecinku(mail.attachments.at(n - 1).storedPath, priecinokPrilohPosty()))
                net::deleteAttachment(mail, n);
    }
    // Nothing is committed here; the caller does that, for instance with commitShown.
    return table_.deleteRecord();
}

// With a null mail the current record is saved, so the table must stand on it. Cancelling either
// question leaves the disk untouched.
EMAILSTORE *EMAILSTORE::FILESAVEAS(QWidget *owner, const CEmail *mail)
{
    const QString fileName = gui::presenter().saveFileName(suborPosty(
        owner, QString(), QStringLiteral("*.eml"), QStringLiteral("Email plain text (*.txt);;Email html text (*.htm);;Email file (*.eml)")));
    if (fileName.isEmpty())
        return this;
    const bool exists = QFileInfo::exists(fileName);
    if (exists
        && gui::messageBox(QStringLiteral("Do you wish to replace the existing file ?"),
                           QStringLiteral("FILE EXISTENCE WARNING"), gui::Icon::Information, gui::Buttons::YesNo,
                           gui::Answer::Yes, owner)
               != gui::Answer::Yes)
        return this;

    // The last four characters choose the format, in any letter case: LETTER.TXT gives ".txt". A
    // name with an ending other than the three known ones leaves the content empty, and no file is
    // written.
    const QString kind = fileName.right(4).toLower();
    if (kind == u".eml") {
        WaitCursor wait(owner);
        const CEmail source = mail ? *mail : GETEMAIL();
        SENDMAILASFILE(fileName, source);
        return this;
    }
    // A passed mail gives its HTML through htmlText(), a record gives the stored E_BODYHTML field.
    QString content;
    if (kind == u".txt")
        content = mail ? mail->body : table_.get(QStringLiteral("E_BODY")).toString();
    else if (kind == u".htm")
        content = mail ? mail->htmlText() : table_.get(QStringLiteral("E_BODYHTML")).toString();
    if (content.isEmpty()) {
        // The existing file stays as it was: there is nothing to put in its place.
        gui::messageBox(QStringLiteral("Contents is empty, no file save!"), QStringLiteral("FILE EXISTENCE WARNING"),
                        gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, owner);
        return this;
    }
    WaitCursor wait(owner);
    QFile file(fileName);
    // The permissions count when the file is created; one being replaced keeps its own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly) || file.write(content.toUtf8()) < 0)
        gui::messageBox(file.errorString(), QStringLiteral("FILE EXISTENCE WARNING"), gui::Icon::Warning,
                        gui::Buttons::Ok, gui::Answer::Ok, owner);
    return this;
}

EMAILSTORE *EMAILSTORE::SENDMAILASFILE(const QString &fileName, const CEmail &mail)
{
    // Checked before the file is opened, because opening with Truncate would already have emptied
    // an existing one.
    if (!headerAccepted(mail))
        return this;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly))
        return this;
    file.write(mail.toBytes());
    return this;
}

QString EMAILSTORE::mailKey() const
{
    // Off any record the key is empty, and findMail refuses an empty key, so such a window cannot
    // be matched to some other mail.
    if (!table_.isOpen() || table_.eof())
        return {};
    // The header sets apart mails stored within the same second, for which day and time are equal.
    return table_.get(QStringLiteral("E_DATE")).toDate().toString(QStringLiteral("yyyyMMdd")) + u'|'
           + table_.get(QStringLiteral("E_TIME")).toString() + u'|' + table_.get(QStringLiteral("E_HEADER")).toString();
}

int EMAILSTORE::findMail(int record, const QString &key)
{
    if (!table_.isOpen() || key.isEmpty() || !table_.refresh())
        return 0;
    // Moves the table as it tests, so a hit leaves the store standing on the record found.
    auto holds = [this, &key](int n) { return table_.goTo(n) && !table_.isDeleted() && mailKey() == key; };
    // The old number is tried first because it usually still fits. If two earlier records were
    // packed away, the mail of record 7 is now record 5: the test of 7 fails and the walk from 1
    // finds 5.
    if (record > 0 && holds(record))
        return record;
    // Walked by record number, whatever order and scope the store stands in.
    for (int n = 1; n <= table_.recordCount(); ++n)
        if (n != record && holds(n))
            return n;
    // One past the last record is the end position: with 12 records it is 13. No wrong mail is
    // left current after a failed search.
    table_.goTo(table_.recordCount() + 1);
    return 0;
}

bool EMAILSTORE::sentMail(const QString &messageId)
{
    const QString id = messageId.trimmed();
    // An empty id must be refused, since every text contains the empty string and the first sent
    // mail would count as a match.
    if (!table_.isOpen() || id.isEmpty() || !table_.refresh())
        return false;
    bool sent = false;
    for (int n = 1; n <= table_.recordCount() && !sent; ++n)
        sent = table_.goTo(n) && !table_.isDeleted() && table_.get(QStringLiteral("E_SENT")).toBool()
               && table_.get(QStringLiteral("E_HEADER")).toString().contains(id);
    // Done after a hit too, so a caller that was working on a record has to position the table
    // again.
    table_.goTo(table_.recordCount() + 1);
    return sent;
}

bool EMAILSTORE::commitShown()
{
    if (table_.commit())
        return true;
    OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Zmena v uložených emailoch sa nezapísala.\n\n") + table_.errorString());
    return false;
}

double EMAILSTORE::MAILSIZE() const
{
    return table_.get(QStringLiteral("E_SIZE")).toDouble();
}
