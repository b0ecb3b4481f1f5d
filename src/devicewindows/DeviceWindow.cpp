#include "devicewindows/DeviceWindow.h"

#include "app/FormMain.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // key and settings are device texts, never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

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
    if (!window)
        window = new DeviceWindow(model, ownerWindow());
    return window;
}

void DeviceWindow::createControls(QWidget *surface)
{
    setWindowTitle(QStringLiteral("ZOLT-") + m_model);

    m_module = valueLabel(surface);
    m_line = valueLabel(surface);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Module :"), m_module);
    form->addRow(QStringLiteral("Port :"), m_line);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, surface);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(surface);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DeviceWindow::Form_Load()
{
    const FormMain *main = FormMain::instance();
    m_key = main ? main->DeviceStatus : QString();
    const protocol::NodeKey key(m_key);
    m_port = key.port();
    m_settings = BBBB + QStringLiteral(",N,8,1");

    m_module->setText(QStringLiteral("%1  (address %2)").arg(key.model(), key.commandAddress()));
    m_line->setText(QStringLiteral("COM%1  %2").arg(m_port).arg(m_settings));
}
