// The system's forms and dialogs as a clerk meets them: Tab walks the fields in the order the
// window declares, passing by what cannot be typed, and that order follows the screen (rows
// from the top, each from the left); every text is drawn whole inside its window, in the
// fonts the system uses, and no field lies over another.

#include "orders/order_fixture.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"
#include "addressbook/C_R_ADRESAR.h"
#include "addressbook/W_ADRESAR_POD.h"
#include "admin/W_Kody.h"
#include "budget/FinKontrola.h"
#include "budget/W_CerpRozp.h"
#include "core/UTILITY.h"
#include "documents/Korekcia.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "documents/W_SplatkovyKalendar.h"
#include "legacy/PoplDialogy.h"
#include "mail/ChooseDownload.h"
#include "mail/Contacts.h"
#include "mail/EmailConfig.h"
#include "mail/EmailConfigDialog.h"
#include "mail/AttachmentsDialog.h"
#include "mail/AttachmentList.h"
#include "mail/EmailComposeDialog.h"
#include "mail/EmailDisplayDialog.h"
#include "mail/EmailStore.h"
#include "mail/EmailWindowMain.h"
#include "mail/MailCommon.h"
#include "mail/MailViewers.h"
#include "mail/ProgressWindow.h"
#include "publication/DMS.h"
#include "reconciliation/PolozkyOkno.h"
#include "reconciliation/W_Faktury.h"
#include "register/ZaklOknoFilter.h"
#include "platform/gui/browse.h"
#include "support/stored_sums.h"
#include "support/tab_order.h"
#include "support/window_drawing.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace gt = gui::testing;
using drawing::drawingFaults;

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class FormDesktop;

struct Form
{
    const char *name;
    // Opens the form on the fixture's office.
    gui::Window *(*open)(FormDesktop &office);
};

