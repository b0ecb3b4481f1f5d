#include "tools/download/DownloadF.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreselected = 3; // 57600 bit/s

} // namespace

DownloadF::DownloadF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DownloadF"));
    setWindowTitle(QStringLiteral("ZOLT-M500 Download Firmware"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Baudrate selection : \r\n"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("   9600  bps"), QStringLiteral(" 19200  bps"),
                      QStringLiteral(" 38400  bps"), QStringLiteral(" 57600  bps")});
    Label1->setBuddy(Combo1);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &DownloadF::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DownloadF::Command2_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Combo1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void DownloadF::Form_Load()
{
    Combo1->setCurrentIndex(kPreselected);
}

void DownloadF::Command1_Click()
{
    SelBaud = Combo1->currentIndex();
    done(QDialog::Accepted);
}

void DownloadF::Command2_Click()
{
    SelBaud = -1;
    done(QDialog::Rejected);
}

void DownloadF::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void DownloadF::reject()
{
    Command2_Click();
}
