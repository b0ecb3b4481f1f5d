#pragma once

#include "devicewindows/template/DedicatedWindow.h"

#include <array>
#include <optional>

class DIO;
class QGridLayout;
class QGroupBox;
class QLabel;

// What the windows of the digital modules (FormK374, FormK383, FormK389) share: rows of eight
// lamps in their Data Area, the state byte of a row, and the write of all eight outputs.
class DigitalWindow : public DedicatedWindow
{
    Q_OBJECT
public:
    using LampRow = std::array<DIO *, 8>;

    // The Data Area: the lower row DIOL with its byte in LabDLv, and where the model has one
    // the upper row DIOH with its byte in LabDHv.
    QGroupBox *FrameDIO = nullptr;
    LampRow DIOL{};
    LampRow DIOH{};
    QLabel *LabDL = nullptr;
    QLabel *LabDLv = nullptr;
    QLabel *LabDH = nullptr;
    QLabel *LabDHv = nullptr;

protected:
    using DedicatedWindow::DedicatedWindow;

    // The captions of a row: its title (LabDL, LabDH), and each lamp's prefix and first number.
    struct RowCaptions
    {
        const char *title;
        const char *prefix;
        int offset;
    };
    // The Data Area "Data Area" below the General frame: the upper row (when given) above the
    // lower one, each below its title and byte.
    void createLampArea(QVBoxLayout *windowLayout, RowCaptions lower,
                        std::optional<RowCaptions> upper);
    // The poll of the two-row modules: "$AA6" answers "!", the upper row's byte and the lower
    // row's byte, two hexadecimal digits each; both rows and bytes show them. The upper byte,
    // or nullopt when the read failed (nothing changes then).
    std::optional<quint8> readBothRows();

    // Eight lamps array_0 .. array_7 captioned prefix + (i + offset), lamp 0 rightmost, in row
    // `row` of the grid (columns 0 to 7).
    static LampRow lampRow(QGridLayout *grid, int row, const char *array, RowCaptions captions);
    // Lamp i lit exactly when bit i of the byte is set.
    static void showByte(const LampRow &lamps, quint8 byte);
    // The lamps' states as eight "0"/"1" characters, lamp 7 first.
    static QString lampBits(const LampRow &lamps);

    // The action of a click on an output lamp (the lamp has toggled already). While the window
    // is busy the click is held: the lamp shows the output as the module has it (a poll may
    // show it anew), and the click is carried out as it was made once the window is free: the
    // lamp set to the state it was clicked to, then `handler`. Empty when it was held.
    HandlerRun beginLampClick(DIO *lamp, std::function<void()> handler);
    // Connects an output lamp's click to its handler (which begins with beginLampClick): the
    // click counts from the moment it reaches the lamp, before the lamp lets pending messages
    // run and raises its Click (link/HeldPresses.h, connectLampClick).
    void connectLamp(DIO *lamp, std::function<void()> handler);

    // Writes the state of all eight lamps in one command, "#" AA "00" and the byte, until the
    // module answers ">" (at most four tries, each after the event pause when pauseFirst), and
    // after the fourth failure shows "Setup is invalid, please try again". OutputBits keeps the
    // lamps' states as sent. The byte last sent; nullopt when the window closed meanwhile, or
    // when the command could not be sent at all (nothing reached the module, so no try failed
    // and no box shows).
    std::optional<QString> writeOutputs(const LampRow &lamps, QString &OutputBits, bool pauseFirst);

    // The box of a failed read or write of the lamps: no icon, the program's own title.
    void setupInvalidBox() const;
};
