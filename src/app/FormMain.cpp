#include "app/FormMain.h"

#include "link/Module1.h"

#include <QVBoxLayout>

FormMain *FormMain::s_instance = nullptr;

namespace {

// The host rates, with the entry texts of the baud list exactly as the window shows them.
struct HostRate
{
    const char *text;
    int rate;
};
constexpr std::array<HostRate, 8> kHostRates{{
    {"1200  bps", 1200},
    {"2400  bps", 2400},
    {"4800  bps", 4800},
    {"9600  bps", 9600},
    {" 19.2  kbps", 19200},
    {" 38.4  kbps", 38400},
    {" 57.6  kbps", 57600},
    {"115.2 kbps", 115200},
}};

} // namespace

FormMain::FormMain(QWidget *parent) : QMainWindow(parent)
{
    s_instance = this;
    ScopeOpen.fill(0);
    MSComm1 = new platform::CommPort(this);
    createControls();
}

FormMain::~FormMain()
{
    if (s_instance == this)
        s_instance = nullptr;
}

int FormMain::hostBaudRate(int listIndex)
{
    if (listIndex < 0 || listIndex >= int(kHostRates.size()))
        return 0;
    return kHostRates[size_t(listIndex)].rate;
}

void FormMain::createControls()
{
    setObjectName(QStringLiteral("FormMain"));
    TreeView1 = new platform::TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    FramePort = new QGroupBox(Frame1);
    FramePort->setObjectName(QStringLiteral("FramePort"));
    TextTimeOut = new QLineEdit(FramePort);
    TextTimeOut->setObjectName(QStringLiteral("TextTimeOut"));
    TextPretix = new QLineEdit(FramePort);
    TextPretix->setObjectName(QStringLiteral("TextPretix"));
    CmbPBaudrate = new QComboBox(FramePort);
    CmbPBaudrate->setObjectName(QStringLiteral("CmbPBaudrate"));
    for (const HostRate &r : kHostRates)
        CmbPBaudrate->addItem(QString::fromLatin1(r.text));
    CmbPBaudrate->setCurrentIndex(-1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(StatusPanel1, 1);
    setStatusBar(StatusBar1);
}

void FormMain::NowStatus(const QString &Msg) { StatusPanel1->setText(Msg); }

QString FormMain::PageKey() const { return m_frame1Tag; }

void FormMain::setPageKey(const QString &key) { m_frame1Tag = key; }