class FormDesktop : public OrderFormFixture<W_OBJEDNAVKY>, public ::testing::WithParamInterface<Form>
{
protected:
    void SetUp() override
    {
        OrderFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        buildBudgetTable(false);
        registrujDodZmluvy();
        registrujRoznePlatobne();
        window_ = GetParam().open(*this);
        ASSERT_NE(window_, nullptr);
        if (!window_->isVisible())
            window_->showWindow();
        gt::activate(window_);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (window_ && !window_->mdiFrame() && window_->isWindow())
            delete window_.data();
        for (const QPointer<QWidget> &w : others_)
            delete w.data();
        if (mailClient_) {
            delete G_MAIL_STORE;
            G_MAIL_STORE = nullptr;
            zrusEmailObjekty();
        }
        G_ACCOUNTING_CONTROL = false;
        OrderFormFixture::TearDown();
    }

public:
    // Friends of the table below.
    template <class F>
    F *document(const char *agenda)
    {
        agenda_ = QString::fromLatin1(agenda);
        G_AGENDA_TABLE = agenda_;
        return openDirect<F>(QStringLiteral("novy"));
    }
    ZaklRegister registerOfTest() { return reg(); }
    // The demo's order of that number as "Zmena" on the register opens it.
    W_OBJEDNAVKY *existingOrder(int cislo) { return openRow(cislo, false); }
    // The fifteen-line office's own order.
    W_OBJEDNAVKY *existingFifteenLineOrder() { return fifteenLines() && insertFifteenLineOrder() ? openRow(1, false) : nullptr; }
    // The pairing window of an agenda; for the orders, opened on the demo's order 1 as the
    // register hands it over.
    W_FAKTURY *pairing(const char *agenda)
    {
        W_FAKTURY::DOKLAD d;
        d.agenda = QString::fromLatin1(agenda);
        if (d.agenda == u"objednavky") {
            const QString where = QStringLiteral("cislo=1");
            d.cislo = col(QStringLiteral("cislo"), where).toString();
            d.partner = col(QStringLiteral("rodcis"), where).toString().trimmed();
            d.tmst = col(QStringLiteral("tmst"), where).toString().trimmed();
            d.suma = Suma::zHodnoty(col(QStringLiteral("p_dan"), where), Suma::Doklady);
            d.hs = col(QStringLiteral("hs"), where).toString();
            d.pol = col(QStringLiteral("pol"), where).toString();
            d.ucet = col(QStringLiteral("ucet"), where).toString();
            d.zdroj = col(QStringLiteral("zdroj"), where).toString();
            d.kodeu = col(QStringLiteral("kodeu"), where).toString();
        }
        return new W_FAKTURY(G_SHELL, reg(), d);
    }
    // The correction dialog on the demo's order 1 with the correction its row holds.
    W_KOREKCIA *correction()
    {
        const QVariant korekcia = col(QStringLiteral("korekcia"), QStringLiteral("cislo=1"));
        auto *d = new W_KOREKCIA(G_SHELL, korekcia);
        d->NAPLN(col(QStringLiteral("tmst"), QStringLiteral("cislo=1")).toString(), QStringLiteral("objednavky"));
        return d;
    }
    // The partner dialog: a new partner, or the demo's partner with that key.
    W_ADRESAR_POD *partner(qlonglong key)
    {
        partner_ = std::make_unique<C_R_ADRESAR>();
        partner_->AKCIA(key ? QStringLiteral("ZMENA_ZAZNAM") : QStringLiteral("NOVY_ZAZNAM"));
        if (key)
            partner_->ID_ADR(key);
        return new W_ADRESAR_POD(G_SHELL, QVariant(), nullptr, partner_.get());
    }
    // The financial-control window as the main menu's "Finančná kontrola" opens it.
    gui::Window *budgetPage()
    {
        // On a screen of 1600 × 1000 pixels.
        G_SHELL->resize(1600, 1000);
        QCoreApplication::processEvents();
        registrujFinKontrolu();
        // The office's sums are as the fixture stored them: the page lists them as stored.
        ponechajZvyskyRozpoctu();
        if (!G_SHELL->runCommand(SHELLOKNO::idmFinKontrola))
            return nullptr;
        QCoreApplication::processEvents();
        return qobject_cast<gui::Window *>(G_FINCONTROL_WINDOW.data());
    }
    // The budget check of a document on the budget line of the demo's order 1, with the
    // accounting control on, as a save shows it.
    W_CERPROZP *budgetCheck()
    {
        QString *const chosen[] = {&G_SELECTED_POL, &G_SELECTED_OD,   &G_SELECTED_SK,    &G_SELECTED_TR,   &G_SELECTED_PT,
                                   &G_SELECTED_HS,  &G_SELECTED_UCET, &G_SELECTED_ZDROJ, &G_SELECTED_KODEU};
        const char *columns[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};
        for (int i = 0; i < 9; ++i)
            *chosen[i] = col(QString::fromLatin1(columns[i]), QStringLiteral("cislo=1")).toString().trimmed();
        G_ACCOUNTING_CONTROL = true;
        return new W_CERPROZP(G_SHELL, QVariant(), nullptr, 1234567.89);
    }
    // The partner editor of the older address list on its first partner, as "Zmena" there
    // opens it.
    W_ADR_EDIT_ZD *olderPartner()
    {
        auto *picker = new W_ADRBRO(G_SHELL, QString(), nullptr, QString());
        others_ << picker;
        picker->showWindow();
        return new W_ADR_EDIT_ZD(picker, QVariant(), picker->ZOZNAM()->server(), QStringLiteral("E"));
    }
    // The scheduled-payments list, and a template of it opened from the list.
    KALENDARLIST *scheduleList()
    {
        auto *list = new KALENDARLIST(G_SHELL);
        return list;
    }
    SPLKALENDAR *scheduleTemplate()
    {
        auto *list = scheduleList();
        others_ << list;
        list->showWindow();
        return new SPLKALENDAR(list, QString(), nullptr, QStringLiteral("Splátkový kalendár - nový záznam"));
    }
    // The fee register's tables, for its dialogs.
    bool feeRegister() { return runScript(skriptSchemy(QStringLiteral("legacy.sql"))); }
    // The mail client as start-up leaves it, with the office's mail box and one mail from a
    // supplier with an attachment in its Inbox.
    void mailClient()
    {
        mailClient_ = true;
        registrujEmail();
        rozsirenia().EMAILINITIALISEAPPLICATION();
        G_MAIL_SETTINGS = {QStringLiteral("obec@horka.sk"), QStringLiteral("127.0.0.1:1"), QStringLiteral("127.0.0.1:1"),
                           QStringLiteral("Obec Hôrka"), QStringLiteral("obec"), QStringLiteral("heslo"), folder(),
                           false, false, 0.0, false, QStringLiteral("obec"), QString(), true};
        G_MAIL_STORE = new EMAILSTORE;
        G_MAIL_STORE->server().setOrder(QStringLiteral("BOXDATE"));
        CEmail m = mail();
        m.writeHeader();
        G_MAIL_STORE->ADDEMAIL(m, QStringLiteral("BOX01"), QStringLiteral("ADMIN"), true);
        G_MAIL_STORE->server().commit();
    }
    static CEmail mail()
    {
        CEmail m;
        m.fromAddress = QStringLiteral("dodavatel@firma.sk");
        m.fromName = QStringLiteral("Kancelária Plus s.r.o.");
        m.to = {QStringLiteral("obec@horka.sk")};
        m.subject = QStringLiteral("Faktúra č. 2026014 k objednávke 1");
        m.body = QStringLiteral("Dobrý deň,\nv prílohe posielame faktúru.");
        m.attachments << net::Attachment{QStringLiteral("faktura_2026014.pdf"), QStringLiteral("application/pdf"),
                                         QByteArrayLiteral("%PDF-1.4"), QString()};
        return m;
    }
    EMAILWINDOWMAIN *mailbox()
    {
        mailClient();
        return new EMAILWINDOWMAIN(nullptr);
    }
    // A supplier picker opened from a new order's supplier lookup: the order form is its
    // owner, which takes the partner over.
    template <class PICKER>
    PICKER *pickerOfNewOrder()
    {
        auto *form = document<W_OBJEDNAVKY>("objednavky");
        pickerOwner_ = form;
        return new PICKER(form, QString(), nullptr, QString());
    }
    QPointer<W_OBJEDNAVKY> pickerOwner_;
    bool fifteenLines()
    {
        G_OFFICE_NAME = QStringLiteral("Harvino");
        if (!runScript(skriptSchemy(QStringLiteral("orders15_year.sql"))))
            return false;
        G_SHELL->zistiStlpceObjednavok();
        return true;
    }

protected:
    QPointer<gui::Window> window_;
    QList<QPointer<QWidget>> others_; // windows the one drawn was opened from
    std::unique_ptr<C_R_ADRESAR> partner_;
    bool mailClient_ = false;

public:
    std::unique_ptr<CONTACTS> contacts_;
};

