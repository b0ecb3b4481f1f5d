// The K366 window's channels: the read of their settings (initsetting, Read), their Set, and
// the direct output of one channel with its scroll bar.

#include "devicewindows/k366/FormK366.h"

#include "protocol/K366Codes.h"
#include "protocol/Rounding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kBeforeTypeMs = 300;   // before each channel's type command
constexpr int kAfterCommandMs = 200; // after the type and each value command

QString digit(int i)
{
    return QString::number(i);
}

QString channelNumber(int i)
{
    return QString::number(i + 1);
}

} // namespace

void FormK366::box(const QString &prompt, platform::MsgIcon icon) const
{
    windowBox(prompt, icon, QString());
}

DedicatedWindow::HandlerRun FormK366::beginButton(std::function<void()> again)
{
    HandlerRun run = beginHandler(std::move(again));
    if (!run)
        return {};
    eventPause();
    if (halted())
        return {};
    return run;
}

// ---------------------------------------------------------------------------------------------
// The read of the channel settings

void FormK366::initsetting()
{
    tmrTimer->stop();
    eventPause();
    if (halted())
        return;
    for (int i = 0; i < kChannels; ++i)
        showInput(i, InputImage::Gray);

    // A read that fails, or brings a field that is not what the module reports, leaves the
    // channel's boxes, list and fields as they were; so does a read of the Read's, for a box or
    // list the user changed since its press (the user's change is for the next Set).
    for (int i = 0; i < kChannels; ++i) {
        const std::optional<int> entry = readChannelType(i);
        if (halted())
            return;
        if (entry && mayFill(cboRange[i]))
            cboRange[i]->setCurrentIndex(*entry);
    }
    for (int i = 0; i < kChannels; ++i) {
        send(u'$', QStringLiteral("6C") + digit(i));
        if (halted())
            return;
        if (const std::optional<QString> value = protocol::outputValueField(reply()))
            ValueText[i]->setText(*value);
    }
    for (int i = 0; i < kChannels; ++i) {
        send(u'$', QStringLiteral("BC") + digit(i));
        if (halted())
            return;
        const protocol::Reply r = reply();
        const std::optional<QChar> flag = r.isAccepted() ? r.at(6) : std::nullopt;
        if (flag == u'0' || flag == u'1') {
            EmsFlag[i] = *flag == u'1';
            if (mayFill(Check1[i]))
                Check1[i]->setChecked(EmsFlag[i]);
        }
    }
    for (int i = 0; i < kChannels; ++i) {
        send(u'$', QStringLiteral("DC") + digit(i));
        if (halted())
            return;
        if (const std::optional<QString> value = protocol::outputValueField(reply())) {
            if (mayFill(StartupValue[i]))
                StartupValue[i]->setText(*value);
        } else {
            box(QStringLiteral("read startup value error"));
            if (halted())
                return;
        }
        send(u'$', QStringLiteral("EC") + digit(i));
        if (halted())
            return;
        const std::optional<QString> value = protocol::outputValueField(reply());
        if (value && mayFill(StopValue[i]))
            StopValue[i]->setText(*value);
    }

    send(u'$', QStringLiteral("I"));
    if (halted())
        return;
    const std::optional<int> bits = inputBits();
    for (int i = 0; i < kChannels; ++i) {
        if (!EmsFlag[i])
            showInput(i, InputImage::Gray);
        else if (bits)
            showInput(i, (*bits >> i) & 1 ? InputImage::Red : InputImage::Blue);
    }
    if (mayFill(ChannelOut))
        ChannelOut->setCurrentIndex(0);
    if (mayFill(ChannelCal))
        ChannelCal->setCurrentIndex(0);
}

void FormK366::Command6_Click()
{
    const HandlerRun run = beginButton([this] { Command6_Click(); });
    if (!run)
        return;
    initsetting();
}

// ---------------------------------------------------------------------------------------------
// The output channel and its scroll bar

