#pragma once

// The shell window SHELLOKNO: the one MDI main window, its menus and the menu classes of
// the other windows, the agenda commands, the statement executor with commit and rollback,
// the server time stamp, the print dispatcher, the schema upgrade and the year roll-over.

#include "core/VykonavacPrikazov.h"
#include "platform/gui/shell_window.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>

namespace sql {
class Connection;
class Select;
struct ErrorInfo;
}

// What later subsystems hand to the shell and to start-up. Each slot stays empty until
// its subsystem fills it; a menu command whose slot is empty says that the function is
// not available, a start-up step whose slot is empty is left out.
struct ShellRozsirenia {
    // Start-up
    std::function<void()> EMAILINITIALISEAPPLICATION; // mail client: its objects and user info
    // The mail client drops its objects: before a new start, and at the application object's
    // end while the application still runs.
    std::function<void()> zrusEmailObjekty;
    // TRUE when a newer, verified version was written into the folder after `agree` said yes.
    std::function<bool(const QString &module, const QString &version, const QString &folder,
                       const std::function<bool()> &agree)>
        VERSIONCHECK;
    // The login; false ends the program. Without it the user code of the INI files is used.
    std::function<bool()> prihlasenie;
    std::function<void(bool)> SERVIS_VYTVOR_POMROZPOCET;
    std::function<void()> AKTUALIZUJPOMROZPOCET;
    std::function<bool()> ROZPOCETCERPANIE;
    std::function<void()> SERVIS_VYTVOR_POMTLACROZPOCET;
    // Windows
    // The register window, created for the shell; the shell shows its form view at 0,0 and
    // then runs its STAVRIADOK.
    std::function<QWidget *(QWidget *owner)> W_ZAKL;
    // The agenda a register window lists ("objednavky"); empty for any other window.
    std::function<QString(const QWidget *window)> agendaRegistra;
    std::function<QWidget *(QWidget *owner)> FINKONTROLA; // the financial-control window
    // Printing, archive and publication
    std::function<bool(const QString &path, const QVariant &number, const QString &kind)> HLADAJDOKUMENTDMS;
    std::function<void(const QString &path, const QString &mode, const QVariant &number, bool onlyDms)> RUNWORD;
    std::function<void(const QString &path, const QString &mode, const QVariant &number, bool onlyDms)> RUNWORD_DMSSQL;
    std::function<void(const QString &path, const QVariant &where, const QVariant &order, const QVariant &title)>
        PREZERANIEZOSTAVY;
    // The preview of rows the caller has just written and not yet committed: see
    // SHELLOKNO::prezeranieZostavyZapisu.
    std::function<bool(const QString &path, const QVariant &where, const QVariant &order, const QVariant &title)>
        prezeranieZostavyZapisu;
    std::function<void()> AUTZVEREJNENIE;
    // Further shell commands by method name in upper case (service commands,
    // recomputations ...), registered before the shell window is made.
    QHash<QString, std::function<void()>> prikazyTlacidiel;
};
ShellRozsirenia &rozsirenia();

class SHELLOKNO : public gui::ShellWindow, public VykonavacPrikazov
{
    Q_OBJECT
public:
    SHELLOKNO();
    ~SHELLOKNO() override;

    // Statements on the write connection; the caller commits or rolls back.
    bool STMTEXEC(const QString &statement, bool showErrors = true) override;
    // The error of the last statement STMTEXEC ran (empty after a success).
    const sql::ErrorInfo &poslednaChyba() const;
    // True only when the write connection's work is stored. A commit that fails is shown
    // ("Chyba pri Commit" and the server's error) and its work rolled back, so nothing of
    // it stays pending or is taken for saved.
    bool COMMIT() override;
    bool ROLLBACK() override;
    // The server's current time as a 24-character key (style 113); never the same key
    // twice in one instance. Empty after a failure (shown).
    QString ZISTITIMESTAMP();

    // Agenda commands of the main menu.
    SHELLOKNO *OPENZAKL();
    void _OBJEDNÁVKY();
    void _DODÁVATEĽSKÉ_ZMLUVY();
    void _RÔZNE();
    void _PLATOBNÉ_POUKAZY();
    void _FINANČNÁ_KONTROLA();
    void _KONIEC();

    // The print dispatcher and the report preview.
    QString TLAC(const QString &templateType, const QString &templatePath, const QVariant &number,
                 const QString &kind = QString(), bool onlyDms = false);
    SHELLOKNO *PREZERANIEZOSTAVY(const QString &path, const QVariant &where = QVariant(),
                                 const QVariant &order = QVariant(), const QVariant &title = QVariant());
    // The report over a report table the caller has just filled in the write connection's
    // open transaction: the report reads its rows inside that transaction, so no other
    // workstation's fill gets between, then the transaction is committed and the preview
    // shows what was read. Ends the caller's transaction in every case; false when the rows
    // could not be read or committed (said in a box).
    bool prezeranieZostavyZapisu(const QString &path, const QVariant &where = QVariant(),
                                 const QVariant &order = QVariant(), const QVariant &title = QVariant());

    // Schema upgrade at start-up (on the maintenance connection), with the year roll-over
    // (defined in core/StrukturaTabuliek.cpp, beside the upgrade); false without a connection
    // (its failure was shown where it was opened).
    bool DOPLNSTRUKTURUTABULIEK();
    bool DOPLNSTRUKTURUTABULIEK(std::unique_ptr<sql::Connection> connection);

