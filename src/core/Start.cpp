#include "core/Start.h"

#include "core/ArchivRoka.h"
#include "core/CitanieCisla.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/KlucHesiel.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/os/desktop.h"
#include "platform/os/instance_lock.h"
#include "platform/os/paths.h"
#include "platform/rt/codepage.h"
#include "platform/rt/dates.h"
#include "platform/sql/data_source.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QIcon>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTime>

namespace {

// A file of the working folder by name, whatever the case of its letters.
QString suborPracovnehoPriecinka(const QString &name)
{
    const QDir dir = QDir::current();
    if (dir.exists(name))
        return dir.absoluteFilePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(entry);
    return {};
}

// The INI files are written in windows-1250 or UTF-8.
QString citajText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text = rt::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : rt::fromCp1250(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

// The program's icon is compiled into the core library from data/icons.
static void nacitajIkony() { Q_INIT_RESOURCE(icons); }

QIcon ikonaProgramu()
{
    nacitajIkony();
    return QIcon(QStringLiteral(":/objednavky/objednavky.png"));
}

void nastavFormaty()
{
    QApplication::setApplicationName(QStringLiteral("Objednávky"));
    // Every window of the program shows the program's own icon.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setWindowIcon(ikonaProgramu());
    // Numbers are shown and read with "." as the decimal separator; dates are dd.mm.yyyy
    // throughout the run time, two-digit years from 2000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
    rt::setEpoch(2000);
    // Qt's own dialogs (file chooser, print dialog, standard buttons) speak Slovak too.
    // The Slovak catalogue keeps the standard buttons' texts under the button box's older
    // name; they are looked up there as well.
    class QtTexts : public QTranslator
    {
    public:
        using QTranslator::QTranslator;
        QString translate(const char *context, const char *source, const char *disambiguation,
                          int n) const override
        {
            QString text = QTranslator::translate(context, source, disambiguation, n);
            if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
                text = QTranslator::translate("QDialogButtonBox", source, disambiguation, n);
            return text;
        }
    };
    static QTranslator *qtTexts = nullptr;
    if (!qtTexts && QCoreApplication::instance()) {
        qtTexts = new QtTexts(QCoreApplication::instance());
        if (qtTexts->load(QStringLiteral("qtbase_sk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
        else
            qWarning("Slovak texts of Qt's own dialogs not found (package qt6-translations-l10n)");
    }
}

APP::APP() = default;

APP::~APP()
{
    shell_.reset();
    NAPLNGLOBAL();
    if (rozsirenia().zrusEmailObjekty)
        rozsirenia().zrusEmailObjekty();
    lock_.reset();
}

QDate APP::dnes() const
{
    return today_.isValid() ? today_ : QDate::currentDate();
}

SHELLOKNO *APP::shell() const
{
    return shell_.get();
}

int APP::START()
{
    if (!spustenie())
        return 1;
    return slucka();
}

int APP::slucka()
{
    if (!shell_)
        return 1;
    const int code = QApplication::exec();
    return code;
}

bool APP::nacitajIni()
{
    const QString uziv = suborPracovnehoPriecinka(QStringLiteral("uziv.ini"));
    if (!uziv.isEmpty()) {
        g_startedWithUzivIni = true;
        citajUzivIni(citajText(uziv), &G_USER_CODE, &g_userPassword);
        // One instance per uziv.ini: the lock stands in for the named mutex of that path.
        lock_ = std::make_unique<os::InstanceLock>(QFileInfo(uziv).absoluteFilePath() + QStringLiteral(".lock"));
        if (!lock_->tryLock()) {
            lock_.reset();
            OZT(QStringLiteral("Upozornenie"),
                QStringLiteral("Program Objednávky je už spustený (") + uziv + QStringLiteral(").\n"
                                                                                "Druhé spustenie nie je povolené."));
            return false;
        }
        const QString parameur = suborPracovnehoPriecinka(QStringLiteral("PARAMEUR.INI"));
        if (!parameur.isEmpty())
            g_parameurGeneral = citajParameur(parameur);
        g_dataSource = g_parameurGeneral.value(QStringLiteral("DSN"));
        G_ACCOUNTING_DATABASE = g_parameurGeneral.value(QStringLiteral("UCTZDROJ"));
    } else {
        QString ini = suborPracovnehoPriecinka(QStringLiteral("objednavky.ini"));
        if (ini.isEmpty()) {
            const QString root = os::mapPath(QStringLiteral("C:\\objednavky.ini"));
            if (QFileInfo::exists(root))
                ini = root;
        }
        if (ini.isEmpty()) {
            OZT(QStringLiteral("Chyba"), QStringLiteral("Nenašiel sa súbor uziv.ini ani objednavky.ini"));
            return false;
        }
        g_objednavkyIni = citajObjednavkyIni(citajText(ini));
        G_USER_CODE = g_objednavkyIni.value(QStringLiteral("SQL_KOD"));
        g_dataSource = g_objednavkyIni.value(QStringLiteral("SQL_DSN"));
        G_ACCOUNTING_DATABASE = g_objednavkyIni.value(QStringLiteral("SQL_UCTZDROJ"));
    }
    if (g_dataSource.isEmpty()) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nie je zadaný zdroj údajov (DSN)"));
        return false;
    }
    if (G_ACCOUNTING_DATABASE.isEmpty()) {
        // Without a configured accounting database the data source's name stands for it.
        G_ACCOUNTING_DATABASE = sql::databaseName(sql::ConnectionSettings::fromDataSource(g_dataSource));
    }
    return true;
}

bool APP::nacitajNastavenia()
{
    G_COST_CENTRE = nastavenie(QStringLiteral("Stredisko"));
    nastavRok(dnes());

    RiadokNastaveni row;
    {
        sql::Select select(*G_READ_CONNECTION, QStringLiteral("select top 1 * from nastavenia"));
        select.execute();
        if (SHOWSELERROR(select, false, false) && select.recCount() > 0)
            for (int i = 1; i <= select.fieldCount(); ++i)
                row.insert(select.fieldName(i).toUpper(), select.value(i));
    }
    const QString pecate = zapecatHeslaParametrov();
    odvodNastavenia(row);
    // A workstation whose key is not the office's says so at once: it reads and writes none of
    // the office's stored passwords.
    if (!pecate.isEmpty())
        g_controlSettingsNotice << pecate;
    if (!klucHesiel(QStringLiteral("KLUC_EMAIL")).isEmpty())
        if (const QString posta = chybaKlucaUradu(QStringLiteral("KLUC_EMAIL")); !posta.isEmpty())
            g_controlSettingsNotice << posta;

    // GDPR is kept as the table holds it.
    {
        sql::Select select(*G_READ_CONNECTION, QStringLiteral("select hodnota from PARAMSAM where kod='GDPR'"));
        select.execute();
        if (SHOWSELERROR(select, false, false) && select.recCount() > 0)
            G_GDPR = select.value(1).toString();
    }

    // The mayor's limit: the codebook row with the highest POMS2, else the parameter.
    {
        sql::Select select(*G_READ_CONNECTION,
                           QStringLiteral("select POMS1 from ciselnik where druh='PAR' and kod='OBEH_EUR_OBJ' order by POMS2 desc"));
        select.execute();
        if (SHOWSELERROR(select, false, false) && select.recCount() > 0 && select.value(1).isValid())
            G_MAYOR_LIMIT = int(select.value(1).toDouble());
        else
            G_MAYOR_LIMIT = PARAMSAM(QStringLiteral("OBEH_EUR")).toInt();
    }

    // The helper libraries' file dates.
    const QString newer = suborPracovnehoPriecinka(QStringLiteral("dorvexlib.dll"));
    G_NEW_HELPER_DLL_DATE = newer.isEmpty() ? QDate() : QFileInfo(newer).lastModified().date();
    const QString older = suborPracovnehoPriecinka(QStringLiteral("KALVEXlib.dll"));
    G_OLD_HELPER_DLL_DATE = older.isEmpty() ? QDate() : QFileInfo(older).lastModified().date();

    // The archive's folder of the year.
    adresarDmsRoka();

    // The folder of the users' signature pictures, looked into at every log-in, is the
    // workstation's own setting: a row of the office database could name a folder on any
    // host (a network path), which the log-in would then reach.
    signatureFolder_ = nastavenieStanice(QStringLiteral("PODPIS")).trimmed();
    return true;
}

void APP::nacitajKontakty()
{
    G_HANDLERS.clear();
    G_RECIPIENTS.clear();
    if (!DBEXISTUJE(QStringLiteral("vybavuje")))
        return;
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select meno, druh from vybavuje order by meno"));
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return;
    const bool schvalovanie = profilInstalacie().schvalovanieObjednavok;
    bool userHasRow = false;
    // The names as stored (only the spaces after them dropped), so that what a clerk picks is the
    // codebook's row as `meno=` finds it; the kind and the clerk's own row told as the database's
    // `=` tells them.
    QString userRow;
    for (select.first(); !select.eof(); select.next()) {
        const QString meno = citanie::vpravoOrezane(select.value(1).toString());
        const bool handler = citanie::rovnakyKod(select.value(2).toString(), QStringLiteral("vybavuje"));
        if (schvalovanie) {
            if (handler && !userHasRow && citanie::rovnakyKod(meno, G_USER_NAME)) {
                userHasRow = true;
                userRow = meno;
            }
            continue;
        }
        if (handler)
            G_HANDLERS << meno;
        else
            G_RECIPIENTS << meno;
    }
    if (schvalovanie && userHasRow)
        G_HANDLERS = QStringList{QString(), userRow};
}

void APP::nastavCaption()
{
    QString caption = G_APP_TITLE;
    if (G_PROVISIONAL_BUDGET)
        caption += QStringLiteral("  Mesiac: ") + G_MONTH;
    shell_->setWindowTitle(caption);
}

bool APP::spustenie()
{
    nastavFormaty();

    // The mail client's start-up: its objects and the user information, before the reset
    // of the other process-wide values.
    if (rozsirenia().zrusEmailObjekty)
        rozsirenia().zrusEmailObjekty();
    if (rozsirenia().EMAILINITIALISEAPPLICATION)
        rozsirenia().EMAILINITIALISEAPPLICATION();

    shell_.reset();
    NAPLNGLOBAL();

    shell_ = std::make_unique<SHELLOKNO>();
    G_SHELL = shell_.get();
    G_NOTICE_WINDOW = new INFOZNAM(shell_.get());
    G_WAIT_WINDOW = new HODINYOKNO(shell_.get());

    if (!nacitajIni())
        return false;
    nacitajLoginy();
    if (!pripoj())
        return false;
    // The maintenance connection of the schema upgrade below opens meanwhile: opening a
    // connection reads the whole schema, and the login's check of the password takes longer.
    ServisneSpojenieVoPred servis;
    G_LOGGED_USER = G_USER_CODE.trimmed();
    if (!nacitajNastavenia())
        return false;
    if (!g_controlSettingsNotice.isEmpty())
        OZT(QStringLiteral("Upozornenie"), g_controlSettingsNotice.join(u'\n'));

    // The title begins with the installation's name.
    G_APP_TITLE = G_OFFICE_NAME + u' ' + G_APP_TITLE;

    // Update check: a newer, signed version starts its installer from the working folder
    // when the user agrees, and the program ends for it; otherwise the program starts as it is.
    if (G_UPDATE_CHECK && rozsirenia().VERSIONCHECK) {
        const int bracket = G_APP_TITLE.indexOf(u'[');
        const QString version = bracket >= 0 ? G_APP_TITLE.mid(bracket + 1, 9) : QString();
        const auto agree = [] {
            return OZNAMOTAZKA(QStringLiteral("Nová verzia"),
                               QStringLiteral("Je k dispozícii nová verzia programu. Nainštalovať ju teraz ?"));
        };
        if (rozsirenia().VERSIONCHECK(QStringLiteral("objednavka"), version, QDir::currentPath(), agree)
            && os::startProgram(QDir::current().absoluteFilePath(QStringLiteral("objednavka.exe")), {},
                                QDir::currentPath()))
            return false;
    }

    // The login checks the user and loads the rights. Nobody works unchecked: a program
    // built without its login ends here.
    if (!rozsirenia().prihlasenie) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Prihlásenie nie je k dispozícii, program sa ukončí."));
        return false;
    }
    if (!rozsirenia().prihlasenie())
        return false;
    G_APP_TITLE += QStringLiteral("  ") + G_USER_CODE.trimmed();
    // Named after the user who logged in.
    G_BUDGET_HELPER_TABLE = menoPomrozpocet(G_USER_CODE, QTime::currentTime());
    if (!signatureFolder_.isEmpty()) {
        QString folder = signatureFolder_;
        if (!folder.endsWith(u'\\'))
            folder += u'\\';
        G_SIGNATURE_FILE = (folder + G_LOGGED_USER + QStringLiteral(".jpg")).toLower();
        if (!QFileInfo::exists(os::mapPath(G_SIGNATURE_FILE)))
            G_SIGNATURE_FILE = (folder + QStringLiteral("empty.jpg")).toLower();
    }

    shell_->DOPLNSTRUKTURUTABULIEK(servis.take());
    shell_->zistiStlpceObjednavok();
    nacitajKontakty();

    if (G_ACCOUNTING_CONTROL) {
        if (rozsirenia().SERVIS_VYTVOR_POMROZPOCET)
            rozsirenia().SERVIS_VYTVOR_POMROZPOCET(false);
        if (rozsirenia().AKTUALIZUJPOMROZPOCET)
            rozsirenia().AKTUALIZUJPOMROZPOCET();
        if (rozsirenia().ROZPOCETCERPANIE)
            rozsirenia().ROZPOCETCERPANIE();
    }

    nastavCaption();
    NAPLNPROTOKOL(QStringLiteral("Start Objednávky"));
    shell_->ukazNaCelejObrazovke();
    return true;
}
