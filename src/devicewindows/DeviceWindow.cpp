#include "devicewindows/DeviceWindow.h"

#include "app/FormMain.h"
#include "pages/KeyText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kDedicatedModels{"K331", "K343P", "K348P", "K357",
                                                           "K366", "K374",  "K383",  "K389"};

QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // key and settings are device texts, never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

DeviceWindow::DeviceWindow(const QString &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("Form") + model);
    setWindowTitle(QStringLiteral("ZOLT-") + model);
    setModal(true);

    m_module = valueLabel(this);
    m_line = valueLabel(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Module :"), m_module);
    form->addRow(QStringLiteral("Port :"), m_line);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DeviceWindow::showEvent(QShowEvent *event)
{
    // A window coming back from the task bar is not loaded again.
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void DeviceWindow::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_active = false; // closing unloads the window
    QDialog::hideEvent(event);
}

void DeviceWindow::Form_Load()
{
    m_active = true;
    ++m_loads;
    const FormMain *main = FormMain::instance();
    m_key = main ? main->DeviceStatus : QString();
    m_port = pages::leadingNumber(QStringView(m_key).mid(2, 3), 999);
    m_settings = BBBB + QStringLiteral(",N,8,1");

    m_module->setText(QStringLiteral("%1  (address %2)")
                          .arg(pages::keyModel(m_key), pages::keyCommandAddress(m_key)));
    m_line->setText(QStringLiteral("COM%1  %2").arg(m_port).arg(m_settings));
}

namespace devicewindows {

bool hasDedicatedWindow(QStringView model)
{
    for (std::string_view name : kDedicatedModels) {
        if (model == QLatin1String(name.data(), qsizetype(name.size())))
            return true;
    }
    return false;
}

DeviceWindow *form(const QString &model, QWidget *owner)
{
    if (!hasDedicatedWindow(model) || !owner)
        return nullptr;
    const QString name = QStringLiteral("Form") + model;
    if (auto *existing = owner->findChild<DeviceWindow *>(name, Qt::FindDirectChildrenOnly))
        return existing;
    return new DeviceWindow(model, owner);
}

} // namespace devicewindows
