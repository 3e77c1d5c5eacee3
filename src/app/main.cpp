#include "core/Start.h"

#include <QApplication>

// The run time creates the application object and calls its start.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    APP app;
    return app.START();
}
