#include "app/Registracia.h"
#include "core/Start.h"

#include <QApplication>

// The run time creates the application object and calls its start. Before that, each
// subsystem above the core hands its operations to the core's registry, since the core
// cannot name them itself.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    registrujSubsystemy();
    APP app;
    return app.START();
}
