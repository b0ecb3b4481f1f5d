/*
 * Sets up the application, then loads and shows the main window.
 */
#include "app/FormMain.h"
#include "app/ProgramFont.h"
#include "widgets/FrameTitle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zolt"));
    applyProgramFont();
    widgets::installFrameAccessibility();
    FormMain window;
    // A false from either step exits with code 0 before the window is shown.
    if (!window.Form_Initialize() || !window.Form_Load())
        return 0;
    window.show();
    return QApplication::exec();
}
