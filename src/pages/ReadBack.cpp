#include "pages/ReadBack.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace pages {

void selectEntry(QComboBox *list, std::optional<int> index)
{
    if (index && *index >= 0 && *index < list->count())
        list->setCurrentIndex(*index);
}

void setTexts(std::initializer_list<QLabel *> labels, const QString &text)
{
    for (QLabel *label : labels)
        label->setText(text);
}

void setOutputSliderScale(QSlider *slider, int formatIndex, int rangeIndex)
{
    struct Scale
    {
        int maximum, tick, largeStep;
    };
    std::optional<Scale> scale;
    if (formatIndex == 0 && rangeIndex == 0)
        scale = Scale{4000, 200, 20}; // 0 to 20 mA in 5 uA steps
    else if (formatIndex == 0 && rangeIndex == 1)
        scale = Scale{3200, 200, 20}; // 4 to 20 mA
    else if (formatIndex == 0 && rangeIndex == 2)
        scale = Scale{5000, 500, 25}; // 0 to 10 V in 2 mV steps
    else if (formatIndex == 1)
        scale = Scale{10000, 1000, 50}; // 0.01 % steps
    else if (formatIndex == 2)
        scale = Scale{4095, 256, 20}; // twelve bits
    if (!scale)
        return;
    // Moving the slider's ends can move its value: that is no user's choice, and no handler may
    // take it for one.
    const QSignalBlocker quiet(slider);
    slider->setMinimum(0);
    slider->setMaximum(scale->maximum);
    slider->setTickInterval(scale->tick);
    slider->setSingleStep(1);
    slider->setPageStep(scale->largeStep);
}

void fillSlewRates(QComboBox *list, int rangeIndex)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(protocol::listTexts(protocol::slewRateTable(rangeIndex)));
    list->setCurrentIndex(-1);
}

} // namespace pages
