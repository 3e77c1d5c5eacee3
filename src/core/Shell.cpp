#include "core/Shell.h"

#include "core/CakanieNaDatabazu.h"
#include "core/DesatinyObjednavky.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/gui/images.h"
#include "platform/gui/window.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cmath>
#include <functional>

ShellRozsirenia &rozsirenia()
{
    static ShellRozsirenia registry;
    return registry;
}

// ---------------------------------------------------------------------------------------
// Statements

bool SHELLOKNO::STMTEXEC(const QString &statement, bool showErrors)
{
    if (!chyba_)
        chyba_ = std::make_unique<sql::ErrorInfo>();
    return vykonajPrikaz(G_WRITE_CONNECTION, statement, showErrors, chyba_.get());
}

void SHELLOKNO::ukazNaCelejObrazovke()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

const sql::ErrorInfo &SHELLOKNO::poslednaChyba() const
{
    static const sql::ErrorInfo none;
    return chyba_ ? *chyba_ : none;
}

bool SHELLOKNO::COMMIT()
{
    return potvrdNaSpojeni(G_WRITE_CONNECTION);
}

bool SHELLOKNO::ROLLBACK()
{
    return ukonciNaSpojeni(G_WRITE_CONNECTION, &sql::Connection::rollback);
}

QString vlozNovyRiadok(PrikazyKroku &krok, const std::function<QString(const QString &key)> &insert)
{
    if (!G_SHELL) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return {};
    }
    // Each refusal means another workstation stored a row meanwhile; the next attempt
    // reads the numbers again and takes a later time stamp.
    constexpr int pokusy = 50;
    for (int pokus = 0; pokus < pokusy; ++pokus) {
        const QString key = G_SHELL->ZISTITIMESTAMP();
        if (key.isEmpty())
            return {};
        const QString statement = insert(key);
        if (statement.isEmpty())
            return {};
        if (krok.STMTEXEC(statement, false))
            return key;
        if (!jeDuplicita(krok.poslednaChyba())) {
            SHOWERROR(krok.poslednaChyba());
            // A wait stopped or past the time limit was told in full by its one box.
            if (!jeCakanie(krok.poslednaChyba()))
                OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Doklad sa do databázy nezapísal."));
            return {};
        }
    }
    OZT(QStringLiteral("Chyba pri zápise"),
        QStringLiteral("Doklad sa nepodarilo zapísať pod voľným kľúčom a číslom, zopakujte zápis."));
    return {};
}

QString vlozNovyRiadokAUloz(const std::function<QString(const QString &key)> &insert)
{
    if (!G_SHELL || !G_WRITE_CONNECTION) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return {};
    }
    // The transaction ends here: rolled back when the row did not go in, committed when it did.
    Transakcia t;
    QString key;
    {
        PrikazyKroku krok(*G_WRITE_CONNECTION);
        key = vlozNovyRiadok(krok, insert);
    }
    if (key.isEmpty() || !t.COMMIT())
        return {};
    return key;
}

QString SHELLOKNO::ZISTITIMESTAMP()
{
    static const QString statement = QStringLiteral("select SelectChar=convert(char(24),current_timestamp,113)");
    if (!G_READ_CONNECTION) {
        OZT(QStringLiteral("Chyba pri čítaní z databázy"),
            QStringLiteral("Čas servera pre kľúč nového záznamu sa nepodarilo zistiť."));
        return {};
    }
    // The key of a new row: two calls in one instance must not get the same time, so a
    // time equal to the last one given is asked for again once the clock has moved on.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        sql::Select select(*G_READ_CONNECTION, statement);
        select.execute();
        if (!SHOWSELERROR(select, false, false) || select.recCount() == 0 || !select.value(1).isValid()) {
            OZT(QStringLiteral("Chyba pri čítaní z databázy"),
                QStringLiteral("Čas servera pre kľúč nového záznamu sa nepodarilo zistiť."));
            return {};
        }
        const QString key = LEFTJUSTIFY(select.value(1).toString(), 24);
        if (key != lastTimestamp_) {
            lastTimestamp_ = key;
            return key;
        }
        QThread::msleep(1);
    }
    OZT(QStringLiteral("Chyba pri čítaní z databázy"),
        QStringLiteral("Čas servera pre kľúč nového záznamu sa nepodarilo zistiť."));
    return {};
}

Transakcia::~Transakcia()
{
    if (open_)
        ROLLBACK();
}

