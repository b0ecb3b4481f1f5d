#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The rate dialog of the firmware download: the technician picks the rate of the transfer.
// SelBaud is the result: the index of the chosen entry (0 to 3, 9600 to 57600 bit/s) after
// OK, -1 after Cancel. Closing the dialog by its frame or with Escape is a Cancel too, so that
// no earlier choice can pass for this one.
class DownloadF : public QDialog
{
    Q_OBJECT
public:
    explicit DownloadF(QWidget *parent = nullptr);

    int SelBaud = 0;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
};
