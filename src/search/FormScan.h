#pragma once

#include "platform/Form.h"

#include <QString>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class SearchAnimation;

// The progress dialog of the three long operations of the main window: the bus search (mode
// "Scan"), the transfer of a data logger's records ("Memory") and the firmware download
// ("Download"). The operation sets the mode in Tag before it shows the dialog, and the dialog
// arranges itself for that mode when it is shown. It does no work of its own: the operation
// sets its texts and its bar and reads back only the main window's StopScan, which every way
// of closing the dialog sets (its Stop button, its close box, Escape, or the operation that
// unloads it when done). The firmware download is the exception: it cannot be stopped half way,
// so its dialog has no Stop button, and its close box and Escape do nothing; it stays up,
// showing how far the download has come, until the download (or the program's end) unloads it.
//
// It is a window of its own rather than a child of the main window, because the operations
// disable the main window and the dialog must stay the one window that takes input; it stays on
// top of every other window while shown. Each load starts from the design values of its
// controls; its unload (every closing) runs Command1_Click, so StopScan is set.
class FormScan : public platform::SingleForm<FormScan>
{
    Q_OBJECT
public:
    explicit FormScan(QWidget *owner);

    // The Stop button: the main window's StopScan is set, then the dialog unloads.
    void Command1_Click();
    // Arranges the dialog for the mode in Tag.
    void Form_Resize();
    // Escape: closes the dialog, except in the firmware download's mode.
    void reject() override;

    // The port of the operation the dialog shows: a port fault there ends it, one on another
    // port does not. Each load takes the port of the node selected then, from which the search
    // and the record transfer work; the firmware download sets its unit's port after loading.
    int operationPort = 0;

    SearchAnimation *Animation1 = nullptr;
    QLabel *LabScnMsg = nullptr;
    QLabel *LabScaningH = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *LabScaningD = nullptr;
    QLabel *Label9 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Command1 = nullptr;
    std::array<QLabel *, 2> Label1{};
    QLabel *LabTog = nullptr;
    QLabel *LabIndex = nullptr;

    // Design and mode sizes, in twips.
    static constexpr int kClientWidthTwips = 4380;
    static constexpr int kClientHeightTwips = 1215;
    static constexpr int kNarrowWidthTwips = 4470; // "Scan" and "Download"
    static constexpr int kWideWidthTwips = 5730;   // "Memory"

    // Pixels per design pixel: above 1 when the desktop's font needs more room than the
    // design gave the texts, so that no caption is cut.
    double layoutScale() const { return m_scale; }
    // Design twips to pixels at the dialog's scale.
    int scaled(int twips) const;

protected:
    void createControls(QWidget *surface) override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *addLabel(QWidget *surface, const char *name, const QString &text);
    void place(QWidget *w, int left, int top, int width, int height);
    void setWindowWidth(int twips);
    void showRecordCount(bool shown);
    bool showsDownload() const;

    double m_scale = 1.0;
    bool m_arranging = false;
};
