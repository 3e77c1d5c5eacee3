#include <QApplication>
#include <QMessageBox>

// The run time creates the application object and calls its start; the start-up
// sequence itself lives in core/.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("objednavky"));
    QMessageBox::information(nullptr, QStringLiteral("Objednávky"),
                             QStringLiteral("Program sa pripravuje."));
    return 0;
}
