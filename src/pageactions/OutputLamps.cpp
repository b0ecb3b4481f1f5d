// The output lamps of the pages: the digital I/O page's lamp rows, which switch one channel
// per click, the counter modules' two outputs, sent together as one byte, the captions of the
// analog inputs' alarm lamps by alarm mode, and the LED display source of the counter modules
// with a display.

#include "app/FormMain.h"
#include "pageactions/Wiring.h"
#include "pages/LivePolling.h"
#include "protocol/ModelInfo.h"
#include "settings/SettingsRun.h"
#include "tools/led/FormLED.h"
#include "widgets/DIO.h"
#include "widgets/KeyPressFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace pageactions {

namespace {

// One output channel switched from its lamp, by the row's command form.
void switchOutput(FormMain &main, DIO *lamp, int index, bool upperRow)
{
    if (!lamp->Caption().startsWith(QLatin1String("DO")))
        return; // an input lamp
    const commlink::Action action = settings::beginLampClick(
        main, lamp, [&main, lamp, index, upperRow] { switchOutput(main, lamp, index, upperRow); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(main);
    const protocol::ModelInfo *model = protocol::modelInfo(target.model);
    if (!model || !model->lamps)
        return;
    const protocol::OutputRoute &route =
        upperRow ? model->lamps->upperOutputs : model->lamps->lowerOutputs;
    const int channel = index + route.channelOffset;
    if (route.form == protocol::OutputForm::None || channel < 0 || channel > 15)
        return;
    QString command = QLatin1Char('#') + target.address;
    if (route.form == protocol::OutputForm::Card)
        command += QLatin1Char('S') + target.slot;
    command += QLatin1Char('1') + QString::number(channel, 16).toUpper() +
               (lamp->value() ? QStringLiteral("01") : QStringLiteral("00"));
    settings::Run run(main, target);
    const protocol::Reply reply = run.send(command);
    if (route.answersData && !reply.isData() && !run.portFailed())
        settings::criticalBox(QStringLiteral("DO is Invalid!"), QStringLiteral("DO invalid"));
}

// The LED display source options act on every character key and on a mouse button released
// over them; moving the selection with the arrow keys sends nothing.
class LedSourceEvents : public QObject
{
public:
    LedSourceEvents(FormMain &main, QRadioButton *option, int index)
        : QObject(option), m_main(main), m_index(index)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // Escape too, as the characters; a key held with Alt is the window's access key.
            const auto &key = *static_cast<QKeyEvent *>(event);
            if ((widgets::typedCharacter(key) != 0 || key.key() == Qt::Key_Escape) &&
                !(key.modifiers() & Qt::AltModifier))
                m_main.OptionLED_Click(m_index);
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // The option takes the release first (and with it the selection); the window the
            // handler may open is modal.
            watched->event(event);
            m_main.OptionLED_Click(m_index);
            return true;
        }
        return false;
    }

private:
    FormMain &m_main;
    int m_index;
};

} // namespace

void wireOutputLamps(FormMain &main)
{
    for (int i = 0; i < int(main.DIOL.size()); ++i) {
        main.connectLamp(main.DIOL[size_t(i)], [&main, i] { main.DIOL_Click(i); });
        main.connectLamp(main.DIOH[size_t(i)], [&main, i] { main.DIOH_Click(i); });
    }
    for (int i = 0; i < int(main.CounterDO.size()); ++i)
        main.connectLamp(main.CounterDO[size_t(i)], [&main, i] { main.CounterDO_Click(i); });
    // Also when the read-back selects the module's mode: the captions follow the list.
    QObject::connect(main.CmdAlarmsetting, &QComboBox::currentIndexChanged, &main,
                     &FormMain::CmdAlarmsetting_Click);
    for (int i = 0; i < int(main.OptionLED.size()); ++i)
        main.OptionLED[size_t(i)]->installEventFilter(
            new LedSourceEvents(main, main.OptionLED[size_t(i)], i));
}

} // namespace pageactions

void FormMain::DIOL_Click(int Index)
{
    if (Index >= 0 && Index < int(DIOL.size()))
        pageactions::switchOutput(*this, DIOL[size_t(Index)], Index, false);
}

void FormMain::DIOH_Click(int Index)
{
    if (Index >= 0 && Index < int(DIOH.size()))
        pageactions::switchOutput(*this, DIOH[size_t(Index)], Index, true);
}

void FormMain::CmdAlarmsetting_Click()
{
    if (CmdAlarmsetting->currentIndex() < 0)
        return; // the list was emptied: no mode to show
    // The lamps' captions decide whether they are outputs the user switches or alarm lamps.
    const bool outputs = CmdAlarmsetting->currentText() == QLatin1String("Disable");
    ADIO[0]->setCaption(outputs ? QStringLiteral("DO &0 ") : QStringLiteral("Lo - Alarm"));
    ADIO[1]->setCaption(outputs ? QStringLiteral("DO &1 ") : QStringLiteral("Hi - Alarm"));
}

void FormMain::CounterDO_Click(int Index)
{
    if (Index < 0 || Index >= int(CounterDO.size()))
        return;
    DIO *lamp = CounterDO[size_t(Index)];
    if (!lamp->Caption().startsWith(QLatin1String("DO")))
        return; // an alarm lamp
    const commlink::Action action =
        settings::beginLampClick(*this, lamp, [this, Index] { CounterDO_Click(Index); });
    if (!action)
        return;
    // The byte carries the other output too: as the module has it.
    if (!pages::readOutputLampsFirst(*this, lamp))
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const int byte = (CounterDO[0]->value() ? 1 : 0) | (CounterDO[1]->value() ? 2 : 0);
    // Taken, the byte is what the lamps show: the module's outputs. Otherwise the next lamp
    // reads them again before it builds on them.
    pageOutputs.lampsRead =
        settings::Run(*this, target)
            .send(QLatin1Char('@') + target.address + QStringLiteral("DO") +
                  QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper())
            .isAccepted();
}

void FormMain::OptionLED_Click(int Index)
{
    if (Index < 0 || Index >= int(OptionLED.size()))
        return;
    const commlink::Action action = beginPress([this, Index] { OptionLED_Click(Index); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run(*this, target)
        .send(QLatin1Char('$') + target.address + QLatin1Char('8') + QString::number(Index));
    if (Index == 2)
        FormLED::instance()->showModal();
}
