/*
 * Shared helpers for tool windows: sizing them from twips, making named buttons, and asking
 * whether the main window is busy.
 */
#include "tools/ToolWindow.h"

#include "app/FormMain.h"
#include "platform/Twips.h"

#include <QPushButton>
#include <QWidget>

namespace tools {

void sizeWindow(QWidget *window, QSize minimumTwips, QSize sizeTwips)
{
    const auto pixels = [](QSize twips) {
        return QSize(platform::twipsToPixels(twips.width()),
                     platform::twipsToPixels(twips.height()));
    };
    // expandedTo takes the larger width and the larger height separately: 300x200 against 250x220
    // gives 300x220. The minimum is set first because the resize reads it back.
    window->setMinimumSize(window->minimumSizeHint().expandedTo(pixels(minimumTwips)));
    window->resize(pixels(sizeTwips).expandedTo(window->minimumSize()));
}

QPushButton *toolButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

bool mainWindowBusy()
{
    const FormMain *main = FormMain::instance();
    return main && main->actionsBusy();
}

} // namespace tools
