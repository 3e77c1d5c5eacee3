/*
 * Keeps a HODINYTEST window open for as long as a Priebeh object lives; the QPointer turns null if
 * the window is destroyed earlier, hence the later checks.
 */
#include "reconciliation/PriebehPrepoctu.h"

#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"

Priebeh::Priebeh(int y)
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
    okno_ = new HODINYTEST(G_SHELL ? G_SHELL->window() : nullptr);
    okno_->ENABLEMAXBOX(false);
    okno_->ENABLEMINBOX(false);
    okno_->ENABLESYSTEMMENU(false);
    okno_->move(100, y);
}

Priebeh::~Priebeh()
{
    if (okno_)
        okno_->ENDWINDOW();
}

void Priebeh::info(const QString &line2)
{
    if (okno_)
        okno_->INFO(QStringLiteral("Objednávky"), line2);
}
