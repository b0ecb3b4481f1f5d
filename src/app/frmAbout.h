#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: program name, version and a short description.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;

    void Form_Load();
    void cmdOK_Click();
};