VykonavacPrikazov *Transakcia::vykonavac() const
{
    return vykonavac_ ? vykonavac_ : G_SHELL.data();
}

bool Transakcia::COMMIT()
{
    open_ = false;
    VykonavacPrikazov *const v = vykonavac();
    return v && v->COMMIT();
}

bool Transakcia::ROLLBACK()
{
    open_ = false;
    VykonavacPrikazov *const v = vykonavac();
    return v && v->ROLLBACK();
}

VerziaDokladu verziaRiadku(const sql::Select &row)
{
    VerziaDokladu v;
    for (int i = 1; i <= row.fieldCount(); ++i)
        v.insert(row.fieldName(i).toLower(), row.value(i));
    return v;
}

namespace {

// Two values of one column, read the same way: numbers compare as numbers, texts without
// surrounding blanks, and a NULL only equals a NULL.
bool rovnake(const QVariant &a, const QVariant &b)
{
    if (rt::isNil(a) || rt::isNil(b))
        return rt::isNil(a) == rt::isNil(b);
    const auto cislo = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
    };
    if (cislo(a) || cislo(b))
        return std::abs(a.toDouble() - b.toDouble()) < 0.000001;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

QStringList zmeneneStlpce(const VerziaDokladu &verzia, const VerziaDokladu &ulozena, const QStringList &poradie)
{
    // The invoiced, paid and remaining sums are no change of the document: every
    // workstation's refresh rewrites them from the accounting system's invoices.
    static const QStringList prepocitane = {QStringLiteral("sumafakt"), QStringLiteral("uhrfakt"),
                                            QStringLiteral("zvysp_dan"), QStringLiteral("cfaktury"),
                                            QStringLiteral("ks")};
    QStringList zmenene;
    for (const QString &stlpec : poradie) {
        if (prepocitane.contains(stlpec))
            continue;
        const auto it = verzia.constFind(stlpec);
        if (it != verzia.constEnd() && !rovnake(*it, ulozena.value(stlpec)))
            zmenene << stlpec;
    }
    return zmenene;
}

StavDokladu overVerziu(PrikazyKroku &krok, const QString &tabulka, const QString &kluc, const VerziaDokladu &verzia)
{
    const QString kde = QStringLiteral(" where tmst=") + sql::quote(kluc);
    // The write that names the row holds it until the transaction ends; what is read next
    // is what the change will replace.
    if (!krok.STMTEXEC(QStringLiteral("update ") + tabulka + QStringLiteral(" set tmst=tmst") + kde))
        return StavDokladu::Chyba;
    sql::Select row(krok.spojenie(), QStringLiteral("select * from ") + tabulka + kde);
    row.execute();
    if (!SHOWSELERROR(row, false, false))
        return StavDokladu::Chyba;
    if (row.recCount() == 0)
        return StavDokladu::Zmazany;
    QStringList poradie;
    for (int i = 1; i <= row.fieldCount(); ++i)
        poradie << row.fieldName(i).toLower();
    return zmeneneStlpce(verzia, verziaRiadku(row), poradie).isEmpty() ? StavDokladu::Nezmeneny
                                                                        : StavDokladu::Zmeneny;
}

// ---------------------------------------------------------------------------------------
// Agenda commands

SHELLOKNO *SHELLOKNO::OPENZAKL()
{
    G_REGISTER_FILTER.clear();
    if (!rozsirenia().W_ZAKL) {
        nedostupne(QStringLiteral("Register dokladov"));
        return this;
    }
    QWidget *window = rozsirenia().W_ZAKL(this);
    G_REGISTER_WINDOW = window;
    if (!window)
        return this;
    // The new register shows its form view at 0,0 of the client area, then its status line.
    if (auto *data = qobject_cast<gui::DataWindow *>(window))
        data->viewAsForm();
    if (auto *w = qobject_cast<gui::Window *>(window)) {
        w->moveTo(0, 0);
        w->showWindow();
        w->dispatch(QStringLiteral("STAVRIADOK"));
    } else {
        window->move(0, 0);
        window->show();
    }
    return this;
}

void SHELLOKNO::_OBJEDNÁVKY()
{
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    // The opening's marks and the register's recomputation wait for another workstation in
    // a window that can stop them; a stopped opening opens no register.
    const CakanieNaDatabazu cakanie(QStringLiteral("Otvorenie registra objednávok"), CakanieNaDatabazu::Citanie, this);
    // Orders marked as overdue for publication are marked afresh on every opening: each change
    // made only where a row needs it, looked up on the read connection first, so that an
    // opening with nothing to mark takes no write lock. A mark the new one would give again
    // stays as it is.
    const QString objednavky = tabulkaAgendy(QStringLiteral("objednavky"));
    const auto zmen = [this, &objednavky](const QString &nastav, const QString &kde) {
        sql::Select je(*G_READ_CONNECTION, QStringLiteral("select top 1 tmst from ") + objednavky + QStringLiteral(" where ") + kde);
        je.execute();
        if (!SHOWSELERROR(je, false, false))
            return false;
        if (je.recCount() == 0)
            return true;
        if (!STMTEXEC(QStringLiteral("update ") + objednavky + QStringLiteral(" set chkzverejnit=") + nastav + QStringLiteral(" where ") + kde)) {
            ROLLBACK();
            return false;
        }
        return COMMIT();
    };
    // The issue date dd.mm.yyyy is compared as yyyymmdd text: an order whose date text is blank
    // or malformed is left alone instead of failing the whole statement.
    const QString znak = sql::quote(u'>' + QString::number(G_PUBLICATION_DAYS).left(2));
    const QString stare = QStringLiteral("len(rtrim(DatVystav))=10 and right(DatVystav,4)+substring(DatVystav,4,2)+left(DatVystav,2)<")
                          + sql::quote(QDate::currentDate().addDays(-G_PUBLICATION_DAYS).toString(QStringLiteral("yyyyMMdd")));
    if (!zmen(QStringLiteral("'.F.'"), QStringLiteral("Left(chkzverejnit,1)='>'")
                                           + (G_PUBLICATION_DAYS > 0 ? QStringLiteral(" and case when chkzverejnit=") + znak + QStringLiteral(" and ") + stare
                                                                           + QStringLiteral(" then 1 else 0 end=0")
                                                                     : QString())))
        return;
    if (G_PUBLICATION_DAYS > 0 && !zmen(znak, QStringLiteral("chkzverejnit='.F.' and ") + stare))
        return;
    if (rozsirenia().AUTZVEREJNENIE)
        rozsirenia().AUTZVEREJNENIE();
    // One register of orders: an open one comes forward with its list read again (a second
    // one would propose the number an unsaved form of the first already shows, and one of
    // them would show a list that the other's save has left behind).
    for (gui::Window *w : childWindows()) {
        QMdiSubWindow *ramec = w->mdiFrame();
        const bool otvoreny = ramec && ramec->isMinimized() ? ramec->isVisible() : w->isVisible();
        if (otvoreny && rozsirenia().agendaRegistra && rozsirenia().agendaRegistra(w) == G_AGENDA_TABLE) {
            G_REGISTER_WINDOW = w;
            if (ramec && ramec->isMinimized())
                ramec->showNormal();
            w->showWindow();
            w->dispatch(QStringLiteral("BTNOBNOVIT"));
            return;
        }
    }
    OPENZAKL();
}

void SHELLOKNO::_DODÁVATEĽSKÉ_ZMLUVY()
{
    G_AGENDA_TABLE = QStringLiteral("dod_zmluvy");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    OPENZAKL();
}

void SHELLOKNO::_RÔZNE()
{
    G_AGENDA_TABLE = QStringLiteral("rozne");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    OPENZAKL();
}

void SHELLOKNO::_PLATOBNÉ_POUKAZY()
{
    G_AGENDA_TABLE = QStringLiteral("platobne");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    OPENZAKL();
}

void SHELLOKNO::_FINANČNÁ_KONTROLA()
{
    // The window is built under its own agenda; a register opened later, and the forms of
    // registers still open, keep finding the user's agenda.
    const ZachovajHodnotu agenda(G_AGENDA_TABLE);
    G_AGENDA_TABLE = QStringLiteral("finkontrola");
    if (!rozsirenia().FINKONTROLA) {
        nedostupne(QStringLiteral("Finančná kontrola"));
        return;
    }
    QWidget *window = rozsirenia().FINKONTROLA(this);
    G_FINCONTROL_WINDOW = window;
    if (auto *w = qobject_cast<gui::Window *>(window))
        w->showWindow();
    else if (window)
        window->show();
}

void SHELLOKNO::_KONIEC()
{
    close();
}

void SHELLOKNO::spustPrikaz(const QString &method)
{
    const auto command = rozsirenia().prikazyTlacidiel.value(method.toUpper());
    // A command the clerk gives (the recomputation of an agenda's sums among them) makes
    // every run it asks for, whatever the change counters say.
    const CelyPrepocet cely;
    if (command)
        command();
    else
        nedostupne(method);
}

// ---------------------------------------------------------------------------------------
// Printing

QString SHELLOKNO::TLAC(const QString &templateType, const QString &templatePath, const QVariant &number,
                        const QString &kind, bool onlyDms)
{
    QString numberText = number.typeId() == QMetaType::QString ? number.toString() : rt::numberToText(number.toDouble());
    numberText.remove(u' ');
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("ShellOkno:Tlac"),
               QStringLiteral("TlacVzor:") + templatePath + QStringLiteral(" Cislo:") + numberText
                   + QStringLiteral(" druh:") + kind,
               QStringLiteral("IbaDMS:") + (onlyDms ? QStringLiteral("áno") : QStringLiteral("nie")));

