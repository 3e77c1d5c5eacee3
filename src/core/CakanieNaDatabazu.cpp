#include "core/CakanieNaDatabazu.h"

#include "core/Funkcie.h"
#include "platform/gui/window.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

const gui::ControlSpec ovladace[] = {
    {100, "RIADOK1", gui::FixedText, "", {5, 5, 190, 10}},
    {101, "RIADOK2", gui::FixedText, "", {5, 18, 190, 10}},
    {102, "ZASTAVIT", gui::PushButton, "&Zastaviť", {75, 33, 50, 14}, gui::DefaultButton},
};

// The innermost work that lives, and the connections its handler is on.
CakanieNaDatabazu *g_aktualne = nullptr;
sql::Connection *g_citacie = nullptr, *g_zapisove = nullptr;

// The window the clerk works in for the work's window: its top-level window, or, while that
// is not shown yet (a page being built before its window places it), the first shown one of
// its owners; the active window when none is.
QWidget *oknoVlastnika(QWidget *vlastnik)
{
    for (QWidget *w = vlastnik; w; ) {
        QWidget *okno = w->window();
        if (okno->isVisible())
            return okno;
        auto *gw = qobject_cast<gui::Window *>(okno);
        w = gw ? gw->owner() : nullptr;
    }
    return QApplication::activeWindow();
}

} // namespace

// The wait window: closing it (its close box, Alt+F4) stops the wait as "Zastaviť" does.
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
        koniec_.setSingleShot(true);
        koniec_.setInterval(700);
        QObject::connect(&koniec_, &QTimer::timeout, this, [this] { hide(); });
    }
    void caka() { koniec_.start(); }

protected:
    bool queryClose() override
    {
        zastav_();
        return true;
    }

private:
    std::function<void()> zastav_;
    QTimer koniec_;
};

CakanieNaDatabazu::CakanieNaDatabazu(const QString &coSaCaka, Druh druh, QWidget *vlastnik)
    : coSaCaka_(coSaCaka.isEmpty() ? QStringLiteral("Zápis") : coSaCaka), druh_(druh), vlastnik_(vlastnik),
      vonkajsie_(g_aktualne)
{
    g_aktualne = this;
    if (vonkajsie_)
        return;
    // The outermost work waits on both connections of the workstation.
    const auto handler = [](int cakal) {
        CakanieNaDatabazu *w = g_aktualne;
        while (w && w->vonkajsie_)
            w = w->vonkajsie_;
        return !w || w->cakaj(cakal);
    };
    g_citacie = G_READ_CONNECTION;
    g_zapisove = G_WRITE_CONNECTION;
    if (g_citacie)
        g_citacie->setLockWaitHandler(handler);
    if (g_zapisove && g_zapisove != g_citacie)
        g_zapisove->setLockWaitHandler(handler);
}

CakanieNaDatabazu::~CakanieNaDatabazu()
{
    g_aktualne = vonkajsie_;
    if (vonkajsie_)
        return;
    // Only a connection that is still the workstation's: one closed meanwhile is gone.
    for (sql::Connection *c : {G_READ_CONNECTION, G_WRITE_CONNECTION})
        if (c && (c == g_citacie || c == g_zapisove))
            c->setLockWaitHandler({});
    g_citacie = nullptr;
    g_zapisove = nullptr;
    delete okno_.data();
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

QString CakanieNaDatabazu::nadpisPoZastaveni()
{
    const CakanieNaDatabazu *w = g_aktualne;
    while (w && w->vonkajsie_)
        w = w->vonkajsie_;
    return w && w->druh_ == Citanie ? QStringLiteral("Čakanie zastavené") : QStringLiteral("Zápis zastavený");
}

bool CakanieNaDatabazu::cakaj(int cakal)
{
    if (zastavene_)
        return false;
    if (cakal < 300)
        return true;
    auto *okno = static_cast<Okno *>(okno_.data());
    if (!okno) {
        QWidget *vlastnik = oknoVlastnika(vlastnik_);
        okno = new Okno(vlastnik, [this] {
            zastavene_ = true;
            skry();
        });
        okno_ = okno;
        // Over the window the clerk works in, not in a corner of the screen.
        if (vlastnik) {
            const QRect nad = vlastnik->frameGeometry();
            okno->move(nad.center() - QPoint(okno->width() / 2, okno->height() / 2));
        }
    }
    if (!okno->isVisible()) {
        okno->showWindow();
        okno->raise();
    }
    // What waits: the innermost work that lives.
    (*okno)[QStringLiteral("RIADOK1")].setCaption((g_aktualne ? g_aktualne->coSaCaka_ : coSaCaka_)
                                                  + QStringLiteral(" čaká, kým iná pracovná stanica dokončí svoj zápis."));
    (*okno)[QStringLiteral("RIADOK2")].setCaption(
        QStringLiteral("Čaká sa ") + QString::number(cakal / 1000)
        + (druh_ == Citanie ? QStringLiteral(" s. Zastaviť: nič sa nezapíše.") : QStringLiteral(" s. Zastaviť: zápis sa neuloží.")));
    okno->caka();
    QCoreApplication::processEvents();
    if (zastavene_)
        skry();
    return !zastavene_;
}

std::optional<QString> CakanieNaDatabazu::slovaPoZastaveni()
{
    CakanieNaDatabazu *w = g_aktualne;
    while (w && w->vonkajsie_)
        w = w->vonkajsie_;
    if (!w || !w->zastavene_)
        return std::nullopt;
    if (w->povedane_)
        return QString();
    w->povedane_ = true;
    return QStringLiteral("Čakanie na databázu, ktorú zapisuje iná pracovná stanica, ste zastavili.\n") + w->coSaCaka_
           + (w->druh_ == Citanie ? QStringLiteral(": nedokončené. Nič nebolo zapísané.")
                                  : QStringLiteral(": zápis sa neuskutočnil, nič z neho nebolo uložené."));
}
