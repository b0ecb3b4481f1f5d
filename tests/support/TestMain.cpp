// Every test program runs its tests inside one application object, on the offscreen platform
// unless the caller chose another (screenshots under Xvfb).
#include "app/ProgramFont.h"
#include "widgets/FrameTitle.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramFont();
    widgets::installFrameAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