using Office = FormDesktop;
FormDesktop &desk(Office &o) { return o; }

// The windows a clerk opens, each as the system opens it.
gui::Window *newOrder(Office &o) { return desk(o).document<W_OBJEDNAVKY>("objednavky"); }
gui::Window *newFifteenLineOrder(Office &o)
{
    return desk(o).fifteenLines() ? desk(o).document<W_OBJEDNAVKY15>("objednavky") : nullptr;
}
gui::Window *newContract(Office &o) { return desk(o).document<W_DODZMLUVY>("dod_zmluvy"); }
gui::Window *newMiscellaneous(Office &o) { return desk(o).document<W_ROZNE>("rozne"); }
gui::Window *newVoucher(Office &o) { return desk(o).document<W_PLATOBNE>("platobne"); }
gui::Window *addressEditor(Office &) { return new W_ADR_EDIT(G_SHELL); }
gui::Window *login(Office &) { return new DLGPRIHLASENIE(G_SHELL, QStringLiteral("SPRAVCA")); }
gui::Window *registerFilter(Office &o) { return new FILTER1(G_SHELL, desk(o).registerOfTest()); }
gui::Window *period(Office &) { return new DIALOGODDO(G_SHELL); }
gui::Window *workingYear(Office &) { return new VYBEROBDOBIA(G_SHELL); }
gui::Window *centres(Office &) { return new VYBERHS(G_SHELL); }
gui::Window *partnerPicker(Office &) { return new W_ADRESAR(G_SHELL, QString(), nullptr, QString()); }
gui::Window *olderPartnerPicker(Office &) { return new W_ADRBRO(G_SHELL, QString(), nullptr, QString()); }
gui::Window *lineItems(Office &) { return new POLOZKYOKNO(G_SHELL, true); }
gui::Window *mailbox(Office &o) { return desk(o).mailbox(); }

// The stops a window keeps together, walked whole as one block where they stand.
QList<QStringList> keptTogether(const QString &name)
{
    const QByteArray latin = name.toLatin1();
    const char *window = latin.constData();
    // An order's item lines: each line from the left, the lines from the top, the total
    // quantity under them.
    const auto itemLines = [](int lines) {
        QStringList grid;
        for (int i = 1; i <= lines; ++i)
            for (const char *column : {"PREDMET", "MNOZSTVO", "MJ", "JCENA"})
                grid << QString::fromLatin1(column) + QString::number(i);
        return QList<QStringList>{grid << QStringLiteral("MNOZSTVOSPOLU")};
    };
    if (qstrcmp(window, "W_OBJEDNAVKY") == 0)
        return itemLines(10);
    if (qstrcmp(window, "W_OBJEDNAVKY15") == 0)
        return itemLines(15);
    // The partner's two columns: the kind, the person and the company at the left; the
    // addresses, the contacts and the note at the right.
    if (qstrcmp(window, "W_ADRESAR_POD") == 0)
        return {{"CHB_FYZICKA", "CHB_PRAVNICKA", "TITUL_PRED", "TITUL_ZA", "MENO", "PRIEZVISKO", "PREDCH_PRIEZV",
                 "RODCIS", "DAT_NAR", "CHB_ZOMREL", "NAZFIR1", "NAZFIR2", "ICO_ORG", "DICO", "DANICO", "KONATEL"},
                {"ULICA_BC", "CISLO_OR", "CISLO_ORZ", "CISLO_SU", "PSC", "MESTO", "ULICA_BC1", "CISLO_OR1",
                 "CISLO_ORZ1", "CISLO_SU1", "PSC1", "MESTO1", "TEL", "FAX", "EMAIL", "POZN"}};
    // The programme's and the centre's choice one under the other beside the budget line.
    if (qstrcmp(window, "FINKONTROLA") == 0)
        return {{"CMBPROGRAM", "CMBHS"}};
    // A year's payment dates in two columns of six months.
    if (qstrcmp(window, "SPLKALENDAR") == 0)
        return {{"DATSPL1", "DATSPL2", "DATSPL3", "DATSPL4", "DATSPL5", "DATSPL6"},
                {"DATSPL7", "DATSPL8", "DATSPL9", "DATSPL10", "DATSPL11", "DATSPL12"}};
    // The buttons in a column beside the list.
    if (qstrcmp(window, "ATTACHMENTSDIALOG") == 0)
        return {{"SAVEBUTTON", "OPENBUTTON", "SELECTALLBUTTON", "CLOSEBUTTON"}};
    // The buttons in columns beside the choices.
    if (qstrcmp(window, "CHOOSEDOWNLOADDIALOG") == 0)
        return {{"SELECTALLBUTTON", "UNSELECTALLBUTTON", "INVERTSELECTIONBUTTON"},
                {"REPROCESSHEADERS", "OKBUTTON", "CLOSEBUTTON"}};
    return {};
}

