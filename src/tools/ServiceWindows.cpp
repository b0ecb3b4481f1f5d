/*
 * Provides two small modal windows that share one helper for their content: a title naming the
 * page's device, a line of text and a Close button. The calibration window keeps the label the
 * helper returns and fills it at each showing, so it follows the Tag of that opening. The LED
 * window sets its text once, when its controls are created.
 */
#include "tools/ServiceWindows.h"

#include "app/FormMain.h"
#include "protocol/NodeKey.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A caption naming the page's device, and a Close button.
QLabel *standInControls(QDialog &window, QWidget *surface, const QString &title)
{
    const FormMain *main = FormMain::instance();
    const protocol::NodeKey key(main ? main->PageKey() : QString());
    window.setWindowTitle(QStringLiteral("ZOLT-%1  %2").arg(key.model(), title));

    auto *text = new QLabel(surface);
    text->setObjectName(QStringLiteral("LabStandIn"));
    text->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, surface);
    // The Close button has the reject role in Qt, so the button box reports it through rejected
    // and never through accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto *layout = new QVBoxLayout(surface);
    layout->addWidget(text);
    layout->addWidget(buttons);
    return text;
}

} // namespace

FormCalibration::FormCalibration(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormCalibration"));
    setModal(true);
}

void FormCalibration::createControls(QWidget *surface)
{
    m_mode = standInControls(*this, surface, QStringLiteral("Calibration"));
}

void FormCalibration::showEvent(QShowEvent *event)
{
    SingleForm::showEvent(event);
    if (m_mode)
        m_mode->setText(QStringLiteral("Calibration mode : %1").arg(Tag));
}

FormLED::FormLED(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormLED"));
    setModal(true);
}

void FormLED::createControls(QWidget *surface)
{
    standInControls(*this, surface, QStringLiteral("LED Display"))
        ->setText(QStringLiteral("LED display set-up"));
}
