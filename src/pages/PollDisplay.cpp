#include "pages/PollDisplay.h"

#include "app/FormMain.h"
#include "protocol/LiveValues.h"
#include "widgets/DIO.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace pages {

namespace {

using protocol::ByteRoute;
using protocol::LampRow;

struct Row
{
    const std::array<DIO *, 8> &lamps;
    QLabel *value;
};

Row rowOf(FormMain &main, LampRow row)
{
    return row == LampRow::Upper ? Row{main.DIOH, main.LabDHv} : Row{main.DIOL, main.LabDLv};
}

} // namespace

void showData(QLabel *label, const QString &data)
{
    if (!data.isEmpty())
        label->setText(data);
}

void showData(QLineEdit *box, const QString &data)
{
    // The same value again leaves the caret and selection as the user has them; a value
    // selected whole (to be typed over) stays selected whole.
    if (data.isEmpty() || data == box->text())
        return;
    const bool allSelected = box->hasSelectedText() && box->selectedText() == box->text();
    box->setText(data);
    if (allSelected)
        box->selectAll();
}

bool beingEdited(const QLineEdit *box)
{
    return !controlTag(box).isEmpty();
}

void markUserEdits(QLineEdit *box)
{
    // The box says it was edited before it says its text changed, so the count of the user's
    // changes records the value with its mark.
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { setControlTag(box, kChangedMark); });
}

bool outputHeld(const FormMain &main, const QLineEdit *box)
{
    return main.PollingPaused || beingEdited(box);
}

void showOutputValue(QLineEdit *box, const QString &data)
{
    if (!beingEdited(box))
        showData(box, data);
}

void showOutputSet(FormMain &main, const QString &value)
{
    if (value.isEmpty())
        return;
    if (const auto position = protocol::outputSliderPosition(main.AOtype, value))
        main.pageOutputs.position = *position;
    // A press that reads the output first writes only where the user has changed nothing since
    // it was made.
    if (outputHeld(main, main.TextAnalogOut) || !main.mayFill(main.TextAnalogOut))
        return;
    showData(main.TextAnalogOut, value);
    if (main.mayFill(main.Slider1))
        showOutputOnSlider(main, value);
}

void showOutputOnSlider(FormMain &main, const QString &valueText)
{
    const std::optional<int> position = protocol::outputSliderPosition(main.AOtype, valueText);
    if (!position)
        return;
    const QSignalBlocker quiet(main.Slider1);
    main.Slider1->setValue(*position);
}

namespace {

// Runs `show` for each routed byte of the reply that is two hexadecimal digits, with its row,
// its position and its bits.
template <typename Show>
void forEachRoutedByte(FormMain &main, const protocol::Reply &reply, int firstPos,
                       const protocol::ByteRoutes &routes, Show show)
{
    for (size_t i = 0; i < routes.size(); ++i) {
        const ByteRoute &route = routes[i];
        if (route.row == LampRow::None)
            continue;
        const int pos = firstPos + 2 * int(i);
        if (const auto bits = protocol::byteBits(reply, pos))
            show(rowOf(main, route.row), route, pos, *bits);
    }
}

} // namespace

void showStateBytes(FormMain &main, const protocol::Reply &reply, int firstPos,
                    const protocol::ByteRoutes &routes)
{
    forEachRoutedByte(main, reply, firstPos, routes,
                      [&](const Row &row, const ByteRoute &route, int pos, const auto &bits) {
                          row.value->setText(*reply.mid(pos, 2));
                          for (int b = 0; b < route.count && route.first + b < 8; ++b)
                              row.lamps[size_t(route.first + b)]->setValue(bits[size_t(b)]);
                      });
}

void markOutOfUse(FormMain &main, const protocol::Reply &reply, int firstPos,
                  const protocol::ByteRoutes &routes)
{
    forEachRoutedByte(main, reply, firstPos, routes,
                      [](const Row &row, const ByteRoute &route, int, const auto &bits) {
                          for (int b = 0; b < route.count && route.first + b < 8; ++b) {
                              if (!bits[size_t(b)])
                                  continue;
                              DIO *lamp = row.lamps[size_t(route.first + b)];
                              lamp->setCaption(QStringLiteral("XX") + lamp->Caption().mid(2));
                          }
                      });
}

} // namespace pages
