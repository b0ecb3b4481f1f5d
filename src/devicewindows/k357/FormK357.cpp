/*
 * Adapts the shared flagged-channel window to the K357: the constructor hands it the ranges and
 * captions of the channel frame, and the overrides add the cold-junction controls, readings and
 * write. One change mark links these steps. An edit of the offset sets it, a press of the frame
 * takes it together with the text, and cjcStep settles it only once the module has accepted the
 * offset.
 */
#include "devicewindows/k357/FormK357.h"

#include "devicewindows/channels/SettingFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace devicewindows;

namespace {

constexpr int kCjcWidth = 7;

const ChannelFrameRow &k357Channels()
{
    // Built on first use and kept until the program ends, so the reference passed to the base
    // constructor stays valid.
    static const ChannelFrameRow row{
        .ranges = k357Ranges(),
        .negativeSpanButton = "cmdNSpan",
        .negativeSpanCaption = "Neg Span.",
        .calibrationTitle = "Zolt-K357",
    };
    return row;
}

} // namespace

FormK357::FormK357(QWidget *owner)
    : FlaggedChannelWindow(*windowRow(u"K357"), k357Channels(), false, owner)
{
}

void FormK357::addGeneralControls(QGridLayout *grid)
{
    addWatchdogRow(grid, QStringLiteral("Count"));
    addCjcOffsetRow(grid);
    // textChanged also fires on setText, so the fill in readColdJunction reaches this handler as
    // well.
    connect(txtNewCJC, &QLineEdit::textChanged, this, [this] { markChanged(CjcChanged); });
}

void FormK357::addLowerFrames(QHBoxLayout *lower)
{
    lower->addWidget(createCjcFrame(AI->parentWidget()));
    lower->addStretch(1);
    addExitButton(lower);
}

void FormK357::afterPoll()
{
    send(u'$', QStringLiteral("3"));
    if (halted())
        return;
    // Without a field in the reply the box keeps the last temperature.
    if (const std::optional<QString> temperature = dataField(kCjcWidth))
        txtCJCValue->setText(*temperature);
}

bool FormK357::readColdJunction(const protocol::Reply &reply)
{
    // An offset typed while the load read stays, marked.
    if (reply.isData() && mayFill(txtNewCJC))
        txtNewCJC->setText(reply.data(chk(), 2).left(kCjcWidth));
    return true;
}

QString FormK357::calibrationReference(Calibration kind, const RangeEntry *entry) const
{
    // Every range is zeroed at 0 mV; the table's second reference is the negative span's.
    if (kind == Calibration::Zero)
        return QStringLiteral("0.00mV");
    return FlaggedChannelWindow::calibrationReference(kind, entry);
}

void FormK357::takeGeneralPress(GeneralPress &press) const
{
    // Mark and text are captured together, so cjcStep works on what stood in the box at the press,
    // whatever is typed later.
    press.own = CjcChanged.take();
    press.ownText = txtNewCJC->text();
}

DedicatedWindow::Outcome FormK357::cjcStep(const GeneralPress &press)
{
    if (!press.own)
        return Outcome::NotSent;
    const std::optional<QString> offset = cjcOffsetField(press.ownText);
    if (!offset) {
        failureBox(QStringLiteral("Configuration is invalid!"));
        return Outcome::Failure;
    }
    send(u'$', QLatin1Char('9') + *offset);
    if (halted())
        return Outcome::Stopped;
    if (reply().isAccepted()) {
        CjcChanged.settle(press.own);
        return Outcome::Success;
    }
    failureBox(QStringLiteral("Configuration is invalid!"));
    return Outcome::Failure;
}
