/*
 * Shows the module and line settings a window was handed, as two text lines above a Close button.
 * The labels made in createControls() are filled in Form_Load(), so the controls must exist before
 * the first load.
 */
#include "devicewindows/StandInWindow.h"

#include "protocol/NodeKey.h"

#include <QDialogButtonBox>
#include <QFormLayout>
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

StandInWindow::StandInWindow(const QString &model, QWidget *owner) : DeviceWindow(model, owner) {}

void StandInWindow::createControls(QWidget *surface)
{
    setWindowTitle(QStringLiteral("ZOLT-") + model());

    m_module = valueLabel(surface);
    m_line = valueLabel(surface);
    // The form layout starts without a parent; addLayout() below hands it to the outer layout.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Module :"), m_module);
    form->addRow(QStringLiteral("Port :"), m_line);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, surface);
    // Close has the reject role, so the button box reports it as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(surface);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void StandInWindow::Form_Load()
{
    // This must come first: the key, port and settings read below are what it stores.
    takeHandOver();
    const protocol::NodeKey key(moduleKey());
    m_module->setText(QStringLiteral("%1  (address %2)").arg(key.model(), key.commandAddress()));
    m_line->setText(QStringLiteral("COM%1  %2").arg(commPort()).arg(portSettings()));
}
