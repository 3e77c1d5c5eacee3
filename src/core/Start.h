#pragma once

// The application object and its start: title, date and number formats, the reset of the
// process-wide state, the shell window, the INI start-up paths with the single-instance
// lock, the connections, the settings, the hooks of the later subsystems, the caption and
// the event loop.

#include <QDate>
#include <QString>

#include <memory>

namespace os {
class InstanceLock;
}
class QIcon;
class SHELLOKNO;

class APP
{
public:
    APP();
    ~APP();
    APP(const APP &) = delete;
    APP &operator=(const APP &) = delete;

    // The whole run: start-up, the event loop, the end. The program's exit code.
    int START();

    // Start-up up to the shown shell window; false when the program must end (the reason
    // has been shown).
    bool spustenie();
    // Runs the event loop until the shell window closes.
    int slucka();

    // The date start-up takes the working year from (today unless set).
    void nastavDnes(const QDate &today) { today_ = today; }
    QDate dnes() const;

    SHELLOKNO *shell() const;

private:
    bool nacitajIni();
    bool nacitajNastavenia();
    void nacitajKontakty();
    void nastavCaption();

    QDate today_;
    QString signatureFolder_; // PODPIS of the workstation's INI
    std::unique_ptr<os::InstanceLock> lock_;
    std::unique_ptr<SHELLOKNO> shell_;
};

// Global start-up settings of the process: date format dd.mm.yyyy, "." as the decimal
// separator, the century window from 2000, the program's icon on every window.
void nastavFormaty();

// The program's own icon (data/icons).
QIcon ikonaProgramu();