    // The scratch folder is emptied before every print; a document a word processor holds
    // open stays, and so does its lock file, by which the merge finds it still open.
    const QDir scratch(os::mapPath(tlacovyPriecinok()));
    if (scratch.exists()) {
        const QStringList files = scratch.entryList(QDir::Files | QDir::Hidden);
        auto zamok = [](const QString &file) { return file.startsWith(QLatin1String(".~lock.")) || file.startsWith(QLatin1String("~$")); };
        // The direct path's merge table may share the folder; it is no merged document.
        auto tabulka = [](const QString &file) { return file.startsWith(QLatin1String("hrmtlac."), Qt::CaseInsensitive); };
        auto otvoreny = [&](const QString &file) {
            for (const QString &other : files)
                if (zamok(other)
                    && (other == QLatin1String(".~lock.") + file + u'#' || other == QLatin1String("~$") + file
                        || (file.size() > 2 && other == QLatin1String("~$") + file.mid(2))))
                    return true;
            return false;
        };
        for (const QString &file : files)
            if (!zamok(file) && !tabulka(file) && !otvoreny(file))
                QFile::remove(scratch.absoluteFilePath(file));
    }

    QString path = templatePath;
    if (!path.contains(u':'))
        path = G_TEMPLATE_DIR + u'\\' + path;

