#include "search/FormScan.h"

#include "app/FormMain.h"
#include "platform/Twips.h"
#include "protocol/NodeKey.h"
#include "search/SearchAnimation.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The window's frame around the client area, in twips: a mode's window width less this is
// the width of its client area.
constexpr int kFrameTwips = 90;

struct Placement
{
    int left, top, width, height;
};

// Design positions of the controls (left, top, width, height in twips).
constexpr Placement kAnimation1{135, 0, 915, 600};
constexpr Placement kLabScnMsg{1485, 90, 1335, 255};
constexpr Placement kLabScaningH{2970, 90, 375, 255};
constexpr Placement kLabel8{3510, 90, 495, 255};
constexpr Placement kLabScaningD{2970, 360, 375, 255};
constexpr Placement kLabel9{3510, 360, 495, 255};
constexpr Placement kProgressBar1{135, 765, 3975, 285};
constexpr Placement kCommand1{4230, 720, 1275, 375};
constexpr Placement kLabel1_0{4185, 90, 690, 240};
constexpr Placement kLabTog{4860, 90, 645, 240};
constexpr Placement kLabel1_1{4185, 360, 690, 240};
constexpr Placement kLabIndex{4860, 360, 645, 240};

// The widest value a value label shows: three decimal digits, or the record numbers of a
// data logger.
constexpr char kWidestValue[] = "00000";

} // namespace

FormScan::FormScan(QWidget *owner) : SingleForm(owner, Ownership::OwnWindow)
{
    setObjectName(QStringLiteral("FormScan"));
    // A fixed tool window without minimise and maximise buttons that stays on top.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
}

void FormScan::createControls(QWidget *surface)
{
    setWindowTitle(QString());
    // The port of the page's node unless the operation names its own (the search, the
    // firmware download).
    if (FormMain *main = FormMain::instance())
        operationPort = protocol::NodeKey(main->pageInView()).port();

    Animation1 = new SearchAnimation(surface);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    LabScnMsg = addLabel(surface, "LabScnMsg", QStringLiteral("Scanned address ="));
    LabScaningH = addLabel(surface, "LabScaningH", QString());
    Label8 = addLabel(surface, "Label8", QStringLiteral("(Hex)"));
    LabScaningD = addLabel(surface, "LabScaningD", QString());
    Label9 = addLabel(surface, "Label9", QStringLiteral("(Dec)"));
    ProgressBar1 = new QProgressBar(surface);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    Command1 = new QPushButton(QStringLiteral("Stop Transfer"), surface);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Label1[0] = addLabel(surface, "Label1_0", QStringLiteral("Length :"));
    LabTog = addLabel(surface, "LabTog", QString());
    Label1[1] = addLabel(surface, "Label1_1", QStringLiteral("Index   :"));
    LabIndex = addLabel(surface, "LabIndex", QString());
    // The value labels are read with their captions.
    LabScnMsg->setBuddy(LabScaningH);
    Label1[0]->setBuddy(LabTog);
    Label1[1]->setBuddy(LabIndex);
    LabScaningH->setAccessibleName(QStringLiteral("Scanned address (Hex)"));
    LabScaningD->setAccessibleName(QStringLiteral("Scanned address (Dec)"));
    LabTog->setAccessibleName(QStringLiteral("Length"));
    LabIndex->setAccessibleName(QStringLiteral("Index"));
    connect(Command1, &QPushButton::clicked, this, &FormScan::Command1_Click);

    // The design sizes its captions for a small desktop font. With a larger one the whole
    // dialog grows in proportion instead of cutting its texts.
    const struct
    {
        QLabel *label;
        const Placement &design;
        QString text;
    } captions[] = {
        {LabScnMsg, kLabScnMsg, LabScnMsg->text()},
        {Label8, kLabel8, Label8->text()},
        {Label9, kLabel9, Label9->text()},
        {Label1[0], kLabel1_0, Label1[0]->text()},
        {Label1[1], kLabel1_1, Label1[1]->text()},
        {LabScaningD, kLabScaningD, QString::fromLatin1(kWidestValue).left(3)},
        {LabTog, kLabTog, QString::fromLatin1(kWidestValue)},
    };
    const QFontMetrics metrics(font());
    m_scale = 1.0;
    for (const auto &c : captions) {
        const double needed = metrics.horizontalAdvance(c.text) + 2;
        m_scale = std::max(m_scale, needed / platform::twipsToPixels(c.design.width));
    }
    m_scale = std::max(m_scale, double(metrics.height()) / platform::twipsToPixels(255));
    const QSize button = Command1->sizeHint();
    m_scale = std::max(m_scale, double(button.width()) / platform::twipsToPixels(kCommand1.width));
    m_scale = std::min(m_scale, 3.0);

    place(Animation1, kAnimation1.left, kAnimation1.top, kAnimation1.width, kAnimation1.height);
    place(LabScnMsg, kLabScnMsg.left, kLabScnMsg.top, kLabScnMsg.width, kLabScnMsg.height);
    place(LabScaningH, kLabScaningH.left, kLabScaningH.top, kLabScaningH.width,
          kLabScaningH.height);
    place(Label8, kLabel8.left, kLabel8.top, kLabel8.width, kLabel8.height);
    place(LabScaningD, kLabScaningD.left, kLabScaningD.top, kLabScaningD.width,
          kLabScaningD.height);
    place(Label9, kLabel9.left, kLabel9.top, kLabel9.width, kLabel9.height);
    place(ProgressBar1, kProgressBar1.left, kProgressBar1.top, kProgressBar1.width,
          kProgressBar1.height);
    place(Command1, kCommand1.left, kCommand1.top, kCommand1.width, kCommand1.height);
    place(Label1[0], kLabel1_0.left, kLabel1_0.top, kLabel1_0.width, kLabel1_0.height);
    place(LabTog, kLabTog.left, kLabTog.top, kLabTog.width, kLabTog.height);
    place(Label1[1], kLabel1_1.left, kLabel1_1.top, kLabel1_1.width, kLabel1_1.height);
    place(LabIndex, kLabIndex.left, kLabIndex.top, kLabIndex.width, kLabIndex.height);
    setFixedSize(scaled(kClientWidthTwips), scaled(kClientHeightTwips));
}

