// The analog output controls of the pages: the slider's mouse and key events and the step
// buttons of the output page, the key rules of the output value boxes, and the per-channel
// boxes of the output card's slot page. Whatever the user sets goes out at once; the value
// itself is written and sent by Slider1_Click and the Enter handlers of the boxes.

#include "app/FormMain.h"
#include "pageactions/BoxFilter.h"
#include "pageactions/Wiring.h"
#include "pages/PollDisplay.h"
#include "settings/SettingsRun.h"
#include "widgets/KeyPressFilter.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace pageactions {

namespace {

// The large step of the slider by output type; nullopt for a type of no row.
std::optional<int> largeStep(const QString &type)
{
    if (type == QLatin1String("00") || type == QLatin1String("01") ||
        type.startsWith(QLatin1Char('2')))
        return 20;
    if (type == QLatin1String("02"))
        return 25;
    if (type.startsWith(QLatin1Char('1')))
        return 50;
    return std::nullopt;
}

BoxRule analogOutRule(const FormMain &main)
{
    if (main.AOtype.startsWith(QLatin1Char('2')))
        return BoxRule{
            .characters = kDigits + QStringLiteral("abcdefABCDEF"), .enter = true, .maxLength = 3};
    return BoxRule{.characters = kDigits + QStringLiteral("."), .enter = true, .onePoint = true};
}

// The slot page's channel boxes: up to 10 on a 0 to 10 V channel, up to 20 on a current one.
BoxRule channelRule(const FormMain &main, size_t j)
{
    const bool volts = controlTag(main.LabCHunit[j]) == QLatin1String("02");
    return BoxRule{.characters = kDigits + QStringLiteral("."),
                   .enter = true,
                   .onePoint = true,
                   .ceiling = volts ? 10.0 : 20.0};
}

// The slider's mouse and key events. While a mouse button or a key is down on it, the user holds
// the output, and the polling loop leaves the output controls alone; a mouse button released on
// it sends the position. The hold ends with the release, and with the slider losing the focus:
// a key that moves the focus on (Tab) sends its release to another control, and a box or another
// window that takes the focus takes the release with it.
class SliderEvents : public QObject
{
public:
    SliderEvents(FormMain &main) : QObject(main.Slider1), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_main.PollingPaused = true;
            return false;
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
            m_main.PollingPaused = false;
            return false;
        case QEvent::MouseButtonRelease:
            // The slider takes the release first, so the position sent is the one it shows.
            watched->event(event);
            m_main.PollingPaused = false;
            m_main.Slider1_Click();
            return true;
        default:
            return false;
        }
    }

private:
    FormMain &m_main;
};

} // namespace

void wireAnalogOutput(FormMain &main)
{
    main.Slider1->installEventFilter(new SliderEvents(main));
    for (int i = 0; i < int(main.Comchang.size()); ++i)
        QObject::connect(main.Comchang[size_t(i)], &QPushButton::clicked, &main,
                         [&main, i] { main.Comchang_Click(i); });

    // A value the user has changed by any means (a key, a paste, a cut) is the user's until a
    // press sends it: the live-data loop leaves it.
    pages::markUserEdits(main.TextAnalogOut);
    pages::markUserEdits(main.TextAAOv);
    for (QLineEdit *box : main.TextCH)
        pages::markUserEdits(box);
    installBoxFilter(
        main.TextAnalogOut, [&main] { return analogOutRule(main); },
        [&main](int KeyAscii) {
            main.TextAnalogOut_KeyPress(KeyAscii);
            return KeyAscii == widgets::kEnterKey;
        });
    installBoxFilter(
        main.TextAAOv,
        [] {
            return BoxRule{.characters = kDigits + QStringLiteral("."),
                           .enter = true,
                           .maxLength = 9,
                           .ceiling = FormMain::kExcitationTopVolts};
        },
        [&main](int KeyAscii) {
            main.TextAAOv_KeyPress(KeyAscii);
            return KeyAscii == widgets::kEnterKey;
        });
    for (size_t j = 0; j < main.TextCH.size(); ++j) {
        installBoxFilter(
            main.TextCH[j], [&main, j] { return channelRule(main, j); },
            [&main, j](int KeyAscii) {
                main.TextCH_KeyPress(int(j), KeyAscii);
                return KeyAscii == widgets::kEnterKey;
            });
    }
}

} // namespace pageactions

void FormMain::Comchang_Click(int Index)
{
    // A step carries its step, not a position: carried out, it goes on from the output as the
    // presses before it left it, held or not.
    const commlink::Action action = beginPress([this, Index] { Comchang_Click(Index); });
    // The step is one of the range that the module holds.
    if (!action || !knowsReadSettings())
        return;
    int by = 0;
    if (const std::optional<int> step = pageactions::largeStep(AOtype)) {
        static constexpr std::array<int, 4> kSign{-1, -1, 1, 1};
        if (Index >= 0 && Index < int(kSign.size()))
            by = kSign[size_t(Index)] * ((Index == 0 || Index == 3) ? *step : 1);
    }
    sendOutputStep(by);
}

void FormMain::TextCH_KeyPress(int Index, int &KeyAscii)
{
    if (Index < 0 || Index >= int(TextCH.size()))
        return;
    // Enter in a box that holds a value sends. Any other key is the box's rule's to judge: an
    // edit it lets through marks the box itself (markUserEdits), and a key that edits nothing
    // (refused, or Enter in an empty box) leaves the box to the polling loop.
    if (KeyAscii == widgets::kEnterKey && !TextCH[size_t(Index)]->text().isEmpty()) {
        // The Send clears the mark of each value the card takes, and only those (a Send held
        // until the window is free still finds the box marked).
        CmdSlotSendAO_Click();
    }
}