    const QString type = templateType.toLower();
    if (type == QLatin1String("rpt")) {
        PREZERANIEZOSTAVY(path);
    } else if (type == QLatin1String("doc")) {
        if (rozsirenia().HLADAJDOKUMENTDMS && rozsirenia().HLADAJDOKUMENTDMS(path, number, kind))
            return QStringLiteral("existuje v DMS");
        const auto &merge = GDMSCezSQL ? rozsirenia().RUNWORD_DMSSQL : rozsirenia().RUNWORD;
        if (merge)
            merge(path, QStringLiteral("TlacHromadna"), number, onlyDms);
        else
            nedostupne(QStringLiteral("Tlač dokumentu cez Word"));
    } else {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neznámy typ vzoru ") + templateType);
    }
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QStringLiteral("ShellOkno:Tlac"), QStringLiteral("return '' "));
    return {};
}

SHELLOKNO *SHELLOKNO::PREZERANIEZOSTAVY(const QString &path, const QVariant &where, const QVariant &order,
                                         const QVariant &title)
{
    if (rozsirenia().PREZERANIEZOSTAVY)
        rozsirenia().PREZERANIEZOSTAVY(path, where, order, title);
    else
        nedostupne(QStringLiteral("Prezeranie zostavy"));
    return this;
}

bool SHELLOKNO::prezeranieZostavyZapisu(const QString &path, const QVariant &where, const QVariant &order,
                                        const QVariant &title)
{
    if (rozsirenia().prezeranieZostavyZapisu)
        return rozsirenia().prezeranieZostavyZapisu(path, where, order, title);
    // Without the report layer the rows are committed and the preview asked as usual.
    if (!COMMIT())
        return false;
    PREZERANIEZOSTAVY(path, where, order, title);
    return true;
}

// ---------------------------------------------------------------------------------------
// Orders table probes

void SHELLOKNO::zistiStlpceObjednavok()
{
    G_HAS_INVOICE_COLUMN = false;
    G_HAS_NO_VAT_COLUMN = false;
    zabudniDesatinyObjednavok();
    if (!G_READ_CONNECTION)
        return;
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select top 1 * from ") + tabulkaAgendy(QStringLiteral("objednavky")));
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return;
    G_HAS_INVOICE_COLUMN = select.fieldPos(QStringLiteral("CFAKTURY")) > 0;
    G_HAS_NO_VAT_COLUMN = select.fieldPos(QStringLiteral("CHKBEZDPH")) > 0;
    zistiDesatinyObjednavok(select);
}

