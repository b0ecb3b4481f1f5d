#include "devicewindows/k331/FormK331.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "widgets/FrameTitle.h"

using namespace devicewindows;

namespace {

// The data format's two bits: engineering units and ohms; the list has no other entry.
constexpr int kFormatBits = 0x03;
constexpr int kOhmsBits = 0x03;

const ChannelFrameRow &k331Channels()
{
    static const ChannelFrameRow row{
        .channels = 6,
        .ranges = k331Ranges(),
        .channelItem = "channel %1 ",
        .rangeBox = "cboType",
        .rangeLabel = "Type:",
        .spanButton = "cmdSpanCal",
        .spanCaption = "Span Cal.",
        .zeroButton = "cmdZeroCalE",
        .zeroCaption = "Zero Cali. ",
        .calibrationTitle = "Zolt-K331",
    };
    return row;
}

QString openWiringLine(int channel)
{
    return QStringLiteral("Channel %1 is open wiring or over/under range!").arg(channel);
}

} // namespace

FormK331::FormK331(QWidget *owner)
    : FlaggedChannelWindow(*windowRow(u"K331"), k331Channels(), true, owner)
{
}

void FormK331::addGeneralControls(QGridLayout *grid)
{
    addWatchdogRow(grid, QStringLiteral("sec"));
    QWidget *frame = grid->parentWidget();
    CmbDataFormat = new QComboBox(frame);
    CmbDataFormat->setObjectName(QStringLiteral("CmbDataFormat"));
    CmbDataFormat->addItems({QStringLiteral("Engineering units"), QStringLiteral("Ohms")});
    CmbDataFormat->setCurrentIndex(-1); // until the module's format is read
    lblDataFormat = newLabel(frame, "lblDataFormat", "&Data format :", CmbDataFormat);
    const int row = grid->rowCount();
    grid->addWidget(lblDataFormat, row, 0);
    grid->addWidget(CmbDataFormat, row, 1, 1, 2);
    connect(CmbDataFormat, &QComboBox::currentIndexChanged, this,
            [this] { markChanged(GeneralChanged); });
}

void FormK331::createDataArea(QVBoxLayout *windowLayout)
{
    FlaggedChannelWindow::createDataArea(windowLayout);
    cboType = cboRange;
    cmdSpanCal = cmdSpan;
    cmdZeroCalE = cmdZero;
}

void FormK331::addLowerFrames(QHBoxLayout *lower)
{
    fraburnout = new QGroupBox(AI->parentWidget());
    fraburnout->setObjectName(QStringLiteral("fraburnout"));
    widgets::setFrameTitle(fraburnout, QStringLiteral("Open Wiring or Over/Under Range List"));
    lstOpenWiring = new QListWidget(fraburnout);
    lstOpenWiring->setObjectName(QStringLiteral("lstOpenWiring"));
    lstOpenWiring->setAccessibleName(fraburnout->title());
    auto *layout = new QVBoxLayout(fraburnout);
    layout->addWidget(lstOpenWiring);
    lower->addWidget(fraburnout, 1);
    addExitButton(lower);
}

void FormK331::UpdateWireout()
{
    UpdateLamps();
    // One line per enabled channel with an open wire, in channel order.
    lstOpenWiring->clear();
    for (int i = 0; i < channels().channels; ++i) {
        if (lampOf(i) == pictures::Lamp::Red)
            lstOpenWiring->addItem(openWiringLine(i));
    }
}

void FormK331::readConfig(const protocol::Reply &reply)
{
    if (const std::optional<quint8> format = reply.hexByte(8))
        showDataFormat(*format);
}

void FormK331::showDataFormat(quint8 format)
{
    // Other format bits leave the list as it was: it has no entry for them. A format chosen
    // since the Update's press stays, marked, for the next Update.
    if (!mayFill(CmbDataFormat))
        return;
    if ((format & kFormatBits) == 0)
        CmbDataFormat->setCurrentIndex(0);
    else if ((format & kFormatBits) == kOhmsBits)
        CmbDataFormat->setCurrentIndex(1);
}

std::optional<QString> FormK331::formatByte() const
{
    const int format = CmbDataFormat->currentIndex();
    if (format < 0)
        return std::nullopt; // no format chosen: no byte the module can take
    return QString(chkChecksum->isChecked() ? u'4' : u'0') + (format == 0 ? u'0' : u'3');
}
