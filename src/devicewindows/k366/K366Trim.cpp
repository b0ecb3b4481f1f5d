// The K366 window's "AO Calibration" frame: the trim of a channel's 4 mA or 20 mA point, which
// hands the port over to the trim dialog while it is open, and the clear of a point's trim.

#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k366/FormK366Calibration.h"

#include "platform/CommPort.h"
#include "protocol/K366Codes.h"
#include "protocol/Text.h"

#include <QComboBox>
#include <QTimer>

namespace {

QString pointText(bool twentyMilliamps)
{
    return twentyMilliamps ? QStringLiteral("20") : QStringLiteral("4");
}

} // namespace

// Each button acts on the channel chosen at its press: a choice made while the handler runs or
// waits to be carried out is for the next press.
void FormK366::Command1_Click()
{
    trimStart(false, ChannelCal->currentIndex());
}

void FormK366::Command3_Click()
{
    trimStart(true, ChannelCal->currentIndex());
}

void FormK366::Command4_Click()
{
    clearTrim(false, ChannelCal->currentIndex());
}

void FormK366::Command5_Click()
{
    clearTrim(true, ChannelCal->currentIndex());
}

FormK366::TrimStart FormK366::beginTrimButton(bool blank, int i, std::function<void()> again)
{
    HandlerRun run = beginButton(std::move(again));
    if (!run)
        return {};
    if (i >= 0 && i < kChannels && protocol::sameText(ChannelType[i], protocol::kK366TrimmedType))
        return {std::move(run), i};
    if (i >= 0 && i < kChannels) {
        box(QStringLiteral("Please set the Channel") + (blank ? QStringLiteral(" ") : QString()) +
            QString::number(i + 1) + QStringLiteral("  0~20mA first"));
        if (halted())
            return {};
    }
    return {}; // no channel chosen, or not one to trim
}

void FormK366::trimStart(bool twentyMilliamps, int chosen)
{
    const auto [run, channel] = beginTrimButton(
        true, chosen, [this, twentyMilliamps, chosen] { trimStart(twentyMilliamps, chosen); });
    if (!channel)
        return;
    const QString n = QString::number(*channel + 1);
    const QString i = QString::number(*channel);
    const QString point = pointText(twentyMilliamps);
    const platform::MsgResult answer = windowBox(
        QStringLiteral("Apply %1mA Calibration for Channel %2. Please connect METER to Channel "
                       "%2, and check if output value equal %1mA.")
            .arg(point, n),
        platform::MsgButtons::OkCancel, platform::MsgIcon::None, QString());
    if (halted() || answer != platform::MsgResult::Ok)
        return;

    // Calibration start, then the output to the trim point; a refusal ends the trim quietly.
    send(u'$', QStringLiteral("G"));
    if (halted() || !reply().isAccepted())
        return;
    send(u'#', QLatin1Char('C') + i +
                   (twentyMilliamps ? QStringLiteral("+20.000") : QStringLiteral("+04.000")));
    if (halted() || !reply().isAccepted())
        return;
    send(u'$', (twentyMilliamps ? QStringLiteral("OC") : QStringLiteral("NC")) + i);
    if (halted())
        return;
    // The dialog starts from the point's coefficient; one that cannot be read counts as 0.
    QString cal = QStringLiteral("0");
    const protocol::Reply r = reply();
    if (const std::optional<quint8> byte = r.isAccepted() ? r.hexByte(4) : std::nullopt)
        cal = QString::number(protocol::trimCoefficient(*byte));

    // The dialog takes the port over while it is open.
    tmrTimer->stop();
    MSComm->setPortOpen(false);
    FormK366Calibration *dialog = FormK366Calibration::instance();
    dialog->cal = cal;
    dialog->ChannelValue = *channel;
    dialog->Address = Address;
    dialog->DeviceStatus = WindowKey;
    dialog->Checksum = Checksum;
    dialog->currentK366 = twentyMilliamps;
    dialog->BBBB = BBBB;
    dialog->showModal();
    if (!bool_)
        return;
    if (MSComm->portOpen())
        MSComm->setPortOpen(false);
    // A port that does not open again has shown its box: no poll until the user acts.
    openPort();
}

void FormK366::clearTrim(bool twentyMilliamps, int chosen)
{
    const auto [run, channel] = beginTrimButton(
        false, chosen, [this, twentyMilliamps, chosen] { clearTrim(twentyMilliamps, chosen); });
    if (!channel)
        return;
    send(u'$', (twentyMilliamps ? QStringLiteral("QC") : QStringLiteral("PC")) +
                   QString::number(*channel));
    if (halted())
        return;
    box(QStringLiteral("Clear ") + pointText(twentyMilliamps) + QStringLiteral("mA for Channel") +
        QString::number(*channel + 1) +
        (reply().isAccepted() ? QStringLiteral(" Successfully") : QStringLiteral(" Failed")));
}
