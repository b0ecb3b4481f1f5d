#pragma once

#include "platform/Form.h"

#include <QString>

// The window of one of the eight models that are served by a window of their own (FormK331,
// FormK343P, FormK348P, FormK357, FormK366, FormK374, FormK383, FormK389). The main window
// hands a module over by writing the host's bit rate into BBBB and the module's key into its
// DeviceStatus, then shows the window modally; every showing loads the window afresh from
// those two values, and closing it unloads it.
class DeviceWindow : public platform::Form
{
    Q_OBJECT
public:
    // The window of a model, one per owner window for the whole run, named "Form" + model;
    // nullptr for a model without a window of its own.
    static DeviceWindow *instance(const QString &model);

    // The host's bit rate as decimal text ("1200" to "115200"), read at every load.
    QString BBBB;

    const QString &model() const { return m_model; }
    // What the last load took over: the module's key, its port and the settings of the
    // window's own port.
    const QString &moduleKey() const { return WindowKey; }
    int commPort() const { return m_port; }
    QString portSettings() const { return m_settings; }

protected:
    DeviceWindow(const QString &model, QWidget *owner);

    // The first steps of every load: the module's key from the main window's DeviceStatus,
    // the port number from the key, the port's settings from BBBB.
    void takeHandOver();

    QString WindowKey;

private:
    QString m_model;
    QString m_settings;
    int m_port = 0;
};
