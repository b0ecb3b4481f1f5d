/*
 * Lays out one or two rows of eight lamps and carries their states to and from the module as a
 * byte, bit i belonging to lamp i. createLampArea has to run first, because reading and writing go
 * straight to the lamp pointers it fills. A poll takes the reply's bytes through showByte to the
 * lamps; a write goes the other way, from lampBits through BinToHex into the command. Both end
 * with nullopt once the window is halted.
 */
#include "devicewindows/template/DigitalWindow.h"

#include "link/Module1.h"
#include "platform/Twips.h"
#include "widgets/DIO.h"

#include "widgets/FrameTitle.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWriteTries = 4;
// A lamp with its caption below it, as the module pages draw them.
constexpr int kLampWidthTwips = 765;
constexpr int kLampHeightTwips = 600;

} // namespace

DigitalWindow::LampRow DigitalWindow::lampRow(QGridLayout *grid, int row, const char *array,
                                              RowCaptions captions)
{
    LampRow lamps{};
    auto *parent = grid->parentWidget();
    for (int i = 0; i < 8; ++i) {
        auto *lamp = new DIO(parent);
        lamp->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(i));
        lamp->setAc(false);
        lamp->setFixedSize(platform::twipsToPixels(kLampWidthTwips),
                           platform::twipsToPixels(kLampHeightTwips));
        lamp->setCaption(QLatin1String(captions.prefix) + QString::number(i + captions.offset));
        // Column 7 - i makes a row read like a written binary number: byte 0x05 lights lamps 2 and
        // 0, in columns 5 and 7.
        grid->addWidget(lamp, row, 7 - i);
        lamps[size_t(i)] = lamp;
    }
    return lamps;
}

void DigitalWindow::createLampArea(QVBoxLayout *windowLayout, RowCaptions lower,
                                   std::optional<RowCaptions> upper)
{
    FrameDIO = new QGroupBox(General->parentWidget());
    FrameDIO->setObjectName(QStringLiteral("FrameDIO"));
    widgets::setFrameTitle(FrameDIO, QStringLiteral("Data Area"));
    windowLayout->addWidget(FrameDIO);
    auto *grid = new QGridLayout(FrameDIO);

    // A row's title and its byte stand above its lamps.
    auto titleRow = [&](int row, const char *name, RowCaptions captions, QLabel *&title,
                        QLabel *&value) {
        title = new QLabel(QString::fromLatin1(captions.title), FrameDIO);
        title->setObjectName(QString::fromLatin1(name));
        title->setTextFormat(Qt::PlainText);
        value = new QLabel(FrameDIO);
        value->setObjectName(QString::fromLatin1(name) + u'v');
        value->setTextFormat(Qt::PlainText); // the module's own text
        grid->addWidget(title, row, 0, 1, 2);
        grid->addWidget(value, row, 2, 1, 2);
    };
    int row = 0;
    // Without an upper row, DIOH, LabDH and LabDHv stay null and the lower row moves up to grid
    // rows 0 and 1. readBothRows uses both rows, so it needs a window created with `upper`.
    if (upper) {
        titleRow(row, "LabDH", *upper, LabDH, LabDHv);
        DIOH = lampRow(grid, row + 1, "DIOH", *upper);
        row += 2;
    }
    titleRow(row, "LabDL", lower, LabDL, LabDLv);
    DIOL = lampRow(grid, row + 1, "DIOL", lower);
}

std::optional<quint8> DigitalWindow::readBothRows()
{
    send(u'$', QStringLiteral("6"));
    if (halted())
        return std::nullopt;
    const protocol::Reply r = reply();
    // Positions count from 1, the "!" being the first: in "!0F05" the upper byte 0F starts at 2
    // and the lower byte 05 at 4.
    const std::optional<quint8> high = r.hexByte(2);
    const std::optional<quint8> low = r.hexByte(4);
    // Both bytes are checked before anything is shown, so a reply cut short after the upper byte
    // cannot update one row alone. The unchecked mid() results below rely on this test too.
    if (!r.isAccepted() || !high || !low)
        return std::nullopt;
    LabDHv->setText(*r.mid(2, 2));
    LabDLv->setText(*r.mid(4, 2));
    showByte(DIOH, *high);
    showByte(DIOL, *low);
    return high;
}

void DigitalWindow::showByte(const LampRow &lamps, quint8 byte)
{
    for (int i = 0; i < 8; ++i)
        lamps[size_t(i)]->setValue((byte >> i) & 1);
}

QString DigitalWindow::lampBits(const LampRow &lamps)
{
    QString bits;
    for (int i = 7; i >= 0; --i)
        bits += lamps[size_t(i)]->value() ? u'1' : u'0';
    return bits;
}

void DigitalWindow::setupInvalidBox() const
{
    windowBox(QStringLiteral("Setup is invalid, please try again"), platform::MsgIcon::None,
              QString());
}

DedicatedWindow::HandlerRun DigitalWindow::beginLampClick(DIO *lamp, std::function<void()> handler)
{
    return commlink::beginLampClick(
        lamp, [this](std::function<void()> again) { return beginHandler(std::move(again)); },
        std::move(handler));
}

void DigitalWindow::connectLamp(DIO *lamp, std::function<void()> handler)
{
    commlink::connectLampClick(
        heldPresses(), this, lamp,
        [this](std::function<void()> again) { return beginHandler(std::move(again)); },
        std::move(handler));
}

std::optional<QString> DigitalWindow::writeOutputs(const LampRow &lamps, QString &OutputBits,
                                                   bool pauseFirst)
{
    QString byte;
    // Only replies that are not data count as failures. The lamps are read anew on each try, so a
    // lamp that changed since the last one goes into the next command.
    for (int failures = 0;;) {
        if (pauseFirst) {
            eventPause();
            if (halted())
                return std::nullopt;
        }
        // The byte is built from the lamps themselves, so it always has its eight bits.
        const QString lampStates = lampBits(lamps);
        QString bits = lampStates;
        byte = BinToHex(bits);
        send(u'#', QStringLiteral("00") + byte);
        // Recorded before the halted() test, so OutputBits matches what went out even when the
        // window closes during the send. A command that was not sent leaves it untouched.
        if (lastCommandSent())
            OutputBits = lampStates;
        if (halted() || !lastCommandSent())
            return std::nullopt;
        if (reply().isData())
            return byte;
        // Failures 1 to 3 loop again; the fourth shows the box and still returns the byte. A
        // caller therefore cannot take a returned byte as proof that the module accepted it.
        if (++failures == kWriteTries) {
            setupInvalidBox();
            return byte;
        }
    }
}
