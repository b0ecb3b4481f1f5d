/*
 * Builds the rate dialog and turns its buttons into a result. Form_Load resets the state, one of
 * the two click handlers sets SelBaud and ends the dialog, and the download procedure then passes
 * SelBaud to protocol::transferRate, asking whether to go on when that yields no rate.
 */
#include "tools/download/DownloadF.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Zero-based position in Combo1's list, so it must move with the entries if they change.
constexpr int kPreselected = 3; // 57600 bit/s

} // namespace

DownloadF::DownloadF(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("DownloadF"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void DownloadF::createControls(QWidget *surface)
{
    setWindowTitle(QStringLiteral("ZOLT-M500 Download Firmware"));

    Label1 = new QLabel(QStringLiteral("Baudrate selection : \r\n"), surface);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);

    Combo1 = new QComboBox(surface);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The order matters: only the index leaves the dialog, so choosing 19200 yields 1 whatever the
    // text says.
    Combo1->addItems({QStringLiteral("   9600  bps"), QStringLiteral(" 19200  bps"),
                      QStringLiteral(" 38400  bps"), QStringLiteral(" 57600  bps")});
    Label1->setBuddy(Combo1);

    Command1 = new QPushButton(QStringLiteral("&OK"), surface);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), surface);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &DownloadF::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DownloadF::Command2_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(surface);
    layout->addWidget(Label1);
    layout->addWidget(Combo1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Taken last, once the layout holds every control; the width is at least 300 and the height is
    // the layout's own.
    setFixedSize(surface->sizeHint().expandedTo(QSize(300, 0)));
}

void DownloadF::Form_Load()
{
    SelBaud = -1;
    Combo1->setCurrentIndex(kPreselected);
}

void DownloadF::Command1_Click()
{
    // Stored before done(), because the caller reads it as soon as the modal call returns.
    SelBaud = Combo1->currentIndex();
    done(QDialog::Accepted);
}

void DownloadF::Command2_Click()
{
    SelBaud = -1;
    done(QDialog::Rejected);
}
