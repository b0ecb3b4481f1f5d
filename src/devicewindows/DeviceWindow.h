#pragma once

#include <QDialog>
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
class DeviceWindow : public QDialog
{
    Q_OBJECT
public:
    DeviceWindow(const QString &model, QWidget *parent);

    // The host's bit rate as decimal text ("1200" to "115200"), read at every load.
    QString BBBB;

    const QString &model() const { return m_model; }
    // What the last load took over: the module's key, its port (key positions 3 to 5) and the
    // settings of the window's own port.
    const QString &moduleKey() const { return m_key; }
    int commPort() const { return m_port; }
    QString portSettings() const { return m_settings; }
    // The window's active flag: set from its load until it closes.
    bool isActive() const { return m_active; }
    int loadCount() const { return m_loads; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Form_Load();

    QString m_model;
    QString m_key;
    QString m_settings;
    int m_port = 0;
    bool m_active = false;
    int m_loads = 0;
    QLabel *m_module = nullptr;
    QLabel *m_line = nullptr;
};

namespace devicewindows {

// True for the eight models that have a window of their own (names compared whole and
// case-sensitively).
bool hasDedicatedWindow(QStringView model);

// The window of a model, one per owner for the whole run, named "Form" + model; nullptr for a
// model without a window of its own.
DeviceWindow *form(const QString &model, QWidget *owner);

} // namespace devicewindows