// ---------------------------------------------------------------------------------------
// The shell window and the menu tables

namespace {

const gui::MenuItemSpec shellMenuItems[] = {
    {SHELLOKNO::idmObjednavky, "&Objednávky", "_OBJEDNÁVKY", nullptr, "Register objednávok"},
    {SHELLOKNO::idmDodZmluvy, "&Dodávateľské zmluvy", "_DODÁVATEĽSKÉ_ZMLUVY", nullptr, "Register dodávateľských zmlúv"},
    {SHELLOKNO::idmPlatobne, "&Plat. poukazy pre pokladňu", "_PLATOBNÉ_POUKAZY", nullptr, "Platobné poukazy"},
    {SHELLOKNO::idmRozne, "&Rôzne", "_RÔZNE", nullptr, "Rôzne doklady"},
    {SHELLOKNO::idmFinKontrola, "&Finančná kontrola", "_FINANČNÁ_KONTROLA", nullptr, "Finančná kontrola"},
    {SHELLOKNO::idmKoniec, "&Koniec", "_KONIEC", nullptr, "Ukončenie programu"},
};

const gui::MenuItemSpec objedMenuItems[] = {
    {6779, "&Rôzne"},
    {6780, "Dopredu\tCtrl+D", "RÔZNE_DOPREDU", "Ctrl+D", nullptr, 6779},
    {6781, "Späť\tCtrl+S", "RÔZNE_SPÄŤ", "Ctrl+S", nullptr, 6779},
    {6782, "Začiatok\tCtrl+Home", "RÔZNE_ZAČIATOK", "Ctrl+Home", nullptr, 6779},
    {6783, "Koniec\tCtrl+End", "RÔZNE_KONIEC", "Ctrl+End", nullptr, 6779},
    {6784, "&Tlač", "_TLAČ"},
    {6785, "P&DF", "TLACPDF"},
    // "Koniec" of a child window closes that window only, and says so.
    {6786, "Konie&c", "_KONIEC", nullptr, "Zatvorenie okna"},
};

const gui::ToolBarSpec objedMenuToolbar[] = {
    {6782, nullptr, "Prvý záznam", "IMGSKIPTOP"},
    {6781, nullptr, "Predchádzajúci záznam", "IMGSKIPPREV"},
    {6780, nullptr, "Ďalší záznam", "IMGSKIPNEXT"},
    {6783, nullptr, "Posledný záznam", "IMGSKIPBOTTOM"},
    {0},
    {6784, nullptr, "Tlač zostavy", "IMGTLAC"},
    {6786, nullptr, "Zatvorenie okna", "IMGKONIEC"},
};

// Accelerators without menu items.
const gui::MenuItemSpec objedMenuAccelerator[] = {
    {6780, nullptr, "RÔZNE_DOPREDU", "Ctrl+D"},
    {6781, nullptr, "RÔZNE_SPÄŤ", "Ctrl+S"},
    {6782, nullptr, "RÔZNE_ZAČIATOK", "Ctrl+Home"},
    {6783, nullptr, "RÔZNE_KONIEC", "Ctrl+End"},
};

const gui::MenuItemSpec objEditMenuItems[] = {
    {26623, "&Návrat", "OBJOPUSTIŤ", nullptr, "Návrat bez zápisu"},
    {26624, "O&K", "OBJOK", nullptr, "Zápis"},
};

const gui::ToolBarSpec objEditMenuToolbar[] = {
    {26623, nullptr, "Návrat bez zápisu", "IMGNAVRAT"},
    {26624, nullptr, "Zápis", "IMGZAPIS"},
};

const gui::MenuItemSpec shellContMenuItems[] = {
    {27768, "Servis"},
    {27772, "Vytvor_PomRozpocet", "SERVIS_VYTVOR_POMROZPOCET", nullptr, nullptr, 27768},
    {27773, "Vytvor_PomTlacRozpocet", "SERVIS_VYTVOR_POMTLACROZPOCET", nullptr, nullptr, 27768},
};

const gui::MenuItemSpec shellManKontMenuItems[] = {
    {27906, "Servis"},
    {27907, "Monitor", "SERVIS_MONITOR", nullptr, nullptr, 27906},
};

} // namespace

