#pragma once

#include "devicewindows/DeviceWindow.h"

class QLabel;

// The window of a model whose own window is still to come: it shows what it was handed
// (module, port, line settings) and nothing more.
class StandInWindow : public DeviceWindow
{
    Q_OBJECT
public:
    StandInWindow(const QString &model, QWidget *owner);

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;

private:
    QLabel *m_module = nullptr;
    QLabel *m_line = nullptr;
};