QLabel *FormScan::addLabel(QWidget *surface, const char *name, const QString &text)
{
    auto *label = new QLabel(text, surface);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

int FormScan::scaled(int twips) const
{
    return int(std::lround(twips * m_scale / platform::kTwipsPerPixel));
}

void FormScan::place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
}

void FormScan::setWindowWidth(int twips)
{
    setFixedSize(scaled(twips - kFrameTwips), scaled(kClientHeightTwips));
}

void FormScan::Command1_Click()
{
    if (FormMain *main = FormMain::instance())
        main->StopScan = true;
    unload();
}

void FormScan::Form_Unload()
{
    Command1_Click();
    Animation1->close();
}

bool FormScan::showsDownload() const
{
    return loaded() && Tag == QLatin1String("Download");
}

// A firmware download runs to its end once its blocks go out: a unit left half way needs a reset
// and a new download. The user's ways of closing the dialog would hide how far it has come and
// stop nothing, so they do nothing while it shows; the download unloads it when it ends, and so
// does the program's end, which ends the download too.
void FormScan::closeEvent(QCloseEvent *event)
{
    if (showsDownload()) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

void FormScan::reject()
{
    if (showsDownload())
        return;
    Form::reject();
}

void FormScan::showRecordCount(bool shown)
{
    // The record count and index lie beyond the narrow window's edge; they are hidden there
    // too, so that no reader of the window finds them.
    Label1[0]->setVisible(shown);
    Label1[1]->setVisible(shown);
    LabTog->setVisible(shown);
    LabIndex->setVisible(shown);
}

void FormScan::Form_Resize()
{
    if (m_arranging)
        return;
    m_arranging = true;
    if (Tag == QLatin1String("Scan")) {
        // The searched port's node.
        QString nodeText;
        if (FormMain *main = FormMain::instance())
            nodeText = platform::TreeView::text(
                main->TreeView1->byKey(protocol::comNodeKey(operationPort)));
        setWindowTitle(nodeText + QStringLiteral(" Searching ..."));
        Command1->setText(QStringLiteral("Stop Scan"));
        setWindowWidth(kNarrowWidthTwips);
        place(ProgressBar1, 135, 765, 2670, kProgressBar1.height);
        place(Command1, 2970, kCommand1.top, kCommand1.width, kCommand1.height);
        Command1->show();
        showRecordCount(false);
    } else if (Tag == QLatin1String("Memory")) {
        showRecordCount(true);
        Command1->setText(QStringLiteral("Stop Transfer"));
        Command1->show();
        setWindowWidth(kWideWidthTwips);
        place(ProgressBar1, 135, 765, 3975, kProgressBar1.height);
        place(Command1, 4230, kCommand1.top, kCommand1.width, kCommand1.height);
    } else if (Tag == QLatin1String("Download")) {
        showRecordCount(false);
        setWindowWidth(kNarrowWidthTwips);
        place(ProgressBar1, 135, 765, 3975, kProgressBar1.height);
        Command1->hide();
    }
    ProgressBar1->setMinimum(0);
    m_arranging = false;
}

void FormScan::showEvent(QShowEvent *event)
{
    Form_Resize();
    QDialog::showEvent(event);
    // Stack the dialog with the main window it reports on.
    FormMain *main = FormMain::instance();
    if (main && windowHandle() && main->windowHandle())
        windowHandle()->setTransientParent(main->windowHandle());
}

void FormScan::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && loaded())
        Form_Resize();
}
