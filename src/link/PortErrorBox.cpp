/*
 * Turns a port error number into one of two prompts and shows it, bound to the asking window's
 * life when windowGone is given.
 */
#include "link/PortErrorBox.h"

#include "platform/Dialogs.h"
#include "platform/SerialLine.h"

QString portErrorPrompt(int error)
{
    if (error == 0)
        return QString();
    return error == platform::kCommPortAlreadyOpen ? QStringLiteral("Port already open !")
                                                   : QStringLiteral("Invalid Port Number !");
}

void showPortErrorBox(int error, const std::function<bool()> &windowGone)
{
    const QString prompt = portErrorPrompt(error);
    if (prompt.isEmpty())
        return;
    if (!windowGone) {
        // The title is the prompt less its last two characters: "Port already open !" gives "Port
        // already open".
        platform::msgBox(prompt, platform::MsgIcon::Critical, prompt.chopped(2));
        return;
    }
    platform::windowMsgBox([&windowGone] { return !windowGone(); }, prompt,
                           platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                           prompt.chopped(2));
}