    // A later subsystem's shell command; the "not available" box when none is registered.
    void spustPrikaz(const QString &method);

    // The year's orders table probes: cfaktury, chkbezDPH, decimals of the order columns.
    void zistiStlpceObjednavok();
    // Shows the shell over the whole screen, also where no window manager maximises it.
    void ukazNaCelejObrazovke();

    // The main menu's ids.
    enum : int {
        idmFinKontrola = 29437,
        idmObjednavky = 29438,
        idmDodZmluvy = 29439,
        idmPlatobne = 29440,
        idmRozne = 29441,
        idmKoniec = 29442,
    };
    static std::span<const gui::MenuItemSpec> shellMenu();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString lastTimestamp_;
    std::unique_ptr<sql::ErrorInfo> chyba_;
    bool endLogged_ = false;
};


// A write that spans statements: rolls the write connection back when the scope ends
// before COMMIT() was reached, so an early return or a failed step leaves nothing behind.
// Made with an executor, it ends that executor's transaction instead of the shell's.
//
//   Transakcia t;
//   if (!G_SHELL->STMTEXEC(insert)) return false;   // rolled back
//   if (!G_SHELL->STMTEXEC(update)) return false;   // rolled back
//   if (!t.COMMIT()) return false;                  // shown, nothing stored
class Transakcia
{
public:
    Transakcia() = default;
    explicit Transakcia(VykonavacPrikazov *vykonavac) : vykonavac_(vykonavac) {}
    ~Transakcia();
    Transakcia(const Transakcia &) = delete;
    Transakcia &operator=(const Transakcia &) = delete;
    // True only when the work is stored (see SHELLOKNO::COMMIT).
    bool COMMIT();
    bool ROLLBACK();
    bool isOpen() const { return open_; }

private:
    VykonavacPrikazov *vykonavac() const;
    VykonavacPrikazov *vykonavac_ = nullptr;
    bool open_ = true;
};

// A stored document as a form or the register read it: its columns by their names in
// lower case, as the row's select gave them.
using VerziaDokladu = QHash<QString, QVariant>;
// The columns of the select's current row.
VerziaDokladu verziaRiadku(const sql::Select &row);

// Inserts one new row through a step's statements, inside the transaction of the step's caller:
// the statement is built for a fresh key (the shell's ZISTITIMESTAMP; where the builder takes
// one, a fresh number too) and run; when another workstation stored that key or number first,
// the table's unique index refuses it and the row is built again with a new key and number.
// Returns the key the row was stored under, or an empty text after an error (shown) or an
// empty statement.
QString vlozNovyRiadok(PrikazyKroku &krok, const std::function<QString(const QString &key)> &insert);
// The same in a transaction of its own on the write connection, committed: the key the row is
// stored under, or an empty text when nothing of it was stored (shown).
QString vlozNovyRiadokAUloz(const std::function<QString(const QString &key)> &insert);

// What a write finds of the document it is about to change.
enum class StavDokladu { Nezmeneny, Zmeneny, Zmazany, Chyba };
// Inside the write's transaction, through the step's statements: takes the row of the key for
// the transaction (another workstation's write of it waits until this one ends, and this one
// waited for any write of it still open), then reads it there and compares it with the
// version the caller read: Zmeneny when any column the version holds differs (numbers as
// numbers, texts without surrounding blanks), Zmazany when the row is no longer there,
// Chyba after a failed statement (shown). A version without columns compares nothing. The
// sums every register refresh recomputes from the invoices (sumafakt, uhrfakt, zvysp_dan,
// cfaktury, ks) are not compared: another workstation's refresh is no change of the document.
StavDokladu overVerziu(PrikazyKroku &krok, const QString &tabulka, const QString &kluc, const VerziaDokladu &verzia);
// The columns the version holds that the stored row has otherwise, compared as overVerziu
// compares them (the recomputed sums left out), in the stored row's column order.
QStringList zmeneneStlpce(const VerziaDokladu &verzia, const VerziaDokladu &ulozena, const QStringList &poradie);

// ---------------------------------------------------------------------------------------
// The menu classes of the other windows (tables the windows install with setMenu,
// setToolBar, setContextMenu and the accelerator table).
namespace OBJEDMENU {
std::span<const gui::MenuItemSpec> items();
std::span<const gui::ToolBarSpec> toolbar();
} // namespace OBJEDMENU
namespace OBJEDMENU_ACCELERATOR {
std::span<const gui::MenuItemSpec> items();
}
namespace OBJEDITMENU {
std::span<const gui::MenuItemSpec> items();
std::span<const gui::ToolBarSpec> toolbar();
} // namespace OBJEDITMENU
namespace SHELLCONTMENU {
std::span<const gui::MenuItemSpec> items();
}
namespace SHELLMANKONTMENU {
std::span<const gui::MenuItemSpec> items();
}

// The bitmaps by their resource names (IMGFILTER, IMGZRUSFILTER, IMGASC, IMGDESC,
// IMGSKIPTOP, IMGSKIPPREV, IMGSKIPNEXT, IMGSKIPBOTTOM), registered with the GUI layer.
void registrujObrazky();