// clang-format off
const Form forms[] = {
    {"W_OBJEDNAVKY",   newOrder},
    {"W_OBJEDNAVKY15", newFifteenLineOrder},
    {"W_DODZMLUVY",    newContract},
    {"W_ROZNE",        newMiscellaneous},
    {"W_PLATOBNE",     newVoucher},
    {"W_ADR_EDIT",     addressEditor},
    {"W_ADR_EDIT_ZD",  [](Office &o) -> gui::Window * { return desk(o).olderPartner(); }},
    {"W_ADRESAR_POD",  [](Office &o) -> gui::Window * { return desk(o).partner(0); }},
    {"W_ADRESAR",      partnerPicker},
    {"W_ADRBRO",       olderPartnerPicker},
    {"W_KOREKCIA",     [](Office &o) -> gui::Window * { return desk(o).correction(); }},
    {"DLGPRIHLASENIE", login},
    {"FILTER1",        registerFilter},
    {"DIALOGODDO",     period},
    {"VYBEROBDOBIA",   workingYear},
    {"VYBERHS",        centres},
    {"POLOZKYOKNO",    lineItems},
    {"W_FAKTURY",      [](Office &) -> gui::Window * {
         W_FAKTURY::DOKLAD d;
         d.agenda = QStringLiteral("objednavky");
         return new W_FAKTURY(G_SHELL, ZaklRegister{}, d); }},
    {"FINKONTROLA",    [](Office &o) -> gui::Window * { return desk(o).budgetPage(); }},
    {"DMS_METADATA",   [](Office &) -> gui::Window * { return new DMS_METADATA(G_SHELL, nullptr); }},
    {"KALENDARLIST",   [](Office &o) -> gui::Window * { return desk(o).scheduleList(); }},
    {"SPLKALENDAR",    [](Office &o) -> gui::Window * { return desk(o).scheduleTemplate(); }},
    {"DIALOG1",        [](Office &) -> gui::Window * { return new DIALOG1(G_SHELL, QStringLiteral("Zadaj číslo objednávky")); }},
    {"DIALOG2",        [](Office &) -> gui::Window * { return new DIALOG2(G_SHELL, QStringLiteral("1234"), QStringLiteral("5")); }},
    {"DLGUHRADY",      [](Office &o) -> gui::Window * { return desk(o).feeRegister() ? new DLGUHRADY(G_SHELL) : nullptr; }},
    {"DLGUPDTYP",      [](Office &o) -> gui::Window * { return desk(o).feeRegister() ? new DLGUPDTYP(G_SHELL) : nullptr; }},
    {"DLGKATASTER",    [](Office &o) -> gui::Window * { return desk(o).feeRegister() ? new DLGKATASTER(G_SHELL) : nullptr; }},
    {"EMAILWINDOWMAIN", mailbox},
    {"EMAILCOMPOSEDIALOG", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         G_MAIL_COMPOSE_FULL = true;
         auto *w = new EMAILCOMPOSEDIALOG(nullptr, Office::mail(), nullptr);
         G_MAIL_COMPOSE_FULL = false;
         return w; }},
    {"EMAILCOMPOSEDIALOG_ODPOVED", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new EMAILCOMPOSEDIALOG(nullptr, Office::mail(), nullptr); }},
    {"EMAILDISPLAYDIALOG", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new EMAILDISPLAYDIALOG(nullptr, Office::mail(), nullptr); }},
    {"ATTACHMENTSDIALOG", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new ATTACHMENTSDIALOG(nullptr, Office::mail()); }},
    {"ATTACHMENTASKDIALOG", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new ATTACHMENTASKDIALOG(nullptr, QStringLiteral("faktura_2026014.pdf")); }},
    {"EMAILCONFIG",    [](Office &o) -> gui::Window * { desk(o).mailClient(); return new EMAILCONFIG(nullptr); }},
    {"ADDRESSFROMBOOK", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new ADDRESSFROMBOOK(nullptr, std::make_unique<CONTACTS>(), nullptr); }},
    {"EMAILADDRESSBOOK", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         desk(o).contacts_ = std::make_unique<CONTACTS>();
         return new EMAILADDRESSBOOK(nullptr, desk(o).contacts_.get(), true); }},
    {"CHOOSEDOWNLOADDIALOG", [](Office &o) -> gui::Window * { desk(o).mailClient(); return new CHOOSEDOWNLOADDIALOG(nullptr); }},
    {"EMAILPROPERTIESDIALOG", [](Office &o) -> gui::Window * { desk(o).mailClient(); return new EMAILPROPERTIESDIALOG(nullptr, 1); }},
    {"PROGRESSWINDOW", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new PROGRESSWINDOW(nullptr, QStringLiteral("Downloading Email Headers"),
                                   QStringLiteral("Logging on to mail server..."), 2.0); }},
    {"HELPABOUT",      [](Office &o) -> gui::Window * { desk(o).mailClient(); return new HELPABOUT(nullptr); }},
};
// clang-format on

} // namespace

