#pragma once

#include "platform/Form.h"

#include <QString>
#include <QStringView>

class QLabel;

// The window of one of the eight models that are served by a window of their own (FormK331,
// FormK343P, FormK348P, FormK357, FormK366, FormK374, FormK383, FormK389). The main window
// hands a module over by writing the host's bit rate into BBBB and the module's key into its
// DeviceStatus, then shows the window modally; every showing loads the window afresh from
// those two values, and closing it unloads it.
//
// For now the window shows what it was handed (module, port, line settings) and nothing more;
// the model's own settings and live values come with its own window.
class DeviceWindow : public platform::Form
{
    Q_OBJECT
public:
    DeviceWindow(const QString &model, QWidget *owner);

    // The window of a model, one per owner window for the whole run, named "Form" + model;
    // nullptr for a model without a window of its own.
    static DeviceWindow *instance(const QString &model);

    // The host's bit rate as decimal text ("1200" to "115200"), read at every load.
    QString BBBB;

    const QString &model() const { return m_model; }
    // What the last load took over: the module's key, its port and the settings of the
    // window's own port.
    const QString &moduleKey() const { return m_key; }
    int commPort() const { return m_port; }
    QString portSettings() const { return m_settings; }

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;

private:
    QString m_model;
    QString m_key;
    QString m_settings;
    int m_port = 0;
    QLabel *m_module = nullptr;
    QLabel *m_line = nullptr;
};
