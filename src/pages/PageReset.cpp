// The parts of every left click that do not depend on the page: the node's kind, the caption of
// the page area and the reset of every page control to the state each page starts from.

#include "pages/PageControls.h"
#include "pages/PageSetup.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <vector>

namespace pages {

void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

QString nodeKind(int nodeIndex, const QString &parentKey, const QString &key)
{
    if (nodeIndex == 1)
        return kPcKind;
    if (parentKey == protocol::kPcNodeKey)
        return kComKind;
    return protocol::NodeKey(key).model();
}

QString frameCaption(const QString &kind, const QString &key)
{
    // The root's and the COM nodes' keys are no module keys: their seventh character is no
    // channel digit, so their pages keep an empty caption.
    if (kind == kPcKind || kind.startsWith(QLatin1String("CO")))
        return QString();
    // The cards sold under a longer name are captioned by it.
    const protocol::ModelInfo *model = protocol::modelInfo(kind);
    QString caption = QStringLiteral("ZOLT-") + (model ? model->soldName() : kind);
    const protocol::NodeKey node(key);
    if (node.hasChannel())
        caption += QStringLiteral(" Channel ") + node.channel();
    return caption;
}

void resetOutputs(PageControls &p)
{
    std::vector<QLineEdit *> boxes{p.TextAnalogOut, p.TextAAOv};
    boxes.insert(boxes.end(), p.TextCH.begin(), p.TextCH.end());
    for (QLineEdit *box : boxes) {
        box->clear();
        setControlTag(box, QString());
    }
    p.LabReadBack->clear();
    {
        const QSignalBlocker quiet(p.Slider1);
        p.Slider1->setValue(p.Slider1->minimum());
    }
    const auto dark = [](const auto &lamps) {
        for (DIO *lamp : lamps)
            lamp->setValue(false);
    };
    dark(p.DIOL);
    dark(p.DIOH);
    dark(p.ADIO);
    dark(p.CounterDO);
}

void resetPageControls(PageControls &p)
{
    // The order is that of the page's design: a later line may show again what an earlier one
    // hid (CheckChEnable lies inside FrameChannel, ADIO 3 is re-captioned after it is shown).
    setShown({p.LabPC, p.FramePort, p.FrameMSet, p.FrameASet, p.FrameAOut, p.FrameAIn, p.FrameGen,
              p.FrameLSet, p.FrameDIO, p.FrameFC, p.FrameFCf, p.FrameSlot, p.FrameChannel},
             false);
    p.CheckChEnable->show();
    setShown({p.FrameCount, p.FrameSlotIO, p.FrameFCdata, p.ListViewM500, p.FrameMemory,
              p.FrameMAlarmset, p.FrameMemOperation, p.TabStrip1, p.DBGridReadMemory},
             false);
    for (int i = 0; i < 8; ++i)
        setShown({p.Labch[i], p.TextCH[i], p.LabCHunit[i], p.ChHA[i], p.ChLA[i]}, false);
    setShown({p.CmdSlotSendAO, p.CmdLED, p.LabAAO, p.TextAAOv, p.CmdAOsend}, false);
    setShown({p.LabRd, p.LabRdv, p.LabRdu, p.LabACt, p.LabACtv}, true);

    setShown({p.ADIO[0], p.ADIO[1]}, true);
    p.ADIO[2]->hide();
    p.ADIO[3]->show();
    p.ADIO[3]->setCaption(QStringLiteral("DI")); // an input lamp: only displays

    setShown({p.CmdGZero, p.CmdGSpan}, true);
    setShown({p.CmdGCJC, p.CmdG0V, p.CmdG10V, p.CmdGStartup}, false);
    p.CmdGZero->setText(QStringLiteral("    &Zero Calibration"));
    p.CmdAICJC->hide();
    setShown({p.CmdClearCount, p.CmdClearLatch}, true);
    p.CmdDownLoadF->hide();
    p.CmdMUpdate->setEnabled(true);
    setShown({p.UpDownAddr, p.CmbDataFormat, p.LabDataformat, p.LabRange, p.CmbRange}, true);
    setShown({p.CmbSlowRate, p.LabSlewRate}, false);
    p.LabRange->setText(QStringLiteral("&Input range :"));
    p.LabDataformat->setText(QStringLiteral("&Data format :"));

    for (int i = 0; i < 8; ++i)
        setShown({p.DIOL[i], p.DIOH[i]}, false);
    p.LabDL->show();
    setShown({p.LabDH, p.LabDHv}, false);

    p.LabSRange->show();
    p.LabSRange->setText(QStringLiteral("Input &Range :"));
    p.LabSTimeSlewrate->setText(QStringLiteral("Integration &Time :"));
    p.LabSTimeSlewrate->show();
    setShown({p.CmbSRange, p.CmbSFormat, p.CmbSTimeSlewRate, p.LabSRangeLab, p.LabSDataFormatLab,
              p.LabS_time_slewrate},
             false);
    setShown({p.CmdSUpdate, p.CmdSZero, p.CmdSSpan}, true);
    setShown({p.CmdSCJC, p.LabLED}, false);
    for (QRadioButton *option : p.OptionLED)
        option->hide();
}

void setBoxBackground(QWidget *box, QPalette::ColorRole desktopColour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(desktopColour));
    box->setPalette(palette);
}

} // namespace pages