TEST_P(FormDesktop, TabOrderFollowsTheDeclaredOrder)
{
    presenter_->clear();
    const tabbing::Walk walk = tabbing::walk(window_);
    ASSERT_FALSE(walk.declared.isEmpty());
    EXPECT_EQ(walk.walked, walk.declared);
    // Round the last stop, Tab comes back to the first.
    EXPECT_EQ(walk.afterLast, walk.declared.first());
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>());
}

INSTANTIATE_TEST_SUITE_P(Forms, FormDesktop, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Drawing: every text whole inside its window, no field over another

namespace {

// A notice, wait or progress window showing its two lines.
template <class W>
gui::Window *showing(const char *line1, const char *line2)
{
    auto *w = new W(G_SHELL);
    w->INFO(QString::fromUtf8(line1), QString::fromUtf8(line2));
    return w;
}

// clang-format off
const Form moreWindows[] = {
    {"W_OBJEDNAVKY_1",   [](Office &o) -> gui::Window * { return desk(o).existingOrder(1); }},
    {"W_OBJEDNAVKY15_1", [](Office &o) -> gui::Window * { return desk(o).existingFifteenLineOrder(); }},
    {"W_ADRESAR_POD_1",  [](Office &o) -> gui::Window * { return desk(o).partner(1); }},
    {"W_FAKTURY_1",      [](Office &o) -> gui::Window * { return desk(o).pairing("objednavky"); }},
    {"W_FAKTURY_ZMLUVY", [](Office &o) -> gui::Window * { return desk(o).pairing("dod_zmluvy"); }},
    {"W_FAKTURY_ROZNE",  [](Office &o) -> gui::Window * { return desk(o).pairing("rozne"); }},
    {"W_FAKTURY_PLATOBNE", [](Office &o) -> gui::Window * { return desk(o).pairing("platobne"); }},
    {"W_CERPROZP",       [](Office &o) -> gui::Window * { return desk(o).budgetCheck(); }},
    {"INFOZNAM",         [](Office &) { return showing<INFOZNAM>("Načítavam splátkový kalendár", "Čakaj, pracujem"); }},
    {"HODINYOKNO",       [](Office &) { return showing<HODINYOKNO>("Čakaj pracujem", "Vymazanie"); }},
    {"HODINYTEST",       [](Office &) { return showing<HODINYTEST>("Čakaj pracujem", "Objednávky"); }},
    {"INFOPANEL",        [](Office &) -> gui::Window * {
         auto *w = new INFOPANEL(G_SHELL);
         w->NAPLN(QStringLiteral("Nastavenie"), QStringLiteral("Kontrola účtovníctva: áno\nRok: 2026"));
         return w; }},
    {"MESSAGESOURCEDIALOG", [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new MESSAGESOURCEDIALOG(nullptr, QStringLiteral("From: dodavatel@firma.sk\nSubject: Faktúra")); }},
    {"MAILIDSDIALOG",    [](Office &o) -> gui::Window * {
         desk(o).mailClient();
         return new MAILIDSDIALOG(nullptr, QStringLiteral("1 uid-aaa\n2 uid-bbb")); }},
};
// clang-format on

// Every window: the forms above, then the states and windows only drawn.
std::vector<Form> everyWindow()
{
    std::vector<Form> all(std::begin(forms), std::end(forms));
    all.insert(all.end(), std::begin(moreWindows), std::end(moreWindows));
    return all;
}

class WindowDrawing : public FormDesktop
{};

} // namespace

TEST_P(WindowDrawing, TextIsDrawnWholeInsideItsWindowAndNoFieldLiesOverAnother)
{
    EXPECT_EQ(drawingFaults(window_), QStringList());
}

// Tab walks the window as the clerk reads it, rows from the top and each row from the left,
// a frame whole where it stands; the groups a window keeps together are stated here.
TEST_P(WindowDrawing, TabOrderFollowsTheScreen)
{
    presenter_->clear();
    const tabbing::Walk walk = tabbing::walk(window_);
    if (walk.declared.isEmpty())
        return; // a notice: nothing to type or press
    // Every stop once, in the order the clerk reads them.
    QStringList once = walk.walked, declared = walk.declared;
    once.sort();
    declared.sort();
    EXPECT_EQ(once, declared);
    const QList<QStringList> groups = keptTogether(QString::fromLatin1(GetParam().name)) + keptTogether(window_->name());
    EXPECT_EQ(walk.walked.join(u' ').toStdString(), tabbing::readingOrder(walk, groups).join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowDrawing, ::testing::ValuesIn(everyWindow()),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Enter and Escape: in a picker's list Enter takes the marked row, in a dialog it presses the
// default button; Escape leaves a dialog or drill-down as its "Návrat" does.

namespace {

struct KeyCase
{
    const char *focus; // the control that has the keys; nullptr: the picker's list
    Qt::Key key;
    // What the key did: the window (nothing when it was deleted) and the fixture.
    void (*check)(gui::Window *window, FormDesktop &office);
};

bool ended(gui::Window *w) { return !w || !w->isVisible(); }
int resultOf(gui::Window *w)
{
    auto *d = qobject_cast<gui::DialogWindow *>(w);
    return d ? d->result() : -1;
}

void tookThePartner(gui::Window *w, FormDesktop &o)
{
    EXPECT_TRUE(ended(w));
    ASSERT_TRUE(o.pickerOwner_);
    EXPECT_FALSE(o.pickerOwner_->RODCIS().toString().trimmed().isEmpty()) << "the order got no supplier";
}
void leftThePicker(gui::Window *w, FormDesktop &o)
{
    EXPECT_TRUE(ended(w));
    ASSERT_TRUE(o.pickerOwner_);
    EXPECT_TRUE(o.pickerOwner_->RODCIS().toString().trimmed().isEmpty()) << "Escape took a supplier";
}
void pressedOk(gui::Window *w, FormDesktop &)
{
    EXPECT_TRUE(ended(w));
    EXPECT_EQ(resultOf(w), 1);
}
// A picker without a row marked ends as its "Zruš výber" does.
void endedTheChoice(gui::Window *w, FormDesktop &) { EXPECT_TRUE(ended(w)); }
void leftWithoutOk(gui::Window *w, FormDesktop &)
{
    EXPECT_TRUE(ended(w));
    EXPECT_EQ(resultOf(w), 0);
}
void tookThePeriod(gui::Window *w, FormDesktop &o)
{
    pressedOk(w, o);
    EXPECT_EQ(G_PERIOD_FROM, QDate(2026, 2, 1));
    EXPECT_EQ(G_PERIOD_TO, QDate(2026, 2, 28));
}
void leftThePeriod(gui::Window *w, FormDesktop &o)
{
    leftWithoutOk(w, o);
    EXPECT_FALSE(G_PERIOD_FROM.isValid());
    EXPECT_FALSE(G_PERIOD_TO.isValid());
}

gui::Window *periodFilled(Office &)
{
    auto *d = new DIALOGODDO(G_SHELL);
    d->NAPLNODDO(QDate(2026, 2, 1), QDate(2026, 2, 28));
    return d;
}

// clang-format off
const Form keyForms[] = {
    {"W_ADRESAR_Enter",    [](Office &o) -> gui::Window * { return desk(o).pickerOfNewOrder<W_ADRESAR>(); }},
    {"W_ADRESAR_Escape",   [](Office &o) -> gui::Window * { return desk(o).pickerOfNewOrder<W_ADRESAR>(); }},
    {"W_ADRBRO_Enter",     [](Office &o) -> gui::Window * { return desk(o).pickerOfNewOrder<W_ADRBRO>(); }},
    {"W_ADRBRO_Escape",    [](Office &o) -> gui::Window * { return desk(o).pickerOfNewOrder<W_ADRBRO>(); }},
    {"DIALOGODDO_Enter",   periodFilled},
    {"DIALOGODDO_Escape",  periodFilled},
    {"POLOZKYOKNO_Enter",  lineItems},
    {"POLOZKYOKNO_Escape", lineItems},
    {"W_CERPROZP_Enter",   [](Office &o) -> gui::Window * { return desk(o).budgetCheck(); }},
    {"W_CERPROZP_Escape",  [](Office &o) -> gui::Window * { return desk(o).budgetCheck(); }},
    {"W_KOREKCIA_Escape",  [](Office &o) -> gui::Window * { return desk(o).correction(); }},
    {"VYBERHS_Enter",      centres},
};
const KeyCase keyCases[] = {
    {nullptr,      Qt::Key_Return, tookThePartner},
    {nullptr,      Qt::Key_Escape, leftThePicker},
    {nullptr,      Qt::Key_Return, tookThePartner},
    {nullptr,      Qt::Key_Escape, leftThePicker},
    {"PODATUM",    Qt::Key_Return, tookThePeriod},
    {"ODDATUM",    Qt::Key_Escape, leftThePeriod},
    {"POLOZKYVIEW", Qt::Key_Return, pressedOk},
    {"POLOZKYVIEW", Qt::Key_Escape, pressedOk},
    {nullptr,      Qt::Key_Return, pressedOk},
    {nullptr,      Qt::Key_Escape, pressedOk},
    {"SUMA",       Qt::Key_Escape, leftWithoutOk},
    {"ZOZNAMHS",   Qt::Key_Return, endedTheChoice},
};
// clang-format on
static_assert(std::size(keyForms) == std::size(keyCases));

class EnterAndEscape : public FormDesktop
{};

} // namespace

TEST_P(EnterAndEscape, TakesTheRowPressesTheDefaultButtonOrLeaves)
{
    const auto at = std::find_if(std::begin(keyForms), std::end(keyForms),
                                 [](const Form &f) { return qstrcmp(f.name, GetParam().name) == 0; });
    const KeyCase &c = keyCases[at - std::begin(keyForms)];
    presenter_->clear();
    QPointer<gui::Window> window = window_;
    QWidget *target = nullptr;
    if (c.focus) {
        gui::Control *control = gt::find(*window, QString::fromLatin1(c.focus));
        ASSERT_NE(control, nullptr) << c.focus;
        gt::focus(*control);
        target = control->widget();
    } else if (auto *picker = qobject_cast<VyberAdresy *>(window.data())) {
        target = picker->ZOZNAM()->browser();
        target->setFocus(Qt::OtherFocusReason);
    } else {
        target = window->focusWidget() ? window->focusWidget() : window.data();
    }
    QCoreApplication::processEvents();
    gt::pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : target, c.key);
    QCoreApplication::processEvents();
    c.check(window, *this);
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>());
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterAndEscape, ::testing::ValuesIn(keyForms),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Escape in a document form is its "Návrat": a form the clerk typed nothing into is left at
// once; one with a text typed (the field still being edited too) asks "Chceš skutočne návrat
// bez zápisu ?" first, and No keeps the form with the text.

namespace {

// clang-format off
const Form documentForms[] = {
    {"W_OBJEDNAVKY",   newOrder},
    {"W_OBJEDNAVKY15", newFifteenLineOrder},
    {"W_DODZMLUVY",    newContract},
    {"W_ROZNE",        newMiscellaneous},
    {"W_PLATOBNE",     newVoucher},
};
// clang-format on

class DocumentFormEscape : public FormDesktop
{};

} // namespace

TEST_P(DocumentFormEscape, EscapeLeavesAsNavratDoesWithItsQuestion)
{
    // The kinds of payment the voucher form lists.
    paymentKinds({QStringLiteral("Hotovosť")});
    const QString otazka = QStringLiteral("Varovanie: Chceš skutočne návrat bez zápisu ?");
    QPointer<DokladoveOkno> form = qobject_cast<DokladoveOkno *>(window_.data());
    ASSERT_FALSE(form.isNull());
    gui::Control *pozn = gt::find(*form, QStringLiteral("POZN"));
    ASSERT_NE(pozn, nullptr);
    gt::type(*pozn, QStringLiteral("Dodať do piatku"));

    // No: the form stays with what was typed.
    presenter_->clear();
    presenter_->answer(gui::Answer::No);
    gt::pressKeyInFocus(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>{otazka});
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->jeZatvoreny());
    EXPECT_EQ(pozn->text(), QStringLiteral("Dodať do piatku"));

    // Yes leaves.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    gt::pressKeyInFocus(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>{otazka});
    EXPECT_TRUE(form.isNull() || form->jeZatvoreny());

    // Untouched, the next form is left without a question.
    presenter_->clear();
    QPointer<DokladoveOkno> next = qobject_cast<DokladoveOkno *>(GetParam().open(*this));
    ASSERT_FALSE(next.isNull());
    if (!next->isVisible())
        next->showWindow();
    gt::activate(next);
    QCoreApplication::processEvents();
    ASSERT_TRUE(next->isAncestorOf(QApplication::focusWidget()));
    gt::pressKeyInFocus(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(next.isNull() || next->jeZatvoreny());
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>());
}

// Every other way of closing a changed form asks as "Návrat" does: Ctrl+F4, the child
// window's close box, Alt+F4 on the program's window and "Koniec" (both close the program,
// which closes its forms first). No keeps the form with what was typed (and the program);
// Yes closes it.
TEST_P(DocumentFormEscape, ClosingAChangedFormAsks)
{
    paymentKinds({QStringLiteral("Hotovosť")});
    const QString otazka = QStringLiteral("Varovanie: Chceš skutočne návrat bez zápisu ?");
    QPointer<DokladoveOkno> form = qobject_cast<DokladoveOkno *>(window_.data());
    ASSERT_FALSE(form.isNull());
    ASSERT_NE(form->mdiFrame(), nullptr);
    gui::Control *pozn = gt::find(*form, QStringLiteral("POZN"));
    ASSERT_NE(pozn, nullptr);
    gt::type(*pozn, QStringLiteral("Dodať do piatku"));

    const struct {
        const char *ako;
        std::function<void()> zatvor;
    } sposoby[] = {
        {"Ctrl+F4", [] { gt::pressKeyInFocus(Qt::Key_F4, Qt::ControlModifier); }},
        {"the close box", [&] { form->mdiFrame()->close(); }},
        {"Alt+F4", [&] { shell_->close(); }},
        {"Koniec", [&] { shell_->_KONIEC(); }},
    };
    for (const auto &s : sposoby) {
        SCOPED_TRACE(s.ako);
        presenter_->clear();
        presenter_->answer(gui::Answer::No);
        gt::activate(form->mdiFrame());
        pozn->setFocus();
        QCoreApplication::processEvents();
        s.zatvor();
        QCoreApplication::processEvents();
        EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>{otazka});
        ASSERT_FALSE(form.isNull());
        EXPECT_FALSE(form->jeZatvoreny());
        EXPECT_TRUE(form->mdiFrame() && form->mdiFrame()->isVisible());
        EXPECT_EQ(pozn->text(), QStringLiteral("Dodať do piatku"));
    }

    // Yes closes the form.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    gt::activate(form->mdiFrame());
    pozn->setFocus();
    gt::pressKeyInFocus(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>{otazka});
    EXPECT_TRUE(form.isNull() || form->jeZatvoreny());
}

