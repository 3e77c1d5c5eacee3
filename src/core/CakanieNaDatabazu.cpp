#include "core/CakanieNaDatabazu.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/gui/presenter.h"
#include "platform/gui/window.h"
#include "platform/sql/sql.h"
#include "platform/sql/table_marks.h"
#include "platform/sql/time_limit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

const gui::ControlSpec ovladace[] = {
    {100, "RIADOK1", gui::FixedText, "", {5, 5, 190, 10}},
    {101, "RIADOK2", gui::FixedText, "", {5, 18, 190, 10}},
    // Enter, Escape and Alt+Z all stop the wait.
    {102, "ZASTAVIT", gui::PushButton, "&Zastaviť", {75, 33, 50, 14}, gui::DefaultButton | gui::CancelButton},
};

// The innermost work that lives.
CakanieNaDatabazu *g_aktualne = nullptr;
// A wait lets the program show its window: nothing else of the program runs meanwhile.
bool g_vCakani = false;

} // namespace

// The wait window: closing it (its close box, Alt+F4) or Escape stops the wait as "Zastaviť" does.
class CakanieNaDatabazu::Okno : public gui::Window
{
public:
    Okno(QWidget *vlastnik, std::function<void()> zastav)
        : gui::Window(vlastnik, QStringLiteral("CAKANIENAZAPIS"), {200, 52}, {}, gui::Placement::TopLevel),
          zastav_(std::move(zastav))
    {
        createControls(ovladace);
        setCaption(QStringLiteral("Čakanie na databázu"));
        setWindowModality(Qt::ApplicationModal);
        on(QStringLiteral("ZASTAVIT"), std::function<void()>([this] { zastav_(); }));
        // The wait has ended when nobody has asked for a moment whether it goes on: the
        // window goes at the first chance the program has to show anything again.
        koniec_ = new QTimer(this);
        koniec_->setSingleShot(true);
        koniec_->setInterval(700);
        QObject::connect(koniec_, &QTimer::timeout, this, [this] { hide(); });
    }
    void caka() { koniec_->start(); }

protected:
    bool queryClose() override
    {
        zastav_();
        return true;
    }

private:
    std::function<void()> zastav_;
    QTimer *koniec_ = nullptr;
};

// The work of a wait outside any named work: it lives until the program waits for the clerk
// again (its event loop, at the depth it was made in, has nothing more to do), so that a
// stop ends every further wait of the clerk's action, and no later one.
class CakanieNaDatabazu::Nepomenovane
{
public:
    static CakanieNaDatabazu *zacni()
    {
        auto *n = new Nepomenovane;
        return &n->praca_;
    }

private:
    Nepomenovane()
        : praca_(QStringLiteral("Požadovaná práca"), Praca), hlbka_(QThread::currentThread()->loopLevel())
    {
        koniec_.setSingleShot(true);
        QObject::connect(&koniec_, &QTimer::timeout, [this] { skonci(); });
        koniec_.start(0);
    }
    void skonci()
    {
        // Within the wait, within a box the action opened, or under a work it holds: later.
        if (g_vCakani || g_aktualne != &praca_ || QThread::currentThread()->loopLevel() > hlbka_) {
            koniec_.start(100);
            return;
        }
        delete this;
    }

    CakanieNaDatabazu praca_;
    int hlbka_;
    QTimer koniec_;
};


CakanieNaDatabazu::CakanieNaDatabazu(const QString &coSaCaka, Druh druh, QWidget *vlastnik)
    : coSaCaka_(coSaCaka.isEmpty() ? QStringLiteral("Zápis") : coSaCaka), druh_(druh), vlastnik_(vlastnik),
      vonkajsie_(g_aktualne)
{
    g_aktualne = this;
}

CakanieNaDatabazu::~CakanieNaDatabazu()
{
    g_aktualne = vonkajsie_;
    delete okno_.data();
}

CakanieNaDatabazu *CakanieNaDatabazu::vonkajsie()
{
    CakanieNaDatabazu *w = g_aktualne;
    while (w && w->vonkajsie_)
        w = w->vonkajsie_;
    return w;
}

namespace {
int g_zapisPocasOkna = 0;
}

ZapisPocasOkna::ZapisPocasOkna()
{
    ++g_zapisPocasOkna;
}

ZapisPocasOkna::~ZapisPocasOkna()
{
    --g_zapisPocasOkna;
}

bool ukonciZapisPredOknom()
{
    if (g_zapisPocasOkna > 0)
        return false;
    bool ukoncene = false;
    for (sql::Connection *spojenie : {G_WRITE_CONNECTION, G_READ_CONNECTION})
        if (spojenie && sql::transactionMarked(*spojenie) && spojenie->holdsWriteLock()) {
            spojenie->abandonTransaction(QStringLiteral(
                "Zápis sa neuložil: program čakal na odpoveď v okne so správou a zápis medzitým zrušil, aby "
                "nezdržiaval zápisy ostatných pracovných staníc. Nič z neho nebolo uložené, zopakujte ho, prosím."));
            ukoncene = true;
        }
    return ukoncene;
}

