#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress dialog of the search, the record transfer and the firmware download. One
// instance exists at a time; every way of closing it sets the main window's StopScan.
class FormScan : public QDialog
{
    Q_OBJECT
public:
    // The dialog, created when first referred to.
    static FormScan *instance();
    static bool isLoaded() { return s_instance != nullptr; }
    // Closes the dialog when it exists (sets StopScan like every closing).
    static void unloadIfLoaded();

    void Command1_Click();
    void unload();

    QString Tag;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FormScan(QWidget *parent = nullptr);
    ~FormScan() override;
    void Form_Unload();

    static FormScan *s_instance;
    bool m_unloading = false;
};