INSTANTIATE_TEST_SUITE_P(Forms, DocumentFormEscape, ::testing::ValuesIn(documentForms),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The financial-control window as the main menu opens it: at the size it declares for the
// budget page's list, every column of the list is shown whole, and the list has the keys.

namespace {

class BudgetPageDrawing : public FormDesktop
{};

} // namespace

TEST_P(BudgetPageDrawing, EveryColumnOfTheListIsShownWholeAndTheListHasTheKeys)
{
    auto *okno = qobject_cast<FINKONTROLA *>(window_.data());
    ASSERT_NE(okno, nullptr);
    ASSERT_TRUE(okno->strana() && okno->strana()->ZOZNAM);
    gui::Browse *list = okno->strana()->ZOZNAM->browser();
    ASSERT_TRUE(list->isVisible());
    // The window lies inside the shell's area.
    ASSERT_TRUE(okno->mdiFrame());
    EXPECT_TRUE(okno->mdiFrame()->mdiArea()->viewport()->rect().contains(okno->mdiFrame()->geometry()))
        << okno->mdiFrame()->width() << " wide in " << okno->mdiFrame()->mdiArea()->viewport()->width();
    QHeaderView *head = list->horizontalHeader();
    int shown = 0;
    for (int i = 0; i < head->count(); ++i) {
        if (head->isSectionHidden(i))
            continue;
        ++shown;
        const int from = head->sectionViewportPosition(i);
        EXPECT_TRUE(from >= 0 && from + head->sectionSize(i) <= list->viewport()->width())
            << list->model()->headerData(i, Qt::Horizontal).toString().toStdString() << " at " << from << " + "
            << head->sectionSize(i) << " in " << list->viewport()->width();
    }
    EXPECT_EQ(shown, 18);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(drawingFaults(window_), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, BudgetPageDrawing,
                         ::testing::Values(Form{"FINKONTROLA", [](Office &o) -> gui::Window * { return desk(o).budgetPage(); }}),
                         [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.name); });
