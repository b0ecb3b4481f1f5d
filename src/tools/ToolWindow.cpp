#include "tools/ToolWindow.h"

#include "platform/Twips.h"

#include <QWidget>

namespace tools {

void sizeWindow(QWidget *window, QSize minimumTwips, QSize sizeTwips)
{
    const auto pixels = [](QSize twips) {
        return QSize(platform::twipsToPixels(twips.width()),
                     platform::twipsToPixels(twips.height()));
    };
    window->setMinimumSize(window->minimumSizeHint().expandedTo(pixels(minimumTwips)));
    window->resize(pixels(sizeTwips).expandedTo(window->minimumSize()));
}

} // namespace tools
