#include "link/PortErrorBox.h"

#include "platform/Dialogs.h"
#include "platform/SerialLine.h"

bool showPortErrorBox(int error)
{
    if (error == platform::kCommPortAlreadyOpen) {
        platform::msgBox(QStringLiteral("Port already open !"), platform::MsgIcon::Critical,
                         QStringLiteral("Port already open"));
        return true;
    }
    if (error == platform::kCommInvalidPort) {
        platform::msgBox(QStringLiteral("Invalid Port Number !"), platform::MsgIcon::Critical,
                         QStringLiteral("Invalid Port Number"));
        return true;
    }
    return false;
}
