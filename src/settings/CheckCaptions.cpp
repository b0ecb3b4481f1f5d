// The check boxes of the pages whose caption shows their value ("Enable" or "Disable"). The
// captions follow the values whoever sets them, the user or a read-back; an Update that sends
// a setting by its caption thus sends what the box shows.

#include "app/FormMain.h"
#include "settings/Wiring.h"

#include <QCheckBox>

namespace {

// The caption of a check box that shows its own value.
void captionFromValue(QCheckBox *box, const QString &ticked, const QString &other)
{
    box->setText(box->checkState() == Qt::Checked ? ticked : other);
}

} // namespace

void FormMain::CheckChEnable_Click()
{
    captionFromValue(CheckChEnable, QStringLiteral("&Channel Enable"),
                     QStringLiteral("&Channel Disable"));
}

void FormMain::CheckDOMapH_Click()
{
    captionFromValue(CheckDOMapH, QStringLiteral("Enable"), QStringLiteral("Disable"));
}

void FormMain::CheckDOMapL_Click()
{
    captionFromValue(CheckDOMapL, QStringLiteral("Enable"), QStringLiteral("Disable"));
}

void FormMain::CheckChecksum_Click()
{
    captionFromValue(CheckChecksum, QStringLiteral("Enable"), QStringLiteral("Disable"));
}

void FormMain::CheckLinearScaling_Click()
{
    captionFromValue(CheckLinearScaling, QStringLiteral("Enable"), QStringLiteral("Disable"));
}

void FormMain::CheckPresetMode_Click()
{
    captionFromValue(CheckPresetMode, QStringLiteral("Enable"), QStringLiteral("Disable"));
}

namespace settings {

void wireCheckCaptions(FormMain &main)
{
    const std::array<std::pair<QCheckBox *, void (FormMain::*)()>, 6> captions{{
        {main.CheckChEnable, &FormMain::CheckChEnable_Click},
        {main.CheckDOMapH, &FormMain::CheckDOMapH_Click},
        {main.CheckDOMapL, &FormMain::CheckDOMapL_Click},
        {main.CheckChecksum, &FormMain::CheckChecksum_Click},
        {main.CheckLinearScaling, &FormMain::CheckLinearScaling_Click},
        {main.CheckPresetMode, &FormMain::CheckPresetMode_Click},
    }};
    for (const auto &[box, handler] : captions)
        QObject::connect(box, &QCheckBox::stateChanged, &main, handler);
}

} // namespace settings
