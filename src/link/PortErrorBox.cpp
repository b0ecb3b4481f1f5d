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

void showPortErrorBox(int error)
{
    const QString prompt = portErrorPrompt(error);
    if (!prompt.isEmpty())
        platform::msgBox(prompt, platform::MsgIcon::Critical, prompt.chopped(2));
}
