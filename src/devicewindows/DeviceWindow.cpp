/*
 * Finds or creates the window that serves a model, and takes over the module it is to show. The
 * instance() lookup asks the model information first, then the window table, whose row supplies
 * the creating function. BBBB and the main window's DeviceStatus must be set before takeHandOver()
 * runs, because it copies both.
 */
#include "devicewindows/DeviceWindow.h"

#include "app/FormMain.h"
#include "devicewindows/template/WindowRow.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QHash>

DeviceWindow::DeviceWindow(const QString &model, QWidget *owner) : Form(owner), m_model(model)
{
    setObjectName(QStringLiteral("Form") + model);
    setModal(true);
}

DeviceWindow *DeviceWindow::instance(const QString &model)
{
    const protocol::ModelInfo *info = protocol::modelInfo(model);
    if (!info || !info->hasOwnWindow())
        return nullptr;
    static QHash<QString, QPointer<DeviceWindow>> windows;
    QPointer<DeviceWindow> &window = windows[model];
    // The QPointer turns null when its window is destroyed, so the next call creates a new one.
    if (!window) {
        // Every model flagged for a window of its own has its row (the window table's test
        // holds the two together).
        const devicewindows::WindowRow *row = devicewindows::windowRow(model);
        if (!row)
            return nullptr;
        window = row->create(ownerWindow());
    }
    return window;
}

void DeviceWindow::takeHandOver()
{
    const FormMain *main = FormMain::instance();
    WindowKey = main ? main->DeviceStatus : QString();
    m_port = protocol::NodeKey(WindowKey).port();
    // A BBBB of "9600" gives "9600,N,8,1".
    m_settings = BBBB + QStringLiteral(",N,8,1");
}