void FormK366::ChannelOut_Click()
{
    const int ch = ChannelOut->currentIndex();
    if (ch < 0 || ch >= kChannels)
        return;
    // After a press, a value typed or scrolled to since stays for the next Set.
    if (!mayFill(Directdata) || !mayFill(HScroll1))
        return;
    const QString shown = ValueText[ch]->text();
    Directdata->setText(shown);
    const protocol::OutputTypeEntry *type = protocol::k366OutputType(ChannelType[ch]);
    if (!type)
        return; // no known type: the scroll bar stays as it is
    const double thousandths = protocol::shownValueThousandths(shown);
    HScroll1->setRange(type->lowest, type->highest);
    HScroll1->setValue(type->contains(thousandths) ? int(roundHalfEven(thousandths))
                                                   : type->outOfRange);
}

void FormK366::HScroll1_Change()
{
    Directdata->setText(protocol::thousandthsText(HScroll1->value()));
}

// ---------------------------------------------------------------------------------------------
// Set of the channel settings

void FormK366::Command7_Click()
{
    // The Set writes what the frame shows at the press: a change made while it runs or waits
    // to be carried out (window messages run in its pauses and in the poll that holds it) is
    // for the next Set.
    PerChannel<ChannelSetting> settings;
    for (int i = 0; i < kChannels; ++i) {
        settings[i] = {cboRange[i]->currentIndex(), StartupValue[i]->text(), StopValue[i]->text(),
                       Check1[i]->isChecked()};
    }
    setChannels(settings);
}

void FormK366::setChannels(const PerChannel<ChannelSetting> &settings)
{
    const HandlerRun run = beginButton([this, settings] { setChannels(settings); });
    if (!run)
        return;
    bool success = true;
    for (int i = 0; i < kChannels; ++i) {
        if (!setChannel(i, settings[i], success))
            return;
    }
    if (success)
        box(QStringLiteral("Setup out put type successfully"));
}

bool FormK366::setChannel(int i, const ChannelSetting &setting, bool &success)
{
    // The type chosen in the list; a list without a choice sends no type command.
    const protocol::OutputTypeEntry *picked = protocol::k366OutputTypeAt(setting.typeEntry);
    eventPause(kBeforeTypeMs);
    if (halted())
        return false;
    bool typeSet = false;
    if (picked) {
        const QString code = protocol::toQString(picked->code);
        send(u'$', QStringLiteral("7C") + digit(i) + u'R' + code);
        if (halted())
            return false;
        typeSet = reply().isAccepted();
        if (typeSet)
            ChannelType[i] = code;
    }
    if (!typeSet) {
        success = false;
        box(QStringLiteral("Setup out put type failed on channel ") + channelNumber(i),
            platform::MsgIcon::Critical);
        if (halted())
            return false;
    }
    eventPause(kAfterCommandMs);
    if (halted())
        return false;

    if (!sendChannelValues(i, setting, success))
        return false;

    const bool enable = setting.emergencyInput;
    send(u'$', QStringLiteral("AC") + digit(i) + (enable ? u'1' : u'0'));
    if (halted())
        return false;
    if (reply().isAccepted()) {
        EmsFlag[i] = enable;
    } else {
        // The box shows what the module has (unless the user has ticked it since the press);
        // the Set did not succeed.
        if (mayFill(Check1[i]))
            Check1[i]->setChecked(EmsFlag[i]);
        success = false;
    }
    return true;
}