void CakanieNaDatabazu::sleduj(sql::Connection *spojenie)
{
    if (!spojenie)
        return;
    // A box the program shows in the middle of a write (a failed statement's, a question)
    // would otherwise hold every other workstation's write until the clerk answers it, or
    // until their time limit.
    gui::setBeforeWaitingOnUser([] { ukonciZapisPredOknom(); });
    spojenie->setLockWaitHandler([](int cakal) {
        // Only the clerk's thread of a program with windows shows a wait.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())
            || QThread::currentThread() != QCoreApplication::instance()->thread())
            return true;
        CakanieNaDatabazu *w = vonkajsie();
        if (!w) {
            if (cakal < 300)
                return true;
            w = Nepomenovane::zacni();
        }
        return w->cakaj(cakal);
    });
}

bool CakanieNaDatabazu::zastavene() const
{
    const CakanieNaDatabazu *w = this;
    while (w->vonkajsie_)
        w = w->vonkajsie_;
    return w->zastavene_;
}

bool CakanieNaDatabazu::zastaveneTeraz()
{
    return g_aktualne && g_aktualne->zastavene();
}

void CakanieNaDatabazu::skry()
{
    if (okno_)
        okno_->hide();
}

bool CakanieNaDatabazu::cakaj(int cakal)
{
    if (zastavene_)
        return false;
    if (cakal < 300)
        return true;
    auto *okno = static_cast<Okno *>(okno_.data());
    if (!okno) {
        QWidget *vlastnik = oknoPrace(vlastnik_);
        okno = new Okno(vlastnik, [this] {
            zastavene_ = true;
            if (g_aktualne) {
                coSaZastavilo_ = g_aktualne->coSaCaka_;
                druhZastaveneho_ = g_aktualne->druh_;
            }
            skry();
        });
        okno_ = okno;
        // Over the window the clerk works in, not in a corner of the screen.
        postavDoStredu(okno, vlastnik);
    }
    // What waits: the innermost work that lives.
    const CakanieNaDatabazu *co = g_aktualne ? g_aktualne : this;
    const Druh druh = druh_ == Praca ? co->druh_ : druh_;
    (*okno)[QStringLiteral("RIADOK1")].setCaption(co->coSaCaka_ + QStringLiteral(" čaká, kým iná pracovná stanica dokončí svoj zápis."));
    (*okno)[QStringLiteral("RIADOK2")].setCaption(QStringLiteral("Čaká sa ") + QString::number(cakal / 1000)
                                                  + (druh == Citanie ? QStringLiteral(" s. Zastaviť: nič sa nezapíše.")
                                                     : druh == Zapis ? QStringLiteral(" s. Zastaviť: zápis sa neuloží.")
                                                                     : QStringLiteral(" s. Zastaviť: nič z toho sa neuloží.")));
    if (!okno->isVisible()) {
        okno->showWindow();
        okno->raise();
    }
    okno->caka();
    // The wait window shows and takes the clerk's keys and clicks (it is modal: no other
    // window does); no timer of the program (a mailbox's check, a periodic question) and no
    // network reply runs inside the wait: they run once it has ended.
    g_vCakani = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    g_vCakani = false;
    if (zastavene_)
        skry();
    return !zastavene_;
}

std::optional<std::pair<QString, QString>> CakanieNaDatabazu::slovaPoCakani(const sql::ErrorInfo &chyba)
{
    const bool zastavene = sql::waitWasStopped(chyba);
    const bool poLimite = !zastavene && sql::endedWaitingForLock(chyba);
    CakanieNaDatabazu *w = vonkajsie();
    if (!w || (!zastavene && !poLimite))
        return std::nullopt;
    if (!w->zastavene_) {
        // A wait that reached the time limit: the work waits no more.
        w->zastavene_ = true;
        w->poLimite_ = poLimite;
        w->coSaZastavilo_ = g_aktualne->coSaCaka_;
        w->druhZastaveneho_ = g_aktualne->druh_;
    }
    if (w->povedane_)
        return std::make_pair(QString(), QString());
    w->povedane_ = true;
    // The work the clerk started, by its name; a work not named, by the step that waited.
    const bool pomenovana = w->druh_ != Praca || w->coSaZastavilo_.isEmpty();
    const QString meno = pomenovana ? w->coSaCaka_ : w->coSaZastavilo_;
    const Druh druh = pomenovana ? w->druh_ : w->druhZastaveneho_;
    const QString dosledok = druh == Citanie ? QStringLiteral(": nedokončené. Nič nebolo zapísané.")
                             : druh == Zapis ? QStringLiteral(": zápis sa neuskutočnil, nič z neho nebolo uložené.")
                                             : QStringLiteral(": nedokončené, nič z toho nebolo uložené.");
    if (!w->poLimite_)
        return std::make_pair(druh == Zapis ? QStringLiteral("Zápis zastavený") : QStringLiteral("Čakanie zastavené"),
                              QStringLiteral("Čakanie na databázu, ktorú zapisuje iná pracovná stanica, ste zastavili.\n")
                                  + meno + dosledok);
    return std::make_pair(QStringLiteral("Databáza je obsadená"),
                          QStringLiteral("Databázu práve zapisuje iná pracovná stanica a v určenom čase ju neuvoľnila.\n")
                              + meno + dosledok + QStringLiteral(" Zopakujte to, prosím, neskôr.\n\n")
                              + textDatabazy(chyba));
}