std::span<const gui::MenuItemSpec> SHELLOKNO::shellMenu() { return shellMenuItems; }
std::span<const gui::MenuItemSpec> OBJEDMENU::items() { return objedMenuItems; }
std::span<const gui::ToolBarSpec> OBJEDMENU::toolbar() { return objedMenuToolbar; }
std::span<const gui::MenuItemSpec> OBJEDMENU_ACCELERATOR::items() { return objedMenuAccelerator; }
std::span<const gui::MenuItemSpec> OBJEDITMENU::items() { return objEditMenuItems; }
std::span<const gui::ToolBarSpec> OBJEDITMENU::toolbar() { return objEditMenuToolbar; }
std::span<const gui::MenuItemSpec> SHELLCONTMENU::items() { return shellContMenuItems; }
std::span<const gui::MenuItemSpec> SHELLMANKONTMENU::items() { return shellManKontMenuItems; }

void registrujObrazky()
{
    QStyle *style = QApplication::style();
    const struct {
        const char *name;
        QStyle::StandardPixmap pixmap;
    } images[] = {
        {"IMGFilter", QStyle::SP_FileDialogContentsView}, {"IMGZrusFilter", QStyle::SP_DialogResetButton},
        {"IMGAsc", QStyle::SP_ArrowUp},                   {"IMGDesc", QStyle::SP_ArrowDown},
        {"IMGSkipTop", QStyle::SP_MediaSkipBackward},     {"IMGSkipPrev", QStyle::SP_MediaSeekBackward},
        {"IMGSkipNext", QStyle::SP_MediaSeekForward},     {"IMGSkipBottom", QStyle::SP_MediaSkipForward},
        {"IMGTlac", QStyle::SP_FileDialogDetailedView},   {"IMGKoniec", QStyle::SP_DialogCloseButton},
        {"IMGNavrat", QStyle::SP_DialogCancelButton},     {"IMGZapis", QStyle::SP_DialogSaveButton},
    };
    for (const auto &i : images)
        gui::registerImage(QString::fromLatin1(i.name), style->standardIcon(i.pixmap).pixmap(16, 16));
}

SHELLOKNO::SHELLOKNO() : gui::ShellWindow(G_APP_TITLE)
{
    setObjectName(QStringLiteral("SHELLOKNO"));
    registrujObrazky();
    on(QStringLiteral("_OBJEDNÁVKY"), &SHELLOKNO::_OBJEDNÁVKY);
    on(QStringLiteral("_DODÁVATEĽSKÉ_ZMLUVY"), &SHELLOKNO::_DODÁVATEĽSKÉ_ZMLUVY);
    on(QStringLiteral("_RÔZNE"), &SHELLOKNO::_RÔZNE);
    on(QStringLiteral("_PLATOBNÉ_POUKAZY"), &SHELLOKNO::_PLATOBNÉ_POUKAZY);
    on(QStringLiteral("_FINANČNÁ_KONTROLA"), &SHELLOKNO::_FINANČNÁ_KONTROLA);
    on(QStringLiteral("_KONIEC"), &SHELLOKNO::_KONIEC);
    // The shell commands of the later subsystems reach the shell by name; the service
    // commands its menus name say that they are not available until then.
    QStringList commands = rozsirenia().prikazyTlacidiel.keys();
    for (const char *method : {"SERVIS_VYTVOR_POMROZPOCET", "SERVIS_VYTVOR_POMTLACROZPOCET", "SERVIS_MONITOR"})
        commands << QString::fromLatin1(method);
    for (const QString &name : std::as_const(commands))
        on(name, [this, name] { spustPrikaz(name); });
    setMenu(shellMenu());
    // Start-up removes the registers of contracts, vouchers and miscellaneous documents
    // from the main menu; their commands stay.
    for (int id = idmDodZmluvy; id <= idmRozne; ++id)
        menu()->removeItem(id);
    refreshMenus();
}

SHELLOKNO::~SHELLOKNO() = default;

void SHELLOKNO::closeEvent(QCloseEvent *event)
{
    gui::ShellWindow::closeEvent(event);
    // The end record once the program really ends (no window refused to close).
    if (event->isAccepted() && !endLogged_) {
        endLogged_ = true;
        NAPLNPROTOKOL(QStringLiteral("Koniec Objednávky"));
    }
}