bool FormK366::sendChannelValues(int i, const ChannelSetting &setting, bool &success)
{
    // A value lies within the row's type, and within the type the module has now: after a
    // refused type command that is the old one, and where the window knows none (its read went
    // unanswered) the row's type alone decides. A row without a type, on a channel whose type
    // the window does not know, reads it again; still unknown, it takes no value.
    const protocol::OutputTypeEntry *held = protocol::k366OutputType(ChannelType[i]);
    const protocol::OutputTypeEntry *picked = protocol::k366OutputTypeAt(setting.typeEntry);
    if (!held && !picked) {
        readChannelType(i);
        if (halted())
            return false;
        held = protocol::k366OutputType(ChannelType[i]);
    }
    const std::optional<protocol::TypedNumber> startup =
        protocol::parseTypedNumber(setting.startupValue);
    const std::optional<protocol::TypedNumber> emergency =
        protocol::parseTypedNumber(setting.emergencyValue);
    const auto allowed = [held, picked](const std::optional<protocol::TypedNumber> &value) {
        const auto within = [&value](const protocol::OutputTypeEntry *type) {
            return !type || type->contains(value->value * 1000);
        };
        return value && (held || picked) && within(held) && within(picked);
    };
    if (!allowed(startup) || !allowed(emergency)) {
        box(QStringLiteral("The data is invalid on channel ") + channelNumber(i),
            platform::MsgIcon::Question);
        return !halted();
    }
    QString startupText = startup->text;
    QString emergencyText = emergency->text;
    AOString(startupText);
    AOString(emergencyText);
    if (!protocol::isOutputValueField(startupText) ||
        !protocol::isOutputValueField(emergencyText)) {
        box(QStringLiteral("The data format is invalid on channel ") + channelNumber(i),
            platform::MsgIcon::Question);
        return !halted();
    }

    for (const auto &[command, value] : {std::pair{QStringLiteral("SC"), startupText},
                                         std::pair{QStringLiteral("EC"), emergencyText}}) {
        send(u'#', command + digit(i) + value);
        if (halted())
            return false;
        if (!reply().isAccepted())
            success = false;
        eventPause(kAfterCommandMs);
        if (halted())
            return false;
    }
    return true;
}

std::optional<int> FormK366::readChannelType(int i)
{
    send(u'$', QStringLiteral("8C") + digit(i));
    if (halted())
        return std::nullopt;
    const protocol::Reply r = reply();
    const std::optional<QString> code = r.isAccepted() ? r.mid(6, 2) : std::nullopt;
    const std::optional<int> entry = code ? protocol::decodeK366OutputType(*code) : std::nullopt;
    if (entry)
        ChannelType[i] = *code;
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Direct output

void FormK366::Command2_Click()
{
    // The channel and the value as they stand at the press: a choice made or a value typed
    // while the handler runs or waits to be carried out is for the next press.
    directOutput(ChannelOut->currentIndex(), Directdata->text());
}

void FormK366::directOutput(int ch, const QString &typed)
{
    const HandlerRun run = beginButton([this, ch, typed] { directOutput(ch, typed); });
    if (!run)
        return;

    // The box that refuses the value ends the handler: nothing is sent.
    const auto refuse = [this](const char *prompt) {
        box(QLatin1String(prompt), platform::MsgIcon::Question);
    };
    const std::optional<protocol::TypedNumber> number = protocol::parseTypedNumber(typed);
    if (ch < 0 || ch >= kChannels || !number)
        return refuse("The data is invalid");
    QString text = number->text;
    // A value goes out within the range of the channel's type, in the module's form. Where the
    // window's read of the type went unanswered it is read again; a type still unknown takes
    // no value.
    const protocol::OutputTypeEntry *type = protocol::k366OutputType(ChannelType[ch]);
    if (!type) {
        readChannelType(ch);
        if (halted())
            return;
        type = protocol::k366OutputType(ChannelType[ch]);
    }
    if (!type || !type->contains(number->value * 1000))
        return refuse("The data is invalid");
    AOString(text);
    if (!protocol::isOutputValueField(text))
        return refuse("The data format is invalid");

    const platform::MsgResult answer =
        windowBox(QStringLiteral("The output data is: ") + text, platform::MsgButtons::OkCancel,
                  platform::MsgIcon::None, {});
    if (halted())
        return;
    if (answer == platform::MsgResult::Ok) {
        send(u'#', QStringLiteral("C") + digit(ch) + text);
        if (halted())
            return;
        if (reply().isAccepted()) {
            box(QStringLiteral("Send data successfully"));
            if (mayFill(Directdata))
                Directdata->clear();
        } else {
            box(QStringLiteral("Send data failed"));
        }
        if (halted())
            return;
    }
    ReadOutput();
    if (halted())
        return;
    ChannelOut_Click();
}
