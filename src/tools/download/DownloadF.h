#pragma once

#include "platform/Form.h"

class QComboBox;
class QLabel;
class QPushButton;

// The rate dialog of the firmware download: the technician picks the rate of the transfer.
// SelBaud is the result: the index of the chosen entry (0 to 3, 9600 to 57600 bit/s) after
// OK, -1 otherwise. Every opening starts at -1, so that closing the dialog by its frame or
// with Escape is a Cancel too and no earlier choice can pass for this one.
class DownloadF : public platform::SingleForm<DownloadF>
{
    Q_OBJECT
public:
    explicit DownloadF(QWidget *owner);

    int SelBaud = 0;

    void Command1_Click();
    void Command2_Click();

    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;
};
