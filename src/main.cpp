#include "app/FormMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zolt"));
    FormMain window;
    window.show();
    return QApplication::exec();
}
