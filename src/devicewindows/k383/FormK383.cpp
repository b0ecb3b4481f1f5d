#include "devicewindows/k383/FormK383.h"

#include "widgets/DIO.h"

FormK383::FormK383(QWidget *owner) : DigitalWindow(*devicewindows::windowRow(u"K383"), owner) {}

void FormK383::Form_Load()
{
    OutputBits.clear(); // an earlier opening's, possibly of another module
    DigitalWindow::Form_Load();
}

void FormK383::createDataArea(QVBoxLayout *windowLayout)
{
    // The output lamps are captioned "DO", which lets the user toggle them.
    createLampArea(windowLayout, {"Data(In)", "DI &", 0}, RowCaptions{"Data(Out)", "DO &", 0});
    for (int i = 0; i < 8; ++i)
        connectLamp(DIOH[size_t(i)], [this, i] { DIOH_Click(i); });
}

void FormK383::InitialDI()
{
    if (const std::optional<quint8> outputs = readBothRows())
        OutputBits = QString::number(*outputs, 2).rightJustified(8, u'0');
}

void FormK383::DIOH_Click(int i)
{
    const HandlerRun run = beginLampClick(DIOH[size_t(i)], [this, i] { DIOH_Click(i); });
    if (!run)
        return;
    writeOutputs(DIOH, OutputBits, true);
}
