// Two groups of analog input settings that are written without the general Update: the channel
// enable boxes of the 8-channel input modules, each of which writes the module's enable mask
// when it is released, and the linear mapping of the K325D with its Update button.

#include "app/FormMain.h"
#include "protocol/Conversions.h"
#include "protocol/NodeKey.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// Lets a channel box take a mouse button or key release first (so that a click or Space has
// toggled it), then writes the mask. The box's state when the button or key went down is what
// a failed write puts back.
class ChannelBoxRelease : public QObject
{
public:
    ChannelBoxRelease(FormMain &main, int index, QCheckBox *box)
        : QObject(box), m_main(main), m_index(index), m_box(box)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (!isRepeat(event))
                m_before = m_box->checkState();
            return false;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease: {
            if (isRepeat(event))
                return false;
            const Qt::CheckState before = m_before.value_or(m_box->checkState());
            m_before.reset();
            static_cast<QObject *>(m_box)->event(event); // the box's own handling first
            m_main.CheckAI_MouseUp(m_index, before);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool isRepeat(QEvent *event)
    {
        return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
               static_cast<QKeyEvent *>(event)->isAutoRepeat();
    }

    FormMain &m_main;
    int m_index;
    QCheckBox *m_box;
    std::optional<Qt::CheckState> m_before;
};

// The linear mapping frame as the page shows it, with the input range its limits are for and
// the module's range as the page knew it.
struct MappingFrame
{
    QChar mapping;
    double inputLow = 0;
    double inputHigh = 0;
    double outputLow = 0;
    double outputHigh = 0;
    int rangeIndex = -1;
    QString pressedOn;
};

MappingFrame mappingFrame(const FormMain &main)
{
    return {main.CheckLinearScaling->text() == QLatin1String("Disable") ? QLatin1Char('0')
                                                                        : QLatin1Char('1'),
            leadingValue(main.TextMLowLimit->text()),
            leadingValue(main.TextMHighLimit->text()),
            leadingValue(main.TextSLowLimit->text()),
            leadingValue(main.TextSHighLimit->text()),
            main.CmbRange->currentIndex(),
            main.settingsPressedOn()};
}

} // namespace

void FormMain::CheckAI_MouseUp(int Index, Qt::CheckState before)
{
    if (Index < 0 || Index >= int(CheckAI.size()))
        return;
    QCheckBox *box = CheckAI[size_t(Index)];
    const Qt::CheckState after = box->checkState();
    const commlink::Action action = beginPress([this, Index, before, after] {
        // The click carried out: the box as it left it, then its handler.
        CheckAI[size_t(Index)]->setCheckState(after);
        CheckAI_MouseUp(Index, before);
    });
    if (!action) {
        box->setCheckState(before);
        return;
    }
    NowStatus(QStringLiteral("Enable/Diaable channels is processing , Please wait moment...."));
    const settings::Target target = settings::Target::ofPage(*this);
    const bool enabled = box->checkState() != Qt::Unchecked;
    settings::Run run(*this, target);
    const QString prefix = QLatin1Char('$') + target.address;

    // The other seven channels keep what the module has: without its mask nothing is written,
    // and the box shows the module's state again.
    const protocol::Reply mask = run.send(prefix + QLatin1Char('6'));
    const std::optional<quint8> bits = mask.isAccepted() ? mask.hexByte(4) : std::nullopt;
    if (!bits) {
        box->setCheckState(before);
        return;
    }
    const int bit = 1 << Index;
    const int written = enabled ? (*bits | bit) : (*bits & ~bit);
    if (!run.send(prefix + QLatin1Char('5') + protocol::addressText(written)).isAccepted()) {
        // The module kept its mask: the box shows the channel as the module has it.
        box->setCheckState((*bits & bit) != 0 ? Qt::Checked : Qt::Unchecked);
        return;
    }
    setEnabled(false);
    run.waitForDevice();
    setEnabled(true);
}

void FormMain::CmdLinearUpdata_Click()
{
    // The frame as it stood at the press, whatever a page built again since shows.
    const auto [action, frame] =
        beginPressTaking(mappingFrame, [this] { CmdLinearUpdata_Click(); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const QChar mapping = frame.mapping;
    const double inputLow = frame.inputLow;
    const double inputHigh = frame.inputHigh;
    const double outputLow = frame.outputLow;
    const double outputHigh = frame.outputHigh;
    const int rangeIndex = frame.rangeIndex;

    settings::beginUpdate(
        *this,
        QStringLiteral("Now Linear Mapping Configuration is processing , Please wait moment...."));
    // The input limits are typed in the units of the input range the page knew at the press:
    // another exchange may have changed the module's range since the page read it.
    const ReadSettings range = knowReadSettings(frame.pressedOn);
    if (range == ReadSettings::PortFailed)
        return;
    settings::Run run(*this, target);
    const auto rebuild = qScopeGuard([&] {
        if (!run.portFailed())
            settings::rebuildPage(*this);
    });
    const QString prefix = QLatin1Char('$') + target.address;
    const auto fail = [&](const QString &prompt, const QString &title) {
        if (!run.portFailed())
            settings::criticalBox(prompt, title);
    };
    const QString inputFailure = QStringLiteral("Input Setting failure");
    const QString outputFailure = QStringLiteral("Output Setting failure");

    if (!run.send(prefix + QLatin1Char('A') + mapping).isAccepted())
        return fail(QStringLiteral("Configuration is invalid !"),
                    QStringLiteral("Configuration is invalid"));
    run.waitForDevice();
    if (run.portFailed())
        return;

    if (!(inputLow < inputHigh))
        return fail(
            QStringLiteral("Low limit input value must be lower then high limit input value !"),
            inputFailure);
    // Input limits beyond the input range's full scale do not fit its field; limits typed in
    // the units of a range the module no longer holds, or of one it could not tell, are not
    // sent.
    const auto input = range == ReadSettings::AsRead
                           ? protocol::inputLimitFields(rangeIndex, inputLow, inputHigh)
                           : std::nullopt;
    if (!input || !run.send(prefix + QLatin1Char('6') + input->low + input->high).isAccepted())
        return fail(inputFailure + QStringLiteral(" !"), inputFailure);
    run.waitForDevice();
    if (run.portFailed())
        return;

    const auto output = protocol::outputLimitFields(outputLow, outputHigh);
    if (!output || !run.send(prefix + QLatin1Char('7') + output->low + output->high).isAccepted())
        return fail(outputFailure + QStringLiteral(" !"), outputFailure);
    run.waitForDevice();
    if (run.portFailed())
        return;
    settings::informationBox(QStringLiteral("Configuration is successful !"),
                             QStringLiteral("Configuration is successful"));
}

namespace settings {

void wireLinearMapping(FormMain &main)
{
    for (int i = 0; i < int(main.CheckAI.size()); ++i) {
        QCheckBox *box = main.CheckAI[size_t(i)];
        box->installEventFilter(new ChannelBoxRelease(main, i, box));
    }
    QObject::connect(main.CmdLinearUpdata, &QPushButton::clicked, &main,
                     &FormMain::CmdLinearUpdata_Click);
}

} // namespace settings
